/*
 * Lays out a row of Bluetooth devices, each a child Device widget showing a symbol, a name and an
 * optional battery level. setItems rebuilds the Device children only when the items differ.
 * relayout measures each device, asks BluetoothRowLayout::compute how many devices fit the row's
 * width and how wide each name may be, and centres the shown devices. The devices that do not fit
 * are counted in a trailing "+N" label whose tooltip and accessible name list them. Resizes and
 * font or style changes run relayout again.
 */
#include "views/dashboard/BluetoothDeviceRow.h"

#include "views/dashboard/DashboardSymbol.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/ViewTheme.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {

// kItemSpacing separates devices; kNameSpacing separates the symbol, name and level inside one
// device.
constexpr int kItemSpacing = 12;
constexpr int kNameSpacing = 4;
// A cut name keeps at least this many characters before its ellipsis.
constexpr int kLeastNameCharacters = 3;

QFont nameFont() { return ViewTheme::font(10, QFont::Medium); }
QFont levelFont() { return ViewTheme::font(9.5, QFont::Bold, ViewTheme::FontDesign::monospaced); }

// Rounds the advance up so the text is never cut, e.g. 30.2 becomes 31.
int textWidth(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// For 4 hidden devices this gives "+4".
QString moreText(int hidden) { return QLatin1Char('+') + QString::number(hidden); }

// The name alone without a battery level, otherwise e.g. "Mouse, 80%".
QString spoken(const BluetoothItemModel& item)
{
    return item.battery ? item.name + QStringLiteral(", ") + *item.battery : item.name;
}

} // namespace

// One device: symbol, name (cut or left out as the row says), level. Read
// as one element named by the whole name and the level.
struct BluetoothDeviceRow::Device final : public QWidget, public AccessibleElement {
    explicit Device(const BluetoothItemModel& model, QWidget* parent) : QWidget(parent), item(model)
    {
        setObjectName(QStringLiteral("dashboard.bluetooth.device"));
        symbol = new DashboardSymbol(item.icon, 9, NamedColor::Blue, this);
        name = new ShrinkToFitLabel(item.name, this);
        name->setObjectName(QStringLiteral("dashboard.bluetooth.device.name"));
        name->setFont(nameFont());
        if (item.battery) {
            level = new ShrinkToFitLabel(*item.battery, this);
            level->setObjectName(QStringLiteral("dashboard.bluetooth.device.level"));
            level->setFont(levelFont());
            level->setColor(item.batteryColor);
        }
        // The device's tip, with the whole name and the level, is the one
        // shown over its texts.
        for (QWidget* text : { static_cast<QWidget*>(name), static_cast<QWidget*>(level) })
            if (text)
                text->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The symbol and the level with the spacing between them.
    int fixedWidth() const
    {
        // Leaves out the name and the spacing before it, whose width the row layout decides.
        int width = symbol->sizeHint().width();
        if (level)
            width += kNameSpacing + level->sizeHint().width();
        return width;
    }

    // A nameWidth of 0 hides the name together with the spacing before it; the widget ends up
    // exactly as wide as what it placed.
    void place(int nameWidth, int height)
    {
        int x = 0;
        const QSize symbolSize = symbol->sizeHint();
        symbol->setGeometry(x, (height - symbolSize.height()) / 2, symbolSize.width(), symbolSize.height());
        x += symbolSize.width();
        name->setVisible(nameWidth > 0);
        if (nameWidth > 0) {
            x += kNameSpacing;
            name->setGeometry(x, 0, nameWidth, height);
            x += nameWidth;
        }
        if (level) {
            x += kNameSpacing;
            const int w = level->sizeHint().width();
            level->setGeometry(x, 0, w, height);
            x += w;
        }
        resize(x, height);
        // The whole name where it is not drawn whole.
        const bool cut = nameWidth < name->sizeHint().width();
        ViewTheme::setPlainToolTip(this, cut ? spoken(item) : QString());
    }

    QString accessibleText() const override { return spoken(item); }

    BluetoothItemModel item;
    DashboardSymbol* symbol = nullptr;
    ShrinkToFitLabel* name = nullptr;
    ShrinkToFitLabel* level = nullptr;
};

BluetoothDeviceRow::BluetoothDeviceRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard.bluetooth.devices"));
    // The card gives the row its width; the row fits itself into it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_more = new ShrinkToFitLabel(this);
    m_more->setObjectName(QStringLiteral("dashboard.bluetooth.more"));
    m_more->setFont(levelFont());
    m_more->setColor(NamedColor::Secondary);
    m_more->hide();
}

void BluetoothDeviceRow::setItems(const std::vector<BluetoothItemModel>& items)
{
    // Equal items keep the existing children rather than recreating them.
    if (items == m_items)
        return;
    m_items = items;
    rebuild();
}

void BluetoothDeviceRow::rebuild()
{
    // The old children are deleted at once, so m_devices never holds a deleted widget.
    for (Device* device : m_devices)
        delete device;
    m_devices.clear();
    for (const BluetoothItemModel& item : m_items) {
        auto* device = new Device(item, this);
        device->show();
        m_devices.push_back(device);
    }
    // sizeHint sums the devices, so a change of devices must be reported before laying them out.
    updateGeometry();
    relayout();
}

std::vector<BluetoothRowLayout::Piece> BluetoothDeviceRow::measure() const
{
    std::vector<BluetoothRowLayout::Piece> pieces;
    const QFont font = nameFont();
    for (const Device* device : m_devices) {
        BluetoothRowLayout::Piece piece;
        piece.fixed = device->fixedWidth();
        // An empty name asks for no room. The least room is the first three characters plus an
        // ellipsis, e.g. "Headphones" needs the width of "Hea…".
        piece.name = device->item.name.isEmpty() ? 0 : device->name->sizeHint().width();
        piece.minimumName = textWidth(font, device->item.name.left(kLeastNameCharacters) + QChar(0x2026));
        pieces.push_back(piece);
    }
    return pieces;
}

BluetoothRowLayout::Metrics BluetoothDeviceRow::metrics() const
{
    const QFont font = levelFont();
    // The "+N" width depends on N, so the layout gets a function that measures it in the level
    // font.
    return { kItemSpacing, kNameSpacing, [font](int hidden) { return textWidth(font, moreText(hidden)); } };
}

void BluetoothDeviceRow::relayout()
{
    m_layout = BluetoothRowLayout::compute(measure(), width(), metrics());
    const int h = height();
    // Centred when the content is narrower than the row; started at 0 when it is wider.
    int x = std::max(0, (width() - m_layout.width) / 2);
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        Device* device = m_devices[i];
        const bool shown = int(i) < m_layout.shown;
        device->setVisible(shown);
        if (!shown)
            continue;
        device->place(m_layout.nameWidths[i], h);
        device->move(x, 0);
        // After the loop x is past the last shown device and one spacing, which is where the "+N"
        // label goes.
        x += device->width() + kItemSpacing;
    }
    m_more->setVisible(m_layout.hidden > 0);
    if (m_layout.hidden == 0)
        return;
    const QString text = moreText(m_layout.hidden);
    QStringList names;
    // The hidden devices are those after the first m_layout.shown items.
    for (std::size_t i = std::size_t(m_layout.shown); i < m_items.size(); ++i)
        names << spoken(m_items[i]);
    m_more->setText(text);
    // e.g. "+2: Mouse, 80%; Keyboard".
    AccessibleElements::setName(m_more, text + QStringLiteral(": ") + names.join(QStringLiteral("; ")));
    ViewTheme::setPlainToolTip(m_more, names.join(QLatin1Char('\n')));
    m_more->setGeometry(x, 0, metrics().moreWidth(m_layout.hidden), h);
}

QSize BluetoothDeviceRow::sizeHint() const
{
    int width = 0;
    int height = QFontMetrics(nameFont()).height();
    for (const Device* device : m_devices) {
        // Each device counts its whole name plus one spacing after it; the final subtraction
        // removes the trailing one, and the max keeps an empty row at width 0.
        width += device->fixedWidth() + kNameSpacing + device->name->sizeHint().width() + kItemSpacing;
        height = std::max({ height, device->name->sizeHint().height(), device->symbol->sizeHint().height() });
    }
    return { std::max(0, width - kItemSpacing), height };
}

QSize BluetoothDeviceRow::minimumSizeHint() const
{
    // A minimum width of 0 lets the card narrow the row; relayout then cuts names or hides
    // devices.
    return { 0, sizeHint().height() };
}

void BluetoothDeviceRow::resizeEvent(QResizeEvent*)
{
    relayout();
}

void BluetoothDeviceRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Fonts and style change the measured widths, so the row is fitted again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}
