#include "views/charts/RuleMark.h"

#include "views/charts/ChartView.h"
#include "views/charts/DevicePixels.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QValueAxis>

#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

// The painted rule: a line, and the annotation text.
class RuleItem : public QGraphicsObject {
public:
    using QGraphicsObject::QGraphicsObject;

    QLineF line;
    QRectF textRect;
    QString text;
    // The line's colour, its width and dashes in points; the pen draws it
    // only where the painter turns what it paints.
    QColor lineColor;
    qreal width = 1;
    QList<qreal> dash;
    QPen pen;
    QFont font;
    QColor textColor;
    // Behind a text that lies over the plot, so that the lines under it
    // do not run through it.
    bool backed = false;
    QColor backing;

    QRectF boundingRect() const override
    {
        // Rounding to the device's pixels may move the line by one.
        const qreal w = width + 1;
        return QRectF(line.p1(), line.p2()).normalized().adjusted(-w, -w, w, w).united(textRect);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        paintLine(*painter);
        if (!text.isEmpty()) {
            if (backed) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(backing);
                painter->drawRoundedRect(textRect, 3, 3);
            }
            painter->setFont(font);
            painter->setPen(textColor);
            painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
        }
    }

    // The rule on whole device pixels, as the chart's grid is drawn: its
    // column is the one a grid line at the same x takes, and its dashes
    // begin and end on pixel rows.
    void paintLine(QPainter& painter) const
    {
        const std::optional<DevicePixels> pixels = DevicePixels::of(painter);
        if (!pixels) {
            painter.setPen(pen);
            painter.drawLine(line);
            return;
        }
        const qreal across = pixels->widthInPixels(width);
        // The grid's column is the middle one of a line an odd number of
        // pixels wide, the one left of the middle of an even one.
        const qreal left = pixels->column(line.x1()) - std::floor((across - 1) / 2);
        const qreal top = pixels->row(std::min(line.y1(), line.y2()));
        const qreal bottom = pixels->row(std::max(line.y1(), line.y2()));
        painter.save();
        painter.setPen(Qt::NoPen);
        if (dash.size() < 2) {
            pixels->fill(painter, left, top, left + across, bottom, lineColor);
        } else {
            std::vector<qreal> lengths;
            for (const qreal d : dash)
                lengths.push_back(pixels->heightInPixels(d));
            qreal y = top;
            for (std::size_t i = 0; y < bottom; i = (i + 1) % lengths.size()) {
                const qreal end = std::min(bottom, y + lengths[i]);
                if (i % 2 == 0)
                    pixels->fill(painter, left, y, left + across, end, lineColor);
                y = end;
            }
        }
        painter.restore();
    }

    void setGeometry(const QLineF& l, const QRectF& t, bool overPlot)
    {
        prepareGeometryChange();
        line = l;
        textRect = t;
        backed = overPlot;
        update();
    }
};

namespace {
constexpr qreal kRuleZ = 50;
constexpr qreal kAnnotationGap = 3;
} // namespace

RuleMark::RuleMark(ChartView& view, double x, const RuleStyle& style, const QString& annotation,
                   Qt::AlignmentFlag annotationAlignment)
    : QObject(&view)
    , m_view(view)
    , m_x(x)
    , m_style(style)
    , m_annotation(annotation)
    , m_alignment(annotationAlignment)
    , m_item(new RuleItem(view.chart()))
{
    m_item->setZValue(kRuleZ);
    m_item->text = annotation;
    applyColors();
    connect(view.chart(), &QChart::plotAreaChanged, this, &RuleMark::layout);
    connect(&view, &ChartView::appearanceChanged, this, &RuleMark::applyColors);
    // The axis range moves the rule as well; axes may come after the rule.
    const auto followAxes = [this] {
        if (auto* axis = qobject_cast<QValueAxis*>(m_view.xAxis()))
            connect(axis, &QValueAxis::rangeChanged, this, &RuleMark::layout, Qt::UniqueConnection);
        layout();
    };
    connect(view.chart(), &QChart::plotAreaChanged, this, followAxes);
    followAxes();
}

RuleMark::~RuleMark()
{
    // Unless the chart went first and took the item with it.
    delete m_item.data();
}

void RuleMark::setX(double x)
{
    m_x = x;
    layout();
}

void RuleMark::setVisible(bool visible)
{
    m_visible = visible;
    layout();
}

void RuleMark::keepClearOf(const RuleMark& other)
{
    m_clearOf = &other;
    connect(&other, &RuleMark::laidOut, this, &RuleMark::layout, Qt::UniqueConnection);
    layout();
}

bool RuleMark::isShown() const
{
    return m_item && m_item->isVisible();
}

QLineF RuleMark::line() const
{
    return isShown() ? m_item->line : QLineF();
}

QRectF RuleMark::annotationRect() const
{
    return isShown() ? m_item->textRect : QRectF();
}

void RuleMark::layout()
{
    if (!m_item)
        return;
    const std::optional<qreal> px = m_view.chartX(m_x);
    if (!m_visible || !px) {
        m_item->setVisible(false);
        emit laidOut();
        return;
    }
    const QRectF plot = m_view.chart()->plotArea();
    QRectF text;
    bool overPlot = false;
    if (!m_annotation.isEmpty()) {
        const QFontMetricsF metrics(m_item->font);
        const QSizeF size(metrics.horizontalAdvance(m_annotation) + 1, metrics.height());
        const qreal after = *px + kAnnotationGap;
        const qreal before = *px - kAnnotationGap - size.width();
        const QRectF bounds = m_view.chart()->rect();
        // Where the text starts on one side of the rule (or centred on it),
        // whole within the chart: beside a rule near an edge of the plot the
        // text goes to the rule's other side (or, centred, moves inside).
        const auto place = [&](Qt::AlignmentFlag alignment) {
            qreal left = *px - size.width() / 2;
            if (alignment == Qt::AlignLeft)
                left = after;
            else if (alignment == Qt::AlignRight)
                left = before;
            if (left + size.width() > bounds.right())
                left = alignment == Qt::AlignLeft ? before : bounds.right() - size.width();
            if (left < bounds.left())
                left = alignment == Qt::AlignRight ? after : bounds.left();
            // The other side may not have the room either: inside, as near as it goes.
            return std::max(bounds.left(), std::min(left, bounds.right() - size.width()));
        };
        // Above the plot, its foot on the rule's top.
        text = QRectF(QPointF(place(m_alignment), plot.top() - size.height()), size);
        const QRectF taken = m_clearOf && m_clearOf->isShown() ? m_clearOf->annotationRect() : QRectF();
        if (!taken.isEmpty() && text.intersects(taken)) {
            const Qt::AlignmentFlag otherSide = m_alignment == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft;
            const QRectF beside(QPointF(place(otherSide), text.top()), size);
            if (!beside.intersects(taken)) {
                text = beside;
            } else {
                // Both sides are taken: down into the plot, under the other's
                // text, on its own side of the rule.
                text.moveTop(std::max(plot.top(), taken.bottom()) + 1);
                overPlot = true;
            }
        }
    }
    m_item->setGeometry(QLineF(*px, plot.top(), *px, plot.bottom()), text, overPlot);
    m_item->setVisible(true);
    emit laidOut();
}

void RuleMark::applyColors()
{
    if (!m_item)
        return;
    QColor color = m_view.color(m_style.color);
    QPen pen(m_view.color(m_style.color, m_style.opacity), m_style.width);
    pen.setCapStyle(Qt::FlatCap);
    if (!m_style.dash.isEmpty()) {
        QList<qreal> pattern;
        for (const qreal d : m_style.dash)
            pattern << d / m_style.width;
        pen.setDashPattern(pattern);
    }
    m_item->pen = pen;
    m_item->lineColor = pen.color();
    m_item->width = m_style.width;
    m_item->dash = m_style.dash;
    m_item->textColor = color;
    m_item->backing = m_view.color(NamedColor::ControlBackground, 0.85);
    m_item->font = m_view.fontOfSize(kAnnotationPointSize, QFont::DemiBold);
    if (!m_annotation.isEmpty())
        m_view.reserveTopRoom(QFontMetricsF(m_item->font).height());
    m_item->update();
    layout();
}
