/*
 * Draws plain-text labels, shipped symbols and separator lines in view colours, redrawing them or
 * resetting their palette when the light or dark appearance changes. When a TintedLabel breaks
 * words anywhere, it lays out and paints its text itself through breakLines, which also supplies
 * its height at a given width; otherwise QLabel does both. Heights for the last few widths are
 * cached and cleared whenever the wrap mode changes. SymbolView registers the symbol resources
 * before it draws one.
 */
#include "views/incidents/TintedLabel.h"

#include "views/kit/SymbolCatalog.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace {

// Lays `text` out in lines of `width`, breaking at word boundaries where it
// can and anywhere else where a word is wider than a line; calls `line` for
// each laid out line and answers the height of them all.
template <typename PerLine>
qreal breakLines(QTextLayout& layout, const QString& text, const QFont& font, qreal width, PerLine line)
{
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const QFontMetricsF metrics(font);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        // The width never drops below 1, so a label squeezed narrower than its margins still lays
        // out one glyph per line and the loop always ends.
        l.setLineWidth(std::max<qreal>(1, width));
        l.setPosition(QPointF(0, y));
        // Each line advances by at least the font's own height plus leading, so a line that is
        // empty or short still takes a full text line.
        y += std::max(l.height(), metrics.height()) + metrics.leading();
        line(l);
    }
    layout.endLayout();
    return y;
}

} // namespace

// Q_INIT_RESOURCE has to be used outside any namespace, so this file-level helper wraps it for
// ensureIncidentSymbols.
static void initIncidentSymbolResources()
{
    Q_INIT_RESOURCE(incident_symbols);
}

void ensureIncidentSymbols()
{
    // A function-local static is initialised exactly once, even with concurrent callers, so the
    // resources are registered a single time however often this is called.
    static const bool done = [] {
        initIncidentSymbolResources();
        return true;
    }();
    (void)done;
}

TintedLabel::TintedLabel(const QString& text, double points, QFont::Weight weight, ViewColor color,
                         ViewTheme::FontDesign design, QWidget* parent)
    : WrappingLabel(parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(ViewTheme::font(points, weight, design));
    ViewTheme::onAppearanceChange(this, [this](bool dark) { applyColor(dark); });
    // Sets the colour for the current appearance; the hook above handles later changes.
    applyColor(ViewTheme::isDark(this));
}

void TintedLabel::setColor(const ViewColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColor(ViewTheme::isDark(this));
}

void TintedLabel::setWrapAnywhere(bool on)
{
    if (on == m_wrapAnywhere)
        return;
    m_wrapAnywhere = on;
    // Breaking anywhere needs word wrap on, because breaksAnywhere tests both flags; turning it
    // off leaves word wrap as it was.
    if (on)
        setWordWrap(true);
    // Cached heights were measured under the other wrap mode and would be wrong.
    m_measured.clear();
    updateGeometry();
    update();
}

QSize TintedLabel::minimumSizeHint() const
{
    if (!breaksAnywhere())
        return QLabel::minimumSizeHint();
    // A few letters wide: any word breaks to fit.
    const QMargins m = contentsMargins();
    // Four widths of "M" plus the horizontal margins; taking the smaller of this and the natural
    // width keeps a short text from asking for more than it needs.
    const int letters = QFontMetrics(font()).horizontalAdvance(QStringLiteral("MMMM")) + m.left() + m.right();
    const QSize natural = sizeHint(); // one line high
    return { std::min(natural.width(), letters), natural.height() };
}

int TintedLabel::wrappedHeight(int width) const
{
    const QMargins m = contentsMargins();
    QTextLayout layout;
    // Only the total height is needed here, so the per-line callback does nothing.
    const qreal height = breakLines(layout, text(), font(), width - m.left() - m.right(), [](QTextLine&) {});
    return static_cast<int>(std::ceil(height)) + m.top() + m.bottom();
}

void TintedLabel::paintEvent(QPaintEvent* event)
{
    if (!breaksAnywhere()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    QTextLayout layout;
    // Maps leading and trailing alignment to left or right for right-to-left layouts before lines
    // are placed.
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    const qreal height = breakLines(layout, text(), font(), area.width(), [&](QTextLine& line) {
        qreal x = 0;
        if (horizontal & Qt::AlignHCenter)
            x = (area.width() - line.naturalTextWidth()) / 2;
        else if (horizontal & Qt::AlignRight)
            x = area.width() - line.naturalTextWidth();
        line.setPosition(QPointF(x, line.position().y()));
    });
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += std::max<qreal>(0, (area.height() - height) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max<qreal>(0, area.height() - height);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    layout.draw(&p, QPointF(area.left(), top));
}

int TintedLabel::heightForWidth(int width) const
{
    // Without word wrap the height does not depend on width and is not cached.
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    const QMargins contents = contentsMargins();
    // A hit requires every input that affects the layout to match, so a change to text, font or
    // margins misses and is measured again.
    for (const Measured& m : m_measured) {
        if (m.width == width && m.text == text() && m.font == font() && m.contents == contents && m.margin == margin()
            && m.indent == indent())
            return m.height;
    }
    const int height = breaksAnywhere() ? wrappedHeight(width) : QLabel::heightForWidth(width);
    constexpr std::size_t kRemembered = 4;
    // Drops the oldest entry once four are held, so at most four widths are remembered.
    if (m_measured.size() >= kRemembered)
        m_measured.erase(m_measured.begin());
    m_measured.push_back({ width, text(), font(), contents, margin(), indent(), height });
    return height;
}

void TintedLabel::applyColor(bool dark)
{
    QPalette p = palette();
    // paintEvent draws with WindowText; Text is given the same colour for the QLabel path.
    p.setColor(QPalette::WindowText, m_color.resolve(dark));
    p.setColor(QPalette::Text, m_color.resolve(dark));
    setPalette(p);
}

SymbolView::SymbolView(const QString& symbol, double points, ViewColor color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_points(points), m_color(color)
{
    ensureIncidentSymbols();
    // Clicks pass through the symbol to the widget beneath it.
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
    // For example, 7 points gives a side of ceil(8.4) = 9, and the width is widened to the box
    // width when one is set.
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
    // The symbol is drawn at 1.1 times points and centred, so a 7-point symbol in a 9 by 9 widget
    // gets a 7.7 square offset by 0.65 on each side.
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    SymbolCatalog::paint(p, m_symbol, box, m_color.resolve(ViewTheme::isDark(this)));
}

SeparatorLine::SeparatorLine(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    // One pixel high and stretching to the width it is given.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ViewTheme::onAppearanceChange(this, [this](bool) { update(); });
}

void SeparatorLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ViewTheme::color(this, NamedColor::Separator));
}
