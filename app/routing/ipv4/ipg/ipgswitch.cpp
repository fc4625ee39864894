// The switch instance layer's IPv4 operations as the IP module's switch
// table, installed when the unit starts the IP module, with the route
// table listening for the changes the switch refuses later.
#include "ipg.h"
#include "ipglower.h"
#include "ipgroutesw.h"
#include "swiip4.h"
#include "swiip4intf.h"

namespace {

uint32_t intfAdd_f(const uint8_t *mac, uint32_t vid, uint32_t address, uint32_t mask, uint32_t *hwHandle)
{
    return switchIp4IntfAdd(hwHandle, mac, vid, address, mask) != 0 ? 0 : 1;
}

uint32_t intfDelete_f(uint32_t, uint32_t address, uint32_t)
{
    return switchIp4IntfDelete(address) != 0 ? 0 : 1;
}

uint32_t intfAddressChange_f(uint32_t, uint32_t oldAddress, uint32_t oldMask, uint32_t address, uint32_t mask,
                             uint32_t ipIntIndex)
{
    return switchIp4IntfAddressChange(oldAddress, oldMask, address, mask, ipIntIndex) != 0 ? 0 : 1;
}

uint32_t prefixMask_f(uint32_t prefixLength)
{
    return prefixLength == 0 ? 0 : prefixLength >= 32 ? 0xFFFFFFFF : ~(0xFFFFFFFFu >> prefixLength);
}

uint32_t defRouteAdd_f(const ipgSwitchRouteT *route)
{
    return switchIp4DefRouteAdd(route->destination, prefixMask_f(route->prefixLength), route->nextHop, route->mac,
                                static_cast<uint8_t>(route->prefixLength), route->hwInterface,
                                static_cast<absPortNumT>(route->port), static_cast<uint8_t>(route->pending),
                                route->always1, route->route) != 0
               ? 0
               : 1;
}

uint32_t defRouteDelete_f(uint32_t destination, uint32_t mask, uint32_t nextHop)
{
    return switchIp4DefRouteDelete(destination, mask, nextHop) != 0 ? 0 : 1;
}

void routeDeleteAllDynamic_f() { switchIp4RouteDeleteAllDynamic(); }

// The switch has no operation of its own for the interface count or ICMP
// redirects: those slots stay empty.
constexpr ipgSwitchOpsT SWITCH_OPS_f{intfAdd_f,        intfDelete_f, intfAddressChange_f,     nullptr, defRouteAdd_f,
                                     defRouteDelete_f, nullptr,      routeDeleteAllDynamic_f, nullptr};

}  // namespace

const ipgSwitchOpsT *ipgSwitchLayerOps() { return &SWITCH_OPS_f; }

void ipgModuleStart()
{
    ipgSwitchOpsSet(&SWITCH_OPS_f);
    ipRouteSwitchRetryReset();
    switchIp4RouteFailedListenerSet(ipRouteSwitchFailed);
    ipgModuleInit();
}
