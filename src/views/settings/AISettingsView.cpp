#include "views/settings/AISettingsView.h"

#include "services/AIQuotaStore.h"
#include "views/kit/AIQuotaMeterView.h"

#include <QShowEvent>
#include <QVBoxLayout>

AISettingsView::AISettingsView(AIQuotaStore& quotaStore, QWidget* parent)
    : SettingsPage(parent), m_quotaStore(quotaStore)
{
    setObjectName(QStringLiteral("settings.page.ai"));
    QVBoxLayout* layout = contentLayout();
    layout->setSpacing(20);
    m_meter = new AIQuotaMeterView(AIQuotaMeterView::Style::hero, quotaStore, this);
    m_meter->setObjectName(QStringLiteral("settings.ai.meter"));
    layout->insertWidget(0, m_meter);
}

void AISettingsView::showEvent(QShowEvent* event)
{
    SettingsPage::showEvent(event);
    // Coming on screen: the tab chosen, or its window shown. A window
    // restored by the window system is no new appearance.
    if (event->spontaneous())
        return;
    ++m_refreshesRequested;
    m_quotaStore.refresh(this, [this] { ++m_refreshesFinished; });
}
