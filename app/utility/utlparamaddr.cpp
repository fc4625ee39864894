// Address parameter types: MAC (3), IPv4 (4), X.121 (6), IPv4 or keyword
// (16), IPv4 with wildcards (23), IPv4 range (25), IPv4/CIDR (32), IPv4 or
// IPv6 address, range or prefix (35), IP range or keyword (36) and IPv6
// prefix or keyword (42).
#include <cstring>

#include "cmd.h"
#include "ipv6.h"
#include "utlparamint.h"
#include "utlval.h"

namespace {

constexpr uint32_t CIDR_MAX_f = 32;
constexpr uint32_t IPV6_PREFIX_MAX_f = 128;
constexpr uint32_t LENGTH_NONE_f = 255;
constexpr uint32_t IPV6_ADDRESS_BYTES_f = 16;
// Room for an address text and its terminator.
constexpr uint32_t ADDRESS_TEXT_SIZE_f = IPV6_ADDRESS_TEXT_MAX + 1;

// Families of the type-35 and type-36 records.
constexpr uint32_t FAMILY_KEYWORD_f = 0;
constexpr uint32_t FAMILY_IPV4_f = 4;
constexpr uint32_t FAMILY_IPV4_RANGE_f = 5;
constexpr uint32_t FAMILY_IPV6_f = 6;

// The record type 35 stores.
struct ipAnyT {
    uint32_t keywordValue;
    uint32_t unused1;
    uint8_t address[40];  // IPv6: 16 bytes; IPv4: the first 4 (one host word)
    uint32_t ipv4Length;  // 255 when none
    uint32_t unused2;
    uint32_t ipv6Length;  // 0xFFFF when none
    uint32_t family;
};

// The IPv4 record type 36 stores: word 8 the upper, word 9 the lower address.
inline constexpr uint32_t RANGE_WORDS_f = 14;
inline constexpr uint32_t RANGE_UPPER_f = 8;
inline constexpr uint32_t RANGE_LOWER_f = 9;
inline constexpr uint32_t RANGE_FAMILY_f = 13;
inline constexpr uint32_t RANGE_STORED_SIZE_f = 8;

// Splits text at the first c: before and after (after empty, found false, when none).
bool tokenSplit_f(const utlTokenT *text, char c, utlTokenT *before, utlTokenT *after)
{
    for (uint32_t i = 0; i < text->length; ++i) {
        if (text->strPt[i] == c) {
            *before = utlTokenT{text->strPt, i};
            *after = utlTokenT{text->strPt + i + 1, text->length - i - 1};
            return true;
        }
    }
    *before = *text;
    *after = utlTokenT{text->strPt + text->length, 0};
    return false;
}

bool ipv6Get_f(const utlTokenT *text, uint8_t address[16])
{
    char buffer[ADDRESS_TEXT_SIZE_f];
    return utlParamTokenText(text, buffer, sizeof buffer) && ipv6AddrFromString(buffer, address) != 0;
}

// One or two IPv4 addresses joined by "-": 1 or 2 words, 0 for bad syntax.
uint32_t ipv4RangeGet_f(const utlTokenT *text, uint32_t addresses[2])
{
    utlTokenT first;
    utlTokenT second;
    const bool two = tokenSplit_f(text, '-', &first, &second);
    if (utlCmdIpAddrGet(&first, &addresses[0]) == 0) {
        return 0;
    }
    if (!two) {
        return 1;
    }
    return utlCmdIpAddrGet(&second, &addresses[1]) != 0 ? 2 : 0;
}

// The item's IPv4 range: 1 or 2 addresses, or 0 after a message (bad syntax,
// or the second address below the first).
uint32_t ipv4RangeRead_f(const cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item,
                         uint32_t addresses[2])
{
    const uint32_t count = ipv4RangeGet_f(&item->value, addresses);
    if (count == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_IP, param, item, UTL_PARAM_SHOWN_ADDRESS);
        return 0;
    }
    if (count == 2 && addresses[1] < addresses[0]) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_IP_OR_KEYWORD, param, item, UTL_PARAM_SHOWN_ADDRESS);
        return 0;
    }
    return count;
}

// The item's IPv4 address as one word; bad syntax reports message number.
int32_t ipv4Parse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    const utlCmdItemT *item, uint32_t number)
{
    uint32_t address = 0;
    if (utlCmdIpAddrGet(&item->value, &address) == 0) {
        utlParamValueError(context, number, param, item);
        return 0;
    }
    return utlParamStoreWord(context, record, param, item, address);
}

// Type 36 after the keyword rule: an IPv6 or IPv4 range.
int32_t ipRangeParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       const utlCmdItemT *item)
{
    utlTokenT first;
    utlTokenT second;
    const bool two = tokenSplit_f(&item->value, '-', &first, &second);
    uint8_t lower[IPV6_ADDRESS_BYTES_f];
    if (ipv6Get_f(&first, lower)) {
        uint8_t pair[2][IPV6_ADDRESS_BYTES_f];
        if (!two || !ipv6Get_f(&second, pair[0]) ||
            std::memcmp(lower, pair[0], IPV6_ADDRESS_BYTES_f) >= 0) {
            utlParamValueError(context, UTL_PARAM_MSG_BAD_IP_OR_KEYWORD, param, item, UTL_PARAM_SHOWN_ADDRESS);
            return 0;
        }
        std::memcpy(pair[1], lower, IPV6_ADDRESS_BYTES_f);
        return utlParamStore(context, record, param, 1, pair, IPV6_ADDRESS_BYTES_f, UTL_CMD_OP_EQUAL);
    }
    uint32_t words[RANGE_WORDS_f] = {};
    words[RANGE_FAMILY_f] = FAMILY_IPV4_RANGE_f;
    if (utlParamHasValue(item)) {
        uint32_t addresses[2] = {};
        const uint32_t count = ipv4RangeRead_f(context, param, item, addresses);
        if (count == 0) {
            return 0;
        }
        words[RANGE_LOWER_f] = addresses[0];
        if (count == 2) {
            words[RANGE_UPPER_f] = addresses[1];
        }
    }
    return utlParamStore(context, record, param, 1, words, RANGE_STORED_SIZE_f, UTL_CMD_OP_EQUAL);
}

// Type 35's address with an optional "/" length: IPv6 first, then IPv4.
bool ipPrefixRead_f(const cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item,
                    ipAnyT *out)
{
    utlTokenT address;
    utlTokenT length;
    const bool slash = tokenSplit_f(&item->value, '/', &address, &length);
    uint32_t prefix = 0;
    if (ipv6Get_f(&address, out->address)) {
        out->family = FAMILY_IPV6_f;
        if (!slash) {
            return true;
        }
        if (utlCmdNumberGet(&length, &prefix) == 0) {
            utlCmdParamError(context, UTL_PARAM_MSG_LIST_BAD_CHARACTER, utlParamTextIpv6Prefix_g);
            return false;
        }
        if (prefix > IPV6_PREFIX_MAX_f) {
            utlCmdParamError(context, UTL_PARAM_MSG_TOO_HIGH, utlParamTextIpv6Prefix_g, IPV6_PREFIX_MAX_f);
            return false;
        }
        out->ipv6Length = prefix;
        return true;
    }
    uint32_t ipv4 = 0;
    if (utlCmdIpAddrGet(&address, &ipv4) == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_IP_OR_KEYWORD, param, item);
        return false;
    }
    std::memcpy(out->address, &ipv4, sizeof ipv4);
    out->family = FAMILY_IPV4_f;
    if (!slash) {
        return true;
    }
    if (utlCmdNumberGet(&length, &prefix) == 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_BAD_CIDR, utlCmdParamName(param));
        return false;
    }
    if (prefix > CIDR_MAX_f) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_HIGH, utlParamTextCidr_g, CIDR_MAX_f);
        return false;
    }
    out->ipv4Length = prefix;
    return true;
}

}  // namespace

int32_t utlParamMac(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    uint8_t mac[6];
    if (utlCmdMacAddrGet(&item->value, mac) == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_MAC, param, item);
        return 0;
    }
    return utlParamStore(context, record, param, 1, mac, sizeof mac, item->op);
}

int32_t utlParamIp(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                   utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    return ipv4Parse_f(context, record, param, item, UTL_PARAM_MSG_BAD_IP);
}

int32_t utlParamX121(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                     utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    // The stored record is 12 bytes: the digit count and the packed digits.
    struct {
        uint32_t count;
        uint8_t digits[8];
    } stored{};
    static_assert(sizeof stored == 12);
    utlCmdX121T x121{};
    if (utlCmdX121Get(&item->value, &x121) == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_X121, param, item);
        return 0;
    }
    stored.count = x121.count;
    std::memcpy(stored.digits, x121.digits, sizeof stored.digits);
    return utlParamStore(context, record, param, 1, &stored, sizeof stored, item->op);
}

int32_t utlParamIpOrKeyword(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    int32_t result = 0;
    if (utlParamKeywordStored(context, record, param, item, UTL_PARAM_MSG_BAD_IP_OR_KEYWORD, UTL_PARAM_SHOWN,
                              &result)) {
        return result;
    }
    return ipv4Parse_f(context, record, param, item, UTL_PARAM_MSG_BAD_IP_OR_KEYWORD);
}

int32_t utlParamIpWildcard(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    uint32_t pair[2] = {};
    if (utlCmdIpWildcardGet(&item->value, &pair[0], &pair[1]) == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_IP, param, item);
        return 0;
    }
    return utlParamStore(context, record, param, 1, pair, sizeof pair, item->op);
}

int32_t utlParamIpRange(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStore(context, record, param, 0, nullptr, 0, UTL_CMD_OP_EQUAL);
    }
    uint32_t addresses[2] = {};
    const uint32_t count = ipv4RangeRead_f(context, param, item, addresses);
    if (count == 0) {
        return 0;
    }
    return utlParamStore(context, record, param, 1, addresses, count * sizeof addresses[0], UTL_CMD_OP_EQUAL);
}

int32_t utlParamIpCidr(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    utlTokenT address;
    utlTokenT length;
    const bool slash = tokenSplit_f(&item->value, '/', &address, &length);
    uint32_t pair[2] = {0, LENGTH_NONE_f};
    if (utlCmdIpAddrGet(&address, &pair[0]) == 0 || (slash && utlCmdNumberGet(&length, &pair[1]) == 0)) {
        utlCmdParamError(context, UTL_PARAM_MSG_BAD_CIDR, utlCmdParamName(param));
        return 0;
    }
    if (slash && pair[1] > CIDR_MAX_f) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_HIGH, utlParamTextCidr_g, CIDR_MAX_f);
        return 0;
    }
    return utlParamStore(context, record, param, 1, pair, sizeof pair, item->op);
}

int32_t utlParamIpAny(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                      utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    utlTokenT before;
    utlTokenT after;
    if (tokenSplit_f(&item->value, '-', &before, &after)) {
        return utlParamIpRangeOrKeyword(context, record, param, item);
    }
    ipAnyT out{};
    out.ipv4Length = LENGTH_NONE_f;
    out.ipv6Length = IPV6_PREFIX_LENGTH_NONE;
    uint32_t value = 0;
    const utlParamKeywordT keyword = utlParamKeywordFirstReported(context, param, param->arg.keywords, item, &value,
                                                                  UTL_PARAM_MSG_BAD_IP_OR_KEYWORD, UTL_PARAM_SHOWN);
    if (keyword == utlParamKeywordT::REFUSED) {
        return 0;
    }
    if (keyword == utlParamKeywordT::FOUND) {
        out.keywordValue = value;
        out.family = FAMILY_KEYWORD_f;
        return utlParamStore(context, record, param, 1, &out, sizeof value, item->op);
    }
    if (!ipPrefixRead_f(context, param, item, &out)) {
        return 0;
    }
    const uint32_t size = out.family == FAMILY_IPV6_f ? IPV6_ADDRESS_BYTES_f : sizeof(uint32_t);
    return utlParamStore(context, record, param, 1, &out, size, item->op);
}

int32_t utlParamIpRangeOrKeyword(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 utlCmdItemT *item)
{
    uint32_t value = 0;
    const utlParamKeywordT keyword =
        utlParamHasValue(item) ? utlParamKeywordFirstReported(context, param, param->arg.keywords, item, &value,
                                                              UTL_PARAM_MSG_BAD_IP_OR_KEYWORD, UTL_PARAM_SHOWN_ADDRESS)
                               : utlParamKeywordT::NONE;
    if (keyword == utlParamKeywordT::REFUSED) {
        return 0;
    }
    if (keyword == utlParamKeywordT::FOUND) {
        // A keyword: the IPv4 record with family 5, its value in the first word.
        uint32_t words[RANGE_WORDS_f] = {};
        words[0] = value;
        words[RANGE_FAMILY_f] = FAMILY_IPV4_RANGE_f;
        return utlParamStore(context, record, param, 1, words, RANGE_STORED_SIZE_f, UTL_CMD_OP_EQUAL);
    }
    return ipRangeParse_f(context, record, param, item);
}

int32_t utlParamIpv6Prefix(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item)
{
    ipv6CmdPrefixLength_g = IPV6_PREFIX_LENGTH_NONE;
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    int32_t result = 0;
    if (utlParamKeywordStored(context, record, param, item, UTL_PARAM_MSG_BAD_IPV6, UTL_PARAM_SHOWN_WIDE, &result)) {
        return result;
    }
    utlTokenT address;
    utlTokenT length;
    const bool slash = tokenSplit_f(&item->value, '/', &address, &length);
    uint8_t bytes[IPV6_ADDRESS_BYTES_f];
    uint32_t prefix = IPV6_PREFIX_LENGTH_NONE;
    if (!ipv6Get_f(&address, bytes) ||
        (slash && (utlCmdNumberGet(&length, &prefix) == 0 || prefix > IPV6_PREFIX_MAX_f))) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_IPV6, param, item, UTL_PARAM_SHOWN_WIDE);
        return 0;
    }
    ipv6CmdPrefixLength_g = prefix;
    return utlParamStore(context, record, param, 1, bytes, sizeof bytes, item->op);
}
