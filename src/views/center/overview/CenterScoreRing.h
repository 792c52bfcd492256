#pragma once

#include "views/kit/AccessibleElement.h"
#include "common/NamedColor.h"

#include <QWidget>

// The weekly health score in a ring, 78 points square: a full track in the
// band colour at 16 %, an arc of the band colour from the top, clockwise,
// over score / 100 of the ring (9 points wide, round ends), and the score
// in the middle (23 points, bold). The bands and the arc's share are the
// weekly report's (WeeklyReportPresenter).
class CenterScoreRing : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    static constexpr int kSide = 78;
    static constexpr qreal kLineWidth = 9;
    static constexpr double kTrackOpacity = 0.16;

    explicit CenterScoreRing(QWidget* parent = nullptr);

    int score() const { return m_score; }
    void setScore(int score);
    NamedColor bandColor() const;

    // Read as the score it shows.
    QString accessibleText() const override { return accessibleName(); }

    QSize sizeHint() const override { return { kSide, kSide }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_score = 0;
};
