// BGP's side of TCP. Sending: the high-priority queue first, UPDATEs only
// while TCP keeps the update send reserve free beyond them, so that
// KEEPALIVEs are never held up behind UPDATEs. Connections to and from port
// 179 are not opened in this image: an open is refused and the state
// machine goes on as after any failed attempt.
#include "bgpint.h"
#include "tcp.h"
#include "utlpkt.h"

void bgpTcpSendData(bgpConnT *conn)
{
    if (conn == nullptr || conn->tcb == nullptr || conn->peer == nullptr)
        return;
    while (switchPktT *buffer = bgpPeerDequeueBuffer(conn, 1)) {
        if (TCP_SendPacket(conn->tcb, buffer) <= 0) {
            bgpPeerRequeueBuffer(conn, buffer, 1);
            break;
        }
    }
    uint32_t sent = 0;
    while (switchPktT *buffer = bgpPeerDequeueBuffer(conn, 0)) {
        if (TCP_SendSpaceGet(conn->tcb) < buffer->length + bgpGlobal_g.updateSendReserve ||
            TCP_SendPacket(conn->tcb, buffer) <= 0) {
            bgpPeerRequeueBuffer(conn, buffer, 0);
            break;
        }
        ++sent;
    }
    if (sent != 0)
        bgpFsmQueueEvent(conn, BGP_EV_UPDATE_MSG_SENT);
}

void bgpTcpDataProcessed(bgpConnT *conn, uint32_t n)
{
    if (conn->tcb != nullptr)
        TCP_DataProcessed(conn->tcb, static_cast<int32_t>(n));
}

uint32_t bgpTcpOpen(bgpConnT *) { return 0; }

uint32_t bgpTcpOpenListenSocket(bgpPeerT *) { return 0; }

void bgpTcpCloseListenSocket(bgpPeerT *peer)
{
    if (peer->listenTcb != nullptr)
        TCP_Close(peer->listenTcb);
    peer->listenTcb = nullptr;
}

void bgpTcpClose(bgpConnT *conn)
{
    if (conn->tcb != nullptr)
        TCP_Close(conn->tcb);
    conn->tcb = nullptr;
}
