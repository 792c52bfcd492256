#pragma once

#include <QString>
#include <functional>

class QWidget;

// The processes window's confirmation dialog and notice alert, behind a
// small interface so that tests never block on a dialog. Both are window
// modal and answer through their callback.
class ProcessDialogs {
public:
    struct Confirmation {
        QString title;
        QString message;
        QString destructiveButton;
    };

    virtual ~ProcessDialogs() = default;
    // `answer(true)` for the destructive button; false for Cancel or any dismissal.
    virtual void confirm(QWidget* parent, const Confirmation& confirmation, std::function<void(bool)> answer) = 0;
    // `dismissed` when OK is pressed or the alert is closed otherwise.
    virtual void notify(QWidget* parent, const QString& title, const QString& message,
                        std::function<void()> dismissed) = 0;

    // Message boxes of the desktop.
    static ProcessDialogs& standard();
};
