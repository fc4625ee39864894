// UDP blasts between two namespaces (batched sends and receives,
// bounded in count and time).
#include "switchkit_blast.h"

#include "batch_count.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using clockT = std::chrono::steady_clock;

constexpr uint16_t UDP_PORT = 9000;
// 14 Ethernet + 20 IP + 8 UDP + payload + 4 FCS bytes on the wire.
constexpr size_t FRAME_OVERHEAD = 46;
constexpr size_t BATCH = 64;
constexpr uint64_t SEND_LIMIT = 4'000'000;
constexpr auto SEND_TIME = std::chrono::seconds(2);

// A sender: frames in batches until its count or the time is up.
uint64_t send(int fd, uint64_t limit, size_t payloadBytes)
{
    std::vector<uint8_t> payload(payloadBytes);
    std::array<iovec, BATCH> vectors{};
    std::array<mmsghdr, BATCH> messages{};
    for (size_t i = 0; i < BATCH; i++) {
        vectors[i] = {payload.data(), payload.size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    uint64_t sent = 0;
    const auto end = clockT::now() + SEND_TIME;
    while (sent < limit && clockT::now() < end) {
        const int done = sendmmsg(fd, messages.data(), BATCH, 0);
        if (done > 0)
            sent += static_cast<uint64_t>(done);
    }
    return sent;
}

sockaddr_in addressOf(const char *address)
{
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(UDP_PORT);
    inet_pton(AF_INET, address, &at.sin_addr);
    return at;
}

// Long enough for a querier's general query to be answered (10 s at most).
constexpr auto JOIN_WAIT = std::chrono::seconds(12);
constexpr auto JOIN_POLL = std::chrono::milliseconds(50);

// The group on the namespace's eth0 (the calling thread is in it).
ip_mreqn groupOn(const char *group)
{
    ip_mreqn request{};
    inet_pton(AF_INET, group, &request.imr_multiaddr);
    request.imr_ifindex = static_cast<int>(if_nametoindex("eth0"));
    return request;
}

bool joinedWithin(const std::function<bool()> &joined)
{
    for (const auto end = clockT::now() + JOIN_WAIT; clockT::now() < end;) {
        if (joined())
            return true;
        std::this_thread::sleep_for(JOIN_POLL);
    }
    return false;
}

}  // namespace

bool SwitchKitBlast(const TestNetns &from, const TestNetns &to, const char *address, uint32_t senders,
                    switchKitBlastT *result, uint32_t frameBytes)
{
    if (frameBytes < SWITCHKIT_BLAST_FRAME_MIN || frameBytes > SWITCHKIT_BLAST_FRAME_MAX)
        return false;
    const size_t payloadBytes = frameBytes - FRAME_OVERHEAD;
    std::atomic<bool> ready{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> senderDone{false};
    clockT::time_point start;
    clockT::time_point last;
    std::thread receiver([&] {
        TestNetnsEnter enter(to);
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int size = 64 << 20;
        const sockaddr_in at = addressOf(address);
        if (!enter.Entered() || fd < 0 || setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0 ||
            bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0)
            failed = true;
        ready.store(true, std::memory_order_release);
        if (!failed)
            result->received = BatchCount(fd, senderDone, std::chrono::duration<double>(SEND_TIME).count(), &last);
        if (fd >= 0)
            close(fd);
    });
    while (!ready.load(std::memory_order_acquire))
        std::this_thread::yield();
    std::atomic<uint32_t> sending{senders};
    std::atomic<uint64_t> sent{0};
    start = clockT::now();
    std::vector<std::thread> threads;
    for (uint32_t n = 0; n < senders; n++)
        threads.emplace_back([&] {
            TestNetnsEnter enter(from);
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const sockaddr_in target = addressOf(address);
            if (failed || !enter.Entered() || fd < 0 ||
                connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0)
                failed = true;
            else
                sent += send(fd, SEND_LIMIT / senders, payloadBytes);
            if (fd >= 0)
                close(fd);
            if (sending.fetch_sub(1) == 1)
                senderDone.store(true, std::memory_order_release);
        });
    for (std::thread &thread : threads)
        thread.join();
    receiver.join();
    result->sent = sent;
    result->seconds = std::chrono::duration<double>(last - start).count();
    return !failed && result->received > 0;
}

double SwitchKitBlastMeasure(benchmark::State &state, const TestNetns &from, const TestNetns &to,
                             const char *address, uint32_t senders)
{
    switchKitBlastT result;
    for (auto _ : state) {
        if (!SwitchKitBlast(from, to, address, senders, &result)) {
            state.SkipWithError("no frames arrived");
            return 0;
        }
        state.SetIterationTime(result.seconds);
    }
    const double rate = double(result.received) / result.seconds;
    state.counters["frames_per_s"] = rate;
    state.counters["sent_per_s"] = double(result.sent) / result.seconds;
    state.counters["lost_pct"] = 100.0 * double(result.sent - result.received) / double(result.sent);
    return rate;
}

bool SwitchKitBlastGroup(const TestNetns &from, const std::vector<const TestNetns *> &to, const char *group,
                         const std::function<bool()> &joined, switchKitBlastT *result)
{
    const size_t payloadBytes = SWITCHKIT_BLAST_FRAME_MIN - FRAME_OVERHEAD;
    std::atomic<uint32_t> ready{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> senderDone{false};
    std::atomic<uint64_t> received{0};
    std::vector<clockT::time_point> lasts(to.size());
    std::vector<std::thread> receivers;
    for (size_t k = 0; k < to.size(); k++)
        receivers.emplace_back([&, k] {
            TestNetnsEnter enter(*to[k]);
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const int size = 64 << 20;
            const sockaddr_in at = addressOf("0.0.0.0");
            const ip_mreqn request = groupOn(group);
            if (!enter.Entered() || fd < 0 || setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0 ||
                bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 ||
                setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0)
                failed = true;
            ready.fetch_add(1, std::memory_order_release);
            if (!failed)
                received += BatchCount(fd, senderDone, std::chrono::duration<double>(SEND_TIME).count(), &lasts[k]);
            if (fd >= 0)
                close(fd);
        });
    while (ready.load(std::memory_order_acquire) < to.size())
        std::this_thread::yield();
    if (!failed && !joinedWithin(joined))
        failed = true;
    const clockT::time_point start = clockT::now();
    std::thread sender([&] {
        TestNetnsEnter enter(from);
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = addressOf(group);
        const ip_mreqn out = groupOn(group);
        if (failed || !enter.Entered() || fd < 0 ||
            setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &out, sizeof out) != 0 ||
            connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0)
            failed = true;
        else
            result->sent = send(fd, SEND_LIMIT, payloadBytes);
        if (fd >= 0)
            close(fd);
        senderDone.store(true, std::memory_order_release);
    });
    sender.join();
    for (std::thread &thread : receivers)
        thread.join();
    clockT::time_point last = start;
    for (const clockT::time_point &at : lasts)
        last = std::max(last, at);
    result->received = received;
    result->seconds = std::chrono::duration<double>(last - start).count();
    return !failed && result->received > 0;
}
