// How protocol rules are named: the protocol keywords of PROTOCOL= with the
// values they stand for, a value's parse from its hexadecimal digits, and
// the texts messages, displays and configuration lines give a rule.
#include <cctype>
#include <cstring>

#include "utlsprint.h"
#include "utlstr.h"
#include "vlanrule.h"

namespace {

// The token must not run past a keyword (IPX is not IP).
constexpr uint8_t WHOLE_TOKEN = 1;

// The hexadecimal text of each keyword, by its value.
constexpr const char *PROTOCOL_TEXTS[] = {
    "04",   "0E",   "4E",   "8E",   "E0",   "F0",   "FE",   "0800", "0801",       "0802",       "0803",      "0804",
    "0805", "0806", "0807", "0BAD", "5208", "6001", "6002", "6003", "6004",       "6005",       "6006",      "6007",
    "8035", "8038", "803D", "809B", "80D5", "80F3", "8137", "814C", "86DD",       "FFFF",       "080007809B", "00000080F3",
    "0000008137"};
constexpr uint32_t PROTOCOL_COUNT = sizeof PROTOCOL_TEXTS / sizeof PROTOCOL_TEXTS[0];

uint32_t hexDigit_f(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0
               ? static_cast<uint32_t>(c - '0')
               : static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
}

bool allHex_f(const char *text, uint32_t digits)
{
    for (uint32_t i = 0; i < digits; ++i) {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
            return false;
    }
    return true;
}

uint8_t byteAt_f(const char *text, uint32_t at)
{
    return static_cast<uint8_t>(hexDigit_f(text[at]) << 4 | hexDigit_f(text[at + 1]));
}

}  // namespace

// Searched in this order; the first keyword a token matches wins.
const utlKeywordT vlanProtocolKeywords_g[] = {
    {"\003SNA Path Control", WHOLE_TOKEN, 0, 0}, {"\007PROWAY-LAN", WHOLE_TOKEN, 0, 1},
    {"\003EIA-RS", WHOLE_TOKEN, 0, 2},           {"\003PROWAY", WHOLE_TOKEN, 0, 3},
    {"\011IPX 802.2", WHOLE_TOKEN, 0, 4},        {"\003NETBEUI", WHOLE_TOKEN, 0, 5},
    {"\003ISO CLNS IS", WHOLE_TOKEN, 0, 6},      {"\002IP", WHOLE_TOKEN, 0, 7},
    {"\004X.75 Internet", WHOLE_TOKEN, 0, 8},    {"\003NBS Internet", WHOLE_TOKEN, 0, 9},
    {"\004ECMA Internet", WHOLE_TOKEN, 0, 10},   {"\004Chaosnet", WHOLE_TOKEN, 0, 11},
    {"\004X.25 Level 3", WHOLE_TOKEN, 0, 12},    {"\003ARP", WHOLE_TOKEN, 0, 13},
    {"\003XNS Compat", WHOLE_TOKEN, 0, 14},      {"\003Banyan Systems", WHOLE_TOKEN, 0, 15},
    {"\003BBN Simnet", WHOLE_TOKEN, 0, 16},      {"\011DEC MOP Dump/Ld", WHOLE_TOKEN, 0, 17},
    {"\011DEC MOP Rem Cons", WHOLE_TOKEN, 0, 18}, {"\007DEC DECNET", WHOLE_TOKEN, 0, 19},
    {"\007DEC LAT", WHOLE_TOKEN, 0, 20},         {"\007DEC Diagnostic", WHOLE_TOKEN, 0, 21},
    {"\007DEC Customer", WHOLE_TOKEN, 0, 22},    {"\007DEC LAVC", WHOLE_TOKEN, 0, 23},
    {"\004RARP", WHOLE_TOKEN, 0, 24},            {"\007DEC LANBridge", WHOLE_TOKEN, 0, 25},
    {"\007DEC Encryption", WHOLE_TOKEN, 0, 26},  {"\003AppleTalk", WHOLE_TOKEN, 0, 27},
    {"\007IBM SNA", WHOLE_TOKEN, 0, 28},         {"\013AppleTalk AARP", WHOLE_TOKEN, 0, 29},
    {"\003IPX", WHOLE_TOKEN, 0, 30},             {"\004SNMP", WHOLE_TOKEN, 0, 31},
    {"\004IPv6", WHOLE_TOKEN, 0, 32},            {"\011IPX 802.3", WHOLE_TOKEN, 0, 33},
    {"\013ETHERTALK 2", WHOLE_TOKEN, 0, 34},     {"\015ETHERTALK 2 AARP", WHOLE_TOKEN, 0, 35},
    {"\010IPX SNAP", WHOLE_TOKEN, 0, 36},        {nullptr, 0, 0, 0}};

const char *vlanProtocolKeywordText(uint32_t value)
{
    return value < PROTOCOL_COUNT ? PROTOCOL_TEXTS[value] : nullptr;
}

uint32_t vlanProtocolNameFind(const char *hex, char *text)
{
    for (const utlKeywordT *keyword = vlanProtocolKeywords_g; keyword->name != nullptr; ++keyword) {
        if (utlStringCaseCompare(PROTOCOL_TEXTS[keyword->value], hex) == 0) {
            utlSnprint(text, VLAN_NAME_MAX, "%s", keyword->name + 1);
            return 1;
        }
    }
    utlSnprint(text, VLAN_NAME_MAX, "-");
    return 0;
}

uint32_t vlanProtocolValueParse(vlanAssocProtocolT *rule, uint32_t digits, const char *text)
{
    if (text == nullptr || (digits != 2 && digits != 4 && digits != 10) || std::strlen(text) < digits ||
        !allHex_f(text, digits))
        return 0;
    std::memset(rule->value, 0, sizeof rule->value);
    if (digits == 2) {
        rule->encapsulation = VLAN_ENCAP_SAP;
        rule->value[0] = byteAt_f(text, 0);
    } else if (digits == 4) {
        rule->value[0] = byteAt_f(text, 0);
        rule->value[1] = byteAt_f(text, 2);
        rule->encapsulation = rule->value[0] == 0xFF && rule->value[1] == 0xFF ? VLAN_ENCAP_NETWARERAW : VLAN_ENCAP_ETHII;
    } else {
        rule->encapsulation = VLAN_ENCAP_SNAP;
        for (uint32_t i = 0; i < VLAN_PROTOCOL_VALUE_SIZE; ++i)
            rule->value[i] = byteAt_f(text, 2 * i);
    }
    return 1;
}

void vlanProtocolValueText(const vlanAssocProtocolT *rule, char *text)
{
    const uint8_t *v = rule->value;
    switch (rule->encapsulation) {
    case VLAN_ENCAP_ETHII:
    case VLAN_ENCAP_NETWARERAW:
        utlSnprint(text, VLAN_PROTOCOL_TEXT_SIZE, "0x%x", static_cast<uint32_t>(v[0] << 8 | v[1]), 4u);
        break;
    case VLAN_ENCAP_SAP:
        utlSnprint(text, VLAN_PROTOCOL_TEXT_SIZE, "0x%x", static_cast<uint32_t>(v[0]), 2u);
        break;
    case VLAN_ENCAP_SNAP:
        utlSnprint(text, VLAN_PROTOCOL_TEXT_SIZE, "0x%x%x",
                   static_cast<uint32_t>(v[0]) << 24 | static_cast<uint32_t>(v[1]) << 16 |
                       static_cast<uint32_t>(v[2]) << 8 | v[3],
                   8u, static_cast<uint32_t>(v[4]), 2u);
        break;
    default:
        utlSnprint(text, VLAN_PROTOCOL_TEXT_SIZE, "-");
        break;
    }
}

uint32_t vlanProtocolRuleText(const vlanAssocProtocolT *rule, char *text)
{
    if (utlStringCaseCompare(rule->name, "-") != 0) {
        utlSnprint(text, VLAN_NAME_MAX, "%s", rule->name);
        return 1;
    }
    vlanProtocolValueText(rule, text);
    return 0;
}
