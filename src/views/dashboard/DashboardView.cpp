#include "views/dashboard/DashboardView.h"

#include "alerts/SmartAlertMonitor.h"
#include "app/SymbolCatalog.h"
#include "history/DatabaseManager.h"
#include "monitoring/BluetoothMonitor.h"
#include "monitoring/ProcessControl.h"
#include "monitoring/SystemMonitor.h"
#include "platform/ProcessSignaller.h"
#include "settings/AppSettings.h"
#include "views/dashboard/DashboardIconButton.h"
#include "views/dashboard/DashboardNavigator.h"
#include "views/dashboard/DashboardStatusStrip.h"
#include "views/dashboard/DashboardSymbol.h"
#include "views/dashboard/HoverButton.h"
#include "views/dashboard/PlainButton.h"
#include "views/dashboard/SessionRecordingBar.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/CardFrame.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/ViewTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

static void initDashboardSymbols()
{
    Q_INIT_RESOURCE(dashboard_symbols);
}

namespace {

constexpr int kPad = 16;

ViewColor viewColor(const DashboardTint& tint)
{
    return tint.smartGreen ? ViewTheme::smartGreen() : ViewColor(tint.named);
}

ShrinkToFitLabel* text(const QString& value, const QFont& font, const ViewColor& color, const QString& name = {})
{
    auto* label = new ShrinkToFitLabel(value);
    label->setFont(font);
    label->setColor(color);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// A hairline across the dashboard, or a vertical one between two pieces.
class Divider final : public QWidget {
public:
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
        painter.fillRect(rect(), ViewTheme::color(this, NamedColor::Separator));
    }

private:
    Qt::Orientation m_orientation;
};

// A horizontal row with side paddings.
QWidget* padded(QWidget* content, int left, int top, int right, int bottom)
{
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(content);
    return host;
}

// The header row of a chart panel: title, space, span in seconds.
QWidget* chartHeader(const QString& title, ShrinkToFitLabel** seconds)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(title, ViewTheme::font(9, QFont::DemiBold), NamedColor::Secondary));
    layout->addStretch(1);
    *seconds = text({}, ViewTheme::font(9, QFont::Normal, ViewTheme::FontDesign::monospaced),
                    ViewColor(NamedColor::Secondary, 0.55));
    (*seconds)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(*seconds);
    return row;
}

// Placeholder of a kit piece that has not landed yet: keeps the piece's room.
QWidget* slot(QSize size, const QString& name = {})
{
    auto* widget = new QWidget;
    if (size.width() > 0)
        widget->setFixedWidth(size.width());
    if (size.height() > 0)
        widget->setMinimumHeight(size.height());
    if (!name.isEmpty())
        widget->setObjectName(name);
    return widget;
}

} // namespace

// The widgets whose content follows the live values.
struct DashboardView::Live {
    CapsuleBadge* healthBadge = nullptr;
    DashboardStatusStrip* statusStrip = nullptr;
    QWidget* statusStripRow = nullptr;
    QWidget* alertBannerRow = nullptr;
    QVBoxLayout* alertBannerLayout = nullptr;
    QWidget* alertBanner = nullptr;
    QString alertBannerKey;
    QWidget* cpuGauge = nullptr;
    QWidget* ramGauge = nullptr;
    QWidget* pressure = nullptr;
    std::vector<ShrinkToFitLabel*> memoryValues;
    QWidget* diskCard = nullptr;
    QWidget* batteryCard = nullptr;
    QWidget* networkCard = nullptr;
    QWidget* bluetoothCard = nullptr;
    QHBoxLayout* bluetoothItems = nullptr;
    QString bluetoothKey;
    ShrinkToFitLabel* cpuSeconds = nullptr;
    ShrinkToFitLabel* cpuCaption = nullptr;
    QWidget* cpuSparkline = nullptr;
    ShrinkToFitLabel* networkSeconds = nullptr;
    QWidget* networkWaiting = nullptr;
    QWidget* networkSparkline = nullptr;
    QWidget* networkCaptionRow = nullptr;
    ShrinkToFitLabel* uploadCaption = nullptr;
    ShrinkToFitLabel* downloadCaption = nullptr;
    QVBoxLayout* processRows[2] = { nullptr, nullptr };
    QWidget* processSpinner[2] = { nullptr, nullptr };
    std::vector<QWidget*> processRowWidgets[2];
    QString processKey[2];
    ShrinkToFitLabel* incidentsSubtitle = nullptr;
    ShrinkToFitLabel* footnote = nullptr;
};

DashboardView::DashboardView(SystemMonitor& monitor, QWidget* parent) : DashboardView(monitor, Services(), parent) { }

DashboardView::DashboardView(SystemMonitor& monitor, Services services, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_settings(services.settings ? *services.settings : AppSettings::shared())
    , m_alerts(services.alerts ? *services.alerts : SmartAlertMonitor::shared())
    , m_bluetooth(services.bluetooth ? services.bluetooth : &BluetoothMonitor::shared())
    , m_navigator(services.navigator ? *services.navigator : DashboardNavigator::shell())
    , m_database(services.database ? *services.database : DatabaseManager::shared())
    , m_saveDialog(services.saveDialog)
    , m_processExists(services.processExists)
{
    static const bool symbols = [] {
        initDashboardSymbols();
        return true;
    }();
    (void)symbols;
    if (!m_processExists)
        m_processExists = [](std::int64_t pid) { return ProcessSignaller::shared().inspect(pid).has_value(); };

    setObjectName(QStringLiteral("dashboard"));
    setAttribute(Qt::WA_StyledBackground, false);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 10);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    m_recordingBar = new SessionRecordingBar(m_database, m_saveDialog);

    m_state = DashboardState::read(m_monitor, m_settings, m_alerts, m_bluetooth);
    build();
}

DashboardView::~DashboardView()
{
    unfollow();
}

QSize DashboardView::sizeHint() const
{
    const int width = int(DashboardStyles::popoverWidth(m_builtStyle));
    return { width, m_column->totalHeightForWidth(width) };
}

// --- Following the sources ---------------------------------------------------------

void DashboardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void DashboardView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    unfollow();
}

void DashboardView::follow()
{
    if (isFollowing())
        return;
    auto watch = [this](ObservableObject* source) {
        if (source)
            m_connections.push_back(
                connect(source, &ObservableObject::objectWillChange, this, &DashboardView::scheduleRefresh));
    };
    watch(&m_monitor);
    watch(&m_settings);
    watch(&m_alerts);
    watch(m_bluetooth);
    // What changed while the view was hidden.
    refresh();
}

void DashboardView::unfollow()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_refreshPending = false;
}

void DashboardView::scheduleRefresh()
{
    // A publication assigns many values one after another: refresh once,
    // after the last of them.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_refreshPending)
                return;
            m_refreshPending = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void DashboardView::refresh()
{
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
    const DashboardPresenter presenter(m_state);
    m_builtStyle = m_state.style;

    // The recording bar outlives rebuilds: it keeps the typed name.
    m_recordingBar->setParent(nullptr);
    if (m_sectionsHost) {
        m_column->removeWidget(m_sectionsHost);
        delete m_sectionsHost;
    }
    m_live = std::make_unique<Live>();
    m_sectionsHost = new QWidget;
    auto* column = new QVBoxLayout(m_sectionsHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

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

    m_column->insertWidget(0, m_sectionsHost);
    refreshLiveParts(presenter);
    // The width is the style's; a shown popover keeps its own size.
    updateGeometry();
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

    m_live->healthBadge = new CapsuleBadge;
    m_live->healthBadge->setObjectName(QStringLiteral("dashboard.header.health"));
    row->addWidget(m_live->healthBadge);
    row->addStretch(1);

    auto addButton = [&](const QString& name, const DashboardIconButton::Look& look, const QString& tip,
                         const QString& accessible, std::function<void()> action) {
        auto* button = new DashboardIconButton(look);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setAccessibleName(accessible);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        row->addWidget(button);
    };
    addButton(QStringLiteral("dashboard.header.center"),
              { QStringLiteral("waveform.path.ecg"), NamedColor::Orange, NamedColor::Orange, NamedColor::Orange, 0.09,
                0.17 },
              QStringLiteral("Open Corvanta Center"), QStringLiteral("Open Corvanta Center"),
              [this] { m_navigator.go(m_monitor, { DashboardDestination::Kind::center, QStringLiteral("overview"), {}, true }); });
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
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("dashboard.alertBannerRow"));
    m_live->alertBannerLayout = new QVBoxLayout(row);
    m_live->alertBannerLayout->setContentsMargins(kPad, 0, kPad, 8);
    m_live->alertBannerRow = row;
    return row;
}

QWidget* DashboardView::buildStatusStrip()
{
    m_live->statusStrip = new DashboardStatusStrip;
    connect(m_live->statusStrip, &QAbstractButton::clicked, this, [this] {
        m_navigator.go(m_monitor, { DashboardDestination::Kind::center, QStringLiteral("overview"), {}, true });
    });
    m_live->statusStripRow = padded(m_live->statusStrip, kPad, 0, kPad, 8);
    return m_live->statusStripRow;
}

QWidget* DashboardView::buildGauges(const DashboardPresenter& presenter)
{
    const bool detailed = presenter.isDetailed();
    auto* card = new CardFrame(12);
    card->setObjectName(QStringLiteral("dashboard.gauges"));
    auto* row = new QHBoxLayout(card);
    const int vertical = detailed ? 15 : 13;
    row->setContentsMargins(0, vertical, 0, vertical + CardFrame::kShadowSpace);
    row->setSpacing(18);
    const int diameter = detailed ? 94 : 80;
    m_live->cpuGauge = slot(QSize(diameter, diameter), QStringLiteral("dashboard.gauges.cpu"));
    m_live->ramGauge = slot(QSize(diameter, diameter), QStringLiteral("dashboard.gauges.ram"));
    row->addStretch(1);
    row->addWidget(m_live->cpuGauge);
    row->addStretch(1);
    row->addWidget(new Divider(Qt::Vertical, detailed ? 72 : 58));
    row->addStretch(1);
    row->addWidget(m_live->ramGauge);
    row->addStretch(1);
    return card;
}

QWidget* DashboardView::buildMemoryPressure()
{
    m_live->pressure = slot(QSize(0, 66));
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
    auto* card = new CardFrame(12);
    card->setObjectName(QStringLiteral("dashboard.memoryBreakdown"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 8, 0, 8 + CardFrame::kShadowSpace);
    row->setSpacing(0);
    const std::vector<MemoryStatModel> items = DashboardPresenter(m_state).memoryBreakdown();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            row->addWidget(padded(new Divider(Qt::Vertical), 0, 4, 0, 4));
        auto* stat = new QWidget;
        auto* lines = new QVBoxLayout(stat);
        lines->setContentsMargins(2, 0, 2, 0);
        lines->setSpacing(2);
        auto* value = text(items[i].value, ViewTheme::font(11, QFont::Bold, ViewTheme::FontDesign::rounded),
                           items[i].color);
        value->setMinimumScale(0.72);
        value->setAlignment(Qt::AlignCenter);
        auto* caption = text(items[i].label, ViewTheme::font(9, QFont::Medium), NamedColor::Secondary);
        caption->setMinimumScale(0.8);
        caption->setAlignment(Qt::AlignCenter);
        lines->addWidget(value);
        lines->addWidget(caption);
        row->addWidget(stat, 1);
        m_live->memoryValues.push_back(value);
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
    row->setMinimumHeight(presenter.isDetailed() ? 98 : 92);
    m_live->diskCard = slot({}, QStringLiteral("dashboard.metricCards.disk"));
    m_live->batteryCard = slot({});
    auto* battery = new PlainButton(m_live->batteryCard);
    battery->setObjectName(QStringLiteral("dashboard.metricCards.battery"));
    battery->setToolTip(QStringLiteral("Explain battery state"));
    connect(battery, &QAbstractButton::clicked, this, [this] {
        // Read at the moment of the tap; without a battery nothing happens.
        refresh();
        if (const std::optional<SelectedInsight> insight = DashboardPresenter(m_state).batteryInsight())
            m_navigator.showInsight(m_monitor, *insight);
    });
    m_live->networkCard = slot({}, QStringLiteral("dashboard.metricCards.network"));
    layout->addWidget(m_live->diskCard, 1);
    layout->addWidget(battery, 1);
    layout->addWidget(m_live->networkCard, 1);
    return row;
}

QWidget* DashboardView::buildBluetooth()
{
    auto* card = new CardFrame(10);
    card->setObjectName(QStringLiteral("dashboard.bluetooth"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(9, 9, 9, 9 + CardFrame::kShadowSpace);
    column->setSpacing(4);
    column->addWidget(text(QStringLiteral("Bluetooth"), ViewTheme::font(9, QFont::DemiBold), NamedColor::Secondary));
    auto* items = new QWidget;
    m_live->bluetoothItems = new QHBoxLayout(items);
    m_live->bluetoothItems->setContentsMargins(0, 0, 0, 0);
    m_live->bluetoothItems->setSpacing(12);
    column->addWidget(items, 0, Qt::AlignHCenter);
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

    auto panel = [](const QString& name) {
        auto* card = new CardFrame(10);
        card->setObjectName(name);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(8, 8, 8, 8 + CardFrame::kShadowSpace);
        column->setSpacing(4);
        return std::make_pair(card, column);
    };

    auto [cpu, cpuColumn] = panel(QStringLiteral("dashboard.activityCharts.cpu"));
    cpuColumn->addWidget(chartHeader(QStringLiteral("CPU History"), &m_live->cpuSeconds));
    m_live->cpuSparkline = slot(QSize(0, 30));
    m_live->cpuSparkline->setFixedHeight(30);
    cpuColumn->addWidget(m_live->cpuSparkline);
    m_live->cpuCaption = text({}, captionFont, NamedColor::Blue, QStringLiteral("dashboard.activityCharts.cpuCaption"));
    m_live->cpuCaption->setAlignment(Qt::AlignCenter);
    cpuColumn->addWidget(m_live->cpuCaption);
    layout->addWidget(cpu, 1);

    auto [network, networkColumn] = panel(QStringLiteral("dashboard.activityCharts.network"));
    networkColumn->addWidget(chartHeader(QStringLiteral("Network Activity"), &m_live->networkSeconds));
    m_live->networkWaiting = text(QStringLiteral("Waiting for samples"), ViewTheme::font(9), NamedColor::Secondary,
                                  QStringLiteral("dashboard.activityCharts.waiting"));
    static_cast<ShrinkToFitLabel*>(m_live->networkWaiting)->setAlignment(Qt::AlignCenter);
    m_live->networkWaiting->setFixedHeight(30);
    networkColumn->addWidget(m_live->networkWaiting);
    m_live->networkSparkline = slot(QSize(0, 30));
    m_live->networkSparkline->setFixedHeight(30);
    networkColumn->addWidget(m_live->networkSparkline);
    m_live->networkCaptionRow = new QWidget;
    auto* captions = new QHBoxLayout(m_live->networkCaptionRow);
    captions->setContentsMargins(0, 0, 0, 0);
    captions->setSpacing(10);
    m_live->uploadCaption = text({}, captionFont, NamedColor::Cyan, QStringLiteral("dashboard.activityCharts.upload"));
    m_live->downloadCaption
        = text({}, captionFont, NamedColor::Purple, QStringLiteral("dashboard.activityCharts.download"));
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
        auto* card = new CardFrame(10);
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
        m_live->processSpinner[i] = padded(spinner, 0, 8, 0, 8);
        static_cast<QVBoxLayout*>(m_live->processSpinner[i]->layout())->setAlignment(spinner, Qt::AlignHCenter);
        column->addWidget(m_live->processSpinner[i]);
        auto* rows = new QWidget;
        m_live->processRows[i] = new QVBoxLayout(rows);
        m_live->processRows[i]->setContentsMargins(0, 0, 0, 0);
        m_live->processRows[i]->setSpacing(0);
        column->addWidget(rows);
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
    const std::vector<FooterItemModel> items = DashboardPresenter(m_state).footerItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const FooterItemModel& item = items[i];
        auto* button = new HoverButton(item.defaultOpacity, item.hoverOpacity, item.color);
        button->setObjectName(item.objectName);
        button->setToolTip(item.toolTip);
        if (item.accessibleName)
            button->setAccessibleName(*item.accessibleName);
        // The action label: icon and title, with a subtitle below.
        auto* label = new QWidget;
        auto* lines = new QVBoxLayout(label);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(5);
        titleRow->addStretch(1);
        titleRow->addWidget(new DashboardSymbol(item.icon, 12, item.labelColor));
        titleRow->addWidget(text(item.title, ViewTheme::font(10.5, QFont::DemiBold), NamedColor::Primary));
        titleRow->addStretch(1);
        lines->addLayout(titleRow);
        if (item.subtitle) {
            auto* subtitle = text(*item.subtitle, ViewTheme::font(8.5, QFont::Medium), NamedColor::Secondary,
                                  item.objectName + QStringLiteral(".subtitle"));
            subtitle->setAlignment(Qt::AlignCenter);
            lines->addWidget(subtitle);
            if (i == 0)
                m_live->incidentsSubtitle = subtitle;
        }
        button->setContent(label);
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
    return padded(m_live->footnote, kPad, 10, kPad, 0);
}

// --- Refreshing ---------------------------------------------------------------------

void DashboardView::refreshLiveParts(const DashboardPresenter& p)
{
    Live& live = *m_live;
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
    if (!(live.healthBadge->spec().text == badge.text && live.healthBadge->spec().symbol == badge.symbol))
        live.healthBadge->setSpec(badge);
    live.healthBadge->setToolTip(p.healthReason());
    live.healthBadge->setAccessibleName(p.healthAccessibleName());

    // Alert banner or status strip.
    updateAlertBanner(p);
    if (live.statusStripRow) {
        live.statusStripRow->setVisible(shows(DashboardSection::statusStrip));
        live.statusStrip->setMessage(p.statusMessage());
    }

    // Gauges, pressure, breakdown, cards.
    if (!live.memoryValues.empty()) {
        const std::vector<MemoryStatModel> items = p.memoryBreakdown();
        for (std::size_t i = 0; i < items.size() && i < live.memoryValues.size(); ++i)
            live.memoryValues[i]->setText(items[i].value);
    }

    // Bluetooth, charts, processes.
    if (live.bluetoothCard)
        updateBluetooth(p);
    if (live.cpuSeconds) {
        live.cpuSeconds->setText(QString::number(p.cpuChartSeconds()) + QLatin1Char('s'));
        live.cpuCaption->setText(p.cpuCaption());
        live.networkSeconds->setText(QString::number(p.networkChartSeconds()) + QLatin1Char('s'));
        const bool waiting = m_state.networkHistory.isEmpty();
        live.networkWaiting->setVisible(waiting);
        live.networkSparkline->setVisible(!waiting);
        live.uploadCaption->setText(waiting ? QStringLiteral(" ")
                                            : QStringLiteral("\u2191 ") + m_state.formattedUpload);
        live.downloadCaption->setText(waiting ? QString() : QStringLiteral("\u2193 ") + m_state.formattedDownload);
    }
    if (live.processRows[0]) {
        updateProcessColumn(0, p);
        updateProcessColumn(1, p);
    }

    // Footer and footnote.
    if (live.incidentsSubtitle)
        live.incidentsSubtitle->setText(*p.footerItems().front().subtitle);
    if (live.footnote)
        live.footnote->setText(p.footnote());
}

void DashboardView::updateAlertBanner(const DashboardPresenter& p)
{
    Live& live = *m_live;
    // A stop outcome belongs to the alert it was asked for.
    if (m_stopOutcome && m_state.alertMessage != m_stopOutcomeMessage)
        m_stopOutcome.reset();

    const std::optional<AlertBannerModel> model = p.alertBanner(m_processExists);
    live.alertBannerRow->setVisible(model.has_value());
    if (!model) {
        if (live.alertBanner) {
            delete live.alertBanner;
            live.alertBanner = nullptr;
            live.alertBannerKey.clear();
        }
        return;
    }
    // Rebuilt only when what it shows changes.
    const QString key = model->title + QLatin1Char('\n') + model->message + QLatin1Char('\n') + model->systemImage
        + QLatin1Char('\n') + QString::number(int(model->color)) + QLatin1Char('\n')
        + (model->stopProcess ? QString::number(model->stopProcess->id) : QString()) + QLatin1Char('\n')
        + model->detailTitle + QLatin1Char('\n') + (model->hasDetail ? QStringLiteral("detail") : QString())
        + QLatin1Char('\n') + m_stopOutcome.value_or(QString());
    if (key == live.alertBannerKey && live.alertBanner)
        return;
    live.alertBannerKey = key;
    delete live.alertBanner;
    live.alertBanner = slot(QSize(0, 48), QStringLiteral("dashboard.alertBanner"));
    live.alertBannerLayout->addWidget(live.alertBanner);
}

void DashboardView::updateBluetooth(const DashboardPresenter& p)
{
    Live& live = *m_live;
    live.bluetoothCard->setVisible(p.showsBluetooth());
    const std::vector<BluetoothItemModel> items = p.bluetoothItems();
    QString key;
    for (const BluetoothItemModel& item : items)
        key += item.id + QLatin1Char('|') + item.name + QLatin1Char('|') + item.battery.value_or(QString())
            + QLatin1Char('\n');
    if (key == live.bluetoothKey)
        return;
    live.bluetoothKey = key;
    while (QLayoutItem* old = live.bluetoothItems->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (const BluetoothItemModel& item : items) {
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("dashboard.bluetooth.device"));
        auto* row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new DashboardSymbol(item.icon, 9, NamedColor::Blue));
        row->addWidget(text(item.name, ViewTheme::font(10, QFont::Medium), NamedColor::Primary));
        if (item.battery)
            row->addWidget(text(*item.battery, ViewTheme::font(9.5, QFont::Bold, ViewTheme::FontDesign::monospaced),
                                item.batteryColor));
        live.bluetoothItems->addWidget(widget);
    }
}

void DashboardView::updateProcessColumn(int column, const DashboardPresenter& p)
{
    Live& live = *m_live;
    const bool isCPU = column == 0;
    const std::vector<ProcessRowModel> rows = p.processRows(isCPU);
    live.processSpinner[column]->setVisible(rows.empty());
    QString key;
    for (const ProcessRowModel& row : rows)
        key += QString::number(row.process.id) + QLatin1Char('|') + row.process.name + QLatin1Char('|') + row.usage
            + QLatin1Char('\n');
    if (key == live.processKey[column])
        return;
    live.processKey[column] = key;
    for (QWidget* old : live.processRowWidgets[column])
        delete old;
    live.processRowWidgets[column].clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QWidget* widget = slot(QSize(0, 18));
        widget->setObjectName(QStringLiteral("dashboard.processRow"));
        live.processRows[column]->addWidget(widget);
        live.processRowWidgets[column].push_back(widget);
    }
}

// --- Actions ------------------------------------------------------------------------

void DashboardView::stopAlertProcess()
{
    const std::optional<ProcessDetail> process = DashboardPresenter(m_state).killableAlertProcess(m_processExists);
    if (!process)
        return;
    const ProcessControl::Outcome outcome = ProcessControl::send(ProcessControl::kTerminate, *process);
    if (outcome.kind == ProcessControl::Outcome::Kind::signalled) {
        dismissAlert();
        return;
    }
    // Refused or failed: the banner stays and says why.
    m_stopOutcome = outcome.kind == ProcessControl::Outcome::Kind::refused
        ? ProcessControl::explanation(*outcome.refusal)
        : ProcessControl::failureMessage(process->name, outcome.code);
    m_stopOutcomeMessage = m_state.alertMessage;
    refresh();
}

void DashboardView::dismissAlert()
{
    m_stopOutcome.reset();
    m_alerts.dismissAlert();
    refresh();
}

void DashboardView::openAlertDetail()
{
    m_navigator.go(m_monitor, DashboardPresenter(m_state).alertDetail());
}

void DashboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark = ViewTheme::isDark(this);
    QColor tint = dark ? QColor::fromRgbF(0.025f, 0.055f, 0.075f, 0.92f) : QColor::fromRgbF(1, 1, 1, 0.78f);
    painter.fillRect(rect(), tint);
}
