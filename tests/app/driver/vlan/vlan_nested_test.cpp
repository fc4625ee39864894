// Nested VLAN ports through the commands over the in-process switch: what
// the chips are told when a port becomes a core or customer port (receive
// size, ingress filtering, nested role) and when it leaves the role again.
#include <gtest/gtest.h>

#include <string>

#include "swiportvlan.h"
#include "vlan_cmd_fixture.h"

namespace {

class VlanNested : public vlanCmdFixture {
protected:
    void SetUp() override
    {
        vlanCmdFixture::SetUp();
        Ok("create vlan=n60 vid=60 nested");
        switchFixtureChip_g.rxSize.clear();
        switchFixtureChip_g.inFilter.clear();
    }
    static const switchPortT *Record(uint32_t display) { return switchPortGet(Port(display)); }
    static uint32_t NestedType(uint32_t display)
    {
        uint32_t type = 99;
        EXPECT_EQ(switchPortGetNestedType(Port(display), &type), SWITCH_OK);
        return type;
    }
};

TEST_F(VlanNested, ACorePortGrowsItsReceiveSizeAndFiltersWhileACustomerPortKeepsItsSettings)
{
    Ok("add vlan=60 port=5 nestedtype=core");
    Ok("add vlan=60 port=6 nestedtype=customer");

    EXPECT_EQ(switchFixtureChip_g.rxSize[5], 1552u);
    EXPECT_EQ(Record(5)->maxFrameSize, 1552u);
    EXPECT_EQ(switchFixtureChip_g.inFilter[5], 1u);
    EXPECT_EQ(Record(5)->ingressFilter, 1u);
    EXPECT_EQ(switchFixtureChip_g.nestedRole[5], 1u);
    EXPECT_EQ(NestedType(5), 1u);
    EXPECT_EQ(vlanIsPortTagged(60, Port(5)), 1u);

    EXPECT_EQ(switchFixtureChip_g.rxSize.count(6), 0u);
    EXPECT_EQ(switchFixtureChip_g.inFilter.count(6), 0u);
    EXPECT_EQ(switchFixtureChip_g.nestedRole[6], 0u);
    EXPECT_EQ(vlanIsPortUntagged(60, Port(6)), 1u);

    const vlanRecordT *vlan = vlanGetVlanPt(60);
    EXPECT_TRUE(Has(vlan->corePorts, 5));
    EXPECT_TRUE(Has(vlan->customerPorts, 6));
    for (uint32_t display : {5u, 6u}) {
        EXPECT_EQ(vlanIsPortUntagged(1, Port(display)), 0u) << display;
        EXPECT_EQ(Pvid(display), display == 6 ? 60u : 0u) << display;
    }
}

TEST_F(VlanNested, ACorePortAlreadyLargerKeepsItsSize)
{
    switchPortGet(Port(7))->maxFrameSize = 10240;
    Ok("add vlan=60 port=7 nestedtype=core");
    EXPECT_EQ(switchFixtureChip_g.rxSize.count(7), 0u);
    EXPECT_EQ(Record(7)->maxFrameSize, 10240u);
    Ok("delete vlan=60 port=7");
    EXPECT_EQ(Record(7)->maxFrameSize, 10240u) << "jumbo sizes stay";
}

TEST_F(VlanNested, LeavingTheRoleResetsTheHardwareAndReturnsThePortToTheDefaultVlan)
{
    Ok("add vlan=60 port=5 nestedtype=core");
    Ok("add vlan=60 port=6 nestedtype=customer");
    Ok("delete vlan=60 port=5-6");

    EXPECT_EQ(switchFixtureChip_g.rxSize[5], 1522u);
    EXPECT_EQ(switchFixtureChip_g.inFilter[5], 0u);
    for (uint32_t display : {5u, 6u}) {
        EXPECT_EQ(switchFixtureChip_g.nestedRole[display], 2u) << display;
        EXPECT_EQ(NestedType(display), 2u) << display;
        EXPECT_EQ(vlanIsPortUntagged(1, Port(display)), 1u) << display;
        EXPECT_EQ(Pvid(display), 1u) << display;
    }
    const vlanRecordT *vlan = vlanGetVlanPt(60);
    EXPECT_EQ(switchPortMapIsEmpty(&vlan->corePorts), 1u);
    EXPECT_EQ(switchPortMapIsEmpty(&vlan->customerPorts), 1u);
}

TEST_F(VlanNested, FilteringStaysOnWhereTheOperatorOrAnotherNestedVlanWantsIt)
{
    // The operator's filtering on port 5 outlives its core role.
    switchPortSetIngressFilter(Port(5), 1, 0, 1);
    Ok("add vlan=60 port=5 nestedtype=core");
    Ok("delete vlan=60 port=5");
    EXPECT_EQ(Record(5)->ingressFilter, 1u);

    // Port 6, core port of two nested VLANs, keeps its role and filtering
    // after leaving one and stays out of the default VLAN.
    Ok("create vlan=n61 vid=61 nested");
    Ok("add vlan=60 port=6 nestedtype=core");
    Ok("add vlan=61 port=6 nestedtype=core");
    Ok("delete vlan=60 port=6");
    EXPECT_EQ(NestedType(6), 1u);
    EXPECT_EQ(Record(6)->ingressFilter, 1u);
    EXPECT_EQ(vlanIsPortTagged(61, Port(6)), 1u);
    EXPECT_EQ(vlanIsPortUntagged(1, Port(6)), 0u);
    EXPECT_EQ(vlanIsPortTagged(1, Port(6)), 0u);
}

TEST_F(VlanNested, ACustomerPortOnARuleTakesItsRoleInTheChips)
{
    Ok("add vlan=60 protocol=ip");
    Ok("add vlan=60 port=6 protocol=ip nestedtype=customer");
    EXPECT_EQ(switchFixtureChip_g.nestedRole.count(6), 1u);
    EXPECT_EQ(NestedType(6), 0u);
    EXPECT_TRUE(Has(vlanGetVlanPt(60)->customerPorts, 6));
}

TEST_F(VlanNested, ARefusalOfTheChipsLeavesThePortWhereItWas)
{
    switchFixtureChip_g.nestedAddResult = SWITCH_ERR_GENERAL;
    const std::string text = Run("add vlan=60 port=5 nestedtype=core");
    EXPECT_NE(text.find("Internal error: Hardware error adding nested port(s)"), std::string::npos) << text;
    const vlanRecordT *vlan = vlanGetVlanPt(60);
    EXPECT_EQ(switchPortMapIsEmpty(&vlan->corePorts), 1u);
    EXPECT_EQ(vlanIsPortTagged(60, Port(5)), 0u);
    EXPECT_EQ(Record(5)->maxFrameSize, 1522u);
    EXPECT_EQ(Record(5)->ingressFilter, 0u);
    EXPECT_EQ(vlanIsPortUntagged(1, Port(5)), 1u) << "back in the default VLAN";
    EXPECT_EQ(Pvid(5), 1u);
}

}  // namespace
