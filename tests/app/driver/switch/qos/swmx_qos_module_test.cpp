// The least of the QoS module the chip QoS uses: the sender's request and
// its results, the trunk membership requests, the port groups, the ports
// that share a port's settings and the default RED curves.
#include <vector>

#include "swiprim.h"
#include "swmx_qos_unit.h"
#include "switrunk.h"

namespace {

struct seenT {
    uint32_t instance;
    swmxQosInfoT info;
};
std::vector<seenT> seen_f;
int32_t answers_f[2] = {};

int32_t recorder_f(switchInstanceT *instance, swmxQosInfoT *infoPt)
{
    seen_f.push_back({instance->index, *infoPt});
    return answers_f[instance->index];
}

class SwmxQosModule : public swmxQosTest {
protected:
    void SetUp() override
    {
        swmxQosTest::SetUp();
        seen_f.clear();
        answers_f[0] = answers_f[1] = 0;
        for (uint32_t index = 0; index < 2; ++index)
            DriverSlotSet(index, SWITCH_SLOT_QOS_UPDATE, reinterpret_cast<void *>(recorder_f));
    }
    void TearDown() override
    {
        for (uint32_t index = 0; index < 2; ++index)
            DriverSlotSet(index, SWITCH_SLOT_QOS_UPDATE,
                          reinterpret_cast<void *>(static_cast<switchQosUpdateFnT>(swmxQosUpdate)));
        if (switchTrunkList_g != nullptr) {
            while (utlListCountGet(switchTrunkList_g) != 0)
                utlListRemoveFirst(switchTrunkList_g);
            utlListDestroy(switchTrunkList_g);
            switchTrunkList_g = nullptr;
        }
        for (absPortNumT port = 0; port <= switchGetLastPortNum(); ++port) {
            switchPortGet(port)->trunkMember = 0;
            switchPortGet(port)->trunk = nullptr;
            qosPortPolicySet(port, QOS_NONE);
        }
        for (uint32_t group = 1; group <= QOS_PORT_GROUPS; ++group)
            qosPortGroupDestroy(group);
        for (uint32_t speedClass = 2; speedClass <= 4; ++speedClass)
            qosDefaultREDSet(speedClass, 0);
        swmxQosTest::TearDown();
    }
    // A trunk of these ports (key and group id `id`) with a policy or none.
    switchTrunkT &Trunk(uint32_t id, std::initializer_list<absPortNumT> members, int32_t policy)
    {
        trunk_ = switchTrunkT{};
        trunk_.groupId = id;
        trunk_.tgid = id;
        trunk_.qosPolicy = policy;
        for (absPortNumT port : members) {
            switchPortMapAddPort(&trunk_.memberMap, port);
            switchPortGet(port)->trunkMember = 1;
            switchPortGet(port)->trunk = &trunk_;
            qosPortPolicySet(port, static_cast<uint32_t>(policy));
        }
        switchTrunkList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAdd(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk_));
        return trunk_;
    }
    static uint32_t Policy(absPortNumT port)
    {
        uint32_t policy = QOS_NONE;
        qosPortPolicyGet(port, &policy);
        return policy;
    }

private:
    switchTrunkT trunk_{};
};

TEST_F(SwmxQosModule, TheSenderBuildsOneRequestAndFoldsTheResults)
{
    uint32_t value = 46;
    EXPECT_EQ(qosSwitchMessageSend(7, SWMX_QOS_SET, 0x80000000 | 5, 99, 1, 2, 3, 4, 112,
                                   reinterpret_cast<uintptr_t>(&value)),
              0);
    ASSERT_EQ(seen_f.size(), 2u) << "every instance is offered the request";
    const swmxQosInfoT &info = seen_f[0].info;
    EXPECT_EQ(info.action, SWMX_QOS_SET);
    EXPECT_EQ(info.port, 5u) << "bit 31 cleared";
    EXPECT_EQ(info.reserved, SWMX_QOS_NOT_APPLICABLE);
    EXPECT_EQ(info.trafficClass, 1u);
    EXPECT_EQ(info.flowGroup, 2u);
    EXPECT_EQ(info.classifier, 3u);
    EXPECT_EQ(info.redId, 4u);
    EXPECT_EQ(info.parameter, 112u);
    EXPECT_EQ(info.value, reinterpret_cast<uintptr_t>(&value));
    EXPECT_EQ(info.outHandle, 7u);
    seen_f.clear();
    EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_ADD, SWMX_QOS_NOT_APPLICABLE, 0, 0, 0, 0, 1, 300, 0), 0);
    EXPECT_EQ(seen_f[0].info.port, SWMX_QOS_NOT_APPLICABLE) << "-3 stays -3";

    struct caseT {
        int32_t first;
        int32_t second;
        int32_t result;
        size_t offered;
    };
    const caseT cases[] = {{2, 0, 0, 2}, {2, 2, 0, 2}, {-193, 0, -99, 1}, {0, -193, -99, 2}, {-200, 0, -100, 1},
                           {2, -397, -100, 2}};
    for (const caseT &c : cases) {
        seen_f.clear();
        answers_f[0] = c.first;
        answers_f[1] = c.second;
        EXPECT_EQ(qosSwitchMessageSend(0, SWMX_QOS_DELETE, 5, 0, 0, 0, 0, 0, 10, 0), c.result) << c.first << c.second;
        EXPECT_EQ(seen_f.size(), c.offered);
    }
}

TEST_F(SwmxQosModule, TrunkMembersTakeAndGiveUpTheTrunksPolicy)
{
    constexpr uint32_t STEP_MEMBER = 0;
    constexpr uint32_t STEP_OUT = 2;
    switchTrunkT &trunk = Trunk(4, {1, 2}, 9);
    // A port joins: ADD 1350 with the trunk group id as the value itself.
    EXPECT_EQ(qosPortTrunkPolicyUpdate(3, 4, STEP_OUT), 1u) << "before joining: nothing to give up";
    EXPECT_TRUE(seen_f.empty());
    EXPECT_EQ(qosPortTrunkPolicyUpdate(3, 4, STEP_MEMBER), 1u);
    ASSERT_EQ(seen_f.size(), 2u);
    EXPECT_EQ(seen_f[0].info.action, SWMX_QOS_ADD);
    EXPECT_EQ(seen_f[0].info.port, 3u);
    EXPECT_EQ(seen_f[0].info.parameter, 1350u);
    EXPECT_EQ(seen_f[0].info.value, 4u);
    EXPECT_EQ(Policy(3), 9u);
    switchPortMapAddPort(&trunk.memberMap, 3);
    // A refused join leaves the port without the policy.
    seen_f.clear();
    answers_f[0] = -200;
    EXPECT_EQ(qosPortTrunkPolicyUpdate(6, 4, STEP_MEMBER), 0u);
    EXPECT_EQ(Policy(6), QOS_NONE);
    answers_f[0] = 0;

    // A member leaves while others stay: DELETE 1350.
    seen_f.clear();
    EXPECT_EQ(qosPortTrunkPolicyUpdate(3, 4, STEP_OUT), 1u);
    ASSERT_FALSE(seen_f.empty());
    EXPECT_EQ(seen_f[0].info.action, SWMX_QOS_DELETE);
    EXPECT_EQ(seen_f[0].info.parameter, 1350u);
    EXPECT_EQ(seen_f[0].info.value, 4u);
    EXPECT_EQ(Policy(3), QOS_NONE);
    switchPortMapRemovePort(&trunk.memberMap, 3);
    switchPortMapRemovePort(&trunk.memberMap, 1);
    // The last member takes the policy away: DELETE 10.
    seen_f.clear();
    EXPECT_EQ(qosPortTrunkPolicyUpdate(2, 4, STEP_OUT), 1u);
    ASSERT_FALSE(seen_f.empty());
    EXPECT_EQ(seen_f[0].info.action, SWMX_QOS_DELETE);
    EXPECT_EQ(seen_f[0].info.parameter, 10u);
    EXPECT_EQ(trunk.qosPolicy, SWITCH_TRUNK_POLICY_NONE);
    // A trunk without a policy asks for nothing.
    seen_f.clear();
    EXPECT_EQ(qosPortTrunkPolicyUpdate(5, 4, STEP_MEMBER), 1u);
    EXPECT_TRUE(seen_f.empty());
}

TEST_F(SwmxQosModule, PortGroupsAndTheirMembers)
{
    switchPortMapT map{};
    EXPECT_EQ(qosPortGroupExists(3), 0u);
    EXPECT_EQ(qosPortGroupFind(3), nullptr);
    EXPECT_EQ(qosPortGroupGetMembers(3, &map), -97);
    EXPECT_EQ(qosPortGroupCreate(33), 0u);
    ASSERT_EQ(qosPortGroupSet(4, 3), 1u);
    ASSERT_EQ(qosPortGroupSet(7, 3), 1u);
    EXPECT_EQ(qosPortGroupExists(3), 1u);
    ASSERT_NE(qosPortGroupFind(3), nullptr);
    EXPECT_EQ(qosPortGroupFind(3)->number, 3u);
    EXPECT_EQ(qosPortGroupGetMembers(3, nullptr), -98);
    EXPECT_EQ(qosPortGroupGetMembers(3, &map), 0);
    EXPECT_EQ(switchPortMapCountPorts(&map), 2u);
    uint32_t group = 0;
    ASSERT_EQ(switchPortGetPortGroup(7, &group), 0);
    EXPECT_EQ(group, 3u) << "the port record carries the group";
    // A port moves from one group to another.
    ASSERT_EQ(qosPortGroupSet(7, 5), 1u);
    EXPECT_EQ(qosPortPortGroupGet(7, &group), 1u);
    EXPECT_EQ(group, 5u);
    EXPECT_EQ(qosPortGroupGetMembers(3, &map), 0);
    EXPECT_EQ(switchPortMapCountPorts(&map), 1u);
    qosPortGroupDestroy(5);
    EXPECT_EQ(qosPortPortGroupGet(7, &group), 0u);
    ASSERT_EQ(switchPortGetPortGroup(7, &group), 0);
    EXPECT_EQ(group, 0u);
}

TEST_F(SwmxQosModule, SharedPortsAreTheTrunksOrThePortGroups)
{
    uint32_t shared = 9;
    switchPortMapT map{};
    switchPortMapAddPort(&map, 1);
    EXPECT_EQ(qosPortSharedPortMapGet(6, &shared, &map), 0);
    EXPECT_EQ(shared, 0u);
    EXPECT_EQ(switchPortMapIsEmpty(&map), 1u);
    Trunk(2, {1, 2}, 9);
    EXPECT_EQ(qosPortSharedPortMapGet(1, &shared, &map), 0);
    EXPECT_EQ(shared, 1u);
    EXPECT_EQ(switchPortMapCountPorts(&map), 2u);
    // A port group replaces the trunk.
    ASSERT_EQ(qosPortGroupSet(1, 8), 1u);
    ASSERT_EQ(qosPortGroupSet(5, 8), 1u);
    ASSERT_EQ(qosPortGroupSet(6, 8), 1u);
    EXPECT_EQ(qosPortSharedPortMapGet(1, &shared, &map), 0);
    EXPECT_EQ(switchPortMapCountPorts(&map), 3u);
    EXPECT_EQ(qosPortSharedPortMapGet(switchGetLastPortNum() + 1, &shared, &map), -98);
    EXPECT_EQ(qosPortSharedPortMapGet(1, nullptr, &map), -98);
    EXPECT_EQ(qosPortSharedPortMapGet(1, &shared, nullptr), -98);
}

TEST_F(SwmxQosModule, DefaultRedCurvesByPortSpeed)
{
    uint32_t red = 0;
    EXPECT_EQ(qosPortDefaultREDGet(1, &red), -100);
    qosDefaultREDSet(switchPortGet(1)->maxSpeedClass, 2);
    EXPECT_EQ(qosPortDefaultREDGet(1, &red), 0);
    EXPECT_EQ(red, 0x80000002u);
    EXPECT_EQ(qosPortDefaultREDGet(1, nullptr), -98);
    EXPECT_EQ(qosPortDefaultREDGet(switchGetLastPortNum() + 1, &red), -98);
}

}  // namespace
