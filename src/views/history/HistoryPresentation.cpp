#include "views/history/HistoryPresentation.h"

#include "common/ByteCountFormatter.h"
#include "common/NumberFormat.h"
#include "monitoring/MemoryPressureLevel.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace HistoryPresentation {

using Direction = DatabaseManager::TrendResult::TrendDirection;
using Severity = DatabaseManager::TrendResult::TrendSeverity;

std::vector<SystemSnapshot> downsampled(const std::vector<SystemSnapshot>& snapshots, int maxPoints)
{
    const size_t n = snapshots.size();
    maxPoints = std::max(maxPoints, 2);
    if (n <= static_cast<size_t>(maxPoints))
        return snapshots;
    const double stride = static_cast<double>(n - 1) / static_cast<double>(maxPoints - 1);
    std::vector<SystemSnapshot> result;
    result.reserve(static_cast<size_t>(maxPoints));
    result.push_back(snapshots.front());
    for (int i = 1; i <= maxPoints - 2; ++i) {
        const auto index = std::min(n - 1, static_cast<size_t>(stride * static_cast<double>(i)));
        result.push_back(snapshots[index]);
    }
    result.push_back(snapshots.back());
    return result;
}

int64_t dataSpanSeconds(const std::vector<SystemSnapshot>& snapshots)
{
    if (snapshots.empty())
        return 0;
    const int64_t first = snapshots.front().timestamp;
    const int64_t last = snapshots.back().timestamp;
    // As an unsigned distance, so extreme stored times cannot overflow.
    const uint64_t distance = last >= first ? static_cast<uint64_t>(last) - static_cast<uint64_t>(first)
                                            : static_cast<uint64_t>(first) - static_cast<uint64_t>(last);
    return static_cast<int64_t>(std::min<uint64_t>(distance, static_cast<uint64_t>(INT64_MAX)));
}

DateAxisFormat xAxisDateFormat(int64_t spanSeconds)
{
    return DateAxisRules::formatForSpan(spanSeconds);
}

QDateTime snapshotDate(const SystemSnapshot& snapshot)
{
    return QDateTime::fromSecsSinceEpoch(snapshot.timestamp);
}

QString hoverTimeLabel(const SystemSnapshot& snapshot, int64_t spanSeconds, const QLocale& locale)
{
    return locale.toString(snapshotDate(snapshot), DateAxisRules::readoutPattern(spanSeconds));
}

QString hoverTimeLabel(const SystemSnapshot& snapshot, int64_t spanSeconds)
{
    return hoverTimeLabel(snapshot, spanSeconds, QLocale());
}

std::optional<size_t> closestSnapshotIndex(const std::vector<SystemSnapshot>& snapshots, const QDateTime& date)
{
    if (snapshots.empty() || !date.isValid())
        return std::nullopt;
    const int64_t target = date.toMSecsSinceEpoch() / 1000; // toward zero
    const auto distance = [target](int64_t timestamp) {
        return timestamp >= target ? static_cast<uint64_t>(timestamp) - static_cast<uint64_t>(target)
                                   : static_cast<uint64_t>(target) - static_cast<uint64_t>(timestamp);
    };
    size_t best = 0;
    uint64_t bestDistance = distance(snapshots.front().timestamp);
    for (size_t i = 1; i < snapshots.size(); ++i) {
        const uint64_t d = distance(snapshots[i].timestamp);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

QString missingValueText()
{
    return QStringLiteral("—");
}

QString truncatedPercentText(double percent)
{
    const std::optional<int64_t> whole = ByteCountFormatter::toByteCount(percent);
    if (!whole)
        return missingValueText();
    return QString::number(*whole) + QLatin1Char('%');
}

QString roundedPercentText(double percent)
{
    if (!std::isfinite(percent))
        return missingValueText();
    return NumberFormat::fixed(percent, 0) + QLatin1Char('%');
}

QString rateText(double bytesPerSecond)
{
    const std::optional<int64_t> count = ByteCountFormatter::toByteCount(bytesPerSecond);
    if (!count)
        return missingValueText();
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
    return ByteCountFormatter::string(*count, ByteCountFormatter::CountStyle::File,
                                      ByteCountFormatter::UseMB | ByteCountFormatter::UseGB
                                          | ByteCountFormatter::UseTB);
}

std::vector<ReadoutLine> readoutLines(HoveredChartType chart, const SystemSnapshot& snapshot, int64_t spanSeconds,
                                      const QString& systemName)
{
    using Style = ReadoutLine::Style;
    const ReadoutLine time { hoverTimeLabel(snapshot, spanSeconds), Style::time, std::nullopt };
    switch (chart) {
    case HoveredChartType::cpu:
        return { { truncatedPercentText(snapshot.cpuUsage), Style::value, std::nullopt }, time };
    case HoveredChartType::memory:
        return {
            { QStringLiteral("Est. ") + truncatedPercentText(snapshot.memoryPressure), Style::value, std::nullopt },
            { systemName + QStringLiteral(": ") + MemoryPressureLevels::label(snapshot.memoryPressureState),
              Style::detail, std::nullopt },
            time,
        };
    case HoveredChartType::network:
        return {
            { QStringLiteral("↓ ") + rateText(snapshot.downloadSpeed), Style::value, NamedColor::Cyan },
            { QStringLiteral("↑ ") + rateText(snapshot.uploadSpeed), Style::value, NamedColor::Purple },
            time,
        };
    case HoveredChartType::disk:
        return { { freeSpaceText(snapshot.diskFree), Style::value, std::nullopt }, time };
    }
    return { time };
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
        return severity == Severity::high ? NamedColor::Red : NamedColor::Orange;
    case Direction::falling:
        return NamedColor::Green;
    case Direction::steady:
        return NamedColor::Secondary;
    }
    return NamedColor::Secondary;
}

QString sessionCountText(size_t count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" session") : QStringLiteral(" sessions"));
}

QString sampleCountText(int64_t count)
{
    return QString::number(count) + QStringLiteral(" samples");
}

QString sessionStartText(const RecordingSession& session, const QLocale& locale)
{
    const QDateTime local = session.startedAt.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ")
        + locale.toString(local.time(), QLocale::ShortFormat);
}

QString sessionStartText(const RecordingSession& session)
{
    return sessionStartText(session, QLocale());
}

QString bannerTitle(const RecordingSession& session)
{
    return QStringLiteral("Viewing: ") + session.name;
}

QString bannerDetail(const RecordingSession& session)
{
    return session.durationString() + QStringLiteral(" • ") + sampleCountText(session.sampleCount);
}

QString emptyStateText()
{
    return QStringLiteral("Not enough historical data collected yet.\nCheck back in a few minutes.");
}

} // namespace HistoryPresentation
