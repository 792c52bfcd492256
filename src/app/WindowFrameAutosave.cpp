/*
 * Restores a window's frame from text saved under a name. An event filter then watches the
 * window's moves and resizes and saves its frame once they pause for 400 ms. A pending save is
 * done at once when the window closes or hides. The helper is parented to the window, so it goes
 * with it.
 */
#include "app/WindowFrameAutosave.h"

#include "platform/UserDefaults.h"

#include <QEvent>
#include <QWidget>

namespace {
// Moves and resizes less than this many milliseconds apart lead to a single save.
constexpr int kSaveDelayMs = 400;
}

WindowFrameAutosave::WindowFrameAutosave(QWidget* window, QString name, UserDefaults& defaults)
    : QObject(window), m_window(window), m_name(std::move(name)), m_defaults(defaults)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kSaveDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, &WindowFrameAutosave::save);
}

void WindowFrameAutosave::attach(QWidget* window, const QString& name, UserDefaults& defaults)
{
    if (!window || name.isEmpty())
        return;
    if (const auto frame = savedFrame(name, defaults))
        window->setGeometry(*frame);
    window->installEventFilter(new WindowFrameAutosave(window, name, defaults));
}

std::optional<QRect> WindowFrameAutosave::savedFrame(const QString& name, const UserDefaults& defaults)
{
    const auto text = defaults.string(name);
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Exactly four numbers are required; empty parts from doubled spaces are skipped. For "10 20
    // 640 480" the frame is at (10, 20), 640 wide and 480 high.
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // A zero or negative width or height counts as no saved frame. Negative positions are kept.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

bool WindowFrameAutosave::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Changes while the window is hidden start no save. Each change while it is shown
            // restarts the timer.
            if (m_window->isVisible())
                m_debounce.start();
            break;
        case QEvent::Close:
        case QEvent::Hide:
            // Saves a pending change now, because the timer would fire only after the window had
            // gone.
            if (m_debounce.isActive()) {
                m_debounce.stop();
                save();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowFrameAutosave::save()
{
    if (!m_window)
        return;
    // A maximised or full-screen window keeps the frame it returns to (where
    // the window manager told it apart from the maximised one).
    const bool normal = !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect frame = normal ? m_window->geometry() : m_window->normalGeometry();
    // When a maximised window's normal geometry equals its current one, the normal frame is
    // unknown. Nothing is saved then, so the maximised frame does not overwrite the saved one.
    if (frame.isEmpty() || (!normal && frame == m_window->geometry()))
        return;
    m_defaults.setString(m_name, QStringLiteral("%1 %2 %3 %4")
                                     .arg(frame.x())
                                     .arg(frame.y())
                                     .arg(frame.width())
                                     .arg(frame.height()));
}
