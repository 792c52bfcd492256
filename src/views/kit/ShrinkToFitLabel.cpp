/*
 * Chooses a font scale and a line split that make plain text fit a width, then draws that choice.
 * fitMeasured() first tries full size, then steps the scale down, and at the minimum scale elides
 * the last line. The widget keeps three caches: the size hint together with the one-line width it
 * measured, the last Fit with the width it was made for, and the last heightForWidth answer.
 * textChanged() drops all three when the text, font, style, screen or a fitting setting changes,
 * and a resize drops only the Fit. paintEvent and the tool tip both read through currentFit().
 */
#include "views/kit/ShrinkToFitLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Lines of the text wrapped at `width`; more than `limit` lines means it does not fit.
QStringList wrap(const QString& text, const QFont& font, qreal width, int limit, bool* fits)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaking anywhere as a fallback splits a word wider than the width instead of letting it run
    // past the line's end.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    *fits = true;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The line after the limit is created only to learn that text remains and is not kept, so
        // a text that takes exactly `limit` lines still fits.
        if (lines.size() == limit) {
            *fits = false;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace

QFont ShrinkToFitLabel::scaled(const QFont& font, double scale)
{
    QFont f = font;
    // A scale of exactly 1 returns the font as given; any other scale gives no less than half a
    // point, so even a tiny scale leaves a usable font.
    if (scale != 1.0)
        f.setPointSizeF(std::max(0.5, font.pointSizeF() * scale));
    return f;
}

ShrinkToFitLabel::Fit ShrinkToFitLabel::fit(const QString& text, const QFont& font, qreal width, int maximumLines,
                                             double minimumScale, Qt::TextElideMode elideMode)
{
    // Passing -1 makes fitMeasured() measure the text's natural width itself.
    return fitMeasured(text, font, width, maximumLines, minimumScale, elideMode, -1);
}

ShrinkToFitLabel::Fit ShrinkToFitLabel::fitMeasured(const QString& text, const QFont& font, qreal width,
                                                    int maximumLines, double minimumScale,
                                                    Qt::TextElideMode elideMode, qreal textWidth)
{
    Fit result;
    // A NaN or infinite minimum scale becomes 1, which allows no shrinking; any other value is
    // held to [0.05, 1].
    if (!std::isfinite(minimumScale))
        minimumScale = 1.0;
    minimumScale = std::clamp(minimumScale, 0.05, 1.0);
    // At least one line is always allowed, and a negative or non-finite width becomes 0, at which
    // only elided text remains.
    maximumLines = std::max(1, maximumLines);
    if (!std::isfinite(width) || width < 0)
        width = 0;
    // Empty text fits at full size as one empty line, so the height and the painting still count
    // one line.
    if (text.isEmpty()) {
        result.lines << QString();
        return result;
    }

    // A single line with no line breaks takes the cheaper path of measuring advance widths;
    // anything else is wrapped through QTextLayout.
    if (maximumLines == 1 && !text.contains(QLatin1Char('\n'))) {
        const qreal full = textWidth >= 0 ? textWidth : QFontMetricsF(font).horizontalAdvance(text);
        if (full <= width) {
            result.lines << text;
            return result;
        }
        // Text width grows with the point size, nearly in proportion: start
        // from the proportional guess and step down until it fits.
        double scale = full > 0 ? std::floor(width / full * 100.0) / 100.0 : 1.0;
        // Example: text 200 wide in a width of 150 gives a first guess of 0.75; if it measures 151
        // at that size, 0.74 is tried next. The guess is always below 1, because this point is
        // reached only when the text is wider than the width.
        for (; scale >= minimumScale; scale -= 0.01) {
            if (QFontMetricsF(scaled(font, scale)).horizontalAdvance(text) <= width) {
                result.scale = scale;
                result.lines << text;
                return result;
            }
        }
        // Nothing fits down to the minimum, so the text is drawn at the minimum scale and elided
        // to the width in the chosen mode.
        result.scale = minimumScale;
        result.truncated = true;
        result.lines << QFontMetricsF(scaled(font, minimumScale)).elidedText(text, elideMode, width);
        return result;
    }

    // Several lines step the scale by 0.025 from full size. The 1e-9 slack lets the minimum itself
    // be tried despite drift from repeated subtraction: with a minimum of 0.9, the scales are 1,
    // 0.975, 0.95, 0.925 and 0.9.
    for (double scale = 1.0; scale >= minimumScale - 1e-9; scale -= 0.025) {
        bool fits = false;
        const QStringList lines = wrap(text, scaled(font, scale), width, maximumLines, &fits);
        if (fits) {
            result.scale = scale;
            result.lines = lines;
            return result;
        }
    }
    const QFont small = scaled(font, minimumScale);
    bool fits = false;
    // Cut: the first maximumLines - 1 lines are kept as wrapped at the minimum scale, and
    // everything after them goes into the last line.
    QStringList lines = wrap(text, small, width, maximumLines - 1, &fits);
    int used = 0;
    for (const QString& line : lines)
        used += int(line.size());
    // The kept lines are successive slices of the text, so their summed lengths mark where the
    // rest starts; a line break in the rest becomes a space so the rest can be elided as one line.
    QString rest = text.mid(used);
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Only a one-line label uses ElideMiddle or ElideLeft; the last of several lines always ends
    // in an ellipsis, after the text already shown above it.
    lines << QFontMetricsF(small).elidedText(rest, maximumLines == 1 ? elideMode : Qt::ElideRight, width);
    result.scale = minimumScale;
    result.truncated = true;
    result.lines = lines;
    return result;
}

ShrinkToFitLabel::ShrinkToFitLabel(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Height-for-width is switched on here, but layouts use it only while hasHeightForWidth() is
    // true, which needs more than one line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ShrinkToFitLabel::ShrinkToFitLabel(const QString& text, QWidget* parent) : ShrinkToFitLabel(parent)
{
    setText(text);
}

void ShrinkToFitLabel::setText(const QString& text)
{
    // An unchanged text returns early, so repeating a text costs no remeasuring, relayout or
    // accessibility notice.
    if (text == m_text)
        return;
    m_text = text;
    textChanged();
    AccessibleElements::textChanged(this);
}

void ShrinkToFitLabel::setColor(const ViewColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ShrinkToFitLabel::setMinimumScale(double scale)
{
    // Stored as given; fitMeasured() clamps it when it is used.
    m_minimumScale = scale;
    textChanged();
}

void ShrinkToFitLabel::setMaximumLines(int lines)
{
    m_maximumLines = std::max(1, lines);
    // A layout holds a Fixed widget to its size hint, which is one line
    // high: with more lines allowed, the height for the width decides.
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(m_maximumLines > 1 ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    setSizePolicy(policy);
    textChanged();
}

void ShrinkToFitLabel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void ShrinkToFitLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    textChanged();
}

void ShrinkToFitLabel::textChanged()
{
    // Drops the cached fit and height-for-width; the size hint is cleared below and rebuilt so it
    // can be compared with the old one.
    m_fitValid = false;
    m_heightForWidth = { -1, 0 };
    // A live label changes its text every second: the layout around it is
    // asked again only when the room the text wants changed (a single line
    // of equal-width digits mostly keeps its size).
    const QSize before = m_sizeHint;
    m_sizeHint = QSize();
    if (m_maximumLines > 1 || sizeHint() != before)
        updateGeometry();
    update();
    // The tool tip is decided last, once the caches it reads through have been reset.
    tipWhereCut();
}

void ShrinkToFitLabel::tipWhereCut()
{
    // A tip of the label's own stays.
    if (!toolTip().isEmpty() && toolTip() != m_cutTip)
        return;
    const bool cut = !m_text.isEmpty() && currentFit().truncated;
    const QString tip = cut ? ViewTheme::plainToolTip(m_text) : QString();
    // When the remembered cut tip and the label's tool tip already match, nothing is set, so a
    // label that stays uncut across text changes leaves its tool tip alone.
    if (tip == m_cutTip && toolTip() == tip)
        return;
    m_cutTip = tip;
    ViewTheme::setToolTip(this, tip, cut ? m_text : QString());
}

ShrinkToFitLabel::Fit ShrinkToFitLabel::currentFit() const
{
    // The fit is rebuilt when it was invalidated or when the width differs from the one it was
    // made for.
    if (!m_fitValid || m_fitWidth != width()) {
        // The width of a single line was measured for the size hint already.
        sizeHint();
        // m_textWidth holds a measured width only for one-line text; otherwise it is -1 and
        // fitMeasured() measures for itself.
        m_fit = fitMeasured(m_text, font(), width(), m_maximumLines, m_minimumScale, m_elideMode, m_textWidth);
        m_fitWidth = width();
        m_fitValid = true;
    }
    return m_fit;
}

QSize ShrinkToFitLabel::sizeHint() const
{
    if (m_sizeHint.isValid())
        return m_sizeHint;
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    int lines = 0;
    // Each '\n' starts a line; the hint is the widest line by the height of at most maximumLines
    // lines. Example: "ab\ncd\nef" with two lines allowed gives the widest line's width and two
    // line heights.
    for (const QString& line : m_text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        ++lines;
    }
    // The one-line width is stored as a side effect here, which is why currentFit() calls
    // sizeHint() before fitting; textChanged() clears the hint on a font change, so the width
    // stays in step with the font.
    m_textWidth = lines == 1 ? widest : -1;
    lines = std::clamp(lines, 1, m_maximumLines);
    m_sizeHint = QSize(int(std::ceil(widest)), int(std::ceil(metrics.height() * lines)));
    return m_sizeHint;
}

QSize ShrinkToFitLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    // A width of 0 lets a layout squeeze the label as far as it likes, since fitting shrinks or
    // elides the text; the height keeps one line at full size.
    return QSize(0, int(std::ceil(metrics.height())));
}

bool ShrinkToFitLabel::hasHeightForWidth() const
{
    return m_maximumLines > 1;
}

int ShrinkToFitLabel::heightForWidth(int width) const
{
    // Only the last width asked is remembered, along with its answer.
    if (m_heightForWidth.first == width)
        return m_heightForWidth.second;
    const Fit f = fit(m_text, font(), width, m_maximumLines, m_minimumScale, m_elideMode);
    // The height is the line count at the chosen scale, so text that shrinks also asks for less
    // height; at least one line is counted.
    const int height
        = int(std::ceil(QFontMetricsF(scaled(font(), f.scale)).height() * std::max<qsizetype>(1, f.lines.size())));
    m_heightForWidth = { width, height };
    return height;
}

void ShrinkToFitLabel::changeEvent(QEvent* event)
{
    // The measured text depends on the font and on the screen the label is on.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        textChanged();
    QWidget::changeEvent(event);
}

bool ShrinkToFitLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        textChanged();
    return QWidget::event(event);
}

void ShrinkToFitLabel::resizeEvent(QResizeEvent* event)
{
    // A new width invalidates the fit; the size hint does not depend on the width, so it stays.
    m_fitValid = false;
    QWidget::resizeEvent(event);
    // Whether the text is cut depends on the width, so the tool tip is decided again after each
    // resize.
    tipWhereCut();
}

void ShrinkToFitLabel::paintEvent(QPaintEvent*)
{
    const Fit f = currentFit();
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont drawn = scaled(font(), f.scale);
    p.setFont(drawn);
    p.setPen(m_color.resolve(ViewTheme::isDark(this)));
    const QFontMetricsF metrics(drawn);
    const qreal lineHeight = metrics.height();
    const qreal total = lineHeight * f.lines.size();
    qreal y = 0;
    // y is the top of the block of lines: bottom alignment puts the block's end at the label's
    // bottom, and anything neither top nor bottom centres it. Example: height 40 with two centred
    // lines of 15 gives y = 5.
    if (m_alignment & Qt::AlignBottom)
        y = height() - total;
    else if (!(m_alignment & Qt::AlignTop))
        y = (height() - total) / 2;
    // Each line stands on the label's own baseline: a character that comes
    // from a taller fallback font (a bidi isolate around a name, a symbol)
    // neither moves the line down nor cuts what hangs below it.
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    for (const QString& line : f.lines) {
        const qreal advance = metrics.horizontalAdvance(line);
        // x follows the visual alignment, so in a right-to-left layout the default left alignment
        // puts lines at the right edge.
        qreal x = 0;
        if (horizontal & Qt::AlignRight)
            x = width() - advance;
        else if (horizontal & Qt::AlignHCenter)
            x = (width() - advance) / 2;
        // The text is drawn at its baseline, one ascent below the top of its line.
        p.drawText(QPointF(x, y + metrics.ascent()), line);
        y += lineHeight;
    }
}
