// GVRP applications: one per spanning-tree instance with its defaults, the
// port ring in port order, the timers derived from the application's
// times, enable, disable and GIP with their messages when repeated, and
// the end of debug output with its session.
#include <gtest/gtest.h>

#include "garp_unit.h"
#include "vlancmdint.h"

namespace {

class GarpApp : public garpUnitTest {};

TEST_F(GarpApp, EachInstanceHasOneApplicationWithTheDefaults)
{
    EXPECT_EQ(app_->enabled, 0u);
    EXPECT_EQ(app_->gipEnabled, 1u);
    EXPECT_EQ(app_->kind, GARP_KIND_GVRP);
    EXPECT_EQ(app_->debugOutput, 16u);
    EXPECT_EQ(app_->joinTime, 5u);
    EXPECT_EQ(app_->leaveTime, 15u);
    EXPECT_EQ(app_->leaveAllTime, 120u);
    // Every port of the instance, each in mode NORMAL with the derived timers,
    // and VLAN 1 registered statically on them.
    for (uint32_t display = 1; display <= 24; ++display) {
        garpPortT *record = Rec(display);
        ASSERT_NE(record, nullptr) << display;
        EXPECT_EQ(record->mode, GARP_MODE_NORMAL);
        EXPECT_EQ(record->leaveStep, 3u);
        EXPECT_EQ(record->leaveAllStep, 30u);
        EXPECT_EQ(record->holdTimeout, 2u);
    }
    EXPECT_EQ(Machine(1, 1).registrar, GARP_REG_FIX);

    // The same name in other letters is the same application.
    const uint32_t count = utlListCountGet(garpApplicationList_f);
    garpRegisterStp("DEFAULT");
    EXPECT_EQ(utlListCountGet(garpApplicationList_f), count);
    EXPECT_NE(Console().find("garpRegisterStp: GVRP instance for STP already exists"), std::string::npos);
    garpRegisterStp("blue");
    ASSERT_NE(garpAppFind("Blue"), nullptr);
    garpGvrStpDestroy("blue");
    EXPECT_EQ(garpAppFind("blue"), nullptr);
    EXPECT_EQ(utlListCountGet(garpApplicationList_f), count);
}

TEST_F(GarpApp, GarpAttachesToEachVlanWithoutKeepingItFromBeingDestroyed)
{
    vlanRecordT *vlan = MakeVlan(30, "v30");
    const garpVlanAttachT *attach = garpVlanAttachFind(30);
    ASSERT_NE(attach, nullptr);
    EXPECT_NE(vlan->protocolSlots[attach->slot], nullptr);
    EXPECT_EQ(vlanCmdDestroyCheck(vlan, 0, SWITCH_CONSOLE), 1u);
    const vlanKeyT key = vlanKeyOf(vlan);
    vlanListFindRemove(&key);
    vlanDestroy(vlan);
    EXPECT_EQ(garpVlanAttachFind(30), nullptr);
}

TEST_F(GarpApp, PortsRingInPortOrderFromTheLastAddedAndTimersFollowTheTimes)
{
    garpApplicationT *app = garpGvrApplicationCreate("ring");
    for (uint32_t display : {5, 2, 9})
        EXPECT_EQ(garpPortAdd(app, Port(display)), 1u);
    EXPECT_EQ(garpPortAdd(app, Port(2)), 0u);
    std::vector<uint32_t> walk;
    garpPortT *record = app->ports;
    do {
        walk.push_back(switchPortGetDisplayNum(record->port));
        record = record->next;
    } while (record != app->ports);
    EXPECT_EQ(walk, (std::vector<uint32_t>{9, 2, 5}));
    garpPortRemove(app, Port(2));
    EXPECT_EQ(switchPortGetDisplayNum(app->ports->port), 9u);
    EXPECT_EQ(switchPortGetDisplayNum(app->ports->next->port), 5u);

    // New times reach the ports; a running LeaveAll timer starts a full countdown.
    app->enabled = 1;
    garpGidPortEnable(app->ports);
    app->ports->leaveAllCountdown = 1;
    app->leaveTime = 17;
    app->leaveAllTime = 240;
    app->joinTime = 10;
    garpAppTimersApply(app);
    EXPECT_EQ(app->ports->leaveStep, 4u);
    EXPECT_EQ(app->ports->joinTimeout, 10u);
    EXPECT_EQ(app->ports->leaveAllStep, 60u);
    EXPECT_EQ(app->ports->leaveAllCountdown, 4u);
    EXPECT_EQ(utlTimerRemainingGet(&app->ports->leaveAllTimer), 60u);
    EXPECT_EQ(app->ports->next->leaveAllCountdown, 4u);
    EXPECT_EQ(utlTimerIsRunning(&app->ports->next->leaveAllTimer), 0u);
    garpGvrApplicationDestroy(app);
}

TEST_F(GarpApp, EnableDisableAndGipSayWhenNothingChangesAndDisableDropsLearntState)
{
    garpAppEnable(app_, SWITCH_CONSOLE);
    EXPECT_EQ(Rec(4)->enabled, 1u);
    EXPECT_EQ(Rec(4)->connected, 1u);
    EXPECT_EQ(utlTimerIsRunning(&Rec(4)->leaveAllTimer), 1u);
    Console();
    garpAppEnable(app_, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("GVRP instance for default STP is already enabled"), std::string::npos);
    garpAppGipEnable(app_, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("GIP operation for GVRP (STP = default) instance is already enabled"), std::string::npos);
    garpAppGipDisable(app_, SWITCH_CONSOLE);
    EXPECT_EQ(Rec(4)->connected, 0u);
    garpAppGipDisable(app_, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("GIP operation for GVRP (STP = default) instance is already disabled"), std::string::npos);
    garpAppGipEnable(app_, SWITCH_CONSOLE);
    EXPECT_EQ(Rec(4)->connected, 1u);

    // A learnt VID goes with the disable; the configured VLAN 1 stays fixed.
    Receive(4, {0x01, 0x04, 0x02, 0x00, 0x46, 0x00, 0x00});
    ASSERT_TRUE(Known(70));
    garpAppDisable(app_, SWITCH_CONSOLE);
    EXPECT_FALSE(Known(70));
    EXPECT_EQ(Machine(4, 1).registrar, GARP_REG_FIX);
    EXPECT_EQ(Rec(4)->enabled, 0u);
    EXPECT_EQ(Rec(4)->connected, 0u);
    EXPECT_EQ(utlTimerIsRunning(&Rec(4)->leaveAllTimer), 0u);
    Console();
    garpAppDisable(app_, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("GVRP instance for default STP is already disabled"), std::string::npos);

    // Reset zeroes the counters.
    EXPECT_NE(app_->counters.rxTotal, 0u);
    garpAppReset(app_);
    EXPECT_EQ(app_->counters.rxTotal, 0u);
}

TEST_F(GarpApp, ASessionClosingEndsTheDebugItHadOpen)
{
    app_->debugModes = GARP_DEBUG_MSG | GARP_DEBUG_STATE;
    app_->debugOutput = 40;
    app_->debugTimeout = 60;
    garpTimerStart(&app_->debugTimer, 60);
    garpDebugOutputClose(41);
    EXPECT_EQ(app_->debugModes, GARP_DEBUG_MSG | GARP_DEBUG_STATE);
    garpDebugOutputClose(40);
    EXPECT_EQ(app_->debugModes, 0u);
    EXPECT_EQ(app_->debugOutput, 16u);
    EXPECT_EQ(app_->debugTimeout, 0u);
    EXPECT_EQ(utlTimerIsRunning(&app_->debugTimer), 0u);
}

}  // namespace
