// Port properties over the chip layer and the switch-chip model on its
// threads, between real hosts h1 to h4 behind veths into device ports 1 to
// 4: port 4 as the mirror port sees h1's frames both ways, static entries
// discard or steer frames for their addresses, and a station whose port
// was flushed is flooded to again. As root (scapy for
// the raw frames); skipped otherwise.
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "swiidle.h"
#include "swiportop.h"
#include "swiprimflush.h"
#include "swistatic.h"
#include "swistaticlist.h"

#include "swmx_vlan_unit.h"
#include "swmxmirror.h"
#include "switchkit_fdb.h"
#include "switchkit_model.h"
#include "test_netns.h"

namespace {

constexpr char PYTHON[] = "/usr/bin/python3";
constexpr uint32_t HOSTS = 4;
constexpr uint8_t MAC_X[6] = {0x02, 0x00, 0x00, 0x00, 0x88, 0x01};
constexpr uint8_t MAC_Y[6] = {0x02, 0x00, 0x00, 0x00, 0x88, 0x02};

class SwitchPortPeers : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        DataPathUp();
        switchSide_ = std::make_unique<TestNetns>("ps");
        ASSERT_TRUE(switchSide_->Made());
        for (uint32_t h = 0; h < HOSTS; ++h) {
            hosts_.push_back(std::make_unique<TestNetns>("ph" + std::to_string(h + 1)));
            ASSERT_TRUE(hosts_.back()->Made());
            const std::string end = "swp" + std::to_string(h + 1);
            veths_.push_back(std::make_unique<TestVeth>(*hosts_.back(), "eth0", *switchSide_, end));
            ASSERT_TRUE(veths_.back()->Made());
            hosts_.back()->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"});
            ASSERT_TRUE(hosts_.back()->AddressAdd("eth0", "198.18.20." + std::to_string(h + 1) + "/24"));
        }
        {
            TestNetnsEnter enter(*switchSide_);
            ASSERT_TRUE(enter.Entered());
            std::string reason;
            for (uint32_t h = 0; h < HOSTS; ++h)
                ASSERT_EQ(SwitchKitModelPortAttach(0, static_cast<uint8_t>(h + 1), "if:swp" + std::to_string(h + 1),
                                                   &reason),
                          GT_OK)
                    << reason;
        }
        ASSERT_EQ(SwitchKitModelThreadsStart(), GT_OK);
        for (uint32_t k = 1; k <= HOSTS; ++k)
            Port(0, k)->enabled = 1;
    }
    void TearDown() override
    {
        SwitchKitModelThreadsStop();
        for (uint32_t h = 0; h < HOSTS; ++h)
            SwitchKitModelPortDetach(0, static_cast<uint8_t>(h + 1));
        for (uint32_t k = 1; k <= HOSTS; ++k)
            switchPortStaticListClear(Port(0, k));
        veths_.clear();
        hosts_.clear();
        switchSide_.reset();
        swmxVlanTest::TearDown();
    }
    absPortNumT Abs(uint32_t k) { return Instance(0)->absPort[k]; }
    bool Ping(uint32_t from, uint32_t to)
    {
        return hosts_[from]->Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", "198.18.20." + std::to_string(to + 1)},
                                 nullptr, std::chrono::seconds(15));
    }
    // What tcpdump in host h printed while `run` ran.
    std::string Heard(uint32_t h, const std::vector<std::string> &filter, const std::function<void()> &run)
    {
        std::vector<std::string> argv{"tcpdump", "-i", "eth0", "-nn", "-l", "-p", "-e"};
        argv.insert(argv.end(), filter.begin(), filter.end());
        TestProcess capture(argv, hosts_[h].get());
        EXPECT_TRUE(capture.WaitForOutput("listening on", std::chrono::seconds(10)));
        run();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int status = -1;
        std::string heard;
        capture.Wait(std::chrono::milliseconds(0), &status, &heard);
        return heard;
    }
    void SendTo(uint32_t from, const std::string &destination, int count)
    {
        const std::string script = "from scapy.all import Ether, Raw, sendp\n"
                                   "sendp([Ether(dst='" + destination +
                                   "', type=0x88b5)/Raw(b'pmark') for n in range(" + std::to_string(count) +
                                   ")], iface='eth0', verbose=False)\n";
        std::string output;
        EXPECT_TRUE(hosts_[from]->Run({PYTHON, "-c", script}, &output, std::chrono::seconds(20))) << output;
    }
    static std::string Text(const uint8_t *mac)
    {
        char text[18];
        std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                      mac[5]);
        return text;
    }
    bool Scapy() { return hosts_[0]->Run({PYTHON, "-c", "import scapy.all"}); }
    // Whether the chip holds the address in VLAN 1, waiting (bounded) for
    // it to be as wanted.
    static bool Learnt(const uint8_t *mac, bool wanted)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            gfdbEntryT entry{};
            if ((gfdbGetEntry(GT_FDB_READ_EXACT, 1, mac, &entry) == GT_OK) == wanted)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::unique_ptr<TestNetns> switchSide_;
    std::vector<std::unique_ptr<TestNetns>> hosts_;
    std::vector<std::unique_ptr<TestVeth>> veths_;
};

TEST_F(SwitchPortPeers, TheMirrorPortSeesAMirroredPortsFramesBothWays)
{
    switchInstanceT *instance = Instance(0);
    instance->mirrorEnabled = 1;
    ASSERT_EQ(swmxMirrorPortSet(instance, 1, Abs(4), SWITCH_MIRROR_NONE), 0);
    instance->mirrorPort = Abs(4);
    switchPortSetMirroring(Abs(1), SWITCH_MIRROR_BOTH);
    uint32_t count = 0;
    EXPECT_NE(swmxMirrorIngressPortCount(Port(0, 1), &count), 0u);
    EXPECT_EQ(count, 1u);
    const std::string heard = Heard(3, {"icmp"}, [&] { EXPECT_TRUE(Ping(0, 1)); });
    EXPECT_NE(heard.find("198.18.20.1 > 198.18.20.2: ICMP echo request"), std::string::npos) << heard;
    EXPECT_NE(heard.find("198.18.20.2 > 198.18.20.1: ICMP echo reply"), std::string::npos) << heard;
    // Without mirroring the port hears nothing of it.
    switchPortSetMirroring(Abs(1), 0);
    const std::string quiet = Heard(3, {"icmp"}, [&] { EXPECT_TRUE(Ping(0, 1)); });
    EXPECT_EQ(quiet.find("ICMP"), std::string::npos) << quiet;
}

TEST_F(SwitchPortPeers, StaticEntriesDiscardOrSteerFramesForTheirAddresses)
{
    if (!Scapy())
        GTEST_SKIP() << "needs scapy (python3-scapy) for the raw frames";
    ASSERT_EQ(switchStaticMacAdd(0, MAC_X, 1, Abs(2), SWITCH_STATIC_DISCARD, 0, 0, 0), 1u);
    ASSERT_EQ(switchStaticMacAdd(0, MAC_Y, 1, Abs(3), SWITCH_STATIC_FORWARD, 0, 0, 0), 1u);
    for (uint32_t h : {1u, 2u, 3u}) {
        const std::string heard = Heard(h, {"ether", "proto", "0x88b5"}, [&] { SendTo(0, Text(MAC_X), 3); });
        EXPECT_EQ(heard.find(Text(MAC_X)), std::string::npos) << "h" << h + 1 << " heard " << heard;
    }
    for (uint32_t h : {1u, 2u, 3u}) {
        const std::string heard = Heard(h, {"ether", "proto", "0x88b5"}, [&] { SendTo(0, Text(MAC_Y), 3); });
        if (h == 2)
            EXPECT_NE(heard.find(Text(MAC_Y)), std::string::npos) << "h3 heard " << heard;
        else
            EXPECT_EQ(heard.find(Text(MAC_Y)), std::string::npos) << "h" << h + 1 << " heard " << heard;
    }
}

TEST_F(SwitchPortPeers, AFlushedStationIsFloodedToUntilItIsLearntAgain)
{
    if (!Scapy())
        GTEST_SKIP() << "needs scapy (python3-scapy) for the raw frames";
    std::string address;
    ASSERT_TRUE(hosts_[1]->Run({"cat", "/sys/class/net/eth0/address"}, &address));
    address = address.substr(0, 17);
    uint8_t mac[6];
    ASSERT_EQ(std::sscanf(address.c_str(), "%hhx:%hhx:%hhx:%hhx:%hhx:%hhx", &mac[0], &mac[1], &mac[2], &mac[3],
                          &mac[4], &mac[5]),
              6);
    // h2's address as learning leaves it in the chip: dynamic, on port 2.
    gtMacEntryT learnt{};
    std::copy(mac, mac + 6, learnt.macAddr);
    learnt.vid = 1;
    learnt.destination = PortWord(0, 2);
    ASSERT_EQ(gfdbAddMacEntry(&learnt, 0), GT_OK);
    ASSERT_TRUE(Learnt(mac, true));
    std::string heard = Heard(2, {"ether", "proto", "0x88b5"}, [&] { SendTo(0, address, 3); });
    EXPECT_EQ(heard.find(address), std::string::npos) << "a known station is not flooded: " << heard;

    // The flush waits for the idle entry; then the next frames flood.
    switchDeleteFDBPerPort(Abs(2), 0);
    switchIdleEntry();
    ASSERT_TRUE(Learnt(mac, false)) << "h2's address flushed";
    heard = Heard(2, {"ether", "proto", "0x88b5"}, [&] { SendTo(0, address, 3); });
    EXPECT_NE(heard.find(address), std::string::npos) << "h3 hears the flooded frames: " << heard;
}

}  // namespace
