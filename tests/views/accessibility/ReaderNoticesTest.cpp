// What a screen reader is told as texts change: a change of a widget's name,
// description or value only while the widget is shown and only when the text
// is new to the reader. Qt 6.4 tells of every call that sets such a text, the
// same text again too, and of hidden widgets; a reader that falls behind
// throws away what is queued, the choice a key press made with the rest.
#include "app/SettingsFixture.h"
#include "support/ReaderListening.h"
#include "views/center/CenterSidebar.h"
#include "views/center/CenterTestSupport.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterView.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/incidents/TimelineTestSupport.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/ProcessNameLabel.h"
#include "../../../bench/BusyMachine.h"

#include <QAccessibleInterface>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>
#include <set>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace readernoticestest {

namespace {

using testsupport::ReaderListening;

std::string listed(const ReaderListening& reader)
{
    return reader.describe().join(QLatin1Char('\n')).toStdString();
}

// The notices of a text changing (name, description, value).
std::vector<ReaderListening::Event> textNotices(const ReaderListening& reader)
{
    std::vector<ReaderListening::Event> found;
    for (const ReaderListening::Event& event : reader.events()) {
        if (event.type == QAccessible::NameChanged || event.type == QAccessible::DescriptionChanged
            || event.type == QAccessible::ValueChanged)
            found.push_back(event);
    }
    return found;
}

bool isInside(const QObject* object, const QWidget* ancestor)
{
    for (; object; object = object->parent()) {
        if (object == ancestor)
            return true;
    }
    return false;
}

} // namespace

TEST(ReaderNotices, AWidgetTellsOnlyANewTextAndNothingWhileHidden)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Peak CPU"));
    auto* named = new QWidget;
    layout->addWidget(label);
    layout->addWidget(named);
    AccessibleElements::setName(named, QStringLiteral("Peak CPU, 97%"));
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());

    // Named as the window is built, before it shows: nothing is told.
    AccessibleElements::setName(named, QStringLiteral("Peak CPU, 98%"));
    AccessibleElements::setDescription(named, QStringLiteral("Over five minutes"));
    label->setText(QStringLiteral("Trigger"));
    EXPECT_TRUE(textNotices(reader).empty()) << listed(reader);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    reader.clear();

    // The texts it showed with, set again, by the kit or straight through Qt
    // (which tells of every call): nothing is news.
    AccessibleElements::setName(named, QStringLiteral("Peak CPU, 98%"));
    named->setAccessibleName(QStringLiteral("Peak CPU, 98%"));
    named->setAccessibleDescription(QStringLiteral("Over five minutes"));
    EXPECT_TRUE(textNotices(reader).empty()) << listed(reader);

    // A new text is told once, however often it is set.
    for (int i = 0; i < 3; ++i) {
        AccessibleElements::setName(named, QStringLiteral("Peak CPU, 100%"));
        named->setAccessibleName(QStringLiteral("Peak CPU, 100%"));
        label->setText(QStringLiteral("Recovered"));
        AccessibleElements::setDescription(named, QStringLiteral("Over six minutes"));
    }
    ASSERT_EQ(textNotices(reader).size(), 3u) << listed(reader);
    EXPECT_EQ(textNotices(reader)[0].name, QStringLiteral("Peak CPU, 100%"));
    EXPECT_EQ(textNotices(reader)[1].object, label);
    EXPECT_EQ(textNotices(reader)[2].type, QAccessible::DescriptionChanged);

    // Hidden, it takes its texts quietly; shown again, it reads as it is, and
    // a text it had before it was hidden is news again.
    named->hide();
    label->hide();
    reader.clear();
    AccessibleElements::setName(named, QStringLiteral("Peak CPU, 97%"));
    AccessibleElements::setName(named, QStringLiteral("Peak CPU, 100%"));
    label->setText(QStringLiteral("Trigger"));
    QAccessibleValueChangeEvent value(named, QStringLiteral("97%"));
    QAccessible::updateAccessibility(&value);
    EXPECT_TRUE(textNotices(reader).empty()) << listed(reader);
    named->show();
    label->show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), QStringLiteral("Trigger"));
    reader.clear();
    AccessibleElements::setName(named, QStringLiteral("Peak CPU, 97%"));
    ASSERT_EQ(textNotices(reader).size(), 1u) << listed(reader);
    EXPECT_EQ(textNotices(reader)[0].name, QStringLiteral("Peak CPU, 97%"));

    // A value is told as it changes, once.
    reader.clear();
    for (const char* shown : { "97%", "97%", "98%" }) {
        QAccessibleValueChangeEvent changed(named, QString::fromLatin1(shown));
        QAccessible::updateAccessibility(&changed);
    }
    EXPECT_EQ(textNotices(reader).size(), 2u) << listed(reader);
}

TEST(ReaderNotices, ANameOfMarksAroundNothingIsNoName)
{
    QWidget widget;
    AccessibleElements::setName(&widget, QStringLiteral("\u2068\u2069"));
    EXPECT_TRUE(widget.accessibleName().isEmpty());
    AccessibleElements::setDescription(&widget, QStringLiteral("\u2068\u2069"));
    EXPECT_TRUE(widget.accessibleDescription().isEmpty());
    // A process label without a process reads as nothing, not as the marks
    // that would set a name off.
    ProcessNameLabel label;
    label.resize(200, 30);
    label.show();
    EXPECT_TRUE(label.text().isEmpty());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name).isEmpty());
}

class TimelineNotices : public timelinetest::TimelineStore {
protected:
    void settle(IncidentTimelineView& view)
    {
        timelinetest::waitIdle(view.viewModel());
        QCoreApplication::processEvents();
        timelinetest::waitIdle(view.viewModel());
        QCoreApplication::sendPostedEvents();
    }

    SettingsFixture m_settings;
};

// One step of the time range that moves the selection to an incident whose
// figures are the same as the last one's: readers hear the choice, and of the
// evidence page only the time that differs, once.
TEST_F(TimelineNotices, AStepOfTheRangeTellsTheChoiceAndOnlyTheTextsThatChanged)
{
    using namespace timelinetest;
    for (const std::int64_t start : { kNow - 2 * kHour, kNow - 20 * kDay }) {
        seed().incident({ .startedAt = start, .endedAt = start + 300, .recoveryStartedAt = start + 200, .kind = "cpu",
                          .severity = 2, .topCPUProcess = QStringLiteral("cc1plus"), .topCPUUsage = 96,
                          .peakCPU = 97.4, .peakMemoryPressure = 48 });
    }
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    IncidentTimelineView view(store(), *m_settings.settings);
    view.resize(1120, 760);
    view.show();
    settle(view);
    auto* range = view.findChild<QComboBox*>(QStringLiteral("timeline.timeRange"));
    auto* list = view.findChild<QListView*>(QStringLiteral("timeline.incidentList"));
    auto* detail = view.findChild<QWidget*>(QStringLiteral("timeline.detailPane"));
    ASSERT_TRUE(range && list && detail);
    range->setFocus();
    QTest::keyClick(range, Qt::Key_End); // All time
    settle(view);
    // The older incident chosen: 30 days keeps it, 7 days does not.
    list->setCurrentIndex(list->model()->index(1, 0));
    settle(view);
    range->setFocus();
    QTest::keyClick(range, Qt::Key_Up);
    settle(view);
    ASSERT_EQ(range->currentText(), QStringLiteral("30 days"));

    reader.clear();
    QTest::keyClick(range, Qt::Key_Up);
    settle(view);
    ASSERT_EQ(range->currentText(), QStringLiteral("7 days"));
    ASSERT_EQ(list->currentIndex().row(), 0);

    std::vector<ReaderListening::Event> choice;
    std::vector<ReaderListening::Event> page;
    for (const ReaderListening::Event& event : textNotices(reader)) {
        if (event.object == range && event.type == QAccessible::ValueChanged)
            choice.push_back(event);
        else if (isInside(event.object, detail))
            page.push_back(event);
    }
    EXPECT_EQ(choice.size(), 1u) << listed(reader);
    ASSERT_EQ(page.size(), 1u) << listed(reader);
    EXPECT_EQ(page[0].object->objectName(), QStringLiteral("detail.timeRange"));
    EXPECT_LE(reader.count(), 12) << listed(reader);
}

// Ten quick presses in the drop-down, no pause for the page to follow:
// each choice is told, and nothing is told twice.
TEST_F(TimelineNotices, TenQuickPressesTellEveryChoice)
{
    using namespace timelinetest;
    for (const std::int64_t start : { kNow - 2 * kHour, kNow - 3 * kDay, kNow - 20 * kDay, kNow - 60 * kDay })
        seed().incident({ .startedAt = start, .endedAt = start + 300, .kind = "cpu", .severity = 2, .peakCPU = 90 });
    IncidentTimelineView view(store(), *m_settings.settings);
    view.resize(1120, 760);
    view.show();
    settle(view);
    auto* range = view.findChild<QComboBox*>(QStringLiteral("timeline.timeRange"));
    range->setFocus();
    QTest::keyClick(range, Qt::Key_End);
    settle(view);
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());

    QStringList chosen;
    for (const Qt::Key key : { Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up,
                               Qt::Key_Up, Qt::Key_Down, Qt::Key_Up }) {
        QTest::keyClick(range, key);
        chosen << range->currentText();
    }
    settle(view);
    QStringList told;
    for (const ReaderListening::Event& event : textNotices(reader)) {
        if (event.object == range && event.type == QAccessible::ValueChanged)
            told << QAccessible::queryAccessibleInterface(range)->text(QAccessible::Value);
    }
    EXPECT_EQ(told.size(), chosen.size()) << listed(reader);
    // Each text notice is of a text that differs from the last one told of it.
    std::map<std::pair<const QObject*, int>, QString> last;
    for (const ReaderListening::Event& event : textNotices(reader)) {
        if (event.type == QAccessible::ValueChanged || !event.object)
            continue;
        const auto key = std::make_pair(event.object.data(), int(event.type));
        EXPECT_TRUE(!last.count(key) || last[key] != event.name) << listed(reader);
        last[key] = event.name;
    }
}

class CenterNotices : public centertest::CenterWindowFixture {
protected:
    CenterNotices()
    {
        const QList<ProcessDetail> processes { centertest::process(11, "compiler", 80, 3),
                                               centertest::process(12, "browser", 10, 12) };
        monitor.allProcesses = processes;
        monitor.topCPU = SystemMonitor::leaders(processes, &ProcessDetail::cpuUsage);
        monitor.topRAM = SystemMonitor::leaders(processes, &ProcessDetail::ramUsage);
    }

    void choose(CorvantaCenterSection section)
    {
        CorvantaCenterView* root = center.rootView();
        root->sidebar()->setSelection(section);
        center.navigation().selection = section;
        centertest::settle();
        centertest::waitForSection(root->detailView());
        centertest::settle();
    }
};

// Opening the Center and choosing Overview again: the page is built before it
// shows, and readers are told of no name it was built with, only of what its
// loads changed once it was shown, and then of the figures that change, each
// once. The empty Sessions' hidden detail pane tells nothing.
TEST_F(CenterNotices, ThePagesTellNothingOfWhatTheyWereBuiltWithNorOfHiddenParts)
{
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    center.show(monitor);
    centertest::settle();
    centertest::waitForSection(center.rootView()->detailView());
    centertest::settle();

    const QStringList builtWith { QStringLiteral("CenterProcessRow"), QStringLiteral("CenterLinkButton"),
                                  QStringLiteral("CenterMetricCard"), QStringLiteral("ShrinkToFitLabel") };
    const auto checkOverview = [&] {
        for (const ReaderListening::Event& event : textNotices(reader)) {
            EXPECT_FALSE(event.type == QAccessible::NameChanged && builtWith.contains(event.className))
                << listed(reader);
        }
    };
    checkOverview();

    reader.clear();
    choose(CorvantaCenterSection::sessions);
    QWidget* sessions = center.rootView()->detailView();
    auto* detail = sessions->findChild<QWidget*>(QStringLiteral("sessions.detailScroll"));
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->isVisible());
    for (const ReaderListening::Event& event : textNotices(reader))
        EXPECT_FALSE(isInside(event.object, detail)) << listed(reader);

    reader.clear();
    choose(CorvantaCenterSection::overview);
    checkOverview();
    // Only texts its loads changed, each once.
    std::set<std::pair<const QObject*, int>> told;
    for (const ReaderListening::Event& event : textNotices(reader))
        EXPECT_TRUE(told.insert({ event.object.data(), int(event.type) }).second) << listed(reader);

    // The same figures again, once its charts are full: nothing is news.
    for (int i = 0; i < 70; ++i) {
        monitor.publish(benchmachine::readings(0));
        centertest::settle();
    }
    reader.clear();
    for (int i = 0; i < 3; ++i) {
        monitor.publish(benchmachine::readings(0));
        centertest::settle();
    }
    EXPECT_TRUE(textNotices(reader).empty()) << listed(reader);

    // Other figures: each text that shows them is told once.
    monitor.publish(benchmachine::readings(7));
    centertest::settle();
    EXPECT_FALSE(textNotices(reader).empty());
    told.clear();
    for (const ReaderListening::Event& event : textNotices(reader))
        EXPECT_TRUE(told.insert({ event.object.data(), int(event.type) }).second) << listed(reader);
}

} // namespace readernoticestest
