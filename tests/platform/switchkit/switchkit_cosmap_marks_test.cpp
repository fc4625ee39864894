// The policy engine's marks and the conditioner's remarks against the
// class-to-priority map on board 255: a frame whose priority no mark or
// remark gave leaves with its traffic class's priority (a traffic class
// mark counts, to the CPU queue too); one given a priority keeps it.
#include "switchkit_tcm_cos_board.h"

namespace {

using namespace switchkitcostest;

constexpr uint8_t DSCP = 12;

class SwitchKitCosMarks : public SwitchKitCosPath {
protected:
    void SetUp() override
    {
        SwitchKitCosPath::SetUp();
        // Each traffic class c leaves with priority 7 - c.
        for (uint8_t c = 0; c < 8; c++) {
            ASSERT_EQ(gcosSetTc2UserPrio(c, uint8_t(7 - c)), GT_OK);
        }
    }

    // A single-rate conditioner that finds every frame green, bound to the
    // action, remarking the user priority.
    void PriorityRemarkBind()
    {
        const kitTcParamsT params = {0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
        const uint32_t big = SwitchKitTcBurstLimit();
        uint32_t id = 0;
        ASSERT_EQ(gtcmPolicingEn(0, 1), GT_OK);
        ASSERT_EQ(gtcmCreateTcEntryExt(0, 1, 0, params, 0, {0, 0, 0}, {big, big, 1000000, 1000000}, &id), GT_OK);
        ASSERT_EQ(gtcmBindTrafficCondToAction(action_, 0, id, 1), GT_OK);
    }

    // The priority the frame left the tagged port with (-1 when it did not).
    static int PriorityOut(const pceFateT &fate)
    {
        for (const switchKitTestFrameT &f : fate.out) {
            if (f.device == 0 && f.port == TAGGED_PORT && f.data.size() > 14) {
                return f.data[14] >> 5;
            }
        }
        return -1;
    }
};

TEST_F(SwitchKitCosMarks, AGivenPriorityWinsOverTheClasssPriority)
{
    kitActionRequestT classMark = Marking(KIT_ACTION_MARK_FROM_ACTION, 0);
    classMark.markTrafficClass = 1;
    classMark.trafficClass = 1;
    classMark.mirrorToCpu = 1;
    kitActionRequestT priorityMark = Marking(KIT_ACTION_MARK_FROM_ACTION, 0);
    priorityMark.markUserPriority = 1;
    priorityMark.userPriority = 3;
    priorityMark.mirrorToCpu = 1;
    kitActionRequestT kept = Marking(KIT_ACTION_MARK_KEEP, 0);
    kept.mirrorToCpu = 1;
    ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::PREMARKING, DSCP, 0, {DSCP, 0, 4, 1}), GT_OK);
    struct caseT {
        const char *what;
        kitActionRequestT action;
        int priorityOut;
        int cpuQueue;
    };
    // The frames come in tagged with priority 5: traffic class 5.
    const std::vector<caseT> cases = {
        {"no mark: its class's priority", kept, 2, 5},
        {"a traffic class mark: the new class's priority", classMark, 6, 1},
        {"a priority mark", priorityMark, 3, 5},
        {"the premarking map's entry gives the priority", Marking(KIT_ACTION_MARK_FRAME_DSCP, 0), 1, -1},
    };
    for (const caseT &c : cases) {
        ActionSet(c.action);
        const pceFateT fate = PceFate(0, IN_PORT, Ipv4Frame(DSCP));
        EXPECT_EQ(PriorityOut(fate), c.priorityOut) << c.what;
        if (c.cpuQueue >= 0) {
            ASSERT_EQ(fate.cpu.size(), 1u) << c.what;
            EXPECT_EQ(fate.cpu[0].frame.queue, c.cpuQueue) << c.what;
            EXPECT_EQ(fate.cpu[0].frame.priority, c.priorityOut) << c.what;
        }
    }
}

TEST_F(SwitchKitCosMarks, TheConditionersRemarkTakesThePriorityOfClassAndDropPrecedence)
{
    kitCosRecordT record{};
    record.userPriority = 4;
    ASSERT_EQ(coreSetCosByTcDp(IN_PRIORITY, 0, record), GT_OK);
    PriorityRemarkBind();
    ActionSet(Marking(KIT_ACTION_MARK_KEEP, 0));
    const pceFateT fate = PceFate(0, IN_PORT, Ipv4Frame(DSCP));
    EXPECT_EQ(PriorityOut(fate), 4) << "green of class 5: the remark's, not the class's 2";
}

}  // namespace
