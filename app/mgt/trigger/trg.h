// The trigger module's entries that other modules call when the clock moves.
#pragma once

#include <cstdint>
#include <vector>

// The local date has changed (midnight passed).
void trgDayChange();
// The time was set; reason 0 is a setting of the clock.
void trgTimeChange(uint32_t reason);

// Triggers are numbered 1..250.
inline constexpr uint32_t TRG_TRIGGER_MAX = 250;
// A module's event for one trigger: the trigger runs when it is defined for
// that module and event. No trigger is defined in this image yet, so the
// call is only recorded. Returns 0.
uint32_t trgModuleEventRaise(uint32_t trigger, uint32_t module, uint32_t event, uint32_t argument);
struct trgModuleEventT {
    uint32_t trigger;
    uint32_t module;
    uint32_t event;
    uint32_t argument;
};
// The recorded module events since the last take, in order (tests).
std::vector<trgModuleEventT> trgModuleEventsTake();
