// A trunk made by the switch layer's trunk operations over the chip layer
// and the switch-chip model on its threads, between real hosts: h1 behind
// a veth into device port 1, and one host whose eth0 and eth1 are veths
// into ports 5 and 6, the trunk's members; scapy sends and listens. Flows
// from 64 source MACs spread over both members and each keeps its member,
// a broadcast leaves the trunk once, a frame in on one member never comes
// back on the other, and a member's link loss moves every flow to the
// other member. As root with scapy; skipped otherwise.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "swiportlink.h"
#include "switrunk.h"

#include "swmx_vlan_unit.h"
#include "switchkit_model.h"
#include "test_netns.h"

namespace {

constexpr char PYTHON[] = "/usr/bin/python3";
constexpr char TRUNK_MAC[] = "02:00:00:00:77:06";
constexpr uint32_t FLOWS = 64;
constexpr uint32_t STATUS_LINK_UP = 0x40;

class SwitchTrunkPeers : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        DataPathUp();
        switchSide_ = std::make_unique<TestNetns>("ts");
        h1_ = std::make_unique<TestNetns>("th1");
        trunkHost_ = std::make_unique<TestNetns>("tth");
        ASSERT_TRUE(switchSide_->Made());
        ASSERT_TRUE(h1_->Made());
        ASSERT_TRUE(trunkHost_->Made());
        if (!h1_->Run({PYTHON, "-c", "import scapy.all"}))
            GTEST_SKIP() << "needs scapy (python3-scapy) for the host on two ports";
        veths_.push_back(std::make_unique<TestVeth>(*h1_, "eth0", *switchSide_, "swt1"));
        veths_.push_back(std::make_unique<TestVeth>(*trunkHost_, "eth0", *switchSide_, "swt5"));
        veths_.push_back(std::make_unique<TestVeth>(*trunkHost_, "eth1", *switchSide_, "swt6"));
        for (const auto &veth : veths_)
            ASSERT_TRUE(veth->Made());
        {
            TestNetnsEnter enter(*switchSide_);
            ASSERT_TRUE(enter.Entered());
            std::string reason;
            for (auto [k, end] : {std::pair{1u, "if:swt1"}, {5u, "if:swt5"}, {6u, "if:swt6"}})
                ASSERT_EQ(SwitchKitModelPortAttach(0, static_cast<uint8_t>(k), end, &reason), GT_OK) << reason;
        }
        ASSERT_EQ(SwitchKitModelThreadsStart(), GT_OK);
        // The members are up and enabled as the link poll would leave them.
        for (uint32_t k : {5u, 6u}) {
            Port(0, k)->siModeAct |= STATUS_LINK_UP;
            Port(0, k)->enabled = 1;
        }
        switchTrunkInitialise();
        switchTrunkCreate("t1", 0, SWITCH_TRUNK_SELECT_MACBOTH, SWITCH_TRUNK_THRASH_LEARNDISABLE, 1, &trunk_,
                          SWITCH_CONSOLE);
        ASSERT_NE(trunk_, nullptr);
        switchTrunkListAdd(trunk_);
        switchPortMapT members{};
        switchPortMapAddPort(&members, Instance(0)->absPort[5]);
        switchPortMapAddPort(&members, Instance(0)->absPort[6]);
        ASSERT_EQ(switchTrunkAddPorts(&members, trunk_), 1u);
    }
    void TearDown() override
    {
        SwitchKitModelThreadsStop();
        for (uint8_t k : {1, 5, 6})
            SwitchKitModelPortDetach(0, k);
        if (trunk_ != nullptr) {
            switchTrunkListRemove("t1");
            const switchPortMapT members = trunk_->memberMap;
            switchTrunkDeletePorts(&members, trunk_);
            switchTrunkDestroy(trunk_);
        }
        veths_.clear();
        h1_.reset();
        trunkHost_.reset();
        switchSide_.reset();
        swmxVlanTest::TearDown();
    }
    // Sends the frames from a host's interface: source, destination and a mark each.
    static void Send(const TestNetns &host, const char *iface, const std::string &frames)
    {
        const std::string script = "from scapy.all import Ether, Raw, sendp\n"
                                   "sendp([" + frames + "], iface='" + iface + "', verbose=False)\n";
        std::string output;
        EXPECT_TRUE(host.Run({PYTHON, "-c", script}, &output, std::chrono::seconds(20))) << output;
    }
    // The marks the trunk host heard on eth0 and on eth1 while `send` ran.
    std::pair<std::vector<std::string>, std::vector<std::string>> Heard(const std::function<void()> &send)
    {
        const std::string listen =
            "from scapy.all import AsyncSniffer\n"
            "import re, time\n"
            "s = [AsyncSniffer(iface=i, store=True, lfilter=lambda p: b'tkmark' in bytes(p)) for i in ('eth0', 'eth1')]\n"
            "[x.start() for x in s]\n"
            "print('listening', flush=True)\n"
            "time.sleep(3)\n"
            "for x in s:\n"
            "    print('got ' + ' '.join(re.search(rb'tkmark(\\w+)', bytes(p)).group(1).decode() for p in x.stop()))\n";
        TestProcess sniffer({PYTHON, "-c", listen}, trunkHost_.get());
        EXPECT_TRUE(sniffer.WaitForOutput("listening", std::chrono::seconds(15)));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        send();
        int status = -1;
        std::string output;
        EXPECT_TRUE(sniffer.Wait(std::chrono::seconds(15), &status, &output)) << output;
        std::vector<std::vector<std::string>> lists;
        std::istringstream lines(output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("got", 0) != 0)
                continue;
            std::istringstream words(line.substr(3));
            std::vector<std::string> marks;
            for (std::string word; words >> word;)
                marks.push_back(word);
            lists.push_back(marks);
        }
        EXPECT_EQ(lists.size(), 2u) << output;
        lists.resize(2);
        return {lists[0], lists[1]};
    }
    // The 64 flows from h1 to the trunk host, one frame each.
    static std::string Flows()
    {
        return "Ether(src='02:00:00:10:00:%02x' % n, dst='" + std::string(TRUNK_MAC) +
               "', type=0x88b5)/Raw(b'tkmark%d' % n) for n in range(" + std::to_string(FLOWS) + ")";
    }

    std::unique_ptr<TestNetns> switchSide_;
    std::unique_ptr<TestNetns> h1_;
    std::unique_ptr<TestNetns> trunkHost_;
    std::vector<std::unique_ptr<TestVeth>> veths_;
    switchTrunkT *trunk_ = nullptr;
};

TEST_F(SwitchTrunkPeers, FlowsSpreadOverTheMembersAndMoveWhenOneGoesDown)
{
    // The trunk host's MAC is learnt on the trunk.
    Send(*trunkHost_, "eth0",
         "Ether(src='" + std::string(TRUNK_MAC) + "', dst='ff:ff:ff:ff:ff:ff', type=0x88b5)/Raw(b'learn')");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    std::map<std::string, int> member;
    for (int round = 0; round < 2; ++round) {
        auto [first, second] = Heard([&] { Send(*h1_, "eth0", Flows()); });
        EXPECT_EQ(first.size() + second.size(), FLOWS) << "each frame leaves the trunk once";
        EXPECT_FALSE(first.empty()) << "member 5 carries some flows";
        EXPECT_FALSE(second.empty()) << "member 6 carries some flows";
        for (int side = 0; side < 2; ++side) {
            for (const std::string &mark : side == 0 ? first : second) {
                if (round == 0)
                    member[mark] = side;
                else
                    EXPECT_EQ(member[mark], side) << "flow " << mark << " changed its member";
            }
        }
    }

    // A broadcast from h1 leaves the trunk once.
    auto [a, b] = Heard([&] {
        Send(*h1_, "eth0", "Ether(src='02:00:00:10:00:01', dst='ff:ff:ff:ff:ff:ff', type=0x88b5)/Raw(b'tkmarkbc')");
    });
    EXPECT_EQ(a.size() + b.size(), 1u);
    // A frame in on member 5 never comes back on member 6.
    std::tie(a, b) = Heard([&] {
        Send(*trunkHost_, "eth0",
             "Ether(src='" + std::string(TRUNK_MAC) + "', dst='ff:ff:ff:ff:ff:ff', type=0x88b5)/Raw(b'tkmarkin')");
    });
    EXPECT_TRUE(b.empty());

    // Member 5's link goes: every flow leaves on member 6.
    Port(0, 5)->siModeAct &= ~STATUS_LINK_UP;
    switchTrunkPortChange(Instance(0)->absPort[5], 0);
    EXPECT_EQ(trunk_->activeCount, 1u);
    std::tie(a, b) = Heard([&] { Send(*h1_, "eth0", Flows()); });
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b.size(), FLOWS);
}

}  // namespace
