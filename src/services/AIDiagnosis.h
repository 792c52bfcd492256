#pragma once

#include "services/AIDiagnosisAction.h"

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// The parsed answer of an AI explanation.
struct AIDiagnosis {
    QString severity;
    QString summary;
    std::optional<bool> isSafeToQuit;
    // Markdown; paragraphs are separated by exactly one blank line (fenced
    // code blocks and tables keep their own line breaks).
    QString detailed;
    std::optional<std::vector<AIDiagnosisAction>> actions;
    // The service's cache marker, or "client_cache_hit" for an answer from
    // the client's own cache.
    std::optional<QString> cacheStatus;

    // True when the answer came from a cache and spent nothing of the allowance.
    bool wasFree() const;

    // Keyed decoding by the member table: unknown members are ignored, absent
    // or null optional members read as none, and a required member that is
    // missing, null or of the wrong type fails the whole decoding, as does an
    // action that fails to decode. No normalisation.
    static std::optional<AIDiagnosis> decode(const QJsonObject& object);

    // Reads the answer of a successful reply: the full decoding when it works,
    // else the "summary" and "detailed" texts alone with severity "nominal".
    // Summary and detailed text are trimmed, and every run of line feeds in
    // the detailed text becomes exactly two, except inside a fenced code
    // block or a table (AnswerMarkdown). None when neither reading works.
    static std::optional<AIDiagnosis> fromReply(const QJsonObject& reply);

    // Writes the same keys, leaving out absent optional members.
    QJsonObject toJson() const;

    friend bool operator==(const AIDiagnosis&, const AIDiagnosis&) = default;
};
