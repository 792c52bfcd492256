/*
 * Paints the weekly score as a ring and keeps the widget's accessible name equal to the score's
 * text. setScore skips an equal score, else renames the widget and schedules a repaint. paintEvent
 * draws the faint track, then the arc of WeeklyReportPresenter::scoreFraction from the top, then
 * the number.
 */
#include "views/center/overview/CenterScoreRing.h"

#include "common/NumberFormat.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"
#include "views/report/WeeklyReportPresenter.h"

#include <QPainter>
#include <cmath>

CenterScoreRing::CenterScoreRing(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("centerHealth.ring"));
    setFixedSize(kSide, kSide);
    // Named for the starting score of 0, so readers have a name before any setScore.
    AccessibleElements::setName(this, NumberFormat::integer(m_score));
}

void CenterScoreRing::setScore(int score)
{
    if (score == m_score)
        return;
    m_score = score;
    AccessibleElements::setName(this, NumberFormat::integer(score));
    update();
}

NamedColor CenterScoreRing::bandColor() const
{
    return WeeklyReportPresenter::scoreColor(m_score);
}

void CenterScoreRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const NamedColor band = bandColor();
    // The stroke is centred on the circle: keep half of it inside the frame.
    const qreal inset = kLineWidth / 2;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ViewTheme::color(band, dark, kTrackOpacity), kLineWidth));
    p.drawEllipse(ring);
    const double fraction = WeeklyReportPresenter::scoreFraction(m_score);
    if (fraction > 0) {
        p.setPen(QPen(ViewTheme::color(band, dark), kLineWidth, Qt::SolidLine, Qt::RoundCap));
        // A full share is drawn as a closed circle, without arc ends; otherwise the arc starts at
        // 90 degrees (the top) and runs clockwise by its negative span, so 0.25 gives -1440, a
        // quarter ending at 3 o'clock.
        if (fraction >= 1)
            p.drawEllipse(ring);
        else // Qt's angles run counter-clockwise from 3 o'clock in 1/16 degree.
            p.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(fraction * 360 * 16)));
    }
    p.setFont(ViewTheme::font(23, QFont::Bold, ViewTheme::FontDesign::rounded));
    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    p.drawText(rect(), Qt::AlignCenter, NumberFormat::integer(m_score));
}
