// A frame's class of service through the action's traffic conditioner on
// board 255, the virtual clock still: a burst beyond the buckets turns
// green, then yellow, then red; red is dropped when the conditioner drops
// red, and the remark bits give the colour as drop precedence, the user
// priority of traffic class and drop precedence, and the remarking map's
// entry. The frame's drop precedence is the incoming colour of a
// colour-aware conditioner; a device that does not police passes all.
#include "switchkit_tcm_cos_board.h"

namespace {

using namespace switchkitcostest;

constexpr uint32_t BURST = 200;
constexpr uint32_t COMMITTED_BYTES = 1000;
constexpr uint32_t PEAK_BYTES = 3000;
constexpr uint32_t RATE_KBPS = 64;
constexpr uint8_t DSCP = 12;

struct conditionerT {
    bool remarkCos = false;
    bool remarkDp = false;
    bool remarkUserPriority = false;
    bool dropRed = false;
    bool colourAware = false;
};

class SwitchKitCosMeter : public SwitchKitCosPath {
protected:
    void SetUp() override
    {
        SwitchKitCosPath::SetUp();
        ASSERT_EQ(gtcmPolicingEn(0, 1), GT_OK);
    }

    // A two-rate conditioner of both rates RATE_KBPS bound to the action.
    void ConditionerBind(const conditionerT &c)
    {
        const kitTcParamsT params = {c.remarkCos, c.remarkDp, c.remarkUserPriority, c.dropRed, c.colourAware, 1,
                                     0, 0, 0, 0, 0};
        uint32_t id = 0;
        ASSERT_EQ(gtcmCreateTcEntryExt(0, 1, 0, params, 0, {0, 0, 0},
                                       {COMMITTED_BYTES, PEAK_BYTES, RATE_KBPS, RATE_KBPS}, &id),
                  GT_OK);
        ASSERT_EQ(gtcmBindTrafficCondToAction(action_, 0, id, 1), GT_OK);
    }

    // Each frame of a burst as it left (empty when it did not), with the
    // frames the policy dropped.
    struct burstT {
        std::vector<std::vector<uint8_t>> out;
        uint32_t dropped = 0;
    };
    static burstT Burst(const std::vector<uint8_t> &frame, uint32_t count)
    {
        burstT burst;
        for (uint32_t n = 0; n < count; n++) {
            pceFateT fate = PceFate(0, IN_PORT, frame);
            burst.dropped += fate.dropped;
            std::vector<uint8_t> out;
            for (const switchKitTestFrameT &f : fate.out) {
                if (f.device == 0 && f.port == TAGGED_PORT) {
                    out = f.data;
                }
            }
            burst.out.push_back(out);
        }
        return burst;
    }

    static int Priority(const std::vector<uint8_t> &out) { return out.size() > 14 ? out[14] >> 5 : -1; }
    static int Dscp(const std::vector<uint8_t> &out)
    {
        return out.size() > TAGGED_IP + 1 ? out[TAGGED_IP + 1] >> 2 : -1;
    }
};

TEST_F(SwitchKitCosMeter, ABurstTurnsGreenYellowRedAndTheRemarksShowInTheUserPriority)
{
    // Traffic class 5 (the frames' tag); the user priority tells the colour.
    for (uint8_t dp = 0; dp < 3; dp++) {
        ASSERT_EQ(SwitchKitTestPriorityByTcDpSet(IN_PRIORITY, dp, uint8_t(1 + dp)), GT_OK);
    }
    ConditionerBind({.remarkDp = true, .remarkUserPriority = true});
    ActionSet(Marking(KIT_ACTION_MARK_KEEP, 0));
    const burstT burst = Burst(Ipv4Frame(DSCP), BURST);
    EXPECT_EQ(burst.dropped, 0u) << "red passes";
    std::vector<uint32_t> seen(3, 0);
    int last = 1;
    for (const std::vector<uint8_t> &out : burst.out) {
        const int priority = Priority(out);
        ASSERT_GE(priority, last) << "green, then yellow, then red";
        ASSERT_LE(priority, 3);
        seen[uint32_t(priority - 1)]++;
        last = priority;
        EXPECT_EQ(Dscp(out), DSCP) << "the DSCP is not the remark's";
    }
    EXPECT_GT(seen[0], 0u);
    EXPECT_GT(seen[1], seen[0]) << "the peak bucket holds more";
    EXPECT_GT(seen[2], 0u);

    SwitchKitTestClockAdvance(1000);
    EXPECT_EQ(Priority(Burst(Ipv4Frame(DSCP), 1).out[0]), 1) << "a second refills the buckets";
}

TEST_F(SwitchKitCosMeter, RedIsDroppedWhenTheConditionerDropsRed)
{
    ConditionerBind({.dropRed = true});
    ActionSet(Marking(KIT_ACTION_MARK_KEEP, 0));
    const burstT burst = Burst(Ipv4Frame(DSCP), BURST);
    uint32_t passed = 0;
    for (const std::vector<uint8_t> &out : burst.out) {
        passed += !out.empty();
        EXPECT_TRUE(out.empty() || Priority(out) == IN_PRIORITY) << "no remark bit: the frame as it came";
    }
    EXPECT_GT(passed, 0u);
    EXPECT_GT(burst.dropped, 0u);
    EXPECT_EQ(passed + burst.dropped, BURST);
    EXPECT_TRUE(burst.out.back().empty()) << "the burst ends red";
    EXPECT_FALSE(burst.out.front().empty());
}

TEST_F(SwitchKitCosMeter, TheRemarkingMapGivesTheDscpAndUserPriorityOfTheColour)
{
    ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::REMARKING, DSCP, 0, {DSCP, 0, 5, 2}), GT_OK);
    ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::REMARKING, DSCP, 2, {8, 2, 1, 7}), GT_OK);
    ConditionerBind({.remarkCos = true});
    ActionSet(Marking(KIT_ACTION_MARK_KEEP, 0));
    const burstT burst = Burst(Ipv4Frame(DSCP), BURST);
    const std::vector<uint8_t> &first = burst.out.front();
    const std::vector<uint8_t> &last = burst.out.back();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(Dscp(first), DSCP) << "green: its entry keeps the DSCP";
    EXPECT_EQ(Priority(first), 2);
    EXPECT_EQ(Dscp(last), 8) << "red: its entry's DSCP";
    EXPECT_EQ(last[TAGGED_IP + 1] & 0x03, ECN);
    EXPECT_EQ(IpChecksum(last.data() + TAGGED_IP, 20), 0);
    EXPECT_EQ(Priority(last), 7);
}

TEST_F(SwitchKitCosMeter, TheFramesDropPrecedenceIsTheColourOfAColourAwareConditioner)
{
    kitActionRequestT red = Marking(KIT_ACTION_MARK_FROM_ACTION, 0);
    red.markDropPrecedence = 1;
    red.dropPrecedence = 2;
    ActionSet(red);
    ConditionerBind({.dropRed = true, .colourAware = true});
    EXPECT_EQ(Burst(Ipv4Frame(DSCP), 1).dropped, 1u) << "marked red, full buckets: dropped";

    ConditionerBind({.dropRed = true});
    const burstT blind = Burst(Ipv4Frame(DSCP), 1);
    EXPECT_EQ(blind.dropped, 0u) << "colour-blind: green while the buckets hold";
    EXPECT_FALSE(blind.out[0].empty());

    ConditionerBind({.dropRed = true, .colourAware = true});
    ASSERT_EQ(gtcmPolicingEn(0, 0), GT_OK);
    const burstT unpoliced = Burst(Ipv4Frame(DSCP), 1);
    EXPECT_EQ(unpoliced.dropped, 0u) << "a device that does not police passes every frame";
    EXPECT_FALSE(unpoliced.out[0].empty());
}

}  // namespace
