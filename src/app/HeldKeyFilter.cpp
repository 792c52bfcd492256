#include "app/HeldKeyFilter.h"

#include "platform/linux/XcbKeyboardState.h"

#include <QKeyEvent>
#include <QWindow>

namespace {
HeldKeyFilter::KeysDown& keysDownSource()
{
    static HeldKeyFilter::KeysDown source;
    return source;
}
} // namespace

void HeldKeyFilter::setKeysDownSource(KeysDown source)
{
    keysDownSource() = std::move(source);
}

void HeldKeyFilter::watch(QWindow* window)
{
    if (window)
        window->installEventFilter(this);
}

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        m_held = keysDownSource() ? keysDownSource()() : XcbKeyboardState::keysDown();
        m_releasedAt.clear();
        break;
    case QEvent::FocusOut:
        m_held.clear();
        m_releasedAt.clear();
        break;
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_held.contains(key->nativeScanCode()))
            m_releasedAt.insert(key->nativeScanCode(), key->timestamp());
        break;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const quint32 code = key->nativeScanCode();
        if (!m_held.contains(code))
            break;
        // A key the server repeats goes up and down at the same moment; one
        // that went down after its release is pressed anew.
        const auto released = m_releasedAt.constFind(code);
        if (released != m_releasedAt.constEnd() && *released != key->timestamp()) {
            m_held.remove(code);
            m_releasedAt.remove(code);
            break;
        }
        // Down again: taken here, so that no shortcut and no widget acts on
        // it. An accepted override tells the window system that no shortcut
        // is wanted.
        m_releasedAt.remove(code);
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
