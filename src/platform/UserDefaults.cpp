#include "platform/UserDefaults.h"

#include "common/Console.h"
#include "platform/BoundedJson.h"
#include "platform/DataFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <atomic>
#include <cmath>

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
    QFile file(m_filePath);
    if (!file.exists())
        return;
    // A file that is there but cannot be read (no permission, an I/O error)
    // may hold every preference: it is left as it is and never written over.
    if (!file.open(QIODevice::ReadOnly)) {
        m_keepsFileUntouched = true;
        return;
    }
    // A file too large for preferences is not read at all.
    QByteArray bytes;
    if (file.size() <= largestFile)
        bytes = file.readAll();
    const bool readFailed = file.error() != QFileDevice::NoError;
    const bool tooLarge = file.size() > largestFile || bytes.size() > largestFile;
    file.close();
    if (readFailed) {
        m_keepsFileUntouched = true;
        return;
    }
    std::optional<QVariantMap> values;
    if (!tooLarge)
        values = BoundedJson::readObject(bytes);
    if (!values) {
        setAside();
        return;
    }
    m_values = std::move(*values);
}

void UserDefaults::setAside()
{
    // Keep the file beside the new one; never overwrite it.
    const QString stem = m_filePath + QStringLiteral(".unreadable-") + QString::number(QDateTime::currentSecsSinceEpoch());
    m_setAsidePath = stem;
    int n = 1;
    while (QFile::exists(m_setAsidePath))
        m_setAsidePath = stem + QLatin1Char('-') + QString::number(n++);
    if (!QFile::rename(m_filePath, m_setAsidePath)) {
        // It cannot be moved aside: then it stays where it is, unwritten.
        m_setAsidePath.clear();
        m_keepsFileUntouched = true;
    }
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
        QSaveFile file(m_filePath);
        // A file the user made read-only is never replaced (by mode, not by
        // what this process could override).
        if (existing.exists() && !existing.permissions().testFlag(QFileDevice::WriteOwner)) {
            problem = QStringLiteral("it is read-only");
        } else if (!QDir().mkpath(folder)) {
            problem = QStringLiteral("its folder %1 could not be made").arg(folder);
        } else if (!file.open(QIODevice::WriteOnly)) {
            problem = file.errorString();
        } else {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The file is replaced only when every byte was written.
            if (file.write(bytes) != bytes.size()) {
                problem = file.errorString();
                file.cancelWriting();
                file.commit();
            } else if (!file.commit()) {
                problem = file.errorString();
            }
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
