#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

// A message that a page shows in place of its content (no data yet, nothing
// found, history not kept, a load that failed), made heard as it is seen.
//
// - The page's first keyboard stop carries the message in its accessible
//   description, after the description of its own (or its tool tip, which
//   readers take for it where it has none), so that readers say it
//   with the stop as the keyboard arrives there.
// - Readers are told the message (an announcement) where it appears or
//   changes while the page is shown and the stop has not said it: once, as
//   it is when it is told, never one that was replaced meanwhile.
//   - A change is told once the page's texts have held still for a moment.
//   - A page that comes (a section chosen in a sidebar) tells its message
//     once the keyboard has rested there, and only while it is still the
//     page shown: a page merely passed tells nothing.
//   - A message the keyboard's arrival says is not told again: the arrival
//     on the stop, or in a named pane that holds the page (readers present
//     such a pane with the texts it shows). Nor is one that comes while
//     readers are still presenting that arrival: they read it as they do.
//   - In a window that is not the active one, telling waits until it is,
//     and in one that has just become active, until readers have presented
//     it.
//   - Messages of one window that are due together (the cards of one view)
//     are told together, in the order the screen shows them; one that comes
//     after a page still loading waits for that page, for a while.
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
    // The page is still loading: what it will show is not known yet, so the
    // messages of its window that the screen shows after it wait for it.
    void setLoading(bool loading);

    // The message as readers get it: the texts as sentences. Empty while the
    // page shows its content.
    QString text() const { return m_text; }

    // The texts as one run of sentences: each ends with a full stop unless it
    // ends with punctuation of its own; marks that only steer line breaking
    // are dropped.
    static QString sentences(const QStringList& texts);

    // How long the keyboard rests on a page that came before its message is
    // told, and how long a message holds still before it is told.
    static constexpr int kRestMs = 800;
    static constexpr int kStillMs = 250;
    // How long readers take to present the keyboard's arrival (on a stop, in
    // a pane) within an active window, and in a window that has become
    // active: what comes meanwhile, they read with it.
    static constexpr int kPresentingMs = 300;
    static constexpr int kWindowPresentingMs = 500;
    // How long telling waits after a window has become active: readers
    // present the window first, and on a busy machine they take that long
    // to work through what a window sends as it opens; what is told sooner
    // is cut short, or thrown away with that.
    static constexpr int kWindowSettleMs = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void watchReadersArriving();
    // Readers began to listen: what the page shows is told.
    void readerArrived();
    void describeStop();
    // Tells the message after `delayMs`, and not before the page has rested.
    void scheduleTell(int delayMs);
    void tellWhenDue();
    // Whether readers follow the page's window now; if not, telling is tried
    // again once they do.
    bool readersFollow();
    void watchWindow();
    // Whether the message is one readers are still to be told.
    bool untold() const;
    // The keyboard arrived where readers present the message with it.
    void arrived(QWidget* on, int presentingMs);
    void focusChanged(QWidget* old, QWidget* now);

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_stop;
    QString m_stopDescription;
    QString m_text;
    // What readers have heard while the page is shown, told or said by the
    // stop; forgotten as it hides or the message changes, so that the page
    // coming again, or a message that comes back, says it again.
    QString m_told;
    bool m_loading = false;
    // The message is to be told: its time came, or comes with `m_tell`.
    bool m_due = false;
    QElapsedTimer m_dueSince;
    QTimer m_tell;
    // Where the keyboard last arrived with the message, since when, and how
    // long readers take to present that.
    QPointer<QWidget> m_arrivedOn;
    QElapsedTimer m_arrival;
    int m_presentingMs = 0;
    // Since when the page is shown.
    QElapsedTimer m_shown;
    // The page's window, and since when it is the active one.
    QPointer<QWidget> m_window;
    QElapsedTimer m_activated;
    bool m_waitingForWindow = false;
};
