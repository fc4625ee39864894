// Layer-2 multicast groups through slots 98-100 over the kit model: a new
// group's VIDX and the stream it replicates, an update that keeps the
// count, a trunk member bringing its trunk, the CPU as member, the
// capacity, and the delete's count that never wraps.
#include <algorithm>
#include <utility>
#include <vector>

#include "ipgigmp.h"
#include "switchkit_ip_frames.h"
#include "switchkit_mcgroup.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"
#include "swmx_ip4_unit.h"
#include "swmxl2mc.h"
#include "switrunk.h"
#include "vlan.h"

namespace {

constexpr uint8_t GROUP[6] = {0x01, 0x00, 0x5E, 0x01, 0x01, 0x01};
constexpr uint8_t GROUP6[6] = {0x33, 0x33, 0x00, 0x00, 0x01, 0x05};

class SwmxL2McGroup : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        for (uint32_t index = 0; index < 2; ++index) {
            ASSERT_EQ(swmxL2MCDeviceInitialise(&Dyn(index)), 0);
            Dyn(index).l2VidxCapacity = 8;
        }
        // VLAN 1 = ports 1 to 4 of instance 0.
        const uint32_t ports[] = {Word(0, 1), Word(0, 2), Word(0, 3), Word(0, 4)};
        ASSERT_EQ(gvlnSetVlanPorts(1, ports, 4, nullptr, 1), GT_OK);
        for (uint32_t k = 1; k <= 4; ++k)
            ASSERT_EQ(gvlnSetPvid(Word(0, k), 1), GT_OK);
    }
    void TearDown() override
    {
        igmpRunning_g = 0;
        SwitchKitMcGroupsClear();
        swmxIp4Test::TearDown();
    }
    int32_t Add(const uint8_t *mac, std::initializer_list<uint32_t> members, uint32_t instance = 0)
    {
        switchPortMapT map{};
        for (uint32_t k : members)
            switchPortMapAddPort(&map, Instance(instance)->absPort[k]);
        return swmxL2MulticastAdd(Instance(instance), mac, 1, &map, &switchPortMapEmpty_g);
    }
    static uint16_t Vidx(const uint8_t *mac)
    {
        uint16_t vidx = 0;
        switchKitMcMacT key{};
        std::copy(mac, mac + 6, key.begin());
        return gmcGetVidxGroup(key, 1, &vidx) == GT_OK ? vidx : 0;
    }
    static std::vector<uint32_t> Egress(const uint8_t *mac, bool *cpu = nullptr)
    {
        std::vector<uint32_t> ports;
        bool member = false;
        SwitchKitVidxGet(Vidx(mac), &ports, &member);
        if (cpu != nullptr)
            *cpu = member;
        std::sort(ports.begin(), ports.end());
        return ports;
    }
    // The device ports a frame to the group from port 1 leaves by.
    std::vector<uint32_t> Stream()
    {
        const auto device = static_cast<uint8_t>(Dyn(0).devNum);
        SwitchKitTestPortsCapture(device);
        SwitchKitTestFramesTake();
        const std::vector<uint8_t> frame =
            UdpFrame(macT{GROUP[0], GROUP[1], GROUP[2], GROUP[3], GROUP[4], GROUP[5]}, Station(1),
                     ipFlowT{Ip4(198, 18, 1, 10), Ip4(239, 1, 1, 1)});
        EXPECT_EQ(SwitchKitPortFrameIn(device, Port(0, 1)->portOnDevice, frame.data(), uint32_t(frame.size())), GT_OK);
        SwitchKitTestStep();
        std::vector<uint32_t> ports;
        for (const switchKitTestFrameT &out : SwitchKitTestFramesTake())
            ports.push_back(out.port);
        std::sort(ports.begin(), ports.end());
        return ports;
    }
};

TEST_F(SwmxL2McGroup, ANewGroupReplicatesToItsMembersAndAnUpdateKeepsTheCount)
{
    ASSERT_EQ(Add(GROUP, {2, 3}), 0);
    EXPECT_GE(Vidx(GROUP), 0x1000);
    EXPECT_EQ(Dyn(0).l2VidxInUse, 1U);
    EXPECT_EQ(Egress(GROUP), (std::vector<uint32_t>{Word(0, 2), Word(0, 3)}));
    EXPECT_EQ(Stream(), (std::vector<uint32_t>{2, 3})) << "h2 and h3, not h4";

    switchL2McEntryT entry{};
    ASSERT_EQ(swmxL2MulticastSearch(Instance(0), GROUP, 1, &entry), 0);
    EXPECT_EQ(entry.word[3], 1U << 2 | 1U << 3) << "the shadow answers the members";
    EXPECT_EQ(entry.word[6], 0U);

    ASSERT_EQ(Add(GROUP, {2}), 0);
    EXPECT_EQ(Dyn(0).l2VidxInUse, 1U) << "an update is not a new group";
    EXPECT_EQ(Stream(), (std::vector<uint32_t>{2}));

    // Instance 1 joins its port 5: the group keeps instance 0's member.
    ASSERT_EQ(Add(GROUP, {5}, 1), 0);
    EXPECT_EQ(Egress(GROUP), (std::vector<uint32_t>{Word(0, 2), Word(1, 5)}));
    EXPECT_EQ(Dyn(0).l2VidxInUse + Dyn(1).l2VidxInUse, 1U);
}

TEST_F(SwmxL2McGroup, ATrunkMemberBringsItsTrunkIntoTheGroupAndTheShadow)
{
    switchTrunkT trunk{};
    for (uint32_t k : {4U, 6U}) {
        Port(0, k)->trunkMember = 1;
        switchPortMapAddPort(&trunk.memberMap, P(k));
    }
    switchTrunkList_g = utlListCreate(2, nullptr, nullptr);
    utlListAddTail(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk));
    ASSERT_EQ(Add(GROUP, {2, 4}), 0);
    EXPECT_EQ(Egress(GROUP), (std::vector<uint32_t>{Word(0, 2), Word(0, 4), Word(0, 6)}));
    switchL2McEntryT entry{};
    ASSERT_EQ(swmxL2MulticastSearch(Instance(0), GROUP, 1, &entry), 0);
    EXPECT_EQ(entry.word[3], 1U << 2 | 1U << 4 | 1U << 6);
    utlListDestroy(switchTrunkList_g);
    switchTrunkList_g = nullptr;
}

TEST_F(SwmxL2McGroup, TheCpuIsAMemberWhileIgmpRunsOrForAnIpv6GroupWithTheDesignatedPort)
{
    bool cpu = true;
    ASSERT_EQ(Add(GROUP, {2}), 0);
    Egress(GROUP, &cpu);
    EXPECT_FALSE(cpu);
    switchPortMapT map{};
    switchPortMapAddPort(&map, P(2));
    map.word[0] |= 1U << (Instance(0)->cpuDevPort - 32);
    ASSERT_EQ(swmxL2MulticastAdd(Instance(0), GROUP6, 1, &map, &switchPortMapEmpty_g), 0);
    Egress(GROUP6, &cpu);
    EXPECT_TRUE(cpu) << "IGMP is off";
    EXPECT_EQ(Egress(GROUP6), (std::vector<uint32_t>{Word(0, 2)})) << "the designated port is no egress port";

    igmpRunning_g = 1;
    ASSERT_EQ(Add(GROUP, {2}), 0);
    Egress(GROUP, &cpu);
    EXPECT_TRUE(cpu);
    switchL2McEntryT entry{};
    ASSERT_EQ(swmxL2MulticastSearch(Instance(0), GROUP, 1, &entry), 0);
    EXPECT_EQ(entry.word[6], 1U);
}

TEST_F(SwmxL2McGroup, AtCapacityOnlyUpdatesSucceed)
{
    Dyn(0).l2VidxCapacity = 1;
    ASSERT_EQ(Add(GROUP, {2}), 0);
    Extended();
    EXPECT_EQ(Add(GROUP6, {3}), -200);
    EXPECT_NE(Console().find("swmxL2MulticastAdd [0] - no VIDX spare"), std::string::npos);
    EXPECT_EQ(Vidx(GROUP6), 0);
    EXPECT_EQ(Add(GROUP, {2, 3}), 0) << "an update needs no spare VIDX";
    EXPECT_NE(Console().find("... swmxL2MulticastAdd   map=00000000:0000000c"), std::string::npos);
    // The rule reads the first instance's record: instance 1 is refused too.
    EXPECT_EQ(Add(GROUP6, {3}, 1), -200);

    SwitchKitCallFaultOnce("gmcSetVidxEgress", GT_FAIL, 0);
    EXPECT_EQ(Add(GROUP, {4}), -200);
    switchL2McEntryT entry{};
    ASSERT_EQ(swmxL2MulticastSearch(Instance(0), GROUP, 1, &entry), 0);
    EXPECT_EQ(entry.word[3], 1U << 2 | 1U << 3) << "a refused change leaves the shadow";
}

TEST_F(SwmxL2McGroup, DeletesAndSearches)
{
    EXPECT_EQ(swmxL2MulticastAdd(nullptr, GROUP, 1, &switchPortMapEmpty_g, &switchPortMapEmpty_g), -195);
    EXPECT_EQ(swmxL2MulticastDelete(nullptr, GROUP, 1), -195);
    EXPECT_EQ(swmxL2MulticastSearch(nullptr, GROUP, 1, nullptr), -195);

    EXPECT_EQ(swmxL2MulticastDelete(Instance(0), GROUP, 1), 0) << "no such group";
    EXPECT_EQ(swmxL2MulticastSearch(Instance(0), GROUP, 1, nullptr), 1);
    ASSERT_EQ(Add(GROUP, {2}), 0);
    EXPECT_EQ(swmxL2MulticastSearch(Instance(0), GROUP, 1, nullptr), 0) << "found, nothing written";

    Dyn(0).devInitialised = 0;
    EXPECT_EQ(swmxL2MulticastDelete(Instance(0), GROUP, 1), 2);
    EXPECT_NE(Vidx(GROUP), 0) << "nothing done before device initialisation";
    Dyn(0).devInitialised = 1;

    const uint16_t vidx = Vidx(GROUP);
    ASSERT_EQ(swmxL2MulticastDelete(Instance(0), GROUP, 1), 0);
    EXPECT_EQ(Dyn(0).l2VidxInUse, 0U);
    EXPECT_EQ(Vidx(GROUP), 0);
    EXPECT_EQ(Dyn(0).vidxPortMapShadow[vidx - 0x1000][1], 0U) << "the shadow slot is cleared";
    EXPECT_EQ(swmxL2MulticastDelete(Instance(0), GROUP, 1), 0) << "gone already";
    EXPECT_EQ(Dyn(0).l2VidxInUse, 0U);

    // A group counted on instance 0, its last member gone, deleted through
    // instance 1: the count of instance 1 is 0 and stays 0 rather than
    // wrapping.
    ASSERT_EQ(Add(GROUP, {2}), 0);
    ASSERT_EQ(Add(GROUP, {}), 0);
    Extended();
    EXPECT_EQ(swmxL2MulticastDelete(Instance(1), GROUP, 1), 0);
    EXPECT_NE(Console().find("VIDX database error"), std::string::npos);
    EXPECT_EQ(Dyn(1).l2VidxInUse, 0U);
    EXPECT_EQ(Add(GROUP, {2}, 1), 0) << "new groups are still taken";

    // The kit holds a new group but cannot say where: it is counted all
    // the same, so that its delete does not find the count at 0.
    ASSERT_EQ(swmxL2MulticastDelete(Instance(1), GROUP, 1), 0);
    EXPECT_EQ(Dyn(1).l2VidxInUse, 0U);
    const uint32_t counted = Dyn(0).l2VidxInUse;
    SwitchKitCallFaultOnce("gmcGetVidxGroup", GT_FAIL, 1);
    ASSERT_EQ(Add(GROUP, {3}), 0);
    EXPECT_EQ(Dyn(0).l2VidxInUse, counted + 1);
    EXPECT_EQ(Dyn(0).vidxPortMapShadow[Vidx(GROUP) - 0x1000][1], 0U) << "no shadow without the index";
    ASSERT_EQ(swmxL2MulticastDelete(Instance(0), GROUP, 1), 0);
    EXPECT_EQ(Dyn(0).l2VidxInUse, counted);
    ASSERT_EQ(Add(GROUP, {2}, 1), 0);

    SwitchKitCallFaultOnce("gmcDelMcGroupEntry", GT_FAIL, 0);
    EXPECT_EQ(swmxL2MulticastDelete(Instance(1), GROUP, 1), -200);
    EXPECT_NE(Vidx(GROUP), 0);
}

// Two instances' members in the kit's one group: a delete through one
// takes out only its members; the group goes with the last of them.
TEST_F(SwmxL2McGroup, ADeleteKeepsTheMembersOfTheOtherInstance)
{
    ASSERT_EQ(Add(GROUP, {2}), 0);
    ASSERT_EQ(Add(GROUP, {5}, 1), 0);
    const uint16_t vidx = Vidx(GROUP);
    ASSERT_EQ(swmxL2MulticastDelete(Instance(1), GROUP, 1), 0);
    EXPECT_EQ(Vidx(GROUP), vidx);
    EXPECT_EQ(Egress(GROUP), (std::vector<uint32_t>{Word(0, 2)}));
    EXPECT_EQ(Stream(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(Dyn(1).vidxPortMapShadow[vidx - 0x1000][1], 0U);
    EXPECT_EQ(Dyn(0).l2VidxInUse + Dyn(1).l2VidxInUse, 1U) << "still one group";

    ASSERT_EQ(swmxL2MulticastDelete(Instance(0), GROUP, 1), 0);
    EXPECT_EQ(Vidx(GROUP), 0);
    EXPECT_EQ(Dyn(0).l2VidxInUse + Dyn(1).l2VidxInUse, 0U);
}

TEST_F(SwmxL2McGroup, AGroupOnTheVlansFloodEntryIsReadFromTheChip)
{
    switchKitMcMacT key{};
    std::copy(GROUP, GROUP + 6, key.begin());
    ASSERT_EQ(SwitchKitMcGroupFloodSet(key, 1), GT_OK);
    // The VLAN layer's VLAN 1 sends ports 2 and 3 untagged.
    vlanRecordT vlan{};
    for (uint32_t k : {2U, 3U})
        switchPortMapAddPort(&vlan.untaggedPorts, P(k));
    vlanRecordT *saved = std::exchange(vlanTable_g[1], &vlan);
    switchL2McEntryT entry{};
    const int32_t found = swmxL2MulticastSearch(Instance(0), GROUP, 1, &entry);
    vlanTable_g[1] = saved;
    ASSERT_EQ(found, 0);
    EXPECT_EQ(entry.word[3], 0x1EU) << "ports 1 to 4, the VLAN's flood entry";
    EXPECT_EQ(entry.word[5], 1U << 2 | 1U << 3) << "those the VLAN sends untagged";
    EXPECT_EQ(entry.word[6], 1U) << "the CPU floods with them";
    EXPECT_EQ(swmxL2MulticastSearch(Instance(0), GROUP, 1, nullptr), 0);
}

}  // namespace
