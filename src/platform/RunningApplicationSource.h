#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The desktop application behind a running process, for its icon.
//
// programOf() is one cheap read per call; iconOf() reads the desktop entries
// the first time and answers from memory afterwards, so its first call
// belongs off the main thread. Both may be called from any thread.
class RunningApplicationSource {
public:
    virtual ~RunningApplicationSource() = default;

    // The program a process runs: its executable's file name. None for a
    // process that is gone or unreadable, and for kernel threads.
    virtual std::optional<QString> programOf(std::int64_t pid) const = 0;

    // The icon of the desktop application whose entry starts this program
    // (by the entry's Exec or TryExec program, its StartupWMClass, or its
    // file name): a theme icon name or an absolute file path. None when no
    // application matches or it names no icon.
    virtual std::optional<QString> iconOf(const QString& program) const = 0;

    // The running machine's desktop entries and processes.
    static std::shared_ptr<RunningApplicationSource> makeSystem();
};
