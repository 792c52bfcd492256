#pragma once

#include <QCheckBox>

// The check box of a settings row, drawn in the named colours so that it
// reads the same in light and dark windows: an outlined box while off, a
// box in the accent colour with a white check while on.
class SettingsToggle final : public QCheckBox {
    Q_OBJECT
public:
    static constexpr int kBoxSize = 18;

    explicit SettingsToggle(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
