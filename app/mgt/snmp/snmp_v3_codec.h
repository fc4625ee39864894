// BER helpers the SNMPv3 decoders and encoders share: entering an element
// of a given tag, the writable place of a position in a request's message
// copy, and the non-negative INTEGER fields of the headers.
#pragma once

#include <cstdint>

#include "snmp_request.h"

// Enters the element at position: its tag must be `tag`; *remaining loses
// the whole element and *content becomes its content length. The content's
// first octet, or null.
const uint8_t *snmpV3Enter(const uint8_t *position, int32_t *remaining, uint8_t tag,
                           int32_t *content);
// An INTEGER (tag 2, at most 4 content octets) that is not negative.
const uint8_t *snmpV3UnsignedDecode(const uint8_t *position, int32_t *remaining,
                                    uint32_t *value);
// An OCTET STRING of at most `max` octets: copied into buffer (room for max
// octets) with its length; null when longer.
const uint8_t *snmpV3OctetsDecode(const uint8_t *position, int32_t *remaining, uint8_t *buffer,
                                  uint32_t max, uint32_t *length);

inline uint8_t *snmpV3MessagePlace(snmpRequestT *request, const uint8_t *position)
{
    return request->message + (position - request->message);
}
