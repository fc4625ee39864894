// Port membership: untagged ports move out of the default VLAN and back,
// tagged ones leave it alone, acceptable frames follow the memberships, and
// LACP trunk ports lose their trunking ability during a change only. (PIM
// and DVMRP, which hear of the ports that leave a VLAN, test their own
// reactions.)
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "lacpint.h"
#include "layer2.h"
#include "switch_fixture.h"
#include "switrunk.h"

namespace {

class VlanMembership : public switchFixture {
protected:
    static vlanRecordT *Default() { return vlanGetVlanPt(1); }
};

TEST_F(VlanMembership, AnUntaggedPortMovesOutOfTheDefaultVlanAndBack)
{
    vlanRecordT *vlan = MakeVlan(10, "ten", {5});
    EXPECT_FALSE(Has(Default()->untaggedPorts, 5));
    EXPECT_FALSE(Has(*Default()->portAssocMap, 5));
    EXPECT_TRUE(Has(vlan->untaggedPorts, 5));
    EXPECT_TRUE(Has(*vlan->portAssocMap, 5));
    // In the chips: PVID 10, and not a member of VLAN 1 any more.
    EXPECT_EQ(Pvid(5), 10u);
    EXPECT_FALSE(Has(switchFixtureChip_g.untagged[1], 5));
    EXPECT_TRUE(Has(switchFixtureChip_g.untagged[10], 5));
    EXPECT_EQ(vlanIsPortUntagged(10, Port(5)), 1u);
    uint32_t vid = 0;
    EXPECT_EQ(vlanGetPortUntaggedVid(Port(5), &vid), 1u);
    EXPECT_EQ(vid, 10u);

    const switchPortMapT five = Ports({5});
    EXPECT_EQ(vlanDeletePorts(vlan, &five, VLAN_CONSOLE, 1, 0), 1u);
    EXPECT_TRUE(Has(Default()->untaggedPorts, 5));
    EXPECT_TRUE(Has(*Default()->portAssocMap, 5));
    EXPECT_FALSE(Has(vlan->untaggedPorts, 5));
    EXPECT_EQ(Pvid(5), 1u);
    EXPECT_TRUE(Has(switchFixtureChip_g.untagged[1], 5));
    EXPECT_EQ(switchPortGet(Port(5))->untaggedCount, 1u);
}

TEST_F(VlanMembership, ATaggedPortStaysInTheDefaultVlan)
{
    vlanRecordT *vlan = MakeVlan(10, "ten", {}, {6});
    EXPECT_TRUE(Has(vlan->taggedPorts, 6));
    EXPECT_TRUE(Has(Default()->untaggedPorts, 6));
    EXPECT_EQ(Pvid(6), 1u);
    EXPECT_TRUE(Has(switchFixtureChip_g.tagged[10], 6));
    EXPECT_EQ(switchPortGetAcceptable(Port(6)), SWITCH_ACCEPT_ALL);
    EXPECT_EQ(vlanCountVlansOfPort(Port(6)), 2u);
}

TEST_F(VlanMembership, APortTaggedElsewhereDoesNotGoBackAndTakesTaggedFramesOnly)
{
    vlanRecordT *tagging = MakeVlan(20, "twenty", {}, {7});
    vlanRecordT *vlan = MakeVlan(10, "ten", {7});
    EXPECT_FALSE(Has(Default()->untaggedPorts, 7));
    EXPECT_EQ(switchPortGetAcceptable(Port(7)), SWITCH_ACCEPT_ALL);
    const switchPortMapT seven = Ports({7});
    EXPECT_EQ(vlanDeletePorts(vlan, &seven, VLAN_CONSOLE, 1, 0), 1u);
    EXPECT_FALSE(Has(Default()->untaggedPorts, 7));
    EXPECT_FALSE(Has(*Default()->portAssocMap, 7));
    EXPECT_TRUE(Has(tagging->taggedPorts, 7));
    EXPECT_EQ(switchPortGetAcceptable(Port(7)), SWITCH_ACCEPT_TAGGED);
    EXPECT_EQ(Pvid(7), 0u);
}

TEST_F(VlanMembership, DeletingAPortThatIsNoMemberIsRefused)
{
    vlanRecordT *vlan = MakeVlan(10, "ten", {5});
    const switchPortMapT other = Ports({5, 8});
    EXPECT_EQ(vlanDeletePorts(vlan, &other, VLAN_CONSOLE, 1, 0), 0u);
    EXPECT_NE(Console().find("Internal error"), std::string::npos);
    EXPECT_TRUE(Has(vlan->untaggedPorts, 5));
}

// The trunk "LaCp7" of ports 9 and 10, with port 9 alone in the change.
switchTrunkT trunk_f{};
std::set<uint32_t> heldIn_f;  // VLANs whose port map changed while port 9 was held

TEST_F(VlanMembership, ALacpTrunkPortLosesItsTrunkingAbilityDuringTheChangeOnly)
{
    trunk_f = switchTrunkT{};
    std::strcpy(trunk_f.name, "LaCp7");
    trunk_f.memberMap = Ports({9, 10});
    for (uint32_t d : {9u, 10u}) {
        switchPortT *record = switchPortGet(Port(d));
        record->trunkMember = 1;
        std::strcpy(record->trunkName, "LaCp7");
        record->trunk = &trunk_f;
    }
    lacpMainInitialise();
    lacpMain_g.enabled = 1;
    lacpPortT *nine = lacpMainPortRecordGet(Port(9));
    ASSERT_NE(nine, nullptr);
    // Port 9 is held individual while the chip takes a VLAN's new ports.
    heldIn_f.clear();
    switchFixtureChip_g.onPortMap = [](uint32_t vid) {
        if (lacpPortActorStateGet(lacpMainPortRecordGet(switchPortGetAbsPortNum(9)), LACP_STATE_AGGREGATION) == 0)
            heldIn_f.insert(vid);
    };
    MakeVlan(10, "ten", {9});
    EXPECT_EQ(heldIn_f.count(10), 1u) << "port 9 was individual while its VLANs changed";
    EXPECT_EQ(nine->selected, uint32_t{LACP_UNSELECTED}) << "and taken out of its aggregator";
    // A change that takes the whole trunk leaves the ability alone.
    lacpMainInitialise();
    lacpMain_g.enabled = 1;
    heldIn_f.clear();
    MakeVlan(11, "eleven", {}, {9, 10});
    EXPECT_EQ(heldIn_f.count(11), 0u);
    switchFixtureChip_g.onPortMap = nullptr;
    lacpMainInitialise();
    for (uint32_t d : {9u, 10u}) {
        switchPortT *record = switchPortGet(Port(d));
        record->trunkMember = 0;
        record->trunk = nullptr;
    }
}

}  // namespace

namespace {

TEST_F(VlanMembership, PortsAreAlikeOnlyWhenEveryVlanHoldsAllOrNoneOfThem)
{
    MakeVlan(5, "five", {11}, {12, 13});
    struct {
        std::initializer_list<uint32_t> ports;
        uint32_t alike;
    } const cases[] = {{{11, 12}, 0}, {{12, 13}, 1}, {{14, 15}, 1}, {{11}, 1}};
    for (const auto &c : cases) {
        const switchPortMapT ports = Ports(c.ports);
        EXPECT_EQ(vlanPortsHaveSameConfig(&ports), c.alike) << *c.ports.begin();
    }
}

TEST_F(VlanMembership, AMemberChangesTaggingWithoutLeaving)
{
    vlanRecordT *vlan = MakeVlan(5, "five", {11}, {12});
    const switchPortMapT eleven = Ports({11});
    vlanPortsTaggingChange(vlan, &eleven, 1, VLAN_CONSOLE);
    EXPECT_TRUE(Has(vlan->taggedPorts, 11));
    EXPECT_FALSE(Has(vlan->untaggedPorts, 11));
    EXPECT_FALSE(Has(*vlan->portAssocMap, 11));
    EXPECT_EQ(switchPortGetAcceptable(Port(11)), SWITCH_ACCEPT_TAGGED);
    const switchPortMapT twelve = Ports({12});
    vlanPortsTaggingChange(vlan, &twelve, 0, VLAN_CONSOLE);
    EXPECT_TRUE(Has(vlan->untaggedPorts, 12));
    EXPECT_TRUE(Has(*vlan->portAssocMap, 12));
    EXPECT_TRUE(Has(switchFixtureChip_g.association[5], 12));
    EXPECT_TRUE(Has(switchFixtureChip_g.untagged[5], 12));
}

TEST_F(VlanMembership, TheDefaultVlanKeepsItsTypeWhileItHoldsRules)
{
    vlanRecordT *vlan = Default();
    vlanHwClassifyReady_g = 1;
    vlanProtocolRuleT rules{};
    vlan->protocolRules = &rules;
    vlanSetType(VLAN_TYPE_SUBNET);
    EXPECT_EQ(vlan->type, VLAN_TYPE_PORT);
    EXPECT_NE(Console().find("vlanSetType: Error, default VLAN still contains protocol rules\r\n"), std::string::npos);
    vlan->protocolRules = nullptr;
    vlanSetType(VLAN_TYPE_SUBNET);
    EXPECT_EQ(vlan->type, VLAN_TYPE_SUBNET);
    vlanHwClassifyReady_g = 0;
}

TEST_F(VlanMembership, GvrpAddsAndDeletesOnePortRememberingItIsDynamic)
{
    vlanRecordT *vlan = MakeVlan(5, "five", {11});
    const vlanKeyT key{"", 5};
    EXPECT_EQ(vlanExternalAddPort(&key, Port(11), 1, 1, 0, VLAN_CONSOLE), 0u);
    EXPECT_EQ(vlanExternalAddPort(&key, Port(12), 1, 1, 0, VLAN_CONSOLE), 1u);
    EXPECT_TRUE(Has(vlan->dynTaggedPorts, 12));
    EXPECT_EQ(vlanExternalDeletePort(&key, Port(12), 0, VLAN_CONSOLE), 1u);
    EXPECT_FALSE(Has(vlan->dynTaggedPorts, 12));
    EXPECT_FALSE(Has(vlan->taggedPorts, 12));
    const vlanKeyT none{"", 6};
    EXPECT_EQ(vlanExternalAddPort(&none, Port(12), 1, 1, 0, VLAN_CONSOLE), 0u);
}

}  // namespace
