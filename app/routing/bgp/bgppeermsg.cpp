// The messages BGP's peer handling builds itself (OPEN, KEEPALIVE,
// NOTIFICATION, ROUTE-REFRESH), each in one pool buffer behind room for the
// lower layers' headers, and the two output queues of a connection.
#include <cstring>

#include "bgpint.h"
#include "ipg.h"
#include "mono.h"
#include "utlpkt.h"

namespace {

constexpr uint8_t VERSION_f = 4;
constexpr uint32_t OPEN_SIZE_f = 29;
constexpr uint8_t CAPABILITIES_LENGTH_f = 12;
constexpr uint8_t PARAM_CAPABILITY_f = 2;
constexpr uint8_t CAP_MULTIPROTOCOL_f = 1;
constexpr uint8_t CAP_ROUTE_REFRESH_f = 2;
constexpr uint16_t AFI_IPV4_f = 1;
constexpr uint8_t SAFI_UNICAST_f = 1;
constexpr uint32_t ROUTE_REFRESH_SIZE_f = 23;
constexpr uint16_t PRIORITY_KEEPALIVE_f = 7;
constexpr uint16_t PRIORITY_OTHER_f = 5;
constexpr uint32_t QUEUE_HIGH_f = 1;

// The two optional parameters of the OPEN: multiprotocol IPv4 unicast and
// route refresh, each a capability of its own.
constexpr uint8_t CAPABILITIES_f[CAPABILITIES_LENGTH_f] = {
    PARAM_CAPABILITY_f, 6, CAP_MULTIPROTOCOL_f, 4, 0, AFI_IPV4_f, 0, SAFI_UNICAST_f,
    PARAM_CAPABILITY_f, 2, CAP_ROUTE_REFRESH_f, 0};

void put16_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void put32_f(uint8_t *at, uint32_t value)
{
    put16_f(at, value >> 16);
    put16_f(at + 2, value);
}

static_assert(BGP_MSG_OFFSET + BGP_NOTIFICATION_MIN + 2 + BGP_NOTIFICATION_ATTRIB_MAX <= MONO_APP_BUFFER_USER_SIZE,
              "a NOTIFICATION with an attribute as its data fits one pool buffer");

// A fresh buffer and the start of its message.
switchPktT *bufferTake_f(uint8_t **message)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof *buffer);
    *message = reinterpret_cast<uint8_t *>(buffer) + BGP_MSG_OFFSET;
    return buffer;
}

// Writes the length, fills the packet record as TCP's send path takes it,
// queues the buffer with high priority, sends what TCP takes and counts it.
void finish_f(bgpConnT *conn, switchPktT *buffer, uint8_t *message, uint32_t length, bgpMsgCounterT counter)
{
    put16_f(message + BGP_MARKER_SIZE, length);
    buffer->nextBuffer = nullptr;
    buffer->data = message;
    buffer->length = static_cast<uint16_t>(length);
    buffer->txClass = message[18] == BGP_MSG_KEEPALIVE ? PRIORITY_KEEPALIVE_f : PRIORITY_OTHER_f;
    buffer->totalLength = length;
    buffer->switchOrigin = 1;
    buffer->carried[0] = 0;
    buffer->carried[1] = conn->peer->config.address;
    bgpPeerQueueMessage(conn, buffer, QUEUE_HIGH_f);
    bgpTcpSendData(conn);
    ++conn->peer->totalCounters[counter];
    ++conn->peer->sessionCounters[counter];
}

// The AS number sent: the confederation identifier to a peer outside the
// confederation, else the local AS.
uint32_t myAs_f(const bgpPeerT *peer)
{
    const uint32_t localAs = ipGlobal_g.autonomousSystem;
    const uint32_t remoteAs = peer->config.remoteAs;
    if (bgpConfedPeerAsIs(remoteAs) != 0 || bgpGlobal_g.confedId == 0 || remoteAs == localAs)
        return localAs & 0xFFFF;
    return bgpGlobal_g.confedId;
}

utlQueueT *queueOf_f(bgpConnT *conn, uint32_t priority)
{
    return priority != 0 ? &conn->highQueue : &conn->normalQueue;
}

}  // namespace

void bgpPeerMsgHeaderInit(uint8_t *message, uint8_t type)
{
    std::memset(message, 0xFF, BGP_MARKER_SIZE);
    message[18] = type;
}

void bgpPeerSendOpenMsg(bgpConnT *conn)
{
    bgpPeerT *peer = conn->peer;
    bgpPeerTracePrint(peer, "bgpPeerSendOpenMsg: peerPt=%x\r\n", bgpTracePointer(peer), 8u);
    bgpTraceDepthT depth;
    uint8_t *message;
    switchPktT *buffer = bufferTake_f(&message);
    bgpPeerMsgHeaderInit(message, BGP_MSG_OPEN);
    if (bgpGlobal_g.routerId == 0)
        bgpGlobal_g.routerId = bgpMainRouterIdGet();
    message[19] = VERSION_f;
    put16_f(message + 20, myAs_f(peer));
    put16_f(message + 22, peer->config.policy->holdTime & 0xFFFF);
    put32_f(message + 24, bgpGlobal_g.routerId);
    uint32_t length = OPEN_SIZE_f;
    message[28] = 0;
    if ((peer->capabilities & BGP_CAP_ROUTE_REFRESH) != 0) {
        message[28] = CAPABILITIES_LENGTH_f;
        std::memcpy(message + OPEN_SIZE_f, CAPABILITIES_f, CAPABILITIES_LENGTH_f);
        length += CAPABILITIES_LENGTH_f;
    }
    bgpPeerMsgDebug(peer, "bgpPeerSendOpenMsg: version=%u\r\n", uint32_t{VERSION_f});
    bgpPeerMsgDebug(peer, "bgpPeerSendOpenMsg: as=%u\r\n", myAs_f(peer));
    bgpPeerMsgDebug(peer, "bgpPeerSendOpenMsg: Hold Time=%u\r\n", peer->config.policy->holdTime & 0xFFFF);
    bgpPeerMsgDebug(peer, "bgpPeerSendOpenMsg: bgpId=%u\r\n", bgpGlobal_g.routerId);
    finish_f(conn, buffer, message, length, BGP_OUT_OPEN);
}

void bgpPeerSendKeepAliveMsg(bgpConnT *conn)
{
    bgpPeerTracePrint(conn->peer, "bgpPeerSendKeepAliveMsg: peerPt=%x\r\n", bgpTracePointer(conn->peer), 8u);
    bgpTraceDepthT depth;
    bgpPeerMsgDebug(conn->peer, "bgpPeerSendKeepAliveMsg: length=%u, type=%u\r\n", BGP_HEADER_SIZE,
                    uint32_t{BGP_MSG_KEEPALIVE});
    uint8_t *message;
    switchPktT *buffer = bufferTake_f(&message);
    bgpPeerMsgHeaderInit(message, BGP_MSG_KEEPALIVE);
    finish_f(conn, buffer, message, BGP_HEADER_SIZE, BGP_OUT_KEEPALIVE);
}

void bgpPeerSendNotificationMsg(bgpConnT *conn)
{
    bgpPeerT *peer = conn->peer;
    bgpPeerTracePrint(peer, "bgpPeerSendNotificationMsg: connPt=%x\r\n", bgpTracePointer(conn), 8u);
    bgpTraceDepthT depth;
    uint8_t *message;
    switchPktT *buffer = bufferTake_f(&message);
    bgpPeerMsgHeaderInit(message, BGP_MSG_NOTIFICATION);
    message[19] = peer->errorCode;
    message[20] = peer->errorSubcode;
    uint32_t length = BGP_NOTIFICATION_MIN;
    if (peer->errorCode == BGP_ERR_OPEN && peer->errorSubcode == BGP_SUB_UNSUPPORTED_CAP &&
        peer->unsupportedCapData != nullptr) {
        const uint32_t count = peer->unsupportedCapLength;
        std::memcpy(message + length, peer->unsupportedCapData, count);
        length += count;
        monoAppBufferFree(peer->unsupportedCapData);
        peer->unsupportedCapData = nullptr;
        peer->unsupportedCapLength = 0;
    }
    const uint32_t dataLength = peer->notificationDataLength <= 2 ? peer->notificationDataLength : 2;
    std::memcpy(message + length, peer->notificationData, dataLength);
    length += dataLength;
    if (peer->errorCode == BGP_ERR_UPDATE && peer->notificationAttrib != nullptr) {
        std::memcpy(message + length, peer->notificationAttrib, peer->notificationAttribLength);
        length += peer->notificationAttribLength;
    }
    bgpPeerNotificationAttribDrop(peer);
    bgpPeerMsgDebug(peer, "bgpPeerSendNotificationMsg: errCode=%u, errSubCode=%u\r\n", uint32_t{peer->errorCode},
                    uint32_t{peer->errorSubcode});
    finish_f(conn, buffer, message, length, BGP_OUT_NOTIFICATION);
    bgpMsgLogNotificationSent(peer->config.address, peer->errorCode, peer->errorSubcode);
}

void bgpPeerNotificationAttribDrop(bgpPeerT *peer)
{
    if (peer->notificationAttrib != nullptr)
        monoAppBufferFree(peer->notificationAttrib);
    peer->notificationAttrib = nullptr;
    peer->notificationAttribLength = 0;
}

void bgpPeerSendRouteRefreshMsg(bgpPeerT *peer, uint16_t afi, uint8_t safi)
{
    if (peer->state != BGP_STATE_ESTABLISHED || (peer->capabilities & BGP_CAP_ROUTE_REFRESH) == 0 ||
        (peer->afisAnnounced & 1) == 0 || (peer->safisAnnounced & 1) == 0 || peer->connInUse == nullptr)
        return;
    bgpPeerTracePrint(peer, "bgpPeerSendRouteRefreshMsg: connPt=%x\r\n", bgpTracePointer(peer->connInUse), 8u);
    bgpTraceDepthT depth;
    bgpPeerMsgDebug(peer, "bgpPeerSendRouteRefreshMsg: AFI=%u, SAFI=%u\r\n", uint32_t{afi}, uint32_t{safi});
    uint8_t *message;
    switchPktT *buffer = bufferTake_f(&message);
    bgpPeerMsgHeaderInit(message, BGP_MSG_ROUTE_REFRESH);
    put16_f(message + 19, afi);
    message[21] = 0;
    message[22] = safi;
    finish_f(peer->connInUse, buffer, message, ROUTE_REFRESH_SIZE_f, BGP_OUT_ROUTE_REFRESH);
}

void bgpPeerQueueMessage(bgpConnT *conn, switchPktT *buffer, uint32_t priority)
{
    if (conn == nullptr)
        return;
    bgpTracePrint("bgpPeerQueueMessage: connPt=%x, bufPt=%x priority=%u\r\n", bgpTracePointer(conn), 8u,
                  bgpTracePointer(buffer), 8u, priority);
    while (buffer != nullptr) {
        switchPktT *next = buffer->nextBuffer;
        buffer->nextBuffer = nullptr;
        ++conn->queuedCount;
        utlQueueAppend(queueOf_f(conn, priority), reinterpret_cast<utlQueueT *>(buffer));
        buffer = next;
    }
    // A backed-up connection gets no more UPDATEs built until it drains.
    if (conn->queuedCount > BGP_QUEUE_LIMIT)
        bgpPeerSendUpdateDequeue(conn->peer);
}

void bgpPeerRequeueBuffer(bgpConnT *conn, switchPktT *buffer, uint32_t priority)
{
    bgpTracePrint("bgpPeerRequeueBuffer: connPt=%x, bufPt=%x priority=%u\r\n", bgpTracePointer(conn), 8u,
                  bgpTracePointer(buffer), 8u, priority);
    ++conn->queuedCount;
    utlQueueT *queue = queueOf_f(conn, priority);
    utlQueueAppend(queue->next, reinterpret_cast<utlQueueT *>(buffer));
}

switchPktT *bgpPeerDequeueBuffer(bgpConnT *conn, uint32_t priority)
{
    bgpTracePrint("bgpPeerDequeueBuffer: peerPt=%x priority=%u\r\n", bgpTracePointer(conn->peer), 8u, priority);
    utlQueueT *queue = queueOf_f(conn, priority);
    if (queue->next == queue)
        return nullptr;
    utlQueueT *first = queue->next;
    utlQueueRemove(first);
    --conn->queuedCount;
    return reinterpret_cast<switchPktT *>(first);
}

void bgpPeerSendUpdateEnqueue(bgpPeerT *peer)
{
    bgpTracePrint("bgpPeerSendUpdateEnqueue: peer %x\r\n", bgpTracePointer(peer), 8u);
    if (peer == nullptr || (peer->updateFlags & BGP_UPDATE_PENDING) == 0 || peer->sendLink.next != nullptr ||
        peer->connInUse == nullptr || peer->connInUse->queuedCount > BGP_QUEUE_LIMIT)
        return;
    utlQueueAppend(&bgpGlobal_g.sendList, &peer->sendLink);
    bgpProcessSchedule(BGP_PROC_SEND_REACHABLES);
}

void bgpPeerSendUpdateDequeue(bgpPeerT *peer)
{
    bgpTracePrint("bgpPeerSendUpdateDequeue: peer %x\r\n", bgpTracePointer(peer), 8u);
    if (peer == nullptr || peer->sendLink.next == nullptr)
        return;
    utlQueueRemove(&peer->sendLink);
    if ((peer->updateFlags & BGP_UPDATE_PENDING) == 0 && bgpGlobal_g.sendList.next == &bgpGlobal_g.sendList)
        bgpProcessDone(BGP_PROC_SEND_REACHABLES);
}
