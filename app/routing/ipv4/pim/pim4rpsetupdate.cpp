// Applying the incoming RP set to the RP set, the new RP choice of the
// (*,G) entries that follows, the release of RP entries no set names any
// more, and the holdtime countdown of the RP set.
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"
#include "pim4sm.h"

// The incoming RP replaces or joins the RP-set group's; the group's
// holdtime follows the largest of its RPs.
static void pim4RPSetRPMerge_f(pim4RPSetGroupT *entry, const pim4RPSetRPT *incoming)
{
    pim4RPSetRPT *rp = pim4RPSetRPFind(&entry->rpList, incoming->rpAddress);
    if (rp == nullptr || rp->priority != incoming->priority)
        entry->changed = 1;
    if (rp == nullptr) {
        rp = pim4RPSetRPAdd(&entry->rpList, entry, incoming->rpAddress);
        if (rp == nullptr)
            return;
        ++entry->rpCount;
    }
    rp->priority = incoming->priority;
    rp->holdtime = incoming->holdtime;
    if (rp->holdtime > entry->holdtime)
        entry->holdtime = rp->holdtime;
}

// One complete incoming prefix into the RP set; the incoming entry goes.
static void pim4RPSetApply_f(pim4BsrT *bsr, pim4NewRPSetGroupT *incoming, bool elected)
{
    pim4RPSetGroupT *entry = pim4RPSetGroupFind(incoming->group, incoming->mask, 1);
    const bool empty = incoming->receivedRpCount == 0;
    if (entry == nullptr && !empty) {
        entry = pim4RPSetGroupAdd(bsr, incoming->group, incoming->mask);
        if (entry != nullptr)
            entry->changed = 1;
    } else if (entry != nullptr) {
        entry->changed = 0;
        if (empty && !elected) {
            pim4RPSetGroupDelete(entry);
            entry = nullptr;
        }
    }
    if (entry != nullptr) {
        const utlQueueT *rps = &incoming->rpList;
        for (const pim4RPSetRPT *rp = pim4RingFirst<pim4RPSetRPT>(rps); rp != nullptr; rp = pim4RingNext(rps, rp))
            pim4RPSetRPMerge_f(entry, rp);
    }
    pim4NewRPSetGroupDelete(incoming);
}

static uint32_t pim4StarGHasNoRP_f(uintptr_t, uintptr_t item)
{
    return reinterpret_cast<const pim4StarGT *>(item)->rpEntry == nullptr ? UTL_LIST_MATCH : 0;
}

// Every (*,G) whose prefix changed (or every one when forced) chooses its
// RP again; those left without an RP are deleted.
static void pim4StarGRPsUpdate_f(bool forced)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, pim4Sm_g.starGList);
    while (auto *starG = reinterpret_cast<pim4StarGT *>(utlListIterNext(&iterator))) {
        const pim4RPSetGroupT *entry = pim4RPSetGroupFind(starG->group, 0xFFFFFFFF, 0);
        if (forced || entry == nullptr || entry->changed != 0 || starG->rpEntry == nullptr)
            pim4StarGRPRecalc(starG);
    }
    while (auto *starG = reinterpret_cast<pim4StarGT *>(utlListFindByFunc(pim4Sm_g.starGList, 0, pim4StarGHasNoRP_f)))
        pim4StarGListDelete(starG);
}

// The address is an RP of some RP-set group.
static bool pim4RPSetHoldsRP_f(const pim4BsrT *bsr, uint32_t address)
{
    const utlQueueT *head = &bsr->rpSetGroupList;
    for (pim4RPSetGroupT *entry = pim4RingFirst<pim4RPSetGroupT>(head); entry != nullptr;
         entry = pim4RingNext(head, entry)) {
        if (pim4RPSetRPFind(&entry->rpList, address) != nullptr)
            return true;
    }
    return false;
}

static uint32_t pim4RPEntryUnused_f(uintptr_t, uintptr_t item)
{
    const pim4BsrT *bsr = &pim4Bsr_g;
    const uint32_t address = reinterpret_cast<const pim4RPEntryT *>(item)->rpAddress;
    const bool isStatic = bsr->staticRPCount != 0 && pim4StaticRPListFind(address) != nullptr;
    return isStatic || pim4RPSetHoldsRP_f(bsr, address) ? 0 : UTL_LIST_MATCH;
}

// RP entries neither a static RP nor the RP set names are pruned and go.
static void pim4RPEntriesRelease_f()
{
    while (pim4Sm_g.rpCount != 0) {
        auto *rp = reinterpret_cast<pim4RPEntryT *>(utlListFindByFunc(pim4Sm_g.rpList, 0, pim4RPEntryUnused_f));
        if (rp == nullptr)
            break;
        pim4SendStarStarRPPrune(rp);
        pim4RPListDelete(rp);
    }
}

void pim4RPSetUpdate(pim4BsrT *bsr, uint32_t igmpPeriodic, uint32_t force)
{
    const bool elected = bsr->state == PIM4_BSR_ELECTED;
    pim4NewRPSetGroupT *incoming = pim4RingFirst<pim4NewRPSetGroupT>(&bsr->newSetGroupList);
    while (incoming != nullptr) {
        pim4NewRPSetGroupT *next = pim4RingNext(&bsr->newSetGroupList, incoming);
        // A prefix waits for the fragments that carry the rest of its RPs.
        if (elected || incoming->receivedRpCount == incoming->expectedRpCount)
            pim4RPSetApply_f(bsr, incoming, elected);
        incoming = next;
    }
    if (pim4Sm_g.interopActive != 0) {
        pim4RPListSync();
        ipMcastInteropStarStarJoin(IP_MCAST_INTEROP_PIMSM);
    }
    // Data PIM-SM did not forward is looked at again with the new RPs.
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
    pim4StarGRPsUpdate_f(igmpPeriodic != 0 || force != 0);
    pim4RPEntriesRelease_f();
    igmpStaticRefreshNow(igmpPeriodic);
}

static void pim4RPEntryEnsure_f(uint32_t address)
{
    if (pim4RPListFind(address) == nullptr)
        pim4RPListAdd(address);
}

void pim4RPListSync()
{
    const pim4BsrT *bsr = &pim4Bsr_g;
    const utlQueueT *head = &bsr->rpSetGroupList;
    for (pim4RPSetGroupT *entry = pim4RingFirst<pim4RPSetGroupT>(head); entry != nullptr;
         entry = pim4RingNext(head, entry)) {
        for (pim4RPSetRPT *rp = pim4RingFirst<pim4RPSetRPT>(&entry->rpList); rp != nullptr;
             rp = pim4RingNext(&entry->rpList, rp))
            pim4RPEntryEnsure_f(rp->rpAddress);
    }
    const utlQueueT *statics = &bsr->staticRPList;
    for (pim4StaticRPT *rp = pim4RingFirst<pim4StaticRPT>(statics); rp != nullptr; rp = pim4RingNext(statics, rp))
        pim4RPEntryEnsure_f(rp->rpAddress);
}

// Counts a holdtime down; true when it ran out (a holdtime of 0, as a
// withdrawing candidate RP announces, has run out).
static bool pim4HoldtimeExpired_f(uint32_t *holdtime, uint32_t elapsed)
{
    if (*holdtime <= elapsed)
        return true;
    *holdtime -= elapsed;
    return false;
}

void pim4RPSetHoldtimeTick(uintptr_t elapsed)
{
    pim4BsrT *bsr = &pim4Bsr_g;
    const auto seconds = static_cast<uint32_t>(elapsed);
    bool deleted = false;
    pim4RPSetGroupT *entry = pim4RingFirst<pim4RPSetGroupT>(&bsr->rpSetGroupList);
    while (entry != nullptr) {
        pim4RPSetGroupT *nextEntry = pim4RingNext(&bsr->rpSetGroupList, entry);
        pim4RPSetRPT *rp = pim4RingFirst<pim4RPSetRPT>(&entry->rpList);
        while (rp != nullptr) {
            pim4RPSetRPT *nextRp = pim4RingNext(&entry->rpList, rp);
            if (pim4HoldtimeExpired_f(&rp->holdtime, seconds)) {
                pim4RPSetRPDelete(rp);
                --entry->rpCount;
                deleted = true;
            }
            rp = nextRp;
        }
        if (pim4HoldtimeExpired_f(&entry->holdtime, seconds)) {
            pim4RPSetGroupDelete(entry);
            deleted = true;
        }
        entry = nextEntry;
    }
    if (deleted)
        pim4RPSetUpdate(bsr, 1, 0);
    utlTimerStart(&pim4Global_g.rpSetTickTimer);
}
