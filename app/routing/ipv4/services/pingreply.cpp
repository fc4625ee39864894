// Replies and time-outs: the pending requests of a session, the matching of
// echo replies with the round-trip statistics, the requests that time out,
// and the route the sessions cache dropped when the route table changes.
#include "ipgroute.h"
#include "pingint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t US_PER_MS_f = 1000;
constexpr uint32_t LIVE_STYLE_f = 2;

// Received and timed out together reach the number: the run is over.
bool allAnswered_f(const pingSessionT *session)
{
    const pingResultT *result = session->result;
    return result->received + result->timedOut == session->number;
}

// The run is over: "Finished successfully" is the last message, and the
// owner sees it as the run's last line.
void runFinished_f(pingSessionT *session)
{
    session->result->lastMessage = pingLastMsgText(PING_MSG_FINISHED);
    pingRunEnd(session);
    if (session->screenOutput == 0)
        return;
    utlPrint(session->owner, "%s\r\n", session->result->lastMessage);
    utlPrintFlush();
    pingPromptRestore(session->owner, session->savedPrompt);
}

}  // namespace

pingRequestT *pingRequestAdd(pingSessionT *session, uint32_t sequence)
{
    auto *request = static_cast<pingRequestT *>(utlFreeListGetZeroed(&pingRequestList_g));
    request->sequence = sequence;
    request->session = session;
    utlTimerInitInQueue(&request->replyTimer, &pingRequestTimerQueue_g, nullptr,
                        reinterpret_cast<uintptr_t>(request));
    utlTimerTimeoutSet(&request->replyTimer, session->timeout * PING_TICKS_PER_SECOND);
    utlTimerStart(&request->replyTimer);
    utlQueueAppend(&session->result->pending, &request->links);
    return request;
}

pingRequestT *pingRequestRemove(pingSessionT *session, uint32_t sequence)
{
    utlQueueT *head = &session->result->pending;
    for (utlQueueT *at = head->next; at != nullptr && at != head; at = at->next) {
        auto *request = reinterpret_cast<pingRequestT *>(at);
        if (request->sequence == sequence) {
            utlQueueRemove(&request->links);
            utlTimerStop(&request->replyTimer);
            return request;
        }
    }
    return nullptr;
}

void pingRequestsFree(pingSessionT *session)
{
    utlQueueT *head = &session->result->pending;
    while (head->next != nullptr && head->next != head) {
        auto *request = reinterpret_cast<pingRequestT *>(head->next);
        utlQueueRemove(&request->links);
        utlTimerStop(&request->replyTimer);
        utlFreeListPut(&pingRequestList_g, request);
    }
}

void pingRequestTimeout(uintptr_t argument)
{
    auto *request = reinterpret_cast<pingRequestT *>(argument);
    pingSessionT *session = request->session;
    const uint32_t sequence = request->sequence;
    utlQueueRemove(&request->links);
    utlFreeListPut(&pingRequestList_g, request);
    pingResultT *result = session->result;
    ++result->timedOut;
    if (session->screenOutput != 0) {
        utlPrint(session->owner, "\r\nRequest %u timed-out: No reply from ", sequence);
        pingAddressPrint(session->owner, session, true, true, LIVE_STYLE_f);
        utlPrint(session->owner, "\r\n");
        utlPrintFlush();
    }
    if (sequence == session->number || allAnswered_f(session))
        runFinished_f(session);
}

void pingEchoReplyProcess(uint32_t owner, uint32_t elapsed, uint32_t sequence)
{
    pingSessionT *session = pingSessionGet(owner, nullptr);
    if (session == nullptr || session->result == nullptr || session->result->active == 0)
        return;
    pingResultT *result = session->result;
    pingRequestT *request = pingRequestRemove(session, sequence);
    if (request != nullptr) {
        utlFreeListPut(&pingRequestList_g, request);
        ++result->received;
        const uint32_t milliseconds = elapsed / US_PER_MS_f;
        pingRttUpdate(&result->rttMinimum, &result->rttMaximum, &result->rttTotal, milliseconds);
        if (session->screenOutput != 0) {
            utlPrint(owner, "\r\nEcho reply %u from ", sequence);
            pingAddressPrint(owner, session, true, true, LIVE_STYLE_f);
            utlPrint(owner, " time delay %u ms\r\n", milliseconds);
        }
    }
    if (allAnswered_f(session))
        runFinished_f(session);
}

void pingRttUpdate(uint32_t *minimum, uint32_t *maximum, uint32_t *total, uint32_t milliseconds)
{
    if (*minimum == PING_RTT_NONE || milliseconds < *minimum)
        *minimum = milliseconds;
    if (milliseconds > *maximum)
        *maximum = milliseconds;
    *total += milliseconds;
}

void pingRouteCacheClear(const ipRouteT *route)
{
    for (utlQueueT *at = pingSessions_g.next; at != nullptr && at != &pingSessions_g; at = at->next) {
        auto *session = reinterpret_cast<pingSessionT *>(at);
        pingResultT *result = session->result;
        if (result == nullptr || (route != nullptr && result->route != route))
            continue;
        result->route = nullptr;
        // A source the engine chose went with the route; a given one stays.
        if (session->sourceSet != 0 && session->sourceGiven == 0 && session->sourceIsIpv6 == 0) {
            session->sourceSet = 0;
            session->source.ipv4 = 0;
        }
    }
}
