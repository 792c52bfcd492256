#include "platform/WholeFile.h"

#include "support/FullDisk.h"
#include "support/InterruptedWrite.h"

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

// A write cut short leaves its copy. The next write to the name removes it
// once nothing can still be writing it: not while a write holds it, and not
// before it has stood unchanged for ten minutes (another program may save
// the same file the same way).
TEST(WholeFile, AnInterruptedWritesCopyGoesWithALaterWriteToItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.csv"));
    writeBytes(path, "old");
    testsupport::InterruptedWrite running(path);
    testsupport::InterruptedWrite killed(path);
    killed.end();
    const QString held = running.copyPath();
    const QString left = killed.copyPath();
    ASSERT_FALSE(held.isEmpty());
    ASSERT_FALSE(left.isEmpty());
    ASSERT_NE(held, left);
    const auto sorted = [](QStringList list) {
        list.sort();
        return list.join(u' ').toStdString();
    };
    const auto names = [&] { return sorted(namesIn(dir.path())); };
    const QString name = QStringLiteral("target.csv");
    const QString heldName = QFileInfo(held).fileName();
    const QString leftName = QFileInfo(left).fileName();

    // Held by its write, however old.
    ASSERT_TRUE(testsupport::changedAgo(held, 3600));
    EXPECT_EQ(WholeFile::write(path, "new 1"), QString());
    EXPECT_EQ(names(), sorted({ name, heldName, leftName }));

    running.end();
    ASSERT_TRUE(testsupport::changedAgo(left, 9 * 60));
    EXPECT_EQ(WholeFile::write(path, "new 2"), QString());
    EXPECT_EQ(names(), sorted({ name, leftName }));

    ASSERT_TRUE(testsupport::changedAgo(left, 10 * 60 + 5));
    EXPECT_EQ(WholeFile::write(path, "new 3"), QString());
    EXPECT_EQ(names(), sorted({ name }));
    EXPECT_EQ(bytesAt(path), QByteArray("new 3"));
}

// Only a copy a write made for that very name goes: a file a person named
// alike, a copy of another file, or anything under a copy's name that is no
// regular file (a link is never followed) stays, however old.
TEST(WholeFile, OnlyItsOwnCopiesAreTakenForLeftOver)
{
    QTemporaryDir dir;
    QDir folder(dir.path());
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    writeBytes(path, "{}");
    writeBytes(folder.filePath(QStringLiteral("data")), "someone's");

    // A copy's name for this file, and for another.
    QString copy;
    QString otherCopy;
    {
        testsupport::InterruptedWrite write(path);
        testsupport::InterruptedWrite other(folder.filePath(QStringLiteral("other.json")));
        copy = QFileInfo(write.copyPath()).fileName();
        otherCopy = QFileInfo(other.copyPath()).fileName();
    }
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_FALSE(otherCopy.isEmpty());
    ASSERT_TRUE(folder.remove(copy));
    ASSERT_TRUE(folder.remove(otherCopy));

    const auto file = [&](const QString& name) { writeBytes(folder.filePath(name), "kept"); };
    struct Case {
        QString name;
        std::function<void(const QString& name)> make;
    };
    const std::vector<Case> cases = {
        { QStringLiteral("defaults.json.backup"), file },
        // Six letters or digits, but not a copy's.
        { QStringLiteral("defaults.json.0rqhGj"), file },
        { copy.chopped(1), file },
        { copy + QLatin1Char('x'), file },
        { QLatin1Char('x') + copy, file },
        { otherCopy, file },
        { copy,
          [&](const QString& name) {
              ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("data")), folder.filePath(name)));
              ASSERT_TRUE(testsupport::changedAgo(folder.filePath(QStringLiteral("data")), 3600));
          } },
        { copy, [&](const QString& name) { ASSERT_TRUE(QFile::link(QStringLiteral("nowhere"), folder.filePath(name))); } },
        { copy,
          [&](const QString& name) { ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(name)).constData(), 0600), 0); } },
        { copy, [&](const QString& name) { ASSERT_TRUE(folder.mkdir(name)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QStringList before = namesIn(dir.path());
        c.make(c.name);
        ASSERT_TRUE(testsupport::changedAgo(folder.filePath(c.name), 3600));
        EXPECT_EQ(WholeFile::removeLeftovers(path), 0);
        EXPECT_EQ(WholeFile::write(path, "{}"), QString());
        EXPECT_EQ(namesIn(dir.path()).size(), before.size() + 1);
        EXPECT_EQ(bytesAt(folder.filePath(QStringLiteral("data"))), QByteArray("someone's"));
        ASSERT_TRUE(QFileInfo(folder.filePath(c.name)).isDir() ? folder.rmdir(c.name) : folder.remove(c.name));
    }
}

// Where a write leaves its copy, the removal looks: beside the file a link
// leads to, and under a name cut to leave room for the six letters.
TEST(WholeFile, ACopyIsFoundWhereItsWriteLeftIt)
{
    QTemporaryDir dir;
    QDir folder(dir.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("elsewhere")));
    const QString link = folder.filePath(QStringLiteral("defaults.json"));
    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere/real.json"), link));
    const QString longest = folder.filePath(QString(255 - 4, QLatin1Char('n')) + QStringLiteral(".csv"));
    const std::pair<QString, QString> writes[] = { { link, folder.filePath(QStringLiteral("elsewhere")) },
                                                    { longest, dir.path() } };
    for (const auto& [path, copyFolder] : writes) {
        SCOPED_TRACE(QFileInfo(path).fileName().left(20).toStdString());
        QString copy;
        {
            testsupport::InterruptedWrite write(path, copyFolder);
            copy = write.copyPath();
        }
        ASSERT_FALSE(copy.isEmpty());
        ASSERT_TRUE(testsupport::changedAgo(copy, 3600));
        EXPECT_EQ(WholeFile::removeLeftovers(path), 1);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
    EXPECT_EQ(namesIn(dir.path()), (QStringList { QStringLiteral("defaults.json"), QStringLiteral("elsewhere") }));
    EXPECT_EQ(namesIn(folder.filePath(QStringLiteral("elsewhere"))), QStringList {});
}
