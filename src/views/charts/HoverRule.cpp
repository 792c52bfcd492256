/*
 * Shows the pointer's dashed rule through a RuleMark and a read-out box as a ReadoutItem on the
 * chart. `show` stores the read-out and shows the rule. `layout` runs whenever the rule emits
 * laidOut: it measures every line, stacks them, and centres the box on the rule clamped inside the
 * chart, at the plot's top. `applyColors` reruns `layout` on appearance changes. The chart owns
 * the box, so it is tracked by a QPointer and checked before each use.
 */
#include "views/charts/HoverRule.h"

#include "views/charts/ChartView.h"

#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// The painted box. Lines are laid out once per change, painted as laid out.
class ReadoutItem : public QGraphicsObject {
public:
    using QGraphicsObject::QGraphicsObject;

    // Rectangles are in chart coordinates by the time they are painted. A line without a dot keeps
    // an empty dotRect.
    struct Laid {
        QRectF textRect;
        QRectF dotRect;
        QString text;
        QFont font;
        QColor color;
        QColor dotColor;
    };

    QRectF box;
    QList<Laid> lines;
    QColor background;
    QColor outline;
    QColor shadow;

    // Two points around the box cover the one-point outer shadow ring and its antialiasing.
    QRectF boundingRect() const override { return box.adjusted(-2, -2, 2, 2); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        // A shadow of radius 1 with no offset: a soft edge around the box.
        painter->setPen(Qt::NoPen);
        QColor faint = shadow;
        // A half-alpha ring one point out, then a full-alpha ring half a point out, give the
        // shadow a graded edge.
        faint.setAlphaF(shadow.alphaF() / 2);
        painter->setBrush(faint);
        painter->drawRoundedRect(box.adjusted(-1, -1, 1, 1), HoverRule::kCornerRadius + 1,
                                 HoverRule::kCornerRadius + 1);
        painter->setBrush(shadow);
        painter->drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), HoverRule::kCornerRadius + 0.5,
                                 HoverRule::kCornerRadius + 0.5);
        painter->setBrush(background);
        // A hairline keeps the box apart from a dark chart, where the shadow
        // does not show.
        painter->setPen(QPen(outline, 1));
        // Inset by half a point, the one-wide pen stays inside the box.
        painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), HoverRule::kCornerRadius, HoverRule::kCornerRadius);
        for (const Laid& line : lines) {
            if (!line.dotRect.isEmpty()) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(line.dotColor);
                painter->drawEllipse(line.dotRect);
            }
            painter->setFont(line.font);
            painter->setPen(line.color);
            painter->drawText(line.textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.text);
        }
    }

    void changed()
    {
        prepareGeometryChange();
        update();
    }
};

namespace {
constexpr qreal kReadoutZ = 60;
constexpr qreal kDotGap = 4;
} // namespace

RuleStyle HoverRule::ruleStyle()
{
    return RuleStyle { NamedColor::Gray, 1.0, 1, { 5, 5 } };
}

HoverRule::HoverRule(ChartView& view)
    : QObject(&view)
    , m_view(view)
    , m_rule(new RuleMark(view, 0, ruleStyle()))
    , m_item(new ReadoutItem(view.chart()))
{
    // As a child of this object, the rule is deleted with it.
    m_rule->setParent(this);
    m_item->setZValue(kReadoutZ);
    m_rule->setVisible(false);
    m_item->setVisible(false);
    // Nothing is shown yet, so this layout only hides the box.
    applyColors();
    connect(m_rule, &RuleMark::laidOut, this, &HoverRule::layout);
    connect(&view, &ChartView::appearanceChanged, this, &HoverRule::applyColors);
}

HoverRule::~HoverRule()
{
    // data() is null if the chart already deleted the item, and deleting null does nothing.
    delete m_item.data();
}

void HoverRule::show(double x, const Readout& readout)
{
    m_shown = true;
    m_readout = readout;
    m_rule->setX(x);
    m_rule->setVisible(true); // lays the box out as well
}

void HoverRule::hide()
{
    m_shown = false;
    m_rule->setVisible(false);
    if (m_item)
        m_item->setVisible(false);
}

bool HoverRule::isShown() const
{
    // Shown only while `show` was the last call and the rule itself reports shown.
    return m_shown && m_rule->isShown();
}

QRectF HoverRule::readoutRect() const
{
    return isShown() && m_item ? m_item->box : QRectF();
}

void HoverRule::layout()
{
    if (!m_item)
        return;
    if (!m_shown || !m_rule->isShown()) {
        m_item->setVisible(false);
        return;
    }
    QList<ReadoutItem::Laid> laid;
    qreal width = 0;
    qreal height = 0;
    for (const ReadoutLine& line : m_readout.lines) {
        ReadoutItem::Laid l;
        l.text = line.text;
        l.font = m_view.fontOfSize(line.pointSize, line.weight);
        l.color = m_view.color(line.color);
        const QFontMetricsF metrics(l.font);
        const qreal textWidth = metrics.horizontalAdvance(line.text) + 1;
        // The line is as tall as its text or its dot, whichever is taller.
        const qreal lineHeight = std::max(metrics.height(), line.dot ? kDotSize : 0.0);
        qreal lineWidth = textWidth;
        if (line.dot) {
            l.dotColor = m_view.color(*line.dot);
            // The dot is centred vertically at the line's left.
            l.dotRect = QRectF(0, (lineHeight - kDotSize) / 2, kDotSize, kDotSize);
            lineWidth += kDotSize + kDotGap;
        }
        // The text ends at lineWidth, so right() gives the line's width later. Text 40 wide with a
        // dot: 40+6+4 = 50, text from 10 to 50.
        l.textRect = QRectF(lineWidth - textWidth, 0, textWidth, lineHeight);
        // Spacing goes only between lines, not above the first.
        if (!laid.isEmpty())
            height += m_readout.spacing;
        l.textRect.translate(0, height);
        l.dotRect.translate(0, height);
        height += lineHeight;
        width = std::max(width, lineWidth);
        laid << l;
    }
    // Centre or left-align each line within the widest.
    for (ReadoutItem::Laid& l : laid) {
        const qreal lineWidth = l.textRect.right();
        const qreal shift = m_readout.alignment == Qt::AlignLeft ? 0 : (width - lineWidth) / 2;
        l.textRect.translate(shift + kPadding, kPadding);
        l.dotRect.translate(shift + kPadding, kPadding);
    }
    const QSizeF size(width + 2 * kPadding, height + 2 * kPadding);
    const QLineF rule = m_rule->line();
    const QRectF bounds = m_view.chart()->rect();
    qreal left = rule.x1() - size.width() / 2;
    // Chart 0–300, box 60: a rule at 10 gives −20, clamped to 0; at 290 gives 260, clamped to 240.
    // The max keeps a box wider than the chart at the left edge.
    left = std::clamp(left, bounds.left(), std::max(bounds.left(), bounds.right() - size.width()));
    const QPointF origin(left, m_view.chart()->plotArea().top());
    for (ReadoutItem::Laid& l : laid) {
        l.textRect.translate(origin);
        l.dotRect.translate(origin);
    }
    m_item->lines = laid;
    m_item->box = QRectF(origin, size);
    m_item->changed();
    m_item->setVisible(true);
}

void HoverRule::applyColors()
{
    if (!m_item)
        return;
    m_item->background = m_view.color(NamedColor::WindowBackground);
    m_item->outline = m_view.color(NamedColor::Separator);
    // The shadow stays black at a third opacity in every appearance.
    m_item->shadow = QColor::fromRgbF(0, 0, 0, 0.33);
    layout();
}
