#include "views/kit/ShrinkToFitLabel.h"

#include "common/ProcessNameText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <limits>

namespace {

QFont valueFont()
{
    return ViewTheme::font(12, QFont::Bold);
}

qreal widthOf(const QString& text, double scale = 1.0)
{
    return QFontMetricsF(ShrinkToFitLabel::scaled(valueFont(), scale)).horizontalAdvance(text);
}

} // namespace

TEST(ShrinkToFitTest, ShrinksBeforeCuttingOnOneLine)
{
    const QString text = QStringLiteral("201.4 GB of 512 GB");
    const qreal full = widthOf(text);

    // Room enough: full size.
    auto fit = ShrinkToFitLabel::fit(text, valueFont(), full + 1, 1, 0.65);
    EXPECT_EQ(fit.scale, 1.0);
    EXPECT_EQ(fit.lines, QStringList { text });
    EXPECT_FALSE(fit.truncated);

    // 80 % of the room: shrinks, never cut, and really fits.
    fit = ShrinkToFitLabel::fit(text, valueFont(), full * 0.8, 1, 0.65);
    EXPECT_LT(fit.scale, 1.0);
    EXPECT_GE(fit.scale, 0.65);
    EXPECT_GT(fit.scale, 0.7); // not shrunk further than needed
    EXPECT_FALSE(fit.truncated);
    EXPECT_LE(widthOf(text, fit.scale), full * 0.8);

    // Half the room: the minimum scale, then an ellipsis.
    fit = ShrinkToFitLabel::fit(text, valueFont(), full * 0.5, 1, 0.65);
    EXPECT_DOUBLE_EQ(fit.scale, 0.65);
    EXPECT_TRUE(fit.truncated);
    EXPECT_TRUE(fit.lines.first().endsWith(QChar(0x2026)));
    EXPECT_LE(widthOf(fit.lines.first(), 0.65), full * 0.5);
}

TEST(ShrinkToFitTest, MiddleElisionKeepsBothEnds)
{
    const QString name = QStringLiteral("com.example.VeryLongHelperProcessName.Renderer");
    const auto fit = ShrinkToFitLabel::fit(name, valueFont(), 90, 1, 1.0, Qt::ElideMiddle);
    ASSERT_EQ(fit.lines.size(), 1);
    const QString shown = fit.lines.first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("com"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("rer"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST(ShrinkToFitTest, SecondLineBeforeShrinkingAndCutAfterTheLimit)
{
    const QString text = QStringLiteral("Charging from the adapter slowly");
    const qreal full = widthOf(text);
    auto fit = ShrinkToFitLabel::fit(text, valueFont(), full * 0.6, 2, 0.65);
    EXPECT_EQ(fit.scale, 1.0);
    EXPECT_EQ(fit.lines.size(), 2);
    EXPECT_FALSE(fit.truncated);

    fit = ShrinkToFitLabel::fit(text + text + text + text, valueFont(), full * 0.6, 2, 0.65);
    EXPECT_EQ(fit.lines.size(), 2);
    EXPECT_TRUE(fit.truncated);
    EXPECT_TRUE(fit.lines.last().endsWith(QChar(0x2026)));
}

TEST(ShrinkToFitTest, OddInputsNeitherCrashNorDrawOutside)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const qreal width : { 0.0, -5.0, nan, std::numeric_limits<double>::infinity() }) {
        const auto fit = ShrinkToFitLabel::fit(QStringLiteral("12.4 GB"), valueFont(), width, 1, 0.72);
        ASSERT_EQ(fit.lines.size(), 1);
    }
    const auto fit = ShrinkToFitLabel::fit(QStringLiteral("x"), valueFont(), 50, 0, nan);
    EXPECT_EQ(fit.scale, 1.0);
    EXPECT_EQ(ShrinkToFitLabel::fit(QString(), valueFont(), 50, 1, 0.5).lines, QStringList { QString() });
}

TEST(ShrinkToFitTest, LabelShowsMarkupAsText)
{
    ShrinkToFitLabel label(QStringLiteral("<img src=x>"));
    label.setFont(valueFont());
    label.resize(400, 20);
    EXPECT_EQ(label.currentFit().lines, QStringList { QStringLiteral("<img src=x>") });
    label.resize(20, 20);
    EXPECT_TRUE(label.currentFit().truncated);
}

// Invisible bidi isolates around a name come from a fallback font with a
// taller line: the line stays where it is and its underscore stays whole.
TEST(ShrinkToFitTest, AGlyphFromATallerFontNeitherMovesNorCutsTheLine)
{
    const auto draw = [](const QString& text, Qt::Alignment alignment) {
        ShrinkToFitLabel label(text);
        label.setFont(ViewTheme::font(10));
        label.setMaximumLines(2);
        label.setAlignment(alignment);
        label.resize(200, label.heightForWidth(200));
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        label.render(&image);
        return image;
    };
    for (const Qt::Alignment alignment : { Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignVCenter,
                                           Qt::AlignHCenter | Qt::AlignBottom }) {
        const QImage plain = draw(QStringLiteral("Led by process_api"), alignment);
        const QImage isolated = draw(QStringLiteral("Led by \u2068process_api\u2069"), alignment);
        ASSERT_EQ(plain.size(), isolated.size());
        EXPECT_EQ(plain, isolated) << int(alignment);
    }
}

namespace {

// Counts the layout requests a widget receives.
class LayoutRequests final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

} // namespace

TEST(ShrinkToFitTest, LayoutFollowsTheRoomTheTextWants)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* label = new ShrinkToFitLabel(QStringLiteral("1.0 KB/s"));
    label->setFont(ViewTheme::font(9, QFont::Normal, ViewTheme::FontDesign::monospaced));
    row->addWidget(label);
    window.resize(400, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    LayoutRequests requests;
    window.installEventFilter(&requests);
    const int narrow = label->width();

    // Wider text: the layout gives it room, nothing is cut.
    label->setText(QStringLiteral("1023.9 KB/s"));
    QCoreApplication::processEvents();
    EXPECT_GT(label->width(), narrow);
    EXPECT_FALSE(label->currentFit().truncated);
    EXPECT_EQ(label->currentFit().lines, QStringList { QStringLiteral("1023.9 KB/s") });
    // Other figures of the same width leave the layout alone.
    requests.count = 0;
    label->setText(QStringLiteral("1000.2 KB/s"));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
    label->setText(QStringLiteral("1.0 KB/s"));
    QCoreApplication::processEvents();
    EXPECT_EQ(label->width(), narrow);

    // With two lines, the height for a width follows the text.
    ShrinkToFitLabel lines(QStringLiteral("Short"));
    lines.setFont(valueFont());
    lines.setMaximumLines(2);
    const int one = lines.heightForWidth(120);
    lines.setText(QStringLiteral("A longer message that needs both lines"));
    EXPECT_GT(lines.heightForWidth(120), one);
    lines.setText(QStringLiteral("Short"));
    EXPECT_EQ(lines.heightForWidth(120), one);
}

// A text cut to its room shows itself whole in its tool tip, on one line or
// two, as its room narrows and widens; whole again, it has none. A tip the
// label was given of its own stays whatever its text.
TEST(ShrinkToFitTest, ACutTextIsWholeInItsToolTip)
{
    const QString name = QStringLiteral("Recording: \u2068") + QString(300, QLatin1Char('L')) + QStringLiteral("\u2069");
    for (const int lines : { 1, 2 }) {
        SCOPED_TRACE(lines);
        ShrinkToFitLabel label(name);
        label.setFont(valueFont());
        label.setMaximumLines(lines);
        label.setAttribute(Qt::WA_DontShowOnScreen);
        label.resize(200, 40);
        label.show();
        ASSERT_TRUE(label.currentFit().truncated);
        EXPECT_EQ(ProcessNameText::forReaders(label.toolTip()), ProcessNameText::forReaders(name));
        EXPECT_TRUE(label.toolTip().contains(QChar(0x200B))); // the long word breaks in the tip
        // Readers have it whole in its name; they are told it once more
        // without the marks that set the name off.
        EXPECT_EQ(label.accessibleDescription(), name.mid(0, 11) + QString(300, QLatin1Char('L')));
        label.resize(int(widthOf(name)) + 4, 40);
        EXPECT_FALSE(label.currentFit().truncated);
        EXPECT_TRUE(label.toolTip().isEmpty());
        EXPECT_TRUE(label.accessibleDescription().isEmpty());
        label.setText(QStringLiteral("<b>") + name);
        label.resize(200, 40);
        EXPECT_EQ(ProcessNameText::forReaders(QTextDocumentFragment::fromHtml(label.toolTip()).toPlainText()),
                  ProcessNameText::forReaders(QStringLiteral("<b>") + name));
        label.setText(QStringLiteral("Short"));
        EXPECT_TRUE(label.toolTip().isEmpty());
    }
    ShrinkToFitLabel own(name);
    own.setToolTip(QStringLiteral("Its own"));
    own.setAttribute(Qt::WA_DontShowOnScreen);
    own.resize(100, 20);
    own.show();
    own.setText(name + name);
    EXPECT_EQ(own.toolTip(), QStringLiteral("Its own"));
}
