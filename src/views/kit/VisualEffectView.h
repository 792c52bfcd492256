#pragma once

#include <QWidget>

// The backdrop behind the popover's content. The desktop offers no blur of
// what lies behind a window, so the backdrop is the window colour of the
// popover's appearance, filling the whole widget (it never changes after it
// is made, except to follow light and dark).
//
//     auto* backdrop = new VisualEffectView(dashboard);   // first child, under the content
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    explicit VisualEffectView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
