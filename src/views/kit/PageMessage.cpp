#include "views/kit/PageMessage.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/StandardAccessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// How long readers take to present a window that has become active, and the
// keyboard in it: what is told sooner is cut short by that.
constexpr qint64 kWindowSettleMs = 500;

// Every page message, so that those of one window that come together are
// told together, in the order of the screen.
QList<PageMessage*>& living()
{
    static QList<PageMessage*> all;
    return all;
}

} // namespace

PageMessage::PageMessage(QWidget* page, QWidget* firstStop) : QObject(page), m_page(page)
{
    living().append(this);
    page->installEventFilter(this);
    setFirstStop(firstStop);
}

PageMessage::~PageMessage()
{
    living().removeOne(this);
}

QString PageMessage::sentences(const QStringList& texts)
{
    QString joined;
    for (const QString& shown : texts) {
        QString sentence = accessibleText(shown).simplified();
        if (sentence.isEmpty())
            continue;
        if (!sentence.back().isPunct())
            sentence += QLatin1Char('.');
        if (!joined.isEmpty())
            joined += QLatin1Char(' ');
        joined += sentence;
    }
    return joined;
}

void PageMessage::setFirstStop(QWidget* stop)
{
    if (m_stop == stop)
        return;
    if (m_stop)
        m_stop->setAccessibleDescription(m_stopDescription);
    m_stop = stop;
    m_stopDescription = stop ? stop->accessibleDescription() : QString();
    describeStop();
}

void PageMessage::setStopDescription(const QString& description)
{
    m_stopDescription = description;
    describeStop();
}

void PageMessage::setTexts(const QStringList& texts)
{
    const QString text = sentences(texts);
    if (text == m_text)
        return;
    m_text = text;
    describeStop();
    announceIfHere();
}

void PageMessage::describeStop()
{
    if (!m_stop)
        return;
    // Readers take a widget's tool tip for its description where it has none
    // of its own: the message comes after that one, unless it only repeats
    // the name.
    QString description = m_stopDescription;
    if (description.isEmpty() && !m_text.isEmpty()) {
        description = m_stop->toolTip();
        const auto* button = qobject_cast<const QAbstractButton*>(m_stop.data());
        if (description == m_stop->accessibleName() || (button && description == shownMnemonicText(button->text())))
            description.clear();
    }
    if (!m_text.isEmpty())
        description += (description.isEmpty() ? QString() : QStringLiteral(" ")) + m_text;
    if (m_stop->accessibleDescription() != description)
        m_stop->setAccessibleDescription(description);
}

void PageMessage::announceIfHere()
{
    if (m_text.isEmpty()) {
        m_told.clear();
        return;
    }
    if (!m_page || !m_page->isVisible() || m_text == m_told || !StandardAccessibility::isReaderConnected())
        return;
    if (!readersFollow()) {
        // Told when readers follow again, wherever the keyboard is then.
        m_changedMeanwhile = true;
        return;
    }
    m_changedMeanwhile = false;
    m_told = m_text;
    AccessibleAnnouncement::announce(m_page, m_text);
}

bool PageMessage::readersFollow()
{
    watchWindow();
    // Readers follow the active window alone: a window that opens with the
    // page, or is in the background as the message comes, tells it once it
    // is active.
    if (!m_window->isActiveWindow()) {
        m_waitingForWindow = true;
        return false;
    }
    // A window that has just become active is presented first, with the
    // keyboard in it, and that cuts short what was told just before.
    if (m_activated.isValid() && m_activated.elapsed() < kWindowSettleMs) {
        scheduleArrival(int(kWindowSettleMs - m_activated.elapsed()));
        return false;
    }
    return true;
}

void PageMessage::watchWindow()
{
    QWidget* window = m_page->window();
    if (m_window == window)
        return;
    if (m_window && m_window != m_page)
        m_window->removeEventFilter(this);
    m_window = window;
    m_activated.invalidate();
    m_waitingForWindow = false;
    if (window != m_page)
        window->installEventFilter(this);
}

void PageMessage::scheduleArrival(int delayMs)
{
    if (m_arrivalPending)
        return;
    m_arrivalPending = true;
    QTimer::singleShot(delayMs, this, &PageMessage::announceOnArrival);
}

void PageMessage::announceOnArrival()
{
    m_arrivalPending = false;
    if (!m_page || !m_page->isVisible() || m_text.isEmpty() || m_text == m_told)
        return;
    if (!readersFollow())
        return;
    // The others of the window that came with this one (the cards of one
    // page, all waiting for their window) are told with it, in the order the
    // screen shows them: line by line, from the top.
    QWidget* window = m_page->window();
    std::vector<std::pair<QPoint, PageMessage*>> due;
    for (PageMessage* message : living()) {
        if (message != this && !message->m_arrivalPending)
            continue;
        const QWidget* page = message->m_page;
        if (!page || !page->isVisible() || page->window() != window || message->m_text.isEmpty()
            || message->m_text == message->m_told)
            continue;
        due.emplace_back(page->mapTo(window, QPoint(0, 0)), message);
    }
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    for (const auto& [place, message] : due)
        message->tellOnArrival();
}

void PageMessage::tellOnArrival()
{
    m_arrivalPending = false;
    // A page that gave the keyboard to its stop as it came is read from
    // there: the stop says the message. One that changed meanwhile is told.
    if (!m_changedMeanwhile && m_stop && QApplication::focusWidget() == m_stop) {
        m_told = m_text;
        return;
    }
    m_changedMeanwhile = false;
    m_told = m_text;
    AccessibleAnnouncement::announce(m_page, m_text);
}

bool PageMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        m_activated.start();
        if (std::exchange(m_waitingForWindow, false))
            scheduleArrival(kWindowSettleMs);
    }
    if (watched == m_page) {
        if (event->type() == QEvent::Show && !static_cast<QShowEvent*>(event)->spontaneous()
            && StandardAccessibility::isReaderConnected()) {
            // After what readers are told of the arrival itself (the row of
            // a sidebar chosen, the keyboard given to the page).
            watchWindow();
            scheduleArrival(0);
        } else if (event->type() == QEvent::Hide && !static_cast<QHideEvent*>(event)->spontaneous()) {
            m_told.clear();
        }
    }
    return QObject::eventFilter(watched, event);
}
