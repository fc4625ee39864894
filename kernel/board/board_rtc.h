// The real-time clock chip's driver (DS1302-compatible, three-wire, on
// port bits named by a pin record): registered by the board start-up as
// the OS clock BOARD_RTC_CLOCK_NAME (BoardRtcDriverRegister,
// board_devices.h), set up by the time service with the chip's component
// record. Until then the driver's reads report no valid time and its sets
// do nothing.
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr char BOARD_RTC_CLOCK_NAME[] = "VekRealTimeClock";
// The component record of the clock chip (class 13, instance 0) and the
// pin record inside it.
inline constexpr uint32_t BOARD_RTC_COMPONENT_CLASS = 13;
inline constexpr uint32_t BOARD_RTC_COMPONENT_SIZE = 108;
inline constexpr uint32_t BOARD_RTC_PINS_OFFSET = 80;
inline constexpr uint32_t BOARD_RTC_PINS_SIZE = 28;
// RAM byte 4 holds this once a valid time has been written, 0 otherwise;
// bytes 0-3 hold the signature "1302".
inline constexpr uint8_t BOARD_RTC_TIME_VALID = 0x55;

// Takes the pin record from the component record and sets the chip up:
// a chip without the signature and the valid mark gets the signature and
// byte 4 = 0. FALSE (nothing set up) for a record too short to hold the
// pins.
BOOL BoardRtcSetup(const uint8_t *componentRecord, uint32_t length);
