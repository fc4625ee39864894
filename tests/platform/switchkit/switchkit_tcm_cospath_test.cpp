// A frame's class of service through the kit's frame path on board 255:
// the default PCE action's marks (explicit values, the premarking map by
// the action's or the frame's DSCP, or none) show in the DSCP of the IP
// header the frame leaves with (ECN bits kept, IPv4 checksum sound) while
// DSCP marking is on, and in the user priority of its tag.
#include "switchkit_tcm_cos_board.h"

namespace {

using namespace switchkitcostest;

TEST_F(SwitchKitCosPath, EachMarkCommandGivesTheFramesDscpAndUserPriority)
{
    kitActionRequestT explicitMarks = Marking(KIT_ACTION_MARK_FROM_ACTION, 46);
    explicitMarks.markDscp = 1;
    explicitMarks.markUserPriority = 1;
    explicitMarks.userPriority = 3;
    kitActionRequestT kept = explicitMarks;
    kept.markCmd = KIT_ACTION_MARK_KEEP;
    kitActionRequestT priorityOnly = Marking(KIT_ACTION_MARK_FROM_ACTION, 46);
    priorityOnly.markUserPriority = 1;
    priorityOnly.userPriority = 2;
    struct caseT {
        const char *what;
        kitActionRequestT action;
        uint8_t dscpOut;
        uint8_t priorityOut;
    };
    // The start maps keep the DSCP with user priority 0.
    const std::vector<caseT> cases = {
        {"explicit DSCP and priority", explicitMarks, 46, 3},
        {"explicit priority alone", priorityOnly, 12, 2},
        {"marks kept, whatever the flags", kept, 12, IN_PRIORITY},
        {"the action's DSCP through the premarking map", Marking(KIT_ACTION_MARK_ACTION_DSCP, 46), 46, 0},
        {"the frame's DSCP through the premarking map", Marking(KIT_ACTION_MARK_FRAME_DSCP, 46), 12, 0},
    };
    for (const caseT &c : cases) {
        ActionSet(c.action);
        std::vector<uint8_t> out = Out(Ipv4Frame(12));
        ASSERT_GT(out.size(), TAGGED_IP + 20) << c.what;
        EXPECT_EQ(out[TAGGED_IP + 1], c.dscpOut << 2 | ECN) << c.what;
        EXPECT_EQ(IpChecksum(out.data() + TAGGED_IP, 20), 0) << c.what << ": the checksum holds";
        EXPECT_EQ(out[14] >> 5, c.priorityOut) << c.what;
    }
}

TEST_F(SwitchKitCosPath, ThePremarkingMapsEntryGivesTheWholeClassOfService)
{
    ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::PREMARKING, 12, 0, {20, 0, 3, 6}), GT_OK);
    ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::PREMARKING, 46, 0, {34, 0, 1, 4}), GT_OK);
    ActionSet(Marking(KIT_ACTION_MARK_FRAME_DSCP, 46));
    std::vector<uint8_t> out = Out(Ipv4Frame(12));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[TAGGED_IP + 1], 20 << 2 | ECN) << "keyed by the frame's DSCP";
    EXPECT_EQ(out[14] >> 5, 6);
    ActionSet(Marking(KIT_ACTION_MARK_ACTION_DSCP, 46));
    out = Out(Ipv4Frame(12));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[TAGGED_IP + 1], 34 << 2 | ECN) << "keyed by the action's DSCP";
    EXPECT_EQ(out[14] >> 5, 4);

    ActionSet(Marking(KIT_ACTION_MARK_ACTION_DSCP, 46));
    out = Out(Ipv6Frame(uint8_t(12 << 2 | ECN)));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(uint8_t((out[TAGGED_IP] & 0x0F) << 4 | out[TAGGED_IP + 1] >> 4), 34 << 2 | ECN)
        << "IPv6: the traffic class's DSCP, ECN kept";
    EXPECT_EQ(out[TAGGED_IP] >> 4, 6) << "the version stays";
}

TEST_F(SwitchKitCosPath, ADscpIsWrittenOnlyWhileMarkingIsOnAndOnlyIntoASoundIpHeader)
{
    ActionSet(Marking(KIT_ACTION_MARK_ACTION_DSCP, 46));
    ASSERT_EQ(gcosDscpMarkingEnable(0, 0), GT_OK);
    const std::vector<uint8_t> in = Ipv4Frame(12);
    std::vector<uint8_t> out = Out(in);
    ASSERT_EQ(out.size(), in.size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 15, out.end()), std::vector<uint8_t>(in.begin() + 15, in.end()))
        << "marking off: the header as it came";
    EXPECT_EQ(out[14] >> 5, 0) << "the premarked user priority still shows";

    ASSERT_EQ(gcosDscpMarkingEnable(0, 1), GT_OK);
    std::vector<uint8_t> shortHeader = Ipv4Frame(12);
    shortHeader[TAGGED_IP] = 0x44;  // a header length below 20 bytes
    std::vector<uint8_t> longHeader = Ipv4Frame(12);
    longHeader[TAGGED_IP] = 0x4F;  // 60 bytes, more than the frame holds
    const std::vector<uint8_t> notIp = EthFrame(Station(9), HOST, 0x88B5, VID, IN_PRIORITY, 64);
    for (const std::vector<uint8_t> &frame : {shortHeader, longHeader, notIp}) {
        out = Out(frame);
        ASSERT_EQ(out.size(), frame.size());
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 15, out.end()),
                  std::vector<uint8_t>(frame.begin() + 15, frame.end()));
    }
}

TEST(SwitchKitCosMaps, TheTestApiRefusesKeysAndFieldsOutOfRange)
{
    skCosMapsReset();
    EXPECT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::REMARKING, 64, 0, {}), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::REMARKING, 0, 3, {}), GT_BAD_PARAM);
    for (const skCosT &bad : {skCosT{64, 0, 0, 0}, skCosT{0, 3, 0, 0}, skCosT{0, 0, 8, 0}, skCosT{0, 0, 0, 8}}) {
        EXPECT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::PREMARKING, 1, 0, bad), GT_BAD_PARAM);
    }
    EXPECT_EQ(SwitchKitTestPriorityByTcDpSet(8, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitTestPriorityByTcDpSet(0, 3, 1), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitTestPriorityByTcDpSet(0, 0, 8), GT_BAD_PARAM);
    const skCosT start = skCosByDscpDp(skCosMapT::PREMARKING, 1, 0);
    EXPECT_EQ(start.dscp, 1);
    EXPECT_EQ(start.userPriority, 0) << "nothing written";

    ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::REMARKING, 7, 2, {9, 1, 5, 6}), GT_OK);
    ASSERT_EQ(SwitchKitTestPriorityByTcDpSet(5, 1, 7), GT_OK);
    const skCosT set = skCosByDscpDp(skCosMapT::REMARKING, 7, 2);
    EXPECT_EQ((std::array{set.dscp, set.dropPrecedence, set.trafficClass, set.userPriority}),
              (std::array<uint8_t, 4>{9, 1, 5, 6}));
    EXPECT_EQ(skCosByDscpDp(skCosMapT::PREMARKING, 7, 2).dscp, 7) << "the other map untouched";
    EXPECT_EQ(skCosPriorityByTcDp(5, 1), 7);
    skCosMapsReset();
    EXPECT_EQ(skCosByDscpDp(skCosMapT::REMARKING, 7, 2).dscp, 7);
    EXPECT_EQ(skCosByDscpDp(skCosMapT::REMARKING, 7, 2).dropPrecedence, 2);
    EXPECT_EQ(skCosPriorityByTcDp(5, 1), 0);
}

}  // namespace
