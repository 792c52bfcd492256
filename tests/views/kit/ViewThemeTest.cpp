#include "app/AppAppearance.h"
#include "views/kit/ProcessNameLabel.h"
#include "views/kit/ViewTheme.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ViewColorTest, ResolvesNamedAndFixedColoursWithOpacity)
{
    const QColor lightRed = NamedColors::resolve(NamedColor::Red, false);
    const QColor darkRed = NamedColors::resolve(NamedColor::Red, true);
    EXPECT_EQ(ViewColor(NamedColor::Red).resolve(false), lightRed);
    EXPECT_EQ(ViewColor(NamedColor::Red).resolve(true), darkRed);
    EXPECT_NE(lightRed, darkRed);

    // Opacity multiplies into the colour's own alpha (the label colours carry one).
    const QColor secondary = NamedColors::resolve(NamedColor::Secondary, true);
    EXPECT_NEAR(ViewColor(NamedColor::Secondary, 0.5).resolve(true).alphaF(), secondary.alphaF() * 0.5, 0.01);
    EXPECT_NEAR(ViewColor(NamedColor::Red).withOpacity(0.3).resolve(false, 0.5).alphaF(), 0.15, 0.01);

    // A fixed colour is the same in both appearances.
    const ViewColor green = ViewTheme::smartGreen();
    EXPECT_EQ(green.resolve(false), green.resolve(true));
    EXPECT_EQ(green.resolve(false).name(), QStringLiteral("#0d8538"));

    // Opacity outside 0...1 or not finite never gives an invalid colour.
    EXPECT_EQ(ViewColor(NamedColor::Red).resolve(false, 7).alphaF(), 1.0f);
    EXPECT_EQ(ViewColor(NamedColor::Red).resolve(false, -1).alphaF(), 0.0f);
    EXPECT_EQ(ViewColor(NamedColor::Red).resolve(false, std::numeric_limits<double>::quiet_NaN()).alphaF(), 0.0f);
}

TEST(ViewThemeTest, WidgetsFollowTheirWindowsThemeLive)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* child = new QLabel(QStringLiteral("x"));
    layout->addWidget(child);

    int calls = 0;
    bool last = false;
    ViewTheme::onAppearanceChange(child, [&](bool dark) {
        ++calls;
        last = dark;
    });

    AppAppearance::apply(&window, AppTheme::dark);
    EXPECT_TRUE(ViewTheme::isDark(child));
    EXPECT_EQ(ViewTheme::color(child, NamedColor::Blue), NamedColors::resolve(NamedColor::Blue, true));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(last);

    // Same appearance again: no call.
    AppAppearance::apply(&window, AppTheme::dark);
    EXPECT_EQ(calls, 1);

    AppAppearance::apply(&window, AppTheme::light);
    EXPECT_FALSE(ViewTheme::isDark(child));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(last);

    // "System" follows the desktop's palette.
    AppAppearance::apply(&window, AppTheme::system);
    EXPECT_EQ(ViewTheme::isDark(child), AppAppearance::desktopIsDark());
}

TEST(ViewThemeTest, FontsArePointsOfTheUiFont)
{
    const QFont f = ViewTheme::font(12, QFont::Bold);
    EXPECT_EQ(f.family(), QGuiApplication::font().family());
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 9.0); // 12 pixels at 96 per inch
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_GT(ViewTheme::font(0).pointSizeF(), 0); // never an invalid size
}

TEST(ViewThemeTest, ToolTipsShowOutsideTextAsIs)
{
    EXPECT_EQ(ViewTheme::plainToolTip(QStringLiteral("Stop process")), QStringLiteral("Stop process"));
    EXPECT_EQ(ViewTheme::plainToolTip(QStringLiteral("a < b & c")), QStringLiteral("a < b & c"));
    EXPECT_EQ(ViewTheme::plainToolTip(QStringLiteral("Stop <img src=x>")),
              QStringLiteral("<qt>Stop &lt;img src=x&gt;</qt>"));
}

// Readers take a tool tip as the description: they are given the words, never
// the markup that shows them.
TEST(ViewThemeTest, ReadersHearATipsWordsNotItsMarkup)
{
    const auto description = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    QLabel label;
    ViewTheme::setPlainToolTip(&label, QStringLiteral("Stop <b>make</b>"));
    EXPECT_EQ(label.toolTip(), QStringLiteral("<qt>Stop &lt;b&gt;make&lt;/b&gt;</qt>"));
    EXPECT_EQ(description(&label), QStringLiteral("Stop <b>make</b>"));
    // A plain tip after it is its own description again.
    ViewTheme::setPlainToolTip(&label, QStringLiteral("Stop make"));
    EXPECT_EQ(description(&label), QStringLiteral("Stop make"));
    // A description the widget was given is kept.
    label.setAccessibleDescription(QStringLiteral("Stops the process"));
    ViewTheme::setPlainToolTip(&label, QStringLiteral("Stop <i>x</i>"));
    EXPECT_EQ(description(&label), QStringLiteral("Stops the process"));

    // A process name's label, whose tip is always markup.
    ProcessNameLabel name(QStringLiteral("a<b>c\u202Ed"));
    EXPECT_TRUE(name.toolTip().startsWith(QStringLiteral("<qt>")));
    EXPECT_FALSE(description(&name).contains(QStringLiteral("<qt>")));
    EXPECT_EQ(description(&name), QAccessible::queryAccessibleInterface(&name)->text(QAccessible::Name));
    EXPECT_TRUE(description(&name).contains(QStringLiteral("a<b>c")));
}

// A process name is drawn with the marks that set it off, which come from a
// fallback font with a taller line: the label is as high as the line it
// draws, so no descender is cut.
TEST(ProcessNameLabelTest, ItsHeightHoldsTheWholeLineItDraws)
{
    ProcessNameLabel name(QStringLiteral("gypsy jig Qq"), ViewTheme::font(12, QFont::DemiBold));
    const auto inkRows = [&name](const QSize& size) {
        name.resize(size);
        const QImage image = name.grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, 0);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    const QSize hint = name.sizeHint();
    const int roomy = inkRows(hint + QSize(20, 40));
    ASSERT_GT(roomy, 0);
    EXPECT_EQ(inkRows(hint), roomy);
}
