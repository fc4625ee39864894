// An owned file descriptor and the few descriptor helpers the layer shares.
// Internal to the operating-system layer.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unistd.h>
#include <vector>

#include "os_error.h"

// Closes its descriptor when it goes; moves, never copies.
class osFdT {
public:
    osFdT() = default;
    explicit osFdT(int fd) : fd_(fd) {}
    osFdT(const osFdT &) = delete;
    osFdT &operator=(const osFdT &) = delete;
    osFdT(osFdT &&other) noexcept : fd_(other.Release()) {}
    osFdT &operator=(osFdT &&other) noexcept
    {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    ~osFdT() { Reset(-1); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd)
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// The layer's error for a failed host call, from its errno.
osErrorT OsErrorFromErrno(int error);

// A close-on-exec duplicate of `fd` (invalid on failure, errno kept).
osFdT OsFdDuplicate(int fd);

// The most descriptors a record of the layer carries (an object's).
inline constexpr size_t OS_RECORD_DESCRIPTORS_MAX = 4;

// Reads one record of `socket` into `bytes` with the descriptors it carries
// (room for OS_RECORD_DESCRIPTORS_MAX), retrying when interrupted;
// *descriptors owns them from then on, whatever else the read finds. The
// bytes read, or -1 with errno set; *messageFlags gets the read's MSG_TRUNC
// and MSG_CTRUNC.
ssize_t OsRecordReceive(int socket, std::span<uint8_t> bytes, int flags,
                        std::vector<osFdT> *descriptors, int *messageFlags);

// True when `fd` is a Unix SOCK_SEQPACKET socket, as every socket the layer
// passes between processes is.
bool OsFdIsSeqPacketSocket(int fd);
