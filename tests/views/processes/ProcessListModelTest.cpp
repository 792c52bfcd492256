/*
 * Exercises the static helpers of the process list model: multi-key sorting, header-click
 * reordering of sort keys, case-insensitive name search, and grouping by lower-cased name with
 * summed figures. Small helpers build ProcessDetail rows and reduce results to id or name lists,
 * so each expectation is one list comparison. The input order stands for the monitor's order,
 * which sorting keeps for ties and grouping keeps as the order of groups.
 */
#include "views/processes/ProcessListModel.h"

#include <gtest/gtest.h>

namespace {

// Unset fields default to a User process with one thread and zero usage, so each test sets only
// what it checks.
ProcessDetail proc(qint64 id, const QString& name, double cpu = 0, double ram = 0, const char* kind = "User",
                   std::int64_t threads = 1, quint64 resident = 0, double cpuTime = 0)
{
    ProcessDetail p;
    p.id = id;
    p.name = name;
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    p.kind = QString::fromLatin1(kind);
    p.threads = threads;
    p.residentBytes = resident;
    p.cpuTime = cpuTime;
    return p;
}

QList<qint64> ids(const QList<ProcessDetail>& rows)
{
    QList<qint64> result;
    for (const auto& row : rows)
        result.append(row.id);
    return result;
}

QStringList names(const QList<ProcessGroup>& groups)
{
    QStringList result;
    for (const auto& group : groups)
        result.append(group.name);
    return result;
}

// In each comparator pair, true means ascending: the CPU-ascending case puts the 1 % process
// first.
ProcessSortOrder order(std::initializer_list<ProcessSortComparator> comparators)
{
    return ProcessSortOrder(comparators);
}

} // namespace

TEST(ProcessListModelTest, SortsByEveryComparatorInTurnAndKeepsTheMonitorsOrderForTies)
{
    const QList<ProcessDetail> processes {
        proc(10, "b", 5, 1), proc(11, "a", 5, 3), proc(12, "c", 9, 1), proc(13, "d", 5, 1), proc(14, "e", 1, 1),
    };
    using K = ProcessSortKey;
    struct Case {
        ProcessSortOrder order;
        QList<qint64> expected;
    };
    // Ties fall through to the next key: CPU then RAM puts 11 (RAM 3) before 10 and 13, and the
    // remaining RAM tie keeps list order; CPU then name descending gives d, b, a for ids 13, 10,
    // 11.
    const Case cases[] = {
        { ProcessListModel::initialSortOrder(), { 12, 10, 11, 13, 14 } }, // CPU descending, ties in list order
        { order({ { K::cpuUsage, true } }), { 14, 10, 11, 13, 12 } },
        { order({ { K::cpuUsage, false }, { K::ramUsage, false } }), { 12, 11, 10, 13, 14 } },
        { order({ { K::cpuUsage, false }, { K::name, false } }), { 12, 13, 10, 11, 14 } },
        { order({ { K::id, false } }), { 14, 13, 12, 11, 10 } },
        { {}, { 10, 11, 12, 13, 14 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(ProcessListModel::filteredProcesses(processes, c.order, QString())), c.expected);
}

TEST(ProcessListModelTest, HeaderClicksPutTheColumnFirstAndToggleItsDirection)
{
    using K = ProcessSortKey;
    ProcessSortOrder sort = ProcessListModel::initialSortOrder();
    // A newly clicked column goes to the front ascending, and the earlier keys stay behind it as
    // tie-breakers.
    sort = ProcessListModel::clickedColumn(sort, K::name);
    EXPECT_EQ(sort, order({ { K::name, true }, { K::cpuUsage, false } }));
    sort = ProcessListModel::clickedColumn(sort, K::name);
    EXPECT_EQ(sort, order({ { K::name, false }, { K::cpuUsage, false } }));
    // Back to an earlier column: it moves to the front with its direction, once.
    sort = ProcessListModel::clickedColumn(sort, K::cpuUsage);
    EXPECT_EQ(sort, order({ { K::cpuUsage, false }, { K::name, false } }));
    sort = ProcessListModel::clickedColumn(sort, K::cpuUsage);
    EXPECT_EQ(sort, order({ { K::cpuUsage, true }, { K::name, false } }));
}

TEST(ProcessListModelTest, NamesSortByCodePointsAndSearchIgnoresCaseButNotTheIdentifier)
{
    const QList<ProcessDetail> processes {
        proc(1, "app"), proc(2, "Zoom"), proc(3, QString::fromUtf8("\xF0\x9F\x98\x80")), // U+1F600
        proc(4, QString::fromUtf8("\xEF\xBC\xA1")),                                    // U+FF21
        proc(412, "pid-412"), proc(5, "Safari"), proc(6, "safariBookmarks"),
    };
    // Names compare by code point, so upper case sorts before lower case; U+1F600 sorts after
    // U+FF21 even though its UTF-16 high surrogate 0xD83D is below 0xFF21.
    EXPECT_EQ(ids(ProcessListModel::filteredProcesses(processes, order({ { ProcessSortKey::name, true } }), QString())),
              (QList<qint64> { 5, 2, 1, 412, 6, 4, 3 })); // upper case first; U+1F600 after U+FF21
    const auto search = [&](const QString& text) {
        return ids(ProcessListModel::filteredProcesses(processes, {}, text));
    };
    // Search is a case-insensitive substring match on the name, so safari finds both Safari and
    // safariBookmarks.
    EXPECT_EQ(search(QStringLiteral("safari")), (QList<qint64> { 5, 6 }));
    // Process 412 is found only because its name contains 412.
    EXPECT_EQ(search(QStringLiteral("412")), (QList<qint64> { 412 }));
    EXPECT_EQ(search(QStringLiteral("5")), QList<qint64> {}); // identifiers are never searched
    EXPECT_EQ(search(QStringLiteral(" app")), QList<qint64> {}); // used as typed, not trimmed
}

TEST(ProcessListModelTest, GroupsByLowerCasedNameWithSumsSuffixKindAndSamplePid)
{
    // Mail Sync and mail sync share a lower-cased name and form one group; Finder and Finder2 stay
    // apart because names must match exactly.
    const QList<ProcessDetail> processes {
        proc(30, "Mail Sync", 30.5, 2, "User", 3, 1000, 10),
        proc(31, "Finder", 1, 1, "User", 4, 500, 2),
        proc(32, "mail sync", 12.3, 1.5, "Kernel", 5, 24, 20.5),
        proc(33, "Finder2", 0, 0, "User", 0, 0, 0),
        proc(0, "swapper", 0, 0, "Kernel", 1, 0, 0),
        proc(34, "SWAPPER", 0, 0, "User", 1, 0, 0),
    };
    const QList<ProcessGroup> groups = ProcessListModel::groupedProcesses(processes, {}, QString());
    ASSERT_EQ(names(groups),
              (QStringList { QStringLiteral("mail sync  \u00D72"), QStringLiteral("finder"), QStringLiteral("finder2"),
                             QStringLiteral("kernel_task  \u00D72") }));
    const ProcessGroup& mail = groups[0];
    EXPECT_EQ(mail.count, 2);
    // Figures are sums of the members: CPU 30.5 + 12.3, RAM 2 + 1.5, CPU time 10 + 20.5, threads 3
    // + 5, resident bytes 1000 + 24.
    EXPECT_DOUBLE_EQ(mail.cpuUsage, 42.8);
    EXPECT_EQ(mail.cpuUsageString(), QStringLiteral("42.8%"));
    EXPECT_DOUBLE_EQ(mail.ramUsage, 3.5);
    EXPECT_DOUBLE_EQ(mail.cpuTime, 30.5);
    EXPECT_EQ(mail.threads, 8);
    EXPECT_EQ(mail.residentBytes, 1024u);
    // Together with the kernel_task case, a Kernel member makes the group Kernel whether it comes
    // first or later.
    EXPECT_EQ(mail.kind, QStringLiteral("Kernel")); // a later Kernel member wins
    EXPECT_EQ(mail.samplePID, 30);                 // the first member, not the busiest
    EXPECT_EQ(mail.id(), mail.name);
    EXPECT_EQ(groups[1].count, 1);
    EXPECT_EQ(groups[1].kind, QStringLiteral("User"));
    // Finder2 has zero resident bytes, so its memory text is an em dash.
    EXPECT_EQ(groups[2].memoryString(), QStringLiteral("\u2014"));
    EXPECT_EQ(groups[3].kind, QStringLiteral("Kernel")); // first member's kind kept
    EXPECT_EQ(groups[3].samplePID, 0);

    // Empty input yields empty results for grouping and for filtering alike.
    EXPECT_TRUE(ProcessListModel::groupedProcesses({}, {}, QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(ProcessListModel::filteredProcesses({}, {}, QStringLiteral("x")).isEmpty());
}

TEST(ProcessListModelTest, GroupSearchIncludesTheSuffixAndGroupsSortByTheirSums)
{
    QList<ProcessDetail> processes;
    for (int i = 0; i < 3; ++i)
        processes.append(proc(100 + i, "Safari", 1, 1));
    for (int i = 0; i < 31; ++i)
        processes.append(proc(200 + i, "worker", 0.05, 0.1));
    processes.append(proc(300, "solo", 50, 0));
    const auto search = [&](const QString& text) {
        return names(ProcessListModel::groupedProcesses(processes, ProcessListModel::initialSortOrder(), text));
    };
    // The initial order sorts groups by summed CPU, descending: solo 50, Safari 3, worker 31 ×
    // 0.05 = 1.55.
    EXPECT_EQ(search(QString()), (QStringList { QStringLiteral("solo"), QStringLiteral("safari  \u00D73"),
                                                QStringLiteral("worker  \u00D731") }));
    // The count suffix is part of the searched name, so the substring ×3 also matches ×31.
    EXPECT_EQ(search(QStringLiteral("\u00D73")),
              (QStringList { QStringLiteral("safari  \u00D73"), QStringLiteral("worker  \u00D731") }));
    // Search ignores case against the lower-cased group name.
    EXPECT_EQ(search(QStringLiteral("SAFARI")), (QStringList { QStringLiteral("safari  \u00D73") }));
    // Thread sums of 31, 3 and 1, since each process defaults to one thread, order the groups when
    // sorting by threads descending.
    EXPECT_EQ(names(ProcessListModel::groupedProcesses(processes, order({ { ProcessSortKey::threads, false } }), {})),
              (QStringList { QStringLiteral("worker  \u00D731"), QStringLiteral("safari  \u00D73"), QStringLiteral("solo") }));
}
