// Layer-2 multicast groups in the data path: a group's (MAC, VID) reaches
// its VIDX ports and the CPU by its flag, deletes answer 13 the second
// time, and the flood and group entries read back where the displays
// look for them.
#include "switchkit_mcgroup.h"
#include "switchkit_tables.h"
#include "switchkit_trunk.h"

#include "switchkit_path_board.h"

namespace {

using SwitchKitGroups = SwitchKitBoard;

constexpr macT GROUP = {0x01, 0x00, 0x5E, 0x01, 0x02, 0x03};

// The two words of a group-entry layout table at an index.
std::array<uint32_t, 2> EntryAt(uint8_t device, uint32_t base, uint32_t size, uint32_t index)
{
    std::array<uint32_t, 2> words{};
    for (uint32_t w = 0; w < 2; w++) {
        EXPECT_TRUE(SwitchKitPathMemoryRead(device, base + index * size + 4 * w, &words[w]));
    }
    return words;
}

TEST_F(SwitchKitGroups, AGroupReachesItsPortsAndTheCpuByItsFlag)
{
    const uint32_t ports[] = {PortWord(0, 2), PortWord(1, 3)};
    ASSERT_EQ(gmcAddMcGroupEntry(GROUP, 1, ports, 2, 1), GT_OK);
    EXPECT_EQ(gmcAddMcGroupEntry(GROUP, 1, ports, 2, 1), GT_ALREADY_EXIST);
    uint16_t vidx = 0;
    ASSERT_EQ(gmcGetVidxGroup(GROUP, 1, &vidx), GT_OK);
    EXPECT_GE(vidx, SWITCHKIT_MC_VIDX_FIRST);

    In(0, 1, EthFrame(GROUP, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 2}, {1, 3}}));
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u);
    // A member sending to its own group: not back to itself.
    In(1, 3, EthFrame(GROUP, STATION_B));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 2}}));
    SwitchKitTestCpuFramesTake();

    // New egress without the CPU; a trunk in the list takes one copy.
    const uint32_t members[] = {PortWord(0, 4), PortWord(1, 5)};
    uint32_t trunk = 0;
    ASSERT_EQ(coreTrunkCreate(members, 2, members[0], &trunk), GT_OK);
    const uint32_t egress[] = {PortWord(0, 2), PortWord(0, 4), PortWord(1, 5)};
    ASSERT_EQ(gmcSetVidxEgress(egress, 3, 0, &vidx), GT_OK);
    uint32_t cpu = 9;
    ASSERT_EQ(gmcVidxCpuMemberGet(vidx, &cpu), GT_OK);
    EXPECT_EQ(cpu, 0u);
    In(0, 1, EthFrame(GROUP, STATION_A));
    portSetT out = OutPorts(SwitchKitTestFramesTake());
    EXPECT_TRUE(out == (portSetT{{0, 2}, {0, 4}}) || out == (portSetT{{0, 2}, {1, 5}}));
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty());

    // Deleted, the address is unregistered again: it floods the VLAN.
    EXPECT_EQ(gmcDelMcGroupEntry(GROUP, 1), GT_OK);
    EXPECT_EQ(gmcDelMcGroupEntry(GROUP, 1), GT_NO_MORE);
    EXPECT_EQ(gmcGetVidxGroup(GROUP, 1, &vidx), GT_NOT_FOUND);
    In(0, 1, EthFrame(GROUP, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()).size(), 2u * PORTS - 2);  // the trunk once
}

TEST_F(SwitchKitGroups, FloodAndGroupEntriesReadWhereTheDisplaysLook)
{
    // A device with ports past 28, whose bits are in the second word.
    ASSERT_EQ(SwitchKitPathDeviceCreate(2, 48), GT_OK);
    kitTablesInfoT info{};
    ASSERT_EQ(coreTablesInfoGet(0, &info), GT_OK);
    EXPECT_EQ(info.vlanFirstIndex, SWITCHKIT_HIGHEST_VID + 1);
    EXPECT_EQ(coreTablesInfoGet(9, &info), GT_BAD_PARAM);

    // The display's index of VID 1's entry: first + VIDX - (highest VID + 1).
    uint32_t index = (info.vlanFirstIndex + 1 - (SWITCHKIT_HIGHEST_VID + 1)) & 0xFFFF;
    EXPECT_EQ(EntryAt(0, info.vlanBase, info.vlanEntrySize, index),
              (std::array<uint32_t, 2>{0xFFF1u, 0u}));  // the CPU and ports 0-11
    EXPECT_EQ(EntryAt(0, info.vlanBase, info.vlanEntrySize, index + 1), (std::array<uint32_t, 2>{0u, 0u}));

    uint16_t vidx = 0;
    const uint32_t ports[] = {PortWord(0, 2), PortWord(2, 27), PortWord(2, 28), PortWord(2, 40)};
    ASSERT_EQ(gmcSetVidxEgress(ports, 4, 1, &vidx), GT_OK);
    ASSERT_GE(vidx, SWITCHKIT_MC_VIDX_FIRST);
    uint32_t group = vidx - SWITCHKIT_MC_VIDX_FIRST;
    ASSERT_LT(group, info.mcGroupEntries);
    struct caseT {
        uint8_t device;
        std::array<uint32_t, 2> words;
    };
    for (const caseT &c : {caseT{0, {1u | 1u << 6, 0u}}, caseT{2, {1u | 1u << 31, 1u | 1u << 12}}, caseT{1, {1u, 0u}}}) {
        EXPECT_EQ(EntryAt(c.device, info.mcGroupBase, info.mcGroupEntrySize, group), c.words) << int(c.device);
    }
    ASSERT_EQ(gmcDelVidx(vidx), GT_OK);
    EXPECT_EQ(gmcDelVidx(vidx), GT_NOT_FOUND);
    EXPECT_EQ(EntryAt(0, info.mcGroupBase, info.mcGroupEntrySize, group), (std::array<uint32_t, 2>{0u, 0u}));
}

}  // namespace
