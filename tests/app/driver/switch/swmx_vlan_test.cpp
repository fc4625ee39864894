// VLANs through the driver table over the kit model: what create, destroy
// and the port-map write program, what the data path then does with the
// VLAN's frames, and the refusals.
#include <cstring>

#include "swiportvlan.h"
#include "swmx_vlan_unit.h"
#include "switchkit_log.h"

namespace {

using SwmxVlan = swmxVlanTest;

constexpr macT SWITCH_MAC = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

uint32_t Exists(uint16_t vid)
{
    uint32_t exists = 9;
    EXPECT_EQ(gvlnVlanExists(vid, &exists), GT_OK);
    return exists;
}

// The port codes a VLAN-entry write handed over.
std::vector<uint8_t> Codes(const switchKitCallT &call)
{
    return call.record;
}

TEST_F(SwmxVlan, CreateMakesTheEntryTheKitVlanAndTheCpuAddress)
{
    Extended();
    const vlanKeyT key = Key(10, "ten");
    ASSERT_EQ(Slots().vlanCreate(Instance(0), &key, VLAN_TYPE_MULTIPLE, 0), 0);
    const swmxVlanEntryT &entry = Dyn(0).vlanTable[10];
    EXPECT_EQ(entry.valid, 1);
    EXPECT_EQ(entry.memberCount, 0);
    EXPECT_EQ(entry.vlanType, VLAN_TYPE_MULTIPLE);
    EXPECT_EQ(entry.kitFlags.noMembers, 1);
    EXPECT_EQ(entry.kitFlags.cpuMember, 1);
    EXPECT_EQ(LayerCalls(), (std::vector<std::string>{"list ten 4", "list ten 3"}));
    EXPECT_EQ(Exists(10), 1u);
    const auto ports = Calls("gvlnSetVlanPorts");
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].args, (std::vector<uint32_t>{10, 0, 1})) << "no ports, the CPU a member";
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    ASSERT_TRUE(SwitchKitTestFdbRead(10, SWITCH_MAC, &words, &index)) << "the switch MAC on VID 10";
    const auto added = Calls("gfdbAddMacEntry");
    ASSERT_EQ(added.size(), 1u);
    gtMacEntryT mac{};
    ASSERT_EQ(added[0].record.size(), sizeof(mac));
    std::memcpy(&mac, added[0].record.data(), sizeof(mac));
    EXPECT_EQ(mac.destination, Word(0, SWMX_CPU_PORT));
    EXPECT_EQ(mac.vid, 10);
    EXPECT_EQ(mac.daCommand, 0u);
    EXPECT_EQ(mac.daRoute, 0u);
    EXPECT_EQ(added[0].args.back(), 1u) << "static";
    EXPECT_NE(Console().find("created VLAN:ten type:5"), std::string::npos);

    layerCalls_().clear();
    const vlanKeyT port = Key(11);
    ASSERT_EQ(Slots().vlanCreate(Instance(0), &port, VLAN_TYPE_PORT, 0), 0);
    EXPECT_TRUE(LayerCalls().empty()) << "a port-based VLAN has no rule lists";
}

TEST_F(SwmxVlan, CreateRefusalsAndFailures)
{
    struct caseT {
        const char *name;
        uint32_t type;
        uint32_t initialised;
        const char *fault;
        GT_STATUS status;
        int32_t result;
        uint8_t valid;
        std::vector<std::string> calls;
    };
    const caseT cases[] = {
        {"protocol-based", VLAN_TYPE_PROTOCOL, 1, nullptr, GT_OK, -450, 0, {}},
        {"subnet-based", VLAN_TYPE_SUBNET, 1, nullptr, GT_OK, -450, 0, {}},
        {"device not up", VLAN_TYPE_PORT, 0, nullptr, GT_OK, 0, 1, {}},
        {"no room", VLAN_TYPE_PORT, 1, "gfdbAddMacEntry", GT_NO_RESOURCE, -298, 1,
         {"gvlnSetVlanPorts", "gfdbAddMacEntry"}},
        {"MAC refused", VLAN_TYPE_PORT, 1, "gfdbAddMacEntry", GT_FAIL, -300, 1,
         {"gvlnSetVlanPorts", "gfdbAddMacEntry"}},
        {"VLAN refused", VLAN_TYPE_PORT, 1, "gvlnSetVlanPorts", GT_FAIL, -300, 1, {"gvlnSetVlanPorts"}},
    };
    Extended();
    uint32_t vid = 20;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        Dyn(0).devInitialised = c.initialised;
        SwitchKitCallFaultsClear();
        if (c.fault != nullptr)
            SwitchKitCallFaultSet(c.fault, c.status);
        SwitchKitCallLogClear();
        Console();
        const vlanKeyT key = Key(++vid);
        EXPECT_EQ(Slots().vlanCreate(Instance(0), &key, c.type, 0), c.result);
        EXPECT_EQ(Dyn(0).vlanTable[vid].valid, c.valid);
        std::vector<std::string> names;
        for (const std::string &name : SwitchKitCallNamesGet())
            if (name != "gfdbGetControlledLearning")
                names.push_back(name);
        EXPECT_EQ(names, c.calls);
        if (c.result == -450)
            EXPECT_NE(Console().find("swmxVlanCreate [0] VID:" + std::to_string(vid) + " Incompatible types"),
                      std::string::npos);
    }
    const vlanKeyT key = Key(30);
    EXPECT_EQ(Slots().vlanCreate(nullptr, &key, 0, 0), -195);
    Instance(1)->dev->mxDynPt = nullptr;
    EXPECT_EQ(Slots().vlanCreate(Instance(1), &key, 0, 0), -198);
    Instance(1)->dev->mxDynPt = &Dyn(1);
}

TEST_F(SwmxVlan, PortMapWritesCodesCountsAndBindsTheSpanningTree)
{
    const vlanKeyT key = Key(10);
    ASSERT_EQ(Slots().vlanCreate(Instance(0), &key, VLAN_TYPE_PORT, 0), 0);
    ASSERT_EQ(gstpSetMode(1, 256), GT_OK);
    ASSERT_EQ(coreSetVlanStpId(10, 5), GT_OK);
    SwitchKitCallLogClear();
    // Device ports 1 and 2 untagged, 3 tagged and 1 in both maps.
    const switchPortMapT untagged = Map(0, {1, 2});
    const switchPortMapT tagged = Map(0, {1, 3});
    ASSERT_EQ(Slots().vlanSetPortMap(Instance(0), &key, &untagged, &tagged), 0);
    const swmxVlanEntryT &entry = Dyn(0).vlanTable[10];
    EXPECT_EQ(entry.memberCount, 3);
    EXPECT_EQ(entry.kitFlags.noMembers, 0);
    const auto writes = Calls("coreVlanEntryWrite");
    ASSERT_EQ(writes.size(), 1u);
    std::vector<uint8_t> codes(16, 0);
    codes[0] = 1 << 2 | 1 << 4 | 3 << 6;
    EXPECT_EQ(Codes(writes[0]), codes);
    EXPECT_EQ(writes[0].args[1], Dyn(0).devNum);
    const auto stp = Calls("coreSetVlanStpId");
    ASSERT_EQ(stp.size(), 1u);
    EXPECT_EQ(stp[0].args, (std::vector<uint32_t>{10, 5})) << "bound again to the instance it has";
    EXPECT_EQ(swmxWorkFlags_g & 1u, 1u) << "the mirror tag mode is recomputed";
    std::array<uint32_t, 8> words = SwitchKitTestVlanRead(static_cast<uint8_t>(Dyn(0).devNum), 10);
    EXPECT_NE(words[0] & SWITCHKIT_VLAN_VALID, 0u);

    SwitchKitCallLogClear();
    const switchPortMapT none{};
    ASSERT_EQ(Slots().vlanSetPortMap(Instance(0), &key, &none, &none), 0);
    EXPECT_EQ(entry.memberCount, 0);
    EXPECT_EQ(entry.kitFlags.noMembers, 1);
    ASSERT_EQ(Calls("coreVlanEntryWrite").size(), 1u) << "an empty VLAN is still written";
    EXPECT_EQ(Codes(Calls("coreVlanEntryWrite")[0]), std::vector<uint8_t>(16, 0));

    const vlanKeyT never = Key(12);
    Extended();
    EXPECT_EQ(Slots().vlanSetPortMap(Instance(0), &never, &none, &none), -450);
    EXPECT_NE(Console().find("VID:12 vlan not valid"), std::string::npos);
    EXPECT_EQ(Slots().vlanSetPortMap(nullptr, &key, &none, &none), -195);
}

TEST_F(SwmxVlan, DestroyTakesTheVlanOutOfTheHardware)
{
    VlanMake(10, {1, 2}, {3});
    const macT learnt = STATION_A;
    gtMacEntryT mac{};
    std::copy(learnt.begin(), learnt.end(), mac.macAddr);
    mac.destination = Word(0, 1);
    mac.vid = 10;
    ASSERT_EQ(gfdbAddMacEntry(&mac, 0), GT_OK);
    const vlanKeyT key = Key(10);
    ASSERT_EQ(Slots().vlanDestroy(Instance(0), &key, VLAN_TYPE_MULTIPLE), 0);
    EXPECT_EQ(Dyn(0).vlanTable[10].valid, 0);
    EXPECT_EQ(Dyn(0).vlanTable[10].memberCount, 0);
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    EXPECT_FALSE(SwitchKitTestFdbRead(10, SWITCH_MAC, &words, &index)) << "the switch MAC entry";
    EXPECT_FALSE(SwitchKitTestFdbRead(10, learnt, &words, &index)) << "addresses learnt in the VLAN";
    EXPECT_EQ(Exists(10), 0u);
    const switchPortMapT none{};
    Extended();
    EXPECT_EQ(Slots().vlanSetPortMap(Instance(0), &key, &none, &none), -450);
    EXPECT_EQ(Slots().vlanDestroy(Instance(0), &key, VLAN_TYPE_MULTIPLE), -450);
    EXPECT_NE(Console().find("swmxVlanDestroy [0] VID:10 vlan not valid"), std::string::npos);
    EXPECT_EQ(Slots().vlanDestroy(Instance(0), &key, VLAN_TYPE_PROTOCOL), -450);
    EXPECT_EQ(Slots().vlanDestroy(nullptr, &key, 0), -195);
}

TEST_F(SwmxVlan, LimitsAndStubs)
{
    Extended();
    EXPECT_EQ(Slots().vlanGetMaxNumVlans(Instance(0)), 4094);
    EXPECT_EQ(Slots().vlanGetHighestVlanId(Instance(1)), 4094);
    EXPECT_EQ(Slots().vlanPortSetTagging(Instance(0), 10, 0, 0), 0);
    EXPECT_EQ(Slots().vlanGetBitmaps(Instance(0), 10), 0);
    const std::string out = Console();
    EXPECT_NE(out.find("swmxVlanPortSetTagging stub was invoked"), std::string::npos);
    EXPECT_NE(out.find("swmxVlanGetBitmaps stub was invoked"), std::string::npos);
    EXPECT_EQ(Slots().vlanGetMaxNumVlans(nullptr), -195);
    EXPECT_EQ(Slots().vlanGetHighestVlanId(nullptr), -195);
    EXPECT_EQ(Slots().vlanPortSetTagging(nullptr, 10, 0, 0), -195);
    EXPECT_EQ(Slots().vlanGetBitmaps(nullptr, 10), -195);
}

TEST_F(SwmxVlan, FramesFollowTheVlan)
{
    DataPathUp();
    VlanMake(10, {1, 2}, {3});
    vlanAssocPortT data{nullptr, 7};
    switchPortMapT members = Map(0, {1, 2});
    data.portMap = &members;
    const vlanAssocT rule{VLAN_TYPE_PORT, &data};
    const vlanKeyT key = Key(10);
    ASSERT_EQ(Slots().vlanAddAssoc(Instance(0), &key, &rule), 0);
    const uint8_t d = static_cast<uint8_t>(Dyn(0).devNum);
    ASSERT_EQ(d, 0) << "the frames go in on device 0";

    auto out = In(1, EthFrame(BROADCAST, STATION_A));
    EXPECT_EQ(Ports(out), (std::set<uint32_t>{2, 3})) << "port 4 stays in VLAN 1";
    for (const switchKitTestFrameT &f : out)
        EXPECT_EQ(TagOf(f), f.port == 3 ? 10 : -1) << "port " << int(f.port);
    const auto flooded = SwitchKitTestCpuFramesTake();
    ASSERT_EQ(flooded.size(), 1u) << "the CPU is a member";
    EXPECT_EQ(flooded[0].frame.vid, 10);

    out = In(1, EthFrame(SWITCH_MAC, STATION_A));
    EXPECT_TRUE(out.empty()) << "the switch's own address is not flooded";
    const auto cpu = SwitchKitTestCpuFramesTake();
    ASSERT_EQ(cpu.size(), 1u);
    EXPECT_EQ(cpu[0].frame.vid, 10);

    ASSERT_EQ(Slots().vlanDestroy(Instance(0), &key, VLAN_TYPE_MULTIPLE), 0);
    out = In(3, EthFrame(STATION_A, STATION_B, ETHERTYPE_TEST, 10));
    EXPECT_TRUE(out.empty()) << "a VID 10 frame after the destroy";
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty());
}

TEST_F(SwmxVlan, IngressFilteringReachesTheKitPortItIsSetOn)
{
    const switchPortT *port = Port(0, 3);
    SwitchKitCallLogClear();
    switchPortSetIngressFilter(port->absPort, 1, 0, 0);
    uint32_t calls = 0;
    for (const switchKitCallT &call : SwitchKitCallLogGet()) {
        if (call.name != "gvlnSetPortIngressFiltering")
            continue;
        ++calls;
        EXPECT_EQ(call.args[0], swmxPortWord(&Dyn(0), 3));
        EXPECT_EQ(call.args[1], 1u);
    }
    EXPECT_EQ(calls, 1u);

    using filterFnT = int32_t (*)(switchInstanceT *instance, uint32_t devicePort, uint32_t on);
    const auto slot = reinterpret_cast<filterFnT>(reinterpret_cast<void (*)()>(Slots().slots34[2]));
    EXPECT_EQ(slot(Instance(0), Instance(0)->portCount, 1), SWITCH_ERR_NO_PORT) << "beyond the device's ports";
}

}  // namespace
