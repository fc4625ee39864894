// A port's VLAN properties on the in-process switch: when ingress
// filtering may go off, its reports, acceptable frames, and VLAN disable
// and enable by reason.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lacpint.h"
#include "layer2.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "switch_fixture.h"
#include "zoltint.h"
#include "switrunk.h"
#include "utlmsg.h"

namespace {

std::vector<std::string> portSlots_f;

int32_t slot35_f(switchInstanceT *, uint32_t devicePort, uint32_t mode)
{
    portSlots_f.push_back("acceptable " + std::to_string(devicePort) + " " + std::to_string(mode));
    return 0;
}
int32_t slot36_f(switchInstanceT *, uint32_t devicePort, uint32_t mode)
{
    portSlots_f.push_back("filter " + std::to_string(devicePort) + " " + std::to_string(mode));
    return 0;
}

class PortVlan : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        for (uint32_t index = 0; index < 2; ++index) {
            InstanceSlotSet(switchInstTable_g[index], 35, reinterpret_cast<void *>(slot35_f));
            InstanceSlotSet(switchInstTable_g[index], 36, reinterpret_cast<void *>(slot36_f));
        }
        portSlots_f.clear();
    }
};

TEST_F(PortVlan, IngressFilteringStaysOnForTheFirstReasonThatHolds)
{
    vlanRecordT *ten = MakeVlan(10, "ten", {}, {3});
    ASSERT_NE(ten, nullptr);
    // A ring's control VLAN whose tagged ports are its ring ports.
    zoltModuleInit();
    MakeVlan(100, "ctl", {}, {3, 4});
    zoltDomainT *ring = nullptr;
    switchTrunkT trunk{};
    switchPortT *three = switchPortGet(Port(3));
    struct caseT {
        std::function<void()> arrange;
        std::function<void()> undo;
        const char *reason;  // nullptr: no report
    };
    const caseT cases[] = {
        {[] { switchPortMapAddPort(switchVlanDisabledMapGet(10), Port(3)); },
         [] { switchPortMapRemovePort(switchVlanDisabledMapGet(10), Port(3)); }, "Port 3 is disabled for a VLAN"},
        {[&] { three->thrashAction[1] = 3; }, [&] { three->thrashAction[1] = 0; },
         "Port 3 has thrashaction of vlandisable"},
        {[&] {
             trunk.thrashAction = 3;
             three->trunkMember = 1;
             three->trunk = &trunk;
         },
         [&] {
             three->trunkMember = 0;
             three->trunk = nullptr;
         },
         "Port 3 is in a trunk that has a thrashaction of vlandisable"},
        {[] {
             lacpMainInitialise();
             lacpMain_g.enabled = 1;
             lacpMainPortRecordGet(Port(3))->portLacpEnabled = 1;
             lacpMain_g.thrashAction = 3;
         },
         [] { lacpMainInitialise(); },
         "Port 3 is managed by LACP and LACP has a thrashaction of vlandisable"},
        {[&] {
             ten->isNested = 1;
             switchPortMapAddPort(&ten->corePorts, Port(3));
             three->nestedType = 1;
         },
         [&] {
             ten->isNested = 0;
             switchPortMapRemovePort(&ten->corePorts, Port(3));
             three->nestedType = 0;
         },
         "Port 3 is in a nested VLAN with a core type"},
        {[&] { ring = zoltDomainCreate("r1", ZOLT_MODE_TRANSIT, 100, Port(3), Port(4), 0, 0, 0, ZOLT_TRAP_ENABLED); },
         [&] { zoltDomainDestroy(ring, 1, 0); }, "Port 3 is in an ZOLT instance"},
        {[&] { three->ingressFilterUser = 1; }, [&] { three->ingressFilterUser = 0; }, nullptr},
    };
    for (const caseT &c : cases) {
        c.arrange();
        EXPECT_EQ(switchPortIngressFilterCanDisable(Port(3), SWITCH_CONSOLE, 0), 0u);
        const std::string text = Console();
        if (c.reason == nullptr)
            EXPECT_EQ(text, "") << "a user-set port is skipped silently";
        else
            EXPECT_NE(text.find(std::string("Cannot turn ingress filtering off because ") + c.reason),
                      std::string::npos)
                << text;
        c.undo();
    }
    EXPECT_EQ(switchPortIngressFilterCanDisable(Port(3), SWITCH_CONSOLE, 0), 1u);
}

TEST_F(PortVlan, TurningFilteringOnReportsThePortsThatChanged)
{
    switchPortT *four = switchPortGet(Port(4));
    four->debugHandle = SWITCH_CONSOLE;
    switchPortSetIngressFilter(Port(4), 1, 1, 1);
    EXPECT_NE(Console().find("Ingress filtering has been turned on for port 4"), std::string::npos);
    EXPECT_EQ(four->ingressFilterUser, 1);
    EXPECT_EQ(portSlots_f.back(), "filter " + std::to_string(four->portOnDevice) + " 1");
    const switchPortMapT map = Ports({4, 5, 6});
    switchPortMapIngressFilterEnable(&map, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("Ingress filtering has been turned on for port(s) 5-6"), std::string::npos);
    switchPortMapIngressFilterDisable(&map, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("Ingress filtering has been turned off for port(s) 5-6"), std::string::npos);
    EXPECT_EQ(four->ingressFilter, 1u) << "the user's setting stays";
}

TEST_F(PortVlan, AcceptableFramesAreReportedAndSetInTheChip)
{
    const uint32_t device = switchPortGet(Port(2))->portOnDevice;
    switchPortSetAcceptable(Port(2), SWITCH_ACCEPT_TAGGED, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("Switch port 2 ACCEPTABLE parameter set to Admit Only VLAN-tagged Frames"),
              std::string::npos);
    EXPECT_EQ(portSlots_f, (std::vector<std::string>{"acceptable " + std::to_string(device) + " 2"}));
    switchPortSetAcceptable(Port(2), 3, SWITCH_CONSOLE);
    switchPortSetAcceptable(Port(2), SWITCH_ACCEPT_TAGGED, SWITCH_CONSOLE);
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(portSlots_f.size(), 1u);
    switchPortSetAcceptable(Port(2), SWITCH_ACCEPT_ALL, SWITCH_CONSOLE);
    EXPECT_NE(Console().find("set to Admit All Frames"), std::string::npos);
}

TEST_F(PortVlan, OnlyTheRingMayEnableAPortTheRingHoldsBlocked)
{
    MakeVlan(30, "thirty", {}, {9});
    // An enabled ring holding its ring port 9 blocked in its data VLAN 30.
    zoltModuleInit();
    MakeVlan(100, "ctl", {}, {9, 10});
    zoltDomainT *ring = zoltDomainCreate("r1", ZOLT_MODE_TRANSIT, 100, Port(9), Port(10), 0, 0, 0, ZOLT_TRAP_ENABLED);
    const vlanKeyT thirty{"thirty", 30};
    ASSERT_EQ(zoltDataVlanAdd(ring, &thirty), 1u);
    ring->enabled = 1;
    ring->blockState[0] = ZOLT_BLOCK_BLOCKED;
    switchPortVlanDisable(Port(9), 30, SWITCH_VLAN_REASON_THRASH, 0);
    ASSERT_EQ(switchPortIsVlanDisabled(Port(9), 30), 1u);
    for (uint32_t reason : {SWITCH_VLAN_REASON_ADMIN, SWITCH_VLAN_REASON_THRASH, SWITCH_VLAN_REASON_STORM}) {
        EXPECT_EQ(switchPortVlanEnableAllowed(Port(9), 30, reason, SWITCH_CONSOLE, UTL_MSG_SEVERITY_ERROR), 0u)
            << reason;
        const std::string text = Console();
        EXPECT_EQ(switchPortVlanEnable(Port(9), 30, reason, SWITCH_CONSOLE), 0u) << reason;
        EXPECT_NE(text.find("Port 9 is disabled for VLAN 30 by ZOLT and cannot be enabled"), std::string::npos)
            << reason << " " << text;
        EXPECT_EQ(switchPortIsVlanDisabled(Port(9), 30), 1u);
    }
    EXPECT_EQ(switchPortVlanEnable(Port(9), 30, SWITCH_VLAN_REASON_RING, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(switchPortIsVlanDisabled(Port(9), 30), 0u);
    ring->enabled = 0;
    zoltDomainDestroy(ring, 1, 0);
}

TEST_F(PortVlan, AnAdministratorsDisableHoldsAgainstTheOtherReasons)
{
    MakeVlan(20, "twenty", {}, {7});
    switchPortVlanDisable(Port(7), 20, SWITCH_VLAN_REASON_ADMIN, 0);
    switchPortMapAddPort(switchVlanUserDisabledMapGet(20), Port(7));
    EXPECT_EQ(switchPortIsVlanDisabled(Port(7), 20), 1u);
    EXPECT_FALSE(Has(switchFixtureChip_g.tagged[20], 7)) << "the chips no longer carry VLAN 20 on the port";
    for (uint32_t reason : {SWITCH_VLAN_REASON_RING, SWITCH_VLAN_REASON_THRASH, SWITCH_VLAN_REASON_STORM}) {
        EXPECT_EQ(switchPortVlanEnable(Port(7), 20, reason, 0), 0u) << reason;
        EXPECT_EQ(switchPortIsVlanDisabled(Port(7), 20), 1u);
    }
    EXPECT_EQ(switchPortVlanEnable(Port(7), 20, SWITCH_VLAN_REASON_ADMIN, 0), 1u);
    EXPECT_EQ(switchPortIsVlanDisabled(Port(7), 20), 0u);
    EXPECT_TRUE(Has(switchFixtureChip_g.tagged[20], 7));
    // A port outside the VLAN is left alone.
    switchPortVlanDisable(Port(8), 20, SWITCH_VLAN_REASON_ADMIN, 0);
    EXPECT_EQ(switchPortIsVlanDisabled(Port(8), 20), 0u);
    // A zero membership count stays 0.
    switchPortT *nine = switchPortGet(Port(9));
    nine->taggedCount = 0;
    switchPortTaggedVlanCountUpdate(Port(9), 0);
    EXPECT_EQ(nine->taggedCount, 0u);
    EXPECT_EQ(nine->taggedMember, 0);
}

}  // namespace
