#pragma once

#include "common/NamedColor.h"

#include <QLabel>

// A plain-text label in one named colour, which follows the appearance of
// its window when that changes.
class SettingsLabel final : public QLabel {
    Q_OBJECT
public:
    SettingsLabel(const QString& text, double pixels, QFont::Weight weight, NamedColor color,
                  QWidget* parent = nullptr);

    NamedColor textColor() const { return m_color; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    NamedColor m_color;
    bool m_applying = false;
};
