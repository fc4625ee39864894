// The parameters of the ping and trace commands: the command block, its
// store, the parsers of destinations, sources, the AppleTalk, IPX and
// OSI-CLNS addresses and the pattern, and the copy of the given parameters
// into a ping or trace record.
#include <array>
#include <cstring>

#include "ipgip.h"
#include "ipghost.h"
#include "ipv6.h"
#include "ipv6host.h"
#include "pingcmdint.h"
#include "utlparam.h"
#include "utlprint.h"
#include "utlstr.h"
#include "utlval.h"

namespace {

// The mask bit of each parameter, by its number.
constexpr std::array<uint32_t, PING_P_COUNT> MASK_f = [] {
    std::array<uint32_t, PING_P_COUNT> mask{};
    mask[PING_P_PING] = PING_M_PING;
    mask[PING_P_TRACE] = PING_M_TRACE;
    mask[PING_P_IPADDRESS] = PING_M_IPADDRESS;
    mask[PING_P_SIPADDRESS] = PING_M_SIPADDRESS;
    mask[PING_P_SOURCE] = PING_M_SOURCE;
    mask[PING_P_NUMBER] = PING_M_NUMBER;
    mask[PING_P_LENGTH] = PING_M_LENGTH;
    mask[PING_P_TIMEOUT] = PING_M_TIMEOUT;
    mask[PING_P_DELAY] = PING_M_DELAY;
    mask[PING_P_PATTERN] = PING_M_PATTERN;
    mask[PING_P_TOS] = PING_M_TOS;
    mask[PING_P_SCREENOUTPUT] = PING_M_SCREENOUTPUT;
    mask[PING_P_PORT] = PING_M_PORT;
    mask[PING_P_MAXTTL] = PING_M_MAXTTL;
    mask[PING_P_MINTTL] = PING_M_MINTTL;
    mask[PING_P_ADDRONLY] = PING_M_ADDRONLY;
    mask[PING_P_DEBUG] = PING_M_DEBUG;
    mask[PING_P_TOTALLY] = PING_M_TOTALLY;
    mask[PING_P_APPLEADDR] = PING_M_APPLEADDR;
    mask[PING_P_SAPPLEADDRESS] = PING_M_SAPPLEADDRESS;
    mask[PING_P_IPXADDR] = PING_M_IPXADDR;
    mask[PING_P_SIPXADDRESS] = PING_M_SIPXADDRESS;
    mask[PING_P_OSIADDR] = PING_M_OSIADDR;
    mask[PING_P_SOSIADDRESS] = PING_M_SOSIADDRESS;
    return mask;
}();

constexpr uint32_t APPLETALK_NETWORK_MAX_f = 0xFFFF;
constexpr uint32_t APPLETALK_NODE_MAX_f = 0xFF;
constexpr uint32_t IPX_NODE_DIGITS_f = 12;
constexpr uint32_t NSAP_MAX_f = 20;
// Messages show a value cut to this many characters.
constexpr uint32_t SHOWN_MAX_f = 20;

constexpr utlKeywordT PATTERN_NONE_f[] = {
    {"\001NONE", 1, 0, 0},
    {nullptr, 0, 0, 0},
};

pingCmdBlockT own_f{};

int32_t storeAddr_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    const utlCmdItemT *item, const pingCmdAddrT *address)
{
    if (record->store == nullptr)
        return 1;
    return record->store(context, param, 1, address, sizeof *address, item->op);
}

void valueError_f(const cmdContextT *context, uint32_t number, const utlCmdParamT *param, const utlCmdItemT *item)
{
    utlCmdParamError(context, number, utlCmdParamName(param), item->value.strPt, item->value.length,
                     SHOWN_MAX_f);
}

// The token as a NUL-terminated text; false when it does not fit.
bool tokenText_f(const utlTokenT *token, char *text, uint32_t size)
{
    if (token->length >= size)
        return false;
    std::memcpy(text, token->strPt, token->length);
    text[token->length] = '\0';
    return true;
}

// An IPv6 or a dotted IPv4 address.
bool ipAddressRead_f(const utlTokenT *token, pingCmdAddrT *out)
{
    char text[IPV6_ADDRESS_TEXT_MAX + 1];
    if (tokenText_f(token, text, sizeof text) && ipv6AddrFromString(text, out->address.ipv6) != 0) {
        out->type = PING_ADDR_IPV6;
        return true;
    }
    uint32_t address = 0;
    if (utlCmdIpAddrGet(token, &address) == 0)
        return false;
    out->type = PING_ADDR_IP;
    out->address.ipv4 = address;
    return true;
}

// The IPv6 host table's entry of a name (any case), nullptr when none.
const ipv6HostT *ipv6HostFind_f(const char *name)
{
    for (const ipv6HostT *host = ipv6HostTable_g; host != nullptr; host = host->next)
        if (utlStrCaseCmp(host->name, name) == 0)
            return host;
    return nullptr;
}

// The MIB interface index of the IP interface an "%interface" suffix
// names, PING_LINK_LOCAL_NONE when it names none.
uint32_t linkLocalIfIndex_f(const utlTokenT *name)
{
    uint32_t id = 0;
    uint32_t logical = 0;
    uint32_t ifIndex = 0;
    if (utlCmdInterfaceGet(name, &id, &logical, true) == 0 || ipIfIdToIfIndex(id, &ifIndex) != 0)
        return PING_LINK_LOCAL_NONE;
    return ifIndex;
}

int32_t hexDigit_f(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text before and after the first separator.
bool splitAt_f(const utlTokenT *token, char separator, utlTokenT *before, utlTokenT *after)
{
    const void *at = std::memchr(token->strPt, separator, token->length);
    if (at == nullptr)
        return false;
    const auto length = static_cast<uint32_t>(static_cast<const char *>(at) - token->strPt);
    *before = {token->strPt, length};
    *after = {token->strPt + length + 1, token->length - length - 1};
    return true;
}

// AppleTalk "network:node", both decimal.
bool appleTalkRead_f(const utlTokenT *token, pingAddrT *out)
{
    utlTokenT network{};
    utlTokenT node{};
    uint32_t networkValue = 0;
    uint32_t nodeValue = 0;
    if (!splitAt_f(token, ':', &network, &node) || utlCmdNumberGet(&network, &networkValue) == 0 ||
        utlCmdNumberGet(&node, &nodeValue) == 0 || networkValue > APPLETALK_NETWORK_MAX_f ||
        nodeValue > APPLETALK_NODE_MAX_f)
        return false;
    out->appletalk.network = static_cast<uint16_t>(networkValue);
    out->appletalk.node = static_cast<uint8_t>(nodeValue);
    return true;
}

// IPX "network:node": up to 8 hexadecimal digits, then the 12 of the node.
bool ipxRead_f(const utlTokenT *token, pingAddrT *out)
{
    utlTokenT network{};
    utlTokenT node{};
    if (!splitAt_f(token, ':', &network, &node) || utlCmdHexNumberGet(&network, &out->ipx.network) == 0 ||
        node.length != IPX_NODE_DIGITS_f)
        return false;
    for (uint32_t i = 0; i < sizeof out->ipx.node; ++i) {
        const int32_t high = hexDigit_f(node.strPt[2 * i]);
        const int32_t low = hexDigit_f(node.strPt[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out->ipx.node[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

// An OSI-CLNS NSAP: pairs of hexadecimal digits, "." allowed between them.
bool nsapRead_f(const utlTokenT *token, pingAddrT *out)
{
    uint32_t digits = 0;
    uint8_t byte = 0;
    for (uint32_t i = 0; i < token->length; ++i) {
        const char c = token->strPt[i];
        if (c == '.' && digits % 2 == 0)
            continue;
        const int32_t value = hexDigit_f(c);
        if (value < 0 || digits / 2 >= NSAP_MAX_f)
            return false;
        byte = static_cast<uint8_t>(byte << 4 | value);
        if (++digits % 2 == 0)
            out->osi.nsap[digits / 2 - 1] = byte;
    }
    if (digits == 0 || digits % 2 != 0)
        return false;
    out->osi.length = static_cast<uint8_t>(digits / 2);
    return true;
}

}  // namespace

pingCmdBlockT *pingCmdBlock(cmdContextT *context)
{
    static_assert(sizeof(pingCmdBlockT) <= 2048, "the command block fits a command's work buffer");
    return cmdValuesOf(context, &own_f);
}

int32_t pingCmdBlockClear(cmdContextT *context, const utlCmdRecordT *)
{
    *pingCmdBlock(context) = pingCmdBlockT{};
    return 1;
}

int32_t pingCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t)
{
    pingCmdBlockT *block = pingCmdBlock(context);
    const uint32_t id = param->id;
    if (id >= PING_P_COUNT) {
        pingMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PING_MSG_INTERNAL);
        return 0;
    }
    if (block->isGiven[id] != 0) {
        pingMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PING_MSG_TWICE, utlCmdParamName(param));
        return 0;
    }
    block->isGiven[id] = 1;
    block->given |= MASK_f[id];
    pingCmdAddrT *address = nullptr;
    switch (id) {
    case PING_P_IPADDRESS:
        address = &block->destination;
        break;
    case PING_P_SIPADDRESS:
    case PING_P_SOURCE:
        address = &block->source;
        break;
    case PING_P_APPLEADDR:
    case PING_P_IPXADDR:
    case PING_P_OSIADDR:
        address = &block->otherDestination;
        break;
    case PING_P_SAPPLEADDRESS:
    case PING_P_SIPXADDRESS:
    case PING_P_SOSIADDRESS:
        address = &block->otherSource;
        break;
    case PING_P_PATTERN:
        block->patternNone = present == 0 ? 1 : 0;
        break;
    default:
        break;
    }
    if (address != nullptr) {
        if (present != 0 && value != nullptr && size == sizeof *address)
            std::memcpy(address, value, sizeof *address);
    } else if (present != 0 && value != nullptr && size >= sizeof(uint32_t)) {
        std::memcpy(&block->value[id], value, sizeof(uint32_t));
    }
    return 1;
}

uint32_t pingHostTableLookup(const char *name)
{
    uint32_t address = 0;
    return ipHostTableFind(name, &address) != 0 ? address : 0;
}

int32_t pingDestParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                      utlCmdItemT *item)
{
    const utlTokenT *text = &item->value;
    if (text->length > PING_HOST_NAME_MAX) {
        pingMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PING_MSG_HOST_NAME_LENGTH, PING_HOST_NAME_MAX);
        return 0;
    }
    if (pingCmdBlock(context)->isGiven[PING_P_IPADDRESS] != 0) {
        pingMsg(context->handle, UTL_MSG_SEVERITY_ERROR, PING_MSG_UNRECOGNISED, text->strPt, text->length,
                SHOWN_MAX_f);
        return 0;
    }
    pingLinkLocalIfIndex_g = PING_LINK_LOCAL_NONE;
    pingCmdAddrT destination{};
    utlTokenT address = *text;
    utlTokenT interface{};
    const bool scoped = splitAt_f(text, '%', &address, &interface);
    char name[PING_HOST_NAME_MAX + 1];
    tokenText_f(&address, name, sizeof name);
    const ipv6HostT *host = ipv6HostFind_f(name);
    if (host != nullptr) {
        destination.type = PING_ADDR_IPV6;
        std::memcpy(destination.address.ipv6, host->address, sizeof destination.address.ipv6);
        std::memcpy(destination.hostName, name, sizeof destination.hostName);
        pingLinkLocalIfIndex_g = host->ifIndex;
    } else if (ipAddressRead_f(&address, &destination) && (!scoped || destination.type == PING_ADDR_IPV6)) {
        if (scoped)
            pingLinkLocalIfIndex_g = linkLocalIfIndex_f(&interface);
    } else {
        // A name to look up: the IPv4 host table's address, or none yet (a
        // name-server lookup follows when the ping starts).
        destination = pingCmdAddrT{};
        destination.type = PING_ADDR_IP;
        tokenText_f(text, destination.hostName, sizeof destination.hostName);
        destination.address.ipv4 = pingHostTableLookup(destination.hostName);
    }
    return storeAddr_f(context, record, param, item, &destination);
}

int32_t pingSipAddressParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    pingCmdAddrT source{};
    if (!ipAddressRead_f(&item->value, &source)) {
        valueError_f(context, PING_MSG_BAD_IP, param, item);
        return 0;
    }
    return storeAddr_f(context, record, param, item, &source);
}

int32_t pingSourceParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item)
{
    pingCmdAddrT source{};
    if (!ipAddressRead_f(&item->value, &source)) {
        utlPrint(context->handle, "Error:Illegal input format for SOURCE parameter.\r\n");
        return 0;
    }
    return storeAddr_f(context, record, param, item, &source);
}

int32_t pingOtherAddrParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item)
{
    pingCmdAddrT address{};
    bool read = false;
    switch (param->id) {
    case PING_P_APPLEADDR:
    case PING_P_SAPPLEADDRESS:
        address.type = PING_ADDR_APPLETALK;
        read = appleTalkRead_f(&item->value, &address.address);
        break;
    case PING_P_IPXADDR:
    case PING_P_SIPXADDRESS:
        address.type = PING_ADDR_IPX;
        read = ipxRead_f(&item->value, &address.address);
        break;
    case PING_P_OSIADDR:
    case PING_P_SOSIADDRESS:
        address.type = PING_ADDR_OSI;
        read = nsapRead_f(&item->value, &address.address);
        break;
    default:
        break;
    }
    if (!read) {
        valueError_f(context, PING_MSG_BAD_VALUE, param, item);
        return 0;
    }
    return storeAddr_f(context, record, param, item, &address);
}

int32_t pingPatternParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item)
{
    const utlKeywordT *none = utlCmdKeywordMatch(&item->value, PATTERN_NONE_f);
    if (none != nullptr)
        return record->store != nullptr ? record->store(context, param, 0, nullptr, 0, item->op) : 1;
    utlTokenT digits = item->value;
    if (digits.length > 2 && digits.strPt[0] == '0' && (digits.strPt[1] == 'x' || digits.strPt[1] == 'X')) {
        digits.strPt += 2;
        digits.length -= 2;
    }
    uint32_t pattern = 0;
    if (utlCmdHexNumberGet(&digits, &pattern) == 0) {
        valueError_f(context, PING_MSG_BAD_VALUE, param, item);
        return 0;
    }
    return record->store != nullptr ? record->store(context, param, 1, &pattern, sizeof pattern, item->op) : 1;
}

uint32_t pingCmdFamilyCount(uint32_t given)
{
    uint32_t count = 0;
    for (const uint32_t family : {PING_FAMILY_APPLETALK, PING_FAMILY_IP, PING_FAMILY_IPX, PING_FAMILY_OSI})
        count += (given & family) != 0 ? 1 : 0;
    return count;
}

void pingCmdSettingsApply(const pingCmdBlockT *block, pingSessionT *session)
{
    const uint8_t *given = block->isGiven;
    if (given[PING_P_IPADDRESS] != 0) {
        const pingCmdAddrT &d = block->destination;
        session->type = d.type;
        session->destination = d.address;
        session->destinationIsIpv6 = d.type == PING_ADDR_IPV6 ? 1 : 0;
        session->destinationSet = d.type == PING_ADDR_IPV6 || d.address.ipv4 != 0 ? 1 : 0;
        std::memcpy(session->hostName, d.hostName, sizeof session->hostName);
    }
    if (block->otherDestination.type != PING_ADDR_NONE) {
        session->type = block->otherDestination.type;
        session->destination = block->otherDestination.address;
        session->destinationIsIpv6 = 0;
        session->destinationSet = 1;
        session->hostName[0] = '\0';
    }
    if (given[PING_P_SIPADDRESS] != 0) {
        const pingCmdAddrT &s = block->source;
        session->source = s.address;
        session->sourceIsIpv6 = s.type == PING_ADDR_IPV6 ? 1 : 0;
        // An IPv4 source of 0.0.0.0 lets the engine choose one again.
        session->sourceSet = s.type == PING_ADDR_IPV6 || s.address.ipv4 != 0 ? 1 : 0;
        session->sourceGiven = s.type == PING_ADDR_IP && s.address.ipv4 != 0 ? 1 : 0;
    }
    if (block->otherSource.type != PING_ADDR_NONE) {
        session->source = block->otherSource.address;
        session->sourceIsIpv6 = 0;
        session->sourceSet = 1;
        session->sourceGiven = 1;
    }
    if (given[PING_P_NUMBER] != 0)
        session->number = block->value[PING_P_NUMBER];
    if (given[PING_P_LENGTH] != 0)
        session->length = static_cast<uint16_t>(block->value[PING_P_LENGTH]);
    if (given[PING_P_TIMEOUT] != 0)
        session->timeout = static_cast<uint16_t>(block->value[PING_P_TIMEOUT]);
    if (given[PING_P_DELAY] != 0)
        session->delay = block->value[PING_P_DELAY];
    if (given[PING_P_TOS] != 0)
        session->tos = static_cast<uint16_t>(block->value[PING_P_TOS]);
    if (given[PING_P_PATTERN] != 0) {
        session->patternNotSet = block->patternNone != 0 ? 1 : 0;
        session->pattern = block->patternNone != 0 ? 0 : block->value[PING_P_PATTERN];
    }
    if (given[PING_P_SCREENOUTPUT] != 0)
        session->screenOutput = static_cast<uint16_t>(block->value[PING_P_SCREENOUTPUT]);
    if ((block->given & ~(PING_M_PING | PING_M_TRACE)) != 0)
        session->modified = 1;
}

void traceCmdSettingsApply(const pingCmdBlockT *block, traceSessionT *session)
{
    const uint8_t *given = block->isGiven;
    // Only the IPv4 word or the IPv6 bytes of an address are copied; the
    // rest of the trace address stays clear.
    const auto copy = [](traceAddrT *to, const pingCmdAddrT &from) {
        *to = traceAddrT{};
        if (from.type == PING_ADDR_IPV6)
            std::memcpy(to->ipv6, from.address.ipv6, sizeof to->ipv6);
        else
            to->ipv4 = from.address.ipv4;
    };
    if (given[PING_P_IPADDRESS] != 0) {
        const pingCmdAddrT &d = block->destination;
        session->destinationFamily = d.type == PING_ADDR_IPV6 ? TRACE_FAMILY_IPV6 : TRACE_FAMILY_IPV4;
        copy(&session->destination, d);
        session->destinationSet = d.type == PING_ADDR_IPV6 || d.address.ipv4 != 0 ? 1 : 0;
        std::memcpy(session->hostName, d.hostName, sizeof session->hostName);
    }
    if (given[PING_P_SOURCE] != 0) {
        const pingCmdAddrT &s = block->source;
        session->sourceFamily = s.type == PING_ADDR_IPV6 ? TRACE_FAMILY_IPV6 : TRACE_FAMILY_IPV4;
        copy(&session->source, s);
        // SOURCE=0.0.0.0 leaves the choice of source to the trace again.
        session->sourceGiven = s.type == PING_ADDR_IPV6 || s.address.ipv4 != 0 ? 1 : 0;
    }
    if (given[PING_P_NUMBER] != 0)
        session->number = static_cast<uint16_t>(block->value[PING_P_NUMBER]);
    if (given[PING_P_TIMEOUT] != 0)
        session->timeout = static_cast<uint16_t>(block->value[PING_P_TIMEOUT]);
    if (given[PING_P_TOS] != 0)
        session->tos = static_cast<uint16_t>(block->value[PING_P_TOS]);
    if (given[PING_P_PORT] != 0)
        session->port = static_cast<uint16_t>(block->value[PING_P_PORT]);
    if (given[PING_P_MINTTL] != 0)
        session->minimumTtl = static_cast<uint16_t>(block->value[PING_P_MINTTL]);
    if (given[PING_P_MAXTTL] != 0)
        session->maximumTtl = static_cast<uint16_t>(block->value[PING_P_MAXTTL]);
    if (given[PING_P_ADDRONLY] != 0)
        session->addressOnly = static_cast<uint16_t>(block->value[PING_P_ADDRONLY]);
    if (given[PING_P_SCREENOUTPUT] != 0)
        session->screenOutput = static_cast<uint16_t>(block->value[PING_P_SCREENOUTPUT]);
    if ((block->given & ~(PING_M_PING | PING_M_TRACE)) != 0)
        session->modified = 1;
}
