// An answer's document drawn as the answer view draws it: list marks sit on
// their lines whatever the lines hold.
#include "views/insight/AnswerDocument.h"

#include "support/ViewPictures.h"
#include "views/insight/InsightWidgets.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <optional>

namespace {

// Where a list item's mark is drawn, against its first line's baseline: the
// rows of dark pixels left of the item's text, counted from that baseline
// (negative above it), and the mark's height.
struct MarkPlace {
    double middleFromBaseline = 0;
    int height = 0;
};

std::optional<MarkPlace> markPlace(const QImage& image, const QTextDocument& document, const QTextBlock& item)
{
    const QRectF block = document.documentLayout()->blockBoundingRect(item);
    const QTextLine first = item.layout()->lineAt(0);
    const qreal textLeft = block.left() + first.x();
    const qreal baseline = block.top() + first.y() + first.ascent();
    int top = -1;
    int bottom = -1;
    for (int y = static_cast<int>(block.top()); y < static_cast<int>(block.bottom()) && y < image.height(); ++y) {
        for (int x = 0; x < static_cast<int>(textLeft) - 1; ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    if (top < 0)
        return std::nullopt;
    return MarkPlace { (top + bottom + 1) / 2.0 - baseline, bottom - top + 1 };
}

// Where a text first stands in the view's document: its first character,
// and the place after its last.
int startOf(const AnswerTextView& view, const char* text)
{
    return int(view.document()->find(QString::fromUtf8(text)).selectionStart());
}
int endOf(const AnswerTextView& view, const char* text)
{
    return int(view.document()->find(QString::fromUtf8(text)).selectionEnd());
}

// What the clipboard holds once the view has copied the text from `anchor`
// to `position`.
const QMimeData* copyOf(AnswerTextView& view, int anchor, int position)
{
    QTextCursor selection(view.document());
    selection.setPosition(anchor);
    selection.setPosition(position, QTextCursor::KeepAnchor);
    view.setTextCursor(selection);
    QGuiApplication::clipboard()->clear();
    view.copy();
    return QGuiApplication::clipboard()->mimeData();
}

// What the clipboard holds after Ctrl+A and Ctrl+C on the view, shown.
const QMimeData* copyOfAll(AnswerTextView& view)
{
    view.show();
    view.setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->mimeData();
}

} // namespace

TEST(AnswerDocument, ListMarksSitAlikeOnLinesWithAndWithoutInlineCode)
{
    const struct {
        const char* name;
        const char* markdown;
    } cases[] = {
        { "bullets", "- Close the browser tabs\n- Stop `mds_stores` for now\n- `kworker` is the kernel's\n" },
        { "numbers", "1. Close the browser tabs\n2. Stop `mds_stores` for now\n3. `kworker` is the kernel's\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerDocument document;
        document.setAnswer(QString::fromUtf8(c.markdown));
        document.setTextWidth(480);
        QImage image(QSize(480, static_cast<int>(document.size().height()) + 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, Qt::black);
            document.documentLayout()->draw(&painter, context);
        }
        std::vector<MarkPlace> marks;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            ASSERT_NE(block.textList(), nullptr) << block.text().toStdString();
            const auto mark = markPlace(image, document, block);
            ASSERT_TRUE(mark) << block.text().toStdString();
            marks.push_back(*mark);
        }
        ASSERT_EQ(marks.size(), 3u);
        // The first item has no code: the others' marks stand where its does,
        // above the baseline, and are as tall.
        EXPECT_LT(marks[0].middleFromBaseline, 0);
        for (std::size_t i = 1; i < marks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(marks[i].middleFromBaseline, marks[0].middleFromBaseline, 0.5);
            EXPECT_EQ(marks[i].height, marks[0].height);
        }
    }
}

namespace {

QImage drawn(const QTextDocument& document, QColor background = Qt::transparent)
{
    QImage image(QSize(static_cast<int>(document.textWidth()), static_cast<int>(document.size().height()) + 1),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    return image;
}

// What a reader sees as one thing after another down the answer, with its
// top and bottom: a block of text as its lines lay it out, a table as its
// border is drawn. The empty blocks the layout hides beside a table are none.
struct Piece {
    QString what;
    qreal top = 0;
    qreal bottom = 0;
};

std::vector<Piece> pieces(const QTextDocument& document)
{
    const QImage image = drawn(document);
    const auto inked = [&](int y) {
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 20)
                return true;
        return false;
    };
    std::vector<Piece> found;
    QTextFrame* root = document.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            // The table's border runs down its sides: one run of inked rows.
            const QRectF firstCell = document.documentLayout()->blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block());
            int top = static_cast<int>(firstCell.center().y());
            int bottom = top;
            while (top > 0 && inked(top - 1))
                --top;
            while (bottom + 1 < image.height() && inked(bottom + 1))
                ++bottom;
            found.push_back({ QStringLiteral("table"), qreal(top), qreal(bottom + 1) });
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (block.length() == 1) {
            auto next = it;
            ++next;
            const bool beforeTable = !next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame());
            const bool afterTable = !found.empty() && found.back().what == QLatin1String("table");
            if (beforeTable || afterTable)
                continue;
        }
        const QRectF box = document.documentLayout()->blockBoundingRect(block);
        found.push_back({ block.text(), box.top(), box.bottom() });
    }
    return found;
}

} // namespace

TEST(AnswerDocument, BlocksOfEveryKindStandAsFarApartAsParagraphs)
{
    const struct {
        const char* kind;
        const char* markdown;
    } kinds[] = {
        { "paragraph", "A paragraph of text." },
        { "code", "```\nlet load = 42;\n```" },
        { "table", "| Process | CPU |\n|---|--:|\n| indexer | 38 % |" },
        { "list", "- First item\n- Second item" },
        { "numbered list", "1. First step\n2. Second step" },
        { "heading", "## A heading" },
        { "quote", "> A quoted line" },
    };
    const auto laidOut = [](const QString& markdown) {
        auto document = std::make_unique<AnswerDocument>();
        document->setAnswer(markdown);
        document->setTextWidth(480);
        return document;
    };
    // The room between two paragraphs is the measure.
    const auto paragraphs = pieces(*laidOut(QStringLiteral("One paragraph.\n\nAnother paragraph.")));
    ASSERT_EQ(paragraphs.size(), 2u);
    const qreal gap = paragraphs[1].top - paragraphs[0].bottom;
    EXPECT_GE(gap, 12);

    for (const auto& first : kinds) {
        for (const auto& second : kinds) {
            const QString markdown = QString::fromUtf8(first.markdown) + QStringLiteral("\n\n") + QString::fromUtf8(second.markdown);
            SCOPED_TRACE(std::string(first.kind) + " then " + second.kind);
            const auto document = laidOut(markdown);
            const std::vector<Piece> found = pieces(*document);
            ASSERT_GE(found.size(), 2u);
            std::string listed;
            for (const Piece& piece : found)
                listed += piece.what.toStdString() + " " + std::to_string(piece.top) + "-" + std::to_string(piece.bottom) + "; ";
            for (std::size_t i = 1; i < found.size(); ++i)
                EXPECT_NEAR(found[i].top - found[i - 1].bottom, gap, 0.5) << i << ": " << listed;
            // Nothing under the last piece but its own lines.
            EXPECT_LE(document->size().height() - found.back().bottom, 4.5) << listed;
        }
    }
    // A code block followed by a table without a blank line between them, as
    // answers often put it.
    const auto adjoining = pieces(*laidOut(QStringLiteral("```\nx = 1\n```\n| Name | CPU |\n|---|---|\n| indexer | 38 % |")));
    ASSERT_EQ(adjoining.size(), 2u);
    EXPECT_NEAR(adjoining[1].top - adjoining[0].bottom, gap, 0.5);

    // A picture to look at: every kind once, one after another.
    QString everything;
    for (const auto& kind : kinds)
        everything += QString::fromUtf8(kind.markdown) + QStringLiteral("\n\n");
    everything += QStringLiteral("| Second table | A |\n|---|---|\n| b | c |\n\n```\nfirst block\n```\n\n```\nsecond block\n```\n\nThe end.");
    const auto document = laidOut(everything);
    const QImage picture = drawn(*document, Qt::white);
    QDir().mkpath(testsupport::picturesDir());
    EXPECT_TRUE(picture.save(testsupport::picturesDir() + QStringLiteral("/insight-answer-blocks.png")));
    const auto all = pieces(*document);
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_NEAR(all[i].top - all[i - 1].bottom, gap, 0.5) << all[i - 1].what.toStdString() << " then " << all[i].what.toStdString();
}

// A copy holds what is selected and nothing more, as text and as formatted
// text, also where the selection starts within an item of a list (where the
// copy would otherwise start with an empty line).
TEST(AnswerDocument, ACopyHoldsTheSelectionAloneAlsoFromAListItem)
{
    AnswerTextView view(QStringLiteral("Intro with **bold**.\n\n"
                                       "- First bullet with **bold**\n- Second bullet\n\n"
                                       "3. Third step\n4. Fourth step\n\nThe end."));
    const struct {
        const char* what;
        int from;
        int to;
        QString copied;
        bool list; // the formatted copy holds a bullet item
    } cases[] = {
        // A selection that takes an item's beginning takes its mark.
        { "a bullet item", startOf(view, "First bullet"), endOf(view, "First bullet with bold"),
          QStringLiteral("• First bullet with bold"), true },
        { "a numbered item", startOf(view, "Fourth step"), endOf(view, "Fourth step"), QStringLiteral("Fourth step"),
          false },
        { "within an item", startOf(view, "bullet with"), endOf(view, "bullet with"), QStringLiteral("bullet with"), true },
        { "across two items", startOf(view, "bullet with"), endOf(view, "Second"),
          QStringLiteral("bullet with bold\n• Second"), true },
        // A numbered item's number is part of its text.
        { "from a bullet item into a numbered one", startOf(view, "Second bullet"), endOf(view, "Third"),
          QStringLiteral("• Second bullet\n3. Third"), true },
        { "from a numbered item into a paragraph", endOf(view, "Fourth "), endOf(view, "The end"),
          QStringLiteral("step\nThe end"), false },
        { "from a paragraph into an item", startOf(view, "bold."), endOf(view, "First"), QStringLiteral("bold.\n• First"),
          true },
        { "a paragraph's end and an item", endOf(view, "bold."), endOf(view, "First"), QStringLiteral("\n• First"),
          true },
        { "a paragraph", startOf(view, "Intro"), endOf(view, "bold."), QStringLiteral("Intro with bold."), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.from, 0);
        ASSERT_GT(c.to, c.from);
        const QMimeData* copy = copyOf(view, c.from, c.to);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->text(), c.copied);
        // Formatted, the same text (its marks those of its lists): a pasted
        // copy holds no empty paragraph the selection did not have, and a
        // list item stays one.
        QTextDocument pasted;
        pasted.setHtml(copy->html());
        EXPECT_EQ(pasted.toPlainText(), QString(c.copied).remove(QStringLiteral("• "))) << copy->html().toStdString();
        EXPECT_EQ(copy->html().contains(QStringLiteral("<li")), c.list);
    }
}

// A copy's plain text keeps a table's rows apart, each on one line with its
// cells separated by tabs, and puts one line break between any two blocks,
// a table as any other: Ctrl+A, Ctrl+C of a whole answer, and a selection
// of cells.
TEST(AnswerDocument, APlainCopyKeepsEachTableRowOnOneLineAndSeparatesBlocksAlike)
{
    const QString table = QStringLiteral("| Process | CPU |\n|---|--:|\n| seedworker | 95% |\n| indexer | 38 % |");
    const QString rows = QStringLiteral("Process\tCPU\nseedworker\t95%\nindexer\t38 %");
    const struct {
        const char* what;
        QString markdown;
        QString copied;
        int tables;
    } cases[] = {
        { "a table alone", table, rows, 1 },
        { "paragraphs around a table", QStringLiteral("Before.\n\n") + table + QStringLiteral("\n\nAfter."),
          QStringLiteral("Before.\n") + rows + QStringLiteral("\nAfter."), 1 },
        { "every kind of block",
          QStringLiteral("## Heading\n\nA paragraph with **bold**.\n\n- First item\n- Second item\n\n"
                         "```\nlet load = 42;\nlet other = 1;\n```\n\n")
              + table + QStringLiteral("\n\n1. First step\n2. Second step\n\n> A quoted line"),
          QStringLiteral("Heading\nA paragraph with bold.\n• First item\n• Second item\nlet load = 42;\nlet other = 1;\n")
              + rows + QStringLiteral("\n1. First step\n2. Second step\nA quoted line"), 1 },
        { "a code block right before a table",
          QStringLiteral("```\nx = 1\n```\n") + table, QStringLiteral("x = 1\n") + rows, 1 },
        { "two tables in a row", table + QStringLiteral("\n\n| Disk | Free |\n|---|---|\n| / | 12 GB |"),
          rows + QStringLiteral("\nDisk\tFree\n/\t12 GB"), 2 },
        { "cells with code, emphasis and an empty one",
          QStringLiteral("| Name | Note | Seen |\n|---|---|---|\n| `kworker` | *kernel* |  |\n| **ld** | links | 2 |"),
          QStringLiteral("Name\tNote\tSeen\nkworker\tkernel\t\nld\tlinks\t2"), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerTextView view(c.markdown);
        const QMimeData* copied = copyOfAll(view);
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->text().toStdString(), c.copied.toStdString());
        // Formatted, the tables stay tables.
        EXPECT_EQ(copied->html().count(QStringLiteral("<table")), c.tables);
    }

    // Cells chosen within a table: those cells alone, row by row.
    AnswerTextView view(QStringLiteral("Before.\n\n") + table + QStringLiteral("\n\nAfter."));
    const QTextDocument& document = *view.document();
    QTextCursor cells(view.document());
    cells.setPosition(document.find(QStringLiteral("seedworker")).selectionStart());
    cells.setPosition(document.find(QStringLiteral("38 %")).selectionEnd(), QTextCursor::KeepAnchor);
    view.setTextCursor(cells);
    QGuiApplication::clipboard()->clear();
    view.copy();
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text().toStdString(), "seedworker\t95%\nindexer\t38 %");
}

// A plain copy keeps the marks drawn in front of list items: bullets, the
// numbers of a numbered list (also of a list that is copied from its second
// item on) and a task's box, with lists within lists indented a level each.
// An item's mark goes with its beginning: a selection from the line before
// it (where the mark is drawn selected) or from its first character on takes
// it, one that starts within the item does not.
// The formatted copy keeps its lists and emphasis but not the document's
// room between lines, which other programs take for a line height.
TEST(AnswerDocument, APlainCopyKeepsTheMarksOfTheListItemsWhoseBeginningsItHolds)
{
    AnswerTextView view(QStringLiteral("Steps:\n\n1. First step\n2. Second **step**\n"
                                       "   - a bullet under it\n     - [ ] a task under that\n     - [x] a done task\n"
                                       "3. Third step\n\n- Outer\n  1) inner one\n  2) inner two\n\nThe end."));
    const QTextDocument& document = *view.document();
    const struct {
        const char* what;
        int anchor;
        int position;
        QString copied;
    } cases[] = {
        { "the whole answer", 0, document.characterCount() - 1,
          QStringLiteral("Steps:\n1. First step\n2. Second step\n    • a bullet under it\n        \u2610 a task under that\n"
                         "        \u2612 a done task\n3. Third step\n• Outer\n    1) inner one\n    2) inner two\nThe end.") },
        { "an item past the first", startOf(view, "Second step"), endOf(view, "Second step"), QStringLiteral("2. Second step") },
        { "the same chosen backwards", endOf(view, "Second step"), startOf(view, "Second step"), QStringLiteral("2. Second step") },
        { "from within an item", startOf(view, "irst step"), endOf(view, "Second step"), QStringLiteral("irst step\n2. Second step") },
        { "an item's end and the next", endOf(view, "First step"), endOf(view, "Second"), QStringLiteral("\n2. Second") },
        { "inner items indented from the outermost one copied", startOf(view, "a bullet"), endOf(view, "a done task"),
          QStringLiteral("• a bullet under it\n    \u2610 a task under that\n    \u2612 a done task") },
        { "from an inner item out", startOf(view, "inner two"), endOf(view, "The end"), QStringLiteral("2) inner two\nThe end") },
    };
    EXPECT_EQ(view.answer().blockTexts().mid(3, 4),
              (QStringList { "• a bullet under it", "\u2610 a task under that", "\u2612 a done task", "3. Third step" }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.anchor, 0);
        ASSERT_GE(c.position, 0);
        const QMimeData* copy = copyOf(view, c.anchor, c.position);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->text().toStdString(), c.copied.toStdString());
        // The answer itself is as it was.
        EXPECT_TRUE(document.find(QStringLiteral("\u2022")).isNull());
    }

    // Ctrl+A, Ctrl+C: the formatted copy holds the lists, the emphasis and
    // the blocks' own room, without the room between lines.
    const QMimeData* copied = copyOfAll(view);
    ASSERT_TRUE(copied);
    // The marks drawn selected with their items.
    testsupport::renderPicture(&view, QStringLiteral("ai-answer-lists-selected"), QSize(420, 320));
    const QString html = copied->html();
    EXPECT_FALSE(html.contains(QStringLiteral("line-height"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("-qt-line-height-type"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("margin-bottom:12px"))) << html.toStdString();
    QTextDocument pasted;
    pasted.setHtml(html);
    EXPECT_EQ(pasted.toPlainText(), document.toPlainText());
    int items = 0;
    bool bold = false;
    for (QTextBlock block = pasted.begin(); block.isValid(); block = block.next()) {
        items += block.textList() ? 1 : 0;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            bold = bold || (it.fragment().text() == QStringLiteral("step") && it.fragment().charFormat().fontWeight() == QFont::Bold);
        EXPECT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::SingleHeight) << block.text().toStdString();
    }
    EXPECT_EQ(items, 9);
    EXPECT_TRUE(bold);
}
