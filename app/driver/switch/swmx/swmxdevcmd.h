// The device operations behind the switch commands: the self test, the
// counters reset, the configuration display and its command lines, named
// register access, and the hardware route update queue's allocation.
#pragma once

#include <cstdint>

#include "swi.h"

// Slot 2: the model's self test ends at once; 0.
int32_t swmxDeviceActivateBist(switchInstanceT *instance, uint32_t full);
// Slot 8: clears the device counters (the counters display in reset mode); 0, -195 without an instance.
int32_t swmxDeviceResetCounters(switchInstanceT *instance);
// Slot 9: the learn delay and the route update queue; 0.
int32_t swmxDeviceShowConfig(switchInstanceT *instance, uint32_t handle);
// Slot 10: the switch module writes the learn delay and queue lines itself; 0.
int32_t swmxDeviceMakeConfigCmds(switchInstanceT *instance, uint32_t handle);
// Fills slots 2, 8, 9 and 10.
void swmxDevCmdSlotsFill(switchDriverFuncsT *funcs);

inline constexpr uint32_t SWMX_REGISTER_SET = 0;
inline constexpr uint32_t SWMX_REGISTER_SHOW = 1;
// Writes (mode 0) or shows (mode 1) the named register of the instance's
// device; in show mode "GROUPS" lists the groups, a group's name or "ALL"
// shows its registers. Prints its own errors; 1 when it read or wrote, else 0.
uint32_t swmxRegisterAccess(uint32_t handle, switchInstanceT *instance, const char *name, uint32_t value,
                            uint32_t mode);

// The hardware route update queue's allocation: in force, at start-up, and the largest for the memory size.
uint32_t swmxRouteQueueLimitGet();
uint32_t swmxRouteQueueDefaultGet();
uint32_t swmxRouteQueueMaxGet();
void swmxRouteQueueLimitSet(uint32_t entries);
