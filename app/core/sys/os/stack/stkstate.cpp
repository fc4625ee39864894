// The interface and neighbour state machines: events from Hellos and DDs,
// timers, link status and the election, and what each transition does.
#include <algorithm>
#include <cassert>

#include "stkint.h"
#include "sysmod.h"
#include "utlprint.h"

namespace {

bool interfaceBad_f(const stkInterfaceT *interface, const char *function)
{
    if (interface != nullptr && interface->magic == STK_MAGIC_INTERFACE)
        return false;
    stkUtilError(function, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(interface), 8);
    return true;
}

bool neighbourBad_f(const stkNeighbourT *neighbour, const char *function)
{
    if (neighbour != nullptr && neighbour->magic == STK_MAGIC_NEIGHBOUR)
        return false;
    stkUtilError(function, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(neighbour), 8);
    return true;
}

// The time of day in milliseconds: the first DD sequence number.
uint32_t millisecondsOfDay_f()
{
    return (utlTimerTickCountGet(UTL_TIMER_TICK_100MS) * 100u) % (24u * 3600u * 1000u);
}

void stopNbrTimers_f(stkNeighbourT *neighbour)
{
    for (utlTimerT *timer : {&neighbour->inactivityTimer, &neighbour->ddTimer, &neighbour->updateTimer,
                             &neighbour->requestTimer, &neighbour->ackTimer})
        utlTimerStop(timer);
}

void beginExchange_f(stkNeighbourT *neighbour, uint32_t event)
{
    if (neighbour->state != STK_NBR_EXSTART)
        stkNbrStateChange(neighbour, STK_NBR_EXSTART, event);
    if (neighbour->firstAdjacency != 0) {
        neighbour->ddSequence = millisecondsOfDay_f();
        neighbour->firstAdjacency = 0;
    } else {
        ++neighbour->ddSequence;
    }
    neighbour->ddFlags = STK_DD_I | STK_DD_M | STK_DD_MS;
    neighbour->ddValueKnown = 0;
    stkUtilTrace("stkFormAdjacency", "setting to all bits nbrPt %x id %u", reinterpret_cast<uintptr_t>(neighbour), 8,
                 neighbour->hostId);
    stkPktSendDatabaseDescription(reinterpret_cast<uintptr_t>(neighbour));
}

void downNbr_f(stkNeighbourT *neighbour, uint32_t event)
{
    stkUtilTrace("stkNbrDownNbr", "nbrPt:%x id:%u", reinterpret_cast<uintptr_t>(neighbour), 8, neighbour->hostId);
    ++neighbour->eventCount;
    stkTimerStart(&neighbour->purgeTimer, STK_PURGE_TICKS);
    const uint32_t old = neighbour->state;
    stkNbrStateChange(neighbour, STK_NBR_DOWN, event);
    stkNbrClearLists(neighbour);
    stkScheduleIfNeighbourChangeEvent(neighbour, old);
    stopNbrTimers_f(neighbour);
}

// A neighbour dropping back to a lower state: lists cleared, the NbrChange check.
void restart_f(stkNeighbourT *neighbour, uint32_t state, uint32_t event)
{
    const uint32_t old = neighbour->state;
    stkNbrClearLists(neighbour);
    stkNbrStateChange(neighbour, state, event);
    stkScheduleIfNeighbourChangeEvent(neighbour, old);
}

}  // namespace

void stkTimerStart(utlTimerT *timer, uint32_t ticks)
{
    utlTimerStop(timer);
    utlTimerTimeoutSet(timer, ticks);
    utlTimerStart(timer);
}

// ---------------------------------------------------------------- interface

void stkIfStateChange(stkInterfaceT *interface, uint32_t state, uint32_t event)
{
    const uint32_t old = interface->state;
    if (old == state)
        return;
    interface->state = state;
    ++interface->eventCount;
    if ((stkTraceFlags_g & STK_DEBUG_STATE) != 0 && stkDebug_g.stateHandle != 0)
        utlPrint(stkDebug_g.stateHandle, "STACK IfStateChange:%j  Event:%s  %s->%s\r\n", interface->interfaceId, 0u, 0u,
                 stkUtilIfEventName(event), stkUtilIfStateName(old), stkUtilIfStateName(state));
}

bool stkInterfaceStateChange(stkInterfaceT *interface, uint32_t request)
{
    assert(request != 0);
    if (interfaceBad_f(interface, "stkInterfaceStateChange"))
        return false;
    if (request != STK_IF_REQ_DOWN && stkMain_g.enabled == 0)
        return false;
    switch (request) {
    case STK_IF_REQ_UP:
        if (interface->state == STK_IF_DOWN)
            stkInterfaceEvent(interface, STK_IF_EV_UP);
        break;
    case STK_IF_REQ_DOWN:
        if (interface->state != STK_IF_DOWN)
            stkInterfaceEvent(interface, STK_IF_EV_DOWN);
        break;
    case STK_IF_REQ_LOOP:
        if (interface->state != STK_IF_LOOPBACK)
            stkInterfaceEvent(interface, STK_IF_EV_LOOP);
        break;
    case STK_IF_REQ_UNLOOP:
        if (interface->state == STK_IF_LOOPBACK)
            stkInterfaceEvent(interface, STK_IF_EV_UNLOOP);
        break;
    default:
        return false;
    }
    return true;
}

namespace {

void interfaceDown_f(stkInterfaceT *interface, uint32_t state, uint32_t event)
{
    interface->dm = 0;
    interface->bdm = 0;
    for (utlTimerT *timer : {&interface->helloTimer, &interface->waitTimer, &interface->eventTimer})
        utlTimerStop(timer);
    const std::vector<stkNeighbourT *> neighbours = interface->neighbours;
    for (stkNeighbourT *neighbour : neighbours)
        stkNbrEvent(neighbour, STK_NBR_EV_KILL);
    stkIfStateChange(interface, state, event);
}

}  // namespace

void stkInterfaceEvent(stkInterfaceT *interface, uint32_t event)
{
    if (interfaceBad_f(interface, "stkInterfaceEvent"))
        return;
    const uint32_t state = interface->state;
    switch (event) {
    case STK_IF_EV_UP:
        if (state != STK_IF_DOWN)
            return;
        stkTimerStart(&interface->helloTimer, STK_FIRST_HELLO_TICKS);
        if (interface->priority == 0) {
            stkIfStateChange(interface, STK_IF_OTHER, event);
        } else {
            stkIfStateChange(interface, STK_IF_WAITING, event);
            stkTimerStart(&interface->waitTimer, interface->deadInterval * 10);
        }
        stkMainOwnersBoardRefresh();
        return;
    case STK_IF_EV_WAIT_TIMER:
    case STK_IF_EV_BACKUP_SEEN:
        if (state == STK_IF_WAITING) {
            utlTimerStop(&interface->waitTimer);
            stkMainElectDesignatedMaster(interface, event);
        }
        return;
    case STK_IF_EV_NBR_CHANGE:
        if (state == STK_IF_DM || state == STK_IF_BACKUP || state == STK_IF_OTHER)
            stkMainElectDesignatedMaster(interface, event);
        return;
    case STK_IF_EV_LOOP:
        interfaceDown_f(interface, STK_IF_LOOPBACK, event);
        return;
    case STK_IF_EV_UNLOOP:
        if (state == STK_IF_LOOPBACK)
            stkIfStateChange(interface, STK_IF_DOWN, event);
        return;
    case STK_IF_EV_DOWN:
        interfaceDown_f(interface, STK_IF_DOWN, event);
        return;
    default:
        return;
    }
}

void stkScheduleInterfaceEvent(stkInterfaceT *interface, uint32_t event)
{
    interface->pendingEvent = event;
    stkTimerStart(&interface->eventTimer, STK_EVENT_TICKS);
}

void stkInterfaceEventTimer(uintptr_t argument)
{
    auto *interface = reinterpret_cast<stkInterfaceT *>(argument);
    if (!interfaceBad_f(interface, "stkInterfaceEventTimer"))
        stkInterfaceEvent(interface, interface->pendingEvent);
}

void stkInterfaceWaitTimeout(uintptr_t argument)
{
    auto *interface = reinterpret_cast<stkInterfaceT *>(argument);
    if (!interfaceBad_f(interface, "stkInterfaceWaitTimeout"))
        stkInterfaceEvent(interface, STK_IF_EV_WAIT_TIMER);
}

// ---------------------------------------------------------------- neighbour

void stkNbrStateChange(stkNeighbourT *neighbour, uint32_t state, uint32_t event)
{
    const uint32_t old = neighbour->state;
    neighbour->state = state;
    if (old != state && (stkTraceFlags_g & STK_DEBUG_STATE) != 0 && stkDebug_g.stateHandle != 0)
        utlPrint(stkDebug_g.stateHandle, "Stack NbrStateChange:%u  Event:%s  %s->%s\r\n", neighbour->hostId,
                 stkUtilNbrEventName(event), stkUtilNbrStateName(old), stkUtilNbrStateName(state));
}

bool stkFormAdjacency(stkNeighbourT *neighbour, bool start, uint32_t event)
{
    const stkInterfaceT *interface = neighbour->interface;
    const uint32_t own = interface->ownHostId;
    const bool wanted = interface->dm == own || interface->bdm == own || interface->dm == neighbour->hostId ||
                        interface->bdm == neighbour->hostId;
    if (wanted && start)
        beginExchange_f(neighbour, event);
    return wanted;
}

void stkScheduleIfNeighbourChangeEvent(stkNeighbourT *neighbour, uint32_t oldState)
{
    stkInterfaceT *interface = neighbour->interface;
    if (oldState == STK_NBR_FULL && interface->state == STK_IF_DM) {
        stkInterfaceEvent(interface, STK_IF_EV_NBR_CHANGE);
        return;
    }
    const bool before = oldState >= STK_NBR_TWOWAY;
    const bool after = neighbour->state >= STK_NBR_TWOWAY;
    if (before != after)
        stkScheduleInterfaceEvent(interface, STK_IF_EV_NBR_CHANGE);
}

void stkNbrEvent(stkNeighbourT *neighbour, uint32_t event)
{
    constexpr const char *FN = "stkNbrEvent";
    if (neighbourBad_f(neighbour, FN) || interfaceBad_f(neighbour->interface, FN))
        return;
    const uint32_t state = neighbour->state;
    switch (event) {
    case STK_NBR_EV_HELLO:
        ++neighbour->eventCount;
        stkTimerStart(&neighbour->inactivityTimer, STK_INACTIVITY_TICKS);
        if (state == STK_NBR_DOWN || state == STK_NBR_ATTEMPT)
            stkNbrStateChange(neighbour, STK_NBR_INIT, event);
        return;
    case STK_NBR_EV_TWOWAY:
        if (state != STK_NBR_INIT)
            return;
        ++neighbour->eventCount;
        if (stkFormAdjacency(neighbour, false, event))
            beginExchange_f(neighbour, event);
        else
            stkNbrStateChange(neighbour, STK_NBR_TWOWAY, event);
        stkScheduleInterfaceEvent(neighbour->interface, STK_IF_EV_NBR_CHANGE);
        return;
    case STK_NBR_EV_NEG_DONE:
        if (state != STK_NBR_EXSTART)
            return;
        ++neighbour->eventCount;
        stkNbrStateChange(neighbour, STK_NBR_EXCHANGE, event);
        stkNbrMakeDatabaseSummaryList(neighbour);
        return;
    case STK_NBR_EV_EXCH_DONE:
        if (state != STK_NBR_EXCHANGE)
            return;
        ++neighbour->eventCount;
        if (neighbour->requestList.empty()) {
            stkNbrStateChange(neighbour, STK_NBR_FULL, event);
        } else {
            stkNbrStateChange(neighbour, STK_NBR_LOADING, event);
            stkPktSendSDRRequest(reinterpret_cast<uintptr_t>(neighbour));
        }
        return;
    case STK_NBR_EV_LOAD_DONE:
        if (state != STK_NBR_LOADING)
            return;
        ++neighbour->eventCount;
        stkNbrStateChange(neighbour, STK_NBR_FULL, event);
        return;
    case STK_NBR_EV_ADJ_OK:
        if (state == STK_NBR_TWOWAY) {
            ++neighbour->eventCount;
            stkUtilTrace(FN, "form new adj nbrPt %x id %u", reinterpret_cast<uintptr_t>(neighbour), 8,
                         neighbour->hostId);
            stkFormAdjacency(neighbour, true, event);
        } else if (state >= STK_NBR_EXSTART) {
            ++neighbour->eventCount;
            stkUtilTrace(FN, "state > exstart new adj nbrPt %x id %u", reinterpret_cast<uintptr_t>(neighbour), 8,
                         neighbour->hostId);
            if (!stkFormAdjacency(neighbour, false, event))
                restart_f(neighbour, STK_NBR_TWOWAY, event);
        }
        return;
    case STK_NBR_EV_BAD_LS_REQ:
    case STK_NBR_EV_SEQ_MISMATCH:
        if (state < STK_NBR_EXCHANGE)
            return;
        ++neighbour->eventCount;
        restart_f(neighbour, STK_NBR_EXSTART, event);
        if (event == STK_NBR_EV_BAD_LS_REQ)
            utlPrint(stkDebug_g.outputHandle, "stkNbrBadLSRequest - new adj nbrPt %x id %u\r\n",
                     reinterpret_cast<uintptr_t>(neighbour), 8, neighbour->hostId);
        else
            stkUtilTrace(FN, "new adj nbrPt %x id %u", reinterpret_cast<uintptr_t>(neighbour), 8, neighbour->hostId);
        beginExchange_f(neighbour, event);
        return;
    case STK_NBR_EV_ONEWAY:
        if (state == STK_NBR_INIT) {
            ++neighbour->eventCount;
        } else if (state >= STK_NBR_TWOWAY) {
            ++neighbour->eventCount;
            restart_f(neighbour, STK_NBR_INIT, event);
        }
        return;
    case STK_NBR_EV_KILL:
    case STK_NBR_EV_INACTIVE:
    case STK_NBR_EV_LL_DOWN:
        if (state != STK_NBR_DOWN)
            downNbr_f(neighbour, event);
        return;
    default:
        return;
    }
}

void stkNbrClearLists(stkNeighbourT *neighbour)
{
    utlTimerStop(&neighbour->updateTimer);
    neighbour->retransList.clear();
    neighbour->retransCount = 0;
    utlTimerStop(&neighbour->requestTimer);
    neighbour->requestList.clear();
    utlTimerStop(&neighbour->ddTimer);
    neighbour->summaryList.clear();
    neighbour->ackList.clear();
}

void stkNbrMakeDatabaseSummaryList(stkNeighbourT *neighbour)
{
    for (const stkSdrT *record : stkDbSnapshot()) {
        if (record->header.age == STK_SDR_MAX_AGE) {
            neighbour->retransList.push_back({record->header, 0});
            ++neighbour->retransCount;
            stkTimerStart(&neighbour->updateTimer, neighbour->interface->retransmitInterval * 10);
            continue;
        }
        const stkSdrTypeT *descriptor = stkApiSdrTypeGet(record->header.type);
        if (descriptor == nullptr || descriptor->refresh != 0)
            neighbour->summaryList.push_back({record->header, 0});
    }
}

void stkNbrResetTimeout(stkNeighbourT *neighbour, uint32_t ticks)
{
    stkTimerStart(&neighbour->inactivityTimer, ticks);
}

void stkNbrTimeout(uintptr_t argument)
{
    auto *neighbour = reinterpret_cast<stkNeighbourT *>(argument);
    if (!neighbourBad_f(neighbour, "stkNbrTimeout"))
        stkNbrEvent(neighbour, STK_NBR_EV_INACTIVE);
}

void stkNbrDbPurgeTimeout(uintptr_t argument)
{
    auto *neighbour = reinterpret_cast<stkNeighbourT *>(argument);
    if (!neighbourBad_f(neighbour, "stkNbrDbPurgeTimeout"))
        stkDbDeleteHostRecords(neighbour->hostId);
}

stkNeighbourT *stkNeighbourAdd(uint32_t hostId, uint32_t priority, stkInterfaceT *interface)
{
    auto *neighbour = new stkNeighbourT{};
    neighbour->hostId = hostId;
    neighbour->priority = priority;
    neighbour->state = STK_NBR_DOWN;
    neighbour->firstAdjacency = 1;
    neighbour->interface = interface;
    neighbour->magic = STK_MAGIC_NEIGHBOUR;
    const auto argument = reinterpret_cast<uintptr_t>(neighbour);
    utlTimerInit(&neighbour->inactivityTimer, UTL_TIMER_TICK_100MS, stkNbrTimeout, argument);
    utlTimerInit(&neighbour->purgeTimer, UTL_TIMER_TICK_100MS, stkNbrDbPurgeTimeout, argument);
    utlTimerInit(&neighbour->ddTimer, UTL_TIMER_TICK_100MS, stkPktSendDatabaseDescription, argument);
    utlTimerInit(&neighbour->updateTimer, UTL_TIMER_TICK_100MS, stkPktRetransmitSDRUpdate, argument);
    utlTimerInit(&neighbour->requestTimer, UTL_TIMER_TICK_100MS, stkPktSendSDRRequest, argument);
    utlTimerInit(&neighbour->ackTimer, UTL_TIMER_TICK_100MS, stkPktDelayedAckTimeout, argument);
    auto &list = interface->neighbours;
    list.insert(std::lower_bound(list.begin(), list.end(), hostId,
                                 [](const stkNeighbourT *n, uint32_t id) { return n->hostId < id; }),
                neighbour);
    stkUtilTrace("stkNeighbourAdd", "nbrPt:%u bitFlags:%u", argument, neighbour->ddFlags);
    return neighbour;
}

bool stkNeighbourDelete(stkNeighbourT *neighbour)
{
    if (neighbourBad_f(neighbour, "stkNeighbourDelete"))
        return false;
    stkNbrClearLists(neighbour);
    stopNbrTimers_f(neighbour);
    utlTimerStop(&neighbour->purgeTimer);
    stkDbDeleteHostRecords(neighbour->hostId);
    auto &list = neighbour->interface->neighbours;
    list.erase(std::remove(list.begin(), list.end(), neighbour), list.end());
    // Records received from it keep no pointer to it.
    for (stkSdrT *record : stkDbSnapshot())
        if (record->receivedFrom == neighbour)
            record->receivedFrom = nullptr;
    stkUtilTrace("stkNeighbourDelete", "nbrPt:%u removed", reinterpret_cast<uintptr_t>(neighbour));
    neighbour->magic = 0;
    delete neighbour;
    return true;
}
