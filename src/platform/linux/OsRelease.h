#pragma once

#include <QByteArray>
#include <QString>

// The distribution's identity from os-release(5).
struct OsRelease {
    QString name = QStringLiteral("Linux"); // NAME, "Linux" when absent
    QString versionId;                      // VERSION_ID, may be empty

    // Reads <root>/etc/os-release, else <root>/usr/lib/os-release.
    static OsRelease read(const QString& root = QStringLiteral("/"));
    static OsRelease parse(const QByteArray& text);
};
