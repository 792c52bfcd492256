#pragma once

#include "views/kit/ItemListLayout.h"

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
    mutable int m_lastColumns = 1;
};
