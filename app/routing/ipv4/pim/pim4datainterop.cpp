// The data callbacks PIM-SM offers the other multicast routing protocols
// through the interop registry: a route they created, the start and stop of
// their interest in a PIM-SM source's data (PIM-SM then copies it to the
// CPU and hands it over), and their data for PIM-SM to register toward the
// RP as a border router.
#include "ipgip.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

uint32_t countSet_f(const uint8_t *flags)
{
    uint32_t count = 0;
    for (uint32_t id = 0; id < PIM4_INTEROP_FLAGS; ++id)
        count += flags[id] != 0 ? 1 : 0;
    return count;
}

// Another protocol's route of a source of theirs gets an entry for each
// interface of inherited_olist(S,G).
void dsFromOlist_f(ipMRouteT *route, const pim4SGT *sg)
{
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (const pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it)) {
        const pim4InterfaceT *pimInt = sgInt->pimIntPt;
        if (sgInt->inInheritedOlist == 0)
            continue;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n .. adding DS\r\n");
        ipMRouteDsT *ds = ipMRouteAddDs(route, 0, PIM4_DS_TTL_THRESHOLD, IP_MROUTE_OWNER_PIMSM, pimInt->ifIndex,
                                        pimInt->logIntNumber, 0);
        if (ds != nullptr && ipIntGetVid(pimInt->ifIndex) != 0)
            ipMRouteSnoopUpdateSGJoinPortMap(route, nullptr, nullptr, ds, pimInt->ifIndex, &pimInt->nbrPortMap);
    }
}

void pointerTrace_f(const char *format, const ipMRouteT *route)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, format, route->group, 0u, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(route)),
              PIM4_HEX_WORD_DIGITS);
}

}  // namespace

void pim4smProcSGCreate(const uint32_t *source, const uint32_t *group)
{
    ipMRouteT *route = ipMRouteFindOwned(*source, *group);
    if (route == nullptr)
        return;
    pim4SGT *sg = pim4SGFindOrAdd(*source, *group);
    if (sg == nullptr || sg->sourcePt->viaOtherProtocol == 0)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4smProcSGCreate: found/made (S,G)");
    dsFromOlist_f(route, sg);
    if (sg->numImmeSGOutInt != 0)
        ipMcastInteropSGJoin(source, group, IP_MCAST_INTEROP_PIMSM);
    pim4KeepaliveRestart(sg);
}

void pim4smProcSGRxDataStart(const uint32_t *source, const uint32_t *group, uint32_t caller)
{
    pim4SGT *sg = pim4SGFindOrAdd(*source, *group);
    if (sg == nullptr || caller >= PIM4_INTEROP_FLAGS)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4smProcSGRxDataStart .. ");
    if (sg->sourcePt->viaOtherProtocol != 0)
        return;
    sg->rxDataBy[caller] = 1;
    sg->pruneAllowed = 0;
    sg->registerViaInterop = 1;
    ipMRouteT *route = pim4SmRouteFind(sg);
    if (pim4SGRouteHookSet(route, sg) != 0)
        pointerTrace_f("\r\nrxdata active, so update portmaps (G=%I, mroute=0x%x)\r\n", route);
    if (countSet_f(sg->rxDataBy) == 1 && !pim4InteropFlagsAny(sg->joinedBy))
        pim4StateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_JOIN);
}

void pim4smProcSGRxDataStop(const uint32_t *source, const uint32_t *group, uint32_t caller)
{
    pim4SGT *sg = pim4SGListFindByIP(*source, *group);
    if (sg == nullptr || caller >= PIM4_INTEROP_FLAGS)
        return;
    sg->rxDataBy[caller] = 0;
    if (pim4InteropFlagsAny(sg->rxDataBy))
        return;
    sg->registerViaInterop = 0;
    if (sg->regState != PIM4_ST_JOINED) {
        ipMRouteT *route = pim4SmRouteFind(sg);
        if (pim4SGRouteHookSet(route, nullptr) != 0)
            pointerTrace_f("\r\nrxdata inactive, so update portmaps (G=%I, mroute=0x%x)\r\n", route);
    }
    if (!pim4InteropFlagsAny(sg->joinedBy)) {
        sg->pruneAllowed = 1;
        pim4StateSGUpstreamJP(sg, PIM4_EV_INTEROP_SG_PRUNE);
    }
}

void pim4smProcRxSGData(const uint32_t *source, const uint32_t *group, uint8_t *frame, uint32_t length)
{
    pim4SGT *sg = pim4SGFindOrAdd(*source, *group);
    if (sg == nullptr)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4smProcRxSGData .. ");
    if (sg->sourcePt->viaOtherProtocol == 0)
        return;
    pim4KeepaliveRestart(sg);
    if (sg->regState == PIM4_ST_JOINED) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nsending register");
        pim4SendRegister(frame, length, sg, 1);
        return;
    }
    ipMcastInteropSGRxDataStop(source, group, IP_MCAST_INTEROP_PIMSM);
}
