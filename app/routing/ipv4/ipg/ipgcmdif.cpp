// ADD, SET, DELETE, RESET, ENABLE, DISABLE and SHOW IP INTERFACE.
#include <cstring>

#include "ipgigmp.h"
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgcmd.h"
#include "ipgcmdint.h"
#include "ipgfilt.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "ipgroute.h"
#include "user.h"
#include "utlmsg.h"
#include "utlstr.h"
#include "utlval.h"
#include "vlan.h"
#include "vrrp.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_INVALID_INTERFACE_f = 4;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_NO_SUCH_INTERFACE_f = 261;
constexpr uint32_t MSG_ALREADY_ATTACHED_f = 263;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_INCONSISTENT_f = 265;
constexpr uint32_t MSG_NOT_ENABLED_f = 267;
constexpr uint32_t MSG_INTERNAL_f = 271;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_ADDRESS_TAKEN_f = 285;
constexpr uint32_t MSG_NOT_ATTACHED_f = 286;
constexpr uint32_t MSG_ENABLED_f = 287;
constexpr uint32_t MSG_DISABLED_f = 288;
constexpr uint32_t MSG_NOT_SUPPORTED_f = 291;
constexpr uint32_t MSG_NETWORK_TAKEN_f = 293;
constexpr uint32_t MSG_INVALID_ADDRESS_f = 294;
constexpr uint32_t MSG_NO_FILTER_f = 313;
constexpr uint32_t MSG_WRONG_FILTER_TYPE_f = 425;
constexpr uint32_t MSG_ONE_UPSTREAM_f = 363;
constexpr uint32_t MSG_PROXY_ALREADY_f = 364;
constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t WARNING_f = UTL_MSG_SEVERITY_WARNING;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;

constexpr const char *DHCP_CLIENT_EXISTS_f = "DHCP client for specified interface";
constexpr const char *DHCP_CLIENT_FAILED_f = "Failed to start DHCP client";
constexpr const char *SET_SETTINGS_f =
    "at least one of IPADDRESS, MASK, RMETRIC, OMETRIC, PROXYARP, INVERSEARP, VJC, FILTER, POFILTER, PRFILTER, "
    "SAMODE, SACACHE, MULTICAST, DIRECTEDBROADCAST, BROADCAST, FRAGMENT or IGMPPROXY";

bool isType_f(interfaceIdT ifId, uint32_t type) { return ipIfIdType(ifId) == type; }

// The address given as text: an IPv4 address, or "dhcp". False after a message.
bool addressTextRead_f(const cmdContextT *context, uint32_t *address, bool *dhcp)
{
    *dhcp = false;
    const char *text = ipCmd_g.addressText;
    if (utlStrCaseCmp(text, "dhcp") == 0) {
        *dhcp = true;
        *address = 0;
        return true;
    }
    const utlTokenT token{text, static_cast<uint32_t>(std::strlen(text))};
    if (utlCmdIpAddrGet(&token, address) != 0)
        return true;
    ipgCmdBadAddressTextMsg(context, "IPADDRESS", token.strPt, token.length);
    return false;
}

// Settings the interface type does not carry are dropped with a warning.
void typeChecks_f(const cmdContextT *context, interfaceIdT ifId, const char *vjcTypes)
{
    if (ipCmdGiven(IP_P_VJC) && ipCmd_g.vjc != 0 && !isType_f(ifId, IP_IF_TYPE_PPP) && !isType_f(ifId, 0x20)) {
        ipgCmdMsg(context, WARNING_f, MSG_NOT_SUPPORTED_f, "VJ compression", vjcTypes);
        ipCmd_g.present[IP_P_VJC] = 0;
        ipCmd_g.vjc = 0;
    }
    if (ipCmdGiven(IP_P_PROXYARP) && ipCmd_g.proxyArp != 0 && !isType_f(ifId, IP_IF_TYPE_ETH) &&
        !isType_f(ifId, IP_IF_TYPE_VLAN)) {
        ipgCmdMsg(context, WARNING_f, MSG_NOT_SUPPORTED_f, "Proxy ARP", "non-ETH");
        ipCmd_g.present[IP_P_PROXYARP] = 0;
    }
    const bool atmOrFr = isType_f(ifId, IP_IF_TYPE_ATM) || isType_f(ifId, IP_IF_TYPE_FR);
    if (ipCmdGiven(IP_P_INVERSEARP) && ipCmd_g.inverseArp != 0 && !atmOrFr) {
        ipgCmdMsg(context, WARNING_f, MSG_NOT_SUPPORTED_f, "Inverse ARP", "non-ATM/Frame Relay");
        ipCmd_g.inverseArp = 0;
    }
    if (ipCmdGiven(IP_P_INVERSEARP) && ipCmd_g.inverseArp == 0 && isType_f(ifId, IP_IF_TYPE_FR))
        ipCmd_g.inverseArp = 1;
}

// The address and mask a logical interface may take; false after a message.
bool addressChecks_f(const cmdContextT *context, uint32_t address, uint32_t mask, const ipLogIntT *self)
{
    if (ipAddrMaskIsValid(address, mask) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_INCONSISTENT_f);
        return false;
    }
    if (address == 0)
        return true;
    if (address == 0xFFFFFFFF ||
        (mask != 0xFFFFFFFF && ((address & mask) == address || (address | ~mask) == address))) {
        ipgCmdMsg(context, ERROR_f, MSG_INVALID_ADDRESS_f, address, 0);
        return false;
    }
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (logInt != self && logInt->address == address) {
            ipgCmdMsg(context, ERROR_f, MSG_ADDRESS_TAKEN_f, address, 0);
            return false;
        }
    }
    if (ipLogIntSubnetIsFree(address & mask, self) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NETWORK_TAKEN_f, address & mask, 0);
        return false;
    }
    return true;
}

// The logical interface the INTERFACE value names, or nullptr.
ipLogIntT *named_f()
{
    ipLogIntT *logInt = nullptr;
    if (ipCmd_g.ifId == IP_IF_ID_LOCAL)
        return ipLocalIntGet(ipCmd_g.logNumber, &logInt) != 0 ? logInt : nullptr;
    return ipLogIntGetByIfId(ipCmd_g.ifId, ipCmd_g.logNumber, &logInt) != 0 ? logInt : nullptr;
}

// The logical interface of ENABLE, DISABLE and RESET; nullptr after message 261.
ipLogIntT *existing_f(const cmdContextT *context)
{
    ipLogIntT *logInt = ipCmdValued(IP_P_INTERFACE) ? named_f() : nullptr;
    if (logInt == nullptr)
        ipgCmdMsg(context, ERROR_f, MSG_NO_SUCH_INTERFACE_f);
    return logInt;
}

// Copies the given settings into a configuration record.
void settingsApply_f(ipIntConfigT *config)
{
    if (ipCmdGiven(IP_P_METRIC))
        config->ripMetric = ipCmd_g.metric;
    if (ipCmdGiven(IP_P_OSPFMETRIC)) {
        const bool byDefault = ipCmd_g.ospfMetric == IP_CMD_OSPF_DEFAULT;
        config->ospfMetric = byDefault ? 1 : ipCmd_g.ospfMetric;
        config->ospfMetricSet = byDefault ? 0 : 1;
    }
    if (ipCmdGiven(IP_P_PROXYARP))
        config->proxyArp = ipCmd_g.proxyArp;
    if (ipCmdGiven(IP_P_GRATUITOUSARP))
        config->gratuitousArp = ipCmd_g.gratuitousArp;
    if (ipCmdGiven(IP_P_INVERSEARP))
        config->inverseArp = ipCmd_g.inverseArp;
    if (ipCmdGiven(IP_P_VJC))
        config->vjc = ipCmd_g.vjc;
    if (ipCmdGiven(IP_P_BROADCAST))
        config->broadcastOnes = ipCmd_g.broadcast;
    ipgCmdFiltersApply(config);
    if (ipCmdGiven(IP_P_DIRECTEDBROADCAST))
        config->directedBroadcast = ipCmd_g.directedBroadcast;
    if (ipCmdGiven(IP_P_MULTICAST))
        config->multicastMode = ipCmd_g.multicast;
    if (ipCmdGiven(IP_P_FRAGMENT))
        config->fragment = ipCmd_g.fragment;
}

// IGMPPROXY given: the direction set through IGMP; false after its refusal
// (a second upstream interface). The direction already in effect is told
// and counts as done.
bool igmpProxyApply_f(const cmdContextT *context, ipIntT *ipInt, uint32_t logicalNumber)
{
    if (!ipCmdGiven(IP_P_IGMPPROXY))
        return true;
    constexpr const char *NAMES[] = {"Off", "Upstream", "Downstream"};
    const uint32_t mode = ipCmd_g.igmpProxy;
    if (mode <= IGMP_PROXY_DOWNSTREAM && igmpProxyGet(ipInt) == mode) {
        ipgCmdMsg(context, ERROR_f, MSG_PROXY_ALREADY_f, NAMES[mode]);
        return true;
    }
    if (igmpProxySet(ipInt, logicalNumber, mode) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ONE_UPSTREAM_f);
        return false;
    }
    return true;
}

void ruleClose_f(const cmdContextT *context)
{
    utlPrint(static_cast<utlPrintHandleT>(context->handle), "%r\r\n\r\n", '-', 80);
}

}  // namespace

// Each filter named (other than NONE) must have entries and be of the
// kind its parameter applies: traffic, policy, priority.
bool ipgCmdFiltersValid(const cmdContextT *context)
{
    struct namedT {
        uint32_t filter;
        uint32_t type;
        const char *kind;
    };
    const namedT named[] = {
        {ipCmd_g.filter, IP_FILTER_TYPE_TRAFFIC, "traffic"},
        {ipCmd_g.policyFilter, IP_FILTER_TYPE_POLICY, "policy"},
        {ipCmd_g.priorityFilter, IP_FILTER_TYPE_PRIORITY, "priority"},
    };
    for (const namedT &one : named) {
        if (one.filter == IP_FILTER_NONE)
            continue;
        if (ipFilterExists(one.filter) == 0) {
            ipgCmdMsg(context, ERROR_f, MSG_NO_FILTER_f, one.filter);
            return false;
        }
        if (ipFilterTypeGet(one.filter) != one.type) {
            ipgCmdMsg(context, ERROR_f, MSG_WRONG_FILTER_TYPE_f, one.filter, one.kind);
            return false;
        }
    }
    return true;
}

void ipgCmdFiltersApply(ipIntConfigT *config)
{
    if (ipCmdGiven(IP_P_FILTER))
        config->filter = ipCmd_g.filter;
    if (ipCmdGiven(IP_P_POLICYFILTER))
        config->policyFilter = ipCmd_g.policyFilter;
    if (ipCmdGiven(IP_P_PRIORITYFILTER))
        config->priorityFilter = ipCmd_g.priorityFilter;
}

int32_t ipIntCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdValued(IP_P_INTERFACE) || !ipCmdValued(IP_P_ADDRESS_TEXT)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "INTERFACE and IPADDRESS");
        return 0;
    }
    uint32_t address = 0;
    bool dhcp = false;
    if (!addressTextRead_f(context, &address, &dhcp))
        return 0;
    const interfaceIdT ifId = ipCmd_g.ifId;
    if (ifId == IP_CMD_NO_INTERFACE || ifId == IP_IF_ID_LOCAL) {
        ipgCmdMsg(context, ERROR_f, MSG_INVALID_INTERFACE_f);
        return 0;
    }
    // IP runs only on VLANs that are configured, not on ones learned (GVRP).
    if (isType_f(ifId, IP_IF_TYPE_VLAN)) {
        const vlanKeyT key{"", ipIfIdNumber(ifId)};
        if (vlanIsStatic(&key) == 0) {
            ipgCmdMsg(context, ERROR_f, MSG_INVALID_INTERFACE_f);
            return 0;
        }
    }
    ipLogIntT *existing = nullptr;
    if (ipLogIntGetByIfId(ifId, ipCmd_g.logNumber, &existing) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_ATTACHED_f);
        return 0;
    }
    if (ipIntGetIndexByIfId(ifId) == 0 && ipIntIndexFind(ifId) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_MORE_f, "interfaces");
        return 0;
    }
    uint32_t mask = ipCmd_g.mask;
    if (!ipCmdGiven(IP_P_MASK))
        mask = ipAddressNaturalMask(address);
    if (!ipgCmdFiltersValid(context))
        return 0;
    if (!addressChecks_f(context, address, mask, nullptr))
        return 0;
    typeChecks_f(context, ifId, "non-PPP/X25T");
    if (dhcp && ipIntDhcpCount(ifId) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_EXISTS_f, DHCP_CLIENT_EXISTS_f);
        return 0;
    }
    ipIntConfigT config = ipIntConfigDefault(ifId, ipCmd_g.logNumber);
    config.address = address;
    config.mask = mask;
    config.proxyArp = isType_f(ifId, IP_IF_TYPE_ETH) ? 1 : 0;
    const bool atmOrFr = isType_f(ifId, IP_IF_TYPE_ATM) || isType_f(ifId, IP_IF_TYPE_FR);
    config.inverseArp = atmOrFr ? (isType_f(ifId, IP_IF_TYPE_ATM) && !ipCmdGiven(IP_P_INVERSEARP) ? 0
                                                                                                : ipCmd_g.inverseArp)
                                : 0;
    settingsApply_f(&config);
    ipLogIntT *logInt = nullptr;
    const uint32_t result = ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt);
    // A record that stays (started or not) has its client from now on; one
    // whose client cannot start stays unnumbered, and the command fails.
    const bool clientFailed = dhcp && logInt != nullptr && ipIntDhcpClientStart(logInt) == 0;
    if (clientFailed)
        ipgCmdMsg(context, ERROR_f, MSG_INTERNAL_f, DHCP_CLIENT_FAILED_f);
    switch (result) {
    case IP_ADD_NOT_ENABLED:
        ipgCmdMsg(context, WARNING_f, MSG_NOT_ENABLED_f);
        [[fallthrough]];
    case IP_ADD_STARTED:
        break;
    case IP_ADD_NO_INTERFACE:
        ipgCmdMsg(context, ERROR_f, MSG_INTERNAL_f, "Lower-layer interface specified not found");
        return 0;
    case IP_ADD_START_FAILED:
        // The record stays: it starts with a later ENABLE IP or link event.
        ipgCmdMsg(context, ERROR_f, MSG_INTERNAL_f, "Failed to start interface");
        return 0;
    case IP_ADD_NO_ROOM:
    default:
        ipgCmdMsg(context, ERROR_f, MSG_NO_MORE_f, "VLAN interfaces");
        return 0;
    }
    ipAddressCacheFlush();
    if (clientFailed)
        return 0;
    ipgCmdMsg(context, INFO_f, MSG_ADDED_f, "interface");
    if (logInt != nullptr && !igmpProxyApply_f(context, logInt->ipInt, logInt->number))
        return 0;
    return 1;
}

int32_t ipIntCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdGiven(IP_P_INTERFACE)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "INTERFACE");
        return 0;
    }
    bool anySetting = false;
    for (const uint8_t id : {IP_P_ADDRESS_TEXT, IP_P_MASK, IP_P_METRIC, IP_P_OSPFMETRIC, IP_P_PROXYARP,
                             IP_P_GRATUITOUSARP, IP_P_INVERSEARP, IP_P_VJC, IP_P_FILTER, IP_P_POLICYFILTER,
                             IP_P_PRIORITYFILTER, IP_P_BROADCAST, IP_P_DIRECTEDBROADCAST, IP_P_MULTICAST,
                             IP_P_FRAGMENT, IP_P_IGMPPROXY})
        anySetting = anySetting || ipCmdGiven(id);
    if (!anySetting) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, SET_SETTINGS_f);
        return 0;
    }
    if (!ipCmdValued(IP_P_INTERFACE)) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_SUCH_INTERFACE_f);
        return 0;
    }
    ipLogIntT *logInt = named_f();
    if (logInt == nullptr || logInt->ipInt == nullptr || logInt->ipInt->index == IP_INT_LOCAL_INDEX) {
        ipgCmdMsg(context, ERROR_f, MSG_NOT_ATTACHED_f);
        return 0;
    }
    if (!ipgCmdFiltersValid(context))
        return 0;
    typeChecks_f(context, logInt->ipInt->ifId, "non-PPP");
    ipIntConfigT config{};
    ipLogIntConfigGet(logInt->ipInt, &config, logInt);
    bool dhcp = false;
    if (ipCmdGiven(IP_P_ADDRESS_TEXT) || ipCmdGiven(IP_P_MASK)) {
        uint32_t address = config.address;
        if (ipCmdGiven(IP_P_ADDRESS_TEXT) && !addressTextRead_f(context, &address, &dhcp))
            return 0;
        // One DHCP logical interface per IP interface; the one that is
        // asks for DHCP again.
        if (dhcp && logInt->dhcp == 0 && ipIntDhcpCount(logInt->ipInt->ifId) != 0) {
            ipgCmdMsg(context, ERROR_f, MSG_EXISTS_f, DHCP_CLIENT_EXISTS_f);
            return 0;
        }
        uint32_t mask = ipCmdGiven(IP_P_MASK) ? ipCmd_g.mask
                        : ipCmdGiven(IP_P_ADDRESS_TEXT) ? ipAddressNaturalMask(address)
                                                        : config.mask;
        if (dhcp)
            address = mask = 0;
        if (!addressChecks_f(context, address, mask, logInt))
            return 0;
        ipLogIntT *local = ipLocalLogIntGet();
        if (local->address != 0 && local->address == logInt->address) {
            local->address = 0;
            ipgCmdMsg(context, INFO_f, 282, "Local interface IP address");
        }
        config.address = address;
        config.mask = mask;
    }
    if (!igmpProxyApply_f(context, logInt->ipInt, logInt->number))
        return 0;
    settingsApply_f(&config);
    ipLogIntModify(logInt, &config);
    // A new address ends the client; DHCP asked for again starts it afresh.
    if (ipCmdGiven(IP_P_ADDRESS_TEXT)) {
        ipIntDhcpClientStop(logInt);
        logInt->dhcp = 0;
        logInt->remoteAssigned = 0;
    }
    // A client that cannot start leaves the interface unnumbered.
    const bool clientFailed = dhcp && ipIntDhcpClientStart(logInt) == 0;
    if (clientFailed)
        ipgCmdMsg(context, ERROR_f, MSG_INTERNAL_f, DHCP_CLIENT_FAILED_f);
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    ipIntHeaderShow(out);
    ipIntRowShow(out, logInt);
    ruleClose_f(context);
    ipAddressCacheFlush();
    return clientFailed ? 0 : 1;
}

int32_t ipIntCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdValued(IP_P_INTERFACE)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "INTERFACE");
        return 0;
    }
    if (vrrpInterfaceInUse(ipCmd_g.ifId) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_INTERNAL_f, "Interface is in use by VRRP");
        return 0;
    }
    ipLogIntT *logInt = named_f();
    if (logInt == nullptr || logInt->ipInt == nullptr || logInt->ipInt->index == IP_INT_LOCAL_INDEX) {
        ipgCmdMsg(context, ERROR_f, MSG_NOT_ATTACHED_f);
        return 0;
    }
    ipLogIntT *local = ipLocalLogIntGet();
    if (local->address != 0 && local->address == logInt->address) {
        local->address = 0;
        ipgCmdMsg(context, INFO_f, 282, "Local interface IP address");
    }
    if (ipLogIntDelete(logInt) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_INTERNAL_f, "Failed to remove interface");
        ipAddressCacheFlush();
        return 0;
    }
    ipgCmdMsg(context, INFO_f, MSG_DELETED_f, "IP interface");
    ipAddressCacheFlush();
    return 1;
}

int32_t ipIntCmdReset(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    ipLogIntT *logInt = existing_f(context);
    if (logInt == nullptr)
        return 0;
    ipRouteTraverse3(ipRouteDeleteOnInterface, logInt->ipInt->index, logInt->number, 0);
    if (ipgArpOps()->deleteByLogIntKind != nullptr)
        ipgArpOps()->deleteByLogIntKind(logInt->ipInt->index, logInt->number, 3);
    ipgCountersClear(logInt);
    ipIntMulticastCountersClear(logInt->ipInt);
    ipAddressCacheFlush();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t ipIntCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    ipLogIntT *logInt = existing_f(context);
    if (logInt == nullptr)
        return 0;
    ipLogIntEnable(logInt);
    ipgCmdMsg(context, INFO_f, MSG_ENABLED_f, "IP interface");
    return 1;
}

int32_t ipIntCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    ipLogIntT *logInt = existing_f(context);
    if (logInt == nullptr)
        return 0;
    ipLogIntDisable(logInt);
    ipgCmdMsg(context, INFO_f, MSG_DISABLED_f, "IP interface");
    return 1;
}

int32_t ipIntCmdShow(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const bool counters = ipCmdGiven(IP_P_COUNTER);
    if (counters)
        ipIntCountersHeaderShow(out);
    else
        ipIntHeaderShow(out);
    if (ipCmdValued(IP_P_INTERFACE)) {
        ipLogIntT *logInt = named_f();
        if (logInt == nullptr) {
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_SUCH_INTERFACE_f);
            ruleClose_f(context);
            return 0;
        }
        if (counters)
            ipIntCountersRowShow(out, logInt);
        else if (logInt->ipInt->index == IP_INT_LOCAL_INDEX)
            ipIntLocalRowsShow(out, static_cast<int32_t>(logInt->number));
        else
            ipIntRowShow(out, logInt);
    } else if (counters) {
        for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
            if (logInt->ipInt->index != IP_INT_LOCAL_INDEX)
                ipIntCountersRowShow(out, logInt);
        }
    } else {
        ipIntLocalRowsShow(out, -1);
        for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next)
            ipIntRowShow(out, logInt);
    }
    ruleClose_f(context);
    if (ipIsEnabled() == 0)
        ipgCmdMsg(context, WARNING_f, MSG_NOT_ENABLED_f);
    return 1;
}
