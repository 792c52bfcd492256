// Every drop-down of the program, in every section of the Center and on
// every settings tab, tells a screen reader its new choice once as an arrow
// key or a letter changes it while its list stays closed.
#include "app/CorvantaCenterWindowManager.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "support/AccessibleEventLog.h"
#include "support/ReaderListening.h"
#include "views/center/CenterSectionWait.h"
#include "views/center/CenterSidebar.h"
#include "views/center/CenterTestSupport.h"
#include "views/center/CorvantaCenterView.h"
#include "views/kit/PopUpPicker.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsView.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ReaderListening;

class DropDownChoiceTest : public centertest::CenterWindowFixture {};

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

// The first character of an entry chooses it, the list closed: the choice
// is said once, by the one announcement, and the reader's focus stays on
// the picker (it does not go into the closed list). A character that begins no entry changes nothing and is
// not spoken of.
void expectTypedChoiceSaid(QComboBox* picker, ReaderListening& reader)
{
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(picker->hasFocus());
    const int start = picker->currentIndex();
    ASSERT_GE(start, 0) << "the picker shows a choice";
    // A new search goes on from the entry after the choice: the next entry
    // is the first to begin with its own first character.
    const int next = (start + 1) % picker->count();
    const QChar initial = picker->itemText(next).front().toLower();
    ASSERT_LT(initial.unicode(), 0x80) << "typed as a key of its own";

    reader.clear();
    const QStringList said = testsupport::shownAnnouncements(picker->window());
    QTest::keyClick(picker, char(initial.unicode()));
    EXPECT_EQ(picker->currentIndex(), next) << "typed " << QString(initial).toStdString();
    EXPECT_FALSE(picker->view()->isVisible());
    const QString describe = reader.describe().join(QLatin1Char('\n'));
    EXPECT_EQ(testsupport::shownAnnouncements(picker->window()), said + QStringList { picker->itemText(next) })
        << describe.toStdString();
    for (const ReaderListening::Event& event : reader.events())
        EXPECT_NE(event.type, QAccessible::Focus) << "the reader stays on the picker\n" << describe.toStdString();

    // Nothing begins with a tilde.
    reader.clear();
    QTest::keyClick(picker, '~');
    EXPECT_EQ(picker->currentIndex(), next);
    EXPECT_EQ(testsupport::shownAnnouncements(picker->window()), said + QStringList { picker->itemText(next) });
    EXPECT_TRUE(reader.events().empty()) << reader.describe().join(QLatin1Char('\n')).toStdString();

    // Back to the choice it had, as the other pickers were left.
    while (picker->currentIndex() != start)
        QTest::keyClick(picker, picker->currentIndex() > start ? Qt::Key_Up : Qt::Key_Down);
}

TEST_F(DropDownChoiceTest, EveryDropDownSaysTheChoiceAnArrowOrALetterMakesWithItsListClosedOnce)
{
    // Its space-saving pickers take the keyboard only while the bar collapses.
    settings().collapseMenuBarMetrics = true;
    // The network's pickers show while its speed is in the menu bar.
    settings().showNetwork = true;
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
            expectTypedChoiceSaid(picker, reader);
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
    // Eleven on the settings tabs and the incidents' range: none left out.
    EXPECT_EQ(tried.size(), 12) << tried.join(QStringLiteral(", ")).toStdString();
    // The drop-downs of the issue among them.
    for (const char* expected : { "Settings General: Refresh Frequency", "Settings Menu Bar: Stay Open For",
                                  "Settings Menu Bar: Speed Format", "Settings Menu Bar: Direction",
                                  "Settings Notifications: Threshold", "Incidents: Incident time range" })
        EXPECT_TRUE(tried.contains(QString::fromLatin1(expected)))
            << expected << " in " << tried.join(QStringLiteral(", ")).toStdString();
}

// Typing in a closed drop-down chooses as a list does: the first entry
// after the choice that begins with what was typed, round to the first;
// characters typed in quick succession extend the text, one character typed
// again goes on to its next entry; an entry switched off is passed over.
// Each choice is said once and made as a choice of the user's (activated),
// and the reader's focus does not go into the closed list.
TEST(DropDownTypingTest, ALetterChoosesTheNextEntryBeginningWithItAndSaysItOnce)
{
    struct Case {
        const char* name;
        int start;
        const char* typed; // in quick succession
        int chosen;
        QStringList said;
    };
    const QStringList entries { QStringLiteral("Low (Every 3s)"), QStringLiteral("Medium"), QStringLiteral("High"),
                                QStringLiteral("Lowest"), QStringLiteral("Off"), QStringLiteral("Large") };
    const int switchedOff = 4;
    const std::vector<Case> cases {
        { "a letter", 0, "m", 1, { QStringLiteral("Medium") } },
        { "upper case", 0, "H", 2, { QStringLiteral("High") } },
        { "after the choice", 0, "l", 3, { QStringLiteral("Lowest") } },
        { "round to the first", 2, "m", 1, { QStringLiteral("Medium") } },
        { "a letter again", 0, "ll", 5, { QStringLiteral("Lowest"), QStringLiteral("Large") } },
        { "again and round", 3, "lll", 3, { QStringLiteral("Large"), QStringLiteral("Low (Every 3s)"),
                                             QStringLiteral("Lowest") } },
        { "extended", 0, "lo", 3, { QStringLiteral("Lowest") } },
        { "extended from the entry reached", 3, "lo", 0, { QStringLiteral("Large"), QStringLiteral("Low (Every 3s)") } },
        { "switched off", 0, "o", 0, {} },
        { "nothing begins with it", 0, "~", 0, {} },
        { "the space opens the list", 0, " ", 0, {} },
    };
    const int interval = QApplication::keyboardInputInterval();
    // However slowly the machine runs the keys, they come in quick succession.
    QApplication::setKeyboardInputInterval(600'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* picker = new PopUpPicker(&window);
        picker->setAccessibleName(QStringLiteral("Refresh Frequency"));
        picker->addItems(entries);
        qobject_cast<QStandardItemModel*>(picker->model())->item(switchedOff)->setEnabled(false);
        picker->setCurrentIndex(c.start);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->setFocus(Qt::TabFocusReason);

        ReaderListening reader;
        QSignalSpy activated(picker, &QComboBox::activated);
        for (const char* key = c.typed; *key; ++key)
            QTest::keyClick(picker, *key);
        const bool opened = picker->view()->isVisible();
        picker->hidePopup();
        EXPECT_EQ(opened, QByteArray(c.typed) == " ");
        if (opened)
            continue;
        EXPECT_EQ(picker->currentIndex(), c.chosen);
        EXPECT_EQ(testsupport::shownAnnouncements(&window), c.said);
        EXPECT_EQ(activated.size(), c.said.size());
        if (!activated.isEmpty()) {
            EXPECT_EQ(activated.back().front().toInt(), c.chosen);
        }
        const QString describe = reader.describe().join(QLatin1Char('\n'));
        for (const ReaderListening::Event& event : reader.events())
            EXPECT_NE(event.type, QAccessible::Focus) << describe.toStdString();
        if (c.said.isEmpty()) {
            EXPECT_TRUE(reader.events().empty()) << describe.toStdString();
        }
    }
    QApplication::setKeyboardInputInterval(interval);
}

// Keys pressed one after another, back and forth, as a reader tries the
// choices: each key that changes the choice shows a notification of its own,
// named by the new choice, as the key is handled and in the order of the
// keys, also where the same text was said two keys before and is still
// shown. Readers pass over a notice when a like one from the same element
// follows it, so no two keys share one notification. A key that changes
// nothing says nothing.
TEST(DropDownRepeatTest, EveryKeySaysItsOwnChoiceInOrderWhenTheSameTextComesAgain)
{
    struct Step {
        Qt::Key key;
        const char* said; // nullptr: the choice stays, nothing is said
    };
    const std::vector<Step> steps {
        { Qt::Key_Down, "High (Every 1s)" }, { Qt::Key_Up, "Normal (Every 2s)" },
        { Qt::Key_Down, "High (Every 1s)" }, { Qt::Key_Up, "Normal (Every 2s)" },
        { Qt::Key_Down, "High (Every 1s)" }, { Qt::Key_Down, nullptr },
        { Qt::Key_Home, "Low (Every 5s)" },  { Qt::Key_Up, nullptr },
        { Qt::Key_End, "High (Every 1s)" },  { Qt::Key_Up, "Normal (Every 2s)" },
    };
    QWidget window;
    auto* picker = new PopUpPicker(&window);
    picker->setAccessibleName(QStringLiteral("Refresh Frequency"));
    picker->addItems({ QStringLiteral("Low (Every 5s)"), QStringLiteral("Normal (Every 2s)"),
                       QStringLiteral("High (Every 1s)") });
    picker->setCurrentIndex(1);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    picker->setFocus(Qt::TabFocusReason);

    ReaderListening reader;
    ASSERT_TRUE(reader.isListening());
    std::vector<const QObject*> notes;
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        reader.clear();
        QTest::keyClick(picker, step.key);
        EXPECT_FALSE(picker->view()->isVisible());
        QStringList shown;
        for (const ReaderListening::Event& event : reader.events()) {
            EXPECT_NE(event.type, QAccessible::Focus) << "the reader stays on the picker";
            if (event.type != QAccessible::ObjectShow || !event.object)
                continue;
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(event.object);
            if (!element || element->role() != QAccessible::Notification)
                continue;
            shown << event.name;
            notes.push_back(event.object.data());
        }
        EXPECT_EQ(shown, step.said ? QStringList { QString::fromUtf8(step.said) } : QStringList {})
            << reader.describe().join(QLatin1Char('\n')).toStdString();
    }
    // Eight changes, eight notifications, each an element of its own.
    ASSERT_EQ(notes.size(), 8u);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        for (std::size_t j = i + 1; j < notes.size(); ++j)
            EXPECT_NE(notes[i], notes[j]) << "changes " << i << " and " << j << " share a notification";
    }
}

} // namespace
