// An answer's document drawn as the answer view draws it: list marks sit on
// their lines whatever the lines hold.
#include "views/insight/AnswerDocument.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>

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
