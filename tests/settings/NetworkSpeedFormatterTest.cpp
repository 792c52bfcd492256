/*
 * Checks the network speed text against a table of rates and formats, then again with the C
 * library switched to a comma-decimal locale. The second test shows that the decimal point in the
 * output does not follow that locale. Each row gives a rate in bytes per second, a format and the
 * exact text expected.
 */
#include "settings/NetworkSpeedFormatter.h"

#include "support/CommaLocale.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One table row: the rate in bytes per second, the unit choice, and the expected text as UTF-8.
struct Case {
    double rate;
    NetworkFormat format;
    const char* expected;
};

// NaN and infinity are built once so that rows can feed the formatter values that must read as
// zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(NetworkSpeedFormatter, Table)
{
    using F = NetworkFormat;
    // Worked rows: 999.5 B stays in bytes and rounds to 1000, since the unit is picked from the
    // unrounded rate. 99'999 B is 99.999 KB, below 100, so it gets one decimal and reads 100.0.
    // Bit formats count eight bits a byte: 125'000 B is 1'000'000 bits, so 1.00 Mbps.
    const Case cases[] = {
        // Rates that make no sense count as nothing.
        { -1.0, F::auto_, "0 B/s" },
        { kNaN, F::auto_, "0 B/s" },
        { kInfinity, F::auto_, "0 B/s" },
        { -kInfinity, F::MBps, "0.00 MB/s" },
        { kNaN, F::kbps, "0.00 kbps" },
        { -500.0, F::GBps, "0.00 GB/s" },
        // Bytes: rounded half away from zero, after the unit was chosen.
        { 0.0, F::auto_, "0 B/s" },
        { 0.5, F::auto_, "1 B/s" },
        { 2.5, F::auto_, "3 B/s" },
        { 999.4, F::auto_, "999 B/s" },
        { 999.5, F::auto_, "1000 B/s" },
        // Each bound belongs to the larger unit.
        { 1000.0, F::auto_, "1.00 KB/s" },
        { 1e6, F::auto_, "1.00 MB/s" },
        { 999'999.0, F::auto_, "1000 KB/s" },
        { 1e9, F::auto_, "1.00 GB/s" },
        { 1.5e12, F::auto_, "1500 GB/s" },
        // Decimals follow the value before rounding.
        { 99'999.0, F::auto_, "100.0 KB/s" },
        { 12'345.0, F::auto_, "12.3 KB/s" },
        { 9'994.0, F::auto_, "9.99 KB/s" },
        { 123'456'789.0, F::auto_, "123 MB/s" },
        // Fixed units, bytes and bits.
        { 125'000.0, F::mbps, "1.00 Mbps" },
        { 125'000.0, F::kbps, "1000 kbps" },
        { 125'000.0, F::gbps, "0.00 Gbps" },
        { 2.5e9, F::gbps, "20.0 Gbps" },
        { 500.0, F::KBps, "0.50 KB/s" },
        { 1e9, F::GBps, "1.00 GB/s" },
        { 12.5e6, F::MBps, "12.5 MB/s" },
        { 3e9, F::MBps, "3000 MB/s" },
    };
    // On failure, the rate and the format's raw value are streamed so the failing row can be told
    // from the others.
    for (const Case& c : cases)
        EXPECT_EQ(NetworkSpeedFormatter::string(c.rate, c.format), QString::fromUtf8(c.expected))
            << c.rate << " " << NetworkFormats::rawValue(c.format).toStdString();
}

TEST(NetworkSpeedFormatter, FullStopUnderCommaLocale)
{
    testsupport::CommaLocale locale;
    // Skips rather than fails where no comma locale is installed.
    if (!locale.active)
        GTEST_SKIP() << "no comma-decimal locale installed";
    char buffer[16];
    // Shows the switch took effect: snprintf follows the C locale, so 1.5 must print as "1,5"
    // before the checks below mean anything.
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    ASSERT_STREQ(buffer, "1,5") << "the locale switch did not take";
    // These rates match table rows or are derived like them, and must still print with a full
    // stop.
    EXPECT_EQ(NetworkSpeedFormatter::string(12'345.0, NetworkFormat::auto_), QStringLiteral("12.3 KB/s"));
    EXPECT_EQ(NetworkSpeedFormatter::string(500.0, NetworkFormat::KBps), QStringLiteral("0.50 KB/s"));
    EXPECT_EQ(NetworkSpeedFormatter::string(1'250'000.0, NetworkFormat::mbps), QStringLiteral("10.0 Mbps"));
}
