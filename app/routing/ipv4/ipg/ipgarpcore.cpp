// What ARP reads of the IP core: the interfaces' MAC addresses, the router's
// own addresses, and the settings and route table through the operations
// the IP core installs.
#include "if_table.h"
#include "ipgarpint.h"

namespace {

constexpr uint32_t WAIT_TIMEOUT_DEFAULT = 1;

uint32_t on_f()
{
    return 1;
}

uint32_t off_f()
{
    return 0;
}

uint32_t waitTimeout_f()
{
    return WAIT_TIMEOUT_DEFAULT;
}

void noDefer_f(uint32_t, uint32_t, const char *) {}

ipRouteT *noRoute_f(uint32_t)
{
    return nullptr;
}

uint32_t noView_f(const ipRouteT *, ipArpRouteViewT *)
{
    return 0;
}

void noRouteCall_f(ipRouteT *) {}

constexpr ipArpCoreOpsT NO_CORE_f{on_f,      waitTimeout_f, on_f,          off_f,         noDefer_f,
                                  noRoute_f, noView_f,      noRouteCall_f, noRouteCall_f, noRouteCall_f};
const ipArpCoreOpsT *core_f = &NO_CORE_f;

}  // namespace

void ipArpCoreOpsSet(const ipArpCoreOpsT *ops)
{
    core_f = ops != nullptr ? ops : &NO_CORE_f;
}

const uint8_t *arpIntMac(const ipIntT *ipInt)
{
    const ifRecordT *record = ifRecordGet(ipInt->mibIfIndex);
    return record != nullptr ? record->ifPhysAddress : IP_ARP_ZERO_MAC;
}

bool arpForwardingEnabled()
{
    return core_f->forwardingEnabled() != 0;
}

bool arpHardwareAllowed()
{
    return core_f->anyFilterSet() == 0 && arpForwardingEnabled();
}

uint32_t arpWaitTimeoutGet()
{
    return core_f->waitTimeout();
}

uint32_t arpRefreshGet()
{
    return core_f->refresh();
}

void arpRouteUpdateDefer(uint32_t address, uint32_t force, const char *caller)
{
    core_f->routeUpdateDefer(address, force, caller);
}

ipRouteT *arpRouteLookup(uint32_t address)
{
    return core_f->routeLookup(address);
}

bool arpRouteView(const ipRouteT *route, ipArpRouteViewT *view)
{
    *view = ipArpRouteViewT{};
    return route != nullptr && core_f->routeView(route, view) != 0;
}

void arpRouteInstalledClear(ipRouteT *route)
{
    core_f->routeInstalledClear(route);
}

void arpRouteBestToSwitch(ipRouteT *route)
{
    core_f->routeBestToSwitch(route);
}

void arpRouteDelete(ipRouteT *route)
{
    core_f->routeDelete(route);
}
