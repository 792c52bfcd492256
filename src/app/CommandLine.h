#pragma once

#include "platform/linux/SingleInstance.h"

#include <QString>
#include <QStringList>

// The program's own command line. Qt's options (-platform, -display, -style
// and the like) are the application object's: it takes them out of the
// arguments before read() looks at what is left. Anything else that the
// program does not take (a launcher's or a session manager's own options, a
// stray word) is left aside: the program starts all the same, after one line
// on standard error that names it.
namespace CommandLine {

struct Reading {
    // -h or --help: the help is printed and nothing starts. Asking for help
    // wins over anything else on the line.
    bool help = false;
    // --open-center: opens the Center, in the program already running when
    // there is one.
    bool openCenter = false;
    // What the program does not take, as it was given and in its order.
    QStringList leftAside;

    // What a later start asks of the program already running.
    InstanceRequest request() const { return openCenter ? InstanceRequest::OpenCenter : InstanceRequest::Activate; }
};

// `arguments` as the process got them, the program's path first.
Reading read(const QStringList& arguments);

// The help for a program started as `program` (its path, as on the command line).
QString helpText(const QString& program);
// The one line that names the arguments left aside: the first five, each
// quoted on that line whatever it holds (what a terminal would act on
// escaped, a long one cut after 60 characters), then how many more there
// were; empty when nothing was left aside.
QString leftAsideText(const QString& program, const QStringList& leftAside);

} // namespace CommandLine
