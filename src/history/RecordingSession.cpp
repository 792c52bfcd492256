#include "history/RecordingSession.h"

#include "common/Clock.h"

double RecordingSession::duration() const
{
    const QDateTime end = endedAt ? *endedAt : Clock::shared().now();
    return static_cast<double>(startedAt.msecsTo(end)) / 1000.0;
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
