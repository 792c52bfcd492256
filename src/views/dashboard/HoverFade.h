#pragma once

#include <QObject>
#include <QVariantAnimation>

class QWidget;

// How far a button is into its pointer-over look: 0 away, 1 over. Entering
// and leaving ease in and out over a fixed time and repaint the owner on
// every step; finish() jumps to the end (tests do, instead of waiting).
//
//     HoverFade m_fade { this, 0.15 };
//     void enterEvent(QEnterEvent*) override { m_fade.setHovered(true); }
//     double opacity = m_fade.mix(defaultOpacity, hoverOpacity);
class HoverFade final : public QObject {
    Q_OBJECT
public:
    HoverFade(QWidget* owner, double seconds);

    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }
    // 0 to 1; follows the pointer through the ease.
    double value() const { return m_value; }
    // `away` at 0, `over` at 1, linear in between.
    double mix(double away, double over) const { return away + (over - away) * m_value; }

    double seconds() const { return m_seconds; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    void finish();

private:
    QWidget* m_owner;
    double m_seconds;
    bool m_hovered = false;
    double m_value = 0;
    QVariantAnimation m_animation;
};
