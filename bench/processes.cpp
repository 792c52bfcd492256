// The all-processes window with 600 processes: rebuilding and sorting each
// table, one search keystroke, and a publication refresh of the open window.
#include "monitoring/SystemMonitor.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/processes/ProcessListModel.h"
#include "views/processes/ProcessTableModel.h"

#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Row count for every generated list; `seededProcesses` reserves exactly this many, so all four
// benchmarks measure 600 rows.
constexpr int kProcesses = 600;

// Builds a deterministic list: the same seed always gives the same processes, so runs can be
// compared. Ids run from 100 to 699 and are unique. Names come from only 180 values, so with 600
// rows names must repeat.
QList<ProcessDetail> seededProcesses(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0.0, 30.0);
    std::uniform_int_distribution<int> names(0, 179);
    QList<ProcessDetail> processes;
    processes.reserve(kProcesses);
    for (int i = 0; i < kProcesses; ++i) {
        ProcessDetail process;
        process.id = 100 + i;
        const int name = names(random);
        // A draw divisible by three gets the capitalised prefix. For example, 42 gives "Worker-42"
        // and 43 gives "process-43", so both spellings appear in every list.
        process.name = (name % 3 == 0 ? QStringLiteral("Worker-%1") : QStringLiteral("process-%1")).arg(name);
        process.cpuUsage = share(random);
        // RAM share is a third of a 0–30 draw, so it falls in [0, 10). The resident size is scaled
        // from it: a RAM share of 5.0 gives 800,000,000 bytes.
        process.ramUsage = share(random) / 3.0;
        process.cpuTime = share(random) * 100.0;
        // Thread counts span 1 to 40. For example, name 85 gives 1 + 5 = 6.
        process.threads = 1 + name % 40;
        process.residentBytes = static_cast<std::uint64_t>(process.ramUsage * 1.6e8);
        process.kind = QStringLiteral("User");
        processes.append(process);
    }
    return processes;
}

// A monitor built with `startMonitoring` turned off. The benchmarks then fill `allProcesses`
// themselves.
std::unique_ptr<SystemMonitor> makeMonitor()
{
    SystemMonitor::Dependencies dependencies;
    dependencies.startMonitoring = false;
    return std::make_unique<SystemMonitor>(std::move(dependencies));
}

void BM_IndividualRebuildAndSort(benchmark::State& state)
{
    const QList<ProcessDetail> processes = seededProcesses(1);
    const ProcessSortOrder order = ProcessListModel::initialSortOrder();
    ProcessTableModel model(ProcessViewMode::individual);
    for (auto _ : state) {
        // Filtering with an empty search and sorting both happen inside the timed loop, together
        // with the model's reset. `rowCount` keeps the result in use.
        model.setProcesses(ProcessListModel::filteredProcesses(processes, order, QString()));
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_IndividualRebuildAndSort)->Unit(benchmark::kMillisecond);

void BM_CombinedRebuildAndSort(benchmark::State& state)
{
    const QList<ProcessDetail> processes = seededProcesses(2);
    const ProcessSortOrder order = ProcessListModel::initialSortOrder();
    // Combined mode takes groups rather than rows, so the loop times grouping and sorting instead
    // of `filteredProcesses`.
    ProcessTableModel model(ProcessViewMode::combined);
    for (auto _ : state) {
        model.setGroups(ProcessListModel::groupedProcesses(processes, order, QString()));
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_CombinedRebuildAndSort)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    auto monitor = makeMonitor();
    monitor->allProcesses = seededProcesses(3);
    ExtendedProcessView view(*monitor);
    view.resize(1000, 700);
    // The first show, layout and queued events are handled before timing starts, so the loop
    // measures only the search change.
    view.show();
    QCoreApplication::processEvents();
    // Alternating the text means consecutive iterations never set the same search string.
    bool longer = false;
    for (auto _ : state) {
        // Typing one more letter, then taking it back.
        view.model().setSearchText(longer ? QStringLiteral("process-1") : QStringLiteral("process-"));
        longer = !longer;
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_PublicationRefresh(benchmark::State& state)
{
    auto monitor = makeMonitor();
    // Two lists from different seeds; switching between them gives every refresh a changed process
    // list.
    const QList<ProcessDetail> samples[] = { seededProcesses(4), seededProcesses(5) };
    monitor->allProcesses = samples[0];
    ExtendedProcessView view(*monitor);
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    // Starts at 1 because `samples[0]` is already installed before the view is built.
    int next = 1;
    for (auto _ : state) {
        monitor->allProcesses = samples[next];
        next = 1 - next;
        view.refreshRows();
        // `repaint` paints synchronously, so the cost of drawing the refreshed rows falls inside
        // the timed iteration.
        view.repaint();
    }
}
BENCHMARK(BM_PublicationRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when `QApplication` is constructed, so it must be set before that;
    // offscreen lets widgets render without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test mode points standard locations at test directories rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Qt reads its own arguments first (argc is passed by reference), then the benchmark library
    // parses the flags that remain.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
