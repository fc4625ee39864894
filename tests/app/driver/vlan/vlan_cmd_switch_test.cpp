// The VLAN commands' refusals that hang on the switch around them, through
// the command processor over the in-process switch: chips without room for
// a VLAN, trunk groups made with the SWITCH commands, the mirror port,
// private uplinks and nested VLANs' port roles.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "swiportop.h"
#include "vlan_cmd_fixture.h"

namespace {

class VlanCmdSwitch : public vlanCmdFixture {
protected:
    void SetUp() override
    {
        vlanCmdFixture::SetUp();
        Ok("create vlan=sales vid=10");
        Ok("create vlan=priv vid=50 private");
        Ok("create vlan=n60 vid=60 nested");
        Run("create switch trunk=t1");
        Run("add switch trunk=t1 port=7-8");
        Run("create switch trunk=LACPx");
        Run("add switch trunk=LACPx port=13-14");
        ASSERT_EQ(switchMirrorPortSet(Port(12), 0, VLAN_CONSOLE), 1u);
    }
};

TEST_F(VlanCmdSwitch, RefusalsNameTheTrunkTheMirrorAndTheRole)
{
    struct caseT {
        const char *line;
        const char *text;  // nullptr: the line succeeds
    };
    const caseT cases[] = {
        {"add vlan=10 port=7", "Must specify all or none of the ports in trunk group t1"},
        {"add vlan=10 port=8 frame=tagged", "Must specify all or none of the ports in trunk group t1"},
        {"add vlan=10 port=12", "Port 12 is the mirror port for the switch"},
        {"add vlan=50 port=1-2 uplink", "Multiple uplink ports can be added to a private VLAN only\r\nas a single trunk group"},
        {"add vlan=50 port=1", "VLAN 50 has no uplink ports"},
        {"add vlan=60 port=6 nestedtype=customer", nullptr},
        {"add vlan=60 port=6 nestedtype=core", "CUSTOMER"},
        {"add vlan=60 port=5 frame=tagged", "Operation not allowed on a NESTED VLAN"},
        {"add vlan=60 port=5 nestedtype=core", nullptr},
        {"set vlan=60 port=5 frame=tagged", "nested"},
        // A group named "lacp..." (in any case) is exempt; a whole group is allowed.
        {"add vlan=10 port=13", nullptr},
        {"add vlan=50 port=7-8 uplink", nullptr},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = Run(c.line);
        if (c.text == nullptr) {
            EXPECT_NE(text.find("Operation successful"), std::string::npos) << text;
            continue;
        }
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_EQ(text.find("Operation successful"), std::string::npos) << text;
    }
    EXPECT_FALSE(Has(vlanGetVlanPt(10)->untaggedPorts, 12));
    EXPECT_FALSE(Has(vlanGetVlanPt(10)->untaggedPorts, 7));
    // Port 6 leaves the only nested VLAN: back untagged in VLAN 1.
    Ok("delete vlan=60 port=6");
    EXPECT_TRUE(Has(vlanGetVlanPt(1)->untaggedPorts, 6));
}

TEST_F(VlanCmdSwitch, AVlanTheChipsHaveNoRoomForIsNotCreated)
{
    switchFixtureChip_g.refuseCreate[20] = VLAN_SWITCH_REFUSED;
    const std::string text = Run("create vlan=v20 vid=20");
    EXPECT_NE(text.find("A new VLAN could not be created - no space in FDB for VLAN\r\nentry"), std::string::npos)
        << text;
    EXPECT_EQ(vlanGetVlanPt(20), nullptr);
}

}  // namespace
