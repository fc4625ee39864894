// The serial-line test of an asyn row: the row's test text looped back on
// the line, and the modem control signals cycled and checked (RTS against
// CTS, DTR against CD and RING). Run from the line's own terminal it sends
// no text and only cycles the signals.
#pragma once

#include <cstdint>

#include "tm.h"

// The asyn rows' procedure (entered in tmProcedureTable_g for TM_TYPE_ASYN).
extern const tmProcedureT tmProcAsyn_g;

// The output values of the control-signal cycles, (RTS, DTR) each: cycle
// 0 (OFF, OFF), 1 (ON, OFF), 2 (OFF, OFF), 3 (OFF, ON), then cycle 0 again.
inline constexpr uint32_t TM_ASYN_CYCLES = 4;
struct tmAsynCycleT {
    uint8_t rts;
    uint8_t dtr;
};
extern const tmAsynCycleT tmAsynCycles_g[TM_ASYN_CYCLES];

// Matches received bytes against the row's test text from its match
// cursor (the cursor moves; bytes before a '<' are skipped while no match
// has begun): TM_RX_GOOD at a complete match, TM_RX_WRONG_CONTENTS at the
// first differing byte, or TM_RX_NO_REPLY when the bytes end part way
// (the match waits for more). *used is the bytes taken.
uint32_t tmAsynMatch(tmTestT *row, const uint8_t *bytes, uint32_t length, uint32_t *used);
