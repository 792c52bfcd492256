#include "views/kit/DialogPlacement.h"

#include "views/kit/WindowPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

DialogPlacement::AreaFor& areaForFrame()
{
    static DialogPlacement::AreaFor areaFor;
    return areaFor;
}

DialogPlacement::DecorationsSource& decorationsSource()
{
    static DialogPlacement::DecorationsSource source;
    return source;
}

class DialogKeeper final : public QObject {
public:
    static constexpr const char* kName = "dialogPlacement.keeper";

    explicit DialogKeeper(QDialog* dialog) : QObject(dialog), m_dialog(dialog)
    {
        setObjectName(QLatin1String(kName));
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            // The dialog's window is about to be mapped: the dialog has
            // handled its own Show by now, at its size and where Qt put it.
            if (event->type() == QEvent::Show && m_state == State::showing)
                placeShown();
            // Shown by the window manager (Qt counts it as exposed before
            // the event is handed on): where it lies now is where it is.
            else if (event->type() == QEvent::Expose)
                placeAgainWhereChanged();
            return false;
        }
        if (watched != m_dialog)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // The dialog handles its Show after this filter: a message box
            // takes its size there and Qt centres the dialog over its window
            // (over the screen without one), unless it was moved before. A
            // move now would count as one, and the dialog would stay in the
            // corner it was built in. It is placed once that is done, when
            // its window announces its showing.
            m_state = State::showing;
            watchWindow();
            return false;
        case QEvent::ShowToParent:
            // Shown without a window of its own being mapped.
            if (m_state == State::showing)
                placeShown();
            return false;
        case QEvent::Hide:
            m_state = State::hidden;
            return false;
        default:
            break;
        }
        placeAgainWhereChanged();
        return false;
    }

private:
    void watchWindow()
    {
        QWindow* window = m_dialog->windowHandle();
        if (window == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window)
            window->installEventFilter(this);
    }

    QMargins margins() const
    {
        const QWindow* window = m_dialog->windowHandle();
        if (!window)
            return {};
        return decorationsSource() ? decorationsSource()(*window) : window->frameMargins();
    }

    QRect area() const
    {
        const QWidget* owner = m_dialog->parentWidget() ? m_dialog->parentWidget()->window() : m_dialog;
        if (areaForFrame())
            return areaForFrame()(owner->frameGeometry());
        QScreen* screen = QGuiApplication::screenAt(owner->frameGeometry().center());
        if (!screen)
            screen = owner->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }

    // Placed again when its size changed (a message box sizes itself as it
    // is shown) or once the window manager framed it (no event of its own
    // tells that); a move within the screen stays where it was put. Not
    // before it was placed for its showing: a dialog is visible a little
    // before its Show comes, and gets events then (a file dialog changes its
    // cursor as its children are shown). Nor before the window manager
    // shows its window: it frames a new window first, and a busy one can
    // leave the new frame at the screen's corner a while, where the dialog's
    // place is its place inside that frame, not where it will be shown.
    void placeAgainWhereChanged()
    {
        if (m_state != State::shown || !m_dialog->isVisible() || (m_window && !m_window->isExposed()))
            return;
        if (m_dialog->size() != m_placedSize || margins() != m_placedMargins)
            place();
    }

    void placeShown()
    {
        m_state = State::shown;
        place();
    }

    // Where the whole frame lies on the area, the dialog stays where it is;
    // else it is moved onto it, then shrunk to it.
    void place()
    {
        m_placedMargins = margins();
        const QRect geometry = WindowPlacement::fittedGeometry(m_dialog->geometry(), m_placedMargins, area());
        if (geometry != m_dialog->geometry())
            m_dialog->setGeometry(geometry);
        // A size below the dialog's least one does not take.
        m_placedSize = m_dialog->size();
    }

    enum class State {
        hidden,
        // Between the dialog's Show and its window's: not placed yet.
        showing,
        // Placed for its showing.
        shown,
    };

    QDialog* m_dialog;
    QPointer<QWindow> m_window;
    State m_state = State::hidden;
    QSize m_placedSize;
    QMargins m_placedMargins;
};

} // namespace

namespace DialogPlacement {

void keepOnScreen(QDialog* dialog)
{
    if (dialog && !dialog->findChild<QObject*>(QLatin1String(DialogKeeper::kName), Qt::FindDirectChildrenOnly))
        new DialogKeeper(dialog);
}

void setAreaFor(AreaFor areaFor)
{
    areaForFrame() = std::move(areaFor);
}

void setDecorationsSource(DecorationsSource source)
{
    decorationsSource() = std::move(source);
}

} // namespace DialogPlacement
