// Builders the board data tables share (board_model_layout*.cpp): the
// standard main board, the additions of the board with transceiver cages,
// and the expansion modules.
#pragma once

#include <string>

#include "board_model_layout.h"

// The I2C controllers of every main board, by index.
inline constexpr uint32_t BOARD_LAYOUT_CONTROLLER_SLOW = 0;
inline constexpr uint32_t BOARD_LAYOUT_CONTROLLER_FAST = 1;

// Switch ids of the base multiplexer's segments (one per segment, so that
// going from one segment to another switches the first off and the second
// on).
inline constexpr uint32_t BOARD_LAYOUT_SWITCH_VUB_LEFT = 1;
inline constexpr uint32_t BOARD_LAYOUT_SWITCH_VUB_RIGHT = 2;
inline constexpr uint32_t BOARD_LAYOUT_SWITCH_SFP = 3;

inline constexpr char BOARD_LAYOUT_BASE_MUX_REGISTER[] = "REG_LOG_LIDX_I2C_BASE_MUX_CTRL";

// Appends a physical register of the board logic (8-bit access).
void BoardLayoutPldAdd(boardLayoutT *layout, const std::string &name, uint32_t address,
                       uint32_t initial = 0);
// Appends a physical register on an I/O expander.
void BoardLayoutExpanderAdd(boardLayoutT *layout, const std::string &name, uint32_t kind,
                            const std::string &device, uint32_t direction, uint32_t initial);
// Appends a logical register: `width` bits from `shift` of `physical`.
void BoardLayoutLogicalAdd(boardLayoutT *layout, const std::string &name,
                           const std::string &physical, uint32_t access, uint32_t width,
                           uint32_t shift, uint32_t invert = 0);

// A transceiver cage's four lines on a 16-bit expander, from bit `first`:
// module absent (input, 1 = no module), transmitter disable (output, 1 =
// off), transmit fault and loss of signal (inputs). The direction and
// power-on output nibbles of one cage's pins (direction bits 1 = input).
inline constexpr uint32_t BOARD_LAYOUT_CAGE_LINES = 4;
inline constexpr uint32_t BOARD_LAYOUT_CAGE_DIRECTION = 0xD;
inline constexpr uint32_t BOARD_LAYOUT_CAGE_TX_DISABLED = 0x2;
// Appends the lines of cage `cage` (as boardLayoutLogicalT.cage) as the
// logical registers prefix + "ABSENT", "TX_DISABLE", "TX_FAULT" and "LOS"
// of `physical`.
void BoardLayoutCageLinesAdd(boardLayoutT *layout, uint32_t cage, const std::string &prefix,
                             const std::string &physical, uint32_t first);

// Fills the standard main board's tables (types 255, 270, 280) for `type`.
void BoardLayoutStandardBuild(uint32_t type, boardLayoutT *layout);
// Fills the tables of type 271: the standard board with the transceiver
// cages' multiplexers, control expanders, identity memories and PHYs, whose
// base multiplexer is switched through an expander.
void BoardLayoutSfpBuild(uint32_t type, boardLayoutT *layout);
// Fills the tables of an expansion module of `kind` (1, 2 or 3).
void BoardLayoutModuleBuild(uint32_t type, uint32_t kind, boardLayoutT *layout);
// Adds a module's two XFP uplink cages: their memories, their select and
// their lines on a second expander.
void BoardLayoutXfpCagesAdd(boardLayoutT *layout);
