// The upstream join/prune machines: (*,*,RP), (*,G) and (S,G) decide when
// this router joins toward the RP or the source, (S,G,rpt) when it prunes
// a source off the RP tree. Join suppression and the periodic Joins run on
// one global timer and the entries' sendInPeriodic and joinSuppressed flags.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"
#include "sys.h"

namespace {

// Joins seen from another router while less than this share of the
// periodic interval remains suppress this router's next Join.
constexpr uint32_t PIM4_SUPPRESS_PERCENT = 60;

// What the three machines of one shape need of their entry.
struct pim4UpEntryT {
    uint32_t *state;
    uint32_t *overrideTimer;
    uint32_t *sendInPeriodic;
    uint32_t *joinSuppressed;
    uint32_t pruneAllowed;
    uint32_t joinDesired;
};

// Which events a machine takes for its joins, prunes and overrides.
struct pim4UpEventsT {
    uint32_t interopJoin;
    uint32_t interopPrune;
    bool (*isOverride)(uint32_t event);
};

bool pim4OverrideRP_f(uint32_t event)
{
    return event == PIM4_EV_RP_GENID_CHANGED || event == PIM4_EV_SEE_PRUNE;
}

bool pim4OverrideTree_f(uint32_t event)
{
    return event == PIM4_EV_RPT_RPF_IS_STAR_G || event == PIM4_EV_RPF_ASSERT_CHANGE ||
           event == PIM4_EV_GENID_CHANGED || event == PIM4_EV_SEE_PRUNE;
}

// What a step asks its entry's sends to do.
enum pim4UpActionT : uint32_t { UP_NONE, UP_JOIN, UP_PRUNE, UP_PRUNE_OLD_JOIN };

uint32_t pim4TOverride_f(uint32_t range)
{
    return 1 + sysRandomGet(range);
}

void pim4OverrideLower_f(uint32_t *timer, uint32_t value)
{
    if (*timer == 0 || value < *timer)
        *timer = value;
}

// One step of the shared table; the caller does the sends and route checks.
pim4UpActionT pim4UpStep_f(pim4UpEntryT *e, const pim4UpEventsT *events, uint32_t event)
{
    if (*e->state != PIM4_ST_JOINED) {
        if (event == PIM4_EV_JOIN_DESIRED_TRUE || event == events->interopJoin) {
            *e->overrideTimer = 0;
            *e->joinSuppressed = 0;
            *e->state = PIM4_ST_JOINED;
            return UP_JOIN;
        }
        return UP_NONE;
    }
    if (event == PIM4_EV_JOIN_DESIRED_FALSE) {
        if (!e->pruneAllowed)
            return UP_NONE;
        *e->overrideTimer = 0;
        *e->joinSuppressed = 0;
        *e->state = PIM4_ST_NOT_JOINED;
        return UP_PRUNE;
    }
    if (event == events->interopPrune) {
        if (e->joinDesired)
            return UP_NONE;
        *e->overrideTimer = 0;
        *e->joinSuppressed = 0;
        *e->sendInPeriodic = 0;
        *e->state = PIM4_ST_NOT_JOINED;
        return UP_PRUNE;
    }
    if (events->isOverride(event)) {
        pim4OverrideLower_f(e->overrideTimer, pim4TOverride_f(1));
        *e->joinSuppressed = 0;
        return UP_NONE;
    }
    switch (event) {
    case PIM4_EV_RPF_CHANGED:
        *e->joinSuppressed = 0;
        return UP_PRUNE_OLD_JOIN;
    case PIM4_EV_SEE_JOIN: {
        const uint32_t interval = pim4Global_g.joinPruneInterval != 0 ? pim4Global_g.joinPruneInterval : 1;
        const uint32_t remaining = utlTimerRemainingGet(&pim4Sm_g.periodicJoinPruneTimer);
        *e->joinSuppressed = remaining * 100 / interval < PIM4_SUPPRESS_PERCENT ? 1 : 0;
        return UP_NONE;
    }
    case PIM4_EV_TIMER:
        *e->joinSuppressed = 0;
        return UP_JOIN;
    case PIM4_EV_PERIODIC:
        if (*e->joinSuppressed) {
            *e->sendInPeriodic = 0;
            *e->joinSuppressed = 0;
        } else {
            *e->sendInPeriodic = 1;
            *e->overrideTimer = 0;
        }
        return UP_NONE;
    default:
        return UP_NONE;
    }
}

const pim4UpEventsT rpEvents_f = {PIM4_EV_INTEROP_ALL_JOIN, PIM4_EV_INTEROP_ALL_PRUNE, pim4OverrideRP_f};
const pim4UpEventsT starGEvents_f = {PIM4_EV_INTEROP_STAR_G_JOIN, PIM4_EV_INTEROP_STAR_G_PRUNE, pim4OverrideTree_f};
const pim4UpEventsT sgEvents_f = {PIM4_EV_INTEROP_SG_JOIN, PIM4_EV_INTEROP_SG_PRUNE, pim4OverrideTree_f};

}  // namespace

void pim4StateStarStarRPUpstreamJP(pim4RPEntryT *rp, uint32_t event)
{
    pim4JPTraceEntry("\r\npim4: info: pim4StateStarStarRPUpstreamJP: (*,*,RP)", nullptr, 0, 0, rp->rpAddress,
                     rp->upState, event);
    pim4UpEntryT e{&rp->upState, &rp->overrideTimer, &rp->sendInPeriodic, &rp->joinSuppressed, rp->pruneAllowed,
                   rp->joinDesired};
    const pim4UpActionT action = pim4UpStep_f(&e, &rpEvents_f, event);
    if (action == UP_JOIN || action == UP_PRUNE_OLD_JOIN)
        pim4SendStarStarRPJoin(rp);
    else if (action == UP_PRUNE)
        pim4SendStarStarRPPrune(rp);
    pim4JPTraceExit(rp->upState);
}

void pim4StateStarGUpstreamJP(pim4StarGT *starG, uint32_t event)
{
    pim4JPTraceEntry("\r\npim4: info: pim4StateStarGUpstreamJP: (*,G)", nullptr, 0, starG->group, 0, starG->upState,
                     event);
    pim4UpEntryT e{&starG->upState, &starG->overrideTimer, &starG->sendInPeriodic, &starG->joinSuppressed,
                   starG->pruneAllowed, starG->joinDesired};
    switch (pim4UpStep_f(&e, &starGEvents_f, event)) {
    case UP_JOIN:
        pim4SendStarGJoin(starG);
        break;
    case UP_PRUNE:
        pim4SendStarGPrune(starG, starG->currentRPFtoRP);
        break;
    case UP_PRUNE_OLD_JOIN:
        if (pim4NbrT *old = starG->prevRPFtoRP; old != nullptr && starG->prevRPFtoRPAddress != 0)
            pim4SendJoinPrune(old->pimInterface, old->address, starG->group, pim4MaskLength(starG->mask), 0,
                              starG->prevRPFtoRPAddress, 32, 1, 1);
        pim4SendStarGJoin(starG);
        break;
    case UP_NONE:
        break;
    }
    pim4JPTraceExit(starG->upState);
}

void pim4SGRouteCheck(pim4SGT *sg)
{
    const ipMRouteT *route = pim4SmRouteFind(sg);
    if (route == nullptr)
        return;
    const pim4SGIntT *rpf = sg->RPFIntToSrc;
    if (rpf != nullptr && route->ipIntIndex == rpf->pimIntPt->ifIndex && route->logInt == rpf->pimIntPt->logIntNumber)
        return;
    pim4SmRouteDelete(sg, 1);
}

void pim4StateSGUpstreamJP(pim4SGT *sg, uint32_t event)
{
    pim4JPTraceEntry("\r\npim4: info: pim4StateSGUpstreamJP: (S,G)", nullptr, sg->sourcePt->address,
                     sg->starGPt->group, 0, sg->upState, event);
    pim4UpEntryT e{&sg->upState, &sg->overrideTimer, &sg->sendInPeriodic, &sg->joinSuppressed, sg->pruneAllowed,
                   sg->joinDesired};
    switch (pim4UpStep_f(&e, &sgEvents_f, event)) {
    case UP_JOIN:
        pim4SendSGJoin(sg);
        pim4SGRouteCheck(sg);
        break;
    case UP_PRUNE:
        pim4SendSGPrune(sg, sg->RPFNbrToSrc);
        break;
    case UP_PRUNE_OLD_JOIN:
        if (sg->prevRPFNbrToSrc != nullptr)
            pim4SendSGPrune(sg, sg->prevRPFNbrToSrc);
        pim4SendSGJoin(sg);
        pim4SGRouteCheck(sg);
        break;
    case UP_NONE:
        if (event == PIM4_EV_PERIODIC && sg->sendInPeriodic)
            pim4SGRouteCheck(sg);
        break;
    }
    pim4JPTraceExit(sg->upState);
}

void pim4StateRptUpstreamJP(pim4SGT *sg, uint32_t event)
{
    pim4JPTraceEntry("\r\npim4: info: pim4StateRptUpstreamJP: (S,G, rpt)", nullptr, sg->sourcePt->address,
                     sg->starGPt->group, 0, sg->rptUpState, event);
    uint32_t &state = sg->rptUpState;
    switch (state) {
    case PIM4_ST_RPT_NOT_JOINED:
        if (event == PIM4_EV_PRUNE_DESIRED_TRUE)
            state = PIM4_ST_PRUNED;
        else if (event == PIM4_EV_INHERITED_RPT_NOT_EMPTY)
            state = PIM4_ST_NOT_PRUNED;
        break;
    case PIM4_ST_PRUNED:
        if (event == PIM4_EV_PRUNE_DESIRED_FALSE) {
            if (sg->starGPt->rptJoinDesired) {
                pim4SendSGrptJoin(sg);
                state = PIM4_ST_NOT_PRUNED;
            } else {
                state = PIM4_ST_RPT_NOT_JOINED;
            }
        } else if (event == PIM4_EV_JOIN_DESIRED_FALSE) {
            state = PIM4_ST_RPT_NOT_JOINED;
        }
        break;
    case PIM4_ST_NOT_PRUNED:
        if (event == PIM4_EV_JOIN_DESIRED_FALSE) {
            sg->rptOverrideTimer = 0;
            state = PIM4_ST_RPT_NOT_JOINED;
        } else if (event == PIM4_EV_PRUNE_DESIRED_TRUE) {
            pim4SendSGrptPrune(sg);
            sg->rptOverrideTimer = 0;
            state = PIM4_ST_PRUNED;
        } else if (event == PIM4_EV_RPT_RPF_IS_STAR_G) {
            pim4OverrideLower_f(&sg->rptOverrideTimer, pim4TOverride_f(2));
        } else if (event == PIM4_EV_SEE_PRUNE) {
            pim4OverrideLower_f(&sg->rptOverrideTimer, pim4TOverride_f(1));
        } else if (event == PIM4_EV_SEE_JOIN) {
            sg->rptOverrideTimer = 0;
        } else if (event == PIM4_EV_TIMER) {
            pim4SendSGrptJoin(sg);
            sg->rptOverrideTimer = 0;
        }
        break;
    default:
        break;
    }
    pim4JPTraceExit(state);
}
