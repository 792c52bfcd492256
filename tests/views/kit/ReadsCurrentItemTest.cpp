// A list or table that reads its current row as the keyboard arrives.
#include "support/AccessibleEventLog.h"
#include "views/kit/ReadsCurrentItem.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

using testsupport::AccessibleEventLog;

namespace {

// Waits until everything posted before now has been handled.
void settle(QObject* context)
{
    bool reached = false;
    QMetaObject::invokeMethod(context, [&reached] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&reached] { return reached; }, 5000));
}

void activate(QWidget& window)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace

// Its window coming back gives the table the keyboard again: the table stays
// where the wheel left it, far from its current row, with or without a
// reader, and a reader hears the row.
TEST(ReadsCurrentItemTest, ATableTakingTheKeyboardAgainKeepsItsScrollAndSaysItsCurrentRow)
{
    QWidget window;
    window.resize(300, 200);
    auto* table = new ReadsCurrentItem<QTableView>;
    QStandardItemModel model(200, 2);
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            model.setItem(row, column, new QStandardItem(QStringLiteral("row %1 column %2").arg(row).arg(column)));
    table->setModel(&model);
    (new QVBoxLayout(&window))->addWidget(table);
    window.show();
    ASSERT_NO_FATAL_FAILURE(activate(window));
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(model.index(3, 0));
    QWidget other;
    other.show();

    for (const bool reading : { false, true }) {
        SCOPED_TRACE(reading ? "with a reader" : "without a reader");
        std::optional<AccessibleEventLog> log;
        if (reading)
            log.emplace();
        QScrollBar* scroll = table->verticalScrollBar();
        scroll->setValue(scroll->maximum() - 1);
        const int scrolled = scroll->value();
        ASSERT_GT(scrolled, 0);
        ASSERT_NO_FATAL_FAILURE(activate(other));
        ASSERT_FALSE(table->hasFocus());
        ASSERT_NO_FATAL_FAILURE(activate(window));
        ASSERT_TRUE(table->hasFocus());
        if (reading) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return log->lastFocus().has_value(); }, 5000));
            EXPECT_EQ(log->lastFocus()->object, table);
            EXPECT_EQ(log->lastFocus()->name, QStringLiteral("row 3 column 0"));
        }
        ASSERT_NO_FATAL_FAILURE(settle(table));
        EXPECT_EQ(scroll->value(), scrolled);
        EXPECT_EQ(table->currentIndex(), model.index(3, 0));
    }
}
