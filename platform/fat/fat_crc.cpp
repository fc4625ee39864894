// The journal's table-driven CRC-32 (slicing by eight).
#include "fat_crc.h"

#include <array>

namespace {

constexpr uint32_t CRC32_POLYNOMIAL = 0xEDB88320;
constexpr uint32_t CRC_SLICES = 8;

using crcTablesT = std::array<std::array<uint32_t, 256>, CRC_SLICES>;

// Slice 0 takes a register whose low byte is index (the rest zero) through
// the eight steps of one byte; slice k then takes it through k more zero
// bytes, so eight table reads advance the register over eight bytes.
constexpr crcTablesT CrcTablesBuild()
{
    crcTablesT tables{};
    for (uint32_t index = 0; index < 256; ++index) {
        uint32_t value = index;
        for (int bit = 0; bit < 8; ++bit)
            value = (value >> 1) ^ (CRC32_POLYNOMIAL & (0u - (value & 1)));
        tables[0][index] = value;
    }
    for (uint32_t slice = 1; slice < CRC_SLICES; ++slice) {
        for (uint32_t index = 0; index < 256; ++index) {
            const uint32_t previous = tables[slice - 1][index];
            tables[slice][index] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr crcTablesT crcTables_f = CrcTablesBuild();

uint32_t LittleEndianWord(const uint8_t *bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

void fatCrc32Update(uint32_t *crc, const uint8_t *bytes, uint32_t length)
{
    const crcTablesT &t = crcTables_f;
    uint32_t value = *crc;
    for (; length >= CRC_SLICES; length -= CRC_SLICES, bytes += CRC_SLICES) {
        const uint32_t low = value ^ LittleEndianWord(bytes);
        const uint32_t high = LittleEndianWord(bytes + 4);
        value = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
                t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
                t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; length != 0; --length, ++bytes)
        value = t[0][(value ^ *bytes) & 0xFF] ^ (value >> 8);
    *crc = value;
}
