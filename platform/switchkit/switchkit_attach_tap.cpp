// A port attached to a TAP interface: plain Ethernet frames, no packet
// information, no virtio header and no offloads, so every frame read is
// whole with its checksums. The TAP is made when missing (and goes when the
// attachment closes) and set up when the process may.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "switchkit_attach_int.h"

namespace {

constexpr char tunDevice_f[] = "/dev/net/tun";
constexpr char capability_f[] = "CAP_NET_ADMIN";

// Sets the interface administratively up; a process that may not keeps it
// as it is (its link then follows whoever sets it up).
void interfaceUp_f(const std::string &name)
{
    osFdT control(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq request{};
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    if (!control.Valid() || ioctl(control.Get(), SIOCGIFFLAGS, &request) != 0)
        return;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    ioctl(control.Get(), SIOCSIFFLAGS, &request);
}

GT_STATUS tapSend_f(switchKitAttachmentT *attachment, const uint8_t *frame, uint32_t length)
{
    for (;;) {
        const ssize_t sent = write(attachment->dataFd.Get(), frame, length);
        if (sent == static_cast<ssize_t>(length))
            return GT_OK;
        if (sent < 0 && errno == EINTR)
            continue;
        return GT_FAIL;
    }
}

uint32_t tapReceive_f(switchKitAttachmentT *attachment, uint32_t budget)
{
    uint32_t taken = 0;
    while (taken < budget) {
        // One byte more than the largest frame tells a larger one.
        const ssize_t got =
            read(attachment->dataFd.Get(), attachment->buffer.data(), attachment->buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        ++taken;
        if (static_cast<size_t>(got) > SWITCHKIT_ATTACH_FRAME_MAX) {
            attachment->dropsIn.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        SwitchKitAttachFrameDeliver(attachment, attachment->buffer.data(),
                                    static_cast<uint32_t>(got));
    }
    return taken;
}

GT_STATUS tapCarrierSet_f(switchKitAttachmentT *attachment, bool up)
{
    int carrier = up ? 1 : 0;
    return ioctl(attachment->dataFd.Get(), TUNSETCARRIER, &carrier) == 0 ? GT_OK : GT_FAIL;
}

constexpr switchKitAttachOpsT tapOps_f = {tapSend_f, tapReceive_f, tapCarrierSet_f,
                                          nullptr,   nullptr,      nullptr};

}  // namespace

GT_STATUS SwitchKitAttachTapOpen(switchKitAttachmentT *attachment, std::string *reason)
{
    const std::string what = "tap:" + attachment->name;
    attachment->ops = &tapOps_f;
    attachment->dataFd.Reset(open(tunDevice_f, O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!attachment->dataFd.Valid()) {
        *reason = SwitchKitAttachErrnoText(what + ": " + tunDevice_f, errno, capability_f);
        return GT_FAIL;
    }
    ifreq request{};
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    std::memcpy(request.ifr_name, attachment->name.c_str(), attachment->name.size());
    if (ioctl(attachment->dataFd.Get(), TUNSETIFF, &request) != 0) {
        const int error = errno;
        *reason = error == EINVAL  ? what + ": the interface exists and is not a TAP"
                  : error == EBUSY ? what + ": the TAP is in use by another process"
                                   : SwitchKitAttachErrnoText(what, error, capability_f);
        return GT_FAIL;
    }
    attachment->ifIndex = static_cast<int>(if_nametoindex(attachment->name.c_str()));
    if (attachment->ifIndex == 0) {
        *reason = SwitchKitAttachErrnoText(what, errno, nullptr);
        return GT_FAIL;
    }
    interfaceUp_f(attachment->name);
    attachment->buffer.resize(SWITCHKIT_ATTACH_FRAME_MAX + 1);
    if (SwitchKitAttachWaitAdd(attachment, attachment->dataFd.Get(), reason) != GT_OK)
        return GT_FAIL;
    return SwitchKitAttachLinkOpen(attachment, reason);
}
