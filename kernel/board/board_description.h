// The board description "board.json" of the unit's board directory: one JSON
// object written by the board launcher. The reader takes the whole-number
// and word keys it names from the top level, and the serial ports' section
// "serial", and checks the rest for syntax only (device lists and options
// belong to the device models).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "utl_types.h"

// The serial ports: the dual UART's two channels.
inline constexpr uint32_t BOARD_SERIAL_PORTS = 2;
// The selectable speeds a port offers at most.
inline constexpr uint32_t BOARD_SERIAL_SPEEDS_MAX = 19;
// The speeds of the serial interface's speed indexes 1 to 19, in bits per
// second: the selectable speeds a description may list.
inline constexpr std::array<uint32_t, BOARD_SERIAL_SPEEDS_MAX> BOARD_SERIAL_INDEX_SPEEDS = {
    75,   110,  134,   150,   300,   600,   1200,  1800,   2000,  2400,
    4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 512000,
};
// The speeds a description may name (the hunting speed any of them), in
// bits per second.
inline constexpr uint32_t BOARD_SERIAL_SPEED_MIN = 300;
inline constexpr uint32_t BOARD_SERIAL_SPEED_MAX = 1000000;

// One serial port as the board wires it: "serial": {"ports": [{...}, {...}]}.
struct boardSerialPortT {
    BOOL autoFlow = FALSE;         // "auto_flow": the chip paces RTS/CTS itself
    BOOL modemLines = FALSE;       // "modem_lines": DTR, DSR and carrier detect are wired
    BOOL modemInterrupts = FALSE;  // "modem_interrupts": FALSE polls carrier detect
};

// The "serial" section: the speeds both ports offer and each port's wiring.
struct boardSerialT {
    uint32_t huntSpeed = 115200;   // "hunt_speed": the speed autobaud listens at
    // "speeds": the selectable speeds, in order; speedCount of them are set.
    std::array<uint32_t, BOARD_SERIAL_SPEEDS_MAX> speeds = {1200,  2400,  4800,  9600,
                                                            19200, 38400, 57600, 115200};
    uint32_t speedCount = 8;
    std::array<boardSerialPortT, BOARD_SERIAL_PORTS> ports;
    BOOL paced = FALSE;            // "paced": transmitted bytes take their time on the line
                                   //   (ten bit times each); FALSE moves them at once
};

// What the kernel takes from the description; keys not named here are
// skipped. Every field keeps its default when its key is absent.
struct boardDescriptionT {
    uint32_t pllRatio = 8;       // "pll_ratio": platform clock / 33.333 MHz
    uint32_t mainBoardType = 255;  // "main_board_type": which board the models play
    BOOL rebootAllowed = TRUE;   // "reboot": "allow" or "refuse" (a reboot request fails)
    uint32_t moduleBays = 0;     // "module_bays": the expansion-module bays wired, 0 to 2
    boardSerialT serial;         // "serial"
};

// Reads the description from the board directory: TRUE when read, FALSE
// with the reason in *reason (no board directory, no file, too large, not a
// JSON object, a named key that is not a whole number, out of its range or
// not one of its words, a "serial" value out of its range).
BOOL BoardDescriptionRead(boardDescriptionT *board, std::string *reason);
// The same for a description already in memory.
BOOL BoardDescriptionParse(std::string_view text, boardDescriptionT *board, std::string *reason);
