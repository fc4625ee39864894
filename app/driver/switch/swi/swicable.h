// The cable diagnostic of a switch port's copper pairs: the chip measures
// each of the four pairs and reports its state and, for a fault, the
// distance to it in metres.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_CABLE_PAIRS = 4;
// A pair's state as the diagnostic reports it.
inline constexpr uint32_t SWITCH_CABLE_GOOD = 0;
inline constexpr uint32_t SWITCH_CABLE_SHORT = 1;
inline constexpr uint32_t SWITCH_CABLE_OPEN = 2;
inline constexpr uint32_t SWITCH_CABLE_FAILED = 3;

// One pair's result; the four records are the pairs 3-6, 1-2, 7-8, 5-4 in that order.
struct switchCablePairT {
    uint32_t status;
    uint8_t distance;
};

// The chip slots the two calls go through (port record, pair records;
// the poll's done word): below 0 a failure.
inline constexpr uint32_t SWITCH_SLOT_CABLE_TEST_START = 134;
inline constexpr uint32_t SWITCH_SLOT_CABLE_TEST_POLL = 135;
struct switchPortT;
struct switchInstanceT;
using switchCableStartFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port);
using switchCablePollFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port, switchCablePairT *pairs,
                                       uint32_t *done);

// Starts the diagnostic of the port's pairs (the four records given are
// the ones the poll fills; the handle is the terminal that asked): non-zero
// when it started, 0 for a port without a chip slot or one the chip refused.
uint32_t switchCableTestStart(absPortNumT port, switchCablePairT *pairs, uint32_t handle);
// Asks for the result: non-zero when the chip answered, with *done 1 and
// the four pair records filled once the diagnostic has finished, *done 0
// while it runs; 0 when the port or chip could not be asked.
uint32_t switchCableTestPoll(absPortNumT port, switchCablePairT *pairs, uint32_t *done);
