// Register bit switches: one or more bits of a byte register of the board
// logic driven on or off, with the register's last value kept in a shadow
// byte (the register itself may not read back what was written). Board
// hot-swap and Ethernet port code use them for power, reset and enable
// lines whose active level differs from board to board.
#pragma once

#include <cstdint>

#include "utl_types.h"

struct boardRegBitT {
    uint32_t state;            // only 0 lets the switch act
    volatile uint8_t *reg;     // the byte register written
    volatile uint8_t *shadow;  // its shadow byte: read, and written too
    uint8_t mask;              // the bits the switch drives
    uint8_t polarity;          // 0: the bits are active low; otherwise active high
};

// Drives the switch's bits to their active level (cleared for polarity 0,
// set otherwise) on top of the shadow byte and writes the result to the
// register and, when it lives elsewhere, to the shadow. FALSE, touching
// nothing, for a missing record or address or a non-zero state.
BOOL boardRegBitOn(const boardRegBitT *bit);
// The opposite level: set for polarity 0, cleared otherwise.
BOOL boardRegBitOff(const boardRegBitT *bit);
// As boardRegBitOn / boardRegBitOff, but the result is written to the
// register and then to the shadow even when both are the same byte, for
// registers whose write has an effect of its own.
BOOL boardRegBitOnBoth(const boardRegBitT *bit);
BOOL boardRegBitOffBoth(const boardRegBitT *bit);
