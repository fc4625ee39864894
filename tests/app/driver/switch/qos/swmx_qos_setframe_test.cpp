// Marking SETs seen in real frames through the kit model: a classified
// UDP flow leaves with the traffic class's mark value or its own DSCP, the
// rest by the default traffic class's rule, whichever level's SET rewrote
// the classifier's rule last.
#include "swmx_qos_set_unit.h"
#include "switchkit_ip_frames.h"

namespace {

constexpr uint16_t UDP_A = 5001;
constexpr uint16_t UDP_B = 5002;
constexpr uint32_t CL_A = 1;
constexpr uint8_t DSCP_IN = 12;
constexpr size_t IP_AT = 14;  // frames leave untagged in VLAN 1

class SwmxQosSetFrame : public swmxQosSetTest {
protected:
    void SetUp() override
    {
        swmxQosSetTest::SetUp();
        ASSERT_EQ(gcosDscpMarkingEnable(0, 1), GT_OK);
    }
    // The DSCP the UDP frame to a port leaves device 0 with; -1 none left.
    static int DscpOut(uint16_t udpPort)
    {
        ipFlowT flow{Ip(198, 18, 1, 1), Ip(198, 18, 1, 2)};
        flow.destinationPort = udpPort;
        flow.tos = DSCP_IN << 2;
        const std::vector<switchKitTestFrameT> out =
            In(POLICY_PORT, UdpFrame(Station(2), Station(1), flow));
        if (out.empty() || out.front().data.size() < IP_AT + 20)
            return -1;
        const uint8_t *ip = out.front().data.data() + IP_AT;
        EXPECT_EQ(IpChecksum(ip, 20), 0) << "the header checksum holds";
        return ip[1] >> 2;
    }
};

TEST_F(SwmxQosSetFrame, TheClassifiedFlowLeavesWithTheMarkValueOrItsOwnDscp)
{
    Policy();
    UdpClassifier(CL_A, UDP_A);
    swmxQosTcT *tc = Tc(1);
    swmxQosFgT *fg = Fg(tc, 1);
    Cl(tc, fg, CL_A);
    ASSERT_EQ(DscpOut(UDP_A), DSCP_IN) << "nothing marks yet";

    const uint32_t useMarkValue = 0;
    const uint32_t useDscp = 1;
    const uint32_t mark = 46;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_MARK_VALUE, &mark, 1)), 0);
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_PREMARKING, &useMarkValue, 1)), 0);
    EXPECT_EQ(DscpOut(UDP_A), 46);
    EXPECT_EQ(DscpOut(UDP_B), DSCP_IN) << "the default traffic class marks nothing";

    // The flow group, without a premarking of its own, keeps marking by
    // its traffic class's after its own SET rewrote the rule.
    const uint32_t noMark = 0;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_FG_MARK_VALUE, &noMark, 1, 1)), 0);
    EXPECT_EQ(DscpOut(UDP_A), 46);

    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_PREMARKING, &useDscp, 1)), 0);
    EXPECT_EQ(DscpOut(UDP_A), DSCP_IN) << "premarking by the packet's own DSCP";
    const uint32_t own = 10;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_FG_MARK_VALUE, &own, 1, 1)), 0);
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_FG_PREMARKING, &useMarkValue, 1, 1)), 0);
    EXPECT_EQ(DscpOut(UDP_A), 10) << "the flow group's own values";

    // The default traffic class's mark value reaches the other flows.
    const uint32_t dtcMark = 8;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_DTC_MARK_VALUE, &dtcMark)), 0);
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_DTC_PREMARKING, &useMarkValue)), 0);
    EXPECT_EQ(DscpOut(UDP_B), 8);
    EXPECT_EQ(DscpOut(UDP_A), 10);
}

}  // namespace
