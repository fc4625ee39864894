// The HTTP server's state machine: one first-in first-out queue of events
// for all server sessions, drained to completion by whoever raised the
// first, and the table of what each state does with each event.
#include "gui.h"
#include "httpint.h"
#include "httpsrvrint.h"
#include "mono.h"
#include "utldtmsg.h"

namespace {

// What a state does with an event.
enum actionT : uint8_t {
    ACT_ILLEGAL,
    ACT_RECEIVE,         // the received chain into the receive message
    ACT_PIPELINE,        // the received chain into the pipeline
    ACT_DISCARD,         // the received chain back to the pool
    ACT_RELEASE,         // the page engine forgets it, then the session goes
    ACT_AUTHORISE,       // no-data timer stopped, credentials checked
    ACT_BAD_REQUEST,     // error 400, or a close when an answer is part-way out
    ACT_TIMEOUT_ANSWER,  // error 408
    ACT_CLOSE,           // the connection closed without an answer
    ACT_STALLED_CLOSE,   // closed when an answer is waiting on a client that stopped reading
    ACT_SENT_CLOSE,      // a reply went: counted, the connection closed
    ACT_SENT_NEXT,       // a reply went: counted, the next pipelined request
    ACT_PROCESS,         // authorised: the request is processed
    ACT_AUTH_FAILED,     // 401
};

struct transitionT {
    actionT action;
    uint8_t next;  // the state set before the action runs
};

constexpr uint8_t S0 = HTTP_SRV_ST_CLOSED;
constexpr uint8_t S1 = HTTP_SRV_ST_AWAITING_REQ;
constexpr uint8_t S2 = HTTP_SRV_ST_RECEIVING_REQ;
constexpr uint8_t S3 = HTTP_SRV_ST_PROC_CLOSE_REQ;
constexpr uint8_t S4 = HTTP_SRV_ST_PROC_KEEPUP_REQ;
constexpr uint8_t S5 = HTTP_SRV_ST_CLOSING;

// Rows: states 1 to 5; columns: events 0 to 8 (TCP_BUFFER_RX, TCP_CLOSE,
// TCP_MSG_SENT, KEEUP_REQ_RX, CLOSE_REQ_RX, REQ_BAD, REQ_TIMEOUT, AUTH_OK,
// AUTH_FAILED). State 0 has no handler. An illegal event keeps the state.
constexpr transitionT TABLE[HTTP_SRV_ST_COUNT - 1][HTTP_SRV_EV_COUNT] = {
    // 1 AWAITING_REQ
    {{ACT_RECEIVE, S2}, {ACT_RELEASE, S0}, {ACT_ILLEGAL, S1}, {ACT_AUTHORISE, S4}, {ACT_AUTHORISE, S3},
     {ACT_BAD_REQUEST, S5}, {ACT_CLOSE, S5}, {ACT_ILLEGAL, S1}, {ACT_ILLEGAL, S1}},
    // 2 RECEIVING_REQ
    {{ACT_RECEIVE, S2}, {ACT_RELEASE, S0}, {ACT_ILLEGAL, S2}, {ACT_AUTHORISE, S4}, {ACT_AUTHORISE, S3},
     {ACT_BAD_REQUEST, S5}, {ACT_TIMEOUT_ANSWER, S5}, {ACT_ILLEGAL, S2}, {ACT_ILLEGAL, S2}},
    // 3 PROC_CLOSE_REQ
    {{ACT_PIPELINE, S3}, {ACT_RELEASE, S0}, {ACT_SENT_CLOSE, S3}, {ACT_ILLEGAL, S3}, {ACT_ILLEGAL, S3},
     {ACT_BAD_REQUEST, S5}, {ACT_STALLED_CLOSE, S3}, {ACT_PROCESS, S3}, {ACT_AUTH_FAILED, S3}},
    // 4 PROC_KEEPUP_REQ
    {{ACT_PIPELINE, S4}, {ACT_RELEASE, S0}, {ACT_SENT_NEXT, S1}, {ACT_ILLEGAL, S4}, {ACT_ILLEGAL, S4},
     {ACT_BAD_REQUEST, S5}, {ACT_STALLED_CLOSE, S4}, {ACT_PROCESS, S4}, {ACT_AUTH_FAILED, S4}},
    // 5 CLOSING
    {{ACT_DISCARD, S5}, {ACT_RELEASE, S0}, {ACT_SENT_CLOSE, S5}, {ACT_ILLEGAL, S5}, {ACT_ILLEGAL, S5},
     {ACT_ILLEGAL, S5}, {ACT_STALLED_CLOSE, S5}, {ACT_ILLEGAL, S5}, {ACT_ILLEGAL, S5}},
};

const char *eventName_f(uint32_t event)
{
    return event < HTTP_SRV_EV_COUNT ? HTTP_SRV_EVENT_NAMES[event] : "";
}

const char *stateName_f(uint32_t state)
{
    return state < HTTP_SRV_ST_COUNT ? HTTP_SRV_STATE_NAMES[state] : "";
}

switchPktT *chainTake_f(httpServerSessionT *session)
{
    switchPktT *chain = session->receivedChain;
    session->receivedChain = nullptr;
    return chain;
}

// 1 while part of an answer has not yet been taken by TCP.
bool answerWaiting_f(const httpServerSessionT *session)
{
    return session->pendingChain != nullptr || utlDtmsgLengthGet(session->responseMessage) != 0 ||
           httpServerFileStreamLeft(session) != 0;
}

// Runs one action; 0 when it released the session.
uint32_t actionRun_f(httpServerSessionT *session, uint32_t event, actionT action)
{
    switch (action) {
    case ACT_ILLEGAL:
        httpDebugPrint(HTTP_DEBUG_STATE, "\r\n****ILLEGAL EVENT****: %u", event);
        return 1;
    case ACT_RECEIVE:
        httpServerReceiveMsg(session, chainTake_f(session));
        return 1;
    case ACT_PIPELINE:
        httpServerPipelineReceive(session, chainTake_f(session));
        return 1;
    case ACT_DISCARD:
        if (switchPktT *chain = chainTake_f(session); chain != nullptr)
            monoAppBufferChainFree(chain);
        return 1;
    case ACT_RELEASE:
        // Whatever state it ends in, the page engine drops what it holds
        // for the connection.
        guiHandleConnectionClosed(session);
        httpServerSessionPut(session);
        return 0;
    case ACT_AUTHORISE:
        httpServerSessionTimerStop(session);
        httpServerAuthorise(session);
        return 1;
    case ACT_BAD_REQUEST:
        // A 400 behind an answer part-way out would read as the rest of it.
        if (answerWaiting_f(session))
            httpServerSessionClose(session);
        else
            httpServerErrorSend(400, session);
        return 1;
    case ACT_TIMEOUT_ANSWER:
        httpServerErrorSend(408, session);
        return 1;
    case ACT_CLOSE:
        httpServerSessionClose(session);
        return 1;
    case ACT_STALLED_CLOSE:
        if (answerWaiting_f(session))
            httpServerSessionClose(session);
        else
            httpDebugPrint(HTTP_DEBUG_STATE, "\r\n****ILLEGAL EVENT****: %u", event);
        return 1;
    case ACT_SENT_CLOSE:
        ++httpServer_g.counters.transmittedReplies;
        httpServerSessionClose(session);
        return 1;
    case ACT_SENT_NEXT:
        ++httpServer_g.counters.transmittedReplies;
        // A client that closed its side gets what it sent before, no more.
        if (session->peerClosed != 0 && utlListCountGet(session->pipeline) == 0)
            httpServerSessionClose(session);
        else
            httpServerNextPipelined(session);
        return 1;
    case ACT_PROCESS:
        httpServerAuthOk(session);
        return 1;
    case ACT_AUTH_FAILED:
        httpServerAuthFailed(session);
        return 1;
    }
    return 1;
}

// One event on one session; 0 when the session has been released, else 1.
uint32_t httpServerDispatch(httpServerSessionT *session, uint32_t event)
{
    if (session->tag != HTTP_SERVER_TAG)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "httpsrvr_event", __LINE__);
    httpDebugPrint(HTTP_DEBUG_STATE, "\r\nHTTP Server startEvent:%s State:%s", eventName_f(event),
                   stateName_f(session->state));
    uint32_t alive = 1;
    const uint32_t state = session->state;
    // TCP has taken the part of a file read so far: the answer goes on.
    const bool streamed = event == HTTP_SRV_EV_TCP_MSG_SENT && httpServerFileStreamNext(session) == 1;
    if (!streamed && state != HTTP_SRV_ST_CLOSED && state < HTTP_SRV_ST_COUNT) {
        transitionT transition{ACT_ILLEGAL, static_cast<uint8_t>(state)};
        if (event < HTTP_SRV_EV_COUNT)
            transition = TABLE[state - 1][event];
        session->state = transition.next;
        alive = actionRun_f(session, event, transition.action);
    }
    if (alive == 0)
        httpDebugPrint(HTTP_DEBUG_STATE, "\r\nHTTP Server endEvent:%s State:(Put Away)", eventName_f(event));
    else
        httpDebugPrint(HTTP_DEBUG_STATE, "\r\nHTTP Server endEvent:%s State:%s", eventName_f(event),
                       stateName_f(session->state));
    return alive;
}

}  // namespace

void httpServerEventPost(httpServerSessionT *session, uint32_t event)
{
    auto *entry = static_cast<httpEventT *>(utlFreeListGet(&httpEventFreeList_g));
    if (entry == nullptr)
        return;
    entry->session = session;
    entry->event = event;
    utlListAdd(httpServer_g.eventQueue, reinterpret_cast<uintptr_t>(entry));
    if (session->busy != 0)
        return;
    session->busy = 1;
    uint32_t released = 0;
    while ((entry = reinterpret_cast<httpEventT *>(utlListRemoveFirst(httpServer_g.eventQueue))) != nullptr) {
        auto *owner = static_cast<httpServerSessionT *>(entry->session);
        const uint32_t queued = entry->event;
        utlFreeListPut(&httpEventFreeList_g, entry);
        if (httpServerDispatch(owner, queued) == 0 && owner == session)
            released = 1;
    }
    if (released == 0)
        session->busy = 0;
}

void httpServerEventsRemove(httpServerSessionT *session)
{
    httpServerFileStreamEnd(session);
    uintptr_t entry = 0;
    while ((entry = utlListFindRemove(httpServer_g.eventQueue, reinterpret_cast<uintptr_t>(session))) != 0)
        utlFreeListPut(&httpEventFreeList_g, reinterpret_cast<void *>(entry));
}
