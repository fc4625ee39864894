// Connection pairs and the frame exchange every send and receive uses: one
// frame per send on the data socket, one answer per frame on the
// acknowledgement socket.
#include "os_connection.h"

#include <cstring>
#include <sys/socket.h>

#include "os.h"

namespace {

constexpr size_t OS_FRAME_DESCRIPTORS_MAX = 4;

osErrorT SocketError(int error)
{
    return error == EPIPE || error == ECONNRESET ? ConnectionClosed : OsErrorFromErrno(error);
}

// Waits for the answer to frame `sequence`; answers to other frames (which
// a well-behaved peer never sends) are skipped.
osErrorT AwaitAnswer(osConnectionRecordT &connection, uint32_t sequence)
{
    for (;;) {
        uint8_t encoded[OS_FRAME_ACK_SIZE];
        ssize_t received = ::recv(connection.ack.Get(), encoded, sizeof encoded, 0);
        if (received == 0) {
            return ConnectionClosed;
        }
        if (received < 0) {
            if (errno == EINTR) {
                continue;
            }
            return SocketError(errno);
        }
        if (static_cast<size_t>(received) != sizeof encoded) {
            continue;
        }
        osFrameAckT ack = OsFrameAckDecode(encoded);
        if (ack.sequence == sequence) {
            return ack.status;
        }
    }
}

}  // namespace

osErrorT OsConnectionFrameSend(osConnectionRecordT &connection, osObjectT number,
                               osFrameKindT kind, uint32_t byteCount,
                               std::span<const uint8_t> payload, std::span<const int> descriptors)
{
    if (descriptors.size() > OS_FRAME_DESCRIPTORS_MAX) {
        return IllegalParameter;
    }
    std::lock_guard guard(connection.sendLock);
    osFrameHeaderT header{kind, ++connection.sequence, byteCount,
                          kind == osFrameKindT::Object ? 1u : 0u};
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    OsFrameHeaderEncode(header, encoded);

    iovec parts[2] = {{encoded, sizeof encoded},
                      {const_cast<uint8_t *>(payload.data()), payload.size()}};
    msghdr message = {};
    message.msg_iov = parts;
    message.msg_iovlen = payload.empty() ? 1 : 2;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * OS_FRAME_DESCRIPTORS_MAX)] = {};
    if (!descriptors.empty()) {
        size_t bytes = sizeof(int) * descriptors.size();
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(bytes);
        cmsghdr *rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(bytes);
        std::memcpy(CMSG_DATA(rights), descriptors.data(), bytes);
    }
    ssize_t sent;
    do {
        sent = ::sendmsg(connection.data.Get(), &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        return SocketError(errno);
    }
    OsFrameTrace(number, header, encoded, payload);
    return AwaitAnswer(connection, header.sequence);
}

osErrorT OsConnectionFramePeek(osConnectionRecordT &connection, osFrameHeaderT *header)
{
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    ssize_t received;
    do {
        received = ::recv(connection.data.Get(), encoded, sizeof encoded, MSG_PEEK);
    } while (received < 0 && errno == EINTR);
    if (received == 0) {
        return ConnectionClosed;
    }
    if (received < 0) {
        return SocketError(errno);
    }
    if (static_cast<size_t>(received) < sizeof encoded) {
        OsConnectionFrameDiscard(connection);
        return FrameMalformed;
    }
    osErrorT error = OsFrameHeaderDecode(encoded, header);
    if (error != Success) {
        OsConnectionFrameDiscard(connection);
        OsConnectionFrameAnswer(connection, header->sequence, error);
    }
    return error;
}

void OsConnectionFrameDiscard(osConnectionRecordT &connection)
{
    // A record read into a short buffer loses its remainder (and any
    // descriptors it carried).
    uint8_t byte;
    while (::recv(connection.data.Get(), &byte, sizeof byte, 0) < 0 && errno == EINTR) {
    }
}

void OsConnectionFrameAnswer(osConnectionRecordT &connection, uint32_t sequence, osErrorT status)
{
    uint8_t encoded[OS_FRAME_ACK_SIZE];
    OsFrameAckEncode(osFrameAckT{sequence, status}, encoded);
    // A sender that has gone needs no answer.
    while (::send(connection.ack.Get(), encoded, sizeof encoded, MSG_NOSIGNAL) < 0 &&
           errno == EINTR) {
    }
}

osErrorT OsConnectionImport(osFdT data, osFdT ack, std::shared_ptr<osRecordT> *record)
{
    if (!OsFdIsSeqPacketSocket(data.Get()) || !OsFdIsSeqPacketSocket(ack.Get())) {
        return IllegalDescriptor;
    }
    auto connection = std::make_shared<osConnectionRecordT>();
    connection->data = std::move(data);
    connection->ack = std::move(ack);
    *record = std::move(connection);
    return Success;
}

osErrorT OsConnectionCreatePair(osObjectT *endA, osObjectT *endB)
{
    if (endA == nullptr || endB == nullptr) {
        return IllegalParameter;
    }
    int data[2];
    int ack[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, data) != 0) {
        return OsErrorFromErrno(errno);
    }
    osFdT dataA(data[0]);
    osFdT dataB(data[1]);
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ack) != 0) {
        return OsErrorFromErrno(errno);
    }
    auto a = std::make_shared<osConnectionRecordT>();
    auto b = std::make_shared<osConnectionRecordT>();
    a->data = std::move(dataA);
    a->ack = osFdT(ack[0]);
    b->data = std::move(dataB);
    b->ack = osFdT(ack[1]);
    osErrorT error = OsObjectInstall(a, endA);
    if (error != Success) {
        return error;
    }
    error = OsObjectInstall(b, endB);
    if (error != Success) {
        OsObjectClose(*endA);
    }
    return error;
}
