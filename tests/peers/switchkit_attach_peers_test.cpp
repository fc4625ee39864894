// Port attachments on real interfaces, in the test's own namespaces: a host
// namespace behind a veth pair whose other end the attachment opens through
// a packet socket, and again a TAP the attachment makes in the host's
// namespace. A small responder on the attachment plays the switch port's
// station 198.18.x.2 (it answers ARP and ping, its answers queued and sent
// in a batch after each receive), so a ping from the host shows frames
// crossing both ways; the host's checksum and segmentation offloads, a
// tagged frame and the link following the interface are checked on the
// veth.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <linux/if_packet.h>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "switchkit_attach.h"
#include "test_netns.h"
#include "test_unit.h"

namespace {

using frameT = std::vector<uint8_t>;

constexpr uint8_t stationMac[6] = {0x02, 0x00, 0x00, 0x00, 0x5E, 0x02};
constexpr auto waitLimit = std::chrono::seconds(5);
constexpr char pythonPath[] = "/usr/bin/python3";

uint16_t Get16(const frameT &frame, size_t at)
{
    return static_cast<uint16_t>(frame[at] << 8 | frame[at + 1]);
}

void Put16(frameT *frame, size_t at, uint16_t value)
{
    (*frame)[at] = static_cast<uint8_t>(value >> 8);
    (*frame)[at + 1] = static_cast<uint8_t>(value);
}

uint32_t Sum(const frameT &frame, size_t at, size_t count)
{
    uint32_t sum = 0;
    for (size_t index = 0; index < count; ++index)
        sum += index % 2 == 0 ? frame[at + index] << 8 : frame[at + index];
    return sum;
}

uint16_t Fold(uint32_t sum)
{
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(sum);
}

// The station on the attachment: answers ARP for its address and echo
// requests to it; keeps every frame and link report.
class Station {
public:
    Station(uint8_t subnet) : address_{198, 18, subnet, 2} {}
    ~Station() { Stop(); }

    switchKitAttachHandlersT Handlers() { return {FrameTake, LinkTake, this}; }

    void Start(switchKitAttachmentT *attachment)
    {
        attachment_ = attachment;
        thread_ = std::thread([this] { Serve(); });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<frameT> Frames()
    {
        std::lock_guard<std::mutex> held(lock_);
        return frames_;
    }
    // Waits (bounded) until a frame satisfies the check; true when one did.
    template <typename checkT>
    bool FrameWait(checkT check)
    {
        return Until([&] {
            for (const frameT &frame : Frames())
                if (check(frame))
                    return true;
            return false;
        });
    }
    bool LinkWait(bool up)
    {
        return Until([&] {
            std::lock_guard<std::mutex> held(lock_);
            return !links_.empty() && links_.back() == up;
        });
    }
    bool LinkLast()
    {
        std::lock_guard<std::mutex> held(lock_);
        return !links_.empty() && links_.back();
    }

private:
    template <typename conditionT>
    static bool Until(conditionT condition)
    {
        return TestWaitUntil(condition, waitLimit, std::chrono::milliseconds(10));
    }

    static void FrameTake(void *context, const uint8_t *frame, uint32_t length)
    {
        auto *station = static_cast<Station *>(context);
        frameT taken(frame, frame + length);
        {
            std::lock_guard<std::mutex> held(station->lock_);
            station->frames_.push_back(taken);
        }
        station->Answer(taken);
    }
    static void LinkTake(void *context, bool up)
    {
        auto *station = static_cast<Station *>(context);
        std::lock_guard<std::mutex> held(station->lock_);
        station->links_.push_back(up);
    }

    bool ForUs(const frameT &frame, size_t at) const
    {
        return std::equal(address_, address_ + 4, frame.begin() + static_cast<long>(at));
    }

    void Answer(const frameT &frame)
    {
        if (frame.size() >= 42 && Get16(frame, 12) == 0x0806 && Get16(frame, 20) == 1 &&
            ForUs(frame, 38)) {
            frameT reply(42);
            std::copy(frame.begin() + 6, frame.begin() + 12, reply.begin());
            std::copy(stationMac, stationMac + 6, reply.begin() + 6);
            const uint8_t arpHeader[] = {0x08, 0x06, 0, 1, 0x08, 0, 6, 4, 0, 2};
            std::copy(std::begin(arpHeader), std::end(arpHeader), reply.begin() + 12);
            std::copy(stationMac, stationMac + 6, reply.begin() + 22);
            std::copy(address_, address_ + 4, reply.begin() + 28);
            std::copy(frame.begin() + 22, frame.begin() + 32, reply.begin() + 32);
            SwitchKitAttachQueue(attachment_, reply.data(), reply.size());
            return;
        }
        if (frame.size() < 42 || Get16(frame, 12) != 0x0800 || frame[23] != 1 || !ForUs(frame, 30))
            return;
        const size_t header = (frame[14] & 0x0F) * 4u;
        const size_t total = Get16(frame, 16);
        if (total > frame.size() - 14 || total < header + 8 || frame[14 + header] != 8)
            return;
        frameT reply(frame.begin(), frame.begin() + 14 + static_cast<long>(total));
        std::copy(frame.begin() + 6, frame.begin() + 12, reply.begin());
        std::copy(stationMac, stationMac + 6, reply.begin() + 6);
        std::copy(frame.begin() + 30, frame.begin() + 34, reply.begin() + 26);
        std::copy(frame.begin() + 26, frame.begin() + 30, reply.begin() + 30);
        const size_t icmp = 14 + header;
        reply[icmp] = 0;
        Put16(&reply, icmp + 2, 0);
        Put16(&reply, icmp + 2, static_cast<uint16_t>(~Fold(Sum(reply, icmp, total - header))));
        SwitchKitAttachQueue(attachment_, reply.data(), reply.size());
    }

    void Serve()
    {
        while (!stop_) {
            pollfd wait{SwitchKitAttachWaitFd(attachment_), POLLIN, 0};
            if (poll(&wait, 1, 20) == 1) {
                SwitchKitAttachReceive(attachment_, nullptr);
                SwitchKitAttachFlush(attachment_);
            }
        }
    }

    const uint8_t address_[4];
    switchKitAttachmentT *attachment_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<frameT> frames_;
    std::vector<bool> links_;
};

bool ArpRequest(const frameT &frame)
{
    return frame.size() >= 42 && Get16(frame, 12) == 0x0806 && Get16(frame, 20) == 1;
}

bool EchoRequest(const frameT &frame)
{
    return frame.size() >= 42 && Get16(frame, 12) == 0x0800 && frame[23] == 1 && frame[34] == 8;
}

// The veth case: the host in its namespace on eth0 (198.18.0.1), the
// switch side's end swp1 in another, opened by the attachment.
class SwitchKitAttachVethTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        host_ = std::make_unique<TestNetns>("h");
        switchSide_ = std::make_unique<TestNetns>("s");
        ASSERT_TRUE(host_->Made());
        ASSERT_TRUE(switchSide_->Made());
        veth_ = std::make_unique<TestVeth>(*host_, "eth0", *switchSide_, "swp1");
        const ::testing::AssertionResult made = veth_->Made();
        if (!made && std::string(made.message()).find("Unknown device type") != std::string::npos)
            GTEST_SKIP() << "this kernel has no veth pairs";
        ASSERT_TRUE(made);
        ASSERT_TRUE(host_->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
        ASSERT_TRUE(host_->AddressAdd("eth0", "198.18.0.1/24"));
        TestNetnsEnter enter(*switchSide_);
        ASSERT_TRUE(enter.Entered());
        std::string reason;
        ASSERT_EQ(SwitchKitAttachOpen("if:swp1", station_.Handlers(), &attachment_, &reason), GT_OK)
            << reason;
        station_.Start(attachment_);
    }
    void TearDown() override
    {
        station_.Stop();
        SwitchKitAttachClose(attachment_);
    }

    // Both ends of the veth carry frames up to 9,000 bytes.
    void JumboFramesAllow()
    {
        for (const TestNetns *ns : {host_.get(), switchSide_.get()})
            ASSERT_TRUE(ns->Run({"ip", "link", "set", ns == host_.get() ? "eth0" : "swp1", "mtu", "9000"}));
    }

    Station station_{0};
    std::unique_ptr<TestNetns> host_;
    std::unique_ptr<TestNetns> switchSide_;
    std::unique_ptr<TestVeth> veth_;
    switchKitAttachmentT *attachment_ = nullptr;
};

TEST_F(SwitchKitAttachVethTest, APingFromTheHostIsAnsweredThroughTheAttachment)
{
    EXPECT_TRUE(station_.LinkLast());
    std::string output;
    EXPECT_TRUE(host_->Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", "198.18.0.2"}, &output))
        << output;
    // The host's 42-byte request comes padded as on a wire.
    EXPECT_TRUE(station_.FrameWait([](const frameT &frame) {
        return ArpRequest(frame) && frame.size() == SWITCHKIT_ATTACH_FRAME_MIN;
    }));
    EXPECT_TRUE(station_.FrameWait(EchoRequest));
    const switchKitAttachCountersT counters = SwitchKitAttachCounters(attachment_);
    EXPECT_GE(counters.framesOut, 3u);
    EXPECT_EQ(counters.dropsIn, 0u);
}

// The host's UDP socket leaves its checksum to the veth's offload; the
// frame arrives with it completed.
TEST_F(SwitchKitAttachVethTest, AChecksumTheHostLeftToTheHardwareArrivesCompleted)
{
    ASSERT_TRUE(host_->Run({"bash", "-c", "echo offloaded > /dev/udp/198.18.0.2/9"}));
    auto udpToNine = [](const frameT &frame) {
        return frame.size() >= 42 && Get16(frame, 12) == 0x0800 && frame[23] == 17 &&
               Get16(frame, 36) == 9;
    };
    ASSERT_TRUE(station_.FrameWait(udpToNine));
    for (const frameT &frame : station_.Frames()) {
        if (!udpToNine(frame))
            continue;
        const size_t length = Get16(frame, 38);
        ASSERT_LE(34 + length, frame.size());
        EXPECT_NE(Get16(frame, 40), 0);
        EXPECT_EQ(
            Fold(Sum(frame, 26, 8) + 17 + static_cast<uint32_t>(length) + Sum(frame, 34, length)),
            0xFFFF);
    }
    EXPECT_GE(SwitchKitAttachCounters(attachment_).checksumsCompleted, 1u);
}

// The host's UDP socket hands its veth super-frames for the hardware to
// cut into datagrams (UDP_SEGMENT): one of 4,500 bytes in datagrams of
// 1,000, which comes through the socket's queue, and one of 1,200 in
// datagrams of 400, small enough for a ring slot. Each arrives as its
// datagrams, each with its own length and checksums that hold, their
// payloads the one sent in order.
TEST_F(SwitchKitAttachVethTest, AHostsSuperFramesArriveAsWireSizeDatagrams)
{
    struct caseT {
        size_t sent;
        size_t segment;
        uint16_t port;
    };
    const caseT cases[] = {{4500, 1000, 9}, {1200, 400, 10}};
    uint64_t segmented = 0;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.sent);
        const std::string script =
            "import socket\n"
            "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
            "s.setsockopt(socket.SOL_UDP, 103, " + std::to_string(c.segment) + ")  # UDP_SEGMENT\n"
            "s.sendto(bytes(k % 251 for k in range(" + std::to_string(c.sent) + ")), ('198.18.0.2', " +
            std::to_string(c.port) + "))\n";
        std::string output;
        ASSERT_TRUE(host_->Run({pythonPath, "-c", script}, &output)) << output;
        auto udpToPort = [&](const frameT &frame) {
            return frame.size() >= 42 && Get16(frame, 12) == 0x0800 && frame[23] == 17 && Get16(frame, 36) == c.port;
        };
        const size_t expected = (c.sent + c.segment - 1) / c.segment;
        ASSERT_TRUE(TestWaitUntil(
            [&] {
                const std::vector<frameT> frames = station_.Frames();
                return static_cast<size_t>(std::count_if(frames.begin(), frames.end(), udpToPort)) >= expected;
            },
            waitLimit, std::chrono::milliseconds(10)));
        frameT payload;
        for (const frameT &frame : station_.Frames()) {
            if (!udpToPort(frame))
                continue;
            const size_t length = Get16(frame, 38);
            ASSERT_LE(34 + length, frame.size());
            EXPECT_LE(length, 8 + c.segment);
            EXPECT_EQ(Get16(frame, 16), 20 + length);
            EXPECT_EQ(Fold(Sum(frame, 14, 20)), 0xFFFF);
            EXPECT_EQ(Fold(Sum(frame, 26, 8) + 17 + static_cast<uint32_t>(length) + Sum(frame, 34, length)), 0xFFFF);
            payload.insert(payload.end(), frame.begin() + 42, frame.begin() + 34 + static_cast<long>(length));
        }
        ASSERT_EQ(payload.size(), c.sent);
        for (size_t k = 0; k < c.sent; ++k)
            ASSERT_EQ(payload[k], k % 251) << k;
        EXPECT_EQ(SwitchKitAttachCounters(attachment_).segmented, ++segmented);
    }
    EXPECT_EQ(SwitchKitAttachCounters(attachment_).dropsIn, 0u);
}

TEST_F(SwitchKitAttachVethTest, ATaggedFrameKeepsItsTag)
{
    if (!host_->Run({pythonPath, "-c", "import scapy.all"}))
        GTEST_SKIP() << "needs scapy (python3-scapy) to send a tagged frame";
    const std::string script =
        "from scapy.all import Ether, Dot1Q, IP, UDP, sendp\n"
        "sendp(Ether(src='02:00:00:00:5e:01', dst='02:00:00:00:5e:02')/Dot1Q(vlan=10, prio=3)/"
        "IP(src='198.18.0.1', dst='198.18.0.2')/UDP(sport=7, dport=7)/b'tagged', "
        "iface='eth0', verbose=False)\n";
    std::string output;
    ASSERT_TRUE(host_->Run({pythonPath, "-c", script}, &output, std::chrono::seconds(20)))
        << output;
    EXPECT_TRUE(station_.FrameWait([](const frameT &frame) {
        return frame.size() >= 18 && Get16(frame, 12) == 0x8100 && Get16(frame, 14) == 0x600A &&
               Get16(frame, 16) == 0x0800;
    }));
    EXPECT_GE(SwitchKitAttachCounters(attachment_).tagsRestored, 1u);
}

// A burst of raw frames of every size up to a jumbo one, numbered: each
// arrives whole and in the order sent, those too large for a receive-ring
// slot among them, across many turns of the ring.
TEST_F(SwitchKitAttachVethTest, FramesOfEverySizeArriveWholeAndInOrder)
{
    constexpr uint32_t FRAMES = 3000;
    ASSERT_NO_FATAL_FAILURE(JumboFramesAllow());
    const std::string script =
        "import socket, struct\n"
        "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
        "s.bind(('eth0', 0))\n"
        "sizes = (60, 1514, 2100, 9014)\n"
        "for i in range(" + std::to_string(FRAMES) + "):\n"
        "    n = sizes[i % 4]\n"
        "    head = bytes.fromhex('02000000' + '5e02' + '02000000' + '5e01') + b'\\x88\\xb5' + struct.pack('>I', i)\n"
        "    s.send(head + bytes((i + k) & 0xFF for k in range(n - len(head))))\n";
    std::string output;
    ASSERT_TRUE(host_->Run({pythonPath, "-c", script}, &output, std::chrono::seconds(60))) << output;
    auto numbered = [](const frameT &frame) { return frame.size() >= 18 && Get16(frame, 12) == 0x88B5; };
    auto count = [&] {
        const std::vector<frameT> frames = station_.Frames();
        return std::count_if(frames.begin(), frames.end(), numbered);
    };
    TestWaitUntil([&] { return count() >= FRAMES; }, waitLimit, std::chrono::milliseconds(50));
    constexpr size_t SIZES[] = {60, 1514, 2100, 9014};
    uint32_t next = 0;
    for (const frameT &frame : station_.Frames()) {
        if (!numbered(frame))
            continue;
        const uint32_t number = uint32_t(Get16(frame, 14)) << 16 | Get16(frame, 16);
        ASSERT_EQ(number, next) << "out of order or lost";
        ASSERT_EQ(frame.size(), SIZES[number % 4]) << "frame " << number;
        for (size_t k = 18; k < frame.size(); k += 97)
            ASSERT_EQ(frame[k], uint8_t(number + k - 18)) << "frame " << number << " byte " << k;
        ++next;
    }
    EXPECT_EQ(next, FRAMES);
    EXPECT_EQ(SwitchKitAttachCounters(attachment_).dropsIn, 0u);
}

// Frames of three flows (source addresses) queued to the attachment's
// sender threads, flushed now and then from the test's thread while the
// station's thread flushes too, all reach the host whole, each flow's in
// the order queued: those too large for a queue slot among them, and more
// than a queue holds at once, so a full queue holds its queuer back rather
// than losing frames.
TEST_F(SwitchKitAttachVethTest, TheSenderThreadsSendEveryFrameWholeAndEachFlowInOrder)
{
    constexpr uint32_t FRAMES = 2000;
    constexpr uint32_t FLOWS = 3;
    constexpr uint32_t SIZES[] = {60, 1514, 2100, 9014};
    constexpr uint16_t ETHERTYPE = 0x88B5;
    ASSERT_NO_FATAL_FAILURE(JumboFramesAllow());
    struct closerT {
        int fd = -1;
        ~closerT()
        {
            if (fd >= 0)
                close(fd);
        }
    } receiver;
    int fd = -1;
    {
        TestNetnsEnter enter(*host_);
        ASSERT_TRUE(enter.Entered());
        fd = receiver.fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETHERTYPE));
        ASSERT_GE(fd, 0);
        sockaddr_ll local{};
        local.sll_family = AF_PACKET;
        local.sll_protocol = htons(ETHERTYPE);
        local.sll_ifindex = static_cast<int>(if_nametoindex("eth0"));
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local), 0);
        const int bytes = 64 << 20;
        ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes), 0);
    }
    ASSERT_EQ(SwitchKitAttachSenderStart(attachment_), GT_OK);
    frameT frame(SIZES[3]);
    for (uint32_t i = 0; i < FRAMES; ++i) {
        const uint8_t flow = static_cast<uint8_t>(0x10 + i % FLOWS);
        const uint8_t head[] = {0x02, 0, 0, 0, 0x5E, 0x01, 0x02, 0, 0, 0, 0x5E, flow, 0x88, 0xB5};
        std::copy(std::begin(head), std::end(head), frame.begin());
        Put16(&frame, 14, static_cast<uint16_t>(i >> 16));
        Put16(&frame, 16, static_cast<uint16_t>(i));
        for (size_t k = 18; k < SIZES[i % 4]; ++k)
            frame[k] = static_cast<uint8_t>(i + k);
        ASSERT_EQ(SwitchKitAttachQueue(attachment_, frame.data(), SIZES[i % 4]), GT_OK);
        if (i % 50 == 49)
            SwitchKitAttachFlush(attachment_);
    }
    SwitchKitAttachFlush(attachment_);
    uint32_t taken = 0;
    uint32_t next[FLOWS] = {0, 1, 2};
    std::vector<uint8_t> got(SIZES[3] + 64);
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (taken < FRAMES && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 100) != 1)
            continue;
        const ssize_t length = recv(fd, got.data(), got.size(), 0);
        ASSERT_GE(length, 18);
        const uint32_t number = uint32_t(got[14]) << 24 | uint32_t(got[15]) << 16 |
                                uint32_t(got[16]) << 8 | got[17];
        const uint32_t flow = got[11] - 0x10u;
        ASSERT_LT(flow, FLOWS);
        ASSERT_EQ(number, next[flow]) << "flow " << flow << " out of order or lost";
        ASSERT_EQ(static_cast<uint32_t>(length), SIZES[number % 4]) << "frame " << number;
        for (size_t k = 18; k < static_cast<size_t>(length); k += 97)
            ASSERT_EQ(got[k], static_cast<uint8_t>(number + k)) << "frame " << number << " byte " << k;
        next[flow] += FLOWS;
        ++taken;
    }
    EXPECT_EQ(taken, FRAMES);
    EXPECT_EQ(SwitchKitAttachCounters(attachment_).dropsOut, 0u);
}

// Taking the interface down leaves an error pending on its socket until a
// call takes it: the first send after the interface came back still
// leaves; while it is down nothing keeps its owner waking once it read
// what waited; and a frame too large for a ring slot, waiting on the
// socket's queue across a down and up, arrives once, whole, and is not
// counted as a drop. The test reads the attachment itself, the station's
// thread stopped, so no other read takes the error first.
TEST_F(SwitchKitAttachVethTest, AnInterfaceDownAndUpLosesNoFrameAndLeavesNothingPending)
{
    station_.Stop();
    const int fd = SwitchKitAttachFramesFd(attachment_);
    auto readable = [fd] {
        pollfd wait{fd, POLLIN, 0};
        return poll(&wait, 1, 0) == 1;
    };

    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, false), GT_OK);
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, true), GT_OK);
    frameT out(SWITCHKIT_ATTACH_FRAME_MIN);
    std::copy(stationMac, stationMac + 6, out.begin() + 6);
    Put16(&out, 12, 0x88B5);
    EXPECT_EQ(SwitchKitAttachSend(attachment_, out.data(), uint32_t(out.size())), GT_OK);

    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, false), GT_OK);
    EXPECT_EQ(SwitchKitAttachFramesReceive(attachment_, SWITCHKIT_ATTACH_RECEIVE_BUDGET), 0u);
    EXPECT_FALSE(readable()) << "the socket still wakes its owner";
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, true), GT_OK);

    ASSERT_NO_FATAL_FAILURE(JumboFramesAllow());
    const std::string script =
        "import socket\n"
        "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
        "s.bind(('eth0', 0))\n"
        "s.send(bytes.fromhex('020000005e02020000005e0188b5') + bytes(2086))\n";
    std::string output;
    ASSERT_TRUE(host_->Run({pythonPath, "-c", script}, &output, std::chrono::seconds(20))) << output;
    TestWaitUntil(readable, waitLimit, std::chrono::milliseconds(10));
    ASSERT_TRUE(readable()) << "the frame did not come";
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, false), GT_OK);
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, true), GT_OK);
    // The kernel marks the frame's slot a moment after it queued the copy.
    TestWaitUntil(
        [&] {
            SwitchKitAttachFramesReceive(attachment_, SWITCHKIT_ATTACH_RECEIVE_BUDGET);
            return !station_.Frames().empty();
        },
        waitLimit, std::chrono::milliseconds(10));
    const std::vector<frameT> frames = station_.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 2100u);
    EXPECT_EQ(SwitchKitAttachCounters(attachment_).dropsIn, 0u);
    EXPECT_EQ(SwitchKitAttachFramesReceive(attachment_, SWITCHKIT_ATTACH_RECEIVE_BUDGET), 0u);
    EXPECT_FALSE(readable()) << "the socket still wakes its owner";
}

TEST_F(SwitchKitAttachVethTest, TheLinkFollowsTheInterface)
{
    ASSERT_TRUE(station_.LinkLast());
    ASSERT_TRUE(host_->Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(station_.LinkWait(false));
    EXPECT_FALSE(SwitchKitAttachLinkUp(attachment_));
    ASSERT_TRUE(host_->Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(station_.LinkWait(true));
    EXPECT_TRUE(SwitchKitAttachLinkUp(attachment_));
    // Frames flow again once the link is back.
    std::string output;
    EXPECT_TRUE(host_->Run({"ping", "-c", "1", "-W", "2", "198.18.0.2"}, &output)) << output;
}

// The carrier the attachment sets is the host's: its end of the veth
// loses the carrier while the switch side's end is down.
TEST_F(SwitchKitAttachVethTest, TheHostsCarrierFollowsTheCarrierSet)
{
    ASSERT_TRUE(station_.LinkLast());
    const auto carrier = [this] {
        std::string out;
        host_->Run({"cat", "/sys/class/net/eth0/carrier"}, &out);
        return out.substr(0, 1);
    };
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, false), GT_OK);
    EXPECT_TRUE(station_.LinkWait(false));
    EXPECT_EQ(carrier(), "0");
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, false), GT_OK) << "already down";
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, true), GT_OK);
    EXPECT_TRUE(station_.LinkWait(true));
    EXPECT_EQ(carrier(), "1");
    std::string output;
    EXPECT_TRUE(host_->Run({"ping", "-c", "1", "-W", "2", "198.18.0.2"}, &output)) << output;
}

// The TAP case: the attachment makes the TAP qtap0 in the host's
// namespace, which gives it 198.18.1.1.
class SwitchKitAttachTapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        if (access("/dev/net/tun", R_OK | W_OK) != 0)
            GTEST_SKIP() << "needs /dev/net/tun";
        host_ = std::make_unique<TestNetns>("t");
        ASSERT_TRUE(host_->Made());
        {
            TestNetnsEnter enter(*host_);
            ASSERT_TRUE(enter.Entered());
            std::string reason;
            ASSERT_EQ(SwitchKitAttachOpen("tap:qtap0", station_.Handlers(), &attachment_, &reason),
                      GT_OK)
                << reason;
        }
        station_.Start(attachment_);
        ASSERT_TRUE(host_->Run({"sysctl", "-qw", "net.ipv6.conf.qtap0.disable_ipv6=1"}));
        ASSERT_TRUE(host_->AddressAdd("qtap0", "198.18.1.1/24"));
    }
    void TearDown() override
    {
        station_.Stop();
        SwitchKitAttachClose(attachment_);
    }

    Station station_{1};
    std::unique_ptr<TestNetns> host_;
    switchKitAttachmentT *attachment_ = nullptr;
};

TEST_F(SwitchKitAttachTapTest, FramesCrossAndTheLinkFollowsTheTap)
{
    EXPECT_TRUE(station_.LinkWait(true));
    std::string output;
    EXPECT_TRUE(host_->Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", "198.18.1.2"}, &output))
        << output;
    EXPECT_TRUE(station_.FrameWait(ArpRequest));
    EXPECT_TRUE(station_.FrameWait(EchoRequest));

    ASSERT_TRUE(host_->Run({"ip", "link", "set", "qtap0", "down"}));
    EXPECT_TRUE(station_.LinkWait(false));
    ASSERT_TRUE(host_->Run({"ip", "link", "set", "qtap0", "up"}));
    EXPECT_TRUE(station_.LinkWait(true));
    // The carrier the attachment sets is the TAP's, which the link follows.
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, false), GT_OK);
    EXPECT_TRUE(station_.LinkWait(false));
    ASSERT_EQ(SwitchKitAttachCarrierSet(attachment_, true), GT_OK);
    EXPECT_TRUE(station_.LinkWait(true));
}

}  // namespace
