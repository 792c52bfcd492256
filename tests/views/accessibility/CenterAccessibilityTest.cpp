// The Center as a screen reader reads it: the sidebar's group titles are
// headings over selectable section rows, every section's texts are spoken,
// a Top Processes row reads its rank, name and share, and a Sessions row
// its name, "Recording" while recorded, its date, duration and samples.
#include "AccessibleTree.h"

#include "alerts/WeeklyReportEngine.h"
#include "app/CorvantaCenterWindowManager.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "views/center/CenterSidebar.h"
#include "views/center/CenterTestSupport.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/CorvantaCenterView.h"
#include "views/center/overview/CenterProcessPanel.h"
#include "views/center/overview/CenterTopProcessesSection.h"
#include "views/processes/ExtendedProcessView.h"
#include "support/AccessibleEventLog.h"
#include "support/ReaderListening.h"
#include "views/center/overview/CenterIncidentRow.h"
#include "views/center/overview/CenterProcessRow.h"
#include "views/center/sessions/SessionsPresentation.h"
#include "views/report/WeeklyReportView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using centertest::settle;
using testsupport::ReaderListening;

// A process of kind User; residentBytes is ram scaled by 1e8, e.g. ram 3 gives 300,000,000 bytes.
ProcessDetail process(qint64 id, const char* name, double cpu, double ram)
{
    ProcessDetail p;
    p.id = id;
    p.name = QString::fromLatin1(name);
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    p.residentBytes = std::uint64_t(ram * 1e8);
    p.kind = QStringLiteral("User");
    return p;
}

// Fixture with two processes, compiler leading by CPU (80 against 10) and browser by memory (12
// against 3), and one incident seeded into the store before any view is shown.
class CenterAccessibilityTest : public centertest::CenterWindowFixture {
protected:
    CenterAccessibilityTest()
    {
        const QList<ProcessDetail> processes { process(11, "compiler", 80, 3), process(12, "browser", 10, 12) };
        monitor.allProcesses = processes;
        // The leader lists feed the overview's top process panels; the tests check that compiler
        // heads the CPU panel and browser the memory panel before using their first rows.
        monitor.topCPU = SystemMonitor::leaders(processes, &ProcessDetail::cpuUsage);
        monitor.topRAM = SystemMonitor::leaders(processes, &ProcessDetail::ramUsage);
        seed().begin();
        testsupport::SeedIncident incident;
        // Starts 3600 before centertest::kNow and ends 300 later.
        incident.startedAt = centertest::kNow - 3600;
        incident.endedAt = incident.startedAt + 300;
        seed().incident(incident);
        seed().commit();
    }

    // Shows the Center for the monitor, runs pending events and waits until the detail view holds
    // its section, so every test starts from a filled overview.
    CorvantaCenterView* show()
    {
        center.show(monitor);
        settle();
        centertest::waitForSection(center.rootView()->detailView());
        return center.rootView();
    }
};

// The sidebar list reads as a List named Sections with one accessible child per list item.
// Headings are neither selectable nor actionable, every other child is a selectable ListItem, and
// both follow sidebarGroups() in order: group titles for headings, section titles for rows.
TEST_F(CenterAccessibilityTest, SidebarGroupTitlesAreHeadingsOverSelectableRows)
{
    CorvantaCenterView* root = show();
    QListWidget* list = root->sidebar()->list();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Sections"));
    ASSERT_EQ(iface->childCount(), list->count());

    QStringList headings;
    QStringList rows;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        EXPECT_EQ(child->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(child), i);
        if (child->role() == QAccessible::Heading) {
            headings << child->text(QAccessible::Name);
            EXPECT_FALSE(child->state().selectable);
            EXPECT_TRUE(child->actionInterface()->actionNames().isEmpty()) << "a heading has no Toggle or Press";
        } else {
            EXPECT_EQ(child->role(), QAccessible::ListItem);
            EXPECT_TRUE(child->state().selectable);
            rows << child->text(QAccessible::Name);
        }
    }
    QStringList groups;
    for (const auto& group : CorvantaCenterSections::sidebarGroups())
        groups << group.title;
    EXPECT_EQ(headings, groups);
    QStringList titles;
    for (const auto& group : CorvantaCenterSections::sidebarGroups())
        for (CorvantaCenterSection section : group.sections)
            titles << CorvantaCenterSections::title(section);
    EXPECT_EQ(rows, titles);

    // Pressing a row selects its section; the selected row is marked.
    const int history = list->row(root->sidebar()->item(CorvantaCenterSection::history));
    iface->child(history)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(center.navigation().selection.get(), CorvantaCenterSection::history);
    EXPECT_TRUE(iface->child(history)->state().selected);
}

TEST_F(CenterAccessibilityTest, TheSidebarHoldsTheKeyboardOnItsSectionWhileASectionFillsItsList)
{
    CorvantaCenterView* root = show();
    QListWidget* list = root->sidebar()->list();
    root->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    QAccessibleInterface* sections = QAccessible::queryAccessibleInterface(list);
    ASSERT_TRUE(sections);
    // Empty unless the focused accessible child is a ListItem whose state says focused, so a
    // heading or a row without the focus flag fails the comparison.
    const auto focusedRow = [sections] {
        QAccessibleInterface* row = sections->focusChild();
        return row && row->role() == QAccessible::ListItem && row->state().focused ? row->text(QAccessible::Name)
                                                                                     : QString();
    };

    // Arriving by Tab, the focus is on the section shown, inside "Sections".
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(sections->text(QAccessible::Name), QStringLiteral("Sections"));
    EXPECT_EQ(focusedRow(), QStringLiteral("Overview"));

    // Down opens Incidents; its list fills and selects an incident without
    // taking the keyboard from the sidebar's row.
    QTest::keyClick(list, Qt::Key_Down);
    centertest::waitForChosenSection(root);
    auto* timeline = root->detailView()->findChild<QListView*>(QStringLiteral("timeline.incidentList"));
    ASSERT_TRUE(timeline);
    // Waits for the incident list to get a current index, which shows the section has filled it,
    // before checking that the focus stayed on the sidebar.
    ASSERT_TRUE(QTest::qWaitFor([timeline] { return timeline->currentIndex().isValid(); }));
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_FALSE(timeline->hasFocus());
    EXPECT_EQ(focusedRow(), QStringLiteral("Incidents"));
    // Up moves the focused row back to Overview, checked with no wait after the key.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(focusedRow(), QStringLiteral("Overview"));
}

TEST_F(CenterAccessibilityTest, AProcessPageOpenedFromTheOverviewHoldsTheKeyboardOnItsWayBackAndIsRead)
{
    CorvantaCenterView* root = show();
    root->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    // Every widget the keyboard goes to.
    QList<QPointer<QWidget>> keyboard;
    // Records every focus change while connected; QPointer lets a widget deleted since then read
    // as null, which the check in expectPageRead allows.
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, root, [&keyboard](QWidget*, QWidget* now) { keyboard.append(now); });
    const auto overview = [root] { return qobject_cast<CorvantaCenterOverviewView*>(root->detailView()); };
    const auto reopenOverview = [&] {
        center.navigation().selection = CorvantaCenterSection::overview;
        settle();
        centertest::waitForSection(root->detailView());
    };
    // Checks an opened page: the keyboard on its back button, the detail pane named '<process>,
    // process details', the last Focus event readers got naming the back button, and no other
    // widget having had the keyboard since the lists were cleared.
    const auto expectPageRead = [&](const QString& name) {
        auto* processes = qobject_cast<ExtendedProcessView*>(root->detailView());
        ASSERT_NE(processes, nullptr);
        ASSERT_TRUE(processes->detailPage());
        auto* back = processes->findChild<QPushButton*>(QStringLiteral("processes.back"));
        ASSERT_NE(back, nullptr);
        // As Return on a row of All Processes: the keyboard on the page's
        // way back, read inside the page named after its process.
        EXPECT_EQ(QApplication::focusWidget(), back);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(processes->detailPane())->text(QAccessible::Name),
                  name + QStringLiteral(", process details"));
        QObject* lastFocus = nullptr;
        for (const auto& event : reader.events())
            if (event.type == QAccessible::Focus)
                lastFocus = event.object;
        EXPECT_EQ(lastFocus, back) << reader.describe().join(QLatin1Char('\n')).toStdString();
        // The keyboard went nowhere else on its way, the sidebar least of all.
        for (const QPointer<QWidget>& went : keyboard)
            EXPECT_TRUE(!went || went == back) << went->metaObject()->className();
    };

    // From the keyboard: a row of the CPU panel.
    ASSERT_TRUE(overview());
    QList<CenterProcessRow*> rows = overview()->topProcessesSection()->cpuPanel()->visibleRows();
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_EQ(rows.first()->row().name, "compiler");
    // The row takes the focus before the lists are cleared, so that focus change is not counted
    // against the page.
    rows.first()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(rows.first()->hasFocus());
    keyboard.clear();
    reader.clear();
    QTest::keyClick(rows.first(), Qt::Key_Space);
    settle();
    expectPageRead(QStringLiteral("compiler"));

    // With the mouse, while the keyboard is in the sidebar: a row of the
    // memory panel.
    reopenOverview();
    ASSERT_TRUE(overview());
    root->sidebar()->list()->setFocus(Qt::TabFocusReason);
    rows = overview()->topProcessesSection()->memoryPanel()->visibleRows();
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_EQ(rows.first()->row().name, "browser");
    // The memory row may lie outside a scrolled area; each scroll area above it brings it into
    // view so the click lands on the row.
    for (QWidget* parent = rows.first()->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(parent))
            scroll->ensureWidgetVisible(rows.first());
    settle();
    keyboard.clear();
    reader.clear();
    // The mouse press comes while the keyboard is on the sidebar, so the page must pull the
    // keyboard to its back button without passing through the sidebar's rows.
    QTest::mouseClick(rows.first(), Qt::LeftButton);
    settle();
    expectPageRead(QStringLiteral("browser"));

    // A link of the overview that opens another section from the keyboard
    // hands the keyboard on to that section's first control.
    reopenOverview();
    ASSERT_TRUE(overview());
    // Space on the CPU panel's open-all link must switch to the processes section and put the
    // keyboard on its search field.
    auto* openAll = overview()->topProcessesSection()->cpuPanel()->findChild<QAbstractButton*>(
        QStringLiteral("centerProcesses.openAll"));
    ASSERT_NE(openAll, nullptr);
    openAll->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(openAll->hasFocus());
    QTest::keyClick(openAll, Qt::Key_Space);
    settle();
    ASSERT_EQ(root->shownSection(), CorvantaCenterSection::processes);
    EXPECT_EQ(QApplication::focusWidget(), root->detailView()->findChild<QWidget*>(QStringLiteral("processes.search")));
    // Disconnects before the captured list goes out of scope; otherwise the connection would live
    // as long as root.
    QObject::disconnect(watch);
}

// The keyboard on a top process row stays with its process as the leaders
// change places; where its process leaves the leaders, it stays in its
// place and readers hear what the row holds now. A press opens the process
// a reader last heard of.
TEST_F(CenterAccessibilityTest, AKeyboardOnATopProcessRowStaysWithItsProcessAndAPressOpensWhatWasLastRead)
{
    CorvantaCenterView* root = show();
    root->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    auto* overview = qobject_cast<CorvantaCenterOverviewView*>(root->detailView());
    ASSERT_TRUE(overview);
    CenterProcessPanel* panel = overview->topProcessesSection()->cpuPanel();
    // The reader that connected is told what the overview's cards show in
    // place of their figures first; what follows is heard after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testsupport::shownAnnouncements(root->window()).isEmpty(); }, 60'000));
    const QStringList toldOfThePage = testsupport::shownAnnouncements(root->window());
    // Removes each earlier announcement once, so one said again later still counts: told [A] and
    // shown [A, A, B] give [A, B].
    const auto heardSince = [&] {
        QStringList said = testsupport::shownAnnouncements(root->window());
        for (const QString& told : toldOfThePage)
            said.removeOne(told);
        return said;
    };
    // Sets the monitor's lists, then waits until the CPU panel holds the rows the presenter makes
    // of the new leaders; false on timeout, so the ASSERT stops the test rather than reading stale
    // rows.
    const auto publish = [&](const QList<ProcessDetail>& processes) {
        monitor.allProcesses = processes;
        monitor.topCPU = SystemMonitor::leaders(processes, &ProcessDetail::cpuUsage);
        monitor.topRAM = SystemMonitor::leaders(processes, &ProcessDetail::ramUsage);
        const auto shown = CenterCardsPresenter::processRows(monitor.topCPU, CenterCardsPresenter::ProcessMetric::cpu);
        return QTest::qWaitFor([&] { return panel->rows() == shown; });
    };
    // The focused widget as a process row, or null when the focus is on anything else.
    const auto keyboardsRow = [] { return qobject_cast<CenterProcessRow*>(QApplication::focusWidget()); };

    QList<CenterProcessRow*> rows = panel->visibleRows();
    ASSERT_EQ(rows.first()->row().name, "compiler");
    rows.first()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(rows.first()->hasFocus());

    // Another process takes the lead: the keyboard stays on "compiler",
    // now second, and nothing is said.
    ASSERT_TRUE(publish({ centertest::process(13, "ctest", 95, 1), centertest::process(11, "compiler", 80, 3),
                          centertest::process(12, "browser", 10, 12) }));
    ASSERT_TRUE(keyboardsRow());
    EXPECT_EQ(keyboardsRow()->row().pid, 11);
    EXPECT_EQ(keyboardsRow()->row().rank, "2");
    EXPECT_EQ(panel->visibleRows().value(1), keyboardsRow());
    EXPECT_TRUE(heardSince().isEmpty());

    // "compiler" falls out of the first five: the keyboard stays second,
    // and readers hear the row's new process once.
    ASSERT_TRUE(publish({ centertest::process(13, "ctest", 95, 1), centertest::process(21, "linker", 50, 1),
                          centertest::process(22, "indexer", 40, 1), centertest::process(23, "browser", 30, 1),
                          centertest::process(24, "mailer", 20, 1), centertest::process(11, "compiler", 1, 3) }));
    ASSERT_TRUE(keyboardsRow());
    EXPECT_EQ(keyboardsRow()->row().rank, "2");
    EXPECT_EQ(keyboardsRow()->row().pid, 21);
    // Exactly one new announcement: the row's new name, read as rank, name and share.
    EXPECT_EQ(heardSince(), QStringList { keyboardsRow()->accessibleName() });
    EXPECT_EQ(keyboardsRow()->accessibleName(), QStringLiteral("2. linker, 50.0%"));

    // A press opens the process the reader heard of last.
    QTest::keyClick(keyboardsRow(), Qt::Key_Space);
    settle();
    centertest::waitForSection(root->detailView());
    auto* processes = qobject_cast<ExtendedProcessView*>(root->detailView());
    ASSERT_NE(processes, nullptr);
    EXPECT_EQ(processes->model().selectedProcessID(), 21);
}

// Checks the overview, then each section in allCases after selecting it in both the sidebar and
// the navigation model; the section title names the state in any failure.
TEST_F(CenterAccessibilityTest, EverySectionsTextsAreSpoken)
{
    CorvantaCenterView* root = show();
    AccessibleTree::expectReadable(root, "overview");
    for (CorvantaCenterSection section : CorvantaCenterSections::allCases) {
        const QString title = CorvantaCenterSections::title(section);
        root->sidebar()->setSelection(section);
        center.navigation().selection = section;
        settle();
        centertest::waitForSection(root->detailView());
        AccessibleTree::expectReadable(root, title.toUtf8().constData());
    }
}

TEST_F(CenterAccessibilityTest, TopProcessRowsReadRankNameAndShare)
{
    CorvantaCenterView* root = show();
    // Only rows shown under root are checked; each must be a Button named rank, '. ', name, ', ',
    // value.
    const auto rows = root->findChildren<CenterProcessRow*>(QStringLiteral("centerProcesses.row"));
    ASSERT_FALSE(rows.isEmpty());
    for (CenterProcessRow* row : rows) {
        if (!row->isVisibleTo(root))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(row);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), row->row().rank + ". " + row->row().name + ", " + row->row().value);
    }
}

TEST_F(CenterAccessibilityTest, RecentIncidentRowsOfOneKindAndStatusAreToldApartByTheirStart)
{
    // A second CPU incident that ended as the first did, two hours before it.
    testsupport::SeedIncident earlier;
    earlier.startedAt = centertest::kNow - 3 * 3600;
    earlier.endedAt = earlier.startedAt + 300;
    seed().incident(earlier);
    CorvantaCenterView* root = show();
    QStringList names;
    QStringList read;
    for (CenterIncidentRow* row : root->findChildren<CenterIncidentRow*>(QStringLiteral("centerIncidents.row"))) {
        if (!row->isVisibleTo(root))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(row);
        // The row's Description must be the start time its label shows, the one text that tells
        // two rows of one kind and status apart.
        EXPECT_EQ(iface->text(QAccessible::Name), row->row().accessibleName);
        names << iface->text(QAccessible::Name);
        // After the name, the start as the row shows it.
        const auto* shown = row->findChild<QLabel*>(QStringLiteral("centerIncidents.rowStartedAt"));
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->text().isEmpty());
        EXPECT_EQ(iface->text(QAccessible::Description), shown->text());
        read << iface->text(QAccessible::Name) + QStringLiteral(" ") + iface->text(QAccessible::Description);
    }
    // Both seeded incidents are shown; names alike, name with start different.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(names[0], names[1]); // of one kind and status
    EXPECT_NE(read[0], read[1]);
}

TEST_F(CenterAccessibilityTest, SessionRowsReadTheirTextsAndTheRecordingDot)
{
    // The first session is stopped before the second starts, so Build has an end and Running now
    // has none.
    const auto ended = store().startSession(QStringLiteral("Build"));
    ASSERT_TRUE(ended);
    store().stopSession();
    ASSERT_TRUE(store().startSession(QStringLiteral("Running now")));
    CorvantaCenterView* root = show();
    center.navigation().selection = CorvantaCenterSection::sessions;
    settle();
    centertest::waitForSection(root->detailView());
    QListWidget* list = root->detailView()->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        names << iface->child(i)->text(QAccessible::Name);
    // Each session must appear by its full accessible text, which holds ', Recording, ' exactly
    // when the session has no end and always holds the row's detail text.
    for (const RecordingSession& session : store().allSessions()) {
        const QString expected = SessionsPresentation::rowAccessibleText(session);
        EXPECT_TRUE(names.contains(expected)) << expected.toStdString() << " in " << names.join(" | ").toStdString();
        EXPECT_EQ(expected.contains(QStringLiteral(", Recording, ")), !session.endedAt);
        EXPECT_TRUE(expected.contains(SessionsPresentation::rowDetailText(session)));
    }
}

// Chosen in the sidebar, a Sessions section without a session is told as it
// comes while the keyboard stays on the sidebar's row; its hidden list and
// detail are not offered to readers.
TEST_F(CenterAccessibilityTest, AnEmptySessionsSectionIsToldAsItComesAndHidesItsDetail)
{
    CorvantaCenterView* root = show();
    root->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    QListWidget* sidebar = root->sidebar()->list();
    sidebar->setFocus(Qt::TabFocusReason);
    // Started after the sidebar has the focus, so that focus change is not among what it records.
    testsupport::AccessibleEventLog reader;

    root->sidebar()->setSelection(CorvantaCenterSection::sessions);
    center.navigation().selection = CorvantaCenterSection::sessions;
    settle();
    centertest::waitForSection(root->detailView());
    QWidget* section = root->detailView();
    auto* body = section->findChild<QLabel*>(QStringLiteral("sessions.emptyBody"));
    ASSERT_TRUE(body);
    // The announcement expected: fixed texts of the section followed by the empty body label's own
    // text.
    const QString message = QStringLiteral("Recorded Sessions. Focused captures for reproducing and comparing "
                                           "performance problems. 0 sessions. No sessions recorded yet. ")
        + body->text();
    // Waits up to 5000 ms; on timeout the failure lists every announcement shown, joined by ' | '.
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::shownAnnouncements(root->window()).contains(message); },
                                5000))
        << testsupport::shownAnnouncements(root->window()).join(QStringLiteral(" | ")).toStdString();
    // Said once only, while the keyboard stays on the sidebar.
    EXPECT_EQ(testsupport::shownAnnouncements(root->window()).count(message), 1);
    EXPECT_EQ(QApplication::focusWidget(), sidebar);
    auto* refresh = section->findChild<QPushButton*>(QStringLiteral("sessions.refreshButton"));
    ASSERT_TRUE(refresh);
    // A reader arriving on the refresh button hears the button's own texts and then the same
    // message.
    EXPECT_EQ(testsupport::heardOnArrival(refresh), QStringLiteral("Refresh Refresh (Ctrl+R) ") + message);

    // The walk leaves out invisible elements, so the hidden split, list, detail scroll and
    // placeholder must be missing while the empty state is present.
    const AccessibleNode tree = AccessibleTree::walk(section);
    EXPECT_TRUE(tree.findObject(QStringLiteral("sessions.emptyState"))) << tree.dump().toStdString();
    for (const char* hidden : { "sessions.split", "sessions.list", "sessions.detailScroll", "sessions.placeholder" })
        EXPECT_FALSE(tree.findObject(QLatin1String(hidden))) << hidden << "\n" << tree.dump().toStdString();
}

TEST_F(CenterAccessibilityTest, TheWeeklyReportsTextsAreSpokenWithAndWithoutEnoughData)
{
    // Runs once with no history, then again after seeding three days of samples every 1800, so the
    // report is checked both without and with enough data.
    for (const bool seeded : { false, true }) {
        if (seeded) {
            seed().begin();
            for (std::int64_t t = centertest::kNow - 3 * 86'400; t < centertest::kNow; t += 1800)
                seed().sample({ .timestamp = t, .cpu = 20.0 + double(t % 70), .memoryPressure = 35 });
            seed().commit();
        }
        // A fresh view on each pass, generated from the monitor's state and the store as they
        // stand after the seeding.
        WeeklyReportView view(WeeklyReportEngine::generate(WeeklyReportEngine::stateOf(monitor), store()));
        view.resize(720, 720);
        view.show();
        settle();
        AccessibleTree::expectReadable(&view, seeded ? "a seeded week" : "no history");
    }
}

} // namespace
