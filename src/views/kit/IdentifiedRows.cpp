#include "views/kit/IdentifiedRows.h"

#include "views/kit/AccessibleAnnouncement.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace IdentifiedRows {

namespace {
// Room left between a row brought into view and the area's edge.
constexpr int kShownMargin = 20;
} // namespace

Placement place(const QList<qint64>& shown, int keyboard, const QList<qint64>& ids)
{
    Placement placed;
    placed.widgetOfRow.fill(-1, ids.size());
    QList<bool> taken(shown.size(), false);
    // The keyboard's widget first: with its row wherever that went, or, its
    // row gone, in its place with the row there now.
    if (keyboard >= 0 && keyboard < shown.size() && !ids.isEmpty()) {
        qsizetype row = ids.indexOf(shown[keyboard]);
        if (row < 0) {
            row = std::min<qsizetype>(keyboard, ids.size() - 1);
            placed.keyboardsRowReplaced = true;
        }
        placed.widgetOfRow[row] = keyboard;
        taken[keyboard] = true;
    }
    // The others keep their rows where these are still listed...
    for (qsizetype widget = 0; widget < shown.size(); ++widget) {
        if (taken[widget])
            continue;
        const qsizetype row = ids.indexOf(shown[widget]);
        if (row >= 0 && placed.widgetOfRow[row] < 0) {
            placed.widgetOfRow[row] = static_cast<int>(widget);
            taken[widget] = true;
        }
    }
    // ...and the rest take the rows left, in order.
    qsizetype free = 0;
    for (int& widget : placed.widgetOfRow) {
        if (widget >= 0)
            continue;
        while (free < shown.size() && taken[free])
            ++free;
        if (free < shown.size()) {
            widget = static_cast<int>(free);
            taken[free] = true;
        }
    }
    for (qsizetype widget = 0; widget < shown.size(); ++widget) {
        if (!taken[widget])
            placed.unused.append(static_cast<int>(widget));
    }
    return placed;
}

int keyboardsWidget(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        if (widgets[i] && widgets[i]->window()->focusWidget() == widgets[i])
            return static_cast<int>(i);
    }
    return -1;
}

void order(QBoxLayout* layout, const QList<QWidget*>& widgets)
{
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        QWidget* widget = widgets[i];
        const QLayoutItem* item = layout->itemAt(static_cast<int>(i));
        if (item && item->widget() == widget)
            continue;
        layout->removeWidget(widget);
        layout->insertWidget(static_cast<int>(i), widget);
    }
    // Raised in turn, each goes to the end of its parent's children.
    const auto misplaced = [&widgets] {
        QWidget* parent = widgets.isEmpty() ? nullptr : widgets.first()->parentWidget();
        if (!parent)
            return false;
        qsizetype next = 0;
        for (const QObject* child : parent->children()) {
            if (next < widgets.size() && child == widgets[next])
                ++next;
            else if (std::find(widgets.cbegin(), widgets.cend(), child) != widgets.cend())
                return true;
        }
        return false;
    };
    if (misplaced()) {
        for (QWidget* widget : widgets)
            widget->raise();
    }
}

void tellReplaced(QWidget* row)
{
    if (row && row->hasFocus())
        AccessibleAnnouncement::announce(row, row->accessibleName());
}

void keepShown(QWidget* row)
{
    if (!row || !row->isVisible())
        return;
    QScrollArea* area = nullptr;
    for (QWidget* up = row->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    if (!area)
        return;
    const auto whole = [row](const QScrollArea& in) {
        const QWidget* viewport = in.viewport();
        return viewport->rect().contains(QRect(row->mapTo(viewport, QPoint(0, 0)), row->size()));
    };
    if (!whole(*area))
        return;
    // After the layout that moves the rows, which was asked for first.
    QMetaObject::invokeMethod(
        row,
        [row, area = QPointer<QScrollArea>(area), whole] {
            if (area && row->isVisible() && !whole(*area))
                area->ensureWidgetVisible(row, 0, kShownMargin);
        },
        Qt::QueuedConnection);
}

} // namespace IdentifiedRows
