#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace CommandLine {

namespace {

QString nameOf(const QString& program)
{
    const QString name = QFileInfo(program).fileName();
    return name.isEmpty() ? QStringLiteral("corvanta") : name;
}

// An argument quoted on one line: its control characters written as escapes,
// so that none of them breaks the line or reaches the terminal as a command.
QString quoted(const QString& argument)
{
    QString text = QStringLiteral("'");
    for (const QChar c : argument) {
        const char16_t unit = c.unicode();
        if (unit == u'\n')
            text += QStringLiteral("\\n");
        else if (unit == u'\t')
            text += QStringLiteral("\\t");
        else if (unit == u'\r')
            text += QStringLiteral("\\r");
        else if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0))
            text += QStringLiteral("\\x") + QString::number(unit, 16).rightJustified(2, QLatin1Char('0'));
        else
            text += c;
    }
    return text + QLatin1Char('\'');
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
    for (const QString& argument : leftAside)
        named << quoted(argument);
    return nameOf(program) + (leftAside.size() == 1 ? QStringLiteral(": ignoring unknown argument ")
                                                    : QStringLiteral(": ignoring unknown arguments "))
        + named.join(QStringLiteral(", "));
}

} // namespace CommandLine
