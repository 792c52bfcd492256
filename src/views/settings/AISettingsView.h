#pragma once

#include "views/settings/SettingsPage.h"

class AIQuotaStore;

// The AI tab: the month's allowance of AI explanations in the large meter,
// asked afresh from the web service each time the tab comes on screen.
class AISettingsView final : public SettingsPage {
    Q_OBJECT
public:
    explicit AISettingsView(AIQuotaStore& quotaStore, QWidget* parent = nullptr);

    QWidget* meter() const { return m_meter; }
    // Refreshes asked for, and those whose answer reached this tab.
    int refreshesRequested() const { return m_refreshesRequested; }
    int refreshesFinished() const { return m_refreshesFinished; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AIQuotaStore& m_quotaStore;
    QWidget* m_meter;
    int m_refreshesRequested = 0;
    int m_refreshesFinished = 0;
};
