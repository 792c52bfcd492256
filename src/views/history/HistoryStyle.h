#pragma once

#include "views/kit/ViewTheme.h"

#include <QString>

class QLabel;
class QWidget;

// Small styling helpers of the history screen's widgets.
namespace HistoryStyle {

// A plain-text label in a font and a colour that follows the appearance.
QLabel* label(const QString& text, const QFont& font, const ViewColor& color, QWidget* parent = nullptr);
// Gives a label a colour that follows the appearance from now on.
void setLabelColor(QLabel* label, const ViewColor& color);

} // namespace HistoryStyle
