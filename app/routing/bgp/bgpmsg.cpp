// Received messages: queued as the transport cuts them out, then checked
// and dispatched in turn by the BGP service. Every protocol error is stored in the peer
// with an FSM event, and the state machine sends the NOTIFICATION. Every
// length from the wire is checked against the bytes held before it is used.
#include <cstring>

#include "bgpint.h"
#include "mono.h"
#include "sys.h"
#include "utldtmsg.h"

utlQueueT bgpRxMsgQueue_g{};
utlQueueT bgpUpdateQueue_g{};
utlFreeListT bgpRxMsgFree_g{};

namespace {

constexpr uint8_t VERSION_f = 4;
constexpr uint32_t OPEN_FIXED_f = 10;
constexpr uint16_t HOLD_TIME_MIN_f = 3;
constexpr uint8_t PARAM_CAPABILITY_f = 2;
constexpr uint8_t CAP_MULTIPROTOCOL_f = 1;
constexpr uint8_t CAP_ROUTE_REFRESH_f = 2;
constexpr uint8_t CAP_ROUTE_REFRESH_OLD_f = 128;
constexpr uint32_t MULTIPROTOCOL_LENGTH_f = 4;
constexpr uint32_t ROUTE_REFRESH_BODY_f = 4;
constexpr uint32_t STRICT_f = 1;

uint32_t get16_f(const uint8_t *at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }

uint32_t get32_f(const uint8_t *at) { return get16_f(at) << 16 | get16_f(at + 2); }

// Stores the error to send, with no data.
void error_f(bgpPeerT *peer, uint8_t code, uint8_t subcode)
{
    peer->errorCode = code;
    peer->errorSubcode = subcode;
    peer->notificationDataLength = 0;
}

void count_f(bgpPeerT *peer, bgpMsgCounterT counter)
{
    ++peer->totalCounters[counter];
    ++peer->sessionCounters[counter];
}

// The body copied out of its data message; the number of bytes.
uint32_t bodyCopy_f(const bgpRxMsgT *message, uint8_t *into, uint32_t size)
{
    if (message->body == nullptr)
        return 0;
    utlDtmsgReaderT *reader = utlDtmsgReaderCreate(message->body);
    const uint32_t count = utlDtmsgBytesGet(reader, size, into);
    utlDtmsgReaderFree(reader);
    return count;
}

// Unsupported capabilities gathered from an OPEN, each in an optional
// parameter of its own, at most BGP_UNSUPPORTED_CAP_MAX bytes.
struct unsupportedT {
    uint8_t bytes[BGP_UNSUPPORTED_CAP_MAX];
    uint32_t length;
    bool found;
};

void unsupportedAdd_f(unsupportedT *set, const uint8_t *capability, uint32_t capabilityLength)
{
    set->found = true;
    if (set->length + 2 + capabilityLength > sizeof set->bytes)
        return;
    set->bytes[set->length] = PARAM_CAPABILITY_f;
    set->bytes[set->length + 1] = static_cast<uint8_t>(capabilityLength);
    std::memcpy(set->bytes + set->length + 2, capability, capabilityLength);
    set->length += 2 + capabilityLength;
}

// The capabilities of one parameter: false when one runs past it.
bool capabilitiesRead_f(bgpPeerT *peer, const uint8_t *at, uint32_t length, unsupportedT *set,
                        bool *multiprotocol)
{
    uint32_t position = 0;
    while (position < length) {
        if (length - position < 2 || at[position + 1] > length - position - 2)
            return false;
        const uint8_t code = at[position];
        const uint32_t valueLength = at[position + 1];
        const uint8_t *value = at + position + 2;
        bool supported = false;
        if (code == CAP_MULTIPROTOCOL_f && valueLength == MULTIPROTOCOL_LENGTH_f) {
            const uint8_t afiLow = value[1];
            const uint8_t safi = value[3];
            if (afiLow == 1 || safi == 1) {
                peer->afisAnnounced |= afiLow;
                peer->safisAnnounced |= safi;
                *multiprotocol = true;
                supported = true;
            }
        } else if (code == CAP_ROUTE_REFRESH_f || code == CAP_ROUTE_REFRESH_OLD_f) {
            peer->capabilities |= BGP_CAP_ROUTE_REFRESH;
            supported = true;
        }
        if (!supported)
            unsupportedAdd_f(set, at + position, 2 + valueLength);
        position += 2 + valueLength;
    }
    return true;
}

// Keeps the unsupported capabilities for the NOTIFICATION in a pool buffer
// of the peer's, replacing any kept before; the peer's release frees it.
void unsupportedKeep_f(bgpPeerT *peer, const unsupportedT *set)
{
    static_assert(sizeof set->bytes <= MONO_APP_BUFFER_USER_SIZE, "the copy fits the pool buffer it is kept in");
    if (peer->unsupportedCapData != nullptr)
        monoAppBufferFree(peer->unsupportedCapData);
    peer->unsupportedCapLength = 0;
    peer->unsupportedCapData = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (peer->unsupportedCapData == nullptr)
        return;
    std::memcpy(peer->unsupportedCapData, set->bytes, set->length);
    peer->unsupportedCapLength = set->length;
}

// The OPEN's checks in order; the FSM event they end in.
uint32_t openCheck_f(bgpPeerT *peer, const uint8_t *body, uint32_t length)
{
    if (length < OPEN_FIXED_f) {
        error_f(peer, BGP_ERR_OPEN, BGP_SUB_UNSPECIFIC);
        return BGP_EV_OPEN_MSG_ERR;
    }
    bgpPeerMsgDebug(peer, "bgpMsgProcessOpen: remote BGP version=%u\r\n", uint32_t{body[0]});
    if (body[0] != VERSION_f) {
        error_f(peer, BGP_ERR_OPEN, BGP_SUB_BAD_VERSION);
        return BGP_EV_OPEN_MSG_ERR;
    }
    bgpPeerMsgDebug(peer, "bgpMsgProcessOpen: remote as number=%u\r\n", get16_f(body + 1));
    if (get16_f(body + 1) != peer->config.remoteAs) {
        error_f(peer, BGP_ERR_OPEN, BGP_SUB_BAD_PEER_AS);
        return BGP_EV_OPEN_MSG_ERR;
    }
    const uint32_t holdTime = get16_f(body + 3);
    bgpPeerMsgDebug(peer, "bgpMsgProcessOpen: remote BGP hold time=%u\r\n", holdTime);
    if (holdTime != 0 && holdTime < HOLD_TIME_MIN_f) {
        error_f(peer, BGP_ERR_OPEN, BGP_SUB_BAD_HOLD_TIME);
        return BGP_EV_OPEN_MSG_ERR;
    }
    peer->receivedHoldTime = holdTime;
    peer->remoteBgpId = get32_f(body + 5);
    bgpPeerMsgDebug(peer, "bgpMsgProcessOpen: remote BGP Identifier=%u\r\n", peer->remoteBgpId);
    if (peer->remoteBgpId == 0) {
        error_f(peer, BGP_ERR_OPEN, BGP_SUB_BAD_BGP_ID);
        return BGP_EV_OPEN_MSG_ERR;
    }
    const uint32_t optionalLength = body[9];
    bgpPeerMsgDebug(peer, "bgpMsgProcessOpen: remote BGP optParmLen=%u\r\n", optionalLength);
    if (optionalLength != 0 && optionalLength != length - OPEN_FIXED_f) {
        error_f(peer, BGP_ERR_OPEN, BGP_SUB_UNSPECIFIC);
        return BGP_EV_OPEN_MSG_ERR;
    }
    // What the peer announces is this OPEN's alone: nothing of an earlier
    // session's OPEN (route refresh, address families) is kept.
    peer->capabilities &= static_cast<uint16_t>(~BGP_CAP_ROUTE_REFRESH);
    peer->afisAnnounced = 0;
    peer->safisAnnounced = 0;
    static unsupportedT set;
    set.length = 0;
    set.found = false;
    bool multiprotocol = false;
    const uint8_t *at = body + OPEN_FIXED_f;
    uint32_t left = optionalLength;
    while (left != 0) {
        if (left < 2 || at[1] > left - 2) {
            error_f(peer, BGP_ERR_OPEN, BGP_SUB_UNSPECIFIC);
            return BGP_EV_OPEN_MSG_ERR;
        }
        const uint8_t type = at[0];
        const uint32_t parameterLength = at[1];
        if (type == PARAM_CAPABILITY_f)
            bgpPeerMsgDebug(peer, "bgpMsgProcessOpen: openMsgParm.type=%u openMsgParm.length=%u\r\n", uint32_t{type},
                            parameterLength);
        else
            bgpPeerMsgDebug(peer, "bgpMsgProcessOpen: openMsgParm.type=%u\r\n", uint32_t{type});
        if (type == PARAM_CAPABILITY_f && !capabilitiesRead_f(peer, at + 2, parameterLength, &set, &multiprotocol)) {
            error_f(peer, BGP_ERR_OPEN, BGP_SUB_UNSPECIFIC);
            return BGP_EV_OPEN_MSG_ERR;
        }
        // Authentication information and unknown parameters are skipped.
        at += 2 + parameterLength;
        left -= 2 + parameterLength;
    }
    if (set.found && (peer->config.capabilityMatching == STRICT_f || !multiprotocol)) {
        unsupportedKeep_f(peer, &set);
        error_f(peer, BGP_ERR_OPEN, BGP_SUB_UNSUPPORTED_CAP);
        return BGP_EV_OPEN_MSG_ERR;
    }
    return BGP_EV_OPEN_MSG_RCV;
}

void processOpen_f(bgpRxMsgT *message, const uint8_t *body, uint32_t length)
{
    bgpConnT *conn = message->conn;
    const uint32_t event = openCheck_f(conn->peer, body, length);
    bgpFsmQueueEvent(conn, event);
    if (event == BGP_EV_OPEN_MSG_RCV)
        bgpTcpDataProcessed(conn, BGP_HEADER_SIZE + length);
}

// A NOTIFICATION 2/7 whose data is one capabilities parameter naming route
// refresh.
bool namesRouteRefresh_f(const uint8_t *data, uint32_t length)
{
    if (length < 2 || data[0] != PARAM_CAPABILITY_f || data[1] != length - 2)
        return false;
    for (uint32_t position = 2; position + 1 < length; position += 2 + data[position + 1]) {
        if (data[position] == CAP_ROUTE_REFRESH_f)
            return true;
    }
    return false;
}

void processNotification_f(bgpRxMsgT *message, const uint8_t *body, uint32_t length)
{
    bgpConnT *conn = message->conn;
    bgpPeerT *peer = conn->peer;
    const uint8_t code = body[0];
    const uint8_t subcode = body[1];
    peer->errorCode = code;
    peer->errorSubcode = subcode;
    bgpPeerMsgDebug(peer, "bgpMsgProcessNotification: notMsgPt.errCode=%u, notMsgPt.errSubCode=%u", uint32_t{code},
                    uint32_t{subcode});
    bgpFsmQueueEvent(conn, BGP_EV_NOTIFICATION_MSG_RCV);
    bgpTcpDataProcessed(conn, BGP_HEADER_SIZE + length);
    bgpMsgLogNotificationReceived(peer->config.address, code, subcode, body + 2, length - 2);
    if (code != BGP_ERR_OPEN)
        return;
    if (subcode == BGP_SUB_UNSUPPORTED_PARAM ||
        (subcode == BGP_SUB_UNSUPPORTED_CAP && namesRouteRefresh_f(body + 2, length - 2)))
        peer->capabilities &= static_cast<uint16_t>(~BGP_CAP_ROUTE_REFRESH);
}

void headerError_f(bgpRxMsgT *message, uint8_t subcode);

void processRouteRefresh_f(bgpRxMsgT *message, const uint8_t *body, uint32_t length)
{
    bgpConnT *conn = message->conn;
    bgpPeerT *peer = conn->peer;
    // A length that is not the ROUTE-REFRESH's goes back as data, as every
    // Bad Message Length does.
    if (length != ROUTE_REFRESH_BODY_f) {
        headerError_f(message, BGP_SUB_BAD_LENGTH);
        return;
    }
    if (get16_f(body) != 1 && body[3] != 1) {
        error_f(peer, BGP_ERR_HEADER, BGP_SUB_BAD_TYPE);
        bgpFsmQueueEvent(conn, BGP_EV_MSG_HEADER_ERR);
        return;
    }
    bgpPeerMsgDebug(peer, "bgpMsgProcessRouteRefresh: AFI=%u, SAFI=%u\r\n", get16_f(body), uint32_t{body[3]});
    peer->updateFlags |= BGP_UPDATE_SOFT_OUT;
    bgpProcessSchedule(BGP_PROC_FLAG_UNSYNCED_PEERS);
    bgpTcpDataProcessed(conn, BGP_HEADER_SIZE + length);
}

// An UPDATE is kept for processing only while the peer is Established.
void processUpdate_f(bgpRxMsgT *message)
{
    bgpConnT *conn = message->conn;
    if (conn->peer->state != BGP_STATE_ESTABLISHED) {
        bgpMsgFree(message);
        return;
    }
    utlQueueAppend(&bgpUpdateQueue_g, &message->link);
    bgpProcessSchedule(BGP_PROC_UPDATE_MESSAGE);
    bgpFsmQueueEvent(conn, BGP_EV_UPDATE_MSG_RCV);
}

// A header error: the length's two bytes go with Bad Message Length.
void headerError_f(bgpRxMsgT *message, uint8_t subcode)
{
    bgpPeerT *peer = message->conn->peer;
    error_f(peer, BGP_ERR_HEADER, subcode);
    if (subcode == BGP_SUB_BAD_LENGTH) {
        std::memcpy(peer->notificationData, message->header + BGP_MARKER_SIZE, 2);
        peer->notificationDataLength = 2;
    }
    bgpFsmQueueEvent(message->conn, BGP_EV_MSG_HEADER_ERR);
}

bool markerValid_f(const uint8_t *header)
{
    for (uint32_t i = 0; i < BGP_MARKER_SIZE; ++i) {
        if (header[i] != 0xFF)
            return false;
    }
    return true;
}

// The smallest length of each type's message.
uint32_t lengthMin_f(uint8_t type)
{
    switch (type) {
    case BGP_MSG_NOTIFICATION: return BGP_NOTIFICATION_MIN;
    default: return BGP_HEADER_SIZE;
    }
}

}  // namespace

void bgpMsgInit()
{
    if (bgpRxMsgFree_g.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&bgpRxMsgFree_g, sizeof(bgpRxMsgT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &bgpRxMsgFree_g);
        utlQueueInit(&bgpRxMsgQueue_g);
        utlQueueInit(&bgpUpdateQueue_g);
    }
    for (utlQueueT *queue : {&bgpRxMsgQueue_g, &bgpUpdateQueue_g}) {
        while (queue->next != queue) {
            utlQueueT *first = queue->next;
            utlQueueRemove(first);
            bgpMsgFree(reinterpret_cast<bgpRxMsgT *>(first));
        }
    }
}

void bgpMsgFree(bgpRxMsgT *message)
{
    if (message->body != nullptr)
        utlDtmsgFree(message->body);
    utlFreeListPut(&bgpRxMsgFree_g, message);
}

void bgpMsgQueue(bgpRxMsgT *message)
{
    if (message->conn->peer->config.enabled == 0) {
        bgpMsgFree(message);
        return;
    }
    bgpPeerTracePrint(message->conn->peer, "bgpMsgQueue: bgpMsgPt=%x\r\n", bgpTracePointer(message), 8u);
    utlQueueAppend(&bgpRxMsgQueue_g, &message->link);
    bgpWork_g = bgpWork_g | BGP_WORK_RX_MESSAGE;
}

void bgpMsgProcess(bgpRxMsgT *message)
{
    bgpConnT *conn = message->conn;
    bgpPeerT *peer = conn->peer;
    bgpPeerTracePrint(peer, "bgpMsgProcess: msgPt:%x\r\n", bgpTracePointer(message), 8u);
    bgpTraceDepthT depth;
    const uint8_t *header = message->header;
    if (message->remaining == BGP_RX_LOST) {
        headerError_f(message, BGP_SUB_BAD_LENGTH);
        bgpMsgFree(message);
        return;
    }
    if (!markerValid_f(header)) {
        error_f(peer, BGP_ERR_HEADER, BGP_SUB_NOT_SYNCHRONISED);
        bgpFsmQueueEvent(conn, BGP_EV_MSG_HEADER_ERR);
        bgpMsgFree(message);
        return;
    }
    const uint32_t length = get16_f(header + BGP_MARKER_SIZE);
    const uint8_t type = header[18];
    // The body held must be the length's; a NOTIFICATION has room for its
    // code and subcode, a KEEPALIVE is the header alone.
    if (length < lengthMin_f(type) || length > BGP_MSG_MAX ||
        utlDtmsgLengthGet(message->body) != length - BGP_HEADER_SIZE ||
        (type == BGP_MSG_KEEPALIVE && length != BGP_HEADER_SIZE)) {
        headerError_f(message, BGP_SUB_BAD_LENGTH);
        bgpMsgFree(message);
        return;
    }
    bgpPeerMsgDebug(peer, "bgpMsgProcess: message type=%u\r\n", uint32_t{type});
    // One body at a time, on the main loop: kept off the stack.
    static uint8_t body[BGP_MSG_MAX];
    const uint32_t bodyLength = type == BGP_MSG_UPDATE ? 0 : bodyCopy_f(message, body, length - BGP_HEADER_SIZE);
    switch (type) {
    case BGP_MSG_OPEN:
        count_f(peer, BGP_IN_OPEN);
        processOpen_f(message, body, bodyLength);
        break;
    case BGP_MSG_UPDATE:
        count_f(peer, BGP_IN_UPDATE);
        peer->lastUpdateValid = 1;
        peer->lastUpdateSecond = sysUptimeSecondsGet();
        processUpdate_f(message);
        return;
    case BGP_MSG_NOTIFICATION:
        count_f(peer, BGP_IN_NOTIFICATION);
        processNotification_f(message, body, bodyLength);
        break;
    case BGP_MSG_KEEPALIVE:
        count_f(peer, BGP_IN_KEEPALIVE);
        bgpFsmQueueEvent(conn, BGP_EV_KEEP_ALIVE_MSG_RCV);
        bgpTcpDataProcessed(conn, BGP_HEADER_SIZE);
        break;
    case BGP_MSG_ROUTE_REFRESH:
        count_f(peer, BGP_IN_ROUTE_REFRESH);
        processRouteRefresh_f(message, body, bodyLength);
        break;
    default:
        error_f(peer, BGP_ERR_HEADER, BGP_SUB_BAD_TYPE);
        bgpFsmQueueEvent(conn, BGP_EV_MSG_HEADER_ERR);
        bgpTcpDataProcessed(conn, BGP_HEADER_SIZE);
        break;
    }
    bgpMsgFree(message);
}
