// What a connected screen reader costs the program: Qt's accessibility on,
// as a reader's bus turns it on, and every accessible event taken where the
// bus bridge would send it (each one brings the reader back with a round of
// questions, so the events per cycle are the figure to watch).
// - one refresh of the dashboard and of All Processes (350 processes) after a
//   publication, with and without a reader;
// - a full read of All Processes' accessible tree, as a program that lists
//   the whole tree does: every element's name, role, state, value and
//   children, the elements met afresh (its table's cells are rebuilt each
//   cycle as the rows move);
// - the Center over 30 days of history: one step of the keyboard through its
//   sidebar (the events it sends and the processor time it takes, with and
//   without a reader that asks its round of questions of every element an
//   event names), and its overview left alone (two minutes unless
//   CORVANTA_BENCH_SECONDS says otherwise) as a share of one core.
#include "views/dashboard/DashboardView.h"
#include "views/processes/ExtendedProcessView.h"

#include "views/center/CenterSidebar.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include "../tests/support/ReaderListening.h"
#include "BusyMachine.h"
#include "OwnHome.h"
#include "ProcessTime.h"
#include "SeededCenter.h"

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

// What a reader asks of each element an event names, as it decides what to
// say: its name, description, role, states, and where it stands among its
// parent's children.
void askAbout(const testsupport::ReaderListening& reader, std::size_t from)
{
    const auto& events = reader.events();
    for (std::size_t i = from; i < events.size(); ++i) {
        QObject* object = events[i].object;
        QAccessibleInterface* iface = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
        if (iface && events[i].child >= 0)
            iface = iface->child(events[i].child);
        if (!iface || !iface->isValid())
            continue;
        benchmark::DoNotOptimize(iface->text(QAccessible::Name));
        benchmark::DoNotOptimize(iface->text(QAccessible::Description));
        benchmark::DoNotOptimize(iface->role());
        benchmark::DoNotOptimize(iface->state());
        // (A table answers only for its cells.)
        if (QAccessibleInterface* parent = iface->parent(); parent && !parent->tableInterface())
            benchmark::DoNotOptimize(parent->indexOfChild(iface));
    }
}

benchcenter::SeededCenter& center()
{
    static benchcenter::SeededCenter shared;
    return shared;
}

// One press of Down or Up in the Center's sidebar, through all six sections
// and back, each page's loads let come back before the next press.
void CenterSidebarStep(benchmark::State& state)
{
    benchcenter::SeededCenter& f = center();
    f.manager->show(*f.monitor, CorvantaCenterSection::overview);
    f.settle();
    QListWidget* list = f.manager->rootView()->sidebar()->list();
    list->setFocus(Qt::OtherFocusReason);
    std::unique_ptr<testsupport::ReaderListening> reader;
    if (state.range(0))
        reader = std::make_unique<testsupport::ReaderListening>();
    f.settle();
    if (reader)
        reader->clear();
    int step = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int key = step++ % 10 < 5 ? Qt::Key_Down : Qt::Key_Up;
        const double before = benchtime::processSeconds();
        const std::size_t told = reader ? reader->events().size() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &release);
        f.settle();
        if (reader)
            askAbout(*reader, told);
        seconds += benchtime::processSeconds() - before;
    }
    state.counters["cpu_ms_per_step"] = benchmark::Counter(seconds * 1000, benchmark::Counter::kAvgIterations);
    if (reader)
        state.counters["events_per_step"] = benchmark::Counter(reader->count(), benchmark::Counter::kAvgIterations);
    reader.reset();
    f.manager->window()->close();
    f.settle();
}

// The Center's overview left alone while the monitor publishes every two
// seconds; the figure is the whole process's processor time as a share of
// one core.
void CenterOverviewLeftAlone(benchmark::State& state)
{
    benchcenter::SeededCenter& f = center();
    f.manager->show(*f.monitor, CorvantaCenterSection::overview);
    f.settle();
    std::unique_ptr<testsupport::ReaderListening> reader;
    if (state.range(0))
        reader = std::make_unique<testsupport::ReaderListening>();
    int step = 100;
    QTimer publishing;
    QObject::connect(&publishing, &QTimer::timeout, [&] {
        const std::size_t told = reader ? reader->events().size() : 0;
        f.monitor->publish(benchmachine::readings(++step));
        QCoreApplication::sendPostedEvents();
        if (reader)
            askAbout(*reader, told);
    });
    publishing.start(2000);
    benchtime::runEventLoop(4); // what the page tells as it settles
    for (auto _ : state) {
        if (reader)
            reader->clear();
        const double seconds = benchtime::runSeconds(120);
        const double before = benchtime::processSeconds();
        benchtime::runEventLoop(seconds);
        state.counters["core_percent"] = (benchtime::processSeconds() - before) / seconds * 100.0;
        if (reader)
            state.counters["events_per_minute"] = reader->count() / seconds * 60.0;
    }
    publishing.stop();
    reader.reset();
    f.manager->window()->close();
    f.settle();
}

} // namespace

BENCHMARK(DashboardRefresh)->ArgName("reader")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllProcessesRefresh)->ArgName("reader")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllProcessesFullTreeRead)->Unit(benchmark::kMillisecond);
BENCHMARK(CenterSidebarStep)->ArgName("reader")->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(CenterOverviewLeftAlone)->ArgName("reader")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return benchhome::runBenchmarks(argc, argv);
}
