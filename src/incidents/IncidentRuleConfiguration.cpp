#include "incidents/IncidentRuleConfiguration.h"

// Constant-initialised, so it is ready before any dynamic initialisation
// that might read it.
constinit const IncidentRuleConfiguration IncidentRuleConfiguration::allEnabled { true, true, true };
