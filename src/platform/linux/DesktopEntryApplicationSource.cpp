/*
 * Finds an icon name for a running program from the desktop entries in the XDG data folders.
 * programOf() turns a process id into its executable's file name through the /proc link. iconOf()
 * looks a name up, without regard to case, in three maps built once on first use by buildIndex():
 * by executable from Exec and TryExec, by StartupWMClass, and by entry id. Earlier data folders
 * win, as does the first entry that gives a key.
 */
#include "platform/linux/DesktopEntryApplicationSource.h"

#include "platform/DataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

DesktopEntryApplicationSource::DesktopEntryApplicationSource(QString procRoot, QStringList dataDirs)
    : m_procRoot(std::move(procRoot)), m_dataDirs(std::move(dataDirs))
{
}

std::shared_ptr<RunningApplicationSource> RunningApplicationSource::makeSystem()
{
    return std::make_shared<DesktopEntryApplicationSource>(QStringLiteral("/proc"),
                                                           DesktopEntryApplicationSource::xdgDataDirs());
}

QStringList DesktopEntryApplicationSource::xdgDataDirs()
{
    // The user's data home comes first, so its entries shadow the system's in buildIndex();
    // relative and empty entries of XDG_DATA_DIRS are dropped.
    QStringList dirs { DataFolder::xdgDataHome() };
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : system.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << dir;
    return dirs;
}

std::optional<QString> DesktopEntryApplicationSource::programOf(std::int64_t pid) const
{
    if (pid <= 0)
        return std::nullopt;
    // Kernel threads and processes of other users have no readable link.
    const QString target = QFile::symLinkTarget(m_procRoot + QLatin1Char('/') + QString::number(pid)
                                                + QStringLiteral("/exe"));
    if (target.isEmpty())
        return std::nullopt;
    // Takes the file name of the link's target: "/usr/bin/foo (deleted)" becomes "foo (deleted)",
    // and cutting the ten characters of " (deleted)" then leaves "foo".
    QString name = QFileInfo(target).fileName();
    // A program replaced while running reads "name (deleted)".
    if (name.endsWith(QStringLiteral(" (deleted)")))
        name.chop(10);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString DesktopEntryApplicationSource::execProgram(const QString& exec)
{
    // Split into words, honouring double quotes (enough for the first word).
    QStringList words;
    QString word;
    bool quoted = false;
    bool any = false;
    // Backslash escapes only inside quotes, and `any` keeps a word made of an empty pair of
    // quotes. For env LANG=C "/opt/My App/run" %U the words are env, LANG=C, /opt/My App/run and
    // %U.
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any || !word.isEmpty())
                words << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        words << word;
    int i = 0;
    // A leading env is passed over along with the assignments and dash options after it, so the
    // example above gives "run".
    if (i < words.size() && QFileInfo(words[i]).fileName() == QLatin1String("env")) {
        ++i;
        while (i < words.size() && (words[i].contains(QLatin1Char('=')) || words[i].startsWith(QLatin1Char('-'))))
            ++i;
    }
    if (i >= words.size())
        return QString();
    return QFileInfo(words[i]).fileName();
}

void DesktopEntryApplicationSource::buildIndex() const
{
    QSet<QString> seenIds;
    for (const QString& dataDir : m_dataDirs) {
        const QString root = QDir(dataDir).filePath(QStringLiteral("applications"));
        QDirIterator it(root, { QStringLiteral("*.desktop") }, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The desktop file id: the path under applications/, '/' as '-'.
            const QString id = QDir(root).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            // A desktop file id already seen in an earlier data folder shadows this file, which is
            // then not read at all.
            if (seenIds.contains(id))
                continue;
            seenIds.insert(id);
            QFile file(path);
            // Files larger than 256 KiB and files that cannot be opened are skipped.
            if (file.size() > 256 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            bool inEntry = false;
            QString type, icon, exec, tryExec, windowClass;
            bool hidden = false;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line.startsWith(QLatin1Char('['))) {
                    // Only keys in the [Desktop Entry] group count, so keys in other groups such
                    // as actions are ignored. A key repeated there takes its last value, and
                    // localized keys such as Icon[de] match none of the names below.
                    inEntry = line == QLatin1String("[Desktop Entry]");
                    continue;
                }
                if (!inEntry || line.startsWith(QLatin1Char('#')))
                    continue;
                const qsizetype eq = line.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    continue;
                const QString key = line.left(eq).trimmed();
                const QString value = line.mid(eq + 1).trimmed();
                if (key == QLatin1String("Type"))
                    type = value;
                else if (key == QLatin1String("Icon"))
                    icon = value;
                else if (key == QLatin1String("Exec"))
                    exec = value;
                else if (key == QLatin1String("TryExec"))
                    tryExec = value;
                else if (key == QLatin1String("StartupWMClass"))
                    windowClass = value;
                else if (key == QLatin1String("Hidden"))
                    hidden = value == QLatin1String("true");
            }
            // Hidden entries, types other than Application and entries without an icon add
            // nothing, though their id still shadows later folders.
            if (hidden || type != QLatin1String("Application") || icon.isEmpty())
                continue;
            for (const QString& program : { execProgram(exec), QFileInfo(tryExec).fileName() })
                if (!program.isEmpty() && !m_byProgram.contains(program.toLower()))
                    m_byProgram.insert(program.toLower(), icon); // the first entry wins
            if (!windowClass.isEmpty() && !m_byWindowClass.contains(windowClass.toLower()))
                m_byWindowClass.insert(windowClass.toLower(), icon);
            QString entryName = id;
            entryName.chop(8); // ".desktop"
            if (!m_byEntryName.contains(entryName.toLower()))
                m_byEntryName.insert(entryName.toLower(), icon);
            // Reverse-domain ids ("org.gnome.Calculator") also answer to their last part.
            const QString last = entryName.section(QLatin1Char('.'), -1).toLower();
            // For "org.gnome.Calculator.desktop" the entry name is "org.gnome.Calculator" and its
            // last part is "calculator"; a name without dots gives itself, which is already
            // present.
            if (!last.isEmpty() && !m_byEntryName.contains(last))
                m_byEntryName.insert(last, icon);
        }
    }
}

std::optional<QString> DesktopEntryApplicationSource::iconOf(const QString& program) const
{
    // The index is built on the first call only, through std::call_once, so concurrent first calls
    // build it once; even an empty name triggers the build.
    std::call_once(m_indexed, [this] { buildIndex(); });
    const QString key = program.toLower();
    if (key.isEmpty())
        return std::nullopt;
    // Executable names are tried before window classes, and window classes before entry names.
    for (const QHash<QString, QString>* index : { &m_byProgram, &m_byWindowClass, &m_byEntryName }) {
        const auto it = index->constFind(key);
        if (it != index->constEnd())
            return *it;
    }
    return std::nullopt;
}
