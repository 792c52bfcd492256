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
#include "views/kit/AccessibleNotices.h"
#include "views/kit/ProcessNameLabel.h"
#include "../../../bench/BusyMachine.h"

#include <QAccessibleInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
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

namespace {

// A card that readers read as one element: what is drawn inside it they
// cannot come to.
class OneElementCard final : public QWidget, public AccessibleElement {
public:
    QString accessibleText() const override { return QStringLiteral("CPU, 38%"); }
};

// A page of rows, each a label and a check box, as a section of a window is.
QWidget* pageOfRows(int rows)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    for (int i = 0; i < rows; ++i) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
        line->addWidget(new QCheckBox(QStringLiteral("Option %1").arg(i)));
        column->addWidget(row);
    }
    return page;
}

std::vector<ReaderListening::Event> ofType(const ReaderListening& reader, QAccessible::Event type)
{
    std::vector<ReaderListening::Event> found;
    for (const ReaderListening::Event& event : reader.events())
        if (event.type == type)
            found.push_back(event);
    return found;
}

} // namespace

// A page that comes or goes is one notice, not one for each of its widgets:
// readers read what it holds as they come to it. A widget shown or hidden
// on its own, within what shows, is told; the states of a hidden one, and
// the texts of one inside an element that stands for it, are not.
TEST(ReaderNotices, APageThatComesOrGoesIsOneNotice)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* card = new OneElementCard;
    auto* figure = new QLabel(QStringLiteral("38%"), card);
    column->addWidget(card);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A reader that connects takes what shows as shown.
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());

    QWidget* page = pageOfRows(20);
    auto* option = page->findChild<QCheckBox*>();
    option->setChecked(true); // built before it shows: nothing is told
    column->addWidget(page);
    page->show();
    EXPECT_EQ(ofType(reader, QAccessible::ObjectShow).size(), 1u) << listed(reader);
    ASSERT_FALSE(ofType(reader, QAccessible::ObjectShow).empty());
    EXPECT_EQ(ofType(reader, QAccessible::ObjectShow).front().object, page);
    EXPECT_TRUE(ofType(reader, QAccessible::StateChanged).empty()) << listed(reader);

    // One row hidden and shown again within the page: told, once each.
    reader.clear();
    QWidget* row = option->parentWidget();
    row->hide();
    row->show();
    ASSERT_EQ(reader.count(), 2) << listed(reader);
    EXPECT_EQ(reader.events()[0].type, QAccessible::ObjectHide);
    EXPECT_EQ(reader.events()[1].type, QAccessible::ObjectShow);
    EXPECT_EQ(reader.events()[1].object, row);

    // The page goes: one notice; what changes in it meanwhile tells nothing.
    reader.clear();
    page->hide();
    option->setChecked(false);
    EXPECT_EQ(reader.count(), 1) << listed(reader);
    EXPECT_EQ(reader.events()[0].type, QAccessible::ObjectHide);
    EXPECT_EQ(reader.events()[0].object, page);

    // A window that opens tells of itself, not of each widget in it.
    reader.clear();
    std::unique_ptr<QWidget> dialog(pageOfRows(10));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    ASSERT_EQ(ofType(reader, QAccessible::ObjectShow).size(), 1u) << listed(reader);
    EXPECT_EQ(ofType(reader, QAccessible::ObjectShow).front().object, dialog.get());

    // The figure drawn inside the card is read with the card.
    reader.clear();
    figure->setText(QStringLiteral("97%"));
    EXPECT_TRUE(reader.events().empty()) << listed(reader);
}

// A figure that follows the sampling, away from the keyboard, is told once
// in a while: its first change at once, the next ones together once its
// quiet time is over, with the text it has then, or as soon as the keyboard
// comes to it. What changes for a step of the user is told at once.
TEST(ReaderNotices, AFigureThatFollowsTheSamplingIsToldOnceInAWhile)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* figure = new QLabel(QStringLiteral("CPU 10%"));
    auto* row = new QPushButton(QStringLiteral("compiler, 80%"));
    auto* other = new QPushButton(QStringLiteral("Refresh"));
    column->addWidget(figure);
    column->addWidget(row);
    column->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    const auto sampled = [](const std::function<void()>& change) {
        AccessibleNotices::LiveRefresh following;
        change();
    };
    const auto namesOf = [&reader](const QObject* object) {
        QStringList names;
        for (const ReaderListening::Event& event : reader.events())
            if (event.type == QAccessible::NameChanged && event.object == object)
                names << event.name;
        return names;
    };

    sampled([&] { figure->setText(QStringLiteral("CPU 11%")); });
    sampled([&] { figure->setText(QStringLiteral("CPU 12%")); });
    sampled([&] { figure->setText(QStringLiteral("CPU 13%")); });
    EXPECT_EQ(namesOf(figure), QStringList { QStringLiteral("CPU 11%") }) << listed(reader);
    AccessibleNotices::tellHeld(); // the quiet time is over
    EXPECT_EQ(namesOf(figure), (QStringList { QStringLiteral("CPU 11%"), QStringLiteral("CPU 13%") }))
        << listed(reader);
    // Back to what readers were told: nothing is news.
    reader.clear();
    sampled([&] { figure->setText(QStringLiteral("CPU 14%")); });
    sampled([&] { figure->setText(QStringLiteral("CPU 13%")); });
    AccessibleNotices::tellHeld();
    EXPECT_TRUE(namesOf(figure).isEmpty()) << listed(reader);

    // For a step of the user, at once.
    figure->setText(QStringLiteral("CPU 15%"));
    EXPECT_EQ(namesOf(figure), QStringList { QStringLiteral("CPU 15%") }) << listed(reader);

    // The keyboard comes to a row held back: readers hear its figure first.
    reader.clear();
    sampled([&] { row->setText(QStringLiteral("compiler, 81%")); });
    sampled([&] { row->setText(QStringLiteral("compiler, 82%")); });
    row->setFocus();
    QStringList order;
    for (const ReaderListening::Event& event : reader.events())
        if (event.object == row && (event.type == QAccessible::NameChanged || event.type == QAccessible::Focus))
            order << QStringLiteral("%1 %2").arg(event.type == QAccessible::Focus ? "focus" : "name", event.name);
    EXPECT_EQ(order, (QStringList { QStringLiteral("name compiler, 81%"), QStringLiteral("name compiler, 82%"),
                                    QStringLiteral("focus compiler, 82%") }))
        << listed(reader);
    // Where the keyboard is, each change at once.
    reader.clear();
    sampled([&] { row->setText(QStringLiteral("compiler, 83%")); });
    EXPECT_EQ(namesOf(row), QStringList { QStringLiteral("compiler, 83%") }) << listed(reader);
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

// A step of the keyboard in the sidebar: readers hear the row at once, and
// the page is built once the step is done, a few notices in all: the page
// that went, the one that came, and what its loads show. Steps quicker than
// the program build only the last page, and each row is told.
TEST_F(CenterNotices, AStepInTheSidebarIsTheRowAtOnceAndThePageInAFewNotices)
{
    center.show(monitor);
    CorvantaCenterView* root = center.rootView();
    centertest::waitForSection(root->detailView());
    root->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->window()));
    QListWidget* list = root->sidebar()->list();
    list->setFocus(Qt::TabFocusReason);
    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    centertest::settle();

    for (const auto& [key, row] : { std::pair { Qt::Key_Down, "Incidents" }, std::pair { Qt::Key_Down, "History" },
                                    std::pair { Qt::Key_Down, "Sessions" }, std::pair { Qt::Key_Up, "History" } }) {
        SCOPED_TRACE(row);
        reader.clear();
        QPointer<QWidget> before = root->detailView();
        QTest::keyClick(list, key);
        // The row first, with the page still to come.
        EXPECT_TRUE(root->isBuildPending());
        const auto focus = ofType(reader, QAccessible::Focus);
        ASSERT_FALSE(focus.empty()) << listed(reader);
        EXPECT_EQ(focus.back().name, QString::fromLatin1(row));
        EXPECT_TRUE(ofType(reader, QAccessible::ObjectShow).empty()) << listed(reader);
        centertest::waitForChosenSection(root);
        centertest::waitForSection(root->detailView());

        const auto hides = ofType(reader, QAccessible::ObjectHide);
        ASSERT_FALSE(hides.empty()) << listed(reader);
        EXPECT_EQ(hides.front().object, before.data());
        const auto shows = ofType(reader, QAccessible::ObjectShow);
        ASSERT_FALSE(shows.empty()) << listed(reader);
        EXPECT_EQ(shows.front().object, root->detailView());
        // The page, and what its loads show: none of its widgets one by one
        // (each step of a page told widget by widget was forty and more).
        EXPECT_LE(shows.size(), 4u) << listed(reader);
        EXPECT_LE(hides.size(), 4u) << listed(reader);
        EXPECT_LE(reader.count(), 20) << listed(reader);
    }

    // Three steps before the program comes round to building: the last page
    // alone is built, and every row was told.
    reader.clear();
    const int builds = root->detailBuildCount();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    centertest::waitForChosenSection(root);
    EXPECT_EQ(root->detailBuildCount(), builds + 1);
    EXPECT_EQ(root->shownSection(), CorvantaCenterSection::settings);
    QStringList rows;
    for (const auto& focus : ofType(reader, QAccessible::Focus))
        rows << focus.name;
    EXPECT_EQ(rows, (QStringList { QStringLiteral("Sessions"), QStringLiteral("Processes"), QStringLiteral("Settings") }))
        << listed(reader);
}

} // namespace readernoticestest
