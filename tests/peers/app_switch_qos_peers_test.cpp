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
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "class.h"
#include "classint.h"
#include "pssVekAppIntWa.h"
#include "qos_port_unit.h"
#include "qos_peers_hosts.h"
#include "qos_peers_unit.h"
#include "swiprim.h"
#include "swiqos.h"
#include "switchkit_model.h"
#include "swmxmain.h"
#include "swmxqos.h"
#include "swmxqosint.h"
#include "swmxtrfc.h"
#include "switchkit_log.h"
#include "switrace.h"
#include "switrunk.h"
#include "swmxmirror.h"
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
// SET 125's words for red dropped, colour-blind, peak 1000 kbps.
constexpr std::array<uint32_t, 7> PEAK_1000{1, 1, 1000, NONE, NONE, NONE, NONE};

class qosPortGroupT;

class AppSwitchQosPeersTest : public qosPeersFixture {
    friend class qosPortGroupT;

protected:
    static void SetUpTestSuite()
    {
        if (!SuiteStart("qos", false))
            return;
        broken_ = Main([] { return VlanOne(); });
        if (!broken_.empty())
            return;
        // Every host's address is learnt on its port, so that unicast
        // leaves on one port only: h1 pings the others at once.
        std::vector<std::unique_ptr<TestProcess>> pings;
        for (uint32_t n = 2; n <= HOSTS; ++n)
            pings.push_back(std::make_unique<TestProcess>(
                std::vector<std::string>{"ping", "-c", "2", "-i", "0.2", "-W", "2", HostAddress(n)}, &net_->Host(1)));
        for (auto &ping : pings) {
            int status = -1;
            ping->Wait(10s, &status);
        }
        ready_ = true;
    }
    static void TearDownTestSuite() { SuiteStop(); }
    void TearDown() override
    {
        if (ready_)
            PoliciesAndClassifiersRemove();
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
        if (std::string failed = PortsForward(&members); !failed.empty())
            return failed;
        return switchVlanSetPortMap(&key, &members, &switchPortMapEmpty_g) == 1 ? "" : "VLAN 1 not set";
    }
    // A policy on port k whose traffic class tc has flow group fg with the
    // classifier: ADD 10, 100, 200 and 205 in the QoS module's order.
    static testing::AssertionResult PolicyWithClass(uint32_t k, uint32_t tc, uint32_t fg, uint32_t classifier)
    {
        const std::pair<const char *, uint32_t> steps[] = {{"ADD 10", SWMX_QOS_PID_POLICY},
                                                           {"ADD 100", SWMX_QOS_PID_TC},
                                                           {"ADD 200", SWMX_QOS_PID_FG},
                                                           {"ADD 205", SWMX_QOS_PID_CLASSIFIER}};
        for (auto [step, parameter] : steps) {
            const bool policy = parameter == SWMX_QOS_PID_POLICY;
            const int32_t result = Qos(SWMX_QOS_ADD, parameter, k, policy ? NA : tc,
                                       parameter == SWMX_QOS_PID_FG || parameter == SWMX_QOS_PID_CLASSIFIER ? fg : NA,
                                       parameter == SWMX_QOS_PID_CLASSIFIER ? &classifier : nullptr);
            if (result != 0)
                return testing::AssertionFailure() << step << " on port " << k << ": " << result;
        }
        return testing::AssertionSuccess();
    }
    // Traffic class 1 of port 0's policy, policed to 1000 kbps, takes UDP
    // to 5001 and 5002 (classifiers 1 and 2 in flow group 1).
    void SharedClass()
    {
        ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
        ASSERT_EQ(ClassifierUdp(2, 5002), 1u);
        ASSERT_TRUE(PolicyWithClass(0, 1, 1, 1));
        uint32_t second = 2;
        ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_CLASSIFIER, 0, 1, 1, &second), 0);
        ASSERT_EQ(Meter(0, 1, PEAK_1000), 0);
    }
    // h1 to 5001 and h3 to 5002 at 5 Mbit/s each reach h2 held together to
    // 1000 kbps by one conditioner. The total is taken over the two flows'
    // joint span: a sender that starts late on a loaded machine leaves the
    // other the whole rate for a while, so the flows' own rates need not
    // add up to it.
    static void HeldTogether()
    {
        double together = 0;
        const std::vector<double> both = net_->Paced(2, {{1, 5001}, {3, 5002}}, {5001, 5002}, 5000, &together);
        EXPECT_NEAR(together, 1000, 100) << both[0] << " and " << both[1];
        EXPECT_GT(both[0], 0) << "h1's flow passes";
        EXPECT_GT(both[1], 0) << "h3's flow passes";
    }
    // SET 125: the traffic class's seven meter words.
    static int32_t Meter(uint32_t k, uint32_t tc, const std::array<uint32_t, 7> &words)
    {
        return Qos(SWMX_QOS_SET, SWMX_QOS_PID_TC_METER, k, tc, NA, words.data());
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

    // Makes the flow group's classifier take UDP to another destination
    // port, as a redefinition through the classifier would; 1 when done.
    static uint32_t ClassifierRetarget(uint32_t rule, uint32_t udpPort)
    {
        return Main([&]() -> uint32_t {
            classRuleT *live = nullptr;
            if (classRulePtrGet(rule, &live) != 1 || live == nullptr)
                return 0;
            live->l4DPort = udpPort;
            live->l4DPortEnd = udpPort;
            return 1;
        });
    }
    // SET of a one-word value (mark values, premarkings).
    static int32_t SetWord(uint32_t parameter, uint32_t k, uint32_t tc, uint32_t fg, uint32_t word)
    {
        return Qos(SWMX_QOS_SET, parameter, k, tc, fg, &word);
    }
    // SET 127 or 207: an action triple (flags, VLAN, port).
    static int32_t SetAction(uint32_t parameter, uint32_t k, uint32_t tc, uint32_t fg,
                             const std::array<uint32_t, 3> &triple)
    {
        return Qos(SWMX_QOS_SET, parameter, k, tc, fg, triple.data());
    }
    // The classifier entries of port k's policy as (classifier, user index).
    static std::vector<std::pair<uint32_t, uint32_t>> Entries(uint32_t k)
    {
        return Main([k] {
            std::vector<std::pair<uint32_t, uint32_t>> entries;
            swmxQosPolicyT **slot = swmxQosPortSlot(Port(k));
            swmxQosEachCl(slot == nullptr ? nullptr : *slot, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
                entries.push_back({cl->classifier, cl->userIndex});
                return true;
            });
            return entries;
        });
    }
    // Whether the rule manager holds a QoS rule at every user index the
    // store names for the ports' policies (their classifier and default
    // class rules), and none past the last: the store and the manager agree
    // on one dense run. The failure, empty when they agree.
    static std::string RunAgrees(std::initializer_list<uint32_t> ports)
    {
        return Main([&]() -> std::string {
            std::vector<uint32_t> indexes;
            for (uint32_t k : ports) {
                swmxQosPolicyT **slot = swmxQosPortSlot(Port(k));
                if (slot == nullptr || *slot == nullptr)
                    return "port " + std::to_string(k) + " has no policy";
                swmxQosEachCl(*slot, [&](swmxQosTcT *, swmxQosFgT *, swmxQosClT *cl) {
                    indexes.push_back(cl->userIndex);
                    return true;
                });
                indexes.push_back((*slot)->dtcPclUserIndex);
            }
            std::sort(indexes.begin(), indexes.end());
            for (size_t i = 0; i < indexes.size(); ++i) {
                if (indexes[i] != indexes[0] + i)
                    return "user indexes not dense at " + std::to_string(indexes[i]);
                if (!swmxPclRuleOnDevice(swmxDevTable[0], SWMX_QOS_PCL_USER, indexes[i]))
                    return "no rule at user index " + std::to_string(indexes[i]);
            }
            if (!indexes.empty() && swmxPclRuleOnDevice(swmxDevTable[0], SWMX_QOS_PCL_USER, indexes.back() + 1))
                return "a rule past the run at " + std::to_string(indexes.back() + 1);
            return "";
        });
    }
    // The rate h2 receives of a 5 Mbit/s flow (in frame bytes) from h1 to a port.
    static double Offered(uint32_t frameKbps) { return static_cast<double>(frameKbps) * IPERF_PAYLOAD / FRAME; }
    static double Received(uint32_t from, uint32_t to, uint32_t port)
    {
        const flowReportT report = net_->Flow(from, to, port, static_cast<uint32_t>(Offered(5000)));
        EXPECT_TRUE(report.valid) << report.text;
        return report.Kbps() * FRAME / IPERF_PAYLOAD;
    }

};

// A traffic class policed to 1000 kbps (drop red, colour-blind, peak only)
// holds a 5 Mbit/s flow that its classifier takes to that rate, and its
// conditioner counts what passed and what it dropped; a flow that only the
// default traffic class takes is not held.
TEST_F(AppSwitchQosPeersTest, PolicingHoldsTheClassifiedFlowToItsPeakRate)
{
    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    ASSERT_TRUE(PolicyWithClass(0, 1, 1, 1));
    ASSERT_EQ(Meter(0, 1, PEAK_1000), 0) << "SET 125";
    const uint32_t conditioner = ConditionerOf(0, 1);
    ASSERT_NE(conditioner, NONE);
    ASSERT_EQ(CountersClear(conditioner), 0);

    const flowReportT policed = net_->Flow(1, 2, 5001, static_cast<uint32_t>(Offered(5000)));
    ASSERT_TRUE(policed.valid) << policed.text;
    EXPECT_NEAR(policed.Kbps() * FRAME / IPERF_PAYLOAD, 1000, 100) << policed.text;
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

    EXPECT_GT(Received(1, 2, 5002), 4500) << "port 5002 is the default class's";
}


// Two rates: committed 1000 kbps and peak 4000 kbps, red kept and the
// bandwidth class remarked. A 5 Mbit/s flow arrives whole, counted as
// about 1000 kbps green, 3000 yellow and 1000 red; with red dropped only
// green and yellow arrive. A committed rate below the lowest of the
// peak's range is raised and stored.
TEST_F(AppSwitchQosPeersTest, TwoRatesColourTheFlowAndDropRedOnlyWhenTold)
{
    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    ASSERT_TRUE(PolicyWithClass(0, 1, 1, 1));
    ASSERT_EQ(Meter(0, 1, {0, 1, 4000, 1000, NONE, NONE, 1}), 0) << "SET 125";
    const uint32_t conditioner = ConditionerOf(0, 1);
    ASSERT_NE(conditioner, NONE);
    ASSERT_EQ(CountersClear(conditioner), 0);

    const flowReportT whole = net_->Flow(1, 2, 5001, static_cast<uint32_t>(Offered(5000)));
    ASSERT_TRUE(whole.valid) << whole.text;
    EXPECT_NEAR(whole.Kbps() * FRAME / IPERF_PAYLOAD, 5000, 500) << "red is kept; " << whole.text;
    const swmxTrfCondCountersT counted = Counters(conditioner);
    // kbps worth of bytes over the flow's time.
    const auto worth = [&](uint64_t bytes) { return static_cast<double>(bytes) * 8 / 1000 / whole.seconds; };
    EXPECT_NEAR(worth(counted.green), 1000, 100);
    EXPECT_NEAR(worth(counted.yellow), 3000, 300);
    // A flow that a loaded host sends in bursts leaves some of the peak
    // bucket unspent in its gaps, so red may run a little over its share,
    // never under it.
    EXPECT_GE(worth(counted.red), 900);
    EXPECT_LE(worth(counted.red), 1250);
    EXPECT_EQ(counted.dropped, 0u);

    ASSERT_EQ(Meter(0, 1, {1, NA, NA, NA, NA, NA, NA}), 0) << "dropBwClass3 1";
    EXPECT_NEAR(Received(1, 2, 5001), 4000, 400) << "green and yellow only";

    const std::string trace = Traced([] { EXPECT_EQ(Meter(0, 1, {NA, NA, 100000, 2, NA, NA, NA}), 0); });
    EXPECT_NE(trace.find("swmxqos : minBandwidth 2 modified 3 for range 100000"), std::string::npos) << trace;
    EXPECT_EQ(Main([] {
                  swmxQosPolicyT **slot = swmxQosPortSlot(Port(0));
                  const swmxQosTcT *tc = slot == nullptr ? nullptr : swmxQosTcFind(*slot, 1);
                  return tc == nullptr ? NONE : tc->meter.minBandwidth;
              }),
              3u)
        << "the raised committed rate is stored";
}

// Marking: the traffic class's mark value 46 with premarking 0 reaches h2
// as DSCP 46 in a sound header, other traffic keeps its DSCP, premarking 1
// keeps the packets' own; a flow group with its own premarking marks by
// its own values, one without by its traffic class's, whichever request
// rewrote its rule last.
TEST_F(AppSwitchQosPeersTest, MarkingRewritesTheDscpOfTheClassifiedFrames)
{
    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    ASSERT_EQ(ClassifierUdp(2, 5002), 1u);
    ASSERT_TRUE(PolicyWithClass(0, 1, 1, 1));
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_FG, 0, 1, 2), 0) << "ADD 200 of flow group 2";
    uint32_t second = 2;
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_CLASSIFIER, 0, 1, 2, &second), 0) << "ADD 205 to flow group 2";
    ASSERT_EQ(SetWord(SWMX_QOS_PID_TC_MARK_VALUE, 0, 1, NA, 46), 0) << "SET 112";
    ASSERT_EQ(SetWord(SWMX_QOS_PID_TC_PREMARKING, 0, 1, NA, 0), 0) << "SET 123";

    const std::string marked = net_->Dumped(2, 5001, 3, [] { EXPECT_TRUE(net_->Send(1, 2, 5001, 0x00, 3)); });
    EXPECT_NE(marked.find("tos 0xb8"), std::string::npos) << marked;
    EXPECT_EQ(marked.find("bad cksum"), std::string::npos) << marked;
    EXPECT_EQ(marked.find("3 packets captured"), marked.find("packets captured") - 2) << marked;
    EXPECT_EQ(net_->Counted(2, 5003, 5, [] { EXPECT_TRUE(net_->Send(1, 2, 5003, 0x28, 5)); }), "count 5 tos 0x28")
        << "the default class's frames keep their DSCP";

    ASSERT_EQ(SetWord(SWMX_QOS_PID_TC_PREMARKING, 0, 1, NA, 1), 0) << "SET 123 USEDSCP";
    EXPECT_EQ(net_->Counted(2, 5001, 5, [] { EXPECT_TRUE(net_->Send(1, 2, 5001, 0x28, 5)); }), "count 5 tos 0x28")
        << "premarking 1 keeps the packets' DSCP";
    ASSERT_EQ(SetWord(SWMX_QOS_PID_TC_PREMARKING, 0, 1, NA, 0), 0) << "SET 123 USEMARKVALUE";

    // Flow group 2 marks by its own values (DSCP 10) once its premarking is set.
    ASSERT_EQ(SetWord(SWMX_QOS_PID_FG_MARK_VALUE, 0, 1, 2, 10), 0) << "SET 204";
    ASSERT_EQ(SetWord(SWMX_QOS_PID_FG_PREMARKING, 0, 1, 2, 0), 0) << "SET 206";
    EXPECT_EQ(net_->Counted(2, 5002, 5, [] { EXPECT_TRUE(net_->Send(1, 2, 5002, 0x00, 5)); }), "count 5 tos 0x28")
        << "flow group 2's own mark value";
    // Flow group 1 has no premarking: a rewrite it starts itself keeps the
    // traffic class's marking.
    ASSERT_EQ(SetWord(SWMX_QOS_PID_FG_MARK_VALUE, 0, 1, 1, 0), 0) << "SET 204 of flow group 1";
    EXPECT_EQ(net_->Counted(2, 5001, 5, [] { EXPECT_TRUE(net_->Send(1, 2, 5001, 0x00, 5)); }), "count 5 tos 0xb8")
        << "flow group 1 without premarking marks by its traffic class";
    ASSERT_EQ(SetWord(SWMX_QOS_PID_TC_MARK_VALUE, 0, 1, NA, 46), 0) << "SET 112 again";
    EXPECT_EQ(net_->Counted(2, 5002, 5, [] { EXPECT_TRUE(net_->Send(1, 2, 5002, 0x00, 5)); }), "count 5 tos 0x28")
        << "a traffic-class rewrite keeps flow group 2's own values";
}

// Actions of a traffic class: DISCARD drops its frames, SENDMIRROR
// delivers them and a copy at the analyser (h4), SENDVLANPORT sends them
// to h3 in place of h2 through an outLif that a second class with the same
// target reuses, and that stays when the first class's action goes.
TEST_F(AppSwitchQosPeersTest, ActionsDiscardMirrorAndRedirectTheClassFrames)
{
    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    ASSERT_EQ(ClassifierUdp(2, 5002), 1u);
    ASSERT_TRUE(PolicyWithClass(0, 1, 1, 1));
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_TC, 0, 2), 0) << "ADD 100 of class 2";
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_FG, 0, 2, 1), 0) << "ADD 200 in class 2";
    uint32_t second = 2;
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_CLASSIFIER, 0, 2, 1, &second), 0) << "ADD 205 in class 2";
    const auto toH2 = [](uint32_t port) {
        return [port] { EXPECT_TRUE(net_->Send(1, 2, port, 0, 5)); };
    };

    ASSERT_EQ(SetAction(SWMX_QOS_PID_TC_ACTION, 0, 1, NA, {1u << 29, 0, 0}), 0) << "SET 127 DISCARD";
    EXPECT_EQ(net_->Counted(2, 5001, 5, toH2(5001), 1.5), "count 0 tos ");
    EXPECT_EQ(net_->Counted(2, 5002, 5, toH2(5002)), "count 5 tos 0x00") << "class 2 is not discarded";

    ASSERT_EQ(Main([] { return swmxMirrorPortSet(switchInstTable_g[0], 0, Port(3), SWITCH_PORT_NONE); }), 0)
        << "h4's port the analyser";
    ASSERT_EQ(SetAction(SWMX_QOS_PID_TC_ACTION, 0, 1, NA, {1u << 28, 0, 0}), 0) << "SET 127 SENDMIRROR";
    std::string copies;
    EXPECT_EQ(net_->Counted(2, 5001, 5, [&] { copies = net_->Counted(4, 5001, 5, toH2(5001)); }), "count 5 tos 0x00");
    EXPECT_EQ(copies, "count 5 tos 0x00") << "the analyser's copies";

    Main([] {
        SwitchKitCallLogClear();
        return 0;
    });
    const std::array<uint32_t, 3> toH3{1u << 27, 1, Port(2)};
    ASSERT_EQ(SetAction(SWMX_QOS_PID_TC_ACTION, 0, 1, NA, toH3), 0) << "SET 127 SENDVLANPORT";
    std::string atH3;
    EXPECT_EQ(net_->Counted(2, 5001, 5, [&] { atH3 = net_->Counted(3, 5001, 5, toH2(5001)); }, 1.5),
              "count 0 tos ");
    EXPECT_EQ(atH3, "count 5 tos 0x00") << "redirected to h3";
    ASSERT_EQ(SetAction(SWMX_QOS_PID_TC_ACTION, 0, 2, NA, toH3), 0) << "class 2 to the same target";
    EXPECT_EQ(net_->Counted(3, 5002, 5, toH2(5002)), "count 5 tos 0x00");
    EXPECT_EQ(Main([] { return qosPeersUnit::KitCalls("linkLayerLifCreate"); }), 1u) << "one outLif for both";

    ASSERT_EQ(SetAction(SWMX_QOS_PID_TC_ACTION, 0, 1, NA, {0, 0, 0}), 0) << "class 1 without an action";
    EXPECT_EQ(net_->Counted(2, 5001, 5, toH2(5001)), "count 5 tos 0x00");
    EXPECT_EQ(net_->Counted(3, 5002, 5, toH2(5002)), "count 5 tos 0x00") << "class 2's outLif stays";
    EXPECT_EQ(Main([] { return qosPeersUnit::KitCalls("linkLayerOutLifDelete"); }), 0u);
}

// Rule order: policies on h1's and h2's ports with classifiers in one
// dense run of user indexes. Removing one of the first policy's
// classifiers and adding one to it, in the middle of the run, move the
// second policy's rules in the store and the rule manager in the same
// request, and its policing holds; a changed classifier refreshed in place polices its new
// port and no longer its old one.
TEST_F(AppSwitchQosPeersTest, RuleOrderFollowsClassifierRemovalInsertionAndRefresh)
{
    for (auto [rule, port] : {std::pair{1u, 5001u}, {4u, 5004u}, {6u, 5006u}, {7u, 5011u}, {8u, 5012u}, {2u, 5002u}})
        ASSERT_EQ(ClassifierUdp(rule, port), 1u) << rule;
    ASSERT_TRUE(PolicyWithClass(0, 1, 1, 1));
    for (uint32_t rule : {4u, 6u})
        ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_CLASSIFIER, 0, 1, 1, &rule), 0) << "ADD 205 of " << rule;
    ASSERT_TRUE(PolicyWithClass(1, 1, 1, 7));
    uint32_t eight = 8;
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_CLASSIFIER, 1, 1, 1, &eight), 0);
    for (uint32_t k : {0u, 1u})
        ASSERT_EQ(Meter(k, 1, PEAK_1000), 0) << "SET 125 on port " << k;
    EXPECT_EQ(RunAgrees({0, 1}), "");
    const auto before = Entries(1);

    uint32_t six = 6;
    ASSERT_EQ(Qos(SWMX_QOS_DELETE, SWMX_QOS_PID_CLASSIFIER, 0, 1, 1, &six), 0) << "DELETE 205";
    EXPECT_EQ(RunAgrees({0, 1}), "");
    auto after = Entries(1);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].second + 1, before[i].second) << "h2's classifier " << after[i].first << " moved down";
    EXPECT_NEAR(Received(2, 1, 5011), 1000, 100) << "h2's policing holds";

    uint32_t two = 2;
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_CLASSIFIER, 0, 1, 1, &two), 0) << "ADD 205 in the middle";
    EXPECT_EQ(RunAgrees({0, 1}), "");
    after = Entries(1);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].second, before[i].second) << "h2's classifier " << after[i].first << " moved up";
    // The store lists the flow group's entries by classifier number; the
    // new rule goes right after the flow group's last one.
    const auto first = Entries(0);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1].first, 2u);
    EXPECT_EQ(first[1].second, first[2].second + 1) << "classifier 2's rule after classifier 4's";
    EXPECT_NEAR(Received(1, 2, 5002), 1000, 100) << "the new classifier polices";
    EXPECT_NEAR(Received(2, 1, 5012), 1000, 100) << "h2's policing holds";

    ASSERT_EQ(ClassifierRetarget(1, 5003), 1u);
    uint32_t one = 1;
    ASSERT_EQ(Qos(SWMX_QOS_UPDATE, SWMX_QOS_PID_CLASSIFIER, 0, 1, 1, &one), 0) << "UPDATE 205";
    EXPECT_EQ(RunAgrees({0, 1}), "");
    EXPECT_NEAR(Received(1, 2, 5003), 1000, 100) << "the refreshed classifier polices its new port";
    EXPECT_GT(Received(1, 2, 5001), 4500) << "and no longer its old one";
}

// A policy on a trunk of h1's and h3's ports polices what enters either
// member with one conditioner; a port joining the trunk (ADD 1350) is
// policed too until it leaves (DELETE 1350).
TEST_F(AppSwitchQosPeersTest, ATrunkPolicyPolicesEveryMemberWithOneConditioner)
{
    switchTrunkT *trunk = TrunkMake("qos", {0, 2});
    ASSERT_NE(trunk, nullptr);
    struct trunkGoneT {
        switchTrunkT *trunk;
        // The trunk's policy goes first, while the trunk has its members.
        ~trunkGoneT()
        {
            if (PolicyOf(0) != nullptr)
                EXPECT_EQ(Qos(SWMX_QOS_DELETE, SWMX_QOS_PID_POLICY, 0), 0) << "DELETE 10 of the trunk's policy";
            TrunkDestroy("qos", trunk);
        }
    } gone{trunk};

    SharedClass();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(PolicyOf(2), PolicyOf(0)) << "the members share the trunk's policy";

    HeldTogether();

    // h4's port joins: policed too.
    ASSERT_TRUE(TrunkJoin(trunk, 3));
    EXPECT_EQ(PolicyOf(3), PolicyOf(0));
    EXPECT_NEAR(net_->Paced(2, {{4, 5001}}, {5001}, 5000)[0], 1000, 100) << "the joined port polices";

    EXPECT_TRUE(TrunkLeave(trunk, 3));
    EXPECT_EQ(PolicyOf(3), nullptr);
    EXPECT_GT(net_->Paced(2, {{4, 5001}}, {5001}, 5000)[0], 4500) << "the port that left is not policed";
    EXPECT_NEAR(net_->Paced(2, {{3, 5002}}, {5002}, 5000)[0], 1000, 100) << "the trunk still is";
}

// QoS port group 1 of the given ports for one check: the group's policy
// goes first when the check ends, then the ports leave the group.
class qosPortGroupT {
public:
    static constexpr uint32_t GROUP = 1;
    explicit qosPortGroupT(std::vector<absPortNumT> ports)
        : ports_(std::move(ports))
    {
    }
    ~qosPortGroupT();
    bool Made() const;

private:
    std::vector<absPortNumT> ports_;
};

// A QoS port group of h1's and h3's ports shares one policy, and what
// enters either port is held by the class's one conditioner.
TEST_F(AppSwitchQosPeersTest, APortGroupPolicyPolicesItsMembersWithOneConditioner)
{
    qosPortGroupT group({Port(0), Port(2)});
    ASSERT_TRUE(group.Made());
    SharedClass();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(PolicyOf(2), PolicyOf(0)) << "the members share the group's policy";
    EXPECT_EQ(RunAgrees({0}), "");
    HeldTogether();
}

qosPortGroupT::~qosPortGroupT()
{
    if (AppSwitchQosPeersTest::PolicyOf(0) != nullptr)
        EXPECT_EQ(AppSwitchQosPeersTest::Qos(SWMX_QOS_DELETE, SWMX_QOS_PID_POLICY, 0), 0)
            << "DELETE 10 of the group's policy";
    AppSwitchQosPeersTest::Main([this] {
        for (absPortNumT port : ports_)
            qosUnitPortGroupSet(port, QOS_NONE);
        return 0;
    });
}

bool qosPortGroupT::Made() const
{
    return AppSwitchQosPeersTest::Main([this] {
        for (absPortNumT port : ports_)
            if (qosUnitPortGroupSet(port, GROUP) != 1)
                return false;
        return true;
    });
}

// Removal: DELETE 10 takes the policy off with its traffic classes,
// conditioners, counter records and rules, and the later policy's rules
// move down; the requests a port's state or the action refuse.
TEST_F(AppSwitchQosPeersTest, PolicyRemovalTakesEverythingItOwnedAndRefusalsAreTraced)
{
    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    ASSERT_EQ(ClassifierUdp(2, 5011), 1u);
    ASSERT_TRUE(PolicyWithClass(0, 1, 1, 1));
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_TC, 0, 2), 0) << "a second class";
    ASSERT_TRUE(PolicyWithClass(1, 1, 1, 2));
    for (uint32_t k : {0u, 1u})
        ASSERT_EQ(Meter(k, 1, PEAK_1000), 0);
    const std::vector<uint32_t> conditioners{ConditionerOf(0, 1), ConditionerOf(0, 2),
                                             Main([] { return PolicyOf(0)->dtcTrafficCondId; })};
    const uint32_t secondFirst = Main([] { return PolicyOf(1)->firstPclUserIndex; });
    const uint32_t firstBlock = Main([] { return swmxQosClCount(PolicyOf(0)) + 1; });
    EXPECT_NEAR(Received(1, 2, 5001), 1000, 100);

    const std::string refused = Traced([] {
        EXPECT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_POLICY, 0), SWMX_QOS_ALREADY);
        EXPECT_EQ(Qos(7, SWMX_QOS_PID_POLICY, 0), SWMX_QOS_NOT_HANDLED);
    });
    EXPECT_NE(refused.find("swmxQosUpdate: Port "), std::string::npos) << refused;
    EXPECT_NE(refused.find(", Policy is already attached\r\n"), std::string::npos) << refused;
    EXPECT_NE(refused.find("swmxQosUpdate: unknown infoPt->action 00000007\r\n"), std::string::npos) << refused;

    Main([] {
        SwitchKitCallLogClear();
        return 0;
    });
    ASSERT_EQ(Qos(SWMX_QOS_DELETE, SWMX_QOS_PID_POLICY, 0), 0) << "DELETE 10";
    EXPECT_EQ(PolicyOf(0), nullptr);
    EXPECT_EQ(Main([] { return qosPeersUnit::KitCalls("gtcmDeleteTcEntry"); }), conditioners.size());
    Main([&] {
        const swmxDynT *dyn = swmxDevTable[0];
        for (uint32_t id : conditioners)
            EXPECT_TRUE(dyn->tcMeteringCounter == nullptr || dyn->tcMeteringCounter[id] == nullptr)
                << "counter record of " << id;
        return 0;
    });
    EXPECT_EQ(Main([] { return PolicyOf(1)->firstPclUserIndex; }), secondFirst - firstBlock) << "shifted down";
    EXPECT_EQ(RunAgrees({1}), "");
    EXPECT_GT(Received(1, 2, 5001), 4500) << "no longer policed";
    EXPECT_NEAR(Received(2, 1, 5011), 1000, 100) << "the other policy still polices";
}

// SHOW SWITCH TABLE=TRAFFICCOND: the header, and the 1000 kbps
// conditioner's entry with its rate as the conversion gives it (mode 2,
// interval 10624), every value at column 46; a start beyond the table.
TEST_F(AppSwitchQosPeersTest, TheTrafficConditionerTableShowsThePolicedRate)
{
    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    ASSERT_TRUE(PolicyWithClass(0, 1, 1, 1));
    ASSERT_EQ(Meter(0, 1, PEAK_1000), 0);
    const uint32_t conditioner = ConditionerOf(0, 1);
    ASSERT_NE(conditioner, NONE);
    constexpr uint32_t TRAFFICCOND = 7;

    const std::string shown = Main([&] {
        qosPeersUnit::Output();
        swmxShowSwitchTable(SWITCH_CONSOLE, switchInstTable_g[0], TRAFFICCOND, conditioner, 1, 0);
        return qosPeersUnit::Output();
    });
    EXPECT_NE(shown.find("TRAFFIC CONDITIONER table     Family "), std::string::npos) << shown;
    EXPECT_NE(shown.find("     Instance 0\r\n" + std::string(79, '-') + "\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("TC Table base address:   0x"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\nEntry " + std::to_string(conditioner) + "\r\n"), std::string::npos) << shown;
    // Every dotted line: label and dots to column 46, a blank, the value.
    std::istringstream lines(shown);
    uint32_t dotted = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t dots = line.find("..");
        if (dots == std::string::npos || line.find("Counter") != std::string::npos)
            continue;
        ++dotted;
        EXPECT_EQ(line.find_last_of('.') + 1, 46u) << line;
        EXPECT_EQ(line.substr(46, 1), " ") << line;
    }
    EXPECT_GT(dotted, 10u);
    const auto value = [&](const std::string &label) {
        const size_t at = shown.find(label);
        return at == std::string::npos ? std::string("absent")
                                       : shown.substr(at + 47, shown.find('\r', at) - at - 47);
    };
    EXPECT_EQ(value("    cir - committed information rate(kbps) "), "1000") << shown;
    EXPECT_EQ(value("  I0 "), "10624") << shown;
    EXPECT_EQ(value("  meterDuMode "), "1") << shown;
    EXPECT_EQ(value("  meterTickMode "), "1") << shown;
    EXPECT_EQ(value("  dropRed "), "1") << shown;

    const std::string outside = Main([] {
        qosPeersUnit::Output();
        swmxShowSwitchTable(SWITCH_CONSOLE, switchInstTable_g[0], TRAFFICCOND, 100000, 1, 0);
        return qosPeersUnit::Output();
    });
    EXPECT_NE(outside.find("Start entry is outside of the table\r\n"), std::string::npos) << outside;
}

}  // namespace
