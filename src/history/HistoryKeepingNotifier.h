#pragma once

#include "history/HistoryKeeping.h"

#include <QObject>

// Tells that the history store started or stopped keeping history (a disk
// that filled, or has room again), from the thread whose write found it out.
// Receivers on the main thread get it queued there:
//
//     connect(database.keepingNotifier(), &HistoryKeepingNotifier::changed, this,
//             [this](const HistoryKeeping& keeping) { ... }, Qt::QueuedConnection);
class HistoryKeepingNotifier final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed(const HistoryKeeping& keeping);
};
