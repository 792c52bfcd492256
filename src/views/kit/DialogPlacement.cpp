#include "views/kit/DialogPlacement.h"

#include "views/kit/WindowPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

DialogPlacement::AreaFor& areaForFrame()
{
    static DialogPlacement::AreaFor areaFor;
    return areaFor;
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
        if (watched != m_dialog)
            return false;
        if (event->type() == QEvent::Show)
            place();
        // Placed again when its size changed (a message box sizes itself
        // as it is shown) or once the window manager framed it (no event
        // of its own tells that); a move within the screen stays where it
        // was put.
        else if (m_dialog->isVisible() && (m_dialog->size() != m_placedSize || margins() != m_placedMargins))
            place();
        return false;
    }

private:
    QMargins margins() const
    {
        const QWindow* window = m_dialog->windowHandle();
        return window ? window->frameMargins() : QMargins();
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

    void place()
    {
        m_placedMargins = margins();
        const QRect geometry = WindowPlacement::fittedGeometry(m_dialog->geometry(), m_placedMargins, area());
        if (geometry != m_dialog->geometry())
            m_dialog->setGeometry(geometry);
        // A size below the dialog's least one does not take.
        m_placedSize = m_dialog->size();
    }

    QDialog* m_dialog;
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

} // namespace DialogPlacement
