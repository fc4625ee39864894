// The classifier's one-second report: the bytes of Flow 1 (within their
// reservation), Flow 2 (beyond it) and Flow 3 (all other classified data)
// go to the debug port while a debug option is set, and the counters start
// again. It runs from ENABLE RSVP to DISABLE RSVP.
#include "rsvpint.h"

namespace {

constexpr uint32_t WIDTH_f = 8;

utlTimerT timer_f{};

bool DebugPortSet()
{
    return rsvpDebugFlags_g != 0 && rsvpDebugHandle_g != 0 && rsvpDebugHandle_g != RSVP_DEBUG_HANDLE_NONE;
}

}  // namespace

void rsvpFlowReport(uintptr_t)
{
    if (DebugPortSet())
        rsvpDebugPrint(RSVP_DEBUG_ALL, " Flow 1: %U  Flow 2: %U  Flow 3: %U\r\n", rsvpFlowBytes_g[0], WIDTH_f,
                       rsvpFlowBytes_g[1], WIDTH_f, rsvpFlowBytes_g[2], WIDTH_f);
    rsvpFlowBytes_g[0] = rsvpFlowBytes_g[1] = rsvpFlowBytes_g[2] = 0;
    utlTimerStart(&timer_f);
}

void rsvpFlowReportStart()
{
    rsvpFlowBytes_g[0] = rsvpFlowBytes_g[1] = rsvpFlowBytes_g[2] = 0;
    // The timer queue is made afresh by each module start: the timer joins it here.
    rsvpFlowReportStop();
    utlTimerInitInQueue(&timer_f, &rsvpTimerQueue_g, rsvpFlowReport, 0);
    utlTimerTimeoutSet(&timer_f, RSVP_TICKS_PER_SECOND);
    utlTimerStart(&timer_f);
}

void rsvpFlowReportStop()
{
    if (timer_f.tag == UTL_TIMER_TAG)
        utlTimerStop(&timer_f);
}
