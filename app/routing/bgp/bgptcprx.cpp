// Cutting a connection's received byte stream into BGP messages: a header
// of 19 bytes, checked, then its body collected across as many buffers as
// it spans; each complete message goes to the dispatcher. A header with a
// length out of range ends the cutting on that connection.
#include <cstring>

#include "bgpint.h"
#include "mono.h"
#include "utldtmsg.h"
#include "utlpkt.h"

namespace {

void chainFree_f(switchPktT *chain)
{
    while (chain != nullptr) {
        switchPktT *next = chain->nextBuffer;
        monoAppBufferFree(chain);
        chain = next;
    }
}

// The stream can no longer be cut into messages: what is pending goes and
// the state machine ends the session. Until it has, the record becomes a
// message in progress without a body that swallows whatever else arrives:
// bytes past a lost boundary would be cut into messages that are none, and
// a later bad length would overwrite the error this one sends. The
// connection's release gives the record back.
void lengthError_f(bgpConnT *conn, bgpRxMsgT *message)
{
    bgpPeerT *peer = conn->peer;
    peer->errorCode = BGP_ERR_HEADER;
    peer->errorSubcode = BGP_SUB_BAD_LENGTH;
    std::memcpy(peer->notificationData, message->header + BGP_MARKER_SIZE, 2);
    peer->notificationDataLength = 2;
    chainFree_f(conn->rxChain);
    conn->rxChain = nullptr;
    message->conn = conn;
    message->body = nullptr;
    message->remaining = UINT32_MAX;
    conn->rxMsg = message;
    bgpFsmQueueEvent(conn, BGP_EV_MSG_HEADER_ERR);
}

// Moves up to the message's remaining body bytes out of the first buffer;
// the record of a lost stream drops them.
void bodyCollect_f(bgpConnT *conn)
{
    switchPktT *buffer = conn->rxChain;
    bgpRxMsgT *message = conn->rxMsg;
    if (message->body == nullptr) {
        conn->rxChain = buffer->nextBuffer;
        monoAppBufferFree(buffer);
        return;
    }
    const uint32_t count = message->remaining < buffer->length ? message->remaining : buffer->length;
    utlDtmsgBytesPut(message->body, buffer->data, count);
    buffer->data += count;
    buffer->length = static_cast<uint16_t>(buffer->length - count);
    message->remaining -= count;
    if (message->remaining == 0) {
        conn->rxMsg = nullptr;
        bgpMsgQueue(message);
    }
}

}  // namespace

uint32_t bgpTcpHeaderLengthValid(const uint8_t *header)
{
    const uint32_t length = static_cast<uint32_t>(header[BGP_MARKER_SIZE]) << 8 | header[BGP_MARKER_SIZE + 1];
    return length >= BGP_HEADER_SIZE && length <= BGP_MSG_MAX ? 1 : 0;
}

uint32_t bgpTcpExtractHeader(switchPktT **chain, uint8_t *header)
{
    uint32_t held = 0;
    for (const switchPktT *buffer = *chain; buffer != nullptr && held < BGP_HEADER_SIZE; buffer = buffer->nextBuffer)
        held += buffer->length;
    if (held < BGP_HEADER_SIZE)
        return 0;
    uint32_t copied = 0;
    while (copied < BGP_HEADER_SIZE) {
        switchPktT *buffer = *chain;
        const uint32_t wanted = BGP_HEADER_SIZE - copied;
        const uint32_t count = wanted < buffer->length ? wanted : buffer->length;
        std::memcpy(header + copied, buffer->data, count);
        copied += count;
        buffer->data += count;
        buffer->length = static_cast<uint16_t>(buffer->length - count);
        if (buffer->length == 0) {
            *chain = buffer->nextBuffer;
            monoAppBufferFree(buffer);
        }
    }
    return 1;
}

void bgpTcpStreamCut(bgpConnT *conn)
{
    while (conn->rxChain != nullptr) {
        switchPktT *buffer = conn->rxChain;
        if (buffer->length == 0) {
            conn->rxChain = buffer->nextBuffer;
            monoAppBufferFree(buffer);
            continue;
        }
        if (conn->rxMsg != nullptr) {
            bodyCollect_f(conn);
            continue;
        }
        auto *message = static_cast<bgpRxMsgT *>(utlFreeListGetZeroed(&bgpRxMsgFree_g));
        if (bgpTcpExtractHeader(&conn->rxChain, message->header) == 0) {
            utlFreeListPut(&bgpRxMsgFree_g, message);
            return;
        }
        if (bgpTcpHeaderLengthValid(message->header) == 0) {
            lengthError_f(conn, message);
            return;
        }
        message->conn = conn;
        message->remaining = (static_cast<uint32_t>(message->header[16]) << 8 | message->header[17]) - BGP_HEADER_SIZE;
        if (message->remaining == 0) {
            bgpMsgQueue(message);
            continue;
        }
        message->body = utlDtmsgCreate();
        conn->rxMsg = message;
    }
}
