#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A checked-in fixture folder under tests/fixtures/.
QString fixturePath(const QString& relative);

// A writable root folder for tests that build /proc- or /sys-like trees.
class FixtureRoot {
public:
    FixtureRoot();
    // A copy of a checked-in fixture tree.
    explicit FixtureRoot(const QString& fixtureRelative);

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes (creating folders as needed) and returns the full path.
    QString write(const QString& relative, const QByteArray& contents) const;
    void remove(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// Points the XDG folders at a fresh temporary folder for its lifetime.
class TemporaryXdgHome {
public:
    TemporaryXdgHome();
    ~TemporaryXdgHome();
    QString configHome() const;
    QString dataHome() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig, m_oldData, m_oldCache;
};

} // namespace testsupport
