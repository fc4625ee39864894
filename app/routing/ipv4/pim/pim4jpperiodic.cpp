// The periodic Join/Prune: every join/prune interval the upstream machines
// mark the entries to refresh, and for each neighbour of each sparse-mode
// interface the marked entries whose upstream neighbour it is are packed
// into as few messages as the size thresholds allow (no body above 1248
// bytes: 1228 plus one group and one source).
#include "ipgbytes.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

constexpr uint32_t PIM4_SOURCE_BYTES = PIM4_ENC_SOURCE_LEN;
constexpr uint32_t PIM4_GROUP_BYTES = PIM4_ENC_GROUP_LEN + 4;
constexpr uint32_t PIM4_GROUP_MASK_LEN = 32;

// One message toward a neighbour, with the group being filled.
struct pim4JPBuildT {
    pim4NbrT *nbr;
    uint8_t buffer[PIM4_MSG_BUFFER];
    pim4WriterT writer;
    uint32_t groupOffset;  // of the current group's joined count in `buffer`, 0 none
    uint32_t joined;
    uint32_t pruned;
};

void pim4JPBuildStart_f(pim4JPBuildT *b)
{
    pim4WriterInit(&b->writer, b->buffer, sizeof b->buffer);
    pim4JPMsgStart(&b->writer, b->nbr->address, pim4JPHoldtime(pim4Global_g.joinPruneInterval));
    b->groupOffset = 0;
}

bool pim4JPBuildEmpty_f(const pim4JPBuildT *b)
{
    return b->writer.bodyLength <= pim4MsgMinBody(PIM4_TYPE_JOIN_PRUNE);
}

// Sends a message that holds anything and starts the next one.
void pim4JPBuildSend_f(pim4JPBuildT *b, const char *trace)
{
    if (!pim4JPBuildEmpty_f(b)) {
        pim4Trace(PIM4_DEBUG_JOIN, trace, pim4IntName(b->nbr->pimInterface), 0u);
        uint32_t length = 0;
        if (pim4MsgFinish(&b->writer, PIM4_TYPE_JOIN_PRUNE, &length) == PIM4_MSG_OK)
            pim4PktSend(b->nbr->pimInterface, PIM4_ALL_PIM_ROUTERS, 0, PIM4_TYPE_JOIN_PRUNE, b->buffer, length);
    }
    pim4JPBuildStart_f(b);
}

void pim4JPGroupOpen_f(pim4JPBuildT *b, uint32_t group, uint32_t maskLength)
{
    b->groupOffset = PIM4_HDR_LEN + b->writer.bodyLength + PIM4_ENC_GROUP_LEN;
    b->joined = 0;
    b->pruned = 0;
    pim4JPGroupAdd(&b->writer, group, maskLength, 0);
}

void pim4JPSource_f(pim4JPBuildT *b, uint32_t source, uint32_t wildcard, uint32_t rpt, bool joined)
{
    pim4JPSourceAdd(&b->writer, source, wildcard, rpt);
    if (b->writer.noRoom)
        return;
    if (joined)
        ipPut16(b->buffer + b->groupOffset, ++b->joined);
    else
        ipPut16(b->buffer + b->groupOffset + 2, ++b->pruned);
}

bool pim4JPFull_f(const pim4JPBuildT *b)
{
    return b->writer.bodyLength > PIM4_JP_FULL;
}

// The (S,G,rpt) Prune a (*,G) toward N carries for one of its (S,G).
bool pim4JPRptPruned_f(const pim4SGT *sg, const pim4NbrT *nbr)
{
    if (sg->sptBit)
        return pim4RPFPrimeSG(sg) != nbr;
    return sg->numInheRPTOutInt == 0 || pim4RPFPrimeSGrpt(sg) != nbr;
}

void pim4JPStarStarRP_f(pim4JPBuildT *b)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (rp->RPFNbrToRP != b->nbr || !rp->sendInPeriodic)
            continue;
        if (pim4JPFull_f(b))
            pim4JPBuildSend_f(b, "\r\nPIM4 Send partial (*,*,RP) Periodic Join/Prune to interface %w\r\n");
        if (b->groupOffset == 0)
            pim4JPGroupOpen_f(b, PIM4_ALL_GROUPS, PIM4_ALL_GROUPS_MASK_LEN);
        pim4JPSource_f(b, rp->rpAddress, 1, 1, true);
        rp->sendInPeriodic = 0;
    }
    pim4JPBuildSend_f(b, "\r\nPIM4 Send remaining (*,*,RP) Periodic Join/Prune to interface %w\r\n");
}

// One (*,G) with its RP as joined source and its (S,G,rpt) Prunes.
void pim4JPStarGOne_f(pim4JPBuildT *b, pim4StarGT *starG, uint32_t rpAddress)
{
    starG->currentRPFtoRP = b->nbr;
    if (!pim4JPBuildEmpty_f(b) &&
        b->writer.bodyLength + PIM4_GROUP_BYTES + pim4JPPrunedSourceBytes(starG) >= PIM4_JP_STAR_G_LIMIT)
        pim4JPBuildSend_f(b, "\r\nPIM4 Send partial (*,G) Periodic Join/Prune to interface %w\r\n");
    pim4JPGroupOpen_f(b, starG->group, pim4MaskLength(starG->mask));
    pim4JPSource_f(b, rpAddress, 1, 1, true);
    starG->sendInPeriodic = 0;
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (const pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        if (!pim4JPRptPruned_f(sg, b->nbr))
            continue;
        if (pim4JPFull_f(b)) {
            // The group's other Prunes wait for the next period.
            pim4JPBuildSend_f(b, "\r\nPIM4 Send (*,G)J with (S,G,rpt)P Periodic Join/Prune to interface %w\r\n");
            return;
        }
        pim4JPSource_f(b, sg->sourcePt->address, 0, 1, false);
    }
    b->groupOffset = 0;
}

void pim4JPStarG_f(pim4JPBuildT *b)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (rp->RPFNbrToRP != b->nbr || rp->starGCount == 0)
            continue;
        utlListIterT linkIt{};
        utlListIterInit(&linkIt, rp->starGLinks);
        while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&linkIt)) {
            if (starG->sendInPeriodic)
                pim4JPStarGOne_f(b, starG, rp->rpAddress);
        }
    }
    pim4JPBuildSend_f(b, "\r\nPIM4 Send remaining (*,G) Periodic Join/Prune to interface %w\r\n");
}

void pim4JPSG_f(pim4JPBuildT *b)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (const pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        b->groupOffset = 0;
        utlListIterT sgIt{};
        utlListIterInit(&sgIt, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt)) {
            if (!sg->sendInPeriodic || sg->RPFNbrToSrc != b->nbr)
                continue;
            if (pim4JPFull_f(b))
                pim4JPBuildSend_f(b, "\r\nPIM4 Send partial (S,G) Periodic Join/Prune to interface %w\r\n");
            if (b->groupOffset == 0)
                pim4JPGroupOpen_f(b, starG->group, PIM4_GROUP_MASK_LEN);
            pim4JPSource_f(b, sg->sourcePt->address, 0, 0, true);
            sg->sendInPeriodic = 0;
        }
    }
    pim4JPBuildSend_f(b, "\r\nPIM4 Send any remaining Periodic Join/Prune to interface %w\r\n");
}

}  // namespace

uint32_t pim4JPPrunedSourceBytes(const pim4StarGT *starG)
{
    const pim4NbrT *rpfStarG = starG->currentRPFtoRP;
    uint32_t bytes = 0;
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (const pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        const bool spt = sg->sptBit && pim4RPFPrimeSG(sg) != rpfStarG;
        const bool rpt = !sg->sptBit && sg->rptPruneDesired && pim4RPFPrimeSGrpt(sg) != rpfStarG;
        if (spt || rpt)
            bytes += PIM4_SOURCE_BYTES;
    }
    return bytes;
}

void pim4PeriodicJoinPruneNbr(pim4NbrT *nbr)
{
    static pim4JPBuildT build;
    build.nbr = nbr;
    pim4JPBuildStart_f(&build);
    pim4JPStarStarRP_f(&build);
    pim4JPStarG_f(&build);
    pim4JPSG_f(&build);
}

void pim4PeriodicJoinPrune()
{
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->mode != PIM4_MODE_SPARSE || pimInt->nbrCount == 0)
            continue;
        utlListIterT it{};
        utlListIterInit(&it, pimInt->nbrList);
        while (pim4NbrT *nbr = pim4ListNext<pim4NbrT>(&it))
            pim4PeriodicJoinPruneNbr(nbr);
    }
}

void pim4PeriodicJoinPruneTick(uintptr_t)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it))
        pim4StateStarStarRPUpstreamJP(rp, PIM4_EV_PERIODIC);
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        pim4StateStarGUpstreamJP(starG, PIM4_EV_PERIODIC);
        utlListIterT sgIt{};
        utlListIterInit(&sgIt, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt))
            pim4StateSGUpstreamJP(sg, PIM4_EV_PERIODIC);
    }
    pim4PeriodicJoinPrune();
    // A timer restarted meanwhile with a short remaining time (a new
    // interval) is left to run at most twice; otherwise a full interval.
    utlTimerT *timer = &pim4Sm_g.periodicJoinPruneTimer;
    const uint32_t interval = pim4Global_g.joinPruneInterval;
    if (utlTimerIsRunning(timer) && utlTimerRemainingGet(timer) * 3 < interval * 2 &&
        ++pim4Sm_g.periodicShortRuns <= 2)
        return;
    utlTimerStop(timer);
    utlTimerTimeoutSet(timer, interval);
    utlTimerStart(timer);
    pim4Sm_g.periodicShortRuns = 0;
}
