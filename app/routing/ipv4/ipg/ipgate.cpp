// IP interface state events, the IP module's stop and restart, and address
// assignment from a remote source (the DHCP client).
#include "bgp.h"
#include "ip.h"
#include "ipg.h"
#include "ipgflow.h"
#include "ipgigmp.h"
#include "ipgipint.h"
#include "ipgegp.h"
#include "ipgrip.h"
#include "ipgroute.h"
#include "log.h"
#include "ospfint.h"
#include "pim.h"
#include "vrrp.h"

namespace {

constexpr const char *SOURCE_f = "ipgate";
constexpr uint32_t LOG_TYPE_f = 6;
constexpr uint32_t LOG_SUBTYPE_f = 6;
constexpr uint32_t LOG_REFUSED_f = 5;
constexpr uint32_t LOG_ACCEPTED_f = 3;

void linkChange_f(uint32_t index, uint32_t linkUp, uint32_t type)
{
    ipIntT *ipInt = ipIntGet(index);
    // The interface tracks its link while its receive handlers are attached.
    if (ipInt == nullptr || ipIfIdType(ipInt->ifId) != type || ipInt->attached == 0)
        return;
    ipIntStateChange(ipInt, linkUp != 0 ? IP_INT_EVENT_UP : IP_INT_EVENT_DOWN, 0);
}

void logIntName_f(const ipLogIntT *logInt, char *name, uint32_t size)
{
    if (logInt != nullptr)
        ipLogIntNameGet(logInt, name, size);
    else
        name[0] = '\0';
}

ipLogIntT *logIntOf_f(interfaceIdT ifId, uint32_t number)
{
    ipLogIntT *logInt = nullptr;
    return ipLogIntGetByIfId(ifId, number, &logInt) != 0 ? logInt : nullptr;
}

void addressApply_f(ipLogIntT *logInt, uint32_t address, uint32_t mask)
{
    ipIntConfigT config{};
    ipLogIntConfigGet(logInt->ipInt, &config, logInt);
    config.address = address;
    config.mask = mask;
    ipLogIntModify(logInt, &config);
}

void gatewaySet_f(const ipLogIntT *logInt, uint32_t gateway)
{
    if (gateway == 0)
        return;
    // A default route a routing protocol learnt gives way to the one through the gateway.
    ipRouteT *old = ipRouteFind(0, 0, 0, 0, 0, 0, IP_TOS_ANY);
    if (old != nullptr && old->protocol != IP_PROTO_STATIC)
        ipRouteDelete(old);
    ipRouteAdd(0, 0, gateway, 1, IP_METRIC_NONE, logInt->ipInt->index, logInt->number, IP_PROTO_STATIC, 0,
               0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, IP_ROUTE_PARAM_REMOTE);
}

}  // namespace

void ipIntStateChange(ipIntT *ipInt, uint32_t event, uint32_t)
{
    if (ipInt == nullptr)
        return;
    ipInt->linkUp = event == IP_INT_EVENT_UP ? 1 : 0;
    if (event == IP_INT_EVENT_DOWN && ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH) {
        const ipgArpOpsT *arp = ipgArpOps();
        for (const ipLogIntT *logInt : ipInt->logInts) {
            if (logInt != nullptr && arp->deleteDynamicByLogInt != nullptr)
                arp->deleteDynamicByLogInt(ipInt->index, logInt->number);
        }
    }
    ipRipInterfaceEvent(ipInt->ifId, event == IP_INT_EVENT_UP       ? IP_RIP_EVENT_UP
                                     : event == IP_INT_EVENT_DOWN_REMOVE ? IP_RIP_EVENT_DOWN_WITHDRAW
                                                                         : IP_RIP_EVENT_DOWN);
    ospfIpIfStateChange(ipInt->ifId, event == IP_INT_EVENT_UP ? OSPF_IP_IF_UP : OSPF_IP_IF_DOWN, 0);
    bgpIpgInterfaceStatusChanged(ipInt, event == IP_INT_EVENT_UP ? BGP_IP_INTERFACE_UP : BGP_IP_INTERFACE_DOWN);
    const uint32_t type = ipIfIdType(ipInt->ifId);
    if ((event == IP_INT_EVENT_UP || event == IP_INT_EVENT_DOWN) && (type == IP_IF_TYPE_ETH || type == IP_IF_TYPE_VLAN))
        vrrpIpInterfaceStateChange(ipInt->ifId, ipInt->linkUp);
    igmpInterfaceStateChange(ipInt->index, ipInt->linkUp);
    pim4InterfaceStateChange(ipInt->index, ipInt->linkUp);
    if (event == IP_INT_EVENT_DOWN_REMOVE && ipInt->origin == IP_INT_ORIGIN_DYNAMIC) {
        ipIntDeleteDynamic(ipInt->mibIfIndex);
        return;
    }
    ipRouteRefreshByInterface(ipInt->index, 0xFFFFFFFF, ipInt->linkUp);
}

void ipIntEthLinkChange(uint32_t index, uint32_t linkUp) { linkChange_f(index, linkUp, IP_IF_TYPE_ETH); }

void ipIntVlanLinkChange(uint32_t index, uint32_t linkUp) { linkChange_f(index, linkUp, IP_IF_TYPE_VLAN); }

void ipModuleStop()
{
    bgpMainIpRoutingDisabled();
    ipRipStateCheck();
    ipEgpStop();
    ipLogIntStopAll();
    ipRouteCacheClear();
    ipRouteFlushNonStatic();
    const ipgArpOpsT *arp = ipgArpOps();
    if (arp->requestQueueFlush != nullptr)
        arp->requestQueueFlush();
}

void ipModuleRestart()
{
    ipLogIntStartAll();
    ipRipStateCheck();
    ipEgpStart();
    bgpMainIpRoutingEnabled();
}

void ipForwardingChange(uint32_t on)
{
    ipGlobal_g.forwarding = on;
    // A module that is not running only keeps the value for its next start.
    if (ipGlobal_g.enabled == 0)
        return;
    ipGlobal_g.enabled = 0;
    ipModuleStop();
    ipGlobal_g.enabled = 1;
    ipModuleRestart();
}

uint32_t ipRemoteAddressCheck(interfaceIdT ifId, uint32_t number, uint32_t address)
{
    ipLogIntT *logInt = logIntOf_f(ifId, number);
    if (logInt == nullptr || ipIsEnabled() == 0 || address == 0) {
        ipRemoteAddressIllegalLog(ifId, address);
        return 0;
    }
    if (ipGlobal_g.remoteAssign == 0) {
        char name[40];
        logIntName_f(logInt, name, sizeof name);
        logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_REFUSED_f, nullptr, 0, 0,
                           "Remote request to set %s IP to %I refused, feature is disabled", name, address, 0u);
        return 0;
    }
    return ipRemoteAddressAllowed(logInt, address);
}

void ipRemoteAddressIllegalLog(interfaceIdT ifId, uint32_t address)
{
    logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_REFUSED_f, nullptr, 0, 0,
                       "Illegal interface %x, cannot set requested IP %I", ifId, 8, address, 0u);
}

uint32_t ipRemoteAddressAllowed(const ipLogIntT *logInt, uint32_t address)
{
    char name[40];
    logIntName_f(logInt, name, sizeof name);
    if (logInt->ipInt == nullptr || logInt->ipInt->ifId == 0 || logInt->address != 0) {
        logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_REFUSED_f, nullptr, 0, 0,
                           "Interface %s nonexistant/numbered (%u/%I), cannot set IP %I", name,
                           logInt->ipInt != nullptr ? logInt->ipInt->index : 0, logInt->address, 0u, address, 0u);
        return 0;
    }
    if (ipAddressPtIsOwn(&address) != 0) {
        logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_REFUSED_f, nullptr, 0, 0,
                           "Remote request to set %s IP to %I refused, duplicate address", name, address, 0u);
        return 0;
    }
    return 1;
}

void ipRemoteAddressApply(ipLogIntT *logInt, uint32_t address, uint32_t mask, uint32_t gateway)
{
    addressApply_f(logInt, address, mask);
    logInt->remoteAssigned = 1;
    char name[40];
    logIntName_f(logInt, name, sizeof name);
    logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_ACCEPTED_f, nullptr, 0, 0,
                       "Remote request to set %s IP to %I accepted", name, address, 0u);
    gatewaySet_f(logInt, gateway);
}

void ipRemoteAddressTakeOff(ipLogIntT *logInt, uint32_t gateway)
{
    if (gateway != 0) {
        ipRouteT *route = ipRouteFind(0, 0, gateway, 0, 0, IP_PROTO_STATIC, IP_TOS_ANY);
        if (route != nullptr)
            ipRouteDelete(route);
    }
    addressApply_f(logInt, 0, 0);
    logInt->remoteAssigned = 0;
    char name[40];
    logIntName_f(logInt, name, sizeof name);
    logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_ACCEPTED_f, nullptr, 0, 0,
                       "Local request to reset %s IP accepted", name);
}

uint32_t ipRemoteAddressSet(interfaceIdT ifId, uint32_t number, uint32_t address, uint32_t mask, uint32_t gateway)
{
    if (ipRemoteAddressCheck(ifId, number, address) == 0)
        return 0;
    ipRemoteAddressApply(logIntOf_f(ifId, number), address, mask, gateway);
    return 1;
}

uint32_t ipLocalAddressReset(interfaceIdT ifId, uint32_t number, uint32_t gateway)
{
    ipLogIntT *logInt = logIntOf_f(ifId, number);
    if (logInt == nullptr || ipIsEnabled() == 0)
        return 0;
    if (logInt->remoteAssigned == 0) {
        ipRemoteNotRenumberedLog(ifId);
        return 0;
    }
    ipRemoteAddressTakeOff(logInt, gateway);
    return 1;
}

void ipRemoteNotRenumberedLog(interfaceIdT ifId)
{
    logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_REFUSED_f, nullptr, 0, 0,
                       "Interface %x is not renumbered, cannot reset IP address", ifId, 8);
}
