// Internals of the 1-Wire line's model: the identity memory on the line,
// which speaks the ROM and memory commands one bit slot at a time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "board_page_pprom.h"

// Where the memory is in its conversation since the last reset.
enum class oneWireModelPhaseT {
    Silent,         // not addressed (or dropped out): ignores the line
    RomCommand,     // receiving the ROM command
    SearchDirection,// sent a bit and its complement, receiving the master's choice
    MatchRom,       // receiving the 8 ROM bytes
    MemoryCommand,  // selected: receiving the memory command
    ReadAddress,    // Read Memory: receiving the two address bytes
    WriteAddress,   // Write Memory: receiving the address bytes and the first data byte
    AwaitPulse,     // Write Memory: sent the CRC, waiting for the programming pulse
    WriteData,      // Write Memory: receiving the next data byte
};

struct oneWireModelDeviceT {
    bool present = false;
    std::string path;
    std::array<uint8_t, BOARD_PPROM_ROM_SIZE> rom{};  // in wire order
    std::array<uint8_t, BOARD_PPROM_MEMORY_SIZE> memory{};
    oneWireModelPhaseT phase = oneWireModelPhaseT::Silent;
    std::deque<uint8_t> transmit;  // bits still to send, one a slot
    uint32_t received = 0;         // bits of the byte being received
    uint8_t byte = 0;
    std::array<uint8_t, BOARD_PPROM_ROM_SIZE> bytes{};  // command bytes received
    uint32_t byteCount = 0;
    uint32_t searchBit = 0;
    uint32_t address = 0;
    uint8_t pending = 0;  // the byte the next programming pulse programs
};

// A reset pulse: reads the memory's file again (no file or a short one:
// no memory, so no presence) and listens for a ROM command.
void OneWireModelDeviceReset(oneWireModelDeviceT *device, const std::string &path);
// A bit slot the master ended while the device was listening.
void OneWireModelDeviceBitReceived(oneWireModelDeviceT *device, uint32_t bit);
// A programming pulse of sufficient width: programs the pending byte into
// the memory's file, then into the memory; a byte the file refuses stays
// unprogrammed, so the byte sent back shows the failure.
void OneWireModelDeviceProgram(oneWireModelDeviceT *device);
