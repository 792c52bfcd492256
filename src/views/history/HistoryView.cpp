#include "views/history/HistoryView.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/FocusRing.h"
#include "views/kit/LineFirstLabel.h"
#include "views/kit/SymbolCatalog.h"
#include "history/DatabaseManager.h"
#include "views/history/ChartSection.h"
#include "views/history/HistoryChart.h"
#include "views/history/HistoryPanel.h"
#include "views/history/HistorySectionHeader.h"
#include "views/history/HistoryStyle.h"
#include "views/history/SectionCollapse.h"
#include "views/history/SessionBanner.h"
#include "views/history/SessionRow.h"
#include "views/history/TrendCard.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/SegmentedStyle.h"
#include "views/kit/FocusInView.h"
#include "views/history/HistoryKeepingNotice.h"
#include "views/kit/PageMessage.h"
#include "views/kit/SessionCsvExport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

static void initHistorySymbols()
{
    // The symbols live in a static library: make sure they are linked in.
    Q_INIT_RESOURCE(history_symbols);
}

namespace {

constexpr int kMargin = 24;

struct SectionSpec {
    HoveredChartType type;
    const char* title;
    const char* icon;
    NamedColor color;
    const char* objectName;
};

constexpr SectionSpec kSections[] = {
    { HoveredChartType::cpu, "CPU", "cpu", NamedColor::Blue, "history.cpuSection" },
    { HoveredChartType::memory, "Estimated Memory Pressure", "memorychip", NamedColor::Orange,
      "history.memorySection" },
    { HoveredChartType::network, "Network", "network", NamedColor::Purple, "history.networkSection" },
    { HoveredChartType::disk, "Disk Space (Available)", "internaldrive", NamedColor::Green, "history.diskSection" },
};

QWidget* cardWith(HistoryPanel* card, QWidget* margins)
{
    auto* layout = new QVBoxLayout(margins);
    layout->setContentsMargins(kMargin, 0, kMargin, 0);
    layout->setSpacing(0);
    layout->addWidget(card);
    return margins;
}

// The card of a collapsible section: its header over its body, hidden
// until there is something to show.
HistoryPanel* collapsibleCard(const QString& name, QWidget* header, QWidget* body)
{
    auto* card = new HistoryPanel(ViewColor(NamedColor::Primary, 0.03), ViewColor(NamedColor::Primary, 0.08), 12);
    card->setObjectName(name);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(body);
    card->hide();
    return card;
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
}

} // namespace

HistoryView::HistoryView(QWidget* parent)
    : HistoryView(Services { DatabaseManager::shared() }, parent)
{
}

HistoryView::HistoryView(Services services, QWidget* parent)
    : QWidget(parent)
    , m_database(services.database)
    , m_saveDialog(services.saveDialog)
    , m_model(historyLoader(services.database), services.loadPool)
{
    initHistorySymbols();
    setObjectName(QStringLiteral("history.view"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(20);
    root->addWidget(buildHeader());

    // The message quotes the file's name, which can be one word longer than
    // the window is wide: it breaks anywhere.
    auto* exportMessage = new TintedLabel(QString(), 11, QFont::Normal, NamedColor::Red);
    exportMessage->setWrapAnywhere(true);
    m_exportMessage = exportMessage;
    m_exportMessage->setObjectName(QStringLiteral("history.exportMessage"));
    m_exportMessage->setContentsMargins(kMargin, 0, kMargin, 0);
    m_exportMessage->hide();
    root->addWidget(m_exportMessage);

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("history.content"));

    // Until the first reply: the loading look, never the empty state.
    m_loadingPage = new QWidget;
    m_loadingPage->setObjectName(QStringLiteral("history.loading"));
    auto* loading = new QVBoxLayout(m_loadingPage);
    loading->addStretch(1);
    loading->addWidget(new LoaderDots(NamedColor::Purple), 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_pages->addWidget(m_loadingPage);

    m_emptyPage = new QWidget;
    m_emptyPage->setObjectName(QStringLiteral("history.emptyState"));
    auto* empty = new QVBoxLayout(m_emptyPage);
    empty->setContentsMargins(kMargin, 0, kMargin, kMargin);
    m_emptyBanner = new SessionBanner;
    m_emptyBanner->setObjectName(QStringLiteral("history.emptySessionBanner"));
    connect(m_emptyBanner, &SessionBanner::backToLive, &m_model, &HistoryViewModel::backToLive);
    empty->addWidget(m_emptyBanner);
    empty->addStretch(1);
    m_emptyText = HistoryStyle::label(HistoryPresentation::emptyStateText(), ViewTheme::font(11),
                                      NamedColor::Secondary);
    m_emptyText->setObjectName(QStringLiteral("history.emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    empty->addWidget(m_emptyText);
    empty->addStretch(1);
    m_pages->addWidget(m_emptyPage);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("history.scroll"));
    new ScrollAreaFocusRing(m_scroll, QStringLiteral("History & Trends"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Only a view narrower than its charts' and sessions' least width (the
    // Center's pane on a small screen) scrolls sideways: the session figures
    // and Export buttons stay within reach instead of being cut at its edge.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(buildScrollContent());
    m_scroll->widget()->setAutoFillBackground(false);
    // A session row chosen from the keyboard stays in view as the banner
    // comes and goes above it.
    new FocusInView(m_scroll);
    m_pages->addWidget(m_scroll);
    root->addWidget(m_pages, 1);

    // Until the first reply the loading look stands alone: nothing to add.
    m_reading = new PageMessage(this, m_firstStop);

    connect(&m_model, &HistoryViewModel::contentChanged, this, &HistoryView::contentChanged);
    // A disk that fills or has room again while the view is open: what the
    // store holds and whether it keeps history are loaded again, and the view
    // says so without waiting to be shown anew.
    connect(m_database.keepingNotifier(), &HistoryKeepingNotifier::changed, this,
            [this] {
                if (m_model.hasLoaded() || m_model.isLoading())
                    m_model.refresh();
            },
            Qt::QueuedConnection);
    // A header click animates its section; a reload shows the state as it is.
    connect(&m_model, &HistoryViewModel::sectionsChanged, this, [this] { applySections(true); });
    m_pages->setCurrentWidget(m_loadingPage);
}

HistoryView::~HistoryView() = default;

QSize HistoryView::sizeHint() const
{
    // The screen is laid out for 800 by 650; a window on a smaller screen
    // (or a smaller section of another view) still fits it.
    return { 800, 650 };
}

QWidget* HistoryView::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("history.header"));
    // The title with the range controls at its right; where both no longer
    // fit on one line the controls go under the title, and on a narrower
    // window still the picker goes under its label. The title wraps only on
    // a window narrower than itself.
    auto* layout = new FlowRowLayout(12, 10, header);
    layout->setContentsMargins(kMargin, kMargin, kMargin, 0);

    auto* title = new LineFirstLabel<QLabel>(QStringLiteral("History & Trends"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(ViewTheme::font(17, QFont::Bold));
    HistoryStyle::setLabelColor(title, NamedColor::Primary);
    title->setObjectName(QStringLiteral("history.title"));
    // It takes what its line leaves, which puts the controls at the right edge.
    title->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    layout->addWidget(title);

    auto* controlsBox = new QWidget;
    controlsBox->setObjectName(QStringLiteral("history.rangeControls"));
    // At its own width: the title takes the rest of the line.
    controlsBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* controls = new FlowRowLayout(12, 8, controlsBox);
    controls->setContentsMargins(0, 0, 0, 0);
    QLabel* rangeLabel = HistoryStyle::label(QStringLiteral("Time Range"), ViewTheme::font(11), NamedColor::Secondary);
    rangeLabel->setObjectName(QStringLiteral("history.rangeLabel"));
    controls->addWidget(rangeLabel);

    auto* picker = new QWidget;
    picker->setObjectName(QStringLiteral("history.rangePicker"));
    AccessibleElements::setName(picker, QStringLiteral("Time Range"));
    picker->setFixedWidth(160);
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_rangeGroup = new QButtonGroup(picker);
    m_rangeGroup->setExclusive(true);
    for (size_t i = 0; i < TimeRanges::allCases.size(); ++i) {
        const TimeRange range = TimeRanges::allCases[i];
        // A push button: checkable in a picker it reads as a radio button,
        // where a tool button reads as a check box.
        auto* segment = new QPushButton;
        segment->setText(TimeRanges::label(range));
        AccessibleElements::setName(segment, TimeRanges::label(range));
        segment->setCheckable(true);
        segment->setFont(ViewTheme::font(11));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setObjectName(i == 0 ? QStringLiteral("first")
                                      : i + 1 == TimeRanges::allCases.size() ? QStringLiteral("last")
                                                                             : QStringLiteral("middle"));
        segment->setProperty("timeRange", TimeRanges::rawValue(range));
        segment->setChecked(range == m_model.selectedRange());
        m_rangeGroup->addButton(segment, TimeRanges::rawValue(range));
        if (i == 0)
            m_firstStop = segment;
        segments->addWidget(segment);
    }
    SegmentedStyle::apply(picker, m_rangeGroup->buttons());
    connect(&m_model, &HistoryViewModel::rangeChanged, this, [this](TimeRange range) {
        if (QAbstractButton* segment = m_rangeGroup->button(TimeRanges::rawValue(range)))
            segment->setChecked(true);
    });
    connect(m_rangeGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (auto range = TimeRanges::fromRawValue(id))
            m_model.setSelectedRange(*range);
    });
    controls->addWidget(picker);

    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("history.refreshButton"));
    AccessibleElements::setName(refresh, QStringLiteral("Refresh"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    refresh->setIconSize(QSize(15, 15));
    const auto tint = [refresh](bool dark) {
        refresh->setIcon(SymbolCatalog::icon(QStringLiteral("arrow.clockwise"), ViewTheme::color(NamedColor::Primary, dark)));
    };
    tint(ViewTheme::isDark(this));
    ViewTheme::onAppearanceChange(this, tint);
    connect(refresh, &QToolButton::clicked, &m_model, &HistoryViewModel::refresh);
    controls->addWidget(refresh);
    layout->addWidget(controlsBox);
    // The least it needs once the title has wrapped and the controls have
    // gone under it: the view's window, or the Center's pane, may be that
    // narrow, and the view measures the header's height at that width.
    header->setMinimumWidth(2 * kMargin + std::max(title->minimumSizeHint().width(), controls->minimumSize().width()));
    return header;
}

QWidget* HistoryView::buildScrollContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    auto* inner = new QWidget;
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(kMargin, 0, kMargin, 0);
    stack->setSpacing(24);
    // While the store keeps no history: so, and why, in the words of the
    // empty state, wrapped to the width of the charts.
    m_keepingNotice = new HistoryKeepingNotice(QStringLiteral("history"));
    stack->addWidget(m_keepingNotice);
    m_banner = new SessionBanner;
    connect(m_banner, &SessionBanner::backToLive, &m_model, &HistoryViewModel::backToLive);
    m_banner->hide();
    stack->addWidget(m_banner);
    m_trendsCard = buildTrendsCard();
    stack->addWidget(m_trendsCard);
    for (size_t i = 0; i < std::size(kSections); ++i) {
        const SectionSpec& spec = kSections[i];
        auto* chart = new HistoryChart(m_model, spec.type);
        m_charts[i] = chart;
        auto* section = new ChartSection(QString::fromUtf8(spec.title), QString::fromLatin1(spec.icon), spec.color,
                                         chart);
        section->setObjectName(QLatin1String(spec.objectName));
        m_sections[i] = section;
        stack->addWidget(section);
    }
    column->addWidget(inner);

    m_sessionsCard = buildSessionsCard();
    column->addWidget(cardWith(m_sessionsCard, new QWidget));
    column->addStretch(1); // the column's spacing leaves 24 points below the last card
    return content;
}

HistoryPanel* HistoryView::buildTrendsCard()
{
    m_trendsHeader = new HistorySectionHeader(QStringLiteral("Trends"));
    m_trendsHeader->setObjectName(QStringLiteral("history.trendsHeader"));
    connect(m_trendsHeader, &QAbstractButton::clicked, &m_model, &HistoryViewModel::toggleTrends);
    m_trendsRow = new QWidget;
    m_trendsRow->setObjectName(QStringLiteral("history.trendsRow"));
    auto* row = new QHBoxLayout(m_trendsRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_trendsCollapse = new SectionCollapse(m_trendsRow, this);
    m_trendsCollapse->setObjectName(QStringLiteral("history.trendsCollapse"));
    return collapsibleCard(QStringLiteral("history.trendsCard"), m_trendsHeader, m_trendsRow);
}

HistoryPanel* HistoryView::buildSessionsCard()
{
    m_sessionsHeader = new HistorySectionHeader(QStringLiteral("Recorded Sessions"));
    m_sessionsHeader->setObjectName(QStringLiteral("history.sessionsHeader"));
    connect(m_sessionsHeader, &QAbstractButton::clicked, &m_model, &HistoryViewModel::toggleSessions);
    m_sessionsList = new QWidget;
    m_sessionsList->setObjectName(QStringLiteral("history.sessionsList"));
    auto* list = new QVBoxLayout(m_sessionsList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    m_sessionsCollapse = new SectionCollapse(m_sessionsList, this);
    m_sessionsCollapse->setObjectName(QStringLiteral("history.sessionsCollapse"));
    return collapsibleCard(QStringLiteral("history.sessionsCard"), m_sessionsHeader, m_sessionsList);
}

HistoryChart* HistoryView::chart(HoveredChartType type) const
{
    return m_charts[static_cast<size_t>(type)];
}

ChartSection* HistoryView::chartSection(HoveredChartType type) const
{
    return m_sections[static_cast<size_t>(type)];
}

QString HistoryView::exportMessage() const
{
    return m_exportMessage->isVisibleTo(this) ? m_exportMessage->text() : QString();
}

void HistoryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every appearance reloads; a window coming back from the dock does not.
    if (!event->spontaneous())
        m_model.refresh();
}

void HistoryView::contentChanged()
{
    const std::optional<RecordingSession>& session = m_model.selectedSession();
    if (session) {
        m_banner->setSession(*session);
        m_emptyBanner->setSession(*session);
    }
    const bool empty = m_model.timestamps().empty();
    SessionBanner* pageBanner = empty ? m_emptyBanner : m_banner;
    SessionBanner* otherBanner = empty ? m_banner : m_emptyBanner;
    const bool bannerWasShown = pageBanner->isVisible();
    // The banner of the page to show is set before the page changes, the
    // other one after: the keyboard on a "Back to Live" then moves with the
    // page to where it was on the page shown, and readers never hear of a
    // banner that goes at once.
    pageBanner->setVisible(session.has_value());
    const HistoryKeeping& keeping = m_model.historyKeeping();
    if (empty) {
        m_emptyText->setText(HistoryPresentation::emptyStateText(keeping));
        m_pages->setCurrentWidget(m_emptyPage);
    } else {
        // The empty state says it itself.
        m_keepingNotice->setKeeping(keeping);
        for (HistoryChart* chart : m_charts)
            chart->reload();
        rebuildTrends();
        rebuildSessions();
        m_pages->setCurrentWidget(m_scroll);
    }
    otherBanner->setVisible(session.has_value());
    applySections(false);
    updateReading(empty);

    // A session the user chose is told to readers once it is on view; a
    // banner that has just appeared has been told by appearing.
    if (std::exchange(m_announceSession, false) && session && pageBanner->isVisible() && bannerWasShown)
        pageBanner->announce();
}

void HistoryView::updateReading(bool empty)
{
    QStringList texts;
    // The session on view, above the empty text; with charts, its banner
    // reads as one of them.
    QString session;
    if (empty) {
        texts = m_emptyText->text().split(QLatin1Char('\n'));
        if (m_model.selectedSession())
            session = PageMessage::sentences({ m_emptyBanner->titleText(), m_emptyBanner->detailText() });
    } else {
        texts = m_keepingNotice->texts();
    }
    // The banner tells of itself as it appears: only the stop says it again,
    // before the empty text.
    m_reading->setStopDescription(session);
    m_reading->setTexts(texts);
}

void HistoryView::rebuildTrends()
{
    clearLayout(m_trendsRow->layout());
    for (const DatabaseManager::TrendResult& trend : m_model.trends())
        m_trendsRow->layout()->addWidget(new TrendCard(trend));
    m_trendsCard->setVisible(!m_model.trends().empty());
}

void HistoryView::rebuildSessions()
{
    const std::vector<RecordingSession>& sessions = m_model.sessions();
    m_sessionsHeader->setTrailingText(HistoryPresentation::sessionCountText(sessions.size()));
    m_sessionsCard->setVisible(!sessions.empty());
    // The same sessions keep their rows, and the keyboard stays where it is.
    if (sessions == m_shownSessions)
        return;
    m_shownSessions = sessions;

    // The keyboard on a row, or on its export button, stays on that
    // session's new row.
    std::optional<int64_t> keyboardSession;
    bool keyboardOnExport = false;
    QWidget* keyboard = QApplication::focusWidget();
    if (keyboard && m_sessionsList->isAncestorOf(keyboard)) {
        for (QWidget* at = keyboard; at && at != m_sessionsList; at = at->parentWidget()) {
            if (auto* row = qobject_cast<SessionRow*>(at)) {
                keyboardSession = row->session().id;
                keyboardOnExport = keyboard == row->exportButton();
                break;
            }
        }
    }
    clearLayout(m_sessionsList->layout());
    for (const RecordingSession& session : sessions) {
        auto* row = new SessionRow(session);
        connect(row, &SessionRow::chosen, this, [this](const RecordingSession& chosen) {
            m_announceSession = true;
            m_model.selectSession(chosen);
        });
        connect(row, &SessionRow::exportRequested, this, &HistoryView::exportSession);
        m_sessionsList->layout()->addWidget(row);
        if (keyboardSession == session.id) {
            QWidget* target = keyboardOnExport && row->exportButton() ? static_cast<QWidget*>(row->exportButton()) : row;
            target->setFocus(Qt::OtherFocusReason);
        }
    }
}

void HistoryView::applySections(bool animated)
{
    m_trendsHeader->setExpanded(m_model.showTrends());
    m_trendsHeader->setTrailingText(m_model.showTrends() ? QStringLiteral("last 15 min vs 1 hr baseline") : QString());
    m_trendsCollapse->setExpanded(m_model.showTrends(), animated);
    m_sessionsHeader->setExpanded(m_model.showSessions());
    m_sessionsCollapse->setExpanded(m_model.showSessions(), animated);
}

void HistoryView::exportSession(const RecordingSession& session)
{
    m_exportMessage->hide();
    const QString text = m_database.exportSessionCSV(session.id);
    QPointer<HistoryView> self(this);
    SessionCsvExport::exportSession(
        this, session.name, text,
        [self](const SessionCsvExport::Result& result) {
            if (self && result.outcome == SessionCsvExport::Outcome::failed)
                self->showExportMessage(SessionCsvExport::failureMessage(result));
        },
        m_saveDialog);
}

void HistoryView::showExportMessage(const QString& text)
{
    m_exportMessage->setText(text);
    m_exportMessage->show();
    // Readers are told it where it shows, under the header.
    AccessibleAnnouncement::announce(m_exportMessage, accessibleText(text));
}
