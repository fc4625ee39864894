// The web GUI's VLAN helpers: the port list of a form, refused whole when
// a number names no switch port, and the planner of a VLAN's port changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "switch_fixture.h"
#include "sysmod.h"
#include "vlangui.h"

namespace {

class VlanGui : public switchFixture {};

TEST_F(VlanGui, PortListNamesOnlySwitchPortsAndRefusesTheRestWhole)
{
    struct caseT {
        const char *text;
        uint32_t accepted;
        std::vector<uint32_t> ports;
    };
    const caseT cases[] = {
        {"1-3,5", 1, {1, 2, 3, 5}},
        {"1.0.5", 1, {5}},
        {"3.", 1, {}},
        {"", 1, {}},
        {"24", 1, {24}},
        {"0", 0, {}},
        {"2,0", 0, {}},
        {"25", 0, {}},
        {"1-99999", 0, {}},
        {"4294967297", 0, {}},
        {"1-3,5-123456789012", 0, {}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.text);
        switchPortMapT map{};
        EXPECT_EQ(vlanGuiPortListParse(c.text, &map), c.accepted);
        EXPECT_EQ(switchPortMapCountPorts(&map), c.ports.size());
        for (uint32_t port : c.ports)
            EXPECT_TRUE(Has(map, port)) << port;
    }
    cmdDriverDiscard();
    switchPortMapT map{};
    EXPECT_EQ(vlanGuiPortListParse("0", &map), 0u);
    const cmdDriverResultT result = cmdDriverCollect();
    std::string responses;
    for (const cmdDriverGuiErrorT &response : result.guiErrors)
        responses += response.text;
    EXPECT_NE(responses.find("Port 0 does not exist; minimum port is 1"), std::string::npos) << responses;
    // On a stacked unit the form's numbers are this unit's ports.
    sysHostIdSet(1);
    switchPortMapT stacked{};
    EXPECT_EQ(vlanGuiPortListParse("1-3", &stacked), 1u);
    sysHostIdSet(0);
    EXPECT_EQ(switchPortMapCountPorts(&stacked), 3u);
}

TEST_F(VlanGui, ThePlannerSplitsTheWantedMembersIntoChanges)
{
    MakeVlan(10, "ten", {1, 2}, {3});
    char addTagged[VLAN_GUI_TEXT_SIZE];
    char addUntagged[VLAN_GUI_TEXT_SIZE];
    char toTagged[VLAN_GUI_TEXT_SIZE];
    char toUntagged[VLAN_GUI_TEXT_SIZE];
    char deleted[VLAN_GUI_TEXT_SIZE];
    vlanGuiCheckPortChange(10, "1,3", "2", addTagged, addUntagged, toTagged, toUntagged, deleted);
    EXPECT_STREQ(addTagged, "None");
    EXPECT_STREQ(addUntagged, "None");
    EXPECT_STREQ(deleted, "None");
    EXPECT_STREQ(toTagged, "2");
    EXPECT_STREQ(toUntagged, "3");
    vlanGuiCheckPortChange(10, "1-2,4", "", addTagged, addUntagged, toTagged, toUntagged, deleted);
    EXPECT_STREQ(addUntagged, "4");
    EXPECT_STREQ(deleted, "3");
}

}  // namespace
