#pragma once

#include "common/NamedColor.h"
#include "history/DatabaseManager.h"
#include "history/HistoryKeeping.h"
#include "history/RecordingSession.h"
#include "history/SystemSnapshot.h"
#include "views/charts/DateAxisFormat.h"
#include "views/history/HoveredChartType.h"
#include "views/history/TimeRange.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What the history screen shows, decided without any widget: thinning,
// spans, date formats, the nearest stored time, the hover read-outs and the
// texts and colours of the trend cards and session rows.
namespace HistoryPresentation {

inline constexpr int kMaxChartPoints = 240;

// The positions of at most `maxPoints` of `count` rows, increasing, the first
// and the last included: position i is floor((count - 1) / (maxPoints - 1) * i).
std::vector<size_t> downsampledIndices(size_t count, int maxPoints = kMaxChartPoints);
// The rows at those positions.
std::vector<SystemSnapshot> downsampled(const std::vector<SystemSnapshot>& snapshots,
                                        int maxPoints = kMaxChartPoints);

// Whole seconds between the first and the last stored time; 0 for fewer than two.
int64_t dataSpanSeconds(const std::vector<int64_t>& timestamps);

// The fields of the charts' time-axis labels, chosen by the span: hour and
// minute up to 6 hours, weekday and hour up to 36 hours, month and day beyond.
DateAxisFormat xAxisDateFormat(int64_t spanSeconds);

// The time of a read-out: "MMM d, h:mm a" over 36 hours of span, "EEE h:mm a" otherwise.
QString hoverTimeLabel(const SystemSnapshot& snapshot, int64_t spanSeconds, const QLocale& locale);
QString hoverTimeLabel(const SystemSnapshot& snapshot, int64_t spanSeconds);

// The index of the stored time nearest to the date (its seconds truncated
// toward zero); of equally near times the earliest wins; none for an empty list.
std::optional<size_t> closestSnapshotIndex(const std::vector<int64_t>& timestamps, const QDateTime& date);
// The same for times in increasing order, by bisection instead of a walk
// over every time: the hover of a month of rows.
std::optional<size_t> closestSortedSnapshotIndex(const std::vector<int64_t>& timestamps, const QDateTime& date);

// The date of a stored time, in the local time zone.
QDateTime snapshotDate(const SystemSnapshot& snapshot);

// A stored figure of a chart when it can be real (see PlausibleValue): a
// share of a whole on the CPU and memory charts, a rate or byte count on the
// network and disk charts. None otherwise: the chart leaves a gap there, its
// read-out shows "—" and its summary passes over it.
std::optional<double> plausibleFigure(HoveredChartType chart, double value);

// "—" stands for a value that has no whole-number or byte-count form.
QString missingValueText();
// A percentage truncated toward zero followed by "%".
QString truncatedPercentText(double percent);
// "%.0f%%": rounded as printf rounds.
QString roundedPercentText(double percent);
// Rates in B, KB or MB (powers of 1024) followed by "/s".
QString rateText(double bytesPerSecond);
// Free space in MB, GB or TB (powers of 1000).
QString freeSpaceText(double bytes);

// One line of a hover read-out.
struct ReadoutLine {
    enum class Style {
        value,   // caption, bold
        detail,  // small, secondary colour
        time,    // small, secondary colour
    };
    QString text;
    Style style = Style::value;
    std::optional<NamedColor> dot; // the network rows' coloured dots

    bool operator==(const ReadoutLine&) const = default;
};
// The read-out of a chart for one stored row; `systemName` names the
// operating system on the memory chart's level line.
std::vector<ReadoutLine> readoutLines(HoveredChartType chart, const SystemSnapshot& snapshot, int64_t spanSeconds,
                                      const QString& systemName);

// What assistive technologies read of a chart. Its name says what it shows
// and over which rows: "CPU, last 24 hours", or "… , session <name>"
// while a session is on view.
QString chartAccessibleName(HoveredChartType chart, TimeRange range, const std::optional<QString>& sessionName);
// Its value in short, over the rows it plots: the latest, the average and
// the peak ("Latest 23%, average 18%, peak 91%"); download and upload each
// on the network chart; the lowest instead of the peak for free disk space,
// which matters when it runs low. "No data" without a figure that can be real.
QString chartAccessibleSummary(HoveredChartType chart, const std::vector<SystemSnapshot>& rows);

// Trend cards.
NamedColor severityColor(DatabaseManager::TrendResult::TrendSeverity severity);
QString arrowSymbol(DatabaseManager::TrendResult::TrendDirection trend);
NamedColor arrowColor(DatabaseManager::TrendResult::TrendDirection trend,
                      DatabaseManager::TrendResult::TrendSeverity severity);

// Recorded sessions.
QString sessionCountText(size_t count); // "1 session", "2 sessions"
QString sampleCountText(int64_t count); // "1 sample", "2 samples"
// The start in the locale's abbreviated date and short time, local time:
// "Dec 15, 2026, 9:41 PM".
QString sessionStartText(const RecordingSession& session, const QLocale& locale);
QString sessionStartText(const RecordingSession& session);
// A session row as a screen reader reads it: its name, "Recording" while it
// is being recorded, its start, duration and sample count.
QString sessionRowAccessibleText(const RecordingSession& session, const QLocale& locale);
QString bannerTitle(const RecordingSession& session);  // "Viewing: <name>"
QString bannerDetail(const RecordingSession& session); // "<duration> • <n> samples"

// The empty state's two lines: that history is not being kept and why, while
// the store keeps none; else that there is not enough of it yet.
QString emptyStateText(const HistoryKeeping& keeping = {});

} // namespace HistoryPresentation
