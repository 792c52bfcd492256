/*
 * Checks how NumberFormat and ByteCountFormatter turn numbers into text. The first group of tests
 * checks NumberFormat: full stops for decimals even when the C library would write a comma,
 * singular only for one, comma thousands grouping, and two rounding modes. The second group checks
 * ByteCountFormatter: the unit picked from a style and a mask of allowed units, the separators a
 * given QLocale supplies, and the conversion of doubles to 64-bit byte counts. Each test builds
 * its own cases; only the CommaLocale object changes shared locale state.
 */
#include "common/ByteCountFormatter.h"
#include "common/NumberFormat.h"
#include "support/CommaLocale.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

using testsupport::CommaLocale;

TEST(NumberFormat, FullStopUnderCommaLocale)
{
    CommaLocale locale;
    // Without a comma-decimal locale the check below would fail rather than test anything, so the
    // test is skipped instead.
    if (!locale.active)
        GTEST_SKIP() << "no comma-decimal locale installed";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    // This proves the C runtime now writes a decimal comma, so the full stops expected below come
    // from the formatters and not from the default locale.
    ASSERT_STREQ(buffer, "1,5") << "the locale switch did not take";
    EXPECT_EQ(NumberFormat::fixed(1.5, 1), QStringLiteral("1.5"));
    EXPECT_EQ(NumberFormat::fixed(1234.567, 2), QStringLiteral("1234.57"));
    EXPECT_EQ(ByteCountFormatter::string(1'500'000, ByteCountFormatter::CountStyle::File), QStringLiteral("1.5 MB"));
}

TEST(NumberFormat, CountsReadInTheSingularForOneOnly)
{
    const struct {
        long long count;
        const char* text;
    } cases[] = { { 0, "0 samples" }, { 1, "1 sample" }, { 2, "2 samples" }, { 21, "21 samples" } };
    // Only 1 takes the singular; 0 and 21 both take the plural.
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::counted(c.count, u"sample", u"samples"), QString::fromLatin1(c.text)) << c.count;
}

TEST(NumberFormat, GroupedThousandsAreCommasWhateverTheLocale)
{
    // Unlike the first test, this one runs even without the locale, because the expected text is
    // the same either way.
    CommaLocale locale; // a locale whose own grouping differs, when there is one
    // The minimum long long has no positive counterpart of the same type: its size,
    // 9,223,372,036,854,775,808, is one more than the maximum.
    const struct {
        long long value;
        const char* text;
    } cases[] = { { 0, "0" },          { 999, "999" },           { 1000, "1,000" },
                  { 9995, "9,995" },   { 123456, "123,456" },    { 1234567, "1,234,567" },
                  { -1000, "-1,000" }, { -999, "-999" },         { std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808" } };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::grouped(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(NumberFormat, RoundingModes)
{
    struct Case {
        double value;
        int decimals;
        const char* printfStyle;
        const char* awayFromZero;
    };
    // The printf-style column follows the stored binary value: 0.5 and 2.5 are exact halves and go
    // to the even neighbour, 12.345 is stored just below its half, and 99.95 just above, so it
    // carries to 100.0. Rounding away from zero differs only on the exact halves.
    const Case cases[] = {
        { 0.5, 0, "0", "1" },
        { 2.5, 0, "2", "3" },
        { -2.5, 0, "-2", "-3" },
        { 12.345, 1, "12.3", "12.3" },
        { 99.95, 1, "100.0", "100.0" },
        { 0.0, 2, "0.00", "0.00" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::fixed(c.value, c.decimals), QString::fromLatin1(c.printfStyle)) << c.value;
        EXPECT_EQ(NumberFormat::fixedRoundedAway(c.value, c.decimals), QString::fromLatin1(c.awayFromZero)) << c.value;
    }
}

TEST(ByteCountFormatter, UnitsAndPrecision)
{
    using S = ByteCountFormatter::CountStyle;
    // With bytes and KB left out, small sizes are shown in MB, so 500,000 reads "0.5 MB" and zero
    // reads "Zero MB".
    constexpr unsigned mbToTb = ByteCountFormatter::UseMB | ByteCountFormatter::UseGB | ByteCountFormatter::UseTB;
    struct Case {
        std::int64_t bytes;
        S style;
        unsigned units;
        const char* expected;
    };
    // File sizes step by 1000: 1,500,000 gives 1.5 MB, and 1,234,567,890 gives 1.23 GB. Memory
    // steps by 1024, so 13,314,398,618 / 1024³ ≈ 12.4 GB. 999,960 bytes is 999.96 KB, which rounds
    // to 1000 and moves up to "1 MB".
    const Case cases[] = {
        { 0, S::File, ByteCountFormatter::UseAll, "Zero KB" },
        { 1, S::File, ByteCountFormatter::UseAll, "1 byte" },
        { 999, S::File, ByteCountFormatter::UseAll, "999 bytes" },
        { 1500, S::File, ByteCountFormatter::UseAll, "2 KB" },
        { 1'500'000, S::File, ByteCountFormatter::UseAll, "1.5 MB" },
        { 1'234'567'890, S::File, ByteCountFormatter::UseAll, "1.23 GB" },
        { 1'000'000'000, S::File, ByteCountFormatter::UseAll, "1 GB" },
        { 1024, S::Memory, ByteCountFormatter::UseAll, "1 KB" },
        { 13'314'398'618LL, S::Memory, mbToTb, "12.4 GB" },
        { 500'000, S::File, mbToTb, "0.5 MB" },
        { 0, S::Memory, mbToTb, "Zero MB" },
        { 999'960, S::File, ByteCountFormatter::UseKB | ByteCountFormatter::UseMB, "1 MB" },
        { -1'500'000, S::File, ByteCountFormatter::UseAll, "-1.5 MB" },
        { 2'000'000'000'000'000LL, S::File, ByteCountFormatter::UseGB, "2,000,000 GB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteCountFormatter::string(c.bytes, c.style, c.units), QString::fromUtf8(c.expected)) << c.bytes;
}

// The separators and the way zero is written are the locale's; the units
// stay as they are.
TEST(ByteCountFormatter, SeparatorsFollowTheLocale)
{
    using S = ByteCountFormatter::CountStyle;
    // German groups with full stops and writes a decimal comma; the C locale matches the default
    // output above.
    const struct {
        QLocale locale;
        std::int64_t bytes;
        unsigned units;
        const char* expected;
    } cases[] = {
        { QLocale(QLocale::German, QLocale::Germany), 78'620'000'000LL, ByteCountFormatter::UseAll, "78,62 GB" },
        { QLocale(QLocale::German, QLocale::Germany), 2'000'000'000'000'000LL, ByteCountFormatter::UseGB, "2.000.000 GB" },
        { QLocale(QLocale::German, QLocale::Germany), -1'500'000, ByteCountFormatter::UseAll, "-1,5 MB" },
        { QLocale(QLocale::French, QLocale::France), 1'500'000, ByteCountFormatter::UseAll, "1,5 MB" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), 78'620'000'000LL, ByteCountFormatter::UseAll, "78.62 GB" },
        { QLocale::c(), 2'000'000'000'000'000LL, ByteCountFormatter::UseGB, "2,000,000 GB" },
        // Zero is a word in English only.
        { QLocale(QLocale::German, QLocale::Germany), 0, ByteCountFormatter::UseMB, "0 MB" },
        { QLocale(QLocale::French, QLocale::France), 0, ByteCountFormatter::UseAll, "0 KB" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), 0, ByteCountFormatter::UseMB, "Zero MB" },
        { QLocale::c(), 0, ByteCountFormatter::UseAll, "Zero KB" },
    };
    // The locale name goes into the failure message, because the same byte count appears under
    // several locales.
    for (const auto& c : cases)
        EXPECT_EQ(ByteCountFormatter::string(c.bytes, S::File, c.units, c.locale), QString::fromUtf8(c.expected))
            << c.locale.name().toStdString() << " " << c.bytes;
}

TEST(ByteCountFormatter, ConversionOfDoubles)
{
    // toByteCount truncates toward zero and gives no value for NaN, infinity, or 9.3e18, which is
    // past the 64-bit maximum of about 9.22e18. clampedByteCount instead saturates at that maximum
    // and maps NaN to 0.
    EXPECT_EQ(ByteCountFormatter::toByteCount(12.9), 12);
    EXPECT_EQ(ByteCountFormatter::toByteCount(-12.9), -12);
    EXPECT_FALSE(ByteCountFormatter::toByteCount(std::nan("")));
    EXPECT_FALSE(ByteCountFormatter::toByteCount(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(ByteCountFormatter::toByteCount(9.3e18));
    EXPECT_EQ(ByteCountFormatter::clampedByteCount(9.3e18), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ByteCountFormatter::clampedByteCount(std::nan("")), 0);
}
