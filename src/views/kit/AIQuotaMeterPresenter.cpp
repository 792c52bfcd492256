/*
 * Turns one AIQuota into what the allowance meter draws and reads aloud: a state colour, a border
 * opacity, its sentences and the filled width of its bar. Each function reads only the quota it is
 * given, so the view can call them in any order on every paint.
 */
#include "views/kit/AIQuotaMeterPresenter.h"

#include <algorithm>

namespace AIQuotaMeterPresenter {

NamedColor stateColor(const AIQuota& quota)
{
    // Used up is checked before running low, so a quota that is both is red.
    if (quota.isExhausted())
        return NamedColor::Red;
    if (quota.isRunningLow())
        return NamedColor::Orange;
    return NamedColor::Green;
}

double borderOpacity(const AIQuota& quota)
{
    return quota.isExhausted() || quota.isRunningLow() ? 0.35 : 0.14;
}

QString compactText(const AIQuota& quota)
{
    if (quota.isExhausted())
        return QStringLiteral("No AI explanations left this month");
    return QString::number(quota.remaining) + QStringLiteral(" of ") + QString::number(quota.limit)
        + QStringLiteral(" AI explanations left this month");
}

QString accessibilityText(const AIQuota& quota)
{
    return QStringLiteral("AI explanations: ") + QString::number(quota.used) + QStringLiteral(" of ")
        + QString::number(quota.limit) + QStringLiteral(" used this month, ") + QString::number(quota.remaining)
        + QStringLiteral(" remaining.");
}

QString footnote(const AIQuota& quota)
{
    QString text;
    // Without a reset description and once used up, the footnote is empty, and the view then
    // leaves out the footnote row.
    if (quota.resetsDescription)
        text = QStringLiteral("Resets on ") + *quota.resetsDescription + QStringLiteral(". ");
    if (!quota.isExhausted())
        text += QStringLiteral("Only live diagnoses count. Process descriptions are shared and usually free.");
    return text;
}

QString limitLine(const AIQuota& quota)
{
    return QStringLiteral("of ") + QString::number(quota.limit) + QStringLiteral(" this month");
}

QString usedText(const AIQuota& quota)
{
    return QString::number(quota.used) + QStringLiteral(" used");
}

double fillWidth(double barWidth, const AIQuota& quota)
{
    const double minimum = quota.used > 0 ? 4.0 : 0.0;
    // The stub keeps a small use visible and the outer min keeps the fill inside the bar: at 300
    // wide and a fraction of 0.001 the fill is 4, not 0.3; on a bar only 2 wide it is 2.
    return std::min(barWidth, std::max(barWidth * quota.fraction(), minimum));
}

} // namespace AIQuotaMeterPresenter
