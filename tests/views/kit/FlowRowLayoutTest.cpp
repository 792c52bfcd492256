#include "views/kit/FlowRowLayout.h"

#include "common/ProcessNameText.h"
#include "views/kit/CapsuleBadge.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A widget of a natural width; `grows` makes it take what is left of its
// line, never less than `least`.
QWidget* piece(int natural, int height, bool grows = false, int least = 0)
{
    class Piece final : public QWidget {
    public:
        Piece(int natural, int height) : m_hint(natural, height) {}
        QSize sizeHint() const override { return m_hint; }

    private:
        QSize m_hint;
    };
    auto* widget = new Piece(natural, height);
    widget->setSizePolicy(grows ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    widget->setMinimumWidth(least);
    return widget;
}

struct Host {
    QWidget widget;
    FlowRowLayout* row;
    std::vector<QWidget*> pieces;

    explicit Host(Qt::Alignment alignment = Qt::AlignTop)
    {
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        row = new FlowRowLayout(10, 6, &widget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setItemAlignment(alignment);
    }
    void add(QWidget* w)
    {
        row->addWidget(w);
        pieces.push_back(w);
    }
    void layOut(int width)
    {
        widget.resize(width, row->heightForWidth(width));
        widget.show();
        row->activate();
        row->setGeometry(QRect(0, 0, width, row->heightForWidth(width)));
    }
};

} // namespace

// Three buttons and a note that fills the rest of its line: as the row
// narrows, the note, then buttons, go on to further lines, and nothing is
// ever placed past the row's edge.
TEST(FlowRowLayoutTest, WrapsWhatNoLongerFitsAndFillsTheRestOfALine)
{
    struct Case {
        int width;
        int lines;
        int height;
        std::vector<QRect> geometry; // three buttons, then the note
    };
    const Case cases[] = {
        { 600, 1, 30, { { 0, 0, 100, 30 }, { 110, 0, 120, 30 }, { 240, 0, 100, 30 }, { 350, 0, 250, 20 } } },
        // 340 + 10 + 80 = 430 > 420: the note starts a line of its own.
        { 420, 2, 56, { { 0, 0, 100, 30 }, { 110, 0, 120, 30 }, { 240, 0, 100, 30 }, { 0, 36, 420, 20 } } },
        { 300, 2, 66, { { 0, 0, 100, 30 }, { 110, 0, 120, 30 }, { 0, 36, 100, 30 }, { 110, 36, 190, 20 } } },
        // Narrower than a button: each on its line, none wider than the row.
        { 90, 4, 128, { { 0, 0, 90, 30 }, { 0, 36, 90, 30 }, { 0, 72, 90, 30 }, { 0, 108, 90, 20 } } },
    };
    for (const Case& c : cases) {
        Host host;
        host.add(piece(100, 30));
        host.add(piece(120, 30));
        host.add(piece(100, 30));
        host.add(piece(60, 20, true, 80));
        host.layOut(c.width);
        EXPECT_EQ(host.row->lineCount(), c.lines) << c.width;
        for (std::size_t i = 0; i < host.pieces.size(); ++i)
            EXPECT_EQ(host.pieces[i]->geometry(), c.geometry[i]) << c.width << " piece " << i;
        EXPECT_EQ(host.row->heightForWidth(c.width), c.height) << c.width;
    }
}

// A block of titles that needs 200 beside a badge of 150: side by side while
// both fit, else the badge goes under the titles.
TEST(FlowRowLayoutTest, BadgeBesideTitlesOrUnderThem)
{
    for (const int width : { 400, 360, 359, 250 }) {
        Host host;
        host.add(piece(900, 60, true, 200));
        host.add(piece(150, 24));
        host.layOut(width);
        const QRect titles = host.pieces[0]->geometry();
        const QRect badge = host.pieces[1]->geometry();
        if (width >= 360) {
            EXPECT_EQ(titles, QRect(0, 0, width - 160, 60)) << width;
            EXPECT_EQ(badge, QRect(width - 150, 0, 150, 24)) << width;
        } else {
            EXPECT_EQ(titles, QRect(0, 0, width, 60)) << width;
            EXPECT_EQ(badge, QRect(0, 66, 150, 24)) << width;
        }
    }
}

TEST(FlowRowLayoutTest, CentresItemsOnALineAndSkipsHiddenOnes)
{
    Host host(Qt::AlignVCenter);
    host.add(piece(100, 30));
    QWidget* hidden = piece(100, 30);
    host.add(hidden);
    host.add(piece(50, 10));
    hidden->hide();
    host.layOut(300);
    EXPECT_EQ(host.row->lineCount(), 1);
    EXPECT_EQ(host.pieces[2]->geometry(), QRect(110, 10, 50, 10));
    // The least width is the widest piece that cannot shrink.
    EXPECT_EQ(host.row->minimumSize().width(), 100);
}

// A wrapping text counts at its own least width, not at its one line: the
// row narrows down to it, and the text takes the line's width and the lines
// it needs there. A piece that neither grows nor wraps keeps its width.
TEST(FlowRowLayoutTest, AWrappingTextNarrowsTheRowDownToItsLeastWidth)
{
    Host host;
    auto* text = new QLabel(QStringLiteral("A sentence as long as a status that tells what the machine is doing now"));
    text->setWordWrap(true);
    host.add(text);
    host.add(piece(100, 30));
    const int least = host.row->minimumSize().width();
    EXPECT_LT(least, text->sizeHint().width());
    EXPECT_EQ(least, std::max(100, text->minimumSizeHint().width()));
    host.layOut(least);
    EXPECT_EQ(host.row->lineCount(), 2);
    EXPECT_LE(text->geometry().right(), least - 1);
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_GT(text->height(), text->fontMetrics().height());
    EXPECT_EQ(host.pieces[1]->geometry().top(), text->geometry().bottom() + 1 + 6);
}

// A badge of outside text (an owner's name) at most its natural width:
// the row's least width is the badge's least, a few letters, and on a
// narrower line it takes the line's width and cuts its text, whose whole
// the tool tip shows over the badge's own tip. With room it is whole.
TEST(FlowRowLayoutTest, ABadgeAtMostItsNaturalWidthNarrowsAndIsWholeInItsToolTip)
{
    Host host;
    CapsuleBadge::Spec spec;
    spec.symbol = QStringLiteral("person.crop.circle");
    spec.text = QString(300, QLatin1Char('O'));
    spec.font = ViewTheme::font(13, QFont::DemiBold);
    auto* badge = new CapsuleBadge(spec);
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    badge->setToolTip(QStringLiteral("Process Owner"));
    host.add(piece(100, 30));
    host.add(badge);
    const int least = host.row->minimumSize().width();
    EXPECT_EQ(least, std::max(100, badge->minimumSizeHint().width()));
    EXPECT_LT(badge->minimumSizeHint().width(), 120);
    for (const int width : { least, 400 }) {
        SCOPED_TRACE(width);
        host.layOut(width);
        EXPECT_EQ(host.row->lineCount(), 2);
        EXPECT_EQ(badge->width(), width);
        EXPECT_TRUE(badge->isCut());
        const QPoint at(badge->width() / 2, badge->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, badge->mapToGlobal(at));
        QApplication::sendEvent(badge, &help);
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
        EXPECT_EQ(ProcessNameText::forReaders(QToolTip::text()), spec.text + QStringLiteral("\nProcess Owner"));
    }
    QToolTip::hideText();
    spec.text = QStringLiteral("Jo Doe");
    badge->setSpec(spec);
    host.layOut(400);
    EXPECT_EQ(host.row->lineCount(), 1);
    EXPECT_FALSE(badge->isCut());
    EXPECT_EQ(badge->width(), badge->sizeHint().width());
}
