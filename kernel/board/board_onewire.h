// The board's bit-banged 1-Wire line: reset and presence, bit slots, the
// CRC-8, the ROM search and match, and the read and write of an add-only
// memory's bytes. The line is driven through board-logic registers a line
// descriptor names; the drive and programming registers cannot be read
// back, so the descriptor keeps a shadow of each.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "utl_types.h"

// The line's timing in microseconds, read on every transfer.
struct oneWireTimingT {
    uint16_t resetLow;          // wait before the reset, and its low time
    uint16_t resetSample;       // release to presence sample
    uint16_t resetRecovery;     // after a presence
    uint16_t writeLow;          // a slot's initial low time
    uint16_t writeSlot;         // the slot after the low time
    uint16_t writeZeroRecovery; // after a 0 bit
    uint16_t readSample;        // release to sample
    uint16_t readRecovery;      // after the sample
    uint16_t programPulse;      // programming pulse width
    uint16_t programWait;       // after the programming pulse
};
extern oneWireTimingT oneWireTiming_g;
// Sets the timing table to the board's defaults (done once at start-up).
void OneWireTimingDefaultsSet();

inline constexpr uint32_t ONE_WIRE_MEMORY_SIZE = 128;

// A line descriptor. Polarity 1 on the drive output: setting the mask bits
// pulls the line low. Polarity 0 on the programming output: setting them
// switches the programming voltage on. The page buffer is reused by every
// memory read; the lock keeps one user on the line for a whole operation.
struct oneWireLineT {
    uint32_t sampleAddress;
    uint8_t reserved;
    uint8_t sampleBit;
    uint8_t invertSample;
    uint32_t driveAddress;
    uint8_t driveShadow;
    uint8_t driveMask;
    uint8_t drivePolarity;
    uint32_t programAddress;
    uint8_t programShadow;
    uint8_t programMask;
    uint8_t programPolarity;
    std::array<uint8_t, ONE_WIRE_MEMORY_SIZE> pageBuffer;
    std::recursive_mutex lock;
};
// The main board's line (the one line in use); the select register chooses
// which identity memory is on it.
oneWireLineT *OneWireMainLine();

// A ROM identity, stored in reverse of its order on the wire: byte 7 the
// family code, bytes 6 to 1 the 48-bit serial (byte 1 most significant),
// byte 0 the CRC-8.
using oneWireRomT = std::array<uint8_t, 8>;
inline constexpr uint32_t ONE_WIRE_ROM_FAMILY = 7;
inline constexpr uint32_t ONE_WIRE_ROM_CRC = 0;
inline constexpr uint8_t ONE_WIRE_FAMILY_PPROM = 0x09;
// What a search keeps in place of the family code of a ROM whose CRC fails.
inline constexpr uint8_t ONE_WIRE_FAMILY_BAD_CRC = 0x19;
// The 48-bit serial number of a ROM.
uint64_t OneWireRomSerial(const oneWireRomT &rom);

// Statuses.
inline constexpr uint32_t ONE_WIRE_SUCCESS = 0;
inline constexpr uint32_t ONE_WIRE_BUS_FAULT = 1;      // search: bit and complement both 1
inline constexpr uint32_t ONE_WIRE_CRC_MISMATCH = 1;   // memory read and write
inline constexpr uint32_t ONE_WIRE_TOO_MANY_PASSES = 2;
inline constexpr uint32_t ONE_WIRE_NO_PRESENCE = 6;
inline constexpr uint32_t ONE_WIRE_VERIFY_FAILED = 7;
// The most passes, and so ROMs, a search makes.
inline constexpr uint32_t ONE_WIRE_SEARCH_PASSES = 14;

// Resets the line: TRUE when a presence pulse was seen.
BOOL OneWireReset(oneWireLineT *line);
// Writes count (at most 8) bits of value, least significant first.
void OneWireWriteBits(oneWireLineT *line, uint32_t count, uint32_t value);
// Reads count (at most 8) bits, least significant first; fewer than 8 are
// right-aligned.
void OneWireReadBits(oneWireLineT *line, uint32_t count, uint8_t *value);
// The Dallas/Maxim CRC-8 (reflected polynomial 0x8C, initial value 0) of
// bytes as they travel on the wire, continued from crc.
uint8_t OneWireCrc8(const uint8_t *bytes, uint32_t count, uint8_t crc = 0);
// Searches the ROMs on the line (Search ROM) into roms (room for
// ONE_WIRE_SEARCH_PASSES), *count found: ONE_WIRE_SUCCESS,
// ONE_WIRE_BUS_FAULT, ONE_WIRE_TOO_MANY_PASSES or ONE_WIRE_NO_PRESENCE.
// Without skipFilter only ROMs of family 0x09 with a sound CRC are kept;
// with it every ROM is, one whose CRC fails with family code 0x19.
uint32_t OneWireSearch(BOOL skipFilter, oneWireLineT *line, uint32_t *count, oneWireRomT *roms);
// Resets the line and selects the ROM (Match ROM): ONE_WIRE_SUCCESS or
// ONE_WIRE_NO_PRESENCE.
uint32_t OneWireMatch(oneWireLineT *line, const oneWireRomT &rom);
// Reads the selected memory's 128 bytes from address 0 with both CRCs
// checked: ONE_WIRE_SUCCESS or ONE_WIRE_CRC_MISMATCH.
uint32_t OneWireReadMemory(oneWireLineT *line, uint8_t buffer[ONE_WIRE_MEMORY_SIZE]);
// Programs count bytes at address of the selected memory, each read back:
// ONE_WIRE_SUCCESS, ONE_WIRE_CRC_MISMATCH (the command's CRC) or
// ONE_WIRE_VERIFY_FAILED.
uint32_t OneWireWriteMemory(oneWireLineT *line, uint32_t address, uint32_t count,
                            const uint8_t *data);
