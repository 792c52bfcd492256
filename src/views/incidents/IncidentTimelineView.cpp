#include "views/incidents/IncidentTimelineView.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/PrimaryButtonRows.h"
#include "views/kit/SymbolCatalog.h"
#include "common/Clock.h"
#include "history/DatabaseManager.h"
#include "platform/ReducedMotion.h"
#include "platform/RunningSystem.h"
#include "settings/AppSettings.h"
#include "views/incidents/IncidentDetailView.h"
#include "views/incidents/IncidentListDelegate.h"
#include "views/incidents/IncidentListModel.h"
#include "views/incidents/IncidentTimelinePresenter.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/FocusRing.h"
#include "views/kit/LineFirstLabel.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/MenuOpening.h"
#include "views/kit/PageMessage.h"
#include "views/kit/PopUpPicker.h"
#include "views/kit/ReadsCurrentItem.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace IncidentTimelinePresenter;

namespace {

// The search field's rounded frame.
class SearchFrame final : public QWidget {
public:
    explicit SearchFrame(QWidget* parent = nullptr) : QWidget(parent)
    {
        // The field inside has the focus: the frame shows the ring.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (isAncestorOf(old) || isAncestorOf(now))
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = ViewTheme::isDark(this);
        p.setPen(QPen(ViewTheme::color(NamedColor::Separator, dark), 1));
        p.setBrush(ViewTheme::color(NamedColor::ControlBackground, dark));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        if (isAncestorOf(QApplication::focusWidget())) {
            p.end();
            FocusRing::paintInside(*this, rect());
        }
    }
};

// The incident list: readers hear of its current row only while the list
// has the keyboard (the view selects incidents by itself), and as the
// keyboard arrives.
class IncidentListView final : public ReadsCurrentItem<QListView> {
public:
    using ReadsCurrentItem<QListView>::ReadsCurrentItem;
};

QIcon tintedIcon(const QWidget* widget, const QString& symbol, NamedColor color = NamedColor::Primary)
{
    return SymbolCatalog::icon(symbol, ViewTheme::color(widget, color));
}

// The filter bar's status text needs this much beside the controls.
constexpr int kLeastStatusWidth = 200;

// The list beside the detail: its own least width wherever the detail keeps
// its own beside it; on a narrower pane it gives way down to the narrowest,
// and on a pane narrower still it goes above the detail.
constexpr int kSidebarLeastWidth = 270;
constexpr int kSidebarNarrowestWidth = 170;
constexpr int kSidebarMaximumWidth = 330;
constexpr int kSidebarLeastHeight = 120;
// The list and the detail below the header: a few rows of each, side by
// side or the one above the other.
constexpr int kLeastContentHeight = 160;
constexpr int kLeastStackedContentHeight = 320;
// The search field's width, and the least it narrows to on a narrow pane.
constexpr int kSearchWidth = 240;
constexpr int kSearchLeastWidth = 150;

// The view's page in its scroll area: as tall as the pane where the pane
// holds what it needs, and scrolled only where the pane is shorter than the
// least it needs at that width (the scroll area takes the height a width asks
// for as the page's least).
class ScrollingPage final : public QWidget {
public:
    int heightForWidth(int width) const override
    {
        return layout() ? layout()->minimumHeightForWidth(width) : QWidget::heightForWidth(width);
    }
};

struct StateSpec {
    const char* name;
    int spacing;
    QString symbol;
    double symbolPoints;
    NamedColor symbolColor;
    QString title;
    double titlePoints;
    QString explanation;
    QString footnote;
    QString button;
};

} // namespace

IncidentTimelineView::IncidentTimelineView(QWidget* parent)
    : IncidentTimelineView(DatabaseManager::shared(), AppSettings::shared(), parent)
{
}

IncidentTimelineView::IncidentTimelineView(DatabaseManager& database, AppSettings& settings, QWidget* parent,
                                           QThreadPool* loadPool)
    : QWidget(parent)
    , m_database(database)
    , m_settings(settings)
    , m_model(std::make_unique<IncidentTimelineViewModel>(database, nullptr, loadPool))
    , m_currentTime(Clock::shared().now())
{
    ensureIncidentSymbols();
    setObjectName(QStringLiteral("incidentTimeline"));
    setMinimumSize(920, 680);
    // The header, the filter bar and the content as one page. On a screen
    // smaller than the view's least size (its window capped by the screen)
    // the list and the detail give way, as they scroll, down to a few rows;
    // on a pane shorter still (a small screen at a high scale) the page
    // scrolls, the header's and the filter bar's texts keeping the lines
    // they need.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("timeline.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not a stop of the Tab key: the controls on it are.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new ScrollingPage;
    page->setObjectName(QStringLiteral("timeline.page"));
    page->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildFilterBar());
    layout->addWidget(new SeparatorLine);
    layout->addWidget(buildStates(), 1);
    m_content->setMinimumHeight(kLeastContentHeight);
    scroll->setWidget(page);
    // The list and the detail share the width the page is shown at.
    m_pageScroll = scroll;
    scroll->installEventFilter(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroll);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("timeline.refreshTimer"));
    m_refreshTimer->setInterval(refreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &IncidentTimelineView::tick);

    // Anywhere in the window while the view is shown: in another window's
    // section the focus may well be outside it (on that window's sidebar).
    // A hidden view's shortcut does not fire.
    auto* refreshShortcut = new QAction(this);
    refreshShortcut->setObjectName(QStringLiteral("timeline.refreshShortcut"));
    refreshShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refreshShortcut->setShortcutContext(Qt::WindowShortcut);
    connect(refreshShortcut, &QAction::triggered, this, [this] { m_model->refresh(); });
    addAction(refreshShortcut);

    // What the content region shows in place of the list, or the detail
    // pane in place of a page, is read with the header's first control and
    // told as it comes.
    m_reading = new PageMessage(this, m_alertControls);
    m_reading->setStopDescription(PageMessage::sentences({ m_alertControls->toolTip() }));

    connect(m_model.get(), &IncidentTimelineViewModel::changed, this, &IncidentTimelineView::scheduleRender);
    ViewTheme::onAppearanceChange(this, [this](bool) {
        renderSettings();
        m_list->viewport()->update();
    });
    render();
}

IncidentTimelineView::~IncidentTimelineView()
{
    disconnect(m_settingsConnection);
}

// --- Building ----------------------------------------------------------------

QWidget* IncidentTimelineView::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("timeline.header"));
    // The symbol and titles with the count and the controls at their right;
    // on a narrow pane the count and the controls go under the titles, the
    // subtitle wraps, and the title wraps only where the pane is narrower
    // than itself.
    auto* row = new FlowRowLayout(14, 8, header);
    row->setContentsMargins(22, 16, 22, 10);
    auto* titleBox = new QWidget;
    titleBox->setObjectName(QStringLiteral("timeline.titles"));
    titleBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto* titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(14);
    titleRow->addWidget(new SymbolView(QStringLiteral("waveform.path.ecg.rectangle"), 22, NamedColor::Purple));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new LineFirstLabel<TintedLabel>(IncidentTimelinePresenter::title(), 20, QFont::Bold,
                                                  NamedColor::Primary, ViewTheme::FontDesign::rounded);
    title->setObjectName(QStringLiteral("timeline.title"));
    titles->addWidget(title);
    auto* subtitleLabel = new TintedLabel(subtitle(), 12, QFont::Normal, NamedColor::Secondary);
    subtitleLabel->setObjectName(QStringLiteral("timeline.subtitle"));
    subtitleLabel->setWrapAnywhere(true);
    titles->addWidget(subtitleLabel);
    titleRow->addLayout(titles, 1);
    row->addWidget(titleBox);
    // The count keeps the room of its widest form for as many groups as the
    // view lists, whatever it says, so that searching and filtering never
    // move it, the controls or what lies below from their lines.
    m_resultCount = new TintedLabel({}, 11, QFont::Medium, NamedColor::Secondary);
    m_resultCount->setObjectName(QStringLiteral("timeline.resultCount"));
    m_resultCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        const QFontMetrics metrics(m_resultCount->font());
        int room = 0;
        for (const QString& count : widestResultCounts(IncidentTimelineViewModel::fetchLimit))
            room = std::max(room, metrics.horizontalAdvance(count));
        const QMargins margins = m_resultCount->contentsMargins();
        m_resultCount->setFixedWidth(room + 2 * m_resultCount->margin() + margins.left() + margins.right());
    }
    row->addWidget(m_resultCount);

    m_alertControls = new QToolButton;
    m_alertControls->setObjectName(QStringLiteral("timeline.alertControls"));
    m_alertControls->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_alertControls->setPopupMode(QToolButton::InstantPopup);
    m_alertControls->setAutoRaise(true);
    m_alertControls->setToolTip(
        QStringLiteral("Choose which incidents are recorded or temporarily silence performance notifications"));
    AccessibleElements::setName(m_alertControls, QStringLiteral("Incident recording and performance alert controls"));
    buildAlertMenu();
    row->addWidget(m_alertControls);

    m_refresh = new QPushButton(QStringLiteral("Refresh"));
    m_refresh->setObjectName(QStringLiteral("timeline.refreshButton"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_model->refresh(); });
    row->addWidget(m_refresh);
    // The least it needs once everything has wrapped: the pane may be that
    // narrow, and the page measures the header's height at that width.
    const QMargins margins = row->contentsMargins();
    header->setMinimumWidth(margins.left() + margins.right()
                            + std::max({ titleRow->minimumSize().width(), m_alertControls->sizeHint().width(),
                                         m_refresh->sizeHint().width() }));
    return header;
}

void IncidentTimelineView::buildAlertMenu()
{
    m_alertMenu = new QMenu(m_alertControls);
    m_alertMenu->setObjectName(QStringLiteral("timeline.alertMenu"));
    m_alertMenu->addSection(QStringLiteral("Incident recording"));
    const auto addSwitch = [this](const QString& text, Preference<bool>& preference) {
        QAction* action = m_alertMenu->addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [&preference](bool on) { preference = on; });
        return action;
    };
    m_cpuSwitch = addSwitch(QStringLiteral("CPU load"), m_settings.incidentCPUEnabled);
    m_memorySwitch = addSwitch(QStringLiteral("Memory pressure"), m_settings.incidentMemoryEnabled);
    m_thermalSwitch = addSwitch(QStringLiteral("Thermal pressure"), m_settings.incidentThermalEnabled);
    m_alertMenu->addSection(QStringLiteral("Performance notifications"));
    const std::pair<const char*, double> snoozes[] = { { "Snooze for 15 minutes", 900 },
                                                       { "Snooze for 1 hour", 3600 },
                                                       { "Snooze for 4 hours", 14'400 } };
    for (const auto& [text, seconds] : snoozes) {
        QAction* action = m_alertMenu->addAction(QString::fromLatin1(text));
        connect(action, &QAction::triggered, this, [this, seconds = seconds] {
            m_settings.snoozePerformanceAlerts(seconds);
            renderSettings();
        });
    }
    m_resumeSeparator = m_alertMenu->addSeparator();
    m_resume = m_alertMenu->addAction(QStringLiteral("Resume performance alerts"));
    connect(m_resume, &QAction::triggered, this, [this] {
        m_settings.resumePerformanceAlerts();
        renderSettings();
    });
    connect(m_alertMenu, &QMenu::aboutToShow, this, &IncidentTimelineView::renderSettings);
    MenuOpening::startOnCurrentItem(m_alertMenu);
    m_alertControls->setMenu(m_alertMenu);
}

QWidget* IncidentTimelineView::buildFilterBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("timeline.filterBar"));
    // The controls wrap onto a second line on a narrow window, and the status
    // text takes what is left of its line, or a line of its own.
    auto* row = new FlowRowLayout(10, 8, bar);
    row->setContentsMargins(22, 0, 22, 12);

    auto* search = new SearchFrame;
    search->setObjectName(QStringLiteral("timeline.search"));
    search->setFixedSize(kSearchWidth, 30);
    m_searchFrame = search;
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->setSpacing(7);
    searchRow->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 12, NamedColor::Secondary));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("timeline.searchField"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search incidents or processes"));
    AccessibleElements::setName(m_search, m_search->placeholderText());
    {
        // Only the field's own background is cleared: every other colour,
        // the placeholder's included, follows the window's appearance.
        QPalette clear;
        clear.setColor(QPalette::Base, Qt::transparent);
        m_search->setPalette(clear);
    }
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model->setSearchText(text);
        filterChanged();
    });
    searchRow->addWidget(m_search, 1);
    row->addWidget(search);

    m_timeRange = new PopUpPicker;
    m_timeRange->setObjectName(QStringLiteral("timeline.timeRange"));
    m_timeRange->setFixedWidth(120);
    AccessibleElements::setName(m_timeRange, QStringLiteral("Incident time range"));
    for (auto range : IncidentTimeRangeFilters::allCases)
        m_timeRange->addItem(IncidentTimeRangeFilters::label(range), IncidentTimeRangeFilters::rawValue(range));
    connect(m_timeRange, &QComboBox::activated, this, [this](int index) {
        if (const auto range = IncidentTimeRangeFilters::fromRawValue(m_timeRange->itemData(index).toString())) {
            m_model->setTimeRange(*range);
            filterChanged();
        }
    });
    row->addWidget(m_timeRange);

    m_filters = new QToolButton;
    m_filters->setObjectName(QStringLiteral("timeline.filtersMenu"));
    m_filters->setText(QStringLiteral("Filters"));
    m_filters->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filters->setPopupMode(QToolButton::InstantPopup);
    m_filters->setAutoRaise(true);
    auto* menu = new QMenu(m_filters);
    const auto addPicker = [this, menu](const QString& title, auto cases, auto rawValue, auto label, auto apply,
                                        QList<QAction*>& actions) {
        QMenu* picker = menu->addMenu(title);
        auto* group = new QActionGroup(picker);
        group->setExclusive(true);
        for (auto value : cases) {
            QAction* action = picker->addAction(label(value));
            action->setCheckable(true);
            action->setData(rawValue(value));
            group->addAction(action);
            actions << action;
            connect(action, &QAction::triggered, this, [this, apply, value] {
                apply(*m_model, value);
                filterChanged();
            });
        }
    };
    addPicker(QStringLiteral("Category"), IncidentKindFilters::allCases, IncidentKindFilters::rawValue,
              IncidentKindFilters::label,
              [](IncidentTimelineViewModel& m, IncidentKindFilter f) { m.setKindFilter(f); }, m_kindActions);
    addPicker(QStringLiteral("Severity"), IncidentSeverityFilters::allCases, IncidentSeverityFilters::rawValue,
              IncidentSeverityFilters::label,
              [](IncidentTimelineViewModel& m, IncidentSeverityFilter f) { m.setSeverityFilter(f); },
              m_severityActions);
    addPicker(QStringLiteral("Resolution"), IncidentResolutionFilters::allCases, IncidentResolutionFilters::rawValue,
              IncidentResolutionFilters::label,
              [](IncidentTimelineViewModel& m, IncidentResolutionFilter f) { m.setResolutionFilter(f); },
              m_resolutionActions);
    menu->addSeparator();
    m_includeDismissed = menu->addAction(QStringLiteral("Include dismissed incidents"));
    m_includeDismissed->setCheckable(true);
    connect(m_includeDismissed, &QAction::triggered, this, [this](bool on) {
        m_model->setIncludeDismissed(on);
        filterChanged();
    });
    MenuOpening::startOnCurrentItem(menu);
    m_filters->setMenu(menu);
    row->addWidget(m_filters);

    m_reset = new QPushButton(QStringLiteral("Reset"));
    m_reset->setObjectName(QStringLiteral("timeline.resetButton"));
    m_reset->setFlat(true);
    m_reset->setCursor(Qt::PointingHandCursor);
    connect(m_reset, &QPushButton::clicked, this, [this] { m_model->clearFilters(); });
    row->addWidget(m_reset);

    auto* status = new QWidget;
    status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    status->setMinimumWidth(kLeastStatusWidth);
    status->setObjectName(QStringLiteral("timeline.snoozeStatus"));
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(5);
    statusRow->addStretch(1);
    m_snoozeSymbol = new SymbolView(QStringLiteral("bell.slash.fill"), 10, NamedColor::Orange);
    statusRow->addWidget(m_snoozeSymbol);
    m_snoozeText = new TintedLabel({}, 10);
    m_snoozeText->setObjectName(QStringLiteral("timeline.snoozeText"));
    m_snoozeText->setWrapAnywhere(true);
    m_snoozeText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusRow->addWidget(m_snoozeText);
    row->addWidget(status);
    return bar;
}

QWidget* IncidentTimelineView::buildStates()
{
    m_content = new QStackedWidget;
    m_content->setObjectName(QStringLiteral("timeline.content"));

    const auto makeLoading = [](const char* name) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        auto* centred = new QVBoxLayout(page);
        centred->addStretch(1);
        centred->addWidget(new LoaderDots(NamedColor::Secondary), 0, Qt::AlignHCenter);
        centred->addStretch(1);
        return page;
    };
    m_loadingState = makeLoading("timeline.loading");
    m_content->addWidget(m_loadingState);

    const auto makeState = [this](const StateSpec& spec) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(spec.name));
        auto* outer = new QVBoxLayout(page);
        outer->setContentsMargins(40, 40, 40, 40);
        outer->addStretch(1);
        auto* stack = new QVBoxLayout;
        stack->setSpacing(spec.spacing);
        stack->addWidget(new SymbolView(spec.symbol, spec.symbolPoints, spec.symbolColor), 0, Qt::AlignHCenter);
        // On one line where the pane holds it, else wrapped to the pane.
        auto* title = new LineFirstLabel<TintedLabel>(spec.title, spec.titlePoints, QFont::DemiBold);
        title->setAlignment(Qt::AlignHCenter);
        stack->addWidget(title, 0, Qt::AlignHCenter);
        auto* explanation = new TintedLabel(spec.explanation, spec.footnote.isEmpty() ? 12 : 13, QFont::Normal,
                                            NamedColor::Secondary);
        explanation->setWordWrap(true);
        explanation->setAlignment(Qt::AlignHCenter);
        explanation->setMaximumWidth(520);
        auto* centred = new QHBoxLayout;
        centred->addStretch(1);
        centred->addWidget(explanation, 100);
        centred->addStretch(1);
        stack->addLayout(centred);
        if (!spec.footnote.isEmpty()) {
            auto* footnote = new LineFirstLabel<TintedLabel>(spec.footnote, 12, QFont::Medium, NamedColor::Secondary);
            footnote->setAlignment(Qt::AlignHCenter);
            stack->addWidget(footnote, 0, Qt::AlignHCenter);
        }
        if (!spec.button.isEmpty()) {
            auto* button = new QPushButton(spec.button);
            button->setObjectName(QString::fromLatin1(spec.name) + QStringLiteral("Button"));
            stack->addWidget(button, 0, Qt::AlignHCenter);
        }
        outer->addLayout(stack);
        outer->addStretch(1);
        m_content->addWidget(page);
        m_stateTexts.insert(page, QStringList { spec.title, spec.explanation, spec.footnote });
        return page;
    };

    m_emptyState = makeState({ "timeline.emptyState", 14, QStringLiteral("checkmark.circle"), 42, NamedColor::Green,
                               QStringLiteral("No sustained slowdowns recorded"), 18,
                               QStringLiteral("Corvanta records an incident only after CPU load, ") + RunningSystem::name()
                                   + QStringLiteral("-reported memory pressure, or thermal pressure remains elevated "
                                                    "long enough to be meaningful."),
                               QStringLiteral("Brief spikes are intentionally ignored."), {} });
    m_noMatchesState = makeState({ "timeline.noMatchesState", 12, QStringLiteral("line.3.horizontal.decrease.circle"), 36,
                                   NamedColor::Secondary, QStringLiteral("No incidents match these filters"), 17,
                                   QStringLiteral("Try a wider time range, another category, or clear the search."), {},
                                   QStringLiteral("Reset filters") });
    m_dismissedState = makeState({ "timeline.dismissedState", 12, QStringLiteral("eye.slash.circle"), 36,
                                   NamedColor::Secondary, QStringLiteral("Visible incident history is clear"), 17,
                                   QStringLiteral("Dismissed incidents remain stored with all of their evidence."), {},
                                   QStringLiteral("Show dismissed incidents") });
    connect(m_noMatchesState->findChild<QPushButton*>(), &QPushButton::clicked, this,
            [this] { m_model->clearFilters(); });
    connect(m_dismissedState->findChild<QPushButton*>(), &QPushButton::clicked, this, [this] {
        m_model->setIncludeDismissed(true);
        filterChanged();
    });

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("timeline.split"));
    splitter->setChildrenCollapsible(false);
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("timeline.sidebar"));
    sidebar->setMinimumWidth(kSidebarLeastWidth);
    sidebar->setMaximumWidth(kSidebarMaximumWidth);
    m_sidebar = sidebar;
    auto* sidebarColumn = new QVBoxLayout(sidebar);
    sidebarColumn->setContentsMargins(0, 10, 0, 0);
    sidebarColumn->setSpacing(4);
    auto* sectionTitle = new TintedLabel(QStringLiteral("Incident history"), 11, QFont::DemiBold, NamedColor::Secondary);
    sectionTitle->setContentsMargins(14, 0, 0, 0);
    sidebarColumn->addWidget(sectionTitle);
    m_list = new IncidentListView;
    m_list->setObjectName(QStringLiteral("timeline.incidentList"));
    AccessibleElements::setName(m_list, QStringLiteral("Recorded performance incidents"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    PrimaryButtonRows::apply(m_list);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_listModel = new IncidentListModel(m_list);
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(new IncidentListDelegate(m_list));
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IncidentTimelineView::listSelectionChanged);
    sidebarColumn->addWidget(m_list, 1);
    splitter->addWidget(sidebar);

    m_detailPane = new QStackedWidget;
    m_detailPane->setObjectName(QStringLiteral("timeline.detailPane"));
    m_detailPlaceholder = new TintedLabel(QStringLiteral("Select an incident to inspect its evidence."), 13,
                                          QFont::Normal, NamedColor::Secondary);
    m_detailPlaceholder->setObjectName(QStringLiteral("timeline.detailPlaceholder"));
    static_cast<QLabel*>(m_detailPlaceholder)->setAlignment(Qt::AlignCenter);
    m_detailPane->addWidget(m_detailPlaceholder);
    m_detailLoading = makeLoading("timeline.detailLoading");
    m_detailPane->addWidget(m_detailLoading);
    m_detail = new IncidentDetailView;
    connect(m_detail, &IncidentDetailView::toggleDismissedRequested, this, [this] {
        if (const auto group = m_model->selectedGroup(); group && m_detail->incidentID() == group->id())
            m_model->setSelectedGroupDismissed(!group->isDismissed());
    });
    m_detailPane->addWidget(m_detail);
    splitter->addWidget(m_detailPane);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 290, 700 });
    m_split = splitter;
    m_content->addWidget(m_split);
    return m_content;
}

// --- Following the view model ---------------------------------------------------

void IncidentTimelineView::scheduleRender()
{
    if (m_renderPending)
        return;
    m_renderPending = true;
    QMetaObject::invokeMethod(this, &IncidentTimelineView::render, Qt::QueuedConnection);
}

void IncidentTimelineView::render()
{
    m_renderPending = false;
    const QDateTime now = Clock::shared().now();
    const auto groups = m_model->historyGroups();
    const bool loaded = m_model->hasLoadedIncidents();
    m_resultCount->setText(resultCountText(loaded, static_cast<qint64>(groups.size())));

    // Filter bar, as the view model holds it.
    if (m_search->text() != m_model->searchText()) {
        const QSignalBlocker block(m_search);
        m_search->setText(m_model->searchText());
    }
    {
        const QSignalBlocker block(m_timeRange);
        m_timeRange->setCurrentIndex(m_timeRange->findData(IncidentTimeRangeFilters::rawValue(m_model->timeRange())));
    }
    const auto check = [](const QList<QAction*>& actions, const QString& raw) {
        for (QAction* action : actions) {
            const QSignalBlocker block(action);
            action->setChecked(action->data().toString() == raw);
        }
    };
    check(m_kindActions, IncidentKindFilters::rawValue(m_model->kindFilter()));
    check(m_severityActions, IncidentSeverityFilters::rawValue(m_model->severityFilter()));
    check(m_resolutionActions, IncidentResolutionFilters::rawValue(m_model->resolutionFilter()));
    {
        const QSignalBlocker block(m_includeDismissed);
        m_includeDismissed->setChecked(m_model->includeDismissed());
    }
    const bool active = m_model->hasActiveFilters();
    m_reset->setVisible(active);
    m_filters->setIcon(tintedIcon(this, filtersSymbol(active)));
    m_filters->setProperty("symbol", filtersSymbol(active));

    // Content region.
    const ContentRegion region = contentRegion(loaded, m_model->incidents().empty(), groups.empty(),
                                               m_model->hasDismissedIncidentsMatchingFilters(),
                                               m_model->includeDismissed());
    switch (region) {
    case ContentRegion::loading: m_content->setCurrentWidget(m_loadingState); break;
    case ContentRegion::empty: m_content->setCurrentWidget(m_emptyState); break;
    case ContentRegion::dismissed: m_content->setCurrentWidget(m_dismissedState); break;
    case ContentRegion::noMatches: m_content->setCurrentWidget(m_noMatchesState); break;
    case ContentRegion::listAndDetail: m_content->setCurrentWidget(m_split); break;
    }

    m_listModel->setGroups(groups, now);
    {
        m_syncingSelection = true;
        const auto selected = m_model->selectedIncidentID();
        const auto row = selected ? m_listModel->rowOf(*selected) : std::nullopt;
        if (row)
            m_list->selectionModel()->setCurrentIndex(m_listModel->index(*row), QItemSelectionModel::ClearAndSelect);
        else
            m_list->selectionModel()->clearSelection();
        m_syncingSelection = false;
    }

    const auto group = m_model->selectedGroup(groups);
    if (!group) {
        m_detailPane->setCurrentWidget(m_detailPlaceholder);
    } else if (const auto samplesFor = m_model->samplesIncidentID(); samplesFor.has_value() && *samplesFor == group->id()) {
        m_detail->setContent(group->representative, *group, m_model->samples(),
                             m_reduceMotion ? m_reduceMotion() : ReducedMotion::preferred());
        m_detailPane->setCurrentWidget(m_detail);
    } else if (m_detailPane->currentWidget() != m_detail) {
        // The group's samples are on their way and no page is shown to keep.
        m_detailPane->setCurrentWidget(m_detailLoading);
    }
    // Otherwise the new group's samples are on their way: the pane keeps
    // what it shows until they arrive.
    if (m_content->currentWidget() == m_split)
        m_reading->setTexts(m_detailPane->currentWidget() == m_detailPlaceholder
                                ? QStringList { static_cast<QLabel*>(m_detailPlaceholder)->text() }
                                : QStringList {});
    else
        m_reading->setTexts(m_stateTexts.value(m_content->currentWidget()));
    renderSettings();
}

void IncidentTimelineView::renderSettings()
{
    const bool snoozed = m_settings.performanceAlertsAreSnoozed();
    m_alertControls->setText(alertControlsLabel(snoozed));
    m_alertControls->setIcon(tintedIcon(this, alertControlsSymbol(snoozed)));
    {
        // As wide with either label, so that snoozing moves nothing.
        // Measured as the button measures its label.
        const QFontMetrics metrics(m_alertControls->font());
        const auto width = [&metrics](bool snoozedLabel) {
            return metrics.size(Qt::TextShowMnemonic, alertControlsLabel(snoozedLabel)).width();
        };
        const int current = width(snoozed);
        const int widest = std::max(width(false), width(true));
        const int least = m_alertControls->sizeHint().width() + widest - current;
        if (m_alertControls->minimumWidth() != least)
            m_alertControls->setMinimumWidth(least);
    }
    m_refresh->setIcon(tintedIcon(this, QStringLiteral("arrow.clockwise")));
    {
        // A plain button whose text is in the accent colour.
        QPalette accent = m_reset->palette();
        const QColor color = ViewTheme::color(this, NamedColor::Accent);
        for (const auto role : { QPalette::ButtonText, QPalette::WindowText })
            accent.setColor(role, color);
        m_reset->setPalette(accent);
    }
    m_cpuSwitch->setChecked(m_settings.incidentCPUEnabled);
    m_memorySwitch->setChecked(m_settings.incidentMemoryEnabled);
    m_thermalSwitch->setChecked(m_settings.incidentThermalEnabled);
    m_resumeSeparator->setVisible(snoozed);
    m_resume->setVisible(snoozed);

    const SnoozeStatus status = snoozeStatus(snoozed, m_settings.performanceAlertsSnoozedUntil.get(), m_currentTime);
    m_snoozeSymbol->setVisible(status.snoozed);
    m_snoozeText->setText(status.text);
    m_snoozeText->setColor(status.snoozed ? ViewColor(NamedColor::Orange) : ViewColor(NamedColor::Secondary));
    m_snoozeText->setFont(ViewTheme::font(10, status.snoozed ? QFont::Medium : QFont::Normal));
}

void IncidentTimelineView::filterChanged()
{
    m_model->reconcileSelection();
}

void IncidentTimelineView::listSelectionChanged()
{
    if (m_syncingSelection)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        m_model->setSelectedIncidentID(std::nullopt);
    else
        m_model->setSelectedIncidentID(m_listModel->groupId(selected.first().row()));
}

void IncidentTimelineView::tick()
{
    m_currentTime = Clock::shared().now();
    m_model->refresh();
}

bool IncidentTimelineView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageScroll && event->type() == QEvent::Resize)
        fitToWidth();
    return QWidget::eventFilter(watched, event);
}

void IncidentTimelineView::fitToWidth()
{
    if (!m_split || !m_detailPane || !m_pageScroll || !m_searchFrame)
        return;
    // The width the page is shown at, its scroll bar beside it: the same
    // whether the page scrolls or not, so that what it fits never brings the
    // scroll bar that would make it too wide.
    const int shown = m_pageScroll->width() - m_pageScroll->verticalScrollBar()->sizeHint().width();
    // The search field narrows with a pane narrower than itself and the
    // filter bar's margins.
    if (auto* bar = m_searchFrame->parentWidget(); bar && bar->layout()) {
        const QMargins margins = bar->layout()->contentsMargins();
        const int search = std::clamp(shown - margins.left() - margins.right(), kSearchLeastWidth,
                                      kSearchWidth);
        if (m_searchFrame->width() != search || m_searchFrame->minimumWidth() != search)
            m_searchFrame->setFixedWidth(search);
    }
    auto* splitter = static_cast<QSplitter*>(m_split);
    // The detail's page wraps down to its least width: with its scroll bar
    // beside it, that is what the detail needs to show it whole.
    const int detailLeast = m_detailPane->minimumSizeHint().width();
    const int room = shown - splitter->handleWidth();
    const bool beside = room >= kSidebarNarrowestWidth + detailLeast;
    const Qt::Orientation orientation = beside ? Qt::Horizontal : Qt::Vertical;
    if (splitter->orientation() != orientation) {
        splitter->setOrientation(orientation);
        if (beside) {
            m_sidebar->setMinimumHeight(0);
            m_sidebar->setMaximumWidth(kSidebarMaximumWidth);
            splitter->setSizes({ 290, 700 });
        } else {
            // Above the detail, as wide as the pane: a few rows of the list.
            m_sidebar->setMinimumWidth(0);
            m_sidebar->setMaximumWidth(QWIDGETSIZE_MAX);
            m_sidebar->setMinimumHeight(kSidebarLeastHeight);
            splitter->setSizes({ kSidebarLeastHeight + 60, std::max(1, splitter->height() - kSidebarLeastHeight - 60) });
        }
    }
    const int leastHeight = beside ? kLeastContentHeight : kLeastStackedContentHeight;
    if (m_content->minimumHeight() != leastHeight)
        m_content->setMinimumHeight(leastHeight);
    if (beside) {
        const int sidebar = std::clamp(room - detailLeast, kSidebarNarrowestWidth, kSidebarLeastWidth);
        if (m_sidebar->minimumWidth() != sidebar)
            m_sidebar->setMinimumWidth(sidebar);
    }
}

void IncidentTimelineView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opened where nothing has the keyboard yet (its own window, or the
    // first section of another): it starts where reading starts, on the
    // header's first control, so that Tab goes on through the layout from
    // the top (the search field, the filters, the list, the detail) and the
    // ring shows where the keyboard is (a flat button shows its focus only
    // while the window's focus is the keyboard's).
    if (!event->spontaneous() && !window()->focusWidget()) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        m_alertControls->setFocus(Qt::TabFocusReason);
    }
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
    if (!m_settingsConnection)
        m_settingsConnection = connect(&m_settings, &ObservableObject::objectWillChange, this, [this] {
            QMetaObject::invokeMethod(this, &IncidentTimelineView::renderSettings, Qt::QueuedConnection);
        });
    renderSettings();
}

void IncidentTimelineView::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        m_refreshTimer->stop();
        disconnect(m_settingsConnection);
        m_settingsConnection = {};
    }
    QWidget::hideEvent(event);
}
