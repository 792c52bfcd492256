// Every drop-down of the program, in every section of the Center and on
// every settings tab, tells a screen reader its new choice as an arrow key
// changes it while its list stays closed.
#include "app/CorvantaCenterWindowManager.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "support/AccessibleEventLog.h"
#include "support/ReaderListening.h"
#include "views/center/CenterSectionWait.h"
#include "views/center/CenterSidebar.h"
#include "views/center/CenterTestSupport.h"
#include "views/center/CorvantaCenterView.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsView.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ReaderListening;

class DropDownChoiceTest : public centertest::CenterFixture {
protected:
    ~DropDownChoiceTest() override
    {
        if (center.window())
            center.window()->close();
        centertest::settle();
    }

    StandaloneWindowActivationCoordinator coordinator;
    StandaloneWindowManager::Services windowServices { coordinator, settings(), m_settings.defaults };
    CorvantaCenterWindowManager center { windowServices, services() };
};

// Moves the choice one entry on and back with the arrow keys, the list
// closed, and checks that each new choice is said to the reader, which
// stays on the picker.
void expectEachChoiceSaid(QComboBox* picker, ReaderListening& reader)
{
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picker->hasFocus());
    ASSERT_GE(picker->currentIndex(), 0) << "the picker shows a choice";
    ASSERT_GE(picker->count(), 2);
    const int start = picker->currentIndex();
    const bool down = start + 1 < picker->count();
    for (Qt::Key key : { down ? Qt::Key_Down : Qt::Key_Up, down ? Qt::Key_Up : Qt::Key_Down }) {
        reader.clear();
        const QString before = picker->currentText();
        const QStringList said = testsupport::shownAnnouncements(picker->window());
        QTest::keyClick(picker, key);
        ASSERT_NE(picker->currentText(), before);
        EXPECT_FALSE(picker->view()->isVisible());
        EXPECT_EQ(testsupport::shownAnnouncements(picker->window()), said + QStringList { picker->currentText() })
            << reader.describe().join(QLatin1Char('\n')).toStdString();
        for (const ReaderListening::Event& event : reader.events())
            EXPECT_NE(event.type, QAccessible::Focus) << "the reader stays on the picker";
    }
    EXPECT_EQ(picker->currentIndex(), start);
}

TEST_F(DropDownChoiceTest, EveryDropDownSaysTheChoiceAnArrowKeyMakesWithItsListClosed)
{
    // Its space-saving pickers take the keyboard only while the bar collapses.
    settings().collapseMenuBarMetrics = true;
    center.show(monitor);
    centertest::settle();
    CorvantaCenterView* root = center.rootView();
    centertest::waitForSection(root->detailView());
    QWidget* window = root->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    QStringList tried;
    const auto tryShown = [&](const QString& where) {
        for (QComboBox* picker : root->detailView()->findChildren<QComboBox*>()) {
            if (!picker->isVisibleTo(window))
                continue;
            EXPECT_TRUE(picker->isEnabled()) << picker->accessibleName().toStdString();
            const QString name = where + QStringLiteral(": ") + picker->accessibleName();
            SCOPED_TRACE(name.toStdString());
            expectEachChoiceSaid(picker, reader);
            tried << name;
        }
    };
    for (CorvantaCenterSection section : CorvantaCenterSections::allCases) {
        const QString title = CorvantaCenterSections::title(section);
        root->sidebar()->setSelection(section);
        center.navigation().selection = section;
        centertest::settle();
        centertest::waitForSection(root->detailView());
        if (auto* settingsView = qobject_cast<SettingsView*>(root->detailView())) {
            for (const SettingsTab& tab : SettingsTabs::all()) {
                auto* item = settingsView->findChild<QAbstractButton*>(QStringLiteral("settings.tab.") + tab.id);
                ASSERT_TRUE(item) << tab.id.toStdString();
                item->click();
                centertest::settle();
                tryShown(title + QStringLiteral(" ") + tab.label);
            }
        } else {
            tryShown(title);
        }
    }
    // The drop-downs of the issue among them.
    for (const char* expected : { "Settings General: Refresh Frequency", "Settings Menu Bar: Stay Open For",
                                  "Settings Notifications: Threshold", "Incidents: Incident time range" })
        EXPECT_TRUE(tried.contains(QString::fromLatin1(expected)))
            << expected << " in " << tried.join(QStringLiteral(", ")).toStdString();
}

} // namespace
