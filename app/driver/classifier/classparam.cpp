// The classifier commands' parameters: the keyword tables, one descriptor
// table shared by CREATE, SET and SHOW (DESTROY takes only CLASSIFIER), and
// the store callback that reads each value into the parsed block, refusing
// a bad value with the message that names it.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "cmd.h"
#include "ipgfilt.h"
#include "ipgfiltcmdint.h"
#include "utlmsg.h"
#include "utlval.h"
#include "vlan.h"

classCmdParamsT classCmdParams_g{};

namespace {

using namespace utlCmdRow;

// Common messages.
constexpr uint32_t MSG_TWICE = 0;
constexpr uint32_t MSG_SYNTAX = 6;
constexpr uint32_t MSG_BAD_DECIMAL = 15;
constexpr uint32_t MSG_TOO_LOW = 16;
constexpr uint32_t MSG_TOO_HIGH = 17;
constexpr uint32_t MSG_BAD_HEX = 18;
constexpr uint32_t MSG_HEX_TOO_HIGH = 20;
constexpr uint32_t MSG_TOO_LONG = 22;
constexpr uint32_t MSG_BAD_MAC = 24;
constexpr uint32_t MSG_BAD_IP = 25;
constexpr uint32_t MSG_UNKNOWN = 31;
constexpr uint32_t MSG_NEITHER = 33;
constexpr uint32_t MSG_EXCLUSIVE = 46;
constexpr uint32_t MSG_NOT_FOUND = 61;
// Module 100.
constexpr uint32_t MSG_PROTOCOL_DIGITS = 256;

constexpr uint32_t VID_MAX = 4094;
constexpr uint32_t PORT_MAX = 65535;
constexpr uint32_t DSCP_MAX = 63;
constexpr uint32_t L5BYTE_OFFSET_MAX = 37;
constexpr uint32_t EIPBYTE_OFFSET_MAX = 65;
constexpr uint32_t BYTE_MAX = 0xFF;
constexpr uint32_t ALL_ONES = 0xFFFFFFFF;

// The pseudo-protocols, by the value of their keyword.
constexpr uint32_t PROTOCOL_ANY = 0xFFFF;

}  // namespace

const utlKeywordT classMacTypeKeywords_g[] = {
    {"\003L2UCAST", EXACT, 0, CLASS_MACTYPE_L2UCAST},
    {"\003L2MCAST", EXACT, 0, CLASS_MACTYPE_L2MCAST},
    {"\003L2BCAST", EXACT, 0, CLASS_MACTYPE_L2BCAST},
    {"\003ANY", EXACT, 0, ALL_ONES},
    {nullptr, 0, 0, 0},
};

const utlKeywordT classEthFormatKeywords_g[] = {
    {"\010802.2-TAGGED", EXACT, 0, CLASS_ETHFORMAT_8022_TAGGED},
    {"\010802.2-UNTAGGED", EXACT, 0, CLASS_ETHFORMAT_8022_UNTAGGED},
    {"\007ETHII-TAGGED", EXACT, 0, CLASS_ETHFORMAT_ETHII_TAGGED},
    {"\007ETHII-UNTAGGED", EXACT, 0, CLASS_ETHFORMAT_ETHII_UNTAGGED},
    {"\014NETWARERAW-TAGGED", EXACT, 0, CLASS_ETHFORMAT_NETWARERAW_TAGGED},
    {"\014NETWARERAW-UNTAGGED", EXACT, 0, CLASS_ETHFORMAT_NETWARERAW_UNTAGGED},
    {"\006SNAP-TAGGED", EXACT, 0, CLASS_ETHFORMAT_SNAP_TAGGED},
    {"\006SNAP-UNTAGGED", EXACT, 0, CLASS_ETHFORMAT_SNAP_UNTAGGED},
    // The formats PROTOCOL selects alone (FFFF, a SNAP header), tagged or
    // not, as saved lines name them.
    {"\005802.2", EXACT, 0, CLASS_ETHFORMAT_8022},
    {"\005ETHII", EXACT, 0, CLASS_ETHFORMAT_ETHII},
    {"\012NETWARERAW", EXACT, 0, CLASS_ETHFORMAT_NETWARERAW},
    {"\004SNAP", EXACT, 0, CLASS_ETHFORMAT_SNAP},
    {"\003ANY", EXACT, 0, ALL_ONES},
    {nullptr, 0, 0, 0},
};

const utlKeywordT classIpProtocolKeywords_g[] = {
    {"\003TCP", EXACT, 0, 6},  {"\003UDP", EXACT, 0, 17},       {"\004ICMP", EXACT, 0, 1},
    {"\004IGMP", EXACT, 0, 2}, {"\004OSPF", EXACT, 0, 89},      {"\003NONTCPUDP", EXACT, 0, 0},
    {"\003ANY", EXACT, 0, ALL_ONES}, {nullptr, 0, 0, 0},
};

const utlKeywordT classTcpFlagKeywords_g[] = {
    {"\003URG", EXACT, 0, CLASS_TCP_FLAG_URG}, {"\003ACK", EXACT, 0, CLASS_TCP_FLAG_ACK},
    {"\003RST", EXACT, 0, CLASS_TCP_FLAG_RST}, {"\003SYN", EXACT, 0, CLASS_TCP_FLAG_SYN},
    {"\003FIN", EXACT, 0, CLASS_TCP_FLAG_FIN}, {"\003ANY", EXACT, 0, CLASS_TCP_FLAG_ANY},
    {nullptr, 0, 0, 0},
};

const utlKeywordT classIpxSocketKeywords_g[] = {
    {"\003NCP", EXACT, 0, 0x451},  {"\003SAP", EXACT, 0, 0x452},    {"\003RIP", EXACT, 0, 0x453},
    {"\003NNB", EXACT, 0, 0x455},  {"\004DIAG", EXACT, 0, 0x456},   {"\004NLSP", EXACT, 0, 0x9001},
    {"\006IPXWAN", EXACT, 0, 0x9004}, {"\003ANY", EXACT, 0, ALL_ONES}, {nullptr, 0, 0, 0},
};

const utlKeywordT classIgmpTypeKeywords_g[] = {
    {"\005QUERY", EXACT, 0, 0x11},          {"\004V1REPORT", EXACT, 0, 0x12},
    {"\005DVMRP", EXACT, 0, 0x13},          {"\005PIMV1", EXACT, 0, 0x14},
    {"\006CTRACE", EXACT, 0, 0x15},         {"\004V2REPORT", EXACT, 0, 0x16},
    {"\007V2LEAVE", EXACT, 0, 0x17},        {"\017MCTRACERESPONSE", EXACT, 0, 0x1E},
    {"\007MCTRACE", EXACT, 0, 0x1F},        {"\004V3REPORT", EXACT, 0, 0x22},
    {"\010MRADVERT", EXACT, 0, 0x30},       {"\007MRSOLICIT", EXACT, 0, 0x31},
    {"\007MRTERMINATION", EXACT, 0, 0x32},  {"\003ANY", EXACT, 0, ALL_ONES},
    {nullptr, 0, 0, 0},
};

// The PROTOCOL keywords; the value indexes the texts below.
const utlKeywordT classProtocolKeywords_g[] = {
    {"\003SNA Path Control", EXACT, 0, 0},  {"\007PROWAY-LAN", EXACT, 0, 1},
    {"\003EIA-RS", EXACT, 0, 2},            {"\006PROWAY", EXACT, 0, 3},
    {"\010IPX 802.2", EXACT, 0, 4},         {"\003NETBEUI", EXACT, 0, 5},
    {"\003ISO CLNS IS", EXACT, 0, 6},       {"\010IP EthII", EXACT, 0, 7},
    {"\003X.75 Internet", EXACT, 0, 8},     {"\003NBS Internet", EXACT, 0, 9},
    {"\003ECMA Internet", EXACT, 0, 10},    {"\003Chaosnet", EXACT, 0, 11},
    {"\003X.25 Level 3", EXACT, 0, 12},     {"\003ARP", EXACT, 0, 13},
    {"\003XNS Compat", EXACT, 0, 14},       {"\003Banyan Systems", EXACT, 0, 15},
    {"\003BBN Simnet", EXACT, 0, 16},       {"\011DEC MOP Dump/Ld", EXACT, 0, 17},
    {"\011DEC MOP Rem Cdons", EXACT, 0, 18}, {"\006DEC DECNET", EXACT, 0, 19},
    {"\006DEC LAT", EXACT, 0, 20},          {"\006DEC Diagnostic", EXACT, 0, 21},
    {"\006DEC Customer", EXACT, 0, 22},     {"\007DEC LAVC", EXACT, 0, 23},
    {"\004RARP", EXACT, 0, 24},             {"\007DEC LANBridge", EXACT, 0, 25},
    {"\006DEC Encryption", EXACT, 0, 26},   {"\013AppleTalk AARP", EXACT, 0, 29},
    {"\004AppleTalk", EXACT, 0, 27},        {"\005IBM SNA", EXACT, 0, 28},
    {"\011IPX EthII", EXACT, 0, 30},        {"\004SNMP", EXACT, 0, 31},
    {"\004IPV6 ETHII", EXACT, 0, 32},       {"\020ETHERTALK 2 AARP", EXACT, 0, 34},
    {"\013ETHERTALK 2", EXACT, 0, 33},      {"\010IPX SNAP", EXACT, 0, 35},
    {"\010IPX 802.3", EXACT, 0, 36},        {"\004IPV6", EXACT, 0, 39},
    {"\002IP", EXACT, 0, 37},               {"\003IPX", EXACT, 0, 38},
    {"\003ANY", EXACT, 0, PROTOCOL_ANY},    {nullptr, 0, 0, 0},
};

const char *const classProtocolTexts_g[] = {
    "04",   "0E",   "4E",   "8E",   "E0",   "F0",   "FE",   "0800", "0801", "0802", "0803", "0804", "0805", "0806",
    "0807", "0BAD", "5208", "6001", "6002", "6003", "6004", "6005", "6006", "6007", "8035", "8038", "803D", "809B",
    "80D5", "80F3", "8137", "814C", "86DD", "080007809B", "00000080F3", "0000008137", "FFFF", "-2", "-3", "-4",
};

namespace {

// A token of the value text.
utlTokenT token_f(const char *text, uint32_t length)
{
    return utlTokenT{text, length};
}

bool equalsNoCase_f(const utlTokenT &token, const char *word)
{
    const size_t length = std::strlen(word);
    if (token.length != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(token.strPt[i])) != word[i])
            return false;
    }
    return true;
}

void error_f(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle),
                 utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, CLASS_MODULE_ID, number), arguments);
    va_end(arguments);
}

const char *name_f(const utlCmdParamT *param)
{
    return utlCmdKeywordText(param->keyword);
}

// A decimal number min..max; false after the message.
bool decimal_f(const cmdContextT *context, const char *name, const utlTokenT &token, uint32_t min, uint32_t max,
               uint32_t *out)
{
    uint32_t value = 0;
    if (token.length > 10 || utlCmdNumberGet(&token, &value) == 0) {
        error_f(context, MSG_BAD_DECIMAL, name, token.strPt, token.length);
        return false;
    }
    if (value < min) {
        error_f(context, MSG_TOO_LOW, name, min);
        return false;
    }
    if (value > max) {
        error_f(context, MSG_TOO_HIGH, name, max);
        return false;
    }
    *out = value;
    return true;
}

// A hex number up to max; false after the message.
bool hex_f(const cmdContextT *context, const char *name, const utlTokenT &token, uint32_t max, uint32_t *out)
{
    uint32_t value = 0;
    if (token.length > 8 || utlCmdHexNumberGet(&token, &value) == 0) {
        error_f(context, MSG_BAD_HEX, name, token.strPt, token.length);
        return false;
    }
    if (value > max) {
        error_f(context, MSG_HEX_TOO_HIGH, name, max, max > 0xFFFF ? 8 : max > 0xFF ? 4 : 2);
        return false;
    }
    *out = value;
    return true;
}

// A keyword of the table, or a number through `number`; false after the message.
template <typename numberT>
bool keywordOr_f(const utlTokenT &token, const utlKeywordT *table, uint32_t *out, numberT number)
{
    if (const utlKeywordT *keyword = utlCmdKeywordMatch(&token, table); keyword != nullptr) {
        *out = keyword->value;
        return true;
    }
    return number(out);
}

bool keyword_f(const cmdContextT *context, const char *name, const utlTokenT &token, const utlKeywordT *table,
               uint32_t *out)
{
    const utlKeywordT *keyword = utlCmdKeywordMatch(&token, table);
    if (keyword == nullptr) {
        error_f(context, MSG_UNKNOWN, name, token.strPt, token.length);
        return false;
    }
    *out = keyword->value;
    return true;
}

bool mac_f(const cmdContextT *context, const char *name, const utlTokenT &token, uint8_t out[6])
{
    if (utlCmdMacAddrGet(&token, out) == 0) {
        error_f(context, MSG_BAD_MAC, name, token.strPt, token.length);
        return false;
    }
    return true;
}

// VLAN: a VID 1..4094 or the name of an existing VLAN.
bool vlan_f(const cmdContextT *context, const utlTokenT &token, classCmdParamsT *p)
{
    bool digits = token.length > 0;
    for (uint32_t i = 0; i < token.length; ++i)
        digits = digits && std::isdigit(static_cast<unsigned char>(token.strPt[i])) != 0;
    uint32_t vid = 0;
    if (digits && !decimal_f(context, "VLAN", token, 1, VID_MAX, &vid))
        return false;
    if (!digits && token.length > CLASS_VLAN_NAME_MAX) {
        error_f(context, MSG_TOO_LONG, "VLAN", CLASS_VLAN_NAME_MAX);
        return false;
    }
    char text[CLASS_VLAN_NAME_MAX + 1] = {};
    std::memcpy(text, token.strPt, token.length);
    vid = vlanGetVidByNameOrId(text);
    if (vid == 0) {
        char named[CLASS_VLAN_NAME_MAX + 8];
        std::snprintf(named, sizeof named, "VLAN=%s", text);
        error_f(context, MSG_NOT_FOUND, named);
        return false;
    }
    std::memcpy(p->vlanName, text, sizeof p->vlanName);
    p->value[CLASS_P_VLAN] = vid;
    return true;
}

// PROTOCOL: a keyword (a pseudo-protocol or a named protocol's text) or 2, 4 or 10 hex digits.
bool protocol_f(const cmdContextT *context, const utlTokenT &token, classCmdParamsT *p)
{
    const char *text = nullptr;
    if (const utlKeywordT *keyword = utlCmdKeywordMatch(&token, classProtocolKeywords_g); keyword != nullptr) {
        if (keyword->value == PROTOCOL_ANY) {
            p->any[CLASS_P_PROTOCOL] = 1;
            return true;
        }
        text = classProtocolTexts_g[keyword->value];
    }
    char digits[CLASS_PROTOCOL_TEXT_MAX + 1] = {};
    if (text == nullptr) {
        if (token.length != 2 && token.length != 4 && token.length != 10) {
            error_f(context, MSG_PROTOCOL_DIGITS, "PROTOCOL", "1, 2 or 5 byte");
            return false;
        }
        for (uint32_t i = 0; i < token.length; ++i) {
            if (std::isxdigit(static_cast<unsigned char>(token.strPt[i])) == 0) {
                error_f(context, MSG_BAD_HEX, "PROTOCOL", token.strPt, token.length);
                return false;
            }
            digits[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(token.strPt[i])));
        }
        text = digits;
    }
    std::snprintf(p->protocol, sizeof p->protocol, "%s", text);
    p->protocolLength = static_cast<uint32_t>(std::strlen(p->protocol));
    return true;
}

// IPDADDR, IPSADDR: IPv4 with an optional /M (none is 32), or IPv6 with a
// prefix length (none is 128, above 128 is cut to 128).
bool address_f(const cmdContextT *context, const char *name, const utlTokenT &token, classIpAddrValueT *out)
{
    char text[64] = {};
    if (token.length >= sizeof text) {
        error_f(context, MSG_BAD_IP, name, token.strPt, token.length);
        return false;
    }
    std::memcpy(text, token.strPt, token.length);
    char *slash = std::strchr(text, '/');
    uint32_t prefix = 0xFFFFFFFF;
    if (slash != nullptr) {
        *slash = '\0';
        const utlTokenT length = token_f(slash + 1, static_cast<uint32_t>(std::strlen(slash + 1)));
        if (length.length == 0 || length.length > 5 || utlCmdNumberGet(&length, &prefix) == 0) {
            error_f(context, MSG_BAD_IP, name, token.strPt, token.length);
            return false;
        }
    }
    *out = classIpAddrValueT{};
    if (utlCmdIpv4TextGet(text, out->address) != 0) {
        if (prefix == 0xFFFFFFFF)
            prefix = 32;
        if (prefix > 32) {
            error_f(context, MSG_TOO_HIGH, "/CIDR", 32u);
            return false;
        }
        out->family = 4;
        out->ipv4PrefixLength = prefix;
        out->ipv4Mask = prefix == 0 ? 0 : 0xFFFFFFFFu << (32 - prefix);
        return true;
    }
    if (utlCmdIpv6TextGet(text, out->address) != 0) {
        out->family = 6;
        out->ipv6PrefixLength = prefix == 0xFFFFFFFF || prefix > 128 ? 128 : prefix;
        return true;
    }
    error_f(context, MSG_BAD_IP, name, token.strPt, token.length);
    return false;
}

// A port or a range lo-hi.
bool port_f(const cmdContextT *context, const char *name, const utlTokenT &token, uint32_t *low, uint32_t *high)
{
    uint32_t list[2] = {};
    uint32_t words = 0;
    const uint32_t code = utlCmdBoundedRangeListParse(&token, 0, PORT_MAX, list, 2, &words);
    // A number too large for a port, as against a malformed one.
    bool digits = code == UTL_CMD_LIST_BAD_NUMBER;
    for (uint32_t i = 0; digits && i < token.length; ++i)
        digits = std::isdigit(static_cast<unsigned char>(token.strPt[i])) != 0 || token.strPt[i] == '-';
    if (digits) {
        error_f(context, MSG_TOO_HIGH, name, PORT_MAX);
        return false;
    }
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, name, code);
        return false;
    }
    *low = list[0];
    *high = list[1];
    return true;
}

// IPDSCP: code points and ranges 0..63, or EF and AF1..AF4.
bool dscp_f(const cmdContextT *context, const utlTokenT &token, classCmdParamsT *p)
{
    static constexpr struct {
        const char *name;
        uint32_t points[3];
        uint32_t count;
    } NAMED[] = {{"EF", {46}, 1},          {"AF1", {10, 12, 14}, 3}, {"AF2", {18, 20, 22}, 3},
                 {"AF3", {26, 28, 30}, 3}, {"AF4", {34, 36, 38}, 3}};
    for (const auto &named : NAMED) {
        if (equalsNoCase_f(token, named.name)) {
            std::memcpy(p->dscp, named.points, sizeof named.points);
            p->dscpCount = named.count;
            return true;
        }
    }
    uint32_t ranges[2 * CLASS_DSCP_MAX] = {};
    uint32_t words = 0;
    const uint32_t code = utlCmdNumberListParse(&token, ranges, std::size(ranges), &words);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, "IPDSCP", code);
        return false;
    }
    p->dscpCount = 0;
    for (uint32_t w = 0; w < words; w += 2) {
        if (ranges[w + 1] > DSCP_MAX) {
            error_f(context, MSG_TOO_HIGH, "IPDSCP", DSCP_MAX);
            return false;
        }
        for (uint32_t v = ranges[w]; v <= ranges[w + 1] && p->dscpCount < CLASS_DSCP_MAX; ++v)
            p->dscp[p->dscpCount++] = v;
    }
    return true;
}

// TCPFLAGS: flag names joined by ",", each once; ANY alone.
bool flags_f(const cmdContextT *context, const utlTokenT &token, uint32_t *out)
{
    uint32_t flags = 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= token.length; ++i) {
        if (i < token.length && token.strPt[i] != ',')
            continue;
        const utlTokenT part = token_f(token.strPt + start, i - start);
        const utlKeywordT *keyword = utlCmdKeywordMatch(&part, classTcpFlagKeywords_g);
        if (keyword == nullptr || (flags & keyword->value) != 0) {
            error_f(context, MSG_UNKNOWN, "TCPFLAGS", part.strPt, part.length);
            return false;
        }
        flags |= keyword->value;
        start = i + 1;
    }
    if ((flags & CLASS_TCP_FLAG_ANY) != 0 && flags != CLASS_TCP_FLAG_ANY) {
        error_f(context, MSG_EXCLUSIVE, "ANY and the specified TCPFLAGS are");
        return false;
    }
    *out = flags;
    return true;
}

// L5BYTEnn, EIPBYTEnn: offset,value[,mask] packed as offset << 16 | value << 8 | mask.
bool byteMatch_f(const cmdContextT *context, const utlTokenT &token, bool layer5, uint32_t *out)
{
    const char *offsetName = layer5 ? "L5BYTE offset" : "EIPBYTE offset";
    const char *valueName = layer5 ? "L5BYTE value" : "EIPBYTE value";
    utlTokenT parts[3] = {};
    uint32_t count = 0;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= token.length; ++i) {
        if (i < token.length && token.strPt[i] != ',')
            continue;
        if (count == 3 || i == start) {
            count = 0;
            break;
        }
        parts[count++] = token_f(token.strPt + start, i - start);
        start = i + 1;
    }
    uint32_t offset = 0;
    uint32_t value = 0;
    uint32_t mask = BYTE_MAX;
    if (count < 2 || parts[0].length > 5 || utlCmdNumberGet(&parts[0], &offset) == 0 || parts[1].length > 8 ||
        utlCmdHexNumberGet(&parts[1], &value) == 0 ||
        (count == 3 && (parts[2].length > 8 || utlCmdHexNumberGet(&parts[2], &mask) == 0))) {
        error_f(context, MSG_SYNTAX, "Correct parameter format is decimalOffset,hexValue[,hexMask]");
        return false;
    }
    const uint32_t offsetMax = layer5 ? L5BYTE_OFFSET_MAX : EIPBYTE_OFFSET_MAX;
    if (offset > offsetMax) {
        error_f(context, MSG_TOO_HIGH, offsetName, offsetMax);
        return false;
    }
    if (value > BYTE_MAX || mask > BYTE_MAX) {
        error_f(context, MSG_HEX_TOO_HIGH, valueName, BYTE_MAX, 2);
        return false;
    }
    *out = offset << 16 | value << 8 | mask;
    return true;
}

bool isByteMatch_f(uint32_t id, uint32_t first)
{
    return id >= first && id < first + CLASS_BYTE_MATCHES;
}

// The parameters that take no ANY keyword.
bool takesAny_f(uint32_t id)
{
    return id != CLASS_P_CLASSIFIER && id != CLASS_P_MACDMASK && id != CLASS_P_MACSMASK && id != CLASS_P_L4DMASK &&
           id != CLASS_P_L4SMASK && !isByteMatch_f(id, CLASS_P_L5BYTE01) && !isByteMatch_f(id, CLASS_P_EIPBYTE01);
}

// CLASSIFIER of DESTROY and SHOW: a list of numbers and ranges, ALL or DYNAMIC.
bool ruleList_f(const cmdContextT *context, const utlTokenT &token, classCmdParamsT *p)
{
    if (equalsNoCase_f(token, "ALL")) {
        p->ruleKind = CLASS_RULES_ALL;
        return true;
    }
    if (equalsNoCase_f(token, "DYNAMIC")) {
        p->ruleKind = CLASS_RULES_DYNAMIC;
        return true;
    }
    const uint32_t code = utlCmdNumberListParse(&token, p->ruleList, std::size(p->ruleList), &p->ruleWords);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, "CLASSIFIER", code);
        return false;
    }
    p->ruleKind = CLASS_RULES_LIST;
    return true;
}

// Reads the value of one parameter into the block; false after the message.
bool value_f(const cmdContextT *context, const utlCmdParamT *param, const utlTokenT &token, classCmdParamsT *p)
{
    const uint32_t id = param->id;
    const char *name = name_f(param);
    uint32_t *value = &p->value[id];
    switch (id) {
    case CLASS_P_VLAN: return vlan_f(context, token, p);
    case CLASS_P_MACDADDR:
    case CLASS_P_MACSADDR: {
        uint8_t *mac = id == CLASS_P_MACDADDR ? p->macDAddr : p->macSAddr;
        static constexpr uint8_t ZERO[6] = {};
        if (!mac_f(context, name, token, mac))
            return false;
        if (std::memcmp(mac, ZERO, sizeof ZERO) == 0) {
            error_f(context, MSG_BAD_MAC, name, token.strPt, token.length);
            return false;
        }
        return true;
    }
    case CLASS_P_MACDMASK:
    case CLASS_P_MACSMASK: {
        uint8_t *mask = id == CLASS_P_MACDMASK ? p->macDMask : p->macSMask;
        static constexpr uint8_t ONES[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        if (!mac_f(context, name, token, mask))
            return false;
        if (std::memcmp(mask, ONES, sizeof ONES) == 0)
            p->any[id] = 1;
        return true;
    }
    case CLASS_P_MACTYPE: return keyword_f(context, name, token, classMacTypeKeywords_g, value);
    case CLASS_P_ETHFORMAT: return keyword_f(context, name, token, classEthFormatKeywords_g, value);
    case CLASS_P_PROTOCOL: return protocol_f(context, token, p);
    case CLASS_P_IPDADDR: return address_f(context, name, token, &p->dAddr);
    case CLASS_P_IPSADDR: return address_f(context, name, token, &p->sAddr);
    case CLASS_P_IPTOS: return decimal_f(context, name, token, 0, 7, value);
    case CLASS_P_IPDSCP: return dscp_f(context, token, p);
    case CLASS_P_IPPROTOCOL:
        if (const utlKeywordT *keyword = utlCmdKeywordMatch(&token, classIpProtocolKeywords_g); keyword != nullptr) {
            *value = keyword->value;
            return true;
        }
        if (uint32_t number = 0; utlCmdNumberGet(&token, &number) == 0 || token.length > 10) {
            error_f(context, MSG_NEITHER, name, token.strPt, token.length);
            return false;
        }
        return decimal_f(context, name, token, 0, 255, value);
    case CLASS_P_TCPDPORT: return port_f(context, name, token, &p->portLow[CLASS_PORT_TCPD], &p->portHigh[CLASS_PORT_TCPD]);
    case CLASS_P_TCPSPORT: return port_f(context, name, token, &p->portLow[CLASS_PORT_TCPS], &p->portHigh[CLASS_PORT_TCPS]);
    case CLASS_P_UDPDPORT: return port_f(context, name, token, &p->portLow[CLASS_PORT_UDPD], &p->portHigh[CLASS_PORT_UDPD]);
    case CLASS_P_UDPSPORT: return port_f(context, name, token, &p->portLow[CLASS_PORT_UDPS], &p->portHigh[CLASS_PORT_UDPS]);
    case CLASS_P_TCPFLAGS:
        if (!flags_f(context, token, value))
            return false;
        if (*value == CLASS_TCP_FLAG_ANY)
            p->any[id] = 1;
        return true;
    case CLASS_P_IPXDADDR:
        if (!hex_f(context, name, token, ALL_ONES, value))
            return false;
        if (*value == 0)
            p->any[id] = 1;
        return true;
    case CLASS_P_IPXDSOCKET:
    case CLASS_P_IPXSSOCKET:
        return keywordOr_f(token, classIpxSocketKeywords_g, value,
                           [&](uint32_t *out) { return hex_f(context, name, token, 0xFFFF, out); });
    case CLASS_P_L4DMASK:
    case CLASS_P_L4SMASK:
        if (!hex_f(context, name, token, 0xFFFF, value))
            return false;
        if (*value == 0) {
            error_f(context, MSG_BAD_HEX, name, token.strPt, token.length);
            return false;
        }
        if (*value == 0xFFFF)
            p->any[id] = 1;
        return true;
    case CLASS_P_VLANPRIORITY:
    case CLASS_P_INNERVLANPRIORITY: return decimal_f(context, name, token, 0, 7, value);
    case CLASS_P_INNERVLANID: return decimal_f(context, name, token, 1, VID_MAX, value);
    case CLASS_P_TPID:
    case CLASS_P_INNERTPID: return hex_f(context, name, token, 0xFFFF, value);
    case CLASS_P_ICMPCODE:
    case CLASS_P_ICMPTYPE: {
        const utlKeywordT *table = id == CLASS_P_ICMPCODE ? ipFilterIcmpCodeValues_g : ipFilterIcmpTypeValues_g;
        if (!keywordOr_f(token, table, value,
                         [&](uint32_t *out) { return decimal_f(context, name, token, 0, 255, out); }))
            return false;
        if (*value == IP_FILTER_PORT_ANY)
            p->any[id] = 1;
        return true;
    }
    case CLASS_P_IGMPTYPE:
        return keywordOr_f(token, classIgmpTypeKeywords_g, value,
                           [&](uint32_t *out) { return decimal_f(context, name, token, 0, 255, out); });
    default: break;
    }
    if (isByteMatch_f(id, CLASS_P_L5BYTE01))
        return byteMatch_f(context, token, true, value);
    if (isByteMatch_f(id, CLASS_P_EIPBYTE01))
        return byteMatch_f(context, token, false, value);
    return true;
}

}  // namespace

void classMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, CLASS_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

int32_t classCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = CLASS_MODULE_ID;
    classCmdParamsT &p = classCmdParams_g;
    p = classCmdParamsT{};
    p.value[CLASS_P_MACTYPE] = ALL_ONES;
    p.value[CLASS_P_ETHFORMAT] = ALL_ONES;
    std::memset(p.macDMask, 0xFF, sizeof p.macDMask);
    std::memset(p.macSMask, 0xFF, sizeof p.macSMask);
    p.ruleKind = CLASS_RULES_LIST;
    return 1;
}

int32_t classCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t)
{
    classCmdParamsT &p = classCmdParams_g;
    const uint32_t id = param->id;
    if (id >= CLASS_P_COUNT)
        return 0;
    if (p.given[id] != 0) {
        error_f(context, MSG_TWICE, name_f(param));
        return 0;
    }
    p.given[id] = 1;
    if (id == CLASS_P_CLASSIFIER) {
        if (param->type == T_DECIMAL) {
            if (present != 0 && value != nullptr)
                std::memcpy(&p.value[id], value, sizeof p.value[id]);
            return 1;
        }
        if (present == 0 || value == nullptr) {
            p.ruleKind = CLASS_RULES_NONE;
            return 1;
        }
        return ruleList_f(context, token_f(static_cast<const char *>(value), size), &p) ? 1 : 0;
    }
    if (present == 0 || value == nullptr)
        return 1;
    const utlTokenT token = token_f(static_cast<const char *>(value), size);
    if (takesAny_f(id) && equalsNoCase_f(token, "ANY")) {
        p.any[id] = 1;
        return 1;
    }
    return value_f(context, param, token, &p) ? 1 : 0;
}
