#pragma once

#include "views/kit/ItemListLayout.h"

#include <initializer_list>
#include <optional>

// A grid with as many columns as fit: columns = floor((w + spacing) /
// (minimum + spacing)), at least 1, sharing the width equally; with a
// maximum column width, no column grows past it (the columns then start at
// the leading edge). Items fill the columns in order, row by row; each row
// is as tall as its tallest item (height-for-width honoured). Within its
// cell an item takes the column's width, or its own when its horizontal
// size policy does not grow, placed by the cell alignment.
//
//     auto* grid = new AdaptiveGridLayout(140, 16, 200);  // min, spacing, max
//     grid->setVerticalSpacing(16);
//     grid->setCellAlignment(Qt::AlignLeading);
//     for (QWidget* cell : cells) grid->addWidget(cell);
class AdaptiveGridLayout : public ItemListLayout {
    Q_OBJECT
public:
    explicit AdaptiveGridLayout(qreal minimumColumnWidth, qreal spacing = 8,
                                std::optional<qreal> maximumColumnWidth = std::nullopt, QWidget* parent = nullptr);

    // A row of cards on `host`: side by side in equal columns, or one above
    // the other where the row has no room for two columns at least
    // `minimumColumnWidth` wide and as wide as each card's least width.
    static AdaptiveGridLayout* cardRow(QWidget* host, std::initializer_list<QWidget*> cards, qreal minimumColumnWidth,
                                       qreal spacing);

    // The pure rules, for tests and for views that lay out by hand.
    static int columnCount(qreal width, qreal minimumColumnWidth, qreal spacing);
    static qreal columnWidth(qreal width, int columns, qreal spacing, std::optional<qreal> maximumColumnWidth);

    qreal minimumColumnWidth() const { return m_minimum; }
    // A grid of items that must not be cut (badges, chips) sets it to its
    // widest item.
    void setMinimumColumnWidth(qreal width);
    std::optional<qreal> maximumColumnWidth() const { return m_maximum; }
    qreal horizontalSpacing() const { return m_spacing; }
    qreal verticalSpacing() const { return m_verticalSpacing; }
    void setVerticalSpacing(qreal spacing);
    Qt::Alignment cellAlignment() const { return m_cellAlignment; }
    void setCellAlignment(Qt::Alignment alignment);
    // At most this many columns, however wide (0: no limit): a pair of
    // cards stands side by side in halves of a wide row, or one above the
    // other where two columns do not fit.
    int maximumColumnCount() const { return m_maximumColumns; }
    void setMaximumColumnCount(int count);
    // Columns never narrower than the least width of any of the items
    // (cards whose texts must not be cut), and the least width of the grid
    // that of its widest item.
    void setColumnsHoldItems(bool on);

    // Columns at the layout's current width.
    int columns() const;

    QSize minimumSize() const override;
    QSize sizeHint() const override;

private:
    int place(const QRect& rect, bool apply) const override;

    qreal m_minimum;
    qreal m_spacing;
    std::optional<qreal> m_maximum;
    qreal m_verticalSpacing;
    Qt::Alignment m_cellAlignment = Qt::AlignHCenter;
    int m_maximumColumns = 0;
    bool m_columnsHoldItems = false;
    // The least column width: the minimum, or the widest item's least width.
    qreal effectiveMinimum() const;
    mutable int m_lastColumns = 1;
};
