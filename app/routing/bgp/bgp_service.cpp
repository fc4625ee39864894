// BGP as the main loop drives it: at most one FSM event and one received
// message per pass;
// the processes that the rest of BGP marks runnable.
#include "bgpint.h"
#include "ipgip.h"

volatile uint32_t bgpWork_g = 0;
uint32_t bgpProcessRunnable_g = 0;

void bgpService()
{
    const uint32_t work = bgpWork_g;
    bgpWork_g = 0;
    if ((work & BGP_WORK_FSM_EVENT) != 0) {
        if (bgpFsmEventT *record = bgpFsmEventDequeue())
            bgpFsmHandleEvent(record);
        if (bgpFsmEventQueue_g.next != &bgpFsmEventQueue_g)
            bgpWork_g = bgpWork_g | BGP_WORK_FSM_EVENT;
    }
    if ((work & BGP_WORK_RX_MESSAGE) != 0 && bgpRxMsgQueue_g.next != &bgpRxMsgQueue_g) {
        utlQueueT *first = bgpRxMsgQueue_g.next;
        utlQueueRemove(first);
        bgpMsgProcess(reinterpret_cast<bgpRxMsgT *>(first));
        if (bgpRxMsgQueue_g.next != &bgpRxMsgQueue_g)
            bgpWork_g = bgpWork_g | BGP_WORK_RX_MESSAGE;
    }
}

uint32_t bgpMainRouterIdGet()
{
    if (bgpGlobal_g.routerId != 0)
        return bgpGlobal_g.routerId;
    return ipLogIntHighestAddressGet();
}

void bgpProcessSchedule(uint32_t process) { bgpProcessRunnable_g |= 1u << process; }

void bgpProcessDone(uint32_t process) { bgpProcessRunnable_g &= ~(1u << process); }
