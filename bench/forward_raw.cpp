// Raw frame blasts between two host namespaces (batched packet-socket sends
// and receives, bounded in count and time).
#include "forward_raw.h"

#include "batch_count.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using rawClockT = std::chrono::steady_clock;

constexpr uint16_t FRAME_TYPE = 0x88B5;
constexpr size_t BATCH = 64;
// A paced blast's batches: small, so the rate holds over short spans too.
constexpr size_t PACED_BATCH = 8;

}  // namespace

int ForwardPacketSocket(const char *interface, uint16_t protocol)
{
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(protocol));
    if (fd < 0)
        return -1;
    sockaddr_ll at{};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(protocol);
    at.sll_ifindex = static_cast<int>(if_nametoindex(interface));
    const int size = 64 << 20;
    if (at.sll_ifindex == 0 || bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

uint64_t ForwardRawSend(int fd, const forwardFrameT &frame, uint32_t sourceBase, uint64_t limit, double seconds,
                        double rate)
{
    std::array<forwardFrameT, BATCH> frames{};
    std::array<iovec, BATCH> vectors{};
    std::array<mmsghdr, BATCH> messages{};
    for (size_t i = 0; i < BATCH; i++) {
        frames[i] = frame;
        vectors[i] = {frames[i].data(), frames[i].size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    uint64_t sent = 0;
    const auto start = rawClockT::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    const size_t batch = rate > 0 ? PACED_BATCH : BATCH;
    while (sent < limit && rawClockT::now() < end) {
        // A paced batch waits for its time: `sent` frames are due by then.
        if (rate > 0)
            while (rawClockT::now() < start + std::chrono::duration<double>(double(sent) / rate))
                std::this_thread::yield();
        const size_t count = static_cast<size_t>(std::min<uint64_t>(batch, limit - sent));
        if (sourceBase != 0)
            for (size_t i = 0; i < count; ++i) {
                const uint32_t number = sourceBase + static_cast<uint32_t>(sent + i);
                frames[i][6] = 0x02;
                frames[i][7] = 0x5b;
                for (int b = 0; b < 4; ++b)
                    frames[i][8 + b] = static_cast<uint8_t>(number >> (24 - 8 * b));
            }
        const int done = sendmmsg(fd, messages.data(), static_cast<unsigned>(count), 0);
        if (done > 0)
            sent += static_cast<uint64_t>(done);
    }
    return sent;
}

bool ForwardMacOf(const TestNetns &host, forwardMacT *mac)
{
    std::string text;
    if (!host.Run({"cat", "/sys/class/net/eth0/address"}, &text))
        return false;
    unsigned bytes[6];
    if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4],
                    &bytes[5]) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        (*mac)[i] = static_cast<uint8_t>(bytes[i]);
    return true;
}

bool ForwardRawBlast(const TestNetns &from, const TestNetns &to, const forwardMacT &destination, uint32_t sourceBase,
                     uint64_t limit, double seconds, forwardRawT *result, double rate)
{
    forwardMacT source{};
    if (!ForwardMacOf(from, &source))
        return false;
    forwardFrameT frame{};
    std::memcpy(frame.data(), destination.data(), 6);
    std::memcpy(frame.data() + 6, source.data(), 6);
    frame[12] = FRAME_TYPE >> 8;
    frame[13] = FRAME_TYPE & 0xff;
    *result = {};
    std::atomic<bool> ready{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> senderDone{false};
    rawClockT::time_point last;
    std::thread receiver([&] {
        TestNetnsEnter enter(to);
        const int fd = enter.Entered() ? ForwardPacketSocket("eth0", FRAME_TYPE) : -1;
        failed = fd < 0;
        ready.store(true, std::memory_order_release);
        if (fd >= 0) {
            result->received = BatchCount(fd, senderDone, seconds, &last);
            close(fd);
        }
    });
    while (!ready.load(std::memory_order_acquire))
        std::this_thread::yield();
    const rawClockT::time_point start = rawClockT::now();
    std::thread sender([&] {
        TestNetnsEnter enter(from);
        const int fd = enter.Entered() && !failed ? ForwardPacketSocket("eth0", FRAME_TYPE) : -1;
        if (fd < 0)
            failed = true;
        else {
            result->sent = ForwardRawSend(fd, frame, sourceBase, limit, seconds, rate);
            close(fd);
        }
        senderDone.store(true, std::memory_order_release);
    });
    sender.join();
    receiver.join();
    result->seconds = std::chrono::duration<double>(last - start).count();
    return !failed && result->received > 0;
}
