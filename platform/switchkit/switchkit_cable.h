// The cable diagnostic of the copper ports' PHYs: the kit starts it on a
// port and reads each of the four pairs' state and the distance to a fault.
// A pair reads "good" on a port whose wire has carrier and "open" at 0 m
// on one without; a test sets any pair's answer with
// `boardctl switch cable PORT PAIR STATE DISTANCE` until it clears it.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

inline constexpr uint32_t SWITCHKIT_CABLE_PAIRS = 4;
// A pair's state, as the kit reports it.
inline constexpr uint32_t SWITCHKIT_CABLE_GOOD = 0;
inline constexpr uint32_t SWITCHKIT_CABLE_SHORT = 1;
inline constexpr uint32_t SWITCHKIT_CABLE_OPEN = 2;
inline constexpr uint32_t SWITCHKIT_CABLE_FAILED = 3;
inline constexpr uint32_t SWITCHKIT_CABLE_STATES = 4;

// The four records of a result are the pairs 3-6, 1-2, 7-8, 5-4 in that order.
struct switchKitCablePairT {
    uint32_t status;
    uint8_t distance;  // metres
};
using switchKitCablePairsT = std::array<switchKitCablePairT, SWITCHKIT_CABLE_PAIRS>;

// The kit calls. Start: GT_BAD_PARAM for a device not created or a port it
// lacks. Result: the pairs once a started diagnostic has finished (*done
// true; the diagnostic is over and a new start is needed for the next),
// GT_BAD_STATE when none was started on the port.
GT_STATUS coreCableDiagStart(uint8_t device, uint8_t port);
GT_STATUS coreCableDiagResultGet(uint8_t device, uint8_t port, switchKitCablePairsT *pairs, bool *done);

// What the next diagnostics of the port answer for one pair (0 to 3);
// clearing gives every pair of the port back to its wire. GT_BAD_PARAM
// for a port the board lacks, a pair or a state out of range.
GT_STATUS SwitchKitCablePairSet(uint8_t device, uint8_t port, uint32_t pair, uint32_t status, uint8_t distance);
GT_STATUS SwitchKitCableClear(uint8_t device, uint8_t port);
