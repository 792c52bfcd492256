#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

// Runs a program as a child process and collects its standard output. The
// program gets its arguments as a list (never through a shell), no standard
// input, and its standard error goes to the null device. A run blocks its
// thread until the child has ended, so it belongs off the main thread.
class ChildProcess {
public:
    struct Options {
        // The child is ended when it has not finished by then.
        std::chrono::milliseconds timeout { std::chrono::seconds(10) };
        // The child is ended when it prints more than this.
        qint64 outputCap = 8 * 1024 * 1024;
    };

    struct Result {
        enum class Status {
            exited,          // ended by itself; exitCode holds its status
            failedToStart,   // missing, not executable, or the system refused
            timedOut,        // ended by the time-out
            outputTooLarge,  // ended for printing more than the cap
            crashed,         // ended by a signal it did not ask for
        };
        Status status = Status::failedToStart;
        int exitCode = -1;
        QByteArray standardOutput; // everything printed (up to the cap) before it ended

        // Exited by itself with status 0.
        bool succeeded() const { return status == Status::exited && exitCode == 0; }
    };

    virtual ~ChildProcess() = default;

    virtual Result run(const QString& program, const QStringList& arguments, const Options& options);
    Result run(const QString& program, const QStringList& arguments) { return run(program, arguments, Options {}); }

    // The runner used across the program; tests may install their own
    // (nullptr restores it).
    static ChildProcess& shared();
    static void setShared(ChildProcess* runner);
};
