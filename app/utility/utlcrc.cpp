// Check values: CRC-32 through the framework's, the two 16-bit CRCs through
// the chained tables of utlcrc16 started at 0xFFFF, and the XOR8 check.
#include "utlcrc.h"

#include "utl_crc.h"
#include "utlcrc16.h"

namespace {

constexpr uint16_t CRC16_INITIAL = 0xFFFF;
constexpr uint8_t XOR8_INITIAL = 0xFF;

}  // namespace

uint32_t encoCrc32(const uint8_t *data, uint32_t length, uint32_t crc)
{
    UtlCrc32Update(&crc, data, length);
    return crc;
}

void encoCrc16(const uint8_t *data, uint32_t length, uint16_t *result)
{
    *result = utlCrc16Update(CRC16_INITIAL, data, length);
}

void encoCrcCcitt(const uint8_t *data, uint32_t length, uint16_t *result)
{
    *result = utlCrcCcittUpdate(CRC16_INITIAL, data, length);
}

void encoXor8(const uint8_t *data, uint32_t length, uint8_t *result)
{
    uint8_t check = XOR8_INITIAL;
    for (uint32_t index = 0; index < length; ++index)
        check ^= data[index];
    *result = check;
}
