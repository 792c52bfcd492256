#include "views/incidents/TintedLabel.h"

#include "views/kit/SymbolCatalog.h"

#include <QPainter>
#include <cmath>

static void initIncidentSymbolResources()
{
    Q_INIT_RESOURCE(incident_symbols);
}

void ensureIncidentSymbols()
{
    static const bool done = [] {
        initIncidentSymbolResources();
        return true;
    }();
    (void)done;
}

TintedLabel::TintedLabel(const QString& text, double points, QFont::Weight weight, ViewColor color,
                         ViewTheme::FontDesign design, QWidget* parent)
    : QLabel(parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(ViewTheme::font(points, weight, design));
    ViewTheme::onAppearanceChange(this, [this](bool dark) { applyColor(dark); });
    applyColor(ViewTheme::isDark(this));
}

void TintedLabel::setColor(const ViewColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColor(ViewTheme::isDark(this));
}

int TintedLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    const QMargins contents = contentsMargins();
    for (const Measured& m : m_measured) {
        if (m.width == width && m.text == text() && m.font == font() && m.contents == contents && m.margin == margin()
            && m.indent == indent())
            return m.height;
    }
    const int height = QLabel::heightForWidth(width);
    constexpr std::size_t kRemembered = 4;
    if (m_measured.size() >= kRemembered)
        m_measured.erase(m_measured.begin());
    m_measured.push_back({ width, text(), font(), contents, margin(), indent(), height });
    return height;
}

void TintedLabel::applyColor(bool dark)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color.resolve(dark));
    p.setColor(QPalette::Text, m_color.resolve(dark));
    setPalette(p);
}

SymbolView::SymbolView(const QString& symbol, double points, ViewColor color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_points(points), m_color(color)
{
    ensureIncidentSymbols();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ViewTheme::onAppearanceChange(this, [this](bool) { update(); });
}

void SymbolView::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(const ViewColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolView::setBoxWidth(int width)
{
    m_boxWidth = width;
    updateGeometry();
}

QSize SymbolView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_points * 1.2));
    return { std::max(side, m_boxWidth), side };
}

void SymbolView::paintEvent(QPaintEvent*)
{
    if (m_symbol.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = m_points * 1.1;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    SymbolCatalog::paint(p, m_symbol, box, m_color.resolve(ViewTheme::isDark(this)));
}

SeparatorLine::SeparatorLine(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ViewTheme::onAppearanceChange(this, [this](bool) { update(); });
}

void SeparatorLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ViewTheme::color(this, NamedColor::Separator));
}
