#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The fields of one /proc/<pid>/stat line that the process sampler and
// process control need. The command name sits in parentheses and may itself
// hold spaces and parentheses, so the numeric fields are read after the last
// ')' of the line.
struct ProcStat {
    char state = 0;                  // field 3: R, S, D, Z (ended, not yet reaped), X (dead) ...
    std::uint64_t userTicks = 0;     // field 14, utime
    std::uint64_t systemTicks = 0;   // field 15, stime
    std::int64_t threads = 0;        // field 20, num_threads
    std::uint64_t startTime = 0;     // field 22, starttime (clock ticks after boot)
    std::uint64_t residentPages = 0; // field 24, rss

    // A process that has ended: a zombie waiting for its parent to reap it,
    // or one already dead. It runs no more and takes no signal's effect.
    bool hasEnded() const { return state == 'Z' || state == 'X' || state == 'x'; }

    // None when the line is truncated or a needed field is not a number.
    static std::optional<ProcStat> parse(std::string_view line);

    // The command name: what stands between the first '(' and the last ')'
    // (the same bytes as the process's comm file, without its line feed).
    // None when the line has no such pair.
    static std::optional<std::string_view> name(std::string_view line);
};
