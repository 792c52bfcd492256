#pragma once

#include <QObject>
#include <QPointer>

#include <QMessageBox>

// Software updates. On Linux they come with the package manager, so
// starting the updater does nothing and a check only says so.
class SoftwareUpdateController final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void startUpdater();
    bool isStarted() const { return m_started; }

    // Shows (or brings forward) a short note on where updates come from.
    void checkForUpdates();
    QMessageBox* note() const { return m_note; }

    static QString checkForUpdatesText();

private:
    bool m_started = false;
    QPointer<QMessageBox> m_note;
};
