#include "history/RecordingSession.h"

#include "common/Clock.h"

#include <algorithm>

double RecordingSession::duration() const
{
    // An end stored before the start (a clock set back while recording), or
    // a start later than now, measures nothing: the span ends at its start.
    const QDateTime end = endedAt ? *endedAt : Clock::shared().now();
    return std::max(0.0, static_cast<double>(startedAt.msecsTo(end)) / 1000.0);
}

QString RecordingSession::durationString() const
{
    const auto d = static_cast<int64_t>(duration()); // toward zero
    if (d < 60)
        return QString::number(d) + QLatin1Char('s');
    if (d < 3600)
        return QString::number(d / 60) + QStringLiteral("m ") + QString::number(d % 60) + QLatin1Char('s');
    return QString::number(d / 3600) + QStringLiteral("h ") + QString::number((d % 3600) / 60) + QLatin1Char('m');
}

std::vector<SystemSnapshot> RecordingSession::placedSamples(std::vector<SystemSnapshot> samples) const
{
    const QDateTime now = Clock::shared().now();
    const QDateTime latest = endedAt && *endedAt > now ? *endedAt : now;
    const int64_t bound = latest.toMSecsSinceEpoch() / 1000;
    samples.erase(std::remove_if(samples.begin(), samples.end(),
                                 [bound](const SystemSnapshot& sample) { return sample.timestamp > bound; }),
                  samples.end());
    return samples;
}
