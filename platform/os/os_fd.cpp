// Descriptor helpers shared by the layer.
#include "os_fd.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>

osFdT OsFdDuplicate(int fd)
{
    return osFdT(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

void OsFdsReceived(msghdr &message, std::vector<osFdT> *descriptors)
{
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
