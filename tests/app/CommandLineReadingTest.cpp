#include "app/CommandLine.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(CommandLineReading, TheProgramsOptionsAreReadAndEverythingElseIsLeftAsideAsGiven)
{
    const struct {
        QStringList arguments; // after the program's path
        bool help;
        bool openCenter;
        QStringList leftAside;
    } cases[] = {
        { {}, false, false, {} },
        { { "--open-center" }, false, true, {} },
        { { "--help" }, true, false, {} },
        { { "-h" }, true, false, {} },
        // Help wins, wherever it stands.
        { { "--bogus", "--open-center", "-h" }, true, true, { "--bogus" } },
        // A launcher's or a session manager's own options, stray words.
        { { "--bogus" }, false, false, { "--bogus" } },
        { { "stray" }, false, false, { "stray" } },
        { { "--open-centre", "open-center" }, false, false, { "--open-centre", "open-center" } },
        { { "stray", "--open-center", "--x=1", "-psn_0_1234", "-" }, false, true,
          { "stray", "--x=1", "-psn_0_1234", "-" } },
        // A single-dash word is one option, not a bundle of letters: the h
        // of a Qt option the toolkit did not take is no call for help.
        { { "-platformtheme", "gtk3" }, false, false, { "-platformtheme", "gtk3" } },
        { { "-open-center" }, false, true, {} },
        // After "--" everything is a word.
        { { "--", "--open-center", "--help" }, false, false, { "--open-center", "--help" } },
        { { "--x", "--", "--x" }, false, false, { "--x", "--x" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine::Reading reading = CommandLine::read(QStringList { "/usr/bin/corvanta" } + c.arguments);
        EXPECT_EQ(reading.help, c.help);
        EXPECT_EQ(reading.openCenter, c.openCenter);
        EXPECT_EQ(reading.leftAside, c.leftAside);
        // What a later start hands to the program already running.
        EXPECT_EQ(reading.request(), c.openCenter ? InstanceRequest::OpenCenter : InstanceRequest::Activate);
    }
}

TEST(CommandLineReading, TheLineNamesWhatWasLeftAsideOnOneLine)
{
    EXPECT_EQ(CommandLine::leftAsideText("/usr/bin/corvanta", {}), QString());
    EXPECT_EQ(CommandLine::leftAsideText("/usr/bin/corvanta", { "--bogus" }),
              QStringLiteral("corvanta: ignoring unknown argument '--bogus'"));
    EXPECT_EQ(CommandLine::leftAsideText("./corvanta", { "--bogus", "stray" }),
              QStringLiteral("corvanta: ignoring unknown arguments '--bogus', 'stray'"));
    EXPECT_EQ(CommandLine::leftAsideText("corvanta", { QStringLiteral("a\nb\tc\x1b[2Jd\u202E") }),
              QStringLiteral("corvanta: ignoring unknown argument 'a\\nb\\tc\\x1b[2Jd\u202E'"));
}
