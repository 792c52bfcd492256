#pragma once

#include "services/AIDiagnosis.h"

#include <QString>
#include <optional>

// The outcome of one explanation request: the only way an explanation's
// answer or failure reaches a window. Messages are shown unchanged.
class AIExplainerResult {
public:
    enum class Kind { success, quotaExhausted, error };

    static AIExplainerResult success(AIDiagnosis diagnosis);
    static AIExplainerResult quotaExhausted(QString message);
    static AIExplainerResult error(QString message);

    Kind kind() const { return m_kind; }
    bool isSuccess() const { return m_kind == Kind::success; }
    // The answer of a success; none for the other cases.
    const std::optional<AIDiagnosis>& diagnosis() const { return m_diagnosis; }
    // The message of quotaExhausted and error; empty for a success.
    const QString& message() const { return m_message; }

    friend bool operator==(const AIExplainerResult&, const AIExplainerResult&) = default;

private:
    AIExplainerResult(Kind kind, std::optional<AIDiagnosis> diagnosis, QString message)
        : m_kind(kind), m_diagnosis(std::move(diagnosis)), m_message(std::move(message))
    {
    }

    Kind m_kind;
    std::optional<AIDiagnosis> m_diagnosis;
    QString m_message;
};
