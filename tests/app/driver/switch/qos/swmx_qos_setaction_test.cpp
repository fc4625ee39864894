// SETs over policies the ADD requests made, seen in frames through the kit
// model: a traffic class's or default traffic class's action discards or
// redirects its frames, a flow group takes its own action or its traffic
// class's, the meter settings hold a flow to its conditioner's bucket, and
// a trunk's rules on both instances take a new mark value.
#include <set>

#include "swmx_qos_add_unit.h"
#include "switchkit_ipv4.h"
#include "switchkit_qos.h"
#include "switchkit_test.h"

namespace {

constexpr uint16_t UDP_A = 5001;
constexpr uint16_t UDP_B = 5002;
constexpr uint32_t CL_A = 1;
constexpr uint32_t VLAN = 1;
constexpr uint32_t NOT_GIVEN = 0xFFFFFFFD;
constexpr uint32_t NONE = 0xFFFFFFFF;
using tripleT = std::array<uint32_t, 3>;
using meterT = std::array<uint32_t, 7>;

class SwmxQosSetAction : public swmxQosAddTest {
protected:
    void TearDown() override
    {
        for (uint32_t index : outLifs_)
            linkLayerOutLifDelete(index);
        swmxQosAddTest::TearDown();
    }
    static int32_t Set(absPortNumT port, uint32_t parameter, const void *value, uint32_t tc = SWMX_QOS_NOT_APPLICABLE,
                       uint32_t fg = SWMX_QOS_NOT_APPLICABLE)
    {
        return Send(Info(SWMX_QOS_SET, port, parameter, tc, fg, reinterpret_cast<uintptr_t>(value)));
    }
    // The device ports a UDP frame in on the port left by.
    static std::set<uint32_t> UdpOut(absPortNumT port, uint16_t udpPort)
    {
        ipFlowT flow{Ip(198, 18, 1, 1), Ip(198, 18, 1, 2)};
        flow.destinationPort = udpPort;
        return Ports(In(static_cast<uint8_t>(Dev(port)), UdpFrame(STATION_B, STATION_A, flow)));
    }
    // How many of a burst of UDP frames, sent at one instant, got through.
    static uint32_t BurstPasses(absPortNumT port, uint16_t udpPort, uint32_t frames)
    {
        uint32_t passed = 0;
        for (uint32_t n = 0; n < frames; ++n)
            passed += UdpPasses(port, udpPort) ? 1 : 0;
        return passed;
    }
    // The outLif a redirect to a device 0 port in the VLAN makes, removed
    // after the test.
    void OutLifOf(absPortNumT port)
    {
        outLifs_.push_back(2u << 28 | VLAN << 16 | (Dyn(0).unitNum & 1) << 15 | (Dyn(0).devNum & 0x7F) << 8 |
                           Dev(port));
    }

private:
    std::vector<uint32_t> outLifs_;
};

TEST_F(SwmxQosSetAction, ATrafficClassesActionDecidesWhatItsClassifiedFramesDo)
{
    UdpClassifier(CL_A, UDP_A);
    PolicyMake(P(1));
    ASSERT_EQ(ClAdd(P(1), 1, 1, CL_A), 0);
    ASSERT_TRUE(UdpPasses(P(1), UDP_A));

    const tripleT discard{QOS_ACTION_DISCARD, VLAN, 0};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_TC_ACTION, discard.data(), 1), 0);
    EXPECT_FALSE(UdpPasses(P(1), UDP_A)) << "discarded";
    EXPECT_TRUE(UdpPasses(P(1), UDP_B)) << "the default traffic class's frames pass";

    // The flow group's own triple, even one selecting nothing, holds over
    // its traffic class's; without one of its own the class's applies.
    const tripleT nothing{0, VLAN, 0};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_FG_ACTION, nothing.data(), 1, 1), 0);
    EXPECT_TRUE(UdpPasses(P(1), UDP_A));
    const tripleT inherit{QOS_ACTION_NONE, NOT_GIVEN, NOT_GIVEN};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_FG_ACTION, inherit.data(), 1, 1), 0);
    EXPECT_FALSE(UdpPasses(P(1), UDP_A));

    // A redirect sends them to the action's port alone.
    OutLifOf(P(7));
    const tripleT redirect{QOS_ACTION_SENDVLANPORT, VLAN, P(7)};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_TC_ACTION, redirect.data(), 1), 0);
    EXPECT_EQ(UdpOut(P(1), UDP_A), (std::set<uint32_t>{Dev(P(7))}));
    EXPECT_GT(UdpOut(P(1), UDP_B).size(), 1u) << "the rest still floods";

    // A mirror copy keeps the frame forwarded through the conditioner.
    const tripleT mirror{QOS_ACTION_SENDMIRROR, VLAN, 0};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_TC_ACTION, mirror.data(), 1), 0);
    swmxPclActionT action{};
    ASSERT_TRUE(RuleAction(0, ClOf(P(1), 1, 1, CL_A)->userIndex, PortBind(P(1)), &action));
    EXPECT_EQ(action.cmds.copyToAnalyzerPort, 1);
    EXPECT_EQ(action.cmds.mainCmd, SWMX_PCL_CMD_CONDITION);
    EXPECT_EQ(action.redirectCmd, SWMX_PCL_REDIRECT_NONE) << "the redirect is gone";
    EXPECT_TRUE(UdpPasses(P(1), UDP_A));
}

TEST_F(SwmxQosSetAction, TheDefaultTrafficClassesActionTakesTheUnclassifiedFrames)
{
    UdpClassifier(CL_A, UDP_A);
    PolicyMake(P(1));
    ASSERT_EQ(ClAdd(P(1), 1, 1, CL_A), 0);
    const tripleT discard{QOS_ACTION_DISCARD, VLAN, 0};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_DTC_ACTION, discard.data()), 0);
    EXPECT_FALSE(UdpPasses(P(1), UDP_B));
    EXPECT_TRUE(UdpPasses(P(1), UDP_A));
    EXPECT_TRUE(UdpPasses(P(2), UDP_B)) << "a port without the policy";
    const tripleT nothing{0, VLAN, 0};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_DTC_ACTION, nothing.data()), 0);
    EXPECT_TRUE(UdpPasses(P(1), UDP_B));
}

TEST_F(SwmxQosSetAction, MeterSettingsHoldTheClassifiedFlowToItsBucket)
{
    UdpClassifier(CL_A, UDP_A);
    PolicyMake(P(1));
    ASSERT_EQ(ClAdd(P(1), 1, 1, CL_A), 0);
    constexpr uint32_t BURST = 40;
    ASSERT_EQ(BurstPasses(P(1), UDP_A, BURST), BURST) << "a new conditioner passes everything";

    // Drop red, colour-blind, 1000 kbps with buckets of ten frames each:
    // the two buckets' worth passes.
    const meterT policed{1, 1, 1000, NONE, 640, 640, NONE};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_TC_METER, policed.data(), 1), 0);
    const uint32_t first = BurstPasses(P(1), UDP_A, BURST);
    EXPECT_GT(first, 0u);
    EXPECT_LE(first, 22u);
    EXPECT_EQ(BurstPasses(P(1), UDP_B, BURST), BURST) << "the default traffic class is not held";
    SwitchKitTestClockAdvance(1000);
    EXPECT_GT(BurstPasses(P(1), UDP_A, BURST), 0u) << "the bucket fills again";

    // Red kept: everything passes again, coloured.
    const meterT keepRed{0, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN};
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_TC_METER, keepRed.data(), 1), 0);
    EXPECT_EQ(BurstPasses(P(1), UDP_A, BURST), BURST);
}

// The copies of a trunk's rules on the other instance take the value too.
TEST_F(SwmxQosSetAction, ATrunksRulesOnBothInstancesTakeANewMarkValue)
{
    UdpClassifier(CL_A, UDP_A);
    TrunkMake({P(1), Abs(1, 1)});
    // The rules' copies on device 1 bind conditioners of the same ids
    // there, which the attach does not make.
    const uint32_t limit = SwitchKitTcBurstLimit();
    for (uint32_t made = 0; made < 2;)
        ASSERT_EQ(gtcmCreateTcEntryExt(1, 1, 0, kitTcParamsT{0, 0, 0, 0, 0, 1}, 0, kitTcRemarkT{},
                                       kitTcBucketsT{0, 0, limit, limit}, &made),
                  GT_OK);
    PolicyMake(P(1));
    ASSERT_EQ(ClAdd(P(1), 1, 1, CL_A), 0);
    const uint32_t mark = 46;
    const uint32_t useMarkValue = 0;
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_TC_MARK_VALUE, &mark, 1), 0);
    ASSERT_EQ(Set(P(1), SWMX_QOS_PID_TC_PREMARKING, &useMarkValue, 1), 0);
    const uint32_t userIndex = ClOf(P(1), 1, 1, CL_A)->userIndex;
    const uint32_t bind = SWMX_PCL_BIND_TRUNK_FIRST + TrunkIdOf(P(1)) - 1;
    for (uint32_t device = 0; device < 2; ++device) {
        swmxPclActionT action{};
        ASSERT_TRUE(RuleAction(device, userIndex, bind, &action)) << device;
        EXPECT_EQ(action.dscp, 46) << device;
        EXPECT_EQ(action.cmds.markCmd, 2u) << device;
    }
}

}  // namespace
