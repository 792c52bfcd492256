/*
 * Lays out the items in a grid whose column count follows the available width. place() does the
 * measuring and the placing: it derives the columns from the effective minimum, which is raised to
 * the widest item's least width when columns hold items, and caps them at the maximum count. It
 * then walks the non-empty items row by row, each row as tall as its tallest item. It returns the
 * height needed and, when apply is set, also sets each geometry and stores the count that
 * columns() reports.
 */
#include "views/kit/AdaptiveGridLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

// The minimum is clamped to at least 1 so columnCount's denominator stays positive, and the
// spacing to non-negative; vertical spacing starts equal to horizontal.
AdaptiveGridLayout::AdaptiveGridLayout(qreal minimumColumnWidth, qreal spacing, std::optional<qreal> maximumColumnWidth,
                                       QWidget* parent)
    : ItemListLayout(parent),
      m_minimum(std::max<qreal>(1, minimumColumnWidth)),
      m_spacing(std::max<qreal>(0, spacing)),
      m_maximum(maximumColumnWidth),
      m_verticalSpacing(std::max<qreal>(0, spacing))
{
}

AdaptiveGridLayout* AdaptiveGridLayout::cardRow(QWidget* host, std::initializer_list<QWidget*> cards,
                                                qreal minimumColumnWidth, qreal spacing)
{
    auto* grid = new AdaptiveGridLayout(minimumColumnWidth, spacing, std::nullopt, host);
    grid->setContentsMargins(0, 0, 0, 0);
    // Capping the columns at the card count puts two cards in halves of a wide row instead of
    // leaving empty columns.
    grid->setMaximumColumnCount(int(cards.size()));
    grid->setColumnsHoldItems(true);
    grid->setCellAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (QWidget* card : cards)
        grid->addWidget(card);
    return grid;
}

int AdaptiveGridLayout::columnCount(qreal width, qreal minimumColumnWidth, qreal spacing)
{
    // Non-finite input or a non-positive denominator gives one column. Example: width 300, minimum
    // 140, spacing 16 gives floor(316 / 156) = 2.
    if (!std::isfinite(width) || !std::isfinite(minimumColumnWidth) || minimumColumnWidth + spacing <= 0)
        return 1;
    const double n = std::floor((width + spacing) / (minimumColumnWidth + spacing));
    // The negated test also catches NaN; the cap keeps the int conversion in range.
    if (!(n >= 1))
        return 1;
    return int(std::min(n, 10000.0));
}

qreal AdaptiveGridLayout::columnWidth(qreal width, int columns, qreal spacing, std::optional<qreal> maximumColumnWidth)
{
    columns = std::max(1, columns);
    // Spacing is taken off before sharing: width 300, 2 columns and spacing 16 give 142 each. A
    // maximum only narrows this, and a negative result becomes 0.
    qreal w = (width - spacing * (columns - 1)) / columns;
    if (maximumColumnWidth)
        w = std::min(w, *maximumColumnWidth);
    return std::max<qreal>(0, w);
}

void AdaptiveGridLayout::setMinimumColumnWidth(qreal width)
{
    const qreal minimum = std::max<qreal>(1, width);
    // An unchanged value skips invalidate(); the other setters always invalidate.
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    invalidate();
}

void AdaptiveGridLayout::setVerticalSpacing(qreal spacing)
{
    m_verticalSpacing = std::max<qreal>(0, spacing);
    invalidate();
}

void AdaptiveGridLayout::setCellAlignment(Qt::Alignment alignment)
{
    m_cellAlignment = alignment;
    invalidate();
}

void AdaptiveGridLayout::setMaximumColumnCount(int count)
{
    m_maximumColumns = std::max(0, count);
    invalidate();
}

void AdaptiveGridLayout::setColumnsHoldItems(bool on)
{
    m_columnsHoldItems = on;
    invalidate();
}

qreal AdaptiveGridLayout::effectiveMinimum() const
{
    qreal minimum = m_minimum;
    if (m_columnsHoldItems)
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty())
                minimum = std::max<qreal>(minimum, item->minimumSize().width());
    return minimum;
}

int AdaptiveGridLayout::columns() const
{
    return m_lastColumns;
}

QSize AdaptiveGridLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    int height = 0;
    for (QLayoutItem* item : m_items)
        height = std::max(height, item->minimumSize().height());
    // The least width is one column. The least height is the tallest item's minimum height,
    // counted over all items, empty ones too.
    return QSize(int(std::ceil(effectiveMinimum())) + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize AdaptiveGridLayout::sizeHint() const
{
    // Enough room for every item in one row at the minimum column width.
    const QMargins m = contentsMargins();
    // Example: 5 items, at most 2 columns, minimum 140 and spacing 16 give 2 * 140 + 16 = 296 plus
    // margins.
    int n = std::max<int>(1, int(m_items.size()));
    if (m_maximumColumns > 0)
        n = std::min(n, m_maximumColumns);
    const int width = int(std::ceil(n * effectiveMinimum() + (n - 1) * m_spacing)) + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

int AdaptiveGridLayout::place(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int columns = columnCount(area.width(), effectiveMinimum(), m_spacing);
    if (m_maximumColumns > 0)
        columns = std::min(columns, m_maximumColumns);
    const qreal cellWidth = columnWidth(area.width(), columns, m_spacing, m_maximum);
    // Only a real placement records the count, so measuring passes leave columns() as it was.
    if (apply)
        m_lastColumns = columns;

    // Empty items take no cell, so later items move up to fill the gap.
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            visible.append(item);

    qreal y = area.y();
    bool firstRow = true;
    for (int start = 0; start < visible.size(); start += columns) {
        const int end = std::min<int>(int(visible.size()), start + columns);
        int rowHeight = 0;
        auto itemWidth = [&](QLayoutItem* item) {
            // An item that grows horizontally takes the floored column width; any other takes its
            // size-hint width up to that. No item exceeds its maximum width.
            const int column = int(std::floor(cellWidth));
            bool fills = item->expandingDirections() & Qt::Horizontal;
            if (const QWidget* widget = item->widget())
                fills = fills || (widget->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag);
            const int w = fills ? column : std::min(column, item->sizeHint().width());
            return std::max(0, std::min(w, item->maximumSize().width()));
        };
        for (int i = start; i < end; ++i) {
            QLayoutItem* item = visible.at(i);
            const int w = itemWidth(item);
            // Row height is measured at the width the item will actually get, so wrapping content
            // gets enough height.
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (!firstRow)
            y += m_verticalSpacing;
        firstRow = false;
        if (apply) {
            for (int i = start; i < end; ++i) {
                QLayoutItem* item = visible.at(i);
                const int column = i - start;
                const qreal cellX = area.x() + column * (cellWidth + m_spacing);
                const int w = itemWidth(item);
                // Each item takes the full row height unless its maximum height is smaller; it
                // then sits at the row's top.
                const int h = std::min(rowHeight, item->maximumSize().height());
                qreal x = cellX;
                const Qt::Alignment horizontal = m_cellAlignment & Qt::AlignHorizontal_Mask;
                // Only the horizontal part of the alignment is read; anything other than centre or
                // right/trailing leaves the item at the cell's left.
                if (horizontal & Qt::AlignHCenter)
                    x = cellX + (cellWidth - w) / 2;
                else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
                    x = cellX + cellWidth - w;
                item->setGeometry(QRect(int(std::lround(x)), int(std::lround(y)), w, h));
            }
        }
        y += rowHeight;
    }
    // The height covers all rows, the vertical gaps and the margins, rounded up; with no visible
    // items it is just the margins.
    return int(std::ceil(y - area.y())) + m.top() + m.bottom();
}
