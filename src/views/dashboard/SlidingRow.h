#pragma once

#include <QMargins>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVBoxLayout;

// A dashboard row holding one child inside paddings, which can be shown in
// part while it comes or goes: at a reveal of 1 it is an ordinary row; below
// 1 it takes that share of its height, the child fades to the same share and,
// in a row that slides, moves up by the share that is hidden (it leaves
// through the top edge).
//
//     auto* row = new SlidingRow(banner, QMargins(16, 0, 16, 8), SlidingRow::Motion::slideAndFade);
//     row->setReveal(0.25);
class SlidingRow final : public QWidget {
    Q_OBJECT
public:
    enum class Motion { fade, slideAndFade };

    SlidingRow(QWidget* child, QMargins paddings, Motion motion, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    double reveal() const { return m_reveal; }
    void setReveal(double reveal);

private:
    QWidget* m_child;
    QMargins m_paddings;
    Motion m_motion;
    QVBoxLayout* m_layout;
    double m_reveal = 1.0;
    int m_fullHeight = 0;
    QGraphicsOpacityEffect* m_fade = nullptr;
};
