// One subscriber's exchange: its client record from the session layer, the
// NOTIFY request, and its end; the traces of the notification client.
#include <cstring>

#include "httpint.h"
#include "httpntclint.h"
#include "tcp.h"
#include "utlsprint.h"

namespace {

constexpr char FILE_NAME[] = "httpntcl_msg";
// The SSL key id of a connection without SSL.
constexpr uint32_t NO_SSL_KEY = 0xFFFFFFFF;

httpNotifySubscriberT *subscriberOf_f(const httpClientSessionT *client)
{
    return reinterpret_cast<httpNotifySubscriberT *>(client->ownerWord[0]);
}

// The request target of a callback URL: from the first "/" after "://"
// (the host and port when none follows), or the whole URL without "://".
const char *requestTarget_f(const char *url)
{
    const char *scheme = std::strstr(url, "://");
    if (scheme == nullptr)
        return url;
    const char *host = scheme + 3;
    const char *path = std::strchr(host, '/');
    return path != nullptr ? path : host;
}

bool linePut_f(utlDtmsgT *message, const char *format, uint32_t a, uint32_t b = 0, uint32_t c = 0)
{
    char line[160];
    utlSnprint(line, sizeof line, format, a, b, c);
    return utlDtmsgStringPut(message, line) != nullptr;
}

}  // namespace

void httpNotifyTrace(const char *file, uint32_t line, const char *text)
{
    httpDebugPrint(HTTP_DEBUG_NOTIFYCLIENT, "\r\n\tHTTP_NOTIFY_CLIENT_DEBUG:%s,%u %s", file, line, text);
}

utlDtmsgT *httpNotifyClientHeaderGenerate(const httpNotifySubscriberT *subscriber, const utlDtmsgT *body)
{
    utlDtmsgT *message = utlDtmsgCreate();
    if (message == nullptr) {
        httpNotifyTrace(FILE_NAME, __LINE__, "Failed in dataMsgGet");
        return nullptr;
    }
    const uint32_t length = body != nullptr ? utlDtmsgLengthGet(body) : 0;
    bool ok = utlDtmsgStringPut(message, "NOTIFY ") != nullptr &&
              utlDtmsgStringPut(message, requestTarget_f(subscriber->url)) != nullptr &&
              utlDtmsgStringPut(message, " HTTP/1.1\r\n") != nullptr &&
              linePut_f(message, "Host: %I:%u\r\n", subscriber->address, 0, subscriber->port) &&
              utlDtmsgStringPut(message, "Content-Type: text/xml\r\n") != nullptr &&
              (length == 0 || linePut_f(message, "Content-Length: %u\r\n", length)) &&
              utlDtmsgStringPut(message, "NT: upnp:event\r\nNTS: upnp:propchange\r\nSID: uuid:") != nullptr &&
              utlDtmsgStringPut(message, subscriber->sid) != nullptr &&
              linePut_f(message, "\r\nSEQ: %u\r\n\r\n", subscriber->seq) &&
              (length == 0 || utlDtmsgAppend(message, body) != nullptr);
    if (!ok) {
        utlDtmsgFree(message);
        return nullptr;
    }
    return message;
}

uint32_t httpNotifyClientInitiateUrlRequest(httpNotifySubscriberT *subscriber, const utlDtmsgT *body)
{
    httpClientSessionT *client =
        httpClientSessionGet(HTTP_KIND_NOTIFY, subscriber->url, subscriber->address, subscriber->port, "", "",
                             httpNotifyClientCallback, 0, NO_SSL_KEY);
    if (client == nullptr)
        return 0;
    utlDtmsgT *request = httpNotifyClientHeaderGenerate(subscriber, body);
    if (request == nullptr) {
        httpNotifyTrace(FILE_NAME, __LINE__, "Failed in httpNotifyClientRequestGenerate");
        httpClientSessionPut(client);
        return 0;
    }
    client->sendMessage = request;
    // Each knows the other before any event runs: an exchange that fails at
    // once still finds its subscriber.
    client->ownerWord[0] = reinterpret_cast<uintptr_t>(subscriber);
    subscriber->client = client;
    httpNotifyClientHandleEvent(client, HTTP_NTF_EV_URL_REQUEST);
    return 1;
}

void httpNotifyClientUrlRequestEnd(httpClientSessionT *client)
{
    client->ownerState = HTTP_NOTIFY_CLOSED;
    httpNotifySubscriberT *subscriber = subscriberOf_f(client);
    client->ownerWord[0] = 0;
    if (subscriber != nullptr)
        httpNotifyClientSubscriberDone(subscriber, client);
    utlTimerStop(&client->timer);
    httpNotifyEventsRemove(client);
    if (client->tcb != nullptr) {
        TCP_Detatch(client->tcb);
        client->tcb = nullptr;
    }
    httpClientSessionPut(client);
}

void httpNotifyClientDetach(httpClientSessionT *client)
{
    if (!httpNotifyClientValid(client)) {
        httpNotifyCheckFail(FILE_NAME, __LINE__);
        return;
    }
    client->ownerWord[0] = 0;
    // An exchange whose URL request has not run yet has nothing open.
    if (client->ownerState == HTTP_NOTIFY_CLOSED)
        httpNotifyClientUrlRequestEnd(client);
    else
        httpNotifyClientAbortUrlRequest(client);
}

void httpNotifyClientCallback(httpClientSessionT *, uint32_t, uintptr_t)
{
    httpNotifyTrace(FILE_NAME, __LINE__, "httpNotifyClientCallback");
}
