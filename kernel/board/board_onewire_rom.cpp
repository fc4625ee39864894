// The 1-Wire ROM and memory commands: the search with its discrepancy walk,
// the match, and the add-only memory's read and write.
#include "board_onewire.h"
#include "board_onewire_int.h"

namespace {

constexpr uint32_t ROM_BITS = 64;

using wireRomT = std::array<uint8_t, 8>;  // a ROM in its order on the wire

uint32_t wireBit_f(const wireRomT &wire, uint32_t index)
{
    return (wire[index / 8] >> (index % 8)) & 1;
}

void wireBitSet_f(wireRomT *wire, uint32_t index, uint32_t bit)
{
    const auto mask = static_cast<uint8_t>(1 << (index % 8));
    (*wire)[index / 8] = bit != 0 ? static_cast<uint8_t>((*wire)[index / 8] | mask)
                                  : static_cast<uint8_t>((*wire)[index / 8] & ~mask);
}

void byteWrite_f(oneWireLineT *line, uint8_t byte)
{
    OneWireWriteBits(line, 8, byte);
}

uint8_t byteRead_f(oneWireLineT *line)
{
    uint8_t byte = 0;
    OneWireReadBits(line, 8, &byte);
    return byte;
}

// Keeps a ROM found by a search, or not: with the filter only sound ROMs
// of the memory family; without it all, a corrupt one marked.
bool romKeep_f(BOOL skipFilter, const wireRomT &wire, oneWireRomT *rom)
{
    for (uint32_t index = 0; index < wire.size(); index++)
        (*rom)[wire.size() - 1 - index] = wire[index];
    const bool sound = OneWireCrc8(wire.data(), static_cast<uint32_t>(wire.size())) == 0;
    if (skipFilter)
        (*rom)[ONE_WIRE_ROM_FAMILY] = sound ? (*rom)[ONE_WIRE_ROM_FAMILY] : ONE_WIRE_FAMILY_BAD_CRC;
    return skipFilter || (sound && (*rom)[ONE_WIRE_ROM_FAMILY] == ONE_WIRE_FAMILY_PPROM);
}

// One pass of the search: walks the 64 bits, taking at a discrepancy below
// lastDiscrepancy the previous ROM's way, at it the 1 way and above it the
// 0 way. *lastDiscrepancy becomes the highest discrepancy taken the 0 way
// (1-based; 0 when none, which ends the search).
uint32_t searchPass_f(oneWireLineT *line, wireRomT *wire, uint32_t *lastDiscrepancy)
{
    if (!OneWireReset(line))
        return ONE_WIRE_NO_PRESENCE;
    byteWrite_f(line, ONE_WIRE_SEARCH_ROM);
    uint32_t lastZero = 0;
    for (uint32_t index = 0; index < ROM_BITS; index++) {
        uint8_t bit = 0;
        uint8_t complement = 0;
        OneWireReadBits(line, 1, &bit);
        OneWireReadBits(line, 1, &complement);
        if (bit != 0 && complement != 0)
            return ONE_WIRE_BUS_FAULT;
        uint32_t way = bit;
        if (bit == complement) {
            const uint32_t position = index + 1;
            way = position < *lastDiscrepancy ? wireBit_f(*wire, index)
                                              : (position == *lastDiscrepancy ? 1 : 0);
            if (way == 0)
                lastZero = position;
        }
        wireBitSet_f(wire, index, way);
        OneWireWriteBits(line, 1, way);
    }
    *lastDiscrepancy = lastZero;
    return ONE_WIRE_SUCCESS;
}

}  // namespace

uint64_t OneWireRomSerial(const oneWireRomT &rom)
{
    uint64_t serial = 0;
    for (uint32_t index = 1; index <= 6; index++)
        serial = (serial << 8) | rom[index];
    return serial;
}

uint32_t OneWireSearch(BOOL skipFilter, oneWireLineT *line, uint32_t *count, oneWireRomT *roms)
{
    *count = 0;
    wireRomT wire{};
    uint32_t lastDiscrepancy = 0;
    for (uint32_t pass = 0; pass < ONE_WIRE_SEARCH_PASSES; pass++) {
        const uint32_t status = searchPass_f(line, &wire, &lastDiscrepancy);
        if (status != ONE_WIRE_SUCCESS)
            return status;
        if (romKeep_f(skipFilter, wire, &roms[*count]))
            ++*count;
        if (lastDiscrepancy == 0)
            return ONE_WIRE_SUCCESS;
    }
    return ONE_WIRE_TOO_MANY_PASSES;
}

uint32_t OneWireMatch(oneWireLineT *line, const oneWireRomT &rom)
{
    if (!OneWireReset(line))
        return ONE_WIRE_NO_PRESENCE;
    byteWrite_f(line, ONE_WIRE_MATCH_ROM);
    for (uint32_t index = rom.size(); index > 0; index--)
        byteWrite_f(line, rom[index - 1]);
    return ONE_WIRE_SUCCESS;
}

uint32_t OneWireReadMemory(oneWireLineT *line, uint8_t buffer[ONE_WIRE_MEMORY_SIZE])
{
    const uint8_t command[] = {ONE_WIRE_READ_MEMORY, 0, 0};
    for (uint8_t byte : command)
        byteWrite_f(line, byte);
    const bool commandSound = byteRead_f(line) == OneWireCrc8(command, sizeof command);
    for (uint32_t index = 0; index < ONE_WIRE_MEMORY_SIZE; index++)
        buffer[index] = byteRead_f(line);
    const bool dataSound = byteRead_f(line) == OneWireCrc8(buffer, ONE_WIRE_MEMORY_SIZE);
    return commandSound && dataSound ? ONE_WIRE_SUCCESS : ONE_WIRE_CRC_MISMATCH;
}

uint32_t OneWireWriteMemory(oneWireLineT *line, uint32_t address, uint32_t count,
                            const uint8_t *data)
{
    if (count == 0)
        return ONE_WIRE_SUCCESS;
    const uint8_t command[] = {ONE_WIRE_WRITE_MEMORY, static_cast<uint8_t>(address),
                               static_cast<uint8_t>(address >> 8), data[0]};
    for (uint8_t byte : command)
        byteWrite_f(line, byte);
    if (byteRead_f(line) != OneWireCrc8(command, sizeof command))
        return ONE_WIRE_CRC_MISMATCH;
    for (uint32_t index = 0; index < count; index++) {
        if (index > 0) {
            byteWrite_f(line, data[index]);
            byteRead_f(line);  // the device's CRC of the byte
        }
        OneWireProgramPulse(line);
        if (byteRead_f(line) != data[index])
            return ONE_WIRE_VERIFY_FAILED;
    }
    return ONE_WIRE_SUCCESS;
}
