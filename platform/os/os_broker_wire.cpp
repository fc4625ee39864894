// Messages of the broker's protocol: bytes and descriptors in one frame.
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>

#include "os.h"
#include "os_broker.h"
#include "os_transfer.h"

osErrorT OsBrokerMessageSend(int socket, std::span<const uint8_t> bytes, std::span<const int> descriptors)
{
    if (descriptors.size() > OS_OBJECT_DESCRIPTORS_MAX) {
        return IllegalParameter;
    }
    iovec part = {const_cast<uint8_t *>(bytes.data()), bytes.size()};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * OS_OBJECT_DESCRIPTORS_MAX)] = {};
    if (!descriptors.empty()) {
        size_t size = sizeof(int) * descriptors.size();
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(size);
        cmsghdr *rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(size);
        std::memcpy(CMSG_DATA(rights), descriptors.data(), size);
    }
    ssize_t sent;
    do {
        sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? ConnectionClosed : Success;
}

osErrorT OsBrokerMessageReceive(int socket, std::span<uint8_t> buffer, size_t *size,
                                std::vector<osFdT> *descriptors)
{
    int flags = 0;
    const ssize_t received = OsRecordReceive(socket, buffer, 0, descriptors, &flags);
    if (received <= 0) {
        return ConnectionClosed;  // gone, or silent past the timeout
    }
    if ((flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        return ProtocolError;
    }
    *size = static_cast<size_t>(received);
    return Success;
}

void OsBrokerTimeoutSet(int socket)
{
    timeval timeout = {OS_BROKER_TIMEOUT_MS / 1000, (OS_BROKER_TIMEOUT_MS % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}
