// The single-entry Join/Prune sends of the sparse-mode machines: one group
// with one joined or pruned source, to 224.0.0.13 out of the upstream
// neighbour's interface (a Prune-Echo names the interface itself).
#include "ipgbytes.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

constexpr uint32_t PIM4_SOURCE_MASK_LEN = 32;
constexpr uint32_t PIM4_GROUP_MASK_LEN = 32;
// The joined and pruned counts of the one group, behind its address.
constexpr uint32_t PIM4_JP_FIRST_COUNTS = PIM4_HDR_LEN + 10 + PIM4_ENC_GROUP_LEN;

}  // namespace

void pim4SendJoinPrune(pim4InterfaceT *pimInt, uint32_t upstream, uint32_t group, uint32_t groupMaskLength,
                       uint32_t join, uint32_t source, uint32_t sourceMaskLength, uint32_t wildcard, uint32_t rpt)
{
    if (pimInt == nullptr)
        return;
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send Join/Prune to interface %w\r\n", pim4IntName(pimInt), 0u);
    uint8_t buffer[PIM4_MSG_BUFFER];
    pim4WriterT writer{};
    pim4WriterInit(&writer, buffer, sizeof buffer);
    const bool densePrune = !join && pimInt->mode == PIM4_MODE_DENSE;
    pim4JPMsgStart(&writer, upstream,
                   densePrune ? pim4Global_g.pruneHoldTime : pim4JPHoldtime(pim4Global_g.joinPruneInterval));
    pim4JPGroupAdd(&writer, group, groupMaskLength, join ? 1 : 0);
    if (!join && !writer.noRoom)
        ipPut16(buffer + PIM4_JP_FIRST_COUNTS + 2, 1);  // one pruned source in place of the joined one
    const uint32_t flags = (pimInt->mode == PIM4_MODE_SPARSE ? PIM4_SRC_FLAG_S : 0) |
                           (wildcard ? PIM4_SRC_FLAG_W : 0) | (rpt ? PIM4_SRC_FLAG_R : 0);
    pim4EncSourcePut(&writer, source, flags, sourceMaskLength);
    uint32_t length = 0;
    if (pim4MsgFinish(&writer, PIM4_TYPE_JOIN_PRUNE, &length) == PIM4_MSG_OK)
        pim4PktSend(pimInt, PIM4_ALL_PIM_ROUTERS, 0, PIM4_TYPE_JOIN_PRUNE, buffer, length);
}

// The RP entry's RPF neighbour, looked up first when it has none.
static pim4NbrT *pim4RPUpstream_f(pim4RPEntryT *rp)
{
    if (rp->RPFNbrToRP == nullptr && !rp->iAmRP) {
        pim4InterfaceT *pimInt = nullptr;
        const ipRouteT *route = nullptr;
        uint32_t code = 0;
        pim4NbrT *nbr = pim4GetRPFNeighbor(rp->rpAddress, &pimInt, &route, &code);
        if (code == PIM4_RPF_FOUND) {
            rp->RPFNbrToRP = nbr;
            rp->RPFIntToRP = pimInt;
        }
    }
    return rp->iAmRP ? nullptr : rp->RPFNbrToRP;
}

static void pim4SendStarStarRP_f(pim4RPEntryT *rp, uint32_t join)
{
    if (pim4NbrT *nbr = pim4RPUpstream_f(rp); nbr != nullptr)
        pim4SendJoinPrune(nbr->pimInterface, nbr->address, PIM4_ALL_GROUPS, PIM4_ALL_GROUPS_MASK_LEN, join,
                          rp->rpAddress, PIM4_SOURCE_MASK_LEN, 1, 1);
}

void pim4SendStarStarRPJoin(pim4RPEntryT *rp)
{
    pim4SendStarStarRP_f(rp, 1);
}

void pim4SendStarStarRPPrune(pim4RPEntryT *rp)
{
    pim4SendStarStarRP_f(rp, 0);
}

void pim4SendStarStarRPPruneEcho(pim4RPEntryIntT *rpInt)
{
    pim4InterfaceT *pimInt = rpInt->pimInterface;
    pim4SendJoinPrune(pimInt, pimInt->address, PIM4_ALL_GROUPS, PIM4_ALL_GROUPS_MASK_LEN, 0,
                      rpInt->rpEntry->rpAddress, PIM4_SOURCE_MASK_LEN, 1, 1);
}

static void pim4SendStarG_f(pim4StarGT *starG, const pim4NbrT *toward, uint32_t join)
{
    if (toward == nullptr || starG->rpEntry == nullptr)
        return;
    pim4SendJoinPrune(toward->pimInterface, toward->address, starG->group, pim4MaskLength(starG->mask), join,
                      starG->rpEntry->rpAddress, PIM4_SOURCE_MASK_LEN, 1, 1);
}

void pim4SendStarGJoin(pim4StarGT *starG)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send StarG Join.\r\n");
    pim4SendStarG_f(starG, starG->currentRPFtoRP, 1);
}

void pim4SendStarGPrune(pim4StarGT *starG, pim4NbrT *toward)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send StarG Prune.\r\n");
    pim4SendStarG_f(starG, toward, 0);
}

void pim4SendStarGPruneEcho(pim4StarGIntT *starGInt)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send StarG Prune Echo.\r\n");
    const pim4StarGT *starG = starGInt->starG;
    pim4InterfaceT *pimInt = starGInt->pimInterface;
    if (starG->rpEntry != nullptr)
        pim4SendJoinPrune(pimInt, pimInt->address, starG->group, pim4MaskLength(starG->mask), 0,
                          starG->rpEntry->rpAddress, PIM4_SOURCE_MASK_LEN, 1, 1);
}

void pim4SendSGJoin(pim4SGT *sg)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send SG Join.\r\n");
    if (const pim4NbrT *nbr = sg->RPFNbrToSrc; nbr != nullptr)
        pim4SendJoinPrune(nbr->pimInterface, nbr->address, sg->starGPt->group, PIM4_GROUP_MASK_LEN, 1,
                          sg->sourcePt->address, PIM4_SOURCE_MASK_LEN, 0, 0);
}

void pim4SendSGPrune(pim4SGT *sg, pim4NbrT *toward)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send SG Prune.\r\n");
    if (toward != nullptr)
        pim4SendJoinPrune(toward->pimInterface, toward->address, sg->starGPt->group, PIM4_GROUP_MASK_LEN, 0,
                          sg->sourcePt->address, PIM4_SOURCE_MASK_LEN, 0, 0);
}

void pim4SendSGPruneEcho(pim4SGIntT *sgInt)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send SG Prune Echo.\r\n");
    pim4InterfaceT *pimInt = sgInt->pimIntPt;
    pim4SendJoinPrune(pimInt, pimInt->address, sgInt->sg->starGPt->group, PIM4_GROUP_MASK_LEN, 0,
                      sgInt->sg->sourcePt->address, PIM4_SOURCE_MASK_LEN, 0, 0);
}

static void pim4SendSGrpt_f(pim4SGT *sg, uint32_t join)
{
    const pim4RPEntryT *rp = sg->starGPt->rpEntry;
    const pim4NbrT *nbr = pim4RPFPrimeSGrpt(sg);
    if (rp == nullptr || rp->iAmRP || nbr == nullptr)
        return;
    pim4SendJoinPrune(nbr->pimInterface, nbr->address, sg->starGPt->group, PIM4_GROUP_MASK_LEN, join,
                      sg->sourcePt->address, PIM4_SOURCE_MASK_LEN, 0, 1);
}

void pim4SendSGrptJoin(pim4SGT *sg)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send SGrpt Join.\r\n");
    pim4SendSGrpt_f(sg, 1);
}

void pim4SendSGrptPrune(pim4SGT *sg)
{
    pim4Trace(PIM4_DEBUG_JOIN, "\r\nPIM4 Send SGrpt Prune.\r\n");
    pim4SendSGrpt_f(sg, 0);
}
