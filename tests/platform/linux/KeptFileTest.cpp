#include "platform/linux/KernelFile.h"
#include "support/Fixtures.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>

TEST(KeptFile, ReadsWhatTheFileHoldsAtEachRead)
{
    testsupport::FixtureRoot root;
    const QString path = root.write(QStringLiteral("proc/pressure/memory"), "some 1\n");
    KernelFile::KeptFile file(path);
    EXPECT_EQ(file.read(), QByteArray("some 1\n"));

    // Rewritten in place: the kept descriptor reads the new text from the start.
    root.write(QStringLiteral("proc/pressure/memory"), "some 22\nfull 3\n");
    EXPECT_EQ(file.read(), QByteArray("some 22\nfull 3\n"));
    EXPECT_EQ(file.read(8), QByteArray("some 22\n"));

    // Removed: nothing, however long the descriptor was kept; a new file at
    // the path is read once it is there.
    root.remove(QStringLiteral("proc/pressure/memory"));
    EXPECT_FALSE(file.read());
    EXPECT_FALSE(file.read());
    root.write(QStringLiteral("proc/pressure/memory"), "new\n");
    EXPECT_EQ(file.read(), QByteArray("new\n"));
    root.remove(QStringLiteral("proc/pressure/memory"));
    root.write(QStringLiteral("proc/pressure/memory"), "newer\n");
    EXPECT_EQ(file.read(), QByteArray("newer\n"));
}

TEST(KeptFile, ReadsAKernelFileLongerThanOneChunkAgain)
{
    // /proc/self/maps of a Qt program spans several pages; read twice, both
    // readings start with the same first line.
    KernelFile::KeptFile file(QStringLiteral("/proc/self/maps"));
    const auto first = file.read(1 << 20);
    const auto second = file.read(1 << 20);
    ASSERT_TRUE(first && second);
    EXPECT_GT(first->size(), 4096);
    EXPECT_EQ(first->left(first->indexOf('\n')), second->left(second->indexOf('\n')));
    EXPECT_TRUE(second->endsWith('\n'));
}

TEST(KeptFolder, ListsWhatTheFolderHoldsAtEachListing)
{
    testsupport::FixtureRoot root;
    root.write(QStringLiteral("supplies/AC/type"), "Mains\n");
    KernelFile::KeptFolder folder(QFile::encodeName(root.filePath(QStringLiteral("supplies"))));
    const auto names = [&] {
        QStringList listed;
        const int error = folder.list([&](const char* name, unsigned char) { listed.append(QString::fromUtf8(name)); });
        listed.sort();
        return std::pair(error, listed);
    };
    EXPECT_EQ(names(), std::pair(0, QStringList { QStringLiteral("AC") }));

    // An entry that comes and one that goes, seen by the kept folder.
    root.write(QStringLiteral("supplies/BAT0/type"), "Battery\n");
    EXPECT_EQ(names(), std::pair(0, QStringList { QStringLiteral("AC"), QStringLiteral("BAT0") }));
    root.remove(QStringLiteral("supplies/AC"));
    EXPECT_EQ(names(), std::pair(0, QStringList { QStringLiteral("BAT0") }));

    // The folder itself removed, then made again.
    root.remove(QStringLiteral("supplies"));
    EXPECT_EQ(names().first, ENOENT);
    root.write(QStringLiteral("supplies/USB/type"), "USB\n");
    EXPECT_EQ(names(), std::pair(0, QStringList { QStringLiteral("USB") }));
}
