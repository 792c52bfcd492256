#pragma once

#include "history/HistoryKeeping.h"

#include <QString>

// What the views over the history store say while it keeps no history, in
// place of asking the user to wait for it: that it is not kept, why in plain
// words, and when it will be.
namespace HistoryKeepingText {

// "History is not being kept"
QString title();
// Why, and when samples are kept again where that comes by itself: "The disk
// is full. Samples are kept again as soon as there is room."
QString explanation(const HistoryKeeping& keeping);
// Why alone: "The disk is full."
QString reason(const HistoryKeeping& keeping);
// The title and the explanation on two lines.
QString notice(const HistoryKeeping& keeping);

// A view's own text while history is kept, else the title or the explanation.
QString titleOr(const HistoryKeeping& keeping, const QString& whileKept);
QString explanationOr(const HistoryKeeping& keeping, const QString& whileKept);

} // namespace HistoryKeepingText
