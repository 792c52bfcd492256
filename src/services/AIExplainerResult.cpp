/*
 * Builds the three kinds of outcome through named constructors: a success carries a diagnosis and
 * an empty message, and the others carry a message and no diagnosis.
 */
#include "services/AIExplainerResult.h"

AIExplainerResult AIExplainerResult::success(AIDiagnosis diagnosis)
{
    return {Kind::success, std::move(diagnosis), QString()};
}

AIExplainerResult AIExplainerResult::quotaExhausted(QString message)
{
    return {Kind::quotaExhausted, std::nullopt, std::move(message)};
}

AIExplainerResult AIExplainerResult::error(QString message)
{
    return {Kind::error, std::nullopt, std::move(message)};
}
