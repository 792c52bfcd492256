#pragma once

#include <QWidget>

// The backdrop behind a window's content. The desktop offers no blur of
// what lies behind a window, so the backdrop is the window colour of its
// appearance, filling the whole widget (it never changes after it is made,
// except to follow light and dark). It is an ordinary parent of what it
// holds: pointer events reach its children as anywhere else.
//
//     auto* pane = new VisualEffectView;
//     auto* layout = new QVBoxLayout(pane);
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    explicit VisualEffectView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
