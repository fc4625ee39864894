// BGP as the main loop drives it: at most one received message per pass.
#include "bgpint.h"
#include "ipgip.h"

volatile uint32_t bgpWork_g = 0;

void bgpService()
{
    const uint32_t work = bgpWork_g;
    bgpWork_g = 0;
    if ((work & BGP_WORK_RX_MESSAGE) == 0 || bgpRxMsgQueue_g.next == &bgpRxMsgQueue_g)
        return;
    utlQueueT *first = bgpRxMsgQueue_g.next;
    utlQueueRemove(first);
    bgpMsgProcess(reinterpret_cast<bgpRxMsgT *>(first));
    if (bgpRxMsgQueue_g.next != &bgpRxMsgQueue_g)
        bgpWork_g = bgpWork_g | BGP_WORK_RX_MESSAGE;
}

uint32_t bgpMainRouterIdGet()
{
    if (bgpGlobal_g.routerId != 0)
        return bgpGlobal_g.routerId;
    return ipLogIntHighestAddressGet();
}
