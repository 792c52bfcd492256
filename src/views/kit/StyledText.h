#pragma once

#include "views/kit/ViewTheme.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// A short text made of runs that each carry their own font and colour (the
// value of a card built by its caller, such as "↑1.25 MB" with a small unit).
// A "\n" in a run's text starts a new line; runs of one line share their
// first baseline. Run texts are plain text.
//
//     StyledText value;
//     value.append({ QStringLiteral("↑1.25"), ViewTheme::font(11, QFont::Bold), NamedColor::Primary });
//     value.append({ QStringLiteral(" MB"), ViewTheme::font(8.5, QFont::DemiBold), NamedColor::Secondary });
struct StyledRun {
    QString text;
    QFont font;
    ViewColor color { NamedColor::Primary };
};
using StyledText = QList<StyledRun>;

namespace StyledTexts {

QString plainText(const StyledText& text);
// Size at a scale of every run's font (1: as given).
QSizeF size(const StyledText& text, double scale = 1.0);
// Draws line after line from the top; each line placed by the horizontal
// alignment within `width`.
void paint(QPainter& painter, const QPointF& topLeft, qreal width, const StyledText& text, double scale, bool dark,
           Qt::Alignment alignment = Qt::AlignLeft);

} // namespace StyledTexts
