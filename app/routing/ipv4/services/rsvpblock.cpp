// Blockade state: after an admission failure further downstream, the
// flowspec that failed (Qb) is kept out of the merge towards the previous
// hop for 3 R, so that smaller reservations of other receivers still get
// through.
#include "rsvpint.h"

namespace {

constexpr uint32_t BLOCKADE_PERIODS_f = 3;

bool Matches(const rsvpBlockadeT *blockade, uint32_t style, uint32_t address, uint16_t port, uint32_t previousHop)
{
    if (blockade->style != style)
        return false;
    if (style == RSVP_STYLE_WF)
        return blockade->previousHop == previousHop;
    return blockade->senderAddress == address && blockade->senderPort == port;
}

rsvpBlockadeT *Find(rsvpSessionT *session, uint32_t style, uint32_t address, uint16_t port, uint32_t previousHop)
{
    utlListIterT it{};
    utlListIterInit(&it, session->blockadeList);
    while (utlListIterValid(&it)) {
        auto *blockade = reinterpret_cast<rsvpBlockadeT *>(utlListIterGet(&it));
        if (Matches(blockade, style, address, port, previousHop))
            return blockade;
    }
    return nullptr;
}

rsvpBlockadeT *Create(rsvpSessionT *session, uint32_t style, uint32_t address, uint16_t port, uint32_t previousHop)
{
    auto *blockade = static_cast<rsvpBlockadeT *>(rsvpRecordAlloc(RSVP_RECORD_BLOCKADE));
    if (blockade == nullptr)
        return nullptr;
    blockade->flowspec = rsvpFlowspecAlloc();
    if (blockade->flowspec == nullptr) {
        rsvpRecordFree(RSVP_RECORD_BLOCKADE, blockade);
        return nullptr;
    }
    blockade->flowspec->length = 0;
    blockade->session = session;
    blockade->style = style;
    blockade->senderAddress = address;
    blockade->senderPort = port;
    blockade->previousHop = previousHop;
    utlTimerInitInQueue(&blockade->timer, &rsvpTimerQueue_g, rsvpBlockadeExpire, reinterpret_cast<uintptr_t>(blockade));
    utlListAddTail(session->blockadeList, reinterpret_cast<uintptr_t>(blockade));
    return blockade;
}

// Finds or creates the blockade, takes Qb and starts its lifetime unless it
// runs already (later failures only change Qb).
void Blockade(rsvpSessionT *session, uint32_t style, uint32_t address, uint16_t port, uint32_t previousHop,
              const rsvpObjRefT &flowspec)
{
    rsvpBlockadeT *blockade = Find(session, style, address, port, previousHop);
    if (blockade == nullptr)
        blockade = Create(session, style, address, port, previousHop);
    if (blockade == nullptr)
        return;
    if (rsvpFlowspecFromMsg(blockade->flowspec, flowspec) == 0)
        return;
    if (utlTimerIsRunning(&blockade->timer) == 0) {
        utlTimerTimeoutSet(&blockade->timer, session->refreshPeriod * BLOCKADE_PERIODS_f / 100);
        utlTimerStart(&blockade->timer);
    }
}

}  // namespace

void rsvpBlockadeUpdate(rsvpSessionT *session, const rsvpPacketT *resvErr)
{
    const uint32_t style = rsvpObjStyleGet(resvErr);
    if (style == 0 || resvErr->flowDescCount == 0)
        return;
    const rsvpFlowDescT &descriptor = resvErr->flowDesc[0];
    // A failed request that cannot be held as a flowspec blockades nothing.
    if (descriptor.flowspec.body == nullptr || descriptor.flowspec.length > sizeof(rsvpFlowspecT::body))
        return;
    if (style == RSVP_STYLE_WF) {
        uint32_t previousHop = 0;
        uint32_t lih = 0;
        if (rsvpObjHopGet(resvErr, &previousHop, &lih) != 0)
            Blockade(session, style, 0, 0, previousHop, descriptor.flowspec);
    } else {
        utlListIterT it{};
        utlListIterInit(&it, descriptor.filterList);
        while (utlListIterValid(&it)) {
            const auto *filter = reinterpret_cast<const rsvpFilterT *>(utlListIterGet(&it));
            Blockade(session, style, filter->address, filter->port, 0, descriptor.flowspec);
        }
    }
    rsvpResvRefreshAll(session, 0, 1);
}

uint32_t rsvpBlockadeCheck(const rsvpTcStateT *tc, const rsvpPathStateT *path, uint32_t style)
{
    utlListIterT it{};
    utlListIterInit(&it, tc->session->blockadeList);
    while (utlListIterValid(&it)) {
        const auto *blockade = reinterpret_cast<const rsvpBlockadeT *>(utlListIterGet(&it));
        if (Matches(blockade, style, path->senderAddress, path->senderPort, path->prevHopAddress) &&
            rsvpFlowspecCompare(blockade->flowspec, tc->flowspec) != RSVP_FLOW_A_COVERS)
            return 1;
    }
    return 0;
}

void rsvpBlockadeExpire(uintptr_t blockade)
{
    rsvpBlockadeDelete(reinterpret_cast<rsvpBlockadeT *>(blockade));
}

void rsvpBlockadeDelete(rsvpBlockadeT *blockade)
{
    utlTimerStop(&blockade->timer);
    rsvpListRemoveItem(blockade->session->blockadeList, reinterpret_cast<uintptr_t>(blockade));
    rsvpFlowspecFree(blockade->flowspec);
    rsvpRecordFree(RSVP_RECORD_BLOCKADE, blockade);
}
