#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Sends signals to processes, and reads what a live process is right now so
// that a signal only reaches the process the user picked.
class ProcessSignaller {
public:
    struct LiveProcess {
        QString name;                // as the process list names it
        std::uint64_t startTime = 0; // as the process list records it
    };

    virtual ~ProcessSignaller() = default;

    virtual std::int64_t ownPid() const = 0;
    // None when no process has this identifier, or when the process has
    // ended and only waits to be reaped (a zombie no longer runs).
    virtual std::optional<LiveProcess> inspect(std::int64_t pid) = 0;
    // 0 when the signal was sent, else the system's error number.
    virtual int sendSignal(std::int64_t pid, int signal) = 0;

    // The signaller of the running machine; tests may install their own
    // (nullptr restores it).
    static ProcessSignaller& shared();
    static void setShared(ProcessSignaller* signaller);
};
