#include "views/center/sessions/CorvantaSessionsView.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/FocusRing.h"
#include "views/history/HistoryKeepingNotice.h"
#include "views/kit/PrimaryButtonRows.h"
#include "views/kit/SymbolCatalog.h"
#include "history/DatabaseManager.h"
#include "history/HistoryKeepingNotifier.h"
#include "monitoring/SystemInfo.h"
#include "platform/RunningSystem.h"
#include "views/center/CenterPanel.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/sessions/SessionListRow.h"
#include "views/center/sessions/SessionSummaryTile.h"
#include "views/center/sessions/SessionTimelineChart.h"
#include "views/center/sessions/SessionsPresentation.h"
#include "views/incidents/SeriesLegend.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/LineFirstLabel.h"
#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/PageMessage.h"
#include "views/kit/ReadsCurrentItem.h"
#include "views/kit/ProcessNameLabel.h"
#include "views/kit/SessionCsvExport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kListMinWidth = 245;
constexpr int kListIdealWidth = 280;
constexpr int kListMaxWidth = 330;
// Where the section is narrower than the list's least width beside the
// detail's, the list gives way down to this, and the detail scrolls.
constexpr int kListNarrowestWidth = 150;
constexpr int kDetailLeastWidth = 360;
// The least width of the detail's name and start beside Export.
constexpr int kDetailTitlesLeastWidth = 160;
constexpr int kSessionRole = Qt::UserRole + 1;

// A button with a symbol that follows the appearance.
QPushButton* symbolButton(QWidget* owner, const QString& text, const QString& symbol, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setFont(ViewTheme::font(12));
    button->setIconSize(QSize(13, 13));
    const auto tint = [button, symbol](bool dark) {
        button->setIcon(SymbolCatalog::icon(symbol, ViewTheme::color(NamedColor::Primary, dark)));
    };
    tint(ViewTheme::isDark(owner));
    ViewTheme::onAppearanceChange(button, tint);
    return button;
}

// Rows are widgets of their own: the list paints only the chosen row's
// rounded highlight under them.
class RowHighlightDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The row the keyboard is on, while the list has the keyboard.
        const bool current = option.state & QStyle::State_HasFocus;
        if (!selected && !current)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(6, 1, -6, -1);
        if (selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(ViewTheme::color(option.widget, NamedColor::Accent, 0.22));
            painter->drawRoundedRect(row, 6, 6);
        }
        if (current) {
            FocusRing::paintRow(*painter, ViewTheme::isDark(option.widget), row.adjusted(1, 1, -1, -1), 6);
        }
        painter->restore();
    }
};

// The sessions list: readers hear of its current row as the keyboard
// arrives, and only while the keyboard is in it.
class SessionList final : public ReadsCurrentItem<QListWidget> {
public:
    using ReadsCurrentItem<QListWidget>::ReadsCurrentItem;
};

// The list pane's background: the control background, as a sidebar-like column.
class ListPane final : public QWidget {
public:
    ListPane()
    {
        setAttribute(Qt::WA_StyledBackground, false);
        ViewTheme::onAppearanceChange(this, [this](bool) { update(); });
    }
    QSize sizeHint() const override { return { kListIdealWidth, QWidget::sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ViewTheme::color(this, NamedColor::ControlBackground));
    }
};

// A wrapped text that takes up to `width` points, and wraps narrower where
// its column is: centred in its column, with every line it needs.
class ColumnText final : public TintedLabel {
public:
    ColumnText(const QString& text, double points, ViewColor color, int width)
        : TintedLabel(text, points, QFont::Normal, color)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setMaximumWidth(width);
        fitHeight();
    }
    void setColumnText(const QString& text)
    {
        setText(text);
        fitHeight();
    }
    QSize sizeHint() const override { return { maximumWidth(), heightForWidth(maximumWidth()) }; }

private:
    // A column's layout asks for the height at the column's width: at least
    // the lines of the widest text.
    void fitHeight() { setMinimumHeight(heightForWidth(maximumWidth())); }
};

// A title centred in its column, on one line where the column holds it.
LineFirstLabel<TintedLabel>* centredTitle(const QString& text, double points)
{
    auto* title = new LineFirstLabel<TintedLabel>(text, points, QFont::DemiBold);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return title;
}

} // namespace

CorvantaSessionsView::CorvantaSessionsView(QWidget* parent)
    : CorvantaSessionsView(Services { DatabaseManager::shared() }, parent)
{
}

CorvantaSessionsView::CorvantaSessionsView(Services services, QWidget* parent)
    : QWidget(parent)
    , m_database(services.database)
    , m_saveDialog(services.saveDialog)
    , m_model(SessionsSource::of(services.database), services.loadPool)
{
    ensureIncidentSymbols();
    setObjectName(QStringLiteral("sessions.view"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildHeader());
    // While the store keeps no history and sessions are listed, the notice
    // above them says so (the empty state says it itself).
    m_keepingBand = new QWidget;
    m_keepingBand->setObjectName(QStringLiteral("sessions.keepingBand"));
    auto* band = new QVBoxLayout(m_keepingBand);
    band->setContentsMargins(22, 0, 22, 16);
    m_keepingNotice = new HistoryKeepingNotice(QStringLiteral("sessions"));
    band->addWidget(m_keepingNotice);
    m_keepingBand->hide();
    root->addWidget(m_keepingBand);
    root->addWidget(new SeparatorLine);

    m_content = new QStackedWidget;
    m_content->setObjectName(QStringLiteral("sessions.content"));
    m_emptyState = buildEmptyState();
    m_content->addWidget(m_emptyState);
    m_loading = buildLoading("sessions.loading", &m_loadingDots);
    m_content->addWidget(m_loading);

    m_split = new QSplitter(Qt::Horizontal);
    m_split->setObjectName(QStringLiteral("sessions.split"));
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);

    auto* listPane = new ListPane;
    m_listPane = listPane;
    listPane->setMinimumWidth(kListMinWidth);
    listPane->setMaximumWidth(kListMaxWidth);
    auto* listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 10, 0, 0);
    listLayout->setSpacing(4);
    auto* sectionTitle = new TintedLabel(SessionsPresentation::listSectionTitle(), 11, QFont::DemiBold,
                                         NamedColor::Secondary);
    sectionTitle->setObjectName(QStringLiteral("sessions.listTitle"));
    sectionTitle->setContentsMargins(14, 0, 14, 0);
    listLayout->addWidget(sectionTitle);
    m_list = new SessionList;
    m_list->setObjectName(QStringLiteral("sessions.list"));
    AccessibleElements::setName(m_list, SessionsPresentation::listSectionTitle());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    PrimaryButtonRows::apply(m_list);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setItemDelegate(new RowHighlightDelegate(m_list));
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CorvantaSessionsView::listSelectionChanged);
    listLayout->addWidget(m_list, 1);
    m_split->addWidget(listPane);
    m_split->addWidget(buildDetail());
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_content->addWidget(m_split);
    root->addWidget(m_content, 1);

    connect(&m_model, &SessionsViewModel::sessionsChanged, this, &CorvantaSessionsView::sessionsChanged);
    connect(&m_model, &SessionsViewModel::selectionChanged, this, &CorvantaSessionsView::selectionChanged);
    connect(&m_model, &SessionsViewModel::samplesChanged, this, &CorvantaSessionsView::samplesChanged);
    connect(&m_model, &SessionsViewModel::keepingChanged, this, &CorvantaSessionsView::keepingChanged);
    // The empty state and the notice over the list say whether history is
    // kept: they follow the store, and an empty section shown reads the
    // store again (hidden, the section reloads as it comes).
    connect(
        m_database.keepingNotifier(), &HistoryKeepingNotifier::changed, this,
        [this](const HistoryKeeping& keeping) {
            m_model.setHistoryKeeping(keeping);
            if (isVisible() && m_model.hasLoaded() && m_model.sessions().empty())
                m_model.reload();
        },
        Qt::QueuedConnection);
    m_reading = new PageMessage(this, m_refresh);
    sessionsChanged();
}

CorvantaSessionsView::~CorvantaSessionsView() = default;

QSize CorvantaSessionsView::sizeHint() const
{
    return { 1000, 760 };
}

QSize CorvantaSessionsView::minimumSizeHint() const
{
    return { 920, 680 };
}

QString CorvantaSessionsView::exportMessage() const
{
    return m_exportMessage->isHidden() ? QString() : m_exportMessage->text();
}

QWidget* CorvantaSessionsView::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sessions.header"));
    // The titles with the count and Refresh at their right; on a narrow
    // section the two go under the titles, the subtitle wraps, and the title
    // wraps only where the section is narrower than itself.
    auto* layout = new FlowRowLayout(12, 10, header);
    layout->setContentsMargins(22, 16, 22, 16);

    auto* textsBox = new QWidget;
    // Kept whole on its line while the count and Refresh can go under it.
    textsBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto* texts = new QVBoxLayout(textsBox);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    auto* title = new LineFirstLabel<TintedLabel>(SessionsPresentation::title(), 22, QFont::Bold,
                                                  NamedColor::Primary, ViewTheme::FontDesign::rounded);
    title->setObjectName(QStringLiteral("sessions.title"));
    m_title = title;
    texts->addWidget(title);
    auto* subtitle = new TintedLabel(SessionsPresentation::subtitle(), 11, QFont::Normal, NamedColor::Secondary);
    subtitle->setObjectName(QStringLiteral("sessions.subtitle"));
    m_subtitle = subtitle;
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    layout->addWidget(textsBox);

    m_count = new TintedLabel(QString(), 11, QFont::Medium, NamedColor::Secondary);
    m_count->setObjectName(QStringLiteral("sessions.count"));
    layout->addWidget(m_count);

    QPushButton* refresh = symbolButton(this, QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"),
                                        "sessions.refreshButton");
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refresh->setToolTip(QStringLiteral("Refresh (Ctrl+R)"));
    connect(refresh, &QPushButton::clicked, &m_model, &SessionsViewModel::reload);
    layout->addWidget(refresh);
    m_refresh = refresh;
    // The least it needs once everything has wrapped: the section may be
    // that narrow, and the view measures the header's height at that width.
    const QMargins margins = layout->contentsMargins();
    header->setMinimumWidth(margins.left() + margins.right()
                            + std::max({ title->minimumSizeHint().width(), subtitle->minimumSizeHint().width(),
                                         refresh->sizeHint().width() }));
    return header;
}

QWidget* CorvantaSessionsView::buildEmptyState()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("sessions.emptyState"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    layout->addStretch(1);
    auto* symbol = new SymbolView(QStringLiteral("record.circle"), 42, NamedColor::Purple);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    m_emptyTitle = centredTitle(SessionsPresentation::emptyTitle(), 18);
    m_emptyTitle->setObjectName(QStringLiteral("sessions.emptyTitle"));
    layout->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    m_emptyBody = new ColumnText(SessionsPresentation::emptyBody(), 12, NamedColor::Secondary, 440);
    m_emptyBody->setObjectName(QStringLiteral("sessions.emptyBody"));
    layout->addWidget(m_emptyBody, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget* CorvantaSessionsView::buildLoading(const char* name, LoaderDots** dots)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    page->setMinimumHeight(180);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    *dots = new LoaderDots(NamedColor::Purple);
    layout->addWidget(*dots, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget* CorvantaSessionsView::buildDetail()
{
    m_detail = new QStackedWidget;
    m_detail->setObjectName(QStringLiteral("sessions.detail"));

    // Nothing chosen.
    m_placeholder = new QWidget;
    m_placeholder->setObjectName(QStringLiteral("sessions.placeholder"));
    auto* placeholder = new QVBoxLayout(m_placeholder);
    placeholder->setSpacing(10);
    placeholder->addStretch(1);
    placeholder->addWidget(new SymbolView(QStringLiteral("record.circle"), 36, NamedColor::Secondary), 0,
                           Qt::AlignHCenter);
    auto* placeholderTitle = centredTitle(SessionsPresentation::placeholderTitle(), 15);
    placeholderTitle->setObjectName(QStringLiteral("sessions.placeholderTitle"));
    placeholder->addWidget(placeholderTitle, 0, Qt::AlignHCenter);
    auto* placeholderBody
        = new ColumnText(SessionsPresentation::placeholderBody(), 11, NamedColor::Secondary, 360);
    placeholderBody->setObjectName(QStringLiteral("sessions.placeholderBody"));
    placeholder->addWidget(placeholderBody, 0, Qt::AlignHCenter);
    placeholder->addStretch(1);
    m_detail->addWidget(m_placeholder);

    // A chosen session.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sessions.detailScroll"));
    new ScrollAreaFocusRing(scroll, QStringLiteral("Session details"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Only a pane narrower than the detail's least width (on a small or dense
    // screen) scrolls sideways: the Export button and the figures stay within
    // reach instead of being cut at the pane's edge.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    m_detailScroll = scroll;

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(18);

    // The name and start, with Export beside them or, on a narrow pane,
    // under them; a name longer than the pane is cut in its middle, never
    // at the pane's edge.
    auto* headerBox = new QWidget;
    headerBox->setObjectName(QStringLiteral("sessions.detailHeader"));
    auto* header = new FlowRowLayout(12, 10, headerBox);
    header->setContentsMargins(0, 0, 0, 0);
    auto* headerTextsBox = new QWidget;
    headerTextsBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    headerTextsBox->setMinimumWidth(kDetailTitlesLeastWidth);
    auto* headerTexts = new QVBoxLayout(headerTextsBox);
    headerTexts->setContentsMargins(0, 0, 0, 0);
    headerTexts->setSpacing(4);
    // The session's name as a stored text: on one line, set off.
    m_detailName = new ProcessNameLabel(QString(), ViewTheme::font(24, QFont::Bold, ViewTheme::FontDesign::rounded));
    m_detailName->setObjectName(QStringLiteral("sessions.detailName"));
    headerTexts->addWidget(m_detailName);
    m_detailSubtitle = new TintedLabel(QString(), 11, QFont::Normal, NamedColor::Secondary);
    m_detailSubtitle->setObjectName(QStringLiteral("sessions.detailSubtitle"));
    m_detailSubtitle->setWordWrap(true);
    headerTexts->addWidget(m_detailSubtitle);
    header->addWidget(headerTextsBox);
    m_export = symbolButton(this, QStringLiteral("Export CSV"), QStringLiteral("square.and.arrow.up"),
                            "sessions.exportButton");
    connect(m_export, &QPushButton::clicked, this, &CorvantaSessionsView::exportSelected);
    header->addWidget(m_export);
    stack->addWidget(headerBox);

    // It quotes the file's name, which may be one long word: broken anywhere.
    m_exportMessage = new TintedLabel(QString(), 11, QFont::Normal, NamedColor::Red);
    m_exportMessage->setObjectName(QStringLiteral("sessions.exportMessage"));
    m_exportMessage->setWrapAnywhere(true);
    m_exportMessage->hide();
    stack->addWidget(m_exportMessage);

    m_samplesLoading = buildLoading("sessions.samplesLoading", &m_samplesLoadingDots);
    m_samplesLoading->hide();
    stack->addWidget(m_samplesLoading);

    // The figures, the timeline and the evidence of the samples.
    m_samplesBody = new QWidget;
    m_samplesBody->setObjectName(QStringLiteral("sessions.samplesBody"));
    auto* body = new QVBoxLayout(m_samplesBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(stack->spacing());
    stack->addWidget(m_samplesBody);

    // Summary: two columns of two tiles.
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("sessions.summaryGrid"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    static const char* const tileNames[] = { "sessions.averageCPUTile", "sessions.peakCPUTile",
                                             "sessions.peakEstimateTile", "sessions.peakNetworkTile" };
    for (int i = 0; i < 4; ++i) {
        m_tiles[i] = new SessionSummaryTile;
        m_tiles[i]->setObjectName(QLatin1String(tileNames[i]));
        grid->addWidget(m_tiles[i], i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);

    // Timeline.
    auto* timeline = new CenterPanel;
    timeline->setObjectName(QStringLiteral("sessions.timelinePanel"));
    timeline->contentLayout()->setSpacing(10);
    timeline->contentLayout()->addWidget(
        new CenterSectionHeader(SessionsPresentation::timelineTitle(), SessionsPresentation::timelineSubtitle()));
    m_timeline = new QStackedWidget;
    m_noSamples = new TintedLabel(SessionsPresentation::noSamplesText(), 11, QFont::Normal, NamedColor::Secondary);
    m_noSamples->setObjectName(QStringLiteral("sessions.noSamples"));
    m_noSamples->setAlignment(Qt::AlignCenter);
    m_noSamples->setMinimumHeight(180);
    m_timeline->addWidget(m_noSamples);
    m_chartBox = new QWidget;
    auto* chartLayout = new QVBoxLayout(m_chartBox);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(6);
    m_chart = new SessionTimelineChart;
    m_chart->setFixedHeight(220);
    chartLayout->addWidget(m_chart);
    // The legend: which colour is which series.
    chartLayout->addWidget(new SeriesLegend({ { QStringLiteral("CPU"), NamedColor::Blue },
                                              { QStringLiteral("Estimated pressure"), NamedColor::Purple } }));
    m_timeline->addWidget(m_chartBox);
    timeline->contentLayout()->addWidget(m_timeline);
    body->addWidget(timeline);

    // Evidence.
    auto* evidence = new CenterPanel;
    evidence->setObjectName(QStringLiteral("sessions.evidencePanel"));
    evidence->contentLayout()->setSpacing(12);
    evidence->contentLayout()->addWidget(
        new CenterSectionHeader(SessionsPresentation::evidenceTitle(), SessionsPresentation::evidenceSubtitle()));
    static const char* const evidenceNames[] = { "sessions.evidenceTopProcess", "sessions.evidencePressure",
                                                 "sessions.evidenceThermal" };
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        m_evidenceSymbols[i] = new SymbolView(QString(), 11, NamedColor::Primary);
        m_evidenceSymbols[i]->setBoxWidth(16);
        line->addWidget(m_evidenceSymbols[i], 0, Qt::AlignTop);
        // A stored process name or thermal state may be one word wider than
        // the pane: broken anywhere.
        m_evidence[i] = new TintedLabel(QString(), 11);
        m_evidence[i]->setObjectName(QLatin1String(evidenceNames[i]));
        m_evidence[i]->setWrapAnywhere(true);
        line->addWidget(m_evidence[i], 1);
        evidence->contentLayout()->addLayout(line);
    }
    body->addWidget(evidence);
    stack->addStretch(1);

    scroll->setWidget(content);
    m_detail->addWidget(scroll);
    return m_detail;
}

void CorvantaSessionsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitSplitToWidth();
}

void CorvantaSessionsView::fitSplitToWidth()
{
    // The list keeps its least width wherever the detail has its own beside
    // it; on a narrower section (the Center on a small screen) the list gives
    // way first, then the detail, which scrolls: the two never lie over one
    // another.
    const int room = width() - m_split->handleWidth();
    const int list = std::clamp(room - kDetailLeastWidth, kListNarrowestWidth, kListMinWidth);
    const int detail = std::clamp(room - list, 1, kDetailLeastWidth);
    if (m_listPane->minimumWidth() != list)
        m_listPane->setMinimumWidth(list);
    if (m_detail->minimumWidth() != detail)
        m_detail->setMinimumWidth(detail);
}

void CorvantaSessionsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every appearance reloads; a window coming back from the dock does not.
    if (!event->spontaneous())
        m_model.reload();
}

void CorvantaSessionsView::sessionsChanged()
{
    const std::vector<RecordingSession>& sessions = m_model.sessions();
    // No count and no empty state before the store has answered.
    const bool loaded = m_model.hasLoaded();
    m_count->setText(loaded ? SessionsPresentation::sessionCountText(sessions.size()) : QString());
    m_content->setCurrentWidget(!loaded ? m_loading
                                        : sessions.empty() ? m_emptyState
                                                           : static_cast<QWidget*>(m_split));
    keepingChanged();

    m_fillingList = true;
    m_list->clear();
    for (const RecordingSession& session : sessions) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(kSessionRole, QVariant::fromValue<qlonglong>(session.id));
        item->setData(Qt::AccessibleTextRole, SessionsPresentation::rowAccessibleText(session));
        auto* row = new SessionListRow(session);
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    m_fillingList = false;
    selectionChanged();
}

void CorvantaSessionsView::keepingChanged()
{
    const bool loaded = m_model.hasLoaded();
    const bool empty = m_model.sessions().empty();
    const HistoryKeeping& keeping = m_model.historyKeeping();
    if (loaded && empty) {
        m_emptyTitle->setText(SessionsPresentation::emptyTitle(keeping));
        static_cast<ColumnText*>(m_emptyBody)->setColumnText(SessionsPresentation::emptyBody(keeping));
    }
    m_keepingNotice->setKeeping(loaded && !empty ? keeping : HistoryKeeping {});
    m_keepingBand->setVisible(m_keepingNotice->isVisibleTo(m_keepingBand));
    // Without a session, nothing after Refresh takes the keyboard: it says
    // the header and the empty state, in the order they are shown. With
    // sessions, it says the notice over them while there is one.
    if (loaded && empty)
        m_reading->setTexts({ m_title->text(), m_subtitle->text(), m_count->text(), m_emptyTitle->text(),
                              m_emptyBody->text() });
    else
        m_reading->setTexts(m_keepingNotice->texts());
}

void CorvantaSessionsView::selectionChanged()
{
    const std::optional<int64_t> id = m_model.selectedSessionId();
    m_fillingList = true;
    QListWidgetItem* current = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const bool chosen = id && item->data(kSessionRole).toLongLong() == *id;
        item->setSelected(chosen);
        if (chosen)
            current = item;
    }
    if (current) {
        // The keyboard arriving in the list lands on the chosen session.
        m_list->setCurrentItem(current, QItemSelectionModel::NoUpdate);
        m_list->scrollToItem(current);
    }
    m_fillingList = false;

    m_exportMessage->hide();
    const std::optional<RecordingSession> session = m_model.selectedSession();
    if (!session) {
        m_detail->setCurrentWidget(m_placeholder);
    } else {
        m_detailName->setName(session->name);
        // The text stays "Export CSV"; a reader hears which session it exports.
        AccessibleElements::setName(m_export, SessionCsvExport::exportButtonAccessibleName(session->name));
        m_detailSubtitle->setText(SessionsPresentation::detailSubtitle(*session));
        m_detail->setCurrentWidget(m_detailScroll);
    }
    samplesChanged();
}

void CorvantaSessionsView::samplesChanged()
{
    const std::vector<SystemSnapshot>& samples = m_model.samples();
    m_export->setEnabled(m_model.canExport());
    // Figures of no samples belong to a session that has none, not to one
    // whose samples are still on their way.
    const bool loaded = m_model.samplesLoaded();
    m_samplesLoading->setVisible(!loaded);
    m_samplesBody->setVisible(loaded);

    // The timeline, the tiles and the evidence describe the same samples:
    // those the timeline can place in time.
    const SessionsPresentation::Detail detail = SessionsPresentation::detail(
        m_model.selectedSession(), samples, SystemInfo::shared().logicalCores, RunningSystem::name());
    for (size_t i = 0; i < detail.tiles.size(); ++i)
        m_tiles[i]->setTile(detail.tiles[i]);

    m_chart->setSamples(detail.timeline);
    m_timeline->setCurrentWidget(detail.timeline.empty() ? static_cast<QWidget*>(m_noSamples) : m_chartBox);

    const std::array<SessionsPresentation::EvidenceLine, 3>& lines = detail.evidence;
    for (size_t i = 0; i < lines.size(); ++i) {
        m_evidenceSymbols[i]->setSymbol(lines[i].symbol);
        m_evidence[i]->setText(lines[i].text);
        AccessibleElements::setName(m_evidence[i], accessibleText(lines[i].text)); // a process named alone, for readers
    }
    describeDetail();
}

void CorvantaSessionsView::describeDetail()
{
    // What stands in for the chosen session's content, in the order the pane
    // shows it, goes with the pane's own keyboard stop.
    QStringList texts;
    if (!m_exportMessage->isHidden())
        texts << m_exportMessage->text();
    if (m_samplesLoading->isHidden()) {
        if (m_timeline->currentWidget() == m_noSamples)
            texts << m_noSamples->text();
    } else {
        texts << m_samplesLoadingDots->accessibleText();
    }
    const QString description = PageMessage::sentences(texts);
    AccessibleElements::setDescription(m_detailScroll, description);
}

void CorvantaSessionsView::listSelectionChanged()
{
    if (m_fillingList)
        return;
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        m_model.select(std::nullopt);
    else
        m_model.select(chosen.first()->data(kSessionRole).toLongLong());
}

void CorvantaSessionsView::exportSelected()
{
    const std::optional<RecordingSession> session = m_model.selectedSession();
    if (!session || !m_model.canExport())
        return;
    m_exportMessage->hide();
    describeDetail();
    const QString text = m_database.exportSessionCSV(session->id);
    QPointer<CorvantaSessionsView> self(this);
    SessionCsvExport::exportSession(
        this, session->name, text,
        [self](const SessionCsvExport::Result& result) {
            if (!self)
                return;
            if (result.outcome == SessionCsvExport::Outcome::failed) {
                self->m_exportMessage->setText(SessionCsvExport::failureMessage(result));
                self->m_exportMessage->show();
                self->describeDetail();
                // It comes while the keyboard is on Export, under it.
                AccessibleAnnouncement::announce(self->m_exportMessage, accessibleText(self->m_exportMessage->text()));
            }
        },
        m_saveDialog);
}
