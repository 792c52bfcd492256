#include "views/kit/PageMessage.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/StandardAccessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QWidget>

PageMessage::PageMessage(QWidget* page, QWidget* firstStop) : QObject(page), m_page(page)
{
    page->installEventFilter(this);
    setFirstStop(firstStop);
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
    if (!m_page->window()->isActiveWindow()) {
        waitForActiveWindow();
        return;
    }
    m_told = m_text;
    AccessibleAnnouncement::announce(m_page, m_text);
}

void PageMessage::waitForActiveWindow()
{
    // Readers follow the active window alone: a window that opens with the
    // page, or is in the background as the message comes, tells it once it
    // is active (and has given the keyboard to where it goes).
    QWidget* window = m_page->window();
    if (m_inactiveWindow == window)
        return;
    if (m_inactiveWindow && m_inactiveWindow != m_page)
        m_inactiveWindow->removeEventFilter(this);
    m_inactiveWindow = window;
    if (window != m_page)
        window->installEventFilter(this);
}

void PageMessage::announceOnArrival()
{
    m_arrivalPending = false;
    if (!m_page || !m_page->isVisible() || m_text.isEmpty())
        return;
    if (!m_page->window()->isActiveWindow()) {
        waitForActiveWindow();
        return;
    }
    // A page that took the keyboard as it came is read from where the
    // keyboard is: its stop says the message.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == m_page || m_page->isAncestorOf(focus))) {
        m_told = m_text;
        return;
    }
    announceIfHere();
}

bool PageMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_inactiveWindow
        && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Hide)) {
        if (m_inactiveWindow != m_page)
            m_inactiveWindow->removeEventFilter(this);
        m_inactiveWindow = nullptr;
        if (event->type() == QEvent::WindowActivate && !m_arrivalPending) {
            m_arrivalPending = true;
            QMetaObject::invokeMethod(this, &PageMessage::announceOnArrival, Qt::QueuedConnection);
        }
    }
    if (watched == m_page) {
        if (event->type() == QEvent::Show && !static_cast<QShowEvent*>(event)->spontaneous()
            && !m_arrivalPending && StandardAccessibility::isReaderConnected()) {
            // After what readers are told of the arrival itself (the row of
            // a sidebar chosen, the keyboard given to the page).
            m_arrivalPending = true;
            QMetaObject::invokeMethod(this, &PageMessage::announceOnArrival, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && !static_cast<QHideEvent*>(event)->spontaneous()) {
            m_told.clear();
        }
    }
    return QObject::eventFilter(watched, event);
}
