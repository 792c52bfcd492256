/*
 * Builds a scrolling incident page once and then refills it for each incident. setContent stores
 * the incident, its history group and its timeline samples. refresh then builds one narrative from
 * them, using the current clock time and the logical core count, and passes it to the section
 * refreshers in page order: hero, narrative grid, what changed, actions, metric cards, charts and
 * process evidence. build() must run before any refresh, because every refresher writes into
 * widgets that build() creates. The card grids reuse their widgets from one incident to the next,
 * while the change rows, signal chips and process rows are rebuilt only when their data differs
 * from what is shown. The copy confirmation is shared state between copyNarrative,
 * cancelCopyResets and hideEvent, through single-shot timers and a generation counter.
 */
#include "views/incidents/IncidentDetailView.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/FocusRing.h"
#include "views/kit/SymbolCatalog.h"
#include "common/Clock.h"
#include "incidents/IncidentCorrelation.h"
#include "incidents/IncidentNarrativeBuilder.h"
#include "monitoring/SystemInfo.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/ChartView.h"
#include "views/charts/PlotAlignment.h"
#include "views/charts/PointMarks.h"
#include "views/charts/RuleMark.h"
#include "views/charts/SmoothSeries.h"
#include "views/incidents/SeriesLegend.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/AdaptiveGridLayout.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/ProcessNameLabel.h"
#include "common/ProcessNameText.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/ViewTheme.h"
#include "views/kit/WindowNavigator.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace IncidentDetailPresenter;

namespace {

// A rounded surface in the control-background colour, optionally outlined.
class EvidenceCard final : public QWidget {
public:
    // The padding is held as contents margins only until column() moves it onto the card's layout.
    // The outline is optional: without one the card is a plain fill.
    EvidenceCard(qreal radius, int padding, std::optional<ViewColor> outline = std::nullopt, QWidget* parent = nullptr)
        : QWidget(parent), m_radius(radius), m_outline(outline)
    {
        setContentsMargins(padding, padding, padding, padding);
        // The fill and outline colours depend on the appearance, and both are part of the cache
        // key, so a repaint after a change builds or finds a pixmap in the new colours.
        ViewTheme::onAppearanceChange(this, [this](bool) { update(); });
    }
    // The narrative grid calls this to retint a reused card for each incident. The repaint then
    // looks up a key with the new outline colour.
    void setOutline(std::optional<ViewColor> outline)
    {
        m_outline = outline;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The surface is drawn once for each size, radius and colours and
        // then reused: a card of the page's width is a large antialiased
        // fill, and the page paints a dozen of them.
        const bool dark = ViewTheme::isDark(this);
        const QColor fill = ViewTheme::color(NamedColor::ControlBackground, dark);
        const QColor outline = m_outline ? m_outline->resolve(dark) : QColor(Qt::transparent);
        const qreal ratio = devicePixelRatioF();
        // The key holds every input that changes the pixels: size, radius, fill and outline as
        // eight hex ARGB digits, and the device pixel ratio. Cards with equal values share one
        // pixmap. For example, all narrative cards of one width, height and tint are drawn once.
        const QString key = QStringLiteral("corvanta.evidence:%1x%2:%3:%4:%5:%6")
                                .arg(width())
                                .arg(height())
                                .arg(m_radius)
                                .arg(fill.rgba(), 8, 16)
                                .arg(outline.rgba(), 8, 16)
                                .arg(ratio);
        QPixmap surface;
        if (!QPixmapCache::find(key, &surface)) {
            // The pixmap is sized in device pixels. A 300 by 82 card at ratio 2.0 gets a 600 by
            // 164 pixmap, and setting the ratio on it makes it draw back at 300 by 82 logical
            // pixels.
            surface = QPixmap((QSizeF(size()) * ratio).toSize());
            surface.setDevicePixelRatio(ratio);
            // Starting transparent keeps the corners outside the rounded rectangle see-through, so
            // the page behind shows there.
            surface.fill(Qt::transparent);
            QPainter layer(&surface);
            layer.setRenderHint(QPainter::Antialiasing);
            // Insetting by half a pixel puts a one-pixel outline on pixel centres inside the
            // widget, so its outer half is not clipped at the edges.
            const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            layer.setPen(m_outline ? QPen(outline, 1) : QPen(Qt::NoPen));
            layer.setBrush(fill);
            layer.drawRoundedRect(r, m_radius, m_radius);
            layer.end();
            // The cache may drop this entry at any time. A later paint that misses simply draws
            // the surface again.
            QPixmapCache::insert(key, surface);
        }
        QPainter p(this);
        p.drawPixmap(0, 0, surface);
    }

private:
    qreal m_radius;
    std::optional<ViewColor> m_outline;
};

// A filled area in one view colour (the contributor box).
class TintedBox final : public QWidget {
public:
    // Unlike EvidenceCard this paints directly with no pixmap cache. It is a single small fill.
    TintedBox(ViewColor fill, qreal radius, QWidget* parent = nullptr) : QWidget(parent), m_fill(fill), m_radius(radius)
    {
        ViewTheme::onAppearanceChange(this, [this](bool) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is resolved on every paint for the current appearance, so the update() hooked
        // up in the constructor is all a theme change needs.
        p.setBrush(m_fill.resolve(ViewTheme::isDark(this)));
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    ViewColor m_fill;
    qreal m_radius;
};

// Every text of the page wraps at the page's width, long words (a process
// name, a path) included: the page never needs to be wider than its pane.
TintedLabel* wrapping(TintedLabel* label)
{
    // The label is returned so the call can sit inline inside addWidget.
    label->setWrapAnywhere(true);
    return label;
}

// The owner's padding, set as contents margins, is moved onto the new layout and the owner's own
// margins are zeroed. This applies the padding once, by the layout, and not twice. Example: a card
// built with padding 16 ends with margins of 0 and a layout with margins of 16.
QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(owner->contentsMargins());
    owner->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The result is a title at 14 points, demi-bold, over a secondary subtitle at 10 points, 2 pixels
// apart. The object name stays empty unless one is given.
QWidget* sectionHeading(const QString& title, const QString& subtitle, const QString& name = {})
{
    auto* heading = new QWidget;
    heading->setObjectName(name);
    auto* layout = new QVBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(wrapping(new TintedLabel(title, 14, QFont::DemiBold)));
    layout->addWidget(wrapping(new TintedLabel(subtitle, 10, QFont::Normal, NamedColor::Secondary)));
    return heading;
}

// A row of a symbol and a text, both in one colour.
QWidget* symbolLabel(const QString& symbol, const QString& text, double points, QFont::Weight weight, ViewColor color,
                     int spacing = 5)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // The symbol is aligned to the top, so it stays beside the first line when the text wraps onto
    // several lines.
    layout->addWidget(new SymbolView(symbol, points, color), 0, Qt::AlignTop);
    layout->addWidget(wrapping(new TintedLabel(text, points, weight, color)), 1);
    return row;
}

// Items are taken from the front until takeAt returns null. Deleting each item's widget deletes
// that widget's children with it. The callers use this only on layouts that hold widgets, such as
// change rows, chips, labels and dividers.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        delete item;
    }
}

// The symbol-and-title row of a card, added to the card's column; the two
// are given their symbol, text and colour later.
std::pair<SymbolView*, TintedLabel*> addTitleRow(QVBoxLayout* column, double points, QFont::Weight weight,
                                                 ViewColor color)
{
    // The symbol and title start empty. The caller keeps the returned pointers in a card view and
    // gives them their values in a later pass.
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    auto* symbol = new SymbolView({}, points, color);
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto* title = wrapping(new TintedLabel({}, points, weight, color));
    row->addWidget(title, 1);
    column->addLayout(row);
    return { symbol, title };
}

// Drops the cards past `count`, widgets and all.
template <typename CardView>
void keepFirst(std::vector<CardView>& cards, std::size_t count)
{
    // Deleting a cell also deletes its symbol and labels, which are its child widgets, and removes
    // it from the grid layout. For example, with five cards kept and three needed, the last two
    // are deleted.
    while (cards.size() > count) {
        delete cards.back().cell;
        cards.pop_back();
    }
}

// All rule marks on the charts share this look: 1 pixel wide, 80% opacity, with 3 pixels of dash
// and 3 of gap. Only the colour differs.
RuleStyle ruleStyle(NamedColor color)
{
    RuleStyle style;
    style.color = color;
    style.opacity = 0.8;
    style.width = 1;
    style.dash = { 3, 3 };
    return style;
}

QList<QPointF> toList(const std::vector<QPointF>& points)
{
    return QList<QPointF>(points.begin(), points.end());
}

// Rule marks are placed in seconds since the epoch. For example, 1,500 ms becomes 1.5. The
// fraction is kept because the division is done in double.
double secondsOf(const QDateTime& moment)
{
    return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0;
}

// Least widths of the pieces that share a line with others.
constexpr int kLeastTitleWidth = 160;
// The note's least width makes the flow row move it to a line of its own rather than squeeze it
// beside the buttons.
constexpr int kLeastNoteWidth = 140;
// This is also the starting value for the widest-chip search in refreshSignals, so no chip column
// is ever narrower than 110.
constexpr qreal kLeastChipColumn = 110;

// All three action buttons share this height and icon size, so they line up in the flow row.
QPushButton* actionButton()
{
    auto* button = new QPushButton;
    button->setMinimumHeight(32);
    button->setIconSize(QSize(15, 15));
    return button;
}

} // namespace

// A card of the narrative grid, kept from one incident to the next and
// given its new texts and colours.
struct IncidentDetailView::NarrativeCardView {
    // The symbol and labels are children of the cell, so deleting the cell in keepFirst frees them
    // all. The cell is always an EvidenceCard, created in refreshNarrativeGrid.
    QWidget* cell;
    SymbolView* symbol;
    TintedLabel* title;
    TintedLabel* detail;
};

// A card of the recorded measurements, kept the same way.
struct IncidentDetailView::MetricCardView {
    QWidget* cell;
    SymbolView* symbol;
    TintedLabel* title;
    // The value label shrinks its font, down to a set minimum scale, rather than wrap.
    ShrinkToFitLabel* value;
};

IncidentDetailView::IncidentDetailView(QWidget* parent) : QScrollArea(parent)
{
    // This runs before build(), which creates the page's symbol views.
    ensureIncidentSymbols();
    setObjectName(QStringLiteral("incidentDetail"));
    new ScrollAreaFocusRing(this, QStringLiteral("Incident details"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // With the vertical bar always shown, the viewport keeps one width. The wrapped texts are
    // therefore not laid out again when the page grows taller than the pane.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page never scrolls sideways: its texts wrap, long names are cut in
    // the middle, and rows of buttons, badges and captions wrap onto further
    // lines, so that it is as wide as its pane down to a narrow one.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page lies on the window's own background: painting it again under
    // the page would be one more fill of the whole pane.
    viewport()->setAutoFillBackground(false);
    // The launcher and the fallback are held as callables, and the Open Monitor click handler
    // calls through them. The launcher reports whether a monitor started.
    m_launcher = [] { return openSystemMonitor(); };
    m_processesOpener = [] { WindowNavigator::shell().showAllProcesses(); };
    // build() must come before the appearance hook, because refreshActions writes to the buttons
    // that build() creates.
    build();
    ViewTheme::onAppearanceChange(this, [this](bool) { refreshActions(); });
}

IncidentDetailView::~IncidentDetailView() = default;

std::optional<std::int64_t> IncidentDetailView::incidentID() const
{
    // Until the first setContent there is no incident, and this returns an empty value even though
    // m_incident exists.
    return m_hasContent ? std::optional<std::int64_t>(m_incident.id) : std::nullopt;
}

// Every widget of the page is made here once, in page order. Texts, colours, cards and chart
// points stay empty until refresh() fills them for an incident.
void IncidentDetailView::build()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("detail.page"));
    page->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(20);

    // 1. Hero card.
    auto* hero = new EvidenceCard(14, 18, ViewColor(NamedColor::Separator));
    hero->setObjectName(QStringLiteral("detail.hero"));
    auto* heroColumn = column(hero, 14);
    // The badge sits beside the titles, or under them when the card is too
    // narrow for both.
    auto* titleRowWidget = new QWidget;
    titleRowWidget->setObjectName(QStringLiteral("detail.titleRow"));
    auto* titleRow = new FlowRowLayout(8, 10, titleRowWidget);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setItemAlignment(Qt::AlignTop);
    auto* titleBlockWidget = new QWidget;
    titleBlockWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With a least width of 160, the flow row puts the badge on the next line rather than
    // narrowing the titles below that width.
    titleBlockWidget->setMinimumWidth(kLeastTitleWidth);
    auto* titleBlock = new QVBoxLayout(titleBlockWidget);
    titleBlock->setContentsMargins(0, 0, 0, 0);
    titleBlock->setSpacing(4);
    auto* eyebrow = wrapping(new TintedLabel(heroEyebrow(), 9, QFont::Bold, NamedColor::Secondary));
    QFont eyebrowFont = eyebrow->font();
    // The eyebrow gets 0.8 points of extra absolute letter spacing, on top of its bold 9-point
    // font.
    eyebrowFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    eyebrow->setFont(eyebrowFont);
    titleBlock->addWidget(eyebrow);
    // The headline uses the rounded font design at 22 points, and like the other texts it may wrap
    // inside long words.
    m_headline = new TintedLabel({}, 22, QFont::Bold, NamedColor::Primary, ViewTheme::FontDesign::rounded);
    m_headline->setObjectName(QStringLiteral("detail.headline"));
    m_headline->setWrapAnywhere(true);
    titleBlock->addWidget(m_headline);
    m_timeRange = wrapping(new TintedLabel({}, 12, QFont::Normal, NamedColor::Secondary));
    m_timeRange->setObjectName(QStringLiteral("detail.timeRange"));
    titleBlock->addWidget(m_timeRange);
    titleRow->addWidget(titleBlockWidget);
    m_badge = new CapsuleBadge;
    m_badge->setObjectName(QStringLiteral("detail.statusBadge"));
    titleRow->addWidget(m_badge);
    heroColumn->addWidget(titleRowWidget);
    m_overview = wrapping(new TintedLabel({}, 14));
    m_overview->setObjectName(QStringLiteral("detail.overview"));
    heroColumn->addWidget(m_overview);
    // The fill is purple at 7% opacity. refreshHero hides the box whenever the narrative has no
    // contributor detail.
    m_contributorBox = new TintedBox(ViewColor(NamedColor::Purple, 0.07), 8);
    m_contributorBox->setObjectName(QStringLiteral("detail.contributor"));
    auto* contributorRow = new QHBoxLayout(m_contributorBox);
    contributorRow->setContentsMargins(10, 10, 10, 10);
    contributorRow->setSpacing(8);
    contributorRow->addWidget(new SymbolView(QStringLiteral("magnifyingglass.circle.fill"), 14, NamedColor::Purple), 0,
                              Qt::AlignTop);
    auto* contributorText = new QVBoxLayout;
    contributorText->setSpacing(2);
    contributorText->addWidget(wrapping(
        new TintedLabel(QStringLiteral("Correlated process evidence"), 10, QFont::DemiBold, NamedColor::Secondary)));
    m_contributorDetail = wrapping(new TintedLabel({}, 12, QFont::Medium));
    contributorText->addWidget(m_contributorDetail);
    contributorRow->addLayout(contributorText, 1);
    heroColumn->addWidget(m_contributorBox);
    // refreshHero shows this row only when the history group yields a recurrence note.
    m_recurrenceNote = new QWidget;
    m_recurrenceNote->setObjectName(QStringLiteral("detail.recurrenceNote"));
    auto* noteRow = new QHBoxLayout(m_recurrenceNote);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(6);
    noteRow->addWidget(new SymbolView(QStringLiteral("square.stack.3d.up"), 12, NamedColor::Secondary), 0, Qt::AlignTop);
    m_recurrenceText = wrapping(new TintedLabel({}, 12, QFont::Medium, NamedColor::Secondary));
    noteRow->addWidget(m_recurrenceText, 1);
    heroColumn->addWidget(m_recurrenceNote);
    layout->addWidget(hero);

    // 2. Narrative evidence grid.
    m_narrativeGrid = new QWidget;
    m_narrativeGrid->setObjectName(QStringLiteral("detail.narrativeGrid"));
    // The first argument is the least column width, as the chip grid shows: it passes
    // kLeastChipColumn here and later raises it with setMinimumColumnWidth.
    auto* narrativeLayout = new AdaptiveGridLayout(185, 12, std::nullopt, m_narrativeGrid);
    narrativeLayout->setContentsMargins(0, 0, 0, 0);
    narrativeLayout->setVerticalSpacing(12);
    narrativeLayout->setCellAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(m_narrativeGrid);

    // 3. What changed?
    auto* changed = new EvidenceCard(12, 16);
    changed->setObjectName(QStringLiteral("detail.whatChanged"));
    auto* changedColumn = column(changed, 12);
    changedColumn->addWidget(sectionHeading(QStringLiteral("What changed?"),
                                            QStringLiteral("Compared with up to five minutes immediately before the incident")));
    // This column belongs to refreshWhatChanged, which clears it and fills it with change rows or
    // a single "not enough data" label.
    m_changesColumn = new QVBoxLayout;
    m_changesColumn->setSpacing(12);
    changedColumn->addLayout(m_changesColumn);
    // The signals block, with its separator, caption and chips, is shown only when the narrative
    // has overlapping signals.
    m_signalsBlock = new QWidget;
    auto* signalsColumn = new QVBoxLayout(m_signalsBlock);
    signalsColumn->setContentsMargins(0, 0, 0, 0);
    signalsColumn->setSpacing(12);
    signalsColumn->addWidget(new SeparatorLine);
    signalsColumn->addWidget(wrapping(
        new TintedLabel(QStringLiteral("Signals recorded during this incident"), 10, QFont::DemiBold, NamedColor::Secondary)));
    m_signalsGrid = new QWidget;
    m_signalsGrid->setObjectName(QStringLiteral("detail.signals"));
    auto* chips = new AdaptiveGridLayout(kLeastChipColumn, 7, std::nullopt, m_signalsGrid);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setVerticalSpacing(7);
    chips->setCellAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    signalsColumn->addWidget(m_signalsGrid);
    changedColumn->addWidget(m_signalsBlock);
    layout->addWidget(changed);

    // 4. Actions.
    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("detail.actions"));
    // Buttons that do not fit beside each other go on to the next line.
    auto* actionRow = new FlowRowLayout(10, 8, actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_openMonitorButton = actionButton();
    auto* openMonitor = m_openMonitorButton;
    openMonitor->setObjectName(QStringLiteral("detail.openMonitorButton"));
    openMonitor->setText(openMonitorLabel());
    openMonitor->setToolTip(openMonitorTooltip().toHtmlEscaped());
    connect(openMonitor, &QPushButton::clicked, this, [this] {
        // Without a monitor of the desktop, the program's own list of every
        // process stands in: the button never does nothing.
        const bool started = m_launcher && m_launcher();
        if (!started && m_processesOpener)
            m_processesOpener();
    });
    actionRow->addWidget(openMonitor);
    m_copyButton = actionButton();
    m_copyButton->setObjectName(QStringLiteral("detail.copyButton"));
    // Copying builds a fresh narrative at the moment of the click; see copyNarrative.
    connect(m_copyButton, &QPushButton::clicked, this, &IncidentDetailView::copyNarrative);
    actionRow->addWidget(m_copyButton);
    m_dismissButton = actionButton();
    m_dismissButton->setObjectName(QStringLiteral("detail.dismissButton"));
    // The view does not change the dismissal itself. The button's label follows
    // m_group.isDismissed() once a new group arrives through setContent.
    connect(m_dismissButton, &QPushButton::clicked, this, &IncidentDetailView::toggleDismissedRequested);
    actionRow->addWidget(m_dismissButton);
    auto* dismissalNote = wrapping(new TintedLabel(QStringLiteral("Dismissal is reversible and never deletes evidence."),
                                                   10, QFont::Normal, NamedColor::Secondary));
    dismissalNote->setObjectName(QStringLiteral("detail.dismissalNote"));
    dismissalNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QSizePolicy notePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    notePolicy.setHeightForWidth(true); // as tall as its wrapped lines
    dismissalNote->setSizePolicy(notePolicy);
    dismissalNote->setMinimumWidth(kLeastNoteWidth);
    actionRow->addWidget(dismissalNote);
    layout->addWidget(actions);

    // 5, 6. Evidence snapshot.
    layout->addWidget(sectionHeading(QStringLiteral("Evidence snapshot"),
                                     QStringLiteral("Recorded measurements, not inferred causes"),
                                     QStringLiteral("detail.evidenceHeading")));
    m_metricGrid = new QWidget;
    m_metricGrid->setObjectName(QStringLiteral("detail.metricCards"));
    // Metric cells have a least column width of 130. refreshMetricCards adds and removes the
    // cells.
    auto* metrics = new AdaptiveGridLayout(130, 12, std::nullopt, m_metricGrid);
    metrics->setContentsMargins(0, 0, 0, 0);
    metrics->setVerticalSpacing(12);
    layout->addWidget(m_metricGrid);

    // 7-9. Charts.
    const auto chartCard = [&](const QString& name, const QString& title, const QString& subtitle) {
        auto* card = new EvidenceCard(12, 16);
        card->setObjectName(name);
        auto* cardColumn = column(card, 12);
        cardColumn->addWidget(sectionHeading(title, subtitle));
        layout->addWidget(card);
        return cardColumn;
    };
    {
        auto* cardColumn = chartCard(QStringLiteral("detail.resourceChartCard"), QStringLiteral("System pressure"),
                                     resourceChartSubtitle());
        m_resourceChart = new ChartView;
        m_resourceChart->setObjectName(QStringLiteral("detail.resourceChart"));
        m_resourceChart->setFixedHeight(220);
        m_resourceX = new DateAxis(*m_resourceChart);
        m_resourceY = new ValueAxis(*m_resourceChart);
        // CPU and estimated pressure are both percentages, so the scale stays fixed at 0 to 100
        // and does not fit to the data.
        m_resourceY->setFixedRange(0, 100);
        m_resourceY->setTitle(QStringLiteral("Percent"));
        SmoothSeriesStyle cpu;
        // curved is false, so the samples are joined by straight segments.
        cpu.curved = false;
        const QString cpuName = QStringLiteral("CPU");
        m_cpuSeries = new SmoothSeries(*m_resourceChart, cpuName, cpu, m_resourceX->axis(), m_resourceY->axis());
        SmoothSeriesStyle pressure;
        pressure.color = NamedColor::Green;
        pressure.curved = false;
        pressure.dash = { 5, 3 };
        // Hundreds of samples in a dashed pen: drawn dash by dash.
        pressure.dashesApart = true;
        const QString pressureName = QStringLiteral("Estimated memory pressure");
        m_pressureSeries = new SmoothSeries(*m_resourceChart, pressureName, pressure, m_resourceX->axis(),
                                            m_resourceY->axis());
        // The start rule is made at x 0. refreshCharts moves it to the incident's start for each
        // incident.
        m_resourceStart = new ::RuleMark(*m_resourceChart, 0, ruleStyle(NamedColor::Orange), QStringLiteral("Incident"),
                                       Qt::AlignLeft);
        cardColumn->addWidget(m_resourceChart);
        // Below the chart rather than in it: a chart's own legend cuts its
        // names short on a narrow pane.
        auto* legend = new SeriesLegend({ { cpuName, cpu.color }, { pressureName, pressure.color } }, QFont::Medium);
        legend->setObjectName(QStringLiteral("detail.resourceChartLegend"));
        cardColumn->addWidget(legend);
    }
    {
        auto* cardColumn = chartCard(QStringLiteral("detail.networkChartCard"), QStringLiteral("Network activity"),
                                     networkChartSubtitle());
        m_networkChart = new ChartView;
        m_networkChart->setObjectName(QStringLiteral("detail.networkChart"));
        m_networkChart->setFixedHeight(150);
        m_networkX = new DateAxis(*m_networkChart);
        // This axis labels its values as speeds. Its range is set by fitTo on each refresh, not
        // fixed.
        m_networkY = new ValueAxis(*m_networkChart, ValueAxis::speedLabels());
        // The area is filled only; its top is stroked by its line, so
        // neither the baseline nor the ends get an outline.
        SmoothSeriesStyle network;
        network.color = NamedColor::Cyan;
        network.curved = false;
        network.fill = SmoothSeriesStyle::Fill::Flat;
        // The flat fill is drawn at 22% opacity under the cyan line.
        network.fillTopOpacity = 0.22;
        m_networkSeries = new SmoothSeries(*m_networkChart, QStringLiteral("Bytes per second"), network,
                                           m_networkX->axis(), m_networkY->axis());
        cardColumn->addWidget(m_networkChart);
    }
    {
        auto* cardColumn = chartCard(QStringLiteral("detail.batteryChartCard"),
                                     QStringLiteral("Battery & thermal context"), batteryChartSubtitle());
        m_batteryChart = new ChartView;
        m_batteryChart->setObjectName(QStringLiteral("detail.batteryChart"));
        m_batteryChart->setFixedHeight(140);
        m_batteryX = new DateAxis(*m_batteryChart);
        m_batteryY = new ValueAxis(*m_batteryChart);
        m_batteryY->setFixedRange(0, 100, 3);
        m_batteryY->setTitle(QStringLiteral("Battery %"));
        SmoothSeriesStyle battery;
        battery.color = NamedColor::Green;
        battery.curved = false;
        m_batterySeries = new SmoothSeries(*m_batteryChart, QStringLiteral("Battery"), battery, m_batteryX->axis(),
                                           m_batteryY->axis());
        // Thermal events sit on the top edge of the scale: marks drawn whole
        // over the plot's edge, where a series' markers would be cut in half.
        m_thermalPoints = new PointMarks(*m_batteryChart, m_batteryY->axis());
        m_thermalPoints->setObjectName(QStringLiteral("detail.thermalPoints"));
        // The battery chart gets its own start rule at the same x as the resource chart's. It has
        // no text and no recovery rule.
        m_batteryStart = new ::RuleMark(*m_batteryChart, 0, ruleStyle(NamedColor::Orange));
        cardColumn->addWidget(m_batteryChart);
        // The three charts share one time axis: one time at one x in each.
        new PlotAlignment({ m_resourceChart, m_networkChart, m_batteryChart }, this);

        auto* captions = new QWidget;
        captions->setObjectName(QStringLiteral("detail.chartCaptions"));
        auto* captionRow = new FlowRowLayout(14, 6, captions);
        captionRow->setContentsMargins(0, 0, 0, 0);
        captionRow->setItemAlignment(Qt::AlignTop);
        // Each call adds a new item widget to the caption flow row and returns that item's row
        // layout for its symbol and text.
        const auto captionItem = [captionRow] {
            auto* item = new QWidget;
            auto* row = new QHBoxLayout(item);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(5);
            captionRow->addWidget(item);
            return row;
        };
        auto* batteryRow = captionItem();
        // The battery caption's symbol starts empty. refreshCharts sets it from the chart data.
        m_batteryCaptionSymbol = new SymbolView({}, 10, NamedColor::Secondary);
        batteryRow->addWidget(m_batteryCaptionSymbol, 0, Qt::AlignTop);
        m_batteryCaption = wrapping(new TintedLabel({}, 10, QFont::Medium, NamedColor::Secondary));
        m_batteryCaption->setObjectName(QStringLiteral("detail.batteryCaption"));
        batteryRow->addWidget(m_batteryCaption, 1);
        auto* thermalRow = captionItem();
        thermalRow->addWidget(new SymbolView(QStringLiteral("thermometer.medium"), 10, NamedColor::Secondary), 0,
                              Qt::AlignTop);
        m_thermalCaption = wrapping(new TintedLabel({}, 10, QFont::Medium, NamedColor::Secondary));
        m_thermalCaption->setObjectName(QStringLiteral("detail.thermalCaption"));
        thermalRow->addWidget(m_thermalCaption, 1);
        cardColumn->addWidget(captions);
    }

    // 10. Process evidence.
    auto* processes = new EvidenceCard(12, 16);
    processes->setObjectName(QStringLiteral("detail.processEvidence"));
    auto* processColumn = column(processes, 10);
    processColumn->addWidget(
        wrapping(new TintedLabel(QStringLiteral("Processes observed during the incident"), 14, QFont::DemiBold)));
    processColumn->addWidget(wrapping(new TintedLabel(
        QStringLiteral("These are correlated observations, not proof that a process caused the slowdown."), 10,
        QFont::Normal, NamedColor::Secondary)));
    // Spacing is zero because each process row carries its own 6-pixel top and bottom margins, and
    // dividers sit between rows.
    m_processRows = new QVBoxLayout;
    m_processRows->setSpacing(0);
    processColumn->addLayout(m_processRows);
    layout->addWidget(processes);

    // 11. Methodology.
    auto* method = symbolLabel(QStringLiteral("lock.shield"), methodologyNote(), 10, QFont::Normal, NamedColor::Secondary);
    method->setObjectName(QStringLiteral("detail.methodology"));
    method->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(method);
    // The stretch keeps the sections at the top when the page is shorter than the pane.
    layout->addStretch(1);

    // Because the scroll area was made widget-resizable, the page is sized to the viewport's width
    // and the texts wrap to it.
    setWidget(page);
    // This gives the buttons their labels and icons before any content arrives. With no content
    // yet, the dismiss button shows the not-dismissed state.
    refreshActions();
}

void IncidentDetailView::setContent(const PerformanceIncident& incident, const IncidentHistoryGroup& group,
                                    std::vector<IncidentTimelineSample> samples, bool reduceMotion)
{
    // This is worked out before m_incident is overwritten. It is true for the first incident and
    // whenever the id differs from the one shown.
    const bool newIdentity = !m_hasContent || incident.id != m_incident.id;
    m_reduceMotion = reduceMotion;
    // An ended incident's page depends on its records alone: the same records
    // again leave it as it is. An ongoing one's texts and charts also follow
    // the clock, so they are worked out again.
    if (!newIdentity && incident.endedAt && incident == m_incident && group == m_group && samples == m_samples)
        return;
    m_incident = incident;
    m_group = group;
    m_samples = std::move(samples);
    m_hasContent = true;
    // Only a different incident clears the copy confirmation and scrolls back to the top. New
    // records for the same incident keep the reader's place and any running confirmation.
    if (newIdentity) {
        cancelCopyResets();
        m_copiedSummary = false;
        verticalScrollBar()->setValue(0);
    }
    refresh();
}

// The narrative is built once, with the current time and the logical core count, and passed to the
// first three sections. The other sections work from m_incident and m_samples, and refreshActions
// works from m_group and m_copiedSummary.
void IncidentDetailView::refresh()
{
    const QDateTime now = Clock::shared().now();
    const IncidentNarrative narrative
        = IncidentNarrativeBuilder::build(m_incident, m_samples, now, SystemInfo::shared().logicalCores);
    refreshHero(narrative);
    refreshNarrativeGrid(narrative);
    refreshWhatChanged(narrative);
    refreshActions();
    refreshMetricCards();
    refreshCharts();
    refreshProcessEvidence();
}

void IncidentDetailView::refreshHero(const IncidentNarrative& narrative)
{
    // The clock is read again here, apart from the time used for the narrative. The time range
    // text is measured against this value.
    const QDateTime now = Clock::shared().now();
    m_headline->setText(narrative.headline);
    m_timeRange->setText(timeRangeText(m_incident, now));
    const StatusBadge badge = statusBadge(m_incident);
    CapsuleBadge::Spec spec;
    spec.symbol = QStringLiteral("circle.fill");
    spec.symbolPoints = 7;
    spec.text = badge.text;
    // The tint colours only the dot. The text stays in the primary colour, and the capsule is
    // filled with the tint at 10% opacity.
    spec.color = badge.tint; // the dot
    spec.textColor = ViewColor(NamedColor::Primary);
    spec.fill = ViewColor(badge.tint, 0.1);
    spec.font = ViewTheme::font(10, QFont::DemiBold);
    spec.paddingH = 9;
    spec.paddingV = 5;
    spec.spacing = 5;
    m_badge->setSpec(spec);
    AccessibleElements::setName(m_badge, badge.accessibleText);
    // The contributing process's name is shown as a name: on one line, and
    // unable to reorder the sentence around it.
    const QString contributor = IncidentCorrelation::likelyContributor(m_incident).value_or(QString());
    m_overview->setText(ProcessNameText::isolateIn(narrative.overview, contributor));
    AccessibleElements::setName(m_overview, accessibleText(m_overview->text())); // readers get the name alone
    // The label is still set when the box is hidden, so it never keeps an earlier incident's
    // detail.
    m_contributorBox->setVisible(narrative.contributorDetail.has_value());
    m_contributorDetail->setText(
        ProcessNameText::isolateIn(narrative.contributorDetail.value_or(QString()), contributor));
    AccessibleElements::setName(m_contributorDetail, accessibleText(m_contributorDetail->text()));
    const auto note = recurrenceNote(m_group);
    // The note's text is reset to empty when the note is hidden, for the same reason.
    m_recurrenceNote->setVisible(note.has_value());
    m_recurrenceText->setText(note.value_or(QString()));
}

// The cards are reused by position. For example, with 5 cells shown and 3 cards needed, keepFirst
// deletes the last 2. With 6 needed, one new cell is made. Every kept cell then gets its new
// symbol, texts and colours.
void IncidentDetailView::refreshNarrativeGrid(const IncidentNarrative& narrative)
{
    const std::vector<NarrativeCard> cards = narrativeCards(narrative);
    keepFirst(m_narrativeCards, cards.size());
    while (m_narrativeCards.size() < cards.size()) {
        auto* cell = new EvidenceCard(11, 13);
        cell->setObjectName(QStringLiteral("detail.narrativeCard"));
        cell->setMinimumHeight(82);
        auto* cellColumn = column(cell, 8);
        const auto [symbol, title] = addTitleRow(cellColumn, 11, QFont::DemiBold, NamedColor::Primary);
        auto* detail = wrapping(new TintedLabel({}, 11, QFont::Normal, NamedColor::Secondary));
        cellColumn->addWidget(detail);
        cellColumn->addStretch(1);
        m_narrativeGrid->layout()->addWidget(cell);
        // A widget added to a parent that is already shown stays hidden until it is shown itself.
        cell->show();
        m_narrativeCards.push_back({ cell, symbol, title, detail });
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const NarrativeCard& card = cards[i];
        const NarrativeCardView& view = m_narrativeCards[i];
        // The cast holds because every cell in m_narrativeCards is made as an EvidenceCard in the
        // loop above. The outline is the card colour at 18% opacity.
        static_cast<EvidenceCard*>(view.cell)->setOutline(ViewColor(card.color, 0.18));
        view.symbol->setSymbol(card.icon);
        view.symbol->setColor(card.color);
        view.title->setText(card.title);
        view.title->setColor(card.color);
        view.detail->setText(card.detail);
        // Screen readers get the card as one element named with its title, a comma, and its
        // detail.
        AccessibleElements::setName(view.cell, card.title + QStringLiteral(", ") + card.detail);
    }
}

void IncidentDetailView::refreshWhatChanged(const IncidentNarrative& narrative)
{
    // The block's visibility and the chips are updated before the early return below, so they
    // follow the signals even when the changes are unchanged.
    m_signalsBlock->setVisible(!narrative.overlappingSignals.empty());
    refreshSignals(narrative.overlappingSignals);
    // Equal changes keep the rows already shown. Rebuilding happens only when the list differs
    // from the last one shown.
    if (m_shownChanges == narrative.changes)
        return;
    m_shownChanges = narrative.changes;
    clearLayout(m_changesColumn);
    // An empty list shows one explanatory label. The loop below then adds nothing.
    if (narrative.changes.empty()) {
        auto* none = wrapping(new TintedLabel(
            QStringLiteral("There was not enough pre-incident data for a trustworthy comparison."), 12, QFont::Normal,
            NamedColor::Secondary));
        none->setObjectName(QStringLiteral("detail.noComparison"));
        m_changesColumn->addWidget(none);
        none->show();
    }
    for (const auto& item : narrative.changes) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("detail.change"));
        AccessibleElements::setName(row, item.title + QStringLiteral(", ") + item.detail);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(10);
        auto* symbol = new SymbolView(item.systemImage, 13, NamedColor::Purple);
        symbol->setBoxWidth(18);
        rowLayout->addWidget(symbol, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(wrapping(new TintedLabel(item.title, 11, QFont::DemiBold)));
        texts->addWidget(wrapping(new TintedLabel(item.detail, 11, QFont::Normal, NamedColor::Secondary)));
        rowLayout->addLayout(texts, 1);
        m_changesColumn->addWidget(row);
        // The row is shown explicitly because it is added to a column that is already visible.
        row->show();
    }
}

void IncidentDetailView::refreshSignals(const std::vector<IncidentNarrativeItem>& overlappingSignals)
{
    // Equal signals keep the chips already shown.
    if (m_shownSignals == overlappingSignals)
        return;
    m_shownSignals = overlappingSignals;
    auto* chips = static_cast<AdaptiveGridLayout*>(m_signalsGrid->layout());
    clearLayout(chips);
    // Columns are as wide as the widest chip, so that none is cut short.
    qreal widest = kLeastChipColumn;
    for (const auto& item : overlappingSignals) {
        CapsuleBadge::Spec spec;
        spec.symbol = item.systemImage;
        spec.text = item.title;
        spec.color = NamedColor::Primary;
        spec.fill = ViewColor(NamedColor::Secondary, 0.08);
        spec.font = ViewTheme::font(10, QFont::Medium);
        spec.paddingH = 8;
        spec.paddingV = 5;
        auto* chip = new CapsuleBadge(spec);
        chip->setObjectName(QStringLiteral("detail.signalChip"));
        ViewTheme::setPlainToolTip(chip, item.detail);
        // A fixed size policy keeps each chip at its hint width inside its grid cell rather than
        // stretched to the column.
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        widest = std::max<qreal>(widest, chip->sizeHint().width());
        chips->addWidget(chip);
        chip->show();
    }
    // This is called on every rebuild, so the columns narrow again when wide chips go away.
    chips->setMinimumColumnWidth(widest);
}

// The icons are rendered in the primary colour resolved for the current appearance. That is why
// the constructor reruns this on each appearance change.
void IncidentDetailView::refreshActions()
{
    const bool dark = ViewTheme::isDark(this);
    m_openMonitorButton->setIcon(SymbolCatalog::icon(QStringLiteral("gauge.with.dots.needle.67percent"),
                                                     ViewTheme::color(NamedColor::Primary, dark)));
    const ActionButton copy = copyButton(m_copiedSummary);
    m_copyButton->setText(copy.label);
    m_copyButton->setIcon(SymbolCatalog::icon(copy.symbol, ViewTheme::color(NamedColor::Primary, dark)));
    m_copyButton->setToolTip(copy.tooltip.toHtmlEscaped());
    // Before any content, the dismiss button shows the not-dismissed state, whatever m_group
    // holds.
    const ActionButton dismiss = dismissButton(m_hasContent && m_group.isDismissed());
    m_dismissButton->setText(dismiss.label);
    m_dismissButton->setIcon(SymbolCatalog::icon(dismiss.symbol, ViewTheme::color(NamedColor::Primary, dark)));
    m_dismissButton->setToolTip(dismiss.tooltip.toHtmlEscaped());
}

void IncidentDetailView::refreshMetricCards()
{
    // The same reuse by position as the narrative grid. Here the value's colour changes per card,
    // and the outline never does.
    const std::vector<MetricCard> cards = metricCards(m_incident);
    keepFirst(m_metricCards, cards.size());
    while (m_metricCards.size() < cards.size()) {
        auto* cell = new EvidenceCard(10, 13);
        cell->setObjectName(QStringLiteral("detail.metricCard"));
        auto* cellColumn = column(cell, 8);
        const auto [symbol, title] = addTitleRow(cellColumn, 10, QFont::Medium, NamedColor::Secondary);
        auto* value = new ShrinkToFitLabel;
        value->setObjectName(QStringLiteral("detail.metricValue"));
        value->setFont(ViewTheme::font(20, QFont::Bold, ViewTheme::FontDesign::rounded));
        // A scale of 0.75 means the 20-point value shrinks to no less than 15 points to fit its
        // cell.
        value->setMinimumScale(0.75);
        cellColumn->addWidget(value);
        m_metricGrid->layout()->addWidget(cell);
        cell->show();
        m_metricCards.push_back({ cell, symbol, title, value });
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const MetricCard& card = cards[i];
        const MetricCardView& view = m_metricCards[i];
        view.symbol->setSymbol(card.icon);
        view.title->setText(card.title);
        view.value->setText(card.value);
        view.value->setColor(card.color);
        // The title and value are spoken as one element, passed through accessibleText.
        AccessibleElements::setName(view.cell, accessibleText(card.title + QStringLiteral(", ") + card.value));
    }
}

void IncidentDetailView::refreshCharts()
{
    const QDateTime now = Clock::shared().now();
    // The series are emptied before the axes move, so that each works out
    // its new points once, not its old ones again for the new range first.
    for (SmoothSeries* series : { m_cpuSeries, m_pressureSeries, m_networkSeries, m_batterySeries })
        series->setPoints({});
    // The three charts read against one time axis.
    const ChartTimeSpan span = chartTimeSpan(m_incident, m_samples);
    for (DateAxis* axis : { m_resourceX, m_networkX, m_batteryX })
        axis->setSpan(span.first, span.last);
    // System pressure.
    const ResourceChartData resource = resourceChart(m_incident, m_samples);
    // The start is worked out once and used for both the resource rule and the battery rule.
    const double start = secondsOf(resource.start.at);
    m_resourceStart->setX(start);
    // The recovery rule is rebuilt on each refresh. On the first refresh the pointer is null, and
    // deleting null does nothing.
    delete m_resourceRecovery;
    m_resourceRecovery = nullptr;
    if (resource.recovery) {
        m_resourceRecovery = new ::RuleMark(*m_resourceChart, secondsOf(resource.recovery->at),
                                          ruleStyle(NamedColor::Green), resource.recovery->annotation.value_or(QString()),
                                          Qt::AlignRight);
        // Close to the start its text gives way to the start's.
        m_resourceRecovery->keepClearOf(*m_resourceStart);
    }
    m_cpuSeries->setPoints(toList(resource.cpu));
    m_pressureSeries->setPoints(toList(resource.pressure));
    AccessibleElements::setName(m_resourceChart, resource.accessibleLabel);
    AccessibleElements::setDescription(m_resourceChart, resource.accessibleValue);

    // Network.
    const NetworkChartData network = networkChart(m_incident, m_samples);
    // The peak starts at 0, so an empty series, or one made only of gaps, gives a peak of 0. For
    // example, samples of 1,200, a gap, and 3,500 give 3,500.
    double peak = 0;
    for (const auto& p : network.throughput)
        peak = std::max(peak, p.y()); // a gap (NaN) compares false
    m_networkY->fitTo(0, peak, 3, 1000);
    m_networkSeries->setPoints(toList(network.throughput));
    AccessibleElements::setName(m_networkChart, network.accessibleLabel);
    AccessibleElements::setDescription(m_networkChart, network.accessibleValue);

    // Battery and thermal.
    const BatteryThermalChartData battery = batteryAndThermalChart(m_incident, m_samples, now);
    // Each thermal point keeps its x, y, colour and symbol area for the point marks.
    std::vector<PointMarks::Point> thermal;
    thermal.reserve(battery.thermal.size());
    for (const auto& point : battery.thermal)
        thermal.push_back({ point.point.x(), point.point.y(), point.color, point.symbolArea });
    m_batteryStart->setX(start);
    m_batterySeries->setPoints(toList(battery.battery));
    m_thermalPoints->setPoints(std::move(thermal));
    AccessibleElements::setName(m_batteryChart, battery.accessibleLabel);
    AccessibleElements::setDescription(m_batteryChart, battery.accessibleValue);
    m_batteryCaption->setText(battery.batteryCaption);
    m_batteryCaptionSymbol->setSymbol(battery.batteryCaptionSymbol);
    m_thermalCaption->setText(battery.thermalCaption);
    AccessibleElements::setName(m_thermalCaption, accessibleText(battery.thermalCaption)); // the state alone, for readers
}

void IncidentDetailView::refreshProcessEvidence()
{
    // Process evidence is worked out again from the clock on each refresh, then compared with the
    // list shown last. Equal lists keep the rows.
    auto evidence = processEvidence(m_incident, m_samples, Clock::shared().now(), SystemInfo::shared().logicalCores);
    if (m_shownEvidence == evidence)
        return;
    m_shownEvidence = evidence;
    clearLayout(m_processRows);
    if (evidence.empty()) {
        auto* none = wrapping(new TintedLabel(QStringLiteral("No process evidence was available for this incident."),
                                              12, QFont::Normal, NamedColor::Secondary));
        none->setObjectName(QStringLiteral("detail.noProcessEvidence"));
        none->setContentsMargins(0, 8, 0, 8);
        m_processRows->addWidget(none);
        none->show();
        // With no evidence, only the message is shown, and no rows or dividers follow it.
        return;
    }
    for (const ProcessEvidence& record : evidence) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("detail.processRow"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 6, 0, 6);
        rowLayout->setSpacing(12);
        auto* symbol = new SymbolView(QStringLiteral("app.dashed"), 13, NamedColor::Secondary);
        symbol->setBoxWidth(20);
        rowLayout->addWidget(symbol);
        // Cut in the middle when the row is too narrow; the tool tip has it all.
        auto* name = new ProcessNameLabel(record.name, ViewTheme::font(12, QFont::Medium));
        name->setObjectName(QStringLiteral("detail.processName"));
        rowLayout->addWidget(name, 1);
        // The spoken name is the process name on one line, followed by the CPU and memory texts
        // when present, joined with commas.
        QStringList spoken { ProcessNameText::oneLine(record.name) };
        if (const auto cpu = record.cpuText()) {
            auto* cpuLabel = new TintedLabel(*cpu, 10, QFont::Normal, NamedColor::Primary,
                                             ViewTheme::FontDesign::monospaced);
            rowLayout->addWidget(cpuLabel);
            spoken << *cpu;
        }
        if (const auto memory = record.memoryText()) {
            auto* memoryLabel = new TintedLabel(*memory, 10, QFont::Normal, NamedColor::Secondary,
                                                ViewTheme::FontDesign::monospaced);
            rowLayout->addWidget(memoryLabel);
            spoken << *memory;
        }
        AccessibleElements::setName(row, spoken.join(QStringLiteral(", ")));
        m_processRows->addWidget(row);
        row->show();
        // A divider follows every row, the last one included.
        auto* divider = new SeparatorLine;
        m_processRows->addWidget(divider);
        divider->show();
    }
}

// --- Actions ------------------------------------------------------------------

void IncidentDetailView::copyNarrative()
{
    // Before the first content there is nothing to copy. The narrative is built afresh so the
    // summary reflects the moment of the copy.
    if (!m_hasContent)
        return;
    const IncidentNarrative narrative = IncidentNarrativeBuilder::build(m_incident, m_samples, Clock::shared().now(),
                                                                        SystemInfo::shared().logicalCores);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setText(narrative.shareableSummary());
    QGuiApplication::clipboard()->setMimeData(mime);
    setCopied(true);
    // The button's new text is not read on its own.
    AccessibleAnnouncement::announce(m_copyButton, copyButton(true).label);
    // Each copy ends its own confirmation; an earlier one is not cancelled.
    auto* reset = new QTimer(this);
    reset->setObjectName(QStringLiteral("detail.copyReset"));
    reset->setSingleShot(true);
    reset->setInterval(copyConfirmationMs);
    connect(reset, &QTimer::timeout, this, [this, reset, generation = m_copyGeneration] {
        // The timer schedules its own deletion when it fires, whether or not it ends the
        // confirmation.
        reset->deleteLater();
        if (generation == m_copyGeneration)
            setCopied(false);
    });
    reset->start();
    m_copyResets.emplace_back(reset);
}

// Every change to the copied flag goes through here, so the button's label, icon and tooltip
// always match the flag.
void IncidentDetailView::setCopied(bool copied)
{
    m_copiedSummary = copied;
    refreshActions();
}

void IncidentDetailView::cancelCopyResets()
{
    // The generation is raised first, so any timer that still fires after this point fails the
    // comparison in copyNarrative's handler. Then every pending timer is deleted.
    ++m_copyGeneration;
    for (const auto& timer : m_copyResets)
        delete timer.data();
    m_copyResets.clear();
}

void IncidentDetailView::hideEvent(QHideEvent* event)
{
    // A hidden page keeps no timer: the confirmation ends with it.
    if (!event->spontaneous()) {
        cancelCopyResets();
        if (m_copiedSummary)
            setCopied(false);
    }
    QScrollArea::hideEvent(event);
}

bool IncidentDetailView::openSystemMonitor()
{
    // A fixed list of desktop monitor programs, tried in order.
    static const char* const monitors[] = { "gnome-system-monitor", "plasma-systemmonitor", "xfce4-taskmanager",
                                            "mate-system-monitor" };
    for (const char* name : monitors) {
        // Each name is looked up on the executable search path. The first one found is started
        // detached, and its start result is returned.
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return QProcess::startDetached(program, {});
    }
    // No program was found. Returning false lets the click handler open the program's own process
    // list instead.
    return false;
}
