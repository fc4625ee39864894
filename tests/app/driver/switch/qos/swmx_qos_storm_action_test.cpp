// Storm actions through the switch layer and their restore: a storm of
// real frames disabling the port, a link down that drops the link, a VLAN
// disable out of the VLANs the traffic class's classifiers match (a VID of
// 0 taking no action), every member of a trunk but those another agent took
// over, the log events, and the restore after the timeout, never without
// one, or when the record goes.
#include "swiportlink.h"
#include "swiportvlan.h"
#include "swmx_qos_storm_unit.h"
#include "vlan.h"
#include "vlan_records.h"

namespace {

class SwmxQosStormAction : public swmxQosStormTest {
protected:
    // The count of a conditioner jumps far above any rate the tests set,
    // after a baseline, and one 100 ms window passes.
    void Storm(uint32_t trafCondId)
    {
        CountSet(trafCondId, 1);
        Ticks(1);
        CountSet(trafCondId, 1000000);
        Ticks(1);
    }
    using swmxQosStormTest::Storm;
    std::vector<std::string> KitLinkDowns(absPortNumT port)
    {
        std::vector<std::string> downs;
        const uint32_t word = swmxPortWord(&Dyn(0), Dev(port));
        for (const switchKitCallT &call : Calls("gprtForceLinkDown"))
            if (call.args.size() == 2 && call.args[0] == word)
                downs.push_back(call.args[1] != 0 ? "down" : "up");
        return downs;
    }
    const absPortNumT port_ = P(1);
};

TEST_F(SwmxQosStormAction, ABroadcastOfRealFramesDisablesThePortUntilTheTimeout)
{
    PolicyWith(port_, {UDP_CLASSIFIER});
    // 1 kbit/s over 100 ms allows 100 bits; the ten slots' average of three
    // 64-byte frames in one window is 19 bytes, 152 bits.
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_TC_STORM, {1, 1, 1, 2, 100}), 0);
    const swmxQspConfigT *record = Record(TcId(port_));
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(UdpPasses(port_, UDP_PORT));
    Ticks(1);
    ASSERT_EQ(record->lastCount, FRAME);
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(UdpPasses(port_, UDP_PORT));
    Ticks(1);
    EXPECT_EQ(record->actionState, SWMX_QSP_PORT_DISABLE);
    EXPECT_FALSE(PortEnabled(port_));
    EXPECT_FALSE(UdpPasses(port_, UDP_PORT)) << "a disabled port takes no frames";
    EXPECT_EQ(Collect().events, std::vector<std::string>{Disabled(port_)});
    EXPECT_EQ(utlTimerIsRunning(&record->pollTimer), 0u);

    Ticks(19);
    EXPECT_FALSE(PortEnabled(port_));
    Ticks(1);
    EXPECT_TRUE(PortEnabled(port_));
    EXPECT_EQ(Collect().events, std::vector<std::string>{Enabled(port_)});
    EXPECT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
    EXPECT_EQ(record->lastCount, 0u) << "watching again from a new baseline";
    EXPECT_NE(utlTimerIsRunning(&record->pollTimer), 0u);
    EXPECT_TRUE(UdpPasses(port_, UDP_PORT));
    EXPECT_EQ(switchPortGet(port_)->linkMode, SWITCH_LINK_MODE_ENABLE);
}

TEST_F(SwmxQosStormAction, ALinkDownDropsTheLinkAndTheRestoreBringsItBack)
{
    PolicyWith(port_, {UDP_CLASSIFIER});
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 0, 1, 1, 100}), 0);
    SwitchKitCallLogClear();
    Storm(DtcId(port_));
    EXPECT_FALSE(PortEnabled(port_));
    EXPECT_EQ(switchPortGet(port_)->linkMode, SWITCH_LINK_MODE_DISABLE);
    EXPECT_EQ(KitLinkDowns(port_), std::vector<std::string>{"down"});
    Ticks(10);
    EXPECT_TRUE(PortEnabled(port_));
    EXPECT_EQ(switchPortGet(port_)->linkMode, SWITCH_LINK_MODE_ENABLE);
    EXPECT_EQ(KitLinkDowns(port_), (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(Collect().events, (std::vector<std::string>{Disabled(port_), Enabled(port_)}));

    // A link down needs the port's record; a disable goes to the switch
    // layer whatever the port. An action outside the three changes nothing.
    swmxQspConfigT stray{};
    stray.actionState = SWMX_QSP_NO_ACTION;
    const absPortNumT none = 300;
    EXPECT_EQ(swmxQspActionSet(&stray, none), -195);
    EXPECT_TRUE(Collect().events.empty());
    stray.action = SWMX_QSP_PORT_DISABLE;
    EXPECT_EQ(swmxQspActionSet(&stray, none), 0);
    stray.action = 7;
    stray.actionState = SWMX_QSP_NO_ACTION;
    EXPECT_EQ(swmxQspActionSet(&stray, port_), -194);
    EXPECT_EQ(stray.actionState, SWMX_QSP_NO_ACTION);
    Collect();
    swmxQspLogEvent(port_, 10, 4);
    EXPECT_TRUE(Collect().events.empty());
}

class SwmxQosStormVlan : public SwmxQosStormAction {
protected:
    void SetUp() override
    {
        SwmxQosStormAction::SetUp();
        vlanInit();
        for (const uint32_t vid : {10u, 20u})
            VlanWith(vid, port_);
        uint32_t number = 41;
        for (const uint32_t vid : {10u, 10u, 0u, 20u})
            VidClassifier(number++, vid);
    }
    void TearDown() override
    {
        VlanRecordsDestroyAll();
        SwmxQosStormAction::TearDown();
    }
    static void VlanWith(uint32_t vid, absPortNumT port)
    {
        vlanKeyT key{};
        std::snprintf(key.name, sizeof(key.name), "v%u", vid);
        key.vid = vid;
        int32_t status = 1;
        vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
        ASSERT_NE(vlan, nullptr);
        vlanListAdd(vlan);
        switchPortMapT map{};
        switchPortMapAddPort(&map, port);
        ASSERT_EQ(vlanAddPorts(vlan, &map, 1, 0, VLAN_CONSOLE, 1, 0), 1u);
    }
    static void VidClassifier(uint32_t number, uint32_t vid)
    {
        classRuleT *rule = classRuleCreate(number);
        ASSERT_NE(rule, nullptr);
        rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
        rule->layer2Params = CLASS_L2_VLAN_SET;
        rule->vlan = vid;
        ASSERT_EQ(classRuleInsert(rule), 1u) << vid;
    }
    static bool OutOf(uint32_t vid, absPortNumT port)
    {
        return switchPortMapIsMember(switchVlanDisabledMapGet(vid), port) != 0;
    }
    std::string FromVlan(uint32_t vid) { return Disabled(port_) + " from VLAN " + std::to_string(vid); }
    std::string ForVlan(uint32_t vid) { return Enabled(port_) + " for VLAN " + std::to_string(vid); }
};

// Two classifiers of VID 10 take the port out of VLAN 10 twice but enter
// it in the set once; the VID 0 classifier names no VLAN and is passed
// over; the classifier without a VID does nothing.
TEST_F(SwmxQosStormVlan, ThePortLeavesTheClassifiersVlansAndReturnsAfterTheTimeout)
{
    PolicyWith(port_, {41, 42, 43, 44, UDP_CLASSIFIER});
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_TC_STORM, {1, 2, 1, 3, 100}), 0);
    const swmxQspConfigT *record = Record(TcId(port_));
    ASSERT_NE(record, nullptr);
    Extended(SWMX_QSP_TAG_STATE);
    Collect();
    Storm(TcId(port_));
    const collectedT seen = Collect();
    EXPECT_EQ(seen.events, (std::vector<std::string>{FromVlan(10), FromVlan(10), FromVlan(20)}));
    EXPECT_NE(seen.console.find("matches VID 0, no VLAN to take port " +
                                std::to_string(switchPortGetDisplayNum(port_)) + " out of"),
              std::string::npos)
        << seen.console;
    EXPECT_EQ(record->actionState, SWMX_QSP_VLAN_DISABLE);
    EXPECT_EQ(record->disabledVlanCount, 2u);
    EXPECT_EQ(record->disabledVlans[0], 1u << 9 | 1u << 19);
    EXPECT_TRUE(OutOf(10, port_));
    EXPECT_TRUE(OutOf(20, port_));
    EXPECT_TRUE(PortEnabled(port_)) << "the port itself stays up";

    Ticks(30);
    EXPECT_EQ(Collect().events, (std::vector<std::string>{ForVlan(10), ForVlan(20)}));
    EXPECT_FALSE(OutOf(10, port_));
    EXPECT_FALSE(OutOf(20, port_));
    EXPECT_EQ(record->disabledVlanCount, 0u);
    EXPECT_EQ(record->disabledVlans, (std::array<uint32_t, SWMX_QSP_VLAN_WORDS>{}));
    EXPECT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
    EXPECT_NE(utlTimerIsRunning(&record->pollTimer), 0u);
}

// Only classifiers without a VLAN (or of VID 0): the action holds the
// record though nothing changed.
TEST_F(SwmxQosStormVlan, ClassifiersWithoutAVlanChangeNothing)
{
    PolicyWith(port_, {43, UDP_CLASSIFIER});
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_TC_STORM, {1, 2, 1, 3, 100}), 0);
    Storm(TcId(port_));
    const swmxQspConfigT *record = Record(TcId(port_));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->actionState, SWMX_QSP_VLAN_DISABLE);
    EXPECT_EQ(record->disabledVlanCount, 0u);
    EXPECT_FALSE(OutOf(10, port_));
    EXPECT_TRUE(Collect().events.empty());
}

// A default traffic class has no classifiers to name VLANs: every port
// fails, and neither timer runs.
TEST_F(SwmxQosStormAction, AVlanActionOfTheDefaultClassFailsOnEveryPort)
{
    PolicyWith(port_, {UDP_CLASSIFIER});
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 2, 1, 3, 100}), 0);
    Extended();
    Collect();
    Storm(DtcId(port_));
    const collectedT seen = Collect();
    EXPECT_NE(seen.console.find("Invalid traffic class ID"), std::string::npos);
    EXPECT_NE(seen.console.find("Failed to handle action"), std::string::npos);
    EXPECT_TRUE(seen.events.empty());
    const swmxQspConfigT *record = Record(DtcId(port_));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->actionState, SWMX_QSP_VLAN_DISABLE);
    EXPECT_EQ(utlTimerIsRunning(&record->pollTimer), 0u);
    EXPECT_EQ(utlTimerIsRunning(&record->disabledPortTimer), 0u);
}

// Without a timeout, or once it is taken away during the action, the port
// stays down; removing the record restores it.
TEST_F(SwmxQosStormAction, WithoutATimeoutThePortStaysDownUntilTheRecordGoes)
{
    PolicyWith(port_, {UDP_CLASSIFIER});
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "no timeout configured" : "timeout taken away");
        ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 1, 1, atStart ? -1 : 2, 100}), 0);
        const swmxQspConfigT *record = Record(DtcId(port_));
        ASSERT_NE(record, nullptr);
        Storm(DtcId(port_));
        ASSERT_FALSE(PortEnabled(port_));
        if (!atStart) {
            ASSERT_NE(utlTimerIsRunning(&record->disabledPortTimer), 0u);
            ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {2, 3, -3, -1, -3}), 0);
        }
        EXPECT_EQ(utlTimerIsRunning(&record->disabledPortTimer), 0u);
        Ticks(50);
        EXPECT_FALSE(PortEnabled(port_));
        ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {0, 3, -1, -3, -1}), 0);
        EXPECT_EQ(Records(), 0u);
        EXPECT_TRUE(PortEnabled(port_));
        EXPECT_EQ(Collect().events, (std::vector<std::string>{Disabled(port_), Enabled(port_)}));
    }
}

// The members of the port's trunk share the action, except a member
// another agent took over; one that left the trunk during the action is
// restored with the others, the taken-over one is not.
TEST_F(SwmxQosStormAction, TrunkMembersShareTheActionAndItsRestore)
{
    TrunkMake({P(1), P(2)});
    PolicyWith(port_, {UDP_CLASSIFIER});
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 1, 1, 1, 100}), 0);
    swmxQspConfigT *record = Record(DtcId(port_));
    ASSERT_NE(record, nullptr);
    switchPortMapAddPort(&record->releasedPortMap, P(2));
    Storm(DtcId(port_));
    EXPECT_FALSE(PortEnabled(P(1)));
    EXPECT_TRUE(PortEnabled(P(2)));
    EXPECT_EQ(Collect().events, std::vector<std::string>{Disabled(P(1))});
    Ticks(10);
    Collect();

    switchPortMapClear(&record->releasedPortMap);
    Storm(DtcId(port_));
    EXPECT_FALSE(PortEnabled(P(1)));
    EXPECT_FALSE(PortEnabled(P(2)));
    EXPECT_EQ(Collect().events, (std::vector<std::string>{Disabled(P(1)), Disabled(P(2))}));
    switchPortMapAddPort(&record->releasedPortMap, P(2));
    switchPortOperDisable(P(3), 1);
    switchPortMapAddPort(&record->leftPortMap, P(3));
    Ticks(10);
    EXPECT_TRUE(PortEnabled(P(1)));
    EXPECT_FALSE(PortEnabled(P(2)));
    EXPECT_TRUE(PortEnabled(P(3)));
    EXPECT_EQ(Collect().events, (std::vector<std::string>{Enabled(P(1)), Enabled(P(3))}));
    EXPECT_EQ(switchPortMapIsEmpty(&record->leftPortMap), 1u);
    EXPECT_EQ(switchPortMapIsMember(&record->releasedPortMap, P(2)), 1u);
}

}  // namespace
