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

// The hosts, their veths and the model on its threads, made once for the
// suite: each test starts from hosts that know no neighbour and whose links
// are up, so none depends on what another left.
class SwitchKitModelPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        rig_ = new rigT;
        rig_->skip = TestNetnsMissing();
        if (rig_->skip.empty())
            rig_->made = Make(*rig_);
    }
    static void TearDownTestSuite()
    {
        // The attachments go with the model, before the veths and namespaces.
        SwitchKitModelCreate(255);
        delete rig_;
        rig_ = nullptr;
    }
    void SetUp() override
    {
        if (!rig_->skip.empty())
            GTEST_SKIP() << rig_->skip;
        ASSERT_TRUE(rig_->made);
        for (size_t index = 0; index < HOSTS.size(); ++index) {
            ASSERT_TRUE(Host(index).Run({"ip", "link", "set", "eth0", "up"}));
            ASSERT_TRUE(Host(index).Run({"ip", "neigh", "flush", "dev", "eth0"}));
            ASSERT_TRUE(SwitchKitPeersLinkBecomes({HOSTS[index].device, HOSTS[index].port}, 1)) << HOSTS[index].tag;
        }
    }

    static TestNetns &Host(size_t index) { return *rig_->hosts[index]; }

private:
    struct rigT {
        std::string skip;  // why the suite cannot run here
        ::testing::AssertionResult made = ::testing::AssertionFailure() << "not made";
        std::unique_ptr<TestNetns> switchSide;
        std::vector<std::unique_ptr<TestNetns>> hosts;
        std::vector<std::unique_ptr<TestVeth>> veths;
    };

    static ::testing::AssertionResult Make(rigT &rig)
    {
        rig.switchSide = std::make_unique<TestNetns>("ms");
        if (!rig.switchSide->Made())
            return ::testing::AssertionFailure() << "namespace ms";
        for (const hostT &host : HOSTS) {
            rig.hosts.push_back(std::make_unique<TestNetns>(host.tag));
            TestNetns &h = *rig.hosts.back();
            if (!h.Made())
                return ::testing::AssertionFailure() << "namespace " << host.tag;
            const std::string end = std::string("sw") + host.tag;
            rig.veths.push_back(std::make_unique<TestVeth>(h, "eth0", *rig.switchSide, end));
            const ::testing::AssertionResult made = rig.veths.back()->Made();
            if (!made && std::string(made.message()).find("Unknown device type") != std::string::npos) {
                rig.skip = "this kernel has no veth pairs";
                return made;
            }
            if (!made)
                return made;
            if (!h.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}) || !h.AddressAdd("eth0", host.address))
                return ::testing::AssertionFailure() << "host " << host.tag << "'s eth0";
        }
        if (SwitchKitModelCreate(255) != GT_OK)
            return ::testing::AssertionFailure() << "the model of board 255";
        if (::testing::AssertionResult kit = SwitchKitPeersPostInitialisation(
                {{HOSTS[2].device, HOSTS[2].port}, {HOSTS[3].device, HOSTS[3].port}});
            !kit)
            return kit;
        TestNetnsEnter enter(*rig.switchSide);
        if (!enter.Entered())
            return ::testing::AssertionFailure() << "into namespace ms";
        for (const hostT &host : HOSTS) {
            std::string reason;
            if (SwitchKitModelPortAttach(host.device, host.port, std::string("if:sw") + host.tag, &reason) != GT_OK)
                return ::testing::AssertionFailure() << "attach sw" << host.tag << ": " << reason;
        }
        if (SwitchKitModelThreadsStart() != GT_OK)
            return ::testing::AssertionFailure() << "the model's threads";
        return ::testing::AssertionSuccess();
    }

    static rigT *rig_;
};

SwitchKitModelPeersTest::rigT *SwitchKitModelPeersTest::rig_ = nullptr;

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
    // The client connects once the receiver listens: refused until then, it
    // tries again every 0.2 s (the poll's step), at most 50 times.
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
