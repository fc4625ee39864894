// Notification sessions and their subscribers: building, starting, the end
// of each subscriber's exchange and the stop that calls the source's done
// callback once.
#include <cstring>

#include "httpint.h"
#include "httpntclint.h"
#include "utlfree.h"

utlTimerQueueT httpNotifyTimerQueue_g;

namespace {

constexpr char FILE_NAME[] = "httpntcl";

utlFreeListT sessionFreeList_f;
utlFreeListT subscriberFreeList_f;
utlListT sessionList_f = nullptr;

void subscriberPut_f(httpNotifySubscriberT *subscriber)
{
    std::memset(subscriber, 0xF3, sizeof *subscriber);
    utlFreeListPut(&subscriberFreeList_f, subscriber);
}

void lifetimeExpired_f(uintptr_t argument)
{
    httpNotifyClientSessionStop(reinterpret_cast<httpNotifySessionT *>(argument));
}

// Gives back every subscriber left (an exchange still running forgets its
// subscriber and closes), the list and the record.
void sessionDestroy_f(httpNotifySessionT *session)
{
    for (uintptr_t item = utlListRemoveFirst(session->subscribers); item != 0;
         item = utlListRemoveFirst(session->subscribers)) {
        auto *subscriber = reinterpret_cast<httpNotifySubscriberT *>(item);
        if (subscriber->client != nullptr)
            httpNotifyClientDetach(subscriber->client);
        subscriberPut_f(subscriber);
    }
    utlListDestroy(session->subscribers);
    if (session->body != nullptr)
        utlDtmsgFree(session->body);
    std::memset(session, 0xF3, sizeof *session);
    utlFreeListPut(&sessionFreeList_f, session);
}

// Takes the subscriber out of its session's list and gives it back: 1, or
// 0 when the list does not hold it.
uint32_t subscriptionRemove_f(httpNotifySessionT *session, httpNotifySubscriberT *subscriber)
{
    utlListIterT iterator;
    utlListIterInit(&iterator, session->subscribers);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        if (!httpNotifySubscriberValid(reinterpret_cast<httpNotifySubscriberT *>(item)))
            return httpNotifyCheckFail(FILE_NAME, __LINE__);
        if (item != reinterpret_cast<uintptr_t>(subscriber))
            continue;
        httpNotifyTrace(FILE_NAME, __LINE__, "Found subscriber");
        utlListFindRemove(session->subscribers, item);
        subscriberPut_f(subscriber);
        return 1;
    }
    return 0;
}

// One subscriber's exchange starts, or the subscriber leaves the list.
uint32_t subscriberStart_f(uintptr_t item, uintptr_t body)
{
    auto *subscriber = reinterpret_cast<httpNotifySubscriberT *>(item);
    if (httpNotifyClientInitiateUrlRequest(subscriber, reinterpret_cast<const utlDtmsgT *>(body)) != 0)
        return 0;
    httpNotifyTrace(FILE_NAME, __LINE__, "**PROBLEM initialing client**");
    subscriberPut_f(subscriber);
    return UTL_LIST_FILTER_REMOVE;
}

}  // namespace

bool httpNotifySessionValid(const httpNotifySessionT *session)
{
    return session != nullptr && session->tag == HTTP_NOTIFY_SESSION_TAG;
}

bool httpNotifySubscriberValid(const httpNotifySubscriberT *subscriber)
{
    return subscriber != nullptr && subscriber->tag == HTTP_NOTIFY_SUBSCRIBER_TAG;
}

uint32_t httpNotifyCheckFail(const char *file, uint32_t line)
{
    httpNotifyTrace(file, line, "Invalid argument");
    return 0;
}

void httpNotifyClientInit()
{
    if (sessionList_f != nullptr) {
        for (uintptr_t item = utlListGetFirst(sessionList_f); item != 0; item = utlListGetFirst(sessionList_f))
            httpNotifyClientSessionStop(reinterpret_cast<httpNotifySessionT *>(item));
    } else {
        utlFreeListCreate(&sessionFreeList_f, sizeof(httpNotifySessionT));
        utlFreeListCreate(&subscriberFreeList_f, sizeof(httpNotifySubscriberT));
        sessionList_f = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
        utlTimerQueueInit(&httpNotifyTimerQueue_g, UTL_TIMER_TICK_1S, nullptr, 0);
    }
    httpNotifyEventInit();
}

uint32_t httpNotifyClientSessionCountGet()
{
    return sessionList_f != nullptr ? utlListCountGet(sessionList_f) : 0;
}

uint32_t httpNotifyClientSessionCreate(uint32_t userArgument, utlDtmsgT *body, httpNotifyDoneFnT done,
                                       httpNotifySessionT **out)
{
    if (out != nullptr)
        *out = nullptr;
    if (body == nullptr || done == nullptr || out == nullptr || sessionList_f == nullptr) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return HTTP_NOTIFY_FAILED;
    }
    auto *session = static_cast<httpNotifySessionT *>(utlFreeListGetZeroed(&sessionFreeList_f));
    if (session == nullptr)
        return HTTP_NOTIFY_FAILED;
    session->subscribers = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    if (session->subscribers == nullptr) {
        utlFreeListPut(&sessionFreeList_f, session);
        return HTTP_NOTIFY_FAILED;
    }
    session->tag = HTTP_NOTIFY_SESSION_TAG;
    session->userArgument = userArgument;
    session->body = body;
    session->done = done;
    utlTimerInitInQueue(&session->lifetime, &httpNotifyTimerQueue_g, lifetimeExpired_f,
                        reinterpret_cast<uintptr_t>(session));
    utlTimerTimeoutSet(&session->lifetime, HTTP_NOTIFY_LIFETIME);
    utlListAdd(sessionList_f, reinterpret_cast<uintptr_t>(session));
    *out = session;
    return HTTP_NOTIFY_OK;
}

uint32_t httpNotifyClientSubscriberAdd(httpNotifySessionT *session, const char *url, const uint32_t *address,
                                       uint32_t port, const char *sid, uint32_t seq)
{
    if (!httpNotifySessionValid(session) || session->subscribers == nullptr || url == nullptr ||
        sid == nullptr || address == nullptr) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return HTTP_NOTIFY_FAILED;
    }
    auto *subscriber = static_cast<httpNotifySubscriberT *>(utlFreeListGetZeroed(&subscriberFreeList_f));
    if (subscriber == nullptr) {
        httpNotifyTrace(FILE_NAME, __LINE__, "Failed in httpNotifyClientSubscriberBuild");
        return HTTP_NOTIFY_FAILED;
    }
    subscriber->tag = HTTP_NOTIFY_SUBSCRIBER_TAG;
    subscriber->address = *address;
    subscriber->port = port;
    subscriber->seq = seq;
    std::strncpy(subscriber->sid, sid, HTTP_NOTIFY_SID_MAX);
    std::strncpy(subscriber->url, url, HTTP_NOTIFY_URL_SIZE - 1);
    subscriber->session = session;
    utlListAppendTail(session->subscribers, reinterpret_cast<uintptr_t>(subscriber));
    return HTTP_NOTIFY_OK;
}

uint32_t httpNotifyClientSessionStart(httpNotifySessionT *session)
{
    if (!httpNotifySessionValid(session))
        return httpNotifyCheckFail(FILE_NAME, __LINE__);
    httpNotifyTrace(FILE_NAME, __LINE__, "httpNotifyClientSessionStart");
    utlTimerStart(&session->lifetime);
    // The exchanges' events wait until every one has started, so that none
    // ends (and takes its subscriber off the list) while the list is walked.
    httpNotifyEventHold();
    utlListFilter(session->subscribers, subscriberStart_f, reinterpret_cast<uintptr_t>(session->body));
    session->started = 1;
    utlDtmsgFree(session->body);
    session->body = nullptr;
    if (utlListCountGet(session->subscribers) == 0 && httpNotifyClientSessionStop(session) != 1)
        httpNotifyTrace(FILE_NAME, __LINE__, "Failed in stopping http UPnP notification session");
    httpNotifyEventRelease();
    return HTTP_NOTIFY_OK;
}

uint32_t httpNotifyClientSessionStop(httpNotifySessionT *session)
{
    if (!httpNotifySessionValid(session))
        return httpNotifyCheckFail(FILE_NAME, __LINE__);
    httpNotifyTrace(FILE_NAME, __LINE__, "httpNotifyClientSessionStop");
    utlTimerStop(&session->lifetime);
    utlListFindRemove(sessionList_f, reinterpret_cast<uintptr_t>(session));
    session->done(session->userArgument);
    sessionDestroy_f(session);
    return 1;
}

void httpNotifyClientSubscriberDone(httpNotifySubscriberT *subscriber, httpClientSessionT *client)
{
    if (!httpNotifySubscriberValid(subscriber) || subscriber->client != client ||
        !httpNotifySessionValid(subscriber->session)) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return;
    }
    httpNotifySessionT *session = subscriber->session;
    if (subscriptionRemove_f(session, subscriber) != 1) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return;
    }
    if (session->started != 0 && utlListCountGet(session->subscribers) == 0 &&
        httpNotifyClientSessionStop(session) != 1)
        httpNotifyTrace(FILE_NAME, __LINE__, "** PROBLEM ... failed to stop session.");
}
