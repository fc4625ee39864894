// PIM dense mode in the multicast protocol interop registry (id 1): its
// registration, and the callbacks by which the other protocols join and
// prune its (S,G)s, create and delete routes of sources behind them, ask
// for its data and hand it theirs to flood.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

uint32_t flagCount_f(const uint8_t *flags)
{
    uint32_t count = 0;
    for (uint32_t id = 0; id < PIM4_INTEROP_FLAGS; ++id)
        count += flags[id] != 0 ? 1 : 0;
    return count;
}

pim4dmSGT *sgFind_f(uint32_t source, uint32_t group)
{
    pim4dmStarGT *groupRecord = pim4dmStarGListFind(group, PIM4_HOST_MASK, 2);
    return groupRecord != nullptr ? pim4dmSGListFind(groupRecord, pim4dmSourceListFind(source)) : nullptr;
}

// A protocol joins the (S,G): its first joiner turns the upstream machine
// toward forwarding.
void sgJoin_f(pim4dmSGT *sg, uint32_t caller)
{
    if (sg->source->viaOtherProtocol || caller >= PIM4_INTEROP_FLAGS || sg->joinedBy[caller] != 0)
        return;
    sg->joinedBy[caller] = 1;
    const uint32_t count = flagCount_f(sg->joinedBy);
    sg->noOtherJoined = 0;
    if (count == 1)
        pim4dmStateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_JOIN);
}

// A protocol leaves the (S,G): with the last one gone the upstream machine
// may prune again.
void sgPrune_f(pim4dmSGT *sg, uint32_t caller)
{
    if (sg->source->viaOtherProtocol || caller >= PIM4_INTEROP_FLAGS || sg->joinedBy[caller] == 0)
        return;
    sg->joinedBy[caller] = 0;
    if (flagCount_f(sg->joinedBy) != 0)
        return;
    sg->noOtherJoined = 1;
    pim4dmStateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_PRUNE);
}

// Every (S,G) of every group, or of the one group, given to `step`.
template <typename stepT>
void eachSG_f(pim4dmStarGT *only, stepT step)
{
    utlListIterT groups{};
    utlListIterInit(&groups, pim4Dm_g.starGList);
    while (pim4dmStarGT *group = pim4ListNext<pim4dmStarGT>(&groups)) {
        if (only != nullptr && group != only)
            continue;
        utlListIterT sgs{};
        utlListIterInit(&sgs, group->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs))
            step(sg);
    }
}

void pim4dmInteropOtherUp()
{
    ipMcastInteropStarStarJoin(IP_MCAST_INTEROP_PIMDM);
    pim4Dm_g.interopActive = 1;
}

void pim4dmInteropOtherDown()
{
    ipMcastInteropStarStarPrune(IP_MCAST_INTEROP_PIMDM);
    eachSG_f(nullptr, [](pim4dmSGT *sg) {
        for (uint8_t &flag : sg->joinedBy)
            flag = 0;
        sg->noOtherJoined = 1;
        pim4dmStateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_PRUNE);
    });
    utlListIterT groups{};
    utlListIterInit(&groups, pim4Dm_g.starGList);
    while (pim4dmStarGT *group = pim4ListNext<pim4dmStarGT>(&groups))
        group->starGJoinSent = 0;
    pim4Dm_g.interopActive = 0;
}

uint32_t pim4dmInteropSGWanted(const uint32_t *source, const uint32_t *group)
{
    const pim4dmSGT *sg = sgFind_f(*source, *group);
    return sg != nullptr && !sg->source->viaOtherProtocol && sg->upstream != nullptr ? 1 : 0;
}

void pim4dmProcStarStarJoin(uint32_t caller)
{
    eachSG_f(nullptr, [caller](pim4dmSGT *sg) {
        if (sg->source->viaOtherProtocol)
            return;
        sgJoin_f(sg, caller);
        ipMcastInteropSGCreate(&sg->source->source, &sg->group->group, IP_MCAST_INTEROP_PIMDM);
    });
}

void pim4dmProcStarStarPrune(uint32_t caller)
{
    eachSG_f(nullptr, [caller](pim4dmSGT *sg) { sgPrune_f(sg, caller); });
}

void pim4dmProcStarGJoin(const uint32_t *group, uint32_t caller)
{
    pim4dmStarGT *groupRecord = pim4dmStarGListFind(*group, PIM4_HOST_MASK, 2);
    if (groupRecord != nullptr)
        eachSG_f(groupRecord, [caller](pim4dmSGT *sg) { sgJoin_f(sg, caller); });
}

void pim4dmProcStarGPrune(const uint32_t *group, uint32_t caller)
{
    pim4dmStarGT *groupRecord = pim4dmStarGListFind(*group, PIM4_HOST_MASK, 2);
    if (groupRecord != nullptr)
        eachSG_f(groupRecord, [caller](pim4dmSGT *sg) { sgPrune_f(sg, caller); });
}

void pim4dmProcSGJoin(const uint32_t *source, const uint32_t *group, uint32_t caller)
{
    if (pim4dmSGT *sg = sgFind_f(*source, *group); sg != nullptr)
        sgJoin_f(sg, caller);
}

void pim4dmProcSGPrune(const uint32_t *source, const uint32_t *group, uint32_t caller)
{
    if (pim4dmSGT *sg = sgFind_f(*source, *group); sg != nullptr)
        sgPrune_f(sg, caller);
}

void pim4dmProcSGCreate(const uint32_t *source, const uint32_t *group)
{
    if (ipMRouteFindOwned(*source, *group) == nullptr)
        return;
    pim4dmSGT *sg = pim4dmSGFindOrCreate(*source, *group);
    // Creating the records may have run other protocols' callbacks: the
    // route is looked up again.
    ipMRouteT *route = ipMRouteFindOwned(*source, *group);
    if (sg == nullptr || route == nullptr || !sg->source->viaOtherProtocol)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmProcSGCreate: updating mroute\r\n");
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (const pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&it)) {
        if (record->immediate)
            pim4dmRouteDsSet(route, record, 1);
    }
    if (sg->immediateCount != 0)
        ipMcastInteropSGJoin(source, group, IP_MCAST_INTEROP_PIMDM);
}

void pim4dmProcSGDelete(const uint32_t *source, const uint32_t *group)
{
    pim4dmSGT *sg = sgFind_f(*source, *group);
    if (sg == nullptr || !sg->source->viaOtherProtocol)
        return;
    pim4dmSourceT *sourceRecord = sg->source;
    pim4dmStarGT *groupRecord = sg->group;
    pim4dmSGListDelete(sg);
    if (sourceRecord->sgCount == 0)
        pim4dmSourceListDelete(sourceRecord);
    if (groupRecord->sgCount == 0)
        pim4dmStarGListDelete(groupRecord);
}

void routeTrace_f(const char *format, const ipMRouteT *route)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, format, route->group, 0u, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(route)),
              PIM4_HEX_WORD_DIGITS);
}

void pim4dmProcSGRxDataStart(const uint32_t *source, const uint32_t *group, uint32_t caller)
{
    pim4dmSGT *sg = sgFind_f(*source, *group);
    if (sg == nullptr || sg->source->viaOtherProtocol || caller >= PIM4_INTEROP_FLAGS || sg->rxDataBy[caller] != 0)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmProcSGRxDataStart .. ");
    sg->rxDataBy[caller] = 1;
    const uint32_t rxData = flagCount_f(sg->rxDataBy);
    const uint32_t joined = flagCount_f(sg->joinedBy);
    sg->rxDataActive = 1;
    if (ipMRouteT *route = pim4dmSGRouteFind(sg); route != nullptr && route->pimDataHook != sg) {
        routeTrace_f("rxdata active, so update portmaps (G=%I, mroute=0x%x)\r\n", route);
        sg->rxDataCpu = 1;
        pim4dmSGRouteHookSet(route, sg);
    }
    sg->noOtherJoined = 0;
    if (rxData == 1 && joined == 0)
        pim4dmStateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_JOIN);
}

void pim4dmProcSGRxDataStop(const uint32_t *source, const uint32_t *group, uint32_t caller)
{
    pim4dmSGT *sg = sgFind_f(*source, *group);
    if (sg == nullptr || sg->source->viaOtherProtocol || caller >= PIM4_INTEROP_FLAGS || sg->rxDataBy[caller] == 0)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmProcSGRxDataStop .. ");
    sg->rxDataBy[caller] = 0;
    if (flagCount_f(sg->rxDataBy) != 0)
        return;
    sg->rxDataActive = 0;
    if (ipMRouteT *route = pim4dmSGRouteFind(sg); route != nullptr && route->pimDataHook != nullptr) {
        routeTrace_f("rxdata inactive, so update portmaps (G=%I, mroute=0x%x)\r\n", route);
        sg->rxDataCpu = 0;
        if (sg->otherCpuReason == 0)
            pim4dmSGRouteHookSet(route, nullptr);
        else
            route->pimDataHook = nullptr;
    }
    if (flagCount_f(sg->joinedBy) == 0) {
        sg->noOtherJoined = 1;
        pim4dmStateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_PRUNE);
    }
}

uint32_t pim4dmProcRxSGDataOnTunnel(const uint32_t *source, const uint32_t *group, uint8_t *packet, uint32_t length)
{
    pim4dmSGT *sg = pim4dmSGFindOrCreate(*source, *group);
    if (sg == nullptr)
        return 0;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmProcRxSGDataOnTunnel .. ");
    if (!sg->source->viaOtherProtocol)
        return 0;
    const uint32_t datagram = pim4DatagramForwardable(packet, length);
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&it)) {
        if (!record->immediate || datagram == 0)
            continue;
        pim4Trace(PIM4_DEBUG_DEVELOP, "forwarding data..");
        pim4DataCopySend(record->pimInterface, *group, packet, datagram);
    }
    if (sg->olistNull)
        return 0;
    ipMcastInteropSGJoin(source, group, IP_MCAST_INTEROP_PIMDM);
    return 1;
}

}  // namespace

void pim4dmInteropRegister()
{
    if (pim4Dm_g.interopRegistered)
        return;
    pim4Dm_g.interopRegistered = ipMcastInteropRegister(
        IP_MCAST_INTEROP_PIMDM, pim4dmInteropOtherUp, pim4dmInteropOtherDown, pim4dmInteropSGWanted,
        pim4dmProcStarStarJoin, pim4dmProcStarStarPrune, pim4dmProcStarGJoin, pim4dmProcStarGPrune,
        pim4dmProcSGJoin, pim4dmProcSGPrune, pim4dmProcSGCreate, pim4dmProcSGDelete, pim4dmProcSGRxDataStart,
        pim4dmProcSGRxDataStop, nullptr, pim4dmProcRxSGDataOnTunnel, nullptr);
}

void pim4dmInteropUnregister()
{
    if (!pim4Dm_g.interopRegistered)
        return;
    ipMcastInteropStarStarPrune(IP_MCAST_INTEROP_PIMDM);
    ipMcastInteropUnregister(IP_MCAST_INTEROP_PIMDM);
    pim4Dm_g.interopRegistered = 0;
    pim4Dm_g.interopActive = 0;
}
