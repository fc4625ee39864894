// TFTP datagrams from the server: the session they belong to, the fixing of
// the server's transfer id, then DATA, ACK and ERROR.
#include <cstring>

#include "ip.h"
#include "tftpint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t DATA_MAX_f = TFTP_HEADER_SIZE + TFTP_BLOCK_SIZE;
constexpr uint16_t BLOCK_LAST_f = 0xFFFF;

uint16_t get16_f(const uint8_t *p)
{
    uint16_t value = 0;
    utlBytesGetU16(p, &value);
    return value;
}

tftpSessionT *sessionFind_f(const ipUdpDatagramT &datagram)
{
    for (tftpSessionT *each : tftpSessions_g) {
        if (each != nullptr && each->localPort == datagram.destinationPort &&
            each->serverAddress == datagram.source &&
            (each->remotePortFixed == 0 || each->remotePort == datagram.sourcePort))
            return each;
    }
    return nullptr;
}

// A datagram that can be a server's reply: DATA, ACK or ERROR of their
// least length.
bool replyShaped_f(const ipUdpDatagramT &datagram)
{
    if (datagram.length < TFTP_HEADER_SIZE)
        return false;
    const uint16_t op = get16_f(datagram.data);
    return op == TFTP_OP_DATA || op == TFTP_OP_ACK || (op == TFTP_OP_ERROR && datagram.length >= TFTP_ERROR_MIN);
}

// The reply that may fix the transfer id: the one the session takes first
// (DATA 1 for a read, ACK 0 for a write) or an ERROR. Anything else from
// the server's address, even shaped like a reply, leaves the id open, so
// it cannot lock the real reply out.
bool firstReply_f(const tftpSessionT *session, const ipUdpDatagramT &datagram)
{
    const uint16_t op = get16_f(datagram.data);
    const uint32_t block = get16_f(datagram.data + 2);
    switch (op) {
    case TFTP_OP_DATA:
        return session->state == TFTP_STATE_AWAIT_DATA && datagram.length <= DATA_MAX_f &&
               block == static_cast<uint32_t>(session->block) + 1;
    case TFTP_OP_ACK:
        return session->state == TFTP_STATE_AWAIT_WRQ_ACK && block == session->block;
    default:
        return true;
    }
}

// The server's first reply names its transfer id: the port is bound to it
// from now on. False when the session has ended (the port could not be
// opened again).
bool transferIdFix_f(tftpSessionT *session, uint16_t sourcePort)
{
    session->remotePort = sourcePort;
    session->remotePortFixed = 1;
    ipUdpClose(session->udp);
    session->udp = ipUdpOpen(tftpIpReceive, sourcePort, session->localPort, TFTP_OWNER);
    if (session->udp != nullptr)
        return true;
    tftpLocalFail(session, TFTP_ERROR_LOCAL_REBIND, nullptr);
    return false;
}

uint32_t dataTake_f(tftpSessionT *session, const ipUdpDatagramT &datagram)
{
    if (session->state != TFTP_STATE_AWAIT_DATA || datagram.length > DATA_MAX_f)
        return 0;
    const uint16_t block = get16_f(datagram.data + 2);
    const uint32_t length = datagram.length - TFTP_HEADER_SIZE;
    if (block == session->block && block == session->lastAckBlock) {
        // The server did not get our ACK: it gets it again, the user
        // does not get the block again.
        tftpAckSend(session, block);
        return 1;
    }
    if (static_cast<uint32_t>(block) != static_cast<uint32_t>(session->block) + 1)
        return 0;
    if (block == BLOCK_LAST_f && length == TFTP_BLOCK_SIZE) {
        // A full block 65535 means the file needs a block 65536, which
        // the 16-bit block number cannot name: end now rather than wait
        // out the time-outs.
        tftpLocalFail(session, TFTP_ERROR_NOT_DEFINED, TFTP_TEXT_TOO_LARGE);
        return 1;
    }
    session->block = block;
    session->awaitingFirstReply = 0;
    session->lastBlock = length < TFTP_BLOCK_SIZE ? 1 : 0;
    session->state = TFTP_STATE_DATA_HELD;
    session->countdown = 0;
    tftpEventT event{};
    event.kind = TFTP_EVENT_DATA;
    event.data = datagram.data + TFTP_HEADER_SIZE;
    event.dataLength = length;
    event.lastBlock = session->lastBlock;
    // The user may continue (and so end the session) from within.
    session->callback(session->index, &event);
    return 1;
}

uint32_t ackTake_f(tftpSessionT *session, const ipUdpDatagramT &datagram)
{
    if ((session->state != TFTP_STATE_AWAIT_WRQ_ACK && session->state != TFTP_STATE_AWAIT_ACK) ||
        get16_f(datagram.data + 2) != session->block)
        return 0;
    ++session->block;
    session->awaitingFirstReply = 0;
    session->retries = TFTP_RETRIES;
    session->countdown = 0;
    session->state = TFTP_STATE_WRITE_HELD;
    session->writeLength = 0;
    session->writeDone = 0;
    tftpEventT event{};
    event.kind = TFTP_EVENT_DATA_REQUEST;
    event.writeData = session->writeData;
    event.writeLength = &session->writeLength;
    event.writeDone = &session->writeDone;
    const uint32_t index = session->index;
    session->callback(index, &event);
    // The user may have aborted, or sent the block, from within.
    if (tftpSessionGet(index) == session && session->writeDone != 0)
        tftpSessionRelease(session);
    return 1;
}

uint32_t errorTake_f(tftpSessionT *session, const ipUdpDatagramT &datagram)
{
    char text[TFTP_BLOCK_SIZE + 32];
    const uint32_t room = sizeof text - static_cast<uint32_t>(std::strlen(TFTP_TEXT_CREATION_FAILED)) - 1;
    const uint32_t given = datagram.length - TFTP_HEADER_SIZE;
    const uint32_t length = given < room ? given : room;
    std::memcpy(text, datagram.data + TFTP_HEADER_SIZE, length);
    text[length] = '\0';
    if (session->state == TFTP_STATE_AWAIT_WRQ_ACK)
        std::strcat(text, TFTP_TEXT_CREATION_FAILED);
    tftpFailureReport(session, TFTP_FAILURE_ERROR, get16_f(datagram.data + 2), text);
    return 1;
}

}  // namespace

uint32_t tftpIpReceive(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    tftpSessionT *session = sessionFind_f(datagram);
    if (session == nullptr || !replyShaped_f(datagram))
        return 0;
    if (session->remotePortFixed == 0) {
        if (session->awaitingFirstReply == 0 || !firstReply_f(session, datagram))
            return 0;
        if (!transferIdFix_f(session, datagram.sourcePort))
            return 1;
    }
    switch (get16_f(datagram.data)) {
    case TFTP_OP_DATA:
        return dataTake_f(session, datagram);
    case TFTP_OP_ACK:
        return ackTake_f(session, datagram);
    default:
        return errorTake_f(session, datagram);
    }
}
