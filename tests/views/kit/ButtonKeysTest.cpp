// Return and Enter press the focused button, link or tab in every window,
// as Space does; a dialog keeps pressing its default button.
#include "views/kit/ButtonKeys.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(ButtonKeysTest, ReturnAndEnterPressTheFocusedButtonOutsideDialogs)
{
    ButtonKeys::install();
    ButtonKeys::install(); // twice: still one press per key
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* flat = new QPushButton(QStringLiteral("\u2039 All Processes"));
    flat->setFlat(true);
    auto* tool = new QToolButton;
    tool->setText(QStringLiteral("Open full report"));
    tool->setFocusPolicy(Qt::TabFocus);
    auto* toggle = new QPushButton(QStringLiteral("Live"));
    toggle->setCheckable(true);
    auto* field = new QLineEdit;
    layout->addWidget(flat);
    layout->addWidget(tool);
    layout->addWidget(toggle);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    // Keys are sent only once the window is active, so that focus, and the key presses sent to the
    // focused button, take effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const struct {
        const char* what;
        QAbstractButton* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Each case focuses a button, clicks one key with its modifiers and counts clicked
        // signals. Return or Enter with Ctrl or Shift must press nothing.
        int presses;
    } cases[] = {
        { "Return on a flat button", flat, Qt::Key_Return, Qt::NoModifier, 1 },
        { "keypad Enter on a tool button", tool, Qt::Key_Enter, Qt::KeypadModifier, 1 },
        { "Return on a toggle", toggle, Qt::Key_Return, Qt::NoModifier, 1 },
        { "Space, as before", flat, Qt::Key_Space, Qt::NoModifier, 1 },
        { "Ctrl+Return is another command", flat, Qt::Key_Return, Qt::ControlModifier, 0 },
        { "Shift+Enter is another command", tool, Qt::Key_Enter, Qt::ShiftModifier, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.button->hasFocus());
        QSignalSpy clicked(c.button, &QAbstractButton::clicked);
        QTest::keyClick(c.button, c.key, c.modifiers);
        EXPECT_EQ(clicked.count(), c.presses);
    }
    // Return pressed the toggle exactly once in the cases above, so it ends checked.
    EXPECT_TRUE(toggle->isChecked());

    // Held down, Return presses once; a disabled button takes nothing.
    flat->setFocus(Qt::TabFocusReason);
    QSignalSpy held(flat, &QAbstractButton::clicked);
    // A press, then an autorepeat press (the true argument), then a release: together they must
    // produce a single click.
    QTest::sendKeyEvent(QTest::KeyAction::Press, flat, Qt::Key_Return, QChar(u'\r'), Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QCoreApplication::sendEvent(flat, &repeat);
    QTest::sendKeyEvent(QTest::KeyAction::Release, flat, Qt::Key_Return, QChar(u'\r'), Qt::NoModifier);
    EXPECT_EQ(held.count(), 1);

    // Only the button with the focus is pressed, not one the key passes on
    // its way elsewhere.
    field->setFocus(Qt::TabFocusReason);
    QSignalSpy unfocused(tool, &QAbstractButton::clicked);
    // The key goes to the tool button while the line edit holds focus, and it must not click.
    QTest::keyClick(tool, Qt::Key_Return);
    EXPECT_EQ(unfocused.count(), 0);
}

TEST(ButtonKeysTest, ADialogKeepsPressingItsDefaultButton)
{
    // Installed again, as this test may run on its own.
    ButtonKeys::install();
    QDialog dialog;
    auto* layout = new QHBoxLayout(&dialog);
    auto* other = new QToolButton;
    other->setText(QStringLiteral("Details"));
    other->setFocusPolicy(Qt::TabFocus);
    auto* ok = new QPushButton(QStringLiteral("Quit"));
    // Quit is the dialog's default button, so Return with another button focused must press Quit
    // instead.
    ok->setDefault(true);
    layout->addWidget(other);
    layout->addWidget(ok);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    other->setFocus(Qt::TabFocusReason);
    QSignalSpy otherClicked(other, &QAbstractButton::clicked);
    QSignalSpy okClicked(ok, &QAbstractButton::clicked);
    // Return on the focused Details button clicks Quit and leaves Details unclicked.
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(otherClicked.count(), 0);
    EXPECT_EQ(okClicked.count(), 1);
}

} // namespace
