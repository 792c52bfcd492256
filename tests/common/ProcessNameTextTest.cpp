#include "common/ProcessNameText.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

const QString kArabic = QString::fromUtf8("\u0645\u062a\u0635\u0641\u062d"); // a word in Arabic letters
const QChar kIsolate(0x2068);
const QChar kPopIsolate(0x2069);

// The left edges, on screen, of the characters [from, to) of `text` laid out
// left to right on one line.
std::vector<qreal> edges(const QString& text, int from, int to)
{
    QTextLayout layout(text, QFont(QStringLiteral("DejaVu Sans"), 12));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10'000);
    layout.endLayout();
    std::vector<qreal> xs;
    for (int i = from; i < to; ++i)
        xs.push_back(line.cursorToX(i));
    return xs;
}

} // namespace

TEST(ProcessNameText, OneLineShowsControlsAndDropsBidirectionalOverrides)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("firefox"), QStringLiteral("firefox") },
        { QStringLiteral("<b>bold</b>"), QStringLiteral("<b>bold</b>") },
        { QStringLiteral("%s%n%x%@"), QStringLiteral("%s%n%x%@") },
        { kArabic, kArabic },
        { QStringLiteral("two\nlines"), QStringLiteral("two\u21B5lines") },
        { QStringLiteral("cr\r\ttab\v\f"), QStringLiteral("cr\u21B5\u2192tab\u21B5\u21B5") },
        { QStringLiteral("esc\x1B[31m del\x7F"), QStringLiteral("esc\uFFFD[31m del\uFFFD") },
        { QStringLiteral("nel\u0085sep\u2028par\u2029"), QStringLiteral("nel\u21B5sep\u21B5par\u21B5") },
        { QStringLiteral("c1\u009B"), QStringLiteral("c1\uFFFD") },
        { QStringLiteral("live\u202Etxt.exe"), QStringLiteral("livetxt.exe") },
        { QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd"), QStringLiteral("abcd") },
        { QStringLiteral("\u2066x\u2067y\u2068z\u2069\u200E\u200F\u061C"), QStringLiteral("xyz") },
        // Joiners hold scripts and emoji together: they stay.
        { QStringLiteral("a\u200Db\u200Cc"), QStringLiteral("a\u200Db\u200Cc") },
        { QString(), QString() },
        { QStringLiteral("⁨‮⁩"), QString() },
    };
    const QFontMetricsF metrics(QFont(QStringLiteral("DejaVu Sans"), 12));
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(ProcessNameText::oneLine(name), shown) << name.toStdString();
        // Nothing is set off by no marks around it: they would be all there is to read.
        const QString isolated = shown.isEmpty() ? QString() : kIsolate + shown + kPopIsolate;
        EXPECT_EQ(ProcessNameText::isolated(name), isolated) << name.toStdString();
        EXPECT_EQ(ProcessNameText::elided(name, metrics, 400), isolated) << name.toStdString();
    }
    // A NUL inside the name is shown too, not taken for its end.
    EXPECT_EQ(ProcessNameText::oneLine(QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")),
              QStringLiteral("a\uFFFDb"));
}

TEST(ProcessNameText, ToolTipShowsTheWholeNameAsWritten)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("<b>bold</b>"), QStringLiteral("<b>bold</b>") },
        { QStringLiteral("a&b"), QStringLiteral("a&b") },
        { QStringLiteral("&lt;x&gt;"), QStringLiteral("&lt;x&gt;") },
        { QStringLiteral("<img src=x>"), QStringLiteral("<img src=x>") },
        { QStringLiteral("two\nlines"), QStringLiteral("two\u21B5lines") },
        { QString(200, QLatin1Char('w')), QString(200, QLatin1Char('w')) },
    };
    for (const auto& [name, shown] : cases) {
        const QString tip = ProcessNameText::toolTip(name);
        ASSERT_TRUE(Qt::mightBeRichText(tip)) << name.toStdString();
        QTextDocument document;
        document.setHtml(tip);
        EXPECT_EQ(ProcessNameText::forReaders(document.toPlainText()), shown) << name.toStdString();
    }
    EXPECT_TRUE(ProcessNameText::toolTip({}).isEmpty());
}

// A run of letters longer than a line gets a place to break after each
// letter, which readers never hear; words and names that a line holds are
// left as they are.
TEST(ProcessNameText, ALongRunGetsPlacesToBreakBetweenItsLetters)
{
    const QChar zw(0x200B);
    EXPECT_EQ(ProcessNameText::breakable(QStringLiteral("firefox-esr")), QStringLiteral("firefox-esr"));
    const QString words = QStringLiteral("Overnight build of the whole tree, with tests and benchmarks");
    EXPECT_EQ(ProcessNameText::breakable(words), words);
    const QString run(40, QLatin1Char('w'));
    const QString broken = ProcessNameText::breakable(QStringLiteral("Quit ") + run + QStringLiteral(" now"));
    EXPECT_EQ(broken.count(zw), 39);
    EXPECT_TRUE(broken.startsWith(QStringLiteral("Quit w") + zw));
    EXPECT_TRUE(broken.endsWith(QStringLiteral("w") + zw + QStringLiteral("w now")));
    EXPECT_EQ(ProcessNameText::forReaders(broken), QStringLiteral("Quit ") + run + QStringLiteral(" now"));
    // A letter and its accent stay together.
    const QString accented = QString(20, QLatin1Char('e')) + QStringLiteral("é") + QString(20, QLatin1Char('e'));
    EXPECT_TRUE(ProcessNameText::breakable(accented).contains(QStringLiteral("é") + zw));
    EXPECT_FALSE(ProcessNameText::breakable(accented).contains(zw + QStringLiteral("́")));
}

// An isolated name keeps a figure written after it where the sentence puts
// it; the bare name draws the figure across to its other side.
TEST(ProcessNameText, IsolatedNameCannotReorderTheTextAroundIt)
{
    const QString before = QStringLiteral("Top ");
    const QString after = QStringLiteral(" 45%");
    const auto figureAfterName = [&](const QString& shownName) {
        const QString text = before + shownName + after;
        const auto name = edges(text, int(before.size()), int(before.size() + shownName.size()));
        const qreal figure = edges(text, int(text.size() - 3), int(text.size() - 2)).front(); // the 4
        return figure > *std::max_element(name.begin(), name.end());
    };
    EXPECT_FALSE(figureAfterName(kArabic)) << "the bare name no longer reorders: the check below proves nothing";
    EXPECT_TRUE(figureAfterName(ProcessNameText::isolated(kArabic)));
    EXPECT_TRUE(figureAfterName(ProcessNameText::isolated(QStringLiteral("x\u202E") + kArabic)));
}

TEST(ProcessNameText, ElidesInTheMiddleToTheRoomGiven)
{
    const QFontMetricsF metrics(QFont(QStringLiteral("DejaVu Sans"), 12));
    const QString longName = QStringLiteral("start-") + QString(200, QLatin1Char('m')) + QStringLiteral("-end");
    for (const qreal room : { 60.0, 150.0, 400.0 }) {
        const QString shown = ProcessNameText::elided(longName, metrics, room);
        ASSERT_TRUE(shown.startsWith(kIsolate) && shown.endsWith(kPopIsolate));
        const QString inner = shown.mid(1, shown.size() - 2);
        EXPECT_LE(metrics.horizontalAdvance(inner), room + 0.5) << room;
        EXPECT_TRUE(inner.contains(QChar(0x2026))) << room;
        EXPECT_TRUE(inner.startsWith(QStringLiteral("st"))) << inner.toStdString();
        EXPECT_TRUE(inner.endsWith(QStringLiteral("nd"))) << inner.toStdString();
    }
    // A name that fits is shown whole, on one line.
    EXPECT_EQ(ProcessNameText::elided(QStringLiteral("a\nb"), metrics, 400), ProcessNameText::isolated(QStringLiteral("a\nb")));
}

TEST(ProcessNameText, IsolateInSetsOffEveryMentionOfTheName)
{
    const QString name = QStringLiteral("evil\u202Etxt");
    const QString message = name + QStringLiteral(" led the load; stop ") + name + QLatin1Char('?');
    const QString shown = ProcessNameText::isolateIn(message, name);
    // Beginning with the name, it is marked as left to right.
    EXPECT_EQ(shown, QChar(0x200E) + ProcessNameText::isolated(name) + QStringLiteral(" led the load; stop ")
                         + ProcessNameText::isolated(name) + QLatin1Char('?'));
    EXPECT_FALSE(shown.contains(QChar(0x202E)));
    EXPECT_EQ(ProcessNameText::isolateIn(message, {}), message);
    EXPECT_EQ(ProcessNameText::isolateIn(QStringLiteral("no mention"), name), QStringLiteral("no mention"));
}

TEST(ProcessNameText, ReadersGetTheNamesAloneWithoutTheIsolates)
{
    const QString name = QStringLiteral("evil\u202Etxt");
    const QString shown = QStringLiteral("Quit ") + ProcessNameText::isolated(name) + QStringLiteral(", then ")
        + ProcessNameText::isolated(QStringLiteral("kdamond.0")) + QLatin1Char('?');
    // The bidirectional override stays dropped; the name reads as it shows.
    EXPECT_EQ(ProcessNameText::forReaders(shown), QStringLiteral("Quit eviltxt, then kdamond.0?"));
    EXPECT_EQ(ProcessNameText::forReaders(QStringLiteral("no names")), QStringLiteral("no names"));
}

TEST(ProcessNameText, ASentenceThatBeginsWithARightToLeftNameKeepsTheInterfacesDirection)
{
    // Qt's rich text and word-wrapped labels take a paragraph's direction
    // from its first letter, isolates or not.
    const auto direction = [](const QString& text) {
        QTextDocument document;
        document.setPlainText(text);
        return document.firstBlock().textDirection();
    };
    for (const QString& name : { kArabic, QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD abc"), QStringLiteral("make") }) {
        SCOPED_TRACE(name.toStdString());
        const QString shown = ProcessNameText::sentence(ProcessNameText::isolated(name) + QStringLiteral(" is using 90% CPU."));
        EXPECT_EQ(direction(shown), Qt::LeftToRight);
        EXPECT_EQ(direction(ProcessNameText::isolateIn(name + QStringLiteral(" led the load."), name)), Qt::LeftToRight);
        // Readers get the sentence in its order, without the marks.
        EXPECT_EQ(ProcessNameText::forReaders(shown), name + QStringLiteral(" is using 90% CPU."));
    }
    // A sentence that does not begin with a name is left as it is.
    const QString quit = QStringLiteral("Quit ") + ProcessNameText::isolated(kArabic) + QLatin1Char('?');
    EXPECT_EQ(ProcessNameText::sentence(quit), quit);
}
