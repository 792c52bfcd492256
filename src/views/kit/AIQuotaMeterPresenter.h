#pragma once

#include "common/NamedColor.h"
#include "services/AIQuota.h"

#include <QString>

// What the allowance meter shows of one quota, in both of its styles.
namespace AIQuotaMeterPresenter {

// Red when used up, orange when running low, green otherwise.
NamedColor stateColor(const AIQuota& quota);
// The border's opacity around the large card: stronger while used up or low.
double borderOpacity(const AIQuota& quota);

// "7 of 20 AI explanations left this month", or the used-up sentence.
QString compactText(const AIQuota& quota);
// "AI explanations: 13 of 20 used this month, 7 remaining."
QString accessibilityText(const AIQuota& quota);
// The reset sentence, then (unless used up) what counts against the allowance.
QString footnote(const AIQuota& quota);
QString limitLine(const AIQuota& quota); // "of 20 this month"
QString usedText(const AIQuota& quota);  // "13 used"

// The filled part of a bar of this width: the used fraction, but at least a
// 4-point stub once anything is used.
double fillWidth(double barWidth, const AIQuota& quota);

} // namespace AIQuotaMeterPresenter
