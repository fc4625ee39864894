// The LED control service: two components on the framework thread
// "LED_Control_Service". "LedControlService" lets clients claim the unit's
// LEDs and ask for dark, steady, timed and held states and blink patterns;
// "LedControlServiceAuxiliary" gives one client exclusive control of every
// LED, loads and withdraws LED definitions at run time and reports the
// LEDs other software drives on two status channels. The LEDs come from
// the unit information's class-14 records.
#pragma once

#include "svr_api.h"

inline constexpr char LED_SERVICE_THREAD_NAME[] = "LED_Control_Service";

// The control component's name "LedControlService", its interface version
// (1) and its callbacks, for SvrComponentCreate.
const char *LedGetServerComponentName();
uint32_t LedGetVersionNumber();
const svrRequiredInterfaceT *LedGetRequiredInterface();
// Hands the created control component to the service before
// SvrStartThreads (a component without its handle serves nothing). Once
// only (FUNCTION_CAN_ONLY_BE_CALLED_ONCE afterwards).
svrStatusT LedComponentHandleSet(svrHandleT component);

// The auxiliary component's name "LedControlServiceAuxiliary", its
// interface version (1), its callbacks and its handle, as above.
const char *LedGetAuxiliaryServerComponentName();
uint32_t LedGetAuxiliaryVersionNumber();
const svrRequiredInterfaceT *LedGetAuxiliaryRequiredInterface();
svrStatusT LedAuxComponentHandleSet(svrHandleT component);

// Both components on a thread of their own with the kernel's parameters
// ("LED_Control_Service", 127, 0x1000, 60 s, queue 20, overflow limit 10),
// for hosts without the kernel's start-up; after SvrInitialise and before
// SvrStartThreads. Once only.
svrStatusT LedServiceCreate();
