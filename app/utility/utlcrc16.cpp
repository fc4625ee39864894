// Table-driven reflected 16-bit CRCs; the tables are built at compile time.
#include "utlcrc16.h"

#include <array>

namespace {

using tableT = std::array<uint16_t, 256>;

constexpr tableT table_f(uint16_t polynomial)
{
    tableT table{};
    for (uint32_t index = 0; index < 256; ++index) {
        uint16_t value = static_cast<uint16_t>(index);
        for (int bit = 0; bit < 8; ++bit) {
            const bool low = (value & 1) != 0;
            value = static_cast<uint16_t>(value >> 1);
            if (low)
                value = static_cast<uint16_t>(value ^ polynomial);
        }
        table[index] = value;
    }
    return table;
}

constexpr tableT CRC16_TABLE = table_f(0xA001);
constexpr tableT CCITT_TABLE = table_f(0x8408);

uint16_t update_f(const tableT &table, uint16_t crc, const uint8_t *data, uint32_t length)
{
    for (uint32_t index = 0; index < length; ++index)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ data[index]) & 0xFF]);
    return crc;
}

}  // namespace

uint16_t utlCrc16Update(uint16_t crc, const uint8_t *data, uint32_t length)
{
    return update_f(CRC16_TABLE, crc, data, length);
}

uint16_t utlCrcCcittUpdate(uint16_t crc, const uint8_t *data, uint32_t length)
{
    return update_f(CCITT_TABLE, crc, data, length);
}
