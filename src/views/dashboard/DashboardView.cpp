/*
 * Builds the popover dashboard and keeps it current. It builds from a DashboardState snapshot read
 * from the monitor, settings, alerts and Bluetooth sources. build() creates the sections the
 * snapshot's style asks for, keeps pointers to the changing widgets in a fresh Live, then calls
 * refreshLiveParts, which pushes each DashboardPresenter value into those widgets and mostly
 * touches a widget only when its value differs. The view follows its sources only while shown;
 * refresh() rebuilds when the style has changed and otherwise only refreshes. A dismissed alert
 * banner leaves through a short animation, and while it runs the banner and status strip keep
 * their state. Process rows are reused by process id so keyboard focus stays with its process, and
 * Tab order is rebuilt from layout order.
 */
#include "views/dashboard/DashboardView.h"

#include "alerts/SmartAlertMonitor.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/SymbolCatalog.h"
#include "history/DatabaseManager.h"
#include "monitoring/BluetoothMonitor.h"
#include "monitoring/ProcessControl.h"
#include "monitoring/SystemMonitor.h"
#include "platform/ProcessSignaller.h"
#include "settings/AppSettings.h"
#include "views/dashboard/BluetoothDeviceRow.h"
#include "views/dashboard/DashboardIconButton.h"
#include "views/dashboard/DashboardNavigator.h"
#include "views/dashboard/DashboardStatusStrip.h"
#include "views/dashboard/DashboardSymbol.h"
#include "views/dashboard/HoverButton.h"
#include "views/dashboard/HoverFade.h"
#include "views/dashboard/PlainButton.h"
#include "views/dashboard/SessionRecordingBar.h"
#include "views/dashboard/SlidingRow.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/CardFrame.h"
#include "views/kit/DashboardActionLabel.h"
#include "views/kit/FocusRing.h"
#include "views/kit/IdentifiedRows.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/MemoryStatView.h"
#include "views/kit/MetricCard.h"
#include "views/kit/PageMessage.h"
#include "views/kit/PremiumGauge.h"
#include "views/kit/PressureIndicator.h"
#include "views/kit/ProcessRow.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/SmartAlertBanner.h"
#include "views/kit/SparklineView.h"
#include "views/kit/ViewTheme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it lives in this file-scope function; the
// constructor calls it once per process.
static void initDashboardSymbols()
{
    // Registers the compiled resource named dashboard_symbols, so that symbols packed in it can be
    // found at run time.
    Q_INIT_RESOURCE(dashboard_symbols);
}

namespace {

// The network chart's title, and what shows in the chart's place until its
// first sample.
QString networkChartTitle()
{
    // One source for the title, so the chart header and the texts given to m_reading always say
    // the same.
    return QStringLiteral("Network Activity");
}

QString networkWaitingText()
{
    // Shown in the network chart's place while the network history is empty, and also handed to
    // m_reading in that case.
    return QStringLiteral("Waiting for samples");
}

// The horizontal inset shared by the header, the dividers, the content column, the footer and the
// footnote, so their edges line up.
constexpr int kPad = 16;

ViewColor viewColor(const DashboardTint& tint)
{
    // The smartGreen flag wins over the named colour; the named colour is used only when the flag
    // is off.
    return tint.smartGreen ? ViewTheme::smartGreen() : ViewColor(tint.named);
}

ShrinkToFitLabel* text(const QString& value, const QFont& font, const ViewColor& color, const QString& name = {})
{
    // Every plain text of the dashboard goes through here, so all labels shrink to fit rather than
    // wrap or clip.
    auto* label = new ShrinkToFitLabel(value);
    label->setFont(font);
    label->setColor(color);
    // An object name is set only when one is given, so unnamed labels keep Qt's empty name.
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// A hairline across the dashboard, or a vertical one between two pieces.
class Divider final : public QWidget {
public:
    // Horizontal: 1 pixel tall and as wide as its layout allows. Vertical: 1 pixel wide, with a
    // fixed height when length is positive (Divider(Qt::Vertical, 72) is exactly 72 tall) and
    // otherwise stretching to the row's height.
    explicit Divider(Qt::Orientation orientation, int length = 0) : m_orientation(orientation)
    {
        if (orientation == Qt::Horizontal) {
            setFixedHeight(1);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            setFixedWidth(1);
            if (length > 0)
                setFixedHeight(length);
            else
                setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is looked up on each paint, so a theme change shows without rebuilding the
        // divider.
        painter.fillRect(rect(), ViewTheme::color(this, NamedColor::Separator));
    }

private:
    Qt::Orientation m_orientation;
};

// A horizontal row with side paddings.
QWidget* padded(QWidget* content, int left, int top, int right, int bottom)
{
    // The host's layout margins are the paddings, with zero spacing. The layout reparents content
    // to the host, so deleting the host deletes content too.
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(content);
    return host;
}

// The header row of a chart panel: title, space, span in seconds.
QWidget* chartHeader(const QString& title, const QString& name, ShrinkToFitLabel** seconds)
{
    // The seconds label is handed back through the out-parameter, so refreshLiveParts can later
    // write the span into it; it starts empty.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(title, ViewTheme::font(9, QFont::DemiBold), NamedColor::Secondary));
    layout->addStretch(1);
    *seconds = text({}, ViewTheme::font(9, QFont::Normal, ViewTheme::FontDesign::monospaced),
                    ViewColor(NamedColor::Secondary, 0.55));
    (*seconds)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    (*seconds)->setObjectName(name);
    layout->addWidget(*seconds);
    return row;
}

PremiumGauge* makeGauge(const GaugeModel& model, const QString& name)
{
    // Used once at build time; later changes go through applyGauge, so a rebuild is the only thing
    // that changes the diameter.
    auto* gauge = new PremiumGauge(model.progress, viewColor(model.color), model.title, model.subtitle, model.unit,
                                   model.detail, model.diameter);
    gauge->setObjectName(name);
    return gauge;
}

void applyGauge(PremiumGauge* gauge, const GaugeModel& model)
{
    // Progress is passed on each refresh. The colour and texts are set only when they differ, so
    // an unchanged gauge gets no redundant calls.
    gauge->setProgress(model.progress);
    const ViewColor color = viewColor(model.color);
    if (!(gauge->color() == color))
        gauge->setColor(color);
    // The four texts are compared and replaced together: a change in any one of them resets all
    // four with a single setTexts call.
    if (gauge->title() != model.title || gauge->subtitle() != model.subtitle || gauge->unit() != model.unit
        || gauge->detail() != model.detail)
        gauge->setTexts(model.title, model.subtitle, model.unit, model.detail);
}

// The network card's value: large figures, small units, one line per direction.
StyledText styledNetworkValue(const std::vector<NetworkValueRun>& runs)
{
    // Both fonts are built on the first call and reused by every later call.
    static const QFont figure = ViewTheme::font(11, QFont::Bold, ViewTheme::FontDesign::rounded);
    static const QFont unit = ViewTheme::font(8.5, QFont::DemiBold, ViewTheme::FontDesign::rounded);
    StyledText text;
    for (const NetworkValueRun& run : runs) {
        // Each run becomes one styled piece. Figures use the larger bold font in the primary
        // colour; units use the smaller font in the secondary colour; a lineBreak adds a newline.
        // For example, runs figure "1.2", unit " MB/s", lineBreak, figure "300", unit " KB/s" give
        // two lines, one per direction.
        switch (run.style) {
        case NetworkValueRun::Style::lineBreak: text.append({ QStringLiteral("\n"), figure, NamedColor::Primary }); break;
        case NetworkValueRun::Style::figure: text.append({ run.text, figure, NamedColor::Primary }); break;
        case NetworkValueRun::Style::unit: text.append({ run.text, unit, NamedColor::Secondary }); break;
        }
    }
    return text;
}

MetricCard::Content cardContent(const MetricCardModel& model)
{
    // Copies the presenter's card model field by field into the widget's content, converting each
    // tint with viewColor.
    MetricCard::Content content;
    content.icon = model.icon;
    content.iconColor = viewColor(model.iconColor);
    content.value = model.value;
    content.label = model.label;
    content.valueLineLimit = model.valueLineLimit;
    // The styled value is built only when the model carries runs; otherwise attributedValue is
    // left at its default.
    if (!model.attributedValue.empty())
        content.attributedValue = styledNetworkValue(model.attributedValue);
    content.statusSymbols = model.statusSymbols;
    // The status symbol colour is set only when the model has one; otherwise the content keeps its
    // default.
    if (model.statusSymbolColor)
        content.statusSymbolColor = viewColor(*model.statusSymbolColor);
    content.accent = model.accent;
    content.detail = model.detail;
    content.detailColor = viewColor(model.detailColor);
    content.progress = model.progress;
    content.progressColor = viewColor(model.progressColor);
    content.showSmartVerified = model.showSmartVerified;
    content.showSmartFailing = model.showSmartFailing;
    return content;
}

bool hasSymbol(const QString& name)
{
    // Handed to the presenter's battery card as a predicate, so it picks only symbol names the
    // catalog actually contains.
    return SymbolCatalog::contains(name);
}

// The dashboard's tint over the window colour of the popover.
QColor tint(bool dark)
{
    // Painted over the whole view in paintEvent; the light and dark variants differ in both colour
    // and opacity.
    return dark ? QColor::fromRgbF(0.025f, 0.055f, 0.075f, 0.92f) : QColor::fromRgbF(1, 1, 1, 0.78f);
}

// What lies behind the cards: the tint over the window colour, blended as
// the painter blends it when both are drawn.
QColor colourBehindCards(const QWidget& card)
{
    // Paints the window colour and then the tint into one premultiplied pixel, so the result is
    // exactly the colour a source-over painter produces when it draws both layers.
    const QColor window = card.palette().color(QPalette::Window);
    const bool dark = ViewTheme::isDark(&card);
    // The result is cached in function statics shared by every card, keyed by the window colour's
    // RGBA and the dark flag. A repeat call with the same pair returns the cached colour without
    // painting.
    static QRgb lastWindow = 0;
    static bool lastDark = false;
    static QColor last;
    // The first call always computes, because a default QColor is invalid.
    if (last.isValid() && lastWindow == window.rgba() && lastDark == dark)
        return last;
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent makes the window colour the only layer under the tint.
    pixel.fill(Qt::transparent);
    QPainter painter(&pixel);
    painter.fillRect(0, 0, 1, 1, window);
    painter.fillRect(0, 0, 1, 1, tint(dark));
    painter.end();
    lastWindow = window.rgba();
    lastDark = dark;
    last = pixel.pixelColor(0, 0);
    return last;
}

// A card of the dashboard: its contents are redrawn often (gauges glide,
// charts and rows follow each publication), so it paints what lies behind it.
CardFrame* dashboardCard(qreal cornerRadius)
{
    auto* frame = new CardFrame(cornerRadius);
    // The backdrop is a function, not a colour, so each paint takes the card's current palette and
    // theme; the cache above keeps the repeated calls cheap.
    frame->setBackdrop(colourBehindCards);
    return frame;
}

// Whether two banners show the same and act on the same: the same alert, the
// same texts and buttons, and the same stop target (one process, whatever its
// load of the moment).
bool showsTheSame(const AlertBannerModel& a, const AlertBannerModel& b)
{
    // Two absent processes match and one absent against one present does not. When both are
    // present, only pid, name and start time count, so a load change keeps the same target while a
    // reused pid with another start time does not.
    const auto sameProcess = [](const std::optional<ProcessDetail>& x, const std::optional<ProcessDetail>& y) {
        if (!x || !y)
            return !x && !y;
        return x->id == y->id && x->name == y->name && x->startTime == y->startTime;
    };
    // Every field that is shown or acted on is compared; a difference in any one of them makes
    // updateAlertBanner set the banner's content again.
    return a.alert == b.alert && a.title == b.title && a.message == b.message && a.systemImage == b.systemImage
        && a.color == b.color && sameProcess(a.stopProcess, b.stopProcess) && a.stopHelp == b.stopHelp
        && a.detailTitle == b.detailTitle && a.viewHelp == b.viewHelp && a.hasDetail == b.hasDetail;
}

} // namespace

// The widgets whose content follows the live values.
struct DashboardView::Live {
    // Every pointer belongs to a widget under m_sectionsHost and dies with it on rebuild. A null
    // pointer means the current style has no such section, and refreshLiveParts skips that part.
    CapsuleBadge* healthBadge = nullptr;
    DashboardStatusStrip* statusStrip = nullptr;
    // Null in the minimal style, which builds no status strip; the alert transition then animates
    // the banner only.
    SlidingRow* statusStripRow = nullptr;
    SlidingRow* alertBannerRow = nullptr;
    SmartAlertBanner* alertBanner = nullptr;
    // What the banner was last given, and the stop outcome it shows.
    std::optional<AlertBannerModel> alertBannerModel;
    std::optional<QString> alertBannerOutcome;
    PremiumGauge* cpuGauge = nullptr;
    PremiumGauge* ramGauge = nullptr;
    PressureIndicator* pressure = nullptr;
    // In the presenter's breakdown order; refreshLiveParts matches them to its items by index.
    std::vector<MemoryStatView*> memoryStats;
    MetricCard* diskCard = nullptr;
    MetricCard* batteryCard = nullptr;
    MetricCard* networkCard = nullptr;
    // The last model given to the disk, battery and network cards, in that order. An empty
    // optional never equals a model, so the first refresh always sets all three.
    std::optional<MetricCardModel> cards[3];
    QWidget* bluetoothCard = nullptr;
    BluetoothDeviceRow* bluetoothItems = nullptr;
    ShrinkToFitLabel* cpuSeconds = nullptr;
    ShrinkToFitLabel* cpuCaption = nullptr;
    SparklineView* cpuSparkline = nullptr;
    ShrinkToFitLabel* networkSeconds = nullptr;
    QWidget* networkWaiting = nullptr;
    // Handed to m_reading as its first stop after each build.
    QWidget* centerButton = nullptr; // the first stop
    NetworkSparklineView* networkSparkline = nullptr;
    QWidget* networkCaptionRow = nullptr;
    ShrinkToFitLabel* uploadCaption = nullptr;
    ShrinkToFitLabel* downloadCaption = nullptr;
    // Index 0 is the CPU column and index 1 the RAM column, in every per-column array here and in
    // updateProcessColumn.
    QVBoxLayout* processRows[2] = { nullptr, nullptr };
    QWidget* processSpinner[2] = { nullptr, nullptr };
    // The row widgets in displayed order; position i shows processModels[i], and openProcessRow
    // relies on that match.
    std::vector<ProcessRow*> processRowWidgets[2];
    std::vector<ProcessRowModel> processModels[2]; // what the rows show, for their clicks
    DashboardActionLabel* incidentsLabel = nullptr;
    ShrinkToFitLabel* footnote = nullptr;
};

// Without given services, every dependency falls back to its shared instance.
DashboardView::DashboardView(SystemMonitor& monitor, QWidget* parent) : DashboardView(monitor, Services(), parent) { }

// Each service that is not given falls back to its shared or shell instance. The Bluetooth monitor
// is held by pointer, and the save dialog, export failure and process check hooks are taken as
// given.
DashboardView::DashboardView(SystemMonitor& monitor, Services services, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_settings(services.settings ? *services.settings : AppSettings::shared())
    , m_alerts(services.alerts ? *services.alerts : SmartAlertMonitor::shared())
    , m_bluetooth(services.bluetooth ? services.bluetooth : &BluetoothMonitor::shared())
    , m_navigator(services.navigator ? *services.navigator : DashboardNavigator::shell())
    , m_database(services.database ? *services.database : DatabaseManager::shared())
    , m_saveDialog(services.saveDialog)
    , m_exportFailures(services.exportFailures)
    , m_processExists(services.processExists)
{
    // A function-local static runs its initializer once per process, however many views are made,
    // so the resource is registered once.
    static const bool symbols = [] {
        initDashboardSymbols();
        return true;
    }();
    (void)symbols;
    // The default check counts a pid as alive when ProcessSignaller can inspect it; a test can
    // inject its own.
    if (!m_processExists)
        m_processExists = [](std::int64_t pid) { return ProcessSignaller::shared().inspect(pid).has_value(); };

    setObjectName(QStringLiteral("dashboard"));
    // The background is not styled; paintEvent paints the tint itself.
    setAttribute(Qt::WA_StyledBackground, false);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 10);
    m_column->setSpacing(0);
    // This stretch stays last: build inserts the sections host at index 0, above it, so the
    // sections keep to the top.
    m_column->addStretch(1);
    // Made once here, not in build, so it can be lifted out of the sections host and outlive every
    // rebuild.
    m_recordingBar = new SessionRecordingBar(m_database, m_saveDialog, m_exportFailures);
    m_alertTransition.setEasingCurve(QEasingCurve::InOutQuad);
    // The animation runs from 0 to 1; each value goes to alertTransitionStep, and the end goes to
    // alertTransitionFinished.
    connect(&m_alertTransition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { alertTransitionStep(value.toDouble()); });
    connect(&m_alertTransition, &QVariantAnimation::finished, this, &DashboardView::alertTransitionFinished);

    m_focusRing = new FocusRing(this);
    // The network chart's wait, shown in its place, is read with the first
    // stop and told as it comes.
    m_reading = new PageMessage(this, nullptr);

    // The first snapshot is read here so build has a style and values; following starts only when
    // the view is shown.
    m_state = DashboardState::read(m_monitor, m_settings, m_alerts, m_bluetooth);
    build();
}

DashboardView::~DashboardView()
{
    // Stops watching the sources so that none of them is still followed once the view is gone.
    unfollow();
}

QSize DashboardView::sizeHint() const
{
    // The width is that of the style the sections were built for, which is not necessarily
    // m_state's style before a pending rebuild.
    const int width = int(DashboardStyles::popoverWidth(m_builtStyle));
    // Without a section whose height follows its width (the minimal style
    // has none while no alert shows) the column has no height for a width.
    const int height = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width)
                                                     : m_column->totalSizeHint().height();
    return { width, height };
}

// --- Following the sources ---------------------------------------------------------

void DashboardView::showEvent(QShowEvent* event)
{
    // Sources are watched only while the view is visible, starting from each show.
    QWidget::showEvent(event);
    follow();
}

void DashboardView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden view stops following; follow() catches up with a refresh on the next show.
    unfollow();
}

void DashboardView::follow()
{
    // A second show while following neither watches twice nor refreshes again.
    if (isFollowing())
        return;
    m_follower.watch(&m_monitor);
    m_follower.watch(&m_settings);
    m_follower.watch(&m_alerts);
    m_follower.watch(m_bluetooth);
    // What changed while the view was hidden.
    refresh();
}

void DashboardView::unfollow()
{
    m_follower.stop();
}

void DashboardView::refresh()
{
    // Reads a fresh snapshot. A changed style needs other sections, so it rebuilds, which also
    // refreshes; the same style only updates values in place.
    m_state = DashboardState::read(m_monitor, m_settings, m_alerts, m_bluetooth);
    if (m_state.style != m_builtStyle) {
        build();
        return;
    }
    refreshLiveParts(DashboardPresenter(m_state));
}

// --- Building ---------------------------------------------------------------------

void DashboardView::build()
{
    ++m_buildCount;
    // Stopped before the old widgets are deleted, so no later step reaches them, and a fresh build
    // never starts out leaving.
    m_alertTransition.stop();
    const DashboardPresenter presenter(m_state);
    m_builtStyle = m_state.style;

    // The recording bar outlives rebuilds: it keeps the typed name.
    m_recordingBar->setParent(nullptr);
    if (m_sectionsHost) {
        m_column->removeWidget(m_sectionsHost);
        // Deleting the host deletes every widget the old Live pointed to; the next line replaces
        // Live, so no stale pointer is kept.
        delete m_sectionsHost;
    }
    m_live = std::make_unique<Live>();
    m_sectionsHost = new QWidget;
    auto* column = new QVBoxLayout(m_sectionsHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Minimal drops the status strip and the metric cards. Detailed adds the memory breakdown,
    // Bluetooth, activity charts, process cards and the footnote. Every style has the header,
    // banner, gauges, pressure, recording bar and footer.
    const bool detailed = presenter.isDetailed();
    const bool minimal = m_state.style == DashboardStyle::minimal;

    column->addWidget(buildHeader());
    column->addWidget(buildAlertBanner());
    if (!minimal)
        column->addWidget(buildStatusStrip());
    column->addWidget(padded(new Divider(Qt::Horizontal), kPad, 0, kPad, 0));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboard.content"));
    auto* pieces = new QVBoxLayout(content);
    pieces->setContentsMargins(kPad, 8, kPad, 8);
    pieces->setSpacing(int(presenter.contentSpacing()));
    pieces->addWidget(buildGauges(presenter));
    pieces->addWidget(buildMemoryPressure());
    if (detailed)
        pieces->addWidget(buildMemoryBreakdown());
    if (!minimal)
        pieces->addWidget(buildMetricCards(presenter));
    if (detailed) {
        pieces->addWidget(buildBluetooth());
        pieces->addWidget(buildActivityCharts());
        pieces->addWidget(buildProcessCards());
    }
    column->addWidget(content);

    column->addWidget(padded(new Divider(Qt::Horizontal), kPad, 0, kPad, 0));
    column->addWidget(padded(m_recordingBar, 0, 7, 0, 0));
    column->addWidget(buildFooter());
    if (detailed)
        column->addWidget(buildFootnote());

    // Placed above the column's stretch, so the sections sit at the top of the view.
    m_column->insertWidget(0, m_sectionsHost);
    m_reading->setFirstStop(m_live->centerButton);
    // Filled before the focus chain is ordered and the size is reported, so both see the final
    // widgets.
    refreshLiveParts(presenter);
    orderFocusChain();
    // The width is the style's; the popover that shows the view fits itself
    // to the new sections.
    updateGeometry();
    // Only a top-level view resizes itself; a view inside a popover leaves that to its host.
    if (isWindow())
        resize(sizeHint());
}

QWidget* DashboardView::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("dashboard.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(kPad, 16, kPad, 8);
    row->setSpacing(10);
    row->addWidget(text(QStringLiteral("Corvanta"), ViewTheme::font(16, QFont::Bold), NamedColor::Primary,
                        QStringLiteral("dashboard.header.title")));

    // Kept in Live: refreshLiveParts sets its text, symbol, tooltip and accessible name on each
    // refresh.
    m_live->healthBadge = new CapsuleBadge;
    m_live->healthBadge->setObjectName(QStringLiteral("dashboard.header.health"));
    row->addWidget(m_live->healthBadge);
    row->addStretch(1);

    // Each button is named, given a tooltip and an accessible name, and connected with the view as
    // context, so its action never runs after the view is gone.
    auto addButton = [&](const QString& name, const DashboardIconButton::Look& look, const QString& tip,
                         const QString& accessible, std::function<void()> action) {
        auto* button = new DashboardIconButton(look);
        button->setObjectName(name);
        button->setToolTip(tip);
        AccessibleElements::setName(button, accessible);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        row->addWidget(button);
        return button;
    };
    // Kept so that m_reading can start from it after the build.
    m_live->centerButton = addButton(
        QStringLiteral("dashboard.header.center"),
        { QStringLiteral("waveform.path.ecg"), NamedColor::Orange, NamedColor::Orange, NamedColor::Orange, 0.09, 0.17 },
        QStringLiteral("Open Corvanta Center"), QStringLiteral("Open Corvanta Center"),
        [this] { m_navigator.go(m_monitor, { DashboardDestination::Kind::center, QStringLiteral("overview"), {}, true }); });
    // Opens the same center destination as the header's first button, on its history page.
    addButton(QStringLiteral("dashboard.header.history"),
              { QStringLiteral("clock.arrow.circlepath"), NamedColor::Secondary, NamedColor::Primary,
                NamedColor::Primary, 0.045, 0.09 },
              QStringLiteral("Open history"), QStringLiteral("Open history"),
              [this] { m_navigator.go(m_monitor, { DashboardDestination::Kind::center, QStringLiteral("history"), {}, true }); });
    addButton(QStringLiteral("dashboard.header.settings"),
              { QStringLiteral("gearshape.fill"), NamedColor::Secondary, NamedColor::Primary, NamedColor::Primary,
                0.045, 0.09 },
              QStringLiteral("Open Corvanta settings"), QStringLiteral("Open settings"),
              [this] { m_navigator.showSettings(std::nullopt); });
    return header;
}

QWidget* DashboardView::buildAlertBanner()
{
    auto* banner = new SmartAlertBanner;
    banner->setObjectName(QStringLiteral("dashboard.alertBanner"));
    // As tall as its two-line message needs at the row's width.
    banner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // It leaves through the top edge, fading, when the user dismisses it.
    auto* row = new SlidingRow(banner, QMargins(kPad, 0, kPad, 8), SlidingRow::Motion::slideAndFade);
    row->setObjectName(QStringLiteral("dashboard.alertBannerRow"));
    // Hidden until updateAlertBanner receives a model.
    row->setVisible(false);
    m_live->alertBanner = banner;
    m_live->alertBannerRow = row;
    return row;
}

QWidget* DashboardView::buildStatusStrip()
{
    m_live->statusStrip = new DashboardStatusStrip;
    // A click opens the same overview destination as the header's first button.
    connect(m_live->statusStrip, &QAbstractButton::clicked, this, [this] {
        m_navigator.go(m_monitor, { DashboardDestination::Kind::center, QStringLiteral("overview"), {}, true });
    });
    m_live->statusStripRow = new SlidingRow(m_live->statusStrip, QMargins(kPad, 0, kPad, 8), SlidingRow::Motion::fade);
    return m_live->statusStripRow;
}

QWidget* DashboardView::buildGauges(const DashboardPresenter& presenter)
{
    const bool detailed = presenter.isDetailed();
    auto* card = dashboardCard(12);
    card->setObjectName(QStringLiteral("dashboard.gauges"));
    auto* row = new QHBoxLayout(card);
    // The gauge widgets carry room for the ring's outer half and its glow
    // around their frame; the paddings are measured from the frame.
    const int outer = int(PremiumGauge::kOuterMargin);
    // Gauges reserve kOuterMargin around their frame, so subtracting it leaves a visible gap of 15
    // (detailed) or 13 (compact) above the gauge frames; the bottom gap also adds room for the
    // card's shadow.
    const int vertical = (detailed ? 15 : 13) - outer;
    row->setContentsMargins(0, vertical, 0, vertical + CardFrame::kShadowSpace);
    row->setSpacing(18 - outer);
    m_live->cpuGauge = makeGauge(presenter.cpuGauge(), QStringLiteral("dashboard.gauges.cpu"));
    m_live->ramGauge = makeGauge(presenter.ramGauge(), QStringLiteral("dashboard.gauges.ram"));
    // Equal stretches around both gauges and the divider spread the spare width evenly, keeping
    // the divider centred.
    row->addStretch(1);
    row->addWidget(m_live->cpuGauge);
    row->addStretch(1);
    // The divider's length follows the style: 72 when detailed, 58 otherwise.
    row->addWidget(new Divider(Qt::Vertical, detailed ? 72 : 58));
    row->addStretch(1);
    row->addWidget(m_live->ramGauge);
    row->addStretch(1);
    return card;
}

QWidget* DashboardView::buildMemoryPressure()
{
    m_live->pressure = new PressureIndicator;
    m_live->pressure->setObjectName(QStringLiteral("dashboard.memoryPressure.indicator"));
    // The button wraps the indicator so the whole indicator takes clicks.
    auto* button = new PlainButton(m_live->pressure);
    button->setObjectName(QStringLiteral("dashboard.memoryPressure"));
    button->setToolTip(QStringLiteral("Explain memory pressure"));
    // The popover stays open.
    connect(button, &QAbstractButton::clicked, this,
            [this] { m_navigator.showInsight(m_monitor, DashboardPresenter(m_state).memoryPressureInsight()); });
    return button;
}

QWidget* DashboardView::buildMemoryBreakdown()
{
    auto* card = dashboardCard(12);
    card->setObjectName(QStringLiteral("dashboard.memoryBreakdown"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 8, 0, 8 + CardFrame::kShadowSpace);
    row->setSpacing(0);
    const std::vector<MemoryStatModel> items = DashboardPresenter(m_state).memoryBreakdown();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A divider goes only between neighbours, so n stats get n - 1 dividers.
        if (i > 0)
            row->addWidget(padded(new Divider(Qt::Vertical), 0, 4, 0, 4));
        auto* stat = new MemoryStatView(items[i].label, items[i].value, items[i].color);
        // The object name is built from the lowercased label; a label "Cached" would give
        // "dashboard.memoryBreakdown.cached".
        stat->setObjectName(QStringLiteral("dashboard.memoryBreakdown.") + items[i].label.toLower());
        row->addWidget(stat, 1);
        // Pushed in presenter order, which is what refreshLiveParts matches by index.
        m_live->memoryStats.push_back(stat);
    }
    return card;
}

QWidget* DashboardView::buildMetricCards(const DashboardPresenter& presenter)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("dashboard.metricCards"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    // The row's minimum height follows the style: 98 when detailed, 92 otherwise.
    row->setMinimumHeight(presenter.isDetailed() ? 98 : 92);
    m_live->diskCard = new MetricCard;
    m_live->diskCard->setObjectName(QStringLiteral("dashboard.metricCards.disk"));
    m_live->batteryCard = new MetricCard;
    m_live->batteryCard->setObjectName(QStringLiteral("dashboard.metricCards.battery.card"));
    // Only the battery card is wrapped in a button; the disk and network cards take no clicks.
    auto* battery = new PlainButton(m_live->batteryCard);
    battery->setObjectName(QStringLiteral("dashboard.metricCards.battery"));
    battery->setToolTip(QStringLiteral("Explain battery state"));
    connect(battery, &QAbstractButton::clicked, this, [this] {
        // Read at the moment of the tap; without a battery nothing happens.
        refresh();
        if (const std::optional<SelectedInsight> insight = DashboardPresenter(m_state).batteryInsight())
            m_navigator.showInsight(m_monitor, *insight);
    });
    m_live->networkCard = new MetricCard;
    m_live->networkCard->setObjectName(QStringLiteral("dashboard.metricCards.network"));
    // Equal stretch factors give the three cards the same width.
    layout->addWidget(m_live->diskCard, 1);
    layout->addWidget(battery, 1);
    layout->addWidget(m_live->networkCard, 1);
    return row;
}

QWidget* DashboardView::buildBluetooth()
{
    auto* card = dashboardCard(10);
    card->setObjectName(QStringLiteral("dashboard.bluetooth"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(9, 9, 9, 9 + CardFrame::kShadowSpace);
    column->setSpacing(4);
    column->addWidget(text(QStringLiteral("Bluetooth"), ViewTheme::font(9, QFont::DemiBold), NamedColor::Secondary));
    m_live->bluetoothItems = new BluetoothDeviceRow;
    column->addWidget(m_live->bluetoothItems);
    // Kept so updateBluetooth can hide the whole card when the presenter shows no Bluetooth.
    m_live->bluetoothCard = card;
    return card;
}

QWidget* DashboardView::buildActivityCharts()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("dashboard.activityCharts"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QFont captionFont = ViewTheme::font(8.5, QFont::Medium, ViewTheme::FontDesign::monospaced);

    // Each panel is a card with a padded column; both are returned so the caller fills the column.
    auto panel = [](const QString& name) {
        auto* card = dashboardCard(10);
        card->setObjectName(name);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(8, 8, 8, 8 + CardFrame::kShadowSpace);
        column->setSpacing(4);
        return std::make_pair(card, column);
    };

    auto [cpu, cpuColumn] = panel(QStringLiteral("dashboard.activityCharts.cpu"));
    cpuColumn->addWidget(chartHeader(QStringLiteral("CPU History"),
                                     QStringLiteral("dashboard.activityCharts.cpuSeconds"), &m_live->cpuSeconds));
    m_live->cpuSparkline = new SparklineView(NamedColor::Blue, 100);
    m_live->cpuSparkline->setObjectName(QStringLiteral("dashboard.activityCharts.cpuSparkline"));
    AccessibleElements::setName(m_live->cpuSparkline, QStringLiteral("CPU activity chart"));
    // The CPU chart, the network chart and the waiting text share a fixed height of 30, so
    // switching between waiting and chart never changes the panel's height.
    m_live->cpuSparkline->setFixedHeight(30);
    cpuColumn->addWidget(m_live->cpuSparkline);
    m_live->cpuCaption = text({}, captionFont, NamedColor::Blue, QStringLiteral("dashboard.activityCharts.cpuCaption"));
    m_live->cpuCaption->setAlignment(Qt::AlignCenter);
    cpuColumn->addWidget(m_live->cpuCaption);
    layout->addWidget(cpu, 1);

    auto [network, networkColumn] = panel(QStringLiteral("dashboard.activityCharts.network"));
    networkColumn->addWidget(chartHeader(networkChartTitle(),
                                         QStringLiteral("dashboard.activityCharts.networkSeconds"),
                                         &m_live->networkSeconds));
    m_live->networkWaiting = text(networkWaitingText(), ViewTheme::font(9), NamedColor::Secondary,
                                  QStringLiteral("dashboard.activityCharts.waiting"));
    // The cast holds because the field, typed QWidget*, was created by text() as a
    // ShrinkToFitLabel.
    static_cast<ShrinkToFitLabel*>(m_live->networkWaiting)->setAlignment(Qt::AlignCenter);
    m_live->networkWaiting->setFixedHeight(30);
    // The waiting text and the network chart are both in the panel; refreshLiveParts shows exactly
    // one of them.
    networkColumn->addWidget(m_live->networkWaiting);
    m_live->networkSparkline = new NetworkSparklineView;
    m_live->networkSparkline->setObjectName(QStringLiteral("dashboard.activityCharts.networkSparkline"));
    AccessibleElements::setName(m_live->networkSparkline, QStringLiteral("Network activity chart"));
    m_live->networkSparkline->setFixedHeight(30);
    networkColumn->addWidget(m_live->networkSparkline);
    m_live->networkCaptionRow = new QWidget;
    auto* captions = new QHBoxLayout(m_live->networkCaptionRow);
    captions->setContentsMargins(0, 0, 0, 0);
    captions->setSpacing(10);
    m_live->uploadCaption = text({}, captionFont, NamedColor::Cyan, QStringLiteral("dashboard.activityCharts.upload"));
    m_live->downloadCaption
        = text({}, captionFont, NamedColor::Purple, QStringLiteral("dashboard.activityCharts.download"));
    // The stretches on both sides centre the upload and download captions as a pair.
    captions->addStretch(1);
    captions->addWidget(m_live->uploadCaption);
    captions->addWidget(m_live->downloadCaption);
    captions->addStretch(1);
    networkColumn->addWidget(m_live->networkCaptionRow);
    layout->addWidget(network, 1);
    return row;
}

QWidget* DashboardView::buildProcessCards()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("dashboard.processCards"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Column 0 is CPU and column 1 is RAM, matching the per-column arrays in Live and the isCPU
    // test in updateProcessColumn.
    const struct {
        const char* name;
        const char* title;
        const char* icon;
        NamedColor color;
    } columns[] = {
        { "dashboard.processCards.cpu", "Top CPU", "cpu", NamedColor::Blue },
        { "dashboard.processCards.ram", "Top RAM", "memorychip", NamedColor::Purple },
    };
    for (int i = 0; i < 2; ++i) {
        auto* card = dashboardCard(10);
        card->setObjectName(QString::fromLatin1(columns[i].name));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(7, 7, 7, 7 + CardFrame::kShadowSpace);
        column->setSpacing(4);
        auto* header = new QWidget;
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 2);
        headerRow->setSpacing(4);
        headerRow->addWidget(new DashboardSymbol(QString::fromLatin1(columns[i].icon), 10, columns[i].color));
        headerRow->addWidget(
            text(QString::fromLatin1(columns[i].title), ViewTheme::font(10, QFont::Bold), NamedColor::Secondary), 1);
        column->addWidget(header);
        auto* spinner = new LoaderDots(ViewColor(NamedColor::Secondary, 0.5));
        // The dots are wrapped with 8 pixels above and below; the wrapper is what is shown or
        // hidden, so the padding goes with the spinner.
        m_live->processSpinner[i] = padded(spinner, 0, 8, 0, 8);
        // The cast holds because padded always gives its host a QVBoxLayout.
        static_cast<QVBoxLayout*>(m_live->processSpinner[i]->layout())->setAlignment(spinner, Qt::AlignHCenter);
        column->addWidget(m_live->processSpinner[i]);
        auto* rows = new QWidget;
        // Empty at build time; updateProcessColumn adds, reorders and removes the rows.
        m_live->processRows[i] = new QVBoxLayout(rows);
        m_live->processRows[i]->setContentsMargins(0, 0, 0, 0);
        m_live->processRows[i]->setSpacing(0);
        column->addWidget(rows);
        // The stretch keeps the rows at the top when the other column's card is taller.
        column->addStretch(1);
        layout->addWidget(card, 1);
    }
    return row;
}

QWidget* DashboardView::buildFooter()
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("dashboard.footer"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(kPad, 7, kPad, 0);
    row->setSpacing(8);
    // Footer items come from the presenter at build time; only the first one's label is refreshed
    // afterwards.
    const std::vector<FooterItemModel> items = DashboardPresenter(m_state).footerItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const FooterItemModel& item = items[i];
        auto* button = new HoverButton(item.defaultOpacity, item.hoverOpacity, item.color);
        button->setObjectName(item.objectName);
        button->setToolTip(item.toolTip);
        if (item.accessibleName)
            AccessibleElements::setName(button, *item.accessibleName);
        auto* label = new DashboardActionLabel(item.icon, item.labelColor, item.title, item.subtitle);
        label->setObjectName(item.objectName + QStringLiteral(".label"));
        // The first item's label is kept so its subtitle can be updated on refresh.
        if (i == 0)
            m_live->incidentsLabel = label;
        button->setContent(label);
        // The index is captured by value, so each button opens the destination of its own
        // position.
        const int index = int(i);
        connect(button, &QAbstractButton::clicked, this,
                [this, index] { m_navigator.go(m_monitor, DashboardPresenter::footerDestination(index)); });
        row->addWidget(button, 1);
    }
    return footer;
}

QWidget* DashboardView::buildFootnote()
{
    m_live->footnote = text({}, ViewTheme::font(9, QFont::Medium, ViewTheme::FontDesign::rounded),
                            ViewColor(NamedColor::Secondary, 0.65), QStringLiteral("dashboard.footnote"));
    m_live->footnote->setAlignment(Qt::AlignCenter);
    // Built only in the detailed style; refreshLiveParts sets its text when it exists.
    return padded(m_live->footnote, kPad, 10, kPad, 0);
}

// --- Refreshing ---------------------------------------------------------------------

void DashboardView::refreshLiveParts(const DashboardPresenter& p)
{
    Live& live = *m_live;
    // The presenter's visible sections; shows is a linear search through this list.
    const std::vector<DashboardSection> sections = p.sections();
    auto shows = [&sections](DashboardSection section) {
        return std::find(sections.begin(), sections.end(), section) != sections.end();
    };

    // Header.
    const DashboardHealth health = p.overallHealth();
    CapsuleBadge::Spec badge;
    badge.symbol = DashboardPresenter::healthSymbol(health);
    badge.text = DashboardPresenter::healthLabel(health);
    badge.color = viewColor(DashboardPresenter::healthColor(health));
    badge.fill = viewColor(DashboardPresenter::healthColor(health)).withOpacity(0.1);
    badge.font = ViewTheme::font(9.5, QFont::DemiBold);
    badge.symbolPoints = 9;
    badge.paddingH = 9;
    badge.paddingV = 5;
    badge.spacing = 5;
    // The spec is set again only when the text or the symbol changes; the colour, fill and spacing
    // are set whenever that happens.
    if (!(live.healthBadge->spec().text == badge.text && live.healthBadge->spec().symbol == badge.symbol))
        live.healthBadge->setSpec(badge);
    // The tooltip and the accessible name are each set only when they differ, so an unchanged
    // badge gets no redundant calls.
    if (const QString reason = p.healthReason(); reason != live.healthBadge->toolTip())
        live.healthBadge->setToolTip(reason);
    if (const QString name = p.healthAccessibleName(); name != live.healthBadge->accessibleName())
        AccessibleElements::setName(live.healthBadge, name);

    // Alert banner or status strip; a banner on its way out keeps the rows
    // as they are until it is gone.
    const bool leaving = isAlertLeaving();
    updateAlertBanner(p);
    if (live.statusStripRow) {
        if (!leaving)
            live.statusStripRow->setVisible(shows(DashboardSection::statusStrip));
        live.statusStrip->setMessage(p.statusMessage());
    }

    // Gauges, pressure, breakdown, cards.
    applyGauge(live.cpuGauge, p.cpuGauge());
    applyGauge(live.ramGauge, p.ramGauge());
    // Readings are set when any of the three differs, and then all three are set together.
    if (live.pressure->systemLevel() != m_state.memoryPressureLevel
        || live.pressure->estimatedLevel() != m_state.estimatedMemoryPressureLevel
        || live.pressure->estimatedPercentage() != m_state.memoryPressurePercentage)
        live.pressure->setReadings(m_state.memoryPressureLevel, m_state.estimatedMemoryPressureLevel,
                                   m_state.memoryPressurePercentage);
    if (!live.memoryStats.empty()) {
        const std::vector<MemoryStatModel> items = p.memoryBreakdown();
        // Bounded by both sizes, so a presenter that returns another item count never indexes past
        // the built widgets. Only a changed value leads to setValues, which also passes the label
        // and colour.
        for (std::size_t i = 0; i < items.size() && i < live.memoryStats.size(); ++i) {
            if (live.memoryStats[i]->value() != items[i].value)
                live.memoryStats[i]->setValues(items[i].label, items[i].value, items[i].color);
        }
    }
    // A non-null disk card means the metric cards were built, which is never the case in the
    // minimal style.
    if (live.diskCard) {
        MetricCard* cards[3] = { live.diskCard, live.batteryCard, live.networkCard };
        // The battery card model gets hasSymbol so it uses only symbols the catalog contains.
        const MetricCardModel models[3] = { p.diskCard(), p.batteryCard(hasSymbol), p.networkCard() };
        for (int i = 0; i < 3; ++i) {
            // Compared with the last model given; an equal model skips setContent, which keeps a
            // card that did not change from redrawing.
            if (live.cards[i] == models[i])
                continue;
            live.cards[i] = models[i];
            cards[i]->setContent(cardContent(models[i]));
        }
    }

    // Bluetooth, charts, processes.
    if (live.bluetoothCard)
        updateBluetooth(p);
    // A non-null seconds label means the activity charts exist. A span of 60 from the presenter
    // shows as "60s".
    if (live.cpuSeconds) {
        live.cpuSeconds->setText(QString::number(p.cpuChartSeconds()) + QLatin1Char('s'));
        live.cpuCaption->setText(p.cpuCaption());
        live.networkSeconds->setText(QString::number(p.networkChartSeconds()) + QLatin1Char('s'));
        // With no network samples yet, the waiting text replaces the chart. The upload caption
        // becomes a single space, the download caption becomes empty, and the chart's data is left
        // as it is.
        const bool waiting = m_state.networkHistory.isEmpty();
        live.networkWaiting->setVisible(waiting);
        live.networkSparkline->setVisible(!waiting);
        live.cpuSparkline->setData(m_state.cpuHistory);
        if (!waiting)
            live.networkSparkline->setData(m_state.networkHistory, p.networkChartScale());
        live.uploadCaption->setText(waiting ? QStringLiteral(" ")
                                            : QStringLiteral("\u2191 ") + m_state.formattedUpload);
        live.downloadCaption->setText(waiting ? QString() : QStringLiteral("\u2193 ") + m_state.formattedDownload);
    }
    // m_reading is told both texts only while the waiting text exists and is due; otherwise it
    // gets an empty list.
    m_reading->setTexts(live.networkWaiting && m_state.networkHistory.isEmpty()
                            ? QStringList { networkChartTitle(), networkWaitingText() }
                            : QStringList {});
    // Both columns exist together, so checking the CPU layout is enough.
    if (live.processRows[0]) {
        updateProcessColumn(0, p);
        updateProcessColumn(1, p);
    }

    // Footer and footnote.
    if (live.incidentsLabel) {
        // Only the first footer item's subtitle is compared; when it changes, all four of its
        // values are set.
        const FooterItemModel incidents = p.footerItems().front();
        if (live.incidentsLabel->subtitle() != incidents.subtitle)
            live.incidentsLabel->setValues(incidents.icon, incidents.labelColor, incidents.title, incidents.subtitle);
    }
    if (live.footnote)
        live.footnote->setText(p.footnote());
}

void DashboardView::updateAlertBanner(const DashboardPresenter& p)
{
    Live& live = *m_live;
    // A stop outcome belongs to the alert it was asked for.
    if (m_stopOutcome && m_state.alertMessage != m_stopOutcomeMessage)
        m_stopOutcome.reset();
    // The banner on its way out keeps what it showed.
    if (isAlertLeaving())
        return;

    const std::optional<AlertBannerModel> model = p.alertBanner(m_processExists);
    // The row is visible exactly when the presenter has a banner, and the presenter decides that
    // with m_processExists.
    live.alertBannerRow->setVisible(model.has_value());
    if (!model) {
        live.alertBannerModel.reset();
        return;
    }
    // Set again only when what it shows or acts on changes.
    if (live.alertBannerModel && showsTheSame(*live.alertBannerModel, *model) && live.alertBannerOutcome == m_stopOutcome)
        return;
    live.alertBannerModel = model;
    live.alertBannerOutcome = m_stopOutcome;

    // Its actions keep the alert, the process and the destination it shows:
    // a click never acts on an alert that came after it was built.
    SmartAlertBanner::Content content;
    content.title = model->title;
    // A stop that did not go through says why in place of the message.
    content.message = m_stopOutcome.value_or(model->message);
    content.systemImage = model->systemImage;
    content.color = model->color;
    content.stopHelp = model->stopHelp;
    if (model->stopProcess)
        content.onStop = [this, process = *model->stopProcess, alert = model->alert] {
            stopAlertProcess(process, alert);
        };
    content.detailTitle = model->detailTitle;
    content.viewHelp = model->viewHelp;
    if (model->hasDetail)
        content.onView = [this, detail = p.alertDetail()] { openAlertDetail(detail); };
    // Dismissing always names the alert this content was built for; dismissAlert clears it only if
    // it is still the current one.
    content.onDismiss = [this, alert = model->alert] { dismissAlert(alert); };
    live.alertBanner->setContent(content);
}

void DashboardView::updateBluetooth(const DashboardPresenter& p)
{
    Live& live = *m_live;
    // The card's visibility and its items are both set on each refresh, with no comparison here.
    live.bluetoothCard->setVisible(p.showsBluetooth());
    live.bluetoothItems->setItems(p.bluetoothItems());
}

void DashboardView::updateProcessColumn(int column, const DashboardPresenter& p)
{
    Live& live = *m_live;
    const bool isCPU = column == 0;
    std::vector<ProcessRowModel> rows = p.processRows(isCPU);
    // The spinner shows while the column has no rows and hides once any arrive.
    live.processSpinner[column]->setVisible(rows.empty());
    // Unchanged models mean the widgets already show them, so nothing is reordered or refitted.
    if (rows == live.processModels[column])
        return;
    std::vector<ProcessRow*>& widgets = live.processRowWidgets[column];
    // Each row widget keeps its process while that is listed, wherever it
    // ranks now (IdentifiedRows): the keyboard stays with its process.
    QList<qint64> shownIds;
    // The pids the widgets show now, in displayed order, which is what place() matches against the
    // new list.
    for (const ProcessRow* widget : widgets)
        shownIds.append(widget->pid());
    QList<qint64> ids;
    for (const ProcessRowModel& row : rows)
        ids.append(row.process.id);
    const QList<QWidget*> shown(widgets.cbegin(), widgets.cend());
    const int keyboard = IdentifiedRows::keyboardsWidget(shown);
    // For each new row, place() gives the index of the widget that keeps it, or a negative value;
    // it also lists the widgets left unused and says whether the row of the widget holding the
    // keyboard was replaced.
    const IdentifiedRows::Placement placed = IdentifiedRows::place(shownIds, keyboard, ids);
    QList<ProcessRow*> spare;
    for (const int unused : placed.unused)
        spare.append(widgets[static_cast<std::size_t>(unused)]);
    std::vector<ProcessRow*> ordered;
    bool added = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProcessRowModel& row = rows[i];
        const int kept = placed.widgetOfRow[static_cast<qsizetype>(i)];
        // A widget that keeps its process is reused; otherwise an unused widget is taken over and
        // given the new process, and only when none is left is one created. For example, with pids
        // 10, 20, 30 shown and 20, 40, 10 listed, the 20 and 10 widgets keep their processes and
        // 30's widget is given 40.
        ProcessRow* widget = kept >= 0 ? widgets[static_cast<std::size_t>(kept)]
                                       : (spare.isEmpty() ? nullptr : spare.takeFirst());
        if (!widget) {
            widget = new ProcessRow(row.rank, row.process.id, row.process.name, row.usage);
            widget->setObjectName(QStringLiteral("dashboard.processRow"));
            // Like every control of the popover, reached with Tab; a click
            // leaves the focus where it is.
            widget->setFocusPolicy(Qt::TabFocus);
            // The widget pointer is captured, not a row index: openProcessRow looks up the row the
            // widget shows at the time of the click.
            connect(widget, &QAbstractButton::clicked, this, [this, column, widget] { openProcessRow(column, widget); });
            live.processRows[column]->addWidget(widget);
            added = true;
        } else if (widget->rank() != row.rank || widget->pid() != row.process.id || widget->name() != row.process.name
                   || widget->usage() != row.usage) {
            // A kept or reused widget is updated only when its rank, pid, name or usage differs.
            widget->setProcess(row.rank, row.process.id, row.process.name, row.usage);
        }
        ordered.push_back(widget);
    }
    // Only a change of count adds or removes some.
    for (ProcessRow* widget : spare)
        delete widget;
    // True when the order changed or any widget was replaced, added or removed; that and added
    // decide whether the Tab order is rebuilt.
    const bool moved = ordered != widgets;
    widgets = std::move(ordered);
    // Moves the layout's widgets into the new order, so the screen matches the widget list and the
    // models.
    IdentifiedRows::order(live.processRows[column], QList<QWidget*>(widgets.cbegin(), widgets.cend()));
    live.processModels[column] = std::move(rows);
    // Both columns are refitted, because the room for the figures is shared across columns.
    fitProcessFigures();
    if (added || moved)
        orderFocusChain();
    if (placed.keyboardsRowReplaced)
        IdentifiedRows::tellReplaced(widgets[static_cast<std::size_t>(placed.widgetOfRow.indexOf(keyboard))]);
}

void DashboardView::fitProcessFigures()
{
    Live& live = *m_live;
    // One size for a column's figures: the one its widest figure needs; and
    // one room for the figures of both columns, so that their names get the
    // same room.
    double scales[2] = { 1.0, 1.0 };
    qreal room = 0;
    for (int column = 0; column < 2; ++column) {
        QStringList usages;
        for (const ProcessRowModel& row : live.processModels[column]) {
            scales[column] = std::min(scales[column], ProcessRow::usageScaleFor(row.usage));
            usages.append(row.usage);
        }
        // The room is the larger of the two columns' needs, so both columns give their names the
        // same width.
        room = std::max(room, ProcessRow::usageRoomFor(usages, scales[column]));
    }
    for (int column = 0; column < 2; ++column)
        for (ProcessRow* widget : live.processRowWidgets[column])
            widget->setUsageLayout(scales[column], room);
}

namespace {

// The widgets that take the focus with Tab, in the order of the layouts
// that place them.
void collectTabStops(QWidget* widget, QList<QWidget*>& stops);

void collectTabStops(QLayout* layout, QList<QWidget*>& stops)
{
    // Walks the items in layout order, descending into child widgets and nested layouts, so stops
    // come in the order they are placed on screen.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            collectTabStops(widget, stops);
        else if (QLayout* inner = item->layout())
            collectTabStops(inner, stops);
    }
}

void collectTabStops(QWidget* widget, QList<QWidget*>& stops)
{
    // A widget that takes Tab focus and has no focus proxy is a stop. Its own layout is still
    // walked, so a focusable container comes before the widgets inside it.
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        stops.append(widget);
    if (QLayout* layout = widget->layout())
        collectTabStops(layout, stops);
}

} // namespace

void DashboardView::orderFocusChain()
{
    QList<QWidget*> stops;
    // Starts at the view's own column, so it covers the sections host and everything it contains.
    collectTabStops(m_column, stops);
    // Links each stop to the next; with fewer than two stops nothing is linked.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// --- Actions ------------------------------------------------------------------------

void DashboardView::stopAlertProcess(const ProcessDetail& process, const DashboardAlert& alert)
{
    // The process is checked again (name and start) just before the signal.
    const ProcessControl::Outcome outcome = ProcessControl::send(ProcessControl::kTerminate, process);
    // A signal that went through dismisses the alert, so the banner leaves as it would on dismiss.
    if (outcome.kind == ProcessControl::Outcome::Kind::signalled) {
        dismissAlert(alert);
        return;
    }
    // Refused or failed: the banner stays and says why.
    m_stopOutcome = outcome.kind == ProcessControl::Outcome::Kind::refused
        ? ProcessControl::explanation(*outcome.refusal)
        : ProcessControl::failureMessage(process.name, outcome.code);
    // Remembered so that updateAlertBanner drops the outcome once the alert shows a different
    // message.
    m_stopOutcomeMessage = alert.message;
    // After the click has returned: the banner's actions are being run.
    m_follower.schedule();
}

void DashboardView::dismissAlert(const DashboardAlert& alert)
{
    // A dismissed banner never keeps a stop outcome, whichever alert comes next.
    m_stopOutcome.reset();
    // Only the alert the banner shows is cleared; one that has taken its
    // place meanwhile stays, and shows once this banner has left.
    if (DashboardAlert::read(m_alerts) == alert)
        m_alerts.dismissAlert();
    // The leaving motion starts only when the banner is on screen; a hidden banner has nothing to
    // animate.
    if (m_live->alertBannerRow->isVisible())
        startAlertLeaving();
    m_follower.schedule();
}

void DashboardView::startAlertLeaving()
{
    // Once on its way, it goes on: it never jumps back to start again.
    if (isAlertLeaving())
        return;
    // The banner leaves through the top edge, fading, while the status strip
    // (outside the minimal style) fades in where it was.
    m_alertTransition.stop();
    // The constant is in seconds; the animation takes milliseconds.
    m_alertTransition.setDuration(int(kAlertTransitionSeconds * 1000));
    m_alertTransition.setStartValue(0.0);
    m_alertTransition.setEndValue(1.0);
    if (m_live->statusStripRow) {
        // The strip starts fully hidden and visible, so the animation fades it in from nothing as
        // the banner leaves.
        m_live->statusStripRow->setReveal(0);
        m_live->statusStripRow->setVisible(true);
    }
    // Leaving, it takes no more clicks.
    m_live->alertBanner->leave();
    m_alertTransition.start();
}

bool DashboardView::isAlertLeaving() const
{
    // Only a running animation counts as leaving; a stopped one does not.
    return m_alertTransition.state() == QAbstractAnimation::Running;
}

void DashboardView::alertTransitionStep(double t)
{
    // Steps before any build have no widgets to move.
    if (!m_live)
        return;
    // Banner and strip reveals always add up to 1; at t = 0.25 the banner is at 0.75 and the strip
    // at 0.25.
    m_live->alertBannerRow->setReveal(1.0 - t);
    if (m_live->statusStripRow)
        m_live->statusStripRow->setReveal(t);
}

void DashboardView::alertTransitionFinished()
{
    if (!m_live)
        return;
    // The row is hidden and its reveal reset to 1, so the next banner appears whole.
    m_live->alertBannerRow->setVisible(false);
    m_live->alertBannerRow->setReveal(1.0);
    // Clearing the model makes the next banner set its content again, even for an alert showing
    // the same thing.
    m_live->alertBannerModel.reset();
    if (m_live->statusStripRow)
        m_live->statusStripRow->setReveal(1.0);
    // Applies whatever refreshes held back for the banner and strip while the transition ran.
    refresh();
}

void DashboardView::finishAnimations()
{
    if (isAlertLeaving())
        m_alertTransition.setCurrentTime(m_alertTransition.duration());
    // Every gauge and hover fade among the view's descendants is brought to its final state at
    // once.
    for (PremiumGauge* gauge : findChildren<PremiumGauge*>())
        gauge->finishAnimation();
    for (HoverFade* fade : findChildren<HoverFade*>())
        fade->finish();
}

void DashboardView::openProcessRow(int column, const ProcessRow* widget)
{
    // The process the row shows now.
    const std::vector<ProcessRow*>& widgets = m_live->processRowWidgets[column];
    const std::vector<ProcessRowModel>& rows = m_live->processModels[column];
    // The widget's position in the list is its row; a widget not found gives the list's size,
    // which the next check turns away.
    const auto index = static_cast<std::size_t>(std::find(widgets.cbegin(), widgets.cend(), widget) - widgets.cbegin());
    if (index >= rows.size())
        return;
    // The popover stays open.
    m_navigator.showInsight(m_monitor, DashboardPresenter::processInsight(rows[index], column == 0));
}

void DashboardView::openAlertDetail(const DashboardDestination& detail)
{
    // Opens the destination captured when the banner's content was built, not the alert's current
    // one.
    m_navigator.go(m_monitor, detail);
}

void DashboardView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries the keypad modifier, so it is masked out; any other modifier or an
    // auto-repeat goes to the default handling.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        auto* button = qobject_cast<QAbstractButton*>(focusWidget());
        // Only an enabled, visible button inside this view is clicked; anything else falls through
        // to the base class.
        if (button && isAncestorOf(button) && button->isEnabled() && button->isVisible()) {
            button->click();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void DashboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole view with the tint; colourBehindCards computes the same blend for the cards'
    // backdrop.
    painter.fillRect(rect(), tint(ViewTheme::isDark(this)));
}
