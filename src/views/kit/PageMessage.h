#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// A message that a page shows in place of its content (no data yet, nothing
// found, history not kept, a load that failed), made heard as it is seen.
//
// - The page's first keyboard stop carries the message in its accessible
//   description, after the description of its own (or its tool tip, which
//   readers take for it where it has none), so that readers say it
//   with the stop as the keyboard arrives there.
// - Readers are told the message at once (an announcement) where it appears
//   or changes while the page is shown, and where the page comes with it
//   while the keyboard is elsewhere (a section chosen in a sidebar). A page
//   that gives the keyboard to its stop as it comes is read from there. In a
//   window that is not the active one, that waits until it is, and in one
//   that has just become active, until readers have presented it.
//   Several pages of a window that come together (the cards of one view)
//   are told together, in the order the screen shows them.
// - While the page shows its content, nothing is added to the stop.
//
//     m_reading = new PageMessage(page, refreshButton);
//     m_reading->setTexts({ title->text(), body->text() });   // as the empty state shows
//     m_reading->setTexts({});                                 // content again
class PageMessage final : public QObject {
    Q_OBJECT
public:
    PageMessage(QWidget* page, QWidget* firstStop);
    ~PageMessage() override;

    // The texts shown in place of the content, in the order the screen shows
    // them; none: the page shows its content.
    void setTexts(const QStringList& texts);
    // The stop's own description, read before the message.
    void setStopDescription(const QString& description);
    // Another first stop (the page's controls changed).
    void setFirstStop(QWidget* stop);

    // The message as readers get it: the texts as sentences. Empty while the
    // page shows its content.
    QString text() const { return m_text; }

    // The texts as one run of sentences: each ends with a full stop unless it
    // ends with punctuation of its own; marks that only steer line breaking
    // are dropped.
    static QString sentences(const QStringList& texts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void describeStop();
    void announceIfHere();
    void announceOnArrival();
    void tellOnArrival();
    // Whether readers would hear an announcement now; if not, one is tried
    // again when they would.
    bool readersFollow();
    void watchWindow();
    void scheduleArrival(int delayMs);

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_stop;
    QString m_stopDescription;
    QString m_text;
    // What readers were last told while the page is shown; forgotten as it
    // hides, so that the page coming again says it again.
    QString m_told;
    bool m_arrivalPending = false;
    // The page's window, and since when it is the active one.
    QPointer<QWidget> m_window;
    QElapsedTimer m_activated;
    bool m_waitingForWindow = false;
    // The message came or changed while readers could not be told.
    bool m_changedMeanwhile = false;
};
