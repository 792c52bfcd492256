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

} // namespace WholeFile
