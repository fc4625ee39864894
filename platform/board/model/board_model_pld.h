// The board logic's register file: the byte registers of the window
// 0xFF000001 to 0xFF0000FF (reached with 8-, 16- and 32-bit accesses; a
// wider access covers consecutive byte registers, most significant byte
// first). This header fixes where each line of the board sits, so that the
// board data the kernel discovers (platform/board/model/board_model_layout.h)
// and the models that play the lines cannot drift apart.
//
// A register not named here reads what was last written to it (0 after a
// reset of the board). Read-only registers ignore writes. Every write is
// kept, with its time, in the write trace (`boardctl trace resets` prints
// the writes to the reset registers).
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t BOARD_PLD_FIRST = 0xFF000001;
inline constexpr uint32_t BOARD_PLD_LAST = 0xFF0000FF;

// Versions of the two programmable-logic devices (read only).
inline constexpr uint32_t BOARD_PLD_VERSION_1 = 0xFF000001;
inline constexpr uint32_t BOARD_PLD_VERSION_2 = 0xFF000002;
inline constexpr uint8_t BOARD_PLD_VERSION_1_VALUE = 0x12;
inline constexpr uint8_t BOARD_PLD_VERSION_2_VALUE = 0x07;
// The four DIP switches in bits 0-3 (read only; 1 = on).
inline constexpr uint32_t BOARD_PLD_DIP_SWITCHES = 0xFF000004;

// Reset lines, 1 = held in reset, all released after a reset of the board.
// Register 0x10: packet processors (bits 0-1, one per processor), their
// buffer memories (2-3), fabric adaptors (4-5), their buffer memories (6-7).
inline constexpr uint32_t BOARD_PLD_RESETS_SWITCH = 0xFF000010;
inline constexpr uint32_t BOARD_PLD_RESET_PP_SHIFT = 0;
inline constexpr uint32_t BOARD_PLD_RESET_PP_BUF_MEM_SHIFT = 2;
inline constexpr uint32_t BOARD_PLD_RESET_FA_SHIFT = 4;
inline constexpr uint32_t BOARD_PLD_RESET_FA_BUF_MEM_SHIFT = 6;
// Register 0x11: the fabric adaptors' TWS bus (bit 0), the management
// port (bit 1), the system (bit 2; the model records it and resets
// nothing).
inline constexpr uint32_t BOARD_PLD_RESETS_MISC = 0xFF000011;
inline constexpr uint32_t BOARD_PLD_RESET_FA_TWS_BIT = 0x01;
inline constexpr uint32_t BOARD_PLD_RESET_MGMT_PORT_BIT = 0x02;
inline constexpr uint32_t BOARD_PLD_RESET_SYSTEM_BIT = 0x04;
// Register 0x12: the PHYs of packet processor 1 (bits 0-3) and 2 (4-7).
inline constexpr uint32_t BOARD_PLD_RESETS_PHY = 0xFF000012;
inline constexpr uint32_t BOARD_PLD_RESET_PHY_PP1_SHIFT = 0;
inline constexpr uint32_t BOARD_PLD_RESET_PHY_PP2_SHIFT = 4;
// The reset registers the write trace's reset view covers.
inline constexpr uint32_t BOARD_PLD_RESETS_FIRST = BOARD_PLD_RESETS_SWITCH;
inline constexpr uint32_t BOARD_PLD_RESETS_LAST = BOARD_PLD_RESETS_PHY;

// LEDs driven by the logic (read and write): 0x20 the system status LED
// (bits 0-1), 0x21 the power-supply LEDs (bit 0 left green, 1 left red,
// 2 right green, 3 right red), 0x22 the memory-card LED (bit 0 green,
// 1 red), 0x23 the port LEDs' enable (bit 0).
inline constexpr uint32_t BOARD_PLD_LED_SYSTEM = 0xFF000020;
inline constexpr uint32_t BOARD_PLD_LED_PSU = 0xFF000021;
inline constexpr uint32_t BOARD_PLD_LED_CARD = 0xFF000022;
inline constexpr uint32_t BOARD_PLD_LED_PORTS = 0xFF000023;

// The 1-Wire line (served by the 1-Wire model, board_model_onewire.h):
// drive (bit 0, 1 pulls the line low), programming voltage (bit 0), sample
// (bit 7, the line's level; read only) and the select of the PPROM on the
// line (BOARD_PLD_PPROM_SELECT_*; 0 after a reset of the board).
inline constexpr uint32_t BOARD_PLD_ONEWIRE_DRIVE = 0xFF000030;
inline constexpr uint32_t BOARD_PLD_ONEWIRE_PROGRAM = 0xFF000031;
inline constexpr uint32_t BOARD_PLD_ONEWIRE_SAMPLE = 0xFF000090;
inline constexpr uint32_t BOARD_PLD_PPROM_SELECT = 0xFF0000AB;
inline constexpr uint8_t BOARD_PLD_PPROM_SELECT_MAIN = 0xEE;
inline constexpr uint8_t BOARD_PLD_PPROM_SELECT_PSU_LEFT = 0xEF;
inline constexpr uint8_t BOARD_PLD_PPROM_SELECT_PSU_RIGHT = 0xFE;

// The expansion-module bays, 0x40 to 0x43: board_model_module.h.

// Power-supply bays. 0x50 status (read only): left bay bits 0-3, right bay
// bits 4-7, each bay in the order present, fan failed, over temperature,
// power good (1 = true). 0x51 the interrupt masks of the same bits (read
// and write). 0x52 control (read and write): bit 0 the left supply's
// turn-down, bit 1 the right one's.
inline constexpr uint32_t BOARD_PLD_PSU_STATUS = 0xFF000050;
inline constexpr uint32_t BOARD_PLD_PSU_MASK = 0xFF000051;
inline constexpr uint32_t BOARD_PLD_PSU_CONTROL = 0xFF000052;
inline constexpr uint32_t BOARD_PLD_PSU_PRESENT_BIT = 0x1;
inline constexpr uint32_t BOARD_PLD_PSU_FAN_FAIL_BIT = 0x2;
inline constexpr uint32_t BOARD_PLD_PSU_OVER_TEMP_BIT = 0x4;
inline constexpr uint32_t BOARD_PLD_PSU_POWER_GOOD_BIT = 0x8;
constexpr uint32_t BoardPldPsuShift(uint32_t bay) { return bay * 4; }
// The bays' status byte as the environment monitor reads it (read only; a
// view of the same lines as 0x50): per bay, bay 1 in bits 0-3 and bay 2 in
// bits 4-7, the bits absent, fans good, temperature good and voltage failed
// (an empty bay reads absent with fans and temperature good). Every change
// of a bay's lines raises BOARD_VECTOR_PSB; a write to 0xAD acknowledges it.
inline constexpr uint32_t BOARD_PLD_BAY_STATUS = 0xFF0000AC;
inline constexpr uint32_t BOARD_PLD_BAY_IRQ = 0xFF0000AD;
inline constexpr uint32_t BOARD_PLD_BAY_ABSENT_BIT = 0x1;
inline constexpr uint32_t BOARD_PLD_BAY_FANS_GOOD_BIT = 0x2;
inline constexpr uint32_t BOARD_PLD_BAY_TEMPERATURE_GOOD_BIT = 0x4;
inline constexpr uint32_t BOARD_PLD_BAY_VOLTAGE_FAILED_BIT = 0x8;

// The memory-card slot's lines (board_model_slot.h): present (bit 0),
// write protected (bit 1), changed (bit 2; all read only), and the changed
// latch's reset (bit 3, read and write).
inline constexpr uint32_t BOARD_PLD_CARD = 0xFF000060;
inline constexpr uint32_t BOARD_PLD_CARD_PRESENT_BIT = 0x1;
inline constexpr uint32_t BOARD_PLD_CARD_WRITE_PROTECTED_BIT = 0x2;
inline constexpr uint32_t BOARD_PLD_CARD_CHANGED_BIT = 0x4;
inline constexpr uint32_t BOARD_PLD_CARD_CHANGED_RESET_BIT = 0x8;

// The main I2C bus's base multiplexer (read and write, bits 0-1): which
// segment behind it is switched on (BOARD_PLD_I2C_BASE_MUX_*).
inline constexpr uint32_t BOARD_PLD_I2C_BASE_MUX = 0xFF000070;
inline constexpr uint32_t BOARD_PLD_I2C_BASE_MUX_NONE = 0;
inline constexpr uint32_t BOARD_PLD_I2C_BASE_MUX_VUB_LEFT = 1;
inline constexpr uint32_t BOARD_PLD_I2C_BASE_MUX_VUB_RIGHT = 2;
inline constexpr uint32_t BOARD_PLD_I2C_BASE_MUX_SFP = 3;

// Single lines. 0x80 (read and write): watchdog disable (bit 0), boot from
// flash (bit 1). 0x81 (read only): flash status (bit 0), EEPROM status
// (bit 1), asynchronous port over-voltage (bit 2).
inline constexpr uint32_t BOARD_PLD_CONTROL_MISC = 0xFF000080;
inline constexpr uint32_t BOARD_PLD_STATUS_MISC = 0xFF000081;

// ---------------------------------------------------------------- the model

// Maps the register file over the whole window with its sub-models (the
// module bays, the card slot's lines, the 1-Wire line). The first call does
// the work; later calls change nothing. FALSE when the range is taken.
BOOL BoardModelPldAttach();

// One write of the trace: the model time (BoardModelMicrosecondsNow) and
// the byte register written with its new value.
struct boardPldWriteT {
    uint64_t microseconds;
    uint32_t address;
    uint8_t value;
};
// Copies up to capacity traced writes to registers first..last, oldest
// first; returns how many. The trace keeps the latest writes, bounded.
uint32_t BoardModelPldTraceGet(uint32_t first, uint32_t last, boardPldWriteT *writes,
                               uint32_t capacity);
void BoardModelPldTraceClear();
