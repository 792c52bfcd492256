/*
 * Paints three small history widgets by hand: a rounded panel with an optional outline, a centred
 * symbol, and a filled dot. Each resolves its colours against the widget's light or dark
 * appearance at paint time, so the setters only store values and call update to repaint.
 */
#include "views/history/HistoryPanel.h"

#include "views/kit/SymbolCatalog.h"

#include <QPainter>
#include <QPainterPath>

HistoryPanel::HistoryPanel(ViewColor fill, std::optional<ViewColor> stroke, qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_stroke(std::move(stroke))
    , m_radius(cornerRadius)
{
}

void HistoryPanel::setColors(ViewColor fill, std::optional<ViewColor> stroke)
{
    m_fill = std::move(fill);
    m_stroke = std::move(stroke);
    update();
}

void HistoryPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    // Inset by half a pixel so the 1-pixel outline, centred on the path, falls wholly inside the
    // widget instead of being clipped at its edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, m_radius, m_radius);
    painter.fillPath(shape, m_fill.resolve(dark));
    // Without a stroke only the fill is painted, with no outline at all.
    if (m_stroke) {
        painter.setPen(QPen(m_stroke->resolve(dark), 1));
        painter.drawPath(shape);
    }
}

HistorySymbol::HistorySymbol(const QString& name, const ViewColor& color, qreal points, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
    , m_points(points)
{
    // The box is a quarter larger than the symbol, leaving an eighth on each side: 16 points give
    // a 20-pixel square.
    const int side = qRound(points * 1.25);
    setFixedSize(side, side);
}

void HistorySymbol::setSymbol(const QString& name, const ViewColor& color)
{
    m_name = name;
    m_color = color;
    update();
}

QSize HistorySymbol::sizeHint() const
{
    // Recomputed from the point size by the same rule as the constructor, so the hint matches the
    // fixed size.
    const int side = qRound(m_points * 1.25);
    return { side, side };
}

void HistorySymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres a square of the symbol's point size in the widget: a 16-point symbol in a 20-pixel
    // box starts at 2, 2.
    const QRectF box((width() - m_points) / 2, (height() - m_points) / 2, m_points, m_points);
    SymbolCatalog::paint(painter, m_name, box, m_color.resolve(ViewTheme::isDark(this)));
}

HistoryDot::HistoryDot(const ViewColor& color, int diameter, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(diameter, diameter);
}

void HistoryDot::setColor(const ViewColor& color)
{
    m_color = color;
    update();
}

void HistoryDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.resolve(ViewTheme::isDark(this)));
    // The circle fills the whole fixed square, so its diameter is the one given to the
    // constructor.
    painter.drawEllipse(QRectF(rect()));
}
