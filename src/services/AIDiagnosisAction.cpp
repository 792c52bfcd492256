/*
 * Reads and writes one recommended action. Every member is required when reading, and any failure
 * gives none.
 */
#include "services/AIDiagnosisAction.h"

#include "services/ServiceJson.h"

std::optional<AIDiagnosisAction> AIDiagnosisAction::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // A missing priority, or one strictInteger rejects, fails the action just as a missing label
    // does.
    const auto priority = ServiceJson::strictInteger(object.value(QLatin1String("priority")));
    const QJsonValue label = object.value(QLatin1String("label"));
    const QJsonValue rationale = object.value(QLatin1String("rationale"));
    if (!priority || !label.isString() || !rationale.isString())
        return std::nullopt;
    return AIDiagnosisAction {*priority, label.toString(), rationale.toString()};
}

QJsonObject AIDiagnosisAction::toJson() const
{
    return QJsonObject {
        {QStringLiteral("priority"), priority},
        {QStringLiteral("label"), label},
        {QStringLiteral("rationale"), rationale},
    };
}
