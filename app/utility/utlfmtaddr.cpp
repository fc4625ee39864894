// Address and interface conversions: MAC, IPv4 (plain and masked), IPv6,
// digit records and interface names.
#include "ip.h"
#include "utl_format_steps.h"
#include "utlfmtint.h"

namespace {

constexpr uint32_t ipv6Bytes_f = 16;
constexpr uint32_t ipv6Groups_f = 8;

// Interface ids: bits 8-15 the type, bits 0-7 the instance of most types,
// bits 16-31 that of ppp and vlan; fr and atm carry a sub-interface number
// in bits 16-27 when any of bits 28-31 is set.
constexpr uint32_t ifTypeShift_f = 8;
constexpr uint32_t ifByteMask_f = 0xFF;
constexpr uint32_t ifHighShift_f = 16;
constexpr uint32_t ifSubMask_f = 0xFFF;
constexpr uint32_t ifSubMarkerShift_f = 28;
constexpr uint32_t ifTypePpp_f = 0x08;
constexpr uint32_t ifTypeFr_f = 0x04;
constexpr uint32_t ifTypeAtm_f = 0x0d;
constexpr uint32_t ifTypeLocal_f = 0x0e;
constexpr uint32_t ifTypeVirt_f = 0x10;
constexpr uint32_t ifTypeVlan_f = 0x80;
// Logical numbers from this value on are never printed.
constexpr uint32_t logicalLimit_f = 1000;

struct ifTypeNameT {
    uint32_t type;
    const char *name;
};
constexpr ifTypeNameT ifTypeNames_f[] = {
    {0x01, "lapb"}, {0x02, "eth"},   {0x03, "lapd"}, {0x04, "fr"},    {0x05, "bri"},
    {0x06, "syn"},  {0x07, "asyn"},  {0x08, "ppp"},  {0x09, "pri"},   {0x0a, "ds3"},
    {0x0b, "port"}, {0x0c, "adsl"},  {0x0d, "atm"},  {0x0e, "local"}, {0x10, "virt"},
    {0x11, "shdsl"}, {0x20, "x25t"}, {0x40, "slip"}, {0x80, "vlan"},
};

void unsigned_f(utlFmtOutT *out, uint32_t value)
{
    utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatUnsigned(o, value); });
}

// IPv6 text: groups in hexadecimal; the first longest run of two or more
// zero groups is written "::".
void ipv6_f(utlFmtOutT *out, const uint8_t *bytes)
{
    if (bytes == nullptr) {
        utlFmtText(out, UTL_FMT_NULL_TEXT);
        return;
    }
    std::array<uint32_t, ipv6Groups_f> groups;
    for (uint32_t i = 0; i < ipv6Groups_f; ++i)
        groups[i] = static_cast<uint32_t>(bytes[2 * i]) << 8 | bytes[2 * i + 1];
    uint32_t runStart = ipv6Groups_f;
    uint32_t runLength = 1;  // a run must be longer than this
    for (uint32_t i = 0; i < ipv6Groups_f;) {
        uint32_t j = i;
        while (j < ipv6Groups_f && groups[j] == 0)
            ++j;
        if (j - i > runLength) {
            runStart = i;
            runLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    std::array<char, 12> text;
    bool separator = false;
    for (uint32_t i = 0; i < ipv6Groups_f;) {
        if (i == runStart) {
            utlFmtText(out, "::");
            i += runLength;
            separator = false;
            continue;
        }
        if (separator)
            utlFmtPut(out, ':');
        utlFmtBytes(out, text.data(), utlFmtDigitsMake(text.data(), groups[i], 16));
        separator = true;
        ++i;
    }
}

// %i and %j: the name, padded with spaces to width.
void interface_f(utlFmtOutT *out, uint32_t id, bool logical, uint32_t number, int32_t width)
{
    const uint32_t before = out->count;
    const uint32_t type = (id >> ifTypeShift_f) & ifByteMask_f;
    uint32_t error = 0;
    const char *name = utlIfTypeNameGet(id, &error);
    if (error != 0) {
        utlFmtPut(out, '[');
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatDigits(o, id, 8, 16, false); });
        utlFmtPut(out, ']');
    } else {
        utlFmtText(out, name);
        const bool high = type == ifTypePpp_f || type == ifTypeVlan_f;
        if (!(logical && type == ifTypeLocal_f))
            unsigned_f(out, high ? id >> ifHighShift_f : id & ifByteMask_f);
        if ((type == ifTypeFr_f || type == ifTypeAtm_f) && (id >> ifSubMarkerShift_f) != 0) {
            utlFmtPut(out, '.');
            unsigned_f(out, (id >> ifHighShift_f) & ifSubMask_f);
        }
        if (logical && type == ifTypeLocal_f) {
            unsigned_f(out, number);
        } else if (logical && type != ifTypeVirt_f && ipLogIntExtraCount_g != 0 &&
                   number < logicalLimit_f) {
            utlFmtPut(out, '-');
            unsigned_f(out, number);
        }
    }
    utlFmtRepeat(out, ' ', static_cast<int64_t>(width) - (out->count - before));
}

}  // namespace

const char *utlIfTypeNameGet(uint32_t interfaceId, uint32_t *error)
{
    const uint32_t type = (interfaceId >> ifTypeShift_f) & ifByteMask_f;
    for (const ifTypeNameT &entry : ifTypeNames_f) {
        if (entry.type == type) {
            *error = 0;
            return entry.name;
        }
    }
    *error = 1;
    return nullptr;
}

void utlFmtAddress(utlFmtOutT *out, char letter, const char **format, va_list *args)
{
    switch (letter) {
    case 'E': {
        const uint8_t *bytes = va_arg(*args, const uint8_t *);
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatMac(o, bytes); });
        break;
    }
    case 'I': {
        if (**format == '6') {
            ++*format;
            ipv6_f(out, va_arg(*args, const uint8_t *));
            break;
        }
        const uint32_t address = va_arg(*args, uint32_t);
        const uint32_t pad = va_arg(*args, uint32_t);
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatIpv4(o, address, 0xFFFFFFFFu, pad); });
        break;
    }
    case 'b': {
        const uint32_t address = va_arg(*args, uint32_t);
        const uint32_t mask = va_arg(*args, uint32_t);
        const uint32_t pad = va_arg(*args, uint32_t);
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatIpv4(o, address, mask, pad); });
        break;
    }
    case 'A':
    case 'a': {
        const auto *record = va_arg(*args, const utlDigitRecordT *);
        utlFmtFramework(out, [&](utlFormatOutputT *o) { utlFormatDigitRecord(o, record, letter == 'A'); });
        break;
    }
    case 'i': {
        const uint32_t id = va_arg(*args, uint32_t);
        interface_f(out, id, false, 0, va_arg(*args, int32_t));
        break;
    }
    default: {
        const uint32_t id = va_arg(*args, uint32_t);
        const uint32_t number = va_arg(*args, uint32_t);
        interface_f(out, id, true, number, va_arg(*args, int32_t));
        break;
    }
    }
}
