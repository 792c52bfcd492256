#include "services/InstallationIdentifier.h"

#include "platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Writes the text to a private temporary file beside `path` and then links
// it into place, so that a reader never sees a half-written identifier and
// two processes starting together agree on one. With `replace`, an existing
// (unreadable) file is replaced instead.
bool storeIdentifier(const QString& path, const QString& identifier, bool replace)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    const QByteArray contents = identifier.toUtf8() + '\n';
    const bool written = ::write(fd, contents.constData(), static_cast<size_t>(contents.size()))
        == static_cast<ssize_t>(contents.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);

    bool stored = false;
    if (written && synced) {
        if (replace)
            stored = ::rename(temporary.constData(), target.constData()) == 0;
        else
            stored = ::link(temporary.constData(), target.constData()) == 0;
    }
    ::unlink(temporary.constData());
    return stored;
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
