// Port state the chip layer reads back or drives beyond forwarding: the
// speed and duplex a port runs at, its indicators (LEDs) and the life of
// spanning-tree groups.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// Speed codes as corePortSpeedSet takes them: 0 10 Mb/s, 1 100 Mb/s,
// 2 1000 Mb/s, 3 10 Gb/s; duplex 0 full, 1 half.
constexpr uint32_t SWITCHKIT_SPEED_1000 = 2;
constexpr uint32_t SWITCHKIT_SPEED_10000 = 3;
constexpr uint32_t SWITCHKIT_DUPLEX_FULL = 0;
// The speed and duplex a port runs at: what was set with negotiation off,
// else the fastest its family offers, full duplex.
GT_STATUS gprtGetSpeedDuplex(uint32_t portWord, uint32_t *speed, uint32_t *duplex);

// One of a port's two indicators: forced (to on or off) or driven by the
// port's own activity (forced 0).
GT_STATUS gprtLedSet(uint32_t portWord, uint32_t indicator, uint32_t forced, uint32_t on);
// What a port's indicator shows: forced and on; false when never set.
bool SwitchKitPortLedGet(uint8_t device, uint8_t port, uint32_t indicator, uint32_t *forced, uint32_t *on);

// A spanning-tree group made in use (every port of every device
// forwarding in it) or given up (the same, its use forgotten); GT_BAD_PARAM
// for a group beyond the mode's count.
GT_STATUS gstpGroupCreate(uint32_t stg);
GT_STATUS gstpGroupDestroy(uint32_t stg);
bool SwitchKitStpGroupInUse(uint32_t stg);
