// Server sessions of the HTTP session layer: a record for each connection
// the listener accepted, bound when it reaches ESTABLISHED, with its no-data
// timer, the sends of the response message and of chains with window
// control, and release; TCP's events on it become events of the server.
#include <cstring>

#include "httpsessint.h"
#include "ipgip.h"
#include "mono.h"
#include "tcp.h"
#include "utlpkt.h"
#include "utlsprint.h"
#include "vrrp.h"

namespace {

constexpr char FILE_f[] = "httpsess";
constexpr uint32_t TIMER_TICK_QUEUE_SECONDS = 1;

void *unusedMarker_f() { return reinterpret_cast<void *>(HTTP_SERVER_TCP_UNUSED_USERARG); }

void raise_f(httpServerSessionT *session, uint32_t event)
{
    if (httpSessionOwners_g.serverEvent != nullptr)
        httpSessionOwners_g.serverEvent(session, event);
}

// The name and words of the IP interface that holds the connection's local
// address; a virtual router's address is on no interface, so then the
// interface whose subnet holds it.
void interfaceFind_f(httpServerSessionT *session)
{
    const uint32_t local = TCP_GetLocalAddress(session->tcb);
    interfaceIdT ifId = 0;
    uint32_t number = 0;
    uint32_t found = ipLogIntFindByAddressIds(local, &ifId, &number, nullptr);
    if (found == 0 && vrrpAddressOwnerFind(local) != 0)
        found = ipLogIntFindBySubnet(local, &ifId, &number, nullptr);
    if (found == 0) {
        std::strcpy(session->interfaceName, HTTP_INTERFACE_NOT_EXIST);
        session->interfaceWord[0] = HTTP_INTERFACE_NONE;
        session->interfaceWord[1] = HTTP_INTERFACE_NONE;
        return;
    }
    utlSnprint(session->interfaceName, sizeof session->interfaceName, "%j", ifId, number, 0);
    session->interfaceWord[0] = ifId;
    session->interfaceWord[1] = number;
}

// The session bound to a connection, or none for a missing or unused user
// data word or a record of the wrong tag.
httpServerSessionT *bound_f(tcpTcbT *tcb)
{
    auto *session = static_cast<httpServerSessionT *>(tcb->userData);
    if (session == nullptr || session == unusedMarker_f())
        return nullptr;
    if (session->tag != HTTP_SERVER_TAG) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Magic number invalid [%X]\r\n", FILE_f,
                       __LINE__, session->tag, 8);
        return nullptr;
    }
    return session;
}

}  // namespace

httpServerSessionT *httpServerSessionGet(tcpTcbT *tcb, uint32_t kind)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Getting server session\r\n", FILE_f, __LINE__);
    auto *session = static_cast<httpServerSessionT *>(utlFreeListGetZeroed(&httpServerSessionFreeList_g));
    if (session == nullptr)
        return nullptr;
    session->tag = HTTP_SERVER_TAG;
    session->busy = 0;
    session->number = httpSessionCounter_g++;
    session->tcb = tcb;
    session->kind = kind;
    session->clientAddress = TCP_GetRemoteAddress(tcb);
    if (kind == HTTP_KIND_SERVER) {
        session->state = HTTP_SRV_ST_RECEIVING_REQ;
        session->receiveMessage = utlDtmsgCreate();
        session->pipeline = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
        ++httpServer_g.counters.sessionsOpened;
        utlListSortedAdd(httpServer_g.sessions, reinterpret_cast<uintptr_t>(session));
    } else {
        utlListAdd(httpProxyServerList_g, reinterpret_cast<uintptr_t>(session));
    }
    interfaceFind_f(session);
    utlTimerInit(&session->timer, TIMER_TICK_QUEUE_SECONDS, httpServerSessionTimeout,
                 reinterpret_cast<uintptr_t>(session));
    httpServerSessionTimerRestart(session);
    return session;
}

void httpServerSessionTimerRestart(httpServerSessionT *session)
{
    utlTimerStop(&session->timer);
    utlTimerTimeoutSet(&session->timer, HTTP_SERVER_NO_DATA_TICKS);
    utlTimerStart(&session->timer);
}

void httpServerSessionTimerStop(httpServerSessionT *session) { utlTimerStop(&session->timer); }

void httpServerSessionPut(httpServerSessionT *session)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Putting server session\r\n", FILE_f, __LINE__);
    session->tag = 0;
    if (session->receivedChain != nullptr)
        monoAppBufferChainFree(session->receivedChain);
    session->receivedChain = nullptr;
    if (session->pendingChain != nullptr) {
        monoAppBufferChainFree(session->pendingChain);
        if (session->kind == HTTP_KIND_SERVER)
            ++httpServer_g.counters.abortedReplies;
    }
    session->pendingChain = nullptr;
    utlDtmsgFree(session->receiveMessage);
    utlDtmsgFree(session->requestMessage);
    if (session->pipeline != nullptr) {
        for (uintptr_t message = utlListRemoveFirst(session->pipeline); message != 0;
             message = utlListRemoveFirst(session->pipeline))
            utlDtmsgFree(reinterpret_cast<utlDtmsgT *>(message));
        utlListDestroy(session->pipeline);
    }
    utlDtmsgFree(session->responseMessage);
    // A request no response took (none could be had for its answer) goes
    // with its connection.
    if (session->request != nullptr)
        httpRequestFree(session->request);
    session->request = nullptr;
    const uintptr_t item = reinterpret_cast<uintptr_t>(session);
    if (session->kind == HTTP_KIND_SERVER) {
        ++httpServer_g.counters.sessionsClosed;
        utlListFindRemove(httpServer_g.sessions, item);
    } else {
        utlListFindRemove(httpProxyServerList_g, item);
    }
    utlTimerStop(&session->timer);
    if (httpSessionOwners_g.serverReleased != nullptr)
        httpSessionOwners_g.serverReleased(session);
    utlFreeListPut(&httpServerSessionFreeList_g, session);
}

httpServerSessionT *httpServerSessionFind(uint32_t number)
{
    utlListIterT iterator{};
    if (utlListIterInit(&iterator, httpServer_g.sessions) != 0)
        return nullptr;
    while (utlListIterValid(&iterator)) {
        auto *session = reinterpret_cast<httpServerSessionT *>(utlListIterNext(&iterator));
        if (session != nullptr && session->number == number)
            return session;
    }
    return nullptr;
}

void httpServerSessionClose(httpServerSessionT *session)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Stopping server session\r\n", FILE_f, __LINE__);
    if (session->kind != HTTP_KIND_PROXY_SERVER)
        utlTimerStop(&session->timer);
    if (session->tcb != nullptr)
        TCP_Close(session->tcb);
    else if (httpDebug_g.mask != 0)
        httpDebugPrint(HTTP_DEBUG_ALL, "\r\n**HTTP_ERROR**:%s:%u serverSession does not have TCB\r\n", FILE_f,
                       __LINE__);
}

void httpServerSessionDataProcessed(httpServerSessionT *session, uint32_t bytes)
{
    if (session == nullptr || session->tcb == nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Server session is NULL or TCB is NULL\r\n",
                       FILE_f, __LINE__);
        return;
    }
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u %u Server data processed\r\n", FILE_f, __LINE__,
                   bytes);
    TCP_DataProcessed(session->tcb, static_cast<int32_t>(bytes & 0xFFFF));
}

void httpServerSessionSend(httpServerSessionT *session)
{
    for (;;) {
        switchPktT *block = session->pendingChain;
        session->pendingChain = nullptr;
        if (block == nullptr) {
            if (utlDtmsgLengthGet(session->responseMessage) == 0) {
                if (session->kind == HTTP_KIND_SERVER)
                    raise_f(session, HTTP_SRV_EV_TCP_MSG_SENT);
                return;
            }
            block = reinterpret_cast<switchPktT *>(utlDtmsgBlockDetach(session->responseMessage));
            if (block->length == 0) {
                monoAppBufferFree(block);
                continue;
            }
        }
        const uint32_t length = httpSessionChainLength(block);
        switchPktT *rest = nullptr;
        uint32_t moved = 0;
        if (block->nextBuffer == nullptr) {
            const int32_t taken = session->tcb != nullptr ? TCP_SendPacket(session->tcb, block) : -1;
            if (taken < 0) {
                httpDebugPrint(HTTP_DEBUG_MSG, "\r\nSending Buffer (length = %u) - Not sent: TCP error", length);
                monoAppBufferFree(block);
                return;
            }
            if (taken == 0)
                rest = block;
            moved = static_cast<uint32_t>(taken);
        } else {
            // A pending chain of several buffers goes buffer by buffer.
            moved = httpSessionChainSend(session->tcb, block, &rest);
        }
        // A client that takes the answer is not idle; one that stops
        // reading is closed after the no-data time.
        if (moved != 0 && session->kind == HTTP_KIND_SERVER)
            httpServerSessionTimerRestart(session);
        if (rest != nullptr) {
            httpDebugPrint(HTTP_DEBUG_MSG, "\r\nSending Buffer (length = %u) - Not sent: TCP is full", length);
            session->pendingChain = rest;
            return;
        }
        httpDebugPrint(HTTP_DEBUG_MSG, "\r\nSending Buffer (length = %u) - Sent OK", length);
    }
}

void httpServerSessionChainSend(httpServerSessionT *session, switchPktT *chain, httpServerWindowFnT window)
{
    session->windowCallback = window;
    if (chain == nullptr && session->pendingChain == nullptr)
        return;
    const uint32_t moved = httpSessionPendingSend(session->tcb, &session->pendingChain, chain);
    if (session->windowCallback != nullptr && moved != 0) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u calling window control with %u bytes\r\n",
                       FILE_f, __LINE__, moved);
        session->windowCallback(session, moved);
    }
}

void httpServerSessionTimeout(uintptr_t argument)
{
    auto *session = reinterpret_cast<httpServerSessionT *>(argument);
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u NoData timeout on server session\r\n", FILE_f,
                   __LINE__);
    if (session->tag != HTTP_SERVER_TAG) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Magic Num invalid [%X]\r\n", FILE_f, __LINE__,
                       session->tag, 8);
        return;
    }
    if (session->kind == HTTP_KIND_SERVER) {
        raise_f(session, HTTP_SRV_EV_REQ_TIMEOUT);
    } else {
        httpSessionProxyNotBuilt(FILE_f, __LINE__);
        httpServerSessionClose(session);
    }
}

void httpServerSessionTcpReady(tcpTcbT *tcb)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u TCP Server ready indication \r\n\t\t tcbPtr == %X\r\n",
                   FILE_f, __LINE__, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tcb)), 8);
    if (tcb->userData == nullptr) {
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u User Arg == NULL\r\n", FILE_f, __LINE__);
        return;
    }
    if (tcb->userData == unusedMarker_f()) {
        httpDebugPrint(HTTP_DEBUG_SESSION,
                       "\r\nHTTP_SESS_DEBUG:%s:%u User Arg == HTTP_SERVER_TCP_UNUSED_USERARG\r\n", FILE_f, __LINE__);
        return;
    }
    httpServerSessionT *session = bound_f(tcb);
    if (session == nullptr || session->pendingChain == nullptr)
        return;
    if (session->kind == HTTP_KIND_SERVER)
        httpServerSessionSend(session);
    else
        httpSessionProxyNotBuilt(FILE_f, __LINE__);
}

void httpServerSessionTcpReceive(tcpTcbT *tcb)
{
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Rx data on HTTP server\r\n\t\t tcbPtr = %X\r\n",
                   FILE_f, __LINE__, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tcb)), 8);
    uint32_t length = 0;
    if (tcb->userData == nullptr || tcb->userData == unusedMarker_f())
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Rx over unused TCP session\r\n", FILE_f,
                       __LINE__);
    httpServerSessionT *session = bound_f(tcb);
    if (session == nullptr) {
        switchPktT *dropped = TCP_ReceivePacket(tcb, &length);
        if (dropped != nullptr)
            monoAppBufferChainFree(dropped);
        return;
    }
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
    if (session->receivedChain != nullptr)
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u Session already has input buffer\r\n", FILE_f,
                       __LINE__);
    httpSessionChainAppend(&session->receivedChain, chain);
    httpServerSessionDataProcessed(session, httpSessionChainLength(chain));
    if (httpSessionOwners_g.serverEvent == nullptr) {
        // Nobody reads the data: it goes back to the pool.
        monoAppBufferChainFree(session->receivedChain);
        session->receivedChain = nullptr;
        return;
    }
    // The server takes the chain when it handles the event, which may come
    // later when its queue is being drained; the event may also release the
    // session, so nothing of it is touched after.
    raise_f(session, HTTP_SRV_EV_TCP_BUFFER_RX);
}

void httpServerSessionTcpState(tcpTcbT *tcb, uint32_t oldState, uint32_t newState)
{
    if (tcb->userData == nullptr) {
        TCP_Detatch(tcb);
        TCP_Close(tcb);
        return;
    }
    httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP server session:  Old state %s  ->  New state %s",
                   httpSessionTcpStateName(oldState), httpSessionTcpStateName(newState));
    switch (newState) {
    case TCP_STATE_ESTABLISHED:
        if (tcb->userData == unusedMarker_f()) {
            httpServerSessionT *session = httpServerSessionGet(tcb, HTTP_KIND_SERVER);
            if (session != nullptr)
                tcb->userData = session;
            else
                TCP_Close(tcb);  // no record to serve it with
        } else {
            TCP_Detatch(tcb);
            TCP_Close(tcb);
        }
        return;
    case TCP_STATE_CLOSE_WAIT: {
        // A client may close its side once it has sent its request: the
        // answer in hand still goes, and the server closes after it.
        httpServerSessionT *session = bound_f(tcb);
        if (session != nullptr && session->kind == HTTP_KIND_SERVER &&
            session->state >= HTTP_SRV_ST_PROC_CLOSE_REQ && session->state < HTTP_SRV_ST_COUNT) {
            session->peerClosed = 1;
            return;
        }
        TCP_Close(tcb);
        return;
    }
    case TCP_STATE_FREE:
    case TCP_STATE_CLOSED:
    case TCP_STATE_FIN_WAIT_1: {
        if (tcb->userData == unusedMarker_f())
            httpDebugPrint(HTTP_DEBUG_SESSION,
                           "\r\nHTTP_SESS_DEBUG:%s:%u User Arg == HTTP_SERVER_TCP_UNUSED_USERARG\r\n", FILE_f,
                           __LINE__);
        httpServerSessionT *session = bound_f(tcb);
        if (session == nullptr) {
            TCP_Detatch(tcb);
            return;
        }
        tcb->userData = unusedMarker_f();
        TCP_Detatch(tcb);
        session->tcb = nullptr;
        raise_f(session, HTTP_SRV_EV_TCP_CLOSE);
        return;
    }
    default:
        httpDebugPrint(HTTP_DEBUG_SESSION, "\r\nHTTP_SESS_DEBUG:%s:%u IGNORING TCP state change\r\n", FILE_f,
                       __LINE__);
        return;
    }
}
