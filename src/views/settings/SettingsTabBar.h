#pragma once

#include "views/kit/AccessibleElement.h"

#include <QAbstractButton>
#include <QWidget>
#include <vector>

struct SettingsTab;

// The row of tab items above the settings pages: each a symbol over its
// label. At most one is selected; none while the stored tab names no tab.
// Read as a list of page tabs, the selected one marked selected.
//
// The bar is one stop of the Tab key: the selected tab (the first while
// none is) takes the focus, and the arrow keys, Home and End choose another
// tab and take the focus to it. A tab never takes the focus from a click,
// so a tab with the focus shows its ring.
class SettingsTabBar final : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    explicit SettingsTabBar(QWidget* parent = nullptr);

    // -1 selects none. Silent.
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QAbstractButton* button(int index) const;
    int count() const { return static_cast<int>(m_buttons.size()); }

    // The tabs on one line; at least one tab wide, the others on lines below.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QString accessibleText() const override { return {}; }
    bool accessibleCombinesChildren() const override { return false; }

signals:
    // The user chose the tab at this position.
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int lineWidth() const;

    class FlowRowLayout* m_flow = nullptr;
    std::vector<QAbstractButton*> m_buttons;
    int m_current = -1;
};
