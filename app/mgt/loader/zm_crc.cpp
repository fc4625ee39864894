// ZMODEM's two checks: the XMODEM CRC-16 from a table made at compile time,
// and IEEE 802.3's CRC-32 of the utility library.
#include <array>

#include "utlcrc.h"
#include "zmint.h"

namespace {

constexpr std::array<uint16_t, 256> crc16Table_f()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t value = 0; value < 256; ++value) {
        uint32_t crc = value << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
        table[value] = static_cast<uint16_t>(crc);
    }
    return table;
}

constexpr std::array<uint16_t, 256> CRC16_TABLE = crc16Table_f();

}  // namespace

uint16_t zmCrc16(uint16_t crc, const uint8_t *data, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ CRC16_TABLE[((crc >> 8) ^ data[i]) & 0xff]);
    return crc;
}

uint32_t zmCrc32(uint32_t crc, const uint8_t *data, uint32_t length)
{
    return length == 0 ? crc : encoCrc32(data, length, crc);
}
