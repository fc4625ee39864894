// Received packets: each whole packet goes to the entry of its session,
// is checked (version, length, obfuscation flag, sequence number),
// de-obfuscated with the server's key and handed to the REPLY or RESPONSE
// handling of the login logic.
#include <cstring>

#include "mono.h"
#include "tacpint.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t SESSION_ID_OFFSET_f = 4;
constexpr uint32_t LENGTH_OFFSET_f = 8;

// 1 when the packet passes the header checks; else the session is marked.
bool headerValid_f(tacpSessionT *session, const tacpPacketT *packet)
{
    if (packet->length < TACP_HEADER_SIZE) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\ndata error: bufDataLength=%u headPtr->datalength=%u", packet->length, 0u);
        session->state = TACP_SESSION_BAD_PACKET;
        return false;
    }
    const uint8_t *header = packet->data;
    if (header[0] != TACP_VERSION && header[0] != TACP_VERSION_ONE) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\ndata error: version=0x%h ", header, 1u);
        session->state = TACP_SESSION_BAD_PACKET;
        return false;
    }
    const uint32_t bodyLength = UtlWireGetU32(header + LENGTH_OFFSET_f);
    if (bodyLength > packet->length - TACP_HEADER_SIZE) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\ndata error: bufDataLength=%u headPtr->datalength=%u", packet->length,
                  bodyLength);
        session->state = TACP_SESSION_BAD_PACKET;
        return false;
    }
    // A body the server sent in the clear is never taken.
    if ((header[3] & TACP_FLAG_UNENCRYPTED) != 0) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\ndata error: unencrypted body refused");
        session->state = TACP_SESSION_BAD_PACKET;
        return false;
    }
    return true;
}

// Replies carry the even number seqNo holds after the last packet sent.
bool sequenceValid_f(const tacpUserT *entry, uint8_t sequence)
{
    if (sequence % 2 == 0 && sequence == entry->seqNo)
        return true;
    tacpDebug(TACP_DEBUG_ERROR, "\r\ndata error: seqNo = %u user.seqNo = %u", static_cast<uint32_t>(sequence),
              static_cast<uint32_t>(entry->seqNo));
    return false;
}

// Checks one packet and hands it on: true when a handler ran.
bool packetProcess_f(tacpServerT *server, tacpSessionT *session, tacpUserT *entry, tacpPacketT *packet)
{
    if (!headerValid_f(session, packet))
        return false;
    uint8_t *header = packet->data;
    uint8_t *body = header + TACP_HEADER_SIZE;
    const uint32_t bodyLength = UtlWireGetU32(header + LENGTH_OFFSET_f);
    tacpBodyCrypt(header, server->key, body, bodyLength);
    if ((tacpDebugFlags_g & TACP_DEBUG_PKT) != 0) {
        tacpDebug(TACP_DEBUG_PKT, "\r\nDecrypted Rx Data:\r\n");
        tacpPacketDump(header, TACP_HEADER_SIZE + bodyLength);
    }
    const uint8_t sequence = header[2];
    switch (header[1]) {
    case TACP_TYPE_AUTHEN:
        tacpDebug(TACP_DEBUG_DECODE, "\r\n  Authentication(%u): %s", static_cast<uint32_t>(sequence), entry->name);
        if (!sequenceValid_f(entry, sequence))
            return false;
        tacpAuthenReplyProcess(server, session, entry, body, bodyLength);
        return true;
    case TACP_TYPE_AUTHOR:
        tacpDebug(TACP_DEBUG_DECODE, "\r\n  Authorization(%u): %s", static_cast<uint32_t>(sequence), entry->name);
        if (!sequenceValid_f(entry, sequence))
            return false;
        tacpAuthorResponseProcess(server, session, entry, body, bodyLength);
        return true;
    case TACP_TYPE_ACCT:
        tacpDebug(TACP_DEBUG_DECODE, "\r\n  Accounting(%u): %s", static_cast<uint32_t>(sequence), entry->name);
        return false;
    default:
        tacpDebug(TACP_DEBUG_ERROR, "\r\n  data error: unknown type ");
        return false;
    }
}

}  // namespace

void tacpPacketDeliver(tacpServerT *server, tcpTcbT *connection, const uint8_t *data, uint32_t length)
{
    if (length < TACP_HEADER_SIZE || length > TACP_PACKET_MAX)
        return;
    tacpSessionT *session = tacpSessionFind(server, UtlWireGetU32(data + SESSION_ID_OFFSET_f));
    if (session == nullptr || session->connection != connection || session->user == nullptr) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\nNot sessionPtr found, drop pkt");
        return;
    }
    tacpUserT *entry = session->user;
    if (entry->rxBuffer != nullptr) {
        tacpDebug(TACP_DEBUG_ERROR, "\r\nUser %s already has input buffer", entry->name);
        tacpPacketChainFree(entry->rxBuffer);
        entry->rxBuffer = nullptr;
    }
    auto *packet = static_cast<tacpPacketT *>(monoAppBufferTryGet());
    if (packet == nullptr)
        return;  // the pool is at its end: the packet is lost as if never sent
    packet->next = nullptr;
    packet->length = length;
    std::memcpy(packet->data, data, length);
    entry->rxBuffer = packet;
    utlTimerStop(&session->timer);
    tacpRxDataProcess(server, session, entry);
}

void tacpRxDataProcess(tacpServerT *server, tacpSessionT *session, tacpUserT *entry)
{
    if (entry->rxBuffer == nullptr)
        return;
    utlTimerStart(&entry->timer);
    tacpDebug(TACP_DEBUG_TRACE, "\r\ntacpRxDataProcess: user = %s session = %x", entry->name, session->sessionId, 8u);
    // The chain is the client's from here: a handler may end the session
    // and delete the entry.
    tacpPacketT *chain = entry->rxBuffer;
    entry->rxBuffer = nullptr;
    const uint32_t sessionId = session->sessionId;
    for (tacpPacketT *packet = chain; packet != nullptr; packet = packet->next) {
        if (packetProcess_f(server, session, entry, packet) && tacpSessionFind(server, sessionId) != session)
            break;  // the exchange ended: its entry may be gone
    }
    tacpPacketChainFree(chain);
}
