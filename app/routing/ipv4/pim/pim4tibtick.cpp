// The sparse-mode steps of the PIM timers: the ten-second coarse step
// (downstream expiry timers, entry expiry) and the
// one-second step (override and prune-pending timers, and the register and
// assert timers of the register/assert machines).
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

constexpr uint32_t PIM4_ASSERT_EXPIRIES_PER_PASS = 5;

// A downstream expiry timer stepped by `elapsed` seconds; true when it ran out.
bool pim4ExpiryStep_f(uint32_t *timer, uint32_t elapsed)
{
    if (*timer == 0 || *timer == PIM4_NEVER)
        return false;
    *timer = *timer > elapsed ? *timer - elapsed : 0;
    return *timer == 0;
}

// A one-second timer stepped; true when it ran out.
bool pim4SecondStep_f(uint32_t *timer)
{
    if (*timer == 0)
        return false;
    return --*timer == 0;
}

void pim4SGCoarse_f(pim4SGT *sg, uint32_t elapsed)
{
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it)) {
        if (pim4ExpiryStep_f(&sgInt->expiryTimer, elapsed))
            pim4StateSGDownstreamJP(sgInt, PIM4_EV_TIMER);
        if (pim4ExpiryStep_f(&sgInt->rptExpiryTimer, elapsed))
            pim4StateSGrptDownstreamJP(sgInt, PIM4_EV_TIMER);
    }
    pim4SGActivityCheck(sg, elapsed);
    pim4SourceT *source = sg->sourcePt;
    if (source->viaOtherProtocol)
        return;
    if (sg->keepaliveTimer > 0) {
        sg->expiry = sg->keepaliveTimer + 20;
        return;
    }
    sg->expiry = sg->expiry > elapsed ? sg->expiry - elapsed : 0;
    if (sg->expiry > 0)
        return;
    pim4SGListDelete(sg, 0);
    if (source->sgCount == 0)
        pim4SourceListDelete(source);
}

bool pim4StarGIdle_f(const pim4StarGT *starG)
{
    return starG->sgCount == 0 && starG->numImmeStarGOutInt == 0 && starG->pruneAllowed;
}

void pim4StarGCoarse_f(pim4StarGT *starG, uint32_t elapsed)
{
    utlListIterT it{};
    utlListIterInit(&it, starG->interfaces);
    while (pim4StarGIntT *starGInt = pim4ListNext<pim4StarGIntT>(&it)) {
        if (pim4ExpiryStep_f(&starGInt->expiryTimer, elapsed))
            pim4StateStarGDownstreamJP(starGInt, PIM4_EV_TIMER);
    }
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it))
        pim4SGCoarse_f(sg, elapsed);
    if (!pim4StarGIdle_f(starG)) {
        starG->expiry = 3 * pim4Global_g.keepAliveTime;
        return;
    }
    starG->expiry = starG->expiry > elapsed ? starG->expiry - elapsed : 0;
    if (starG->expiry == 0)
        pim4StarGListDelete(starG);
}

void pim4RPCoarse_f(pim4RPEntryT *rp, uint32_t elapsed)
{
    if (rp->RPFNbrToRP == nullptr && !rp->iAmRP) {
        const uint32_t address = rp->rpAddress;
        pim4ReCalculateRPFNbrToRP(rp);
        if (pim4RPListFind(address) != rp)
            return;  // given up and freed
    }
    utlListIterT it{};
    utlListIterInit(&it, rp->interfaces);
    while (pim4RPEntryIntT *rpInt = pim4ListNext<pim4RPEntryIntT>(&it)) {
        if (pim4ExpiryStep_f(&rpInt->expiryTimer, elapsed))
            pim4StateStarStarRPDownstreamJP(rpInt, PIM4_EV_TIMER);
    }
    if (rp->joinedInterfaces > 0 || rp->starGCount > 0 || !rp->pruneAllowed) {
        rp->holdtime = pim4Global_g.keepAliveTime;
        return;
    }
    rp->holdtime = rp->holdtime > elapsed ? rp->holdtime - elapsed : 0;
    if (rp->holdtime == 0)
        pim4RPListDelete(rp);
}

}  // namespace

void pim4SmCoarseTick(uint32_t elapsed)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it))
        pim4RPCoarse_f(rp, elapsed);
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it))
        pim4StarGCoarse_f(starG, elapsed);
}

static void pim4SGSecond_f(pim4SGT *sg, uint32_t *assertBudget)
{
    if (pim4SecondStep_f(&sg->overrideTimer) && sg->upState == PIM4_ST_JOINED)
        pim4StateSGUpstreamJP(sg, PIM4_EV_TIMER);
    if (pim4SecondStep_f(&sg->rptOverrideTimer))
        pim4StateRptUpstreamJP(sg, PIM4_EV_TIMER);
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it)) {
        if (pim4SecondStep_f(&sgInt->prunePendingTimer))
            pim4StateSGDownstreamJP(sgInt, PIM4_EV_PRUNE_PENDING_EXPIRED);
        if (pim4SecondStep_f(&sgInt->rptPrunePendingTimer))
            pim4StateSGrptDownstreamJP(sgInt, PIM4_EV_PRUNE_PENDING_EXPIRED);
    }
    pim4SGRegAssertSecondTick(sg, assertBudget);
}

static void pim4StarGSecond_f(pim4StarGT *starG, uint32_t *assertBudget)
{
    if (pim4SecondStep_f(&starG->overrideTimer) && starG->upState == PIM4_ST_JOINED) {
        pim4SendStarGJoin(starG);
        starG->joinSuppressed = 0;
    }
    utlListIterT it{};
    utlListIterInit(&it, starG->interfaces);
    while (pim4StarGIntT *starGInt = pim4ListNext<pim4StarGIntT>(&it)) {
        if (pim4SecondStep_f(&starGInt->prunePendingTimer))
            pim4StateStarGDownstreamJP(starGInt, PIM4_EV_PRUNE_PENDING_EXPIRED);
    }
    pim4StarGAssertSecondTick(starG, assertBudget);
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it))
        pim4SGSecond_f(sg, assertBudget);
}

void pim4SmSecondTick()
{
    uint32_t assertBudget = PIM4_ASSERT_EXPIRIES_PER_PASS;
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (pim4SecondStep_f(&rp->overrideTimer) && rp->upState == PIM4_ST_JOINED) {
            pim4SendStarStarRPJoin(rp);
            rp->joinSuppressed = 0;
        }
        utlListIterT intIt{};
        utlListIterInit(&intIt, rp->interfaces);
        while (pim4RPEntryIntT *rpInt = pim4ListNext<pim4RPEntryIntT>(&intIt)) {
            if (pim4SecondStep_f(&rpInt->prunePendingTimer))
                pim4StateStarStarRPDownstreamJP(rpInt, PIM4_EV_PRUNE_PENDING_EXPIRED);
        }
    }
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it))
        pim4StarGSecond_f(starG, &assertBudget);
}
