/*
 * Works out, without any widget, what the sessions section shows: list and header texts, the
 * selection kept across reloads, and, for the chosen session, its thinned timeline, four summary
 * tiles and three evidence lines. detail() is the path for a chosen session. It narrows the
 * samples to those placed in time, then feeds that one vector to displayedSamples, to summary and
 * then tiles, and to evidence and then evidenceLines. PlausibleValue filters out impossible
 * figures throughout. Where no real figure remains, "—" or "Unavailable" stands in.
 */
#include "views/center/sessions/SessionsPresentation.h"

#include "common/NumberFormat.h"
#include "common/PlausibleValue.h"
#include "common/ProcessNameText.h"
#include "settings/NetworkSpeedFormatter.h"
#include "views/kit/HistoryKeepingText.h"
#include "views/kit/LocaleDates.h"

#include <algorithm>

namespace SessionsPresentation {

namespace {

const QString kMiddleDot = QStringLiteral(" \u00B7 ");

const QString kDash = QStringLiteral("\u2014");

// A whole percentage as "%.0f%%" prints it; "—" without one.
QString percentText(std::optional<double> percent, int decimals = 0)
{
    if (!percent)
        return kDash;
    return NumberFormat::fixed(*percent, decimals) + QLatin1Char('%');
}

// The larger of a peak so far and a figure; the peak when there is no figure.
std::optional<double> raised(std::optional<double> peak, std::optional<double> figure)
{
    if (!figure)
        return peak;
    return peak ? std::max(*peak, *figure) : *figure;
}

} // namespace

// If the current id, say 7, is still in the reloaded list, it stays selected. If session 7 is
// gone, the selection moves to sessions.front(). An empty list clears the selection.
std::optional<int64_t> keptSelection(const std::vector<RecordingSession>& sessions, std::optional<int64_t> current)
{
    if (current && sessionWithId(sessions, current))
        return current;
    if (sessions.empty())
        return std::nullopt;
    return sessions.front().id;
}

// A linear search that returns a copy. If two sessions share an id, the first in list order is
// returned.
std::optional<RecordingSession> sessionWithId(const std::vector<RecordingSession>& sessions,
                                              std::optional<int64_t> id)
{
    if (!id)
        return std::nullopt;
    const auto found = std::find_if(sessions.begin(), sessions.end(),
                                    [&](const RecordingSession& session) { return session.id == *id; });
    if (found == sessions.end())
        return std::nullopt;
    return *found;
}

QString title() { return QStringLiteral("Recorded Sessions"); }
QString subtitle() { return QStringLiteral("Focused captures for reproducing and comparing performance problems"); }
QString emptyTitle(const HistoryKeeping& keeping)
{
    return HistoryKeepingText::titleOr(keeping, QStringLiteral("No sessions recorded yet"));
}
QString emptyBody(const HistoryKeeping& keeping)
{
    return HistoryKeepingText::explanationOr(
        keeping, QStringLiteral("Open the detailed menu-bar dashboard, give the session an optional name, and press "
                                "Record when you want to capture a problem."));
}
QString listSectionTitle() { return QStringLiteral("Session history"); }
QString placeholderTitle() { return QStringLiteral("Select a recorded session"); }
QString placeholderBody()
{
    return QStringLiteral("You\u2019ll see its timeline, peaks, process evidence, and export controls here.");
}
QString noSamplesText() { return QStringLiteral("No samples were stored for this session."); }
QString timelineTitle() { return QStringLiteral("Session Timeline"); }
QString timelineSubtitle() { return QStringLiteral("CPU and estimated memory pressure, both on a 0\u2013100% scale"); }
QString timelineAccessibleName() { return QStringLiteral("CPU and estimated memory pressure session timeline"); }
QString evidenceTitle() { return QStringLiteral("Captured Evidence"); }
QString evidenceSubtitle() { return QStringLiteral("Facts stored with the session\u2014not an AI conclusion"); }
QString recordingAccessibleName() { return QStringLiteral("Recording"); }

QString sessionCountText(size_t count)
{
    return NumberFormat::counted(static_cast<long long>(count), u"session", u"sessions");
}

QString rowDetailText(const RecordingSession& session)
{
    // A session with 42 samples gives its duration string followed by " · 42 samples".
    return session.durationString() + kMiddleDot + NumberFormat::counted(session.sampleCount, u"sample", u"samples");
}

QString rowAccessibleText(const RecordingSession& session, const QLocale& locale)
{
    QStringList parts { ProcessNameText::oneLine(session.name) };
    // Only a session without an end time adds "Recording", in the same place the red dot takes in
    // the visible row.
    if (!session.endedAt)
        parts << recordingAccessibleName();
    parts << rowStartText(session, locale) << rowDetailText(session);
    return parts.join(QStringLiteral(", "));
}

QString rowStartText(const RecordingSession& session, const QLocale& locale)
{
    return LocaleDates::abbreviatedDateTime(session.startedAt, locale);
}

QString detailSubtitle(const RecordingSession& session, const QLocale& locale)
{
    return LocaleDates::longDateTime(session.startedAt, locale) + kMiddleDot + session.durationString();
}

std::vector<size_t> displayedIndices(size_t count)
{
    std::vector<size_t> indices;
    // At or below 300 samples, every index is kept in order. Only longer runs are thinned.
    if (count <= kMaxTimelinePoints) {
        indices.reserve(count);
        for (size_t i = 0; i < count; ++i)
            indices.push_back(i);
        return indices;
    }
    indices.reserve(kMaxTimelinePoints);
    // Both sides use "minus one", so pick 0 is the first sample and pick 299 aims at the last. For
    // example, 599 samples give step = 598 / 299 = 2.0 and picks 0, 2, …, 598. count exceeds 300
    // here, so count − 1 is never zero.
    const double step = static_cast<double>(count - 1) / static_cast<double>(kMaxTimelinePoints - 1);
    for (size_t i = 0; i < kMaxTimelinePoints; ++i) {
        // Truncated toward zero as the product comes out, never rounded up
        // to the last sample.
        const auto picked = static_cast<size_t>(step * static_cast<double>(i));
        // The clamp keeps a product that comes out slightly above count − 1 from indexing past the
        // end.
        indices.push_back(std::min(picked, count - 1));
    }
    return indices;
}

std::vector<SystemSnapshot> displayedSamples(const std::vector<SystemSnapshot>& samples)
{
    // At or below the limit, the whole vector is returned as a copy, unthinned.
    if (samples.size() <= kMaxTimelinePoints)
        return samples;
    std::vector<SystemSnapshot> picked;
    picked.reserve(kMaxTimelinePoints);
    for (size_t index : displayedIndices(samples.size()))
        picked.push_back(samples[index]);
    return picked;
}

Summary summary(const std::vector<SystemSnapshot>& samples)
{
    // No samples returns the defaults, which are 0, not none. The tiles then show "0%" rather than
    // "—". Samples whose every figure is impossible give none instead, because the peaks below
    // start empty.
    if (samples.empty())
        return {};
    const auto cpu = [](const SystemSnapshot& sample) { return PlausibleValue::percent(sample.cpuUsage); };
    Summary result { PlausibleValue::mean(samples, cpu), std::nullopt, std::nullopt, std::nullopt };
    for (const SystemSnapshot& sample : samples) {
        // Each peak starts as none and raised adopts the first real figure. CPU readings of 40, an
        // impossible one, and 70 give a peak of 70, and the impossible reading is skipped rather
        // than counted as zero.
        result.peakCPU = raised(result.peakCPU, cpu(sample));
        result.peakPressure = raised(result.peakPressure, PlausibleValue::percent(sample.memoryPressure));
        result.peakNetwork
            = raised(result.peakNetwork, PlausibleValue::throughput(sample.uploadSpeed, sample.downloadSpeed));
    }
    return result;
}

std::array<Tile, 4> tiles(const Summary& summary)
{
    // The network tile always uses the automatic unit, so the user's chosen network format never
    // changes it.
    const QString network = summary.peakNetwork
        ? NetworkSpeedFormatter::string(*summary.peakNetwork, NetworkFormat::auto_)
        : kDash;
    return { {
        { QStringLiteral("Average CPU"), percentText(summary.averageCPU), QStringLiteral("cpu"), NamedColor::Blue },
        { QStringLiteral("Peak CPU"), percentText(summary.peakCPU), QStringLiteral("gauge.high"), NamedColor::Orange },
        { QStringLiteral("Peak estimate"), percentText(summary.peakPressure), QStringLiteral("memorychip"),
          NamedColor::Purple },
        { QStringLiteral("Peak network"), network, QStringLiteral("network"), NamedColor::Cyan },
    } };
}

bool codePointLess(const QString& a, const QString& b)
{
    // toUcs4 turns each surrogate pair into one code point. U+FF01 therefore sorts before U+1F600,
    // whereas plain UTF-16 order would put the emoji first, because its high surrogate 0xD83D is
    // below 0xFF01.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

Evidence evidence(const std::vector<SystemSnapshot>& samples, int logicalCores)
{
    Evidence result;
    std::vector<QString> states;
    for (const SystemSnapshot& sample : samples) {
        // A later sample wins only with a strictly larger value: ties keep
        // the earliest. A share no process can have names no process.
        if (PlausibleValue::processPercent(sample.topCPUUsage, logicalCores)
            && (!result.topCPUSample || sample.topCPUUsage > result.topCPUSample->topCPUUsage))
            result.topCPUSample = sample;
        // Only a strictly higher raw value replaces the stored level, so among equal levels the
        // earliest sample's state is kept.
        if (MemoryPressureLevels::rawValue(sample.memoryPressureState)
            > MemoryPressureLevels::rawValue(result.worstPressure))
            result.worstPressure = sample.memoryPressureState;
        if (sample.thermalState)
            states.push_back(*sample.thermalState);
    }
    // std::unique removes only adjacent duplicates, so the sort must come first. The order is by
    // code point, so the list is the same whatever order the states were recorded in.
    std::sort(states.begin(), states.end(), codePointLess);
    states.erase(std::unique(states.begin(), states.end()), states.end());
    result.thermalStates = QStringList(states.begin(), states.end());
    return result;
}

std::array<EvidenceLine, 3> evidenceLines(const Evidence& evidence, const QString& systemName)
{
    QString top = QStringLiteral("Top CPU process was unavailable");
    // A top sample can exist while its process name was not stored. The line then reads
    // "Unavailable" for the name but still gives the share to one decimal, for example "at
    // 143.5%".
    if (evidence.topCPUSample) {
        const std::optional<QString>& name = evidence.topCPUSample->topCPUProcess;
        top = QStringLiteral("Top observed CPU process: ")
            + (name ? ProcessNameText::isolated(*name) : QStringLiteral("Unavailable")) + QStringLiteral(" at ")
            + percentText(evidence.topCPUSample->topCPUUsage, 1);
    }
    // A state is stored text: one of them holding a line break or an
    // override stays within its place on the line.
    QStringList states;
    for (const QString& state : evidence.thermalStates)
        states << ProcessNameText::isolated(state);
    // With no thermal state stored in any sample, the line ends in "Unavailable" rather than in
    // nothing.
    const QString thermal = states.isEmpty() ? QStringLiteral("Unavailable") : states.join(QStringLiteral(", "));
    return { {
        { QStringLiteral("cpu"), top },
        { QStringLiteral("memorychip"), QStringLiteral("Worst ") + systemName + QStringLiteral(" memory-pressure state: ")
                                            + MemoryPressureLevels::label(evidence.worstPressure) },
        { QStringLiteral("thermometer.medium"), QStringLiteral("Thermal states observed: ") + thermal },
    } };
}

Detail detail(const std::optional<RecordingSession>& session, const std::vector<SystemSnapshot>& samples,
              int logicalCores, const QString& systemName)
{
    // Without a session, every sample is used. The summary and evidence read every placed sample,
    // not only the at most 300 thinned picks, so a peak falling between two picks still shows in
    // the tiles.
    const std::vector<SystemSnapshot> placed = session ? session->placedSamples(samples) : samples;
    return { displayedSamples(placed), tiles(summary(placed)), evidenceLines(evidence(placed, logicalCores), systemName) };
}

} // namespace SessionsPresentation
