// The LED control service: two components on the framework thread
// "LED_Control_Service", "LedControlService" (the LEDs, their programs and
// groups) and "LedControlServiceAuxiliary" (overrides, the served LED
// instances, display-mode changes). Neither registers a primitive yet;
// their interfaces exist so that clients find them.
#pragma once

#include "svr_api.h"

// The LED control component's name "LedControlService", its interface
// version (1) and its callbacks, for SvrComponentCreate.
const char *LedGetServerComponentName();
uint32_t LedGetVersionNumber();
const svrRequiredInterfaceT *LedGetRequiredInterface();

// The auxiliary component's name "LedControlServiceAuxiliary", its
// interface version (1) and its callbacks, for SvrComponentCreate.
const char *LedGetAuxiliaryServerComponentName();
uint32_t LedGetAuxiliaryVersionNumber();
const svrRequiredInterfaceT *LedGetAuxiliaryRequiredInterface();
