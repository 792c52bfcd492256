#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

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

    // The area and the two widgets it watches, as they were when it was made.
    // This object is the area's child, so it is deleted during the area's own
    // destruction: the filter and the focus handler run then too (children
    // leave, the focus moves), when the area is no longer a scroll area. They
    // never ask the area for its parts; only the queued reveal, which dies
    // with this object, does.
    QScrollArea* m_area;
    QPointer<QWidget> m_viewport;
    QPointer<QWidget> m_content;
    bool m_pending = false;
};
