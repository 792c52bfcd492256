/*
 * Tests ProcessOwnerQuery, which asks a ps-style program for a process's numeric user id and
 * elapsed time and turns the output line into an owner and an uptime. parse is checked directly
 * against a table of outputs. start runs the program without blocking the event loop and delivers
 * an optional Answer through a callback tied to a context object, with nullopt when nothing is
 * known. Scripts written to temporary folders act as the program, so tests control what it prints
 * and how long it takes. UserAccount's password-database lookups and full-name rule are checked
 * too.
 */
#include "monitoring/ProcessOwnerQuery.h"
#include "platform/UserAccount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Pumps the Qt event loop in 10 ms slices until the condition holds or the timeout passes. It then
// tests the condition once more, so an answer arriving on the last slice still counts.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

using Answer = ProcessOwnerQuery::Answer;

} // namespace

TEST(ProcessOwnerQueryTest, ReadsOwnerAndElapsedTimeFromTheToolsLine)
{
    // Unknown ids give nullopt, and parse then shows the number itself as the owner.
    const ProcessOwnerQuery::AccountName accounts = [](std::uint32_t uid) -> std::optional<QString> {
        switch (uid) {
        case 0: return QStringLiteral("root");
        case 1000: return QStringLiteral("alice");
        case 1001: return QStringLiteral("alexanderhamilton");
        default: return std::nullopt;
        }
    };
    struct Case {
        QByteArray output;
        std::optional<Answer> expected;
    };
    // Only the first line's first two whitespace-separated fields count; the user id must be
    // decimal and the text valid UTF-8.
    const Case cases[] = {
        { "    0 01:02:03\n", Answer { "root", "01:02:03" } },
        { "  1000\t3-04:05:06  extra\n", Answer { "Alice Liddell", "3-04:05:06" } }, // own account: full name
        { "1001 12:00", Answer { "alexanderhamilton", "12:00" } },                    // a long login stays whole
        { "4321 00:07", Answer { "4321", "00:07" } },                                 // no such account: the id
        { "", std::nullopt },                       // the process has gone
        { " \n\t\n", std::nullopt },
        { "1000\n", std::nullopt },                 // one field only
        { "1000\n00:05", std::nullopt },            // a line break does not split fields
        { "alexande+ 00:05", std::nullopt },        // not a user id
        { "1\xff\xfe" "0 00:05", std::nullopt },    // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        // The current login and its full name decide when the full name replaces the login.
        EXPECT_EQ(ProcessOwnerQuery::parse(c.output, accounts, QStringLiteral("alice"), QStringLiteral("Alice Liddell")),
                  c.expected);
    }
    // Asks for the numeric id rather than the user name. A trailing "=" suppresses each column
    // header, so the output is the data line alone.
    EXPECT_EQ(ProcessOwnerQuery::arguments(412),
              (QStringList { "-p", "412", "-o", "uid=,etime=" }));
}

TEST(ProcessOwnerQueryTest, LoginsLongerThanTheToolsColumnAreNeverCut)
{
    // A stand-in for the tool that answers as the real one does: the user
    // column is eight characters wide and cuts longer names with "+".
    QTemporaryDir folder;
    const QString standIn = folder.filePath(QStringLiteral("ps"));
    QFile script(standIn);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Any first three arguments other than the expected ones make the script exit with status 2.
    // The fourth argument picks between a cut user name and a numeric id, so only a query asking
    // for uid gets a usable line.
    script.write("#!/bin/sh\n"
                 "[ \"$1 $2 $3\" = \"-p 412 -o\" ] || exit 2\n"
                 "case \"$4\" in\n"
                 "  user=,etime=) echo 'alexande+ 2-03:04:05' ;;\n"
                 "  uid=,etime=) echo ' 1001 2-03:04:05' ;;\n"
                 "  *) exit 2 ;;\n"
                 "esac\n");
    script.close();
    // Owner-only read, write and execute, enough for the test process to run it.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct Case {
        const char* currentLogin;
        const char* owner;
    };
    // Another user's process shows the whole login; the user's own shows their full name.
    for (const Case& c : { Case { "bob", "alexanderhamilton" }, Case { "alexanderhamilton", "Alexander Hamilton" } }) {
        SCOPED_TRACE(c.currentLogin);
        ProcessOwnerQuery::Options options;
        options.program = standIn;
        options.loginName = [&c] { return QString::fromLatin1(c.currentLogin); };
        options.fullName = [] { return QStringLiteral("Alexander Hamilton"); };
        options.accountName = [](std::uint32_t uid) -> std::optional<QString> {
            if (uid == 1001)
                return QStringLiteral("alexanderhamilton");
            return std::nullopt;
        };
        QObject context;
        // The outer optional stays empty until the callback runs; the inner one is empty when the
        // query learned nothing.
        std::optional<std::optional<Answer>> result;
        ProcessOwnerQuery::start(412, &context, [&](std::optional<Answer> answer) { result = answer; }, options);
        // A generous limit; the loop normally ends as soon as the callback fires.
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 60000));
        EXPECT_EQ(*result, (Answer { QString::fromLatin1(c.owner), QStringLiteral("2-03:04:05") }));
    }
}

TEST(ProcessOwnerQueryTest, TheAccountOfAUserIdComesFromThePasswordDatabase)
{
    EXPECT_EQ(UserAccount::loginName(0), QStringLiteral("root"));
    EXPECT_EQ(UserAccount::loginName(getuid()), UserAccount::currentLoginName());
    // An id with no password entry gives nullopt.
    EXPECT_EQ(UserAccount::loginName(4000000000u), std::nullopt);
}

TEST(ProcessOwnerQueryTest, FullNameIsTheFirstGecosFieldElseTheLogin)
{
    EXPECT_EQ(UserAccount::fullNameFromGecos(QStringLiteral("Alice Liddell,Room 1,555,"), QStringLiteral("alice")),
              QStringLiteral("Alice Liddell"));
    // An empty first field, or an empty entry, falls back to the login.
    EXPECT_EQ(UserAccount::fullNameFromGecos(QStringLiteral(",,,"), QStringLiteral("alice")), QStringLiteral("alice"));
    EXPECT_EQ(UserAccount::fullNameFromGecos(QString(), QStringLiteral("alice")), QStringLiteral("alice"));
    EXPECT_FALSE(UserAccount::currentLoginName().isEmpty());
}

TEST(ProcessOwnerQueryTest, AsksTheRealToolAboutARealChild)
{
    if (!QFile::exists(QStringLiteral("/bin/ps")))
        GTEST_SKIP() << "no /bin/ps";
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
    // A child of this test runs under the current login, so its owner comes back as the given full
    // name.
    ASSERT_TRUE(child.waitForStarted());
    QObject context;
    std::optional<std::optional<Answer>> result;
    ProcessOwnerQuery::Options options;
    options.loginName = [] { return UserAccount::currentLoginName(); };
    options.fullName = [] { return QStringLiteral("Test Person"); };
    ProcessOwnerQuery::start(child.processId(), &context, [&](std::optional<Answer> answer) { result = answer; },
                             options);
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->owner, QStringLiteral("Test Person"));
    // Elapsed time always carries a colon between minutes and seconds, whatever its length.
    EXPECT_TRUE((*result)->uptime.contains(QLatin1Char(':')));
    child.kill();
    child.waitForFinished();
}

TEST(ProcessOwnerQueryTest, AToolThatNeverAnswersTimesOutWithoutBlockingAndALateAnswerIsDropped)
{
    QTemporaryDir folder;
    const QString standIn = folder.filePath(QStringLiteral("ps"));
    QFile script(standIn);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // exec replaces the shell with sleep, so the program prints nothing for 30 s, far past the 300
    // ms timeout.
    script.write("#!/bin/sh\nexec sleep 30\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ProcessOwnerQuery::Options options;
    options.program = standIn;
    options.timeout = std::chrono::milliseconds(300);
    QObject context;
    std::optional<std::optional<Answer>> result;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    ProcessOwnerQuery::start(1, &context, [&](std::optional<Answer> answer) { result = answer; }, options);
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value()); // timed out: nothing known
    // More than five 10 ms ticks during the wait show the event loop kept running.
    EXPECT_GT(ticks, 5);                // the event loop ran meanwhile

    // A context destroyed before the answer: the answer is dropped.
    bool called = false;
    {
        QObject gone;
        // The context dies at the end of this block, before any answer can come.
        ProcessOwnerQuery::start(1, &gone, [&](std::optional<Answer>) { called = true; }, options);
    }
    // Waits for any work running on the global pool, then flushes queued deliveries, so a late
    // callback would have had its chance to run.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}
