// BGP's start-up and its main-loop service: the work word whose bits ask
// for FSM events, received messages, process slices, the soft
// reconfiguration step and damping; and the module-level queries.
#include "bgpaggr.h"
#include "bgpcmd.h"
#include "bgpimport.h"
#include "bgpdamp.h"
#include "bgpint.h"
#include "bgpmib.h"
#include "bgprib.h"
#include "bgpupdtin.h"
#include "bgpupdt.h"
#include "ipgip.h"
#include "mono_app_main.h"
#include "sys.h"

volatile uint32_t bgpWork_g = 0;
uint32_t bgpMainStarted_g = 0;
utlQueueT bgpDeleteAllQueue_g{};
utlFreeListT bgpDeleteAllFree_g{};

namespace {

constexpr uint32_t SOFT_UPDATE_SECONDS_f = 5;

bool queueEmpty_f(const utlQueueT *queue) { return queue->next == queue; }

void workClear_f(uint32_t bit) { bgpWork_g = bgpWork_g & ~bit; }

void workSet_f(uint32_t bit) { bgpWork_g = bgpWork_g | bit; }

}  // namespace

void bgpMainInit()
{
    bgpWork_g = 0;
    bgpFsmInit();
    bgpMsgInit();
    if (bgpDeleteAllFree_g.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&bgpDeleteAllFree_g, sizeof(bgpDeleteAllReqT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &bgpDeleteAllFree_g);
        utlQueueInit(&bgpDeleteAllQueue_g);
    }
    while (!queueEmpty_f(&bgpDeleteAllQueue_g)) {
        utlQueueT *first = bgpDeleteAllQueue_g.next;
        utlQueueRemove(first);
        utlFreeListPut(&bgpDeleteAllFree_g, first);
    }
    if (bgpSoftUpdateTimer_g.tag == UTL_TIMER_TAG)
        utlTimerStop(&bgpSoftUpdateTimer_g);
    utlTimerInit(&bgpSoftUpdateTimer_g, UTL_TIMER_TICK_1S, [](uintptr_t) { bgpPeerSoftUpdateTimerExpired(); }, 0);
    utlTimerTimeoutSet(&bgpSoftUpdateTimer_g, SOFT_UPDATE_SECONDS_f);
    bgpGlobal_g.traceDepth = 0;
    bgpGlobal_g.confedId = 0;
    bgpGlobal_g.routerId = 0;
    bgpGlobal_g.autoSoftReconfig = 0;
    bgpGlobal_g.enabled = 0;
    // The peer tables and the settings the peers use, with their defaults.
    bgpPeerInit();
    bgpDbInit();
    bgpRibInit();
    // A damping that cannot start stays off, every route usable; it says so
    // on the debug output and ENABLE BGP DAMPING refuses.
    bgpDampInitialise();
    bgpImportInit();
    bgpAggregateInit();
    bgpUpdtRibInReset();
    bgpUpdtCountersClear();
    bgpTraceOff();
    bgpMainMemLimitInit();
    bgpTrgInit();
    bgpProcessInit();
    bgpMainRouteCallbacksRegister();
    bgpCmdMsgInit();
    bgpCmdDebugRegister();
    bgpMibRegister();
    bgpMainStarted_g = 1;
}

// Takes queued work until there is none or the row budget is spent: each
// round one FSM event, or one received message when no event is queued, so
// the events a message raises (and any queued before it) are all handled
// before the next message is looked at: a peer's UPDATE right behind its
// KEEPALIVE finds the peer Established. Then process slices within what is
// left of the budget, at least one when any is runnable. Work left keeps
// its bit for the next pass.
void bgpMainService()
{
    const uint32_t start = sysMicrosecondsGet();
    do {
        if ((bgpWork_g & BGP_WORK_FSM_EVENT) != 0) {
            workClear_f(BGP_WORK_FSM_EVENT);
            if (bgpFsmEventT *record = bgpFsmEventDequeue())
                bgpFsmHandleEvent(record);
            if (!queueEmpty_f(&bgpFsmEventQueue_g))
                workSet_f(BGP_WORK_FSM_EVENT);
        } else if ((bgpWork_g & BGP_WORK_RX_MESSAGE) != 0) {
            workClear_f(BGP_WORK_RX_MESSAGE);
            if (!queueEmpty_f(&bgpRxMsgQueue_g)) {
                utlQueueT *first = bgpRxMsgQueue_g.next;
                utlQueueRemove(first);
                bgpMsgProcess(reinterpret_cast<bgpRxMsgT *>(first));
            }
            if (!queueEmpty_f(&bgpRxMsgQueue_g))
                workSet_f(BGP_WORK_RX_MESSAGE);
        }
    } while ((bgpWork_g & (BGP_WORK_FSM_EVENT | BGP_WORK_RX_MESSAGE)) != 0 && !monoAppRowBudgetSpent(start));
    if ((bgpWork_g & BGP_WORK_SOFT_INBOUND) != 0) {
        workClear_f(BGP_WORK_SOFT_INBOUND);
        bgpPeerProcessSoftInboundUpdateFlag(BGP_ALL_PEERS, 0);
    }
    if ((bgpWork_g & BGP_WORK_PROCESS) != 0)
        bgpProcessService(start);
    if ((bgpWork_g & BGP_WORK_DAMPING) != 0) {
        workClear_f(BGP_WORK_DAMPING);
        bgpDampProcessRoutes();
    }
}

uint32_t bgpMainRouterIdGet()
{
    if (bgpGlobal_g.routerId != 0)
        return bgpGlobal_g.routerId;
    return ipLogIntHighestAddressGet();
}
