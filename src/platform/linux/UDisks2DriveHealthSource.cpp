/*
 * Asks UDisks2 for its whole object tree in one blocking GetManagedObjects call and turns each
 * object that carries the Drive interface into a health entry. drives checks the reply's shape
 * before unmarshalling it. entriesFrom then finds the drive behind the root filesystem by starting
 * at the object mounted at "/" and following its crypto backing devices, and it moves that drive's
 * entry after the others. entryFor fills in the model name, and fills in a SMART verdict only when
 * the ATA interface reports SMART as supported, enabled and read at least once.
 */
#include "platform/linux/UDisks2DriveHealthSource.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

namespace {

const QString kDriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString kAtaInterface = QStringLiteral("org.freedesktop.UDisks2.Drive.Ata");
const QString kBlockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
// Encrypted and stacked devices point to what they are built on; a few hops
// are enough to reach a drive.
constexpr int kMaxBackingHops = 4;

// Property values arrive either still marshalled as a QDBusArgument or already converted, so both
// forms are accepted. Any other value gives an empty list, which reads as not mounted.
QByteArrayList byteArrayList(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QByteArrayList>(value.value<QDBusArgument>());
    if (value.canConvert<QByteArrayList>())
        return value.value<QByteArrayList>();
    return {};
}

QString objectPath(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return {};
}

// MountPoints entries are byte arrays that may carry trailing NUL bytes; these are stripped before
// the comparison with "/".
bool isMountedAtRoot(const QVariantMap& filesystem)
{
    for (QByteArray point : byteArrayList(filesystem.value(QStringLiteral("MountPoints")))) {
        while (point.endsWith('\0'))
            point.chop(1);
        if (point == "/")
            return true;
    }
    return false;
}

// The drive object of the block device mounted at "/", or empty.
QString rootDrivePath(const UDisks2DriveHealthSource::ManagedObjects& objects)
{
    // The first filesystem mounted at "/" whose chain reaches a drive wins. hop runs from 0 to
    // kMaxBackingHops inclusive, so at most five block objects are looked at per filesystem.
    // Example: a filesystem on an unlocked encrypted volume has Drive "/", so its
    // CryptoBackingDevice is looked up next, and that object's Drive is returned.
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        const auto filesystem = it.value().constFind(kFilesystemInterface);
        if (filesystem == it.value().constEnd() || !isMountedAtRoot(*filesystem))
            continue;
        QString blockPath = it.key().path();
        for (int hop = 0; hop <= kMaxBackingHops; ++hop) {
            const auto object = objects.constFind(QDBusObjectPath(blockPath));
            if (object == objects.constEnd())
                break;
            const QVariantMap block = object->value(kBlockInterface);
            const QString drive = objectPath(block.value(QStringLiteral("Drive")));
            if (!drive.isEmpty() && drive != QLatin1String("/"))
                return drive;
            // An empty or "/" backing path ends the chain for this filesystem, and the search goes
            // on with the next object.
            blockPath = objectPath(block.value(QStringLiteral("CryptoBackingDevice")));
            if (blockPath.isEmpty() || blockPath == QLatin1String("/"))
                break;
        }
    }
    return {};
}

// A blank model leaves deviceName at its default. smartStatus also keeps its default unless all
// three ATA flags hold, which includes every drive without the ATA interface.
DriveHealthEntry entryFor(const UDisks2DriveHealthSource::Interfaces& interfaces)
{
    DriveHealthEntry entry;
    const QString model = interfaces.value(kDriveInterface).value(QStringLiteral("Model")).toString().trimmed();
    if (!model.isEmpty())
        entry.deviceName = model;
    const auto ata = interfaces.constFind(kAtaInterface);
    if (ata != interfaces.constEnd()) {
        const bool supported = ata->value(QStringLiteral("SmartSupported")).toBool();
        const bool enabled = ata->value(QStringLiteral("SmartEnabled")).toBool();
        // SmartUpdated stays 0 until the drive's data has been read once.
        const bool updated = ata->value(QStringLiteral("SmartUpdated")).toULongLong() > 0;
        if (supported && enabled && updated) {
            entry.smartStatus = ata->value(QStringLiteral("SmartFailing")).toBool() ? QStringLiteral("Failing")
                                                                                     : QStringLiteral("Verified");
        }
    }
    return entry;
}

} // namespace

UDisks2DriveHealthSource::UDisks2DriveHealthSource(QDBusConnection connection, int timeoutMs)
    : m_connection(std::move(connection))
    , m_timeoutMs(timeoutMs)
{
}

std::optional<std::vector<DriveHealthEntry>> UDisks2DriveHealthSource::drives()
{
    if (!m_connection.isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName, objectManagerPath, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    // Blocks the calling thread for up to m_timeoutMs. An error reply, a timeout or an unexpected
    // argument count gives no result rather than an empty list.
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QVariant root = reply.arguments().constFirst();
    if (root.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = root.value<QDBusArgument>();
    // Only the exact signature of the object manager's map is unmarshalled, so a reply of any
    // other shape is rejected before it is read.
    if (argument.currentSignature() != QLatin1String("a{oa{sa{sv}}}"))
        return std::nullopt;
    ManagedObjects objects;
    argument >> objects;
    return entriesFrom(objects);
}

std::vector<DriveHealthEntry> UDisks2DriveHealthSource::entriesFrom(const ManagedObjects& objects)
{
    const QString rootDrive = rootDrivePath(objects);
    std::vector<DriveHealthEntry> entries;
    // The root drive's entry is held aside and appended last. The other entries keep the QMap's
    // order, which is sorted by object path. When no root drive is found, every entry stays in
    // path order.
    std::optional<DriveHealthEntry> startupDrive;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        if (!it.value().contains(kDriveInterface))
            continue;
        DriveHealthEntry entry = entryFor(it.value());
        if (!rootDrive.isEmpty() && it.key().path() == rootDrive)
            startupDrive = entry;
        else
            entries.push_back(std::move(entry));
    }
    if (startupDrive)
        entries.push_back(std::move(*startupDrive));
    return entries;
}

std::unique_ptr<DriveHealthSource> DriveHealthSource::createDefault()
{
    return std::make_unique<UDisks2DriveHealthSource>();
}
