// What the program's live updates cost a connected screen reader: every
// accessible event makes the reader come back with a round of questions, so
// a cycle whose figures did not change sends none, a view that is hidden
// sends none, and a changed figure is told once, by the element that shows it.
#include "app/DashboardServices.h"
#include "support/ReaderListening.h"
#include "../../../bench/BusyMachine.h"

#include "platform/linux/LinuxStatusItem.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/DashboardActionLabel.h"
#include "views/kit/MetricCard.h"
#include "views/kit/SmartAlertBanner.h"
#include "views/processes/ExtendedProcessView.h"

#include <QCoreApplication>
#include <QImage>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace readercosttest {

namespace {

using testsupport::ReaderListening;

constexpr double GiB = benchmachine::GiB;

class NoSaveDialog final : public SaveFileDialog {
public:
    void ask(QWidget*, const Request&, std::function<void(const QString&)> done) override { done({}); }
};

// One cycle's readings of a steady machine (350 processes); `freeRam` moves
// one figure.
SystemMonitor::CycleResults readings(double freeRam = 6.2 * GiB)
{
    SystemMonitor::CycleResults r = benchmachine::readings(0);
    r.ram.available = freeRam;
    return r;
}

// Runs what the cycle left queued (deferred notices, relayouts).
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::string listed(const ReaderListening& reader)
{
    return reader.describe().join(QLatin1Char('\n')).toStdString();
}

class ReaderCostTest : public ::testing::Test, protected DashboardServices {
protected:
    ~ReaderCostTest() override
    {
        dashboard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The same readings until the histories are full and the leaders settle.
    void publishSteady(SystemMonitor& target)
    {
        for (int i = 0; i < 70; ++i) {
            target.publish(readings());
            settle();
        }
    }

    QuietNavigator navigator;
    NoSaveDialog saveDialog;
    std::unique_ptr<DashboardView> dashboard;
};

} // namespace

TEST_F(ReaderCostTest, StatusItemTellsItsNameOnlyWhenItChanged)
{
    LinuxStatusItem item;
    item.setLength(100);
    QString toolTip = QStringLiteral("CPU Load: 12%");
    item.setToolTipSource([&] { return toolTip; });
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());

    QImage title(10, 10, QImage::Format_ARGB32_Premultiplied);
    title.fill(Qt::transparent);
    const auto refresh = [&] {
        item.setTitle(title, QStringLiteral("\uFFFC 12%"), 40);
        item.refreshToolTip();
        settle();
    };
    refresh();
    reader.clear();
    for (int i = 0; i < 3; ++i)
        refresh();
    EXPECT_EQ(reader.count(), 0) << listed(reader);

    toolTip = QStringLiteral("CPU Load: 13%");
    refresh();
    refresh();
    ASSERT_EQ(reader.count(), 1) << listed(reader);
    EXPECT_EQ(reader.events().front().type, QAccessible::NameChanged);
    EXPECT_EQ(reader.events().front().name, toolTip);
}

TEST_F(ReaderCostTest, KitElementsTellANameOnlyWhenItReadsDifferently)
{
    QWidget window;
    SmartAlertBanner::Content alert;
    alert.title = QStringLiteral("High CPU detected");
    alert.message = QStringLiteral("System CPU reached 96%.");
    auto* banner = new SmartAlertBanner(alert, &window);
    MetricCard::Content disk;
    disk.label = QStringLiteral("Disk Available");
    disk.value = QStringLiteral("187 GB");
    auto* card = new MetricCard(disk, &window);
    auto* badge = new CapsuleBadge(&window);
    badge->setText(QStringLiteral("Normal"));
    auto* action = new DashboardActionLabel(QStringLiteral("clock"), NamedColor::Blue, QStringLiteral("History"),
                                            QStringLiteral("View past sessions"), &window);
    window.show();
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());

    // Each told once as a reader arrives, then only on a change.
    const auto refresh = [&] {
        banner->setContent(alert);
        card->setContent(disk);
        badge->setText(QStringLiteral("Normal"));
        action->setValues(QStringLiteral("clock"), NamedColor::Blue, QStringLiteral("History"),
                          QStringLiteral("View past sessions"));
        settle();
    };
    refresh();
    reader.clear();
    refresh();
    refresh();
    EXPECT_EQ(reader.count(), 0) << listed(reader);

    // The banner's message moves under the same title: the message is told, the title not again.
    alert.message = QStringLiteral("System CPU reached 97%.");
    refresh();
    ASSERT_EQ(reader.count(), 1) << listed(reader);
    EXPECT_EQ(reader.events().front().name, alert.message);
}

TEST_F(ReaderCostTest, DashboardTellsOnlyChangedFiguresAndNothingWhileClosed)
{
    for (const DashboardStyle style : DashboardStyles::allCases) {
        SCOPED_TRACE(DashboardStyles::rawValue(style).toStdString());
        dashboard = showDashboard(style, navigator, saveDialog);
        dashboard->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dashboard.get()));
        publishSteady(monitor);
        ReaderListening reader;
        ASSERT_TRUE(reader.isListening());
        // What a reader that connects is told: where the keyboard is.
        settle();
        reader.clear();

        monitor.publish(readings());
        settle();
        EXPECT_EQ(reader.count(), 0) << listed(reader);

        // One figure moves: the free memory.
        monitor.publish(readings(6.0 * GiB));
        settle();
        EXPECT_GT(reader.count(), 0) << "a changed figure is told";
        QSet<const QObject*> told;
        for (const ReaderListening::Event& event : reader.events())
            told.insert(event.object);
        EXPECT_EQ(told.size(), reader.count()) << "each element is told once:\n" << listed(reader);

        // Closed, it tells nothing however the figures move.
        dashboard->hide();
        settle();
        reader.clear();
        for (int i = 1; i <= 3; ++i) {
            monitor.publish(readings((6.0 - i * 0.3) * GiB));
            settle();
        }
        EXPECT_EQ(reader.count(), 0) << listed(reader);
        dashboard.reset();
        settle();
    }
}

TEST_F(ReaderCostTest, AllProcessesSendsNothingForTheSameList)
{
    publishSteady(monitor);
    ExtendedProcessView view(monitor);
    view.resize(1000, 700);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    publishSteady(monitor);
    ReaderListening reader;
    // What a reader that connects is told: where the keyboard is.
    settle();
    reader.clear();
    monitor.publish(readings());
    settle();
    EXPECT_EQ(reader.count(), 0) << listed(reader);
}

} // namespace readercosttest
