// The expansion-module bays of the board logic: up to two bays (bay 1 on
// the left, bay 2 on the right) into which the launcher plugs and pulls
// modules (`boardctl module insert|pull ...`). A bay is wired only when the
// board description names it ("module_bays": 0, 1 or 2); an unwired bay
// always reads empty.
//
// The kernel reaches the bays through three kinds of byte registers of the
// board logic, in the window above 0xFF000000:
//
//   status  (read only)   per bay: present, active low (0 while a module is
//                         in), and ready (1 while the module is in and has
//                         been powered for the module's ready-after time;
//                         the buffers and the reset do not hold it back, so
//                         the kernel can wait for ready before it connects
//                         the module to the bus);
//   control (read/write)  per bay: power, hot-swap buffer enable, reset
//                         (active low: 0 holds the module in reset) and
//                         identity enable; all 0 after a reset of the board;
//   identity (read only)  one per bay: while the bay's identity enable is 1,
//                         each read gives the next byte of the module's
//                         identity record; a change of identity enable from
//                         0 to 1 starts again at byte 0. Past the record, with
//                         no module, or with identity enable 0 it reads 0xFF.
//
// The identity record (BOARD_MODULE_ID_SIZE bytes): bytes 0-1 the board
// type code, 2-3 the revision (both big-endian), 4-23 the serial number
// text, NUL-padded (19 characters at most).
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t BOARD_MODULE_BAYS = 2;
inline constexpr uint32_t BOARD_MODULE_ID_SIZE = 24;
inline constexpr uint32_t BOARD_MODULE_ID_TYPE = 0;
inline constexpr uint32_t BOARD_MODULE_ID_REVISION = 2;
inline constexpr uint32_t BOARD_MODULE_ID_SERIAL = 4;
inline constexpr uint32_t BOARD_MODULE_SERIAL_MAX = 19;

// Register addresses.
inline constexpr uint32_t BOARD_PLD_MODULE_STATUS = 0xFF000040;
inline constexpr uint32_t BOARD_PLD_MODULE_CONTROL = 0xFF000041;
// Bay 1's identity register; bay 2's follows.
inline constexpr uint32_t BOARD_PLD_MODULE_ID_FIRST = 0xFF000042;

// Status bits: bay n (0 for bay 1, 1 for bay 2) uses bit n for present
// (active low) and bit n + 2 for ready.
constexpr uint32_t BoardModuleStatusAbsentBit(uint32_t bay) { return 1u << bay; }
constexpr uint32_t BoardModuleStatusReadyBit(uint32_t bay) { return 1u << (bay + 2); }

// Control bits: bay 1 uses bits 0-3, bay 2 bits 4-7, each bay in this order.
inline constexpr uint32_t BOARD_MODULE_CONTROL_POWER = 0x1;
inline constexpr uint32_t BOARD_MODULE_CONTROL_BUFFER_ENABLE = 0x2;
inline constexpr uint32_t BOARD_MODULE_CONTROL_RESET_RELEASE = 0x4;
inline constexpr uint32_t BOARD_MODULE_CONTROL_ID_ENABLE = 0x8;
constexpr uint32_t BoardModuleControlShift(uint32_t bay) { return bay * 4; }

// Wires `wiredBays` (0 to 2) of the bays and makes sure the board logic's
// register file, which serves the bays' registers, is on the bus; the
// first call settles the wiring, later calls change nothing. FALSE for more
// than BOARD_MODULE_BAYS bays or when the register file cannot be mapped.
BOOL BoardModelModuleBaysAttach(uint32_t wiredBays);

// The register file hands the bays' byte registers (status to the last
// identity register) to these. A powered module reads ready once the bay's
// ready-after time of the board-state page (0: at once) has passed since
// the kernel switched the bay's power on.
uint32_t BoardModelModuleRead(uint32_t address);
void BoardModelModuleWrite(uint32_t address, uint32_t value);

// For tests and the launcher's side: plugs a module into bay (0 or 1) with
// its identity, or pulls it. FALSE for a bay beyond BOARD_MODULE_BAYS or a
// serial number longer than BOARD_MODULE_SERIAL_MAX.
BOOL BoardModelModuleInsert(uint32_t bay, uint16_t typeCode, uint16_t revision, const char *serial);
BOOL BoardModelModuleRemove(uint32_t bay);
// The bay's control byte as the kernel last wrote it (bits 0-3 of that bay).
uint32_t BoardModelModuleControlGet(uint32_t bay);
// The board type code of the module in bay (0 or 1); 0 for an empty or
// unwired bay.
uint32_t BoardModelModuleTypeGet(uint32_t bay);
