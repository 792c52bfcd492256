#pragma once

#include <QAccessibleWidget>
#include <QList>

// A widget's accessible interface that offers readers the child widgets
// shown with it alone. Qt offers every child widget, hidden ones too (a
// banner of a mode not in use, a loading look that went, a notice with
// nothing to say): they are not on screen, and readers get none of them.
class ShownChildrenAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // The child widgets readers get of `widget`: the ones Qt would offer
    // (no window, menu or focus frame) that are not hidden.
    static QList<QWidget*> shownChildren(const QWidget* widget);
};
