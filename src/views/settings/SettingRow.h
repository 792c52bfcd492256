#pragma once

#include "common/NamedColor.h"

#include <QWidget>
#include <optional>

class SettingsLabel;

// One row of a settings card: a coloured tile with a symbol, the title with
// an optional subtitle, and the control at the trailing side of a 250-pixel
// slot (on a narrow row, down to the control's own width); optionally a
// divider below, indented to the texts.
class SettingRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 16;
    static constexpr int kTileSize = 28;
    static constexpr int kControlSlotWidth = 250;
    static constexpr int kDividerIndent = 60;

    // The row takes the control (which may be null for an empty slot).
    SettingRow(const QString& title, const std::optional<QString>& subtitle, const QString& icon, NamedColor color,
               bool addDivider, QWidget* control, QWidget* parent = nullptr);
    // The same with the tile in the accent colour.
    SettingRow(const QString& title, const std::optional<QString>& subtitle, const QString& icon, bool addDivider,
               QWidget* control, QWidget* parent = nullptr);

    QString title() const;
    std::optional<QString> subtitle() const;
    QString icon() const { return m_icon; }
    NamedColor tileColor() const { return m_color; }
    bool hasDivider() const { return m_addDivider; }
    QWidget* control() const { return m_control; }

    // Where the tile is drawn, in the row's coordinates.
    QRect tileRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    NamedColor m_color;
    bool m_addDivider;
    SettingsLabel* m_title;
    SettingsLabel* m_subtitle = nullptr;
    QString m_subtitleText;
    QWidget* m_control;
    QWidget* m_tileSpace;
};
