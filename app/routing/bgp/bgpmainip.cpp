// What the IP module tells BGP: the route table's callbacks of BGP's slot,
// interfaces coming up and going down, local addresses deleted, IP routing
// switched on and off. Each raises the trace depth while it runs; none acts
// before BGP's start-up, which may come after the IP module's.
#include "bgpint.h"
#include "ipgip.h"
#include "ipgroute.h"

namespace {

constexpr uint32_t ROUTE_SLOT_f = 4;

// A route change: BGP's own routes need no next-hop recheck at once.
void routeChanged_f(const ipRouteT *route, const char *format, uint32_t param)
{
    bgpTracePrint(format, route->dest, param);
    bgpRibNextHopRecheckRequest(route->protocol != IP_PROTO_BGP ? 1 : 0);
}

}  // namespace

void bgpIpgRouteAdd(ipRouteT *route, uint32_t param)
{
    bgpTraceDepthT depth;
    routeChanged_f(route, "bgpIpgRouteAdd: ipRoute=%I parm=%u\r\n", param);
    bgpImportIpgRouteAdd(route);
}

void bgpIpgRouteUpdate(ipRouteT *route, uint32_t param)
{
    bgpTraceDepthT depth;
    routeChanged_f(route, "bgpIpgRouteUpdate: ipRoute=%I parm=%u\r\n", param);
    bgpImportIpgRouteAdd(route);
}

void bgpIpgRouteDelete(ipRouteT *route, uint32_t param)
{
    bgpTraceDepthT depth;
    routeChanged_f(route, "bgpIpgRouteDelete: ipRoute=%I parm=%u\r\n", param);
    bgpImportIpgRouteDelete(route);
}

void bgpMainRouteCallbacksRegister()
{
    static const ipRouteCallbacksT callbacks = {bgpIpgRouteAdd, bgpIpgRouteUpdate, bgpIpgRouteDelete,
                                                bgpIpgRouteDelete};
    ipRouteCallbacksSet(ROUTE_SLOT_f, &callbacks, 1);
}

void bgpIpgInterfaceStatusChanged(const ipIntT *ipInt, uint32_t status)
{
    if (bgpMainStarted_g == 0)
        return;
    bgpTraceDepthT depth;
    bgpTracePrint("bgpIpgInterfaceStatusChanged: %u\r\n", status);
    bgpImportRecheckFlagAll(0);
    bgpRibNextHopRecheckRequest(1);
    if (status != BGP_IP_INTERFACE_DOWN || ipInt == nullptr)
        return;
    for (const ipLogIntT *logInt : ipInt->logInts) {
        if (logInt != nullptr && logInt->address != 0)
            bgpPeerInterfaceDown(logInt->address);
    }
}

uint32_t bgpMainLocalAddressDeleted(const ipLogIntT *logInt)
{
    if (bgpMainStarted_g == 0 || logInt == nullptr || logInt->address == 0)
        return 0;
    bgpTraceDepthT depth;
    for (bgpPeerT *peer : bgpPeerTable_g) {
        if (peer == nullptr || peer->localAddress != logInt->address)
            continue;
        peer->errorCode = BGP_ERR_CEASE;
        peer->errorSubcode = 0;
        peer->notificationDataLength = 0;
        bgpPeerSendNotificationMsg(&peer->active);
        bgpPeerSendNotificationMsg(&peer->passive);
        bgpPeerDisable(peer);
    }
    return 0;
}

void bgpMainIpRoutingEnabled()
{
    if (bgpMainStarted_g == 0)
        return;
    bgpTraceDepthT depth;
    bgpRibIpgMarkClearAll();
    bgpPeerResetAll();
}

void bgpMainIpRoutingDisabled()
{
    if (bgpMainStarted_g == 0)
        return;
    bgpTraceDepthT depth;
    bgpRibIpgMarkClearAll();
    bgpPeerDisableAll();
}

void bgpMainImportRecheckAll()
{
    if (bgpMainStarted_g != 0)
        bgpProcessSchedule(BGP_PROC_IMPORT_RECHECK_FLAGALL);
}

void bgpMainClientFlagsCheck() { bgpPeerClientFlagsCheck(); }
