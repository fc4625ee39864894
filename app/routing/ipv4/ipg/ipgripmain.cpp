// RIP's global state and lifecycle: start-up and purge, start, stop and
// restart, the neighbour list, port 520, the route-table notifications and
// the trace handles.
#include <cstdarg>
#include <cstring>
#include <new>

#include "ip.h"
#include "ipg.h"
#include "ipgripint.h"
#include "log.h"
#include "utlrandom.h"

ipRipGlobalT ipRip_g{};

namespace {

constexpr const char *OWNER_f = "RIP";

bool timerReady_f(const utlTimerT *timer) { return timer->tag == UTL_TIMER_TAG; }

void timerStop_f(utlTimerT *timer)
{
    if (timerReady_f(timer))
        utlTimerStop(timer);
}

void ageExpiry_f(uintptr_t)
{
    ipRipRouteAge();
    utlTimerStart(&ipRip_g.ageTimer);
}

// The trigger delay is over: every neighbour sends its update a tick later.
void triggerExpiry_f(uintptr_t)
{
    for (ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n)) {
        utlTimerTimeoutSet(&n->triggerTimer, IP_RIP_NEIGHBOUR_TRIGGER_TICKS);
        utlTimerStart(&n->triggerTimer);
    }
}

void neighbourTriggerExpiry_f(uintptr_t argument) { ipRipUpdate(reinterpret_cast<ipRipNeighbourT *>(argument)); }

void updateExpiry_f(uintptr_t argument)
{
    auto *neighbour = reinterpret_cast<ipRipNeighbourT *>(argument);
    ipRipTrace("RIP >> Update Timer expired\r\n");
    // A demand circuit carries no periodic updates.
    if (neighbour->demand != 0) {
        utlTimerStop(&neighbour->updateTimer);
        return;
    }
    ipRipResponseSend(neighbour, 0, 0, 0);
    utlTimerTimeoutSet(&neighbour->updateTimer, ipRip_g.update);
    utlTimerStart(&neighbour->updateTimer);
}

// The start-up request for the whole table: command 1, one entry of family
// 0 and metric 16.
void requestExpiry_f(uintptr_t argument)
{
    auto *neighbour = reinterpret_cast<ipRipNeighbourT *>(argument);
    if (ipIsEnabled() == 0 || neighbour->sendMode == IP_RIP_SEND_NONE ||
        neighbour->receiveMode == IP_RIP_RECEIVE_NONE)
        return;
    uint8_t message[IP_RIP_HEADER_SIZE + IP_RIP_ENTRY_SIZE]{};
    message[0] = IP_RIP_CMD_REQUEST;
    message[1] = neighbour->sendMode == IP_RIP_SEND_RIP1 ? IP_RIP_VERSION_1 : IP_RIP_VERSION_2;
    message[IP_RIP_HEADER_SIZE + IP_RIP_ENTRY_METRIC + 3] = IP_RIP_METRIC_INFINITY;
    ipRipPacketSend(message, 0, sizeof message, neighbour, 0);
}

void neighbourTimersStop_f(ipRipNeighbourT *neighbour)
{
    utlTimerStop(&neighbour->updateTimer);
    utlTimerStop(&neighbour->triggerTimer);
    utlTimerStop(&neighbour->requestTimer);
    ipRipDemandStop(neighbour);
}

void portOpen_f()
{
    if (ipRip_g.port != nullptr || ipRip_g.count == 0)
        return;
    ipRip_g.port = ipUdpOpen(ipRipReceive, 0, IP_RIP_PORT, OWNER_f);
    if (ipRip_g.port == nullptr)
        logTextGenerate(0, "IP, no UDP port available for RIP\r\n");
}

void portClose_f()
{
    if (ipRip_g.port == nullptr)
        return;
    ipUdpClose(ipRip_g.port);
    ipRip_g.port = nullptr;
}

void routeInfoRelease_f(ipRouteT *route)
{
    delete static_cast<ipRipRouteInfoT *>(route->ripInfo);
    route->ripInfo = nullptr;
}

// Route-table notifications of slot 1.
void routeAdded_f(ipRouteT *route, uint32_t)
{
    ipRipTriggerUpdate();
    if (route->protocol != IP_PROTO_RIP || route->ripInfo != nullptr)
        return;
    route->ripInfo = new (std::nothrow) ipRipRouteInfoT{0, ipRip_g.invalid, 0, ipRip_g.flush, 0};
}

void routeChanged_f(ipRouteT *, uint32_t) { ipRipTriggerUpdate(); }

void routeDeleted_f(ipRouteT *route, uint32_t)
{
    ipRipTriggerUpdate();
    if (route->protocol == IP_PROTO_RIP)
        routeInfoRelease_f(route);
}

constexpr ipRouteCallbacksT CALLBACKS_f{routeAdded_f, routeChanged_f, routeDeleted_f, routeDeleted_f};

// Deletes RIP routes that carry RIP information; with a neighbour, only
// those learned over its interface.
uint32_t deleteRipRoute_f(ipRouteT *route, uintptr_t neighbourArg, uintptr_t)
{
    if (route->protocol != IP_PROTO_RIP || route->ripInfo == nullptr)
        return 0;
    const auto *neighbour = reinterpret_cast<const ipRipNeighbourT *>(neighbourArg);
    if (neighbour != nullptr && (route->ipIntIndex != ipIntGetIndexByIfId(neighbour->ifId) ||
                                 route->logIntNumber != neighbour->logIntNumber))
        return 0;
    routeInfoRelease_f(route);
    ipRouteDelete(route);
    return 1;
}

void sequencesForget_f(const ipRipNeighbourT *neighbour)
{
    for (ipRipSequenceT **link = &ipRip_g.sequences; *link != nullptr;) {
        ipRipSequenceT *record = *link;
        if (neighbour == nullptr || record->neighbour == neighbour) {
            *link = record->next;
            delete record;
        } else {
            link = &record->next;
        }
    }
}

void neighbourDestroy_f(ipRipNeighbourT *neighbour)
{
    neighbourTimersStop_f(neighbour);
    sequencesForget_f(neighbour);
    delete neighbour;
}

void timerDefaults_f()
{
    ipRip_g.update = IP_RIP_UPDATE_DEFAULT;
    ipRip_g.invalid = IP_RIP_INVALID_DEFAULT;
    ipRip_g.holddown = IP_RIP_HOLDDOWN_DEFAULT;
    ipRip_g.flush = IP_RIP_FLUSH_DEFAULT;
}

}  // namespace

void ipRipInit()
{
    // A repeated start-up (the module re-initialised) first lets go of what
    // the earlier one held.
    if (timerReady_f(&ipRip_g.ageTimer))
        ipRipPurge();
    ipRipRedistT *redist = ipRip_g.redistFirst;
    while (redist != nullptr) {
        ipRipRedistT *next = redist->next;
        delete redist;
        redist = next;
    }
    ipRip_g = ipRipGlobalT{};
    timerDefaults_f();
    utlTimerInit(&ipRip_g.ageTimer, UTL_TIMER_TICK_100MS, ageExpiry_f, 0);
    utlTimerTimeoutSet(&ipRip_g.ageTimer, IP_RIP_AGE_TICKS);
    utlTimerInit(&ipRip_g.triggerTimer, UTL_TIMER_TICK_100MS, triggerExpiry_f, 0);
    ipRouteCallbacksSet(IP_RIP_ROUTE_SLOT, &CALLBACKS_f, 0);
}

void ipRipPurge()
{
    timerStop_f(&ipRip_g.ageTimer);
    timerStop_f(&ipRip_g.triggerTimer);
    ipRouteCallbacksSet(IP_RIP_ROUTE_SLOT, &CALLBACKS_f, 0);
    ipRouteTraverse(deleteRipRoute_f, 0, 0);
    while (ipRip_g.first != nullptr)
        ipRipNeighbourRemove(ipRip_g.first);
    portClose_f();
    sequencesForget_f(nullptr);
    timerDefaults_f();
    ipRip_g.running = 0;
}

void ipRipStart()
{
    ipRouteCallbacksSet(IP_RIP_ROUTE_SLOT, &CALLBACKS_f, 1);
    portOpen_f();
    ipRipTriggerUpdate();
    for (ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n)) {
        if (n->demand != 0)
            continue;
        utlTimerTimeoutSet(&n->updateTimer, ipRip_g.update);
        utlTimerStart(&n->updateTimer);
    }
    utlTimerStart(&ipRip_g.ageTimer);
    ipRip_g.running = 1;
}

void ipRipStop()
{
    utlTimerStop(&ipRip_g.ageTimer);
    utlTimerStop(&ipRip_g.triggerTimer);
    for (ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n))
        neighbourTimersStop_f(n);
    ipRip_g.running = 0;
    ipRouteCallbacksSet(IP_RIP_ROUTE_SLOT, &CALLBACKS_f, 0);
    ipRouteTraverse(deleteRipRoute_f, 0, 0);
    portClose_f();
}

void ipRipRestart()
{
    if (ipRip_g.running == 0)
        return;
    ipRipStop();
    ipRipStart();
}

void ipRipStateCheck()
{
    const bool wanted = ipRip_g.count != 0 && ipIsEnabled() != 0;
    if (wanted && ipRip_g.running == 0)
        ipRipStart();
    else if (!wanted && ipRip_g.running != 0)
        ipRipStop();
}

void ipRipTraceSet(utlPrintHandleT handle) { ipRip_g.trace = handle; }
void ipRipRawTraceSet(utlPrintHandleT handle) { ipRip_g.rawTrace = handle; }

void ipRipTrace(const char *format, ...)
{
    if (ipRip_g.trace == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(ipRip_g.trace, format, arguments);
    va_end(arguments);
}

void ipRipTriggerUpdate()
{
    utlTimerTimeoutSet(&ipRip_g.triggerTimer, utlRandomByteGet() % IP_RIP_TRIGGER_RANDOM + 1);
    utlTimerStart(&ipRip_g.triggerTimer);
}

ipRipNeighbourT *ipRipNeighbourFirst() { return ipRip_g.first; }

ipRipNeighbourT *ipRipNeighbourNext(const ipRipNeighbourT *neighbour)
{
    return neighbour != nullptr ? neighbour->next : nullptr;
}

uint32_t ipRipNeighbourCountGet() { return ipRip_g.count; }

ipRipNeighbourT *ipRipNeighbourCreate(interfaceIdT ifId, uint32_t logIntNumber, uint32_t address)
{
    auto *n = new (std::nothrow) ipRipNeighbourT{};
    if (n == nullptr)
        return nullptr;
    n->address = address;
    n->ifId = ifId;
    n->logIntNumber = logIntNumber;
    n->sendMode = IP_RIP_SEND_RIP1;
    n->receiveMode = IP_RIP_RECEIVE_BOTH;
    n->authentication = IP_RIP_AUTH_NONE;
    n->staticExport = 1;
    n->arrivalPort = IP_RIP_ARRIVAL_NONE;
    uint8_t random[2];
    utlRandomBytesGet(random, sizeof random);
    n->updateVersion = static_cast<uint32_t>(random[0]) << 8 | random[1];
    const auto self = reinterpret_cast<uintptr_t>(n);
    utlTimerInit(&n->updateTimer, UTL_TIMER_TICK_1S, updateExpiry_f, self);
    utlTimerInit(&n->triggerTimer, UTL_TIMER_TICK_100MS, neighbourTriggerExpiry_f, self);
    utlTimerInit(&n->requestTimer, UTL_TIMER_TICK_100MS, requestExpiry_f, self);
    utlTimerTimeoutSet(&n->requestTimer, IP_RIP_REQUEST_TICKS);
    ipRipDemandInit(n);
    return n;
}

void ipRipNeighbourAdd(ipRipNeighbourT *neighbour)
{
    neighbour->next = nullptr;
    neighbour->prev = ipRip_g.last;
    if (ipRip_g.last != nullptr)
        ipRip_g.last->next = neighbour;
    else
        ipRip_g.first = neighbour;
    ipRip_g.last = neighbour;
    ++ipRip_g.count;
}

void ipRipNeighbourRemove(ipRipNeighbourT *neighbour)
{
    if (neighbour->prev != nullptr)
        neighbour->prev->next = neighbour->next;
    else
        ipRip_g.first = neighbour->next;
    if (neighbour->next != nullptr)
        neighbour->next->prev = neighbour->prev;
    else
        ipRip_g.last = neighbour->prev;
    --ipRip_g.count;
    // Another record on the same logical interface keeps its routes.
    bool shared = false;
    for (const ipRipNeighbourT *n = ipRip_g.first; n != nullptr; n = n->next)
        shared = shared || (n->ifId == neighbour->ifId && n->logIntNumber == neighbour->logIntNumber);
    if (!shared)
        ipRouteTraverse(deleteRipRoute_f, reinterpret_cast<uintptr_t>(neighbour), 0);
    neighbourDestroy_f(neighbour);
    if (ipRip_g.count == 0) {
        portClose_f();
        ipRipStateCheck();
    }
}

ipRipNeighbourT *ipRipNeighbourFind(interfaceIdT ifId, uint32_t logIntNumber, uint32_t address)
{
    for (ipRipNeighbourT *n = ipRip_g.first; n != nullptr; n = n->next) {
        if (n->ifId == ifId && n->logIntNumber == logIntNumber && n->address == address)
            return n;
    }
    return nullptr;
}

uint32_t ipRipNeighbourOnInterface(interfaceIdT ifId, uint32_t logIntNumber)
{
    for (const ipRipNeighbourT *n = ipRip_g.first; n != nullptr; n = n->next) {
        if (n->ifId == ifId && n->logIntNumber == logIntNumber)
            return 1;
    }
    return 0;
}

void ipRipNeighbourUpdateStart(ipRipNeighbourT *neighbour)
{
    portOpen_f();
    ipRipUpdate(neighbour);
}
