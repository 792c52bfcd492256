// What a connected screen reader costs the program: Qt's accessibility on,
// as a reader's bus turns it on, and every accessible event taken where the
// bus bridge would send it (each one brings the reader back with a round of
// questions, so the events per cycle are the figure to watch).
// - one refresh of the dashboard and of All Processes (350 processes) after a
//   publication, with and without a reader;
// - a full read of All Processes' accessible tree, as a program that lists
//   the whole tree does: every element's name, role, state, value and
//   children, the elements met afresh (its table's cells are rebuilt each
//   cycle as the rows move).
#include "views/dashboard/DashboardView.h"
#include "views/processes/ExtendedProcessView.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <benchmark/benchmark.h>

#include "../tests/support/ReaderListening.h"
#include "BusyMachine.h"
#include "OwnHome.h"

#include <memory>

namespace {

using benchmachine::readings;

struct Fixture : benchmachine::Machine {
    Fixture() { settings.dashboardStyle = DashboardStyle::detailed; }
    int step = 60;
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

// A publication, then everything it left queued: the views' refreshes and
// the notices they send.
void cycle(Fixture& f)
{
    f.monitor->publish(readings(++f.step));
    QCoreApplication::sendPostedEvents();
}

struct TreeRead {
    int elements = 0;
    int calls = 0;
};

void read(QAccessibleInterface* iface, TreeRead& tally)
{
    ++tally.elements;
    benchmark::DoNotOptimize(iface->text(QAccessible::Name));
    benchmark::DoNotOptimize(iface->text(QAccessible::Description));
    benchmark::DoNotOptimize(iface->text(QAccessible::Value));
    benchmark::DoNotOptimize(iface->role());
    benchmark::DoNotOptimize(iface->state());
    benchmark::DoNotOptimize(iface->rect());
    const int children = iface->childCount();
    tally.calls += 7 + children;
    for (int i = 0; i < children; ++i)
        if (QAccessibleInterface* child = iface->child(i))
            read(child, tally);
}

template <typename View>
void RefreshWithReader(benchmark::State& state, std::unique_ptr<View> (*make)(Fixture&))
{
    Fixture& f = fixture();
    std::unique_ptr<View> view = make(f);
    view->show();
    cycle(f);
    std::unique_ptr<testsupport::ReaderListening> reader;
    if (state.range(0)) {
        reader = std::make_unique<testsupport::ReaderListening>();
        // A reader that has met every element once.
        TreeRead tally;
        read(QAccessible::queryAccessibleInterface(view.get()), tally);
        cycle(f);
        reader->clear();
    }
    for (auto _ : state)
        cycle(f);
    if (reader)
        state.counters["events_per_cycle"] = benchmark::Counter(reader->count(), benchmark::Counter::kAvgIterations);
}

std::unique_ptr<DashboardView> makeDashboard(Fixture& f)
{
    DashboardView::Services services;
    services.settings = &f.settings;
    auto view = std::make_unique<DashboardView>(*f.monitor, services);
    view->resize(view->sizeHint());
    return view;
}

std::unique_ptr<ExtendedProcessView> makeProcesses(Fixture& f)
{
    auto view = std::make_unique<ExtendedProcessView>(*f.monitor);
    view->resize(1000, 700);
    return view;
}

void DashboardRefresh(benchmark::State& state)
{
    RefreshWithReader<DashboardView>(state, &makeDashboard);
}

void AllProcessesRefresh(benchmark::State& state)
{
    RefreshWithReader<ExtendedProcessView>(state, &makeProcesses);
}

// A whole read of All Processes as the rows stand after a cycle.
void AllProcessesFullTreeRead(benchmark::State& state)
{
    Fixture& f = fixture();
    std::unique_ptr<ExtendedProcessView> view = makeProcesses(f);
    view->show();
    testsupport::ReaderListening reader;
    TreeRead tally;
    for (auto _ : state) {
        state.PauseTiming();
        cycle(f);
        state.ResumeTiming();
        tally = {};
        read(QAccessible::queryAccessibleInterface(view.get()), tally);
    }
    state.counters["elements"] = tally.elements;
    state.counters["calls"] = tally.calls;
}

} // namespace

BENCHMARK(DashboardRefresh)->ArgName("reader")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllProcessesRefresh)->ArgName("reader")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllProcessesFullTreeRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchhome::runBenchmarks(argc, argv);
}
