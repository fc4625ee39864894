// The VLAN table in the layout the chip displays decode, and the kit's
// VLAN, spanning-tree group and port-table calls.
#include "switchkit_path_board.h"

namespace {

using SwitchKitVlan = SwitchKitBoard;

std::array<uint32_t, 2> EntryWords(uint8_t device, uint16_t vid)
{
    std::array<uint32_t, 2> words{};
    for (uint32_t w = 0; w < 2; w++) {
        EXPECT_TRUE(SwitchKitPathMemoryRead(device, SWITCHKIT_VLAN_BASE + 32 * vid + 4 * w, &words[w]));
    }
    return words;
}

TEST_F(SwitchKitVlan, EntriesReadBackInTheTableLayout)
{
    // Port 1 untagged, port 11 tagged on device 0; port 0 on device 1; CPU.
    uint32_t members[] = {PortWord(0, 1), PortWord(0, 11), PortWord(1, 0)};
    uint8_t tags[] = {0, 1, 0};
    ASSERT_EQ(gvlnSetVlanPorts(20, members, 3, tags, 1), GT_OK);
    ASSERT_EQ(coreSetVlanStpId(20, 7), GT_OK);
    uint32_t port1Member = 1u << (20 + 2);
    uint32_t port11Member = 1u << ((20 + 22) - 32);
    uint32_t port11Tagged = 1u << ((21 + 22) - 32);
    EXPECT_EQ(EntryWords(0, 20), (std::array<uint32_t, 2>{0x1u | 0x2 | 0x10 | 7u << 12 | port1Member,
                                                          port11Member | port11Tagged}));
    EXPECT_EQ(EntryWords(1, 20), (std::array<uint32_t, 2>{0x13u | 7u << 12 | 1u << 20, 0}));
    uint16_t stg = 0;
    ASSERT_EQ(coreGetVlanStpId(20, &stg), GT_OK);
    EXPECT_EQ(stg, 7);
    EXPECT_EQ(EntryWords(0, 21), (std::array<uint32_t, 2>{0, 0})) << "not created";
    uint32_t exists = 9;
    ASSERT_EQ(gvlnVlanExists(21, &exists), GT_OK);
    EXPECT_EQ(exists, 0u);
    EXPECT_EQ(coreGetVlanStpId(21, &stg), GT_NOT_FOUND);
    uint32_t word = 0;
    EXPECT_FALSE(SwitchKitPathMemoryRead(0, SWITCHKIT_VLAN_BASE + 32 * 4096, &word));

    // The entry write keeps the group and takes the codes and the CPU flag.
    std::array<uint8_t, 16> codes{};
    codes[0] = SWITCHKIT_PORT_CODE_TAGGED << 6;  // port 3 tagged
    gvlnKitFlagsT flags{0, 1, 0, 1};
    ASSERT_EQ(coreVlanEntryWrite(20, 0, codes.data(), &flags, 0), GT_OK);
    EXPECT_EQ(EntryWords(0, 20), (std::array<uint32_t, 2>{0x3u | 7u << 12 | 3u << 26, 0}));
    EXPECT_EQ(EntryWords(1, 20)[0] & (1u << 20), 1u << 20) << "the other device is untouched";
}

TEST_F(SwitchKitVlan, BadArgumentsAreRefused)
{
    std::array<uint8_t, 16> codes{};
    gvlnKitFlagsT flags{};
    codes[0] = 2;  // tagged but not a member
    EXPECT_EQ(coreVlanEntryWrite(1, 0, codes.data(), &flags, 0), GT_BAD_PARAM);
    codes[0] = 0;
    codes[3] = 1;  // port 12: the device has 12 ports
    EXPECT_EQ(coreVlanEntryWrite(1, 0, codes.data(), &flags, 0), GT_BAD_PARAM);
    EXPECT_EQ(coreVlanEntryWrite(1, 5, codes.data(), &flags, 0), GT_BAD_PARAM);
    uint32_t stray[] = {PortWord(0, 12)};
    EXPECT_EQ(gvlnSetVlanPorts(2, stray, 1, nullptr, 0), GT_BAD_PARAM);
    EXPECT_EQ(gvlnSetVlanPorts(0, nullptr, 0, nullptr, 0), GT_BAD_PARAM);
    EXPECT_EQ(gvlnSetVlanPorts(4095, nullptr, 0, nullptr, 0), GT_BAD_PARAM);
    ASSERT_EQ(gvlnSetVidRange(100), GT_OK);
    EXPECT_EQ(gvlnSetVlanPorts(100, nullptr, 0, nullptr, 0), GT_BAD_PARAM);
    EXPECT_EQ(gvlnSetVlanPorts(99, nullptr, 0, nullptr, 0), GT_OK);
    EXPECT_EQ(gvlnSetVidRange(4097), GT_BAD_PARAM);
    EXPECT_EQ(coreSetVlanStpId(1, 256), GT_BAD_PARAM);
    EXPECT_EQ(coreSetVlanStpId(50, 1), GT_NOT_FOUND);
    EXPECT_EQ(gstpSetMode(0, 2), GT_BAD_PARAM);
    EXPECT_EQ(gstpSetMode(1, 257), GT_BAD_PARAM);
    EXPECT_EQ(gstpSetPortState(PortWord(0, 1), 0, 5), GT_BAD_PARAM);
    EXPECT_EQ(gstpSetPortState(PortWord(2, 1), 0, 3), GT_BAD_PARAM);
    EXPECT_EQ(gvlnSetPvid(PortWord(0, 1), 4096), GT_BAD_PARAM);
    uint16_t vid = 0;
    uint8_t tc = 0;
    EXPECT_EQ(gvlnGetPortVidEntry(0, 1, 12, &vid, &tc), GT_BAD_PARAM);
}

TEST_F(SwitchKitVlan, TheLearningAttributeIsRefusedOnlyInControlledLearning)
{
    ASSERT_EQ(gvlnSetVlanAttribute(1, 0), GT_OK);
    In(0, 1, EthFrame(STATION_B, STATION_A));
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty()) << "the VLAN does not learn";
    ASSERT_EQ(gvlnSetVlanAttribute(1, 1), GT_OK);
    In(0, 1, EthFrame(STATION_B, STATION_A));
    EXPECT_EQ(SwitchKitTestAuMessagesTake().size(), 1u);
    ASSERT_EQ(gfdbSetControlledLearning(1), GT_OK);
    EXPECT_EQ(gvlnSetVlanAttribute(1, 1), GT_FAIL);
    EXPECT_EQ(gvlnSetVlanAttribute(1, 0), GT_OK);
}

TEST_F(SwitchKitVlan, EachVlanFollowsItsSpanningTreeGroup)
{
    uint32_t members[] = {PortWord(0, 1), PortWord(0, 2), PortWord(0, 3)};
    ASSERT_EQ(gvlnSetVlanPorts(40, members, 3, nullptr, 0), GT_OK);
    ASSERT_EQ(coreSetVlanStpId(40, 4), GT_OK);
    for (uint8_t p = 1; p <= 3; p++) {
        ASSERT_EQ(gstpSetPortState(PortWord(0, p), 4, GT_STP_FORWARDING), GT_OK);
    }
    ASSERT_EQ(gstpSetPortState(PortWord(0, 3), 4, GT_STP_BLOCKING), GT_OK);
    uint32_t state = 0;
    ASSERT_EQ(gstpGetPortState(PortWord(0, 3), 4, &state), GT_OK);
    EXPECT_EQ(state, GT_STP_BLOCKING);
    In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 40));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{0, 2}}));
    In(0, 1, EthFrame(BROADCAST, STATION_A, ETHERTYPE_TEST, 1));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), AllBut(0, 1)) << "group 0 still forwards";
}

TEST_F(SwitchKitVlan, PortTablesKeepWhatIsWritten)
{
    uint16_t pvid = 0;
    ASSERT_EQ(gvlnSetPvid(PortWord(1, 3), 33), GT_OK);
    ASSERT_EQ(gvlnGetPvid(1, 3, &pvid), GT_OK);
    EXPECT_EQ(pvid, 33);
    ASSERT_EQ(gvlnSetPortVidEntry(0, 2, 11, 300, 5), GT_OK);
    uint16_t vid = 0;
    uint8_t tc = 0;
    ASSERT_EQ(gvlnGetPortVidEntry(0, 2, 11, &vid, &tc), GT_OK);
    EXPECT_EQ(vid, 300);
    EXPECT_EQ(tc, 5);
    uint32_t type = 9;
    ASSERT_EQ(gprtGetPortType(PortWord(0, 2), &type), GT_OK);
    EXPECT_EQ(type, 1u);
}

TEST_F(SwitchKitVlan, EgressFilteringKeepsKnownUnicastInsideItsVlan)
{
    uint32_t members[] = {PortWord(0, 1), PortWord(0, 2)};
    ASSERT_EQ(gvlnSetVlanPorts(50, members, 2, nullptr, 0), GT_OK);
    gtMacEntryT entry{};
    std::copy(STATION_B.begin(), STATION_B.end(), entry.macAddr);
    entry.destination = PortWord(0, 9);
    entry.vid = 50;
    ASSERT_EQ(gfdbAddMacEntry(&entry, 1), GT_OK);
    for (uint32_t filtering : {0u, 1u}) {
        ASSERT_EQ(coreVlanEgressFilteringEnable(filtering), GT_OK);
        In(0, 1, EthFrame(STATION_B, STATION_A, ETHERTYPE_TEST, 50));
        EXPECT_EQ(SwitchKitTestFramesTake().size(), filtering ? 0u : 1u);
    }
}

TEST_F(SwitchKitVlan, DisabledPortsTakeAndSendNothing)
{
    ASSERT_EQ(gprtPortEnable(PortWord(0, 6), 0), GT_OK);
    In(0, 1, EthFrame(BROADCAST, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()).count({0, 6}), 0u);
    In(0, 6, EthFrame(BROADCAST, STATION_A));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    uint64_t dropped = 0;
    ASSERT_EQ(SwitchKitPathMacCounterRead(0, 6, 21, false, &dropped), GT_OK);
    EXPECT_EQ(dropped, 1u);
    ASSERT_EQ(gprtPortEnable(PortWord(0, 6), 1), GT_OK);
    In(0, 1, EthFrame(BROADCAST, STATION_A));
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()).count({0, 6}), 1u);
}

}  // namespace
