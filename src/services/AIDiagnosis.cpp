/*
 * Converts between AIDiagnosis and the explanation service's JSON. decode reads the members
 * strictly. fromReply tries decode first, falls back to replies that carry only the two texts, and
 * normalises both texts. toJson writes the members back under the same keys. wasFree reads the
 * cache marker, which is set either by the service or by the client's own cache.
 */
#include "services/AIDiagnosis.h"

#include "services/AnswerMarkdown.h"
#include "services/ServiceJson.h"

#include <QJsonArray>

namespace {

QString normalisedDetail(const QString& text)
{
    return AnswerMarkdown::normalised(text);
}

std::optional<QString> cacheStatusOf(const QJsonObject& reply)
{
    // Read straight from the reply, so that in the fallback a string marker is kept even though
    // decode failed.
    const QJsonValue value = reply.value(QLatin1String("cache_status"));
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

} // namespace

bool AIDiagnosis::wasFree() const
{
    // endsWith accepts both "client_cache_hit" and a service marker "cache_hit"; "cache_miss" or
    // no marker at all is not free.
    return cacheStatus.has_value() && cacheStatus->endsWith(QLatin1String("cache_hit"), Qt::CaseSensitive);
}

std::optional<AIDiagnosis> AIDiagnosis::decode(const QJsonObject& object)
{
    const QJsonValue severity = object.value(QLatin1String("severity"));
    const QJsonValue summary = object.value(QLatin1String("summary"));
    const QJsonValue detailed = object.value(QLatin1String("detailed"));
    // These three are required; a missing, null or non-string value fails the decoding.
    if (!severity.isString() || !summary.isString() || !detailed.isString())
        return std::nullopt;

    AIDiagnosis diagnosis;
    diagnosis.severity = severity.toString();
    diagnosis.summary = summary.toString();
    diagnosis.detailed = detailed.toString();

    const QJsonValue safe = object.value(QLatin1String("is_safe_to_quit"));
    // An optional member may be absent or null. Any other type fails the decoding rather than
    // being ignored, so "is_safe_to_quit": "yes" gives none.
    if (safe.isBool())
        diagnosis.isSafeToQuit = safe.toBool();
    else if (!safe.isUndefined() && !safe.isNull())
        return std::nullopt;

    const QJsonValue actions = object.value(QLatin1String("actions"));
    if (actions.isArray()) {
        std::vector<AIDiagnosisAction> decoded;
        const QJsonArray array = actions.toArray();
        decoded.reserve(static_cast<std::size_t>(array.size()));
        for (const QJsonValue& element : array) {
            auto action = AIDiagnosisAction::fromJson(element);
            // One bad action fails the whole answer, so no partial list is kept.
            if (!action)
                return std::nullopt;
            decoded.push_back(std::move(*action));
        }
        // An empty array still gives an engaged optional with no actions, which is distinct from
        // an absent member.
        diagnosis.actions = std::move(decoded);
    } else if (!actions.isUndefined() && !actions.isNull()) {
        return std::nullopt;
    }

    const QJsonValue cacheStatus = object.value(QLatin1String("cache_status"));
    if (cacheStatus.isString())
        diagnosis.cacheStatus = cacheStatus.toString();
    else if (!cacheStatus.isUndefined() && !cacheStatus.isNull())
        return std::nullopt;

    return diagnosis;
}

std::optional<AIDiagnosis> AIDiagnosis::fromReply(const QJsonObject& reply)
{
    // The fallback runs only when the full decoding fails, for example when severity is missing or
    // an action is malformed. It then leaves out actions and is_safe_to_quit even if they are
    // present.
    if (auto decoded = decode(reply)) {
        decoded->summary = ServiceJson::trimmed(decoded->summary);
        decoded->detailed = normalisedDetail(decoded->detailed);
        decoded->cacheStatus = cacheStatusOf(reply);
        return decoded;
    }

    const QJsonValue summary = reply.value(QLatin1String("summary"));
    const QJsonValue detailed = reply.value(QLatin1String("detailed"));
    if (!summary.isString() || !detailed.isString())
        return std::nullopt;

    AIDiagnosis diagnosis;
    diagnosis.severity = QStringLiteral("nominal");
    diagnosis.summary = ServiceJson::trimmed(summary.toString());
    diagnosis.detailed = normalisedDetail(detailed.toString());
    diagnosis.cacheStatus = cacheStatusOf(reply);
    return diagnosis;
}

QJsonObject AIDiagnosis::toJson() const
{
    QJsonObject object {
        {QStringLiteral("severity"), severity},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("detailed"), detailed},
    };
    // Absent optionals are left out rather than written as null; decode reads both the same way.
    if (isSafeToQuit)
        object.insert(QStringLiteral("is_safe_to_quit"), *isSafeToQuit);
    if (actions) {
        QJsonArray array;
        for (const auto& action : *actions)
            array.append(action.toJson());
        object.insert(QStringLiteral("actions"), array);
    }
    if (cacheStatus)
        object.insert(QStringLiteral("cache_status"), *cacheStatus);
    return object;
}
