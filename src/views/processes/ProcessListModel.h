#pragma once

#include "monitoring/ProcessDetail.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// Which table the processes window shows.
enum class ProcessViewMode { individual, combined };

namespace ProcessViewModes {
QString rawValue(ProcessViewMode mode); // "Individual", "Combined"
inline constexpr ProcessViewMode allCases[] = { ProcessViewMode::individual, ProcessViewMode::combined };
} // namespace ProcessViewModes

// Processes of one lower-cased name combined into one row.
struct ProcessGroup {
    QString name;                 // lower-cased, with "  ×N" from two members on
    std::int64_t count = 1;
    double cpuUsage = 0;          // sums of the members'
    double ramUsage = 0;
    double cpuTime = 0;
    std::int64_t threads = 0;
    std::uint64_t residentBytes = 0;
    QString kind;                 // "Kernel" when any member is, else the first member's
    std::int64_t samplePID = 0;   // the first member's, in the monitor's order
    QString memberName;           // lower-cased, without the count

    // The name is built lower case, so it is its own identity; the instance
    // count is part of it.
    const QString& id() const { return name; }
    // The name as the combined list shows it: the members' name on one line,
    // set off from the "  ×N" that follows it from two members on.
    QString shownName() const;
    QString cpuUsageString() const { return ProcessDetail::percentString(cpuUsage); }
    QString ramUsageString() const { return ProcessDetail::percentString(ramUsage); }
    QString cpuTimeString() const { return ProcessDetail::cpuTimeString(cpuTime); }
    QString memoryString() const { return ProcessDetail::memoryString(residentBytes); }

    bool operator==(const ProcessGroup&) const = default;
};

// A quit waiting for the user's confirmation.
struct PendingProcessAction {
    std::int64_t pid = 0;
    QString name;
    bool force = false;
    bool operator==(const PendingProcessAction&) const = default;
};

// A message for the user, shown in an alert.
struct ProcessNotice {
    QString title;
    QString message;
    bool operator==(const ProcessNotice&) const = default;
};

// The row fields the tables sort by. The combined table has no identifier.
enum class ProcessSortKey { id, name, kind, cpuUsage, cpuTime, threads, ramUsage };

struct ProcessSortComparator {
    ProcessSortKey key = ProcessSortKey::cpuUsage;
    bool ascending = false;
    bool operator==(const ProcessSortComparator&) const = default;
};

// The first comparator decides; each further one breaks the ties left by
// those before it.
using ProcessSortOrder = QList<ProcessSortComparator>;

namespace ProcessListModel {

// Both tables start sorted by CPU share, highest first.
ProcessSortOrder initialSortOrder();
// A click on a column's header: its comparator becomes the first (ascending
// when it was not in the list), and a click on the first one reverses it.
ProcessSortOrder clickedColumn(ProcessSortOrder order, ProcessSortKey key);

// Plain code-point order; case-sensitive, not locale-aware.
int compareCodePoints(const QString& a, const QString& b);
// Whether the name contains the search text, ignoring letter case; an empty
// search text matches everything.
bool matchesSearch(const QString& name, const QString& searchText);
// Case-sensitive equality of names, canonically equivalent forms equal.
bool sameName(const QString& a, const QString& b);

// The processes sorted by the order (ties keep the monitor's order), then
// those whose name contains the search text.
QList<ProcessDetail> filteredProcesses(const QList<ProcessDetail>& processes, const ProcessSortOrder& order,
                                       const QString& searchText);
// One group per lower-cased name, sorted by the order, then those whose shown
// name (suffix included) contains the search text.
QList<ProcessGroup> groupedProcesses(const QList<ProcessDetail>& processes, const ProcessSortOrder& order,
                                     const QString& searchText);

} // namespace ProcessListModel
