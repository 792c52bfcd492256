#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <dirent.h>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// Small reads of /proc and /sys files. Every path is taken below a root folder
// ("/" on the running machine, a fixture tree in tests).
namespace KernelFile {

// root joined with an absolute-looking relative path ("proc/stat").
QString path(const QString& root, const QString& relative);

// The whole file, at most maxBytes of it; none when it cannot be opened or read.
std::optional<QByteArray> read(const QString& path, qsizetype maxBytes = 64 * 1024);

// The first line without surrounding white space; none when unreadable or empty.
std::optional<QByteArray> readLine(const QString& path);

// A signed decimal integer that fills the first line; none otherwise.
std::optional<qint64> readInteger(const QString& path);

// The same for an unsigned value.
std::optional<quint64> readUnsigned(const QString& path);

// Parses a whole token as a decimal integer (no sign for the unsigned form).
std::optional<qint64> parseInteger(QByteArrayView token);
std::optional<quint64> parseUnsigned(QByteArrayView token);

// The blank-separated words of a line (spaces and tabs).
std::vector<QByteArrayView> tokens(QByteArrayView line);

// A decimal number with an optional fraction ("12.34"); none otherwise.
std::optional<double> parseDecimal(QByteArrayView token);

// A file read again and again (/proc/stat, /proc/meminfo …), kept open
// between reads: each read starts again at the beginning, which makes the
// kernel write the file afresh, and saves opening it by its path every time.
// A file that was removed meanwhile is opened again by its path. Reads may
// come from several threads.
class KeptFile {
public:
    explicit KeptFile(QString path);
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // As read() above.
    std::optional<QByteArray> read(qsizetype maxBytes = 64 * 1024);

    const QString& path() const { return m_path; }

private:
    bool open();
    void close();

    QString m_path;
    QByteArray m_nativePath;
    std::mutex m_lock;
    int m_fd = -1;
};

// A folder listed again and again (/proc, /sys/class/power_supply), kept
// open between listings: each listing starts again at the beginning, which
// reads the folder afresh without looking it up by its path. A folder that
// was removed meanwhile is opened again by its path. For one thread at a time.
class KeptFolder {
public:
    explicit KeptFolder(QByteArray nativePath);
    ~KeptFolder();
    KeptFolder(const KeptFolder&) = delete;
    KeptFolder& operator=(const KeptFolder&) = delete;

    // Hands each entry's name and type (a dirent d_type) to visit, "." and
    // ".." left out. 0 when listed, else the errno of the failure (ENOENT
    // when the folder is missing).
    int list(const std::function<void(const char* name, unsigned char type)>& visit);

private:
    QByteArray m_path;
    DIR* m_dir = nullptr;
};

} // namespace KernelFile
