#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// Every whole file the program writes (preferences, the autostart entry,
// exported sessions, the installation identifier) is written here, so that a
// reader never finds one in part and a failed write loses nothing:
//
// - The bytes go to a new file beside the one named, each write checked, then
//   flushed to the disk. Only when every byte is there does the new file take
//   the name (a rename, atomic on one file system).
// - Any other outcome (a full disk, a file-size limit, an I/O error on flush
//   or close, a folder that refuses new files) is a failure: the new file is
//   removed, and what stood under the name is as it was, byte for byte; where
//   nothing stood, nothing is left there.
// - Through a link, the file it leads to is written and the link stays.
// - A write cut short where nothing can clean up after it (the program killed,
//   the machine stopped) leaves its new file behind. Such copies are removed
//   by the next write to the same name (removeLeftovers()), and the program
//   removes those of its own files at its next start.
//
//     if (const QString problem = WholeFile::write(path, bytes); !problem.isEmpty())
//         showError(problem);
namespace WholeFile {

struct Options {
    // The new file's mode. None: the mode of the file it replaces, or for a
    // new file 0666 less the umask.
    std::optional<mode_t> mode;
    // Whether a file already under the name is replaced. If not, the write
    // fails when one is there (another process was first).
    bool replace = true;
};

// Empty when the whole file was written; otherwise why not, in words.
QString write(const QString& path, const QByteArray& bytes, const Options& options = {});

// A copy that has not changed for this long, and that no write holds, was
// left by a write that never finished.
inline constexpr int kLeftoverMinutes = 10;

// Removes the copies that earlier writes to `path` left beside the file (or
// beside the file a link at `path` leads to). Only what a write of this kind
// made for this name is taken: a name of the form "<name>.<six letters or
// digits>" whose letters carry the mark every copy's name carries (so
// "defaults.json.backup", a copy a person made, stays), a regular file of
// this user's, never a link, unchanged for kLeftoverMinutes, and not held by
// a write in progress (a write holds its copy locked until it takes the
// name). How many went.
int removeLeftovers(const QString& path);

} // namespace WholeFile
