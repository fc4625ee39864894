// PIM-SM routes made again with a new incoming port: for the (S,G)s whose
// RPF neighbour moved to another switch port, and for directly connected
// sources that moved, checked on the coarse tick.
#include "ipgarp.h"
#include "ipgip.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

constexpr uint32_t HOST_MASK_f = 0xFFFFFFFF;

// Which list of the (S,G)'s interfaces the rebuilt route sends to.
enum class olistT { inheritedRpt, inherited };

ipMRouteT *ownRoute_f(const pim4SGT *sg, const pim4InterfaceT *rpfInt)
{
    ipMRouteT *route = ipMRouteFindOwned(sg->sourcePt->address, sg->starGPt->group);
    if (route == nullptr || route->owner != IP_MROUTE_OWNER_PIMSM || rpfInt == nullptr ||
        route->ipIntIndex != rpfInt->ifIndex || route->logInt != rpfInt->logIntNumber)
        return nullptr;
    return route;
}

// The (S,G)'s route deleted and added again through `rpfInt` at `port`,
// its data hook the (S,G) when `hook`, with a downstream entry (and its
// neighbours' ports as join map) on every interface of the list but the
// incoming one; the other protocols hear of both while PIM-SM is interop-active.
void rebuild_f(pim4SGT *sg, ipMRouteT *route, pim4InterfaceT *rpfInt, uint32_t port, bool hook, olistT olist)
{
    const uint32_t source = sg->sourcePt->address;
    const uint32_t group = sg->starGPt->group;
    ipMRouteDeleteRouteNow(route);
    if (pim4Sm_g.interopActive != 0)
        ipMcastInteropSGDelete(&source, &group);
    route = ipMRouteAdd(source, group, HOST_MASK_f, HOST_MASK_f, rpfInt->ifIndex, rpfInt->logIntNumber, port,
                        IP_MROUTE_OWNER_PIMSM, 0, 0);
    if (route == nullptr)
        return;
    route->pimDataHook = hook ? sg : nullptr;
    ipMRouteHwCpuFlagUpdate(route);
    utlListIterT iterator;
    utlListIterInit(&iterator, sg->interfaces);
    while (auto *sgInt = reinterpret_cast<pim4SGIntT *>(utlListIterNext(&iterator))) {
        pim4InterfaceT *pimInt = sgInt->pimIntPt;
        const uint32_t in = olist == olistT::inherited ? sgInt->inInheritedOlist : sgInt->inInheritedRptOlist;
        if (in == 0 || pimInt == rpfInt)
            continue;
        ipMRouteDsT *ds =
            ipMRouteAddDs(route, 0, PIM4_DS_TTL_THRESHOLD, IP_MROUTE_OWNER_PIMSM, pimInt->ifIndex, pimInt->logIntNumber,
                          pimInt->dlci);
        if (ds != nullptr)
            ipMRouteSnoopUpdateSGJoinPortMap(route, nullptr, nullptr, ds, pimInt->ifIndex, &pimInt->nbrPortMap);
    }
    if (pim4Sm_g.interopActive != 0)
        ipMcastInteropSGCreate(&source, &group, IP_MCAST_INTEROP_PIMSM);
}

bool directJoin_f(const pim4SGT *sg)
{
    return sg->sourcePt->directSrcIntPt != nullptr && sg->regState == PIM4_ST_JOINED;
}

// The shared-tree (S,G)s of the (*,G)s whose RPF neighbour toward the RP
// is the neighbour.
void rpTreeRebuild_f(const pim4NbrT *nbr)
{
    utlListIterT groups;
    utlListIterInit(&groups, pim4Sm_g.starGList);
    while (auto *starG = reinterpret_cast<pim4StarGT *>(utlListIterNext(&groups))) {
        const pim4RPEntryT *rp = starG->rpEntry;
        if (rp == nullptr || rp->RPFNbrToRP != nbr)
            continue;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4NbrPortChange (*,G)RPF(RP) nbr=%I new port=%u\r\n", nbr->address, 0u,
                  nbr->port);
        utlListIterT sgs;
        utlListIterInit(&sgs, starG->sgList);
        while (auto *sg = reinterpret_cast<pim4SGT *>(utlListIterNext(&sgs))) {
            ipMRouteT *route = sg->sptBit == 0 ? ownRoute_f(sg, rp->RPFIntToRP) : nullptr;
            if (route == nullptr)
                continue;
            pim4Trace(PIM4_DEBUG_DEVELOP, "  (%I,%I) on RP tree, mroute being updated\r\n", sg->sourcePt->address, 0u,
                      starG->group, 0u);
            rebuild_f(sg, route, rp->RPFIntToRP, nbr->port, sg->registerViaInterop != 0, olistT::inheritedRpt);
        }
    }
}

// The shortest-path-tree (S,G)s whose RPF neighbour toward the source is
// the neighbour.
void sptRebuild_f(const pim4NbrT *nbr)
{
    utlListIterT groups;
    utlListIterInit(&groups, pim4Sm_g.starGList);
    while (auto *starG = reinterpret_cast<pim4StarGT *>(utlListIterNext(&groups))) {
        utlListIterT sgs;
        utlListIterInit(&sgs, starG->sgList);
        while (auto *sg = reinterpret_cast<pim4SGT *>(utlListIterNext(&sgs))) {
            if (sg->sptBit == 0 || sg->RPFNbrToSrc != nbr)
                continue;
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4NbrPortChange (S,G)RPF(S) nbr=%I new port=%u\r\n", nbr->address, 0u,
                      nbr->port);
            ipMRouteT *route = ownRoute_f(sg, sg->sourcePt->RPFInt);
            if (route == nullptr)
                continue;
            pim4Trace(PIM4_DEBUG_DEVELOP, "  (%I,%I) on SPT, mroute being updated\r\n", sg->sourcePt->address, 0u,
                      starG->group, 0u);
            rebuild_f(sg, route, sg->sourcePt->RPFInt, nbr->port, sg->registerViaInterop != 0 || directJoin_f(sg),
                      olistT::inherited);
        }
    }
}

}  // namespace

void pim4NbrRoutesRebuild(const pim4NbrT *nbr)
{
    if (nbr->pimInterface->mode != PIM4_MODE_SPARSE)
        return;
    rpTreeRebuild_f(nbr);
    sptRebuild_f(nbr);
}

void pim4DirectSourcePortCheck()
{
    utlListIterT sources;
    utlListIterInit(&sources, pim4Sm_g.sourceList);
    while (auto *source = reinterpret_cast<pim4SourceT *>(utlListIterNext(&sources))) {
        pim4InterfaceT *direct = source->directSrcIntPt;
        if (direct == nullptr || ipIntGetVid(direct->ifIndex) == 0)
            continue;
        uint8_t bucket = 0;
        const ipArpEntryT *arp = ipArpFind(source->address, &bucket);
        if (arp == nullptr || arp->port == IP_ARP_NO_PORT || arp->port == source->sourcePort)
            continue;
        source->sourcePort = arp->port;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4CoarseTimerTick sm direct connect S change new port=%u\r\n", arp->port);
        utlListIterT sgs;
        utlListIterInit(&sgs, source->sgList);
        while (auto *sg = reinterpret_cast<pim4SGT *>(utlListIterNext(&sgs))) {
            ipMRouteT *route = sg->sptBit != 0 ? ownRoute_f(sg, direct) : nullptr;
            if (route == nullptr)
                continue;
            pim4Trace(PIM4_DEBUG_DEVELOP, "  (%I,%I) on SPT, mroute being deleted\r\n", source->address, 0u,
                      sg->starGPt->group, 0u);
            pim4Trace(PIM4_DEBUG_DEVELOP, "  (%I,%I) mroute being re-added\r\n", source->address, 0u,
                      sg->starGPt->group, 0u);
            rebuild_f(sg, route, direct, arp->port, sg->registerViaInterop != 0 || sg->regState == PIM4_ST_JOINED,
                      olistT::inherited);
        }
    }
}
