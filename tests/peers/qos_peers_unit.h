// The switch side of the chip QoS checks: board 255's chip layer started in
// the test process over the switch-chip model on its threads, device 0's
// ports 0 to 3 attached to the veths of hosts h1 to h4 (qos_peers_hosts.h),
// and the application's main loop as far as the chip layer needs it on a
// thread of its own. A suite's fixture derives from qosPeersFixture, starts
// it all once for the file and then sets up its VLANs and defaults; the
// checks reach the chip layer on the main lock, as the main loop's own work
// would, and send QoS update requests as the QoS module does.
#pragma once

#include <atomic>
#include <chrono>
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
#include "switchkit_fdb.h"
#include "switchkit_model.h"
#include "switchkit_vlan.h"
#include "switrace.h"
#include "switrunk.h"
#include "swmx_boot_unit.h"
#include "swmxmain.h"
#include "swmxqos.h"
#include "swmxqosint.h"
#include "sys.h"
#include "test_unit.h"
#include "utltimer.h"
#include "vlan.h"

namespace {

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
    static std::string Output() { return Console(); }
    static size_t KitCalls(const std::string &name) { return Named(name).size(); }
};

class qosPeersFixture : public testing::Test {
protected:
    // Boots the unit, makes the hosts (named with `tag`), attaches the
    // ports, starts the model's threads and the main loop (with the timers'
    // 100 ms tick on the real clock when `timers`) and waits for the links;
    // false with the reason in missing_ (a tool this host lacks) or broken_.
    static bool SuiteStart(const std::string &tag, bool timers)
    {
        using namespace std::chrono_literals;
        missing_ = TestNetnsMissing();
        if (!missing_.empty())
            return false;
        if (TestNetns probe(tag + "p"); !probe.Made() || !probe.Run({"iperf3", "--version"}) ||
                                        !probe.Run({"tcpdump", "--version"})) {
            missing_ = "needs iperf3 and tcpdump";
            return false;
        }
        qosPeersUnit::SuiteUp();
        unit_ = new qosPeersUnit;
        unit_->Up();
        vlanInit();
        classInit();
        net_ = new qospeers::qosPeersNet(tag);
        if (auto made = net_->Make(); !made) {
            broken_ = made.message();
            return false;
        }
        {
            TestNetnsEnter inside(net_->Unit());
            if (!inside.Entered()) {
                broken_ = "cannot enter the switch side";
                return false;
            }
            for (uint32_t k = 0; k < qospeers::HOSTS; ++k) {
                std::string reason;
                if (SwitchKitModelPortAttach(0, static_cast<uint8_t>(k), "if:" + qospeers::qosPeersNet::SwitchSide(k),
                                             &reason) != GT_OK) {
                    broken_ = reason;
                    return false;
                }
            }
        }
        if (SwitchKitModelThreadsStart() != GT_OK) {
            broken_ = "the model's threads did not start";
            return false;
        }
        timers_ = timers;
        stop_.store(false);
        loop_ = std::thread(MainLoop);
        if (!Until([] {
                for (uint32_t k = 0; k < qospeers::HOSTS; ++k)
                    if (switchPortIsLinkUp(Port(k)) == 0)
                        return false;
                return true;
            })) {
            broken_ = "the ports' links did not come up";
            return false;
        }
        return true;
    }
    static void SuiteStop()
    {
        if (unit_ == nullptr)
            return;
        if (loop_.joinable()) {
            stop_.store(true);
            loop_.join();
        }
        SwitchKitModelThreadsStop();
        for (uint8_t k = 0; k < qospeers::HOSTS; ++k)
            SwitchKitModelPortDetach(0, k);
        delete net_;
        net_ = nullptr;
        classInit();
        unit_->Down();
        delete unit_;
        unit_ = nullptr;
        ready_ = false;
    }
    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        ASSERT_TRUE(ready_) << broken_;
    }

    // The application's main loop as far as the chip layer needs it: the
    // device's interrupt as the dispatch thread takes it, the switch idle
    // entry's work and, when asked, the timers; one turn at a time under
    // the main lock.
    static void MainLoop()
    {
        using namespace std::chrono_literals;
        auto tick = std::chrono::steady_clock::now();
        while (!stop_.load()) {
            {
                std::lock_guard<std::recursive_mutex> guard(lock_);
                monoAppIntLock();
                pssVekAppPpIntService(0);
                monoAppIntUnlock();
                for (int pass = 0; pass < 10 && switchWork_g != 0; ++pass)
                    switchIdleEntry();
                for (; timers_ && std::chrono::steady_clock::now() - tick >= 100ms; tick += 100ms)
                    sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
                for (int pass = 0; timers_ && pass < 5; ++pass)
                    utlTimerProcess();
            }
            // The loop's own pace: a turn every 10 ms, as the main loop's
            // interrupt and idle work come round; nothing is waited for.
            std::this_thread::sleep_for(10ms);
        }
    }
    // Runs fn on the main lock (the checks' helpers nest).
    template <typename F>
    static std::invoke_result_t<F> Main(F fn)
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        return fn();
    }
    // Waits (bounded) until done holds on the main lock.
    template <typename F>
    static bool Until(F done, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        return TestWaitUntil([&] { return static_cast<bool>(Main(done)); }, limit, std::chrono::milliseconds(20));
    }
    // The four ports with PVID 1, forwarding and learning, added to
    // members; the failure, empty when done.
    static std::string PortsForward(switchPortMapT *members)
    {
        for (uint32_t k = 0; k < qospeers::HOSTS; ++k) {
            switchPortMapAddPort(members, Port(k));
            const uint32_t word = swmxPortWord(swmxDevTable[0], k);
            if (gvlnSetPvid(word, 1) != GT_OK || gstpSetPortState(word, 0, GT_STP_FORWARDING) != GT_OK ||
                gfdbPortLearnEnable(word, 1, 1) != GT_OK)
                return "port " + std::to_string(k) + " not set up";
        }
        return "";
    }
    // Device 0's port k (host k + 1's).
    static absPortNumT Port(uint32_t k) { return switchInstTable_g[0]->absPort[k]; }

    // One request as the QoS module sends it for device port k (-3: a
    // request that names no port), with its result as the module takes it:
    // the second device's instance answers 2 for a port of the first, and
    // to switch-wide settings, which the module counts as done (0).
    static int32_t Qos(uint32_t action, uint32_t parameter, uint32_t k, uint32_t tc = SWMX_QOS_NOT_APPLICABLE,
                       uint32_t fg = SWMX_QOS_NOT_APPLICABLE, const void *value = nullptr,
                       uint32_t red = SWMX_QOS_NOT_APPLICABLE)
    {
        constexpr uint32_t NA = SWMX_QOS_NOT_APPLICABLE;
        swmxQosInfoT info{action, k == NA ? NA : Port(k), NA, tc, fg, NA, red, parameter,
                          reinterpret_cast<uintptr_t>(value), SWITCH_CONSOLE};
        const int32_t result = Main([&] { return switchQosUpdate(&info); });
        return result == SWMX_QOS_NOT_HERE ? SWMX_QOS_DONE : result;
    }
    static swmxQosPolicyT *PolicyOf(uint32_t k)
    {
        return Main([k]() -> swmxQosPolicyT * {
            swmxQosPolicyT **slot = swmxQosPortSlot(Port(k));
            return slot == nullptr ? nullptr : *slot;
        });
    }
    // A classifier made through the classifier's own calls, filled by
    // fill; 1 when made.
    template <typename F>
    uint32_t Classifier(uint32_t rule, F fill)
    {
        return Main([&]() -> uint32_t {
            classRuleT *made = classRuleCreate(rule);
            if (made == nullptr)
                return 0;
            made->l2Type = CLASS_RULE_L2_ETH_TYPE;
            fill(made);
            const uint32_t inserted = classRuleInsert(made);
            if (inserted == 1)
                classifiers_.push_back(rule);
            return inserted;
        });
    }
    // A classifier of UDP to a destination port, as CREATE CLASSIFIER with
    // UDPDPORT alone makes it (PROTOCOL IP and IP protocol UDP implied); 1
    // when made.
    uint32_t ClassifierUdp(uint32_t rule, uint32_t udpPort)
    {
        return Classifier(rule, [udpPort](classRuleT *made) {
            made->layer2Params = CLASS_L2_PROTOCOL_SET;
            made->protocolKind = CLASS_PROTOCOL_NAMED;
            made->protocolIsIp = 1;
            made->layer3RuleType = CLASS_RULE_L3_IP_TYPE;
            made->layer3Params = CLASS_L3_IP_PROTOCOL_SET;
            made->ipProtocol = 17;
            made->layer4RuleType = CLASS_RULE_L4_UDP_TYPE;
            made->layer4Params = CLASS_L4_UDP_DPORT_SET;
            made->l4DPort = udpPort;
            made->l4DPortEnd = udpPort;
        });
    }
    // Takes off what the check made: the ports' policies, then the
    // classifiers.
    void PoliciesAndClassifiersRemove()
    {
        for (uint32_t k = 0; k < qospeers::HOSTS; ++k)
            if (PolicyOf(k) != nullptr)
                EXPECT_EQ(Qos(SWMX_QOS_DELETE, SWMX_QOS_PID_POLICY, k), 0) << "policy of port " << k;
        Main([this] {
            for (uint32_t rule : classifiers_)
                classRuleDestroy(rule);
            return 0;
        });
    }
    // A trunk of the device ports, listed; null when refused.
    static switchTrunkT *TrunkMake(const char *name, std::initializer_list<uint32_t> ports)
    {
        return Main([&] {
            if (switchTrunkList_g == nullptr)
                switchTrunkInitialise();
            switchTrunkT *made = nullptr;
            switchTrunkCreate(name, 0, SWITCH_TRUNK_SELECT_MACBOTH, SWITCH_TRUNK_THRASH_LEARNDISABLE, 1, &made,
                              SWITCH_CONSOLE);
            if (made == nullptr)
                return made;
            switchTrunkListAdd(made);
            switchPortMapT members{};
            for (uint32_t k : ports)
                switchPortMapAddPort(&members, Port(k));
            return switchTrunkAddPorts(&members, made) == 1 ? made : nullptr;
        });
    }
    // The trunk off the list, its members out, destroyed.
    static void TrunkDestroy(const char *name, switchTrunkT *trunk)
    {
        Main([&] {
            switchTrunkListRemove(name);
            const switchPortMapT members = trunk->memberMap;
            switchTrunkDeletePorts(&members, trunk);
            switchTrunkDestroy(trunk);
            return 0;
        });
    }
    // Device port k joins the trunk and, unless the join gave it already,
    // the trunk's policy (ADD 1350); or leaves the policy (DELETE 1350) and
    // the trunk.
    static testing::AssertionResult TrunkJoin(switchTrunkT *trunk, uint32_t k)
    {
        const bool joined = Main([&] {
            switchPortMapT joining{};
            switchPortMapAddPort(&joining, Port(k));
            return switchTrunkAddPorts(&joining, trunk) == 1;
        });
        if (!joined)
            return testing::AssertionFailure() << "port " << k << " did not join";
        if (PolicyOf(k) != nullptr)
            return testing::AssertionSuccess();
        const int32_t added = Qos(SWMX_QOS_ADD, SWMX_QOS_PID_TRUNK_PORT, k, SWMX_QOS_NOT_APPLICABLE,
                                  SWMX_QOS_NOT_APPLICABLE, reinterpret_cast<void *>(uintptr_t{trunk->groupId}));
        if (added != 0)
            return testing::AssertionFailure() << "ADD 1350: " << added;
        return testing::AssertionSuccess();
    }
    static testing::AssertionResult TrunkLeave(switchTrunkT *trunk, uint32_t k)
    {
        const int32_t deleted = Qos(SWMX_QOS_DELETE, SWMX_QOS_PID_TRUNK_PORT, k, SWMX_QOS_NOT_APPLICABLE,
                                    SWMX_QOS_NOT_APPLICABLE, reinterpret_cast<void *>(uintptr_t{trunk->groupId}));
        Main([&] {
            switchPortMapT leaving{};
            switchPortMapAddPort(&leaving, Port(k));
            switchTrunkDeletePorts(&leaving, trunk);
            return 0;
        });
        if (deleted != 0)
            return testing::AssertionFailure() << "DELETE 1350: " << deleted;
        return testing::AssertionSuccess();
    }
    // The console's lines while fn ran, with the switch trace on for every
    // trace point.
    template <typename F>
    static std::string Traced(F fn)
    {
        Main([] {
            qosPeersUnit::Output();
            switchTrace_g = switchTraceT{SWITCH_TRACE_ENABLE, "all", SWITCH_CONSOLE, 0};
            return 0;
        });
        fn();
        return Main([] {
            switchTrace_g = switchTraceT{0, {}, SWITCH_CONSOLE, 0};
            return qosPeersUnit::Output();
        });
    }

    static inline std::string missing_;
    static inline std::string broken_;
    static inline bool ready_ = false;
    static inline bool timers_ = false;
    static inline qosPeersUnit *unit_ = nullptr;
    static inline qospeers::qosPeersNet *net_ = nullptr;
    static inline std::recursive_mutex lock_;
    static inline std::thread loop_;
    static inline std::atomic<bool> stop_{false};
    std::vector<uint32_t> classifiers_;  // the check's, destroyed after it
};

}  // namespace
