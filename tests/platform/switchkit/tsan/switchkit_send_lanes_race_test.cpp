// A packet port's send lanes under ThreadSanitizer: two threads queue and
// flush frames of eight flows at once (four each, frames too large for a
// queue slot among them) while the lanes' senders send them, so flows
// take, keep and leave lanes under both queuers and the senders. Every
// frame reaches the host behind the veth whole, each flow's in the order
// it was queued, and nothing is counted as lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <linux/if_packet.h>
#include <memory>
#include <net/if.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "switchkit_attach.h"
#include "test_netns.h"

namespace {

constexpr uint16_t ETHERTYPE = 0x88B5;
constexpr uint32_t QUEUERS = 2;
constexpr uint32_t FLOWS_EACH = 4;
constexpr uint32_t FRAMES_EACH = 3000;
constexpr uint32_t FLUSH_EVERY = 24;
constexpr uint32_t LARGE_EVERY = 97;    // a frame larger than a queue slot
constexpr uint32_t LARGE_BYTES = 2100;
constexpr uint32_t SMALL_BYTES = 60;
constexpr auto WAIT_LIMIT = std::chrono::seconds(10);

struct socketT {
    int fd = -1;
    ~socketT()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Joins its threads when it goes, a failed check's early return included.
struct threadsT {
    std::vector<std::thread> threads;
    ~threadsT()
    {
        for (std::thread &thread : threads)
            if (thread.joinable())
                thread.join();
    }
};

void Ignore(void *, const uint8_t *, uint32_t) {}
void IgnoreLink(void *, bool) {}

// Frame `number` of flow `flow`: the flow in the source address, its
// number behind the type, the bytes after it a function of both.
std::vector<uint8_t> FrameOf(uint32_t flow, uint32_t number)
{
    std::vector<uint8_t> frame(number % LARGE_EVERY == LARGE_EVERY - 1 ? LARGE_BYTES : SMALL_BYTES);
    const uint8_t head[] = {0x02, 0, 0, 0, 0x5E, 0x01, 0x02, 0, 0, 0, 0x5E, uint8_t(0x20 + flow), 0x88, 0xB5};
    std::copy(std::begin(head), std::end(head), frame.begin());
    for (int shift = 24, at = 14; shift >= 0; shift -= 8, ++at)
        frame[at] = uint8_t(number >> shift);
    for (size_t k = 18; k < frame.size(); ++k)
        frame[k] = uint8_t(number + flow + k);
    return frame;
}

TEST(SwitchKitSendLanesRace, TwoQueuersAndTheSendersShareTheLanesAndEachFlowKeepsItsOrder)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    TestNetns host("h");
    TestNetns switchSide("s");
    ASSERT_TRUE(host.Made());
    ASSERT_TRUE(switchSide.Made());
    TestVeth veth(host, "eth0", switchSide, "swp1");
    ASSERT_TRUE(veth.Made());
    ASSERT_TRUE(host.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
    ASSERT_TRUE(host.Run({"ip", "link", "set", "eth0", "mtu", "9000"}));
    ASSERT_TRUE(switchSide.Run({"ip", "link", "set", "swp1", "mtu", "9000"}));
    socketT receiver;
    {
        TestNetnsEnter enter(host);
        ASSERT_TRUE(enter.Entered());
        receiver.fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETHERTYPE));
        ASSERT_GE(receiver.fd, 0);
        sockaddr_ll local{};
        local.sll_family = AF_PACKET;
        local.sll_protocol = htons(ETHERTYPE);
        local.sll_ifindex = static_cast<int>(if_nametoindex("eth0"));
        ASSERT_EQ(bind(receiver.fd, reinterpret_cast<sockaddr *>(&local), sizeof local), 0);
        const int bytes = 64 << 20;
        ASSERT_EQ(setsockopt(receiver.fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes), 0);
    }
    switchKitAttachmentT *attachment = nullptr;
    {
        TestNetnsEnter enter(switchSide);
        ASSERT_TRUE(enter.Entered());
        std::string reason;
        ASSERT_EQ(SwitchKitAttachOpen("if:swp1", {Ignore, IgnoreLink, nullptr}, &attachment, &reason), GT_OK)
            << reason;
    }
    std::unique_ptr<switchKitAttachmentT, void (*)(switchKitAttachmentT *)> closer(attachment,
                                                                                  SwitchKitAttachClose);
    ASSERT_EQ(SwitchKitAttachSenderStart(attachment), GT_OK);

    threadsT queuers;
    for (uint32_t q = 0; q < QUEUERS; ++q)
        queuers.threads.emplace_back([attachment, q] {
            for (uint32_t number = 0; number < FRAMES_EACH; ++number) {
                const uint32_t flow = q * FLOWS_EACH + number % FLOWS_EACH;
                const std::vector<uint8_t> frame = FrameOf(flow, number);
                SwitchKitAttachQueue(attachment, frame.data(), static_cast<uint32_t>(frame.size()));
                if (number % FLUSH_EVERY == FLUSH_EVERY - 1)
                    SwitchKitAttachFlush(attachment);
            }
            SwitchKitAttachFlush(attachment);
        });

    constexpr uint32_t FLOWS = QUEUERS * FLOWS_EACH;
    std::array<uint32_t, FLOWS> next{};
    for (uint32_t flow = 0; flow < FLOWS; ++flow)
        next[flow] = flow % FLOWS_EACH;
    uint32_t taken = 0;
    std::vector<uint8_t> got(LARGE_BYTES + 64);
    const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (taken < QUEUERS * FRAMES_EACH && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{receiver.fd, POLLIN, 0};
        if (poll(&wait, 1, 100) != 1)
            continue;
        const ssize_t length = recv(receiver.fd, got.data(), got.size(), 0);
        ASSERT_GE(length, 18);
        const uint32_t flow = got[11] - 0x20u;
        ASSERT_LT(flow, FLOWS);
        const uint32_t number =
            uint32_t(got[14]) << 24 | uint32_t(got[15]) << 16 | uint32_t(got[16]) << 8 | got[17];
        ASSERT_EQ(number, next[flow]) << "flow " << flow << " out of order or lost";
        const std::vector<uint8_t> sent = FrameOf(flow, number);
        ASSERT_EQ(static_cast<size_t>(length), sent.size()) << "flow " << flow << " frame " << number;
        ASSERT_TRUE(std::equal(sent.begin(), sent.end(), got.begin()))
            << "flow " << flow << " frame " << number;
        next[flow] += FLOWS_EACH;
        ++taken;
    }
    for (std::thread &queuer : queuers.threads)
        queuer.join();
    EXPECT_EQ(taken, QUEUERS * FRAMES_EACH);
    EXPECT_EQ(SwitchKitAttachCounters(attachment).dropsOut, 0u);
}

}  // namespace
