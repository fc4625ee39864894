// RPF'(S,G) of dense mode, the neighbour upstream messages go to, and the
// (S,G)'s multicast route made again when its incoming interface or port
// no longer is the one RPF' gives.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

const pim4InterfaceT *nbrInterface_f(const pim4NbrT *nbr)
{
    return nbr != nullptr ? nbr->pimInterface : nullptr;
}

// The (S,G)'s record on the neighbour's interface re-checks its assert flags.
void assertFlagsRecheck_f(pim4dmSGT *sg, const pim4NbrT *nbr)
{
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, nbrInterface_f(nbr));
    if (record == nullptr)
        return;
    pim4dmCouldAssertUpdate(record);
    pim4dmLostAssertUpdate(record);
}

}  // namespace

pim4NbrT *pim4dmRPFPrimeGet(const pim4dmSGT *sg)
{
    const pim4dmSGIntT *upstream = sg->upstream;
    if (upstream != nullptr && upstream->assertState == PIM4_ST_ASSERT_LOSER)
        return upstream->assertWinner;
    return sg->source->rpfNeighbour;
}

uint32_t pim4dmSGExpectedPort(const pim4dmSGT *sg)
{
    const pim4InterfaceT *pimInt = sg->upstream != nullptr ? sg->upstream->pimInterface : nullptr;
    if (pimInt == nullptr)
        return IP_MROUTE_PORT_NONE;
    if (pim4InterfaceVid(pimInt) == 0)
        return pimInt->dlci;
    return sg->rpfPrime != nullptr ? static_cast<uint32_t>(sg->rpfPrime->port) : sg->source->switchPort;
}

void pim4dmSGRouteHookSet(ipMRouteT *route, pim4dmSGT *sg)
{
    route->pimDataHook = sg;
    route->otherCpu = route->pimDataHook != nullptr || route->dvmrpDataHook != nullptr ? 1 : 0;
    ipMRouteHwCpuFlagUpdate(route);
}

void pim4dmSGRouteRebuild(pim4dmSGT *sg)
{
    const uint32_t source = sg->source->source;
    const uint32_t group = sg->group->group;
    ipMRouteT *route = pim4dmSGRouteFind(sg);
    if (route == nullptr || sg->upstream == nullptr)
        return;
    const pim4InterfaceT *rpfInt = sg->upstream->pimInterface;
    const uint32_t port = pim4dmSGExpectedPort(sg);
    ipMRouteDeleteRouteNow(route);
    if (pim4Dm_g.interopActive)
        ipMcastInteropSGDelete(&source, &group);
    route = ipMRouteAdd(source, group, PIM4_HOST_MASK, sg->group->mask, rpfInt->ifIndex, rpfInt->logIntNumber, port,
                        IP_MROUTE_OWNER_PIMDM, 0, 0);
    if (route == nullptr)
        return;
    if (sg->rxDataActive) {
        sg->rxDataCpu = 1;
        pim4dmSGRouteHookSet(route, sg);
    }
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (const pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&it)) {
        if (record->immediate && record != sg->upstream)
            pim4dmRouteDsSet(route, record, 1);
    }
    ipMcastInteropSGCreate(&source, &group, IP_MCAST_INTEROP_PIMDM);
}

void pim4dmRPFPrimeUpdate(pim4dmSGT *sg)
{
    pim4NbrT *next = pim4dmRPFPrimeGet(sg);
    if (next != sg->rpfPrime) {
        const pim4NbrT *old = sg->rpfPrime;
        sg->rpfPrimePrevious = sg->rpfPrime;
        sg->rpfPrime = next;
        if (old != nullptr)
            assertFlagsRecheck_f(sg, old);
        pim4dmSGIntT *upstream = sg->upstream;
        if (upstream != nullptr) {
            pim4dmCouldAssertUpdate(upstream);
            pim4dmLostAssertUpdate(upstream);
            if (upstream->pimInterface != nbrInterface_f(old))
                pim4dmStateSGDownstreamJP(upstream, PIM4_EV_RPF_INT_CHANGED, nullptr);
            if (pim4InterfaceVid(upstream->pimInterface) != 0) {
                if (old == nullptr || next == nullptr)
                    pim4Trace(PIM4_DEBUG_DEVELOP,
                              "\r\nRPF to Src change to/from direct connect causing port number change\r\n");
                else if (old->port != next->port)
                    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nRPF to Src change causing port number change\r\n");
            }
            if (next != nullptr && next == upstream->assertWinner)
                pim4dmStateSGUpstreamJP(sg, PIM4_EV_RPF_ASSERT_CHANGE);
        }
    }
    // The route follows when it comes in elsewhere than RPF' says; a port
    // not known yet (a directly connected source before its first packet)
    // is no change.
    const ipMRouteT *route = pim4dmSGRouteFind(sg);
    if (route == nullptr || sg->upstream == nullptr)
        return;
    const pim4InterfaceT *rpfInt = sg->upstream->pimInterface;
    const uint32_t port = pim4dmSGExpectedPort(sg);
    if (route->ipIntIndex == rpfInt->ifIndex && route->logInt == rpfInt->logIntNumber &&
        (route->port == port || port == PIM4_PORT_UNKNOWN))
        return;
    pim4dmSGRouteRebuild(sg);
}
