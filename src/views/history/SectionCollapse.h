#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

class QGraphicsOpacityEffect;
class QWidget;

// Expands and collapses the body of a collapsible section: the body's height
// slides between zero and its full height while it fades in or out, with the
// ease-in-out curve over kDurationMs. Without a shown window the change takes
// effect at once. Tests jump to the end with finish().
class SectionCollapse final : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 150;

    explicit SectionCollapse(QWidget* body, QObject* parent = nullptr);

    // Animated only when `animated` and the body's window is on screen.
    void setExpanded(bool expanded, bool animated);
    bool isExpanded() const { return m_expanded; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    int duration() const { return m_animation.duration(); }
    QEasingCurve easingCurve() const { return m_animation.easingCurve(); }
    void finish();

private:
    int fullHeight() const;
    void settle();

    QPointer<QWidget> m_body;
    QVariantAnimation m_animation;
    QPointer<QGraphicsOpacityEffect> m_fade;
    bool m_expanded = true;
    int m_from = 0;
    int m_to = 0;
};
