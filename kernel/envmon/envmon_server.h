// The environment monitor's component "EnvironmentMonitoring" (kernel
// image, on the framework thread "Environment_Monitoring_Service"): the
// unit's voltages, temperatures, fans and power-supply bays. It lists its
// monitors, answers a monitor's state and reading, and tells its
// subscribers of status changes, added and removed monitors and the state
// of its reads.
//
// The monitors are the board's: the main board's LM85, the monitor chip of
// each uplink module and the modules in the two power-supply bays. The
// chips' alarm registers are polled every 10 seconds, the bays on each
// change of their lines; a raised alarm is cleared once its fault stayed
// away for 10 seconds.
#pragma once

#include "envmon_interface.h"
#include "svr_api.h"

inline constexpr char ENVMON_SERVICE_THREAD_NAME[] = "Environment_Monitoring_Service";

// The component's name "EnvironmentMonitoring", its interface version (1)
// and its callbacks, for SvrComponentCreate (a version-1 component).
const char *EnvmonGetName();
uint32_t EnvmonGetVersion();
const svrRequiredInterfaceT *EnvmonGetRequiredInterface();
// Hands the created component to the service before SvrStartThreads; the
// primitives are registered on it when the thread starts (a component
// without its handle serves nothing). Once only
// (FUNCTION_CAN_ONLY_BE_CALLED_ONCE afterwards).
svrStatusT EnvmonComponentHandleSet(svrHandleT component);

// The whole service on a thread of its own with the kernel's parameters for
// it ("Environment_Monitoring_Service", 127, 0x1000, 60 s, queue 20,
// overflow limit 10), for hosts that run it without the kernel's start-up;
// called after SvrInitialise and before SvrStartThreads. Once only.
svrStatusT EnvmonServiceCreate();

// ---------------------------------------------------------------- module hooks

// The module hooks: the bay poll calls `inserted` with the bay index (0 for
// bay 1, 1 for bay 2) before it creates a bay's monitors and `removed` after
// it destroyed them; a null hook is skipped. The unit discovery service
// installs them once its start-up is done.
using envmonModuleHookT = void (*)(uint32_t bay);
void EnvmonModuleHooksSet(envmonModuleHookT inserted, envmonModuleHookT removed);
// Runs the installed hook for a bay (nothing when none is installed).
void EnvmonModuleInsertedHookRun(uint32_t bay);
void EnvmonModuleRemovedHookRun(uint32_t bay);
