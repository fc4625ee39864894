// Writing records on a connection's data socket as a peer would, and
// reading the answers it gets, for the tests of how bad frames are refused.
#pragma once

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <span>

#include "os.h"
#include "os_frame.h"
#include "os_wire.h"

// Sends the bytes as one record, an eventfd riding along with `descriptor`:
// false when the socket did not take them whole.
inline bool RawRecordSend(int data, std::span<const uint8_t> bytes, bool descriptor)
{
    iovec part = {const_cast<uint8_t *>(bytes.data()), bytes.size()};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    const int passed = descriptor ? ::eventfd(0, EFD_CLOEXEC) : -1;
    if (descriptor) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &passed, sizeof passed);
    }
    const bool sent = ::sendmsg(data, &message, MSG_DONTWAIT) == static_cast<ssize_t>(bytes.size());
    if (passed >= 0) {
        ::close(passed);
    }
    return sent;
}

// The answer waiting on the sending end's acknowledgement socket, if any.
inline bool AnswerTaken(int ack, uint32_t *sequence, osErrorT *status)
{
    uint8_t answer[OS_FRAME_ACK_SIZE];
    if (::recv(ack, answer, sizeof answer, MSG_DONTWAIT) != static_cast<ssize_t>(sizeof answer)) {
        return false;
    }
    *sequence = OsGetU32(answer);
    *status = static_cast<osErrorT>(OsGetU32(answer + 4));
    return true;
}
