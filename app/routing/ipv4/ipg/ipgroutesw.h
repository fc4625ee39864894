// The route table's side of refused hardware route changes: a route the
// switch accepted for later but then could not program is taken back as
// not in the switch and offered again from the IP module's deferred work,
// a few times while it keeps failing; a refused delete is asked again.
#pragma once

#include <cstdint>

#include "swiip4fail.h"

// The listener the IP module registers with the switch layer.
void ipRouteSwitchFailed(const switchIp4RouteFailureT &failure);
// How often a route is offered again while the switch keeps refusing it,
// and after how long without a refusal it counts as new.
inline constexpr uint32_t IP_SWITCH_RETRIES = 3;
inline constexpr uint32_t IP_SWITCH_RETRY_FORGET_US = 60000000;
// The microsecond clock of the retry records (tests step their own).
extern uint32_t (*ipRouteSwitchRetryClock_g)();
// Forgets every retry record (the module's start).
void ipRouteSwitchRetryReset();
