// Question and notice boxes are as wide as their texts and titles ask,
// within a limit, instead of wrapping at their longest word.
#include "common/ProcessNameText.h"
#include "views/kit/MessageBoxFit.h"
#include "views/processes/ProcessDialogs.h"
#include "support/LongNames.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

// Each case gives columnWidth its texts, title, the space beside the column and the limit. Case
// three is wider than its text: the column must make room for the title plus kFrameAllowance after
// the 40 beside it are taken away, so expected = advance(title) + frame - 40. In the last case,
// beside is frame + 10, so a term taken from an empty title would be -10; the expected 0 shows the
// result stays at 0.
TEST(MessageBoxFitTest, TheColumnTakesTheLongestLineOrTheTitleWithinTheLimit)
{
    // The expected widths come from the same metrics `m` that columnWidth receives, so the cases
    // hold even if this family falls back to another installed font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const QFontMetrics m(font);
    const QString sentence = QStringLiteral("firefox-esr is no longer running as process 2101.");
    const int frame = MessageBoxFit::kFrameAllowance;
    const struct {
        const char* what;
        QStringList texts;
        QString title;
        int beside;
        int limit;
        int expected;
    } cases[] = {
        { "one line of text", { sentence }, QStringLiteral("C"), 40, 460, m.horizontalAdvance(sentence) },
        { "the longest of several lines", { QStringLiteral("short\n") + sentence + QStringLiteral("\nend"), QStringLiteral("x") },
          QString(), 40, 460, m.horizontalAdvance(sentence) },
        { "a short text under a long title", { QStringLiteral("OK?") }, QStringLiteral("Corvanta Process Monitor"), 40, 460,
          m.horizontalAdvance(QStringLiteral("Corvanta Process Monitor")) + frame - 40 },
        { "a long text wraps at the limit", { sentence + sentence + sentence }, QString(), 40, 300, 300 },
        { "nothing to show", {}, QString(), frame + 10, 460, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxFit::columnWidth(c.texts, m, c.title, m, c.beside, c.limit), c.expected) << c.what;
}

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
// functions. Callers must still check for null. Waiting for exposure lets the box finish its
// layout before any width is read.
QMessageBox* openNotice(QWidget& parent, const QString& title, const QString& message)
{
    // The box is looked up as a child of `parent`, so this relies on notify giving the box that
    // parent.
    ProcessDialogs::standard().notify(&parent, title, message, [] {});
    auto* box = parent.findChild<QMessageBox*>();
    EXPECT_NE(box, nullptr);
    if (box) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
    }
    return box;
}

} // namespace

TEST(MessageBoxFitTest, ANoticeShowsItsMessageOnOneLineAndItsWholeTitle)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    const QString message = QStringLiteral("firefox-esr is no longer running as process 2101.");
    QMessageBox* box = openNotice(parent, QStringLiteral("Nothing was quit"), message);
    ASSERT_NE(box, nullptr);
    // The notice's message is expected in QMessageBox's informative label, found by its object
    // name.
    auto* detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(detail, nullptr);
    const QFontMetrics metrics(detail->font());
    EXPECT_GE(detail->width(), metrics.horizontalAdvance(message));
    // At a width of 4000 the message cannot wrap, so this is the height of one line to compare
    // against.
    const int oneLine = detail->heightForWidth(4000);
    EXPECT_EQ(detail->heightForWidth(detail->width()), oneLine) << "the message wraps at " << detail->width();
    EXPECT_FALSE(box->windowTitle().isEmpty());
    // The title's width is estimated with the bold title bar font plus the same kFrameAllowance
    // that columnWidth adds.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + MessageBoxFit::kFrameAllowance);
    // Flushing deferred deletions removes the closed box before the next openNotice, so findChild
    // does not return it again.
    box->done(0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A long message wraps at the limit instead of stretching the box.
    QString longMessage;
    // Twelve copies of the sentence make a line far wider than the limit; trimmed drops the last
    // space.
    for (int i = 0; i < 12; ++i)
        longMessage += message + QLatin1Char(' ');
    box = openNotice(parent, QStringLiteral("Nothing was quit"), longMessage.trimmed());
    ASSERT_NE(box, nullptr);
    detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(detail, nullptr);
    EXPECT_LE(box->width(), 700);
    // Three times the one-line height shows that the message wrapped onto at least three lines.
    EXPECT_GE(detail->heightForWidth(detail->width()), 3 * detail->heightForWidth(100000)) << "a long line is wrapped";
    box->done(0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A question or notice that quotes a long process name, with spaces or as
// one word, keeps to its column: the box is no wider than for a long
// sentence, every line of its texts is shown, and readers hear the texts
// as they are, without the places the box gave the name to break.
TEST(MessageBoxFitTest, TextsThatQuoteALongNameWrapInsideTheColumn)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    const QString spaced = testsupport::repeatedTo(QStringLiteral("Build worker "), 300);
    // Checks one unbroken 300-character word and a long name with spaces, each quoted through
    // ProcessNameText::isolated.
    for (const QString& name : { QString(300, QLatin1Char('L')), spaced }) {
        const QString quoted = ProcessNameText::isolated(name);
        const struct {
            const char* what;
            QString title;
            QString message;
            bool question;
        } cases[] = {
            { "quit", QStringLiteral("Quit ") + quoted + QLatin1Char('?'),
              quoted + QStringLiteral(" will be asked to quit. Save your work in it first if you have not already."), true },
            { "force quit", QStringLiteral("Force quit ") + quoted + QLatin1Char('?'),
              quoted + QStringLiteral(" will be stopped immediately and will not get a chance to save."), true },
            { "notice", QStringLiteral("Nothing was quit"), quoted + QStringLiteral(" is no longer running as process 2101."),
              false },
        };
        for (const auto& c : cases) {
            // The first 12 characters of the name tell which name a failure belongs to.
            SCOPED_TRACE(std::string(c.what) + " " + name.left(12).toStdString());
            if (c.question)
                ProcessDialogs::standard().confirm(&parent, { c.title, c.message, QStringLiteral("Quit") }, [](bool) {});
            else
                ProcessDialogs::standard().notify(&parent, c.title, c.message, [] {});
            auto* box = parent.findChild<QMessageBox*>();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            EXPECT_LE(box->width(), 700);
            for (const char* part : { "qt_msgbox_label", "qt_msgbox_informativelabel" }) {
                auto* label = box->findChild<QLabel*>(QLatin1String(part));
                ASSERT_NE(label, nullptr) << part;
                // Maps the label's right edge into box coordinates, so the label must end inside
                // the box.
                EXPECT_LE(label->mapTo(box, QPoint(label->width(), 0)).x(), box->width()) << part;
                // A label shorter than its heightForWidth would hide its last lines.
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << part << " is cut";
            }
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
            // The accessible title and help must equal the texts passed through sentence and
            // forReaders, not the text as the box displays it.
            EXPECT_EQ(read->text(QAccessible::Value), ProcessNameText::forReaders(ProcessNameText::sentence(c.title)));
            EXPECT_EQ(read->text(QAccessible::Help), ProcessNameText::forReaders(ProcessNameText::sentence(c.message)));
            box->done(0);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
