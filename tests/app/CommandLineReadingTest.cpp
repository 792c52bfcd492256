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

TEST(CommandLineReading, TheLineNamesWhatWasLeftAsideOnOneShortLine)
{
    QStringList tenThousand;
    for (int i = 1; i <= 10'000; ++i)
        tenThousand << QStringLiteral("--option-%1").arg(i);
    const QString sixty(60, QLatin1Char('x'));
    const struct {
        const char* what;
        QString program;
        QStringList leftAside;
        QString line;
    } cases[] = {
        { "nothing", "/usr/bin/corvanta", {}, QString() },
        { "one", "/usr/bin/corvanta", { "--bogus" }, QStringLiteral("corvanta: ignoring unknown argument '--bogus'") },
        { "two", "./corvanta", { "--bogus", "stray" }, QStringLiteral("corvanta: ignoring unknown arguments '--bogus', 'stray'") },
        // What a terminal would act on is written as an escape: controls,
        // the marks that turn text around, invisible format characters,
        // line and paragraph separators.
        { "controls", "corvanta", { QStringLiteral("a\nb\tc\x1b[2Jd\r\x7f\u0085") },
          QStringLiteral("corvanta: ignoring unknown argument 'a\\nb\\tc\\x1b[2Jd\\r\\x7f\\x85'") },
        { "direction marks", "corvanta", { QStringLiteral("\u202Eevil"), QStringLiteral("\u2067x\u2069\u200E\u200F\u061C") },
          QStringLiteral("corvanta: ignoring unknown arguments '\\u202eevil', '\\u2067x\\u2069\\u200e\\u200f\\u061c'") },
        { "embeddings and pops", "corvanta", { QStringLiteral("\u202A\u202B\u202C\u202D\u2066\u2068") },
          QStringLiteral("corvanta: ignoring unknown argument '\\u202a\\u202b\\u202c\\u202d\\u2066\\u2068'") },
        { "format characters", "corvanta", { QStringLiteral("a\u200Bb\u00ADc\uFEFFd\u2028e\u2029f") + QString::fromUcs4(U"\U000E0041") },
          QStringLiteral("corvanta: ignoring unknown argument 'a\\u200bb\\xadc\\ufeffd\\u2028e\\u2029f\\U000e0041'") },
        { "a lone surrogate", "corvanta", { QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") },
          QStringLiteral("corvanta: ignoring unknown argument 'a\\ud800b'") },
        // Letters of any script stay as they are, and so does a backslash.
        { "letters", "corvanta", { QStringLiteral("\u05E9\u05DC\u05D5\u05DD caf\u00E9 \\n ") + QString::fromUcs4(U"\U0001F600") },
          QStringLiteral("corvanta: ignoring unknown argument '\u05E9\u05DC\u05D5\u05DD caf\u00E9 \\n ") + QString::fromUcs4(U"\U0001F600")
              + QStringLiteral("'") },
        // A long argument is cut, never inside a character or an escape.
        { "sixty characters", "corvanta", { sixty }, QStringLiteral("corvanta: ignoring unknown argument '") + sixty + "'" },
        { "sixty-one characters", "corvanta", { sixty + "y" },
          QStringLiteral("corvanta: ignoring unknown argument '") + sixty + QChar(0x2026) + "'" },
        { "an escape at the cut", "corvanta", { QString(58, QLatin1Char('x')) + QStringLiteral("\u202Ez") },
          QStringLiteral("corvanta: ignoring unknown argument '") + QString(58, QLatin1Char('x')) + QChar(0x2026) + "'" },
        { "a long argument", "corvanta", { QString(100'000, QLatin1Char('a')) },
          QStringLiteral("corvanta: ignoring unknown argument '") + QString(60, QLatin1Char('a')) + QChar(0x2026) + "'" },
        // The first five are named, the others counted.
        { "five", "corvanta", { "1", "2", "3", "4", "5" },
          QStringLiteral("corvanta: ignoring unknown arguments '1', '2', '3', '4', '5'") },
        { "six", "corvanta", { "1", "2", "3", "4", "5", "6" },
          QStringLiteral("corvanta: ignoring unknown arguments '1', '2', '3', '4', '5' and 1 more") },
        { "ten thousand", "corvanta", tenThousand,
          QStringLiteral("corvanta: ignoring unknown arguments '--option-1', '--option-2', '--option-3', '--option-4', "
                         "'--option-5' and 9,995 more") },
        // The program's own name, taken from how it was started, is outside text as well.
        { "the program's name", QStringLiteral("/tmp/x\u202E\n"), { "--bogus" },
          QStringLiteral("x\\u202e\\n: ignoring unknown argument '--bogus'") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString line = CommandLine::leftAsideText(c.program, c.leftAside);
        EXPECT_EQ(line, c.line);
        EXPECT_LT(line.toUtf8().size(), 512);
    }
}
