// What the SHOW STP files share: the frame rule, the bridge identifier's
// parts, the port counts and the name look-up of the show handlers.
#pragma once

#include <cstdint>

#include "stp.h"
#include "stpcmdint.h"

inline constexpr uint32_t STP_SHOW_RULE_WIDTH = 75;

// The priority (big-endian first two bytes) and the MAC of an identifier.
inline uint32_t stpShowIdPriority(const uint8_t *id) { return static_cast<uint32_t>(id[0]) << 8 | id[1]; }
inline const uint8_t *stpShowIdMac(const uint8_t *id) { return id + 2; }

// The instance's ports in state 0 or 5 (disabled) and the others (enabled).
struct stpShowPortCountT {
    uint32_t enabled;
    uint32_t disabled;
};
stpShowPortCountT stpShowPortCount(const stpInstanceT *instance);
// 1 when this bridge is the root of the instance (by its mode's test).
bool stpShowIsRoot(const stpInstanceT *instance);
// The instances SHOW STP= names (every one for ALL, or when left out); 0
// after message 260 when the name matches none.
uint32_t stpShowChosen(cmdContextT *context, stpInstanceT **out);
