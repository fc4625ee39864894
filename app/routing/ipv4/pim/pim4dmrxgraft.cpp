// A received Graft or Graft-Ack: the checks of its destination, length,
// mode and upstream neighbour, then each group's joined (S,G) handed to the
// dense-mode machines (a Graft to the interface's downstream machine with
// the grafting router, a Graft-Ack from RPF'(S,G) to the upstream machine).
// Failures are traced and counted only: no log message, no trap.
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t GROUP_ENTRY_f = PIM4_ENC_GROUP_LEN + 4;
constexpr uint32_t HEADER_f = 10;

// The texts of one of the two types, in check order.
struct graftTextsT {
    uint32_t type;
    const char *received;
    const char *destination;
    const char *tooShort;
    const char *groupTooShort;
    const char *sourceTooShort;
    const char *wrongMode;
    const char *badUpstream;
    const char *badGroup;
    const char *groupMask;
    const char *badSource;
    const char *flags;
};

const graftTextsT GRAFT_f{
    PIM4_TYPE_GRAFT,
    "\r\nPIM4 Rx Graft from %I\r\n",
    "\r\nPIM4 drop Graft dest to %I\r\n",
    "\r\nPIM4 no enough data length (pim4RxGraft 1)\r\n",
    "\r\nPIM4 no enough data length (pim4RxGraft 2)\r\n",
    "\r\nPIM4 no enough data length (pim4RxGraft 3)\r\n",
    "\r\nPIM4 drop Graft on Sparse mode interface\r\n",
    "\r\nPIM4 drop Graft Bad Upstream Nbr address encoding\r\n",
    "\r\nPIM4 stop Graft processing due to Bad Group address encoding\r\n",
    "\r\nPIM4 doesn't support graft msg group mask length=%u\r\n",
    "\r\nPIM4 stop Graft processing due to Bad Source address encoding\r\n",
    "\r\nPIM4 error in graft msg: W or RPT==1\r\n",
};

const graftTextsT GRAFT_ACK_f{
    PIM4_TYPE_GRAFT_ACK,
    "\r\nPIM4 Rx Graft Ack from %I\r\n",
    "\r\nPIM4 drop Graft Ack dest to %I\r\n",
    "\r\nPIM4 no enough data length (pim4RxGraftAck 1)\r\n",
    "\r\nPIM4 no enough data length (pim4RxGraftAck 2)\r\n",
    "\r\nPIM4 no enough data length (pim4RxGraftAck 3)\r\n",
    "\r\nPIM4 drop Graft Ack on Sparse mode interface\r\n",
    "\r\nPIM4 drop Graft Ack Bad Upstream Nbr address encoding\r\n",
    "\r\nPIM4 stop Graft Ack processing due to Bad Group address encoding\r\n",
    "\r\nPIM4 doesn't support graft ack msg group mask length=%u\r\n",
    "\r\nPIM4 stop Graft Ack processing due to Bad Source address encoding\r\n",
    "\r\nPIM4 error in graft ack msg: W or RPT==1\r\n",
};

// The walk's state: the message, where the group being read starts and how
// far its joined sources have been read.
struct graftRxT {
    const graftTextsT *texts;
    pim4NbrT *nbr;
    const uint8_t *body;
    uint32_t length;
    uint32_t upstream;
    uint32_t groupOffset;  // of the group being read, or of the next one
    uint32_t inGroup;
    uint32_t joinedCount;
    uint32_t joinedSeen;
};

// A failed check: traced (with the address or number the text names) and
// counted bad.
void drop_f(const graftRxT *rx, const char *text, uint32_t value = 0)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, text, value, 0u);
    pim4CountBad(rx->nbr->pimInterface, rx->texts->type);
}

uint32_t group_f(void *context, const pim4EncGroupT *, uint32_t joinedCount, uint32_t)
{
    auto *rx = static_cast<graftRxT *>(context);
    if (rx->inGroup)
        rx->groupOffset += GROUP_ENTRY_f + PIM4_ENC_SOURCE_LEN * rx->joinedCount;
    rx->inGroup = 1;
    rx->joinedCount = joinedCount;
    rx->joinedSeen = 0;
    return 0;
}

// One joined source; 1 ends the walk (a record is missing).
uint32_t source_f(void *context, const pim4EncGroupT *group, const pim4EncSourceT *source, uint32_t)
{
    auto *rx = static_cast<graftRxT *>(context);
    ++rx->joinedSeen;
    if (source->flags & (PIM4_SRC_FLAG_W | PIM4_SRC_FLAG_R)) {
        drop_f(rx, rx->texts->flags);
        return 0;
    }
    pim4dmSGT *sg = pim4dmSGFind(source->source, group->group);
    if (sg == nullptr)
        return 1;
    pim4InterfaceT *pimInt = rx->nbr->pimInterface;
    if (rx->texts->type == PIM4_TYPE_GRAFT) {
        const pim4dmGraftInfoT graftInfo{rx->nbr, rx->upstream};
        pim4dmRxSGGraft(sg, pimInt, &graftInfo);
    } else if (pim4dmRPFPrimeGet(sg) == rx->nbr) {
        // Only RPF'(S,G) answers this router's Grafts.
        pim4dmRxSGGraftAck(sg);
    }
    return 0;
}

// A walk that stopped on an error: the check that failed, by where it was.
void walkFailed_f(const graftRxT *rx, pim4MsgStatusT status)
{
    const bool atGroup = !rx->inGroup || rx->joinedSeen == rx->joinedCount;
    uint32_t at = rx->groupOffset;
    if (rx->inGroup)
        at += GROUP_ENTRY_f + PIM4_ENC_SOURCE_LEN * rx->joinedCount;
    const graftTextsT *texts = rx->texts;
    if (atGroup && (status == PIM4_MSG_SHORT || rx->length - at < GROUP_ENTRY_f)) {
        drop_f(rx, texts->groupTooShort);
        return;
    }
    switch (status) {
    case PIM4_MSG_SHORT:
        drop_f(rx, texts->sourceTooShort);
        return;
    case PIM4_MSG_BAD_ENCODING:
        drop_f(rx, atGroup ? texts->badGroup : texts->badSource);
        return;
    case PIM4_MSG_BAD_GROUP_MASK:
        drop_f(rx, texts->groupMask, rx->body[at + 3]);
        return;
    case PIM4_MSG_BAD_SOURCE_MASK:
        drop_f(rx, "\r\nPIM4 encoded source mask length is not 32!\r\n");
        return;
    default:
        return;
    }
}

// The checks before the groups; false when the message was dropped.
bool headerChecks_f(graftRxT *rx, uint32_t destination)
{
    const graftTextsT *texts = rx->texts;
    pim4InterfaceT *pimInt = rx->nbr->pimInterface;
    if (!pim4IsOwnAddress(destination)) {
        drop_f(rx, texts->destination, destination);
        return false;
    }
    if (rx->length < HEADER_f) {
        drop_f(rx, texts->tooShort);
        return false;
    }
    if (pimInt->mode != PIM4_MODE_DENSE) {
        pim4RxDropWrongMode(pimInt, texts->type, texts->wrongMode);
        return false;
    }
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, rx->body, rx->length);
    if (pim4EncUnicastGet(&reader, &rx->upstream) != PIM4_MSG_OK) {
        drop_f(rx, texts->badUpstream);
        return false;
    }
    if (pim4IsOwnAddress(rx->upstream))
        return true;
    if (texts->type == PIM4_TYPE_GRAFT) {
        drop_f(rx, "\r\nPIM4 drop Graft with upstream nbr %I\r\n", rx->upstream);
        return false;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 info: Graft upstream nbr %I is not me.\r\n", rx->upstream, 0u);
    return true;
}

void receive_f(const graftTextsT *texts, const uint8_t *body, uint32_t length, pim4NbrT *nbr,
               uint32_t destination)
{
    pim4CountIn(nbr->pimInterface, texts->type);
    pim4Trace(PIM4_DEBUG_GRAFT, texts->received, nbr->address, 0u);
    graftRxT rx{texts, nbr, body, length, 0, HEADER_f, 0, 0, 0};
    if (!headerChecks_f(&rx, destination))
        return;
    const pim4JPWalkT walk{&rx, group_f, source_f};
    pim4JPHeaderT header{};
    const pim4MsgStatusT status = pim4GraftParse(body, length, &header, &walk);
    if (status != PIM4_MSG_OK && status != PIM4_MSG_STOPPED)
        walkFailed_f(&rx, status);
}

}  // namespace

void pim4RxGraft(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination)
{
    receive_f(&GRAFT_f, body, length, nbr, destination);
}

void pim4RxGraftAck(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination)
{
    receive_f(&GRAFT_ACK_f, body, length, nbr, destination);
}
