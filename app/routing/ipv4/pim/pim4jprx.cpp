// A received Join/Prune: the checks of its header, its addressee (this
// router, a neighbour on the interface, or an RP), then each group's joined
// and pruned sources handed to the sparse-mode machines, as downstream
// events when the message is for this router and as see-events of the
// entries whose upstream neighbour it names otherwise. On a dense interface
// the (S,G) entries go to dense mode instead (pim4dmRxJPEntry).
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t PIM4_JP_GROUP_ENTRY = PIM4_ENC_GROUP_LEN + 4;
constexpr uint32_t PIM4_JP_HEADER = 10;

enum pim4JPToT : uint32_t { JP_TO_ME, JP_TO_NBR, JP_TO_RP };

// The walk's state: the addressee, the group being read and how far.
struct pim4JPRxT {
    pim4InterfaceT *pimInt;
    const uint8_t *body;
    uint32_t length;
    uint32_t upstream;
    pim4JPToT to;
    const pim4JPHeaderT *header;  // filled by the walk before the first group
    uint32_t abandoned;  // a record could not be made
    uint32_t groupOffset;  // of the group being read (or the next one)
    uint32_t inGroup;
    uint32_t joinedCount;
    uint32_t prunedCount;
    uint32_t joinedSeen;
    uint32_t prunedSeen;
};

// A failed check: the develop text, the log line, the trap and the count.
void pim4JPDrop_f(pim4InterfaceT *pimInt, const char *text, uint32_t trap)
{
    if (text != nullptr)
        pim4Trace(PIM4_DEBUG_DEVELOP, text);
    pim4TrapBadPacket(trap);
    pim4CountBad(pimInt, PIM4_TYPE_JOIN_PRUNE);
}

const char *pim4JPName_f()
{
    return pim4MsgTypeName(PIM4_TYPE_JOIN_PRUNE);
}

void pim4JPTooShort_f(pim4InterfaceT *pimInt, const char *text)
{
    pim4Log(PIM4_LOG_TOO_SHORT, pim4JPName_f(), pim4IntName(pimInt));
    pim4JPDrop_f(pimInt, text, PIM4_TRAP_TOO_SHORT);
}

// True when the neighbour is the upstream neighbour the message names.
bool pim4JPNamed_f(const pim4JPRxT *rx, const pim4NbrT *nbr)
{
    return nbr != nullptr && nbr->address == rx->upstream;
}

void pim4JPStarStarRP_f(const pim4JPRxT *rx, pim4RPEntryT *rp, uint32_t joined)
{
    if (rx->to == JP_TO_ME)
        pim4JPRxStarStarRP(rp, rx->pimInt, joined, rx->header->holdtime);
    else if (pim4JPNamed_f(rx, rp->RPFNbrToRP) || (rx->to == JP_TO_RP && rp->rpAddress == rx->upstream))
        pim4StateStarStarRPUpstreamJP(rp, joined ? PIM4_EV_SEE_JOIN : PIM4_EV_SEE_PRUNE);
}

void pim4JPStarG_f(const pim4JPRxT *rx, pim4StarGT *starG, uint32_t joined)
{
    if (rx->to == JP_TO_ME)
        pim4JPRxStarG(starG, rx->pimInt, joined, rx->header->holdtime);
    else if (pim4JPNamed_f(rx, starG->currentRPFtoRP) ||
             (rx->to == JP_TO_RP && starG->rpEntry->rpAddress == rx->upstream))
        pim4StateStarGUpstreamJP(starG, joined ? PIM4_EV_SEE_JOIN : PIM4_EV_SEE_PRUNE);
}

void pim4JPSGrpt_f(const pim4JPRxT *rx, pim4SGT *sg, uint32_t joined)
{
    if (rx->to == JP_TO_ME)
        pim4JPRxSGrpt(sg, rx->pimInt, joined, rx->header->holdtime);
    else if (pim4JPNamed_f(rx, pim4RPFPrimeSGrpt(sg)))
        pim4StateRptUpstreamJP(sg, joined ? PIM4_EV_SEE_JOIN : PIM4_EV_SEE_PRUNE);
}

void pim4JPSG_f(const pim4JPRxT *rx, pim4SGT *sg, uint32_t joined)
{
    if (rx->to == JP_TO_ME)
        pim4JPRxSG(sg, rx->pimInt, joined, rx->header->holdtime);
    else if (pim4JPNamed_f(rx, sg->RPFNbrToSrc))
        pim4StateSGUpstreamJP(sg, joined ? PIM4_EV_SEE_JOIN : PIM4_EV_SEE_PRUNE);
}

uint32_t pim4JPGroup_f(void *context, const pim4EncGroupT *, uint32_t joinedCount, uint32_t prunedCount)
{
    auto *rx = static_cast<pim4JPRxT *>(context);
    if (rx->inGroup)
        rx->groupOffset += PIM4_JP_GROUP_ENTRY + PIM4_ENC_SOURCE_LEN * (rx->joinedCount + rx->prunedCount);
    rx->inGroup = 1;
    rx->joinedCount = joinedCount;
    rx->prunedCount = prunedCount;
    rx->joinedSeen = 0;
    rx->prunedSeen = 0;
    return 0;
}

// One sparse-mode entry; 1 stops the walk (a record could not be made).
uint32_t pim4JPSparseSource_f(pim4JPRxT *rx, const pim4EncGroupT *group, const pim4EncSourceT *source,
                              uint32_t joined)
{
    switch (pim4JPEntryForm(group->maskLength, source->flags)) {
    case PIM4_JP_FORM_STAR_STAR_RP:
        if (pim4RPEntryT *rp = pim4RPListFind(source->source); rp != nullptr)
            pim4JPStarStarRP_f(rx, rp, joined);
        return 0;
    case PIM4_JP_FORM_STAR_G: {
        pim4StarGT *starG = pim4StarGFindOrAdd(group->group);
        if (starG == nullptr)
            return 1;
        if (starG->rpEntry->rpAddress != source->source) {
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 different RP mapping detected!\r\n");
            return 0;
        }
        pim4JPStarG_f(rx, starG, joined);
        return 0;
    }
    case PIM4_JP_FORM_SG_RPT:
    case PIM4_JP_FORM_SG: {
        pim4SGT *sg = pim4SGFindOrAdd(source->source, group->group);
        if (sg == nullptr)
            return 1;
        if (source->flags & PIM4_SRC_FLAG_R)
            pim4JPSGrpt_f(rx, sg, joined);
        else
            pim4JPSG_f(rx, sg, joined);
        return 0;
    }
    default:
        if (group->maskLength != PIM4_ALL_GROUPS_MASK_LEN)
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 error in msg: W==1 RPT==0!\r\n");
        return 0;
    }
}

uint32_t pim4JPSource_f(void *context, const pim4EncGroupT *group, const pim4EncSourceT *source, uint32_t joined)
{
    auto *rx = static_cast<pim4JPRxT *>(context);
    if (joined)
        ++rx->joinedSeen;
    else
        ++rx->prunedSeen;
    if (rx->pimInt->mode != PIM4_MODE_SPARSE) {
        // Dense-mode entries are plain (S,G); W or R has no meaning there.
        if (source->flags & (PIM4_SRC_FLAG_W | PIM4_SRC_FLAG_R)) {
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 error in msg: W or RPT==1, on dense mode interface!\r\n");
            return 0;
        }
        if (pim4dmRxJPEntry(rx->pimInt, rx->upstream, rx->to == JP_TO_ME ? 1 : 0, source->source, group->group,
                            joined, rx->header->holdtime) == 0)
            return 0;
    } else if (pim4JPSparseSource_f(rx, group, source, joined) == 0) {
        return 0;
    }
    rx->abandoned = 1;
    return 1;
}

// The addressee of the message; false (dropped and counted) when the
// upstream neighbour is none this router knows.
bool pim4JPAddressee_f(pim4JPRxT *rx)
{
    if (pim4IsOwnAddress(rx->upstream)) {
        rx->to = JP_TO_ME;
        return true;
    }
    if (pim4NbrFind(rx->pimInt, rx->upstream) != nullptr) {
        rx->to = JP_TO_NBR;
        return true;
    }
    pim4RPEntryT *rp = pim4RPListFind(rx->upstream);
    if (rp == nullptr) {
        pim4RPListSync();
        rp = pim4RPListFind(rx->upstream);
    }
    if (rp != nullptr) {
        rx->to = rp->iAmRP ? JP_TO_ME : JP_TO_RP;
        return true;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop Join/Prune to unknown upstream %I\r\n", rx->upstream, 0u);
    pim4Log(PIM4_LOG_INVALID_DESTINATION, pim4JPName_f(), rx->upstream, 0u, pim4IntName(rx->pimInt));
    pim4JPDrop_f(rx->pimInt, nullptr, PIM4_TRAP_DESTINATION);
    return false;
}

// A walk that stopped on an error: the check that failed, by where it was.
void pim4JPWalkFailed_f(const pim4JPRxT *rx, pim4MsgStatusT status)
{
    const bool atGroup = !rx->inGroup || (rx->joinedSeen == rx->joinedCount && rx->prunedSeen == rx->prunedCount);
    pim4InterfaceT *pimInt = rx->pimInt;
    switch (status) {
    case PIM4_MSG_SHORT:
        if (atGroup)
            pim4JPTooShort_f(pimInt, "\r\nPIM4 no enough data length (pim4RxJoinPrune 2)\r\n");
        else if (rx->joinedSeen < rx->joinedCount)
            pim4JPTooShort_f(pimInt, "\r\nPIM4 no enough data length (pim4RxJoinPrune 3)\r\n");
        else
            pim4JPTooShort_f(pimInt, "\r\nPIM4 no enough data length (pim4RxJoinPrune 4)\r\n");
        return;
    case PIM4_MSG_BAD_ENCODING:
        if (atGroup) {
            pim4Log(PIM4_LOG_BAD_GROUP, pim4JPName_f(), 0u, pim4IntName(pimInt));
            pim4JPDrop_f(pimInt, "\r\nPIM4 stop Join/Prune processing due to Bad Group address encoding\r\n",
                         PIM4_TRAP_GROUP_ENCODING);
        } else {
            pim4Log(PIM4_LOG_BAD_SOURCE, pim4JPName_f(), 0u, pim4IntName(pimInt));
            pim4JPDrop_f(pimInt, nullptr, PIM4_TRAP_SOURCE_ENCODING);
        }
        return;
    case PIM4_MSG_BAD_GROUP_MASK: {
        uint32_t at = rx->groupOffset;
        if (rx->inGroup)
            at += PIM4_JP_GROUP_ENTRY + PIM4_ENC_SOURCE_LEN * (rx->joinedCount + rx->prunedCount);
        const uint32_t maskLength = at + 3 < rx->length ? rx->body[at + 3] : 0;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 doesn't support group mask length=%u\r\n", maskLength);
        char text[48];
        utlSprint(text, "group mask length=%u not supported", maskLength);
        pim4Log(PIM4_LOG_PACKET_TEXT, pim4JPName_f(), text, pim4IntName(pimInt));
        pim4JPDrop_f(pimInt, nullptr, PIM4_TRAP_OTHER);
        return;
    }
    case PIM4_MSG_BAD_SOURCE_MASK:
        pim4Log(PIM4_LOG_PACKET_TEXT, pim4JPName_f(), "encoded source mask length is not 32", pim4IntName(pimInt));
        pim4JPDrop_f(pimInt, "\r\nPIM4 encoded source mask length is not 32!\r\n", PIM4_TRAP_OTHER);
        return;
    default:
        return;
    }
}

}  // namespace

void pim4RxJoinPrune(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination, uint32_t)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    pim4CountIn(pimInt, PIM4_TYPE_JOIN_PRUNE);
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Rx Join/Prune from %I\r\n", nbr->address, 0u);
    if (destination != PIM4_ALL_PIM_ROUTERS) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 drop Join/Prune dest to %I\r\n", destination, 0u);
        pim4Log(PIM4_LOG_INVALID_DESTINATION, pim4JPName_f(), destination, 0u, pim4IntName(pimInt));
        pim4JPDrop_f(pimInt, nullptr, PIM4_TRAP_DESTINATION);
        return;
    }
    if (length < PIM4_JP_HEADER) {
        pim4JPTooShort_f(pimInt, "\r\nPIM4 no enough data length (pim4RxJoinPrune 1)\r\n");
        return;
    }
    pim4JPRxT rx{};
    rx.pimInt = pimInt;
    rx.body = body;
    rx.length = length;
    rx.groupOffset = PIM4_JP_HEADER;
    pim4ReaderT reader{};
    pim4ReaderInit(&reader, body, length);
    if (pim4EncUnicastGet(&reader, &rx.upstream) != PIM4_MSG_OK) {
        pim4Log(PIM4_LOG_BAD_GROUP, pim4JPName_f(), uint32_t{body[body[0] != PIM4_ADDR_FAMILY_IPV4 ? 0 : 1]},
                pim4IntName(pimInt));
        pim4JPDrop_f(pimInt, nullptr, PIM4_TRAP_GROUP_ENCODING);
        return;
    }
    if (!pim4JPAddressee_f(&rx))
        return;
    const pim4JPWalkT walk{&rx, pim4JPGroup_f, pim4JPSource_f};
    pim4JPHeaderT header{};
    rx.header = &header;
    const pim4MsgStatusT status = pim4JoinPruneParse(body, length, &header, &walk);
    if (status == PIM4_MSG_STOPPED)
        return;
    if (status != PIM4_MSG_OK) {
        pim4JPWalkFailed_f(&rx, status);
        return;
    }
    pim4JPRxEndOfMessage();
}
