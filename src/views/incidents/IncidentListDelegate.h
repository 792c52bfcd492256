#pragma once

#include <QStyledItemDelegate>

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

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
