// snmpSetSerialNo: a value in 0..2147483647 that every successful set of it
// advances by one, wrapping to 0.
#include "snmp_serial.h"
#include "utlrandom.h"

namespace {

constexpr uint32_t SERIAL_MAX = 0x7FFFFFFF;

uint32_t serial_f = 0;

}  // namespace

void snmpSetSerialNoInit()
{
    uint8_t seed[4] = {};
    utlRandomBytesGet(seed, sizeof seed);
    serial_f = (static_cast<uint32_t>(seed[0]) << 24 | static_cast<uint32_t>(seed[1]) << 16 |
                static_cast<uint32_t>(seed[2]) << 8 | seed[3]) &
               SERIAL_MAX;
}

uint32_t snmpSetSerialNoIncrement()
{
    serial_f = serial_f >= SERIAL_MAX ? 0 : serial_f + 1;
    return serial_f;
}

uint32_t snmpSetSerialNoGet()
{
    return serial_f;
}
