// What a connection gives back when it ends: its timers, its TCP
// connection, the buffers received, the message being collected, those
// still queued to send, and the peer's kept unsupported capabilities.
#include "bgpint.h"
#include "mono.h"
#include "utlpkt.h"

void bgpPeerReleaseResources(bgpConnT *conn)
{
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
    bgpPeerT *peer = conn->peer;
    if (peer->unsupportedCapData != nullptr) {
        monoAppBufferFree(peer->unsupportedCapData);
        peer->unsupportedCapData = nullptr;
        peer->unsupportedCapLength = 0;
    }
}
