#pragma once

#include "views/kit/AccessibleElement.h"

#include <QStringList>
#include <QWidget>

// A row of exclusive segments, one of which (or none) is selected. Only a
// choice of the user's (a click, or an arrow key with the focus) emits
// activated(); setCurrentIndex() is silent. Assistive technologies read it
// as a group of radio buttons named by its own accessible name or, without
// one, by its parent's (the setting row's title); the selected segment is
// checked and holds the focus, from the moment the control takes it. The
// arrows move the choice, as in a radio group.
class SegmentedControl final : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& texts, QWidget* parent = nullptr);

    QStringList texts() const { return m_texts; }
    void setTexts(const QStringList& texts);

    // -1 while no segment is selected.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    QRect segmentRect(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleText() const override;
    QString accessibleValueText() const override { return m_texts.value(m_current); }
    bool accessibleCombinesChildren() const override { return false; }
    int accessibleItemCount() const override { return static_cast<int>(m_texts.size()); }
    Item accessibleItem(int index) const override;
    void pressAccessibleItem(int index) override { choose(index); }

signals:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int segmentAt(const QPoint& point) const;
    void choose(int index);

    QStringList m_texts;
    int m_current = -1;
    int m_pressed = -1;
};
