// Descriptor helpers shared by the layer.
#include "os_fd.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>

#include "os_socket_call.h"

osFdT OsFdDuplicate(int fd)
{
    return osFdT(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

ssize_t OsRecordReceive(int socket, std::span<uint8_t> bytes, int flags,
                        std::vector<osFdT> *descriptors, int *messageFlags)
{
    iovec part = {bytes.data(), bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * OS_RECORD_DESCRIPTORS_MAX)];
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    do {
        received = OsSocketReceiveMessage(socket, &message, flags | MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        return received;
    }
    for (cmsghdr *item = CMSG_FIRSTHDR(&message); item != nullptr;
         item = CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        size_t count = (item->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(item) + i * sizeof(int), sizeof fd);
            descriptors->emplace_back(fd);
        }
    }
    *messageFlags = message.msg_flags;
    return received;
}

bool OsFdIsSeqPacketSocket(int fd)
{
    int type = 0;
    int domain = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0) {
        return false;
    }
    size = sizeof domain;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0) {
        return false;
    }
    return type == SOCK_SEQPACKET && domain == AF_UNIX;
}
