// An owned file descriptor and the few descriptor helpers the layer shares.
// Internal to the operating-system layer.
#pragma once

#include <cerrno>
#include <cstdint>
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

struct msghdr;

// Takes every descriptor that came in the received message's control data
// (SCM_RIGHTS) into *descriptors, which owns them from then on.
void OsFdsReceived(msghdr &message, std::vector<osFdT> *descriptors);

// True when `fd` is a Unix SOCK_SEQPACKET socket, as every socket the layer
// passes between processes is.
bool OsFdIsSeqPacketSocket(int fd);
