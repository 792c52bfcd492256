#pragma once

#include <QPointer>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

// A key with its modifiers pressed and let go as the window system delivers
// them to a window: each press and release on its own, and each only while
// the window still exists. A key that closes a window (Ctrl+W) can take the
// window with it between the key's release and the modifier's, and the
// window system then delivers what follows to nothing. (QTest's own click
// guards only between the press and the release.)
inline void keyClickThroughWindow(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointer<QWindow> target(window);
    const auto send = [&target](QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers held, const QString& text) {
        if (target)
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(target, type, k, held,
                                                                                                 text);
    };
    static constexpr std::pair<Qt::KeyboardModifier, Qt::Key> kModifiers[] = {
        { Qt::ShiftModifier, Qt::Key_Shift },
        { Qt::ControlModifier, Qt::Key_Control },
        { Qt::AltModifier, Qt::Key_Alt },
        { Qt::MetaModifier, Qt::Key_Meta },
    };
    Qt::KeyboardModifiers held;
    for (const auto& [modifier, modifierKey] : kModifiers) {
        if (!(modifiers & modifier))
            continue;
        send(QEvent::KeyPress, modifierKey, held, {});
        held |= modifier;
    }
    const char ascii = QTest::keyToAscii(key);
    const QString text = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
    send(QEvent::KeyPress, key, held, text);
    send(QEvent::KeyRelease, key, held, text);
    for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
        if (!(held & it->first))
            continue;
        send(QEvent::KeyRelease, it->second, held, {});
        held &= ~it->first;
    }
}

} // namespace testsupport
