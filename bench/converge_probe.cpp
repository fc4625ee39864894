// The 1 ms probe: a sender thread in one host's namespace on an absolute
// schedule and a receiver thread in the other's marking each number seen.
#include "converge_probe.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint16_t PROBE_PORT = 40960;
// The last datagrams that show whether traffic flowed again by the end.
constexpr uint32_t TAIL = 100;

int UdpSocket(const TestNetns &ns, bool bound)
{
    TestNetnsEnter inside(ns);
    if (!inside.Entered())
        return -1;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || !bound)
        return fd;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(PROBE_PORT);
    timeval wait{0, 100000};
    if (bind(fd, reinterpret_cast<sockaddr *>(&any), sizeof any) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void AddMilliseconds(timespec *at, uint32_t milliseconds)
{
    at->tv_nsec += static_cast<long>(milliseconds) * 1000000L;
    at->tv_sec += at->tv_nsec / 1000000000L;
    at->tv_nsec %= 1000000000L;
}

}  // namespace

bool ConvergeProbeRun(const TestNetns &from, const TestNetns &to, const std::string &toAddress, uint32_t count,
                      std::chrono::milliseconds eventAfter, const std::function<bool()> &event,
                      convergeProbeT *result)
{
    *result = convergeProbeT{};
    const int sender = UdpSocket(from, false);
    const int receiver = UdpSocket(to, true);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(PROBE_PORT);
    if (sender < 0 || receiver < 0 || inet_pton(AF_INET, toAddress.c_str(), &target.sin_addr) != 1) {
        if (sender >= 0)
            close(sender);
        if (receiver >= 0)
            close(receiver);
        return false;
    }
    std::vector<uint8_t> seen(count, 0);
    std::atomic<bool> sending{true};
    std::thread receive([&]() {
        // Until a quiet receive after the last datagram went.
        for (;;) {
            uint32_t number = 0;
            const ssize_t got = recv(receiver, &number, sizeof number, 0);
            if (got == sizeof number && number < count)
                seen[number] = 1;
            else if (got < 0 && !sending)
                return;
        }
    });
    std::thread send([&]() {
        timespec at{};
        clock_gettime(CLOCK_MONOTONIC, &at);
        for (uint32_t number = 0; number < count; ++number) {
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
            sendto(sender, &number, sizeof number, 0, reinterpret_cast<sockaddr *>(&target), sizeof target);
            AddMilliseconds(&at, 1);
        }
    });
    std::this_thread::sleep_for(eventAfter);
    const bool happened = event();
    send.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sending = false;
    receive.join();
    close(sender);
    close(receiver);
    result->sent = count;
    uint32_t run = 0;
    bool any = false;
    for (uint32_t number = 0; number < count; ++number) {
        if (seen[number]) {
            ++result->received;
            if (any && run > result->longestGap)
                result->longestGap = run;
            any = true;
            run = 0;
        } else {
            ++run;
        }
        if (seen[number] && number + TAIL >= count)
            result->flowing = true;
    }
    return happened;
}
