// Storm protection's hooks in the switch layer: another agent's port and
// VLAN changes release ports from a storm record, the queries the displays
// and the configuration writer ask, and trunk members joining and leaving
// during an action. Records are made as configuration leaves them, acting
// or watching, on standalone ports and on a trunk of board 255.
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "log.h"
#include "swicmd.h"
#include "swiportlink.h"
#include "swiprim.h"
#include "swmx_qos_del_unit.h"
#include "swmxqsp.h"
#include "swmxqspint.h"

namespace {

constexpr uint32_t REASON_ADMIN = 0;
constexpr uint32_t REASON_STORM = 4;
constexpr uint32_t TIMEOUT_TICKS = 100;

class SwmxQosStormHooks : public swmxQosDelTest {
protected:
    void SetUp() override
    {
        swmxQosDelTest::SetUp();
        logRecordedTake();
    }
    void TearDown() override
    {
        for (uint32_t vid : {10u, 20u})
            switchPortMapClear(switchVlanDisabledMapGet(vid));
        swmxQosDelTest::TearDown();
    }
    // A record of the port's policy, as configuration leaves it at the
    // tail of the list: watching, or acting with the restore timer running.
    swmxQspConfigT *Record(absPortNumT port, uint32_t action, bool acting, std::initializer_list<uint32_t> vids = {})
    {
        auto *dyn = static_cast<swmxDynT *>(switchPortGet(port)->switchInstPt->dev->mxDynPt);
        swmxQspConfigT *record = swmxQspConfigCreate(dyn, nextCondition_++, 1, port);
        EXPECT_NE(record, nullptr);
        record->window = 500;
        record->action = action;
        for (uint32_t vid : vids)
            swmxQspVlanAdd(record, vid);
        utlTimerTimeoutSet(&record->pollTimer, 5);
        swmxQspRestoreTicksSet(record, TIMEOUT_TICKS);
        if (acting) {
            record->actionState = action;
            utlTimerStart(&record->disabledPortTimer);
        } else {
            utlTimerStart(&record->pollTimer);
        }
        return record;
    }
    // The storm protection log events since the last call.
    static std::vector<std::string> Events()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake())
            if (record.module == SWITCH_MODULE_ID && record.type == 66 && record.subtype == 8)
                texts.push_back(record.text);
        return texts;
    }
    static std::string Display(absPortNumT port) { return std::to_string(switchPortGetDisplayNum(port)); }
    // Acting: the disabled-port timer runs and polling waits; watching:
    // the other way round.
    static void ExpectActing(const swmxQspConfigT *record, bool acting, const char *what)
    {
        EXPECT_EQ(record->actionState != SWMX_QSP_NO_ACTION, acting) << what;
        EXPECT_EQ(utlTimerIsRunning(&record->disabledPortTimer) != 0, acting) << what;
        EXPECT_EQ(utlTimerIsRunning(&record->pollTimer) != 0, !acting) << what;
    }
    // The port as storm protection leaves it after a disable: down, no report.
    static void StormDown(absPortNumT port)
    {
        switchPortOperDisable(port, REASON_STORM);
        ASSERT_EQ(switchPortIsEnabled(port), 0u);
    }
    static void VlanOut(absPortNumT port, uint32_t vid)
    {
        switchPortMapAddPort(switchVlanDisabledMapGet(vid), port);
    }
    static bool Released(const swmxQspConfigT *record, absPortNumT port)
    {
        return switchPortMapIsMember(&record->releasedPortMap, port) != 0;
    }

private:
    uint32_t nextCondition_ = 40;
};

TEST_F(SwmxQosStormHooks, AnOperatorDisableOfAStandalonePortEndsThePortActionWithoutRestoringIt)
{
    const absPortNumT port = PortOn(0, 2);
    swmxQspConfigT *record = Record(port, SWMX_QSP_PORT_DISABLE, true);
    swmxQspConfigT *other = Record(PortOn(0, 3), SWMX_QSP_PORT_DISABLE, true);
    StormDown(port);
    ExpectActing(record, true, "storm protection's own disable is not reported");
    EXPECT_EQ(swmxQspPortIsDisabled(port), 1u);

    Extended("swmxQspState");
    Console();
    switchPortOperDisable(port, REASON_ADMIN);
    ExpectActing(record, false, "the operator's disable");
    EXPECT_EQ(Released(record, port), false) << "a standalone port is not kept in the released map";
    EXPECT_EQ(switchPortIsEnabled(port), 0u) << "nothing re-enabled";
    EXPECT_EQ(swmxQspPortIsDisabled(port), 0u);
    ExpectActing(other, true, "another port's record");
    const std::string said = Console();
    EXPECT_NE(said.find("QSP: Attempting to clear state for port " + std::to_string(switchPortGetDisplayNum(port))),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("QSP: Clearing state for TC 40\r\n"), std::string::npos) << said;
}

TEST_F(SwmxQosStormHooks, EnableSwitchPortReleasesTheStormDisabledPort)
{
    const absPortNumT port = PortOn(0, 2);
    swmxQspConfigT *record = Record(port, SWMX_QSP_LINK_DOWN, true);
    StormDown(port);
    const cmdDriverResultT result = cmdDriverRun("enable switch port=" + Display(port));
    EXPECT_NE(result.text().find("Operation successful"), std::string::npos) << result.text();
    EXPECT_EQ(switchPortIsEnabled(port), 1u);
    ExpectActing(record, false, "the enable's report");
    EXPECT_EQ(swmxQspPortIsDisabled(port), 0u);
}

TEST_F(SwmxQosStormHooks, DisableSwitchPortOnAPortAlreadyDownTakesItOverFromStormProtection)
{
    const absPortNumT port = PortOn(0, 2);
    swmxQspConfigT *record = Record(port, SWMX_QSP_PORT_DISABLE, true);
    StormDown(port);
    ASSERT_EQ(swmxQspPortIsDisabled(port), 1u);
    const cmdDriverResultT result =
        cmdDriverRun("disable switch port=" + std::to_string(switchPortGetDisplayNum(port)));
    EXPECT_NE(result.text().find("Operation successful"), std::string::npos) << result.text();
    ExpectActing(record, false, "the command's report");
    EXPECT_EQ(swmxQspPortIsDisabled(port), 0u) << "the configuration writes it as disabled";
}

TEST_F(SwmxQosStormHooks, ATrunkIsReleasedOnlyOnceTheOperatorHoldsEveryMember)
{
    TrunkOn({{0, 4}, {0, 5}, {0, 6}});
    const absPortNumT a = PortOn(0, 4), b = PortOn(0, 5), c = PortOn(0, 6);
    swmxQspConfigT *record = Record(a, SWMX_QSP_PORT_DISABLE, true);
    for (absPortNumT port : {a, b, c})
        StormDown(port);

    switchPortOperDisable(b, REASON_ADMIN);
    EXPECT_TRUE(Released(record, b));
    ExpectActing(record, true, "one of three members taken over");
    EXPECT_EQ(swmxQspPortIsDisabled(b), 0u) << "the operator holds it";
    EXPECT_EQ(swmxQspPortIsDisabled(a), 1u);
    EXPECT_EQ(swmxQspPortIsDisabled(c), 1u) << "covered through the record's port's trunk";

    switchPortOperDisable(c, REASON_ADMIN);
    ExpectActing(record, true, "two of three");
    switchPortOperDisable(a, REASON_ADMIN);
    EXPECT_EQ(switchPortMapCountPorts(&record->releasedPortMap), 3u);
    ExpectActing(record, false, "all three");

    // Enable reports take members out of the released map again, acting or not.
    ASSERT_EQ(switchPortOperEnable(a, 0), 1u);
    EXPECT_FALSE(Released(record, a));
    EXPECT_TRUE(Released(record, b));
}

TEST_F(SwmxQosStormHooks, EnablingEveryMemberOfATrunkEndsTheAction)
{
    TrunkOn({{0, 4}, {0, 5}});
    const absPortNumT a = PortOn(0, 4), b = PortOn(0, 5);
    swmxQspConfigT *record = Record(a, SWMX_QSP_LINK_DOWN, true);
    StormDown(a);
    StormDown(b);
    ASSERT_EQ(switchPortOperEnable(a, 0), 1u);
    ExpectActing(record, true, "one member still down");
    EXPECT_EQ(swmxQspPortIsDisabled(b), 1u);
    ASSERT_EQ(switchPortOperEnable(b, 0), 1u);
    ExpectActing(record, false, "the operator brought the whole trunk up");
}

TEST_F(SwmxQosStormHooks, VlanReportsOfAVlanAction)
{
    const absPortNumT port = PortOn(0, 2);
    swmxQspConfigT *record = Record(port, SWMX_QSP_VLAN_DISABLE, true, {10, 20});
    VlanOut(port, 10);
    VlanOut(port, 20);
    EXPECT_EQ(swmxQspPortIsDisabledByVlan(port, 10), 1u);
    EXPECT_EQ(swmxQspPortIsDisabledByVlan(port, 0), 1u) << "any VLAN";
    EXPECT_EQ(swmxQspPortIsDisabled(port), 0u) << "the port itself stays up";

    swmxQspStateClearState(port, 1, 30);
    EXPECT_EQ(record->disabledVlanCount, 2u) << "a VLAN the record does not hold";
    switchPortMapRemovePort(switchVlanDisabledMapGet(10), port);
    swmxQspStateClearState(port, 1, 10);
    EXPECT_EQ(record->disabledVlanCount, 1u);
    EXPECT_FALSE(swmxQspVlanIsSet(record, 10));
    EXPECT_EQ(swmxQspPortIsDisabledByVlan(port, 10), 0u);
    ExpectActing(record, true, "VLAN 20 still held");
    switchPortMapRemovePort(switchVlanDisabledMapGet(20), port);
    swmxQspStateClearState(port, 1, 20);
    EXPECT_EQ(record->disabledVlanCount, 0u);
    ExpectActing(record, false, "the last VLAN back");
    EXPECT_EQ(swmxQspPortIsDisabledByVlan(port, 0), 0u);
}

TEST_F(SwmxQosStormHooks, AWholePortChangeReleasesThePortFromAVlanAction)
{
    const absPortNumT port = PortOn(0, 2);
    swmxQspConfigT *record = Record(port, SWMX_QSP_VLAN_DISABLE, true, {10, 20});
    VlanOut(port, 10);
    switchPortOperDisable(port, REASON_ADMIN);
    ExpectActing(record, false, "whole-port disable");
    EXPECT_EQ(record->disabledVlanCount, 0u) << "the VLANs it held are not restored later";
    EXPECT_FALSE(swmxQspVlanIsSet(record, 20));
    EXPECT_EQ(swmxQspPortIsDisabledByVlan(port, 10), 0u) << "the port is out of VLAN 10, not by storm protection";
}

TEST_F(SwmxQosStormHooks, QueriesFollowTheRecordsThatCoverThePort)
{
    TrunkOn({{0, 4}, {0, 5}});
    const absPortNumT a = PortOn(0, 4), b = PortOn(0, 5), lone = PortOn(0, 2), gone = PortOn(0, 7);
    swmxQspConfigT *trunkRecord = Record(a, SWMX_QSP_PORT_DISABLE, true);
    switchPortMapAddPort(&trunkRecord->leftPortMap, gone);
    Record(lone, SWMX_QSP_PORT_DISABLE, false);
    for (absPortNumT port : {a, b, lone, gone})
        StormDown(port);
    struct caseT {
        const char *what;
        absPortNumT port;
        uint32_t disabled;
    } const cases[] = {
        {"the record's own port", a, 1},
        {"another member of its trunk", b, 1},
        {"a port that left the trunk during the action", gone, 1},
        {"a down port whose record is watching", lone, 0},
        {"a port no record covers", PortOn(0, 9), 0},
        {"no port record", 0x0F00, 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(swmxQspPortIsDisabled(c.port), c.disabled) << c.what;
    ASSERT_EQ(switchPortOperEnable(b, 0), 1u);
    EXPECT_EQ(swmxQspPortIsDisabled(b), 0u) << "an enabled port, whatever the records say";
    EXPECT_EQ(swmxQspPortIsDisabledByVlan(a, 0), 0u) << "a port action is no VLAN action";
}

TEST_F(SwmxQosStormHooks, ANewTrunkMemberGetsTheActionInForce)
{
    TrunkOn({{0, 4}, {0, 5}});
    const absPortNumT a = PortOn(0, 4), joining = PortOn(0, 6);
    swmxQspConfigT *linkDown = Record(a, SWMX_QSP_LINK_DOWN, true);
    swmxQspConfigT *watching = Record(a, SWMX_QSP_PORT_DISABLE, false);
    StormDown(a);
    StormDown(PortOn(0, 5));
    ASSERT_EQ(switchPortIsEnabled(joining), 1u);
    switchPortMapT members = static_cast<const switchTrunkT *>(RecordOf(0, 4)->trunk)->memberMap;
    switchPortMapAddPort(&members, joining);
    Extended("swmxQspTrunk");
    Console();
    EXPECT_EQ(swmxQspUpdateTrunkAddPort(joining, &members), 0);
    EXPECT_EQ(switchPortIsEnabled(joining), 0u) << "taken down with the trunk";
    EXPECT_EQ(RecordOf(0, 6)->linkMode, SWITCH_LINK_MODE_DISABLE) << "its link goes down with it";
    EXPECT_EQ(Events(), std::vector<std::string>{"QoS Storm Protection has disabled port " + Display(joining)});
    EXPECT_NE(Console().find("QSP: Adding port " + Display(joining) + " to trunk\r\n"), std::string::npos);
    EXPECT_EQ(linkDown->actionState, SWMX_QSP_LINK_DOWN);
    EXPECT_EQ(watching->actionState, SWMX_QSP_NO_ACTION) << "a watching record does nothing";

    // An action that fails on the joining port fails the join.
    linkDown->action = 7;
    linkDown->actionState = 7;
    EXPECT_EQ(swmxQspUpdateTrunkAddPort(PortOn(0, 7), &members), -200);
}

TEST_F(SwmxQosStormHooks, AMemberThatLeftDuringTheActionIsRestoredByTheTimeout)
{
    TrunkOn({{0, 4}, {0, 5}, {0, 6}});
    const absPortNumT a = PortOn(0, 4), b = PortOn(0, 5), leaving = PortOn(0, 6);
    swmxQspConfigT *record = Record(a, SWMX_QSP_PORT_DISABLE, true);
    swmxQspConfigT *watching = Record(a, SWMX_QSP_PORT_DISABLE, false);
    swmxQspConfigT *elsewhere = Record(PortOn(0, 2), SWMX_QSP_PORT_DISABLE, true);
    for (absPortNumT port : {a, b, leaving})
        StormDown(port);
    switchTrunkT *trunk = static_cast<switchTrunkT *>(RecordOf(0, 4)->trunk);
    EXPECT_EQ(swmxQspUpdateTrunkDeletePort(leaving, &trunk->memberMap), 0);
    EXPECT_EQ(switchPortMapIsMember(&record->leftPortMap, leaving), 1u);
    EXPECT_EQ(switchPortMapIsEmpty(&watching->leftPortMap), 1u) << "not acting";
    EXPECT_EQ(switchPortMapIsEmpty(&elsewhere->leftPortMap), 1u) << "another port's record";
    switchPortMapRemovePort(&trunk->memberMap, leaving);
    RecordOf(0, 6)->trunkMember = 0;
    RecordOf(0, 6)->trunk = nullptr;
    EXPECT_EQ(swmxQspPortIsDisabled(leaving), 1u) << "still held by the record";
    Events();

    swmxQspDisabledPortTimeout(reinterpret_cast<uintptr_t>(record));
    for (absPortNumT port : {a, b, leaving})
        EXPECT_EQ(switchPortIsEnabled(port), 1u) << Display(port);
    EXPECT_EQ(Events().size(), 3u) << "one re-enable event per port";
    EXPECT_EQ(switchPortMapIsEmpty(&record->leftPortMap), 1u);
    ExpectActing(record, false, "after the timeout");
}

TEST_F(SwmxQosStormHooks, TheDisplayAndTheConfigurationTellAStormDisabledPort)
{
    const absPortNumT port = PortOn(0, 2);
    const std::string n = Display(port);
    swmxQspConfigT *record = Record(port, SWMX_QSP_PORT_DISABLE, true);
    StormDown(port);
    const auto config = [] {
        cmdDriverDiscard();
        switchConfigWrite(16, 1);
        switchConfigWrite(16, 2);
        return cmdDriverCollect().text();
    };
    std::string shown = cmdDriverRun("show switch port=" + n).text();
    EXPECT_NE(shown.find("DISABLED (by QoS Storm Protection)\r\n"), std::string::npos) << shown;
    EXPECT_EQ(config().find("disable switch port=" + n + "\r\n"), std::string::npos)
        << "storm protection's disable is not the operator's";

    switchPortOperDisable(port, REASON_ADMIN);
    ASSERT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
    shown = cmdDriverRun("show switch port=" + n).text();
    EXPECT_EQ(shown.find("(by QoS Storm Protection)"), std::string::npos) << shown;
    EXPECT_NE(config().find("disable switch port=" + n + "\r\n"), std::string::npos);
}

TEST_F(SwmxQosStormHooks, HooksBeforeAnyRecordOrListDoNothing)
{
    utlListT list = swmxQspConfigList_f;
    swmxQspConfigList_f = nullptr;
    const absPortNumT port = PortOn(0, 2);
    StormDown(port);
    swmxQspStateClearState(port, 0, 0);
    EXPECT_EQ(swmxQspPortIsDisabled(port), 0u);
    EXPECT_EQ(swmxQspPortIsDisabledByVlan(port, 0), 0u);
    const switchPortMapT members{};
    EXPECT_EQ(swmxQspUpdateTrunkAddPort(port, &members), 0);
    swmxQspConfigList_f = list;
}

}  // namespace
