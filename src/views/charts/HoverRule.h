#pragma once

#include "common/NamedColor.h"
#include "views/charts/RuleMark.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class ChartView;
class ReadoutItem;

// One line of a read-out box: plain text in a size, weight and named colour,
// optionally after a small coloured dot.
struct ReadoutLine {
    QString text;
    qreal pointSize = 8;
    QFont::Weight weight = QFont::Normal;
    NamedColor color = NamedColor::Secondary;
    std::optional<NamedColor> dot;

    bool operator==(const ReadoutLine&) const = default;
};

// The read-out box: its lines top to bottom, centred or left-aligned.
struct Readout {
    QList<ReadoutLine> lines;
    Qt::AlignmentFlag alignment = Qt::AlignHCenter;
    qreal spacing = 1;

    bool operator==(const Readout&) const = default;
};

// The pointer's mark on a chart: a dashed grey rule at the x of the point
// nearest the pointer (the caller finds it, see nearestIndex) and a small
// box over the rule's top with the lines the caller gives: padded 4, on the
// window colour, corners of radius 4, a faint shadow. The box stays inside
// the chart when the rule is near an edge.
class HoverRule : public QObject {
    Q_OBJECT
public:
    explicit HoverRule(ChartView& view);
    ~HoverRule() override;

    void show(double x, const Readout& readout);
    void hide();

    bool isShown() const;
    double x() const { return m_rule->x(); }
    const Readout& readout() const { return m_readout; }
    QLineF ruleLine() const { return m_rule->line(); }
    // The box in the chart's coordinates (empty when hidden).
    QRectF readoutRect() const;

    static RuleStyle ruleStyle();
    static constexpr qreal kPadding = 4;
    static constexpr qreal kCornerRadius = 4;
    static constexpr qreal kDotSize = 6;

private:
    void layout();
    void applyColors();

    ChartView& m_view;
    RuleMark* m_rule; // a child of this object
    Readout m_readout;
    bool m_shown = false;
    QPointer<ReadoutItem> m_item; // belongs to the chart
};
