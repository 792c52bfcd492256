#pragma once

#include <QString>
#include <QStringList>

// The program's own command line. Qt's options (-platform, -display, -style
// and the like) are the application object's: it takes them out of the
// arguments before read() looks at what is left.
namespace CommandLine {

// Opens the Center, in the program already running when there is one.
inline const QString openCenterOption = QStringLiteral("--open-center");

struct Reading {
    enum class Outcome { run, help, wrong };
    Outcome outcome = Outcome::run;
    // With `wrong`: the first argument the program does not take.
    QString wrongArgument;
};

// `arguments` as the process got them, the program's path first. Asking for
// help wins over anything else on the line.
Reading read(const QStringList& arguments);

// The help, and the lines that turn down an argument, for a program started
// as `program` (its path, as on the command line).
QString helpText(const QString& program);
QString wrongArgumentText(const QString& program, const QString& argument);

} // namespace CommandLine
