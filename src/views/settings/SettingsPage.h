#pragma once

#include <QScrollArea>

class QVBoxLayout;
class SettingSection;

// The page of a settings tab: a vertical scroll area holding its sections
// one under the other, 24 pixels apart and 24 pixels from every edge.
class SettingsPage : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSpacing = 24;
    static constexpr int kPadding = 24;

    explicit SettingsPage(QWidget* parent = nullptr);

    void addSection(SettingSection* section);
    // The sections in order, shown or not.
    QList<SettingSection*> sections() const;
    // The shown sections in order.
    QList<SettingSection*> shownSections() const;

protected:
    // For pages that are not made of sections (the AI and About tabs).
    QVBoxLayout* contentLayout() const { return m_layout; }

private:
    QVBoxLayout* m_layout;
};
