#include "services/InstallationIdentifier.h"

#include "platform/DataFolder.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sys/stat.h>

namespace {

constexpr const char* kFileName = "install_id";

QString readIdentifier(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.read(128)).trimmed();
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull())
        return {};
    return uuid.toString(QUuid::WithoutBraces);
}

// Written whole (WholeFile), so that a reader never sees a half-written
// identifier; without `replace` it only takes the name if nothing has it, so
// two processes starting together agree on one. With `replace`, an existing
// (unreadable) file is replaced instead.
bool storeIdentifier(const QString& path, const QString& identifier, bool replace)
{
    return WholeFile::write(path, identifier.toUtf8() + '\n', { .mode = S_IRUSR | S_IWUSR, .replace = replace }).isEmpty();
}

} // namespace

InstallationIdentifier& InstallationIdentifier::shared()
{
    static auto* identifier = new InstallationIdentifier(DataFolder::path());
    return *identifier;
}

InstallationIdentifier::InstallationIdentifier(QString folder) : m_folder(std::move(folder)) {}

QString InstallationIdentifier::filePath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(kFileName);
}

QString InstallationIdentifier::value()
{
    std::lock_guard lock(m_mutex);
    if (!m_value.isEmpty())
        return m_value;

    const QString path = filePath();
    QString stored = readIdentifier(path);
    if (stored.isEmpty()) {
        QDir().mkpath(m_folder);
        const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const bool existed = QFile::exists(path);
        if (storeIdentifier(path, fresh, existed)) {
            stored = fresh;
        } else if (!existed) {
            // Another process may have linked its identifier first.
            stored = readIdentifier(path);
        }
        if (stored.isEmpty())
            stored = fresh;
    }
    m_value = stored;
    return m_value;
}
