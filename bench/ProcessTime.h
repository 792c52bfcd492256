#pragma once

// What a benchmark that runs the program for a while measures it with: the
// whole process's processor time, and the event loop run as the application
// runs it, sleeping between events.
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <sys/resource.h>

namespace benchtime {

// User and system time of the whole process, in seconds.
inline double processSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// How long a run lasts: CORVANTA_BENCH_SECONDS (at least 5), else `fallback`.
inline double runSeconds(double fallback = 30)
{
    if (const char* text = std::getenv("CORVANTA_BENCH_SECONDS")) {
        const double value = std::strtod(text, nullptr);
        if (value >= 5)
            return value;
    }
    return fallback;
}

// Runs the event loop for a while, sleeping between events as the
// application does. (processEvents with a time limit never sleeps: it would
// measure its own polling.)
inline void runEventLoop(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace benchtime
