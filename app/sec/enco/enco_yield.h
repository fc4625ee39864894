// The encryption engine's yield point: long big-number work (modular
// exponentiation) calls it so the engine's thread gives others a turn.
#pragma once

#include <cstdint>

// Non-zero while long big-number work should call encoYieldPoint; 0 at start.
extern volatile uint32_t encoYieldFlags_g;

// Bit 0 of encoYieldStatus_g: set each time the yield counter ran out.
inline constexpr uint32_t ENCO_YIELD_STATUS_YIELDED = 0x1;

// The engine status word whose bit 0 records that a yield point was reached.
extern volatile uint32_t encoYieldStatus_g;

// Counts down the yield counter; when it reaches 0 reloads it from its
// interval and sets ENCO_YIELD_STATUS_YIELDED in encoYieldStatus_g.
void encoYieldPoint();
