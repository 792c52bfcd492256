#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <optional>

class UserDefaults;
class QWidget;

// Keeps a window's frame in the user defaults under an autosave name: a
// frame saved earlier (in this run or an earlier one) replaces the window's
// frame when it is attached, and later moves and resizes are saved under the
// name. The frame is stored as the text "x y width height". A maximised or
// full-screen window's normal frame is the one kept. Fitting a restored frame
// to the screen is the window's own business.
class WindowFrameAutosave final : public QObject {
    Q_OBJECT
public:
    // The helper lives as long as the window.
    static void attach(QWidget* window, const QString& name, UserDefaults& defaults);

    static std::optional<QRect> savedFrame(const QString& name, const UserDefaults& defaults);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowFrameAutosave(QWidget* window, QString name, UserDefaults& defaults);
    void save();

    QPointer<QWidget> m_window;
    QString m_name;
    UserDefaults& m_defaults;
    QTimer m_debounce;
};
