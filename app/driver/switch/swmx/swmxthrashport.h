// Address-learn thrashing of ports and trunks as the switch layer reaches
// it. This system detects no thrashing: the actions are stored, nothing is
// ever held disabled, and clearing has nothing to undo.
#pragma once

#include <cstdint>

#include "swi.h"

struct switchTrunkT;
void swmxPortThrashClear(switchPortT *port, uint32_t flag);
void swmxThrashVlanStateClear(switchPortT *port, uint32_t vid, uint32_t enabled);
// Stores the port's thrash action; non-zero (accepted).
uint32_t swmxPortThrashActionSet(switchPortT *port, uint32_t action, uint32_t handle);
// Non-zero while thrashing holds the port disabled: never.
uint32_t swmxPortThrashDisabledGet(const switchPortT *port);
// Stores the trunk's thrash action; non-zero (accepted).
uint32_t swmxTrfcThrashActionSet(switchTrunkT *trunk, uint32_t action, uint32_t handle);
// Non-zero while a thrash condition is active on the trunk: never.
uint32_t swmxTrfcIsAnyConditionActive(const switchTrunkT *trunk);
