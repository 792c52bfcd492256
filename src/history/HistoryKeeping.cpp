/*
 * Translates a failed SQLite call into the reason history is not being kept. obstacleOf uses the
 * primary result code and, for I/O and open failures, the system error number. obstacleOfOpening
 * first picks out path errors that would recur, then defers to obstacleOf, turning its none into
 * notOpened so that a failed open never reads as kept.
 */
#include "history/HistoryKeeping.h"

#include <cerrno>
#include <sqlite3.h>

HistoryKeeping::Obstacle HistoryKeeping::obstacleOf(int extendedCode, int systemError)
{
    // Masking keeps the primary code, so SQLITE_IOERR_WRITE is handled as SQLITE_IOERR.
    switch (extendedCode & 0xff) {
    case SQLITE_FULL:
        return Obstacle::diskFull;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        // A failed write of the disk itself: what the system said decides.
        if (systemError == ENOSPC || systemError == EDQUOT)
            return Obstacle::diskFull;
        if (systemError == EACCES || systemError == EPERM || systemError == EROFS)
            return Obstacle::notWritable;
        return Obstacle::diskError;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Obstacle::notWritable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Obstacle::inUse;
    default:
        return Obstacle::none;
    }
}

HistoryKeeping::Obstacle HistoryKeeping::obstacleOfOpening(int extendedCode, int systemError)
{
    const int primary = extendedCode & 0xff;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR)
        && (systemError == ENOTDIR || systemError == EISDIR || systemError == ENAMETOOLONG || systemError == ELOOP))
        return Obstacle::notOpened;
    const Obstacle obstacle = obstacleOf(extendedCode, systemError);
    return obstacle == Obstacle::none ? Obstacle::notOpened : obstacle;
}
