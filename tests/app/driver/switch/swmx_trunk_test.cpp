// Trunks through the driver table over the kit model: the kit trunk and
// its members, the trunk's speed, destroy, the refusals, and a trunk's
// frames.
#include "swmx_vlan_unit.h"
#include "swmxportmode.h"
#include "switchkit_trunk.h"
#include "switrunk.h"

namespace {

class SwmxTrunk : public swmxVlanTest {
protected:
    void SetUp() override
    {
        swmxVlanTest::SetUp();
        std::snprintf(trunk_.name, sizeof(trunk_.name), "t1");
        ASSERT_EQ(Slots().trunkGroup(Instance(0), &trunk_, 1, nullptr, 0), 0);
    }
    int32_t Member(uint32_t index, uint32_t k, uint32_t action)
    {
        return Slots().trunkPort(Instance(index), &trunk_, Instance(index)->absPort[k], action);
    }
    // The kit trunk's members: port word and enabled.
    std::vector<std::pair<uint32_t, bool>> KitMembers()
    {
        std::vector<switchKitTrunkMemberT> members;
        std::vector<std::pair<uint32_t, bool>> seen;
        if (SwitchKitTrunkGet(trunk_.tgid, &members))
            for (const switchKitTrunkMemberT &m : members)
                seen.emplace_back(m.port, m.enabled);
        return seen;
    }
    switchTrunkT trunk_{};
};

TEST_F(SwmxTrunk, MembersJoinDisabledAndFollowTheirLinks)
{
    EXPECT_EQ(trunk_.tgid, 0xFFFFu);
    ASSERT_EQ(Member(0, 5, 5), 0);
    ASSERT_EQ(Calls("coreTrunkCreate").size(), 1u);
    EXPECT_NE(trunk_.tgid, 0xFFFFu);
    EXPECT_EQ(trunk_.groupId, trunk_.tgid & 0xFFFF);
    using members = std::vector<std::pair<uint32_t, bool>>;
    EXPECT_EQ(KitMembers(), (members{{Word(0, 5), false}})) << "nothing carried until up";
    ASSERT_EQ(Member(0, 5, 7), 0);
    EXPECT_EQ(KitMembers(), (members{{Word(0, 5), true}}));
    SwitchKitCallLogClear();
    ASSERT_EQ(Member(0, 6, 5), 0);
    EXPECT_TRUE(Calls("coreTrunkCreate").empty());
    EXPECT_EQ(Calls("coreTrunkMemberAdd").size(), 1u);
    ASSERT_EQ(Member(0, 6, 7), 0);
    ASSERT_EQ(Member(0, 6, 8), 0);
    EXPECT_EQ(KitMembers(), (members{{Word(0, 5), true}, {Word(0, 6), false}}));
    Port(0, 6)->trunk = &trunk_;
    ASSERT_EQ(Member(0, 6, 6), 0);
    EXPECT_EQ(KitMembers(), (members{{Word(0, 5), true}}));
    EXPECT_EQ(Port(0, 6)->trunk, nullptr);

    EXPECT_EQ(Member(0, 5, 4), -198);
    EXPECT_EQ(Member(0, 5, 9), -198);
    Dyn(0).devInitialised = 0;
    SwitchKitCallLogClear();
    EXPECT_EQ(Member(0, 6, 5), 2);
    EXPECT_TRUE(SwitchKitCallNamesGet().empty());
    EXPECT_EQ(Slots().trunkPort(nullptr, &trunk_, Instance(0)->absPort[5], 5), -195);
}

TEST_F(SwmxTrunk, SpeedForcesThisDevicesMembers)
{
    ASSERT_EQ(Member(0, 5, 5), 0);
    ASSERT_EQ(Member(0, 6, 5), 0);
    ASSERT_EQ(Member(1, 2, 5), 0);
    for (uint32_t k : {5u, 7u})
        Port(0, k)->capability &= ~0x800u;
    Port(0, 6)->capability |= 0x800;
    Port(0, 5)->siModeReq = 0x8 | 1 << 12;
    Port(1, 2)->siModeReq = 1 << 12;
    ASSERT_EQ(Slots().trunkGroup(Instance(0), &trunk_, 3, nullptr, 3), 0);
    EXPECT_EQ(Port(0, 5)->siModeReq, 0x8u | 0x5080);
    EXPECT_EQ(Port(0, 6)->siModeReq & 0xF0FF, 0x5081u) << "a copper port negotiates that speed";
    EXPECT_EQ(Port(1, 2)->siModeReq, 1u << 12) << "a member on the other device";
    EXPECT_EQ(trunk_.speed, 3u);

    // An index that names no speed changes nothing.
    SwitchKitCallLogClear();
    EXPECT_EQ(Slots().trunkGroup(Instance(0), &trunk_, 3, nullptr, 9), -194);
    EXPECT_EQ(Port(0, 5)->siModeReq, 0x8u | 0x5080);
    EXPECT_TRUE(Calls("corePortSpeedSet").empty());
    EXPECT_EQ(trunk_.speed, 3u);

    // A member added later joins at the trunk's speed.
    Port(0, 7)->siModeReq = 0;
    ASSERT_EQ(Member(0, 7, 5), 0);
    EXPECT_EQ(Port(0, 7)->siModeReq, 0x5080u);
    SwitchKitCallFaultSet("corePortSpeedSet", GT_FAIL);
    EXPECT_EQ(Member(0, 8, 5), -198) << "the speed could not be set";
    EXPECT_EQ(KitMembers().back(), (std::pair<uint32_t, bool>{Word(0, 8), false}));
    EXPECT_EQ(Slots().trunkGroup(Instance(0), &trunk_, 3, nullptr, 2), -200);
}

TEST_F(SwmxTrunk, DestroyAndOtherActions)
{
    SwitchKitCallLogClear();
    EXPECT_EQ(Slots().trunkGroup(Instance(0), &trunk_, 2, nullptr, 0), 2);
    EXPECT_TRUE(SwitchKitCallNamesGet().empty());
    ASSERT_EQ(Member(0, 5, 5), 0);
    const uint32_t id = trunk_.tgid;
    SwitchKitCallFaultSet("coreTrunkDestroy", GT_FAIL);
    EXPECT_EQ(Slots().trunkGroup(Instance(0), &trunk_, 2, nullptr, 0), -200);
    EXPECT_EQ(trunk_.tgid, id);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(Slots().trunkGroup(Instance(0), &trunk_, 2, nullptr, 0), 0) << "destroyed with a member left";
    EXPECT_EQ(trunk_.tgid, 0xFFFFu);
    std::vector<switchKitTrunkMemberT> members;
    EXPECT_FALSE(SwitchKitTrunkGet(id, &members));
    EXPECT_EQ(Slots().trunkGroup(Instance(0), &trunk_, 4, nullptr, 0), 0);
    EXPECT_EQ(Slots().trunkGroup(nullptr, &trunk_, 1, nullptr, 0), -195);
}

TEST_F(SwmxTrunk, FramesUseOneMemberAndNeverReturn)
{
    DataPathUp();
    for (uint32_t k : {5u, 6u}) {
        ASSERT_EQ(Member(0, k, 5), 0);
        ASSERT_EQ(Member(0, k, 7), 0);
    }
    for (uint32_t n = 0; n < 8; ++n) {
        const auto out = Ports(In(1, EthFrame(BROADCAST, Station(n))));
        EXPECT_NE(out.contains(5), out.contains(6)) << "one copy for the trunk, frame " << n;
    }
    const macT h6 = Station(60);
    const auto back = Ports(In(5, EthFrame(BROADCAST, h6)));
    EXPECT_FALSE(back.contains(5) || back.contains(6)) << "never back into the trunk";
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    ASSERT_TRUE(SwitchKitTestFdbRead(1, h6, &words, &index));
    EXPECT_NE(words[0] & (1u << 3), 0u) << "learnt on the trunk";
    ASSERT_EQ(Member(0, 5, 8), 0);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(Ports(In(1, EthFrame(h6, Station(n)))), (std::set<uint32_t>{6})) << n;
}

}  // namespace
