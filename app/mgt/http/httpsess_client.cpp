// Client sessions of the HTTP session layer: connections the unit opens
// for the HTTP client (kind 1) and the notification client (kind 5), with
// their no-data timers and sends; TCP's events on them become events of
// the owner. The proxy kind 3 is not built.
#include "httpsessint.h"
#include "mono.h"
#include "ssl.h"
#include "tcp.h"
#include "utlpkt.h"
#include "utlsprint.h"

namespace {

constexpr char FILE_f[] = "httpsess";
constexpr uint32_t TIMER_TICK_QUEUE_SECONDS = 1;
constexpr uint32_t TEXT_COPY_MAX = 67;
constexpr uint32_t URL_COPY_MAX = 255;
// The SSL mode of a connection the unit opens.
constexpr uint32_t SSL_MODE_CLIENT = 1;

// Copies at most `count` characters and a NUL.
void copy_f(char *target, const char *source, uint32_t count)
{
    uint32_t i = 0;
    for (; source != nullptr && i < count && source[i] != '\0'; ++i)
        target[i] = source[i];
    target[i] = '\0';
}

void raise_f(httpClientSessionT *client, uint32_t event)
{
    if (client->kind == HTTP_KIND_CLIENT && httpSessionOwners_g.clientEvent != nullptr)
        httpSessionOwners_g.clientEvent(client, event);
    else if (client->kind == HTTP_KIND_NOTIFY && httpSessionOwners_g.notifyEvent != nullptr)
        httpSessionOwners_g.notifyEvent(client, event);
}

// The client record of a connection, or none (traced) for a missing user
// data word or a record of the wrong tag.
httpClientSessionT *bound_f(tcpTcbT *tcb)
{
    auto *client = static_cast<httpClientSessionT *>(tcb->userData);
    if (client == nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u User Arg == NULL\r\n", FILE_f, __LINE__);
        return nullptr;
    }
    if (client->tag != HTTP_CLIENT_TAG) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Magic number invalid [%X]\r\n", FILE_f,
                       __LINE__, client->tag, 8);
        return nullptr;
    }
    return client;
}

// Puts the kind-5 connection timer, stopped, on the notification client's
// queue with the ticks.
void notifyTimerSet_f(httpClientSessionT *client, uint32_t ticks)
{
    utlTimerStop(&client->timer);
    if (httpSessionOwners_g.notifyTimerQueue != nullptr)
        utlTimerInitInQueue(&client->timer, httpSessionOwners_g.notifyTimerQueue, httpClientSessionTimeout,
                            reinterpret_cast<uintptr_t>(client));
    utlTimerTimeoutSet(&client->timer, ticks);
}

// The connection's end: the record forgets it and the owner hears of it.
void closed_f(httpClientSessionT *client)
{
    client->tcb->userData = nullptr;
    client->tcb = nullptr;
    utlTimerStop(&client->timer);
    switch (client->kind) {
    case HTTP_KIND_CLIENT:
        raise_f(client, HTTP_CLT_EV_TCP_CLOSE);
        return;
    case HTTP_KIND_NOTIFY:
        raise_f(client, HTTP_NTF_EV_TCP_CLOSED);
        return;
    case HTTP_KIND_PROXY_CLIENT:
        httpSessionProxyNotBuilt(FILE_f, __LINE__);
        return;
    default:
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Erroneous default case reached\r\n", FILE_f,
                       __LINE__);
        return;
    }
}

}  // namespace

httpClientSessionT *httpClientSessionGet(uint32_t kind, const char *url, uint32_t remoteAddress,
                                         uint32_t remotePort, const char *userName, const char *password,
                                         httpClientCallbackT callback, uint32_t sslFlag, uint32_t sslKeyId)
{
    auto *client = static_cast<httpClientSessionT *>(utlFreeListGetZeroed(&httpClientSessionFreeList_g));
    if (client == nullptr)
        return nullptr;
    client->tag = HTTP_CLIENT_TAG;
    client->kind = kind;
    client->remoteAddress = remoteAddress;
    client->remotePort = remotePort;
    client->sslFlag = sslFlag;
    client->sslKeyId = sslKeyId;
    client->responseMessage = utlDtmsgCreate();
    switch (kind) {
    case HTTP_KIND_CLIENT:
        copy_f(client->url, url, URL_COPY_MAX);
        copy_f(client->userName, userName, TEXT_COPY_MAX);
        copy_f(client->password, password, TEXT_COPY_MAX);
        client->callback = callback;
        break;
    case HTTP_KIND_NOTIFY:
        copy_f(client->url, url, URL_COPY_MAX);
        client->callback = callback;
        break;
    case HTTP_KIND_PROXY_CLIENT:
        httpSessionProxyNotBuilt(FILE_f, __LINE__);
        [[fallthrough]];
    default:
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Uknown Type asked for\r\n", FILE_f, __LINE__);
        break;
    }
    // Every record's timer is set up, so that stopping it is always sound;
    // only the kinds with a no-data time get one.
    utlTimerInit(&client->timer, TIMER_TICK_QUEUE_SECONDS, httpClientSessionTimeout,
                 reinterpret_cast<uintptr_t>(client));
    if (kind == HTTP_KIND_CLIENT)
        utlTimerTimeoutSet(&client->timer, HTTP_CLIENT_NO_DATA_TICKS);
    else if (kind == HTTP_KIND_PROXY_CLIENT)
        utlTimerTimeoutSet(&client->timer, HTTP_PROXY_NO_DATA_TICKS);
    else if (kind == HTTP_KIND_NOTIFY)
        notifyTimerSet_f(client, HTTP_NOTIFY_CONNECT_TICKS);
    return client;
}

uint32_t httpClientSessionStart(httpClientSessionT *client)
{
    uint32_t local = 0;
    uint32_t remote = client->remoteAddress;
    client->tcb = TCP_Open(0, &local, client->remotePort & 0xFFFF, &remote, HTTP_TCP_WINDOW, HTTP_MODULE_ID,
                           httpClientSessionTcpReceive, httpClientSessionTcpReady, httpClientSessionTcpState, client,
                           HTTP_TCP_CLIENT_FLAGS);
    if (client->tcb == nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u TCP Failed to open TCB\r\n", FILE_f, __LINE__);
        raise_f(client, client->kind == HTTP_KIND_CLIENT ? HTTP_CLT_EV_TCP_FAIL : HTTP_NTF_EV_TCP_FAIL);
        return 1;
    }
    if (client->kind == HTTP_KIND_PROXY_CLIENT || client->kind == HTTP_KIND_NOTIFY)
        utlTimerStart(&client->timer);
    if (client->sslFlag != 0 && TCP_SslEnable(client->tcb, client->sslKeyId, SSL_MODE_CLIENT) >= 0 &&
        client->kind == HTTP_KIND_CLIENT) {
        // The server's certificate must name the address asked for (the
        // request's Host), not merely be trusted.
        char host[16];
        utlSnprint(host, sizeof host, "%I", client->remoteAddress, 0);
        sslPeerNameSet(client->tcb, host);
    }
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\n    HTTP_DEBUG: OPENING %s client tcb:%x -> %I:%u ",
                   client->sslFlag != 0 ? "SSL" : "NORM", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(client->tcb)),
                   8, client->remoteAddress, 0, client->remotePort & 0xFFFF);
    client->tcb->userData = client;
    return 1;
}

void httpClientSessionSend(httpClientSessionT *client)
{
    for (;;) {
        switchPktT *block = client->pendingChain;
        client->pendingChain = nullptr;
        if (block == nullptr && utlDtmsgLengthGet(client->sendMessage) != 0)
            block = reinterpret_cast<switchPktT *>(utlDtmsgBlockDetach(client->sendMessage));
        if (block == nullptr) {
            if (client->kind == HTTP_KIND_CLIENT) {
                raise_f(client, HTTP_CLT_EV_TCP_MSG_SENT);
            } else if (client->kind == HTTP_KIND_NOTIFY) {
                notifyTimerSet_f(client, HTTP_NOTIFY_ANSWER_TICKS);
                utlTimerStart(&client->timer);
                raise_f(client, HTTP_NTF_EV_MSG_SENT);
            }
            return;
        }
        block->nextBuffer = nullptr;
        const uint32_t length = block->length;
        const int32_t taken = client->tcb != nullptr ? TCP_SendPacket(client->tcb, block) : -1;
        if (taken < 0) {
            httpDebugPrint(HTTP_DEBUG_MSG, "\r\nSending Buffer (length = %u) - Not sent: TCP error", length);
            monoAppBufferFree(block);
            return;
        }
        if (taken == 0) {
            httpDebugPrint(HTTP_DEBUG_MSG, "\r\nSending Buffer (length = %u) - Not sent: TCP is full", length);
            client->pendingChain = block;
            return;
        }
        httpDebugPrint(HTTP_DEBUG_MSG, "\r\nSending Buffer (length = %u) - Sent OK", length);
    }
}

void httpClientSessionChainSend(httpClientSessionT *client, switchPktT *chain, httpClientWindowFnT window)
{
    client->windowCallback = window;
    if (chain == nullptr && client->pendingChain == nullptr)
        return;
    const uint32_t moved = httpSessionPendingSend(client->tcb, &client->pendingChain, chain);
    if (client->windowCallback != nullptr && moved != 0) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u calling window control with %u bytes\r\n",
                       FILE_f, __LINE__, moved);
        client->windowCallback(client, moved);
    }
}

void httpClientSessionDataProcessed(httpClientSessionT *client, uint32_t bytes)
{
    if (client == nullptr || client->tcb == nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Client session is NULL or TCB is NULL\r\n",
                       FILE_f, __LINE__);
        return;
    }
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u %u Client data processed\r\n", FILE_f, __LINE__,
                   bytes);
    TCP_DataProcessed(client->tcb, static_cast<int32_t>(bytes & 0xFFFF));
}

void httpClientSessionClose(httpClientSessionT *client)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Stoping client session\r\n", FILE_f, __LINE__);
    utlTimerStop(&client->timer);
    if (client->tcb != nullptr)
        TCP_Close(client->tcb);
}

void httpClientSessionPut(httpClientSessionT *client)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Putting client session\r\n", FILE_f, __LINE__);
    client->tag = 0;
    if (client->kind == HTTP_KIND_PROXY_CLIENT)
        utlListFindRemove(httpProxyClientList_g, reinterpret_cast<uintptr_t>(client));
    if (client->pendingChain != nullptr)
        monoAppBufferChainFree(client->pendingChain);
    if (client->receivedChain != nullptr)
        monoAppBufferChainFree(client->receivedChain);
    utlDtmsgFree(client->responseMessage);
    utlDtmsgFree(client->sendMessage);
    utlTimerStop(&client->timer);
    if (client->tcb != nullptr)
        client->tcb->userData = nullptr;  // its callbacks find no record from now on
    utlFreeListPut(&httpClientSessionFreeList_g, client);
}

void httpClientSessionTimeout(uintptr_t argument)
{
    auto *client = reinterpret_cast<httpClientSessionT *>(argument);
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u NoData timeout on client session\r\n", FILE_f,
                   __LINE__);
    if (client->tag != HTTP_CLIENT_TAG) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Magic number invalid [%X]\r\n", FILE_f,
                       __LINE__, client->tag, 8);
        return;
    }
    if (utlTimerRemainingGet(&client->timer) != 0) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u **Time left on timer**\r\n", FILE_f, __LINE__);
        return;
    }
    if (client->kind == HTTP_KIND_CLIENT)
        raise_f(client, HTTP_CLT_EV_RESP_TIMEOUT);
    else if (client->kind == HTTP_KIND_NOTIFY)
        raise_f(client, HTTP_NTF_EV_TIMEOUT);
    else if (client->kind == HTTP_KIND_PROXY_CLIENT)
        httpSessionProxyNotBuilt(FILE_f, __LINE__);
}

void httpClientSessionTcpReady(tcpTcbT *tcb)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u TCP Client ready indication \r\n\t\t tcbPtr == %X\r\n",
                   FILE_f, __LINE__, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tcb)), 8);
    httpClientSessionT *client = bound_f(tcb);
    if (client == nullptr || client->pendingChain == nullptr)
        return;
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Sending more client buffers\r\n", FILE_f, __LINE__);
    if (client->kind == HTTP_KIND_PROXY_CLIENT)
        httpClientSessionChainSend(client, nullptr, client->windowCallback);
    else
        httpClientSessionSend(client);
}

void httpClientSessionTcpReceive(tcpTcbT *tcb)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Rx data on HTTP client\r\n\t\t tcbPtr = %X\r\n",
                   FILE_f, __LINE__, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tcb)), 8);
    uint32_t length = 0;
    if (tcb->userData == nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u User Arg == NULL\r\n", FILE_f, __LINE__);
        switchPktT *dropped = TCP_ReceivePacket(tcb, &length);
        if (dropped != nullptr)
            monoAppBufferChainFree(dropped);
        return;
    }
    httpClientSessionT *client = bound_f(tcb);
    if (client == nullptr)
        return;  // a foreign record: the data stays with TCP
    switchPktT *chain = TCP_ReceivePacket(tcb, &length);
    if (chain == nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u NULL input buffer\r\n", FILE_f, __LINE__);
        return;
    }
    if (length == 0) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Zero length input buffer\r\n", FILE_f,
                       __LINE__);
        monoAppBufferChainFree(chain);
        return;
    }
    if (client->receivedChain != nullptr)
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Session already has input buffer\r\n", FILE_f,
                       __LINE__);
    httpSessionChainAppend(&client->receivedChain, chain);
    if (client->kind == HTTP_KIND_CLIENT)
        httpClientSessionDataProcessed(client, httpSessionChainLength(chain));
    if (client->kind == HTTP_KIND_CLIENT && httpSessionOwners_g.clientEvent != nullptr) {
        // The owner takes the chain; the event may release the record, so
        // nothing of it is touched after.
        raise_f(client, HTTP_CLT_EV_TCP_BUFFER_RX);
        return;
    }
    monoAppBufferChainFree(client->receivedChain);
    client->receivedChain = nullptr;
    if (client->kind == HTTP_KIND_NOTIFY) {
        // The subscriber's answer is not read: the exchange is over. The
        // close may end the record at once (its owner releases it when the
        // connection reports CLOSED), so it comes last.
        httpClientSessionClose(client);
    } else if (client->kind == HTTP_KIND_PROXY_CLIENT) {
        httpSessionProxyNotBuilt(FILE_f, __LINE__);
    }
}

void httpClientSessionTcpState(tcpTcbT *tcb, uint32_t oldState, uint32_t newState)
{
    httpClientSessionT *client = bound_f(tcb);
    if (client == nullptr) {
        TCP_Detatch(tcb);
        TCP_Close(tcb);
        return;
    }
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP client session TCP State:%s->%s", httpSessionTcpStateName(oldState),
                   httpSessionTcpStateName(newState));
    switch (newState) {
    case TCP_STATE_ESTABLISHED:
        if (tcb != client->tcb) {
            httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u wrong tcb %x client->tcb:%x\r\n", FILE_f,
                           __LINE__, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tcb)), 8,
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(client->tcb)), 8);
            TCP_Detatch(tcb);
        } else if (client->kind == HTTP_KIND_CLIENT) {
            raise_f(client, HTTP_CLT_EV_TCP_ESTABLISH);
        } else if (client->kind == HTTP_KIND_NOTIFY) {
            utlTimerStop(&client->timer);
            raise_f(client, HTTP_NTF_EV_TCP_ESTABLISHED);
        } else {
            httpSessionProxyNotBuilt(FILE_f, __LINE__);
        }
        return;
    case TCP_STATE_CLOSE_WAIT:
        TCP_Close(tcb);
        [[fallthrough]];
    case TCP_STATE_FREE:
    case TCP_STATE_CLOSED:
    case TCP_STATE_FIN_WAIT_1:
        if (tcb != client->tcb) {
            TCP_Detatch(tcb);
            return;
        }
        closed_f(client);
        return;
    default:
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u ** TCP state change ignored **\r\n", FILE_f,
                       __LINE__);
        return;
    }
}
