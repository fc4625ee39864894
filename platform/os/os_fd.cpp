// Descriptor helpers shared by the layer.
#include "os_fd.h"

#include <fcntl.h>
#include <sys/socket.h>

osFdT OsFdDuplicate(int fd)
{
    return osFdT(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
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
