#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Lists the machine's processes and reads what the process sampler shows of
// each. Readings are handed over as plain numbers and a borrowed name buffer
// so that a full scan does not allocate per process.
class ProcessSource {
public:
    struct TaskInfo {
        double cpuTime = 0;              // user + system CPU time, seconds
        std::int64_t threads = 0;
        std::uint64_t residentBytes = 0;
        std::uint64_t startTime = 0;     // opaque start stamp; equal only for the same process
        bool ended = false;              // has ended and waits to be reaped (a zombie)
    };

    struct Reading {
        // The raw name bytes, valid until the next read() or listPids();
        // empty when the name could not be read.
        std::string_view name;
        // None when the process exists but its task information is unusable.
        std::optional<TaskInfo> task;
    };

    virtual ~ProcessSource() = default;

    // Fills pids with every process identifier, in the system's order.
    // False when the list cannot be read at all.
    virtual bool listPids(std::vector<std::int64_t>& pids) = 0;

    // None when the process no longer exists.
    virtual std::optional<Reading> read(std::int64_t pid) = 0;

    // The machine's physical memory in bytes (0 when unknown).
    virtual double physicalMemory() = 0;

    // The name a process is listed under: the raw name up to its first zero
    // byte, decoded as UTF-8 (invalid sequences replaced) and trimmed; when
    // nothing is left, "pid-" and the identifier.
    static QString listedName(std::int64_t pid, std::string_view raw);

    // A source reading the running machine. Each owner makes its own: a
    // source is used by one thread at a time.
    static std::unique_ptr<ProcessSource> makeSystem();
};
