#pragma once

#include <QObject>

class QScrollArea;

// Keeps the keyboard's widget whole in view inside a scroll area. Tab already
// scrolls to the widget it arrives on; this does the same when the focus
// arrives there any other way (given back to a rebuilt row, say), and when
// the content is laid out anew under the focus, as when a banner appears or
// leaves above it. The area scrolls only as far as showing it whole needs,
// and not at all while it is shown whole; scrolling by wheel or scroll bar
// is left alone.
class FocusInView final : public QObject {
    Q_OBJECT
public:
    explicit FocusInView(QScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void reveal();

    QScrollArea* m_area;
    bool m_pending = false;
};
