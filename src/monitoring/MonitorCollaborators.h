#pragma once

#include "monitoring/MonitorHistoryStore.h"
#include "monitoring/MonitorIncidentDetector.h"
#include "monitoring/MonitorNotifications.h"
#include "monitoring/MonitorSmartAlerts.h"

#include <memory>

// The neighbours a sampling cycle feeds. Each defaults to one that does
// nothing; the application hands in the real ones.
struct MonitorCollaborators {
    std::shared_ptr<MonitorHistoryStore> history = std::make_shared<MonitorHistoryStore>();
    std::shared_ptr<MonitorIncidentDetector> incidents = std::make_shared<MonitorIncidentDetector>();
    std::shared_ptr<MonitorSmartAlerts> alerts = std::make_shared<MonitorSmartAlerts>();
    std::shared_ptr<MonitorNotifications> notifications = std::make_shared<MonitorNotifications>();
};
