// The HTTP session layer's start, its owners, the HTTP listener with the
// 8008 fallback, the port check IP asks, and the chain walk into TCP that
// the server and client sends share.
#include "httpint.h"
#include "httpsessint.h"
#include "mono.h"
#include "tcp.h"
#include "utlpkt.h"

httpSessionOwnersT httpSessionOwners_g{};
utlFreeListT httpClientSessionFreeList_g{};
utlFreeListT httpServerSessionFreeList_g{};
utlListT httpProxyServerList_g = nullptr;
utlListT httpProxyClientList_g = nullptr;
uint32_t httpSessionCounter_g = 0;

namespace {

constexpr char FILE_f[] = "httpsess";

constexpr const char *TCP_STATE_NAMES_f[] = {
    "FREE",        "CLOSED",    "LISTEN",   "SYNSENT", "SYNRECEIVED", "ESTABLISHED", "FINWAIT1",
    "FINWAIT2",    "CLOSEWAIT", "LASTACK",  "CLOSING", "TIMEWAIT",    "DELETE",
};

}  // namespace

void httpSessionOwnersSet(const httpSessionOwnersT *owners)
{
    httpSessionOwners_g = owners != nullptr ? *owners : httpSessionOwnersT{};
}

void httpSessionInit()
{
    // The free lists and lists are made once; a second start keeps them.
    if (httpClientSessionFreeList_g.magic == 0)
        utlFreeListCreate(&httpClientSessionFreeList_g, sizeof(httpClientSessionT));
    // Peers open server sessions: a flood of them must leave the unit its buffers.
    if (httpServerSessionFreeList_g.magic == 0)
        utlFreeListCreateBounded(&httpServerSessionFreeList_g, sizeof(httpServerSessionT));
    httpSessionCounter_g = 0;
    if (httpProxyServerList_g == nullptr)
        httpProxyServerList_g = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    if (httpProxyClientList_g == nullptr)
        httpProxyClientList_g = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    httpServerListenerOpen(HTTP_LISTENER_SERVER, HTTP_SERVER_PORT_DEFAULT);
}

uint32_t httpServerListenerOpen(uint32_t kind, uint32_t port)
{
    if (kind != HTTP_LISTENER_SERVER && kind != HTTP_LISTENER_UPNP)
        return HTTP_LISTENER_NO_TCB;
    if (TCP_FindListener(port) != nullptr) {
        if (kind == HTTP_LISTENER_UPNP)
            return HTTP_LISTENER_PORT_IN_USE;
        port = HTTP_SERVER_PORT_FALLBACK;
        if (TCP_FindListener(port) != nullptr)
            return HTTP_LISTENER_PORT_IN_USE;
    }
    uint32_t local = 0;
    uint32_t remote = 0;
    tcpTcbT *tcb = TCP_Open(port, &local, 0, &remote, HTTP_TCP_WINDOW, HTTP_MODULE_ID, httpServerSessionTcpReceive,
                            httpServerSessionTcpReady, httpServerSessionTcpState,
                            reinterpret_cast<void *>(HTTP_SERVER_TCP_UNUSED_USERARG), HTTP_TCP_LISTENER_FLAGS);
    if (kind == HTTP_LISTENER_SERVER)
        httpServer_g.listener = tcb;
    else
        httpServer_g.upnpListener = tcb;
    if (tcb != nullptr)
        httpServer_g.listenerOpen = 1;
    return tcb != nullptr ? HTTP_LISTENER_OPENED : HTTP_LISTENER_NO_TCB;
}

void httpServerListenerClose(uint32_t kind)
{
    if (kind == HTTP_LISTENER_SERVER) {
        if (httpServer_g.listener != nullptr)
            TCP_Close(httpServer_g.listener);
        httpServer_g.listener = nullptr;
        httpServer_g.listenerOpen = 0;
    } else if (kind == HTTP_LISTENER_UPNP) {
        if (httpServer_g.upnpListener != nullptr)
            TCP_Close(httpServer_g.upnpListener);
        httpServer_g.upnpListener = nullptr;
    }
}

uint32_t httpServerPortCheck(uint32_t port)
{
    return port == httpServer_g.port || port == HTTP_SERVER_PORT_FALLBACK ? 1 : 0;
}

uint32_t httpSessionChainLength(const switchPktT *chain)
{
    uint32_t bytes = 0;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        bytes += buffer->length;
    return bytes;
}

void httpSessionChainAppend(switchPktT **head, switchPktT *chain)
{
    switchPktT **end = head;
    while (*end != nullptr)
        end = &(*end)->nextBuffer;
    *end = chain;
}

uint32_t httpSessionChainSend(tcpTcbT *tcb, switchPktT *chain, switchPktT **rest)
{
    *rest = nullptr;
    if (chain == nullptr) {
        if (httpDebug_g.mask != 0)
            httpDebugPrint(HTTP_DEBUG_ALL, "\r\n**HTTP_ERROR**:%s:%u Buffer chain is NULL\r\n", FILE_f, __LINE__);
        return 0;
    }
    uint32_t total = 0;
    while (chain != nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Sending buffer\r\n", FILE_f, __LINE__);
        switchPktT *buffer = chain;
        chain = buffer->nextBuffer;
        buffer->next = nullptr;
        buffer->prev = nullptr;
        buffer->nextBuffer = nullptr;
        const int32_t taken = TCP_SendPacket(tcb, buffer);
        if (taken <= 0) {
            buffer->nextBuffer = chain;
            httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u TCP %s\r\n", FILE_f, __LINE__,
                           taken < 0 ? "ERROR" : "FULL");
            *rest = buffer;
            break;
        }
        total += static_cast<uint32_t>(taken);
    }
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Sent %u bytes ok\r\n", FILE_f, __LINE__, total);
    return total;
}

uint32_t httpSessionPendingSend(tcpTcbT *tcb, switchPktT **pending, switchPktT *chain)
{
    switchPktT *send = chain;
    if (*pending != nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Excess response buffer needs to be sent\r\n",
                       FILE_f, __LINE__);
        send = *pending;
        httpSessionChainAppend(&send, chain);
    }
    *pending = nullptr;
    return httpSessionChainSend(tcb, send, pending);
}

const char *httpSessionTcpStateName(uint32_t state)
{
    return state < sizeof TCP_STATE_NAMES_f / sizeof TCP_STATE_NAMES_f[0] ? TCP_STATE_NAMES_f[state] : "UNKNOWN";
}

void httpSessionProxyNotBuilt(const char *file, uint32_t line)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u HTTP proxy not compiled in\r\n", file, line);
}
