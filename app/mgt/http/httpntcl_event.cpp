// The notification clients' event queue and state machine. One queue
// serves every client: an event raised while another is being handled (by
// a handler, or by the session layer called from one) waits its turn, so
// no handler ever runs inside another. Whether the queue is being drained
// is the module's, not a client's: the client that began the drain may be
// gone by its end.
#include "httpint.h"
#include "httpntclint.h"
#include "tcp.h"

namespace {

constexpr char FILE_NAME[] = "httpntcl_event";

utlListT eventQueue_f = nullptr;
// Holds, the drain included: while above zero new events only queue.
uint32_t holds_f = 0;

// What a transition does.
enum actionT : uint32_t { NONE, START, SEND, CLOSE, END };

struct transitionT {
    uint32_t state;
    uint32_t event;
    const char *text;  // traced after the handler's name, or none
    actionT action;
    uint32_t next;
};

constexpr char TIME_OUT[] = "httpNotifyClientHandleOpeningTcpEvent: Time out";

constexpr transitionT transitions_f[] = {
    {HTTP_NOTIFY_CLOSED, HTTP_NTF_EV_URL_REQUEST, "Event IP URL request", START, HTTP_NOTIFY_OPENING_TCP},
    {HTTP_NOTIFY_OPENING_TCP, HTTP_NTF_EV_TCP_ESTABLISHED, "httpNotifyClientHandleOpeningTcpEvent: TCP session established",
     SEND, HTTP_NOTIFY_SENDING_MSG},
    {HTTP_NOTIFY_OPENING_TCP, HTTP_NTF_EV_TCP_FAIL, "httpNotifyClientHandleOpeningTcpEvent: Openning TCP session failed",
     END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_OPENING_TCP, HTTP_NTF_EV_TCP_CLOSED, "httpNotifyClientHandleOpeningTcpEvent: Close TCP session", END,
     HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_OPENING_TCP, HTTP_NTF_EV_CLOSE_REQUEST, "httpNotifyClientHandleOpeningTcpEvent: Close request", CLOSE,
     HTTP_NOTIFY_AWAIT_TCP_CLOSE},
    {HTTP_NOTIFY_OPENING_TCP, HTTP_NTF_EV_TIMEOUT, TIME_OUT, END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_SENDING_MSG, HTTP_NTF_EV_TCP_CLOSED, "httpNotifyClientHandleSendingMsgEvent: Close TCP session", END,
     HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_SENDING_MSG, HTTP_NTF_EV_MSG_SENT,
     "httpNotifyClientHandleSendingMsgEvent: Message sent through TCP session", NONE, HTTP_NOTIFY_RECEIVING_HEADER},
    {HTTP_NOTIFY_SENDING_MSG, HTTP_NTF_EV_CLOSE_REQUEST, "httpNotifyClientHandleSendingMsgEvent: Close TCP request",
     CLOSE, HTTP_NOTIFY_AWAIT_TCP_CLOSE},
    {HTTP_NOTIFY_SENDING_MSG, HTTP_NTF_EV_END, nullptr, END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_SENDING_MSG, HTTP_NTF_EV_TIMEOUT, TIME_OUT, END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_RECEIVING_HEADER, HTTP_NTF_EV_TCP_FAIL, "httpNotifyClientHandleReceivingHeaderEvent: TCP session failed",
     END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_RECEIVING_HEADER, HTTP_NTF_EV_TCP_CLOSED,
     "httpNotifyClientHandleReceivingHeaderEvent: Close TCP session", END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_RECEIVING_HEADER, HTTP_NTF_EV_CLOSE_REQUEST,
     "httpNotifyClientHandleReceivingHeaderEvent: Close TCP request", CLOSE, HTTP_NOTIFY_AWAIT_TCP_CLOSE},
    {HTTP_NOTIFY_RECEIVING_HEADER, HTTP_NTF_EV_END, nullptr, END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_RECEIVING_HEADER, HTTP_NTF_EV_TIMEOUT, TIME_OUT, END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_AWAIT_TCP_CLOSE, HTTP_NTF_EV_TCP_FAIL, "httpNotifyClientHandleAwaitTcpCloseEvent: TCP session failed",
     END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_AWAIT_TCP_CLOSE, HTTP_NTF_EV_TCP_CLOSED, "httpNotifyClientHandleAwaitTcpCloseEvent: Close TCP session",
     END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_AWAIT_TCP_CLOSE, HTTP_NTF_EV_END, nullptr, END, HTTP_NOTIFY_CLOSED},
    {HTTP_NOTIFY_AWAIT_TCP_CLOSE, HTTP_NTF_EV_TIMEOUT, TIME_OUT, END, HTTP_NOTIFY_CLOSED},
};

// The state handlers' names, traced on entry.
constexpr const char *handlerNames_f[] = {
    "httpNotifyClientHandleClosedEvent",          "httpNotifyClientHandleOpeningTcpEvent",
    "httpNotifyClientHandleSendingMsgEvent",      "httpNotifyClientHandleReceivingHeaderEvent",
    "httpNotifyClientHandleAwaitTcpCloseEvent",
};

void stateMachine_f(httpClientSessionT *client, uint32_t event)
{
    if (!httpNotifyClientValid(client)) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return;
    }
    const uint32_t state = client->ownerState;
    if (state >= sizeof handlerNames_f / sizeof handlerNames_f[0]) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return;
    }
    httpNotifyTrace(FILE_NAME, __LINE__, handlerNames_f[state]);
    for (const transitionT &transition : transitions_f) {
        if (transition.state != state || transition.event != event)
            continue;
        if (transition.text != nullptr)
            httpNotifyTrace(FILE_NAME, __LINE__, transition.text);
        // The state changes first: the action may raise events that are
        // handled in the new state.
        client->ownerState = transition.next;
        switch (transition.action) {
        case START:
            httpClientSessionStart(client);
            break;
        case SEND:
            httpClientSessionSend(client);
            break;
        case CLOSE:
            httpClientSessionClose(client);
            break;
        case END:
            httpNotifyClientUrlRequestEnd(client);
            break;
        case NONE:
            break;
        }
        return;
    }
}

void drain_f()
{
    ++holds_f;
    for (uintptr_t item = utlListRemoveFirst(eventQueue_f); item != 0; item = utlListRemoveFirst(eventQueue_f)) {
        auto *record = reinterpret_cast<httpEventT *>(item);
        auto *client = static_cast<httpClientSessionT *>(record->session);
        const uint32_t event = record->event;
        utlFreeListPut(&httpEventFreeList_g, record);
        stateMachine_f(client, event);
    }
    --holds_f;
}

uint32_t clientEventRemove_f(uintptr_t item, uintptr_t client)
{
    auto *record = reinterpret_cast<httpEventT *>(item);
    if (reinterpret_cast<uintptr_t>(record->session) != client)
        return 0;
    utlFreeListPut(&httpEventFreeList_g, record);
    return UTL_LIST_FILTER_REMOVE;
}

}  // namespace

bool httpNotifyClientValid(const httpClientSessionT *client)
{
    return client != nullptr && client->tag == HTTP_CLIENT_TAG && client->kind == HTTP_KIND_NOTIFY;
}

void httpNotifyEventInit()
{
    if (eventQueue_f == nullptr)
        eventQueue_f = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    for (uintptr_t item = utlListRemoveFirst(eventQueue_f); item != 0; item = utlListRemoveFirst(eventQueue_f))
        utlFreeListPut(&httpEventFreeList_g, reinterpret_cast<void *>(item));
    holds_f = 0;
}

void httpNotifyEventHold()
{
    ++holds_f;
}

void httpNotifyEventRelease()
{
    if (holds_f > 0 && --holds_f == 0)
        drain_f();
}

void httpNotifyEventsRemove(const httpClientSessionT *client)
{
    utlListFilter(eventQueue_f, clientEventRemove_f, reinterpret_cast<uintptr_t>(client));
}

void httpNotifyClientHandleEvent(httpClientSessionT *client, uint32_t event)
{
    if (!httpNotifyClientValid(client) || eventQueue_f == nullptr) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return;
    }
    auto *record = static_cast<httpEventT *>(utlFreeListGetZeroed(&httpEventFreeList_g));
    if (record == nullptr) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return;
    }
    record->session = client;
    record->event = event;
    utlListAdd(eventQueue_f, reinterpret_cast<uintptr_t>(record));
    if (holds_f == 0)
        drain_f();
}

void httpNotifyClientAbortUrlRequest(httpClientSessionT *client)
{
    httpNotifyClientHandleEvent(client, HTTP_NTF_EV_CLOSE_REQUEST);
}
