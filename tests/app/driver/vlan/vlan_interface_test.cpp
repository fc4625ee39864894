// A VLAN's interface: its state follows its members' links and the
// attached protocols hear it, its speed averages its untagged members with
// link, its MTU; the services of GVRP and the port tests; debugging.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "if_table.h"
#include "ipgigmp.h"
#include "mono_app_main.h"
#include "swiip4.h"
#include "switch_fixture.h"
#include "trg.h"

namespace {

std::vector<uint32_t> links_f;

// The chips' rewrite of their routes' MTU: recorded; they refuse 600.
std::vector<uint32_t> routeMtus_f;
int32_t routeMtuSet_f(switchInstanceT *, uint32_t, uint32_t mtu)
{
    routeMtus_f.push_back(mtu);
    return mtu == 600 ? -198 : SWITCH_OK;
}

class VlanInterface : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        links_f.clear();
        routeMtus_f.clear();
        for (uint32_t index = 0; index < 2; ++index)
            DriverSlotSet(index, SWITCH_SLOT_IP4_ROUTE_MTU_SET, reinterpret_cast<void *>(routeMtuSet_f));
        vlan_ = MakeVlan(10, "ten", {1, 2});
        vlanProtocolAttachT request{};
        const uint16_t ip = 0x0800;
        request.vid = 10;
        request.typeValue = &ip;
        request.receive = A;
        request.linkChange = [](uint32_t, uint32_t status) { links_f.push_back(status); };
        vlanProtocolAttach(&request);
        ASSERT_EQ(request.result, VLAN_ATTACH_DONE);
    }
    static void Link(uint32_t display, uint32_t state)
    {
        switchPortGet(Port(display))->ifEntry->ifOperStatus = state;
        vlanPortLinkStateChange(Port(display), state);
    }
    // The port's status word for a link up at a speed (Mbit/s), or down.
    static void Speed(uint32_t display, uint32_t mbps)
    {
        switchPortT *record = switchPortGet(Port(display));
        record->siModeAct &= ~0x7040u;
        if (mbps != 0)
            record->siModeAct |= 0x40 | (mbps == 10000 ? 0x6000 : mbps == 1000 ? 0x4000 : 0x2000);
    }
    vlanRecordT *vlan_ = nullptr;
};

TEST_F(VlanInterface, TheInterfaceGoesDownWithItsLastMemberAndUpWithItsFirst)
{
    Link(1, IF_STATUS_UP);
    Link(2, IF_STATUS_UP);
    EXPECT_EQ(vlan_->ifEntry->ifOperStatus, IF_STATUS_UP);
    links_f.clear();
    // Port 1 listens to a snooped group: the port going down leaves it.
    constexpr uint32_t GROUP = 0xEF010101;
    ASSERT_EQ(igmpSnoopAddMembership(vlan_, static_cast<int32_t>(Port(1)), IGMP_TYPE_V2_REPORT, GROUP, 0), 1u);
    ASSERT_EQ(switchPortMapIsMember(igmpSnoopGroupPortMap(vlan_, GROUP), Port(1)), 1u);
    Link(1, IF_STATUS_DOWN);
    EXPECT_EQ(vlan_->ifEntry->ifOperStatus, IF_STATUS_UP);
    EXPECT_TRUE(links_f.empty());
    EXPECT_EQ(switchPortMapIsMember(igmpSnoopGroupPortMap(vlan_, GROUP), Port(1)), 0u);
    Link(2, IF_STATUS_DOWN);
    EXPECT_EQ(vlan_->ifEntry->ifOperStatus, IF_STATUS_DOWN);
    EXPECT_EQ(links_f, (std::vector<uint32_t>{IF_STATUS_DOWN}));
    Link(1, IF_STATUS_UP);
    EXPECT_EQ(vlan_->ifEntry->ifOperStatus, IF_STATUS_UP);
    EXPECT_EQ(links_f, (std::vector<uint32_t>{IF_STATUS_DOWN, IF_STATUS_UP}));
    // A port of another VLAN changes nothing here.
    Link(7, IF_STATUS_DOWN);
    EXPECT_EQ(links_f.size(), 2u);
}

// A port whose link is already up brings the VLAN's interface up as it
// joins, tagged or untagged, with no later link event. Before start-up
// completes no up event is raised: the VLAN comes up when it completes.
TEST_F(VlanInterface, APortJoiningWithItsLinkUpBringsTheInterfaceUp)
{
    const auto join = [](uint32_t vid, const char *name, uint32_t display, uint32_t tagged) {
        vlanRecordT *vlan = MakeVlan(vid, name);
        Link(display, IF_STATUS_UP);
        EXPECT_EQ(vlan->ifEntry->ifOperStatus, IF_STATUS_DOWN);
        switchPortMapT ports{};
        switchPortMapAddPort(&ports, Port(display));
        EXPECT_EQ(vlanAddPorts(vlan, &ports, tagged, 0, VLAN_CONSOLE, 1, 0), 1u);
        return vlan;
    };
    vlanRecordT *early = join(12, "twelve", 3, 0);
    EXPECT_EQ(early->ifEntry->ifOperStatus, IF_STATUS_DOWN);
    const struct loopRunningT {
        loopRunningT() { monoAppMainLoopStarted_g = 1; }
        ~loopRunningT() { monoAppMainLoopStarted_g = 0; }
    } running;
    vlanStartupInterfacesUp();
    EXPECT_EQ(early->ifEntry->ifOperStatus, IF_STATUS_UP);
    // VLAN 10's members have no link: it stays down.
    EXPECT_EQ(vlan_->ifEntry->ifOperStatus, IF_STATUS_DOWN);
    EXPECT_TRUE(links_f.empty());
    for (const uint32_t tagged : {0u, 1u}) {
        const vlanRecordT *vlan = join(13 + tagged, tagged != 0 ? "fourteen" : "thirteen", 4 + tagged, tagged);
        EXPECT_EQ(vlan->ifEntry->ifOperStatus, IF_STATUS_UP) << tagged;
    }
}

std::vector<std::string> triggerRuns_f;

TEST_F(VlanInterface, TheInterfaceTriggersRunOnceForEachChangeOfState)
{
    static constexpr trgOpsT ops = {
        [](utlDateTimeT *) -> uint32_t { return 0; },
        [](uint32_t *) -> uint32_t { return 0; },
        [](uint32_t *) -> uint32_t { return 0; },
        [](uint32_t *, uint32_t *) -> uint32_t { return 0; },
        [](const char *) { return true; },
        [](utlPrintHandleT, const char *name, const trgArgsT *args) {
            triggerRuns_f.push_back(std::string(name) + " " + (args != nullptr && args->count > 1 ? args->values[1] : ""));
        },
        [](uint32_t, uint32_t, uint32_t) {},
    };
    triggerRuns_f.clear();
    trgOpsSet(&ops);
    trgInit();
    for (uint32_t event : {TRG_EVENT_DOWN, TRG_EVENT_UP}) {
        trgTriggerT trigger{};
        trigger.enabled = 1;
        trigger.type = TRG_TYPE_INTERFACE;
        trigger.repeat = TRG_REPEAT_FOREVER;
        trigger.scriptCount = 1;
        std::strcpy(trigger.scripts[0], event == TRG_EVENT_DOWN ? "down.scp" : "up.scp");
        trigger.params.window = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET};
        trigger.params.interface.days = TRG_DAYS_ALL;
        trigger.params.interface.ifId = vlanInterfaceId(10);
        trigger.params.interface.events = event;
        ASSERT_EQ(trgTriggerAdd(event, &trigger), 1u);
    }
    trgModuleEnable();
    Link(1, IF_STATUS_UP);
    Link(2, IF_STATUS_UP);
    Link(1, IF_STATUS_DOWN);  // a flap of one port while the other stays up runs neither
    Link(1, IF_STATUS_UP);
    Link(1, IF_STATUS_DOWN);
    Link(2, IF_STATUS_DOWN);
    EXPECT_EQ(triggerRuns_f, (std::vector<std::string>{"up.scp UP", "down.scp DOWN"}));
    trgModuleDisable();
    trgTriggersPurge();
    trgOpsSet(nullptr);
}

TEST_F(VlanInterface, TheSpeedAveragesTheUntaggedMembersWithLink)
{
    vlanRecordT *big = MakeVlan(11, "eleven", {3, 4}, {5});
    struct {
        uint32_t a;
        uint32_t b;
        uint32_t high;
        uint32_t speed;
    } const cases[] = {
        {1000, 100, 550, 550000000},
        {10000, 10000, 10000, 4294967295},
        {1000, 0, 1000, 1000000000},
        {0, 0, 0, 0},
    };
    Speed(5, 10000);
    for (const auto &c : cases) {
        Speed(3, c.a);
        Speed(4, c.b);
        EXPECT_EQ(vlanPortMibIfSpeedCalc(big->ifEntry->ifIndex), 1u);
        EXPECT_EQ(big->ifHighSpeed, c.high) << c.a << " " << c.b;
        EXPECT_EQ(big->ifEntry->ifSpeed, c.speed) << c.a << " " << c.b;
        // ifHighSpeed as the MIB reads it from the interface's record.
        EXPECT_EQ(ifHighSpeedOf(big->ifEntry), c.high) << c.a << " " << c.b;
    }
    EXPECT_EQ(vlanPortMibIfSpeedCalc(4499), 0u);
}

TEST_F(VlanInterface, TheMtuIsSetWithinItsRange)
{
    uint32_t min = 0;
    uint32_t max = 0;
    EXPECT_EQ(vlanMtuSet(vlan_->ifEntry, 1500, &min, &max), 0u);
    EXPECT_EQ(vlanMtuSet(vlan_->ifEntry, 1501, &min, &max), 2u);
    EXPECT_EQ(min, 256u);
    EXPECT_EQ(max, 1500u);
    EXPECT_EQ(vlanMtuSet(vlan_->ifEntry, 255, &min, &max), 2u);
    EXPECT_EQ(vlanMtuSet(switchPortGet(Port(1))->ifEntry, 1400, &min, &max), 1u);
    EXPECT_EQ(vlanMtuSet(vlan_->ifEntry, 1400, &min, &max), 0u);
    EXPECT_EQ(vlan_->ifEntry->ifMtu, 1400u);
    vlanMtuConfigWrite(VLAN_CONSOLE);
    EXPECT_EQ(Console(), "set int=vlan10 mtu=1400\r\n");
}

TEST_F(VlanInterface, SetInterfaceSetsTheMtuAndTheConfigurationKeepsIt)
{
    const auto run = [](const char *line) { return cmdDriverRun(line).text(VLAN_CONSOLE); };
    EXPECT_NE(run("set interface=vlan10 mtu=1400").find("Operation successful"), std::string::npos);
    EXPECT_EQ(vlan_->ifEntry->ifMtu, 1400u);
    EXPECT_NE(run("set interface=vlan10 mtu=1501").find("Parameter MTU, value too high; maximum is 1500"),
              std::string::npos);
    EXPECT_NE(run("set interface=vlan10 mtu=255").find("Parameter MTU, value too low; minimum is 256"),
              std::string::npos);
    EXPECT_EQ(vlan_->ifEntry->ifMtu, 1400u);
    cmdDriverDiscard();
    intConfigWrite(VLAN_CONSOLE, 1);
    const std::string config = cmdDriverCollect().text(VLAN_CONSOLE);
    EXPECT_NE(config.find("set int=vlan10 mtu=1400\r\n"), std::string::npos) << config;
    EXPECT_EQ(config.find("vlan1 "), std::string::npos) << config;
}

// The chips refuse to rewrite their routes to one MTU: the command fails
// with the switch's error, the interface and the configuration keep the
// MTU in force, and the routes go back to it.
TEST_F(VlanInterface, AnMtuTheChipsRefuseIsNotSet)
{
    const auto run = [](const char *line) { return cmdDriverRun(line).text(VLAN_CONSOLE); };
    EXPECT_NE(run("set interface=vlan10 mtu=1400").find("Operation successful"), std::string::npos);
    routeMtus_f.clear();
    const std::string refused = run("set interface=vlan10 mtu=600");
    EXPECT_NE(refused.find("Switch operation failed"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("Operation successful"), std::string::npos) << refused;
    EXPECT_EQ(vlan_->ifEntry->ifMtu, 1400u);
    ASSERT_FALSE(routeMtus_f.empty());
    EXPECT_EQ(routeMtus_f.back(), 1400u) << "the routes go back to the MTU in force";
    cmdDriverDiscard();
    Console();
    vlanMtuConfigWrite(VLAN_CONSOLE);
    EXPECT_EQ(Console(), "set int=vlan10 mtu=1400\r\n");
}

TEST_F(VlanInterface, GvrpAndThePortTestsMakeAndTakeVlans)
{
    const vlanKeyT staticKey{"ten", 10};
    EXPECT_EQ(vlanDynamicDestroy(&staticKey, 0, 0, VLAN_CONSOLE), 0u);
    EXPECT_EQ(vlanExists(&staticKey), 1u);
    const vlanKeyT defaultKey{"DEFAULT", 0};
    EXPECT_EQ(vlanDynamicDestroy(&defaultKey, 1, 0, VLAN_CONSOLE), 0u);
    const vlanKeyT gvrp{"gvrp40", 40};
    EXPECT_EQ(vlanDynamicCreate(&gvrp, 0, 0, VLAN_CONSOLE), 1u);
    EXPECT_EQ(vlanDynamicCreate(&gvrp, 0, 0, VLAN_CONSOLE), 0u);
    EXPECT_EQ(vlanDynamicDestroy(&gvrp, 0, 0, VLAN_CONSOLE), 1u);
    EXPECT_EQ(vlanGetVlanPt(40), nullptr);

    const absPortNumT port = Port(5);
    EXPECT_EQ(vlanTestVlanCreate(port), 1u);
    vlanRecordT *test = vlanGetVlanPt(port + 101);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(std::string(test->name), "Test" + std::to_string(switchPortGetDisplayNum(port)));
    EXPECT_TRUE(Has(test->untaggedPorts, 5));
    EXPECT_EQ(vlanTestVlanCreate(port), 0u);
    EXPECT_EQ(vlanTestVlanDelete(port), 1u);
    EXPECT_EQ(vlanGetVlanPt(port + 101), nullptr);
    EXPECT_TRUE(Has(vlanGetVlanPt(1)->untaggedPorts, 5));
}

TEST_F(VlanInterface, ThePacketDumpShowsTheFirstBytesAndDebugEnds)
{
    vlan_->debugFlags = VLAN_DEBUG_PKT;
    vlan_->debugOutput = VLAN_CONSOLE;
    switchPktT *packet = RxFrame(10, 1, MAC, {0x08, 0x00, 0x45}, 100);
    vlanRxPkt(0, packet);
    const std::string dump = Console();
    ASSERT_EQ(dump.rfind("\r\nVLAN 10 Rx: \r\n    00112233 44550200 00000044 8100000a 08004500", 0), 0u) << dump;
    // 72 bytes: three lines of up to 32, in groups of 4 with a blank between.
    EXPECT_EQ(dump.size(), std::string("\r\nVLAN 10 Rx: ").size() + 3 * 6 + 72 * 2 + 15 + 2) << dump;
    vlan_->debugOutput = 5;
    vlanDebugTimerExpired(reinterpret_cast<uintptr_t>(vlan_));
    EXPECT_EQ(vlan_->debugFlags, 0u);
    EXPECT_EQ(vlan_->debugOutput, VLAN_CONSOLE);
    vlan_->debugFlags = VLAN_DEBUG_MISC;
    vlan_->debugOutput = 5;
    vlanDebugOutputClose(5);
    EXPECT_EQ(vlan_->debugFlags, 0u);
    EXPECT_EQ(vlan_->debugOutput, VLAN_CONSOLE);
}

}  // namespace
