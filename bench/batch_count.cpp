// Batched receives (recvmmsg) until the sender is done and the socket
// stays quiet, bounded in time.
#include "batch_count.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>

namespace {

using clockT = std::chrono::steady_clock;

constexpr size_t BATCH = 64;
// The receiver stops this long after the sender when nothing more comes.
constexpr auto DRAIN_TIME = std::chrono::milliseconds(200);

}  // namespace

uint64_t BatchCount(int fd, const std::atomic<bool> &senderDone, double seconds, clockT::time_point *last)
{
    uint64_t received = 0;
    std::array<std::array<uint8_t, 128>, BATCH> buffers{};
    std::array<iovec, BATCH> vectors{};
    std::array<mmsghdr, BATCH> messages{};
    for (size_t i = 0; i < BATCH; i++) {
        vectors[i] = {buffers[i].data(), buffers[i].size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    const auto deadline = clockT::now() + std::chrono::duration<double>(seconds + 5);
    clockT::time_point quietSince = clockT::now();
    while (clockT::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 20) == 1) {
            const int got = recvmmsg(fd, messages.data(), BATCH, MSG_DONTWAIT, nullptr);
            if (got > 0) {
                received += static_cast<uint64_t>(got);
                *last = quietSince = clockT::now();
                continue;
            }
        }
        if (!senderDone.load(std::memory_order_acquire))
            quietSince = clockT::now();
        else if (clockT::now() - quietSince >= DRAIN_TIME)
            break;
    }
    return received;
}
