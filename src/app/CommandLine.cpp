#include "app/CommandLine.h"

#include <QFileInfo>

namespace CommandLine {

namespace {

bool isHelp(const QString& argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

QString nameOf(const QString& program)
{
    const QString name = QFileInfo(program).fileName();
    return name.isEmpty() ? QStringLiteral("corvanta") : name;
}

} // namespace

Reading read(const QStringList& arguments)
{
    Reading reading;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (isHelp(argument))
            return Reading { Reading::Outcome::help, {} };
        if (argument != openCenterOption && reading.outcome == Reading::Outcome::run)
            reading = Reading { Reading::Outcome::wrong, argument };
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
                          "The display options of Qt (-platform NAME, -display DISPLAY, ...) are taken too.")
        .arg(name);
}

QString wrongArgumentText(const QString& program, const QString& argument)
{
    const QString name = nameOf(program);
    const QString what = argument.startsWith(QLatin1Char('-')) ? QStringLiteral("unknown option")
                                                                : QStringLiteral("unexpected argument");
    return QStringLiteral("%1: %2 '%3'\nTry '%1 --help'.").arg(name, what, argument);
}

} // namespace CommandLine
