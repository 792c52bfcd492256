/*
 * Lays out a StyledText by splitting its runs into lines at each newline, with every font scaled.
 * Each line is then measured by the summed advance of its pieces and its tallest ascent and
 * descent. size() and paint() both work from these same lines and metrics, so what is drawn fills
 * the size measured, with lines stacked and no extra leading.
 */
#include "views/kit/StyledText.h"

#include "views/kit/ShrinkToFitLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

struct Piece {
    QString text;
    QFont font;
    ViewColor color;
};
using Line = QList<Piece>;

QList<Line> splitLines(const StyledText& text, double scale)
{
    // Starts with one empty line so the first part of the first run has a line to join.
    QList<Line> lines(1);
    for (const StyledRun& run : text) {
        const QFont font = ShrinkToFitLabel::scaled(run.font, scale);
        const QStringList parts = run.text.split(QLatin1Char('\n'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                lines.append(Line());
            // An empty part is kept only on a line with nothing yet, so a blank line still has a
            // font for its height: one run "a\n\nb" gives three lines, the middle one a single
            // empty piece.
            if (!parts[i].isEmpty() || lines.last().isEmpty())
                lines.last().append(Piece { parts[i], font, run.color });
        }
    }
    return lines;
}

struct LineMetrics {
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

LineMetrics measure(const Line& line)
{
    LineMetrics m;
    for (const Piece& piece : line) {
        const QFontMetricsF metrics(piece.font);
        m.width += metrics.horizontalAdvance(piece.text);
        m.ascent = std::max(m.ascent, metrics.ascent());
        m.descent = std::max(m.descent, metrics.descent());
    }
    return m;
}

} // namespace

namespace StyledTexts {

QString plainText(const StyledText& text)
{
    QString plain;
    for (const StyledRun& run : text)
        plain += run.text;
    return plain;
}

QSizeF size(const StyledText& text, double scale)
{
    if (text.isEmpty())
        return QSizeF();
    qreal width = 0, height = 0;
    for (const Line& line : splitLines(text, scale)) {
        const LineMetrics m = measure(line);
        width = std::max(width, m.width);
        height += m.ascent + m.descent;
    }
    return QSizeF(width, height);
}

void paint(QPainter& p, const QPointF& topLeft, qreal width, const StyledText& text, double scale, bool dark,
           Qt::Alignment alignment)
{
    qreal y = topLeft.y();
    for (const Line& line : splitLines(text, scale)) {
        const LineMetrics m = measure(line);
        qreal x = topLeft.x();
        // With width 100 and a 60-wide line, centring moves it 20 right and right alignment 40;
        // otherwise it starts at the left.
        if (alignment & Qt::AlignHCenter)
            x += (width - m.width) / 2;
        else if (alignment & Qt::AlignRight)
            x += width - m.width;
        const qreal baseline = y + m.ascent;
        for (const Piece& piece : line) {
            p.setFont(piece.font);
            p.setPen(piece.color.resolve(dark));
            p.drawText(QPointF(x, baseline), piece.text);
            x += QFontMetricsF(piece.font).horizontalAdvance(piece.text);
        }
        y += m.ascent + m.descent;
    }
}

} // namespace StyledTexts
