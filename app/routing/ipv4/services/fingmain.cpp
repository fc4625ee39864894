// The finger client's requests: module start, a session's request from its
// creation through the query and the connection's opening to its end, the
// 7.5 s limit, the session's prompt around it, and the module's log lines.
#include <cstring>

#include "fingint.h"
#include "ipgroute.h"
#include "ipgutl.h"
#include "log.h"
#include "tty.h"
#include "utlfree.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr char SOURCE_f[] = "fingmain";
// The part of an address that marks it as one of the loopback addresses a
// request may reach without a route.
constexpr uint32_t LOOPBACK_MARK_f = 0x7f000001;
constexpr char HIGH_PREFIX_f[] = "/W ";

utlFreeListT requests_f{};
utlTimerQueueT timers_f{};
utlQueueT active_f{};

uint32_t target_f(const fingerRequestT *request)
{
    return request->params.hosts[request->params.hostCount - 1];
}

// The session's prompt as it was before the command: a session that had
// none gets none, and the prompt that may wait for output goes with it;
// otherwise the prompt shows again once the last output has gone.
void fingerPromptRestore(const fingerRequestT *request)
{
    const uint32_t handle = request->handle;
    if (handle >= TTY_LIMIT || !ttySessionExists(handle))
        return;
    if (request->savedPromptMode == TTY_PROMPT_NONE) {
        ttyPromptModeSet(handle, TTY_PROMPT_NONE);
        return;
    }
    ttyPromptModeSet(handle, request->savedPromptMode);
    ttyPromptTimerStart(handle);
}

// The limit ran out, whether or not an answer is still arriving.
void timeout_f(uintptr_t argument)
{
    fingerRequestT *request = fingerRequestOf(reinterpret_cast<void *>(argument));
    if (request == nullptr)
        return;
    utlPrint(request->handle, "\r\nFinger request timed-out: No reply from %I\r\n", target_f(request), 0);
    utlPrintFlush();
    fingerRequestEnd(request);
}

// A request that could not start: the reason on its session, and its end.
uint32_t failed_f(fingerRequestT *request, const char *status)
{
    utlPrint(request->handle, "\r\n%s", status);
    fingerRequestEnd(request);
    return 0;
}

}  // namespace

void fingerModuleInit()
{
    utlFreeListCreate(&requests_f, sizeof(fingerRequestT));
    utlTimerQueueInit(&timers_f, UTL_TIMER_TICK_100MS, timeout_f, 0);
    utlQueueInitNoLock(&active_f);
    fingerMessagesInstall();
}

fingerRequestT *fingerRequestFind(uint32_t handle)
{
    for (utlQueueT *at = active_f.next; at != nullptr && at != &active_f; at = at->next) {
        auto *request = reinterpret_cast<fingerRequestT *>(at);
        if (request->handle == handle)
            return request;
    }
    return nullptr;
}

fingerRequestT *fingerRequestOf(void *userData)
{
    for (utlQueueT *at = active_f.next; at != nullptr && at != &active_f; at = at->next)
        if (at == userData)
            return reinterpret_cast<fingerRequestT *>(at);
    return nullptr;
}

uint32_t fingerRequestActive(uint32_t handle)
{
    return fingerRequestFind(handle) != nullptr ? 1 : 0;
}

fingerRequestT *fingerRequestCreate(uint32_t handle, const fingerParamsT *params)
{
    auto *request = static_cast<fingerRequestT *>(utlFreeListGetZeroed(&requests_f));
    request->handle = handle;
    request->params = *params;
    // A handle without a session keeps the default mode (ttyPromptGet's
    // status is the handle itself, 0 for TTY 0 too).
    uint8_t mode = TTY_PROMPT_DEFAULT;
    ttyPromptGet(handle, &mode, nullptr);
    request->savedPromptMode = mode;
    ttyPromptModeSet(handle, TTY_PROMPT_NONE);
    utlTimerInitInQueue(&request->timer, &timers_f, nullptr, reinterpret_cast<uintptr_t>(request));
    utlTimerTimeoutSet(&request->timer, FINGER_TIMEOUT_TICKS);
    utlQueueAppend(&active_f, &request->link);
    return request;
}

uint32_t fingerQueryBuild(const fingerParamsT *params, char *query)
{
    // Room for every host but the target in dotted form, so that a query
    // over the limit is seen whole before it is refused.
    char text[sizeof HIGH_PREFIX_f + FINGER_USER_MAX + 16 * FINGER_HOSTS_MAX + 3];
    uint32_t length = 0;
    if (params->detail == FINGER_DETAIL_HIGH)
        length += utlSnprint(text + length, sizeof text - length, "%s", HIGH_PREFIX_f);
    if (params->userGiven != 0)
        length += utlSnprint(text + length, sizeof text - length, "%s", params->user);
    for (uint32_t h = 0; h + 1 < params->hostCount; ++h)
        length += utlSnprint(text + length, sizeof text - length, "@%I", params->hosts[h], 0);
    length += utlSnprint(text + length, sizeof text - length, "\r\n");
    if (length > FINGER_QUERY_MAX)
        return 0;
    std::memcpy(query, text, length + 1);
    return length;
}

uint32_t fingerRequestStart(fingerRequestT *request)
{
    utlTimerStart(&request->timer);
    const uint32_t target = target_f(request);
    if (target == 0)
        return failed_f(request, FINGER_STATUS_NOT_FOUND);
    if (ipRouteLookup(target, IP_TOS_ANY, 0) == nullptr && (target & LOOPBACK_MARK_f) != LOOPBACK_MARK_f &&
        ipAddressIsOwn(target) == 0)
        return failed_f(request, FINGER_STATUS_NO_ROUTE);
    request->queryLeft = fingerQueryBuild(&request->params, request->query);
    if (request->queryLeft == 0)
        return failed_f(request, FINGER_STATUS_TOO_LONG);
    uint32_t local = 0;
    uint32_t remote = target;
    request->tcb = TCP_Open(0, &local, FINGER_PORT, &remote, FINGER_TCP_WINDOW, FINGER_MODULE_ID, fingerTcpReceive,
                            fingerTcpTransmitReady, fingerTcpStateChange, request, 0);
    if (request->tcb == nullptr)
        return failed_f(request, FINGER_STATUS_ABORTED);
    return 1;
}

void fingerRequestEnd(fingerRequestT *request)
{
    utlTimerStop(&request->timer);
    // The connection finishes its close without the request: detached, its
    // later state changes reach nobody. Detaching closes it in the states
    // before the server's FIN; after that the close is asked for here.
    if (tcpTcbT *tcb = request->tcb) {
        request->tcb = nullptr;
        const bool serverClosed = tcb->tcpConnState == TCP_STATE_CLOSE_WAIT;
        TCP_Detatch(tcb);
        if (serverClosed)
            TCP_Close(tcb);
    }
    fingerPromptRestore(request);
    utlQueueRemove(&request->link);
    utlFreeListPut(&requests_f, request);
}

void fingerLog(uint32_t subtype, uint32_t server, const char *format)
{
    char reference[16];
    utlSnprint(reference, sizeof reference, "%I", server, 0);
    logMessageGenerate(SOURCE_f, __LINE__, FINGER_MODULE_ID, FINGER_LOG_TYPE, subtype, FINGER_LOG_SEVERITY, reference,
                       0, 0, format, server, 0);
}
