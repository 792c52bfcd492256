// The Center's sections, its navigation model and its window manager with
// the real activation coordinator: opening, bringing forward without a
// rebuild, closing, the saved frame, the sidebar and the detail switch.
#include "app/CorvantaCenterWindowManager.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "app/WindowFrameAutosave.h"
#include "views/center/CenterOverviewModel.h"
#include "views/center/CenterSidebar.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/CorvantaCenterView.h"
#include "views/history/HistoryView.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/settings/SettingsView.h"

#include "CenterTestSupport.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <thread>

namespace {

using centertest::settle;

// Expected raw value, title, symbol name and group for each section, listed in allCases order
// because row i is checked against allCases[i].
TEST(CorvantaCenterSection, RawValuesTitlesSymbolsAndGroups)
{
    const struct {
        CorvantaCenterSection section;
        const char* raw;
        const char* title;
        const char* symbol;
        const char* group;
    } cases[] = {
        { CorvantaCenterSection::overview, "overview", "Overview", "rectangle.grid.2x2", "Corvanta" },
        { CorvantaCenterSection::incidents, "incidents", "Incidents", "waveform.path.ecg.rectangle", "Understand" },
        { CorvantaCenterSection::history, "history", "History", "chart.xyaxis.line", "Understand" },
        { CorvantaCenterSection::sessions, "sessions", "Sessions", "record.circle", "Understand" },
        { CorvantaCenterSection::processes, "processes", "Processes", "list.bullet.rectangle", "Manage" },
        { CorvantaCenterSection::settings, "settings", "Settings", "gearshape", "Manage" },
    };
    // Checked first, so a section added to allCases but missing from this table fails here instead
    // of going untested.
    ASSERT_EQ(std::size(cases), CorvantaCenterSections::allCases.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(CorvantaCenterSections::allCases[i], c.section);
        EXPECT_EQ(CorvantaCenterSections::rawValue(c.section), c.raw);
        EXPECT_EQ(CorvantaCenterSections::fromRawValue(QString::fromLatin1(c.raw)), c.section);
        EXPECT_EQ(CorvantaCenterSections::title(c.section), c.title);
        EXPECT_EQ(CorvantaCenterSections::systemImage(c.section), c.symbol);
        EXPECT_EQ(CorvantaCenterSections::group(c.section), c.group);
    }
    // fromRawValue matches exactly: a capitalised title, a leading or trailing space, an empty
    // string or a near name such as "session" all give an empty result.
    for (const char* other : { "", "Overview", " overview", "overview ", "session" })
        EXPECT_FALSE(CorvantaCenterSections::fromRawValue(QString::fromLatin1(other))) << other;

    // The sidebar has three groups; the second and third must hold exactly these sections in this
    // order.
    const auto groups = CorvantaCenterSections::sidebarGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].title, "Corvanta");
    EXPECT_EQ(groups[1].sections, (std::vector { CorvantaCenterSection::incidents, CorvantaCenterSection::history,
                                                 CorvantaCenterSection::sessions }));
    EXPECT_EQ(groups[2].sections,
              (std::vector { CorvantaCenterSection::processes, CorvantaCenterSection::settings }));
}

class CenterWindowTest : public centertest::CenterWindowFixture {};

// The first show builds the window at its 1280×820 default with a 1180×720 minimum and registers
// it with the coordinator, which makes the application regular. The overview is built and loaded
// exactly once.
TEST_F(CenterWindowTest, OpensBringsForwardWithoutRebuildingAndKeepsTheSelectionWhenClosed)
{
    EXPECT_EQ(center.navigation().selection.get(), CorvantaCenterSection::overview);
    center.show(monitor);
    QPointer<StandaloneWindow> window = center.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Corvanta Center");
    EXPECT_EQ(window->size(), QSize(1280, 820));
    EXPECT_EQ(window->minimumSize(), QSize(1180, 720));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(coordinator.openWindowIDs().count(window));
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::regular);
    QPointer<CorvantaCenterView> root = center.rootView();
    ASSERT_NE(root, nullptr);
    auto* overview = qobject_cast<CorvantaCenterOverviewView*>(root->detailView());
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(root->detailBuildCount(), 1);
    EXPECT_EQ(overview->model().reloadCount(), 1);

    // The overview again: it stays and does not load again.
    center.show(monitor, CorvantaCenterSection::overview);
    EXPECT_EQ(root->detailView(), overview);
    EXPECT_EQ(overview->model().reloadCount(), 1);

    // Again on history: the same window and root view, only the detail changes.
    window->setGeometry(60, 70, 1200, 760);
    center.show(monitor, CorvantaCenterSection::history);
    EXPECT_EQ(center.window(), window);
    EXPECT_EQ(center.rootView(), root);
    EXPECT_EQ(window->geometry(), QRect(60, 70, 1200, 760));
    EXPECT_NE(qobject_cast<HistoryView*>(root->detailView()), nullptr);
    EXPECT_EQ(root->detailBuildCount(), 2);
    EXPECT_EQ(root->sidebar()->selection(), CorvantaCenterSection::history);

    // The section already shown: nothing is rebuilt.
    QWidget* history = root->detailView();
    // Showing the section already on screen keeps the same widget and leaves the build count at 2.
    center.show(monitor, CorvantaCenterSection::history);
    EXPECT_EQ(root->detailView(), history);
    EXPECT_EQ(root->detailBuildCount(), 2);

    // Closing lets the window go; the selection stays.
    window->close();
    settle();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(center.window(), nullptr);
    EXPECT_FALSE(center.closeObserver());
    EXPECT_TRUE(coordinator.openWindowIDs().empty());
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::accessory);
    EXPECT_EQ(center.navigation().selection.get(), CorvantaCenterSection::history);

    // The next show builds a new window on its own section.
    center.show(monitor, CorvantaCenterSection::settings);
    ASSERT_NE(center.rootView(), nullptr);
    auto* settingsView = qobject_cast<SettingsView*>(center.rootView()->detailView());
    ASSERT_NE(settingsView, nullptr);
    EXPECT_TRUE(settingsView->isEmbedded());
    EXPECT_EQ(center.rootView()->detailBuildCount(), 1);
}

// The coordinator keeps the application regular while any window it was told about stays open;
// only closing the other window returns it to accessory.
TEST_F(CenterWindowTest, ClosingBesideAnotherWindowKeepsTheApplicationRegular)
{
    QWidget other;
    coordinator.opened(&other);
    center.show(monitor);
    center.window()->close();
    settle();
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::regular);
    coordinator.closed(&other);
    EXPECT_EQ(coordinator.activationPolicy(), ActivationPolicy::accessory);
}

// Closing saves the frame under autosaveName. The next window takes the saved size but not the
// saved position, and its whole frame is centred on the visible frame.
TEST_F(CenterWindowTest, FrameIsSavedAndANewWindowTakesItsSizeCentred)
{
    center.show(monitor);
    const QRect frame(30, 40, 1220, 760);
    center.window()->setGeometry(frame);
    center.window()->close();
    settle();
    EXPECT_EQ(WindowFrameAutosave::savedFrame(CorvantaCenterWindowManager::autosaveName, m_settings.defaults), frame);

    center.show(monitor);
    StandaloneWindow* window = center.window();
    EXPECT_EQ(window->size(), frame.size());
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The whole frame, decorations included, is centred on the visible frame.
    QRect centred(QPoint(0, 0), window->frameGeometry().size());
    centred.moveCenter(StandaloneWindow::visibleFrame().center());
    EXPECT_EQ(window->frameGeometry().topLeft(), centred.topLeft());
}

// The theme is read when the window is built, so a switch needs a close and a new show; lightness
// under 128 counts as dark, over 128 as light.
TEST_F(CenterWindowTest, ThemeAppliesAtBuild)
{
    const auto lightness = [](QWidget* w) { return w->palette().color(QPalette::Window).lightness(); };
    settings().theme = AppTheme::dark;
    center.show(monitor);
    EXPECT_LT(lightness(center.window()), 128);
    center.window()->close();
    settle();
    settings().theme = AppTheme::light;
    center.show(monitor);
    EXPECT_GT(lightness(center.window()), 128);
}

// A click sets the selection at once, but the detail is built later, hence waitForChosenSection
// before the class is checked. The cases end on the overview, so the part after the loop starts
// there.
TEST_F(CenterWindowTest, SidebarRowsSelectTheirSectionAndDeselectingShowsTheOverview)
{
    center.show(monitor);
    CorvantaCenterView* root = center.rootView();
    QListWidget* list = root->sidebar()->list();
    const struct {
        CorvantaCenterSection section;
        const char* detailClass;
    } cases[] = {
        { CorvantaCenterSection::incidents, "IncidentTimelineView" },
        { CorvantaCenterSection::history, "HistoryView" },
        { CorvantaCenterSection::sessions, "CorvantaSessionsView" },
        { CorvantaCenterSection::processes, "ExtendedProcessView" },
        { CorvantaCenterSection::settings, "SettingsView" },
        { CorvantaCenterSection::overview, "CorvantaCenterOverviewView" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detailClass);
        QListWidgetItem* row = root->sidebar()->item(c.section);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), CorvantaCenterSections::title(c.section));
        const QRect box = list->visualItemRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_EQ(center.navigation().selection.get(), c.section);
        centertest::waitForChosenSection(root);
        EXPECT_STREQ(root->detailView()->metaObject()->className(), c.detailClass);
        EXPECT_EQ(root->shownSection(), c.section);
    }

    // Group headers select nothing.
    const int builds = root->detailBuildCount();
    // Row 0 is the first group header: clicking it leaves the overview selected and builds
    // nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    centertest::waitForChosenSection(root);
    EXPECT_EQ(center.navigation().selection.get(), CorvantaCenterSection::overview);
    EXPECT_EQ(root->detailBuildCount(), builds);

    // The arrow keys move between rows, over the group headers.
    center.show(monitor, CorvantaCenterSection::sessions);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(center.navigation().selection.get(), CorvantaCenterSection::processes);
    centertest::waitForChosenSection(root);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(center.navigation().selection.get(), CorvantaCenterSection::sessions);
    centertest::waitForChosenSection(root);
    // Deselected from incidents: no row highlighted, the overview shown.
    center.show(monitor, CorvantaCenterSection::incidents);
    QListWidgetItem* incidents = root->sidebar()->item(CorvantaCenterSection::incidents);
    // A Control-click on the selected row deselects it: the selection becomes nullopt and the
    // overview is built in its place.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(incidents).center());
    EXPECT_EQ(center.navigation().selection.get(), std::nullopt);
    centertest::waitForChosenSection(root);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_NE(qobject_cast<CorvantaCenterOverviewView*>(root->detailView()), nullptr);
    // None and the overview are one branch.
    center.show(monitor, CorvantaCenterSection::overview);
    // Five builds since the count was taken: sessions, processes, sessions again, incidents, and
    // the overview after deselecting. Showing the overview then adds none, because it is already
    // shown for no selection.
    EXPECT_EQ(root->detailBuildCount(), builds + 5);

    // Home and End go to the first and last section, the page keys as far
    // as the list reaches; none stops on a group header.
    const struct {
        Qt::Key key;
        CorvantaCenterSection from;
        CorvantaCenterSection lands;
    } keys[] = {
        { Qt::Key_Home, CorvantaCenterSection::history, CorvantaCenterSection::overview },
        { Qt::Key_End, CorvantaCenterSection::incidents, CorvantaCenterSection::settings },
        { Qt::Key_Home, CorvantaCenterSection::overview, CorvantaCenterSection::overview },
        { Qt::Key_End, CorvantaCenterSection::settings, CorvantaCenterSection::settings },
        { Qt::Key_PageUp, CorvantaCenterSection::processes, CorvantaCenterSection::overview },
        { Qt::Key_PageDown, CorvantaCenterSection::overview, CorvantaCenterSection::settings },
    };
    // Each key starts from a freshly shown section. Both the selection and the list's current item
    // must land on the expected section, never on a header.
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
        center.show(monitor, k.from);
        list->setFocus();
        QTest::keyClick(list, k.key);
        EXPECT_EQ(center.navigation().selection.get(), k.lands);
        EXPECT_EQ(list->currentItem(), root->sidebar()->item(k.lands));
    }

}

TEST_F(CenterWindowTest, SidebarFooterAndWidths)
{
    center.show(monitor);
    CenterSidebar* sidebar = center.rootView()->sidebar();
    // The sidebar is bounded to 190–250 pixels, and its laid-out width must fall inside that
    // range.
    EXPECT_EQ(sidebar->minimumWidth(), 190);
    EXPECT_EQ(sidebar->maximumWidth(), 250);
    EXPECT_GE(sidebar->width(), 190);
    EXPECT_LE(sidebar->width(), 250);
    EXPECT_EQ(CenterSidebar::footerTitle(QStringLiteral("computer")), "Monitoring stays on this computer");
    auto* detail = sidebar->findChild<QLabel*>(QStringLiteral("center.sidebar.footer.detail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text(), "The Center uses the same live monitor as the menu bar.");
    // The footer's detail text must sit below the list.
    EXPECT_GT(detail->geometry().y(), sidebar->list()->geometry().y());
    // The footer is whole at the sidebar's narrowest: its texts wrap, never cut.
    auto* footer = sidebar->findChild<QWidget*>(QStringLiteral("center.sidebar.footer"));
    ASSERT_NE(footer, nullptr);
    // A footer minimum hint no wider than the sidebar's minimum width means its labels wrap
    // instead of widening the sidebar or being cut.
    EXPECT_LE(footer->minimumSizeHint().width(), sidebar->minimumWidth());
}

TEST_F(CenterWindowTest, ShowOffTheMainThreadStopsTheProgram)
{
    // The threadsafe style re-executes the test binary in a child process to run the death
    // statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread other([this] { center.show(monitor, CorvantaCenterSection::history); });
            other.join();
        },
        "");
    // The show ran and died in the child process, so in this process the selection is still the
    // overview and no window was made.
    EXPECT_EQ(center.navigation().selection.get(), CorvantaCenterSection::overview);
    EXPECT_EQ(center.window(), nullptr);
}

} // namespace
