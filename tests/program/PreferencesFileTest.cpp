#include "RunningProgram.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

// A preferences file the program cannot use is set aside, and the program
// starts on its defaults all the same: it says so once, in one line on
// standard error, naming the file and where it is kept.
TEST(PreferencesFile, WhatCannotBeReadIsSetAsideAndSaidOnce)
{
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const auto link = [](const QString& target, const QString& path) { ASSERT_TRUE(QFile::link(target, path)); };
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        // The name the file is kept under begins so; none when nothing is set aside.
        const char* keptAs;
    };
    const Case cases[] = {
        // Opening it would wait for a writer for good: start-up never opens it.
        { "a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
          "defaults.json.unreadable-" },
        { "a link to /dev/zero", [&](const QString& path) { link(QStringLiteral("/dev/zero"), path); },
          "defaults.json.unreadable-" },
        { "a link in a loop", [&](const QString& path) { link(path, path); }, "defaults.json.unreadable-" },
        { "invalid UTF-8", [&](const QString& path) { write(path, "{\"appTheme\": \"\xff\xfe\"}"); },
          "defaults.json.unreadable-" },
        { "50 MB", [&](const QString& path) { write(path, QByteArray(50 * 1024 * 1024, 'x')); },
          "defaults.json.unreadable-" },
        // Valid, but with a text longer than any preference: the rest is
        // read, and the file as it was is kept when it is first rewritten.
        { "read in part",
          [&](const QString& path) { write(path, "{\"appTheme\": \"" + QByteArray(5000, 'x') + "\"}"); },
          "defaults.json.original-" },
        // A folder is left where it is: nothing is set aside.
        { "a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, nullptr },
    };
    // All at once, each in its own home.
    std::vector<std::unique_ptr<RunningProgram>> programs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto program = std::make_unique<RunningProgram>();
        const QString folder = program->m_home.filePath(QStringLiteral("config/com.corvanta.app"));
        ASSERT_TRUE(QDir().mkpath(folder));
        c.make(folder + QStringLiteral("/defaults.json"));
        program->m_process.start();
        programs.push_back(std::move(program));
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        RunningProgram& program = *programs[i];
        ASSERT_TRUE(program.m_process.waitForStarted(5000));
        // It starts as on no file at all: sampling and keeping history.
        EXPECT_TRUE(program.keepsHistoryThenStops());
        ASSERT_TRUE(program.m_process.waitForFinished(30000));
        EXPECT_EQ(program.m_process.exitCode(), 0);
        const QString err = QString::fromUtf8(program.m_process.readAllStandardError());
        const QDir folder(program.m_home.filePath(QStringLiteral("config/com.corvanta.app")));
        const QString file = folder.filePath(QStringLiteral("defaults.json"));
        if (!c.keptAs) {
            EXPECT_EQ(err.toStdString(), "");
            EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                      QStringList { QStringLiteral("defaults.json") });
            continue;
        }
        const QStringList kept = folder.entryList({ QString::fromLatin1(c.keptAs) + QLatin1Char('*') },
                                                  QDir::AllEntries | QDir::System);
        ASSERT_EQ(kept.size(), 1) << folder.entryList(QDir::AllEntries | QDir::System).join(u' ').toStdString();
        const QString said = QString::fromLatin1(c.keptAs).contains(QStringLiteral("original"))
            ? QStringLiteral("Could not read all of the preferences file %1: it is kept as %2, and the defaults are "
                             "used for what was left out.\n")
            : QStringLiteral("Could not read the preferences file %1: it is kept as %2, and the defaults are used.\n");
        EXPECT_EQ(err.toStdString(), said.arg(file, folder.filePath(kept.first())).toStdString());
        // The new file holds preferences.
        EXPECT_TRUE(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
    }
}
