// IPv4, IPv6 and MAC address readers.
#include "utlval.h"
#include "utlvalint.h"

#include "utlstr.h"

namespace {

constexpr uint32_t IPV4_TEXT_MIN = 7;
constexpr uint32_t IPV4_PARTS = 4;
constexpr uint32_t BYTE_MAX = 255;

// One dotted part ending at "." or the end: digits (none counts as 0) or,
// when allowed, "*". Returns the characters read, or -1.
int32_t partRead(const char *text, uint32_t length, bool wildcard, uint32_t *value, bool *star)
{
    *star = false;
    if (wildcard && length > 0 && text[0] == '*') {
        *star = true;
        *value = 0;
        return 1;
    }
    uint32_t total = 0;
    uint32_t i = 0;
    for (; i < length && utlValIsDigit(text[i]); ++i) {
        total = total * 10 + static_cast<uint32_t>(text[i] - '0');
        if (total > BYTE_MAX) return -1;
    }
    *value = total;
    return static_cast<int32_t>(i);
}

// Four parts joined by "."; stops at the end or, with stopAtColon, at ":"
// (whose position goes to *consumed).
uint32_t dottedQuadRead(const char *text, uint32_t length, bool wildcard, uint32_t *address, uint32_t *mask,
                        uint32_t *consumed)
{
    uint32_t position = 0;
    uint32_t result = 0;
    uint32_t resultMask = 0;
    for (uint32_t part = 0; part < IPV4_PARTS; ++part) {
        uint32_t value = 0;
        bool star = false;
        const int32_t used = partRead(text + position, length - position, wildcard, &value, &star);
        if (used < 0) return 0;
        position += static_cast<uint32_t>(used);
        result = result << 8 | value;
        resultMask = resultMask << 8 | (star ? 0 : 0xFF);
        if (part + 1 < IPV4_PARTS) {
            if (position >= length || text[position] != '.') return 0;
            ++position;
        }
    }
    *address = result;
    if (mask != nullptr) *mask = resultMask;
    *consumed = position;
    return 1;
}

}  // namespace

uint32_t utlCmdIpAddrGet(const utlTokenT *token, uint32_t *address)
{
    uint32_t consumed = 0;
    if (token->length < IPV4_TEXT_MIN) return 0;
    if (!dottedQuadRead(token->strPt, token->length, false, address, nullptr, &consumed)) return 0;
    return consumed == token->length ? 1 : 0;
}

uint32_t utlCmdIpWildcardGet(const utlTokenT *token, uint32_t *address, uint32_t *mask)
{
    uint32_t consumed = 0;
    if (token->length < IPV4_TEXT_MIN) return 0;
    if (!dottedQuadRead(token->strPt, token->length, true, address, mask, &consumed)) return 0;
    return consumed == token->length ? 1 : 0;
}

uint32_t utlCmdIpPortGet(const utlTokenT *token, uint32_t *address, uint32_t *port)
{
    constexpr uint32_t PORT_MAX = 65535;
    uint32_t consumed = 0;
    if (token->length < IPV4_TEXT_MIN) return 0;
    if (!dottedQuadRead(token->strPt, token->length, false, address, nullptr, &consumed)) return 0;
    if (consumed == token->length) return 1;
    if (token->strPt[consumed] != ':') return 0;
    const utlTokenT portText{token->strPt + consumed + 1, token->length - consumed - 1};
    uint32_t value = 0;
    if (!utlCmdNumberGet(&portText, &value) || value == 0 || value > PORT_MAX) return 0;
    *port = value;
    return 2;
}

uint32_t utlCmdIpv4TextGet(const char *text, uint8_t out[4])
{
    const utlTokenT token{text, utlStrLen(text)};
    uint32_t address = 0;
    uint32_t consumed = 0;
    if (!dottedQuadRead(token.strPt, token.length, false, &address, nullptr, &consumed)) return 0;
    if (consumed != token.length) return 0;
    // Every part must have a digit here: "1..2.3" is not a text address.
    for (uint32_t i = 0; i + 1 < token.length; ++i) {
        if (text[i] == '.' && text[i + 1] == '.') return 0;
    }
    if (text[0] == '.' || text[token.length - 1] == '.') return 0;
    utlBytesPutU32(out, address);
    return 1;
}

uint32_t utlCmdPrefixTextSplit(const char *text, char *before, char *after, uint32_t size)
{
    const char *slash = utlStrChr(text, '/');
    const uint32_t total = utlStrLen(text);
    const uint32_t beforeLength = slash != nullptr ? static_cast<uint32_t>(slash - text) : total;
    const uint32_t afterLength = slash != nullptr ? total - beforeLength - 1 : 0;
    if (size == 0 || beforeLength >= size || afterLength >= size) return 0;
    utlMemCpy(before, text, beforeLength);
    before[beforeLength] = '\0';
    if (afterLength > 0) utlMemCpy(after, slash + 1, afterLength);
    after[afterLength] = '\0';
    return 1;
}

uint32_t utlCmdIpv6TextGet(const char *text, uint8_t out[16])
{
    constexpr uint32_t GROUPS = 8;
    constexpr uint32_t GROUP_DIGITS_MAX = 4;
    uint16_t groups[GROUPS] = {};
    uint32_t count = 0;
    int32_t gap = -1;  // group index where "::" stands
    const uint32_t length = utlStrLen(text);
    uint32_t i = 0;
    if (length >= 2 && text[0] == ':' && text[1] == ':') {
        gap = 0;
        i = 2;
    } else if (length > 0 && text[0] == ':') {
        return 0;
    }
    while (i < length) {
        // A dotted IPv4 tail takes the last two groups.
        uint32_t end = i;
        while (end < length && text[end] != ':') ++end;
        bool dotted = false;
        for (uint32_t j = i; j < end; ++j) dotted = dotted || text[j] == '.';
        if (dotted) {
            if (end != length || count + 2 > GROUPS) return 0;
            uint8_t tail[4];
            if (!utlCmdIpv4TextGet(text + i, tail)) return 0;
            groups[count++] = static_cast<uint16_t>(tail[0] << 8 | tail[1]);
            groups[count++] = static_cast<uint16_t>(tail[2] << 8 | tail[3]);
            i = end;
            break;
        }
        if (end == i || end - i > GROUP_DIGITS_MAX || count == GROUPS) return 0;
        uint32_t value = 0;
        for (uint32_t j = i; j < end; ++j) {
            const int32_t digit = utlValHexDigit(text[j]);
            if (digit < 0) return 0;
            value = value << 4 | static_cast<uint32_t>(digit);
        }
        groups[count++] = static_cast<uint16_t>(value);
        i = end;
        if (i == length) break;
        ++i;  // the ":"
        if (i < length && text[i] == ':') {
            if (gap >= 0) return 0;
            gap = static_cast<int32_t>(count);
            ++i;
        } else if (i == length) {
            return 0;  // a single trailing ":"
        }
    }
    if (gap < 0 && count != GROUPS) return 0;
    if (gap >= 0 && count >= GROUPS) return 0;
    uint16_t full[GROUPS] = {};
    if (gap < 0) {
        for (uint32_t g = 0; g < GROUPS; ++g) full[g] = groups[g];
    } else {
        const uint32_t head = static_cast<uint32_t>(gap);
        const uint32_t tailCount = count - head;
        for (uint32_t g = 0; g < head; ++g) full[g] = groups[g];
        for (uint32_t g = 0; g < tailCount; ++g) full[GROUPS - tailCount + g] = groups[head + g];
    }
    for (uint32_t g = 0; g < GROUPS; ++g) utlBytesPutU16(out + 2 * g, full[g]);
    return 1;
}

uint32_t utlCmdMacAddrGet(const utlTokenT *token, uint8_t out[6])
{
    constexpr uint32_t MAC_TEXT_LENGTH = 17;
    constexpr uint32_t MAC_BYTES = 6;
    if (token->length != MAC_TEXT_LENGTH) return 0;
    uint8_t bytes[MAC_BYTES];
    for (uint32_t b = 0; b < MAC_BYTES; ++b) {
        const char *pair = token->strPt + 3 * b;
        const int32_t high = utlValHexDigit(pair[0]);
        const int32_t low = utlValHexDigit(pair[1]);
        if (high < 0 || low < 0) return 0;
        if (b + 1 < MAC_BYTES && pair[2] != '-') return 0;
        bytes[b] = static_cast<uint8_t>(high << 4 | low);
    }
    utlMemCpy(out, bytes, MAC_BYTES);
    return 1;
}

uint32_t utlCmdX121Get(const utlTokenT *token, utlCmdX121T *out)
{
    constexpr uint32_t X121_DIGITS_MAX = 15;
    constexpr uint8_t WILDCARD_DIGIT = 15;
    if (token->length == 0 || token->length > X121_DIGITS_MAX) return 0;
    utlCmdX121T record{};
    for (uint32_t i = 0; i < token->length; ++i) {
        const char c = token->strPt[i];
        uint8_t digit = 0;
        if (utlValIsDigit(c)) {
            digit = static_cast<uint8_t>(c - '0');
        } else if (c == 'X' || c == 'x') {
            digit = WILDCARD_DIGIT;
        } else {
            return 0;
        }
        record.digits[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? digit << 4 : digit);
    }
    record.count = static_cast<uint16_t>(token->length);
    *out = record;
    return 1;
}
