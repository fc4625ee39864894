// BER decoders: each element read forwards, never past the count of octets
// the caller says may be read.
#include <cstring>

#include "snmp_ber.h"

namespace {

constexpr uint8_t LENGTH_LONG = 0x80;
constexpr uint8_t LENGTH_INDEFINITE = 0x80;
constexpr uint32_t LENGTH_OCTETS_MAX = 4;
constexpr uint8_t TAG_NUMBER_MASK = 0x1F;

constexpr uint32_t OID_ARC_SPAN = 40;
constexpr uint32_t OID_FIRST_ARC_MAX = 2;
constexpr uint32_t IP_ADDRESS_OCTETS = 4;

bool usable_f(const uint8_t *position, const int32_t *remaining)
{
    return position != nullptr && remaining != nullptr && *remaining >= 0;
}

// Enters the element at position: its content and content length, the
// outer count reduced by the whole element.
const uint8_t *enter_f(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                       uint32_t *contentLength)
{
    int32_t inner = remaining != nullptr ? *remaining : -1;
    const uint8_t *content = snmpBerHeaderDecode(position, &inner, tag);
    if (content == nullptr)
        return nullptr;
    *remaining -= static_cast<int32_t>(content - position) + inner;
    *contentLength = static_cast<uint32_t>(inner);
    return content;
}

// Skips leading 0x00 octets beyond `maximum`; false when other octets remain
// beyond it, or there is no content at all.
bool integerContentTrim_f(const uint8_t **content, uint32_t *length, uint32_t maximum)
{
    if (*length == 0)
        return false;
    while (*length > maximum) {
        if (**content != 0x00)
            return false;
        ++*content;
        --*length;
    }
    return true;
}

}  // namespace

const uint8_t *snmpBerLengthDecode(const uint8_t *position, int32_t *remaining, uint32_t *length)
{
    if (!usable_f(position, remaining) || length == nullptr || *remaining < 1)
        return nullptr;
    const uint8_t first = position[0];
    if ((first & LENGTH_LONG) == 0) {
        *length = first;
        *remaining -= 1;
        return position + 1;
    }
    if (first == LENGTH_INDEFINITE)
        return nullptr;
    const uint32_t octets = first & 0x7F;
    if (octets > LENGTH_OCTETS_MAX || static_cast<uint32_t>(*remaining) < 1 + octets)
        return nullptr;
    uint32_t value = 0;
    for (uint32_t i = 1; i <= octets; ++i)
        value = value << 8 | position[i];
    if (value > static_cast<uint32_t>(INT32_MAX))
        return nullptr;
    *length = value;
    *remaining -= static_cast<int32_t>(1 + octets);
    return position + 1 + octets;
}

const uint8_t *snmpBerHeaderDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag)
{
    if (!usable_f(position, remaining) || tag == nullptr || *remaining < 1)
        return nullptr;
    if ((position[0] & TAG_NUMBER_MASK) == TAG_NUMBER_MASK)
        return nullptr;
    int32_t rest = *remaining - 1;
    uint32_t length = 0;
    const uint8_t *content = snmpBerLengthDecode(position + 1, &rest, &length);
    if (content == nullptr || length > static_cast<uint32_t>(rest))
        return nullptr;
    *tag = position[0];
    *remaining = static_cast<int32_t>(length);
    return content;
}

const uint8_t *snmpBerIntegerDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                                    int32_t *value, uint32_t maximum)
{
    uint32_t length = 0;
    if (value == nullptr || maximum == 0 || maximum > SNMP_BER_INTEGER_MAX)
        return nullptr;
    int32_t rest = remaining != nullptr ? *remaining : -1;
    const uint8_t *content = enter_f(position, &rest, tag, &length);
    if (content == nullptr)
        return nullptr;
    const uint8_t *after = content + length;
    if (!integerContentTrim_f(&content, &length, maximum))
        return nullptr;
    uint32_t result = (content[0] & 0x80) != 0 ? UINT32_MAX : 0;
    for (uint32_t i = 0; i < length; ++i)
        result = result << 8 | content[i];
    *value = static_cast<int32_t>(result);
    *remaining = rest;
    return after;
}

const uint8_t *snmpBerCounter64Decode(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                                      uint32_t *high, uint32_t *low, uint32_t maximum)
{
    uint32_t length = 0;
    if (high == nullptr || low == nullptr || maximum == 0 || maximum > SNMP_BER_COUNTER64_MAX)
        return nullptr;
    int32_t rest = remaining != nullptr ? *remaining : -1;
    const uint8_t *content = enter_f(position, &rest, tag, &length);
    if (content == nullptr)
        return nullptr;
    const uint8_t *after = content + length;
    if (!integerContentTrim_f(&content, &length, maximum))
        return nullptr;
    uint64_t result = (content[0] & 0x80) != 0 ? UINT64_MAX : 0;
    for (uint32_t i = 0; i < length; ++i)
        result = result << 8 | content[i];
    *high = static_cast<uint32_t>(result >> 32);
    *low = static_cast<uint32_t>(result);
    *remaining = rest;
    return after;
}

const uint8_t *snmpBerOctetsDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                                   uint8_t *buffer, uint32_t *length)
{
    uint32_t contentLength = 0;
    if (length == nullptr || (buffer == nullptr && *length != 0))
        return nullptr;
    int32_t rest = remaining != nullptr ? *remaining : -1;
    const uint8_t *content = enter_f(position, &rest, tag, &contentLength);
    if (content == nullptr || contentLength > *length)
        return nullptr;
    if (contentLength != 0)
        std::memcpy(buffer, content, contentLength);
    *length = contentLength;
    *remaining = rest;
    return content + contentLength;
}

const uint8_t *snmpBerOidDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                                uint32_t *subIds, uint32_t *count)
{
    uint32_t length = 0;
    if (subIds == nullptr || count == nullptr || *count < 2)
        return nullptr;
    int32_t rest = remaining != nullptr ? *remaining : -1;
    const uint8_t *content = enter_f(position, &rest, tag, &length);
    if (content == nullptr || length == 0)
        return nullptr;
    // Values go from the second place on; the first then splits into two.
    uint32_t written = 1;
    uint32_t value = 0;
    bool inSubId = false;
    for (uint32_t i = 0; i < length; ++i) {
        if (value > (UINT32_MAX >> 7))
            return nullptr;
        value = value << 7 | (content[i] & 0x7F);
        inSubId = (content[i] & 0x80) != 0;
        if (inSubId)
            continue;
        if (written >= *count)
            return nullptr;
        subIds[written++] = value;
        value = 0;
    }
    if (inSubId)
        return nullptr;
    const uint32_t combined = subIds[1];
    const uint32_t first = combined / OID_ARC_SPAN < OID_FIRST_ARC_MAX ? combined / OID_ARC_SPAN
                                                                       : OID_FIRST_ARC_MAX;
    subIds[0] = first;
    subIds[1] = combined - first * OID_ARC_SPAN;
    *count = written;
    *remaining = rest;
    return content + length;
}

const uint8_t *snmpBerNullDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag)
{
    uint32_t length = 0;
    int32_t rest = remaining != nullptr ? *remaining : -1;
    const uint8_t *content = enter_f(position, &rest, tag, &length);
    if (content == nullptr || length != 0)
        return nullptr;
    *remaining = rest;
    return content;
}

const uint8_t *snmpBerValueDecode(const uint8_t *position, int32_t *remaining, snmpValueT *value)
{
    if (!usable_f(position, remaining) || value == nullptr || *remaining < 1)
        return nullptr;
    uint8_t tag = 0;
    int32_t rest = *remaining;
    const uint8_t *after = nullptr;
    switch (position[0]) {
    case SNMP_TYPE_INTEGER:
    case SNMP_TYPE_COUNTER32:
    case SNMP_TYPE_GAUGE32:
    case SNMP_TYPE_TIMETICKS:
        after = snmpBerIntegerDecode(position, &rest, &tag, &value->u.integer, SNMP_BER_INTEGER_MAX);
        break;
    case SNMP_TYPE_OCTET_STRING:
    case SNMP_TYPE_OPAQUE: {
        uint32_t length = 0;
        const uint8_t *content = enter_f(position, &rest, &tag, &length);
        if (content != nullptr) {
            value->u.string.octets = content;
            value->u.string.length = length;
            after = content + length;
        }
        break;
    }
    case SNMP_TYPE_IP_ADDRESS: {
        uint32_t length = IP_ADDRESS_OCTETS;
        after = snmpBerOctetsDecode(position, &rest, &tag, value->u.address, &length);
        if (after != nullptr && length != IP_ADDRESS_OCTETS)
            after = nullptr;
        break;
    }
    case SNMP_TYPE_OID: {
        uint32_t count = SNMP_OID_MAX;
        after = snmpBerOidDecode(position, &rest, &tag, value->u.oid.subIds, &count);
        if (after != nullptr)
            value->u.oid.count = count;
        break;
    }
    case SNMP_TYPE_NULL:
        after = snmpBerNullDecode(position, &rest, &tag);
        break;
    case SNMP_TYPE_COUNTER64:
        // Nine octets with a leading 0x00 are what the encoder writes for
        // values with the top bit set.
        after = snmpBerCounter64Decode(position, &rest, &tag, &value->u.counter64.high,
                                       &value->u.counter64.low, SNMP_BER_COUNTER64_MAX);
        break;
    default:
        return nullptr;
    }
    if (after == nullptr)
        return nullptr;
    value->type = tag;
    *remaining = rest;
    return after;
}
