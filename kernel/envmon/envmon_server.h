// The environment monitor's component "EnvironmentMonitoring" (kernel
// image, on the framework thread "Environment_Monitoring_Service"): the
// unit's voltages, temperatures, fans and power-supply bays. It registers no
// primitive yet; its interface exists so that clients find it.
#pragma once

#include "svr_api.h"

// The component's name "EnvironmentMonitoring", its interface version (1)
// and its callbacks, for SvrComponentCreate.
const char *EnvmonGetName();
uint32_t EnvmonGetVersion();
const svrRequiredInterfaceT *EnvmonGetRequiredInterface();
