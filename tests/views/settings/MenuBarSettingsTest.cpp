// The Menu Bar tab: its sections and rows, the conditions on them, the
// labels, and the order list that only ever moves entries.
#include "SettingsViewFixture.h"
#include "support/AccessibleEventLog.h"

#include "views/settings/MenuBarOrderList.h"
#include "views/settings/MenuBarSettingsView.h"
#include "views/settings/SettingRow.h"
#include "views/settings/SettingSection.h"

#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace settingsview;

namespace {

// Gathers the titles in the order shownSections() returns them, so tests can compare the whole
// sequence at once and use indexOf to check which sections are neighbours.
QStringList titlesOf(const QList<SettingSection*>& sections)
{
    QStringList titles;
    for (SettingSection* s : sections)
        titles.append(s->title());
    return titles;
}

// metricLabel maps each known metric identifier to its display name, and matching is
// case-sensitive: "cpu" is not "CPU". Any identifier it does not know, including the empty one and
// "GPU", comes back unchanged.
TEST(MenuBarSettingsTest, MetricLabels)
{
    const std::pair<QString, QString> cases[] = {
        { "Memory", "Memory Pressure" }, { "Disk", "Disk Free" }, { "CPU", "CPU Load" }, { "RAM", "RAM Used" },
        { "Bluetooth", "Bluetooth Devices" }, { "Battery", "Battery" }, { "Network", "Network" },
        { "cpu", "cpu" }, { "", "" }, { "GPU", "GPU" },
    };
    for (const auto& [identifier, label] : cases)
        EXPECT_EQ(MenuBarSettingsView::metricLabel(identifier), label) << identifier.toStdString();
}

// holdLabel reads "Close immediately" for zero, negative zero, any negative value, minus infinity
// and NaN. Any other value is cut down to its whole part, so 2.9 prints "2 seconds". The singular
// is chosen from the raw value, not the cut one: 1 gives "1 second", but 1.5 gives "1 seconds".
// 1e20 prints in full, past what a 64-bit integer can hold.
TEST(MenuBarSettingsTest, HoldLabels)
{
    const std::pair<double, QString> cases[] = {
        { 0, "Close immediately" }, { -0.0, "Close immediately" }, { -3, "Close immediately" },
        { -std::numeric_limits<double>::infinity(), "Close immediately" },
        { std::numeric_limits<double>::quiet_NaN(), "Close immediately" },
        { 1, "1 second" }, { 2, "2 seconds" }, { 5, "5 seconds" }, { 10, "10 seconds" },
        { 0.5, "0 seconds" }, { 1.5, "1 seconds" }, { 2.9, "2 seconds" }, { 1e20, "100000000000000000000 seconds" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(MenuBarSettingsView::holdLabel(seconds), text) << seconds;
}

// With showNetwork on, six sections show in a fixed order, each placed strictly lower than the one
// before it and each showing its title in upper case. Row titles are collected across all sections
// into one flat list.
TEST(MenuBarSettingsTest, SectionsRowsAndDividers)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"menubar","showNetwork":true})");
    auto* page = qobject_cast<MenuBarSettingsView*>(fixture.makeView()->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(titlesOf(page->shownSections()),
              (QStringList { "Dashboard", "Appearance", "Space Saving", "Metrics Displayed", "Network Configuration",
                             "Ordering (Drag to Reorder)" }));
    QStringList rows;
    // Starts below any real position, so the first section always passes the strictly-increasing
    // check.
    int y = -1;
    for (SettingSection* section : page->shownSections()) {
        EXPECT_EQ(section->shownTitle(), section->title().toUpper());
        EXPECT_GT(section->y(), y);
        y = section->y();
        const QList<SettingRow*> sectionRows = section->rows();
        for (int i = 0; i < sectionRows.size(); ++i) {
            rows.append(sectionRows[i]->title());
            // A row has a divider exactly when another row follows it in the same section, so the
            // last row has none and a one-row section has none at all.
            EXPECT_EQ(sectionRows[i]->hasDivider(), i + 1 < sectionRows.size()) << sectionRows[i]->title().toStdString();
        }
    }
    EXPECT_EQ(rows, (QStringList { "Dashboard Style", "Menu Bar Style", "Corvanta Icon", "Metric Icons", "Graph Theme",
                                   "Graph Type", "Collapse To One Metric", "Stay Open For", "Always Visible Metric",
                                   "CPU Load", "CPU Graph", "RAM Usage", "Memory Pressure", "Disk Space",
                                   "Battery Visibility", "Bluetooth Devices", "Bluetooth Count", "Network Speed",
                                   "Speed Format", "Direction", "Display Style" }));
}

// With showNetwork absent from the stored settings, only five sections show. Clicking the toggle
// stores the preference and brings the network section back directly after "Metrics Displayed" and
// directly before the ordering section.
TEST(MenuBarSettingsTest, NetworkSectionOnlyWhileNetworkIsShown)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"menubar"})");
    auto* page = qobject_cast<MenuBarSettingsView*>(fixture.makeView()->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownSections().size(), 5);
    EXPECT_TRUE(page->networkSection()->isHidden());

    auto* network = control<QCheckBox>(page, QStringLiteral("showNetwork"));
    QTest::mouseClick(network, Qt::LeftButton);
    EXPECT_TRUE(fixture.settings->showNetwork.get());
    const QStringList withNetwork = titlesOf(page->shownSections());
    EXPECT_EQ(withNetwork.indexOf("Network Configuration"), withNetwork.indexOf("Metrics Displayed") + 1);
    EXPECT_EQ(withNetwork.indexOf("Ordering (Drag to Reorder)"), withNetwork.indexOf("Network Configuration") + 1);

    // Hidden again, the network preferences keep their values.
    fixture.settings->networkFormat = NetworkFormat::mbps;
    // The second click hides the section again. The format chosen while it was shown must survive,
    // both in memory and in the stored defaults.
    QTest::mouseClick(network, Qt::LeftButton);
    EXPECT_TRUE(page->networkSection()->isHidden());
    EXPECT_EQ(fixture.settings->networkFormat.get(), NetworkFormat::mbps);
    // The defaults hold the format as its display text, not as the enum's name.
    EXPECT_EQ(fixture.defaults->string("networkFormat"), "Mbps (Megabits)");
}

// The hold picker and the primary-metric picker follow collapseMenuBarMetrics. While it is off
// they are disabled but still visible, and they already show the stored value ("5 seconds").
// Turning it on and off again never resets what they hold.
TEST(MenuBarSettingsTest, CollapsePickersAreDisabledWhileNotCollapsing)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"menubar","menuBarExpandHoldSeconds":5})");
    QWidget* page = fixture.makeView()->currentPage();
    auto* hold = control<ChoicePicker>(page, QStringLiteral("menuBarExpandHoldSeconds"));
    auto* primary = control<ChoicePicker>(page, QStringLiteral("primaryMenuBarMetric"));
    EXPECT_FALSE(hold->isEnabled());
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_TRUE(hold->isVisible());
    EXPECT_EQ(hold->currentText(), "5 seconds");

    // A plain assignment to the preference, with no click, is enough to enable the pickers.
    fixture.settings->collapseMenuBarMetrics = true;
    EXPECT_TRUE(hold->isEnabled());
    EXPECT_TRUE(primary->isEnabled());
    fixture.settings->collapseMenuBarMetrics = false;
    EXPECT_FALSE(hold->isEnabled());
    EXPECT_EQ(fixture.settings->menuBarExpandHoldSeconds.get(), 5.0);
    // "CPU" here is the value primaryMenuBarMetric has when the stored settings leave it out.
    EXPECT_EQ(fixture.settings->primaryMenuBarMetric.get(), "CPU");
}

// In moved(), the destination is the row, counted in the original list, that the entries land
// before. So moving "RAM" (index 1) to 4 puts it before "Battery" and it ends at index 3. Several
// offsets move as one block and keep their list order whatever order they are given in: {5, 0} to
// 3 puts "CPU" then "Network" before "Disk". An offset or destination outside 0..7 leaves the list
// as it was.
TEST(MenuBarSettingsTest, MovesKeepRelativeOrderAndLandBeforeTheDestination)
{
    const QStringList order { "CPU", "RAM", "Memory", "Disk", "Battery", "Network", "Bluetooth" };
    struct Case {
        QList<int> offsets;
        int destination;
        QStringList expected;
    };
    const Case cases[] = {
        { { 0 }, 7, { "RAM", "Memory", "Disk", "Battery", "Network", "Bluetooth", "CPU" } },
        { { 6 }, 0, { "Bluetooth", "CPU", "RAM", "Memory", "Disk", "Battery", "Network" } },
        { { 1 }, 4, { "CPU", "Memory", "Disk", "RAM", "Battery", "Network", "Bluetooth" } },
        { { 4 }, 2, { "CPU", "RAM", "Battery", "Memory", "Disk", "Network", "Bluetooth" } },
        // Onto its own place, or just after it: unchanged.
        { { 3 }, 3, order },
        { { 3 }, 4, order },
        // Several rows keep their relative order.
        { { 5, 0 }, 3, { "RAM", "Memory", "CPU", "Network", "Disk", "Battery", "Bluetooth" } },
        { { 1, 2 }, 7, { "CPU", "Disk", "Battery", "Network", "Bluetooth", "RAM", "Memory" } },
        // Out of range: nothing is lost or added.
        { { 9 }, 0, order },
        { { 0 }, 8, order },
        { { 0 }, -1, order },
    };
    // Besides the exact result, each case sorts the result and compares it with the sorted input,
    // which proves the output is a permutation: no entry was dropped or doubled.
    for (const Case& c : cases) {
        const QStringList result = MenuBarOrderModel::moved(order, c.offsets, c.destination);
        EXPECT_EQ(result, c.expected) << c.destination;
        QStringList sorted = result;
        sorted.sort();
        QStringList all = order;
        all.sort();
        EXPECT_EQ(sorted, all);
    }
}

// Reorders through the model, as a drag in the list view would. One moveRow stores the whole new
// order once: one notification, one defaults entry. The model and the primary picker's options
// follow that new order.
TEST(MenuBarSettingsTest, TheOrderListMovesAndStoresTheWholeOrderOnce)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"menubar","collapseMenuBarMetrics":true})");
    QWidget* page = fixture.makeView()->currentPage();
    auto* list = page->findChild<MenuBarOrderList*>();
    ASSERT_NE(list, nullptr);
    MenuBarOrderModel* model = list->model();
    // The model starts from AppSettings::defaultMenuBarOrder(). Its index 2 is "Memory", which the
    // label checks that follow rely on.
    EXPECT_EQ(model->order(), AppSettings::defaultMenuBarOrder());
    // The list shows the identifiers, the picker their labels.
    EXPECT_EQ(model->index(2).data().toString(), "Memory");
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("primaryMenuBarMetric"))->texts().at(2), "Memory Pressure");
    // Rows move, they are never removed.
    EXPECT_FALSE(model->flags(model->index(0)) & Qt::ItemIsDropEnabled);
    EXPECT_TRUE(model->flags(model->index(0)) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(model->supportedDropActions(), Qt::MoveAction);

    // Switched off, a metric stays in the list and among the options.
    fixture.settings->showDisk = false;
    // Turning a metric off does not take it out of the order.
    EXPECT_TRUE(model->order().contains("Disk"));

    int announcements = 0;
    auto handle = fixture.settings->menuBarOrder.subscribe([&](const QStringList&) { ++announcements; });
    // "CPU" dragged below "Bluetooth", as the list view asks the model.
    ASSERT_TRUE(model->moveRow(QModelIndex(), 0, QModelIndex(), 7));
    const QStringList moved { "RAM", "Memory", "Disk", "Battery", "Network", "Bluetooth", "CPU" };
    EXPECT_EQ(fixture.settings->menuBarOrder.get(), moved);
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(model->order(), moved);
    auto stored = fixture.defaults->object("menuBarOrder");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->toStringList(), moved);
    // The picker's options follow the new order, so "CPU Load" is now last. It also stays the
    // current choice even though its index changed.
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("primaryMenuBarMetric"))->texts().last(), "CPU Load");
    // The stored choice keeps its place among the moved options.
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("primaryMenuBarMetric"))->currentText(), "CPU Load");

    // A drop onto its own place stores nothing.
    EXPECT_FALSE(model->moveRow(QModelIndex(), 3, QModelIndex(), 3));
    // A drop onto the entry's own row makes moveRow return false, and the notification count stays
    // at 1, so nothing was stored.
    EXPECT_EQ(announcements, 1);

    // An order changed elsewhere shows at once.
    fixture.settings->menuBarOrder = QStringList { "Network", "CPU" };
    // The model shows an assigned two-entry order at once. The picker shows labels rather than
    // identifiers: "Network" maps to itself and "CPU" maps to "CPU Load".
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(control<ChoicePicker>(page, QStringLiteral("primaryMenuBarMetric"))->texts(),
              (QStringList { "Network", "CPU Load" }));
}

// Assigning an empty order hides the list view, shows the note in its place, and leaves the
// primary picker with no options. Assigning the default order brings the list back and hides the
// note.
TEST(MenuBarSettingsTest, AnEmptyOrderShowsTheNote)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"menubar"})");
    QWidget* page = fixture.makeView()->currentPage();
    auto* list = page->findChild<MenuBarOrderList*>();
    // A stored empty order reads as the full one; only an assignment empties it.
    fixture.settings->menuBarOrder = QStringList {};
    EXPECT_TRUE(list->listView()->isHidden());
    EXPECT_FALSE(list->emptyNote()->isHidden());
    EXPECT_EQ(qobject_cast<QLabel*>(list->emptyNote())->text(), "No metrics selected. Enable at least one above.");
    EXPECT_TRUE(control<ChoicePicker>(page, QStringLiteral("primaryMenuBarMetric"))->texts().isEmpty());

    fixture.settings->menuBarOrder = AppSettings::defaultMenuBarOrder();
    EXPECT_FALSE(list->listView()->isHidden());
    EXPECT_TRUE(list->emptyNote()->isHidden());
}

} // namespace

// With Alt held, Up and Down move the current entry one place and the current index follows it.
// Each real move is stored once and announced to screen readers with a 1-based position, for
// example "RAM moved to position 3 of 7". At the top, Alt+Up changes nothing, stores nothing and
// announces nothing.
TEST(MenuBarSettingsTest, TheKeyboardMovesTheEntryItIsOnAndShowsWhereItIs)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"menubar"})");
    QWidget* page = fixture.makeView()->currentPage();
    auto* list = page->findChild<MenuBarOrderList*>();
    ASSERT_NE(list, nullptr);
    QListView* view = list->listView();
    MenuBarOrderModel* model = list->model();
    QWidget* window = view->window();
    window->show();
    window->activateWindow();
    // Keyboard focus only takes effect in an active window, so the test waits for activation
    // before it focuses the list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(model->index(1)); // "RAM"

    // Where the keyboard is shows while the list has the focus.
    const QRect entry = view->visualRect(view->currentIndex());
    // Samples the pixel two pixels below the entry's top edge, at its horizontal centre. The test
    // only requires that this pixel differs with and without focus.
    const QPoint edge(entry.center().x(), entry.top() + 2);
    const QColor focused = view->viewport()->grab().toImage().pixelColor(edge);
    view->clearFocus();
    EXPECT_NE(view->viewport()->grab().toImage().pixelColor(edge), focused);
    view->setFocus(Qt::TabFocusReason);

    int stored = 0;
    auto handle = fixture.settings->menuBarOrder.subscribe([&](const QStringList&) { ++stored; });
    testsupport::AccessibleEventLog reader; // a screen reader listens
    const struct {
        Qt::Key key;
        QStringList order;
        int row;
        QStringList said; // readers hear of each move, the keyboard staying on the entry
    } steps[] = {
        { Qt::Key_Down, { "CPU", "Memory", "RAM", "Disk", "Battery", "Network", "Bluetooth" }, 2,
          { "RAM moved to position 3 of 7" } },
        { Qt::Key_Up, { "CPU", "RAM", "Memory", "Disk", "Battery", "Network", "Bluetooth" }, 1,
          { "RAM moved to position 2 of 7" } },
        { Qt::Key_Up, { "RAM", "CPU", "Memory", "Disk", "Battery", "Network", "Bluetooth" }, 0,
          { "RAM moved to position 1 of 7" } },
        { Qt::Key_Up, { "RAM", "CPU", "Memory", "Disk", "Battery", "Network", "Bluetooth" }, 0, {} }, // already first
    };
    // Counts only the steps where the order actually changed. The final Up at row 0 adds none, and
    // that count must equal the number of stored notifications.
    int moves = 0;
    QStringList said;
    for (const auto& step : steps) {
        const QStringList before = model->order();
        QTest::keyClick(view, step.key, Qt::AltModifier);
        moves += before != step.order ? 1 : 0;
        EXPECT_EQ(fixture.settings->menuBarOrder.get(), step.order);
        EXPECT_EQ(view->currentIndex().row(), step.row);
        EXPECT_EQ(view->currentIndex().data().toString(), "RAM");
        said += step.said;
        // Announcements pile up from step to step. Comparing the whole list each time shows that
        // no extra or repeated announcement was made.
        EXPECT_EQ(testsupport::shownAnnouncements(window), said);
    }
    EXPECT_EQ(stored, moves);
    // Without Alt an arrow only moves the keyboard.
    QTest::keyClick(view, Qt::Key_Down);
    // Without Alt, Down only moves the current index from 0 to 1, and "RAM" stays first in the
    // order.
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(model->order().first(), "RAM");
}

// The list must show every entry whole, with no scrolling. With its own font and seven entries it
// is exactly kListHeight tall. It grows when the font has taller lines. With only two entries it
// keeps kListHeight rather than shrinking.
TEST(MenuBarSettingsTest, TheOrderListShowsEveryEntryWhole)
{
    SettingsViewFixture fixture(R"({"selectedSettingsTab":"menubar"})");
    QWidget* page = fixture.makeView()->currentPage();
    auto* list = page->findChild<MenuBarOrderList*>();
    ASSERT_NE(list, nullptr);
    QListView* view = list->listView();
    QWidget* window = view->window();
    window->resize(800, 680);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto expectWhole = [&](const char* what) {
        SCOPED_TRACE(what);
        // Laid out as it now is: nothing to scroll, every entry whole inside the list.
        QCoreApplication::sendPostedEvents();
        view->doItemsLayout();
        EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
        const int count = view->model()->rowCount();
        ASSERT_GT(count, 0);
        for (int row = 0; row < count; ++row) {
            const QRect entry = view->visualRect(view->model()->index(row, 0));
            EXPECT_TRUE(view->viewport()->rect().contains(entry))
                << row << ": " << entry.y() << "+" << entry.height() << " in " << view->viewport()->height();
        }
    };
    // Seven entries in the list's own height.
    EXPECT_EQ(view->model()->rowCount(), 7);
    expectWhole("the list's own font");
    EXPECT_EQ(view->height(), MenuBarOrderList::kListHeight);
    // A font with taller lines: the list grows to hold them.
    QFont taller = view->font();
    // Six more pixels per line. Because no scrolling is allowed, the list can only pass by growing
    // taller.
    taller.setPixelSize(taller.pixelSize() + 6);
    view->setFont(taller);
    expectWhole("a font with taller lines");
    // Fewer entries: the list keeps its own height.
    view->setFont(QFont());
    fixture.settings->menuBarOrder = QStringList { "CPU", "RAM" };
    expectWhole("two entries");
    EXPECT_EQ(view->height(), MenuBarOrderList::kListHeight);
}
