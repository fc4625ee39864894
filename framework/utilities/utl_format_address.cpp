// Address conversions of the formatter: MAC and IPv4 addresses and packed
// digit strings.
#include "utl_format_steps.h"

namespace {

constexpr uint32_t macBytes_f = 6;
constexpr int64_t ipv4Width_f = 15;
constexpr uint32_t digitRecordMax_f = 15;
constexpr int64_t digitRecordWidth_f = 15;
constexpr uint8_t wildcardNibble_f = 0xF;

}  // namespace

void utlFormatMac(utlFormatOutputT *out, const uint8_t *bytes)
{
    if (bytes == nullptr) {
        utlFormatText(out, UTL_FORMAT_NULL_TEXT);
        return;
    }
    for (uint32_t i = 0; i < macBytes_f; ++i) {
        if (i != 0)
            utlFormatPut(out, '-');
        utlFormatDigits(out, bytes[i], 2, 16, false);
    }
}

void utlFormatIpv4(utlFormatOutputT *out, uint32_t address, uint32_t mask, uint32_t pad)
{
    const uint32_t before = out->count;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24)
            utlFormatPut(out, '.');
        if (((mask >> shift) & 0xFF) == 0)
            utlFormatPut(out, '*');
        else
            utlFormatUnsigned(out, (address >> shift) & 0xFF);
    }
    if (pad != 0)
        utlFormatRepeat(out, ' ', ipv4Width_f - (out->count - before));
}

void utlFormatDigitRecord(utlFormatOutputT *out, const utlDigitRecordT *record, bool pad)
{
    if (record == nullptr) {
        utlFormatText(out, UTL_FORMAT_NULL_TEXT);
        return;
    }
    const uint32_t count = record->count > digitRecordMax_f ? digitRecordMax_f : record->count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t byte = record->digits[i / 2];
        const uint8_t nibble = (i % 2 == 0) ? byte >> 4 : byte & 0xF;
        utlFormatPut(out, nibble == wildcardNibble_f ? 'X' : static_cast<char>('0' + nibble));
    }
    if (pad)
        utlFormatRepeat(out, ' ', digitRecordWidth_f - count);
}
