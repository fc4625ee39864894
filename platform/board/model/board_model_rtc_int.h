// The clock chip's state and its parts: the serial protocol, the running
// clock and the stored contents. Internal to the board model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "utl_types.h"

inline constexpr uint32_t BOARD_RTC_CLOCK_REGISTERS = 8;
inline constexpr uint32_t BOARD_RTC_RAM_BYTES = 31;
inline constexpr uint32_t BOARD_RTC_WRITE_PROTECT_REGISTER = 7;
inline constexpr uint8_t BOARD_RTC_WRITE_PROTECT = 0x80;
inline constexpr uint8_t BOARD_RTC_CLOCK_HALT = 0x80;

using boardRtcRegistersT = std::array<uint8_t, BOARD_RTC_CLOCK_REGISTERS>;
using boardRtcRamT = std::array<uint8_t, BOARD_RTC_RAM_BYTES>;

// What the battery keeps: the clock registers as they stood at host time
// `setAt` (the time runs on from there while the clock runs) and the RAM.
struct boardRtcContentsT {
    boardRtcRegistersT registers;
    int64_t setAt;
    boardRtcRamT ram;
};

// A blank chip: RAM zero, halted at 2000-01-01 00:00:00.
boardRtcContentsT BoardModelRtcBlank(int64_t hostNow);
// The clock registers at host time `hostNow`.
boardRtcRegistersT BoardModelRtcRegistersAt(const boardRtcContentsT &contents, int64_t hostNow);
// TRUE and the chip's seconds since 1970 when the registers hold a valid
// 24-hour date (years 00-79 are 2000-2079, 80-99 1980-1999).
BOOL BoardModelRtcRegistersSeconds(const boardRtcRegistersT &registers, int64_t *seconds);
// TRUE and the chip's seconds since 1970 when the clock runs (its halt bit
// clear) on a valid date.
BOOL BoardModelRtcRunning(const boardRtcRegistersT &registers, int64_t *seconds);
// Writes one clock register at host time `hostNow` (write protect is the
// caller's to check).
void BoardModelRtcRegisterWrite(boardRtcContentsT *contents, uint32_t index, uint8_t value,
                           int64_t hostNow);

// The contents as rtc.json holds them, and back: FALSE with a reason for a
// text that is not a whole, well-formed record.
std::string BoardModelRtcContentsFormat(const boardRtcContentsT &contents, int64_t hostNow);
BOOL BoardModelRtcContentsParse(const std::string &text, int64_t hostNow, boardRtcContentsT *contents,
                           std::string *reason);
