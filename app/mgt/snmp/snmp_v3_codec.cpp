// The decoding steps the SNMPv3 header, security parameters and scopedPDU
// share.
#include "snmp_v3_codec.h"

#include "snmp_ber.h"

const uint8_t *snmpV3Enter(const uint8_t *position, int32_t *remaining, uint8_t tag,
                           int32_t *content)
{
    if (position == nullptr || remaining == nullptr || content == nullptr)
        return nullptr;
    int32_t length = *remaining;
    uint8_t found = 0;
    const uint8_t *at = snmpBerHeaderDecode(position, &length, &found);
    if (at == nullptr || found != tag)
        return nullptr;
    *remaining -= static_cast<int32_t>(at - position) + length;
    *content = length;
    return at;
}

const uint8_t *snmpV3UnsignedDecode(const uint8_t *position, int32_t *remaining,
                                    uint32_t *value)
{
    if (position == nullptr || remaining == nullptr || *remaining < 1 ||
        position[0] != SNMP_BER_INTEGER)
        return nullptr;
    uint8_t tag = 0;
    int32_t signedValue = 0;
    const uint8_t *at =
        snmpBerIntegerDecode(position, remaining, &tag, &signedValue, SNMP_BER_INTEGER_MAX);
    if (at == nullptr || signedValue < 0)
        return nullptr;
    *value = static_cast<uint32_t>(signedValue);
    return at;
}

const uint8_t *snmpV3OctetsDecode(const uint8_t *position, int32_t *remaining, uint8_t *buffer,
                                  uint32_t max, uint32_t *length)
{
    if (position == nullptr || remaining == nullptr || *remaining < 1 ||
        position[0] != SNMP_BER_OCTET_STRING)
        return nullptr;
    uint8_t tag = 0;
    uint32_t size = max;
    const uint8_t *at = snmpBerOctetsDecode(position, remaining, &tag, buffer, &size);
    if (at == nullptr)
        return nullptr;
    *length = size;
    return at;
}
