// DELETE of a trunk member's share of its trunk's policy: the port stops
// applying the trunk's rules and its slot lets go, the other members and
// the trunk keep the policy; every refusal leaves the slot as it was.
#include "swmx_qos_del_unit.h"

namespace {

class SwmxQosDelTrunk : public swmxQosDelTest {
protected:
    int32_t Leave(absPortNumT port, uintptr_t trunkId)
    {
        return Run(SWMX_QOS_DELETE, SWMX_QOS_PID_TRUNK_PORT, port, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE,
                   trunkId);
    }
    // Whether the port's bind point follows an aggregate's PCL on device 0.
    static bool BoundThrough(uint32_t n, uint32_t aggregate)
    {
        const swmxPclBindMapEntryT entry = MapEntry(0, DevPort(0, n) + SWMX_PCL_BIND_PORT_FIRST);
        return entry.attached != 0 && entry.binding == aggregate;
    }
};

TEST_F(SwmxQosDelTrunk, ALeavingMemberStopsApplyingTheTrunksRulesAndTheOthersKeepThem)
{
    const uint32_t trunkId = TrunkOn({{0, 4}, {0, 5}, {0, 6}});
    swmxQosPolicyT *trunk = Build({SWMX_PCL_ATTACH_TRUNK, trunkId, {0}}, {{1, 1, 4}}, 54);
    Hold(trunk, {{0, 4}, {0, 5}, {0, 6}});
    *swmxQosTrunkSlot(trunkId) = trunk;
    ASSERT_TRUE(BoundThrough(5, trunkId));
    ASSERT_EQ(Leave(PortOn(0, 5), trunkId), 0);
    EXPECT_EQ(*swmxQosPortSlot(PortOn(0, 5)), nullptr);
    EXPECT_FALSE(BoundThrough(5, trunkId));
    EXPECT_TRUE(BoundThrough(4, trunkId));
    EXPECT_EQ(*swmxQosPortSlot(PortOn(0, 4)), trunk);
    EXPECT_EQ(*swmxQosTrunkSlot(trunkId), trunk);
    EXPECT_EQ(Indexes(trunk), (std::vector<uint32_t>{0, 0, 1})) << "no rule moves";
    ExpectAgree(trunk, 0, "trunk");
}

TEST_F(SwmxQosDelTrunk, RefusalsLeaveTheSlotAsItWas)
{
    const uint32_t trunkId = TrunkOn({{0, 4}, {0, 5}});
    const uint32_t lone = TrunkOn({{0, 7}});
    const uint32_t bare = TrunkOn({{0, 9}});
    swmxQosPolicyT *trunk = Build({SWMX_PCL_ATTACH_TRUNK, trunkId, {0}}, {}, 54);
    swmxQosPolicyT *loneTrunk = Build({SWMX_PCL_ATTACH_TRUNK, lone, {0}}, {}, 55);
    Hold(trunk, {{0, 4}, {0, 5}});
    Hold(loneTrunk, {{0, 7}, {0, 9}});
    *swmxQosTrunkSlot(trunkId) = trunk;
    *swmxQosTrunkSlot(lone) = loneTrunk;
    struct caseT {
        const char *what;
        uint32_t n;
        uintptr_t trunkId;
        int32_t result;
        const char *line;
    } const cases[] = {
        {"no policy on the port", 1, trunkId, -200, nullptr},
        {"trunk group 0", 4, 0, -393, "trunk group ID 0 is not valid"},
        {"trunk group 13: no policy slot", 4, 13, -393, "trunk group ID 13 is not valid"},
        {"a trunk the kit does not know", 4, 12, -393, "trunk group ID 12 is not valid"},
        {"a trunk without a policy", 9, bare, -200, "does not have policy attached"},
        {"the last member", 7, lone, -200, "is last member in trunk"},
    };
    Extended("all");
    for (const caseT &c : cases) {
        Console();
        swmxQosPolicyT *held = *swmxQosPortSlot(PortOn(0, c.n));
        EXPECT_EQ(Leave(PortOn(0, c.n), c.trunkId), c.result) << c.what;
        EXPECT_EQ(*swmxQosPortSlot(PortOn(0, c.n)), held) << c.what;
        const std::string said = Console();
        if (c.line != nullptr)
            EXPECT_NE(said.find(c.line), std::string::npos) << c.what << "\n" << said;
        else
            EXPECT_EQ(said.find("SWI ERROR"), std::string::npos) << c.what << "\n" << said;
    }
    // Only the low 16 bits of the value carry the trunk group id.
    EXPECT_EQ(Leave(PortOn(0, 4), 0x10000 | trunkId), 0);
    EXPECT_EQ(*swmxQosPortSlot(PortOn(0, 4)), nullptr);
}

}  // namespace
