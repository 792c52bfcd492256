/*
 * Keeps the login item as a desktop entry file in the user's XDG autostart folder. registerItem
 * makes any missing folders with makeFolder and writes a fresh entry whose Exec line comes from
 * execValue. unregisterItem deletes the file, and isEnabled reads it back with a small parser of
 * the [Desktop Entry] group. entryPath is worked out on each call. The executable is the path
 * given at construction or, when that is empty, the running program's. Failures come back as
 * Outcome values that carry the system's error text.
 */
#include "platform/linux/XdgAutostartLoginItem.h"

#include "common/SystemError.h"
#include "platform/DataFolder.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes `folder` and the folders it lies in, as far as they are missing;
// empty when it is there, else why not, in the system's words.
QString makeFolder(const QByteArray& folder)
{
    struct stat status {};
    // An existing path must be a folder; a file in the way reports ENOTDIR.
    if (::stat(folder.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? QString() : SystemError::text(ENOTDIR);
    // Only a missing path is created; permission and other errors stop here.
    if (errno != ENOENT)
        return SystemError::text(errno);
    // Recursion makes the parents first: "/a/b" makes "/a", then "/a/b". A slash at index 0 means
    // the parent is the root, which is not made. A name with no slash has no parent to make.
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0) {
        if (const QString problem = makeFolder(folder.left(slash)); !problem.isEmpty())
            return problem;
    }
    if (::mkdir(folder.constData(), 0777) == 0)
        return {};
    // errno is saved because the stat below may overwrite it.
    const int error = errno;
    // Another process may create the folder between the stat and mkdir. EEXIST then counts as
    // success when the path is now a folder.
    if (error == EEXIST && ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        return {};
    return SystemError::text(error);
}

// Reads the Boolean `key` of the [Desktop Entry] group; none when absent.
std::optional<bool> desktopEntryBoolean(const QByteArray& contents, const QByteArray& key)
{
    bool inMainGroup = false;
    // Each line is trimmed before any test, so indented keys and group headers still match.
    for (QByteArray line : contents.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Each group header resets the flag, so keys under a later group such as a desktop
            // action are skipped.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        // Only the text before the first '=' is the key, so "Hidden = true" matches "Hidden". A
        // localised key such as Hidden[de] does not match.
        if (equals < 0 || line.left(equals).trimmed() != key)
            continue;
        const QByteArray value = line.mid(equals + 1).trimmed();
        // A value other than exactly true or false is skipped and the search goes on, so a later
        // line with the same key can still decide.
        if (value == "true")
            return true;
        if (value == "false")
            return false;
    }
    return std::nullopt;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString executablePath)
    : m_executablePath(std::move(executablePath))
{
}

QString XdgAutostartLoginItem::entryPath()
{
    return DataFolder::xdgConfigHome() + QStringLiteral("/autostart/") + QLatin1String(DataFolder::kBundleIdentifier)
        + QStringLiteral(".desktop");
}

QString XdgAutostartLoginItem::executable() const
{
    if (!m_executablePath.isEmpty())
        return m_executablePath;
    return QCoreApplication::applicationFilePath();
}

QString XdgAutostartLoginItem::execValue(const QString& path)
{
    // First the argument quoting of the Exec key: inside double quotes a
    // backslash goes before ", `, $ and \, and a literal % is doubled.
    QString quoted;
    quoted.reserve(path.size() + 8);
    quoted += QLatin1Char('"');
    // First pass, worked: /opt/a$b becomes "/opt/a\$b" with the quotes, and 50% becomes "50%%".
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        else if (c == u'%')
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');

    // Then the escapes of any string value, which a reader undoes first.
    QString value;
    value.reserve(quoted.size() + 8);
    // This order matters. A reader undoes these string escapes before it splits arguments, so each
    // backslash from the first pass is doubled here: "/opt/a\$b" is stored as "/opt/a\\$b".
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': value += QStringLiteral("\\\\"); break;
        case '\n': value += QStringLiteral("\\n"); break;
        case '\t': value += QStringLiteral("\\t"); break;
        case '\r': value += QStringLiteral("\\r"); break;
        default: value += c; break;
        }
    }
    return value;
}

bool XdgAutostartLoginItem::isEnabled() const
{
    QFile file(entryPath());
    // A missing entry, or a folder at that path, reads as disabled.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 64 KiB are read; keys past that are not seen.
    const QByteArray contents = file.read(64 * 1024);
    // Hidden=true outranks the GNOME switch. Absent keys default to visible and enabled.
    if (desktopEntryBoolean(contents, "Hidden").value_or(false))
        return false;
    return desktopEntryBoolean(contents, "X-GNOME-Autostart-enabled").value_or(true);
}

LoginItem::Outcome XdgAutostartLoginItem::registerItem()
{
    const QString path = entryPath();
    const QString folder = QFileInfo(path).absolutePath();
    // encodeName gives the local 8-bit form that the POSIX calls take.
    if (const QString problem = makeFolder(QFile::encodeName(folder)); !problem.isEmpty())
        return Outcome::failure(QStringLiteral("Could not create the folder %1: %2").arg(folder, problem));

    QByteArray contents;
    contents += "[Desktop Entry]\n";
    contents += "Type=Application\n";
    contents += "Name=Corvanta\n";
    // Exec holds only the quoted path and no field codes, so the program starts without arguments.
    contents += "Exec=" + execValue(executable()).toUtf8() + '\n';
    contents += "Terminal=false\n";
    contents += "X-GNOME-Autostart-enabled=true\n";

    // The contents are built from scratch, so no key of an earlier entry, such as Hidden, is
    // carried over.
    if (const QString problem = WholeFile::write(path, contents); !problem.isEmpty())
        return Outcome::failure(QStringLiteral("Could not write %1: %2").arg(path, problem));
    return Outcome::success();
}

LoginItem::Outcome XdgAutostartLoginItem::unregisterItem()
{
    const QString path = entryPath();
    // No entry, or no folder that could hold one: nothing to remove.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT || errno == ENOTDIR)
        return Outcome::success();
    return Outcome::failure(QStringLiteral("Could not remove %1: %2").arg(path, SystemError::text(errno)));
}
