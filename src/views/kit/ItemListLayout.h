#pragma once

#include <QLayout>
#include <QList>

// The item list that every hand-made layout of the kit keeps: it owns its
// items, and adding or taking one invalidates the layout. A layout derives
// from it and places m_items in place(), which also answers the height that
// a width needs.
class ItemListLayout : public QLayout {
public:
    using QLayout::QLayout;
    ~ItemListLayout() override
    {
        while (!m_items.isEmpty())
            delete m_items.takeFirst();
    }

    void addItem(QLayoutItem* item) override
    {
        m_items.append(item);
        invalidate();
    }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem* item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    // Both grow across and trade height for width.
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

protected:
    // Lays the items out in `rect` (moving them only when `apply`) and
    // answers the height used, margins included.
    virtual int place(const QRect& rect, bool apply) const = 0;

    QList<QLayoutItem*> m_items;
};
