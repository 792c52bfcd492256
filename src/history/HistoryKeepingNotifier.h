#pragma once

#include "history/HistoryKeeping.h"

#include <QObject>

// Tells that the history store started or stopped keeping history (a disk
// that filled, or has room again), and that a file it could not open at the
// start has been opened, from the thread whose call found it out. Receivers
// on the main thread get it queued there:
//
//     connect(database.keepingNotifier(), &HistoryKeepingNotifier::changed, this,
//             [this](const HistoryKeeping& keeping) { ... }, Qt::QueuedConnection);
class HistoryKeepingNotifier final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // historyKeeping() changed; told once too when the file is opened late,
    // whether or not the keeping changed with it.
    void changed(const HistoryKeeping& keeping);
    // A file that could not be opened has been, after changed(): what it
    // held before can be read now, and views that show it read it again.
    void opened();
};
