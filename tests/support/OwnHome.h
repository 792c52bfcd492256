#pragma once

// A home of the process's own: HOME and every XDG base folder point into a
// fresh temporary folder, so that nothing a test or a benchmark does (the
// history database, the installation identifier, the preferences, the login
// item, Qt's test-mode settings) lands in the user's own folders. Made first
// thing in main(), before anything reads those variables; the folder and all
// in it are removed when the object goes. A test program started again by
// its own test (a death test) keeps the home it was handed, which the first
// one removes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

class OwnHome {
public:
    OwnHome()
    {
        const QByteArray handed = qgetenv(kVariable);
        if (!handed.isEmpty() && handed == qgetenv("HOME") && QFileInfo(QFile::decodeName(handed)).isDir()) {
            m_path = QFile::decodeName(handed);
            return;
        }
        m_dir.emplace(QDir::tempPath() + QStringLiteral("/corvanta-home-XXXXXX"));
        if (!m_dir->isValid())
            qFatal("No temporary folder for a home of our own: %s", qPrintable(m_dir->errorString()));
        m_path = m_dir->path();
        static constexpr struct {
            const char* variable;
            const char* folder;
        } kFolders[] = {
            { "XDG_CONFIG_HOME", "config" }, { "XDG_DATA_HOME", "data" },     { "XDG_CACHE_HOME", "cache" },
            { "XDG_STATE_HOME", "state" },   { "XDG_RUNTIME_DIR", "runtime" },
        };
        qputenv("HOME", QFile::encodeName(m_path));
        qputenv(kVariable, QFile::encodeName(m_path));
        for (const auto& entry : kFolders) {
            const QString folder = filePath(QLatin1String(entry.folder));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(entry.variable, QFile::encodeName(folder));
        }
    }

    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    QString path() const { return m_path; }
    // Below the home: "config" ($XDG_CONFIG_HOME), "data", "cache", "state", "runtime".
    QString filePath(const QString& relative) const { return m_path + QLatin1Char('/') + relative; }

private:
    // Names the home for the test program's own children.
    static constexpr const char* kVariable = "CORVANTA_OWN_HOME";

    std::optional<QTemporaryDir> m_dir;
    QString m_path;
};

} // namespace testsupport
