#pragma once

#include "views/dashboard/HoverFade.h"
#include "views/kit/ViewTheme.h"

#include <QAbstractButton>

// A header button of the dashboard: a symbol in a 28 by 28 tile with
// corners of radius 8, whose symbol colour and tile opacity change while the
// pointer is over it (easing over kHoverSeconds; at once while pressed).
class DashboardIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        ViewColor symbolColor;
        ViewColor hoverSymbolColor;
        ViewColor tileColor;
        double tileOpacity = 0.045;
        double hoverTileOpacity = 0.09;
    };

    explicit DashboardIconButton(const Look& look, QWidget* parent = nullptr);

    static constexpr double kHoverSeconds = 0.18;
    bool isHovered() const { return m_fade.isHovered(); }
    HoverFade& hoverFade() { return m_fade; }
    QSize sizeHint() const override { return { 28, 28 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Look m_look;
    HoverFade m_fade { this, kHoverSeconds };
};
