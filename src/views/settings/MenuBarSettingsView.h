#pragma once

#include "views/settings/SettingsPage.h"

class AppSettings;
class SettingSection;

// The Menu Bar tab: the dashboard's style, the title's appearance, collapsing
// to one metric, which metrics show, the network format and the order.
class MenuBarSettingsView final : public SettingsPage {
    Q_OBJECT
public:
    explicit MenuBarSettingsView(AppSettings& settings, QWidget* parent = nullptr);

    // The label of a metric identifier among the "Always Visible Metric"
    // options; an identifier without a label of its own is its own label.
    static QString metricLabel(const QString& identifier);
    // The text of a stay-open duration in seconds.
    static QString holdLabel(double seconds);

    SettingSection* networkSection() const { return m_networkSection; }

private:
    SettingSection* m_networkSection = nullptr;
};
