// The dense-mode sends of one (S,G): Join, Prune and Graft toward RPF'(S,G),
// the Prune Echo and the Graft-Ack on a downstream interface, and the (S,G)
// Assert and its cancel. Dense-mode entries carry W, R and S clear.
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t HOST_MASK_LEN_f = 32;

uint32_t groupOf_f(const pim4dmSGT *sg)
{
    return sg->group->group;
}

uint32_t groupMaskLength_f(const pim4dmSGT *sg)
{
    return pim4MaskLength(sg->group->mask);
}

uint32_t sourceOf_f(const pim4dmSGT *sg)
{
    return sg->source->source;
}

// A Join/Prune with the (S,G) alone, naming `upstream`, out of the interface.
void joinPrune_f(const pim4dmSGT *sg, pim4InterfaceT *pimInt, uint32_t upstream, uint32_t join)
{
    pim4SendJoinPrune(pimInt, upstream, groupOf_f(sg), groupMaskLength_f(sg), join, sourceOf_f(sg), HOST_MASK_LEN_f,
                      0, 0);
}

// A Graft or Graft-Ack of the (S,G) naming `upstream`, unicast to `to` out
// of the interface from `from` (0: the interface address).
void graft_f(const pim4dmSGT *sg, pim4InterfaceT *pimInt, uint32_t type, uint32_t upstream, uint32_t to,
             uint32_t from)
{
    uint8_t buffer[PIM4_MSG_BUFFER];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    pim4GraftBuild(&writer, upstream, groupOf_f(sg), sourceOf_f(sg));
    uint32_t length = 0;
    if (pim4MsgFinish(&writer, type, &length) == PIM4_MSG_OK)
        pim4PktSend(pimInt, to, from, type, buffer, length);
}

}  // namespace

void pim4SendSGJoin(pim4dmSGT *sg)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send SG Join.\r\n");
    if (pim4NbrT *nbr = sg->rpfPrime; nbr != nullptr)
        joinPrune_f(sg, nbr->pimInterface, nbr->address, 1);
}

void pim4SendSGPrune(pim4dmSGT *sg)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send SG Prune.\r\n");
    if (pim4NbrT *nbr = sg->rpfPrime; nbr != nullptr)
        joinPrune_f(sg, nbr->pimInterface, nbr->address, 0);
}

void pim4SendSGPruneEcho(pim4dmSGIntT *record)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send SG Prune Echo.\r\n");
    pim4InterfaceT *pimInt = record->pimInterface;
    joinPrune_f(record->sg, pimInt, pimInt->address, 0);
}

void pim4SendGraft(pim4dmSGT *sg)
{
    pim4Trace(PIM4_DEBUG_GRAFT, "\r\nPIM4 Send SG Graft.\r\n");
    pim4NbrT *nbr = sg->rpfPrime;
    if (nbr == nullptr)
        return;
    pim4Trace(PIM4_DEBUG_GRAFT, "\r\nPIM4 Send Graft to interface %w\r\n", pim4IntName(nbr->pimInterface), 0u);
    graft_f(sg, nbr->pimInterface, PIM4_TYPE_GRAFT, nbr->address, nbr->address, 0);
}

void pim4SendGraftAck(pim4dmSGIntT *record, const pim4dmGraftInfoT *graftInfo)
{
    pim4Trace(PIM4_DEBUG_GRAFT, "\r\nPIM4 Send SG Graft Ack.\r\n");
    if (graftInfo == nullptr || graftInfo->sender == nullptr)
        return;
    pim4InterfaceT *pimInt = record->pimInterface;
    pim4Trace(PIM4_DEBUG_GRAFT, "\r\nPIM4 Send Graft Ack to interface %w\r\n", pim4IntName(pimInt), 0u);
    const uint32_t to = graftInfo->sender->address;
    graft_f(record->sg, pimInt, PIM4_TYPE_GRAFT_ACK, to, to, graftInfo->upstreamAddress);
}

uint32_t pim4SendSGAssert(pim4dmSGIntT *record)
{
    const pim4dmSGT *sg = record->sg;
    return pim4SendAssert(record->pimInterface, sourceOf_f(sg), groupOf_f(sg), 0, sg->source->routePreference,
                          sg->source->routeMetric);
}

uint32_t pim4SendSGAssertCancel(pim4dmSGIntT *record)
{
    const pim4dmSGT *sg = record->sg;
    return pim4SendAssert(record->pimInterface, sourceOf_f(sg), groupOf_f(sg), 1, PIM4_ASSERT_CANCEL_PREFERENCE,
                          PIM4_ASSERT_CANCEL_METRIC);
}
