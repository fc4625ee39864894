// The 1-Wire line of the board logic and the identity memories (PPROMs)
// on it: the main board's, and one in each power-supply bay while a supply
// is in it. The select register (BOARD_PLD_PPROM_SELECT) connects one of
// them to the line. A memory is an add-only 128-byte part of family 0x09
// kept in the board directory as pprom/<name>.bin (the ROM identity, then
// the 128 bytes of memory), read again on every reset pulse so the
// launcher can change it while the unit runs.
//
// The line is timed on the accessing thread's virtual microsecond clock
// (the busy-wait delays a driver makes), so the host's scheduling cannot
// stretch a slot: a reset is the line held low for at least 480 us,
// answered by a presence pulse; each bit slot starts with a low pulse whose
// length tells a 1 (short) from a 0 (long), and a read slot samples the
// level the memory drives. The programming pulse, a delay long enough to
// sleep, is timed on BoardModelMicrosecondsNow.
#pragma once

#include <cstdint>

#include "utl_types.h"

// The register file hands the line's four registers (drive, programming,
// sample, select; board_model_pld.h) to these.
uint32_t BoardModelOneWireRead(uint32_t address);
void BoardModelOneWireWrite(uint32_t address, uint32_t value);
// What a reset of the board does: select 0, line released.
void BoardModelOneWireReset();
