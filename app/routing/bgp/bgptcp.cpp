// BGP's side of TCP: connections to port 179 of a peer and a listener per
// peer on port 179, with the MD5 signature option, priority and the TTL of
// external peers; TCP's state changes turned into FSM events; received data
// handed to the cutter. Sending: the high-priority queue first, UPDATEs only
// while TCP keeps the update send reserve free beyond them, so that
// KEEPALIVEs are never held up behind UPDATEs.
#include <cstring>

#include "bgpint.h"
#include "ipgip.h"
#include "mono.h"
#include "tcp.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t PORT_f = 179;
// The largest window a header carries without scaling: a peer sends a
// bulk table at its pace while BGP works through what it has.
constexpr uint32_t WINDOW_f = 65535;
constexpr uint32_t FLAGS_f = 0x22880000;
constexpr uint32_t FLAGS_BOUND_LOCAL_f = 0x22C80000;
constexpr uint32_t PRIORITY_f = 6;
// The user handle of a TCB BGP has closed: its callbacks are ignored.
void *const CLOSED_f = reinterpret_cast<void *>(uintptr_t{0xFFFF0000});

// The address of the peer's local interface (local1..local15), 0 (any)
// without one or when it no longer exists.
uint32_t localAddress_f(const bgpPeerT *peer)
{
    const int32_t local = peer->config.policy->localInterface;
    return local < 0 ? 0 : ipLocalIntGetAddress(static_cast<uint32_t>(local));
}

bool md5_f(const bgpPeerT *peer) { return peer->config.authentication == 1; }

// Priority and the MD5 key of a TCB BGP opened or accepted.
void tcbSettings_f(tcpTcbT *tcb, const bgpPeerT *peer)
{
    TCP_SetPriority(tcb, PRIORITY_f);
    if (md5_f(peer))
        TCP_SetMd5Key(tcb, reinterpret_cast<const uint8_t *>(peer->config.password),
                      static_cast<uint32_t>(strnlen(peer->config.password, sizeof peer->config.password)));
}

void ttl_f(tcpTcbT *tcb, const bgpPeerT *peer)
{
    if (peer->peerType == BGP_PEER_TYPE_EXTERNAL)
        TCP_SetTtl(tcb, peer->config.externalHops);
}

void tcbClose_f(tcpTcbT *tcb)
{
    tcb->userData = CLOSED_f;
    TCP_Close(tcb);
}

// The connection a TCB serves, or 0 for none or a closed one.
bgpConnT *connOf_f(const tcpTcbT *tcb)
{
    return tcb->userData == CLOSED_f ? nullptr : static_cast<bgpConnT *>(tcb->userData);
}

// A connection accepted by a listener: only an enabled peer's, and only
// one at a time, becomes its passive connection.
void accepted_f(tcpTcbT *tcb)
{
    bgpPeerT *peer = bgpPeerFind(TCP_GetRemoteAddress(tcb));
    if (peer == nullptr || peer->config.enabled == 0) {
        tcb->userData = CLOSED_f;
        TCP_Abort(tcb, TCP_REASON_REFUSED);
        return;
    }
    if (peer->state == BGP_STATE_ESTABLISHED && peer->connInUse != nullptr) {
        bgpPeerSendKeepAliveMsg(peer->connInUse);
        tcbClose_f(tcb);
        return;
    }
    if (peer->passive.tcb != nullptr) {
        tcbClose_f(tcb);
        return;
    }
    ttl_f(tcb, peer);
    tcbSettings_f(tcb, peer);
    peer->passive.tcb = tcb;
    tcb->userData = &peer->passive;
    peer->passive.state = BGP_STATE_CONNECT;
    bgpFsmQueueEvent(&peer->passive, BGP_EV_TRANSPORT_OPEN);
}

}  // namespace

void bgpTcpReceiveData(tcpTcbT *tcb)
{
    bgpConnT *conn = connOf_f(tcb);
    if (conn == nullptr)
        return;
    uint32_t length = 0;
    switchPktT *chain = TCP_ReceivePacket(tcb, &length);
    if (chain == nullptr)
        return;
    if (length == 0) {
        monoAppBufferChainFree(chain);
        return;
    }
    switchPktT **tail = &conn->rxChain;
    while (*tail != nullptr)
        tail = &(*tail)->nextBuffer;
    *tail = chain;
    bgpTcpStreamCut(conn);
}

void bgpTcpCanSendData(tcpTcbT *tcb)
{
    bgpConnT *conn = connOf_f(tcb);
    if (conn == nullptr)
        return;
    bgpTcpSendData(conn);
    bgpPeerSendUpdateEnqueue(conn->peer);
}

void bgpTcpStateChange(tcpTcbT *tcb, uint32_t, uint32_t newState)
{
    if (tcb->userData == CLOSED_f)
        return;
    bgpConnT *conn = connOf_f(tcb);
    if (newState == TCP_STATE_ESTABLISHED && conn == nullptr) {
        accepted_f(tcb);
    } else if (newState == TCP_STATE_ESTABLISHED) {
        bgpPeerT *peer = conn->peer;
        if (peer->state == BGP_STATE_ESTABLISHED && peer->connInUse != nullptr) {
            bgpPeerSendKeepAliveMsg(peer->connInUse);
            conn->tcb = nullptr;
            tcbClose_f(tcb);
            return;
        }
        bgpFsmQueueEvent(conn, BGP_EV_TRANSPORT_OPEN);
    } else if (newState == TCP_STATE_CLOSE_WAIT && conn != nullptr) {
        TCP_Close(tcb);
    } else if (newState == TCP_STATE_CLOSED && conn != nullptr) {
        conn->tcb = nullptr;
        tcb->userData = CLOSED_f;
        bgpPeerGenerateTransportCloseEvent(conn);
    }
}

uint32_t bgpTcpOpen(bgpConnT *conn)
{
    if (conn == nullptr || conn->tcb != nullptr)
        return 0;
    bgpPeerT *peer = conn->peer;
    uint32_t flags = FLAGS_f;
    if (md5_f(peer)) {
        if (peer->config.password[0] == '\0')
            return 0;
        flags |= TCP_FLAG_MD5;
    }
    uint32_t local = localAddress_f(peer);
    uint32_t remote = peer->config.address;
    tcpTcbT *tcb = TCP_Open(0, &local, PORT_f, &remote, WINDOW_f, BGP_MODULE_ID, bgpTcpReceiveData,
                            bgpTcpCanSendData, bgpTcpStateChange, conn, flags);
    if (tcb == nullptr)
        return 0;
    tcbSettings_f(tcb, peer);
    ttl_f(tcb, peer);
    conn->tcb = tcb;
    return 1;
}

uint32_t bgpTcpOpenListenSocket(bgpPeerT *peer)
{
    if (peer->listenTcb != nullptr)
        return 0;
    uint32_t local = localAddress_f(peer);
    uint32_t flags = local != 0 ? FLAGS_BOUND_LOCAL_f : FLAGS_f;
    if (md5_f(peer)) {
        if (peer->config.password[0] == '\0')
            return 0;
        flags |= TCP_FLAG_MD5;
    }
    uint32_t remote = peer->config.address;
    tcpTcbT *tcb = TCP_Open(PORT_f, &local, 0, &remote, WINDOW_f, BGP_MODULE_ID, bgpTcpReceiveData,
                            bgpTcpCanSendData, bgpTcpStateChange, nullptr, flags);
    if (tcb == nullptr)
        return 0;
    tcbSettings_f(tcb, peer);
    peer->listenTcb = tcb;
    return 1;
}

void bgpTcpCloseListenSocket(bgpPeerT *peer)
{
    if (peer->listenTcb != nullptr)
        tcbClose_f(peer->listenTcb);
    peer->listenTcb = nullptr;
}

void bgpTcpClose(bgpConnT *conn)
{
    if (conn->tcb != nullptr)
        tcbClose_f(conn->tcb);
    conn->tcb = nullptr;
}

uint32_t bgpTcpReceiveWindowFull(const bgpConnT *conn)
{
    return conn->tcb != nullptr && TCP_ReceiveSpaceGet(conn->tcb) < BGP_HEADER_SIZE ? 1 : 0;
}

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

