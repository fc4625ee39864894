// BER encoders: each element written backwards in front of its end, within
// the room the caller counts down.
#include <array>
#include <cstring>

#include "snmp_ber.h"

namespace {

// Budget of the size helpers: what a Response may hold.
constexpr uint32_t SIZE_UNKNOWN = 1400;

constexpr uint8_t LENGTH_LONG_1 = 0x81;
constexpr uint8_t LENGTH_LONG_2 = 0x82;
constexpr uint8_t LENGTH_LONG_4 = 0x84;
constexpr uint32_t LENGTH_SHORT_MAX = 0x7F;

constexpr uint32_t OID_ARC_SPAN = 40;
constexpr uint32_t OID_FIRST_ARC_MAX = 2;

// Claims n octets in front of end; null (and the room untouched) when they
// do not fit.
uint8_t *claim_f(uint8_t *end, int32_t *room, uint32_t n)
{
    if (end == nullptr || room == nullptr || *room < 0 || static_cast<uint32_t>(*room) < n)
        return nullptr;
    *room -= static_cast<int32_t>(n);
    return end - n;
}

bool isUnsigned_f(uint8_t tag)
{
    return tag == SNMP_TYPE_COUNTER32 || tag == SNMP_TYPE_GAUGE32 || tag == SNMP_TYPE_TIMETICKS ||
           tag == SNMP_TYPE_COUNTER64;
}

// Content octets of a value of `width` octets (big endian in `octets`):
// leading octets dropped while more than one remains and the top 9 bits of
// what remains are all 0 or (for a signed value) all 1; an unsigned value
// whose first remaining octet has its top bit set gets a 0x00 in front.
uint8_t *integerContentEncode_f(uint8_t *end, int32_t *room, uint8_t tag, const uint8_t *octets,
                                uint32_t width)
{
    const bool isUnsigned = isUnsigned_f(tag);
    uint32_t first = 0;
    while (width - first > 1) {
        const bool zeros = octets[first] == 0x00 && (octets[first + 1] & 0x80) == 0;
        const bool ones = !isUnsigned && octets[first] == 0xFF && (octets[first + 1] & 0x80) != 0;
        if (!zeros && !ones)
            break;
        ++first;
    }
    const bool pad = isUnsigned && (octets[first] & 0x80) != 0;
    const uint32_t count = width - first + (pad ? 1 : 0);
    const int32_t before = *room;
    uint8_t *start = claim_f(end, room, count);
    if (start == nullptr)
        return nullptr;
    uint8_t *at = start;
    if (pad)
        *at++ = 0x00;
    std::memcpy(at, octets + first, width - first);
    uint8_t *element = snmpBerHeaderEncode(start, room, tag, count);
    if (element == nullptr)
        *room = before;
    return element;
}

}  // namespace

uint8_t *snmpBerLengthEncode(uint8_t *end, int32_t *room, uint32_t length)
{
    uint8_t *start = nullptr;
    if (length <= LENGTH_SHORT_MAX) {
        start = claim_f(end, room, 1);
        if (start != nullptr)
            start[0] = static_cast<uint8_t>(length);
    } else if (length <= 0xFF) {
        start = claim_f(end, room, 2);
        if (start != nullptr) {
            start[0] = LENGTH_LONG_1;
            start[1] = static_cast<uint8_t>(length);
        }
    } else if (length <= 0xFFFF) {
        start = claim_f(end, room, 3);
        if (start != nullptr) {
            start[0] = LENGTH_LONG_2;
            start[1] = static_cast<uint8_t>(length >> 8);
            start[2] = static_cast<uint8_t>(length);
        }
    } else {
        start = claim_f(end, room, 5);
        if (start != nullptr) {
            start[0] = LENGTH_LONG_4;
            start[1] = static_cast<uint8_t>(length >> 24);
            start[2] = static_cast<uint8_t>(length >> 16);
            start[3] = static_cast<uint8_t>(length >> 8);
            start[4] = static_cast<uint8_t>(length);
        }
    }
    return start;
}

uint8_t *snmpBerHeaderEncode(uint8_t *end, int32_t *room, uint8_t tag, uint32_t length)
{
    const int32_t before = room != nullptr ? *room : 0;
    uint8_t *at = snmpBerLengthEncode(end, room, length);
    if (at == nullptr)
        return nullptr;
    uint8_t *start = claim_f(at, room, 1);
    if (start == nullptr) {
        *room = before;
        return nullptr;
    }
    start[0] = tag;
    return start;
}

uint8_t *snmpBerIntegerEncode(uint8_t *end, int32_t *room, uint8_t tag, uint32_t value)
{
    const uint8_t octets[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                               static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    if (end == nullptr || room == nullptr)
        return nullptr;
    return integerContentEncode_f(end, room, tag, octets, sizeof octets);
}

uint8_t *snmpBerCounter64Encode(uint8_t *end, int32_t *room, uint8_t tag, uint32_t high,
                                uint32_t low)
{
    const uint8_t octets[8] = {static_cast<uint8_t>(high >> 24), static_cast<uint8_t>(high >> 16),
                               static_cast<uint8_t>(high >> 8),  static_cast<uint8_t>(high),
                               static_cast<uint8_t>(low >> 24),  static_cast<uint8_t>(low >> 16),
                               static_cast<uint8_t>(low >> 8),   static_cast<uint8_t>(low)};
    if (end == nullptr || room == nullptr)
        return nullptr;
    return integerContentEncode_f(end, room, tag, octets, sizeof octets);
}

uint8_t *snmpBerOctetsEncode(uint8_t *end, int32_t *room, uint8_t tag, const uint8_t *data,
                             uint32_t length)
{
    if (data == nullptr && length != 0)
        return nullptr;
    const int32_t before = room != nullptr ? *room : 0;
    uint8_t *start = snmpBerRawEncode(end, room, data, length);
    if (start == nullptr)
        return nullptr;
    uint8_t *element = snmpBerHeaderEncode(start, room, tag, length);
    if (element == nullptr)
        *room = before;
    return element;
}

uint8_t *snmpBerSubIdEncode(uint8_t *end, int32_t *room, uint32_t value)
{
    uint32_t count = 1;
    for (uint32_t rest = value >> 7; rest != 0; rest >>= 7)
        ++count;
    uint8_t *start = claim_f(end, room, count);
    if (start == nullptr)
        return nullptr;
    for (uint32_t i = count; i-- > 0;) {
        start[i] = static_cast<uint8_t>((value & 0x7F) | (i + 1 == count ? 0x00 : 0x80));
        value >>= 7;
    }
    return start;
}

uint8_t *snmpBerOidEncode(uint8_t *end, int32_t *room, uint8_t tag, const snmpOidT *oid)
{
    if (oid == nullptr || oid->count < 2 || oid->count > SNMP_OID_MAX || room == nullptr)
        return nullptr;
    const uint32_t first = oid->subIds[0];
    const uint32_t second = oid->subIds[1];
    if (first > OID_FIRST_ARC_MAX || (first < OID_FIRST_ARC_MAX && second >= OID_ARC_SPAN) ||
        second > UINT32_MAX - first * OID_ARC_SPAN)
        return nullptr;
    const int32_t before = *room;
    uint8_t *at = end;
    for (uint32_t i = oid->count; i-- > 2 && at != nullptr;)
        at = snmpBerSubIdEncode(at, room, oid->subIds[i]);
    if (at != nullptr)
        at = snmpBerSubIdEncode(at, room, first * OID_ARC_SPAN + second);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, room, tag, static_cast<uint32_t>(end - at));
    if (at == nullptr)
        *room = before;
    return at;
}

uint8_t *snmpBerRawEncode(uint8_t *end, int32_t *room, const uint8_t *data, uint32_t length)
{
    if (data == nullptr && length != 0)
        return nullptr;
    uint8_t *start = claim_f(end, room, length);
    if (start != nullptr && length != 0)
        std::memmove(start, data, length);
    return start;
}

uint8_t *snmpBerNullEncode(uint8_t *end, int32_t *room, uint8_t tag)
{
    return snmpBerHeaderEncode(end, room, tag, 0);
}

uint8_t *snmpBerValueEncode(uint8_t *end, int32_t *room, const snmpValueT *value)
{
    if (value == nullptr)
        return nullptr;
    const auto tag = static_cast<uint8_t>(value->type);
    switch (value->type) {
    case SNMP_TYPE_INTEGER:
    case SNMP_TYPE_COUNTER32:
    case SNMP_TYPE_GAUGE32:
    case SNMP_TYPE_TIMETICKS:
        return snmpBerIntegerEncode(end, room, tag, value->u.unsigned32);
    case SNMP_TYPE_OCTET_STRING:
    case SNMP_TYPE_OPAQUE:
        return snmpBerOctetsEncode(end, room, tag, value->u.string.octets, value->u.string.length);
    case SNMP_TYPE_IP_ADDRESS:
        return snmpBerOctetsEncode(end, room, tag, value->u.address, sizeof value->u.address);
    case SNMP_TYPE_COUNTER64:
        return snmpBerCounter64Encode(end, room, tag, value->u.counter64.high,
                                      value->u.counter64.low);
    case SNMP_TYPE_OID:
        return snmpBerOidEncode(end, room, tag, &value->u.oid);
    case SNMP_TYPE_NULL:
    case SNMP_TYPE_NO_SUCH_OBJECT:
    case SNMP_TYPE_NO_SUCH_INSTANCE:
    case SNMP_TYPE_END_OF_MIB_VIEW:
        return snmpBerNullEncode(end, room, tag);
    default:
        return nullptr;
    }
}

uint8_t *snmpBerVarBindEncode(uint8_t *end, int32_t *room, const snmpOidT *name,
                              const snmpValueT *value)
{
    if (room == nullptr)
        return nullptr;
    const int32_t before = *room;
    uint8_t *at = snmpBerValueEncode(end, room, value);
    if (at != nullptr)
        at = snmpBerOidEncode(at, room, SNMP_BER_OID, name);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    if (at == nullptr)
        *room = before;
    return at;
}

uint32_t snmpBerIntegerSize(int32_t value)
{
    std::array<uint8_t, 8> scratch{};
    int32_t room = scratch.size();
    uint8_t *end = scratch.data() + scratch.size();
    const uint8_t *start =
        snmpBerIntegerEncode(end, &room, SNMP_BER_INTEGER, static_cast<uint32_t>(value));
    return start == nullptr ? SIZE_UNKNOWN : static_cast<uint32_t>(end - start);
}

uint32_t snmpVarBindSize(const snmpVarBindT *binding)
{
    // The main loop measures one binding at a time.
    static std::array<uint8_t, SIZE_UNKNOWN> scratch;
    if (binding == nullptr)
        return SIZE_UNKNOWN;
    int32_t room = scratch.size();
    uint8_t *end = scratch.data() + scratch.size();
    const uint8_t *start = snmpBerVarBindEncode(end, &room, &binding->name, &binding->value);
    return start == nullptr ? SIZE_UNKNOWN : static_cast<uint32_t>(end - start);
}
