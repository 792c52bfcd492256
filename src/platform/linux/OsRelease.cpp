/*
 * Reads os-release text into an OsRelease. `read` tries the file under `root` at two paths, and
 * the first one that opens is handed, at most 64 KiB of it, to `parse`. `parse` walks the lines,
 * skips blanks, comments and lines without a key, and strips each value with `unquote`. Only NAME,
 * VERSION_ID and VERSION are kept, and a later line for the same key overrides an earlier one.
 */
#include "platform/linux/OsRelease.h"

#include <QDir>
#include <QFile>

namespace {

// One shell-style value: either quoted (with backslash escapes) or bare.
QString unquote(QByteArray value)
{
    value = value.trimmed();
    // A value counts as quoted only when it has at least two bytes and opens and closes with the
    // same quote character, so "'abc\"" stays as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const char quote = value.front();
        QByteArray out;
        for (qsizetype i = 1; i + 1 < value.size(); ++i) {
            // Inside double quotes a backslash is dropped and the byte after it is kept, so "a\"b"
            // gives a"b. The i + 2 bound keeps a backslash just before the closing quote. Single
            // quotes take no escapes.
            if (quote == '"' && value[i] == '\\' && i + 2 < value.size())
                ++i;
            out.append(value[i]);
        }
        value = out;
    }
    return QString::fromUtf8(value).trimmed();
}

} // namespace

OsRelease OsRelease::parse(const QByteArray& text)
{
    OsRelease release;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        // Skips a line with no '=' (-1) or with an empty key (0).
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = unquote(line.mid(equals + 1));
        // An empty NAME keeps the default "Linux", while an empty VERSION_ID or VERSION does
        // overwrite.
        if (key == "NAME" && !value.isEmpty())
            release.name = value;
        else if (key == "VERSION_ID")
            release.versionId = value;
        else if (key == "VERSION")
            release.version = value;
    }
    return release;
}

OsRelease OsRelease::read(const QString& root)
{
    // The etc copy wins. A file that opens but is empty still returns, with the defaults.
    for (const char* relative : { "etc/os-release", "usr/lib/os-release" }) {
        QFile file(QDir(root).filePath(QString::fromLatin1(relative)));
        if (file.open(QIODevice::ReadOnly))
            return parse(file.read(64 * 1024));
    }
    return OsRelease {};
}
