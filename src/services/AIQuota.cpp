/*
 * Parses the service's "ai_usage" object into an AIQuota and answers questions about it. Every
 * predicate treats a limit below 1 as no allowance, so such a report is never exhausted or running
 * low.
 */
#include "services/AIQuota.h"

#include "common/Clock.h"
#include "services/ServiceJson.h"

#include <QJsonObject>
#include <algorithm>

std::optional<AIQuota> AIQuota::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto used = ServiceJson::strictInteger(object.value(QLatin1String("used")));
    const auto limit = ServiceJson::strictInteger(object.value(QLatin1String("limit")));
    if (!used || !limit || *used < 0 || *limit < 0)
        return std::nullopt;

    AIQuota quota;
    quota.used = *used;
    quota.limit = *limit;
    // Used 12 of a limit of 10 gives 0 remaining rather than −2.
    quota.remaining = std::max<qint64>(0, *limit - *used);

    const QJsonValue resetsAt = object.value(QLatin1String("resets_at"));
    if (resetsAt.isString())
        quota.resetsAt = ServiceJson::internetDateTime(resetsAt.toString());

    const QJsonValue resetsOn = object.value(QLatin1String("resets_on"));
    if (resetsOn.isString()) {
        const QString text = ServiceJson::trimmed(resetsOn.toString());
        if (!text.isEmpty())
            quota.resetsDescription = text;
    }
    return quota;
}

double AIQuota::fraction() const
{
    if (limit < 1)
        return 0.0;
    return std::clamp(static_cast<double>(used) / static_cast<double>(limit), 0.0, 1.0);
}

bool AIQuota::isExhausted() const
{
    return limit >= 1 && used >= limit;
}

bool AIQuota::isRunningLow() const
{
    // With a limit of 10, used 8 gives a fraction of 0.8 and counts as low. Used 10 is exhausted
    // instead, not low.
    return limit >= 1 && used < limit && fraction() >= 0.8;
}

bool AIQuota::isStale() const
{
    return isStale(Clock::shared().now());
}

bool AIQuota::isStale(const QDateTime& now) const
{
    // A report without a reset time never goes stale.
    return resetsAt.has_value() && now >= *resetsAt;
}
