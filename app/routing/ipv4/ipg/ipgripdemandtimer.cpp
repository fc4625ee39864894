// RIP on demand circuits, the timers: retransmission of an unacknowledged
// update, triggered requests (every 5 seconds eleven times, then every 60),
// the reassembly limit of 20 seconds, and the start-up update after the
// interface comes up.
#include "ipgripint.h"

namespace {

ipRipNeighbourT *of_f(uintptr_t argument) { return reinterpret_cast<ipRipNeighbourT *>(argument); }

void restart_f(utlTimerT *timer, uint32_t timeout)
{
    utlTimerTimeoutSet(timer, timeout);
    utlTimerStart(timer);
}

void retransmitExpiry_f(uintptr_t argument)
{
    ipRipNeighbourT *neighbour = of_f(argument);
    ipRipTrace("RIP >> Retransmission Timer expired\r\n");
    ipRipTrigUpdate(neighbour);
}

void requestExpiry_f(uintptr_t argument)
{
    ipRipNeighbourT *neighbour = of_f(argument);
    if (neighbour->requestRetries <= IP_RIP_DEMAND_REQUEST_RETRIES) {
        ++neighbour->requestRetries;
        ipRipTrigRequestSend(neighbour);
        restart_f(&neighbour->trigRequestTimer, IP_RIP_DEMAND_REQUEST);
    } else if (neighbour->longRetries < IP_RIP_DEMAND_LONG_RETRIES) {
        ++neighbour->longRetries;
        ipRipTrigRequestSend(neighbour);
        restart_f(&neighbour->trigRequestTimer, IP_RIP_DEMAND_LONG_REQUEST);
    }
}

void reassemblyExpiry_f(uintptr_t argument)
{
    ipRipNeighbourT *neighbour = of_f(argument);
    ipRipTrace("RIP >> Reassembly Timer expired, update %u incomplete\r\n", neighbour->receivedVersion);
    ipRipDemandQueueDrop(neighbour);
    ipRipTrigRequestSend(neighbour);
    ipRipTrigRequestStart(neighbour, IP_RIP_DEMAND_REQUEST);
}

void startupExpiry_f(uintptr_t argument)
{
    ipRipNeighbourT *neighbour = of_f(argument);
    ipRipTrigUpdate(neighbour);
    ipRipTrigRequestStart(neighbour, IP_RIP_DEMAND_REQUEST);
}

}  // namespace

void ipRipDemandInit(ipRipNeighbourT *neighbour)
{
    const auto self = reinterpret_cast<uintptr_t>(neighbour);
    neighbour->receivedVersion = IP_RIP_DEMAND_VERSION_NONE;
    utlTimerInit(&neighbour->retransmitTimer, UTL_TIMER_TICK_1S, retransmitExpiry_f, self);
    utlTimerInit(&neighbour->trigRequestTimer, UTL_TIMER_TICK_1S, requestExpiry_f, self);
    utlTimerInit(&neighbour->reassemblyTimer, UTL_TIMER_TICK_1S, reassemblyExpiry_f, self);
    utlTimerInit(&neighbour->startupTimer, UTL_TIMER_TICK_100MS, startupExpiry_f, self);
}

void ipRipDemandStop(ipRipNeighbourT *neighbour)
{
    utlTimerStop(&neighbour->retransmitTimer);
    utlTimerStop(&neighbour->trigRequestTimer);
    utlTimerStop(&neighbour->reassemblyTimer);
    utlTimerStop(&neighbour->startupTimer);
    ipRipDemandQueueDrop(neighbour);
}

void ipRipTrigRequestStart(ipRipNeighbourT *neighbour, uint32_t seconds)
{
    neighbour->requestRetries = 0;
    neighbour->longRetries = 0;
    restart_f(&neighbour->trigRequestTimer, seconds);
}

void ipRipDemandInterfaceUp(ipRipNeighbourT *neighbour)
{
    ipRipTrigRequestStart(neighbour, IP_RIP_DEMAND_UP_REQUEST);
    restart_f(&neighbour->startupTimer, IP_RIP_DEMAND_STARTUP_TICKS);
}
