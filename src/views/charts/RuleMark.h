#pragma once

#include "common/NamedColor.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QLineF>
#include <QRectF>

class ChartView;
class RuleItem;

// How a rule is drawn: a vertical line over the whole plot height, its width
// and dashes in points, each taken to whole device pixels.
struct RuleStyle {
    NamedColor color = NamedColor::Gray;
    qreal opacity = 1.0;
    qreal width = 1;
    QList<qreal> dash { 5, 5 }; // on, off, … in points; empty for a solid line
};

// A vertical rule at an x value across the plot, on whole device pixels as
// the chart's grid is (a rule and a grid line at one x take one column), with
// an optional short annotation above its top in the rule's colour (9 pt
// semibold; the chart makes room for it above the plot): beside the rule
// to the right (AlignLeft: the text's leading edge on the rule), to the left
// (AlignRight) or centred on it; where that side leaves the chart, the text
// goes to the rule's other side, so it is never cut. It moves with the plot
// area and with the axis range, and hides while its x lies outside the axis.
//
// A mark can keep its annotation clear of another mark's: where its own side
// of the rule would put the text on the other's, it takes the rule's other
// side, and where that is taken too, it goes down into the plot, just under
// the other's text, on a patch of the card's colour that keeps the lines
// under it from running through it. It is placed again whenever the other
// moves.
class RuleMark : public QObject {
    Q_OBJECT
public:
    RuleMark(ChartView& view, double x, const RuleStyle& style, const QString& annotation = {},
             Qt::AlignmentFlag annotationAlignment = Qt::AlignLeft);
    ~RuleMark() override;

    void setX(double x);
    double x() const { return m_x; }
    void setVisible(bool visible);
    void keepClearOf(const RuleMark& other);

    // Where it stands now, in the chart's coordinates (empty when hidden).
    bool isShown() const;
    QLineF line() const;
    QRectF annotationRect() const;
    const QString& annotation() const { return m_annotation; }

    static constexpr qreal kAnnotationPointSize = 9;

signals:
    // Placed again: the plot, the axis range or the x changed.
    void laidOut();

private:
    void layout();
    void applyColors();

    ChartView& m_view;
    double m_x;
    RuleStyle m_style;
    QString m_annotation;
    Qt::AlignmentFlag m_alignment;
    bool m_visible = true;
    QPointer<const RuleMark> m_clearOf;
    QPointer<RuleItem> m_item; // belongs to the chart
};
