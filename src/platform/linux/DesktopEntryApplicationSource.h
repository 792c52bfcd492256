#pragma once

#include "platform/RunningApplicationSource.h"

#include <QHash>
#include <QStringList>
#include <mutex>

// Linux: a process's program is the file name of /proc/<pid>/exe; the
// applications are the desktop entries (Type=Application) under the
// "applications" folders of the XDG data folders, the first entry of a file
// name winning, as desktop entries have it.
class DesktopEntryApplicationSource final : public RunningApplicationSource {
public:
    // `procRoot` holds the /proc tree; `dataDirs` the XDG data folders in
    // order of precedence.
    DesktopEntryApplicationSource(QString procRoot, QStringList dataDirs);

    // $XDG_DATA_HOME then $XDG_DATA_DIRS (with the freedesktop defaults).
    static QStringList xdgDataDirs();

    std::optional<QString> programOf(std::int64_t pid) const override;
    std::optional<QString> iconOf(const QString& program) const override;

    // The program an Exec= value starts: the file name of its first word
    // after any "env NAME=value" prefix, quotes removed; empty when none.
    static QString execProgram(const QString& exec);

private:
    void buildIndex() const;

    QString m_procRoot;
    QStringList m_dataDirs;
    mutable std::once_flag m_indexed;
    // Lower-cased program, window class and entry name → icon.
    mutable QHash<QString, QString> m_byProgram;
    mutable QHash<QString, QString> m_byWindowClass;
    mutable QHash<QString, QString> m_byEntryName;
};
