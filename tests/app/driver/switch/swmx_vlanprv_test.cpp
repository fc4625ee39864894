// Private and nested VLANs through the driver table over the kit model:
// what reaches the kit, the refusals, and private ports' frames.
#include <algorithm>

#include "swmx_vlan_unit.h"
#include "switchkit_bridge.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "switrunk.h"

namespace {

using SwmxVlanPrivate = swmxVlanTest;

// The arguments corePrvEdgeVlanPortEnable was called with, in its own order.
std::vector<std::vector<uint32_t>> EdgeCalls()
{
    std::vector<std::vector<uint32_t>> found;
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        if (call.name == "corePrvEdgeVlanPortEnable")
            found.push_back({call.args[2], call.args[1], call.args[0], call.args[3], call.args[4], call.args[5]});
    // The ports come in the port walk's order; sorted here.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(SwmxVlanPrivate, PrivatePortsReachOnlyTheUplink)
{
    DataPathUp();
    ASSERT_EQ(privEdgeVlanSysEnable(1), GT_OK);
    const uint32_t d = Dyn(0).devNum;
    const switchPortMapT privateMap = Map(0, {1, 2});
    const switchPortMapT uplinkMap = Map(0, {3});
    SwitchKitCallLogClear();
    ASSERT_EQ(Slots().vlanPrivateSetPorts(Instance(0), &privateMap, &uplinkMap, 1), 0);
    EXPECT_EQ(EdgeCalls(), (std::vector<std::vector<uint32_t>>{{1, 1, d, 3, d, 0}, {1, 2, d, 3, d, 0}}));
    EXPECT_EQ(Ports(In(1, EthFrame(BROADCAST, STATION_A))), (std::set<uint32_t>{3}));
    In(2, EthFrame(BROADCAST, STATION_B));
    EXPECT_EQ(Ports(In(1, EthFrame(STATION_B, STATION_A))), (std::set<uint32_t>{3})) << "not to the other private port";
    const auto fromUplink = Ports(In(3, EthFrame(BROADCAST, Station(3))));
    EXPECT_TRUE(fromUplink.contains(1) && fromUplink.contains(2));

    SwitchKitCallLogClear();
    ASSERT_EQ(Slots().vlanPrivateSetPorts(Instance(0), &privateMap, &uplinkMap, 0), 0);
    EXPECT_EQ(EdgeCalls(), (std::vector<std::vector<uint32_t>>{{0, 1, d, 1, d, 0}, {0, 2, d, 2, d, 0}}));
    EXPECT_TRUE(Ports(In(1, EthFrame(BROADCAST, STATION_A))).contains(2));
}

TEST_F(SwmxVlanPrivate, UplinkTrunkIsTheDestination)
{
    switchTrunkT trunk{};
    trunk.groupId = 0x1205;
    switchPortT *uplink = Port(0, 3);
    uplink->trunkMember = 1;
    uplink->trunk = &trunk;
    const uint32_t d = Dyn(0).devNum;
    const switchPortMapT privateMap = Map(0, {1});
    const switchPortMapT uplinkMap = Map(0, {3});
    ASSERT_EQ(Slots().vlanPrivateSetPorts(Instance(0), &privateMap, &uplinkMap, 1), 0);
    EXPECT_EQ(EdgeCalls(), (std::vector<std::vector<uint32_t>>{{1, 1, d, 0x05, d, 1}}));
    uplink->trunkMember = 0;
    uplink->trunk = nullptr;
}

TEST_F(SwmxVlanPrivate, PrivateRefusals)
{
    struct caseT {
        const char *name;
        std::initializer_list<uint32_t> privatePorts, uplinkPorts;
        GT_STATUS status;
        int32_t result;
        size_t calls;
    };
    const caseT cases[] = {
        {"GT_FAIL", {1}, {3}, GT_FAIL, -197, 1},
        {"GT_NOT_SUPPORTED", {1}, {3}, GT_NOT_SUPPORTED, -197, 1},
        {"bad parameter", {1}, {3}, GT_BAD_PARAM, -200, 1},
        {"no private ports", {}, {3}, GT_OK, -200, 0},
        {"no uplink", {1}, {}, GT_OK, -195, 0},
        {"the uplink among the private ports", {1, 3, 4}, {3}, GT_OK, -195, 1},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        SwitchKitCallFaultsClear();
        if (c.status != GT_OK)
            SwitchKitCallFaultSet("corePrvEdgeVlanPortEnable", c.status);
        SwitchKitCallLogClear();
        const switchPortMapT privateMap = Map(0, c.privatePorts);
        const switchPortMapT uplinkMap = Map(0, c.uplinkPorts);
        EXPECT_EQ(Slots().vlanPrivateSetPorts(Instance(0), &privateMap, &uplinkMap, 1), c.result);
        EXPECT_EQ(Calls("corePrvEdgeVlanPortEnable").size(), c.calls);
    }
    const switchPortMapT map = Map(0, {1});
    EXPECT_EQ(Slots().vlanPrivateSetPorts(nullptr, &map, &map, 1), -195);
    EXPECT_EQ(Slots().vlanPrivateSetPorts(Instance(0), nullptr, &map, 1), -195);
}

TEST_F(SwmxVlanPrivate, NestedModeEtherTypeAndRoles)
{
    struct caseT {
        const char *call;
        GT_STATUS status;
        int32_t result;
    };
    // The nested mode and role answer -300 for the kit's hardware refusal; the ether type for a bad parameter.
    const caseT mode[] = {{nullptr, GT_OK, 0}, {"coreNestedVlanEnable", GT_HW_ERROR, -300},
                          {"coreNestedVlanEnable", GT_FAIL, -200}};
    for (const caseT &c : mode) {
        SwitchKitCallFaultsClear();
        if (c.call != nullptr)
            SwitchKitCallFaultSet(c.call, c.status);
        EXPECT_EQ(Slots().vlanNestedEnable(Instance(0), 1), c.result);
    }
    SwitchKitCallFaultsClear();
    Dyn(1).devInitialised = 0;
    SwitchKitCallLogClear();
    EXPECT_EQ(Slots().vlanNestedEnable(Instance(1), 1), 2);
    EXPECT_TRUE(SwitchKitCallNamesGet().empty());
    EXPECT_EQ(Slots().vlanNestedEnable(nullptr, 1), -195);

    ASSERT_EQ(Slots().vlanSetEtherType(Instance(0), 0x88A8), 0);
    ASSERT_EQ(Calls("coreTagEtherTypeSet").size(), 1u);
    EXPECT_EQ(Calls("coreTagEtherTypeSet")[0].args, (std::vector<uint32_t>{Dyn(0).devNum, 2, 0x88A8, 4094}));
    EXPECT_EQ(Slots().vlanSetEtherType(Instance(0), 0x10000), -300) << "the kit's bad parameter";
    SwitchKitCallFaultSet("coreTagEtherTypeSet", GT_FAIL);
    EXPECT_EQ(Slots().vlanSetEtherType(Instance(0), 0x88A8), -200);
    SwitchKitCallFaultsClear();

    SwitchKitCallLogClear();
    EXPECT_EQ(Slots().vlanAddNestedPort(Instance(0), Port(0, 4), 1), 0);
    EXPECT_EQ(Calls("coreNestedVlanPortRoleSet")[0].args, (std::vector<uint32_t>{Word(0, 4), 1}));
    EXPECT_EQ(Slots().vlanAddNestedPort(Instance(0), Port(0, 4), 2), -200);
    Extended();
    Console();
    EXPECT_EQ(Slots().vlanAddNestedPort(Instance(0), Port(1, 4), 1), 2);
    EXPECT_EQ(Console(), "") << "a port of another instance: no trace";
    SwitchKitCallFaultSet("coreNestedVlanPortRoleSet", GT_HW_ERROR);
    EXPECT_EQ(Slots().vlanAddNestedPort(Instance(0), Port(0, 4), 1), -300);
    SwitchKitCallFaultsClear();

    const auto device = static_cast<uint8_t>(Dyn(0).devNum);
    const uint32_t control = SwitchKitRegAddr().ports[4].portControl;
    ASSERT_EQ(hwPpSetRegField(device, control, 23, 3, 0x7), GT_OK);
    EXPECT_EQ(Slots().vlanDeleteNestedPort(Instance(0), Port(0, 4)), 0);
    uint32_t value = 0;
    ASSERT_EQ(hwPpReadRegister(device, control, &value), GT_OK);
    EXPECT_EQ(value >> 23 & 0x7, 0x2u) << "bits 23 and 25 cleared, 24 kept";
    EXPECT_EQ(Slots().vlanDeleteNestedPort(nullptr, Port(0, 4)), -195);
}

}  // namespace
