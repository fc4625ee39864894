// Ping sessions: the module's start, the SET PING defaults, one session per
// owner with its result record, and their release.
#include <cstring>

#include "pingcmd.h"
#include "pingint.h"
#include "pingmib.h"
#include "pingpoll.h"
#include "trace.h"

utlQueueT pingSessions_g;
pingSessionT pingDefaults_g;
utlTimerQueueT pingSendTimerQueue_g;
utlTimerQueueT pingRequestTimerQueue_g;
utlTimerQueueT pingProbeTimerQueue_g;
uint32_t pingLinkLocalIfIndex_g = PING_LINK_LOCAL_NONE;

utlFreeListT pingSessionList_g;
utlFreeListT pingResultList_g;
utlFreeListT pingRequestList_g;
utlFreeListT pingProbeList_g;

namespace {

constexpr uint32_t DEFAULT_NUMBER_f = 5;
constexpr uint16_t DEFAULT_LENGTH_f = 24;
constexpr uint16_t DEFAULT_TIMEOUT_f = 1;
constexpr uint32_t DEFAULT_DELAY_f = 1;

void listCreate_f(utlFreeListT *list, uint32_t unitSize)
{
    // A list survives a second start of the module (its blocks stay its own).
    if (list->magic != UTL_FREE_MAGIC)
        utlFreeListCreate(list, unitSize);
}

// The send timer's expiry: the session's next request.
void sendTimerExpiry_f(uintptr_t argument)
{
    pingEchoSend(reinterpret_cast<pingSessionT *>(argument));
}

}  // namespace

void pingInit()
{
    listCreate_f(&pingSessionList_g, sizeof(pingSessionT));
    listCreate_f(&pingResultList_g, sizeof(pingResultT));
    listCreate_f(&pingRequestList_g, sizeof(pingRequestT));
    listCreate_f(&pingProbeList_g, sizeof(pingProbeT));
    traceInit();
    utlTimerQueueInit(&pingSendTimerQueue_g, UTL_TIMER_TICK_100MS, sendTimerExpiry_f, 0);
    utlTimerQueueInit(&pingRequestTimerQueue_g, UTL_TIMER_TICK_100MS, pingRequestTimeout, 0);
    utlTimerQueueInit(&pingProbeTimerQueue_g, UTL_TIMER_TICK_100MS, nullptr, 0);
    utlQueueInit(&pingSessions_g);
    pingLinkLocalIfIndex_g = PING_LINK_LOCAL_NONE;
    pingDefaultsInit();
    pingMessagesInstall();
    pingMibInit();
    pingPollInit();
    pingPollDebugRegister();
}

void pingDefaultsInit()
{
    pingSessionT &d = pingDefaults_g;
    const utlQueueT links = d.links;
    std::memset(&d, 0, sizeof d);
    d.links = links;
    d.type = PING_ADDR_NONE;
    d.number = DEFAULT_NUMBER_f;
    d.length = DEFAULT_LENGTH_f;
    d.timeout = DEFAULT_TIMEOUT_f;
    d.delay = DEFAULT_DELAY_f;
    d.screenOutput = 1;
    d.patternNotSet = 1;
    traceDefaultsInit();
}

pingSessionT *pingSessionGet(uint32_t owner, uint32_t *create)
{
    for (utlQueueT *at = pingSessions_g.next; at != nullptr && at != &pingSessions_g; at = at->next) {
        auto *session = reinterpret_cast<pingSessionT *>(at);
        if (session->owner == owner) {
            if (create != nullptr)
                *create = 0;
            return session;
        }
    }
    if (create == nullptr || *create == 0)
        return nullptr;
    auto *session = static_cast<pingSessionT *>(utlFreeListGetZeroed(&pingSessionList_g));
    // The lists end the application when the pool is empty: no null here.
    auto *result = static_cast<pingResultT *>(utlFreeListGetZeroed(&pingResultList_g));
    session->owner = owner;
    session->routeMode = 0;
    session->result = result;
    utlQueueAppend(&pingSessions_g, &session->links);
    pingResultReset(session, 1);
    return session;
}

void pingResultReset(pingSessionT *session, uint32_t isNew)
{
    pingResultT *result = session->result;
    if (result == nullptr)
        return;
    if (isNew != 0) {
        utlQueueInit(&result->pending);
        utlTimerInitInQueue(&result->sendTimer, &pingSendTimerQueue_g, nullptr,
                            reinterpret_cast<uintptr_t>(session));
    } else {
        utlTimerStop(&result->sendTimer);
        pingRequestsFree(session);
    }
    result->active = 0;
    result->sent = 0;
    result->received = 0;
    result->timedOut = 0;
    result->rttMinimum = PING_RTT_NONE;
    result->rttMaximum = 0;
    result->rttTotal = 0;
    result->route = nullptr;
    result->lastMessage = nullptr;
}

void pingSessionFree(pingSessionT *session)
{
    if (session == nullptr)
        return;
    utlQueueRemove(&session->links);
    if (session->result != nullptr) {
        utlTimerStop(&session->result->sendTimer);
        pingRequestsFree(session);
        utlFreeListPut(&pingResultList_g, session->result);
        session->result = nullptr;
    }
    utlFreeListPut(&pingSessionList_g, session);
}

void pingSessionsRelease(uint32_t owner)
{
    pingSessionFree(pingSessionGet(owner, nullptr));
    traceSessionFree(traceSessionGet(owner, nullptr));
}

void pingSettingsCopy(pingSessionT *to, const pingSessionT *from)
{
    to->type = from->type;
    to->sourceIsIpv6 = from->sourceIsIpv6;
    to->destinationIsIpv6 = from->destinationIsIpv6;
    std::memset(&to->source, 0, sizeof to->source);
    std::memset(&to->destination, 0, sizeof to->destination);
    switch (from->type) {
    case PING_ADDR_IP:
    case PING_ADDR_IPV6:
        // Each address in its own family's form.
        if (from->sourceIsIpv6 != 0)
            std::memcpy(to->source.ipv6, from->source.ipv6, sizeof to->source.ipv6);
        else
            to->source.ipv4 = from->source.ipv4;
        if (from->destinationIsIpv6 != 0)
            std::memcpy(to->destination.ipv6, from->destination.ipv6, sizeof to->destination.ipv6);
        else
            to->destination.ipv4 = from->destination.ipv4;
        break;
    case PING_ADDR_APPLETALK:
        to->source.appletalk = from->source.appletalk;
        to->destination.appletalk = from->destination.appletalk;
        break;
    case PING_ADDR_IPX:
        to->source.ipx = from->source.ipx;
        to->destination.ipx = from->destination.ipx;
        break;
    case PING_ADDR_OSI:
        to->source.osi = from->source.osi;
        to->destination.osi = from->destination.osi;
        break;
    default:
        break;
    }
    to->destinationSet = from->destinationSet;
    to->sourceSet = from->sourceSet;
    to->sourceGiven = from->sourceGiven;
    to->number = from->number;
    to->length = from->length;
    to->timeout = from->timeout;
    to->tos = from->tos;
    to->screenOutput = from->screenOutput;
    to->patternNotSet = from->patternNotSet;
    to->pattern = from->pattern;
    to->delay = from->delay;
    to->savedPrompt = from->savedPrompt;
    std::memcpy(to->hostName, from->hostName, sizeof to->hostName);
    to->hostName[PING_HOST_NAME_MAX] = '\0';
}
