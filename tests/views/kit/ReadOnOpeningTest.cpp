// What readers hear when a menu or a drop-down list opens, and of the
// program's own announcements.
#include "support/AccessibleEventLog.h"
#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/MenuOpening.h"
#include "views/kit/PopUpPicker.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using testsupport::AccessibleEventLog;

namespace {

// A menu as the incident filters build theirs: a submenu first, then a
// group of choices, one of them chosen, then a switch.
struct FilterMenu {
    std::unique_ptr<QMenu> menu = std::make_unique<QMenu>();
    QMenu* category = nullptr;
    QAction* chosen = nullptr;
    QMenu* severity = nullptr;

    FilterMenu()
    {
        category = menu->addMenu(QStringLiteral("Category"));
        auto* group = new QActionGroup(category);
        for (const char* name : { "All categories", "CPU load", "Memory pressure" }) {
            QAction* action = category->addAction(QString::fromLatin1(name));
            action->setCheckable(true);
            group->addAction(action);
        }
        chosen = category->actions()[1];
        chosen->setChecked(true);
        severity = menu->addMenu(QStringLiteral("Severity"));
        severity->addAction(QStringLiteral("All severities"));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Include dismissed incidents"))->setCheckable(true);
        MenuOpening::startOnCurrentItem(menu.get());
    }
};

QPoint somewhere()
{
    return QPoint(40, 40);
}

} // namespace

TEST(ReadOnOpeningTest, AMenuOpenedFromTheKeyboardStartsOnItsCurrentItemAndSaysIt)
{
    // Highlighted, the item is what Qt tells readers has the focus.
    const auto focusedItem = [](QMenu* menu) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; i < read->childCount(); ++i)
            if (read->child(i)->state().focused)
                return read->child(i)->text(QAccessible::Name);
        return QString();
    };
    FilterMenu filters;
    filters.menu->popup(somewhere());
    // As the Down key would, without opening its submenu.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filters.menu->activeAction() == filters.category->menuAction(); }, 5000));
    EXPECT_FALSE(filters.category->isVisible());
    EXPECT_EQ(focusedItem(filters.menu.get()), QStringLiteral("Category"));

    // A submenu starts on the choice made, not on its first entry.
    QTest::keyClick(filters.menu.get(), Qt::Key_Right);
    ASSERT_TRUE(filters.category->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return filters.category->activeAction() == filters.chosen; }, 5000));
    EXPECT_EQ(focusedItem(filters.category), QStringLiteral("CPU load"));
    filters.menu->hide();
}

TEST(ReadOnOpeningTest, AMenuThePointerOpenedStartsWithNothingHighlightedUnlessAReaderListens)
{
    FilterMenu filters;
    QMenu* menu = filters.menu.get();
    MenuOpening::nextOpeningByPointer(menu);
    menu->popup(somewhere());
    ASSERT_TRUE(menu->isVisible());
    // The highlight would come from the event loop: give it its turn, then
    // one opening by the keyboard to show it comes.
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->activeAction(), nullptr);
    menu->hide();
    menu->popup(somewhere());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction(); }, 5000));
    menu->hide();

    // With a reader listening, the pointer's menu says where it starts too.
    AccessibleEventLog reader; // a screen reader listens
    MenuOpening::nextOpeningByPointer(menu);
    menu->popup(somewhere());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction() == filters.category->menuAction(); }, 5000));
    menu->hide();
}

TEST(ReadOnOpeningTest, AnOpenMenuSaysItsItemAgainAfterTheWindowBehindLosesTheKeyboardToIt)
{
    // Qt tells readers of that as of the window being activated, after the
    // item: readers would end on the window.
    QWidget behind;
    behind.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));
    FilterMenu filters;
    AccessibleEventLog log;
    filters.menu->popup(somewhere());
    ASSERT_TRUE(QTest::qWaitFor([&] { return filters.menu->activeAction() != nullptr; }, 5000));
    QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(behind.windowHandle(), &lost);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lastFocus().has_value(); }, 5000));
    EXPECT_EQ(log.lastFocus()->role, QAccessible::MenuItem);
    EXPECT_EQ(log.lastFocus()->name, QStringLiteral("Category"));
    filters.menu->hide();

    // Closed, the menu says nothing more.
    log.clear();
    QCoreApplication::sendEvent(behind.windowHandle(), &lost);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.events().empty());
}

TEST(ReadOnOpeningTest, AnOpenedDropDownListEndsOnItsShownEntry)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* picker = new PopUpPicker;
    picker->addItems({ QStringLiteral("Low (Every 3s)"), QStringLiteral("Normal (Every 2s)"),
                       QStringLiteral("High (Every 1s)") });
    picker->setCurrentIndex(1);
    column->addWidget(picker);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    picker->setFocus();

    AccessibleEventLog log;
    picker->showPopup();
    ASSERT_TRUE(picker->view()->isVisible());
    // The list's own arrival, then its entry: readers end on the entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lastFocus() && log.lastFocus()->role == QAccessible::ListItem; }, 5000));
    EXPECT_EQ(log.lastFocus()->name, QStringLiteral("Normal (Every 2s)"));
    picker->hidePopup();
}

TEST(ReadOnOpeningTest, AnnouncementsAreNotificationsOfAStatusBarInTheActiveWindowOnly)
{
    QWidget window;
    window.resize(200, 100);
    auto* column = new QVBoxLayout(&window);
    auto* button = new QWidget;
    column->addWidget(button);

    // No reader: nothing is made.
    AccessibleAnnouncement::announce(button, QStringLiteral("Copied"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    AccessibleAnnouncement::announce(button, QStringLiteral("Copied"));
    EXPECT_EQ(window.findChildren<QWidget*>().size(), 1);
    EXPECT_TRUE(testsupport::shownAnnouncements(&window).isEmpty());

    AccessibleEventLog reader; // a screen reader listens
    AccessibleAnnouncement::announce(button, QStringLiteral("Copied"));
    AccessibleAnnouncement::announce(button, QStringLiteral("RAM moved to position 3 of 7"));
    // Shown notifications in a status bar: read as they appear, without a role.
    const QStringList said { QStringLiteral("Copied"), QStringLiteral("RAM moved to position 3 of 7") };
    EXPECT_EQ(testsupport::shownAnnouncements(&window), said);
    // It takes no clicks and no room.
    QWidget* bar = window.findChild<QWidget*>(QStringLiteral("accessibleAnnouncements"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(window.childAt(0, 0), nullptr);

    // A window in the background (a dialog of it has the keyboard) says
    // nothing while it is there: the message is told once the window is
    // active again and readers have presented it, only the last one of a
    // place, and only while what it tells of still shows.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    AccessibleAnnouncement::announce(button, QStringLiteral("Analyzing..."));
    AccessibleAnnouncement::announce(button, QStringLiteral("Could not save \u201Ckept.csv\u201D."));
    auto* gone = new QWidget;
    column->addWidget(gone);
    AccessibleAnnouncement::announce(gone, QStringLiteral("Gone before it is told"));
    EXPECT_EQ(testsupport::shownAnnouncements(&window), said);
    gone->hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(testsupport::shownAnnouncements(&window), said); // not while readers present the window
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::shownAnnouncements(&window).size() > 2; }, 30'000));
    testsupport::letReadersPresent(300);
    EXPECT_EQ(testsupport::shownAnnouncements(&window),
              said + QStringList { QStringLiteral("Could not save \u201Ckept.csv\u201D.") });
}
