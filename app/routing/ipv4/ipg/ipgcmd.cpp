// The IP command parameter block, its initialiser and item handler, and the
// IP module's numbered messages.
#include <array>
#include <cstdarg>
#include <cstring>
#include <strings.h>

#include "ipg.h"
#include "ipgcmd.h"
#include "ipgip.h"
#include "swi.h"
#include "utlmsg.h"

ipCmdParamsT ipCmd_g;

namespace {

constexpr uint32_t FIRST_f = 256;
constexpr uint32_t LAST_f = 427;
constexpr uint32_t MSG_TWICE_f = 0;
constexpr uint32_t MSG_BAD_ADDRESS_f = 25;
constexpr uint32_t MSG_INVALID_ADDRESS_f = 294;
// The most characters of a refused value its message shows.
constexpr uint32_t SHOWN_VALUE_MAX_f = 32;
constexpr uint32_t MSG_BAD_LOGICAL_f = 320;
// A port list word without its host part is the port's display number.
constexpr uint32_t PORT_DISPLAY_MASK_f = 0xFFF;

struct textT {
    uint32_t number;
    const char *text;
};
// The module's own texts.
constexpr textT TEXTS_f[] = {
    {257, "Must specify %s"},
    {258, "Operation not available for %s"},
    {259, "Parameter%s required for %s interfaces"},
    {260, "Parameter%s invalid for %s interfaces"},
    {261, "Specified IP interface does not exist"},
    {262, "Interface type not known or not supported by IP module"},
    {263, "Interface is already attached to IP module"},
    {264, "%s already exists"},
    {265, "Specified IP address and netmask values are inconsistent"},
    {266, "%s not found"},
    {267, "The IP module is not enabled"},
    {268, "No matching %s found"},
    {271, "Internal Error: %s"},
    {272, "%s successfully deleted"},
    {273, "No more %s may be added"},
    {275, "%s successfully added"},
    {277, "EGP neighbour %I added"},
    {278, "EGP neighbour %I removed"},
    {281, "Source-routed IP packets will now be %s"},
    {282, "%s successfully updated"},
    {283, "%s is already enabled"},
    {284, "%s is already disabled"},
    {285, "IP address %I already assigned to another interface"},
    {286, "Interface not attached to IP module"},
    {287, "%s has been enabled"},
    {288, "%s has been disabled"},
    {289, "IP module configuration has been reset"},
    {290, "IP module has been reset"},
    {291, "%s not supported on %s interfaces"},
    {292, "There are no packets in the IP debug queue"},
    {293, "Network %I already used on another interface"},
    {294, "Invalid IP address %I"},
    {295, "Operation restricted to static ARPs only"},
    {298, "Invalid parameter combination. SOURCE and ACTION/POLICY/PRIORITY required,\r\n"
          "DESTINATION, SMASK, DMASK, ENTRY, SPORT, DPORT, PROTOCOL are optional"},
    {299, "Invalid parameter combination. FILTER and ENTRY required"},
    {302, "DESTINATION parameter must be defined for specified DMASK"},
    {303, "Specified address-mask pair(s) are incompatible"},
    {304, "The specified filter has already been defined"},
    {305, "Failed to add the specified pattern to filter list"},
    {307, "Specified pattern does not exist in the filter list"},
    {308, "Failed to delete the specified pattern from the filter list"},
    {309, "Specified filter is empty"},
    {310, "Protocol type must be specified for the given port"},
    {311, "For IP protocols other than TCP and UDP port numbers must not be specified"},
    {312, "Specified filter does not exist in the filter list"},
    {313, "Filter %u has not been defined"},
    {314, "SESSION must not be specified for protocols other than TCP"},
    {315, "IP address %I not valid as the default local address"},
    {316, "Specified ICMP type is incompatible with the ICMP code"},
    {317, "%s and %s parameters are only valid for ICMP protocol filter"},
    {318, "Invalid parameter combination. ACTION, POLICY and PRIORITY are mutually exclusive"},
    {319, "IP route already exists or not allowed by route filter"},
    {320, "Invalid IP logical interface number, must be between 0 and %u"},
    {322, "Unable to resolve host name to IP address"},
    {323, "No nameserver is defined, unable to perform hostname lookups"},
    {324, "Nameserver not responding"},
    {327, "Resolving host name \"%s\" to IP address"},
    {328, "Host name resolved to %I"},
    {335, "RIP entry for router's own interface is not allowed"},
    {336, "IP Route %s is %s"},
    {337, "Password longer than required, only first %u characters will be used"},
    {338, "Port value is invalid"},
    {339, "Invalid parameter combination"},
    {344, "Maximum domain specific name servers already exist"},
    {345, "Must add default name server before domain specific"},
    {346, "Cannot delete default name server while domain specific exists"},
    {347, "Cannot disable IP while VRRP is enabled"},
    {348, "Filter \"%u\" is in use by BGP Peer \"%I\""},
    {349, "Can not have more than %u %s entries"},
    {350, "The routing type filter only allows parameters\r\n TYPE, ACTION, ENTRY, SMASK and SOURCE"},
    {351, "Route map \"%s\" is in use by BGP Peer \"%I\""},
    {352, "Parameter \"%s\", Invalid characters found"},
    {353, "Invalid %s number, must be in singular value in the range [%u..%u]"},
    {354, "Regular Expression Conversion Failed"},
    {355, "Specified %s list has no entries"},
    {356, "Autonomous System Number cannot be same as Confederation Peer"},
    {357, "ROUTEMAP \"%s\" is used by the BGP Global Parameters"},
    {358, "ROUTEMAP \"%s\" is used by a %s %s"},
    {359, "%s %s already exist"},
    {360, "Dynamically configured name servers must be deleted first"},
    {361, "Dynamically configured name servers no longer in use"},
    {362, "Dynamically configured name servers deleted"},
    {363, "Can only have one upstream interface"},
    {364, "IGMPPROXY already %s"},
    {387, "IP address %I is the network or broadcast address of the interface"},
    {390, "%s must be greater than %s (%u)"},
    {391, "%s must be less than %s (%u)"},
    {392, "%s must be between %s (%u) and %s (%u)"},
    {393, "%s preference already set to %u"},
    {394, "IGMP is not enabled on this interface"},
    {395, "%s: %s"},
    {398, "IGMPSnooping Routermode must be IP"},
    {406, "The specified local interface does not exist"},
    {407, "Local interface cannot be deleted, in use by another protocol"},
    {408, "The mac address provided is the mac address %s"},
    {409, "The prefixlist %s entry with ID %u already exists, use SET IP PREFIXLIST to alter"},
    {410, "The prefixlist %s does not exist"},
    {411, "The prefixlist %s entry with ID %u does not exist"},
    {412, "The prefixlist %s has users and cannot be deleted"},
    {413, "Specified prefix address and mask length values are inconsistent"},
    {414, "Legal community number range is 1(0:1) to 4294967295(65535:65535)"},
    {418, "Route-map entries that have SET clauses must have an action of INCLUDE"},
    {419, "IGMPSnooping 'Fast Leave' was successfully set %k for VLAN%u"},
    {420, "IGMPSnooping 'Fast Leave' was successfully set %k for all vlans"},
    {421, "Cannot configure route out local interface"},
    {422, "%s is not enabled"},
    {424, "Filter type can not be changed"},
    {425, "Filter %u is not a %s type filter"},
    {426, "The routing type filter only allows parameters\r\n ACTION, ENTRY, SMASK and SOURCE"},
    {427, "The default local IP interface must have an assigned IP\r\naddress when configuring its parameters"},
};

constexpr std::array<const char *, LAST_f - FIRST_f + 1> table_f = [] {
    std::array<const char *, LAST_f - FIRST_f + 1> table{};
    for (const textT &entry : TEXTS_f)
        table[entry.number - FIRST_f] = entry.text;
    return table;
}();

}  // namespace

uint32_t ipgCmdValueWord(const void *value, uint32_t size)
{
    uint32_t word = 0;
    if (value != nullptr && size >= sizeof word)
        std::memcpy(&word, value, sizeof word);
    return word;
}

void ipgCmdValueText(char *target, uint32_t limit, const void *value, uint32_t size)
{
    uint32_t length = 0;
    const auto *bytes = static_cast<const char *>(value);
    while (bytes != nullptr && length < limit && length < size && bytes[length] != '\0') {
        target[length] = bytes[length];
        ++length;
    }
    target[length] = '\0';
}

void ipgMessagesInstall() { utlMsgModuleTableSet(IP_MODULE_ID, utlMsgTableT(table_f.data(), table_f.size())); }

void ipgCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, IP_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

void ipgCmdBadAddressTextMsg(const cmdContextT *context, const char *keyword, const char *text, uint32_t length)
{
    ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_ADDRESS_f, keyword, text, length, SHOWN_VALUE_MAX_f);
}

void ipgCmdBadAddressMsg(const cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item)
{
    ipgCmdBadAddressTextMsg(context, param->keyword + 1, item->value.strPt, item->value.length);
}

uint32_t ipgCmdAddressUsable(const cmdContextT *context, uint32_t address)
{
    if (address != 0 && address != 0xFFFFFFFF)
        return 1;
    ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_INVALID_ADDRESS_f, address, 0u);
    return 0;
}

int32_t ipgCmdItemOnce(const cmdContextT *context, const utlCmdParamT *param, uint8_t *seen)
{
    if (*seen != 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE_f, param->keyword + 1);
        return 0;
    }
    *seen = 1;
    return 1;
}

int32_t ipgCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    ipCmd_g = ipCmdParamsT{};
    ipCmd_g.filter = ipCmd_g.policyFilter = ipCmd_g.priorityFilter = IP_FILTER_NONE;
    ipCmd_g.multicast = 1;
    ipCmd_g.size = 1001;
    ipCmd_g.inverseArp = 1;
    ipCmd_g.dscpOverride = 0xFFFFFFFF;
    ipCmd_g.qualifier = 0xFFFFFFFF;
    ipCmd_g.srcRoute = 3;
    ipCmd_g.refreshArp = 1;
    ipCmd_g.port = 0xFFFFFFFF;
    return 1;
}

void ipgCmdContextInit(cmdContextT *context, uint32_t handle, uint32_t withInterface)
{
    ipgCmdParamsInit(context, nullptr);
    if (withInterface == 1)
        ipCmd_g.present[IP_P_INTERFACE] = 1;
    context->handle = handle;
}

int32_t ipgCmdParamsItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    const uint32_t id = param->id;
    if (id >= IP_CMD_PARAM_IDS)
        return 1;
    if (ipgCmdItemOnce(context, param, &ipCmd_g.present[id]) == 0)
        return 0;
    const bool given = present != 0 && value != nullptr;
    if (given)
        ipCmd_g.valued[id] = 1;
    if (!given || id > IP_CMD_PARAM_STORED_MAX)
        return 1;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (id) {
    case IP_P_INTERFACE:
    case IP_P_SECOND_INTERFACE: {
        uint32_t pair[2] = {0, 0};
        if (size >= sizeof pair)
            std::memcpy(pair, value, sizeof pair);
        if (pair[1] >= IP_LOG_INT_MAX && pair[1] != IP_CMD_NO_INTERFACE) {
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_LOGICAL_f, IP_LOG_INT_MAX - 1);
            return 0;
        }
        (id == IP_P_INTERFACE ? ipCmd_g.ifId : ipCmd_g.secondIfId) = pair[0];
        (id == IP_P_INTERFACE ? ipCmd_g.logNumber : ipCmd_g.secondLogNumber) = pair[1];
        return 1;
    }
    case IP_P_ADDRESS_TEXT:
        ipgCmdValueText(ipCmd_g.addressText, sizeof ipCmd_g.addressText - 1, value, size);
        return 1;
    case IP_P_DEBUG:
        ipCmd_g.number |= word;
        return 1;
    case IP_P_ICMPREPLYMSG:
    case IP_P_COUNTER:
        ipCmd_g.number = word;
        return 1;
    case IP_P_ETHERNET:
        if (size >= sizeof ipCmd_g.ethernet)
            std::memcpy(ipCmd_g.ethernet, value, sizeof ipCmd_g.ethernet);
        return 1;
    case IP_P_PORT: ipCmd_g.port = switchPortGetAbsPortNum(word & PORT_DISPLAY_MASK_f); return 1;
    case IP_P_TIMEOUT: ipCmd_g.timeout = word; return 1;
    case IP_P_SIZE: ipCmd_g.size = word; return 1;
    case IP_P_UDPPORT: ipCmd_g.udpPort = word; return 1;
    case IP_P_HOST:
        ipgCmdValueText(ipCmd_g.name, sizeof ipCmd_g.name - 1, value, size);
        ipCmd_g.nameLength = static_cast<uint32_t>(std::strlen(ipCmd_g.name));
        return 1;
    case IP_P_DOMAIN:
        ipgCmdValueText(ipCmd_g.domain, sizeof ipCmd_g.domain - 1, value, size);
        if (strcasecmp(ipCmd_g.domain, "ANY") == 0)
            ipCmd_g.domain[0] = '\0';
        return 1;
    case IP_P_SECONDARY: ipCmd_g.secondAddress = word; return 1;
    case IP_P_REFRESHARP: ipCmd_g.refreshArp = word; return 1;
    case IP_P_ARPWAITTIMEOUT:
    case IP_P_AUTONOMOUS:
    case IP_P_LOCAL:
    case IP_P_NUMBER:
        ipCmd_g.number = word;
        return 1;
    case IP_P_ARP:
    case IP_P_TRUSTED:
    case IP_P_ADDRESS:
    case IP_P_NAMESERVER:
    case IP_P_SECONDARYNAMESERVER:
    case IP_P_PRIMARY:
    case IP_P_EGP:
        ipCmd_g.address = word;
        return 1;
    case IP_P_MASK: ipCmd_g.mask = word; return 1;
    case IP_P_FILTER: ipCmd_g.filter = word; return 1;
    case IP_P_POLICYFILTER: ipCmd_g.policyFilter = word; return 1;
    case IP_P_PRIORITYFILTER: ipCmd_g.priorityFilter = word; return 1;
    case IP_P_METRIC: ipCmd_g.metric = word; return 1;
    case IP_P_OSPFMETRIC: ipCmd_g.ospfMetric = word; return 1;
    case IP_P_BROADCAST: ipCmd_g.broadcast = static_cast<uint8_t>(word); return 1;
    case IP_P_PROXYARP: ipCmd_g.proxyArp = static_cast<uint8_t>(word); return 1;
    case IP_P_GRATUITOUSARP: ipCmd_g.gratuitousArp = static_cast<uint8_t>(word); return 1;
    case IP_P_INVERSEARP: ipCmd_g.inverseArp = static_cast<uint8_t>(word); return 1;
    case IP_P_VJC: ipCmd_g.vjc = static_cast<uint8_t>(word); return 1;
    case IP_P_DIRECTEDBROADCAST: ipCmd_g.directedBroadcast = word; return 1;
    case IP_P_MULTICAST: ipCmd_g.multicast = word; return 1;
    case IP_P_FRAGMENT: ipCmd_g.fragment = word; return 1;
    case IP_P_IGMPPROXY: ipCmd_g.igmpProxy = word; return 1;
    case IP_P_SRCROUTE: ipCmd_g.srcRoute = word; return 1;
    case IP_P_DSCPOVERRIDE: ipCmd_g.dscpOverride = word; return 1;
    default:
        return 1;
    }
}
