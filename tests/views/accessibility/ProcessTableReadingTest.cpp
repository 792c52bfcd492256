// A screen reader told that the keyboard is on a row of All Processes asks
// for that row's cells a moment later: by then a sample may have re-sorted
// the table, added processes and removed others. Whatever the refresh did,
// the cell it was told of still reads its process, and the row reads whole.
#include "monitoring/MonitorHarness.h"
#include "support/ReaderListening.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/processes/ProcessDialogs.h"
#include "views/processes/ProcessTableModel.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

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
    ASSERT_EQ(told->tableCellInterface()->rowIndex(), table->currentIndex().row());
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
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
        EXPECT_EQ(rowRead(cell), rowShown(table, row));
        EXPECT_FALSE(rowRead(cell).contains(QString()));
        // Readers pass over cells that are not shown: the keyboard's row
        // counts as shown wherever it went.
        QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(table)->tableInterface();
        for (int column = 0; column < cells->columnCount(); ++column)
            EXPECT_FALSE(cells->cellAt(row, column)->state().invisible) << column;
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

} // namespace processtablereadingtest
