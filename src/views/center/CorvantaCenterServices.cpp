/*
 * Builds the services bundle from each dependency's shared instance. loadPool is left null and
 * openWeeklyReport empty, so the sections use their own defaults.
 */
#include "views/center/CorvantaCenterServices.h"

#include "history/DatabaseManager.h"
#include "platform/UserDefaults.h"
#include "services/AIQuotaStore.h"
#include "settings/AppSettings.h"

CorvantaCenterServices CorvantaCenterServices::shared()
{
    return CorvantaCenterServices { DatabaseManager::shared(), AppSettings::shared(), UserDefaults::standard(),
                                    AIQuotaStore::shared(), nullptr, {} };
}
