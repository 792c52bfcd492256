/*
 * Tests the display-setting enumerations: each enum's raw texts, identifiers and parsing back from
 * text, plus values derived from cases (refresh intervals, popover sizes) and graph theme colours.
 * One template helper, expectRawTexts, takes an enum's case array and its namespace functions as
 * pointers and checks them against an expected list of texts, and the first test calls it once per
 * enum. The colour test switches the shared dark-appearance flag in NamedColors and puts back the
 * value it found.
 */
#include "settings/AppTheme.h"
#include "settings/BatteryMenuBarVisibility.h"
#include "settings/DashboardStyle.h"
#include "settings/GaugeValueMode.h"
#include "settings/GraphTheme.h"
#include "settings/GraphType.h"
#include "settings/MenuBarStyle.h"
#include "settings/NetworkDirection.h"
#include "settings/NetworkDisplayMode.h"
#include "settings/NetworkFormat.h"
#include "settings/RefreshFrequency.h"
#include "settings/ValueFormat.h"

#include "common/NamedColor.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Checks the raw texts in declaration order, the identifiers, the round trip
// and that nothing but the exact text finds a case.
template <typename E, std::size_t N>
void expectRawTexts(const char* name, const std::array<E, N>& allCases, QString (*rawValue)(E),
    std::optional<E> (*fromRawValue)(QStringView), QString (*id)(E), std::initializer_list<const char*> expected)
{
    // Each failure is labelled with the enum name, since one test runs every enum through this
    // helper.
    SCOPED_TRACE(name);
    // ASSERT rather than EXPECT returns at once on a count mismatch, so the loop below never
    // indexes texts past its end.
    ASSERT_EQ(allCases.size(), expected.size());
    QStringList texts;
    for (const char* text : expected)
        texts.append(QString::fromUtf8(text));

    // The i-th case must carry the i-th text, so reordering an enum's cases without reordering its
    // list fails here.
    for (std::size_t i = 0; i < N; ++i) {
        const E value = allCases[i];
        EXPECT_EQ(rawValue(value), texts[int(i)]);
        // The identifier is required to be the raw text itself, not a separate key.
        EXPECT_EQ(id(value), rawValue(value));
        EXPECT_EQ(fromRawValue(texts[int(i)]), value);
    }
    // An empty string must match no case.
    EXPECT_FALSE(fromRawValue(u""));
    for (const QString& text : texts) {
        // Five near misses per text, for example "Upload Only" gives "upload only", "UPLOAD ONLY",
        // "Upload", " Upload Only" and "Upload Only ", so parsing must be exact, case-sensitive
        // and untrimmed.
        const QStringList nearMisses { text.toLower(), text.toUpper(), text.section(u' ', 0, 0),
            QLatin1Char(' ') + text, text + QLatin1Char(' ') };
        for (const QString& miss : nearMisses) {
            // A near miss that is itself a valid text is skipped. One-word texts such as "Bars"
            // give themselves as their first word, and that must still parse.
            if (!texts.contains(miss)) {
                EXPECT_FALSE(fromRawValue(miss)) << miss.toStdString();
            }
        }
    }
}

} // namespace

TEST(DisplayEnumerations, RawTextsInDeclarationOrder)
{
    expectRawTexts("RefreshFrequency", RefreshFrequencies::allCases, RefreshFrequencies::rawValue,
        RefreshFrequencies::fromRawValue, RefreshFrequencies::id,
        { "Low (Every 3s)", "Normal (Every 2s)", "High (Every 1s)" });
    expectRawTexts("ValueFormat", ValueFormats::allCases, ValueFormats::rawValue, ValueFormats::fromRawValue,
        ValueFormats::id, { "Percentage (%)", "Size (GB)" });
    expectRawTexts("GaugeValueMode", GaugeValueModes::allCases, GaugeValueModes::rawValue,
        GaugeValueModes::fromRawValue, GaugeValueModes::id, { "Used", "Free" });
    expectRawTexts("NetworkDirection", NetworkDirections::allCases, NetworkDirections::rawValue,
        NetworkDirections::fromRawValue, NetworkDirections::id,
        { "Upload & Download", "Upload Only", "Download Only" });
    expectRawTexts("AppTheme", AppThemes::allCases, AppThemes::rawValue, AppThemes::fromRawValue, AppThemes::id,
        { "System", "Light", "Dark" });
    expectRawTexts("NetworkDisplayMode", NetworkDisplayModes::allCases, NetworkDisplayModes::rawValue,
        NetworkDisplayModes::fromRawValue, NetworkDisplayModes::id, { "Inline", "Compact" });
    expectRawTexts("MenuBarStyle", MenuBarStyles::allCases, MenuBarStyles::rawValue, MenuBarStyles::fromRawValue,
        MenuBarStyles::id, { "Classic", "Signature" });
    expectRawTexts("BatteryMenuBarVisibility", BatteryMenuBarVisibilities::allCases,
        BatteryMenuBarVisibilities::rawValue, BatteryMenuBarVisibilities::fromRawValue,
        BatteryMenuBarVisibilities::id, { "Always", "Only While Unplugged", "Hidden" });
    expectRawTexts("GraphTheme", GraphThemes::allCases, GraphThemes::rawValue, GraphThemes::fromRawValue,
        GraphThemes::id,
        { "Classic Monochrome", "Corvanta Purple", "Electric Cyan", "Midnight Blue", "Emerald Green",
            "Sunset Orange", "Crimson Red", "Neon Pink", "Goldenrod", "Graphite" });
    expectRawTexts("GraphType", GraphTypes::allCases, GraphTypes::rawValue, GraphTypes::fromRawValue, GraphTypes::id,
        { "Bars", "Line" });
    expectRawTexts("DashboardStyle", DashboardStyles::allCases, DashboardStyles::rawValue,
        DashboardStyles::fromRawValue, DashboardStyles::id, { "Minimal", "Compact", "Detailed" });
    expectRawTexts("NetworkFormat", NetworkFormats::allCases, NetworkFormats::rawValue, NetworkFormats::fromRawValue,
        NetworkFormats::id,
        { "Auto (Dynamic)", "GB/s", "MB/s", "KB/s", "Gbps (Gigabits)", "Mbps (Megabits)", "kbps (Kilobits)" });

    // Pins both ends of the theme list by enum case as well as by text.
    EXPECT_EQ(GraphThemes::allCases.front(), GraphTheme::classic);
    EXPECT_EQ(GraphThemes::allCases.back(), GraphTheme::graphite);
}

TEST(DisplayEnumerations, DerivedValues)
{
    // Each interval matches the seconds named in the raw text, for example low is "Every 3s" and
    // gives 3.0.
    EXPECT_EQ(RefreshFrequencies::timeInterval(RefreshFrequency::low), 3.0);
    EXPECT_EQ(RefreshFrequencies::timeInterval(RefreshFrequency::normal), 2.0);
    EXPECT_EQ(RefreshFrequencies::timeInterval(RefreshFrequency::high), 1.0);

    struct Size {
        DashboardStyle style;
        double width, height;
    };
    // Each style is paired with its expected popover width and height, compared as exact doubles.
    for (const Size& s : { Size { DashboardStyle::minimal, 370, 246 }, Size { DashboardStyle::compact, 390, 476 },
             Size { DashboardStyle::detailed, 404, 806 } }) {
        EXPECT_EQ(DashboardStyles::popoverWidth(s.style), s.width);
        EXPECT_EQ(DashboardStyles::popoverHeight(s.style), s.height);
    }
}

TEST(DisplayEnumerations, GraphThemeColours)
{
    for (const GraphTheme theme : GraphThemes::allCases) {
        // Every theme must be fully opaque in both appearances.
        EXPECT_EQ(GraphThemes::color(theme, false).alphaF(), 1.0f) << GraphThemes::rawValue(theme).toStdString();
        EXPECT_EQ(GraphThemes::color(theme, true).alphaF(), 1.0f) << GraphThemes::rawValue(theme).toStdString();
    }
    // The header colour follows the appearance; the fixed colours do not.
    EXPECT_NE(GraphThemes::color(GraphTheme::classic, false), GraphThemes::color(GraphTheme::classic, true));
    EXPECT_LT(GraphThemes::color(GraphTheme::classic, false).lightnessF(), 0.5f);
    EXPECT_GT(GraphThemes::color(GraphTheme::classic, true).lightnessF(), 0.5f);
    // Graphite returns the same colour whichever appearance is passed.
    const QColor graphite = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    EXPECT_EQ(GraphThemes::color(GraphTheme::graphite, false), graphite);
    EXPECT_EQ(GraphThemes::color(GraphTheme::graphite, true), graphite);
    // Two more fixed themes are spot-checked, each in one appearance only.
    EXPECT_EQ(GraphThemes::color(GraphTheme::red, true), QColor::fromRgbF(0.86f, 0.08f, 0.24f));
    EXPECT_EQ(GraphThemes::color(GraphTheme::cyan, false), QColor::fromRgbF(0.0f, 0.9f, 1.0f));

    // The one-argument form reads the current appearance.
    const bool wasDark = NamedColors::isDarkAppearance();
    // The flag read just above is saved first, because this test changes the shared appearance
    // state.
    NamedColors::setDarkAppearance(true);
    EXPECT_EQ(GraphThemes::color(GraphTheme::classic), GraphThemes::color(GraphTheme::classic, true));
    NamedColors::setDarkAppearance(false);
    EXPECT_EQ(GraphThemes::color(GraphTheme::classic), GraphThemes::color(GraphTheme::classic, false));
    // Puts back the saved appearance so later code does not see the value this test left.
    NamedColors::setDarkAppearance(wasDark);
}
