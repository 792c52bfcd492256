/*
 * Tests the pure functions behind the sessions view, each fed hand-built SystemSnapshot or
 * RecordingSession values and checked against exact indices or texts. The functions covered thin a
 * sample list to at most 300 drawn points, fold samples into four summary tiles and three evidence
 * lines, keep or replace the selected session, and format counts, durations and locale dates.
 * detail is checked as the combination: it keeps only the samples that fall inside the session's
 * time span and feeds just those to the timeline, tiles and evidence. Where a duration depends on
 * the current time, a FakeClock is built first so the expected text is fixed.
 */
#include "views/center/sessions/SessionsPresentation.h"

#include "common/ProcessNameText.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

using namespace SessionsPresentation;

namespace {

// Only the timestamp is set; the thinning test reads timestamps to tell which samples were drawn.
SystemSnapshot sampleAt(int64_t timestamp)
{
    SystemSnapshot s;
    s.timestamp = timestamp;
    return s;
}

// The 303 s between start and end is 5 × 60 + 3, which is why every duration text below reads "5m
// 3s".
RecordingSession session(int64_t id, const QString& name = QStringLiteral("Run"))
{
    RecordingSession s;
    s.id = id;
    s.name = name;
    s.startedAt = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    s.endedAt = s.startedAt.addSecs(303);
    return s;
}

} // namespace

// The expected picks agree with taking index i × (count − 1) / 299, truncated, for i from 0 to
// 299. For example, with 1000 samples the step is 999/299 ≈ 3.341, so the first picks are 0, 3, 6,
// 10 and 13.
TEST(SessionsThinning, KeepsAtMost300PicksByTruncatedSteps)
{
    struct Case {
        size_t count;
        std::vector<size_t> head;
        std::vector<size_t> tail;
    };
    // With 301 samples the step is 300/299 ≈ 1.0033: pick 298 lands on 298.997, which truncates to
    // 298, and pick 299 lands on 300, so index 299 is skipped. With 343 samples, pick 299 computes
    // 342 × 299 / 299 as 341.99999999999994 in floating point.
    const Case cases[] = {
        { 0, {}, {} },
        { 1, { 0 }, { 0 } },
        { 300, { 0, 1, 2 }, { 297, 298, 299 } },
        // Only index 299 is left out.
        { 301, { 0, 1, 2 }, { 298, 300 } },
        // 341.99999999999994 truncates: the last sample is not drawn.
        { 343, { 0, 1, 2, 3 }, { 340, 341 } },
        { 1000, { 0, 3, 6, 10, 13 }, { 985, 988, 992, 995, 999 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::vector<size_t> picks = displayedIndices(c.count);
        ASSERT_EQ(picks.size(), std::min<size_t>(c.count, 300));
        ASSERT_GE(picks.size(), c.head.size());
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), picks.begin()));
        // The tail is compared from the back, so it lines up with the last picks whatever the
        // total count is.
        EXPECT_TRUE(std::equal(c.tail.rbegin(), c.tail.rend(), picks.rbegin()));
        // adjacent_find with greater_equal finds any neighbour pair that is not strictly rising,
        // so reaching end means there are no duplicates and no backward steps.
        EXPECT_TRUE(std::adjacent_find(picks.begin(), picks.end(), std::greater_equal<size_t>()) == picks.end());
    }
    const std::vector<size_t> at301 = displayedIndices(301);
    EXPECT_EQ(std::find(at301.begin(), at301.end(), 299u), at301.end());

    // The samples drawn are the picked ones, in order.
    std::vector<SystemSnapshot> samples;
    // The timestamps run from 1000 to 1342. The last pick is index 341, so the last sample drawn
    // is stamped 1341 and the final sample is left out.
    for (int64_t i = 0; i < 343; ++i)
        samples.push_back(sampleAt(1000 + i));
    const std::vector<SystemSnapshot> drawn = displayedSamples(samples);
    ASSERT_EQ(drawn.size(), 300u);
    EXPECT_EQ(drawn.front().timestamp, 1000);
    EXPECT_EQ(drawn.back().timestamp, 1341);
    // At 300 samples or fewer, every sample is drawn unchanged and in order.
    samples.resize(300);
    EXPECT_EQ(displayedSamples(samples), samples);
}

// The tiles come in this order: average CPU, peak CPU, peak memory pressure and peak network.
// Network adds upload and download within one sample, so 1000 + 2500 = 3500 B/s, which reads as
// 3.50 KB/s. No samples gives zeros, while samples with no usable figure give an em dash. In
// "impossible figures" only CPU 40 and 20 count (average 30, peak 40), only pressure 30 counts,
// and the network peak is download 2000.
TEST(SessionsSummary, AveragesAndPeaksOverEverySampleAsTiles)
{
    auto sample = [](double cpu, double pressure, double up, double down) {
        SystemSnapshot s;
        s.cpuUsage = cpu;
        s.memoryPressure = pressure;
        s.uploadSpeed = up;
        s.downloadSpeed = down;
        return s;
    };
    struct Case {
        const char* name;
        std::vector<SystemSnapshot> samples;
        std::array<QString, 4> values;
    };
    const Case cases[] = {
        { "no samples", {}, { "0%", "0%", "0%", "0 B/s" } },
        { "average and peak CPU", { sample(10, 5, 0, 0), sample(30, 60, 0, 0), sample(50, 20, 0, 0) },
          { "30%", "50%", "60%", "0 B/s" } },
        // Both directions of one sample count together.
        { "peak network", { sample(0, 0, 1000, 2500), sample(0, 0, 3000, 0) }, { "0%", "0%", "0%", "3.50 KB/s" } },
        // printf rounds half to even on the binary value.
        { "printf rounding", { sample(2.5, 0.5, 0, 0), sample(2.5, 0.4, 0, 0) }, { "2%", "2%", "0%", "0 B/s" } },
        { "not finite", { sample(NAN, 0, 0, 0) }, { "\u2014", "\u2014", "0%", "0 B/s" } },
        // Figures that cannot be real are passed over, each on its own: a
        // sample's real direction still counts toward the network peak.
        { "impossible figures",
          { sample(1e300, INFINITY, 1e300, 500), sample(40, 30, -5, 2000), sample(-INFINITY, -1, INFINITY, -INFINITY),
            sample(20, 101, 0, 1e19) },
          { "30%", "40%", "30%", "2.00 KB/s" } },
        { "nothing real", { sample(INFINITY, 1e300, -1, NAN), sample(-0.5, -INFINITY, 1e300, INFINITY) },
          { "\u2014", "\u2014", "\u2014", "\u2014" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<Tile, 4> shown = tiles(summary(c.samples));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(shown[i].value, c.values[i]) << i;
    }
    // An empty Summary fixes each tile's title, symbol and colour, apart from the values checked
    // above.
    const std::array<Tile, 4> shown = tiles(Summary {});
    EXPECT_EQ(shown[0], (Tile { "Average CPU", "0%", "cpu", NamedColor::Blue }));
    EXPECT_EQ(shown[1], (Tile { "Peak CPU", "0%", "gauge.high", NamedColor::Orange }));
    EXPECT_EQ(shown[2], (Tile { "Peak estimate", "0%", "memorychip", NamedColor::Purple }));
    EXPECT_EQ(shown[3], (Tile { "Peak network", "0 B/s", "network", NamedColor::Cyan }));
}

TEST(SessionsDetail, TimelineTilesAndEvidenceDescribeTheSamplesTheTimelinePlaces)
{
    // A crashed recording closed at its newest sample up to now, with one
    // more sample a wrong clock stamped ten years ahead: that sample is
    // neither drawn nor counted by the tiles or the evidence.
    testsupport::FakeClock clock;
    // The session spans from 600 s before now to 5 s before now. The stray sample lies 3652 days
    // ahead, outside that span.
    const int64_t now = clock.now().toSecsSinceEpoch();
    RecordingSession crashed = session(1);
    crashed.startedAt = QDateTime::fromSecsSinceEpoch(now - 600, Qt::UTC);
    crashed.endedAt = QDateTime::fromSecsSinceEpoch(now - 5, Qt::UTC);
    std::vector<SystemSnapshot> samples;
    for (const auto& [offset, cpu, top] : { std::tuple { -600, 20.0, "cc1plus" }, { -300, 65.0, "ld" },
                                            { -5, 40.0, "make" }, { 3652 * 86400, 77.0, "stray" } }) {
        SystemSnapshot s = sampleAt(now + offset);
        s.cpuUsage = cpu;
        s.memoryPressure = cpu / 2;
        s.topCPUProcess = QString::fromLatin1(top);
        s.topCPUUsage = cpu;
        s.thermalState = offset > 0 ? QStringLiteral("Critical") : QStringLiteral("Nominal");
        samples.push_back(s);
    }

    // The 8 is the number of logical cores passed through to the evidence, and "Linux" is the
    // platform named in the memory-pressure line.
    const Detail shown = detail(crashed, samples, 8, QStringLiteral("Linux"));
    ASSERT_EQ(shown.timeline.size(), 3u);
    EXPECT_EQ(shown.timeline.back().timestamp, now - 5);
    // Only the three samples inside the span count. The average is (20 + 65 + 40) / 3 ≈ 41.7,
    // shown as 42%. Pressure peaks at 65 / 2 = 32.5, which half-to-even rounding shows as 32%. The
    // Critical thermal state and the 77% CPU of the stray sample are both left out.
    EXPECT_EQ(shown.tiles[0].value, QStringLiteral("42%"));
    EXPECT_EQ(shown.tiles[1].value, QStringLiteral("65%"));
    EXPECT_EQ(shown.tiles[2].value, QStringLiteral("32%"));
    EXPECT_EQ(shown.evidence[0].text, QStringLiteral("Top observed CPU process: \u2068ld\u2069 at 65.0%"));
    EXPECT_EQ(shown.evidence[2].text, QStringLiteral("Thermal states observed: \u2068Nominal\u2069"));

    // Without a session every sample counts.
    EXPECT_EQ(detail(std::nullopt, samples, 8, QStringLiteral("Linux")).tiles[1].value, QStringLiteral("77%"));
}

// The top process is the highest share, with ties going to the earliest sample, and it is printed
// to one decimal inside U+2068/U+2069 isolates. An unnamed top process reads "Unavailable" with no
// isolates. On 8 cores, shares above 800, infinite, negative or NaN are passed over. Thermal
// states are listed once each, sorted by code point. U+FF21 sorts before U+1F525 even though the
// latter's leading UTF-16 surrogate (0xD83D) is the lower unit.
TEST(SessionsEvidence, NamesTheEarliestTopSampleTheWorstLevelAndSortedThermalStates)
{
    auto sample = [](std::optional<QString> process, double usage, MemoryPressureLevel level,
                     std::optional<QString> thermal) {
        SystemSnapshot s;
        s.topCPUProcess = std::move(process);
        s.topCPUUsage = usage;
        s.memoryPressureState = level;
        s.thermalState = std::move(thermal);
        return s;
    };
    using L = MemoryPressureLevel;
    struct Case {
        const char* name;
        std::vector<SystemSnapshot> samples;
        std::array<QString, 3> lines;
    };
    const Case cases[] = {
        { "no samples",
          {},
          { "Top CPU process was unavailable", "Worst Linux memory-pressure state: Unavailable",
            "Thermal states observed: Unavailable" } },
        { "a tie goes to the earliest, the highest raw level wins",
          { sample("make", 12.25, L::normal, "Serious"), sample("cc1plus", 80.04, L::critical, "Nominal"),
            sample("ld", 80.04, L::warning, "Serious"), sample("make", 3, L::normal, "Fair") },
          { "Top observed CPU process: \u2068cc1plus\u2069 at 80.0%", "Worst Linux memory-pressure state: Critical",
            "Thermal states observed: Fair, Nominal, Serious" } },
        { "a top sample without a name, no thermal state",
          { sample(std::nullopt, 40, L::unavailable, std::nullopt), sample("bash", 39, L::unavailable, std::nullopt) },
          { "Top observed CPU process: Unavailable at 40.0%", "Worst Linux memory-pressure state: Unavailable",
            "Thermal states observed: Unavailable" } },
        // On 8 logical cores no process passes 800 %: a share beyond names no process.
        { "shares no process can have",
          { sample("worker", 1e300, L::normal, std::nullopt), sample("make", 12, L::normal, std::nullopt),
            sample("spinner", 800, L::normal, std::nullopt), sample("hog", 800.5, L::normal, std::nullopt),
            sample("ghost", INFINITY, L::normal, std::nullopt) },
          { "Top observed CPU process: \u2068spinner\u2069 at 800.0%", "Worst Linux memory-pressure state: Normal",
            "Thermal states observed: Unavailable" } },
        { "no share that can be real",
          { sample("worker", -1, L::normal, std::nullopt), sample("ghost", NAN, L::normal, std::nullopt) },
          { "Top CPU process was unavailable", "Worst Linux memory-pressure state: Normal",
            "Thermal states observed: Unavailable" } },
        // Code point order, not UTF-16 unit order: U+1F525 sorts after U+FF21.
        { "code point order",
          { sample("a", 0, L::normal, QString::fromUtf8("\xF0\x9F\x94\xA5")), sample("a", 0, L::normal, "Unknown"),
            sample("a", 0, L::normal, QString::fromUtf8("\xEF\xBC\xA1")), sample("a", 0, L::normal, "Critical") },
          { "Top observed CPU process: \u2068a\u2069 at 0.0%", "Worst Linux memory-pressure state: Normal",
            QString::fromUtf8("Thermal states observed: Critical, Unknown, \xEF\xBC\xA1, \xF0\x9F\x94\xA5") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is the logical core count that bounds a real process share at 8 ×
        // 100 = 800%.
        const std::array<EvidenceLine, 3> lines = evidenceLines(evidence(c.samples, 8), QStringLiteral("Linux"));
        // The first two lines are compared as raw text. The thermal line is compared only after
        // passing through ProcessNameText::forReaders, against the plain list in each case.
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(lines[i].text, c.lines[i]) << i;
        // Each thermal state is set off as a stored text.
        EXPECT_EQ(ProcessNameText::forReaders(lines[2].text), c.lines[2]);
    }
    // A stored state with a line break or an override stays in its place on the one line.
    EXPECT_EQ(evidenceLines(evidence({ sample("a", 0, L::normal, QStringLiteral("a\nb")),
                                       sample("a", 0, L::normal, QStringLiteral("\u202Elaf")),
                                       sample("a", 0, L::normal, QStringLiteral("Nominal")) },
                                     8),
                            QStringLiteral("Linux"))[2]
                  .text,
              QStringLiteral("Thermal states observed: \u2068Nominal\u2069, \u2068a\u21B5b\u2069, \u2068laf\u2069"));

    // The symbols are the same whether or not there is any evidence, so the empty input is enough
    // to check them.
    const std::array<EvidenceLine, 3> lines = evidenceLines(evidence({}, 8), QStringLiteral("Linux"));
    EXPECT_EQ(lines[0].symbol, QStringLiteral("cpu"));
    EXPECT_EQ(lines[1].symbol, QStringLiteral("memorychip"));
    EXPECT_EQ(lines[2].symbol, QStringLiteral("thermometer.medium"));
}

// A stored id is kept if the list still holds it; otherwise the front of the list is chosen. The
// list here runs 7, 5, 2, so id 4 falls back to 7. An empty list gives no selection even when an
// id is stored.
TEST(SessionsSelection, KeepsAStoredSessionElseTakesTheNewest)
{
    const std::vector<RecordingSession> list { session(7), session(5), session(2) };
    struct Case {
        std::vector<RecordingSession> sessions;
        std::optional<int64_t> current;
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        { list, 5, 5 },
        { list, std::nullopt, 7 },
        { list, 4, 7 },
        { {}, 5, std::nullopt },
        { {}, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(keptSelection(c.sessions, c.current), c.expected);
    EXPECT_EQ(sessionWithId(list, 2)->id, 2);
    EXPECT_FALSE(sessionWithId(list, 3));
    // With no id, the lookup finds nothing, even though the list is not empty.
    EXPECT_FALSE(sessionWithId(list, std::nullopt));
}

TEST(SessionsTexts, CountsDurationsAndDates)
{
    // The singular form is used only for exactly one; zero takes the plural.
    EXPECT_EQ(sessionCountText(0), QStringLiteral("0 sessions"));
    EXPECT_EQ(sessionCountText(1), QStringLiteral("1 session"));
    EXPECT_EQ(sessionCountText(2), QStringLiteral("2 sessions"));

    RecordingSession one = session(1);
    // The sample count as the sessions' count reads: singular for one.
    for (const auto& [count, text] : { std::pair { 0, "5m 3s \u00B7 0 samples" }, std::pair { 2, "5m 3s \u00B7 2 samples" },
                                       std::pair { 1, "5m 3s \u00B7 1 sample" } }) {
        // rowDetailText joins the duration and the sample count with a middle dot, U+00B7.
        one.sampleCount = count;
        EXPECT_EQ(rowDetailText(one), QString::fromUtf8(text));
    }

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The expected time is built from the same locale's short format, so the check holds whatever
    // time pattern that locale uses.
    const QString time = english.toString(QTime(8, 53), QLocale::ShortFormat);
    EXPECT_EQ(rowStartText(one, english), QStringLiteral("Oct 9, 2025, ") + time);
    EXPECT_EQ(detailSubtitle(one, english), QStringLiteral("October 9, 2025 ") + time + QStringLiteral(" \u00B7 5m 3s"));
    // Both dates follow the locale's own date styles, not an English pattern.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString germanTime = german.toString(QTime(8, 53), QLocale::ShortFormat);
    EXPECT_EQ(rowStartText(one, german), QStringLiteral("9. Okt. 2025, ") + germanTime);
    // The date joins its time as the locale's date-and-time format does: no
    // English word in a German header.
    EXPECT_EQ(detailSubtitle(one, german), QStringLiteral("9. Oktober 2025 ") + germanTime + QStringLiteral(" \u00B7 5m 3s"));
    // The C locale's short time has seconds; the header keeps to minutes.
    EXPECT_EQ(detailSubtitle(one, QLocale::c()), QStringLiteral("9 October 2025 08:53 \u00B7 5m 3s"));
    // For the C locale the expected time is written as hours and minutes only, because its short
    // time would add seconds.
    EXPECT_EQ(rowStartText(one, QLocale::c()), QStringLiteral("9 Oct 2025, 08:53"));

    // A session still being recorded measures up to now.
    testsupport::FakeClock clock { one.startedAt.addSecs(45) };
    // With endedAt cleared, the duration runs to the fake clock's time, set 45 s after the start,
    // so the subtitle ends in "45s".
    RecordingSession running = one;
    running.endedAt.reset();
    EXPECT_TRUE(detailSubtitle(running, english).endsWith(QStringLiteral(" \u00B7 45s")));
}
