// A screen reader told that the keyboard is on a row of All Processes asks
// for that row's cells a moment later, one question at a time: the told
// cell's row number, then each cell of that row by number. By then, and
// between any two questions, a sample may have re-sorted the table, added
// processes and removed others. Whatever the refreshes did, the cell it was
// told of still reads its process, and the row reads whole. A reader also
// takes a row whose number is the one it read before for the same row, and
// reads the cell alone: a new row never has the number of the one before.
#include "monitoring/MonitorHarness.h"
#include "support/ReaderListening.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/processes/ProcessDialogs.h"
#include "views/processes/ProcessTableModel.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace processtablereadingtest {

namespace {

using monitortest::process;
using testsupport::ReaderListening;

class NoDialogs final : public ProcessDialogs {
public:
    void confirm(QWidget*, const Confirmation&, std::function<void(bool)>) override { }
    void notify(QWidget*, const QString&, const QString&, std::function<void()>) override { }
};

class ProcessTableReadingTest : public ::testing::Test {
protected:
    ProcessTableReadingTest()
    {
        for (int i = 0; i < 40; ++i)
            processes.append(process(1000 + i, QStringLiteral("worker-%1").arg(i).toUtf8().constData(), 40 - i, 1));
        monitor.allProcesses = processes;
    }

    void publish()
    {
        monitor.allProcesses = processes;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The cell the view last told readers the keyboard is on, as a reader
    // finds it from the event.
    static QAccessibleInterface* toldCell(const ReaderListening& reader, QTableView* table)
    {
        for (auto event = reader.events().rbegin(); event != reader.events().rend(); ++event) {
            if (event->type == QAccessible::Focus && event->object == table && event->child >= 0)
                return QAccessible::queryAccessibleInterface(table)->child(event->child);
        }
        return nullptr;
    }

    // What a reader hears of the row of a cell: every cell of that row.
    static QStringList rowRead(QAccessibleInterface* cell)
    {
        QStringList read;
        QAccessibleTableCellInterface* position = cell->tableCellInterface();
        QAccessibleTableInterface* table = position->table()->tableInterface();
        for (int column = 0; column < table->columnCount(); ++column)
            read << table->cellAt(position->rowIndex(), column)->text(QAccessible::Name);
        return read;
    }

    // The row number a reader finds for a cell, as it asks over AT-SPI: the
    // cell's number among the table's children, then that child's row.
    static int rowAsked(QTableView* table, QAccessibleInterface* cell)
    {
        QAccessibleInterface* tableInterface = QAccessible::queryAccessibleInterface(table);
        QAccessibleInterface* child = tableInterface->child(tableInterface->indexOfChild(cell));
        return child && child->tableCellInterface() ? child->tableCellInterface()->rowIndex() : -1;
    }

    // The name of the cell a reader finds at a row number and column.
    static QString cellAsked(QTableView* table, int row, int column)
    {
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(table)->tableInterface()->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QString();
    }

    static QStringList rowShown(QTableView* table, int row)
    {
        QStringList shown;
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            const QModelIndex index = table->model()->index(row, column);
            const QString read = index.data(Qt::AccessibleTextRole).toString();
            shown << (read.isEmpty() ? index.data(Qt::DisplayRole).toString() : read);
        }
        return shown;
    }

    static bool showActive(QWidget& view)
    {
        view.resize(1000, 700);
        view.show();
        view.activateWindow();
        return QTest::qWaitForWindowActive(&view);
    }

    monitortest::MonitorHarness harness;
    SystemMonitor& monitor = harness.start(false);
    QList<ProcessDetail> processes;
    NoDialogs dialogs;
};

} // namespace

TEST_F(ProcessTableReadingTest, TheCellAReaderWasToldOfReadsItsProcessThroughRefreshes)
{
    ExtendedProcessView view(monitor, dialogs);
    ASSERT_TRUE(showActive(view));
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    QTableView* table = view.individualTable();
    table->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    QCoreApplication::sendPostedEvents();
    const qint64 pid = table->currentIndex().data(ProcessTableModel::PidRole).toLongLong();
    QAccessibleInterface* told = toldCell(reader, table);
    ASSERT_TRUE(told);
    const QAccessible::Id id = QAccessible::uniqueId(told);
    const QString name = told->text(QAccessible::Name);
    const int toldRow = told->tableCellInterface()->rowIndex();
    ASSERT_EQ(toldRow, table->currentIndex().row());
    ASSERT_FALSE(name.isEmpty());

    // Samples re-sort the rows, and processes come and go, before the
    // reader asks; the last one moves the row out of the view.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        for (ProcessDetail& p : processes)
            p.cpuUsage = p.id == pid ? (round == 3 ? -1.0 : 7.0) : double((p.id * (round + 3)) % 23) + 1;
        processes.removeAt(round * 3 + 10);
        processes.append(process(2000 + round, QStringLiteral("newcomer-%1").arg(round).toUtf8().constData(), 5, 1));
        publish();
        const int row = table->currentIndex().row();
        ASSERT_EQ(table->currentIndex().data(ProcessTableModel::PidRole).toLongLong(), pid);

        QAccessibleInterface* cell = QAccessible::accessibleInterface(id);
        ASSERT_TRUE(cell) << "the cell the reader was told of is gone";
        EXPECT_TRUE(cell->isValid());
        EXPECT_EQ(cell->text(QAccessible::Name), name);
        // The row keeps the number the reader was told while it reads it.
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), toldRow);
        EXPECT_EQ(rowRead(cell), rowShown(table, row));
        EXPECT_FALSE(rowRead(cell).contains(QString()));
        // Readers pass over cells that are not shown: the keyboard's row
        // counts as shown wherever it went.
        QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(table)->tableInterface();
        for (int column = 0; column < cells->columnCount(); ++column)
            EXPECT_FALSE(cells->cellAt(toldRow, column)->state().invisible) << column;
        // The table hands out that same cell for the row now.
        QAccessibleInterface* tableInterface = QAccessible::queryAccessibleInterface(table);
        EXPECT_EQ(tableInterface->focusChild(), cell);
        EXPECT_EQ(tableInterface->child(tableInterface->indexOfChild(cell)), cell);
    }

    // A process that ends takes its cells along; the rest read on.
    processes.erase(std::remove_if(processes.begin(), processes.end(), [pid](const ProcessDetail& p) { return p.id == pid; }),
                    processes.end());
    publish();
    EXPECT_FALSE(QAccessible::accessibleInterface(id));
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(table)->focusChild();
    ASSERT_TRUE(now);
    EXPECT_EQ(rowRead(now), rowShown(table, table->currentIndex().row()));
}

TEST_F(ProcessTableReadingTest, EachMoveReadsItsOwnRowWholeWhileSamplesMoveTheRowsBetweenTheReadersQuestions)
{
    ExtendedProcessView view(monitor, dialogs);
    ASSERT_TRUE(showActive(view));
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    QTableView* table = view.individualTable();
    const int nameColumn = static_cast<ProcessTableModel*>(table->model())->columnOf(ProcessSortKey::name);
    table->setFocus(Qt::TabFocusReason);
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(table, Qt::Key_Down);

    // Samples add a process above the keyboard's row or take one away, so
    // that the rows move by one; processes come and go below it too.
    int newcomer = 3000;
    const auto sample = [&](int round) {
        const qint64 current = table->currentIndex().data(ProcessTableModel::PidRole).toLongLong();
        if (round % 2 == 0) {
            const QByteArray name = QStringLiteral("newcomer-%1").arg(newcomer).toUtf8();
            processes.prepend(process(newcomer, name.constData(), 90, 1));
            ++newcomer;
        } else {
            const auto above = std::find_if(processes.begin(), processes.end(),
                                            [current](const ProcessDetail& p) { return p.id != current; });
            processes.erase(above);
        }
        processes.append(process(newcomer, QStringLiteral("late-%1").arg(newcomer).toUtf8().constData(), 0, 1));
        ++newcomer;
        publish();
    };

    int lastRow = -1;
    int round = 0;
    for (Qt::Key key : { Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down,
                         Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Home, Qt::Key_Down, Qt::Key_Down }) {
        SCOPED_TRACE(round);
        sample(round++);
        reader.clear();
        QTest::keyClick(table, key);
        const qint64 pid = table->currentIndex().data(ProcessTableModel::PidRole).toLongLong();
        QAccessibleInterface* told = toldCell(reader, table);
        ASSERT_TRUE(told) << reader.describe().join(QLatin1Char('\n')).toStdString();

        // The reader finds the row's number: a row that is not the one it
        // read before has another number. A sample comes, and it asks again.
        const int first = rowAsked(table, told);
        EXPECT_NE(first, lastRow) << "taken for the row before: the cell read alone";
        sample(round++);
        const int row = rowAsked(table, told);
        EXPECT_EQ(row, first);
        // Then the cells of that row, with samples between its questions.
        QStringList read;
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            read << cellAsked(table, row, column);
            sample(round++);
        }
        const int shown = static_cast<ProcessTableModel*>(table->model())->rowOf(QVariant::fromValue<qint64>(pid));
        ASSERT_GE(shown, 0);
        EXPECT_EQ(read, rowShown(table, shown));
        // The keyboard's cell alone names the process too.
        EXPECT_EQ(told->text(QAccessible::Name), read.value(nameColumn));
        // And notes where it is for the next move.
        lastRow = rowAsked(table, told);
    }
}

TEST_F(ProcessTableReadingTest, ArrivingInTheTableAfterSwitchingTheViewReadsTheCurrentRow)
{
    ExtendedProcessView view(monitor, dialogs);
    ASSERT_TRUE(showActive(view));
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    auto* combined = view.findChild<QPushButton*>(QStringLiteral("processes.mode.Combined"));
    auto* individual = view.findChild<QPushButton*>(QStringLiteral("processes.mode.Individual"));

    // In Individual first, then Combined and back, with samples between
    // that move the keyboard's row to the far end of the table.
    view.individualTable()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view.individualTable(), Qt::Key_Down);
    const qint64 pid = view.individualTable()->currentIndex().data(ProcessTableModel::PidRole).toLongLong();
    for (QPushButton* mode : { combined, individual, combined, individual }) {
        SCOPED_TRACE(mode->text().toStdString());
        mode->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mode, Qt::Key_Space);
        for (ProcessDetail& p : processes)
            p.cpuUsage = p.id == pid ? -1.0 : double((p.id * 7) % 29) + 1;
        processes.removeAt(3);
        publish();
        QTableView* table = mode == combined ? view.combinedTable() : view.individualTable();
        ASSERT_TRUE(table->isVisible());
        reader.clear();
        // The keyboard arrives by Tab.
        table->setFocus(Qt::TabFocusReason);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(table->currentIndex().isValid());
        // The last word readers get is the current row, and it reads whole.
        QAccessibleInterface* told = toldCell(reader, table);
        ASSERT_TRUE(told) << reader.describe().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(reader.events().back().type, QAccessible::Focus);
        EXPECT_EQ(reader.events().back().child, QAccessible::queryAccessibleInterface(table)->indexOfChild(told));
        EXPECT_EQ(told->tableCellInterface()->rowIndex(), table->currentIndex().row());
        EXPECT_EQ(rowRead(told), rowShown(table, table->currentIndex().row()));
        // The row the keyboard arrived on shows.
        EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(table->currentIndex()).center()));
    }
}

TEST_F(ProcessTableReadingTest, AfterANewSearchTheKeyboardArrivesOnTheFirstRowAndItIsRead)
{
    ExtendedProcessView view(monitor, dialogs);
    ASSERT_TRUE(showActive(view));
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    QTableView* table = view.individualTable();
    const int nameColumn = static_cast<ProcessTableModel*>(table->model())->columnOf(ProcessSortKey::name);
    auto* search = view.findChild<QLineEdit*>(QStringLiteral("processes.search"));
    ASSERT_TRUE(search);
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Down);

    // Searches that share no process with the one before: the rows the
    // keyboard was on all go.
    for (const QString& text : { QStringLiteral("worker-1"), QStringLiteral("worker-2"), QStringLiteral("worker-33") }) {
        SCOPED_TRACE(text.toStdString());
        // The window the menu before left.
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        search->setFocus(Qt::TabFocusReason);
        search->setText(text);
        ASSERT_GT(table->model()->rowCount(), 0);
        reader.clear();
        table->setFocus(Qt::TabFocusReason);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The keyboard is on the first row, on its name, and readers hear it.
        ASSERT_TRUE(table->currentIndex().isValid());
        EXPECT_EQ(table->currentIndex().row(), 0);
        EXPECT_EQ(table->currentIndex().column(), nameColumn);
        EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
        QAccessibleInterface* told = toldCell(reader, table);
        ASSERT_TRUE(told) << reader.describe().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rowRead(told), rowShown(table, 0));
        // The Menu key opens the row's menu.
        QTest::keyClick(table, Qt::Key_Menu);
        auto* menu = view.findChild<QMenu*>(QStringLiteral("processes.rowMenu"));
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->isVisible());
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The same in the combined table, where typing a name has moved the
    // keyboard before.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    search->setText(QStringLiteral("worker-1"));
    view.model().setViewMode(ProcessViewMode::combined);
    QTableView* groups = view.combinedTable();
    ASSERT_TRUE(groups->isVisible());
    groups->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(groups, QStringLiteral("worker-12"));
    ASSERT_TRUE(groups->currentIndex().isValid());
    for (const QString& text : { QStringLiteral("worker-2"), QStringLiteral("worker-33") }) {
        SCOPED_TRACE(text.toStdString());
        search->setFocus(Qt::TabFocusReason);
        search->setText(text);
        ASSERT_GT(groups->model()->rowCount(), 0);
        reader.clear();
        groups->setFocus(Qt::TabFocusReason);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(groups->currentIndex().isValid());
        EXPECT_EQ(groups->currentIndex().row(), 0);
        QAccessibleInterface* told = toldCell(reader, groups);
        ASSERT_TRUE(told) << reader.describe().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rowRead(told), rowShown(groups, 0));
    }
    search->setText(QStringLiteral("worker-33"));
    view.model().setViewMode(ProcessViewMode::individual);

    // While the keyboard is in the table, its rows all go and others come.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    table->setFocus(Qt::TabFocusReason);
    const QList<ProcessDetail> all = processes;
    processes.clear();
    publish();
    ASSERT_EQ(table->model()->rowCount(), 0);
    ASSERT_FALSE(table->currentIndex().isValid());
    reader.clear();
    processes = all;
    publish();
    ASSERT_GT(table->model()->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->currentIndex().isValid(); }));
    EXPECT_EQ(table->currentIndex().row(), 0);
    QAccessibleInterface* told = toldCell(reader, table);
    ASSERT_TRUE(told) << reader.describe().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rowRead(told), rowShown(table, 0));

    // Return opens the row's page.
    const qint64 first = table->currentIndex().data(ProcessTableModel::PidRole).toLongLong();
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_TRUE(view.detailPage());
    EXPECT_EQ(view.model().selectedProcessID(), first);
}

// When the process under the keyboard ends, the keyboard goes on to the
// row next to it the way it was moving: down after Down, Page Down and
// End, up after Up, Page Up and Home (the other way where there is no row
// that way). Nothing opens or is chosen, readers hear the row it landed on
// once, whole, and the next key moves on from there.
TEST_F(ProcessTableReadingTest, WhenTheKeyboardsProcessEndsItLandsOnTheNextRowItsWayAndThatRowIsReadOnce)
{
    ExtendedProcessView view(monitor, dialogs);
    ASSERT_TRUE(showActive(view));
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    const struct {
        const char* what;
        ProcessViewMode mode;
        QList<Qt::Key> keys;
        int landing; // the row the keyboard lands on, from the ended one's place
    } cases[] = {
        { "Down", ProcessViewMode::individual, { Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down }, +1 },
        { "Up", ProcessViewMode::individual, { Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up }, -1 },
        { "Page Down", ProcessViewMode::individual, { Qt::Key_Home, Qt::Key_PageDown }, +1 },
        { "Page Up", ProcessViewMode::individual, { Qt::Key_End, Qt::Key_PageUp }, -1 },
        { "Home", ProcessViewMode::individual, { Qt::Key_Down, Qt::Key_Home }, +1 },
        { "End", ProcessViewMode::individual, { Qt::Key_End }, -1 },
        { "Up among groups", ProcessViewMode::combined,
          { Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up }, -1 },
        { "Down among groups", ProcessViewMode::combined, { Qt::Key_Home, Qt::Key_Down, Qt::Key_Down }, +1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view.model().setViewMode(c.mode);
        QTableView* table = c.mode == ProcessViewMode::individual ? view.individualTable() : view.combinedTable();
        ASSERT_TRUE(table->isVisible());
        table->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : c.keys)
            QTest::keyClick(table, key);
        // What readers are told of the keys and the arrival.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QModelIndex current = table->currentIndex();
        ASSERT_TRUE(current.isValid());
        ASSERT_GE(current.row() + 2 * c.landing, 0);
        const qint64 ending = current.data(ProcessTableModel::PidRole).toLongLong();
        const qint64 landing = table->model()->index(current.row() + c.landing, 0).data(ProcessTableModel::PidRole).toLongLong();
        const qint64 beyond =
            table->model()->index(current.row() + 2 * c.landing, 0).data(ProcessTableModel::PidRole).toLongLong();

        reader.clear();
        processes.erase(std::remove_if(processes.begin(), processes.end(),
                                       [ending](const ProcessDetail& p) { return p.id == ending; }),
                        processes.end());
        publish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return toldCell(reader, table) != nullptr; }))
            << reader.describe().join(QLatin1Char('\n')).toStdString();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(table->currentIndex().data(ProcessTableModel::PidRole).toLongLong(), landing);
        EXPECT_FALSE(view.detailPage());
        EXPECT_FALSE(view.model().selectedProcessID());

        // Readers hear of one row: the one the keyboard is on, whole.
        const auto told = std::count_if(reader.events().cbegin(), reader.events().cend(), [table](const auto& event) {
            return event.object == table
                && (event.type == QAccessible::Focus || event.type == QAccessible::SelectionAdd
                    || event.type == QAccessible::Selection);
        });
        EXPECT_EQ(told, 1) << reader.describe().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rowRead(toldCell(reader, table)), rowShown(table, table->currentIndex().row()));
        if (c.mode == ProcessViewMode::individual) {
            EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
        }

        // The same key moves on from there.
        QTest::keyClick(table, c.keys.last());
        if (c.keys.last() == Qt::Key_Up || c.keys.last() == Qt::Key_Down) {
            EXPECT_EQ(table->currentIndex().data(ProcessTableModel::PidRole).toLongLong(), beyond);
        }
    }
}

// A group whose count changes (one of its processes ended, another came)
// is the same row: the keyboard and the selection stay on it, and readers
// are told nothing new.
TEST_F(ProcessTableReadingTest, TheKeyboardStaysOnAGroupWhoseCountChanges)
{
    for (int i = 0; i < 3; ++i)
        processes.append(process(3000 + i, "sleep", 0.5, 0.1));
    publish();
    ExtendedProcessView view(monitor, dialogs);
    ASSERT_TRUE(showActive(view));
    ReaderListening reader;
    view.model().setViewMode(ProcessViewMode::combined);
    QTableView* table = view.combinedTable();
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_End);
    QTest::keyClick(table, Qt::Key_Up);
    QTest::keyClicks(table, QStringLiteral("sleep"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(table->currentIndex().data(ProcessTableModel::IdRole).toString(), QStringLiteral("sleep  \u00D73"));

    for (const auto& [change, id] : { std::pair { -1, "sleep  \u00D72" }, std::pair { +2, "sleep  \u00D74" } }) {
        SCOPED_TRACE(id);
        reader.clear();
        if (change < 0) {
            processes.removeLast();
        } else {
            for (int i = 0; i < change; ++i)
                processes.append(process(3100 + i, "sleep", 0.5, 0.1));
        }
        publish();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(table->currentIndex().data(ProcessTableModel::IdRole).toString(), QString::fromUtf8(id));
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().data(ProcessTableModel::IdRole).toString(), QString::fromUtf8(id));
        EXPECT_EQ(view.model().selectedGroupName(), QString::fromUtf8(id));
        EXPECT_EQ(toldCell(reader, table), nullptr) << reader.describe().join(QLatin1Char('\n')).toStdString();
    }
}

// Same-named processes sorted by name, while a short one of that name
// starts and ends under the keyboard as it goes up them: every Up takes
// the keyboard higher, and it reaches the top.
TEST_F(ProcessTableReadingTest, UpAndDownGoOnThroughSameNamedProcessesWhileShortOnesComeAndGo)
{
    processes.clear();
    processes.append(process(400, "alpha", 0, 1));
    for (int i = 0; i < 6; ++i)
        processes.append(process(500 + i, "sleep", 0, 0.1));
    for (int i = 0; i < 5; ++i)
        processes.append(process(600 + i, QStringLiteral("zeta-%1").arg(i).toUtf8().constData(), 0, 1));
    publish();
    ExtendedProcessView view(monitor, dialogs);
    ASSERT_TRUE(showActive(view));
    ReaderListening reader;
    view.model().clickColumn(ProcessSortKey::name);
    QTableView* table = view.individualTable();
    const auto pidAt = [table](int row) {
        return table->model()->index(row, 0).data(ProcessTableModel::PidRole).toLongLong();
    };
    QList<qint64> listed;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        listed << pidAt(row);
    ASSERT_EQ(listed.mid(0, 8), (QList<qint64> { 400, 500, 501, 502, 503, 504, 505, 600 }));
    table->setFocus(Qt::TabFocusReason);

    for (Qt::Key key : { Qt::Key_Up, Qt::Key_Down }) {
        SCOPED_TRACE(key == Qt::Key_Up ? "Up" : "Down");
        QTest::keyClick(table, key == Qt::Key_Up ? Qt::Key_End : Qt::Key_Home);
        const int step = key == Qt::Key_Up ? -1 : 1;
        int place = static_cast<int>(listed.indexOf(table->currentIndex().data(ProcessTableModel::PidRole).toLongLong()));
        qint64 shortLived = 900;
        for (int press = 0; press < 12 && place != (step < 0 ? 0 : listed.size() - 1); ++press) {
            SCOPED_TRACE(press);
            // A short "sleep" starts beside the others (after them: it has
            // the highest number), the key is pressed, and it ends.
            processes.append(process(shortLived++, "sleep", 0, 0.1));
            publish();
            QTest::keyClick(table, key);
            processes.removeLast();
            publish();
            const qint64 now = table->currentIndex().data(ProcessTableModel::PidRole).toLongLong();
            const int reached = static_cast<int>(listed.indexOf(now));
            ASSERT_GE(reached, 0);
            EXPECT_EQ(reached, place + step) << "the keyboard went from " << place << " to " << reached;
            place = reached;
            // Rows with one name and equal figures keep their order.
            for (int row = 0; row < table->model()->rowCount(); ++row)
                ASSERT_EQ(pidAt(row), listed[row]);
        }
        EXPECT_EQ(place, step < 0 ? 0 : listed.size() - 1);
    }
}

} // namespace processtablereadingtest
