// The VLAN commands through the command processor over the in-process
// switch: create and destroy with their checks, membership and tagging
// changes, SHOW VLAN, and a configuration that rebuilds the same VLANs.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "vlan_cmd_fixture.h"

namespace {

using VlanCmd = vlanCmdFixture;

struct refusalT {
    const char *setup;  // run first, each line ending in ';'
    const char *line;
    const char *text;
};

void RunSetup(const char *setup)
{
    std::string lines = setup;
    size_t start = 0;
    while (start < lines.size()) {
        const size_t end = lines.find(';', start);
        const std::string line = lines.substr(start, end - start);
        if (!line.empty())
            cmdDriverRun(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

TEST_F(VlanCmd, CreateAndDestroyRefuseWhatTheChecksForbid)
{
    const refusalT cases[] = {
        {"create vlan=sales vid=10", "create vlan=sales vid=11", "A VLAN already exists with either the name or VID"},
        {"create vlan=sales vid=10", "create vlan=other vid=10", "A VLAN already exists with either the name or VID"},
        {"", "create vlan=vlan12 vid=13", "The number 12 appearing in \"vlan12\" must match the VID"},
        {"", "create vlan=Any vid=5", "Cannot create a VLAN with the name ANY"},
        {"", "create vlan=1234 vid=5", "The name of a VLAN must have at least one non-numeric character"},
        {"", "create vlan=GVRPtest vid=5", "Cannot create a VLAN with a name beginning with \"gvrp\""},
        {"", "create vlan=x vid=4095", "Parameter VID, value too high; maximum is 4094"},
        {"", "create vlan=x vid=1", "VID"},
        {"", "create vlan=my.vlan vid=5", "VLAN"},
        {"", "destroy vlan=default", "Cannot destroy the default VLAN"},
        {"", "destroy vlan=1", "Cannot destroy the default VLAN"},
        {"", "destroy vlan=all", "There are no user defined VLANs to be destroyed"},
        {"", "destroy vlan=99", "The VLAN specified does not exist"},
        {"create vlan=sales vid=10;add vlan=10 port=1-2", "destroy vlan=10",
         "Cannot destroy the sales VLAN, it contains untagged ports"},
        {"create vlan=sales vid=10;add vlan=10 port=3 frame=tagged", "destroy vlan=sales",
         "Cannot destroy the sales VLAN, it contains tagged ports"},
    };
    for (const refusalT &c : cases) {
        SCOPED_TRACE(c.line);
        RunSetup(c.setup);
        const uint32_t before = vlanListCount();
        const std::string text = Run(c.line);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_EQ(text.find("Operation successful"), std::string::npos) << text;
        EXPECT_EQ(vlanListCount(), before);
        for (const char *vid : {"10", "11"}) {
            cmdDriverRun(std::string("delete vlan=") + vid + " port=1-2");
            cmdDriverRun(std::string("delete vlan=") + vid + " port=3");
            cmdDriverRun(std::string("destroy vlan=") + vid);
        }
    }
    Ok("create vlan=vlan12 vid=12");
    EXPECT_NE(vlanGetVlanPt(12), nullptr);
}

TEST_F(VlanCmd, DestroyAllDestroysNothingWhileOneVlanHasPorts)
{
    Ok("create vlan=a vid=10");
    Ok("create vlan=b vid=20");
    Ok("add vlan=20 port=5");
    EXPECT_NE(Run("destroy vlan=all").find("Cannot destroy the b VLAN, it contains untagged ports"),
              std::string::npos);
    EXPECT_NE(vlanGetVlanPt(10), nullptr);
    Ok("delete vlan=20 port=5");
    Ok("destroy vlan=all");
    EXPECT_EQ(vlanGetVlanPt(10), nullptr);
    EXPECT_EQ(vlanGetVlanPt(20), nullptr);
    EXPECT_EQ(vlanListCount(), 1u);
}

TEST_F(VlanCmd, MembershipCommandsMoveThePortsAndTheirPvid)
{
    Ok("create vlan=sales vid=10");
    Ok("add vlan=10 port=1-2");
    Ok("add vlan=10 port=3 frame=tagged");
    const vlanRecordT *vlan = vlanGetVlanPt(10);
    ASSERT_NE(vlan, nullptr);
    EXPECT_TRUE(Has(vlan->untaggedPorts, 1) && Has(vlan->untaggedPorts, 2));
    EXPECT_TRUE(Has(vlan->taggedPorts, 3));
    EXPECT_EQ(Pvid(1), 10u);
    EXPECT_EQ(Pvid(3), 1u);

    const refusalT cases[] = {
        {"", "add vlan=all port=1", "Cannot specify all VLANs for this command"},
        {"", "add vlan=10 port=3", "Port 3 already belongs to the VLAN specified"},
        {"", "add vlan=10 port=0", "Port 0 does not exist; minimum port is 1"},
        {"", "add vlan=10 port=25", "Error (3089061): Port 25 was not found."},
        {"", "add vlan=10 port=1.2", "Error (3089061): The specified port(s) were not found."},
        {"", "set vlan=10 port=3 frame=untagged", "Port 3 is already an untagged port for another VLAN"},
        {"", "set vlan=10 port=4 frame=tagged", "Port 4 does not belong to the VLAN as an untagged port"},
        {"", "delete vlan=10 port=4", "Port 4 does not belong to the VLAN specified"},
        {"", "add vlan=10 port=4 port=5", "Parameter PORT was incorrectly entered twice on the command line"},
    };
    for (const refusalT &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = Run(c.line);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_EQ(text.find("Operation successful"), std::string::npos) << text;
    }
    EXPECT_TRUE(Has(vlan->taggedPorts, 3));

    Ok("delete vlan=10 port=1");
    EXPECT_EQ(Pvid(1), 1u);
    EXPECT_TRUE(Has(vlanGetVlanPt(1)->untaggedPorts, 1));
    // Port 3 taken out of VLAN 1 and then out of its only tagged VLAN would belong nowhere.
    Ok("delete vlan=1 port=3");
    EXPECT_NE(Run("delete vlan=10 port=3").find("Port 3 would not belong to a static VLAN after deletion"),
              std::string::npos);
}

TEST_F(VlanCmd, ShowVlanPrintsTheVlansBlock)
{
    Ok("create vlan=sales vid=10");
    Ok("add vlan=10 port=1-2");
    Ok("add vlan=10 port=3 frame=tagged");
    const std::string text = Run("show vlan=10");
    const std::string dashes75(75, '-');
    const std::string dashes67(67, '-');
    for (const std::string &line :
         {"\r\n VLAN Information\r\n" + dashes75 + "\r\n", std::string(" Name ............... sales\r\n"),
          std::string(" Identifier ......... 10\r\n"), std::string(" Status ............. static\r\n"),
          std::string(" Private ............ No\r\n"), std::string(" Nested ............. No\r\n"),
          std::string(" Untagged ports ..... 1-2\r\n"), std::string(" Tagged ports ....... 3\r\n"),
          std::string(" Associations ....... Port only\r\n"), std::string(" Spanning Tree ...... default\r\n"), std::string(" Disabled Ports ..... None\r\n"),
          std::string(" Trunk ports ........ None\r\n"), std::string(" Mirror port ........ None\r\n"),
          std::string(" Attachments:\r\n"),
          " " + dashes67 + "\r\n   -                 -               -          -           -\r\n " + dashes67 +
              "\r\n" + dashes75 + "\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    const std::string defaultVlan = Run("show vlan=1");
    EXPECT_EQ(defaultVlan.find(" Associations"), std::string::npos);
    EXPECT_NE(defaultVlan.find(" Mirror port ........ "), std::string::npos);
    EXPECT_NE(Run("show vlan=99").find("The VLAN specified does not exist"), std::string::npos);
    EXPECT_NE(Run("show vlan=10 port=7").find("Port 7 does not belong to the VLAN specified"), std::string::npos);
    Ok("create vlan=empty vid=70");
    EXPECT_NE(Run("show vlan=70 port").find(" VLAN has no ports\r\n"), std::string::npos);
    const std::string ports = Run("show vlan=10 port=all");
    EXPECT_NE(ports.find(" Port .......................... 3\r\n"), std::string::npos) << ports;
    EXPECT_EQ(ports.find(" Port .......................... 4\r\n"), std::string::npos) << ports;
}

TEST_F(VlanCmd, DebugCommandsSetEachVlansModesOutputAndTimer)
{
    Ok("create vlan=sales vid=10");
    Ok("enable vlan=all debug=pkt timeout=60");
    for (uint32_t vid : {1u, 10u}) {
        const vlanRecordT *vlan = vlanGetVlanPt(vid);
        EXPECT_EQ(vlan->debugFlags, VLAN_DEBUG_PKT);
        EXPECT_EQ(vlan->debugOutput, VLAN_CONSOLE);
        EXPECT_EQ(vlan->debugTimeout, 60u);
        EXPECT_EQ(utlTimerIsRunning(&vlan->debugTimer), 1u);
    }
    EXPECT_EQ(Run("enable vlan=10 debug=pkt timeout=0").find("Operation successful"), std::string::npos);
    const std::string shown = Run("show vlan debug");
    const std::string row = "  Vlan1     PKT" + std::string(23, ' ') + "16         60        \r\n";
    EXPECT_NE(shown.find("\r\n  Vlan      Enabled Debug Modes       Output     Timeout\r\n  " + std::string(76, '-') +
                         "\r\n" + row + "  " + std::string(76, '-') + "\r\n"),
              std::string::npos)
        << shown;
    Ok("disable vlan=10 debug=all");
    const vlanRecordT *vlan = vlanGetVlanPt(10);
    EXPECT_EQ(vlan->debugFlags, 0u);
    EXPECT_EQ(vlan->debugTimeout, 60u);
    EXPECT_EQ(utlTimerIsRunning(&vlan->debugTimer), 1u);
    EXPECT_NE(Run("show vlan debug").find("  Vlan10    None\r\n"), std::string::npos);
    Ok("enable vlan=10 debug=pkt timeout=none");
    EXPECT_EQ(utlTimerIsRunning(&vlan->debugTimer), 0u);
    EXPECT_EQ(vlan->debugTimeout, 0u);
    EXPECT_NE(Run("show vlan=10 debug").find("A value was given for parameter VLAN, but it does not accept values"),
              std::string::npos);
}

TEST_F(VlanCmd, TheConfigurationRebuildsTheSameVlans)
{
    EXPECT_EQ(Config(1), "\r\n# VLAN general configuration\r\n");
    EXPECT_EQ(Config(2), "\r\n# VLAN port configuration\r\n");
    Ok("create vlan=sales vid=10");
    Ok("create vlan=priv vid=50 private");
    Ok("create vlan=n60 vid=60 nested");
    Ok("add vlan=10 port=1-2");
    Ok("add vlan=10 port=3 frame=tagged");
    Ok("delete vlan=1 port=3");
    const std::string general = Config(1);
    const std::string ports = Config(2);
    EXPECT_NE(general.find("create vlan=\"sales\" vid=10\r\ncreate vlan=\"priv\" vid=50 private\r\n"
                           "create vlan=\"n60\" vid=60 nested\r\n"),
              std::string::npos)
        << general;
    EXPECT_NE(ports.find("add vlan=\"10\" port=1-2\r\n"), std::string::npos) << ports;
    EXPECT_NE(ports.find("add vlan=\"10\" port=3 frame=tagged\r\n"), std::string::npos) << ports;
    EXPECT_NE(ports.find("delete vlan=\"1\" port=3\r\n"), std::string::npos) << ports;

    // Back to the default VLAN alone, then the saved lines rebuild the same state.
    const std::string before = Run("show vlan");
    Ok("delete vlan=10 port=1-2");
    Run("add vlan=1 port=3");
    Ok("delete vlan=10 port=3");
    Ok("destroy vlan=all");
    ASSERT_EQ(vlanListCount(), 1u);
    RunLines(general);
    RunLines(ports);
    EXPECT_EQ(Run("show vlan"), before);
}

}  // namespace
