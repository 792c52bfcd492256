#pragma once

#include "platform/ChildProcess.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// Who owns a process and how long it has run, from the process-status tool
// ("/bin/ps -p PID -o uid=,etime="). The tool cuts login names to its column
// width ("alexande+"), so it is asked for the owner's user id, and the login
// comes whole from the password database. The tool runs off the main thread
// with a time-out; a tool that fails, times out or prints nothing usable
// gives no answer.
class ProcessOwnerQuery {
public:
    struct Answer {
        QString owner;  // the account name, or the current user's full name for their own processes
        QString uptime; // as the tool prints it: [[dd-]hh:]mm:ss
        bool operator==(const Answer&) const = default;
    };

    // The login of a user id; none for an account the database does not know.
    using AccountName = std::function<std::optional<QString>(std::uint32_t)>;

    struct Options {
        QString program = QStringLiteral("/bin/ps");
        std::chrono::milliseconds timeout { std::chrono::seconds(5) };
        ChildProcess* runner = nullptr; // the shared runner when none
        // The current user's login and full name, and the login of a user
        // id; the password database's when empty.
        std::function<QString()> loginName;
        std::function<QString()> fullName;
        AccountName accountName;
    };

    static QStringList arguments(std::int64_t pid);

    // Reads the tool's output: two white-space separated fields (more are
    // ignored), the owner's user id and the elapsed time. The owner is the
    // id's login (the id in decimal for an account the database does not
    // know), replaced by `fullName` when it is `loginName`.
    static std::optional<Answer> parse(const QByteArray& output, const AccountName& accountName,
                                       const QString& loginName, const QString& fullName);

    // Runs the query on a worker thread; `done` runs on the main thread
    // unless `context` (a main-thread object) has been destroyed by then.
    static void start(std::int64_t pid, QObject* context, std::function<void(std::optional<Answer>)> done,
                      Options options);
    static void start(std::int64_t pid, QObject* context, std::function<void(std::optional<Answer>)> done);
};
