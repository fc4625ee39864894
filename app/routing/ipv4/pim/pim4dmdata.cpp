// Dense-mode data that reached the CPU for an (S,G): from the RPF
// interface it (re)builds the route that makes the switch flood the data to
// the immediate output list (an empty route while pruned) and prunes when
// nothing downstream wants it; on any other interface it is a duplicate on
// a LAN this router forwards onto, which starts an assert. The packet
// itself is forwarded or freed by the caller.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

// The switch port the route takes the data in at.
uint32_t incomingPort_f(pim4dmSGT *sg, const pim4InterfaceT *rxInterface, uint32_t rxPort)
{
    if (pim4InterfaceVid(rxInterface) == 0)
        return rxInterface->dlci;
    pim4dmSourceT *source = sg->source;
    if (source->directInterface != nullptr || source->switchPort == PIM4_PORT_UNKNOWN) {
        source->switchPort = rxPort;
        return rxPort;
    }
    return sg->rpfPrime != nullptr ? sg->rpfPrime->port : source->switchPort;
}

// The route of (S,G) entering at the interface and port; its data copied to
// the CPU while another protocol wants it.
ipMRouteT *routeAdd_f(pim4dmSGT *sg, const pim4InterfaceT *rxInterface, uint32_t port)
{
    ipMRouteT *route = ipMRouteAdd(sg->source->source, sg->group->group, PIM4_HOST_MASK, sg->group->mask,
                                   rxInterface->ifIndex, rxInterface->logIntNumber, port, IP_MROUTE_OWNER_PIMDM, 0,
                                   0);
    if (route != nullptr && sg->rxDataActive != 0) {
        sg->rxDataCpu = 1;
        pim4dmSGRouteHookSet(route, sg);
    }
    return route;
}

bool pruneDue_f(const pim4dmSGT *sg, const pim4InterfaceT *rxInterface)
{
    return sg->olistNull != 0 && sg->noOtherJoined != 0 && rxInterface != sg->source->directInterface;
}

void prunedData_f(pim4dmSGT *sg, const pim4InterfaceT *rxInterface, uint32_t createRoute, uint32_t port)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmRxData: rx int=rpf(src), sg upstream P");
    if (pruneDue_f(sg, rxInterface))
        pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_DATA_OLIST_NULL);
    if (createRoute == 0)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmRxData: Creating empty mroute entry ");
    routeAdd_f(sg, rxInterface, port);
}

void forwardedData_f(pim4dmSGT *sg, const pim4InterfaceT *rxInterface, uint32_t createRoute, uint32_t port)
{
    const uint32_t source = sg->source->source;
    const uint32_t group = sg->group->group;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmRxData: rx int=rpf(src), sg upstream NP");
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  numImmeOutInt == %u or border router (%u)", sg->immediateCount,
              pim4Dm_g.interopActive);
    if (sg->immediateCount == 0 && pim4Dm_g.interopActive == 0)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  here so can build an empty mroute");
    ipMRouteT *route = ipMRouteFindOwned(source, group);
    const bool kept = route != nullptr && route->deletePending == 0 && route->owner == IP_MROUTE_OWNER_PIMDM &&
                      route->ipIntIndex == rxInterface->ifIndex && route->logInt == rxInterface->logIntNumber &&
                      route->port == port;
    if (kept && createRoute == 0)
        return;
    if (route != nullptr && !kept) {
        ipMRouteDeleteRoute(route);
        if (pim4Dm_g.interopActive != 0)
            ipMcastInteropSGDelete(&source, &group);
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmRxData: Creating mroute entry ");
    route = routeAdd_f(sg, rxInterface, port);
    if (route != nullptr) {
        ipMRouteDeleteAllDs(route);
        utlListIterT records{};
        utlListIterInit(&records, sg->interfaces);
        while (const pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&records)) {
            if (record->immediate != 0 && record->pimInterface != rxInterface)
                pim4dmRouteDsSet(route, record, 1);
        }
        if (pim4Dm_g.interopActive != 0)
            ipMcastInteropSGCreate(&source, &group, IP_MCAST_INTEROP_PIMDM);
    }
    if (pruneDue_f(sg, rxInterface))
        pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_DATA_OLIST_NULL);
}

}  // namespace

void pim4dmRxData(pim4dmSGT *sg, pim4InterfaceT *rxInterface, uint32_t createRoute, uint32_t rxPort,
                  uint8_t *packet, uint32_t length)
{
    pim4dmSourceT *source = sg->source;
    if (rxInterface == source->directInterface) {
        pim4dmOriginatorDataSeen(sg);
        pim4dmStateOriginator(sg, PIM4_EV_DATA_ON_OLIST);
    }
    sg->keepalive = static_cast<int32_t>(pim4Global_g.sourceAliveTime);
    const bool fromUpstream = sg->upstream != nullptr && sg->upstream->pimInterface == rxInterface;
    if (fromUpstream) {
        const uint32_t port = incomingPort_f(sg, rxInterface, rxPort);
        if (sg->upstreamState == PIM4_ST_PRUNED)
            prunedData_f(sg, rxInterface, createRoute, port);
        else
            forwardedData_f(sg, rxInterface, createRoute, port);
    } else if (sg->upstream != nullptr || source->viaOtherProtocol != 0) {
        pim4Trace(PIM4_DEBUG_DEVELOP,
                  "\r\nPIM4 pim4dmRxData: rx int!=rpf(src) or src is external, check for assert ");
        if (pim4dmSGIntT *record = pim4dmSGIntFind(sg, rxInterface); record != nullptr)
            pim4dmStateSGAssert(record, PIM4_EV_DATA_ON_OLIST, nullptr, 0, 0, 0);
    }
    if (pim4Dm_g.interopActive == 0)
        return;
    if (fromUpstream && sg->rxDataActive != 0)
        ipMcastInteropRxSGData(&source->source, &sg->group->group, packet, length, IP_MCAST_INTEROP_PIMDM);
    pim4dmStarGT *group = sg->group;
    if (group->starGJoinSent == 0) {
        group->starGJoinSent = 1;
        ipMcastInteropStarGJoin(&group->group, IP_MCAST_INTEROP_PIMDM);
    }
}
