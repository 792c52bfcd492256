#pragma once

#include <QByteArray>
#include <QString>

// The distribution's identity from os-release(5).
struct OsRelease {
    QString name = QStringLiteral("Linux"); // NAME, "Linux" when absent
    QString versionId;                      // VERSION_ID, may be empty
    QString version;                        // VERSION, e.g. "12 (bookworm)"; may be empty

    // The version as people read it: VERSION, else VERSION_ID; empty when
    // the system names none (rolling releases).
    QString versionText() const { return version.isEmpty() ? versionId : version; }

    // Reads <root>/etc/os-release, else <root>/usr/lib/os-release.
    static OsRelease read(const QString& root = QStringLiteral("/"));
    static OsRelease parse(const QByteArray& text);
};
