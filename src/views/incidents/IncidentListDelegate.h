#pragma once

#include <QFont>
#include <QRectF>
#include <QStyledItemDelegate>
#include <vector>

struct IncidentListRowPresentation;

// Draws one incident group row: the kind's symbol, the title line with its
// badges, the start and the duration.
class IncidentListDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int rowHeight = 62;
    // The start and duration of a selected row: the label colour at this
    // opacity over the accent fill.
    static constexpr double kSelectedSecondaryOpacity = 0.72;

    // Where the title line's pieces go in a text column starting at `left`
    // and ending at `right`, with the title line's top at `top`. Every badge
    // keeps its place at its natural width; the title gives way (elided)
    // to them.
    struct TitleLine {
        QString title;               // as drawn, elided when short of room
        QRectF titleRect;
        std::vector<QRectF> badges;  // one per badge of the row, in order
    };
    static TitleLine layoutTitleLine(const IncidentListRowPresentation& row, const QFont& base, qreal left,
                                     qreal right, qreal top);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
