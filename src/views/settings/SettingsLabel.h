#pragma once

#include "common/NamedColor.h"
#include "views/kit/WrappingLabel.h"

// A plain-text label in one named colour, which follows the appearance of
// its window when that changes. Wrapped, it keeps to one line where it has
// the room (WrappingLabel).
class SettingsLabel final : public WrappingLabel {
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
