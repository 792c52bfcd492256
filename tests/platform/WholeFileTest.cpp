#include "platform/WholeFile.h"

#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesAt(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t modeAt(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Bytes that differ from one write to the next.
QByteArray linesOf(qsizetype size, char first)
{
    QByteArray bytes(size, first);
    for (qsizetype i = 0; i < size; i += 61)
        bytes[i] = '\n';
    return bytes;
}

} // namespace

// A write that cannot be finished (the disk is full, the file may grow no
// further) is a failure: what was there stays byte for byte, and where
// nothing was, nothing is left. Shorter than any buffer and longer.
TEST(WholeFile, AWriteThatDoesNotFitLeavesEverythingAsItWas)
{
    const qsizetype sizes[] = { 100, 1024 * 1024 };
    for (const qsizetype size : sizes) {
        for (const bool over : { true, false }) {
            SCOPED_TRACE(testing::Message() << size << " bytes " << (over ? "over a file" : "under a new name"));

            // A process that may write no file larger than half of this one.
            {
                QTemporaryDir dir;
                const QString path = dir.filePath(QStringLiteral("kept.csv"));
                const QByteArray before = linesOf(1622, 'a');
                if (over)
                    writeBytes(path, before);
                QString problem;
                {
                    testsupport::FileSizeLimit limit(static_cast<rlim_t>(size / 2));
                    problem = WholeFile::write(path, linesOf(size, 'b'));
                }
                EXPECT_FALSE(problem.isEmpty());
                EXPECT_EQ(bytesAt(path), over ? before : QByteArray("<missing>"));
                EXPECT_EQ(namesIn(dir.path()), over ? QStringList { QStringLiteral("kept.csv") } : QStringList {});
            }

            // A file system with no room left.
            testsupport::SmallFileSystem disk;
            if (!disk.mounted())
                continue;
            const QString path = disk.filePath(QStringLiteral("kept.csv"));
            const QByteArray before = linesOf(1622, 'a');
            if (over)
                writeBytes(path, before);
            disk.fill();
            const QString problem = WholeFile::write(path, linesOf(size, 'b'));
            EXPECT_FALSE(problem.isEmpty());
            EXPECT_EQ(bytesAt(path), over ? before : QByteArray("<missing>"));
            disk.free();
            EXPECT_EQ(namesIn(disk.path()), over ? QStringList { QStringLiteral("kept.csv") } : QStringList {});
            // With room again, the same write goes through.
            if (size < 32 * 1024) {
                EXPECT_EQ(WholeFile::write(path, linesOf(size, 'b')), QString());
                EXPECT_EQ(bytesAt(path), linesOf(size, 'b'));
            }
        }
    }
}

TEST(WholeFile, WhatAWrittenFileIs)
{
    QTemporaryDir dir;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        const char* what;
        std::function<void(const QString& path)> before;
        WholeFile::Options options;
        bool written;
        mode_t mode; // of the file at the name afterwards
    };
    const std::vector<Case> cases = {
        { "a new file: 0666 less the umask", [](const QString&) {}, {}, true, mode_t(0666 & ~mask) },
        { "over a file: its mode",
          [](const QString& path) {
              writeBytes(path, "old");
              ::chmod(QFile::encodeName(path).constData(), 0640);
          },
          {}, true, 0640 },
        { "a mode asked for", [](const QString& path) { writeBytes(path, "old"); }, { .mode = 0600 }, true, 0600 },
        { "not over a file when told not to", [](const QString& path) { writeBytes(path, "old"); },
          { .replace = false }, false, mode_t(0666 & ~mask) },
        { "a new file when told not to replace", [](const QString&) {}, { .replace = false }, true,
          mode_t(0666 & ~mask) },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("file-%1").arg(++n));
        c.before(path);
        const QByteArray was = bytesAt(path);
        const QString problem = WholeFile::write(path, "new\n", c.options);
        EXPECT_EQ(problem.isEmpty(), c.written) << problem.toStdString();
        EXPECT_EQ(bytesAt(path), c.written ? QByteArray("new\n") : was);
        EXPECT_EQ(modeAt(path), c.mode);
    }
    // Nothing is left beside the files.
    EXPECT_EQ(namesIn(dir.path()).size(), n);
}

TEST(WholeFile, ThroughALinkItsFileIsWrittenAndTheLinkStays)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("elsewhere"));
    const QString link = dir.filePath(QStringLiteral("defaults.json"));
    // Relative, and to a file that is not there yet.
    ASSERT_EQ(::symlink("elsewhere/real.json", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(WholeFile::write(link, "{}"), QString());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), dir.filePath(QStringLiteral("elsewhere/real.json")));
    EXPECT_EQ(bytesAt(dir.filePath(QStringLiteral("elsewhere/real.json"))), QByteArray("{}"));

    // Neither a folder nor a place that does not exist is written.
    EXPECT_FALSE(WholeFile::write(dir.filePath(QStringLiteral("elsewhere")), "x").isEmpty());
    EXPECT_FALSE(WholeFile::write(dir.filePath(QStringLiteral("no/such/folder/x")), "x").isEmpty());
    EXPECT_FALSE(WholeFile::write(QString(), "x").isEmpty());
}
