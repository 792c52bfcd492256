/*
 * Checks that ProactiveAlertPresentation::performance turns a process name, a matching-process
 * count, a reason ("CPU" or "RAM") and two percentages into a banner title, icon, user-facing
 * message, destination and AI context. Each test walks a table of cases in a loop, tagging
 * failures with the case's count through SCOPED_TRACE. The CPU rows show how inputs are clamped
 * and rounded differently for the message and for the AI context. The RAM rows show that the
 * memory form leaves the system load out.
 */
#include "alerts/ProactiveAlertPresentation.h"

#include "alerts/QtPrinters.h"
#include "platform/RunningSystem.h"

#include <gtest/gtest.h>

namespace {

// Every expected usage context ends with this text, right after its key=value fields.
const QString kTail = QStringLiteral(
    ". Process count is a count, not a percentage. Explain the detected interval in past tense and do not claim these "
    "values are current.");

// The message names the process set off from the sentence (U+2068 … U+2069);
// the service's context names it as it is.
TEST(ProactiveAlertPresentation, CpuForm)
{
    // One input set with the three strings it must produce: banner message, key=value usage fields
    // and summary line.
    struct Case {
        qint64 count;
        double systemCPU, top;
        QString message, usage, summary;
    };
    // Rows trace the clamping: 112.3 reads 100% and 100.0, -2 reads 0% and 0.0, a count of 0 or -4
    // becomes 1 matching process, and top 250.04 stays 250.0 while -5 becomes 0.0. 99.5 rounds to
    // 100% in the message but stays 99.5 in the context, and 0.4 reads 0% but 0.4.
    const std::vector<Case> cases {
        { 1, 92.5, 80.04, "System CPU reached 93%. \u2068make\u2069 led the sustained load.",
          "system_cpu_percent=92.5; sustained_seconds=60; process_name=make; matching_process_count=1; "
          "top_instance_cpu_percent=80.0",
          "System CPU 93% \u00B7 1 matching process" },
        { 3, 112.3, 250.04, "System CPU reached 100%. 3 \u2068make\u2069 processes led the sustained load.",
          "system_cpu_percent=100.0; sustained_seconds=60; process_name=make; matching_process_count=3; "
          "top_instance_cpu_percent=250.0",
          "System CPU 100% \u00B7 3 matching processes" },
        { 0, -2, -5, "System CPU reached 0%. \u2068make\u2069 led the sustained load.",
          "system_cpu_percent=0.0; sustained_seconds=60; process_name=make; matching_process_count=1; "
          "top_instance_cpu_percent=0.0",
          "System CPU 0% \u00B7 1 matching process" },
        { -4, 99.5, 1, "System CPU reached 100%. \u2068make\u2069 led the sustained load.",
          "system_cpu_percent=99.5; sustained_seconds=60; process_name=make; matching_process_count=1; "
          "top_instance_cpu_percent=1.0",
          "System CPU 100% \u00B7 1 matching process" },
        { 2, 0.4, 1, "System CPU reached 0%. 2 \u2068make\u2069 processes led the sustained load.",
          "system_cpu_percent=0.4; sustained_seconds=60; process_name=make; matching_process_count=2; "
          "top_instance_cpu_percent=1.0",
          "System CPU 0% \u00B7 2 matching processes" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Arguments are name, count, reason, system CPU percent and top-instance percent.
        const auto p = ProactiveAlertPresentation::performance(QStringLiteral("make"), c.count, QStringLiteral("CPU"),
                                                               c.systemCPU, c.top);
        EXPECT_EQ(p.title, "High CPU detected");
        EXPECT_EQ(p.systemImage, "cpu");
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.destination, SmartAlertDestination::aiExplanation);
        ASSERT_TRUE(p.aiContext);
        // The whole context is compared in one step, so name, reason, usage text and summary must
        // all match.
        EXPECT_EQ(*p.aiContext,
                  (SmartAlertAIContext { "make", "CPU", "Historical sustained-CPU incident snapshot. " + c.usage + kTail,
                                         c.summary }));
    }
}

TEST(ProactiveAlertPresentation, MemoryFormIgnoresTheSystemLoad)
{
    // Read at run time so the expected strings match whatever platform name the build reports.
    const QString os = RunningSystem::name();
    struct Case {
        qint64 count;
        QString message, usage, summary;
    };
    const std::vector<Case> cases {
        { 1, os + " reported critical memory pressure for one minute. \u2068Safari\u2069 was the largest contributor.",
          "process_name=Safari; matching_process_count=1; top_instance_memory_percent=12.3",
          os + " pressure Critical \u00B7 1 matching process" },
        { 3, os + " reported critical memory pressure for one minute. 3 \u2068Safari\u2069 processes were the largest contributors.",
          "process_name=Safari; matching_process_count=3; top_instance_memory_percent=12.3",
          os + " pressure Critical \u00B7 3 matching processes" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The system load is count × 40, so 40 and 120 here, and none of the expectations mention
        // it. 12.34 shows up as 12.3.
        const auto p = ProactiveAlertPresentation::performance(QStringLiteral("Safari"), c.count, QStringLiteral("RAM"),
                                                               c.count * 40.0, 12.34);
        EXPECT_EQ(p.title, "Critical memory pressure detected");
        EXPECT_EQ(p.systemImage, "memorychip");
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.destination, SmartAlertDestination::aiExplanation);
        ASSERT_TRUE(p.aiContext);
        EXPECT_EQ(*p.aiContext,
                  (SmartAlertAIContext { "Safari", "RAM",
                                         "Historical memory-pressure incident snapshot. macos_memory_pressure=critical; "
                                         "sustained_seconds=60; " + c.usage + kTail,
                                         c.summary }));
    }
}

} // namespace
