/*
 * Turns stored history into what the screen shows: thinned plot positions, spans and date formats,
 * nearest-time lookups, hover read-outs, accessible names and summaries, and the texts and colours
 * of trend cards and session rows. Each figure passes through plausibleFigure first. A value that
 * cannot be real reads as "—" in read-outs and is skipped in summaries. The functions keep no
 * state, so callers may use them in any order.
 */
#include "views/history/HistoryPresentation.h"

#include "common/ByteCountFormatter.h"
#include "common/NumberFormat.h"
#include "common/PlausibleValue.h"
#include "common/ProcessNameText.h"
#include "monitoring/MemoryPressureLevel.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/HistoryKeepingText.h"
#include "views/kit/LocaleDates.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace HistoryPresentation {

using Direction = DatabaseManager::TrendResult::TrendDirection;
using Severity = DatabaseManager::TrendResult::TrendSeverity;

std::vector<size_t> downsampledIndices(size_t count, int maxPoints)
{
    // Fewer than two points would leave no room for both ends and would divide by zero below.
    maxPoints = std::max(maxPoints, 2);
    std::vector<size_t> result;
    // Short lists are kept whole: positions 0 to count - 1.
    if (count <= static_cast<size_t>(maxPoints)) {
        result.resize(count);
        for (size_t i = 0; i < count; ++i)
            result[i] = i;
        return result;
    }
    // Example: count 11 and maxPoints 5 give a stride of 2.5, so the inner positions are
    // floor(2.5), floor(5.0) and floor(7.5), that is 2, 5 and 7, between 0 and 10.
    const double stride = static_cast<double>(count - 1) / static_cast<double>(maxPoints - 1);
    result.reserve(static_cast<size_t>(maxPoints));
    result.push_back(0);
    for (int i = 1; i <= maxPoints - 2; ++i)
        result.push_back(std::min(count - 1, static_cast<size_t>(stride * static_cast<double>(i))));
    // The last row is added separately so the newest row is always plotted, whatever the rounding.
    result.push_back(count - 1);
    return result;
}

std::vector<SystemSnapshot> downsampled(const std::vector<SystemSnapshot>& snapshots, int maxPoints)
{
    std::vector<SystemSnapshot> result;
    // Each position is below snapshots.size(), so the indexing stays in range.
    const std::vector<size_t> indices = downsampledIndices(snapshots.size(), maxPoints);
    result.reserve(indices.size());
    for (const size_t index : indices)
        result.push_back(snapshots[index]);
    return result;
}

int64_t dataSpanSeconds(const std::vector<int64_t>& timestamps)
{
    // An empty list has no span. A single time gives 0 because first and last are the same.
    if (timestamps.empty())
        return 0;
    const int64_t first = timestamps.front();
    const int64_t last = timestamps.back();
    // As an unsigned distance, so extreme stored times cannot overflow.
    const uint64_t distance = last >= first ? static_cast<uint64_t>(last) - static_cast<uint64_t>(first)
                                            : static_cast<uint64_t>(first) - static_cast<uint64_t>(last);
    // The order of the ends does not matter: a reversed list gives the same span. A distance
    // beyond INT64_MAX, possible only between times of opposite extreme sign, is clamped to it.
    return static_cast<int64_t>(std::min<uint64_t>(distance, static_cast<uint64_t>(INT64_MAX)));
}

DateAxisFormat xAxisDateFormat(int64_t spanSeconds)
{
    return DateAxisRules::formatForSpan(spanSeconds);
}

QDateTime snapshotDate(const SystemSnapshot& snapshot)
{
    // The stored time is read as seconds since the Unix epoch.
    return QDateTime::fromSecsSinceEpoch(snapshot.timestamp);
}

QString hoverTimeLabel(const SystemSnapshot& snapshot, int64_t spanSeconds, const QLocale& locale)
{
    // The span and locale pick the pattern, so the same row reads differently on a one-hour chart
    // than on a thirty-day one.
    return locale.toString(snapshotDate(snapshot), DateAxisRules::readoutPattern(spanSeconds, locale));
}

QString hoverTimeLabel(const SystemSnapshot& snapshot, int64_t spanSeconds)
{
    return hoverTimeLabel(snapshot, spanSeconds, QLocale());
}

namespace {

// The date's seconds toward zero; none for no times or no date.
std::optional<int64_t> lookupTarget(const std::vector<int64_t>& timestamps, const QDateTime& date)
{
    if (timestamps.empty() || !date.isValid())
        return std::nullopt;
    // Example: 12:00:00.900 looks up 12:00:00.
    return date.toMSecsSinceEpoch() / 1000;
}

// As an unsigned distance, so extreme stored times cannot overflow.
uint64_t distanceBetween(int64_t timestamp, int64_t target)
{
    return timestamp >= target ? static_cast<uint64_t>(timestamp) - static_cast<uint64_t>(target)
                               : static_cast<uint64_t>(target) - static_cast<uint64_t>(timestamp);
}

} // namespace

std::optional<size_t> closestSnapshotIndex(const std::vector<int64_t>& timestamps, const QDateTime& date)
{
    const std::optional<int64_t> target = lookupTarget(timestamps, date);
    if (!target)
        return std::nullopt;
    const auto distance = [target = *target](int64_t timestamp) { return distanceBetween(timestamp, target); };
    size_t best = 0;
    // The walk starts from the first time. Strict < keeps the first of equally near times in list
    // order: for target 10 and times 8 then 12, index 0 wins.
    uint64_t bestDistance = distance(timestamps.front());
    for (size_t i = 1; i < timestamps.size(); ++i) {
        const uint64_t d = distance(timestamps[i]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<size_t> closestSortedSnapshotIndex(const std::vector<int64_t>& timestamps, const QDateTime& date)
{
    const std::optional<int64_t> found = lookupTarget(timestamps, date);
    if (!found)
        return std::nullopt;
    const int64_t target = *found;
    const auto distance = [target](int64_t timestamp) { return distanceBetween(timestamp, target); };
    // The nearest is the first time at or after the target, or the first of
    // the times just before it; of two equally near, the earlier.
    const auto after = std::lower_bound(timestamps.begin(), timestamps.end(), target);
    // A target at or before every stored time maps to the first of them.
    if (after == timestamps.begin())
        return 0;
    // Steps back to the first of a run of equal times just before the target, so duplicates
    // resolve to their lowest index. Example: times 5, 5, 9 and target 7 give after at index 2 and
    // before at index 0; both are 2 away, so index 0 wins.
    const auto before = std::lower_bound(timestamps.begin(), after, *(after - 1));
    // Past the end only earlier times exist; on a tie the earlier time is chosen.
    if (after == timestamps.end() || distance(*before) <= distance(*after))
        return static_cast<size_t>(before - timestamps.begin());
    return static_cast<size_t>(after - timestamps.begin());
}

std::optional<double> plausibleFigure(HoveredChartType chart, double value)
{
    switch (chart) {
    case HoveredChartType::cpu:
    case HoveredChartType::memory:
        return PlausibleValue::percent(value);
    case HoveredChartType::network:
    case HoveredChartType::disk:
        return PlausibleValue::byteCount(value);
    }
    // A value outside the listed charts gets no plausible figure and reads as a gap.
    return std::nullopt;
}

QString missingValueText()
{
    return QStringLiteral("—");
}

QString truncatedPercentText(double percent)
{
    // Uses the byte-count conversion for the whole number, so 23.9 reads "23%". A figure without
    // that form shows the dash.
    const std::optional<int64_t> whole = ByteCountFormatter::toByteCount(percent);
    if (!whole)
        return missingValueText();
    return QString::number(*whole) + QLatin1Char('%');
}

QString roundedPercentText(double percent)
{
    // NaN and infinities have no digit form. Otherwise 18.4 reads "18%".
    if (!std::isfinite(percent))
        return missingValueText();
    return NumberFormat::fixed(percent, 0) + QLatin1Char('%');
}

QString rateText(double bytesPerSecond)
{
    const std::optional<int64_t> count = ByteCountFormatter::toByteCount(bytesPerSecond);
    if (!count)
        return missingValueText();
    // Memory style in powers of 1024, with units capped at MB, so even large rates stay in MB.
    return ByteCountFormatter::string(*count, ByteCountFormatter::CountStyle::Memory,
                                      ByteCountFormatter::UseBytes | ByteCountFormatter::UseKB
                                          | ByteCountFormatter::UseMB)
        + QStringLiteral("/s");
}

QString freeSpaceText(double bytes)
{
    const std::optional<int64_t> count = ByteCountFormatter::toByteCount(bytes);
    if (!count)
        return missingValueText();
    // File style in powers of 1000, with units starting at MB, so small amounts still read in MB.
    return ByteCountFormatter::string(*count, ByteCountFormatter::CountStyle::File,
                                      ByteCountFormatter::UseMB | ByteCountFormatter::UseGB
                                          | ByteCountFormatter::UseTB);
}

std::vector<ReadoutLine> readoutLines(HoveredChartType chart, const SystemSnapshot& snapshot, int64_t spanSeconds,
                                      const QString& systemName)
{
    using Style = ReadoutLine::Style;
    // Built once and placed last in every read-out.
    const ReadoutLine time { hoverTimeLabel(snapshot, spanSeconds), Style::time, std::nullopt };
    // A figure that cannot be real reads as the chart's gap does.
    const auto shown = [chart](double value, QString (*text)(double)) {
        // The chart's own plausibility rule decides the check, and the given function formats the
        // figure that passes.
        return plausibleFigure(chart, value) ? text(value) : missingValueText();
    };
    switch (chart) {
    case HoveredChartType::cpu:
        return { { shown(snapshot.cpuUsage, truncatedPercentText), Style::value, std::nullopt }, time };
    case HoveredChartType::memory:
        return {
            { QStringLiteral("Est. ") + shown(snapshot.memoryPressure, truncatedPercentText), Style::value,
              std::nullopt },
            { systemName + QStringLiteral(": ") + MemoryPressureLevels::label(snapshot.memoryPressureState),
              Style::detail, std::nullopt },
            time,
        };
    case HoveredChartType::network:
        return {
            { QStringLiteral("↓ ") + shown(snapshot.downloadSpeed, rateText), Style::value, NamedColor::Cyan },
            { QStringLiteral("↑ ") + shown(snapshot.uploadSpeed, rateText), Style::value, NamedColor::Purple },
            time,
        };
    case HoveredChartType::disk:
        return { { shown(snapshot.diskFree, freeSpaceText), Style::value, std::nullopt }, time };
    }
    // A chart outside the listed ones reads only its time.
    return { time };
}

namespace {

// Latest, average, lowest and highest of the figures of one field that can
// be real.
struct FieldSummary {
    double latest = 0;
    double average = 0;
    double lowest = 0;
    double highest = 0;
};

std::optional<FieldSummary> summarize(HoveredChartType chart, const std::vector<SystemSnapshot>& rows,
                                      double SystemSnapshot::*field)
{
    std::optional<FieldSummary> result;
    double sum = 0;
    size_t count = 0;
    for (const SystemSnapshot& row : rows) {
        const std::optional<double> figure = plausibleFigure(chart, row.*field);
        if (!figure)
            continue;
        const double value = *figure;
        // The first plausible figure seeds lowest and highest. The average is filled in after the
        // loop.
        if (!result)
            result = FieldSummary { value, 0, value, value };
        // Overwritten on every plausible figure, so it ends as the last one in row order.
        result->latest = value;
        result->lowest = std::min(result->lowest, value);
        result->highest = std::max(result->highest, value);
        sum += value;
        ++count;
    }
    if (result)
        result->average = sum / static_cast<double>(count);
    return result;
}

QString rangeWords(TimeRange range)
{
    switch (range) {
    case TimeRange::hour1: return QStringLiteral("last hour");
    case TimeRange::hours24: return QStringLiteral("last 24 hours");
    case TimeRange::days7: return QStringLiteral("last 7 days");
    case TimeRange::days30: return QStringLiteral("last 30 days");
    }
    // A range outside the listed ones gives no words.
    return {};
}

} // namespace

QString chartAccessibleName(HoveredChartType chart, TimeRange range, const std::optional<QString>& sessionName)
{
    QString subject;
    switch (chart) {
    case HoveredChartType::cpu: subject = QStringLiteral("CPU"); break;
    case HoveredChartType::memory: subject = QStringLiteral("Estimated memory pressure"); break;
    case HoveredChartType::network: subject = QStringLiteral("Network"); break;
    case HoveredChartType::disk: subject = QStringLiteral("Available disk space"); break;
    }
    // A session name is folded onto one line. Otherwise the range words apply, giving for example
    // "CPU, last 24 hours".
    const QString rows = sessionName ? QStringLiteral("session ") + ProcessNameText::oneLine(*sessionName) : rangeWords(range);
    // Readers say the role after the name: the name itself leaves out "chart".
    return subject + QStringLiteral(", ") + rows;
}

QString chartAccessibleSummary(HoveredChartType chart, const std::vector<SystemSnapshot>& rows)
{
    // The lowest flag swaps the peak for the lowest figure, which is used for free disk space.
    const auto triple = [](const FieldSummary& s, auto text, bool lowest) {
        return QStringLiteral("latest ") + text(s.latest) + QStringLiteral(", average ") + text(s.average)
            + (lowest ? QStringLiteral(", lowest ") + text(s.lowest) : QStringLiteral(", peak ") + text(s.highest));
    };
    // Only the first letter is raised, so "latest 23%" becomes "Latest 23%".
    const auto capitalized = [](QString text) {
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    };
    const QString none = QStringLiteral("No data");
    switch (chart) {
    case HoveredChartType::cpu:
    case HoveredChartType::memory: {
        const auto field = chart == HoveredChartType::cpu ? &SystemSnapshot::cpuUsage : &SystemSnapshot::memoryPressure;
        const auto s = summarize(chart, rows, field);
        return s ? capitalized(triple(*s, roundedPercentText, false)) : none;
    }
    case HoveredChartType::network: {
        const auto down = summarize(chart, rows, &SystemSnapshot::downloadSpeed);
        const auto up = summarize(chart, rows, &SystemSnapshot::uploadSpeed);
        QStringList parts;
        // Each direction appears only when it has a plausible figure. Only the joined text's first
        // letter is capitalized: "Download latest …; upload latest …".
        if (down)
            parts << QStringLiteral("download ") + triple(*down, rateText, false);
        if (up)
            parts << QStringLiteral("upload ") + triple(*up, rateText, false);
        // If neither direction has a plausible figure, the chart reads "No data".
        return parts.isEmpty() ? none : capitalized(parts.join(QStringLiteral("; ")));
    }
    case HoveredChartType::disk: {
        const auto s = summarize(chart, rows, &SystemSnapshot::diskFree);
        return s ? capitalized(triple(*s, freeSpaceText, true)) : none;
    }
    }
    return none;
}

NamedColor severityColor(Severity severity)
{
    switch (severity) {
    case Severity::normal:
        return NamedColor::Green;
    case Severity::elevated:
        return NamedColor::Orange;
    case Severity::high:
        return NamedColor::Red;
    }
    // An unlisted severity falls back to the normal colour.
    return NamedColor::Green;
}

QString arrowSymbol(Direction trend)
{
    switch (trend) {
    case Direction::rising:
        return QStringLiteral("arrow.up.right");
    case Direction::falling:
        return QStringLiteral("arrow.down.right");
    case Direction::steady:
        return QStringLiteral("arrow.right");
    }
    return QStringLiteral("arrow.right");
}

NamedColor arrowColor(Direction trend, Severity severity)
{
    switch (trend) {
    case Direction::rising:
        // A rising trend is orange even at normal severity, and red only when severity is high.
        return severity == Severity::high ? NamedColor::Red : NamedColor::Orange;
    case Direction::falling:
        return NamedColor::Green;
    case Direction::steady:
        return NamedColor::Secondary;
    }
    // An unlisted direction falls back to the steady colour.
    return NamedColor::Secondary;
}

QString sessionCountText(size_t count)
{
    return NumberFormat::counted(static_cast<long long>(count), u"session", u"sessions");
}

QString sampleCountText(int64_t count)
{
    return NumberFormat::counted(count, u"sample", u"samples");
}

QString sessionStartText(const RecordingSession& session, const QLocale& locale)
{
    return LocaleDates::abbreviatedDateTime(session.startedAt, locale);
}

QString sessionStartText(const RecordingSession& session)
{
    return sessionStartText(session, QLocale());
}

QString sessionRowAccessibleText(const RecordingSession& session, const QLocale& locale)
{
    QStringList parts { ProcessNameText::oneLine(session.name) };
    // A session with no end time is still being recorded.
    if (!session.endedAt)
        parts << QStringLiteral("Recording");
    // Order read: name, recording state if any, start, duration, then sample count.
    parts << sessionStartText(session, locale) << session.durationString() << sampleCountText(session.sampleCount);
    return accessibleText(parts.join(QStringLiteral(", ")));
}

QString bannerTitle(const RecordingSession& session)
{
    return QStringLiteral("Viewing: ") + ProcessNameText::isolated(session.name);
}

QString bannerDetail(const RecordingSession& session)
{
    return session.durationString() + QStringLiteral(" • ") + sampleCountText(session.sampleCount);
}

QString emptyStateText(const HistoryKeeping& keeping)
{
    // A store that keeps no history says so and why, taking precedence over the not-enough-data
    // text.
    if (!keeping.isKept())
        return HistoryKeepingText::notice(keeping);
    return QStringLiteral("Not enough historical data collected yet.\nCheck back in a few minutes.");
}

} // namespace HistoryPresentation
