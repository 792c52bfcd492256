/*
 * Exercises UserDefaults, a JSON-backed key/value store that saves to its file when a value
 * changes, against real files in a FixtureRoot folder. The tests check that value kinds survive a
 * reload and how reads convert between kinds. Most of them cover files it cannot use. Content that
 * does not parse is set aside under another name. A file it cannot read, or that is not its own,
 * stays untouched while values live in memory only. A failed save is reported once through
 * saveProblem and retried by the next write. Links and pipes are never opened.
 */
#include "platform/UserDefaults.h"

#include "platform/BoundedJson.h"

#include "support/Fixtures.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using testsupport::FixtureRoot;

namespace {

// Returns a marker text instead of empty bytes when the file cannot be opened, so a missing or
// unreadable file never compares equal to an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The kind of entry at `path` itself (a link is not followed): S_IFREG, S_IFLNK ..., or 0 for none.
mode_t entryKind(const QString& path)
{
    struct stat info {};
    // Masking with S_IFMT drops the permission bits, so only the kind of entry is compared.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

void makePipe(const QString& path)
{
    // A named pipe. Opening one for reading blocks until a writer appears, which is the behaviour
    // the pipe cases expect the store to avoid.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

QStringList entries(const QString& folder)
{
    // System and Hidden make pipes, links and dot-files left by a save show up too. Dropping dot
    // and dot-dot makes an empty folder give an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// While it lives, this thread is held to the file permissions even when the
// tests run as root: it drops the capabilities that override them from its
// effective set and takes them back at the end.
class FilePermissionsApply {
public:
    FilePermissionsApply()
    {
        // If the current capabilities cannot be read, nothing is changed and m_active stays false,
        // so the destructor restores nothing.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Only the first data word's effective mask is cleared, because both capabilities are
        // numbered below 32. The permitted set is left as it was, which is what allows the
        // destructor to raise them again.
        __user_cap_data_struct reduced[2] = { m_saved[0], m_saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // m_active is set only when the drop took effect, so the destructor restores only a change
        // that was actually made.
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FilePermissionsApply()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // A pid of 0 in the header refers to the calling thread.
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_saved[2] {};
    bool m_active = false;
};

} // namespace

// Writes values of five kinds plus one removed key, then reads the file with a second instance.
// Each key must keep its own type, the removed key must be gone, and the file must have been
// created with mode 0600.
TEST(UserDefaults, KeepsKindsApartAcrossReload)
{
    FixtureRoot root;
    const QString path = root.filePath(QStringLiteral("defaults.json"));
    {
        UserDefaults defaults(path);
        defaults.setBool(QStringLiteral("b"), true);
        defaults.setInteger(QStringLiteral("i"), 42);
        defaults.setDouble(QStringLiteral("d"), 2.5);
        defaults.setString(QStringLiteral("s"), QStringLiteral("Classic"));
        defaults.setStringList(QStringLiteral("l"), { QStringLiteral("CPU"), QStringLiteral("RAM") });
        defaults.setInteger(QStringLiteral("gone"), 1);
        defaults.remove(QStringLiteral("gone"));
    }
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.object(QStringLiteral("b"))->typeId(), QMetaType::Bool);
    // Integers come back as LongLong, not Int, so a typeId check must expect the 64-bit type.
    EXPECT_EQ(reloaded.object(QStringLiteral("i"))->typeId(), QMetaType::LongLong);
    EXPECT_EQ(reloaded.integer(QStringLiteral("i")), 42);
    EXPECT_EQ(reloaded.object(QStringLiteral("d"))->typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(reloaded.doubleValue(QStringLiteral("d")), 2.5);
    EXPECT_EQ(reloaded.string(QStringLiteral("s")), QStringLiteral("Classic"));
    EXPECT_FALSE(reloaded.string(QStringLiteral("i"))); // a number is no text
    EXPECT_EQ(reloaded.object(QStringLiteral("l"))->toStringList(), (QStringList { "CPU", "RAM" }));
    EXPECT_FALSE(reloaded.contains(QStringLiteral("gone")));
    struct stat info {};
    // The path is a plain file made by the first save, and only the permission bits are compared.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// boolValue converts other kinds. Integer 0 gives false and the double 0.5 gives true. The string
// YES reads as true while maybe does not, and an absent key gives false.
TEST(UserDefaults, BooleanReadingOfOtherKinds)
{
    FixtureRoot root;
    UserDefaults defaults(root.filePath(QStringLiteral("defaults.json")));
    defaults.setInteger(QStringLiteral("zero"), 0);
    defaults.setDouble(QStringLiteral("half"), 0.5);
    defaults.setString(QStringLiteral("yes"), QStringLiteral("YES"));
    defaults.setString(QStringLiteral("word"), QStringLiteral("maybe"));
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("zero")));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("half")));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("yes")));
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("word")));
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("absent")));
}

// Text that is not JSON makes the store start empty. Its bytes are kept unchanged at setAsidePath
// as soon as the instance is built, so the next save writes a fresh file that a reload reads back.
TEST(UserDefaults, UnreadableFileIsSetAsideNotOverwritten)
{
    FixtureRoot root;
    const QString path = root.write(QStringLiteral("defaults.json"), "{ not json");
    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.contains(QStringLiteral("anything")));
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    QFile aside(defaults.setAsidePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{ not json"));

    defaults.setBool(QStringLiteral("showCPU"), false);
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.object(QStringLiteral("showCPU"))->toBool(), false);
}

// Two entries exist but cannot be read: a file with no permissions, and a link to a file whose
// reads fail. Neither may be overwritten or set aside. The instance works on in memory and reports
// the save problem.
TEST(UserDefaults, FileThatCannotBeReadIsNeverWrittenOver)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        std::function<QByteArray(const QString& path)> state;
    };
    const std::vector<Case> cases = {
        { "permission denied",
          [](const QString& path) {
              QFile file(path);
              ASSERT_TRUE(file.open(QIODevice::WriteOnly));
              file.write(R"({"showCPU": false, "refreshFrequency": "Low"})");
              file.close();
              ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions()));
          },
          [](const QString& path) {
              // The state is the bytes plus the permission bits, so either a rewrite or a chmod of
              // the file would show up as a change.
              return contents(path) + ' ' + QByteArray::number(int(QFileInfo(path).permissions()));
          } },
        // Opens, but every read fails with an I/O error.
        { "I/O error", [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path)); },
          [](const QString& path) { return QFileInfo(path).symLinkTarget().toUtf8(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureRoot root;
        const QString path = root.filePath(QStringLiteral("defaults.json"));
        c.make(path);
        const QByteArray before = c.state(path);
        {
            // Without this, a run as root would read the file with no permissions anyway, and the
            // case would not test what it names.
            FilePermissionsApply permissions;
            UserDefaults defaults(path);
            EXPECT_TRUE(defaults.keepsFileUntouched());
            EXPECT_TRUE(defaults.setAsidePath().isEmpty());
            // The run goes on with what it is given, in memory only.
            defaults.setBool(QStringLiteral("showCPU"), true);
            defaults.setString(QStringLiteral("refreshFrequency"), QStringLiteral("High"));
            // A set followed by a removal of the same key checks that removals also stay in memory
            // without a save.
            defaults.remove(QStringLiteral("refreshFrequency"));
            EXPECT_TRUE(defaults.boolValue(QStringLiteral("showCPU")));
            // Said, not silently lost.
            EXPECT_FALSE(defaults.saveProblem().isEmpty());
        }
        // Compared after the instance is destroyed, so a write made during teardown would also be
        // caught.
        EXPECT_EQ(c.state(path), before);
        // Only the original name may remain. No temporary copy or set-aside file may be left in
        // the folder.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList { QStringLiteral("defaults.json") });
    }
}

// Setting a key to the value and kind it already holds must not save. After the first writes the
// file is replaced by a marker, and any later save would overwrite that marker.
TEST(UserDefaults, WritingTheStoredValueAgainTouchesNoFile)
{
    FixtureRoot root;
    const QString path = root.filePath(QStringLiteral("defaults.json"));
    UserDefaults defaults(path);
    defaults.setInteger(QStringLiteral("lastKnownBatteryCycleCount"), 0);
    defaults.setStringList(QStringLiteral("menuBarOrder"), { QStringLiteral("CPU"), QStringLiteral("RAM") });
    defaults.setInteger(QStringLiteral("flag"), 1);
    // A marker in place of the file: any write replaces it.
    root.write(QStringLiteral("defaults.json"), "marker");
    int announced = 0;
    QObject::connect(&defaults, &UserDefaults::changed, [&] { ++announced; });

    defaults.setInteger(QStringLiteral("lastKnownBatteryCycleCount"), 0);
    defaults.setStringList(QStringLiteral("menuBarOrder"), { QStringLiteral("CPU"), QStringLiteral("RAM") });
    // A plain int passed through setObject still matches the integer stored earlier, so no write
    // follows.
    defaults.setObject(QStringLiteral("flag"), 1);
    // Removing a key that is not there changes nothing either.
    defaults.remove(QStringLiteral("absent"));
    EXPECT_EQ(contents(path), QByteArray("marker"));
    EXPECT_EQ(announced, 4); // still announced as writes

    // A new value, or the same number as another kind, is written.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        { "new value", [&] { defaults.setInteger(QStringLiteral("lastKnownBatteryCycleCount"), 3); } },
        { "other kind", [&] { defaults.setBool(QStringLiteral("flag"), true); } },
        { "removal", [&] { defaults.remove(QStringLiteral("menuBarOrder")); } },
    };
    // The marker is put back before each write, so each write is checked on its own.
    for (const auto& [what, write] : writes) {
        root.write(QStringLiteral("defaults.json"), "marker");
        write();
        EXPECT_NE(contents(path), QByteArray("marker")) << what;
    }
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.integer(QStringLiteral("lastKnownBatteryCycleCount")), 3);
    // setBool on a key holding the integer 1 counts as a change of kind, so it is written and the
    // reload shows Bool.
    EXPECT_EQ(reloaded.object(QStringLiteral("flag"))->typeId(), QMetaType::Bool);
    EXPECT_FALSE(reloaded.contains(QStringLiteral("menuBarOrder")));
}

// A valid file of absurd size: a list of two million entries, a string value of one mebibyte and a
// key of the same length. The reader cuts the list to BoundedJson::mostEntries and drops the
// overlong value, yet keeps the ordinary showCPU entry.
TEST(UserDefaults, AbsurdButValidFileIsReadWithinBoundsAndWrittenBackSmall)
{
    FixtureRoot root;
    QByteArray order = "[";
    for (int i = 0; i < 2000000; ++i)
        order += i ? ",\"CPU\"" : "\"CPU\"";
    order += ']';
    const QByteArray longText(1 << 20, 'x');
    const QString path = root.write(QStringLiteral("defaults.json"),
        "{\"menuBarOrder\": " + order + ", \"primaryMenuBarMetric\": \"" + longText + "\", \"" + longText
            + "\": 1, \"showCPU\": false}");
    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    // Content that parsed counts as usable, so the file is not frozen even though parts of it were
    // left out.
    EXPECT_FALSE(defaults.keepsFileUntouched());
    EXPECT_EQ(defaults.object(QStringLiteral("menuBarOrder"))->toList().size(), BoundedJson::mostEntries);
    EXPECT_FALSE(defaults.contains(QStringLiteral("primaryMenuBarMetric")));
    EXPECT_EQ(defaults.object(QStringLiteral("showCPU")), QVariant(false));

    // What was left out is kept: the file as it was is set aside before the
    // first write replaces it, and only then.
    const QByteArray original = contents(path);
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    defaults.setBool(QStringLiteral("showRAM"), true);
    EXPECT_TRUE(defaults.saveProblem().isEmpty());
    // The save writes back only the bounded contents, so the file shrinks from about 14 MB to
    // under 64 KiB.
    EXPECT_LT(QFileInfo(path).size(), 64 * 1024);
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    EXPECT_TRUE(contents(defaults.setAsidePath()) == original);
    defaults.setBool(QStringLiteral("showDisk"), true);
    // The second save sets nothing aside again, so the folder holds just the file and the one
    // copy.
    EXPECT_EQ(entries(root.path()).size(), 2);
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.object(QStringLiteral("menuBarOrder"))->toList().size(), BoundedJson::mostEntries);
    EXPECT_EQ(reloaded.object(QStringLiteral("showCPU")), QVariant(false));
    EXPECT_EQ(reloaded.object(QStringLiteral("showRAM")), QVariant(true));
}

// correctLoaded replaces a loaded value in memory with no signal and no save. The correction
// reaches disk with the next real write, and because it is the program's own change it does not
// set a copy of the file aside.
TEST(UserDefaults, CorrectedValueIsWhatTheNextWriteKeeps)
{
    FixtureRoot root;
    const QString path = root.write(QStringLiteral("defaults.json"), R"({"order": ["CPU", "CPU", "GPU"]})");
    UserDefaults defaults(path);
    int announced = 0;
    QObject::connect(&defaults, &UserDefaults::changed, [&] { ++announced; });
    defaults.correctLoaded(QStringLiteral("order"), QStringList { QStringLiteral("CPU") });
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(contents(path), QByteArray(R"({"order": ["CPU", "CPU", "GPU"]})"));
    // The QStringList passed in is held as a QVariantList, the same kind a load from JSON gives.
    EXPECT_EQ(defaults.object(QStringLiteral("order"))->typeId(), QMetaType::QVariantList);

    defaults.setBool(QStringLiteral("flag"), true);
    EXPECT_EQ(UserDefaults(path).object(QStringLiteral("order"))->toStringList(), QStringList { QStringLiteral("CPU") });
    // A correction is the program's own: the file needs no copy kept.
    EXPECT_EQ(entries(root.path()), QStringList { QStringLiteral("defaults.json") });
}

// Saves are blocked by a read-only file, then by a read-only folder. Values take effect in memory
// and the file keeps its bytes. saveProblemChanged fires once, and the log gets one line. Once the
// path is writable, the next write saves every pending change and an empty problem is signalled.
TEST(UserDefaults, FailedWriteIsToldKeptInMemoryAndTriedAgain)
{
    struct Case {
        const char* what;
        std::function<void(const QString& folder, const QString& file)> lock;
        std::function<void(const QString& folder, const QString& file)> unlock;
    };
    const auto setMode = [](const QString& path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    const std::vector<Case> cases = {
        { "read-only file", [&](const QString&, const QString& file) { setMode(file, 0400); },
          [&](const QString&, const QString& file) { setMode(file, 0600); } },
        { "read-only folder", [&](const QString& folder, const QString&) { setMode(folder, 0500); },
          [&](const QString& folder, const QString&) { setMode(folder, 0700); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureRoot root;
        const QString folder = root.filePath(QStringLiteral("config"));
        const QString path = root.write(QStringLiteral("config/defaults.json"), R"({"showCPU": true})");
        // Makes the modes set by lock apply even when the tests run as root.
        FilePermissionsApply permissions;
        UserDefaults defaults(path);
        QStringList told;
        QObject::connect(&defaults, &UserDefaults::saveProblemChanged, [&](const QString& problem) { told << problem; });

        c.lock(folder, path);
        // Standard output is captured across both failing writes to check that the log gets one
        // line and not one per write.
        testing::internal::CaptureStdout();
        defaults.setBool(QStringLiteral("showCPU"), false);
        defaults.setInteger(QStringLiteral("lowBatteryThreshold"), 30);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(contents(path), QByteArray(R"({"showCPU": true})"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("defaults.json") });
        EXPECT_FALSE(defaults.saveProblem().isEmpty());
        EXPECT_EQ(told, QStringList { defaults.saveProblem() }); // told once, not per write
        // One line in the log, naming the file.
        EXPECT_EQ(QString::fromStdString(printed).count(QLatin1Char('\n')), 1);
        EXPECT_NE(printed.find(path.toStdString()), std::string::npos) << printed;
        EXPECT_FALSE(defaults.boolValue(QStringLiteral("showCPU")));

        // Writable again: the next write, even of a value already held, saves everything.
        c.unlock(folder, path);
        // The same 30 is set again. The unsaved changes still pending turn it into a real save of
        // the whole store.
        defaults.setInteger(QStringLiteral("lowBatteryThreshold"), 30);
        EXPECT_TRUE(defaults.saveProblem().isEmpty());
        EXPECT_EQ(told.size(), 2);
        EXPECT_TRUE(told.last().isEmpty());
        UserDefaults reloaded(path);
        EXPECT_EQ(reloaded.object(QStringLiteral("showCPU")), QVariant(false));
        EXPECT_EQ(reloaded.integer(QStringLiteral("lowBatteryThreshold")), 30);
    }
}

// Entries at the path that are not regular files are never opened: a pipe, and links to a device,
// to a pipe, to a folder and to themselves. The entry itself is set aside, and the first save puts
// a regular file at the path. What a link pointed to is left as it was.
TEST(UserDefaults, WhatIsNoFileIsNeverOpenedAndTheLinkOrPipeIsSetAside)
{
    struct Case {
        const char* what;
        std::function<void(const FixtureRoot& root, const QString& path)> make;
        mode_t setAside; // the kind of entry set aside
    };
    const auto link = [](const QString& target, const QString& path) {
        ASSERT_TRUE(QFile::link(target, path));
    };
    const std::vector<Case> cases = {
        // Opening it would wait for a writer for good.
        { "pipe", [](const FixtureRoot&, const QString& path) { makePipe(path); }, S_IFIFO },
        // Reports a size of 0 and never ends.
        { "link to /dev/zero", [&](const FixtureRoot&, const QString& path) { link(QStringLiteral("/dev/zero"), path); },
          S_IFLNK },
        { "link to a pipe",
          [&](const FixtureRoot& root, const QString& path) {
              makePipe(root.filePath(QStringLiteral("pipe")));
              link(root.filePath(QStringLiteral("pipe")), path);
          },
          S_IFLNK },
        { "link to a folder", [&](const FixtureRoot& root, const QString& path) { link(root.path(), path); }, S_IFLNK },
        { "link in a loop", [&](const FixtureRoot&, const QString& path) { link(path, path); }, S_IFLNK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureRoot root;
        const QString path = root.filePath(QStringLiteral("config/defaults.json"));
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("config"))));
        c.make(root, path);
        // symLinkTarget is empty for the plain pipe, and for the self-loop it is the path itself.
        const QString target = QFileInfo(path).symLinkTarget();
        const mode_t targetKind = entryKind(target);

        UserDefaults defaults(path);
        EXPECT_FALSE(defaults.keepsFileUntouched());
        EXPECT_FALSE(defaults.contains(QStringLiteral("showCPU")));
        EXPECT_EQ(entryKind(defaults.setAsidePath()), c.setAside);
        EXPECT_EQ(QFileInfo(defaults.setAsidePath()).symLinkTarget(), target); // what a link points to is left alone

        defaults.setBool(QStringLiteral("showCPU"), false);
        EXPECT_TRUE(defaults.saveProblem().isEmpty());
        EXPECT_EQ(entryKind(path), mode_t(S_IFREG));
        EXPECT_EQ(UserDefaults(path).object(QStringLiteral("showCPU")), QVariant(false));
        // For the self-loop the target is the path, which now holds the new file, so its kind is
        // not compared.
        if (target != path) {
            EXPECT_EQ(entryKind(target), targetKind);
        }
    }
}

// A folder, or a pipe owned by another user, sits at the path. It is neither read, set aside nor
// replaced, and the store works from memory and reports a save problem.
TEST(UserDefaults, WhatIsNoFileAndNotTheUsersOwnIsLeftAlone)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
    };
    std::vector<Case> cases = {
        { "folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); } },
    };
    // Only the administrator can give a pipe to someone else.
    if (::geteuid() == 0) {
        cases.push_back({ "someone else's pipe", [](const QString& path) {
                             makePipe(path);
                             // Owner and group are changed to ids other than the test's, so the
                             // pipe is no longer the user's own.
                             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                         } });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureRoot root;
        const QString path = root.filePath(QStringLiteral("defaults.json"));
        c.make(path);
        const mode_t kind = entryKind(path);
        {
            UserDefaults defaults(path);
            EXPECT_TRUE(defaults.keepsFileUntouched());
            defaults.setBool(QStringLiteral("showCPU"), false);
            EXPECT_FALSE(defaults.boolValue(QStringLiteral("showCPU")));
            EXPECT_FALSE(defaults.saveProblem().isEmpty());
        }
        // Both the kind of entry at the path and the folder listing must be unchanged once the
        // instance is gone.
        EXPECT_EQ(entryKind(path), kind);
        EXPECT_EQ(entries(root.path()), QStringList { QStringLiteral("defaults.json") });
    }
}

// A link whose target does not exist yet is not an error. The store starts empty with nothing set
// aside.
TEST(UserDefaults, LinkToNothingIsMadeByTheFirstWrite)
{
    FixtureRoot root;
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("config"))));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("dotfiles"))));
    const QString path = root.filePath(QStringLiteral("config/defaults.json"));
    // The relative target resolves against the link's own folder, so the file must appear in
    // dotfiles.
    ASSERT_TRUE(QFile::link(QStringLiteral("../dotfiles/corvanta.json"), path));

    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.keepsFileUntouched());
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    defaults.setBool(QStringLiteral("showCPU"), false);
    EXPECT_TRUE(defaults.saveProblem().isEmpty());
    // The link stays the user's: what it points to is made, mode 0600.
    EXPECT_EQ(entryKind(path), mode_t(S_IFLNK));
    const QString made = root.filePath(QStringLiteral("dotfiles/corvanta.json"));
    EXPECT_EQ(entryKind(made), mode_t(S_IFREG));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(UserDefaults(path).object(QStringLiteral("showCPU")), QVariant(false));
}

// A file reached through a link holds a value the reader drops. A copy must be kept in the
// target's own folder before the file is replaced. While that folder refuses new names the save
// fails and the target stays byte for byte. Once writable, the save goes through with the copy
// beside the target and the link kept.
TEST(UserDefaults, FileLinkedToIsKeptAsideWhereItIsAndNotReplacedUnlessKept)
{
    FixtureRoot root;
    const QByteArray original = "{\"showCPU\": false, \"primaryMenuBarMetric\": \""
        + QByteArray(BoundedJson::longestText + 1, 'x') + "\"}";
    const QString target = root.write(QStringLiteral("dotfiles/corvanta.json"), original);
    const QString folder = root.filePath(QStringLiteral("dotfiles"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("config"))));
    const QString path = root.filePath(QStringLiteral("config/defaults.json"));
    ASSERT_TRUE(QFile::link(target, path));

    FilePermissionsApply permissions;
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.object(QStringLiteral("showCPU")), QVariant(false));
    // The file's folder takes no new name: the file cannot be kept, so it is not replaced.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    defaults.setBool(QStringLiteral("showRAM"), false);
    EXPECT_FALSE(defaults.saveProblem().isEmpty());
    EXPECT_TRUE(contents(target) == original);

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    // The same value again, but the failed save left changes pending, so this write saves.
    defaults.setBool(QStringLiteral("showRAM"), false);
    EXPECT_TRUE(defaults.saveProblem().isEmpty());
    EXPECT_EQ(entryKind(path), mode_t(S_IFLNK));
    EXPECT_EQ(QFileInfo(defaults.setAsidePath()).absolutePath(), folder);
    EXPECT_TRUE(contents(defaults.setAsidePath()) == original);
    // The link's own folder gains nothing, because the copy went beside the target.
    EXPECT_EQ(entries(root.filePath(QStringLiteral("config"))), QStringList { QStringLiteral("defaults.json") });
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.object(QStringLiteral("showCPU")), QVariant(false));
    EXPECT_EQ(reloaded.object(QStringLiteral("showRAM")), QVariant(false));
    EXPECT_FALSE(reloaded.contains(QStringLiteral("primaryMenuBarMetric")));
}

// The expected text shows the escaping: the newline becomes a backslash and n, and U+202E becomes
// a backslash-u sequence in lowercase hex. The rest of the message stays as written.
TEST(UserDefaults, TheLineThatTellsAFileWasSetAsideKeepsToOneLine)
{
    // The folder comes from the environment: whatever it holds, the line
    // stays one line and turns nothing around.
    EXPECT_EQ(UserDefaults::setAsideLine(QStringLiteral("/home/\u202Eu\n/defaults.json"),
                                         QStringLiteral("/home/\u202Eu\n/defaults.json.unreadable-5"),
                                         UserDefaults::SetAside::unreadable),
              QStringLiteral("Could not read the preferences file /home/\\u202eu\\n/defaults.json: it is kept as "
                             "/home/\\u202eu\\n/defaults.json.unreadable-5, and the defaults are used."));
}

// On a disk with no room, a save keeps the file byte for byte (also the part
// the reader left out), the choices stay in effect, and the next save that
// fits writes them all.
TEST(UserDefaults, ASaveThatDoesNotFitKeepsTheFileAndTheChoices)
{
    // A long name kept, and a longer one the reader leaves out.
    const QByteArray userOwn = "{\"menuBarStyle\": \"Signature\", \"showIcons\": false, \"sessionName\": \""
        + QByteArray(3000, 'n') + "\", \"primaryMenuBarMetric\": \"" + QByteArray(BoundedJson::longestText + 1, 'x')
        + "\"}";
    FixtureRoot root;
    const QString path = root.write(QStringLiteral("config/defaults.json"), userOwn);
    UserDefaults defaults(path);
    QStringList told;
    QObject::connect(&defaults, &UserDefaults::saveProblemChanged, [&](const QString& problem) { told << problem; });

    // Capture starts before the limit is set, so the log line of the failed save is collected.
    testing::internal::CaptureStdout();
    {
        // Smaller than what is written (but not than the line that tells
        // it): the write fails where a full disk would.
        testsupport::FileSizeLimit full(2048);
        // Two writes fail under the limit. The single entry expected in told below checks that
        // only the first failure is reported.
        defaults.setBool(QStringLiteral("hasCompletedFirstLaunch"), true);
        defaults.setString(QStringLiteral("menuBarStyle"), QStringLiteral("Compact"));
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contents(path) == userOwn);
    EXPECT_EQ(entries(root.filePath(QStringLiteral("config"))), QStringList { QStringLiteral("defaults.json") });
    // Nothing is set aside by a failed save, since the original file was never replaced.
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    EXPECT_FALSE(defaults.saveProblem().isEmpty());
    EXPECT_EQ(told, QStringList { defaults.saveProblem() });
    EXPECT_NE(printed.find("Could not save preferences to "), std::string::npos) << printed;
    EXPECT_EQ(defaults.string(QStringLiteral("menuBarStyle")), QStringLiteral("Compact"));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("hasCompletedFirstLaunch")));

    // Room again: the next save writes every choice, and the file as it was
    // (with what the reader left out) is kept beside it.
    defaults.setBool(QStringLiteral("showIcons"), false);
    EXPECT_TRUE(defaults.saveProblem().isEmpty());
    EXPECT_EQ(told.size(), 2);
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    EXPECT_TRUE(contents(defaults.setAsidePath()) == userOwn);
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.string(QStringLiteral("menuBarStyle")), QStringLiteral("Compact"));
    EXPECT_EQ(reloaded.object(QStringLiteral("showIcons")), QVariant(false));
    EXPECT_TRUE(reloaded.boolValue(QStringLiteral("hasCompletedFirstLaunch")));
}
