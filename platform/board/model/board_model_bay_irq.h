// The power-supply bays' change interrupt: every change of a bay's lines
// (the board page's supplies) raises BOARD_VECTOR_PSB until the kernel
// writes the bays' acknowledge register (BOARD_PLD_BAY_IRQ).
#pragma once

#include "utl_types.h"

// Starts watching the bays' lines. The first call does the work.
BOOL BoardModelBayInterruptAttach();
// The acknowledge register was written (the register file calls it).
void BoardModelBayInterruptAcknowledge();
