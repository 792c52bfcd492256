#pragma once

#include <QString>
#include <mutex>

// The identifier of this installation: a random UUID made the first time it
// is needed and kept in the file "install_id" of the data folder (mode 0600),
// so that every request of the installation carries the same value.
class InstallationIdentifier {
public:
    // The identifier kept in DataFolder::path().
    static InstallationIdentifier& shared();

    explicit InstallationIdentifier(QString folder);

    // The kept identifier; makes and stores one when there is none or the
    // stored text is not an identifier. Thread-safe. When the file cannot be
    // written the identifier still holds for the rest of the run.
    QString value();

    QString filePath() const;

private:
    QString m_folder;
    std::mutex m_mutex;
    QString m_value;
};
