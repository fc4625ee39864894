// Logical interfaces whose address is learnt by DHCP: the client's
// hand-over of a lease (address, mask, default route through the gateway),
// and the client started and stopped as such an interface is made, changed
// and deleted.
#include "dhcp.h"
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgipint.h"
#include "ipgroute.h"
#include "log.h"

namespace {

constexpr const char *SOURCE_f = "ipgate";
constexpr uint32_t LOG_TYPE_f = 6;
constexpr uint32_t LOG_SUBTYPE_f = 6;
constexpr uint32_t LOG_REFUSED_f = 5;
constexpr uint32_t CLIENT_PORT_f = 0;  // the client of a whole VLAN or Ethernet interface

ipLogIntT *dhcpLogIntOf_f(interfaceIdT ifId, uint32_t number)
{
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(ifId, number, &logInt) == 0 || logInt == nullptr || logInt->dhcp == 0)
        return nullptr;
    return logInt;
}

// A host address of a contiguous mask: neither its subnet's network nor
// its broadcast address (a host mask takes any address).
bool hostAddressFits_f(uint32_t address, uint32_t mask)
{
    if (address == 0 || address == IP_ADDRESS_BROADCAST || ipAddrMaskIsValid(address, mask) == 0)
        return false;
    return mask == 0xFFFFFFFF || ((address & mask) != address && (address | ~mask) != address);
}

// The default routes a lease put on the logical interface.
void learntDefaultsDelete_f(const ipLogIntT *logInt)
{
    for (;;) {
        const ipRouteTempListT *defaults = ipRouteCollect(0, 0, IP_PROTO_STATIC);
        ipRouteT *drop = nullptr;
        for (uint32_t i = 0; defaults != nullptr && i < defaults->count && drop == nullptr; ++i) {
            ipRouteT *route = defaults->routes[i];
            if (route->remoteAssigned != 0 && route->ipIntIndex == logInt->ipInt->index &&
                route->logIntNumber == logInt->number)
                drop = route;
        }
        if (drop == nullptr)
            return;
        ipRouteDelete(drop);
    }
}

}  // namespace

uint32_t ipIntDhcpAddressSet(interfaceIdT ifId, uint32_t number, uint32_t address, uint32_t mask, uint32_t gateway)
{
    ipLogIntT *logInt = dhcpLogIntOf_f(ifId, number);
    if (logInt == nullptr || ipIsEnabled() == 0 || !hostAddressFits_f(address, mask)) {
        ipRemoteAddressIllegalLog(ifId, address);
        return 0;
    }
    if (ipRemoteAddressAllowed(logInt, address) == 0)
        return 0;
    if (ipLogIntSubnetIsFree(address & mask, logInt) == 0) {
        char name[40];
        ipLogIntNameGet(logInt, name, sizeof name);
        logMessageGenerate(SOURCE_f, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_REFUSED_f, nullptr, 0, 0,
                           "Remote request to set %s network to %I refused, network in use by another interface",
                           name, address & mask, 0u);
        return 0;
    }
    learntDefaultsDelete_f(logInt);
    ipRemoteAddressApply(logInt, address, mask, gateway);
    // Datagrams classified while the interface waited are looked at afresh.
    ipAddressCacheFlush();
    return 1;
}

uint32_t ipIntDhcpAddressReset(interfaceIdT ifId, uint32_t number, uint32_t)
{
    // A lease ends whether or not IP runs: its address must not outlive it
    // into the next ENABLE IP.
    ipLogIntT *logInt = dhcpLogIntOf_f(ifId, number);
    if (logInt == nullptr)
        return 0;
    if (logInt->remoteAssigned == 0) {
        ipRemoteNotRenumberedLog(ifId);
        return 0;
    }
    // The lease's own default routes go, an operator's through the same
    // gateway stays.
    learntDefaultsDelete_f(logInt);
    ipRemoteAddressTakeOff(logInt, 0);
    ipAddressCacheFlush();
    return 1;
}

uint32_t ipIntDhcpClientStart(ipLogIntT *logInt)
{
    // Without a client the interface is no DHCP one: it stays unnumbered.
    logInt->dhcp = 1;
    if (logInt->ipInt == nullptr || dhcpClientStart(logInt->ipInt->index, logInt->number, CLIENT_PORT_f) == 0)
        logInt->dhcp = 0;
    return logInt->dhcp;
}

void ipIntDhcpClientStop(ipLogIntT *logInt)
{
    if (logInt->dhcp == 0 || logInt->ipInt == nullptr)
        return;
    dhcpClientStop(logInt->ipInt->index, logInt->number, CLIENT_PORT_f);
    // The lease goes with its client: what remains of it is the address the
    // caller replaces or deletes, and the default route, deleted here.
    learntDefaultsDelete_f(logInt);
    logInt->remoteAssigned = 0;
}
