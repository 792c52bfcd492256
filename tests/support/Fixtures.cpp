/*
 * Builds test file trees and a test environment. fixturePath joins a name onto the compile-time
 * fixtures folder. FixtureRoot copies such a tree, or nothing, into a fresh temporary folder that
 * goes away with it, and writes or removes files there. TemporaryXdgHome points the three XDG
 * variables at subfolders of its own temporary folder and puts the earlier values back when
 * destroyed. Failures are reported as non-fatal test expectations, so the test carries on after
 * them.
 */
#include "support/Fixtures.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

QString fixturePath(const QString& relative)
{
    // The macro is a string literal, so the slash is joined to it at compile time, and "procfs/a"
    // becomes the fixtures folder followed by "/procfs/a".
    return QStringLiteral(CORVANTA_FIXTURES_DIR "/") + relative;
}

FixtureRoot::FixtureRoot()
{
    EXPECT_TRUE(m_dir.isValid());
}

FixtureRoot::FixtureRoot(const QString& fixtureRelative)
    : FixtureRoot()
{
    const QString source = fixturePath(fixtureRelative);
    // Hidden is included so that dot-files in a fixture are copied too, and the relative path
    // keeps each file at the same depth in the copy.
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(source).relativeFilePath(file);
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        write(relative, in.readAll());
    }
}

QString FixtureRoot::write(const QString& relative, const QByteArray& contents) const
{
    const QString full = m_dir.filePath(relative);
    // The parent folders are made first, so write("proc/1/stat", …) works in an empty root.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile out(full);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    out.write(contents);
    return full;
}

void FixtureRoot::remove(const QString& relative) const
{
    const QString full = m_dir.filePath(relative);
    // A folder is removed with everything in it, and any other path goes through QFile::remove.
    if (QFileInfo(full).isDir())
        QDir(full).removeRecursively();
    else
        QFile::remove(full);
}

TemporaryXdgHome::TemporaryXdgHome()
    : m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldCache(qgetenv("XDG_CACHE_HOME"))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("cache"));
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
}

TemporaryXdgHome::~TemporaryXdgHome()
{
    auto restore = [](const char* name, const QByteArray& value) {
        // qgetenv returns the same empty value for an unset variable and one set to nothing, so a
        // variable that was set but empty ends up unset.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("XDG_DATA_HOME", m_oldData);
    restore("XDG_CACHE_HOME", m_oldCache);
}

QString TemporaryXdgHome::configHome() const
{
    return m_dir.filePath(QStringLiteral("config"));
}

QString TemporaryXdgHome::dataHome() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

} // namespace testsupport
