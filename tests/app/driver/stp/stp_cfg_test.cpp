// The spanning-tree configuration writer in the in-process switch (board
// 255, 24 ports): only the settings that differ from their defaults, in the
// order a replay needs them, and each pass with its own part.
#include <gtest/gtest.h>

#include <string>

#include "stp.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"

namespace {

class StpCfg : public switchFixture {
protected:
    static std::string Write(uint8_t pass)
    {
        Console();
        stpConfigWrite(16, pass);
        return Console();
    }
    static stpInstanceT *UserInstance(const char *name, vlanRecordT *vlan)
    {
        stpInstanceT *instance = stpInstanceCreate(name, STP_MODULE_ID);
        stpInstanceListAppend(instance);
        vlanKeyT key{};
        key.vid = vlan->vid;
        std::snprintf(key.name, sizeof key.name, "%s", vlan->name);
        stpInstanceVlanJoin(instance, &key);
        return instance;
    }
};

TEST_F(StpCfg, OnlyWhatDiffersIsWrittenInReplayOrder)
{
    // A unit at its defaults writes the heading alone.
    EXPECT_EQ(Write(0), "\r\n# STP general configuration\r\n");
    EXPECT_EQ(Write(2), "\r\n# STP port configuration\r\n");

    // An enabled rapid user instance with one static VLAN: four lines; a
    // dynamically learnt VLAN is not written.
    vlanRecordT *blue = MakeVlan(10, "blue", {5, 6});
    stpInstanceT *x = UserInstance("x", blue);
    vlanKeyT learnt{};
    learnt.vid = 20;
    std::snprintf(learnt.name, sizeof learnt.name, "learnt");
    int32_t status = 1;
    vlanRecordT *dynamic = vlanCreate(&learnt, 0, VLAN_TYPE_PORT, &status);
    ASSERT_NE(dynamic, nullptr);
    vlanListAdd(dynamic);
    stpInstanceVlanJoin(x, &learnt);
    stprModeSet(x, STP_MODE_RAPID);
    stpInstanceEnable(x, SWITCH_CONSOLE);
    const std::string general = "\r\n# STP general configuration\r\ncreate stp=\"x\"\r\nadd stp=\"x\" vlan=\"blue\"\r\n"
                                "enable stp=\"x\"\r\nset stp=\"x\" mode=rapid \r\n";
    EXPECT_EQ(Write(1), general);
    EXPECT_EQ(Write(0), general);

    // A user path cost in the standard default instance (STP limit off);
    // ports disabled by command come last in their instance's port part.
    const uint32_t limit = stpLimitEnabled_g;
    stpPortPathCostSet(stpDefaultInstance_g, Port(3), 100);
    stpInstancePortGet(stpDefaultInstance_g, Port(3))->pathCostSetByUser = 1;
    stpInstanceEnable(stpDefaultInstance_g, SWITCH_CONSOLE);
    const switchPortMapT two = Ports({2});
    ASSERT_EQ(stpPortsDisable("default", &two, SWITCH_CONSOLE), 1u);
    stpPortPrioritySet(stpDefaultInstance_g, Port(4), 64);
    stpLimitEnabled_g = 0;
    EXPECT_EQ(Write(2), "\r\n# STP port configuration\r\nset stp port=3 pathcost=100 \r\nset stp port=4 portpriority=64 \r\n"
                        "disable stp port=2\r\n");
    // With the STP limit on the lines name their instance.
    stpLimitEnabled_g = 1;
    EXPECT_EQ(Write(2), "\r\n# STP port configuration\r\nset stp=\"default\" port=3 pathcost=100 \r\n"
                        "set stp=\"default\" port=4 portpriority=64 \r\ndisable stp=\"default\" port=2\r\n");
    stpLimitEnabled_g = limit;
    EXPECT_EQ(Write(1), "\r\n# STP general configuration\r\nenable stp=\"default\"\r\n" + general.substr(31));
}

}  // namespace
