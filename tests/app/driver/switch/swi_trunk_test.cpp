// Trunk groups on the in-process switch over recording trunk slots: the
// checks, members joining and leaving, the active list and master, speed,
// the display, the configuration line, the interface and its counters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "if_table.h"
#include "layer2.h"
#include "qos_port_unit.h"
#include "stp.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "swistatic.h"
#include "switch_fixture.h"
#include "switrunk.h"
#include "zoltint.h"

namespace {

std::vector<std::string> trunkCalls_f;
uint32_t refusePolicyAt_f = 0;  // display number whose member policy update fails (0 none)

std::string display_f(absPortNumT port)
{
    return std::to_string(switchPortGetDisplayNum(port));
}

int32_t slot61_f(switchInstanceT *instance, switchTrunkT *, uint32_t action, uint32_t *, uint32_t value)
{
    trunkCalls_f.push_back("group " + std::to_string(instance->index) + " " + std::to_string(action) +
                           (action == 3 ? " " + std::to_string(value) : ""));
    return 0;
}
int32_t slot62_f(switchInstanceT *instance, switchTrunkT *, absPortNumT port, uint32_t action)
{
    if (instance->index == 0)
        trunkCalls_f.push_back("port " + display_f(port) + " " + std::to_string(action));
    return 0;
}
// The lowest active member, as the chip layer chooses.
int32_t slot63_f(switchInstanceT *, switchTrunkT *trunk, absPortNumT *master)
{
    if (trunk->activeCount == 0 || trunk->activeMembers[0] == SWITCH_PORT_NONE_1)
        return 1;
    *master = trunk->activeMembers[0];
    return 0;
}
int32_t policy_f(absPortNumT port, uint32_t event)
{
    return event == QOS_TRUNK_JOIN && switchPortGetDisplayNum(port) == refusePolicyAt_f ? QOS_FAILED : 0;
}
int32_t queueProfile_f(absPortNumT, const switchPortMapT *)
{
    return 0;
}

class Trunks : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        for (uint32_t index = 0; index < 2; ++index) {
            switchInstanceT *instance = switchInstTable_g[index];
            instance->rtn.trunkGroup = slot61_f;
            instance->rtn.trunkPort = slot62_f;
            instance->rtn.trunkGetMasterPort = slot63_f;
        }
        saved_ = switchTrunkJoinCalls_g;
        switchTrunkJoinCalls_g = {policy_f, queueProfile_f};
        refusePolicyAt_f = 0;
        switchTrunkLimitsSet(12, 4);
        for (uint32_t display = 1; display <= 24; ++display)
            switchPortGet(Port(display))->capability |= 0x2A;  // 10, 100, 1000 Mbit/s full duplex
        trunkCalls_f.clear();
    }
    void TearDown() override
    {
        ClearTrunks();
        switchTrunkJoinCalls_g = saved_;
        switchFixture::TearDown();
    }
    static std::vector<uint32_t> Active(const switchTrunkT *trunk)
    {
        std::vector<uint32_t> active;
        for (absPortNumT port : trunk->activeMembers)
            active.push_back(port == SWITCH_PORT_NONE_1 ? 0 : switchPortGetDisplayNum(port));
        return active;
    }
    static std::string Taken()
    {
        std::string text;
        for (const std::string &call : trunkCalls_f)
            text += (text.empty() ? "" : ", ") + call;
        trunkCalls_f.clear();
        return text;
    }
    switchTrunkJoinCallsT saved_{};
};

TEST_F(Trunks, ChecksRefuseOneMessageEachInOrder)
{
    switchTrunkT *other = MakeTrunk("T2", 0, {7});
    switchTrunkT *lacp = MakeTrunk("LACP1", 0, {8});
    ASSERT_NE(other, nullptr);
    ASSERT_NE(lacp, nullptr);
    switchPortGet(Port(13))->mirrorPortFlag = 1;
    switchPortGet(Port(14))->capability &= ~0x2AU;
    switchPortGet(Port(14))->capability |= 0x2;  // 10 Mbit/s only
    switchPortGet(Port(2))->capability &= ~0x3U;  // 100 and 1000 Mbit/s
    struct caseT {
        std::initializer_list<uint32_t> ports;
        uint32_t hwMembers;
        uint32_t speed;
        const char *name;
        const char *message;  // nullptr: accepted
    };
    const caseT cases[] = {
        {{1, 2, 3, 4, 5}, 0, 0, "t1", "the maximum allowed in a trunk is 4"},
        {{1, 2}, 3, 0, "t1", "the maximum allowed in a trunk is 4"},
        {{1, 7}, 0, 0, "t2", "Port 7 already belongs to this trunk group"},
        {{1, 7}, 0, 0, "t1", "Port 7 belongs to another trunk group"},
        {{1, 8}, 0, 0, "t1", nullptr},
        {{13}, 0, 0, "t1", "The mirror port (port 13) cannot be added to a trunk group"},
        {{2, 14}, 0, 0, "t1", "The speed of port 14 is inconsistent with the other ports"},
        {{2, 3}, 0, SWITCH_SPEED_10000, "t1", "The speed of port 2 is inconsistent with ports in the trunk"},
        {{2, 3}, 0, SWITCH_SPEED_100, "t1", nullptr},
    };
    for (const caseT &c : cases) {
        const switchPortMapT map = Ports(c.ports);
        const uint32_t ok = switchTrunkCheckPorts(&map, SWITCH_CONSOLE, nullptr, c.hwMembers, c.speed, c.name);
        const std::string text = Console();
        if (c.message == nullptr) {
            EXPECT_EQ(ok, 1u) << text;
        } else {
            EXPECT_EQ(ok, 0u) << c.message << " " << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
    MakeVlan(10, "ten", {3});
    const switchPortMapT mixed = Ports({2, 3});
    EXPECT_EQ(switchTrunkCheckPorts(&mixed, SWITCH_CONSOLE, nullptr, 0, 0, "t1"), 0u);
    EXPECT_NE(Console().find("All ports in a trunk group must have the same VLAN configuration"), std::string::npos);

    // A port in a QoS port group is refused; an egress limit is only a
    // warning.
    const switchPortMapT pair = Ports({1, 2});
    ASSERT_EQ(qosUnitPortGroupSet(Port(2), 1), 1u);
    switchPortGet(Port(1))->egressRateLimit = 1000;
    EXPECT_EQ(switchTrunkCheckPorts(&pair, SWITCH_CONSOLE, nullptr, 0, 0, "t1"), 0u);
    std::string text = Console();
    EXPECT_NE(text.find("Port 2 belongs to a QOS port group.  It cannot be added to a trunk"), std::string::npos) << text;
    qosUnitGroupsDestroy();
    EXPECT_EQ(switchTrunkCheckPorts(&pair, SWITCH_CONSOLE, nullptr, 0, 0, "t1"), 1u);
    text = Console();
    EXPECT_NE(text.find("Adding Port 1 to a trunk group will cause the previous\r\negress port limit to be over written"),
              std::string::npos)
        << text;
    switchPortGet(Port(1))->egressRateLimit = 0;
    vlanRecordT *forty = MakeVlan(40, "forty");
    ASSERT_NE(forty, nullptr);
    switchPortMapAddPort(&forty->uplinkPorts, Port(2));
    EXPECT_EQ(switchTrunkCheckPorts(&pair, SWITCH_CONSOLE, nullptr, 0, 0, "t1"), 0u);
    text = Console();
    EXPECT_NE(text.find("Port 2 is already an uplink port in private VLAN 40"), std::string::npos) << text;
    switchPortMapClear(&forty->uplinkPorts);
    // A cost the user set on one port only.
    stpPortT *two = stpInstancePortGet(stpDefaultInstance_g, Port(2));
    ASSERT_NE(two, nullptr);
    two->pathCostSetByUser = 1;
    stpPortPathCostSet(stpDefaultInstance_g, Port(2), 4);
    EXPECT_EQ(switchTrunkCheckPorts(&pair, SWITCH_CONSOLE, nullptr, 0, 0, "t1"), 0u);
    EXPECT_NE(Console().find("All ports in a trunk group must have the same STP configuration"), std::string::npos);
    two->pathCostSetByUser = 0;
    // Both ports tagged in a ring's control VLAN are its ring ports.
    zoltModuleInit();
    MakeVlan(100, "ctl", {}, {1, 2});
    zoltDomainT *ring = zoltDomainCreate("r1", ZOLT_MODE_TRANSIT, 100, Port(1), Port(2), 0, 0, 0, ZOLT_TRAP_ENABLED);
    EXPECT_EQ(switchTrunkCheckPorts(&pair, SWITCH_CONSOLE, nullptr, 0, 0, "t1"), 0u);
    EXPECT_NE(Console().find("Port 1 is an ZOLT ring port and cannot be added to the trunk"), std::string::npos);
    zoltDomainDestroy(ring, 1, 0);
}

TEST_F(Trunks, PortsJoinTheHardwareGroupAndTheActiveListInOrder)
{
    switchTrunkT *trunk = MakeTrunk("t1");
    Taken();
    const switchPortMapT map = Ports({3, 1, 2});
    ASSERT_EQ(switchTrunkAddPorts(&map, trunk), 1u);
    EXPECT_EQ(Taken(), "group 0 1, group 1 1, port 1 5, port 1 7, port 2 5, port 2 7, port 3 5, port 3 7");
    EXPECT_EQ(Active(trunk), (std::vector<uint32_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(trunk->activeCount, 3u);
    EXPECT_EQ(trunk->hwMemberCount, 3u);
    EXPECT_EQ(switchPortMapEqual(&trunk->memberMap, &map), 1u);
    EXPECT_EQ(trunk->speed, SWITCH_SPEED_1000) << "taken from the first, gigabit, port";
    const switchPortT *member = switchPortGet(Port(2));
    EXPECT_EQ(member->trunkMember, 1);
    EXPECT_STREQ(member->trunkName, "t1");
    absPortNumT master = 0;
    ASSERT_EQ(switchPortGetTrunkMasterPort(Port(3), &master), 1u);
    EXPECT_EQ(master, Port(1));

    // A member going down leaves the active list; the master follows.
    switchTrunkPortSetActive(Port(1), 0);
    EXPECT_EQ(Active(trunk)[0], 2u);
    ASSERT_EQ(switchPortGetTrunkMasterPort(Port(3), &master), 1u);
    EXPECT_EQ(master, Port(2));
    switchPortMapT reduced = Ports({3, 5});
    EXPECT_EQ(switchTrunkReduceToMasters(&reduced), 1u);
    const switchPortMapT expected = Ports({2, 5});
    EXPECT_EQ(switchPortMapEqual(&reduced, &expected), 1u);
    EXPECT_EQ(switchPortGetTrunkBandwidth(Port(2)), 3u * 1000000u);
}

TEST_F(Trunks, WithoutActiveMembersEveryPortIsItsOwnMaster)
{
    switchTrunkT *trunk = MakeTrunk("t1", 0, {4, 5});
    switchTrunkPortSetActive(Port(4), 0);
    switchTrunkPortSetActive(Port(5), 0);
    EXPECT_EQ(trunk->activeCount, 0u);
    absPortNumT master = 0;
    ASSERT_EQ(switchPortGetTrunkMasterPort(Port(5), &master), 1u);
    EXPECT_EQ(master, Port(5));
    switchTrunkUpdateStp(trunk);
    EXPECT_EQ(Console(), "");
    // A member that is up while the chip names no master is reported.
    trunk->activeCount = 1;
    trunk->activeMembers[0] = SWITCH_PORT_NONE_1;
    switchTrunkUpdateStp(trunk);
    EXPECT_NE(Console().find("switchTrunkUpdateStp: error trying to get Master port for trunk t1\r\n"),
              std::string::npos);
    trunk->activeCount = 0;
}

TEST_F(Trunks, TheLastMemberLeavingDestroysTheGroupAndTheSpeedUnlessCommanded)
{
    switchTrunkT *plain = MakeTrunk("t1", 0, {1, 2});
    switchTrunkT *fixed = MakeTrunk("t2", SWITCH_SPEED_100, {3});
    EXPECT_EQ(switchTrunkSetSpeed(plain, 0), 0u);
    EXPECT_EQ(switchTrunkSetSpeed(plain, SWITCH_SPEED_1000), 1u);
    Taken();
    switchPortMapT map = Ports({1, 2});
    switchTrunkDeletePorts(&map, plain);
    EXPECT_EQ(Taken(), "port 1 8, port 1 6, port 2 8, port 2 6, group 0 2, group 1 2");
    EXPECT_EQ(plain->speed, 0u);
    EXPECT_EQ(switchPortGet(Port(1))->trunkMember, 0);
    EXPECT_EQ(switchPortGet(Port(1))->trunkName[0], '\0');
    map = Ports({3});
    switchTrunkDeletePorts(&map, fixed);
    EXPECT_EQ(fixed->speed, SWITCH_SPEED_100);
}

TEST_F(Trunks, AFailedJoinTakesThePortsOfTheCallOutAgain)
{
    switchTrunkT *trunk = MakeTrunk("t1", 0, {1});
    Taken();
    refusePolicyAt_f = 3;
    const switchPortMapT map = Ports({2, 3, 4});
    EXPECT_EQ(switchTrunkAddPorts(&map, trunk), 0u);
    const switchPortMapT first = Ports({1});
    EXPECT_EQ(switchPortMapEqual(&trunk->memberMap, &first), 1u);
    EXPECT_EQ(trunk->hwMemberCount, 1u);
    EXPECT_EQ(trunk->numPorts, 1u);
    EXPECT_EQ(Active(trunk)[0], 1u);
    EXPECT_EQ(Active(trunk)[1], 0u);
    for (uint32_t display : {2u, 3u, 4u}) {
        EXPECT_EQ(switchPortGet(Port(display))->trunkMember, 0) << display;
        EXPECT_EQ(switchPortGet(Port(display))->trunk, nullptr) << display;
    }
    const std::string calls = Taken();
    EXPECT_NE(calls.find("port 2 6"), std::string::npos) << calls;
    EXPECT_NE(calls.find("port 3 6"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("port 4 5"), std::string::npos) << "the loop stops at the refusal";
}

TEST_F(Trunks, AJoiningPortTakesOverItsTrunksVlanDisabledStates)
{
    MakeVlan(10, "ten", {}, {1, 2});
    switchTrunkT *trunk = MakeTrunk("t1", 0, {1});
    switchPortVlanDisable(Port(1), 10, 0, SWITCH_CONSOLE);
    EXPECT_EQ(switchPortIsVlanDisabled(Port(1), 10), 1u);
    EXPECT_NE(Console().find("All ports in trunk t1 have been disabled for VLAN ten"), std::string::npos);
    const switchPortMapT map = Ports({2});
    ASSERT_EQ(switchTrunkAddPorts(&map, trunk), 1u);
    EXPECT_EQ(switchPortIsVlanDisabled(Port(2), 10), 1u);
    EXPECT_EQ(switchPortGetIngressFilter(Port(2)), 1u);
    // Enabling any member brings the whole trunk back.
    EXPECT_EQ(switchPortVlanEnable(Port(2), 10, 0, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(switchPortIsVlanDisabled(Port(1), 10), 0u);
    EXPECT_NE(Console().find("All ports in trunk t1 have been enabled for VLAN ten"), std::string::npos);
}

TEST_F(Trunks, DisplayAndConfigurationLine)
{
    switchTrunkT *trunk = MakeTrunk("t1", 0, {1, 2, 3, 4});
    switchTrunkMakeConfigCmd(trunk, SWITCH_CONSOLE);
    EXPECT_EQ(Console(), "create switch trunk=t1 port=1-4\r\n");
    trunk->thrashTimeout = 0;
    trunk->speedByCommand = 1;
    trunk->selection = 1;
    switchTrunkMakeConfigCmd(trunk, SWITCH_CONSOLE);
    EXPECT_EQ(Console(), "create switch trunk=t1 port=1-4 speed=1000m select=macs thrashtimeout=none\r\n");
    switchTrunkT *lacp = MakeTrunk("lacp3");
    switchTrunkMakeConfigCmd(lacp, SWITCH_CONSOLE);
    EXPECT_EQ(Console(), "");

    switchTrunkShow(lacp, SWITCH_CONSOLE);
    const std::string shown = Console();
    EXPECT_NE(shown.find(" Trunk group name ...................... lacp3\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("   Speed ............................... -\r\n"), std::string::npos);
    EXPECT_NE(shown.find("   Ports ............................... None\r\n"), std::string::npos);
    EXPECT_NE(shown.find("   Address learn thrash status ......... Not Detected\r\n"), std::string::npos);
    EXPECT_NE(shown.find("   Address learn thrash timeout ........ 1 second\r\n"), std::string::npos);
    EXPECT_NE(shown.find("Not Applicable\r\n"), std::string::npos);
    EXPECT_EQ(shown.find("QoS policy"), std::string::npos);
    lacp->thrashAction = 0;
    lacp->qosPolicy = 7;
    switchTrunkShow(lacp, SWITCH_CONSOLE);
    const std::string again = Console();
    EXPECT_NE(again.find("   Address learn thrash status ......... Disabled\r\n"), std::string::npos) << again;
    EXPECT_NE(again.find("   QoS policy .......................... 7\r\n"), std::string::npos);
    EXPECT_NE(again.find("   Address learn thrash action ......... None\r\n"), std::string::npos);
}

TEST_F(Trunks, TheInterfaceCountsWhatItsMembersCarriedAcrossWrapsAndResets)
{
    switchTrunkT *trunk = MakeTrunk("t1");
    ifRecordT *entry = trunk->ifEntry;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ifType, 161u);
    EXPECT_EQ(entry->ifMtu, 1500u);
    EXPECT_EQ(entry->ifAdminStatus, 1u);
    EXPECT_STREQ(entry->ifName, "t1");
    EXPECT_EQ(std::memcmp(entry->ifPhysAddress, switchUnitTest::MAC, 6), 0);

    ifRecordT *one = switchPortGet(Port(1))->ifEntry;
    ifRecordT *two = switchPortGet(Port(2))->ifEntry;
    one->ifInOctets = 1000;
    two->ifOutOctets = 0xFFFFFF00;
    two->ifHCInOctets = {0, 500};
    const switchPortMapT map = Ports({1, 2});
    ASSERT_EQ(switchTrunkAddPorts(&map, trunk), 1u);
    EXPECT_EQ(entry->ifOperStatus, IF_STATUS_UP);
    one->ifInOctets = 5000;
    two->ifOutOctets = 0x100;      // wrapped once since the last sample
    two->ifHCInOctets = {0, 200};  // the member's counters were reset
    switchTrunkCountersSample();
    EXPECT_EQ(entry->ifInOctets, 4000u);
    EXPECT_EQ(entry->ifOutOctets, 0x200u);
    EXPECT_EQ(entry->ifHCInOctets.low, 0u) << "a reset is no negative growth";
    two->ifHCInOctets = {0, 300};
    const switchPortMapT leaving = Ports({2});
    switchTrunkDeletePorts(&leaving, trunk);
    EXPECT_EQ(entry->ifHCInOctets.low, 100u);
    switchPortGet(Port(1))->siModeAct &= ~0x40U;
    switchTrunkPortSetActive(Port(1), 0);
    EXPECT_EQ(entry->ifOperStatus, IF_STATUS_DOWN);
}

}  // namespace

namespace {

TEST_F(Trunks, TakingAMemberDownTouchesTheTrunkOnlyWhenItsLinkWasUp)
{
    MakeTrunk("t1", 0, {1, 2});
    Taken();
    switchPortOperDisable(Port(1), 0);
    EXPECT_EQ(Taken(), "port 1 8");
    switchPortT *two = switchPortGet(Port(2));
    two->siModeAct &= ~0x40U;
    switchPortOperDisable(Port(2), 0);
    EXPECT_EQ(Taken(), "") << "a member whose link was down leaves the trunk alone";
    EXPECT_EQ(switchPortOperEnable(Port(1), SWITCH_CONSOLE), 1u);
    EXPECT_EQ(Taken(), "port 1 7");
}

}  // namespace

namespace {

TEST_F(Trunks, TheThrashTimeoutShowsWhatIsLeftOfItsTimer)
{
    switchTrunkT *trunk = MakeTrunk("t1");
    trunk->thrashTimeout = 30;
    utlTimerTimeoutSet(&trunk->thrashTimer, 5);
    utlTimerStart(&trunk->thrashTimer);
    switchTrunkShow(trunk, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("   Address learn thrash timeout ........ 30 seconds (< 1 remaining)\r\n"),
              std::string::npos);
    utlTimerStop(&trunk->thrashTimer);
    utlTimerTimeoutSet(&trunk->thrashTimer, 250);
    utlTimerStart(&trunk->thrashTimer);
    switchTrunkShow(trunk, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("30 seconds (25 remaining)\r\n"), std::string::npos);
    utlTimerStop(&trunk->thrashTimer);
    trunk->thrashAction = 2;
    switchPortGet(Port(1))->disabledByThrash = 0;
    switchTrunkShow(trunk, SWITCH_CONSOLE);
    EXPECT_EQ(Console().find("Not Applicable"), std::string::npos) << "port-disable lists the held ports";
}

}  // namespace

namespace {

TEST_F(Trunks, AccessorsFindTrunksKeysAndTheMembersAMapLeavesOut)
{
    switchTrunkT *trunk = MakeTrunk("t1", 0, {1, 2, 3});
    switchTrunkT *lacp = MakeTrunk("LACP4", 0, {9});
    Taken();
    ASSERT_NE(trunk->ifEntry, nullptr);
    EXPECT_EQ(switchTrunkFindByIfIndex(trunk->ifEntry->ifIndex), trunk);
    EXPECT_EQ(switchTrunkFindByIfIndex(0xFFFFFF), nullptr);

    switchPortMapT others{};
    const switchPortMapT asked = Ports({1, 5});
    switchTrunkGetPortsInTrunks(&asked, &others);
    const switchPortMapT expected = Ports({2, 3});
    EXPECT_EQ(switchPortMapEqual(&others, &expected), 1u);

    uint32_t key = 0;
    EXPECT_EQ(switchTrunkGetMasterHwKey(switchPortGet(Port(3)), &key), 0u) << "no key yet";
    trunk->tgid = 6;
    EXPECT_EQ(switchTrunkGetMasterHwKey(switchPortGet(Port(3)), &key), 1u);
    EXPECT_EQ(key, 6u);
    EXPECT_EQ(switchTrunkGetMasterHwKey(switchPortGet(Port(5)), &key), 0u) << "a port in no trunk";

    EXPECT_EQ(switchTrunkGroupOp4(trunk, 9), 1u);
    EXPECT_EQ(Taken(), "group 0 4, group 1 4") << "every instance holding the hardware group";

    vlanRecordT *fifty = MakeVlan(50, "fifty");
    ASSERT_NE(fifty, nullptr);
    EXPECT_EQ(switchTrunkHasUplinkPort(trunk), 0u);
    switchPortMapAddPort(&fifty->uplinkPorts, Port(2));
    EXPECT_EQ(switchTrunkHasUplinkPort(trunk), 1u);
    switchPortMapClear(&fifty->uplinkPorts);

    // Link aggregation's settings reach only the trunks it made.
    switchTrunkLacpSetThrashAction(3);
    switchTrunkLacpSetThrashTimeout(30);
    EXPECT_EQ(lacp->thrashAction, 3);
    EXPECT_EQ(lacp->thrashTimeout, 30u);
    EXPECT_EQ(trunk->thrashAction, SWITCH_TRUNK_THRASH_LEARNDISABLE);
    EXPECT_EQ(trunk->thrashTimeout, 1u);
    switchTrunkLacpSetThrashTimeout(0);
    EXPECT_EQ(utlTimerIsRunning(&lacp->thrashTimer), 0u);
}

}  // namespace

namespace {

TEST_F(Trunks, AnInstanceTakenOutAndPutBackKeepsItsTrunks)
{
    switchInstanceT *second = switchInstTable_g[1];
    switchPrevInst_g[1] = nullptr;
    EXPECT_EQ(switchTrunkSwapOutTrunkConfig(1), 0u);
    EXPECT_EQ(switchDestroyTrunkConfig(1), 0u);
    EXPECT_EQ(switchRestoreTrunkConfig(1), 0u);

    switchTrunkT *trunk = MakeTrunk("t1", 0, {1, 13, 14});
    switchTrunkT *alone = MakeTrunk("t3");
    std::fill(std::begin(alone->hwInstances), std::end(alone->hwInstances), nullptr);
    alone->hwInstances[0] = second;
    trunk->tgid = 5;
    switchPrevInst_g[1] = second;
    Taken();
    ASSERT_EQ(switchTrunkSwapOutTrunkConfig(1), 1u);
    EXPECT_EQ(trunk->tgid, SWITCH_TRUNK_TGID_NONE);

    // Put back: the new chip gets the group and the members that lie on it.
    const uint32_t members = trunk->numPorts;
    ASSERT_EQ(switchRestoreTrunkConfig(1), 1u);
    const std::string taken = Taken();
    EXPECT_NE(taken.find("group 1 1"), std::string::npos) << taken;
    EXPECT_NE(taken.find("port 13 5"), std::string::npos) << taken;
    EXPECT_EQ(taken.find("port 1 5"), std::string::npos) << "port 1 is on the other instance: " << taken;
    EXPECT_EQ(trunk->numPorts, members);
    EXPECT_EQ(trunk->activeCount, 3u);
    const switchPortMapT all = Ports({1, 13, 14});
    EXPECT_EQ(switchPortMapEqual(&trunk->memberMap, &all), 1u);

    // Taken out for good: a trunk on no other instance goes.
    ASSERT_EQ(switchDestroyTrunkConfig(1), 1u);
    EXPECT_EQ(switchTrunkFindByName("t3"), nullptr);
    EXPECT_EQ(switchTrunkFindByName("t1"), trunk);
    for (const switchInstanceT *place : trunk->hwInstances)
        EXPECT_NE(place, second);
    switchPrevInst_g[1] = nullptr;
}

}  // namespace

namespace {

// Five gigabit members carry more than ifSpeed can count: it stays at its
// top and ifHighSpeed gives the trunk's speed.
TEST_F(Trunks, ATrunkFasterThanIfSpeedCountsGivesItsSpeedInIfHighSpeed)
{
    switchTrunkT *trunk = MakeTrunk("t5", 0, {1, 2, 3, 4, 5});
    ASSERT_NE(trunk->ifEntry, nullptr);
    ASSERT_EQ(trunk->activeCount, 5u);
    switchPortGet(Port(1))->ifEntry->ifSpeed = 1000000000;
    switchTrunkCalculateInterfaceValue("t5", 20205);
    EXPECT_EQ(trunk->ifEntry->ifSpeed, 0xFFFFFFFFu);
    EXPECT_EQ(ifHighSpeedOf(trunk->ifEntry), 5000u);
}

TEST_F(Trunks, OneInterfaceColumnIsBroughtUpToDateFromTheMembers)
{
    switchTrunkT *trunk = MakeTrunk("t1", 0, {1, 2});
    ifRecordT *entry = trunk->ifEntry;
    ASSERT_NE(entry, nullptr);
    ifRecordT *one = switchPortGet(Port(1))->ifEntry;
    one->ifSpeed = 1000000000;
    one->ifInOctets += 700;
    const uint32_t before = entry->ifInOctets;
    switchTrunkCalculateInterfaceValue("T1", 20210);
    EXPECT_EQ(entry->ifInOctets, before + 700);
    switchTrunkCalculateInterfaceValue("t1", 20210);
    EXPECT_EQ(entry->ifInOctets, before + 700) << "growth counts once";

    switchTrunkCalculateInterfaceValue("t1", 20205);
    EXPECT_EQ(entry->ifSpeed, 2000000000u) << "the first member up times the two active members";
    EXPECT_EQ(ifHighSpeedOf(entry), 2000u);
    entry->ifAdminStatus = IF_STATUS_DOWN;
    switchTrunkCalculateInterfaceValue("t1", 20207);
    EXPECT_EQ(entry->ifAdminStatus, IF_STATUS_UP);
    entry->ifInUnknownProtos = 9;
    switchTrunkCalculateInterfaceValue("t1", 20215);
    EXPECT_EQ(entry->ifInUnknownProtos, 0u);

    switchTrunkDebug_g = 1;
    Console();
    switchTrunkCalculateInterfaceValue("t9", 20210);
    EXPECT_NE(Console().find("switchTrunkCalculateInterfaceValue: NULL trunkPt or ifEntry t9\r\n"), std::string::npos);
    switchTrunkDebug_g = 0;
}

}  // namespace
