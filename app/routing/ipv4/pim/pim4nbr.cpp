// PIM neighbours: finding, adding and deleting them, and their expiry on the
// ten-second neighbour tick.
#include "ipgip.h"
#include "ipgmrout.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

constexpr uint32_t NBR_TICK_f = 10;  // seconds between neighbour ticks

uint32_t nbrRecordMatch_f(uintptr_t key, uintptr_t item)
{
    return key == item ? UTL_LIST_MATCH : 0;
}

// The RP entries and sources whose RPF interface is this one look again
// for their RPF neighbour, now that the interface has one more.
void rpfRecalculate_f(const pim4InterfaceT *pimInt)
{
    utlListIterT iterator;
    utlListIterInit(&iterator, pim4Sm_g.rpList);
    while (auto *rp = reinterpret_cast<pim4RPEntryT *>(utlListIterNext(&iterator))) {
        if (rp->RPFIntToRP == pimInt)
            pim4ReCalculateRPFNbrToRP(rp);
    }
    utlListIterInit(&iterator, pim4Sm_g.sourceList);
    while (auto *source = reinterpret_cast<pim4SourceT *>(utlListIterNext(&iterator))) {
        if (source->RPFInt == pimInt)
            pim4ReCalculateRPFNbrToSrc(source);
    }
}

// The RP entries that had the neighbour as RPF neighbour look for another.
void rpfNbrLost_f(const pim4NbrT *nbr)
{
    utlListIterT iterator;
    utlListIterInit(&iterator, pim4Sm_g.rpList);
    while (auto *rp = reinterpret_cast<pim4RPEntryT *>(utlListIterNext(&iterator))) {
        if (rp->RPFNbrToRP == nbr) {
            rp->RPFNbrToRP = nullptr;
            pim4ReCalculateRPFNbrToRP(rp);
        }
    }
}

}  // namespace

bool pim4NbrPortInUse(const pim4InterfaceT *pimInt, absPortNumT port, const pim4NbrT *except)
{
    utlListIterT iterator;
    utlListIterInit(&iterator, pimInt->nbrList);
    while (auto *other = reinterpret_cast<const pim4NbrT *>(utlListIterNext(&iterator))) {
        if (other != except && other->port == port)
            return true;
    }
    return false;
}

void pim4NbrHoldtimeSet(pim4NbrT *nbr, uint32_t seconds)
{
    if (seconds == PIM4_NEVER) {
        nbr->holdtime = seconds;
        return;
    }
    // The neighbour tick counts holdtimes down from its last run: the
    // seconds since then are added, so the neighbour goes at the first tick
    // at least `seconds` from now, never earlier.
    const utlTimerT *tick = &pim4Global_g.nbrTickTimer;
    const uint32_t sinceTick = utlTimerIsRunning(tick) != 0 ? NBR_TICK_f - utlTimerRemainingGet(tick) : 0;
    nbr->holdtime = seconds + sinceTick;
}

pim4NbrT *pim4NbrFindFirst(const pim4InterfaceT *pimInt, bool (*test)(const pim4NbrT *nbr, uintptr_t context),
                           uintptr_t context)
{
    utlListIterT iterator;
    utlListIterInit(&iterator, pimInt->nbrList);
    while (auto *nbr = reinterpret_cast<pim4NbrT *>(utlListIterNext(&iterator))) {
        if (test(nbr, context))
            return nbr;
    }
    return nullptr;
}

pim4NbrT *pim4NbrFind(const pim4InterfaceT *pimInt, uint32_t address)
{
    utlListIterT iterator;
    utlListIterInit(&iterator, pimInt->nbrList);
    while (auto *nbr = reinterpret_cast<pim4NbrT *>(utlListIterNext(&iterator))) {
        if (nbr->address == address)
            return nbr;
    }
    return nullptr;
}

pim4NbrT *pim4NbrAdd(pim4InterfaceT *pimInt, uint32_t address, absPortNumT port)
{
    if (pim4NbrT *known = pim4NbrFind(pimInt, address); known != nullptr)
        return known;
    if (pimInt->nbrCount >= PIM4_NEIGHBOUR_MAX)
        return nullptr;
    auto *nbr = static_cast<pim4NbrT *>(utlFreeListGet(&pim4Global_g.nbrFree));
    if (nbr == nullptr)
        return nullptr;
    *nbr = pim4NbrT{};
    nbr->address = address;
    nbr->holdtime = pim4HelloHoldtimeFor(PIM4_DEFAULT_HELLO_INTERVAL);
    nbr->pimInterface = pimInt;
    const bool vlan = pim4InterfaceVid(pimInt) != 0;
    if (vlan)
        nbr->port = port;
    utlListAdd(pimInt->nbrList, reinterpret_cast<uintptr_t>(nbr));
    ++pimInt->nbrCount;
    const bool sparse = pimInt->mode == PIM4_MODE_SPARSE;
    if (vlan && switchPortMapIsMember(&pimInt->nbrPortMap, port) == 0) {
        switchPortMapAddPort(&pimInt->nbrPortMap, port);
        if (sparse)
            pim4SmNbrPortMapChanged(pimInt);
        else
            pim4dmIntSnoopJoinRefresh(pimInt);
    }
    if (sparse) {
        rpfRecalculate_f(pimInt);
        pim4SmNbrAdded(nbr);
    } else {
        pim4dmNbrAdded(nbr);
    }
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
    pim4Log(PIM4_LOG_NBR_ADDED, address, 0u, pim4IntName(pimInt));
    pim4TrapNeighbour(nbr, PIM4_TRAP_NBR_ADDED);
    return nbr;
}

void pim4NbrDelete(pim4NbrT *nbr)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    if (utlListFindByFunc(pimInt->nbrList, reinterpret_cast<uintptr_t>(nbr), nbrRecordMatch_f) == 0)
        return;
    utlListRemoveCurrent(pimInt->nbrList);
    --pimInt->nbrCount;
    const bool sparse = pimInt->mode == PIM4_MODE_SPARSE;
    if (sparse) {
        pim4DRElect(pimInt);
        rpfNbrLost_f(nbr);
        pim4SmNbrDeleted(nbr);
    } else {
        pim4dmNbrDeleted(nbr);
    }
    if (pim4InterfaceVid(pimInt) != 0 && !pim4NbrPortInUse(pimInt, nbr->port, nullptr)) {
        switchPortMapRemovePort(&pimInt->nbrPortMap, nbr->port);
        if (sparse)
            pim4SmNbrPortMapChanged(pimInt);
        else
            pim4dmIntSnoopJoinRefresh(pimInt);
    }
    utlFreeListPut(&pim4Global_g.nbrFree, nbr);
}

void pim4NbrTimerTick(uintptr_t elapsed)
{
    const auto step = static_cast<uint32_t>(elapsed);
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        // The holdtimes are stepped first and the expired neighbours (left
        // at 0) deleted after, so that what a deletion does to the list
        // cannot disturb the walk.
        utlListIterT iterator;
        utlListIterInit(&iterator, pimInt->nbrList);
        while (auto *nbr = reinterpret_cast<pim4NbrT *>(utlListIterNext(&iterator))) {
            if (nbr->holdtime == PIM4_NEVER || nbr->holdtime < 1)
                continue;
            nbr->upTime += step;
            nbr->holdtime = nbr->holdtime > step ? nbr->holdtime - step : 0;
        }
        const auto expired = [](const pim4NbrT *n, uintptr_t) { return n->holdtime == 0; };
        while (pim4NbrT *nbr = pim4NbrFindFirst(pimInt, expired, 0)) {
            pim4Log(PIM4_LOG_NBR_DELETED, nbr->address, 0u, pim4IntName(pimInt));
            pim4TrapNeighbour(nbr, PIM4_TRAP_NBR_LOST);
            pim4NbrDelete(nbr);
        }
    }
    utlTimerStart(&pim4Global_g.nbrTickTimer);
}
