// The switch-chip model as a switch between real hosts: four hosts in
// their own namespaces behind veth pairs whose switch ends are ports 0.1,
// 1.2, 0.5 and 1.7 of board 255 (so frames between h1 and h2 cross the
// fabric), the model on its threads, set up through kit calls as the chip
// layer leaves it after start-up (VLAN 1 untagged on every port,
// forwarding, learning on) and VLAN 10 tagged on h3's and h4's ports.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>

#include <vector>

#include "switchkit_model.h"
#include "switchkit_peers_kit.h"
#include "test_netns.h"

namespace {

constexpr char PYTHON[] = "/usr/bin/python3";

// The hosts: their namespace tags, addresses and switch ports.
struct hostT {
    const char *tag;
    const char *address;
    uint8_t device;
    uint8_t port;
};
constexpr std::array<hostT, 4> HOSTS = {{{"m1", "198.18.1.1/24", 0, 1},
                                         {"m2", "198.18.1.2/24", 1, 2},
                                         {"m3", "198.18.1.3/24", 0, 5},
                                         {"m4", "198.18.1.4/24", 1, 7}}};

// Waits (bounded) until a capture says it listens: tcpdump says so once
// its filter is on the socket, so it sees what is sent next (a frame that
// comes while the filter is put on may be dropped with the socket's queue).
bool CaptureListening(TestProcess &capture)
{
    return capture.WaitForOutput("listening on", std::chrono::seconds(10));
}

class SwitchKitModelPeersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        switchSide_ = std::make_unique<TestNetns>("ms");
        ASSERT_TRUE(switchSide_->Made());
        for (const hostT &host : HOSTS) {
            hosts_.push_back(std::make_unique<TestNetns>(host.tag));
            ASSERT_TRUE(hosts_.back()->Made());
            const std::string end = std::string("sw") + host.tag;
            veths_.push_back(std::make_unique<TestVeth>(*hosts_.back(), "eth0", *switchSide_, end));
            const ::testing::AssertionResult made = veths_.back()->Made();
            if (!made && std::string(made.message()).find("Unknown device type") != std::string::npos)
                GTEST_SKIP() << "this kernel has no veth pairs";
            ASSERT_TRUE(made);
            ASSERT_TRUE(hosts_.back()->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
            // Segments no larger than a frame: the model switches frames,
            // it does not segment.
            ASSERT_TRUE(hosts_.back()->Run({"ip", "link", "set", "eth0", "gso_max_size", "1500"}));
            ASSERT_TRUE(hosts_.back()->AddressAdd("eth0", host.address));
        }
        ASSERT_EQ(SwitchKitModelCreate(255), GT_OK);
        ASSERT_TRUE(SwitchKitPeersPostInitialisation(
            {{HOSTS[2].device, HOSTS[2].port}, {HOSTS[3].device, HOSTS[3].port}}));
        TestNetnsEnter enter(*switchSide_);
        ASSERT_TRUE(enter.Entered());
        for (const hostT &host : HOSTS) {
            std::string reason;
            ASSERT_EQ(SwitchKitModelPortAttach(host.device, host.port,
                                               std::string("if:sw") + host.tag, &reason),
                      GT_OK)
                << reason;
        }
        ASSERT_EQ(SwitchKitModelThreadsStart(), GT_OK);
    }
    void TearDown() override { SwitchKitModelCreate(255); }

    TestNetns &Host(size_t index) { return *hosts_[index]; }

    std::unique_ptr<TestNetns> switchSide_;
    std::vector<std::unique_ptr<TestNetns>> hosts_;
    std::vector<std::unique_ptr<TestVeth>> veths_;
};

TEST_F(SwitchKitModelPeersTest, HostsPingEachOtherAcrossTheFabricAndTheLinkFollowsTheHost)
{
    std::string output;
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.2"}, &output)) << output;
    EXPECT_TRUE(Host(1).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.1"}, &output)) << output;

    EXPECT_TRUE(SwitchKitPeersLinkBecomes({1, 2}, 1));
    ASSERT_TRUE(Host(1).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(SwitchKitPeersLinkBecomes({1, 2}, 0));
    ASSERT_TRUE(Host(1).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(SwitchKitPeersLinkBecomes({1, 2}, 1));
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "1", "-W", "3", "198.18.1.2"}, &output)) << output;
}

TEST_F(SwitchKitModelPeersTest, LearnedStationsAreNotFloodedAndAMegabyteCrossesIntact)
{
    // A third host hears only the broadcast ARP of h1 and h2's exchange.
    TestProcess capture({"tcpdump", "-i", "eth0", "-nn", "-l", "-p", "not", "ip6"}, &Host(2));
    ASSERT_TRUE(CaptureListening(capture));
    std::string output;
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.1.2"}, &output)) << output;
    // One megabyte over TCP, the sender leaving its checksums to the
    // hardware (veth's default), arrives whole.
    const std::string server =
        "import socket, hashlib\n"
        "s = socket.socket(); s.bind(('198.18.1.2', 5001)); s.listen(1); s.settimeout(10)\n"
        "c, _ = s.accept(); c.settimeout(10); h = hashlib.sha256(); n = 0\n"
        "while True:\n"
        "    d = c.recv(65536)\n"
        "    if not d: break\n"
        "    h.update(d); n += len(d)\n"
        "print(n, h.hexdigest())\n";
    TestProcess receiver({PYTHON, "-c", server}, &Host(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string client =
        "import socket, hashlib, time\n"
        "data = bytes((i * 7 + 3) % 251 for i in range(1 << 20))\n"
        "for attempt in range(50):\n"
        "    try:\n"
        "        s = socket.create_connection(('198.18.1.2', 5001), timeout=10); break\n"
        "    except OSError: time.sleep(0.2)\n"
        "s.sendall(data); s.close()\n"
        "print(len(data), hashlib.sha256(data).hexdigest())\n";
    std::string sent;
    EXPECT_TRUE(Host(0).Run({PYTHON, "-c", client}, &sent, std::chrono::seconds(20))) << sent;
    int status = -1;
    std::string received;
    EXPECT_TRUE(receiver.Wait(std::chrono::seconds(20), &status, &received)) << received;
    EXPECT_EQ(status, 0) << received;
    EXPECT_FALSE(sent.empty());
    EXPECT_EQ(received, sent);

    capture.Wait(std::chrono::milliseconds(0), &status, &output);
    EXPECT_NE(output.find("ARP, Request who-has 198.18.1.2"), std::string::npos) << output;
    EXPECT_EQ(output.find("ICMP"), std::string::npos) << output;
    EXPECT_EQ(output.find(".5001"), std::string::npos) << output;
}

TEST_F(SwitchKitModelPeersTest, ATaggedFrameReachesTheTaggedPortOfItsVlan)
{
    if (!Host(2).Run({PYTHON, "-c", "import scapy.all"}))
        GTEST_SKIP() << "needs scapy (python3-scapy) to send a tagged frame";
    // The capture ends at the first UDP frame it sees.
    TestProcess capture({"tcpdump", "-i", "eth0", "-nn", "-e", "-l", "-p", "-c", "1", "udp"}, &Host(3));
    ASSERT_TRUE(CaptureListening(capture));
    const std::string script =
        "from scapy.all import Ether, Dot1Q, IP, UDP, sendp\n"
        "sendp(Ether(src='02:00:00:00:5e:03', dst='ff:ff:ff:ff:ff:ff')/Dot1Q(vlan=10)/"
        "IP(src='198.18.2.3', dst='198.18.2.255')/UDP(sport=7, dport=7)/b'tagged', "
        "iface='eth0', verbose=False)\n";
    std::string output;
    ASSERT_TRUE(Host(2).Run({PYTHON, "-c", script}, &output, std::chrono::seconds(20))) << output;
    int status = -1;
    EXPECT_TRUE(capture.Wait(std::chrono::seconds(10), &status, &output)) << output;
    EXPECT_NE(output.find("vlan 10"), std::string::npos) << output;
}

}  // namespace
