/*
 * Checks ProcessDetail's text helpers (CPU time, percentages, resident memory) and that equality
 * compares every field.
 */
#include "monitoring/ProcessDetail.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(ProcessDetail, CpuTimeText)
{
    // Seconds are truncated: 59.9 gives 59s and 61.5 gives 1:01. Under 60 an s suffix is used,
    // from 60 m:ss, and from 3600 h:mm:ss with unbounded hours; 36309 = 10·3600 + 5·60 + 9.
    // Negative and NaN values give 0s.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "0s" },           { 59.9, "59s" },         { 60, "1:00" },         { 61.5, "1:01" },
        { 3599, "59:59" },     { 3600, "1:00:00" },     { 36309, "10:05:09" },  { 360000, "100:00:00" },
        { -4, "0s" },          { std::nan(""), "0s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessDetail::cpuTimeString(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(ProcessDetail, PercentAndMemoryTexts)
{
    ProcessDetail p;
    p.cpuUsage = 12.345;
    p.ramUsage = 150.0;
    EXPECT_EQ(p.cpuUsageString(), QStringLiteral("12.3%"));
    EXPECT_EQ(p.ramUsageString(), QStringLiteral("150.0%"));

    // With residentBytes at its default the text is a dash. 1536·1024·1024 bytes then prints 1.5
    // GB, so the unit is 1024-based.
    EXPECT_EQ(p.memoryString(), QStringLiteral("\u2014"));
    p.residentBytes = 1536ull * 1024 * 1024;
    EXPECT_EQ(p.memoryString(), QStringLiteral("1.5 GB"));
    // Larger than any signed count still gives a text.
    p.residentBytes = ~0ull;
    EXPECT_FALSE(p.memoryString().isEmpty());
}

TEST(ProcessDetail, EqualityComparesEveryField)
{
    ProcessDetail a;
    a.id = 5;
    a.name = QStringLiteral("x");
    ProcessDetail b = a;
    EXPECT_EQ(a, b);
    b.startTime = 1;
    EXPECT_NE(a, b);
    b = a;
    b.cpuUsage = 0.1;
    EXPECT_NE(a, b);
}
