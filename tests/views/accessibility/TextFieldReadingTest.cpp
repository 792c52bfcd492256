// What a screen reader reads of a text field: its whole text, in one run
// of attributes (a reader that reads run by run drops no character), and
// nothing of what a field that hides its text holds.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace textfieldreadingtest {

namespace {

QAccessibleTextInterface* textOf(QLineEdit* field)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    if (!iface || !iface->isValid())
        return nullptr;
    return iface->textInterface();
}

TEST(TextFieldReadingTest, ReadsTheWholeTextAsOneRun)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("&Filter:"), &window);
    auto* labelled = new QLineEdit(QStringLiteral("dbus"), &window);
    label->setBuddy(labelled);
    auto* hinted = new QLineEdit(QStringLiteral("cpu"), &window);
    hinted->setPlaceholderText(QStringLiteral("Search Processes"));
    layout->addWidget(label);
    layout->addWidget(labelled);
    layout->addWidget(hinted);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const struct {
        QLineEdit* field;
        QString name;
    } cases[] = { { labelled, QStringLiteral("Filter:") }, { hinted, QStringLiteral("Search Processes") } };
    for (const auto& c : cases) {
        const QString text = c.field->text();
        SCOPED_TRACE(text.toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.field);
        ASSERT_TRUE(iface && iface->isValid());
        QAccessibleTextInterface* reading = textOf(c.field);
        ASSERT_NE(reading, nullptr);
        ASSERT_NE(iface->editableTextInterface(), nullptr);
        EXPECT_EQ(iface->role(), QAccessible::EditableText);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->text(QAccessible::Value), text);
        EXPECT_TRUE(iface->state().editable);
        EXPECT_FALSE(iface->state().passwordEdit);
        ASSERT_EQ(reading->characterCount(), text.size());
        EXPECT_EQ(reading->text(0, reading->characterCount()), text);

        // Each offset, the last one too, lies in the one run of the whole text.
        for (int offset = 0; offset < text.size(); ++offset) {
            int start = -1;
            int end = -1;
            reading->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << "offset " << offset;
            EXPECT_EQ(end, text.size()) << "offset " << offset;

            // Read character by character, as the arrow keys read it.
            EXPECT_EQ(reading->textAtOffset(offset, QAccessible::CharBoundary, &start, &end), text.mid(offset, 1));
            EXPECT_EQ(start, offset);
            EXPECT_EQ(end, offset + 1);

            // Each character is where a pointer on it finds it.
            const QRect rect = reading->characterRect(offset);
            EXPECT_FALSE(rect.isEmpty()) << "offset " << offset;
            EXPECT_EQ(reading->offsetAtPoint(rect.center()), offset);
        }
        int start = -1;
        int end = -1;
        EXPECT_EQ(reading->textAtOffset(0, QAccessible::LineBoundary, &start, &end), text);

        // The caret and the selection, read and set.
        c.field->setFocus();
        c.field->setSelection(1, 2);
        EXPECT_EQ(reading->selectionCount(), 1);
        reading->selection(0, &start, &end);
        EXPECT_EQ(start, 1);
        EXPECT_EQ(end, 3);
        reading->setSelection(0, 0, 1);
        EXPECT_EQ(c.field->selectedText(), text.left(1));
        reading->removeSelection(0);
        EXPECT_EQ(reading->selectionCount(), 0);
        reading->setCursorPosition(2);
        EXPECT_EQ(c.field->cursorPosition(), 2);
        EXPECT_EQ(reading->cursorPosition(), 2);
    }

    // Edited through the reader, the field stays one run of its new text.
    QAccessible::queryAccessibleInterface(hinted)->editableTextInterface()->insertText(3, QStringLiteral("-time"));
    EXPECT_EQ(hinted->text(), QStringLiteral("cpu-time"));
    int start = -1;
    int end = -1;
    textOf(hinted)->attributes(7, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 8);
}

TEST(TextFieldReadingTest, AFieldThatHidesItsTextGivesNoneOfItAway)
{
    const QString secret = QStringLiteral("hunter2");
    for (QLineEdit::EchoMode mode : { QLineEdit::Password, QLineEdit::NoEcho, QLineEdit::PasswordEchoOnEdit }) {
        SCOPED_TRACE(int(mode));
        QLineEdit field(secret);
        field.setEchoMode(mode);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&field);
        ASSERT_TRUE(iface && iface->isValid());
        EXPECT_TRUE(iface->state().passwordEdit);
        EXPECT_TRUE(iface->text(QAccessible::Value).isEmpty()) << iface->text(QAccessible::Value).toStdString();
        QAccessibleTextInterface* reading = iface->textInterface();
        ASSERT_NE(reading, nullptr);
        EXPECT_TRUE(reading->text(0, reading->characterCount()).isEmpty());
        for (auto boundary : { QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary }) {
            int start = 0;
            int end = 0;
            EXPECT_TRUE(reading->textAtOffset(1, boundary, &start, &end).isEmpty());
            EXPECT_TRUE(reading->textBeforeOffset(3, boundary, &start, &end).isEmpty());
            EXPECT_TRUE(reading->textAfterOffset(1, boundary, &start, &end).isEmpty());
        }
    }
}

} // namespace

} // namespace textfieldreadingtest
