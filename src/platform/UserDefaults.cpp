#include "platform/UserDefaults.h"

#include "common/Console.h"
#include "common/SystemError.h"
#include "platform/BoundedJson.h"
#include "platform/DataFolder.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<UserDefaults*> g_override { nullptr };

QVariant fromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return static_cast<qlonglong>(d);
        return d;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const auto& item : value.toArray())
            list.append(fromJson(item));
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    default:
        return {};
    }
}

QJsonValue toJson(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return static_cast<double>(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const auto& s : value.toStringList())
            array.append(s);
        return array;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const auto& item : value.toList())
            array.append(toJson(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    default:
        return QJsonValue::fromVariant(value);
    }
}

// What the regular file at `path` holds, at most `most` + 1 bytes of it
// whatever size it reports (a larger file is thereby told apart). Opening
// never waits, as it could on a pipe or a device that took the file's place.
// None when it cannot be opened or read, or is no regular file once opened.
std::optional<QByteArray> readRegularFile(const QByteArray& path, qint64 most)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        QByteArray read;
        read.reserve(std::clamp<qint64>(opened.st_size, 0, most) + 1);
        char chunk[64 * 1024];
        ssize_t n = 0;
        while (read.size() <= most) {
            n = ::read(fd, chunk, static_cast<size_t>(std::min<qint64>(sizeof chunk, most + 1 - read.size())));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            read.append(chunk, n);
        }
        if (n >= 0)
            bytes = std::move(read);
    }
    ::close(fd);
    return bytes;
}

// A name beside `path` that nothing has yet, not even a link to nothing.
QString freeNameBeside(const QString& path, const QString& why)
{
    const QString stem = path + QLatin1Char('.') + why + QLatin1Char('-') + QString::number(QDateTime::currentSecsSinceEpoch());
    QString name = stem;
    struct stat taken {};
    for (int n = 1; ::lstat(QFile::encodeName(name).constData(), &taken) == 0; ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    return name;
}

// Renames the entry itself: a link is moved, never what it points to.
bool moveEntry(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Writes the whole file, mode 0600, replacing the old one only once every
// byte is written. Through a link, its target is written. Returns why it
// could not, or nothing.
QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    return WholeFile::write(path, bytes, { .mode = S_IRUSR | S_IWUSR });
}

bool isNumber(const QVariant& v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

// Same kind and same stored form (QVariant's own comparison converts between
// kinds: true equals 1).
bool isSameValue(const QVariant& a, const QVariant& b)
{
    return a.typeId() == b.typeId() && toJson(a) == toJson(b);
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    if (auto* o = g_override.load(std::memory_order_acquire))
        return *o;
    static UserDefaults defaults(DataFolder::configPath() + QStringLiteral("/defaults.json"));
    return defaults;
}

void UserDefaults::setStandard(UserDefaults* defaults)
{
    g_override.store(defaults, std::memory_order_release);
}

UserDefaults::UserDefaults(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath))
{
    load();
}

void UserDefaults::load()
{
    const QByteArray path = QFile::encodeName(m_filePath);
    struct stat entry {};
    // Nothing there: the defaults, and the first write makes the file.
    if (::lstat(path.constData(), &entry) != 0)
        return;
    const bool isLink = S_ISLNK(entry.st_mode);
    struct stat target = entry;
    if (isLink && ::stat(path.constData(), &target) != 0) {
        // A link to nothing is no file yet: the first write makes its target,
        // so a link the user keeps to a file elsewhere goes on working. A link
        // that can lead to no file (a loop, through a file) is set aside; one
        // that cannot be followed for now (no permission) stays as it is.
        if (errno == ELOOP || errno == ENOTDIR)
            setAside();
        else if (errno != ENOENT)
            m_keepsFileUntouched = true;
        return;
    }
    if (!S_ISREG(target.st_mode)) {
        // A pipe, socket, device or folder holds no preferences and is never
        // opened. A link to one is moved aside, as is such an entry of the
        // user's own; a folder, and what someone else owns, stay as they are.
        if (isLink || (!S_ISDIR(entry.st_mode) && entry.st_uid == ::geteuid()))
            setAside();
        else
            m_keepsFileUntouched = true;
        return;
    }
    // A file too large for preferences is not read at all.
    if (target.st_size > largestFile) {
        setAside();
        return;
    }
    // A file that is there but cannot be read (no permission, an I/O error)
    // may hold every preference: it is left as it is and never written over.
    const std::optional<QByteArray> bytes = readRegularFile(path, largestFile);
    if (!bytes) {
        m_keepsFileUntouched = true;
        return;
    }
    bool leftOut = false;
    std::optional<QVariantMap> values;
    if (bytes->size() <= largestFile)
        values = BoundedJson::readObject(*bytes, &leftOut);
    if (!values) {
        setAside();
        return;
    }
    m_values = std::move(*values);
    m_keepsOriginal = leftOut;
}

void UserDefaults::setAside()
{
    // Kept beside the new file under a name nothing has; never overwritten.
    const QString aside = freeNameBeside(m_filePath, QStringLiteral("unreadable"));
    if (moveEntry(m_filePath, aside)) {
        m_setAsidePath = aside;
        tellSetAside(m_filePath, aside, SetAside::unreadable);
    } else {
        // It cannot be moved aside: then it stays where it is, unwritten.
        m_keepsFileUntouched = true;
    }
}

QString UserDefaults::moveOriginalAside(QString* original, QString* aside)
{
    // The file itself, also when reached through links: that is what the
    // write replaces. Gone already, there is nothing to keep.
    const QString file = QFileInfo(m_filePath).canonicalFilePath();
    if (file.isEmpty())
        return {};
    const QString name = freeNameBeside(file, QStringLiteral("original"));
    if (!moveEntry(file, name)) {
        if (errno == ENOENT)
            return {};
        return QStringLiteral("the file as it was could not be kept aside: %1").arg(SystemError::text(errno));
    }
    *original = file;
    *aside = name;
    return {};
}

QString UserDefaults::setAsideLine(const QString& file, const QString& keptAs, SetAside why)
{
    const QString kept = Console::escaped(keptAs);
    if (why == SetAside::partlyRead)
        return QStringLiteral("Could not read all of the preferences file %1: it is kept as %2, and the defaults are used for what was left out.")
            .arg(Console::escaped(file), kept);
    return QStringLiteral("Could not read the preferences file %1: it is kept as %2, and the defaults are used.")
        .arg(Console::escaped(file), kept);
}

void UserDefaults::tellSetAside(const QString& file, const QString& keptAs, SetAside why)
{
    Console::printErrorLine(setAsideLine(file, keptAs, why));
}

QString UserDefaults::setAsidePath() const
{
    std::lock_guard lock(m_mutex);
    return m_setAsidePath;
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.contains(key);
}

std::optional<QVariant> UserDefaults::object(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    auto value = object(key);
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

bool UserDefaults::boolValue(const QString& key) const
{
    auto value = object(key);
    if (!value)
        return false;
    if (value->typeId() == QMetaType::Bool)
        return value->toBool();
    if (isNumber(*value))
        return value->toDouble() != 0.0;
    if (value->typeId() == QMetaType::QString) {
        const QString s = value->toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("1");
    }
    return false;
}

qlonglong UserDefaults::integer(const QString& key) const
{
    auto value = object(key);
    if (!value || !isNumber(*value))
        return 0;
    if (value->typeId() == QMetaType::LongLong)
        return value->toLongLong();
    const double d = value->toDouble();
    return std::isfinite(d) ? static_cast<qlonglong>(d) : 0;
}

double UserDefaults::doubleValue(const QString& key) const
{
    auto value = object(key);
    if (!value || !isNumber(*value))
        return 0.0;
    return value->toDouble();
}

void UserDefaults::setBool(const QString& key, bool value) { store(key, value); }
void UserDefaults::setInteger(const QString& key, qlonglong value) { store(key, value); }
void UserDefaults::setDouble(const QString& key, double value) { store(key, value); }
void UserDefaults::setString(const QString& key, const QString& value) { store(key, value); }

void UserDefaults::setStringList(const QString& key, const QStringList& value)
{
    QVariantList list;
    for (const auto& s : value)
        list.append(s);
    store(key, list);
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    // Normalise through JSON so that what is kept equals what a reload gives.
    store(key, fromJson(toJson(value)));
}

void UserDefaults::remove(const QString& key)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_values.remove(key) > 0 || !m_saveProblem.isEmpty())
            save();
    }
    announceSaveProblem();
    emit changed(key);
}

void UserDefaults::store(const QString& key, const QVariant& value)
{
    {
        std::lock_guard lock(m_mutex);
        // Writing the value already stored leaves the file as it is: no disk
        // access at all, unless the last write failed. The write is still
        // announced.
        const auto stored = m_values.constFind(key);
        if (stored == m_values.constEnd() || !isSameValue(*stored, value)) {
            m_values.insert(key, value);
            save();
        } else if (!m_saveProblem.isEmpty()) {
            save();
        }
    }
    announceSaveProblem();
    emit changed(key);
}

void UserDefaults::correctLoaded(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_values.insert(key, fromJson(toJson(value)));
}

QString UserDefaults::saveProblem() const
{
    std::lock_guard lock(m_mutex);
    return m_saveProblem;
}

void UserDefaults::save()
{
    QString problem;
    if (m_keepsFileUntouched) {
        problem = QStringLiteral("it could not be used at start, so it is left as it is");
    } else {
        QJsonObject object;
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
            object.insert(it.key(), toJson(it.value()));
        const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
        const QString folder = QFileInfo(m_filePath).absolutePath();
        const QFileInfo existing(m_filePath);
        // A file the user made read-only is never replaced (by mode, not by
        // what this process could override).
        if (existing.exists() && !existing.permissions().testFlag(QFileDevice::WriteOwner)) {
            problem = QStringLiteral("it is read-only");
        } else if (!QDir().mkpath(folder)) {
            problem = QStringLiteral("its folder %1 could not be made").arg(folder);
        } else {
            // What the reader left out is never lost: the file as it was
            // moves aside first, and back when it is not replaced after all.
            QString original;
            QString aside;
            if (m_keepsOriginal)
                problem = moveOriginalAside(&original, &aside);
            if (problem.isEmpty())
                problem = writeWholeFile(m_filePath, bytes);
            if (!aside.isEmpty() && problem.isEmpty()) {
                m_setAsidePath = aside;
                tellSetAside(original, aside, SetAside::partlyRead);
            } else if (!aside.isEmpty())
                moveEntry(aside, original);
            if (problem.isEmpty())
                m_keepsOriginal = false;
        }
    }
    if (problem == m_saveProblem)
        return;
    m_saveProblem = problem;
    m_saveProblemUnannounced = true;
    if (!problem.isEmpty())
        Console::printLine(QStringLiteral("Could not save preferences to ") + m_filePath + QStringLiteral(": ") + problem);
}

void UserDefaults::announceSaveProblem()
{
    QString problem;
    {
        std::lock_guard lock(m_mutex);
        if (!m_saveProblemUnannounced)
            return;
        m_saveProblemUnannounced = false;
        problem = m_saveProblem;
    }
    emit saveProblemChanged(problem);
}
