// The switch module's port triggers: a port's link going down (LINKDOWN) or
// coming up (LINKUP) runs the trigger the port holds for that event (the
// chip layer's port update raises the events).
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_TRIGGER_LINKDOWN = 0;
inline constexpr uint32_t SWITCH_TRIGGER_LINKUP = 1;

// The module's trigger handler (module table slot 4).
uint32_t switchLinkTriggerHandler(uint32_t operation, ...);
// Hangs the CREATE and SET TRIGGER tables under MODULE=SWITCH.
void switchTriggerRegister();
// 1 and the first port (scope 2) holding trigger n for the event; 0 none.
uint32_t switchTriggerFindPort(uint32_t n, uint32_t event, absPortNumT *port);
