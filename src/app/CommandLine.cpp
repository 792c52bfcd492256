#include "app/CommandLine.h"

#include "common/Console.h"
#include "common/NumberFormat.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace CommandLine {

namespace {

// The line names this many arguments and counts the others.
constexpr qsizetype kNamedArguments = 5;
// An argument is shown whole up to this many characters (an escape counting
// as many as it has).
constexpr qsizetype kLongestShown = 60;

QString nameOf(const QString& program)
{
    // The program's own name is outside text too: anyone can start it through a link of any name.
    const QString name = QFileInfo(program).fileName();
    return name.isEmpty() ? QStringLiteral("corvanta") : Console::escaped(name);
}

// An argument quoted on one line: what a terminal would act on written as
// an escape (Console::escaped), so that nothing of it breaks the line, reaches
// the terminal as a command or turns the rest of the line around. A long one
// is cut after its first kLongestShown characters as shown.
QString quoted(const QString& argument)
{
    QString shown;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, argument);
    for (qsizetype from = 0, to = characters.toNextBoundary(); to > from; from = to, to = characters.toNextBoundary()) {
        const QString piece = Console::escaped(QStringView(argument).mid(from, to - from));
        if (shown.size() + piece.size() > kLongestShown) {
            shown += QChar(0x2026);
            break;
        }
        shown += piece;
    }
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

} // namespace

Reading read(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -reverse): one of
    // them that is still on the line is one word, never a bundle of letters
    // (which would hold the h of "-platformtheme").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption openCenter(QStringLiteral("open-center"));
    parser.addOption(help);
    parser.addOption(openCenter);
    // parse() reads the whole line and keeps what it does not know, where
    // process() would refuse it and end the program.
    parser.parse(arguments.isEmpty() ? QStringList { QString() } : arguments);

    Reading reading;
    reading.help = parser.isSet(help);
    reading.openCenter = parser.isSet(openCenter);
    // The parser names unknown options without their dashes and value, and
    // keeps the words apart: both are named as they were given, in order.
    const QStringList unknown = parser.unknownOptionNames();
    QStringList words = parser.positionalArguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (words.removeOne(argument)) {
            reading.leftAside << argument;
            continue;
        }
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        const qsizetype dashes = argument.startsWith(QStringLiteral("--")) ? 2 : 1;
        const QString name = argument.mid(dashes).section(QLatin1Char('='), 0, 0);
        if (unknown.contains(name))
            reading.leftAside << argument;
    }
    return reading;
}

QString helpText(const QString& program)
{
    const QString name = nameOf(program);
    return QStringLiteral("Usage: %1 [--open-center]\n"
                          "Shows the system's load in the desktop's top bar, with a dashboard under it.\n"
                          "Started again while it runs, it opens the dashboard of the running one.\n"
                          "\n"
                          "  --open-center  open the Corvanta Center\n"
                          "  -h, --help     show this help and exit\n"
                          "\n"
                          "The display options of Qt (-platform NAME, -display DISPLAY, ...) are taken too;\n"
                          "any other argument is left aside.")
        .arg(name);
}

QString leftAsideText(const QString& program, const QStringList& leftAside)
{
    if (leftAside.isEmpty())
        return {};
    QStringList named;
    for (qsizetype i = 0; i < std::min(leftAside.size(), kNamedArguments); ++i)
        named << quoted(leftAside[i]);
    QString text = nameOf(program)
        + (leftAside.size() == 1 ? QStringLiteral(": ignoring unknown argument ") : QStringLiteral(": ignoring unknown arguments "))
        + named.join(QStringLiteral(", "));
    if (leftAside.size() > kNamedArguments)
        text += QStringLiteral(" and ") + NumberFormat::grouped(leftAside.size() - kNamedArguments) + QStringLiteral(" more");
    return text;
}

} // namespace CommandLine
