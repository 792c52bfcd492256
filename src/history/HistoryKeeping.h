#pragma once

#include <QString>

// Whether the history store records what it is given, and if not, why: a
// file that could not be opened as a database, or a file that could not be
// opened or written for a reason that may pass (a full disk, a file that
// cannot be written, another program holding it, a failing disk).
struct HistoryKeeping {
    enum class Obstacle { none, notOpened, diskFull, notWritable, inUse, diskError };

    Obstacle obstacle = Obstacle::none;
    // The database's own words for the failure ("database or disk is full"),
    // with the system's where it gave them; empty while history is kept.
    QString message;

    bool isKept() const { return obstacle == Obstacle::none; }

    // What a failed SQLite call (its extended result code and the system's
    // error number behind it) means for the history: an obstacle that may
    // pass, or none for a failure of the file's shape (a column that is
    // already there, a statement the file has no table for), which a later
    // attempt would meet again.
    static Obstacle obstacleOf(int extendedCode, int systemError);
    // The same for a file that could not be opened (or read at its opening):
    // an obstacle that may pass, as for a write, or notOpened for what a
    // later attempt would meet again: a file that is no database or is
    // damaged, or a path that cannot lead to one (a file where its folder
    // should be, a folder where the file should be).
    static Obstacle obstacleOfOpening(int extendedCode, int systemError);

    bool operator==(const HistoryKeeping&) const = default;
};
