// The chip QoS against real traffic: board 255 started in the test process
// over the switch-chip model on its threads, device 0's ports 0 to 3
// attached to veths of hosts h1 to h4 (qos_peers_hosts.h). The test plays
// the QoS module: it makes classifiers through the classifier's own calls
// and sends QoS update requests through switchQosUpdate, then measures what
// the hosts receive (iperf3's server report, a datagram counter, tcpdump)
// and what the traffic conditioners counted. One model and one set of
// namespaces serve every check of the file; each check takes off the
// policies and classifiers it made. As root with iperf3 and tcpdump;
// skipped otherwise.
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "class.h"
#include "classint.h"
#include "pssVekAppIntWa.h"
#include "qos_peers_hosts.h"
#include "swiprim.h"
#include "swiqos.h"
#include "switchkit_model.h"
#include "swmx_boot_unit.h"
#include "swmxmain.h"
#include "swmxqos.h"
#include "swmxqosint.h"
#include "swmxtrfc.h"
#include "switchkit_fdb.h"
#include "switchkit_vlan.h"
#include "vlan.h"

namespace {

using namespace std::chrono_literals;
using namespace qospeers;

constexpr uint32_t NA = SWMX_QOS_NOT_APPLICABLE;
constexpr uint32_t NONE = SWMX_QOS_NONE;
constexpr uint32_t FRAME = IPERF_PAYLOAD + FRAME_OVERHEAD;
// The frame check sequence a conditioner may count with each frame.
constexpr uint32_t FCS = 4;

// The chip layer of board 255 over the model, held for the whole file.
class qosPeersUnit : public swmxBootTest {
public:
    void TestBody() override {}
    static void SuiteUp() { swmxBootTest::SetUpTestSuite(); }
    void Up()
    {
        swmxBootTest::SetUp();
        Start();
    }
    void Down() { swmxBootTest::TearDown(); }
};

class AppSwitchQosPeersTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        missing_ = TestNetnsMissing();
        if (!missing_.empty())
            return;
        if (TestNetns probe("qosp"); !probe.Made() || !probe.Run({"iperf3", "--version"}) ||
                                     !probe.Run({"tcpdump", "--version"})) {
            missing_ = "needs iperf3 and tcpdump";
            return;
        }
        qosPeersUnit::SuiteUp();
        unit_ = new qosPeersUnit;
        unit_->Up();
        vlanInit();
        classInit();
        net_ = new qosPeersNet("qos");
        if (auto made = net_->Make(); !made) {
            broken_ = made.message();
            return;
        }
        {
            TestNetnsEnter inside(net_->Unit());
            if (!inside.Entered()) {
                broken_ = "cannot enter the switch side";
                return;
            }
            for (uint32_t k = 0; k < HOSTS; ++k) {
                std::string reason;
                if (SwitchKitModelPortAttach(0, static_cast<uint8_t>(k), "if:" + qosPeersNet::SwitchSide(k),
                                             &reason) != GT_OK) {
                    broken_ = reason;
                    return;
                }
            }
        }
        if (SwitchKitModelThreadsStart() != GT_OK) {
            broken_ = "the model's threads did not start";
            return;
        }
        stop_.store(false);
        loop_ = std::thread(MainLoop);
        if (!Until([] {
                for (uint32_t k = 0; k < HOSTS; ++k)
                    if (switchPortIsLinkUp(Port(k)) == 0)
                        return false;
                return true;
            })) {
            broken_ = "the ports' links did not come up";
            return;
        }
        broken_ = Main([] { return VlanOne(); });
        if (!broken_.empty())
            return;
        // Every host's address is learnt on its port, so that unicast
        // leaves on one port only.
        for (uint32_t n = 2; n <= HOSTS; ++n)
            net_->Host(1).Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", HostAddress(n)});
        ready_ = true;
    }
    static void TearDownTestSuite()
    {
        if (unit_ == nullptr)
            return;
        if (loop_.joinable()) {
            stop_.store(true);
            loop_.join();
        }
        SwitchKitModelThreadsStop();
        for (uint8_t k = 0; k < HOSTS; ++k)
            SwitchKitModelPortDetach(0, k);
        delete net_;
        net_ = nullptr;
        classInit();
        unit_->Down();
        delete unit_;
        unit_ = nullptr;
    }
    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        ASSERT_TRUE(ready_) << broken_;
    }
    // Takes off what the check made: the ports' policies, then the
    // classifiers.
    void TearDown() override
    {
        if (!ready_)
            return;
        for (uint32_t k = 0; k < HOSTS; ++k)
            if (PolicyOf(k) != nullptr)
                EXPECT_EQ(Qos(SWMX_QOS_DELETE, SWMX_QOS_PID_POLICY, k), 0) << "policy of port " << k;
        Main([this] {
            for (uint32_t rule : classifiers_)
                classRuleDestroy(rule);
            return 0;
        });
    }

    // The application's main loop as far as the chip layer needs it: the
    // device's interrupt as the dispatch thread takes it and the switch idle
    // entry's work, one turn at a time under the main lock.
    static void MainLoop()
    {
        while (!stop_.load()) {
            {
                std::lock_guard<std::mutex> guard(lock_);
                monoAppIntLock();
                pssVekAppPpIntService(0);
                monoAppIntUnlock();
                for (int pass = 0; pass < 10 && switchWork_g != 0; ++pass)
                    switchIdleEntry();
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    // Runs fn on the main lock, as the main loop's own work would.
    template <typename F>
    static std::invoke_result_t<F> Main(F fn)
    {
        std::lock_guard<std::mutex> guard(lock_);
        return fn();
    }
    // Waits (bounded) until done holds on the main lock.
    template <typename F>
    static bool Until(F done, std::chrono::milliseconds limit = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Main(done))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // VLAN 1 untagged on the four ports, as the VLAN module programs it,
    // and the ports forwarding; the failure, empty when done.
    static std::string VlanOne()
    {
        vlanKeyT key{};
        std::snprintf(key.name, sizeof key.name, "default");
        key.vid = 1;
        switchVlanCreate(&key, VLAN_TYPE_PORT);
        switchPortMapT members{};
        for (uint32_t k = 0; k < HOSTS; ++k) {
            switchPortMapAddPort(&members, Port(k));
            const uint32_t word = swmxPortWord(swmxDevTable[0], k);
            if (gvlnSetPvid(word, 1) != GT_OK || gstpSetPortState(word, 0, GT_STP_FORWARDING) != GT_OK ||
                gfdbPortLearnEnable(word, 1, 1) != GT_OK)
                return "port " + std::to_string(k) + " not set up";
        }
        return switchVlanSetPortMap(&key, &members, &switchPortMapEmpty_g) == 1 ? "" : "VLAN 1 not set";
    }
    // Device 0's port k (host k + 1's).
    static absPortNumT Port(uint32_t k) { return switchInstTable_g[0]->absPort[k]; }

    // One request as the QoS module sends it for device port k.
    static int32_t Qos(uint32_t action, uint32_t parameter, uint32_t k, uint32_t tc = NA, uint32_t fg = NA,
                       const void *value = nullptr)
    {
        swmxQosInfoT info{action, Port(k), NA, tc, fg, NA, NA, parameter, reinterpret_cast<uintptr_t>(value),
                          SWITCH_CONSOLE};
        return Main([&] { return swmxQosUpdate(switchInstTable_g[0], &info); });
    }
    // A classifier of UDP to a destination port; 1 when made.
    uint32_t ClassifierUdp(uint32_t rule, uint32_t udpPort)
    {
        return Main([&]() -> uint32_t {
            classRuleT *made = classRuleCreate(rule);
            if (made == nullptr)
                return 0;
            made->layer4RuleType = CLASS_RULE_L4_UDP_TYPE;
            made->layer4Params = CLASS_L4_UDP_DPORT_SET;
            made->l4DPort = udpPort;
            made->l4DPortEnd = udpPort;
            const uint32_t inserted = classRuleInsert(made);
            if (inserted == 1)
                classifiers_.push_back(rule);
            return inserted;
        });
    }
    // A policy on port k whose traffic class tc has flow group fg with the
    // classifier: ADD 10, 100, 200 and 205 in the QoS module's order.
    void PolicyWithClass(uint32_t k, uint32_t tc, uint32_t fg, uint32_t classifier)
    {
        EXPECT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_POLICY, k), 0) << "ADD 10";
        EXPECT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_TC, k, tc), 0) << "ADD 100";
        EXPECT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_FG, k, tc, fg), 0) << "ADD 200";
        EXPECT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_CLASSIFIER, k, tc, fg, &classifier), 0) << "ADD 205";
    }
    // SET 125: the traffic class's seven meter words.
    static int32_t Meter(uint32_t k, uint32_t tc, const std::array<uint32_t, 7> &words)
    {
        return Qos(SWMX_QOS_SET, SWMX_QOS_PID_TC_METER, k, tc, NA, words.data());
    }
    static swmxQosPolicyT *PolicyOf(uint32_t k)
    {
        return Main([k]() -> swmxQosPolicyT * {
            swmxQosPolicyT **slot = swmxQosPortSlot(Port(k));
            return slot == nullptr ? nullptr : *slot;
        });
    }
    // The conditioner of traffic class tc of port k's policy; -1 none.
    static uint32_t ConditionerOf(uint32_t k, uint32_t tc)
    {
        return Main([k, tc]() -> uint32_t {
            swmxQosPolicyT **slot = swmxQosPortSlot(Port(k));
            const swmxQosTcT *found = slot == nullptr ? nullptr : swmxQosTcFind(*slot, tc);
            return found == nullptr ? NONE : found->trafficCondId;
        });
    }
    static swmxTrfCondCountersT Counters(uint32_t conditioner)
    {
        swmxTrfCondCountersT counters{};
        counters.status = 1;
        const int32_t got = Main([&] { return swmxTrfCondCountersGet(swmxDevTable[0], conditioner, &counters); });
        EXPECT_GE(got, 0) << "swmxTrfCondCountersGet";
        EXPECT_EQ(counters.status, 0u);
        return counters;
    }
    static int32_t CountersClear(uint32_t conditioner)
    {
        return Main([&] { return swmxTrfCondCountersClear(swmxDevTable[0], conditioner); });
    }

    static inline std::string missing_;
    static inline std::string broken_;
    static inline bool ready_ = false;
    static inline qosPeersUnit *unit_ = nullptr;
    static inline qosPeersNet *net_ = nullptr;
    static inline std::mutex lock_;
    static inline std::thread loop_;
    static inline std::atomic<bool> stop_{false};
    std::vector<uint32_t> classifiers_;
};

// A traffic class policed to 1000 kbps (drop red, colour-blind, peak only)
// holds a 5 Mbit/s flow that its classifier takes to that rate, and its
// conditioner counts what passed and what it dropped; a flow that only the
// default traffic class takes is not held.
TEST_F(AppSwitchQosPeersTest, PolicingHoldsTheClassifiedFlowToItsPeakRate)
{
    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    PolicyWithClass(0, 1, 1, 1);
    ASSERT_EQ(Meter(0, 1, {1, 1, 1000, NONE, NONE, NONE, NONE}), 0) << "SET 125";
    const uint32_t conditioner = ConditionerOf(0, 1);
    ASSERT_NE(conditioner, NONE);
    ASSERT_EQ(CountersClear(conditioner), 0);

    const flowReportT policed = net_->Flow(1, 2, 5001, 5000);
    ASSERT_TRUE(policed.valid) << policed.text;
    EXPECT_NEAR(policed.Kbps(), 1000, 100) << policed.text;
    const swmxTrfCondCountersT counted = Counters(conditioner);
    const double passed = static_cast<double>(policed.Received()) * FRAME;
    EXPECT_NEAR(static_cast<double>(counted.aggregate), passed, FRAME + FCS * policed.Received())
        << "aggregate against the bytes h2 received; " << policed.text;
    const double dropped = static_cast<double>(policed.lost) * FRAME;
    EXPECT_NEAR(static_cast<double>(counted.dropped), dropped, dropped * 0.1) << policed.text;

    ASSERT_EQ(CountersClear(conditioner), 0);
    const swmxTrfCondCountersT cleared = Counters(conditioner);
    EXPECT_EQ(cleared.aggregate, 0u);
    EXPECT_EQ(cleared.green + cleared.yellow + cleared.red + cleared.dropped, 0u);

    const flowReportT free = net_->Flow(1, 2, 5002, 5000);
    ASSERT_TRUE(free.valid) << free.text;
    EXPECT_GT(free.Kbps(), 4000) << "port 5002 is the default class's; " << free.text;
}

}  // namespace
