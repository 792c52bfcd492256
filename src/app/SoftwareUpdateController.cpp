/*
 * Handles update requests where packages come from the distribution: starting only sets a flag,
 * and a check shows a non-modal note.
 */
#include "app/SoftwareUpdateController.h"

#include "views/kit/MessageBoxFit.h"

#include <QMessageBox>

void SoftwareUpdateController::startUpdater()
{
    m_started = true;
}

QString SoftwareUpdateController::checkForUpdatesText()
{
    return QStringLiteral("Corvanta is updated together with the rest of your system: updates come with your "
                          "distribution's package manager.");
}

void SoftwareUpdateController::checkForUpdates()
{
    // The QPointer clears when the note closes and deletes itself, so a later check builds a new
    // one; an open note is only raised.
    if (!m_note) {
        m_note = new QMessageBox(QMessageBox::Information, QStringLiteral("Check for Updates"), checkForUpdatesText(),
                                 QMessageBox::Ok);
        m_note->setTextFormat(Qt::PlainText);
        m_note->setAttribute(Qt::WA_DeleteOnClose);
        m_note->setModal(false);
        MessageBoxFit::apply(m_note);
    }
    m_note->show();
    m_note->raise();
    m_note->activateWindow();
}
