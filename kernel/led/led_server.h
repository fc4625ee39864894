// The LED control service: two components on the framework thread
// "LED_Control_Service", "LedControlService" (the LEDs and the clients
// that control them) and "LedControlServiceAuxiliary" (overrides, the
// served LED instances, display-mode changes). The control component takes
// a client's control of an LED, sets its state and gives it back to its
// normal indication; the auxiliary one registers no primitive yet.
#pragma once

#include "svr_api.h"

inline constexpr char LED_SERVICE_THREAD_NAME[] = "LED_Control_Service";

// The LED instances the service serves: the board has no instance table
// of its LEDs, so the first ones of the unit's table.
inline constexpr uint32_t LED_SERVER_INSTANCES = 8;

// The LED control component's name "LedControlService", its interface
// version (1) and its callbacks, for SvrComponentCreate.
const char *LedGetServerComponentName();
uint32_t LedGetVersionNumber();
const svrRequiredInterfaceT *LedGetRequiredInterface();
// Hands the created control component to the service before
// SvrStartThreads (a component without its handle serves nothing). Once
// only (FUNCTION_CAN_ONLY_BE_CALLED_ONCE afterwards).
svrStatusT LedComponentHandleSet(svrHandleT component);
// The control component on a thread of its own with the kernel's
// parameters ("LED_Control_Service", 127, 0x1000, 60 s, queue 20, overflow
// limit 10), for hosts without the kernel's start-up; after SvrInitialise
// and before SvrStartThreads. Once only.
svrStatusT LedServiceCreate();

// The auxiliary component's name "LedControlServiceAuxiliary", its
// interface version (1) and its callbacks, for SvrComponentCreate.
const char *LedGetAuxiliaryServerComponentName();
uint32_t LedGetAuxiliaryVersionNumber();
const svrRequiredInterfaceT *LedGetAuxiliaryRequiredInterface();
