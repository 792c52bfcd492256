#include "views/center/CorvantaCenterOverviewView.h"

#include "alerts/WeeklyReportEngine.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/FocusRing.h"
#include "views/kit/SymbolCatalog.h"
#include "monitoring/SystemMonitor.h"
#include "platform/RunningSystem.h"
#include "settings/AppSettings.h"
#include "views/center/CenterMetricCard.h"
#include "views/center/CenterOverviewModel.h"
#include "views/center/CenterOverviewPresenter.h"
#include "views/center/CenterStatusCapsule.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/overview/CenterActivitySection.h"
#include "views/center/overview/CenterCardsPresenter.h"
#include "views/center/overview/CenterRecentIncidentsCard.h"
#include "views/center/overview/CenterTopProcessesSection.h"
#include "views/center/overview/CenterWeeklyHealthCard.h"
#include "views/kit/WindowNavigator.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/AdaptiveGridLayout.h"
#include "views/kit/VisualEffectView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGridMaximum = 260;
// The status's lines under the titles, and the room the header keeps for
// them whatever the sentence.
constexpr int kStatusLinesUnder = 2;
// Between the status and a Refresh under it.
constexpr int kControlsSpacingDown = 8;

// Aligns `widget` in `layout`, leaving the layout be where it is aligned so
// already: setting it lays the header out again, which fits it again.
void align(QBoxLayout* layout, QWidget* widget, Qt::Alignment alignment)
{
    const int index = layout->indexOf(widget);
    if (index >= 0 && layout->itemAt(index)->alignment() != alignment)
        layout->setAlignment(widget, alignment);
}

} // namespace

CorvantaCenterOverviewView::CorvantaCenterOverviewView(SystemMonitor& monitor,
                                                       CorvantaCenterNavigationModel& navigation,
                                                       CorvantaCenterServices services, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_navigation(navigation)
    , m_services(std::move(services))
    , m_model(new CenterOverviewModel(m_services.database, m_services.loadPool, this))
{
    setObjectName(QStringLiteral("center.overview"));
    // Each card takes its part as soon as it comes: the incidents never wait
    // for the week's report.
    connect(m_model, &CenterOverviewModel::incidentsLoaded, this, [this] {
        if (const auto& incidents = m_model->incidents())
            m_recentIncidents->setIncidents(*incidents);
    });
    // The weekly card says whether history is kept as the store starts or
    // stops keeping it, without a reload.
    const auto showReport = [this] { m_weeklyHealth->setReport(m_model->weeklyReport(), m_model->historyKeeping()); };
    connect(m_model, &CenterOverviewModel::weeklyReportLoaded, this, showReport);
    connect(m_model, &CenterOverviewModel::historyKeepingChanged, this, showReport);
    // The stored incidents and the week are read again once a store that
    // could not be opened has been: shown now, hidden as it comes back.
    connect(m_model, &CenterOverviewModel::storeOpened, this, [this] {
        if (isVisible())
            reloadLocalSummary();
        else
            m_loadedOnce = false;
    });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("center.overview.scroll"));
    new ScrollAreaFocusRing(m_scroll, QStringLiteral("Overview"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // The page reflows down to its cards' least widths; on a pane narrower
    // still (a small screen at a high scale) it scrolls sideways rather than
    // cutting the cards off at its edge.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* page = new VisualEffectView;
    page->setObjectName(QStringLiteral("center.overview.page"));
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    // The column keeps at most its width and stands in the middle; up to
    // that, it takes the pane's whole width, which the header is laid out
    // for.
    pageLayout->addStretch();
    pageLayout->addWidget(buildColumn(), 1);
    pageLayout->addStretch();
    m_scroll->setWidget(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    // The header lays itself out for the width the pane shows, not for the
    // width its widest row would take.
    m_scroll->viewport()->installEventFilter(this);

    refreshLive();
}

bool CorvantaCenterOverviewView::eventFilter(QObject* watched, QEvent* event)
{
    // Laid out again for a new pane width, and for titles or a Refresh of
    // another size (a font change).
    if ((watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        || (watched == m_headerRow->parentWidget() && event->type() == QEvent::LayoutRequest))
        fitHeader();
    return QWidget::eventFilter(watched, event);
}

void CorvantaCenterOverviewView::fitHeader()
{
    // Where everything goes follows from the header's width and its fixed
    // texts, never from the status sentence, which changes with every
    // publication: the sentence wraps, and is cut past its lines, within
    // the place it is given, and the header keeps its height whatever it
    // says.
    //
    // The status and Refresh stand beside the titles where the titles keep
    // to one line and the status has at least its least width there; it
    // takes what is left, as many lines as the titles are high. Otherwise
    // they go under the titles, which then have the header's whole width
    // and wrap only where that is narrower than they are; the status has
    // two lines there, and Refresh goes under it where the two do not fit
    // side by side at the status's least width.
    //
    // The header's width for the pane's: the width of the pane (the page's
    // column at most), less the page's padding. Its own width would not do:
    // a header laid out for a wider pane keeps that as its least width.
    const int room = std::min(m_scroll->viewport()->width(), int(columnMaximumWidth)) - 2 * pagePadding;
    const int across = m_headerRow->spacing();
    const QSize titles = m_headerTexts->sizeHint();
    const QSize refresh = m_refresh->sizeHint();
    const int least = CenterStatusCapsule::leastWidth();
    const bool beside = room >= titles.width() + across + least + across + refresh.width();
    const bool refreshBeside = beside || room >= least + across + refresh.width();

    int lines = kStatusLinesUnder;
    if (beside) {
        lines = 1;
        while (CenterStatusCapsule::heightOfLines(lines + 1) <= titles.height())
            ++lines;
    }
    int statusRoom = room;
    if (refreshBeside)
        statusRoom -= across + refresh.width();
    if (beside)
        statusRoom -= titles.width() + across;
    const int statusHeight = CenterStatusCapsule::heightOfLines(lines);
    const int controlsHeight = refreshBeside ? std::max(statusHeight, refresh.height())
                                             : statusHeight + kControlsSpacingDown + refresh.height();

    const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_headerRow->direction() != direction)
        m_headerRow->setDirection(direction);
    // Beside, the status and Refresh keep to the middle of the titles' height
    // at the header's end; under, to the top of their room at its start, so
    // that a one-line status stands where a longer one begins.
    const Qt::Alignment controlsAt = beside ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop;
    align(m_headerRow, m_headerControlsBox, controlsAt);
    const auto controlsDirection = refreshBeside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_headerControls->direction() != controlsDirection) {
        m_headerControls->setDirection(controlsDirection);
        m_headerControls->setSpacing(refreshBeside ? across : kControlsSpacingDown);
    }
    const Qt::Alignment itemsAt = Qt::AlignLeft | (beside ? Qt::AlignVCenter : Qt::AlignTop);
    align(m_headerControls, m_capsule, itemsAt);
    align(m_headerControls, m_refresh, itemsAt);
    m_capsule->setMaximumLines(lines);
    if (m_capsule->maximumWidth() != std::max(0, statusRoom))
        m_capsule->setMaximumWidth(std::max(0, statusRoom));
    if (m_headerControlsBox->minimumHeight() != controlsHeight || m_headerControlsBox->maximumHeight() != controlsHeight)
        m_headerControlsBox->setFixedHeight(controlsHeight);
}

CorvantaCenterOverviewView::~CorvantaCenterOverviewView() = default;

QWidget* CorvantaCenterOverviewView::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("center.overview.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    auto* title = new TintedLabel(CenterOverviewPresenter::title(), 28, QFont::Bold, NamedColor::Primary,
                                  ViewTheme::FontDesign::rounded);
    title->setObjectName(QStringLiteral("center.overview.title"));
    auto* subtitle = new TintedLabel(CenterOverviewPresenter::subtitle(RunningSystem::machineNoun()), 13,
                                     QFont::Normal, NamedColor::Secondary);
    subtitle->setObjectName(QStringLiteral("center.overview.subtitle"));
    // On a pane narrower than they are the title and the subtitle wrap, and
    // the page never grows wider than the pane that cannot scroll sideways.
    title->setWordWrap(true);
    subtitle->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts);
    row->addStretch(1);
    // The status and Refresh: side by side, or Refresh under the status;
    // fitHeader() places them.
    auto* controlsBox = new QWidget;
    controlsBox->setObjectName(QStringLiteral("center.overview.controls"));
    controlsBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* controls = new QBoxLayout(QBoxLayout::LeftToRight, controlsBox);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(row->spacing());
    row->addWidget(controlsBox, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_headerRow = row;
    m_headerTexts = texts;
    m_headerControls = controls;
    m_headerControlsBox = controlsBox;
    header->installEventFilter(this);

    m_capsule = new CenterStatusCapsule;
    m_capsule->setObjectName(QStringLiteral("center.overview.status"));
    controls->addWidget(m_capsule);

    m_refresh = new QPushButton(CenterOverviewPresenter::refreshTitle());
    m_refresh->setObjectName(QStringLiteral("center.overview.refresh"));
    m_refresh->setToolTip(CenterOverviewPresenter::refreshHelp());
    AccessibleElements::setName(m_refresh, CenterOverviewPresenter::refreshTitle());
    m_refresh->setAutoDefault(false);
    auto applyIcon = [this](bool dark) {
        m_refresh->setIcon(SymbolCatalog::icon(QStringLiteral("arrow.clockwise"),
                                               ViewTheme::color(NamedColor::Primary, dark)));
    };
    ViewTheme::onAppearanceChange(m_refresh, applyIcon);
    applyIcon(ViewTheme::isDark(m_refresh));
    connect(m_refresh, &QPushButton::clicked, this, &CorvantaCenterOverviewView::reloadLocalSummary);
    // Ctrl+R reloads at once (a button's own shortcut would click it later).
    auto* refreshShortcut = new QAction(this);
    refreshShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refreshShortcut->setShortcutContext(Qt::WindowShortcut);
    connect(refreshShortcut, &QAction::triggered, this, &CorvantaCenterOverviewView::reloadLocalSummary);
    addAction(refreshShortcut);
    controls->addWidget(m_refresh);
    return header;
}

QWidget* CorvantaCenterOverviewView::buildColumn()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("center.overview.column"));
    column->setMaximumWidth(columnMaximumWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    layout->setSpacing(20);

    layout->addWidget(buildHeader());

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("center.overview.metrics"));
    auto* gridLayout = new AdaptiveGridLayout(CenterCardsPresenter::kCardColumnMinimum, CenterCardsPresenter::kCardSpacing,
                                              kGridMaximum, grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setVerticalSpacing(CenterCardsPresenter::kCardSpacing);
    gridLayout->setCellAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (auto& card : m_cards) {
        card = new CenterMetricCard;
        gridLayout->addWidget(card);
    }
    layout->addWidget(grid);

    m_activity = new CenterActivitySection;
    layout->addWidget(m_activity);

    auto* summaryRow = new QWidget;
    summaryRow->setObjectName(QStringLiteral("center.overview.summaryRow"));
    // Side by side, or one above the other on a narrow pane.
    m_weeklyHealth = new CenterWeeklyHealthCard;
    m_recentIncidents = new CenterRecentIncidentsCard;
    connect(m_weeklyHealth, &CenterWeeklyHealthCard::openFullReportRequested, this, [this] {
        if (m_services.openWeeklyReport)
            m_services.openWeeklyReport(m_monitor);
        else
            WindowNavigator::shell().showWeeklyReport(m_monitor);
    });
    connect(m_recentIncidents, &CenterRecentIncidentsCard::showIncidentsRequested, this,
            [this] { m_navigation.selection = CorvantaCenterSection::incidents; });
    AdaptiveGridLayout::cardRow(summaryRow, { m_weeklyHealth, m_recentIncidents },
                                CenterCardsPresenter::kCardColumnMinimum, 16);
    layout->addWidget(summaryRow);

    m_topProcesses = new CenterTopProcessesSection;
    connect(m_topProcesses, &CenterTopProcessesSection::processChosen, this, [this](const QString& name) {
        m_monitor.requestedProcessSelection = std::optional<QString>(name);
        m_navigation.selection = CorvantaCenterSection::processes;
    });
    connect(m_topProcesses, &CenterTopProcessesSection::openAllProcessesRequested, this,
            [this] { m_navigation.selection = CorvantaCenterSection::processes; });
    layout->addWidget(m_topProcesses);
    layout->addStretch(1);
    return column;
}

void CorvantaCenterOverviewView::reloadLocalSummary()
{
    m_model->reloadLocalSummary(WeeklyReportEngine::stateOf(m_monitor));
}

void CorvantaCenterOverviewView::refreshLive()
{
    const CenterOverviewState state = CenterOverviewState::read(m_monitor);
    m_capsule->setStatus(state.statusSentence, CenterOverviewPresenter::overallStatusColor(state));
    const auto cards = CenterOverviewPresenter::liveMetricCards(state);
    for (std::size_t i = 0; i < cards.size(); ++i)
        m_cards[i]->setModel(cards[i]);
    applySections();
    if (m_activity->isVisibleTo(this))
        m_activity->refresh(m_monitor);
    if (m_topProcesses->isVisibleTo(this))
        m_topProcesses->refresh(m_monitor);
}

void CorvantaCenterOverviewView::applySections()
{
    // Shown again: the live sections catch up in refreshLive().
    m_activity->setVisible(m_services.settings.centerShowActivityCharts.get());
    m_weeklyHealth->setVisible(m_services.settings.centerShowHealthSummary.get());
    m_topProcesses->setVisible(m_services.settings.centerShowTopProcesses.get());
}

void CorvantaCenterOverviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    follow();
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        reloadLocalSummary();
    }
}

void CorvantaCenterOverviewView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        unfollow();
}

void CorvantaCenterOverviewView::follow()
{
    if (m_follower.isFollowing())
        return;
    m_follower.watch(&m_monitor);
    m_follower.watch(&m_services.settings);
    // What changed while hidden.
    refreshLive();
}

void CorvantaCenterOverviewView::unfollow()
{
    m_follower.stop();
}
