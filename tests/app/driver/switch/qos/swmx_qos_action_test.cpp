// The QoS action of a rule: which of the rule request's action fields each
// flag writes, the outLif index of a port and of a trunk, an outLif found
// again by its index and never made twice, the refusals, and a redirected
// frame leaving by the action's port alone.
#include <string>

#include "swmx_qos_unit.h"
#include "switchkit_ipv4.h"
#include "switchkit_log.h"

namespace {

constexpr macT HOST_X = {0x02, 0x00, 0x00, 0x00, 0x00, 0x58};

class SwmxQosAction : public swmxQosTest {
protected:
    void TearDown() override
    {
        for (uint32_t index : outLifs_)
            linkLayerOutLifDelete(index);
        if (switchTrunkList_g != nullptr) {
            while (utlListCountGet(switchTrunkList_g) != 0)
                utlListRemoveFirst(switchTrunkList_g);
            utlListDestroy(switchTrunkList_g);
            switchTrunkList_g = nullptr;
        }
        for (uint32_t k = 0; k < 12; ++k) {
            Port(0, k)->trunkMember = 0;
            Port(0, k)->trunk = nullptr;
        }
        swmxQosTest::TearDown();
    }
    static swmxPclUserRuleT Fresh()
    {
        swmxPclUserRuleT request{};
        swmxPclInitialisePclInfo(&request);
        return request;
    }
    // The port form of an outLif index: VID, unit bit, device, port.
    uint32_t PortForm(uint32_t vid, uint32_t unit, uint32_t device, uint32_t port)
    {
        const uint32_t index = 2u << 28 | (vid & 0xFFF) << 16 | (unit & 1) << 15 | (device & 0x7F) << 8 | port;
        outLifs_.push_back(index);
        return index;
    }
    uint32_t TrunkForm(uint32_t vid, uint32_t trunkId)
    {
        const uint32_t index = 3u << 28 | (vid & 0xFFF) << 16 | trunkId;
        outLifs_.push_back(index);
        return index;
    }
    // Device 0's ports as members of one trunk.
    void Trunk(uint32_t groupId, std::initializer_list<uint32_t> devicePorts)
    {
        trunk_ = switchTrunkT{};
        trunk_.groupId = groupId;
        trunk_.tgid = groupId;
        for (uint32_t k : devicePorts) {
            switchPortMapAddPort(&trunk_.memberMap, Abs(0, k));
            Port(0, k)->trunkMember = 1;
            Port(0, k)->trunk = &trunk_;
        }
        switchTrunkList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAdd(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk_));
    }

private:
    std::vector<uint32_t> outLifs_;
    switchTrunkT trunk_{};
};

TEST_F(SwmxQosAction, EachFlagWritesItsOwnFields)
{
    // No action at all: 2, even without records.
    EXPECT_EQ(swmxQosActionConfigure(nullptr, nullptr, qosActionT{QOS_ACTION_NONE, 1, Abs(0, 7)}), 2);
    // FORWARD alone writes nothing.
    swmxPclUserRuleT request = Fresh();
    const swmxPclUserRuleT before = request;
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(0), &request, qosActionT{QOS_ACTION_FORWARD, 1, Abs(0, 7)}), 0);
    EXPECT_EQ(std::memcmp(&request, &before, sizeof request), 0);
    // All three at once.
    const uint32_t vid = 4096;  // the index keeps 12 bits, the kit's record 16
    const uint32_t index = PortForm(vid, Dyn(0).unitNum, Dyn(1).devNum, 3);
    const uint32_t flags = QOS_ACTION_DISCARD | QOS_ACTION_SENDMIRROR | QOS_ACTION_SENDVLANPORT;
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(0), &request, qosActionT{flags, vid, Abs(1, 3)}), 0);
    EXPECT_EQ(request.action.cmds.mainCmd, SWMX_PCL_CMD_DROP);
    EXPECT_EQ(request.action.cmds.copyToAnalyzerPort, 1);
    EXPECT_EQ(request.action.redirectCmd, SWMX_PCL_REDIRECT_OUTLIF);
    EXPECT_EQ(request.action.outLifIndex, index);
    const std::vector<switchKitCallT> created = Calls("linkLayerLifCreate");
    ASSERT_EQ(created.size(), 1u);
    const uint32_t target = (Dyn(0).unitNum & 0xFF) << 16 | (Dyn(1).devNum & 0xFF) << 8 | 3;
    EXPECT_EQ(created[0].args, (std::vector<uint32_t>{index, vid, 1, 0, target}));
}

TEST_F(SwmxQosAction, AnOutLifIsFoundAgainByItsIndex)
{
    Extended("swmxQosActionConfigure");
    const qosActionT action{QOS_ACTION_SENDVLANPORT, 1, Abs(0, 7)};
    const uint32_t index = PortForm(1, Dyn(0).unitNum, Dyn(0).devNum, 7);
    swmxPclUserRuleT first = Fresh();
    swmxPclUserRuleT second = Fresh();
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(0), &first, action), 0);
    EXPECT_NE(Console().find("  Creating new outlif for VLAN:1"), std::string::npos);
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(1), &second, action), 0);
    EXPECT_NE(Console().find("  A suitable outLif already exists"), std::string::npos);
    EXPECT_TRUE(Calls("linkLayerLifCreate").empty());
    EXPECT_EQ(first.action.outLifIndex, index);
    EXPECT_EQ(second.action.outLifIndex, index);

    // Two members of one trunk share the trunk's outLif in a VLAN.
    Trunk(5, {8, 9});
    const uint32_t trunkIndex = TrunkForm(20, 5);
    swmxPclUserRuleT viaEight = Fresh();
    swmxPclUserRuleT viaNine = Fresh();
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(0), &viaEight, qosActionT{QOS_ACTION_SENDVLANPORT, 20, Abs(0, 8)}), 0);
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(0), &viaNine, qosActionT{QOS_ACTION_SENDVLANPORT, 20, Abs(0, 9)}), 0);
    EXPECT_EQ(viaEight.action.outLifIndex, trunkIndex);
    EXPECT_EQ(viaNine.action.outLifIndex, trunkIndex);
    const std::vector<switchKitCallT> created = Calls("linkLayerLifCreate");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].args[4], 0x80000005u);
    EXPECT_NE(Console().find("Outlif Index " + std::to_string(trunkIndex) + " for trunk group 5 in vid 20"),
              std::string::npos);
}

TEST_F(SwmxQosAction, RefusalsSayWhyAndKeepWhatWasWritten)
{
    Extended();
    Console();
    const qosActionT discard{QOS_ACTION_DISCARD, 1, Abs(0, 7)};
    swmxPclUserRuleT request = Fresh();
    EXPECT_EQ(swmxQosActionConfigure(nullptr, &request, discard), -195);
    EXPECT_NE(Console().find("  invalid switch instance"), std::string::npos);
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(0), nullptr, discard), -198);
    EXPECT_NE(Console().find("  invalid pcl info"), std::string::npos);

    // A target port outside instance 0's table: the redirect is asked, no
    // outLif named.
    const uint32_t flags = QOS_ACTION_SENDMIRROR | QOS_ACTION_SENDVLANPORT;
    request = Fresh();
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(0), &request, qosActionT{flags, 1, 0x100 | Abs(0, 7)}), -195);
    EXPECT_NE(Console().find("  invalid port"), std::string::npos);
    EXPECT_EQ(request.action.cmds.copyToAnalyzerPort, 1);
    EXPECT_EQ(request.action.redirectCmd, SWMX_PCL_REDIRECT_OUTLIF);
    EXPECT_EQ(request.action.outLifIndex, 0u);

    // The kit cannot make the outLif: its status heads the line.
    SwitchKitCallFaultSet("linkLayerLifCreate", GT_NO_SPACE);
    request = Fresh();
    EXPECT_EQ(swmxQosActionConfigure(&Dyn(0), &request, qosActionT{QOS_ACTION_SENDVLANPORT, 1, Abs(0, 7)}), -200);
    EXPECT_NE(Console().find("(6) swmxQosActionConfigure:\r\n  Failed to create an outLif.\r\n"), std::string::npos);
    EXPECT_EQ(request.action.outLifIndex, 0u);
    SwitchKitCallFaultsClear();
}

TEST_F(SwmxQosAction, ARedirectedFrameLeavesByTheActionsPortOnly)
{
    const std::vector<pclMatchFieldT> match = MacMatch(HOST_X);
    swmxPclUserRuleT request = Request(SWMX_PCL_RULE_MATCH_INFO, match.data(), SWMX_PCL_CMD_FORWARD);
    PortForm(1, Dyn(0).unitNum, Dyn(0).devNum, 7);
    ASSERT_EQ(swmxQosActionConfigure(&Dyn(0), &request, qosActionT{QOS_ACTION_SENDVLANPORT, 1, Abs(0, 7)}), 0);
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), 4, 0, &request, 1), 0);
    EXPECT_EQ(Ports(In(2, EthFrame(HOST_X, STATION_A))), (std::set<uint32_t>{7}));
}

}  // namespace
