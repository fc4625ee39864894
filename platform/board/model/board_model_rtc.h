// The real-time clock chip (DS1302-compatible, three-wire) on the
// processor's port C pins, with its battery-backed contents kept in the
// board directory's "rtc.json".
//
// Port C: direction, assignment, special options, open drain and data
// registers (32 bits each, big-endian). The chip's pins are bits of the
// direction and data registers (the last byte of each): chip enable,
// serial clock and the data line, which the chip drives while it answers
// a read and the processor's pin is an input (it reads 1 otherwise).
//
// The chip: a command byte, least significant bit first, latched on the
// rising clock edges (0x80 + 2 * address writes clock register `address`,
// +1 reads it; 0xC0 + 2 * address the same for a RAM byte; 0xBE/0xBF and
// 0xFE/0xFF move the 8 clock registers and the 31 RAM bytes as a burst);
// data written is latched on rising edges, data read is put out on falling
// edges. Clock registers are BCD (seconds with the clock-halt bit 7,
// minutes, hours, date, month, day of week, two-digit year, and the
// write-protect bit 7 of register 7); any byte written is kept as it
// stands, as the chip keeps it, but the time runs only while the
// registers hold a valid 24-hour date and the clock is not halted. While
// write protect is set only register 7 is written.
//
// "rtc.json" holds {"offset": chip time minus the host's UTC in seconds,
// "registers": the 8 clock registers in hex, "ram": the 31 RAM bytes in
// hex, "writeProtect": 0 or 1}; it is written whole (a temporary file and
// a rename) after every transfer that wrote the chip. A missing file is a
// blank chip: RAM zero, the clock halted at 2000-01-01 00:00:00. While the
// board page's rtcBatteryFailed is set the chip has lost its contents: it
// reads as a blank chip and writes to it are lost.
#pragma once

#include <cstdint>

#include "board_model.h"
#include "utl_types.h"

inline constexpr uint32_t BOARD_PORTC_DIRECTION = BOARD_CCSR_BASE + 0x90D40;
inline constexpr uint32_t BOARD_PORTC_DATA = BOARD_CCSR_BASE + 0x90D50;
// The chip's pins in the direction and data registers.
inline constexpr uint32_t BOARD_RTC_PIN_CE = 0x01;
inline constexpr uint32_t BOARD_RTC_PIN_SCLK = 0x02;
inline constexpr uint32_t BOARD_RTC_PIN_IO = 0x04;
inline constexpr char BOARD_RTC_FILE_NAME[] = "rtc.json";

// Maps the port C registers with the chip behind them and loads the
// chip's contents. The first call does the work; FALSE when the range is
// taken.
BOOL BoardModelRtcAttach();
