#pragma once

#include "platform/ChildProcess.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// Who owns a process and how long it has run, as the process-status tool
// prints them ("/bin/ps -p PID -o user=,etime="). The tool runs off the main
// thread with a time-out; a tool that fails, times out or prints nothing
// usable gives no answer.
class ProcessOwnerQuery {
public:
    struct Answer {
        QString owner;  // the account name, or the current user's full name for their own processes
        QString uptime; // as the tool prints it: [[dd-]hh:]mm:ss
        bool operator==(const Answer&) const = default;
    };

    struct Options {
        QString program = QStringLiteral("/bin/ps");
        std::chrono::milliseconds timeout { std::chrono::seconds(5) };
        ChildProcess* runner = nullptr; // the shared runner when none
        // The current user's login and full name; the password database's when empty.
        std::function<QString()> loginName;
        std::function<QString()> fullName;
    };

    static QStringList arguments(std::int64_t pid);

    // Reads the tool's output: two white-space separated fields (more are
    // ignored), the owner replaced by `fullName` when it is `loginName`.
    static std::optional<Answer> parse(const QByteArray& output, const QString& loginName, const QString& fullName);

    // Runs the query on a worker thread; `done` runs on the main thread
    // unless `context` (a main-thread object) has been destroyed by then.
    static void start(std::int64_t pid, QObject* context, std::function<void(std::optional<Answer>)> done,
                      Options options);
    static void start(std::int64_t pid, QObject* context, std::function<void(std::optional<Answer>)> done);
};
