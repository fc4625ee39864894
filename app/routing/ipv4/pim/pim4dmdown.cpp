// The dense-mode downstream prune machine of each (S,G) interface record
// (NoInfo, PrunePending, Pruned) and the Join, Prune, Graft and Graft-Ack
// receive events that feed it and the upstream machine. A Prune waits one
// second on a LAN with one neighbour, four with more (time for a Join to
// override it); a Graft always gets its Graft-Ack.
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

int32_t prunePendingTime_f(const pim4InterfaceT *pimInt)
{
    return static_cast<int32_t>(pimInt->nbrCount <= 1 ? PIM4_PRUNE_PENDING_ONE : PIM4_PRUNE_PENDING_MANY);
}

void graftAck_f(pim4dmSGIntT *record, const pim4dmGraftInfoT *graftInfo)
{
    if (graftInfo != nullptr)
        pim4SendGraftAck(record, graftInfo);
}

// One step; the next state, and in `notify` whether the re-evaluation of
// the record tells the upstream machine.
uint32_t noInfo_f(pim4dmSGIntT *record, uint32_t event, const pim4dmGraftInfoT *graftInfo, uint32_t *notify)
{
    *notify = 0;
    if (event == PIM4_EV_RX_PRUNE) {
        record->prunePendingTimer = prunePendingTime_f(record->pimInterface);
        return PIM4_ST_PRUNE_PENDING;
    }
    if (event == PIM4DM_EV_RX_GRAFT)
        graftAck_f(record, graftInfo);
    return PIM4_ST_NO_INFO;
}

uint32_t prunePending_f(pim4dmSGIntT *record, uint32_t event, const pim4dmGraftInfoT *graftInfo, uint32_t *notify)
{
    *notify = 0;
    switch (event) {
    case PIM4_EV_RPF_INT_CHANGED:
        record->pruneTimer = 0;
        record->prunePendingTimer = 0;
        return PIM4_ST_NO_INFO;
    case PIM4_EV_RX_JOIN:
        record->prunePendingTimer = 0;
        return PIM4_ST_NO_INFO;
    case PIM4_EV_PRUNE_PENDING_EXPIRED:
        pim4SendSGPruneEcho(record);
        *notify = 1;
        return PIM4_ST_PRUNED;
    case PIM4DM_EV_RX_GRAFT:
        graftAck_f(record, graftInfo);
        record->prunePendingTimer = 0;
        return PIM4_ST_NO_INFO;
    case PIM4DM_EV_NBR_RESTART:
        record->pruneTimer = 0;
        record->prunePendingTimer = 0;
        *notify = 1;
        return PIM4_ST_NO_INFO;
    default:
        return PIM4_ST_PRUNE_PENDING;
    }
}

uint32_t pruned_f(pim4dmSGIntT *record, uint32_t event, const pim4dmGraftInfoT *graftInfo, uint32_t *notify)
{
    *notify = 1;
    switch (event) {
    case PIM4_EV_RPF_INT_CHANGED:
        *notify = 0;
        record->pruneTimer = 0;
        record->prunePendingTimer = 0;
        return PIM4_ST_NO_INFO;
    case PIM4_EV_RX_JOIN:
        record->pruneTimer = 0;
        return PIM4_ST_NO_INFO;
    case PIM4_EV_TIMER:
        return PIM4_ST_NO_INFO;
    case PIM4DM_EV_RX_GRAFT:
        graftAck_f(record, graftInfo);
        record->pruneTimer = 0;
        return PIM4_ST_NO_INFO;
    case PIM4DM_EV_NBR_RESTART:
        record->pruneTimer = 0;
        record->prunePendingTimer = 0;
        return PIM4_ST_NO_INFO;
    default:
        return PIM4_ST_PRUNED;
    }
}

}  // namespace

void pim4dmStateSGDownstreamJP(pim4dmSGIntT *record, uint32_t event, const pim4dmGraftInfoT *graftInfo)
{
    const pim4dmSGT *sg = record->sg;
    const uint32_t old = record->pruneState;
    pim4JPTraceEntry("\r\npim4: info: pim4dmStateSGDownstreamJP: (S,G) int=%s", pim4IntName(record->pimInterface),
                     sg->source->source, sg->group->group, 0, old, event);
    uint32_t notify = 0;
    switch (old) {
    case PIM4_ST_PRUNE_PENDING:
        record->pruneState = prunePending_f(record, event, graftInfo, &notify);
        break;
    case PIM4_ST_PRUNED:
        record->pruneState = pruned_f(record, event, graftInfo, &notify);
        break;
    default:
        record->pruneState = noInfo_f(record, event, graftInfo, &notify);
        break;
    }
    pim4JPTraceExit(record->pruneState);
    if (record->pruneState == old)
        return;
    pim4dmEventSGImmeOut(record, notify);
    pim4dmCouldAssertUpdate(record);
}

void pim4dmRxSGJoinToRPF(pim4dmSGT *sg)
{
    pim4dmStateSGUpstreamJP(sg, PIM4_EV_SEE_JOIN);
}

void pim4dmRxSGPruneToRPF(pim4dmSGT *sg)
{
    pim4dmStateSGUpstreamJP(sg, PIM4_EV_SEE_PRUNE);
}

void pim4dmRxSGGraftAck(pim4dmSGT *sg)
{
    pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_GRAFT_ACK);
}

void pim4dmRxSGJoin(pim4dmSGT *sg, pim4InterfaceT *pimInt)
{
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, pimInt);
    if (record == nullptr)
        return;
    pim4dmStateSGDownstreamJP(record, PIM4_EV_RX_JOIN, nullptr);
    pim4dmStateSGAssert(record, PIM4_EV_RX_JOIN, nullptr, 0, 0, 0);
}

void pim4dmRxSGPrune(pim4dmSGT *sg, pim4InterfaceT *pimInt, uint32_t holdtime)
{
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, pimInt);
    if (record == nullptr)
        return;
    if (static_cast<int32_t>(holdtime) > record->pruneTimer)
        record->pruneTimer = static_cast<int32_t>(holdtime);
    pim4dmStateSGDownstreamJP(record, PIM4_EV_RX_PRUNE, nullptr);
    pim4dmStateSGAssert(record, PIM4_EV_RX_PRUNE, nullptr, 0, 0, 0);
}

void pim4dmRxSGGraft(pim4dmSGT *sg, pim4InterfaceT *pimInt, const pim4dmGraftInfoT *graftInfo)
{
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, pimInt);
    if (record == nullptr)
        return;
    pim4dmStateSGDownstreamJP(record, PIM4DM_EV_RX_GRAFT, graftInfo);
    pim4dmStateSGAssert(record, PIM4DM_EV_RX_GRAFT, nullptr, 0, 0, 0);
}

void pim4dmIntPruneTimersClear(pim4InterfaceT *pimInt)
{
    pim4dmIntRecordsForEach(pimInt, [](pim4dmSGIntT *record) {
        record->pruneTimer = 0;
        pim4dmStateSGDownstreamJP(record, PIM4_EV_TIMER, nullptr);
    });
}
