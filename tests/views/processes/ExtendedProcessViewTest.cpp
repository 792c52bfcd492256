/*
 * Exercises the processes window, ExtendedProcessView, and a process's page, ExtendedInsightView,
 * over the fixture's monitor and the local HTTP server from AIServiceFixture. The server's queued
 * scripted responses answer the page's explanation requests in order. Dialogs, signals and the
 * process-status tool go through recording classes. FakeDialogs is passed to each view and keeps
 * the answer callback for the test to call. RecordingSignaller and FakePs are installed with
 * ProcessSignaller::setShared and ChildProcess::setShared, and the test sets them back to null.
 * Tests publish samples, drive the tables by mouse and keys, and check sorting, kept selection and
 * scroll, row menus and quit confirmation, narrow layouts, and what screen readers hear.
 */
#include "../insight/AIServiceFixture.h"
#include "platform/ChildProcess.h"
#include "platform/ProcessSignaller.h"
#include "support/AccessibleEventLog.h"
#include "support/SettledPlaces.h"
#include "support/TextCuts.h"
#include "support/ViewPictures.h"
#include "support/WrappedTexts.h"
#include "views/insight/InsightWidgets.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/FocusRing.h"
#include "views/kit/PageMessage.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/ViewTheme.h"
#include "views/processes/ExtendedInsightView.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/processes/ProcessDialogs.h"
#include "views/processes/ProcessTableModel.h"
#include "support/LongNames.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QHelpEvent>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using testsupport::LocalHttpServer;
using testsupport::ScriptedResponse;
using monitortest::process;

namespace {

// Records what the window asks and answers when the test says so.
class FakeDialogs final : public ProcessDialogs {
public:
    // Records the confirmation and keeps its answer callback without calling it, so nothing
    // blocks. The test answers later through pendingAnswer, and a second confirm replaces a
    // callback that was never answered.
    void confirm(QWidget*, const Confirmation& confirmation, std::function<void(bool)> answer) override
    {
        confirmations.append(confirmation);
        pendingAnswer = std::move(answer);
    }
    // Works the same way for notices: the dismissal runs only when the test calls pendingDismiss,
    // and the model's notice stays until then.
    void notify(QWidget*, const QString& title, const QString& message, std::function<void()> dismissed) override
    {
        notices.append({ title, message });
        pendingDismiss = std::move(dismissed);
    }

    QList<Confirmation> confirmations;
    QList<ProcessNotice> notices;
    std::function<void(bool)> pendingAnswer;
    std::function<void()> pendingDismiss;
};

// Answers live look-ups from listed by pid, with that entry's name and start time, so the model's
// re-check passes whenever listed equals the published sample. Every signal is recorded and
// reports success.
class RecordingSignaller final : public ProcessSignaller {
public:
    std::int64_t ownPid() const override { return 4242; }
    std::optional<LiveProcess> inspect(std::int64_t pid) override
    {
        for (const auto& p : listed) {
            if (p.id == pid)
                return LiveProcess { p.name, p.startTime };
        }
        return std::nullopt;
    }
    int sendSignal(std::int64_t pid, int signal) override
    {
        sent.push_back({ pid, signal });
        return 0;
    }
    QList<ProcessDetail> listed;
    std::vector<std::pair<std::int64_t, int>> sent;
};

// The process-status tool's answer without running it.
class FakePs final : public ChildProcess {
public:
    // Returns a run that exited with code 0 and one output line, read as uid 0 and an elapsed
    // time, which the page shows as root and 02:03:04. The arguments are kept so a test can check
    // which pid was asked about, or that a retry asked nothing.
    Result run(const QString&, const QStringList& arguments, const Options&) override
    {
        lastArguments = arguments;
        Result result;
        result.status = Result::Status::exited;
        result.exitCode = 0;
        result.standardOutput = "    0 02:03:04\n"; // uid 0: root
        return result;
    }
    QStringList lastArguments;
};

// Builds eight processes with pids 300 to 307. CPU rises as 4·i + 0.5 and the RAM share falls as
// 1.5·(8 − i), so pid 301's RAM share is 1.5·7 = 10.5%, a figure several tests expect. Three are
// named browser (302, 303, 307) and tie on name.
QList<ProcessDetail> sample()
{
    QList<ProcessDetail> processes;
    const char* names[] = { "Xorg", "compiler", "browser", "browser", "editor", "indexer", "mail", "browser" };
    for (int i = 0; i < 8; ++i) {
        ProcessDetail p = process(300 + i, names[i], 4.0 * i + 0.5, 1.5 * (8 - i), quint64(150 + i * 40) << 20);
        // i == 6 is pid 306; its zero thread count makes the table show its placeholder dash.
        p.threads = i == 6 ? 0 : 3 + i;
        p.cpuTime = 40.0 * i * i + 12;
        p.startTime = 900 + i;
        processes.append(p);
    }
    // 38.2 lifts pid 301 above the largest formula value, 4·7 + 0.5 = 28.5, so it leads any table
    // sorted by CPU.
    processes[1].cpuUsage = 38.2; // an orange CPU figure
    processes[0].ramUsage = 24.0; // an orange RAM figure
    return processes;
}

class ExtendedProcessViewTest : public ::testing::Test, public AIServiceFixture {
protected:
    // The sample is published before any view exists, so it is each view's first sample.
    ExtendedProcessViewTest() { monitor.allProcesses = sample(); }

    // The view is shown at 1000×700 and events are processed, so its first layout and sample have
    // been handled before it is returned.
    std::unique_ptr<ExtendedProcessView> make()
    {
        auto view = std::make_unique<ExtendedProcessView>(monitor, dialogs);
        view->resize(1000, 700);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    // The view active, Return on the table's current row opens its page.
    static void openPageFromTheKeyboard(ExtendedProcessView& view)
    {
        // The window must be active for key clicks to reach the table. An ASSERT inside a void
        // helper only leaves the helper, so callers wrap the helper in ASSERT_NO_FATAL_FAILURE.
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        QTableView* table = view.individualTable();
        table->setFocus(Qt::TabFocusReason);
        QTest::keyClick(table, Qt::Key_Return);
        ASSERT_TRUE(view.detailPage());
    }

    // A process's page (pid 301) whose explanation is refused at once, the
    // allowance being used up, shown at `size` once its error is there.
    std::unique_ptr<ExtendedInsightView> pageWithItsExplanationRefused(QSize size,
                                                                       ProcessInsightViewModel::Dependencies deps = {},
                                                                       const QString& name = QStringLiteral("compiler"))
    {
        // The 429 answer is queued before the page is built, so the page's first explanation
        // request is refused with that error text.
        server.enqueue(ScriptedResponse::json(429, QJsonObject { { "error", "Allowance used." } }));
        deps.explainer = explainer.get();
        auto page = std::make_unique<ExtendedInsightView>(
            monitor, 301, SelectedInsight(InsightMetricType::processCPU(name), "38.2%", InsightContextMode::live, std::nullopt),
            deps);
        page->resize(size);
        page->show();
        // The error widget appears only once the refused answer has arrived, so the helper waits
        // for it instead of returning a page that is still waiting.
        EXPECT_TRUE(LocalHttpServer::waitUntil(
            [&page] { return page->findChild<QWidget*>(QStringLiteral("processInsight.error")); }));
        return page;
    }

    // Returns pids in the table model's row order, which is the order shown after sorting and
    // searching.
    static QList<qint64> shownIds(QTableView* table)
    {
        QList<qint64> ids;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            ids.append(table->model()->index(row, 0).data(ProcessTableModel::PidRole).toLongLong());
        return ids;
    }

    // Looks a column up by its displayed header text and returns −1 when no header matches.
    static int column(QTableView* table, const char* header)
    {
        for (int i = 0; i < table->model()->columnCount(); ++i) {
            if (table->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String(header))
                return i;
        }
        return -1;
    }

    // Replaces the monitor's list and processes events, so the views have taken the new sample
    // before the test reads them.
    void publish(const QList<ProcessDetail>& processes)
    {
        monitor.allProcesses = processes;
        QCoreApplication::processEvents();
    }

    // Shared by every view that make() builds; its records and pending callbacks carry over
    // between the steps of a test.
    FakeDialogs dialogs;
};

} // namespace

TEST_F(ExtendedProcessViewTest, TablesShowTheColumnsSortOnHeaderClicksAndSwitchModes)
{
    auto view = make();
    QTableView* table = view->individualTable();
    EXPECT_TRUE(table->isVisible());
    QStringList headers;
    for (int i = 0; i < table->model()->columnCount(); ++i)
        headers.append(table->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
    EXPECT_EQ(headers, (QStringList { "PID", "Process Name", "Kind", "CPU %", "CPU Time", "Threads", "RAM" }));
    // Sorted by CPU, highest first, pid 301 at 38.2 leads.
    EXPECT_EQ(shownIds(table).first(), 301); // highest CPU first
    // DetailRole carries the share drawn under the RAM amount: 1.5·(8 − 1) = 10.5 for pid 301.
    EXPECT_EQ(table->model()->index(0, column(table, "RAM")).data(ProcessTableModel::DetailRole).toString(),
              QStringLiteral("10.5%"));
    EXPECT_EQ(table->model()->index(shownIds(table).indexOf(306), column(table, "Threads")).data().toString(),
              QStringLiteral("\u2014"));

    // A click 20 px into the name header section, 8 px down, sorts by name in ascending order.
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(table->horizontalHeader()->sectionViewportPosition(column(table, "Process Name")) + 20, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownIds(table).first(), 300); // "Xorg" first: upper case sorts first
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), column(table, "Process Name"));
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Browsers tie on name: the earlier key (CPU, descending) breaks the tie.
    const QList<qint64> ids = shownIds(table);
    // Among the tied browsers the earlier CPU order holds: 307 at 28.5, then 303 at 12.5, then 302
    // at 8.5.
    EXPECT_LT(ids.indexOf(307), ids.indexOf(303));
    EXPECT_LT(ids.indexOf(303), ids.indexOf(302));

    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("processes.mode.Combined")), Qt::LeftButton);
    EXPECT_TRUE(view->combinedTable()->isVisible());
    // The combined table has one column fewer than the individual one.
    EXPECT_EQ(view->combinedTable()->model()->columnCount(), 6);
    // A group's shown name is the name in isolates, two spaces, then × and its member count, here
    // the three browsers.
    EXPECT_EQ(view->combinedTable()->model()->index(0, 0).data().toString(), QStringLiteral("\u2068browser\u2069  \u00D73"));

    // Only editor matches ED among the sample's names, so the match ignores letter case.
    view->findChild<QLineEdit*>(QStringLiteral("processes.search"))->setText(QStringLiteral("ED"));
    EXPECT_EQ(view->combinedTable()->model()->rowCount(), 1); // editor
}

TEST_F(ExtendedProcessViewTest, PublicationsKeepSelectionAndScrollAndSelectingOpensThePage)
{
    QList<ProcessDetail> many;
    for (int i = 0; i < 120; ++i)
        many.append(process(1000 + i, QStringLiteral("worker-%1").arg(i % 40).toUtf8().constData(), i % 17, 1));
    publish(many);
    auto view = make();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("processes.mode.Combined")), Qt::LeftButton);
    QTableView* combined = view->combinedTable();
    // Laying the items out now gives the scroll bar its range before the value is set, since
    // setValue clamps to the current range.
    combined->doItemsLayout();
    combined->verticalScrollBar()->setValue(5);
    ASSERT_EQ(combined->verticalScrollBar()->value(), 5);
    // Selecting a combined row selects its group, which the model keeps by name.
    combined->selectRow(6);
    const QString selected = view->model().selectedGroupName().value_or(QString());
    ASSERT_FALSE(selected.isEmpty());
    for (auto& p : many)
        p.cpuUsage = 17 - p.cpuUsage; // reorders every group
    publish(many);
    // Both the scroll offset and the selected group, matched by name, survive the re-sort.
    EXPECT_EQ(combined->verticalScrollBar()->value(), 5);
    const QModelIndexList rows = combined->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().data(ProcessTableModel::IdRole).toString(), selected);

    // Back to the individual table: a selection opens the page, back clears it.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("processes.mode.Individual")), Qt::LeftButton);
    // In the individual table a selection opens the page at once, for the pid of the selected row.
    view->individualTable()->selectRow(0);
    const qint64 pid = view->individualTable()->model()->index(0, 0).data(ProcessTableModel::PidRole).toLongLong();
    EXPECT_EQ(view->model().selectedProcessID(), pid);
    ASSERT_TRUE(view->detailPage());
    EXPECT_TRUE(view->detailPage()->isVisible());
    EXPECT_EQ(view->detailPage()->model().processID(), pid);
    // Back clears the selected pid and the page, and leaves no row selected.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("processes.back")), Qt::LeftButton);
    EXPECT_FALSE(view->model().selectedProcessID());
    EXPECT_FALSE(view->detailPage());
    EXPECT_TRUE(view->individualTable()->isVisible());
    EXPECT_TRUE(view->individualTable()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(ExtendedProcessViewTest, TheKeyboardsCurrentRowStaysOnItsRowThroughResorts)
{
    QList<ProcessDetail> many;
    for (int i = 0; i < 60; ++i)
        many.append(process(1000 + i, QStringLiteral("worker-%1").arg(i).toUtf8().constData(), i % 17, 1));
    publish(many);
    auto view = make();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("processes.mode.Combined")), Qt::LeftButton);
    QTableView* table = view->combinedTable();
    table->setFocus();
    table->doItemsLayout();
    // Scrolled to 4 so the rows are off the top; the clicked row is counted from the first visible
    // one.
    table->verticalScrollBar()->setValue(4);
    const int topRow = table->rowAt(0);
    // The user clicks a row, then walks down with the arrow keys.
    const int clicked = topRow + 3;
    // A click and then two Down keys: the current row and the model's selected group move
    // together.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(clicked, 1)).center());
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_EQ(table->currentIndex().row(), clicked + 2);
    const QString walkedTo = table->currentIndex().data(ProcessTableModel::IdRole).toString();
    ASSERT_EQ(view->model().selectedGroupName(), walkedTo);
    // The offset is saved to compare after each round of samples.
    const int scroll = table->verticalScrollBar()->value();

    // Several samples re-sort the table, and a process comes and one goes.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        for (auto& p : many)
            p.cpuUsage = double((p.id * (round + 3)) % 23);
        many.removeAt(round * 7);
        many.append(process(2000 + round, QStringLiteral("newcomer-%1").arg(round).toUtf8().constData(), 5, 1));
        publish(many);
        // The current index, the single selection and the scroll offset all follow the walked-to
        // group.
        EXPECT_EQ(table->currentIndex().data(ProcessTableModel::IdRole).toString(), walkedTo);
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().data(ProcessTableModel::IdRole).toString(), walkedTo);
        EXPECT_EQ(table->verticalScrollBar()->value(), scroll);
    }
    // The next key press moves on from that row, not from the top.
    const int at = table->currentIndex().row();
    // Down moves one row on from where that group now sits.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), at + 1);
    EXPECT_EQ(view->model().selectedGroupName(), table->currentIndex().data(ProcessTableModel::IdRole).toString());
}

TEST_F(ExtendedProcessViewTest, SystemInformationValuesShowWholeWithinTheirCells)
{
    FakePs ps;
    // Installed so the page's owner query reads the status tool's fixed answer.
    ChildProcess::setShared(&ps);
    // A RAM total of 16 GiB and 201e9 bytes of free disk feed two of the page's system information
    // cells.
    monitor.ramTotal = 16.0 * 1073741824.0;
    monitor.diskFree = 201e9;
    ProcessInsightViewModel::Dependencies deps;
    deps.explainer = explainer.get();
    server.enqueue(ScriptedResponse::json(200, answer("Fine.", "All good.")));
    ExtendedInsightView page(monitor, 301, SelectedInsight(InsightMetricType::processCPU("compiler"), "38.2%",
                                                            InsightContextMode::live, std::nullopt),
                             deps);
    // The machine facts are given directly, with long values that test wrapping: a board name with
    // parentheses and a long version string.
    page.setMachineFacts([] {
        return ProcessInsightPresenter::MachineFacts { "Standard PC (Q35 + ICH9, 2009)", "Test CPU 9000", 8,
                                                       "Ubuntu", "22.04.3 LTS (Jammy Jellyfish)", QSize(1920, 1080) };
    });
    // The window's narrowest and a wider one.
    for (int width : { 800, 1000 }) {
        SCOPED_TRACE(width);
        page.resize(width, 760);
        page.show();
        QCoreApplication::processEvents();
        // The page shows seven system information cells, each checked at both widths.
        const auto cells = page.findChildren<QWidget*>(QStringLiteral("processInsight.cell"));
        ASSERT_EQ(cells.size(), 7);
        for (QWidget* cell : cells) {
            SCOPED_TRACE(cell->accessibleName().toStdString());
            // No cell grows past 200 px, whatever its value.
            EXPECT_LE(cell->width(), 200);
            auto* value = cell->findChild<QLabel*>(QStringLiteral("processInsight.cellValue"));
            ASSERT_TRUE(value);
            EXPECT_TRUE(value->isVisible());
            EXPECT_LE(value->geometry().right(), cell->width());
            const QRect room = value->contentsRect();
            // boundingRect with word wrap inside the label's contents rect gives the room the
            // wrapped text needs. Fitting in both directions means the value shows whole, not cut.
            const QRect needed = value->fontMetrics().boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                                                   value->text());
            EXPECT_LE(needed.width(), room.width()) << value->text().toStdString();
            EXPECT_LE(needed.height(), room.height()) << value->text().toStdString();
        }
    }
    QWidget* os = nullptr;
    // Finds the operating system's cell by its accessible name so its value can be checked as the
    // full version string.
    for (QWidget* cell : page.findChildren<QWidget*>(QStringLiteral("processInsight.cell"))) {
        if (cell->accessibleName() == QLatin1String("Ubuntu"))
            os = cell;
    }
    ASSERT_TRUE(os);
    EXPECT_EQ(os->findChild<QLabel*>(QStringLiteral("processInsight.cellValue"))->text(),
              QStringLiteral("22.04.3 LTS (Jammy Jellyfish)"));
    // Renders the page at 800×760 to a named picture.
    testsupport::renderPicture(&page, QStringLiteral("process-insight-long-values"), QSize(800, 760));
    ChildProcess::setShared(nullptr);
}

TEST_F(ExtendedProcessViewTest, RowMenuConfirmsQuitsAndExplainsRefusals)
{
    RecordingSignaller signaller;
    // Listing the sample makes the live re-check pass for any pid in it.
    signaller.listed = sample();
    ProcessSignaller::setShared(&signaller);
    auto view = make();
    QTableView* table = view->individualTable();
    // Gives a pid's row in the table's current order, or −1 if it is not shown.
    const auto rowOf = [&](qint64 pid) { return static_cast<int>(shownIds(table).indexOf(pid)); };

    // Pid 300 is protected: two items, a disabled heading saying why and an item that explains.
    std::unique_ptr<QMenu> protectedMenu(view->rowMenu(rowOf(300))); // Xorg
    ASSERT_TRUE(protectedMenu);
    ASSERT_EQ(protectedMenu->actions().size(), 2);
    EXPECT_EQ(protectedMenu->actions()[0]->text(), QStringLiteral("Protected system process"));
    EXPECT_FALSE(protectedMenu->actions()[0]->isEnabled());
    EXPECT_EQ(protectedMenu->actions()[1]->text(), QStringLiteral("Why can't I quit this?"));
    // Triggering the explanation shows one notice, and its dismiss callback clears the model's
    // notice.
    protectedMenu->actions()[1]->trigger();
    ASSERT_EQ(dialogs.notices.size(), 1);
    EXPECT_EQ(dialogs.notices[0].title, QStringLiteral("Protected system process"));
    EXPECT_TRUE(dialogs.notices[0].message.startsWith(QStringLiteral("\u200E\u2068Xorg\u2069 is a core part of ")));
    dialogs.pendingDismiss();
    EXPECT_FALSE(view->model().notice());

    std::unique_ptr<QMenu> menu(view->rowMenu(rowOf(304))); // editor
    ASSERT_TRUE(menu);
    // The items' texts are what readers get: the name alone.
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Quit editor"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Force Quit editor"));
    // Force Quit asks for a confirmation with the force wording and the destructive button.
    menu->actions()[1]->trigger();
    ASSERT_EQ(dialogs.confirmations.size(), 1);
    EXPECT_EQ(dialogs.confirmations[0].title, QStringLiteral("Force quit \u2068editor\u2069?"));
    EXPECT_EQ(dialogs.confirmations[0].destructiveButton, QStringLiteral("Force Quit"));
    // Answering no sends nothing and clears the pending action.
    dialogs.pendingAnswer(false); // Cancel
    EXPECT_TRUE(signaller.sent.empty());
    EXPECT_FALSE(view->model().pendingAction());

    menu->actions()[0]->trigger();
    ASSERT_EQ(dialogs.confirmations.size(), 2);
    // Confirming a plain quit sends 15 to pid 304. Since it succeeds, no notice is added: only the
    // refusal's notice remains.
    dialogs.pendingAnswer(true);
    EXPECT_EQ(signaller.sent, (std::vector<std::pair<std::int64_t, int>> { { 304, 15 } }));
    EXPECT_EQ(dialogs.notices.size(), 1);
    EXPECT_EQ(rowOf(304) >= 0, true); // stays until the next sample
    ProcessSignaller::setShared(nullptr);
}

TEST_F(ExtendedProcessViewTest, HandOverOpensThePageOfTheRequestedProcessAndThePageFetchesOwnerThenExplanation)
{
    FakePs ps;
    ChildProcess::setShared(&ps);
    // The answer has emphasis marks and a run of blank lines; the page must show plain text in two
    // paragraphs.
    server.enqueue(ScriptedResponse::json(200, answer("Compiles.", "Builds *your* code.\n\n\n\nThen links it.")));
    auto view = make();
    ProcessInsightViewModel::Dependencies deps;
    deps.explainer = explainer.get();
    view->setInsightDependencies(deps);
    view->model().setViewMode(ProcessViewMode::combined);
    // A request by name from elsewhere selects 301 and opens its page, leaving the combined mode
    // set.
    monitor.requestedProcessSelection = std::optional<QString>(QStringLiteral("compiler"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->model().selectedProcessID(), 301);
    EXPECT_FALSE(monitor.requestedProcessSelection.get());
    EXPECT_EQ(view->model().viewMode(), ProcessViewMode::combined);
    ExtendedInsightView* page = view->detailPage();
    ASSERT_TRUE(page);
    // The result widget appears after both the owner query and the explanation request have run.
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return page->findChild<QWidget*>(QStringLiteral("processInsight.result")); }));
    // The status tool is asked for pid 301's uid and elapsed time; the = after each field name
    // asks for no header line.
    EXPECT_EQ(ps.lastArguments, (QStringList { "-p", "301", "-o", "uid=,etime=" }));
    // The last request's JSON body asks about CPU, because 301's RAM share of 10.5 is below its
    // CPU of 38.2. It carries the usage as shown and the owner and uptime from the status tool's
    // answer, and has no system field.
    const QJsonObject body = explanations().last().json();
    EXPECT_EQ(body.value("request_type").toString(), QStringLiteral("cpu")); // RAM share below CPU share
    EXPECT_EQ(body.value("usage").toString(), QStringLiteral("38.2%"));
    EXPECT_EQ(body.value("user").toString(), QStringLiteral("root"));
    EXPECT_EQ(body.value("uptime").toString(), QStringLiteral("02:03:04"));
    EXPECT_FALSE(body.contains("system"));
    QStringList badges;
    for (auto* badge : page->findChildren<CapsuleBadge*>(QStringLiteral("processInsight.badge")))
        badges.append(badge->spec().text);
    // The badges appear in order: pid, CPU, RAM, owner, elapsed time.
    EXPECT_EQ(badges, (QStringList { "PID: 301", "CPU: 38.2%", "RAM: 10.5%", "root", "02:03:04" }));
    auto* answer = page->findChild<AnswerTextView*>(QStringLiteral("answer.text"));
    ASSERT_TRUE(answer);
    // The emphasis marks are dropped and the blank lines collapse into one paragraph break.
    EXPECT_EQ(answer->answer().blockTexts(), (QStringList { "Builds your code.", "Then links it." }));

    // The process ends: the page empties; the request stays pending until it is listed.
    QList<ProcessDetail> without = sample();
    // Index 1 is pid 301, so the published sample no longer lists it and the page hides its scroll
    // area.
    without.removeAt(1);
    publish(without);
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("processInsight.scroll"))->isVisible());
    ChildProcess::setShared(nullptr);
}

TEST_F(ExtendedProcessViewTest, AFailedExplanationOffersRetryWithoutAskingTheOwnerAgain)
{
    FakePs ps;
    ChildProcess::setShared(&ps);
    server.enqueue(ScriptedResponse::json(429, QJsonObject { { "error", "Allowance used." } }));
    // The second queued response answers the retry.
    server.enqueue(ScriptedResponse::json(200, answer("Fine.", "All good.")));
    ProcessInsightViewModel::Dependencies deps;
    deps.explainer = explainer.get();
    ExtendedInsightView page(monitor, 304, SelectedInsight(InsightMetricType::processRAM("editor"), "7.5%",
                                                            InsightContextMode::live, std::nullopt),
                             deps);
    page.resize(900, 800);
    page.show();
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return page.findChild<QWidget*>(QStringLiteral("processInsight.error")); }));
    // The page shows the server's error text as its message.
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("processInsight.message"))->text(), QStringLiteral("Allowance used."));
    // Cleared so that the check after the retry can show the owner was not queried again.
    ps.lastArguments.clear();
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("processInsight.retry")), Qt::LeftButton);
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return page.findChild<QWidget*>(QStringLiteral("processInsight.result")); }));
    EXPECT_TRUE(ps.lastArguments.isEmpty());
    // Two explanation requests in all: the refused one and the retry.
    EXPECT_EQ(explanations().size(), 2);

    // A process that is not listed: an empty page and no request.
    ExtendedInsightView empty(monitor, 99999, SelectedInsight(InsightMetricType::processRAM("x"), std::nullopt,
                                                              InsightContextMode::live, std::nullopt),
                              deps);
    empty.show();
    // Waiting 100 ms on a condition that is never true gives any request time to arrive; none
    // does.
    LocalHttpServer::waitUntil([] { return false; }, 100);
    EXPECT_EQ(explanations().size(), 2);
    // Pid 99999 is not listed, so its page hides the scroll area and sends no request.
    EXPECT_FALSE(empty.findChild<QWidget*>(QStringLiteral("processInsight.scroll"))->isVisible());
    ChildProcess::setShared(nullptr);
}

// A process page as narrow as the Center's pane on a screen 512 points wide
// (with the sidebar at its widest, then as it opens), as All Processes there
// and wider: the badges wrap onto further lines, the name and badges go under
// the tile, a long name breaks, the card's texts wrap, and the page, which
// cannot scroll sideways, is never wider than what it shows. On a wide page
// the badges stand on one line beside the tile.
TEST_F(ExtendedProcessViewTest, APagesBadgesAndTextsWrapWithinANarrowPage)
{
    FakePs ps;
    ChildProcess::setShared(&ps);
    QList<ProcessDetail> processes = sample();
    // Gives pid 301 a 35-character name with no spaces, which must break to fit the narrowest
    // widths.
    processes[1].name = QStringLiteral("compiler-front-end-with-a-long-name");
    monitor.allProcesses = processes;
    // Built at 261 px, the narrowest width the loop tries.
    const auto shown = pageWithItsExplanationRefused(QSize(261, 600));
    ExtendedInsightView& page = *shown;
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("processInsight.scroll"));
    ASSERT_NE(scroll, nullptr);
    const QWidget* viewport = scroll->viewport();
    const QWidget* content = scroll->widget();
    const QWidget* tile = page.findChild<QWidget*>(QStringLiteral("processInsight.tile"));
    const QWidget* name = page.findChild<QWidget*>(QStringLiteral("processInsight.name"));
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(name, nullptr);
    const QList<CapsuleBadge*> badges = page.findChildren<CapsuleBadge*>(QStringLiteral("processInsight.badge"));
    ASSERT_EQ(badges.size(), 5);
    // Gives a widget's rectangle in viewport coordinates, so containment and overlap are compared
    // in one space.
    const auto at = [viewport](const QWidget* widget) { return QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()); };
    for (const int width : { 261, 296, 512, 1000 }) {
        SCOPED_TRACE(width);
        page.resize(width, 600);
        QStringList cut;
        // Flushes layout requests on each try and succeeds once no text is cut and the content is
        // no wider than the viewport. On timeout the message lists the cut texts.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            cut = testsupport::cutTexts(content);
            return cut.isEmpty() && content->width() <= viewport->width();
        }, 2000)) << cut.join(QStringLiteral("; ")).toStdString();
        EXPECT_LE(content->width(), viewport->width());
        // The content's minimum size hint fits too, so no layout can force the page wider than the
        // viewport.
        EXPECT_LE(content->minimumSizeHint().width(), viewport->width());
        // No text may wrap onto more lines while it has room to need fewer.
        EXPECT_EQ(testsupport::textsWrappedWithRoomToSpare(content), QStringList());
        // Distinct badge tops count the rows the badges take.
        QSet<int> lines;
        for (qsizetype i = 0; i < badges.size(); ++i) {
            const QRect badge = at(badges[i]);
            EXPECT_TRUE(viewport->rect().contains(badge)) << badges[i]->spec().text.toStdString() << " at "
                                                          << testing::PrintToString(badge);
            for (qsizetype j = i + 1; j < badges.size(); ++j)
                EXPECT_FALSE(badge.intersects(at(badges[j]))) << i << " and " << j;
            lines.insert(badge.top());
        }
        EXPECT_TRUE(viewport->rect().contains(at(name)));
        // At 261 and 296 px the badges take more than one row and the name sits below the tile.
        if (width <= 296) {
            EXPECT_GT(lines.size(), 1);
            EXPECT_GE(at(name).top(), at(tile).bottom());
        }
        // At 1000 px the badges stand in one row and the name sits to the right of the tile.
        if (width == 1000) {
            EXPECT_EQ(lines.size(), 1);
            EXPECT_GT(at(name).left(), at(tile).right());
        }
    }
    ChildProcess::setShared(nullptr);
}

// A process and its owner named at length, with spaces or as one word,
// keep All Processes and the process's page to the pane, narrow or wide:
// the tables scroll sideways no further than they do for short names, the
// page not at all, and every badge lies in view; a cut owner is whole in
// its tool tip and for readers. Short names are shown whole.
TEST_F(ExtendedProcessViewTest, LongProcessAndOwnerNamesKeepToThePane)
{
    FakePs ps;
    ChildProcess::setShared(&ps);
    // The guard resets the shared status tool even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { ChildProcess::setShared(nullptr); });
    // Repeats a short phrase to 300 characters, making a long name with spaces in it.
    const QString spaced = testsupport::repeatedTo(QStringLiteral("Build worker "), 300);
    const struct {
        QString process;
        QString owner;
    } cases[] = {
        { QString(250, QLatin1Char('P')), QString(300, QLatin1Char('O')) },
        { spaced.left(250), spaced },
        { QStringLiteral("compiler"), QStringLiteral("Jo Doe") },
    };
    for (const auto& c : cases) {
        for (const int width : { 620, 1000 }) {
            SCOPED_TRACE((c.process.left(12) + QStringLiteral("… at ") + QString::number(width)).toStdString());
            // How far each table scrolls sideways with short names only.
            monitor.allProcesses = sample();
            auto view = make();
            // Lifting the minimum size lets the resize go below it.
            view->setMinimumSize(0, 0);
            view->resize(width, 600);
            // Switches mode by clicking its button and returns the visible table's horizontal
            // scroll range.
            const auto reach = [&view](const char* mode) {
                QTest::mouseClick(view->findChild<QPushButton*>(QString::fromLatin1(mode)), Qt::LeftButton);
                QCoreApplication::processEvents();
                QTableView* table = view->combinedTable()->isVisible() ? view->combinedTable() : view->individualTable();
                return table->horizontalScrollBar()->maximum();
            };
            std::map<std::string, int> shortReach;
            for (const char* mode : { "processes.mode.Combined", "processes.mode.Individual" })
                shortReach[mode] = reach(mode);
            QList<ProcessDetail> processes = sample();
            processes[1].name = c.process;
            // Pid 301 takes the case's name. The ranges must not change, so the name column does
            // not grow with a long name.
            publish(processes);
            for (const char* mode : { "processes.mode.Combined", "processes.mode.Individual" })
                EXPECT_EQ(reach(mode), shortReach[mode]) << mode;
            // The row's menu stays narrower than the screen: a long name is
            // cut in its items, whole in their tool tips and for readers.
            std::unique_ptr<QMenu> menu(view->rowMenu(static_cast<int>(shownIds(view->individualTable()).indexOf(301))));
            ASSERT_TRUE(menu);
            // The menu stays within 600 px however long the name is.
            EXPECT_LE(menu->sizeHint().width(), 600);
            // Tool tips show only for names over 100 characters: the two 250-character names, not
            // the short one.
            EXPECT_EQ(menu->toolTipsVisible(), c.process.size() > 100);
            QAccessibleInterface* items = QAccessible::queryAccessibleInterface(menu.get());
            ASSERT_TRUE(items && items->childCount() == 2);
            // The accessible names carry the whole name even where the item text is cut.
            EXPECT_EQ(items->child(0)->text(QAccessible::Name), QStringLiteral("Quit ") + c.process);
            EXPECT_EQ(items->child(1)->text(QAccessible::Name), QStringLiteral("Force Quit ") + c.process);
            if (menu->toolTipsVisible()) {
                for (QAction* action : menu->actions())
                    EXPECT_EQ(accessibleText(QTextDocumentFragment::fromHtml(action->toolTip()).toPlainText()), c.process);
            }
            // Closes the menu before the page is built.
            menu.reset();

            ProcessInsightViewModel::Dependencies deps;
            // The login and account names are me and the full name is the case's owner, so the
            // owner badge shows that name.
            deps.ownerQuery.loginName = [] { return QStringLiteral("me"); };
            deps.ownerQuery.fullName = [owner = c.owner] { return owner; };
            deps.ownerQuery.accountName = [](uint) { return std::optional<QString>(QStringLiteral("me")); };
            const auto shown = pageWithItsExplanationRefused(QSize(width, 700), deps, c.process);
            ExtendedInsightView& page = *shown;
            auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("processInsight.scroll"));
            ASSERT_NE(scroll, nullptr);
            const QWidget* viewport = scroll->viewport();
            const auto inView = [viewport](const QWidget* widget) {
                return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
            };
            CapsuleBadge* owner = nullptr;
            for (CapsuleBadge* badge : page.findChildren<CapsuleBadge*>(QStringLiteral("processInsight.badge")))
                if (badge->spec().text == c.owner)
                    owner = badge;
            ASSERT_TRUE(owner);
            const auto* name = page.findChild<QLabel*>(QStringLiteral("processInsight.name"));
            ASSERT_TRUE(name);
            // Flushes layout requests until the page has no sideways scroll and both the owner
            // badge and the name lie in the viewport. On timeout the message gives the content's
            // least width, the viewport width and the owner badge's width.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return scroll->horizontalScrollBar()->maximum() == 0 && inView(owner) && inView(name);
            }, 2000)) << "page " << scroll->widget()->minimumSizeHint().width() << " at least in "
                      << viewport->width() << ", owner " << owner->width() << " wide";
            for (CapsuleBadge* badge : page.findChildren<CapsuleBadge*>(QStringLiteral("processInsight.badge")))
                EXPECT_TRUE(inView(badge)) << badge->spec().text.left(12).toStdString();
            // No text on the page may be cut.
            EXPECT_EQ(testsupport::cutTexts(scroll->widget()), QStringList());
            // Readers get the whole owner, even when the badge is cut.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(owner)->text(QAccessible::Name), c.owner);
            // The badge cuts only owners over 100 characters, so here the two 300-character ones.
            EXPECT_EQ(owner->isCut(), c.owner.size() > 100);
            if (owner->isCut()) {
                // Sends a tool-tip event at the badge's centre. The tip starts with the whole
                // owner and a newline, and is then hidden so the next case starts without one.
                const QPoint at(owner->width() / 2, owner->height() / 2);
                QHelpEvent help(QEvent::ToolTip, at, owner->mapToGlobal(at));
                QApplication::sendEvent(owner, &help);
                EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 2000));
                EXPECT_TRUE(accessibleText(QToolTip::text()).startsWith(c.owner + QLatin1Char('\n'))) << QToolTip::text().toStdString();
                QToolTip::hideText();
            }
        }
    }
}

// The badges' figures change with every publication, from a calm process's
// to a busy one's on many cores: at any width the badges keep their places,
// so the header keeps its height and the card below its place, and no badge
// lies past the page. A figure wider than its badge's room is cut, its whole
// text in the tool tip and for readers.
TEST_F(ExtendedProcessViewTest, ThePageBelowTheBadgesStaysPutAsTheFiguresChange)
{
    FakePs ps;
    ChildProcess::setShared(&ps);
    const auto shown = pageWithItsExplanationRefused(QSize(1000, 700));
    ExtendedInsightView& page = *shown;
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("processInsight.scroll"));
    ASSERT_NE(scroll, nullptr);
    const QWidget* viewport = scroll->viewport();
    const QWidget* header = page.findChild<QWidget*>(QStringLiteral("processInsight.header"));
    const QWidget* card = page.findChild<QWidget*>(QStringLiteral("processInsight.card"));
    ASSERT_NE(header, nullptr);
    ASSERT_NE(card, nullptr);
    const QList<CapsuleBadge*> badges = page.findChildren<CapsuleBadge*>(QStringLiteral("processInsight.badge"));
    ASSERT_EQ(badges.size(), 5);
    // Watches the header, the card and then the five badges, in that order, so entry 2 + i of the
    // places is badge i.
    QList<const QWidget*> watched { header, card };
    for (const CapsuleBadge* badge : badges)
        watched.append(badge);

    struct Figures {
        double cpu;
        double ram;
    };
    // The figures run from a calm process, to a busy one on many cores, to the sample's own, to
    // one wider than any badge's room.
    const Figures figures[] = { { 0.3, 0.1 }, { 812.4, 99.9 }, { 38.2, 10.5 }, { 123456.7, 100 } };
    for (const int width : { 340, 512, 1000 }) {
        SCOPED_TRACE(width);
        page.resize(width, 700);
        // Reset for each width: the first figures' places at a width are what the others must
        // match.
        std::optional<QList<QRect>> first;
        for (const Figures& f : figures) {
            SCOPED_TRACE(f.cpu);
            QList<ProcessDetail> processes = sample();
            processes[1].cpuUsage = f.cpu;
            processes[1].ramUsage = f.ram;
            monitor.allProcesses = processes;
            const QString cpu = QStringLiteral("CPU: ") + processes[1].cpuUsageString();
            // Takes the watched widgets' places once the CPU badge shows the new figure; an empty
            // result fails the step.
            const auto places = testsupport::settledPlaces(viewport, watched, [&] { return badges[1]->spec().text == cpu; });
            ASSERT_TRUE(places.has_value());
            for (qsizetype i = 0; i < badges.size(); ++i)
                EXPECT_TRUE(viewport->rect().contains(places->at(2 + i))) << badges[i]->spec().text.toStdString();
            if (!first)
                first = places;
            // Every set of figures at a width leaves the header, card and badges where the first
            // set did.
            EXPECT_EQ(*places, *first) << "header, card, badges";
            // Cut only past its room; whole for readers and in the tool tip.
            EXPECT_EQ(badges[1]->isCut(), f.cpu > 10000);
            EXPECT_EQ(badges[1]->accessibleText(), cpu);
            if (badges[1]->isCut()) {
                // A tool-tip event at (4, 4) inside the badge shows the whole figure and a line
                // saying what it measures.
                QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), badges[1]->mapToGlobal(QPoint(4, 4)));
                QCoreApplication::sendEvent(badges[1], &help);
                EXPECT_EQ(QToolTip::text(), cpu + QStringLiteral("\nCurrent CPU usage"));
                QToolTip::hideText();
            }
        }
    }
    ChildProcess::setShared(nullptr);
}

TEST_F(ExtendedProcessViewTest, Pictures)
{
    FakePs ps;
    ChildProcess::setShared(&ps);
    monitor.ramTotal = 16.0 * 1073741824.0;
    monitor.diskFree = 201e9;
    // The battery values fill cells that the pictures show.
    monitor.batteryPercentage = std::optional<int>(76);
    monitor.batteryHealth = std::optional<int>(91);
    auto view = make();
    // Renders both table modes at 1000×700 to named pictures.
    testsupport::renderPicture(view.get(), QStringLiteral("processes-individual"), QSize(1000, 700));
    view->model().setViewMode(ProcessViewMode::combined);
    testsupport::renderPicture(view.get(), QStringLiteral("processes-combined"), QSize(1000, 700));

    // The answer has bold markup and two paragraphs for the page's picture.
    server.enqueue(ScriptedResponse::json(
        200, answer("Compiles.", "The compiler is turning **source files** into programs.\n\nIt uses several cores "
                                 "while a build runs and stops when the build ends.")));
    ProcessInsightViewModel::Dependencies deps;
    deps.explainer = explainer.get();
    ExtendedInsightView page(monitor, 301, SelectedInsight(InsightMetricType::processCPU("compiler"), "38.2%",
                                                            InsightContextMode::live, std::nullopt),
                             deps);
    // The machine facts are given directly, so the picture does not depend on the machine running
    // the test.
    page.setMachineFacts([] {
        return ProcessInsightPresenter::MachineFacts { "Board 14", "Test CPU 9000", 8, "Debian GNU/Linux",
                                                       "12 (bookworm)", QSize(1920, 1080) };
    });
    page.resize(1000, 760);
    page.show();
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return page.findChild<QWidget*>(QStringLiteral("processInsight.result")); }));
    testsupport::renderPicture(&page, QStringLiteral("process-insight"), QSize(1000, 760));
    ChildProcess::setShared(nullptr);
}

TEST_F(ExtendedProcessViewTest, SearchFieldIsNamedAndRowMenusShowAmpersandsInNames)
{
    QList<ProcessDetail> processes = sample();
    // Index 4 is pid 304, renamed with an ampersand in its name.
    processes[4].name = QStringLiteral("R&D tool"); // the editor
    monitor.allProcesses = processes;
    RecordingSignaller signaller;
    // The signaller lists the renamed sample, so the live name matches the sample's.
    signaller.listed = processes;
    ProcessSignaller::setShared(&signaller);
    auto view = make();
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("processes.search"));
    ASSERT_TRUE(search);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(search);
    // The search field is read as editable text under its own name.
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Search Processes"));

    // An ampersand in a process name is no mnemonic: the item shows the name.
    QTableView* table = view->individualTable();
    std::unique_ptr<QMenu> menu(view->rowMenu(static_cast<int>(shownIds(table).indexOf(304))));
    ASSERT_TRUE(menu);
    for (QAction* action : menu->actions())
        EXPECT_TRUE(action->text().contains(QStringLiteral("R&&D tool"))) << action->text().toStdString();
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(menu.get());
    ASSERT_TRUE(items && items->childCount() == 2);
    EXPECT_EQ(items->child(0)->text(QAccessible::Name), QStringLiteral("Quit R&D tool"));
    EXPECT_EQ(items->child(1)->text(QAccessible::Name), QStringLiteral("Force Quit R&D tool"));
    ProcessSignaller::setShared(nullptr);
}

TEST_F(ExtendedProcessViewTest, TabLeavesTheTableWithoutOpeningAPageAndTheRamCellReadsItsShare)
{
    auto view = make();
    QTableView* table = view->individualTable();
    // Tab and Backtab each move focus out of the table without opening, choosing or selecting a
    // row.
    for (const Qt::Key key : { Qt::Key_Tab, Qt::Key_Backtab }) {
        table->setFocus();
        QTest::keyClick(table, key);
        EXPECT_NE(view->focusWidget(), table) << key;
        EXPECT_FALSE(view->detailPage()) << key;
        EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty()) << key;
    }

    // The RAM cell draws the share under the amount; a screen reader reads both.
    QAccessibleInterface* tableInterface = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(tableInterface && tableInterface->tableInterface());
    // The two tables carry distinct names for readers.
    EXPECT_EQ(tableInterface->text(QAccessible::Name), QStringLiteral("Processes"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view->combinedTable())->text(QAccessible::Name),
              QStringLiteral("Process groups"));
    // Row 0 is pid 301: its RAM cell is read as the displayed amount, a comma, and the 10.5%
    // share.
    QAccessibleInterface* ram = tableInterface->tableInterface()->cellAt(0, column(table, "RAM"));
    ASSERT_TRUE(ram);
    const QModelIndex shown = table->model()->index(0, column(table, "RAM"));
    EXPECT_EQ(ram->text(QAccessible::Name),
              shown.data(Qt::DisplayRole).toString() + QStringLiteral(", ") + QStringLiteral("10.5%"));
}

TEST_F(ExtendedProcessViewTest, TheWayBackFromAPageShowsTheKeyboardFocus)
{
    auto view = make();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // Selecting the first shown process opens its page, which shows the back button.
    view->model().selectProcess(shownIds(view->individualTable()).first());
    auto* back = view->findChild<QPushButton*>(QStringLiteral("processes.back"));
    ASSERT_TRUE(back && back->isVisible());
    // The ring is looked for among the back button's siblings.
    auto* ring = back->parentWidget()->findChild<FocusRing*>();
    ASSERT_TRUE(ring);
    // The button gets focus as the keyboard gives it; the ring then shows and surrounds the
    // button.
    back->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(back->hasFocus());
    ASSERT_TRUE(ring->ring());
    EXPECT_TRUE(ring->ring()->isVisible());
    EXPECT_TRUE(ring->ring()->geometry().contains(back->geometry()));
}

TEST_F(ExtendedProcessViewTest, APageOpenedFromTheKeyboardIsAnnouncedByItsProcessAndHoldsTheKeyboard)
{
    auto view = make();
    // Return opens the page of the row the keyboard is on.
    ASSERT_NO_FATAL_FAILURE(openPageFromTheKeyboard(*view));
    QTableView* table = view->individualTable();
    // The opened process's name comes from the model, to compare with what readers hear.
    const auto opened = view->model().selectedProcess();
    ASSERT_TRUE(opened);
    const QString name = opened->name;
    EXPECT_FALSE(name.isEmpty());
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(view->detailPane());
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->role(), QAccessible::Pane);
    // The pane is read as the process's name followed by ", process details".
    EXPECT_EQ(pane->text(QAccessible::Name), name + QStringLiteral(", process details"));
    auto* back = view->findChild<QPushButton*>(QStringLiteral("processes.back"));
    // Opening the page from the keyboard puts focus on the back button.
    EXPECT_EQ(QApplication::focusWidget(), back);
    // The way back is read inside the page.
    QAccessibleInterface* at = QAccessible::queryAccessibleInterface(back);
    // Walks up the accessible parents from back. Reaching the detail pane shows that back is read
    // inside the page.
    while (at && at->object() != view->detailPane())
        at = at->parent();
    EXPECT_TRUE(at);

    // A process that has gone has a page without a name of its own.
    EXPECT_EQ(ExtendedProcessViewModel::detailPageName(std::nullopt), QStringLiteral("Process details"));

    // Back on the tables, and a page opened from elsewhere leaves the keyboard where it is.
    QTest::keyClick(back, Qt::Key_Space);
    EXPECT_FALSE(view->detailPage());
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("processes.search"));
    search->setFocus(Qt::TabFocusReason);
    // Calling selectProcess directly while the search field has focus opens the page, and focus
    // stays in the field.
    view->model().selectProcess(shownIds(table).last());
    ASSERT_TRUE(view->detailPage());
    EXPECT_EQ(QApplication::focusWidget(), search);

    // A page another window asked for takes the keyboard as one opened from
    // the table does: the user pressed a process there.
    QTest::keyClick(back, Qt::Key_Space);
    search->setFocus(Qt::TabFocusReason);
    // A request by name from elsewhere, handled once the event loop runs, opens the page and moves
    // focus to back.
    monitor.requestedProcessSelection = std::optional<QString>(QStringLiteral("editor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->detailPage() != nullptr; }));
    EXPECT_EQ(view->model().selectedProcess()->name, QStringLiteral("editor"));
    EXPECT_EQ(QApplication::focusWidget(), back);
}

TEST_F(ExtendedProcessViewTest, TheSearchFieldsClearButtonIsNamed)
{
    auto view = make();
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("processes.search"));
    ASSERT_TRUE(search);
    search->setText(QStringLiteral("sl"));
    const QList<QToolButton*> buttons = search->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QToolButton* button : buttons)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QStringLiteral("Clear search"));
}

TEST_F(ExtendedProcessViewTest, TheKeyboardMovesAndReadsTheCurrentRowAndOpensItWithReturnEnterOrSpace)
{
    QList<ProcessDetail> many;
    for (int i = 0; i < 60; ++i)
        many.append(process(1000 + i, QStringLiteral("worker-%1").arg(i).toUtf8().constData(), 60 - i, 1));
    publish(many);
    auto view = make();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTableView* table = view->individualTable();
    const int rows = table->model()->rowCount();
    ASSERT_EQ(rows, 60);
    const auto processAt = [table](int row) {
        return table->model()->index(row, 0).data(ProcessTableModel::PidRole).toLongLong();
    };

    table->setFocus(Qt::TabFocusReason);
    // Tab focus makes row 0 current without selecting it.
    ASSERT_EQ(table->currentIndex().row(), 0);
    const struct {
        const char* what;
        Qt::Key key;
        int row; // -1: further down than before
    } moves[] = {
        { "Down", Qt::Key_Down, 1 },   { "Down again", Qt::Key_Down, 2 }, { "Up", Qt::Key_Up, 1 },
        { "End", Qt::Key_End, rows - 1 }, { "Home", Qt::Key_Home, 0 },   { "Page Down", Qt::Key_PageDown, -1 },
    };
    // Holds the previous row, so Page Down can be checked as going further than one step.
    int at = 0;
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        QTest::keyClick(table, move.key);
        const int row = table->currentIndex().row();
        if (move.row >= 0)
            EXPECT_EQ(row, move.row);
        else
            EXPECT_GT(row, at + 1);
        at = row;
        // Nothing opens and nothing is chosen.
        EXPECT_FALSE(view->detailPage());
        EXPECT_FALSE(view->model().selectedProcessID());
        EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
        // Readers find the keyboard on that row.
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(table)->focusChild();
        ASSERT_TRUE(cell && cell->tableCellInterface());
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
    }

    // Typing a name moves to it without opening it either.
    QTest::keyClicks(table, QStringLiteral("worker-7"));
    EXPECT_EQ(processAt(table->currentIndex().row()), 1007);
    EXPECT_FALSE(view->detailPage());
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());

    // The row the keyboard is on shows a ring.
    table->viewport()->repaint();
    const QImage picture = table->viewport()->grab().toImage();
    const QRect current = table->visualRect(table->currentIndex());
    const QColor ring = ViewTheme::color(table, NamedColor::Accent);
    int ringPixels = 0;
    for (int x = 0; x < picture.width(); ++x) {
        const QColor pixel = picture.pixelColor(x, current.top() + 2);
        // A pixel counts as ring when its summed RGB distance from the accent colour is under 60.
        // More than half the row's width must be ring.
        ringPixels += qAbs(pixel.red() - ring.red()) + qAbs(pixel.green() - ring.green()) + qAbs(pixel.blue() - ring.blue()) < 60;
    }
    EXPECT_GT(ringPixels, picture.width() / 2);

    // Return, keypad Enter and Space open the current row's page, and the
    // way back returns the keyboard to that row.
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } opens[] = {
        { "Return", Qt::Key_Return, Qt::NoModifier },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier },
        { "Space", Qt::Key_Space, Qt::NoModifier },
    };
    for (const auto& open : opens) {
        SCOPED_TRACE(open.what);
        // Moves down one row before each key, so each opening uses a different row.
        QTest::keyClick(table, Qt::Key_Down);
        const qint64 pid = processAt(table->currentIndex().row());
        QTest::keyClick(table, open.key, open.modifiers);
        ASSERT_TRUE(view->detailPage());
        EXPECT_EQ(view->model().selectedProcessID(), pid);
        auto* back = view->findChild<QPushButton*>(QStringLiteral("processes.back"));
        // Opening from the keyboard puts focus on back. Space on back returns focus to the table,
        // with the same pid current.
        ASSERT_EQ(QApplication::focusWidget(), back);
        QTest::keyClick(back, Qt::Key_Space);
        EXPECT_FALSE(view->detailPage());
        EXPECT_EQ(QApplication::focusWidget(), table);
        EXPECT_EQ(processAt(table->currentIndex().row()), pid);
    }

    // A click still opens at once.
    const QModelIndex clicked = table->model()->index(4, 1);
    // A click opens its row at once, unlike keyboard movement.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(clicked).center());
    ASSERT_TRUE(view->detailPage());
    EXPECT_EQ(view->model().selectedProcessID(), processAt(4));
}

TEST_F(ExtendedProcessViewTest, ShiftF10AndTheMenuKeyOpenTheMenuOfTheKeyboardsRowOnItsFirstItem)
{
    auto view = make();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTableView* table = view->individualTable();
    table->setFocus(Qt::TabFocusReason);
    const int editor = static_cast<int>(shownIds(table).indexOf(304));
    // The keyboard on the editor's row, which stays closed.
    table->selectionModel()->setCurrentIndex(table->model()->index(editor, 1), QItemSelectionModel::NoUpdate);
    const QRect row = table->visualRect(table->currentIndex());

    for (const auto& [key, modifiers] : { std::pair { Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier) },
                                          std::pair { Qt::Key_Menu, Qt::KeyboardModifiers() } }) {
        SCOPED_TRACE(key);
        QTest::keyClick(table, key, modifiers);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), QStringLiteral("processes.rowMenu"));
        // At the row, and on its first item, as the Down key would start it.
        EXPECT_LE(std::abs(menu->y() - table->viewport()->mapToGlobal(row.bottomLeft()).y()), row.height());
        // The first item becomes active; the test waits up to 5 s for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction(); }, 5000));
        EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("Quit editor"));
        menu->close();
        // Delivers deferred deletions, so the closed menu is gone before the next key opens a new
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(view->detailPage());
}

TEST_F(ExtendedProcessViewTest, TypingInATableFindsProcessesByName)
{
    auto view = make();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // The saved interval is restored by the guard when the test ends.
    const int interval = QApplication::keyboardInputInterval();
    const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    QTableView* table = view->individualTable();
    table->setFocus(Qt::TabFocusReason);
    const auto current = [table] { return table->currentIndex().data(ProcessTableModel::PidRole).toLongLong(); };
    const auto rowOf = [table](qint64 pid) {
        return static_cast<ProcessTableModel*>(table->model())->rowOf(QVariant::fromValue<qint64>(pid));
    };
    // Letters typed in quick succession, or each after a pause.
    const auto typeQuickly = [](bool quickly) { QApplication::setKeyboardInputInterval(quickly ? 60'000 : 1); };
    const auto pause = [&] {
        typeQuickly(false);
        QTest::qSleep(20);
    };
    // Browsers by the table's order (CPU share, highest first).
    QList<qint64> browsers;
    // Collects the browsers in table order; by CPU this is 307 (28.5), 303 (12.5), 302 (8.5).
    for (qint64 pid : shownIds(table))
        if (pid == 302 || pid == 303 || pid == 307)
            browsers.append(pid);

    const struct {
        const char* typed;
        bool quickly; // letters in quick succession: one search
        qint64 from;  // the keyboard's process before typing
        qint64 lands; // 0: stays where it was
    } cases[] = {
        { "303", true, 304, 0 },            // identifiers are not names
        { "tint", true, 304, 0 },           // no name begins with it
        { "ed", true, 300, 304 },           // the letters together name one process
        { "in", true, 300, 305 },           // indexer, not the names that hold "in" later on
        { "XO", true, 305, 300 },           // in any letter case
        { "m", true, 300, 306 },
        { "e", false, 304, 304 },           // a new search goes on after the current row, round to it
        { "eb", false, 304, browsers[1] },  // letters with a pause between are searches of their own
        { "bb", true, browsers[0], browsers[2] }, // one letter again: the next name with it
        { "b", true, browsers[2], browsers[0] },  // and round to the top
    };
    // Worked example for eb: after a pause, e from 304 goes round to editor itself. Then b, as a
    // search of its own, lands on the first browser after 304 in table order, which is 303,
    // browsers[1].
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from its own process as the current row, which is not selected.
        table->selectionModel()->setCurrentIndex(table->model()->index(rowOf(c.from), 0), QItemSelectionModel::NoUpdate);
        // The first letter starts a search; the others extend it when typed quickly.
        pause();
        QTest::keyClick(table, c.typed[0]);
        typeQuickly(c.quickly);
        for (const char* letter = c.typed + 1; *letter; ++letter) {
            if (!c.quickly)
                pause();
            QTest::keyClick(table, *letter);
        }
        // A lands of 0 means the keyboard stays on the starting row.
        EXPECT_EQ(current(), c.lands ? c.lands : c.from);
        EXPECT_FALSE(view->detailPage());
        EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    }

    // The combined table finds a group by its name too, though its shown
    // name sets the name off from the count.
    view->model().setViewMode(ProcessViewMode::combined);
    QTableView* groups = view->combinedTable();
    groups->setFocus(Qt::TabFocusReason);
    pause();
    // b after a pause, then ro typed quickly, finds the browser group, even though its shown text
    // wraps the name in isolates and adds the count.
    QTest::keyClick(groups, 'b');
    typeQuickly(true);
    QTest::keyClicks(groups, QStringLiteral("ro"));
    EXPECT_TRUE(groups->currentIndex().data(ProcessTableModel::IdRole).toString().startsWith(QStringLiteral("browser")))
        << groups->currentIndex().data(ProcessTableModel::IdRole).toString().toStdString();
}

TEST_F(ExtendedProcessViewTest, TheBackKeysLeaveAPageForTheOpenedProcesssRow)
{
    auto view = make();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTableView* table = view->individualTable();
    auto* back = view->findChild<QPushButton*>(QStringLiteral("processes.back"));
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("processes.search"));
    const auto current = [table] { return table->currentIndex().data(ProcessTableModel::PidRole).toLongLong(); };
    const auto rowOf = [table](qint64 pid) {
        return static_cast<ProcessTableModel*>(table->model())->rowOf(QVariant::fromValue<qint64>(pid));
    };
    // Makes the pid's row current without selecting it, opens it with Return, and requires focus
    // on back.
    const auto openFromTheKeyboard = [&](qint64 pid) {
        table->setFocus(Qt::TabFocusReason);
        table->selectionModel()->setCurrentIndex(table->model()->index(rowOf(pid), 0), QItemSelectionModel::NoUpdate);
        QTest::keyClick(table, Qt::Key_Return);
        ASSERT_TRUE(view->detailPage());
        ASSERT_EQ(QApplication::focusWidget(), back);
    };

    // Alt+Left and the Back key each leave the page.
    for (const auto& [what, key, modifiers] : { std::tuple { "Alt+Left", Qt::Key_Left, Qt::AltModifier },
                                                std::tuple { "Back key", Qt::Key_Back, Qt::NoModifier } }) {
        SCOPED_TRACE(what);
        openFromTheKeyboard(304);
        QTest::keyClick(back, key, modifiers);
        EXPECT_FALSE(view->detailPage());
        EXPECT_FALSE(view->model().selectedProcessID());
        // The keyboard is back on the row, not in the search field: the
        // next Space opens the row again and types nothing.
        EXPECT_EQ(QApplication::focusWidget(), table);
        EXPECT_EQ(current(), 304);
        // Space reopens the row, which shows focus is on the table; the search field gets no text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(search->text().isEmpty());
        ASSERT_TRUE(view->detailPage());
        EXPECT_EQ(view->model().selectedProcessID(), 304);
        QTest::keyClick(back, Qt::Key_Space);
        ASSERT_FALSE(view->detailPage());
    }

    // A mouse's back button over the page goes back too.
    openFromTheKeyboard(305);
    // The mouse's back button over the page leaves it, and the keyboard returns to pid 305's row.
    QTest::mouseClick(view->detailPage(), Qt::BackButton, {}, QPoint(40, 40));
    EXPECT_FALSE(view->detailPage());
    EXPECT_EQ(current(), 305);

    // On the tables the keys do nothing.
    table->setFocus(Qt::TabFocusReason);
    // Alt+Left on the tables changes nothing.
    QTest::keyClick(table, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_FALSE(view->detailPage());

    // A search typed while the page is open moves the rows; back lands on
    // the opened process's row wherever it went, also from the search field.
    const qint64 browser = 302;
    openFromTheKeyboard(browser);
    search->setFocus(Qt::TabFocusReason);
    // Typing x and Backspace changes the search while the page is open. Then brow leaves only the
    // three browsers.
    QTest::keyClicks(search, QStringLiteral("x"));
    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClicks(search, QStringLiteral("brow"));
    ASSERT_EQ(shownIds(table).size(), 3);
    // Alt+Left from the search field leaves the page. Focus stays in the field, while the current
    // row follows pid 302.
    QTest::keyClick(search, Qt::Key_Left, Qt::AltModifier);
    EXPECT_FALSE(view->detailPage());
    EXPECT_EQ(QApplication::focusWidget(), search);
    EXPECT_EQ(current(), browser);
    // A process no longer listed leaves the keyboard where the rows put it.
    openFromTheKeyboard(307);
    search->clear();
    // Searching for mail hides pid 307. After back the current row is wherever the filtered rows
    // put it, with only 306 shown.
    search->setText(QStringLiteral("mail"));
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Left, Qt::AltModifier);
    EXPECT_FALSE(view->detailPage());
    EXPECT_EQ(shownIds(table), QList<qint64> { 306 });
}

TEST_F(ExtendedProcessViewTest, InANarrowPaneNamesKeepTheirRoomAndTheTablesScrollToTheLastColumn)
{
    // The window on a 1024x600 screen at a scale of 2, and the Center's pane
    // there; and a window wide enough for every column.
    auto view = make();
    // Lifting the minimum size lets the view shrink to the narrow widths.
    view->setMinimumSize(0, 0);
    for (const int width : { 508, 317, 1000 }) {
        SCOPED_TRACE(width);
        // Tries 508, 317 and 1000 px wide, all at a height of 268.
        view->resize(width, 268);
        QCoreApplication::processEvents();
        auto* search = view->findChild<QLineEdit*>(QStringLiteral("processes.search"));
        // The search field's right edge stays inside the view.
        EXPECT_LE(search->mapTo(view.get(), QPoint(search->width(), 0)).x(), width);
        for (const char* mode : { "processes.mode.Combined", "processes.mode.Individual" }) {
            QTest::mouseClick(view->findChild<QPushButton*>(QString::fromLatin1(mode)), Qt::LeftButton);
            QCoreApplication::processEvents();
            QTableView* table = view->combinedTable()->isVisible() ? view->combinedTable() : view->individualTable();
            QHeaderView* header = table->horizontalHeader();
            const int name = column(table, "Process Name");
            ASSERT_GE(name, 0);
            // The name column keeps at least 180 px, however narrow the pane.
            EXPECT_GE(header->sectionSize(name), 180);
            // Every column within reach: the table scrolls sideways to the
            // last one only where they do not all fit.
            const bool allFit = header->length() <= table->viewport()->width();
            // The table scrolls sideways exactly when its sections are longer than the viewport.
            EXPECT_EQ(table->horizontalScrollBar()->maximum() > 0, !allFit);
            const int last = header->count() - 1;
            table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
            QCoreApplication::processEvents();
            // At full scroll the last section ends within the viewport.
            EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), table->viewport()->width());
            // Scrolls back to 0, so the next mode starts from the left.
            table->horizontalScrollBar()->setValue(0);
        }
    }
}

TEST_F(ExtendedProcessViewTest, OnlyThePrimaryButtonOpensARowAndTheOtherButtonsLeaveTheRowsAlone)
{
    auto view = make();
    for (QTableView* table : { view->individualTable(), view->combinedTable() }) {
        const bool individual = table == view->individualTable();
        SCOPED_TRACE(individual ? "individual" : "combined");
        if (!individual)
            QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("processes.mode.Combined")), Qt::LeftButton);
        // Targets the centre of row 2's name cell.
        const QPoint row = table->visualRect(table->model()->index(2, 1)).center();
        const struct {
            const char* what;
            Qt::MouseButton button;
        } others[] = {
            { "back", Qt::BackButton },
            { "forward", Qt::ForwardButton },
            { "middle", Qt::MiddleButton },
            { "right", Qt::RightButton },
        };
        for (const auto& other : others) {
            SCOPED_TRACE(other.what);
            // Both a click and a double-click with each other button leave the rows alone.
            QTest::mouseClick(table->viewport(), other.button, {}, row);
            QTest::mouseDClick(table->viewport(), other.button, {}, row);
            EXPECT_FALSE(view->detailPage());
            EXPECT_FALSE(view->model().selectedProcessID());
            EXPECT_FALSE(view->model().selectedGroupName());
            EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
        }
        // The primary button opens the row (a process's page; a group only
        // shows as chosen).
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
        const QString chosen = table->model()->index(2, 0).data(ProcessTableModel::IdRole).toString();
        if (individual) {
            ASSERT_TRUE(view->detailPage());
            // The page's pid is the id of the clicked row.
            EXPECT_EQ(QString::number(*view->model().selectedProcessID()), chosen);
            // On the page, the back button leaves it, as before.
            QTest::mouseClick(view->detailPage(), Qt::BackButton, {}, QPoint(40, 40));
            EXPECT_FALSE(view->detailPage());
            EXPECT_FALSE(view->model().selectedProcessID());
        } else {
            // In the combined table a click only chooses the group; no page opens.
            EXPECT_EQ(view->model().selectedGroupName(), chosen);
        }
    }
}

TEST_F(ExtendedProcessViewTest, ThePagesWayBackIsReadWithoutItsArrow)
{
    auto view = make();
    auto* back = view->findChild<QPushButton*>(QStringLiteral("processes.back"));
    ASSERT_TRUE(back);
    // The back button is read by its destination's name alone.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(back)->text(QAccessible::Name), QStringLiteral("All Processes"));
}

TEST_F(ExtendedProcessViewTest, SentencesAboutANameInARightToLeftScriptKeepTheInterfacesDirection)
{
    // Hebrew, and Arabic letters, first in the name.
    const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD abc");
    const QString arabic = QString::fromUtf8("\u0645\u062A\u0635\u0641\u062D-2");
    // QTextDocument resolves a block's direction from its content, so this gives the direction
    // that a layout would choose for the text.
    const auto paragraphDirection = [](const QString& text) {
        QTextDocument document;
        document.setPlainText(text);
        return document.firstBlock().textDirection();
    };
    for (const QString& name : { hebrew, arabic }) {
        SCOPED_TRACE(name.toStdString());
        // A single process, pid 700, carrying the right-to-left name.
        monitor.allProcesses = QList<ProcessDetail> { process(700, name.toUtf8().constData(), 3, 2) };
        RecordingSignaller signaller;
        // Listed equals the monitor's list, so the live re-check passes until the list is emptied.
        signaller.listed = monitor.allProcesses.get();
        ProcessSignaller::setShared(&signaller);
        // Resets the shared signaller even when an ASSERT leaves the loop early.
        const auto done = qScopeGuard([] { ProcessSignaller::setShared(nullptr); });
        FakeDialogs seen;
        ExtendedProcessView view(monitor, seen);
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();

        // The menu reads the sentence in its order, the name alone.
        std::unique_ptr<QMenu> menu(view.rowMenu(0));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Quit ") + name);
        EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Force Quit ") + name);
        for (const bool force : { false, true }) {
            menu->actions()[force ? 1 : 0]->trigger();
            ASSERT_FALSE(seen.confirmations.isEmpty());
            EXPECT_EQ(paragraphDirection(seen.confirmations.last().title), Qt::LeftToRight);
            EXPECT_EQ(paragraphDirection(seen.confirmations.last().message), Qt::LeftToRight);
            // What readers get from the message starts with the name and a space, so the direction
            // marks around the name are not read.
            EXPECT_EQ(accessibleText(seen.confirmations.last().message).left(name.size() + 1), name + QLatin1Char(' '));
            seen.pendingAnswer(false);
        }
        // The process ends before the answer: the notice says so, left to right.
        menu->actions()[0]->trigger();
        // Emptying the list before the yes makes the re-check fail. The notice reads left to right
        // and no signal is sent.
        monitor.allProcesses = QList<ProcessDetail> {};
        seen.pendingAnswer(true);
        ASSERT_FALSE(seen.notices.isEmpty());
        EXPECT_EQ(paragraphDirection(seen.notices.last().message), Qt::LeftToRight);
        EXPECT_TRUE(signaller.sent.empty());
    }

    // The desktop's own question box lays the sentence out left to right,
    // its period at the end of its last line.
    monitor.allProcesses = QList<ProcessDetail> { process(700, hebrew.toUtf8().constData(), 3, 2) };
    // ProcessDialogs::standard() shows a real QMessageBox as a child of the view.
    ExtendedProcessView view(monitor, ProcessDialogs::standard());
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    std::unique_ptr<QMenu> menu(view.rowMenu(0));
    menu->actions()[0]->trigger();
    QMessageBox* box = view.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    // Qt's message box keeps its informative text in a label with this object name.
    auto* message = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(message);
    EXPECT_EQ(paragraphDirection(message->text()), Qt::LeftToRight);
    // The label's reader name holds no left-to-right mark (0x200E).
    EXPECT_FALSE(message->accessibleName().contains(QChar(0x200E)));
    // Rejecting closes the box, leaving nothing open when the test ends.
    box->reject();
}

// What a process's AI Insight card shows in place of an explanation (the
// wait, a failure) is read with the page's stop. Opened from the keyboard,
// the page is presented as the keyboard arrives in it on the way back, with
// the wait it shows: that is not told again, and a failure that comes later
// is told once. With an explanation the stop reads as before, and a page
// whose process is gone, empty, reads nothing of a card.
TEST_F(ExtendedProcessViewTest, TheInsightCardsWaitAndFailureAreReadWithThePageAndToldAsTheyCome)
{
    FakePs ps;
    ChildProcess::setShared(&ps);
    const auto restore = qScopeGuard([] { ChildProcess::setShared(nullptr); });
    // Both answers come once readers have presented the page.
    ScriptedResponse refused = ScriptedResponse::json(429, QJsonObject { { "error", "Allowance used." } });
    // Delaying each answer by two rest periods makes it arrive after readers have presented the
    // page.
    refused.delayMs = 2 * PageMessage::kRestMs;
    server.enqueue(refused);
    ScriptedResponse explained = ScriptedResponse::json(200, answer("Fine.", "All good."));
    explained.delayMs = 2 * PageMessage::kRestMs;
    server.enqueue(explained);
    ProcessInsightViewModel::Dependencies deps;
    deps.explainer = explainer.get();
    // The log is created before the view, so it records every event from the start.
    testsupport::AccessibleEventLog reader;
    auto view = make();
    view->setInsightDependencies(deps);
    ASSERT_NO_FATAL_FAILURE(openPageFromTheKeyboard(*view));
    auto* back = view->findChild<QPushButton*>(QStringLiteral("processes.back"));
    ASSERT_EQ(QApplication::focusWidget(), back);
    auto* stop = view->detailPage()->findChild<QScrollArea*>(QStringLiteral("processInsight.scroll"));
    ASSERT_TRUE(stop);
    const QString analyzing = QStringLiteral("Analyzing process behavior...");
    const QString failed = QStringLiteral("Couldn't fetch explanation. Allowance used.");
    // Arriving at the stop reads the page's name and the card's waiting text.
    EXPECT_EQ(testsupport::heardOnArrival(stop), QStringLiteral("Process details ") + analyzing);
    // Waits until the window shows an announcement. Only the failure is announced, and only once.
    ASSERT_TRUE(LocalHttpServer::waitUntil([&] { return !testsupport::shownAnnouncements(view.get()).isEmpty(); }));
    EXPECT_EQ(testsupport::shownAnnouncements(view.get()), QStringList { failed });
    // Arrival now reads the failure in place of the wait.
    EXPECT_EQ(testsupport::heardOnArrival(stop), QStringLiteral("Process details ") + failed);

    // Retried: the wait again, then the explanation, which the page reads.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("processInsight.retry")), Qt::LeftButton);
    ASSERT_TRUE(LocalHttpServer::waitUntil(
        [&] { return view->detailPage()->findChild<QWidget*>(QStringLiteral("processInsight.result")); }));
    // The retry's wait is announced after the failure. With the explanation shown, the stop reads
    // just the page's name.
    EXPECT_EQ(testsupport::shownAnnouncements(view.get()), (QStringList { failed, analyzing }));
    EXPECT_EQ(testsupport::heardOnArrival(stop), QStringLiteral("Process details"));

    // A process that is not listed: an empty page, whose card is not read.
    ExtendedInsightView gone(monitor, 99999, SelectedInsight(InsightMetricType::processRAM("x"), std::nullopt,
                                                             InsightContextMode::live, std::nullopt),
                             deps);
    gone.show();
    auto* goneStop = gone.findChild<QScrollArea*>(QStringLiteral("processInsight.scroll"));
    EXPECT_FALSE(goneStop->isVisible());
    // The hidden stop of a process that has gone reads only the page's name.
    EXPECT_EQ(testsupport::heardOnArrival(goneStop), QStringLiteral("Process details"));
}
