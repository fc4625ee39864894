// What a connection gives back when it ends: its timers, its TCP
// connection, the buffers received, the message being collected, those
// still queued to send, the messages cut out of its stream and not yet
// handled, and the peer's kept unsupported capabilities.
#include "bgpint.h"
#include "mono.h"
#include "utlpkt.h"

namespace {

// Nothing received on the connection may be handled once it has ended:
// the dispatcher and the UPDATE process would reach a closed connection,
// or a freed peer.
void messagesPurge_f(utlQueueT *queue, const bgpConnT *conn)
{
    utlQueueT *element = queue->next;
    while (element != queue) {
        utlQueueT *next = element->next;
        auto *message = reinterpret_cast<bgpRxMsgT *>(element);
        if (message->conn == conn) {
            utlQueueRemove(element);
            bgpMsgFree(message);
        }
        element = next;
    }
}

}  // namespace

void bgpPeerReleaseResources(bgpConnT *conn)
{
    bgpPeerT *peer = conn->peer;
    bgpPeerTracePrint(peer, "bgpPeerReleaseResources: connPt=%x ( %s )\r\n", bgpTracePointer(conn), 8u,
                      conn->connectionType == BGP_CONN_ACTIVE ? "Active" : "Passive");
    utlTimerStop(&conn->holdTimer);
    utlTimerStop(&conn->keepAliveTimer);
    if (conn->connectionType == BGP_CONN_ACTIVE)
        utlTimerStop(&conn->connectRetryTimer);
    bgpTcpClose(conn);
    while (conn->rxChain != nullptr) {
        switchPktT *next = conn->rxChain->nextBuffer;
        monoAppBufferFree(conn->rxChain);
        conn->rxChain = next;
    }
    if (conn->rxMsg != nullptr) {
        bgpMsgFree(conn->rxMsg);
        conn->rxMsg = nullptr;
    }
    utlQueueFreeAll(&conn->highQueue);
    utlQueueFreeAll(&conn->normalQueue);
    conn->queuedCount = 0;
    utlQueueFreeAll(&conn->bufferQueue);
    messagesPurge_f(&bgpRxMsgQueue_g, conn);
    messagesPurge_f(&bgpUpdateQueue_g, conn);
    if (peer->unsupportedCapData != nullptr) {
        monoAppBufferFree(peer->unsupportedCapData);
        peer->unsupportedCapData = nullptr;
        peer->unsupportedCapLength = 0;
    }
    bgpPeerNotificationAttribDrop(peer);
}
