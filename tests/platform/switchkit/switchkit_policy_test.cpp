// Policy rules in the data path: the first valid rule a frame matches
// traps it, drops it or forwards it with copies; user-defined fields read
// bytes from their anchors.
#include "switchkit_ip_frames.h"
#include "switchkit_mirror.h"
#include "switchkit_policy.h"

namespace {

constexpr macT CONTROL = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04};

using matchesT = std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES>;

kitPclMatchT VidMatch(uint16_t vid)
{
    return {1, SWITCHKIT_POLICY_FIELD_VID, {uint8_t(vid >> 8), uint8_t(vid)}, {0x0F, 0xFF}};
}

kitPclMatchT MacMatch(const macT &mac)
{
    kitPclMatchT m{1, SWITCHKIT_POLICY_FIELD_DA, {}, {}};
    std::copy(mac.begin(), mac.end(), m.value.begin());
    std::fill(m.mask.begin(), m.mask.begin() + 6, 0xFF);
    return m;
}

kitPclActionT Action(uint32_t command, bool copyToCpu = false, bool copyToAnalyzer = false)
{
    return {command, copyToAnalyzer ? 1u : 0u, copyToCpu ? 1u : 0u, 0, 0, 0, 0, 0, 0};
}

class SwitchKitPolicy : public SwitchKitBoard {
protected:
    void SetUp() override
    {
        SwitchKitBoard::SetUp();
        VlanWrite(10, {{0, 1}}, {});
    }

    // Where a frame in on port 0.1 went: the ports, and whether the CPU got it.
    static std::pair<size_t, size_t> Fate(const std::vector<uint8_t> &frame)
    {
        In(0, 1, frame);
        return {SwitchKitTestFramesTake().size(), SwitchKitTestCpuFramesTake().size()};
    }
};

TEST_F(SwitchKitPolicy, TheFirstMatchingRuleTrapsDropsOrForwardsWithCopies)
{
    const std::vector<uint8_t> control = EthFrame(CONTROL, STATION_A, ETHERTYPE_TEST, 10);
    const std::vector<uint8_t> otherVlan = EthFrame(CONTROL, STATION_A, ETHERTYPE_TEST, 1);
    const size_t flood = 2 * PORTS - 1;
    // Nothing set: unknown, it floods VLAN 10.
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{flood, 0}));

    matchesT trap{};
    trap[0] = VidMatch(10);
    trap[3] = MacMatch(CONTROL);
    ASSERT_EQ(pclRuleWrite(0, 5, trap, Action(SWITCHKIT_POLICY_TRAP)), GT_OK);
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{0, 1})) << "trapped: the CPU only";
    EXPECT_EQ(Fate(otherVlan), (std::pair<size_t, size_t>{flood, 0})) << "VID 1 does not match";

    // A rule before it wins: forward with a copy to the CPU.
    matchesT vlanOnly{};
    vlanOnly[0] = VidMatch(10);
    ASSERT_EQ(pclRuleWrite(0, 2, vlanOnly, Action(SWITCHKIT_POLICY_FORWARD, true)), GT_OK);
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{flood, 1})) << "forwarded and copied";
    ASSERT_EQ(pclRuleWrite(0, 2, vlanOnly, Action(SWITCHKIT_POLICY_DROP)), GT_OK);
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{0, 0})) << "dropped";
    ASSERT_EQ(pclRuleInvalidate(0, 2), GT_OK);
    EXPECT_EQ(pclRuleInvalidate(0, 2), GT_NOT_FOUND);
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{0, 1})) << "the trap again";
    // Rules are the device's own.
    In(1, 1, EthFrame(CONTROL, STATION_B, ETHERTYPE_TEST, 10));
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 0u);
    SwitchKitTestFramesTake();

    // A copy to the analyser port as received.
    ASSERT_EQ(coreMirrorAnalyzerSet(0, PortWord(1, 9)), GT_OK);
    ASSERT_EQ(pclRuleWrite(0, 5, trap, Action(SWITCHKIT_POLICY_FORWARD, false, true)), GT_OK);
    In(0, 1, control);
    size_t copies = 0;
    for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
        copies += f.device == 1 && f.port == 9 && f.data == control;
    }
    EXPECT_EQ(copies, 1u);

    matchesT unknown{};
    unknown[0] = {1, 99, {}, {}};
    EXPECT_EQ(pclRuleWrite(0, 6, unknown, Action(SWITCHKIT_POLICY_DROP)), GT_BAD_PARAM);
    EXPECT_EQ(pclRuleWrite(0, SWITCHKIT_POLICY_RULES, trap, Action(SWITCHKIT_POLICY_DROP)), GT_BAD_PARAM);
    EXPECT_EQ(pclRuleWrite(0, 6, trap, Action(3)), GT_BAD_PARAM);
}

TEST_F(SwitchKitPolicy, UserDefinedFieldsReadFromTheirAnchors)
{
    // Field 34: the IPv4 protocol (layer 3, offset 9); field 37: the high
    // byte of the destination port (layer 4, offset 2).
    ASSERT_EQ(pclUserDefinedFieldSet(34, SWITCHKIT_ANCHOR_L3, 9, 1), GT_OK);
    ASSERT_EQ(pclUserDefinedFieldSet(37, SWITCHKIT_ANCHOR_L4, 2, 1), GT_OK);
    EXPECT_EQ(pclUserDefinedFieldSet(38, 4, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(pclUserDefinedFieldSet(38, SWITCHKIT_ANCHOR_FRAME, 0, 5), GT_BAD_PARAM);
    matchesT rule{};
    rule[0] = {1, 34, {17}, {0xFF}};
    rule[1] = {1, 37, {0x07}, {0xFF}};
    ASSERT_EQ(pclRuleWrite(0, 0, rule, Action(SWITCHKIT_POLICY_DROP)), GT_OK);

    ipFlowT udp{Ip(198, 18, 0, 1), Ip(198, 18, 0, 2)};
    udp.destinationPort = 0x07D0;  // 2000
    ipFlowT otherPort = udp;
    otherPort.destinationPort = 0x0800;
    std::vector<uint8_t> tcp = UdpFrame(BROADCAST, STATION_A, udp, 10);
    tcp[18 + 9] = 6;
    struct caseT {
        const char *what;
        std::vector<uint8_t> frame;
        bool dropped;
    };
    const caseT cases[] = {
        {"UDP to port 2000", UdpFrame(BROADCAST, STATION_A, udp, 10), true},
        {"UDP to port 2048", UdpFrame(BROADCAST, STATION_A, otherPort, 10), false},
        {"TCP", tcp, false},
        {"not IPv4: no layer 4", EthFrame(BROADCAST, STATION_A, 0x0800, 10, 0, 30), false},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(Fate(c.frame).first == 0, c.dropped) << c.what;
    }
    // The IPv6 anchor: 40 bytes past the layer-3 header, beyond a short frame.
    ASSERT_EQ(pclUserDefinedFieldSet(34, SWITCHKIT_ANCHOR_IPV6_NEXT, 0, 1), GT_OK);
    rule[1] = {};
    rule[0] = {1, 34, {0}, {0}};
    ASSERT_EQ(pclRuleWrite(0, 0, rule, Action(SWITCHKIT_POLICY_DROP)), GT_OK);
    EXPECT_NE(Fate(EthFrame(BROADCAST, STATION_A, 0x86DD, 10, 0, 40)).first, 0u) << "too short to match";
    EXPECT_EQ(Fate(EthFrame(BROADCAST, STATION_A, 0x86DD, 10, 0, 100)).first, 0u);
}

}  // namespace
