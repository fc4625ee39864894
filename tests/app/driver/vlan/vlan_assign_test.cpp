// VLAN port assignment over the in-process switch, as port authentication
// will call it: which ports may be enabled, a port moved into a VLAN and
// back, configuration changes while it is assigned (the configured VLAN
// moves, the port stays), and the configured view SHOW VLAN, DESTROY VLAN
// and the configuration output keep.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "garpint.h"
#include "layer2.h"
#include "vlan_cmd_fixture.h"

namespace {

class VlanAssign : public vlanCmdFixture {
protected:
    void SetUp() override
    {
        switchUnitBootsGarp_g = true;
        vlanCmdFixture::SetUp();
    }
    void TearDown() override
    {
        vlanCmdFixture::TearDown();
        switchUnitBootsGarp_g = false;
    }
    // GVRP enabled on the port alone: an enabled application of its own.
    static void GvrpOn(uint32_t display)
    {
        const std::string name = "gv" + std::to_string(display);
        garpRegisterStp(name.c_str());
        switchPortMapT ports{};
        switchPortMapAddPort(&ports, Port(display));
        garpAddVlanPorts(1, name.c_str(), &ports, 0);
        garpAppEnable(garpAppFind(name.c_str()), 0);
    }
    static std::string Collected()
    {
        return cmdDriverCollect().text(VLAN_CONSOLE);
    }
};

TEST_F(VlanAssign, OnlyAPortUntaggedInOnePortClassifiedVlanMayBeEnabled)
{
    Ok("create vlan=v5 vid=5");
    Ok("add vlan=5 port=1-2 frame=tagged");
    Ok("delete vlan=1 port=2");
    const switchPortMapT three = Ports({3});
    ASSERT_EQ(vlanDeletePorts(vlanGetVlanPt(1), &three, VLAN_CONSOLE, 1, 0), 1u);
    Ok("create vlan=priv vid=50 private");
    Ok("add vlan=50 port=4 uplink");
    Ok("create vlan=n60 vid=60 nested");
    Ok("add vlan=60 port=5 nestedtype=customer");
    Ok("create vlan=v20 vid=20");
    Ok("add vlan=20 port=6");
    Ok("add vlan=20 protocol=ip");
    switchPortGet(Port(8))->mirrorPortFlag = 1;
    GvrpOn(9);

    const struct {
        uint32_t port;
        const char *reason;  // nullptr: allowed
    } cases[] = {
        {1, "in multiple VLANs"},
        {3, "not in a VLAN"},
        {2, "tagged"},
        {4, "an uplink port"},
        {5, "in a nested VLAN"},
        {6, "in a VLAN that is not port classification"},
        {8, "a mirror port"},
        {9, "enabled for GVRP"},
        {10, nullptr},
    };
    for (const auto &c : cases) {
        cmdDriverDiscard();
        const uint32_t allowed = vlanAssignPortCheckEnable(Port(c.port), VLAN_CONSOLE);
        const std::string text = Collected();
        if (c.reason == nullptr) {
            EXPECT_EQ(allowed, 1u) << c.port << "\n" << text;
            continue;
        }
        EXPECT_EQ(allowed, 0u) << c.port;
        EXPECT_NE(text.find("VLAN assignment cannot be enabled on port " + std::to_string(c.port) +
                            " because it\r\nis " + c.reason),
                  std::string::npos)
            << c.port << "\n" << text;
    }
    switchPortGet(Port(8))->mirrorPortFlag = 0;
    // Enabled once; the check then refuses it without a message.
    vlanAssignPortEnable(Port(10));
    EXPECT_EQ(vlanAssignPortCheckEnable(Port(10), VLAN_CONSOLE), 0u);
}

TEST_F(VlanAssign, AnAssignedPortStaysWhileItsConfiguredVlanMovesAndRevertsThere)
{
    Ok("create vlan=v10 vid=10");
    Ok("create vlan=v20 vid=20");
    const absPortNumT seven = Port(7);
    vlanAssignPortEnable(seven);
    EXPECT_EQ(vlanAssignPortAssign(seven, 1), 1u);  // already there: nothing moves
    EXPECT_EQ(vlanAssignPortAssign(seven, 10), 1u);
    EXPECT_TRUE(Has(vlanGetVlanPt(10)->untaggedPorts, 7));
    EXPECT_FALSE(Has(vlanGetVlanPt(1)->untaggedPorts, 7));
    EXPECT_EQ(Pvid(7), 10u);
    EXPECT_EQ(vlanAssignPortGetAssignedVlan(seven), 10u);
    EXPECT_EQ(vlanAssignPortGetVlan(seven), 10u);
    EXPECT_EQ(vlanAssignPortGetDefaultVlan(seven), 1u);

    // Configured into VLAN 20 by command: the port stays in VLAN 10.
    const std::string added = Run("add vlan=20 port=7");
    EXPECT_NE(added.find("The following ports are currently in an assigned VLAN : 7\r\n"), std::string::npos)
        << added;
    EXPECT_TRUE(Has(vlanGetVlanPt(10)->untaggedPorts, 7));
    EXPECT_FALSE(Has(vlanGetVlanPt(20)->untaggedPorts, 7));
    EXPECT_EQ(vlanAssignPortGetDefaultVlan(seven), 20u);

    const std::string shown = Run("show vlan=10");
    EXPECT_NE(shown.find(" Untagged Ports \r\n   Configured ....... None\r\n   Actual ........... 7\r\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(Run("show vlan=20").find(" Untagged Ports \r\n   Configured ....... 7\r\n   Actual ........... None\r\n"),
              std::string::npos);
    // Under its configured VLAN and under its assigned one the port shows
    // the assigned VLAN with both names.
    for (const char *vid : {"10", "20"}) {
        const std::string port = Run(std::string("show vlan=") + vid + " port=7");
        EXPECT_NE(port.find("   Assigned VLAN Name ............ v10\r\n   Configured VLAN Name .......... v20\r\n"),
                  std::string::npos)
            << vid << "\n" << port;
    }
    const std::string config = Config(2);
    EXPECT_EQ(config.find("add vlan=\"10\" port"), std::string::npos) << config;
    EXPECT_NE(Run("destroy vlan=10").find("Cannot destroy the v10 VLAN, it contains dynamically assigned ports"),
              std::string::npos);

    EXPECT_EQ(vlanAssignPortRevert(seven), 1u);
    EXPECT_TRUE(Has(vlanGetVlanPt(20)->untaggedPorts, 7));
    EXPECT_FALSE(Has(vlanGetVlanPt(10)->untaggedPorts, 7));
    EXPECT_FALSE(Has(vlanGetVlanPt(1)->untaggedPorts, 7));
    EXPECT_EQ(Pvid(7), 20u);
    EXPECT_EQ(vlanAssignPortGetAssignedVlan(seven), 0u);

    // An enabled port is never tagged.
    for (const char *line : {"add vlan=10 port=7 frame=tagged", "set vlan=20 port=7 frame=tagged"}) {
        const std::string text = Run(line);
        EXPECT_NE(text.find("Port 7 is enabled for VLAN Assignment and can not be tagged"), std::string::npos)
            << line << "\n" << text;
    }

    // Disabled while assigned, a port goes back first; a disabled port is
    // never assigned.
    EXPECT_EQ(vlanAssignPortAssign(seven, 10), 1u);
    vlanAssignPortDisable(seven);
    EXPECT_TRUE(Has(vlanGetVlanPt(20)->untaggedPorts, 7));
    EXPECT_EQ(vlanAssignPortAssign(seven, 10), 0u);
    EXPECT_EQ(vlanAssignPortGetVlan(seven), 20u);
}

}  // namespace
