// The chip layer's VLAN, port-rule and jumbo slots over the switch-chip
// model on its threads, between real hosts: h1, h2 and h4 in their own
// namespaces behind veth pairs whose switch ends are ports 1, 2 and 4 of
// instance 0's device. VLAN 10 holds h1's and h2's ports untagged (their
// PVID by a port rule); h4 stays in VLAN 1 with an address of the same
// subnet, so only the VLAN keeps it apart. Then h4's port joins as the
// uplink of h1's and h2's private ports, a subnet rule carries h1's
// sources of one subnet into h4's VLAN, or a host on ports 5 and 6 meets a
// trunk of the two.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "switrunk.h"

#include "swmx_vlan_unit.h"
#include "switchkit_bridge.h"
#include "switchkit_model.h"
#include "test_netns.h"

namespace {

struct hostT {
    const char *tag;
    const char *address;
    uint32_t devicePort;
};
constexpr std::array<hostT, 3> HOSTS = {{{"v1", "198.18.10.1/24", 1}, {"v2", "198.18.10.2/24", 2},
                                         {"v4", "198.18.10.4/24", 4}}};
constexpr uint32_t JUMBO_MTU = 10240;
constexpr char PYTHON[] = "/usr/bin/python3";

class SwmxVlanPeers : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        DataPathUp();
        switchSide_ = std::make_unique<TestNetns>("vs");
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
            ASSERT_TRUE(hosts_.back()->Run({"ip", "link", "set", "eth0", "mtu", std::to_string(JUMBO_MTU)}));
            ASSERT_TRUE(switchSide_->Run({"ip", "link", "set", end, "mtu", std::to_string(JUMBO_MTU)}));
            ASSERT_TRUE(hosts_.back()->AddressAdd("eth0", host.address));
        }
        VlanMake(10, {1, 2});
        rulePorts_ = Map(0, {1, 2});
        ruleData_.portMap = &rulePorts_;
        ASSERT_EQ(Slots().vlanAddAssoc(Instance(0), &key_, &rule_), 0);
        TestNetnsEnter enter(*switchSide_);
        ASSERT_TRUE(enter.Entered());
        for (const hostT &host : HOSTS) {
            std::string reason;
            ASSERT_EQ(SwitchKitModelPortAttach(0, static_cast<uint8_t>(host.devicePort),
                                               std::string("if:sw") + host.tag, &reason),
                      GT_OK)
                << reason;
        }
        ASSERT_EQ(SwitchKitModelThreadsStart(), GT_OK);
    }
    void TearDown() override
    {
        SwitchKitModelThreadsStop();
        for (const hostT &host : HOSTS)
            SwitchKitModelPortDetach(0, static_cast<uint8_t>(host.devicePort));
        veths_.clear();
        hosts_.clear();
        switchSide_.reset();
        swmxVlanTest::TearDown();
    }
    // The host's MAC address as `ip` prints it.
    std::string Mac(size_t host)
    {
        std::string output;
        EXPECT_TRUE(hosts_[host]->Run({"cat", "/sys/class/net/eth0/address"}, &output));
        return output.substr(0, output.find_first_of("\r\n"));
    }
    bool Ping(size_t from, const char *to, std::vector<std::string> extra = {})
    {
        std::vector<std::string> argv{"ping", "-c", "2", "-i", "0.2", "-W", "2"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.emplace_back(to);
        return hosts_[from]->Run(argv, nullptr, std::chrono::seconds(15));
    }

    vlanKeyT key_ = Key(10);
    switchPortMapT rulePorts_{};
    vlanAssocPortT ruleData_{nullptr, 1};
    vlanAssocT rule_{VLAN_TYPE_PORT, &ruleData_};
    std::unique_ptr<TestNetns> switchSide_;
    std::vector<std::unique_ptr<TestNetns>> hosts_;
    std::vector<std::unique_ptr<TestVeth>> veths_;
};

TEST_F(SwmxVlanPeers, TheVlanJoinsItsPortsOnlyAndJumboFramesFollowTheSetting)
{
    TestProcess capture({"tcpdump", "-i", "eth0", "-nn", "-l", "-p", "not", "ip6"}, hosts_[2].get());
    ASSERT_TRUE(capture.WaitForOutput("listening on", std::chrono::seconds(10)));
    EXPECT_TRUE(Ping(0, "198.18.10.2"));
    EXPECT_TRUE(Ping(1, "198.18.10.1"));
    EXPECT_FALSE(Ping(0, "198.18.10.4")) << "h4 is in VLAN 1";
    int status = -1;
    std::string heard;
    capture.Wait(std::chrono::milliseconds(0), &status, &heard);
    EXPECT_EQ(heard.find("198.18.10.2"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("ICMP"), std::string::npos) << heard;

    ASSERT_EQ(Slots().jumboSet(Instance(0), 1), 0);
    EXPECT_TRUE(Ping(0, "198.18.10.2", {"-M", "do", "-s", "9000"}));
    ASSERT_EQ(Slots().jumboSet(Instance(0), 0), 0);
    EXPECT_FALSE(Ping(0, "198.18.10.2", {"-M", "do", "-s", "9000"}));
    EXPECT_TRUE(Ping(0, "198.18.10.2"));

    ASSERT_EQ(Slots().vlanDestroy(Instance(0), &key_, VLAN_TYPE_MULTIPLE), 0);
    EXPECT_FALSE(Ping(0, "198.18.10.2")) << "the VLAN is gone from the hardware";
}

TEST_F(SwmxVlanPeers, PrivatePortsReachOnlyTheirUplink)
{
    const switchPortMapT members = Map(0, {1, 2, 4});
    const switchPortMapT none{};
    ASSERT_EQ(Slots().vlanSetPortMap(Instance(0), &key_, &members, &none), 0);
    rulePorts_ = members;
    ASSERT_EQ(Slots().vlanAddAssoc(Instance(0), &key_, &rule_), 0);
    ASSERT_EQ(privEdgeVlanSysEnable(1), GT_OK);
    const switchPortMapT privatePorts = Map(0, {1, 2});
    const switchPortMapT uplink = Map(0, {4});
    ASSERT_EQ(Slots().vlanPrivateSetPorts(Instance(0), &privatePorts, &uplink, 1), 0);
    EXPECT_TRUE(Ping(0, "198.18.10.4"));
    EXPECT_TRUE(Ping(1, "198.18.10.4"));
    TestProcess capture({"tcpdump", "-i", "eth0", "-nn", "-l", "-p", "arp", "or", "icmp"}, hosts_[1].get());
    ASSERT_TRUE(capture.WaitForOutput("listening on", std::chrono::seconds(10)));
    EXPECT_FALSE(Ping(0, "198.18.10.2")) << "one private port to another";
    int status = -1;
    std::string heard;
    capture.Wait(std::chrono::milliseconds(0), &status, &heard);
    EXPECT_EQ(heard.find("198.18.10.1"), std::string::npos) << "h1's broadcast ARP on h2: " << heard;
    ASSERT_EQ(Slots().vlanPrivateSetPorts(Instance(0), &privatePorts, &uplink, 0), 0);
    // h1's neighbour entry for h2 failed: the first echo goes while it is resolved again.
    std::string output;
    EXPECT_TRUE(hosts_[0]->Run({"ping", "-c", "3", "-W", "2", "198.18.10.2"}, &output, std::chrono::seconds(15)))
        << output;
}

TEST_F(SwmxVlanPeers, ASubnetRuleCarriesItsSourcesIntoItsVlan)
{
    // VLAN 30 holds h1's and h4's ports, h4's port its default; h1's port
    // stays in VLAN 10 but for the sources of 198.18.30.0/24. The hardware
    // does not classify ARP: static neighbours on both hosts.
    const vlanKeyT key30 = Key(30);
    ASSERT_EQ(Slots().vlanCreate(Instance(0), &key30, VLAN_TYPE_MULTIPLE, 0), 0);
    const switchPortMapT members = Map(0, {1, 4});
    const switchPortMapT none{};
    ASSERT_EQ(Slots().vlanSetPortMap(Instance(0), &key30, &members, &none), 0);
    switchPortMapT h4Port = Map(0, {4});
    vlanAssocPortT portData{&h4Port, 2};
    const vlanAssocT portRule{VLAN_TYPE_PORT, &portData};
    ASSERT_EQ(Slots().vlanAddAssoc(Instance(0), &key30, &portRule), 0);
    switchPortMapT h1Port = Map(0, {1});
    vlanAssocSubnetT subnetData{Ip(198, 18, 30, 0), 0xFFFFFF00, &h1Port, 3};
    const vlanAssocT subnetRule{VLAN_TYPE_SUBNET, &subnetData};
    ASSERT_EQ(Slots().vlanAddAssoc(Instance(0), &key30, &subnetRule), 0);
    ASSERT_TRUE(hosts_[0]->AddressAdd("eth0", "198.18.30.1/24"));
    ASSERT_TRUE(hosts_[2]->AddressAdd("eth0", "198.18.30.4/24"));
    ASSERT_TRUE(hosts_[0]->Run({"ip", "neigh", "replace", "198.18.30.4", "lladdr", Mac(2), "dev", "eth0"}));
    ASSERT_TRUE(hosts_[2]->Run({"ip", "neigh", "replace", "198.18.30.1", "lladdr", Mac(0), "dev", "eth0"}));
    EXPECT_TRUE(Ping(0, "198.18.30.4"));
    ASSERT_EQ(Slots().vlanDeleteAssoc(Instance(0), &key30, &subnetRule), 0);
    EXPECT_FALSE(Ping(0, "198.18.30.4")) << "without the rule h1's frames stay in VLAN 10";
}

// A host on two ports: two veths into ports 5 and 6, sent from and listened
// to by scapy, one MAC on both; the two ports a trunk.
TEST_F(SwmxVlanPeers, ATrunkCarriesOneCopyAndNeverSendsBack)
{
    if (!hosts_[2]->Run({PYTHON, "-c", "import scapy.all"}))
        GTEST_SKIP() << "needs scapy (python3-scapy) for the host on two ports";
    TestNetns trunkHost("vt");
    ASSERT_TRUE(trunkHost.Made());
    TestVeth first(trunkHost, "eth0", *switchSide_, "swvt0");
    TestVeth second(trunkHost, "eth1", *switchSide_, "swvt1");
    ASSERT_TRUE(first.Made());
    ASSERT_TRUE(second.Made());
    SwitchKitModelThreadsStop();
    {
        TestNetnsEnter enter(*switchSide_);
        ASSERT_TRUE(enter.Entered());
        std::string reason;
        ASSERT_EQ(SwitchKitModelPortAttach(0, 5, "if:swvt0", &reason), GT_OK) << reason;
        ASSERT_EQ(SwitchKitModelPortAttach(0, 6, "if:swvt1", &reason), GT_OK) << reason;
    }
    ASSERT_EQ(SwitchKitModelThreadsStart(), GT_OK);
    switchTrunkT trunk{};
    ASSERT_EQ(Slots().trunkGroup(Instance(0), &trunk, 1, nullptr, 0), 0);
    for (absPortNumT k : {5u, 6u}) {
        ASSERT_EQ(Slots().trunkPort(Instance(0), &trunk, Instance(0)->absPort[k], 5), 0);
        ASSERT_EQ(Slots().trunkPort(Instance(0), &trunk, Instance(0)->absPort[k], 7), 0);
    }
    // Counts what each of the host's ports hears of the marked frames until
    // the stop file (argv[1]) appears, at most 20 s.
    const std::string listen =
        "import os, sys, time\n"
        "from scapy.all import AsyncSniffer\n"
        "s = [AsyncSniffer(iface=i, store=True, lfilter=lambda p: bytes(p).find(b'c2mark') >= 0) "
        "for i in ('eth0', 'eth1')]\n"
        "[x.start() for x in s]\n"
        "print('listening', flush=True)\n"
        "limit = time.time() + 20\n"
        "while not os.path.exists(sys.argv[1]) and time.time() < limit: time.sleep(0.05)\n"
        "print(' '.join(str(len(x.stop())) for x in s))\n";
    const std::string stopFile = "/tmp/swmx-vlan-peers-" + std::to_string(getpid()) + ".stop";
    const auto heard = [&](const std::function<void()> &send) {
        std::filesystem::remove(stopFile);
        TestProcess sniffer({PYTHON, "-c", listen, stopFile}, &trunkHost);
        EXPECT_TRUE(sniffer.WaitForOutput("listening", std::chrono::seconds(15)));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        send();
        // The last frames a moment to cross the model before the sniffer stops.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::ofstream{stopFile};
        int status = -1;
        std::string output;
        EXPECT_TRUE(sniffer.Wait(std::chrono::seconds(30), &status, &output)) << output;
        std::filesystem::remove(stopFile);
        return output.substr(output.rfind("listening") + 10, output.find_last_not_of("\r\n") - output.rfind("listening") - 9);
    };
    const std::string trunkMac = "02:00:00:00:77:06";
    const auto sendFrom = [&](const TestNetns &host, const char *iface, const std::string &destination, int count) {
        const std::string script = "from scapy.all import Ether, Raw, sendp\n"
                                   "sendp([Ether(src='" + std::string(&host == &trunkHost ? trunkMac : "02:00:00:00:77:04") +
                                   "', dst='" + destination + "', type=0x88b5)/Raw(b'c2mark%d' % n) for n in range(" +
                                   std::to_string(count) + ")], iface='" + iface + "', verbose=False)\n";
        std::string output;
        EXPECT_TRUE(host.Run({PYTHON, "-c", script}, &output, std::chrono::seconds(20))) << output;
    };
    const auto counts = [](const std::string &text) {
        const size_t blank = text.find(' ');
        return std::pair<int, int>{std::stoi(text.substr(0, blank)), std::stoi(text.substr(blank + 1))};
    };
    // A flood from h4 reaches the trunk once per frame.
    auto [a, b] = counts(heard([&] { sendFrom(*hosts_[2], "eth0", "ff:ff:ff:ff:ff:ff", 8); }));
    EXPECT_EQ(a + b, 8) << a << " and " << b;
    // A flood in on port 5 never leaves on port 6 (eth0 hears only what the host sends).
    std::tie(a, b) = counts(heard([&] { sendFrom(trunkHost, "eth0", "ff:ff:ff:ff:ff:ff", 4); }));
    EXPECT_EQ(b, 0);
    // With member 5 down, frames to the host leave on port 6.
    ASSERT_EQ(Slots().trunkPort(Instance(0), &trunk, Instance(0)->absPort[5], 8), 0);
    std::tie(a, b) = counts(heard([&] { sendFrom(*hosts_[2], "eth0", trunkMac, 4); }));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 4);
    SwitchKitModelThreadsStop();
    SwitchKitModelPortDetach(0, 5);
    SwitchKitModelPortDetach(0, 6);
}

}  // namespace
