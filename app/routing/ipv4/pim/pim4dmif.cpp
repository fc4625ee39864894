// What dense mode's records do when a dense-mode PIM interface is added or
// deleted, and when a neighbour on one comes, goes or moves to another
// switch port; and the coarse tick's check of directly connected sources
// that moved to another port.
#include "ipgarp.h"
#include "ipgmrout.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

// True when the source depends on the interface for its RPF: directly
// connected to it, reached through a neighbour on it, or entering through
// it as some (S,G)'s upstream.
bool sourceOnInterface_f(const pim4dmSourceT *source, const pim4InterfaceT *pimInt)
{
    if (pim4dmSourceRPFInterface(source) == pimInt)
        return true;
    utlListIterT it{};
    utlListIterInit(&it, source->sgList);
    while (const pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&it)) {
        if (sg->upstream != nullptr && sg->upstream->pimInterface == pimInt)
            return true;
    }
    return false;
}

// The (S,G)'s record on the interface taken out: off the route (dense
// mode's, or the other protocol's for a source behind it), out of the
// immediate count, no longer the upstream; an output list left empty
// prunes upstream.
void sgRecordRemove_f(pim4dmSGT *sg, const pim4InterfaceT *pimInt)
{
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, pimInt);
    if (record == nullptr)
        return;
    pim4dmRouteDsSet(pim4dmSGOutputRoute(sg), record, 0);
    if (record->immediate && sg->immediateCount > 0)
        --sg->immediateCount;
    if (sg->upstream == record)
        sg->upstream = nullptr;
    utlListFindRemove(sg->interfaces, reinterpret_cast<uintptr_t>(record));
    utlFreeListPut(&pim4Dm_g.sgIntFree, record);
    pim4dmSGOlistUpdate(sg, 1);
}

// The (S,G)'s record on a new interface: one that forwards (members of the
// group there) joins the route, and an output list no longer empty grafts.
void sgRecordAdd_f(pim4dmSGT *sg, pim4InterfaceT *pimInt)
{
    const pim4dmSGIntT *record = pim4dmSGIntAdd(sg, pimInt);
    if (record == nullptr)
        return;
    if (record->immediate && record != sg->upstream)
        pim4dmRouteDsSet(pim4dmSGOutputRoute(sg), record, 1);
    pim4dmSGOlistUpdate(sg, 1);
}

// The sources whose RPF interface is the neighbour's look again.
void sourcesRecalculate_f(const pim4InterfaceT *pimInt)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&it)) {
        if (sourceOnInterface_f(source, pimInt) || source->nbrRetries != 0)
            pim4dmReCalculateRPFNbrToSrc(source);
    }
}

}  // namespace

void pim4dmInterfaceAdded(pim4InterfaceT *pimInt)
{
    utlListIterT groups{};
    utlListIterInit(&groups, pim4Dm_g.starGList);
    while (pim4dmStarGT *group = pim4ListNext<pim4dmStarGT>(&groups)) {
        if (pim4dmStarGIntAdd(group, pimInt) == nullptr)
            continue;
        utlListIterT sgs{};
        utlListIterInit(&sgs, group->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs))
            sgRecordAdd_f(sg, pimInt);
    }
    // A source reached through another protocol may now be reached through
    // this interface.
    utlListIterT sources{};
    utlListIterInit(&sources, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&sources)) {
        if (source->viaOtherProtocol)
            pim4dmReCalculateRPFNbrToSrc(source);
    }
    pim4dmInteropRegister();
}

void pim4dmInterfaceDeleted(pim4InterfaceT *pimInt)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&it)) {
        if (sourceOnInterface_f(source, pimInt))
            pim4dmSourceListDelete(source);
    }
    utlListIterT groups{};
    utlListIterInit(&groups, pim4Dm_g.starGList);
    while (pim4dmStarGT *group = pim4ListNext<pim4dmStarGT>(&groups)) {
        utlListIterT sgs{};
        utlListIterInit(&sgs, group->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs))
            sgRecordRemove_f(sg, pimInt);
        if (pim4dmStarGIntT *record = pim4dmStarGIntFind(group, pimInt); record != nullptr) {
            utlListFindRemove(group->interfaces, reinterpret_cast<uintptr_t>(record));
            utlFreeListPut(&pim4Dm_g.starGIntFree, record);
        }
    }
}

void pim4dmNbrAdded(pim4NbrT *nbr)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    sourcesRecalculate_f(pimInt);
    pim4dmIntNbrChange(pimInt);
}

void pim4dmNbrDeleted(pim4NbrT *nbr)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    utlListIterT it{};
    utlListIterInit(&it, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&it)) {
        if (source->rpfNeighbour == nbr)
            source->rpfNeighbour = nullptr;
    }
    pim4dmNbrAssertClear(nbr);
    sourcesRecalculate_f(pimInt);
    // What still names the neighbour after the recalculation forgets it.
    utlListIterInit(&it, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&it)) {
        utlListIterT sgs{};
        utlListIterInit(&sgs, source->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs)) {
            if (sg->rpfPrime == nbr)
                pim4dmRPFPrimeUpdate(sg);
            if (sg->rpfPrime == nbr)
                sg->rpfPrime = nullptr;
            if (sg->rpfPrimePrevious == nbr)
                sg->rpfPrimePrevious = nullptr;
        }
    }
    if (pimInt->nbrCount == 0)
        pim4dmIntNbrChange(pimInt);
}

void pim4dmNbrPortChange(const pim4NbrT *nbr)
{
    const pim4InterfaceT *pimInt = nbr->pimInterface;
    utlListIterT it{};
    utlListIterInit(&it, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&it)) {
        if (source->rpfNeighbour != nbr)
            continue;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4dmNbrPortChange (S,G)RPF(S) nbr=%I new port=%u\r\n", nbr->address, 0u,
                  static_cast<uint32_t>(nbr->port));
        utlListIterT sgs{};
        utlListIterInit(&sgs, source->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs)) {
            const ipMRouteT *route = pim4dmSGRouteFind(sg);
            if (route == nullptr || route->ipIntIndex != pimInt->ifIndex || route->logInt != pimInt->logIntNumber)
                continue;
            pim4Trace(PIM4_DEBUG_DEVELOP, "  (%I,%I) mroute being updated\r\n", source->source, 0u, sg->group->group,
                      0u);
            pim4dmSGRouteRebuild(sg);
        }
    }
}

void pim4dmDirectSourcePortCheck()
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&it)) {
        const pim4InterfaceT *direct = source->directInterface;
        if (direct == nullptr || pim4InterfaceVid(direct) == 0)
            continue;
        uint8_t bucket = 0;
        const ipArpEntryT *arp = ipArpFind(source->source, &bucket);
        if (arp == nullptr || arp->port == IP_ARP_NO_PORT || arp->port == source->switchPort)
            continue;
        source->switchPort = arp->port;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4CoarseTimerTick dm direct connect S change new port=%u\r\n", arp->port);
        utlListIterT sgs{};
        utlListIterInit(&sgs, source->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs)) {
            const ipMRouteT *route = pim4dmSGRouteFind(sg);
            if (route == nullptr || route->ipIntIndex != direct->ifIndex || route->logInt != direct->logIntNumber)
                continue;
            pim4Trace(PIM4_DEBUG_DEVELOP, "  (%I,%I) mroute being deleted\r\n", source->source, 0u, sg->group->group,
                      0u);
            pim4Trace(PIM4_DEBUG_DEVELOP, "  (%I,%I) mroute being re-added\r\n", source->source, 0u, sg->group->group,
                      0u);
            pim4dmSGRouteRebuild(sg);
        }
    }
}
