#pragma once

#include "common/NamedColor.h"
#include "history/HistoryKeeping.h"
#include "history/RecordingSession.h"
#include "history/SystemSnapshot.h"
#include "monitoring/MemoryPressureLevel.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What the Center's sessions section shows, decided without any widget: the
// selection kept or reset on a reload, the texts of the list and the detail
// header, the thinning of the timeline, the four summary figures and the
// captured evidence.
namespace SessionsPresentation {

// --- Selection ------------------------------------------------------------

// The selection after a reload: the current one while a session of the list
// still has its id, else the first (newest) session, else none.
std::optional<int64_t> keptSelection(const std::vector<RecordingSession>& sessions,
                                     std::optional<int64_t> current);

// The session of the list with that id; none without an id or a match.
std::optional<RecordingSession> sessionWithId(const std::vector<RecordingSession>& sessions,
                                              std::optional<int64_t> id);

// --- Fixed texts ----------------------------------------------------------

QString title();          // "Recorded Sessions"
QString subtitle();
// "No sessions recorded yet" and how to record one; while the store keeps no
// history, that it is not being kept and why.
QString emptyTitle(const HistoryKeeping& keeping = {});
QString emptyBody(const HistoryKeeping& keeping = {});
QString listSectionTitle(); // "Session history"
QString placeholderTitle(); // "Select a recorded session"
QString placeholderBody();
QString noSamplesText();  // "No samples were stored for this session."
QString timelineTitle();
QString timelineSubtitle();
QString timelineAccessibleName();
QString evidenceTitle();
QString evidenceSubtitle();
QString recordingAccessibleName(); // "Recording"

// --- List and header texts ------------------------------------------------

// "0 sessions", "1 session", "2 sessions".
QString sessionCountText(size_t count);
// "<duration> · <n> samples", the word plural for every count.
QString rowDetailText(const RecordingSession& session);
// What a list row reads as: its texts in the order shown, the name, "Recording"
// while the session is recorded, the start and the detail, joined by ", ".
QString rowAccessibleText(const RecordingSession& session, const QLocale& locale = QLocale());
// The start as an abbreviated date with a short time: "Dec 14, 2026, 9:41 PM".
QString rowStartText(const RecordingSession& session, const QLocale& locale = QLocale());
// The start as a long date with a short time, then " · " and the duration:
// "December 14, 2026 at 9:41 PM · 5m 3s".
QString detailSubtitle(const RecordingSession& session, const QLocale& locale = QLocale());

// --- Timeline -------------------------------------------------------------

inline constexpr size_t kMaxTimelinePoints = 300;

// The indices of the samples the timeline draws out of n: all of them up to
// 300; beyond, 300 picks at trunc(step × i) with step = (n − 1) / 299, each
// at most n − 1. The product is taken as it comes out in double precision,
// so some lengths end one short of the last sample (343 ends at 341).
std::vector<size_t> displayedIndices(size_t count);
std::vector<SystemSnapshot> displayedSamples(const std::vector<SystemSnapshot>& samples);

// --- Summary --------------------------------------------------------------

// Each figure is taken over the samples' figures that can be real (see
// PlausibleValue): a sample with an impossible one still counts for the
// others. None when samples exist but none of them has such a figure.
struct Summary {
    std::optional<double> averageCPU = 0;   // percent
    std::optional<double> peakCPU = 0;      // percent
    std::optional<double> peakPressure = 0; // estimated memory pressure, percent
    // The real directions of one sample together, bytes per second.
    std::optional<double> peakNetwork = 0;

    bool operator==(const Summary&) const = default;
};

// Over every sample in stored order; all 0 without samples.
Summary summary(const std::vector<SystemSnapshot>& samples);

struct Tile {
    QString title;
    QString value;
    QString symbol;
    NamedColor color = NamedColor::Primary;

    bool operator==(const Tile&) const = default;
};

// "Average CPU", "Peak CPU", "Peak estimate" (whole percentages as printf
// rounds them) and "Peak network" in the automatic network unit, whatever
// the user's network format; "—" for a figure that is none.
std::array<Tile, 4> tiles(const Summary& summary);

// --- Evidence -------------------------------------------------------------

struct Evidence {
    // The sample with the largest top-process share that can be real on a
    // machine of that many logical cores; of equal shares the earliest.
    std::optional<SystemSnapshot> topCPUSample;
    // The highest level by raw value; of equal levels the earliest.
    MemoryPressureLevel worstPressure = MemoryPressureLevel::unavailable;
    // Every distinct thermal state once, in code point order, as stored.
    QStringList thermalStates;
};

Evidence evidence(const std::vector<SystemSnapshot>& samples, int logicalCores);

// Code point order of two texts (not UTF-16 unit order: a character beyond
// the basic plane sorts after every character inside it).
bool codePointLess(const QString& a, const QString& b);

struct EvidenceLine {
    QString symbol;
    QString text;

    bool operator==(const EvidenceLine&) const = default;
};

// The three lines of the evidence panel; `systemName` names the running
// operating system in the memory-pressure line. The thermal states are
// joined by ", ", each set off on one line as a stored text ("Unavailable"
// without any).
std::array<EvidenceLine, 3> evidenceLines(const Evidence& evidence, const QString& systemName);

// --- The chosen session ---------------------------------------------------

// What the detail shows of the chosen session's samples, all of it taken
// from the same samples: those its timeline can place in time (see
// RecordingSession::placedSamples; every sample without a session). The
// tiles and the evidence describe exactly what the timeline draws from.
struct Detail {
    std::vector<SystemSnapshot> timeline; // the thinned picks the timeline draws
    std::array<Tile, 4> tiles;
    std::array<EvidenceLine, 3> evidence;
};

Detail detail(const std::optional<RecordingSession>& session, const std::vector<SystemSnapshot>& samples,
              int logicalCores, const QString& systemName);

} // namespace SessionsPresentation
