/*
 * Lays out items in wrapping lines. place first breaks the items into lines using their natural
 * widths, or their least widths for items that grow. It then gives each line's leftover width to
 * its growing items, and finally stacks the lines with vertical spacing. The same pass measures
 * height when apply is false and sets geometries when it is true. minimumSize assumes one item per
 * line, while sizeHint assumes all items on a single line.
 */
#include "views/kit/FlowRowLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

// An item counts as growing if it reports horizontal expansion or its widget's horizontal policy
// carries the expand flag.
bool grows(const QLayoutItem* item)
{
    if (item->expandingDirections() & Qt::Horizontal)
        return true;
    if (const QWidget* widget = item->widget())
        return widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    return false;
}

// A widget whose natural width is its most (QSizePolicy::Maximum): it may
// be narrower, as a text that is cut with an ellipsis.
bool mayNarrow(const QLayoutItem* item)
{
    const QWidget* widget = item->widget();
    return widget && widget->sizePolicy().horizontalPolicy() == QSizePolicy::Maximum;
}

// Items that trade height for width are measured at their placed width; the result is clamped to
// the item's height limits.
int heightAt(const QLayoutItem* item, int width)
{
    const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::clamp(h, item->minimumSize().height(), item->maximumSize().height());
}

} // namespace

FlowRowLayout::FlowRowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : ItemListLayout(parent), m_horizontal(std::max(0, horizontalSpacing)), m_vertical(std::max(0, verticalSpacing))
{
}

void FlowRowLayout::setItemAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

QSize FlowRowLayout::minimumSize() const
{
    // Every item may have a line of its own. An item keeps its natural
    // width, unless it grows, wraps or may be narrower: a wrapping text
    // narrows down to its own least width and takes more lines.
    QSize least(0, 0);
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const bool narrows = grows(item) || item->hasHeightForWidth() || mayNarrow(item);
        const int w = narrows ? item->minimumSize().width() : item->sizeHint().width();
        // Taking the maximum with the least width means a natural width below the minimum never
        // wins.
        least = least.expandedTo(QSize(std::max(w, item->minimumSize().width()), item->minimumSize().height()));
    }
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowRowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Spacing is counted only between shown items, e.g. widths 50, 60 and 70 with spacing 8 give
    // 196 plus margins.
    return { width + std::max(0, shown - 1) * m_horizontal + m.left() + m.right(), height + m.top() + m.bottom() };
}

int FlowRowLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int lineWidth = std::max(0, area.width());
    struct Placed {
        QLayoutItem* item;
        int x;
        int width;
    };
    // Lines first, each growing item at its least width; then what is left
    // of a line goes to its growing items.
    QList<QList<Placed>> lines;
    QList<Placed> line;
    int used = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // A natural width wider than the line is cut to the line's width.
        const int natural = std::min(item->sizeHint().width(), lineWidth);
        const int width = grows(item) ? std::min(std::max(item->minimumSize().width(), 0), lineWidth) : natural;
        // A line breaks only after it already holds an item, so an over-wide item still gets a
        // line of its own.
        if (!line.isEmpty() && used + m_horizontal + width > lineWidth) {
            lines.append(line);
            line.clear();
        }
        // used tracks the line's width so far, including the spacing before each item after the
        // first.
        used = line.isEmpty() ? width : used + m_horizontal + width;
        line.append({ item, 0, width });
    }
    if (!line.isEmpty())
        lines.append(line);
    for (QList<Placed>& items : lines) {
        int total = 0;
        int growing = 0;
        for (const Placed& placed : items) {
            total += placed.width;
            growing += grows(placed.item) ? 1 : 0;
        }
        // Leftover width, e.g. a 300-wide line with items of 80 and 100 (the second growing) and
        // spacing 10 leaves 110, so the growing item ends at 210.
        int left = std::max(0, lineWidth - total - m_horizontal * int(items.size() - 1));
        int x = 0;
        for (Placed& placed : items) {
            if (grows(placed.item) && growing > 0) {
                // Each growing item takes an even share of what is still left, so the last one
                // gets the remainder: 7 split between two gives 3, then 4.
                const int share = left / growing;
                placed.width += share;
                left -= share;
                --growing;
            }
            // Capping at the maximum width can leave part of the line empty; that part is not
            // passed on to other items.
            placed.width = std::min(placed.width, placed.item->maximumSize().width());
            placed.x = x;
            x += placed.width + m_horizontal;
        }
    }

    int y = area.top();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            y += m_vertical;
        // A line is as tall as its tallest item at its placed width.
        int height = 0;
        for (const Placed& placed : lines[i])
            height = std::max(height, heightAt(placed.item, placed.width));
        if (apply) {
            for (const Placed& placed : lines[i]) {
                const int h = std::min(height, heightAt(placed.item, placed.width));
                // Without vertical centring, shorter items sit at the top of the line.
                const int top = m_alignment & Qt::AlignVCenter ? y + (height - h) / 2 : y;
                placed.item->setGeometry(QRect(area.left() + placed.x, top, placed.width, h));
            }
        }
        y += height;
    }
    // Only an applied pass updates lineCount, so measuring passes leave it unchanged.
    if (apply)
        m_lines = int(lines.size());
    const QMargins m = contentsMargins();
    // The height used, plus top and bottom margins; with no shown items this is just the margins.
    return y - area.top() + m.top() + m.bottom();
}
