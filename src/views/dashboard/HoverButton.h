#pragma once

#include "views/dashboard/HoverFade.h"
#include "views/kit/ViewTheme.h"

#include "views/kit/ContentButton.h"

// A footer button of the dashboard: its content (a child widget) on a tint
// that is stronger while the pointer is over the button or while it is
// pressed, in a rounded rectangle of radius 10 with a hairline of the tint.
// It takes all the width it is offered, at least 46 points high. Without an
// accessible name of its own it is named by its label.
class HoverButton final : public ContentButton {
    Q_OBJECT
public:
    HoverButton(double defaultOpacity, double hoverOpacity, const ViewColor& color, QWidget* parent = nullptr);

    // The label; the button takes it and lets clicks through it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    bool isHovered() const { return m_fade.isHovered(); }
    // The tint's opacity now: the hover opacity at once while pressed, else
    // easing between the two over kHoverSeconds as the pointer comes and goes.
    double currentOpacity() const;
    static constexpr double kHoverSeconds = 0.15;
    HoverFade& hoverFade() { return m_fade; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double m_defaultOpacity;
    double m_hoverOpacity;
    ViewColor m_color;
    QWidget* m_content = nullptr;
    HoverFade m_fade { this, kHoverSeconds };
};
