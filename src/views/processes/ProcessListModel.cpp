/*
 * Sorts, filters and groups process rows for the processes tables. Both list functions go through
 * sortedFiltered, which stable-sorts an index list by a multi-key sort order (built by
 * clickedColumn), then keeps the rows whose name matches the search text. groupedProcesses first
 * folds the processes that share one lower-cased name into a group, summing their figures, then
 * hands the groups down the same path. Names compare by code point, not by locale.
 */
#include "views/processes/ProcessListModel.h"

#include "common/ProcessNameText.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <vector>

QString ProcessViewModes::rawValue(ProcessViewMode mode)
{
    return mode == ProcessViewMode::individual ? QStringLiteral("Individual") : QStringLiteral("Combined");
}

QString ProcessGroup::shownName() const
{
    // One member shows its name alone. From two members on, the name is set off from a "  ×N"
    // count; a count of 3, for example, gives the name followed by "  ×3".
    if (count < 2)
        return ProcessNameText::oneLine(memberName);
    return ProcessNameText::isolated(memberName) + QStringLiteral("  \u00D7") + QString::number(count);
}

namespace ProcessListModel {

namespace {

template <typename T>
int compareNumbers(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareField(const ProcessDetail& a, const ProcessDetail& b, ProcessSortKey key)
{
    switch (key) {
    case ProcessSortKey::id: return compareNumbers(a.id, b.id);
    case ProcessSortKey::name: return compareCodePoints(a.name, b.name);
    case ProcessSortKey::kind: return compareCodePoints(a.kind, b.kind);
    case ProcessSortKey::cpuUsage: return compareNumbers(a.cpuUsage, b.cpuUsage);
    case ProcessSortKey::cpuTime: return compareNumbers(a.cpuTime, b.cpuTime);
    case ProcessSortKey::threads: return compareNumbers(a.threads, b.threads);
    case ProcessSortKey::ramUsage: return compareNumbers(a.ramUsage, b.ramUsage);
    }
    return 0;
}

int compareField(const ProcessGroup& a, const ProcessGroup& b, ProcessSortKey key)
{
    switch (key) {
    case ProcessSortKey::id: return 0; // groups have no identifier column
    case ProcessSortKey::name: return compareCodePoints(a.name, b.name);
    case ProcessSortKey::kind: return compareCodePoints(a.kind, b.kind);
    case ProcessSortKey::cpuUsage: return compareNumbers(a.cpuUsage, b.cpuUsage);
    case ProcessSortKey::cpuTime: return compareNumbers(a.cpuTime, b.cpuTime);
    case ProcessSortKey::threads: return compareNumbers(a.threads, b.threads);
    case ProcessSortKey::ramUsage: return compareNumbers(a.ramUsage, b.ramUsage);
    }
    return 0;
}

template <typename Row>
bool ordered(const Row& a, const Row& b, const ProcessSortOrder& order)
{
    // Walks the comparators in order, and the first field that differs decides, in that
    // comparator's direction. When all fields are equal it gives false, so the stable sort leaves
    // the two rows in their input order.
    for (const ProcessSortComparator& comparator : order) {
        const int result = compareField(a, b, comparator.key);
        if (result != 0)
            return comparator.ascending ? result < 0 : result > 0;
    }
    return false;
}

// Sorts through an index list, so rows are moved once; stable.
template <typename Row>
QList<Row> sortedFiltered(const QList<Row>& rows, const ProcessSortOrder& order, const QString& searchText,
                          const QString& (*nameOf)(const Row&))
{
    std::vector<int> indices(rows.size());
    std::iota(indices.begin(), indices.end(), 0);
    // An empty order leaves the rows in the monitor's order.
    if (!order.isEmpty())
        std::stable_sort(indices.begin(), indices.end(),
                         [&](int a, int b) { return ordered(rows[a], rows[b], order); });
    QList<Row> result;
    result.reserve(rows.size());
    // Filtering after sorting keeps the matching rows in their sorted order.
    for (int index : indices) {
        if (matchesSearch(nameOf(rows[index]), searchText))
            result.append(rows[index]);
    }
    return result;
}

const QString& processName(const ProcessDetail& process)
{
    return process.name;
}

const QString& groupName(const ProcessGroup& group)
{
    return group.name;
}

} // namespace

ProcessSortOrder initialSortOrder()
{
    return { ProcessSortComparator { ProcessSortKey::cpuUsage, false } };
}

ProcessSortOrder clickedColumn(ProcessSortOrder order, ProcessSortKey key)
{
    // Clicking the column that already leads only flips its direction, e.g. [CPU descending]
    // becomes [CPU ascending].
    if (!order.isEmpty() && order.first().key == key) {
        order.first().ascending = !order.first().ascending;
        return order;
    }
    // A column not yet in the order enters ascending. One further down moves to the front with its
    // direction kept: [CPU desc, name desc] clicked on name gives [name desc, CPU desc].
    ProcessSortComparator comparator { key, true };
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order[i].key == key) {
            comparator = order.takeAt(i);
            break;
        }
    }
    order.prepend(comparator);
    return order;
}

int compareCodePoints(const QString& a, const QString& b)
{
    // UTF-16 order equals code-point order except that surrogates (above
    // U+FFFF) must sort after U+E000…U+FFFF.
    const qsizetype length = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        // Both units are at or above U+D800. Surrogates D800–DFFF shift up to F800–FFFF and units
        // E000–FFFF shift down to D800–F7FF. So U+E000 (now D800) sorts before a high surrogate
        // such as D83D (now F83D). When one unit is below D800, the plain comparison already gives
        // code-point order.
        if (x >= 0xD800 && y >= 0xD800) {
            x = QChar::isSurrogate(x) ? x + 0x2000 : x - 0x800;
            y = QChar::isSurrogate(y) ? y + 0x2000 : y - 0x800;
        }
        return x < y ? -1 : 1;
    }
    // When the strings are equal up to the shorter length, the shorter string comes first.
    return compareNumbers(a.size(), b.size());
}

bool matchesSearch(const QString& name, const QString& searchText)
{
    return searchText.isEmpty() || name.contains(searchText, Qt::CaseInsensitive);
}

bool sameName(const QString& a, const QString& b)
{
    // Exact equality is checked first, which skips the two normalizations when the strings already
    // match.
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QList<ProcessDetail> filteredProcesses(const QList<ProcessDetail>& processes, const ProcessSortOrder& order,
                                       const QString& searchText)
{
    return sortedFiltered<ProcessDetail>(processes, order, searchText, &processName);
}

QList<ProcessGroup> groupedProcesses(const QList<ProcessDetail>& processes, const ProcessSortOrder& order,
                                     const QString& searchText)
{
    // One pass in the monitor's order: the first member founds the group.
    QList<ProcessGroup> groups;
    QHash<QString, qsizetype> indexByKey;
    indexByKey.reserve(processes.size());
    for (const ProcessDetail& process : processes) {
        // Lower-casing the key puts names that differ only in letter case into one group, and the
        // group is named by that lower-cased key.
        const QString key = process.name.toLower();
        const auto found = indexByKey.constFind(key);
        if (found == indexByKey.constEnd()) {
            indexByKey.insert(key, groups.size());
            groups.append(ProcessGroup { key, 1, process.cpuUsage, process.ramUsage, process.cpuTime,
                                         process.threads, process.residentBytes, process.kind, process.id, {} });
            continue;
        }
        ProcessGroup& group = groups[*found];
        ++group.count;
        group.cpuUsage += process.cpuUsage;
        group.ramUsage += process.ramUsage;
        group.cpuTime += process.cpuTime;
        group.threads += process.threads;
        group.residentBytes += process.residentBytes;
        // Any Kernel member makes the whole group Kernel, whichever member came first.
        if (process.kind == QLatin1String("Kernel"))
            group.kind = process.kind;
    }
    for (ProcessGroup& group : groups) {
        // A group whose first member has identifier 0 is shown as kernel_task.
        if (group.samplePID == 0)
            group.name = QStringLiteral("kernel_task");
        // memberName is taken before the count suffix is added, so it stays the same while the
        // count changes. name carries the suffix, which the search then also matches.
        group.memberName = group.name;
        if (group.count > 1)
            group.name += QStringLiteral("  \u00D7") + QString::number(group.count);
    }
    return sortedFiltered<ProcessGroup>(groups, order, searchText, &groupName);
}

} // namespace ProcessListModel
