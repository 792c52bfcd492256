#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// One recommended action of an AI answer.
struct AIDiagnosisAction {
    qint64 priority = 0;
    QString label;
    QString rationale;

    // Keyed decoding: all three members are required and must have their
    // JSON type ("priority" a whole number); other members are ignored.
    static std::optional<AIDiagnosisAction> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    friend bool operator==(const AIDiagnosisAction&, const AIDiagnosisAction&) = default;
};
