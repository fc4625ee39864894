// The clock chip's pins and its three-wire transfer. Internal to the
// chip's driver.
#pragma once

#include <cstdint>

// The pin record as the component record carries it (big-endian words):
// chip enable, serial clock and data, each a port register's address and
// a bit mask, and the data pin's direction register.
struct boardRtcPinsT {
    uint32_t chipEnableAddress;
    uint8_t chipEnableMask;
    uint8_t chipEnableActiveHigh;  // non-zero: asserted by setting the bit
    uint8_t chipEnableShadow;      // the chip-enable register's last value written
    uint32_t clockAddress;
    uint32_t dataAddress;
    uint32_t directionAddress;
    uint8_t clockMask;
    uint8_t dataMask;
    uint8_t directionMask;  // set: the data pin drives
    uint8_t writeOnly;      // the port registers are never read back
    uint32_t delayCount;    // microseconds of each delay
};

// Command bases: clock registers and RAM.
inline constexpr uint8_t BOARD_RTC_CLOCK_BASE = 0x80;
inline constexpr uint8_t BOARD_RTC_RAM_BASE = 0xC0;

// Moves `count` bytes from (read) or to the chip, starting at `address`
// of the clock registers or RAM (command base). A transfer of more than
// one byte from address 0 is one burst; otherwise one byte a command.
void BoardRtcTransfer(boardRtcPinsT *pins, uint8_t *buffer, uint8_t base, uint32_t count,
                      bool read, uint32_t address);
