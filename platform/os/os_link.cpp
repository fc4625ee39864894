// Linkable connection ends: a link frame carries a new member's data and
// acknowledgement sockets to the receiving end.
#include "os_link.h"

#include <cstring>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <vector>

#include "os.h"

namespace {

constexpr size_t OS_LINK_DESCRIPTORS = 2;

osErrorT SocketPair(osFdT *near, osFdT *far)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        return OsErrorFromErrno(errno);
    }
    near->Reset(ends[0]);
    far->Reset(ends[1]);
    return Success;
}

}  // namespace

osErrorT OsLinkCreate(osConnectionRecordT &registered, std::shared_ptr<osRecordT> *procurerEnd)
{
    osFdT data;
    osFdT memberData;
    osFdT ack;
    osFdT memberAck;
    osErrorT error = SocketPair(&data, &memberData);
    if (error == Success) {
        error = SocketPair(&ack, &memberAck);
    }
    if (error != Success) {
        return error;
    }
    uint8_t encoded[OS_FRAME_HEADER_SIZE];
    OsFrameHeaderEncode(osFrameHeaderT{osFrameKindT::Link, 0, 0, 1}, encoded);
    iovec part = {encoded, sizeof encoded};
    int descriptors[OS_LINK_DESCRIPTORS] = {memberData.Get(), memberAck.Get()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof descriptors)] = {};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof descriptors);
    std::memcpy(CMSG_DATA(rights), descriptors, sizeof descriptors);
    // The peer may be busy: its socket queues the link frame. A peer that
    // has gone, or whose queue is full, gives no end.
    ssize_t sent;
    {
        std::lock_guard guard(registered.sendLock);
        do {
            sent = ::sendmsg(registered.data.Get(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (sent < 0 && errno == EINTR);
    }
    if (sent < 0) {
        return errno == EAGAIN ? NotEnoughBuffers : ConnectionClosed;
    }
    OsFrameTrace(0, osFrameHeaderT{osFrameKindT::Link, 0, 0, 1}, encoded, {});
    return OsConnectionImport(std::move(data), std::move(ack), procurerEnd);
}

void OsLinkMemberAttach(osConnectionRecordT &connection, const osFrameSourceT &source)
{
    uint8_t frame[OS_FRAME_HEADER_SIZE + 1];
    std::vector<osFdT> descriptors;
    int flags = 0;
    const ssize_t received =
        OsRecordReceive(source.data, frame, MSG_DONTWAIT, &descriptors, &flags);
    if (received < 0) {
        return;
    }
    OsLinkMemberAdd(connection, static_cast<size_t>(received), std::move(descriptors));
}

void OsLinkMemberAdd(osConnectionRecordT &connection, size_t received,
                     std::vector<osFdT> descriptors)
{
    if (received != OS_FRAME_HEADER_SIZE ||
        descriptors.size() != OS_LINK_DESCRIPTORS ||
        !OsFdIsSeqPacketSocket(descriptors[0].Get()) ||
        !OsFdIsSeqPacketSocket(descriptors[1].Get())) {
        return;
    }
    uint64_t key = connection.nextMember++;
    epoll_event event = {};
    event.events = EPOLLIN;
    event.data.u64 = key;
    if (::epoll_ctl(connection.readable.Get(), EPOLL_CTL_ADD, descriptors[0].Get(), &event) != 0) {
        return;
    }
    connection.members.emplace(key,
                               osConnectionMemberT{std::move(descriptors[0]), std::move(descriptors[1])});
}
