// The dense-mode upstream (S,G) machine: whether this router forwards the
// source's data from its RPF neighbour (Forwarding), asked it to stop
// (Pruned) or asked it to start again and waits for the acknowledgement
// (AckPending). Prunes are limited by the prune limit timer, Grafts repeat
// every PIM4DM_GRAFT_RETRY_TIME seconds, and a Prune another router sent
// to the same neighbour is overridden with a Join after a random delay.
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "sys.h"

namespace {

// The random Join override delay: one second plus up to one.
constexpr uint32_t OVERRIDE_RANGE_f = 1;

bool direct_f(const pim4dmSGT *sg)
{
    return sg->source->directInterface != nullptr;
}

bool other_f(const pim4dmSGT *sg)
{
    return sg->source->viaOtherProtocol != 0;
}

// Nothing downstream wants the data, and no other protocol either.
bool empty_f(const pim4dmSGT *sg)
{
    return sg->olistNull != 0 && sg->noOtherJoined != 0;
}

void prune_f(pim4dmSGT *sg)
{
    pim4SendSGPrune(sg);
    sg->pruneLimitTimer = static_cast<int32_t>(pim4Global_g.pruneHoldTime);
}

void graft_f(pim4dmSGT *sg)
{
    pim4SendGraft(sg);
    sg->graftRetryTimer = PIM4DM_GRAFT_RETRY_TIME;
}

void override_f(pim4dmSGT *sg)
{
    const auto delay = static_cast<int32_t>(sysRandomGet(OVERRIDE_RANGE_f) + 1);
    if (sg->overrideTimer == 0 || sg->overrideTimer > delay)
        sg->overrideTimer = delay;
}

// A Prune toward the RPF neighbour is due when the output list is empty
// and the source is neither directly connected nor behind another protocol.
bool pruneAllowed_f(const pim4dmSGT *sg)
{
    return sg->olistNull != 0 && !direct_f(sg) && !other_f(sg);
}

uint32_t forwarding_f(pim4dmSGT *sg, uint32_t event)
{
    switch (event) {
    case PIM4_EV_RPF_ASSERT_CHANGE:
    case PIM4_EV_RPF_CHANGED:
        pim4dmSourceImmeOutRecheck(sg->source);
        if (direct_f(sg))
            return PIM4DM_ST_FORWARDING;
        if (empty_f(sg))
            return PIM4_ST_PRUNED;
        if (other_f(sg))
            return PIM4DM_ST_FORWARDING;
        sg->graftRetryTimer = 1;
        return PIM4DM_ST_ACK_PENDING;
    case PIM4_EV_SEE_JOIN:
        sg->overrideTimer = 0;
        return PIM4DM_ST_FORWARDING;
    case PIM4_EV_SEE_PRUNE:
    case PIM4DM_EV_SR_PRUNE:
        if (event == PIM4_EV_SEE_PRUNE && direct_f(sg))
            return PIM4DM_ST_FORWARDING;
        override_f(sg);
        if (!empty_f(sg))
            return PIM4DM_ST_FORWARDING;
        sg->overrideTimer = 0;
        prune_f(sg);
        return PIM4_ST_PRUNED;
    case PIM4_EV_TIMER:
        if (!direct_f(sg))
            pim4SendSGJoin(sg);
        return PIM4DM_ST_FORWARDING;
    case PIM4DM_EV_DATA_OLIST_NULL:
        prune_f(sg);
        return PIM4_ST_PRUNED;
    case PIM4DM_EV_OLIST_NULL:
        if (direct_f(sg) || other_f(sg))
            return PIM4DM_ST_FORWARDING;
        prune_f(sg);
        return PIM4_ST_PRUNED;
    case PIM4_EV_INTEROP_SG_PRUNE:
        if (!pruneAllowed_f(sg))
            return PIM4DM_ST_FORWARDING;
        prune_f(sg);
        return PIM4_ST_PRUNED;
    default:
        return PIM4DM_ST_FORWARDING;
    }
}

uint32_t pruned_f(pim4dmSGT *sg, uint32_t event)
{
    switch (event) {
    case PIM4_EV_RPF_ASSERT_CHANGE:
    case PIM4_EV_RPF_CHANGED:
        pim4dmSourceImmeOutRecheck(sg->source);
        if (direct_f(sg))
            return PIM4_ST_PRUNED;
        if (empty_f(sg)) {
            sg->pruneLimitTimer = 0;
            return PIM4_ST_PRUNED;
        }
        if (other_f(sg))
            return PIM4_ST_PRUNED;
        sg->pruneLimitTimer = 0;
        sg->graftRetryTimer = 1;
        return PIM4DM_ST_ACK_PENDING;
    case PIM4_EV_GENID_CHANGED:
        sg->pruneLimitTimer = 0;
        return PIM4_ST_PRUNED;
    case PIM4DM_EV_OLIST_NOT_NULL:
    case PIM4_EV_INTEROP_SG_JOIN:
        if (direct_f(sg) || other_f(sg))
            return PIM4DM_ST_FORWARDING;
        if (event == PIM4DM_EV_OLIST_NOT_NULL)
            sg->pruneLimitTimer = 0;
        graft_f(sg);
        return PIM4DM_ST_ACK_PENDING;
    case PIM4DM_EV_DATA_OLIST_NULL:
    case PIM4DM_EV_SR_NO_PRUNE:
        if (sg->pruneLimitTimer == 0)
            prune_f(sg);
        return PIM4_ST_PRUNED;
    case PIM4DM_EV_SR_PRUNE:
        sg->pruneLimitTimer = static_cast<int32_t>(pim4Global_g.pruneHoldTime);
        return PIM4_ST_PRUNED;
    default:
        return PIM4_ST_PRUNED;
    }
}

uint32_t ackPending_f(pim4dmSGT *sg, uint32_t event)
{
    switch (event) {
    case PIM4_EV_RPF_ASSERT_CHANGE:
    case PIM4_EV_RPF_CHANGED:
        pim4dmSourceImmeOutRecheck(sg->source);
        if (empty_f(sg)) {
            sg->graftRetryTimer = 0;
            return PIM4_ST_PRUNED;
        }
        sg->graftRetryTimer = 1;
        return PIM4DM_ST_ACK_PENDING;
    case PIM4_EV_SEE_JOIN:
        sg->overrideTimer = 0;
        return PIM4DM_ST_ACK_PENDING;
    case PIM4_EV_SEE_PRUNE:
    case PIM4DM_EV_SR_PRUNE:
        override_f(sg);
        return PIM4DM_ST_ACK_PENDING;
    case PIM4_EV_TIMER:
        pim4SendSGJoin(sg);
        return PIM4DM_ST_ACK_PENDING;
    case PIM4DM_EV_SR_NO_PRUNE:
    case PIM4DM_EV_SOURCE_DIRECT:
    case PIM4DM_EV_GRAFT_ACK:
        sg->graftRetryTimer = 0;
        return PIM4DM_ST_FORWARDING;
    case PIM4DM_EV_OLIST_NULL:
        prune_f(sg);
        sg->graftRetryTimer = 0;
        return PIM4_ST_PRUNED;
    case PIM4DM_EV_GRAFT_RETRY:
        graft_f(sg);
        return PIM4DM_ST_ACK_PENDING;
    case PIM4_EV_INTEROP_SG_PRUNE:
        if (!pruneAllowed_f(sg))
            return PIM4DM_ST_ACK_PENDING;
        prune_f(sg);
        return PIM4_ST_PRUNED;
    default:
        return PIM4DM_ST_ACK_PENDING;
    }
}

}  // namespace

void pim4dmStateSGUpstreamJP(pim4dmSGT *sg, uint32_t event)
{
    pim4JPTraceEntry("\r\npim4: info: pim4dmStateSGUpstreamJP: (S,G)", nullptr, sg->source->source,
                     sg->group->group, 0, sg->upstreamState, event);
    switch (sg->upstreamState) {
    case PIM4_ST_PRUNED:
        sg->upstreamState = pruned_f(sg, event);
        break;
    case PIM4DM_ST_ACK_PENDING:
        sg->upstreamState = ackPending_f(sg, event);
        break;
    default:
        sg->upstreamState = forwarding_f(sg, event);
        break;
    }
    pim4JPTraceExit(sg->upstreamState);
}
