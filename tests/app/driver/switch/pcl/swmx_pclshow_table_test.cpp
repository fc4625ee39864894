// The PCL table and profile table displays over the kit model: the
// profile table's window and byte selectors read from the device's
// registers, the kit's PCL summary and PCE blocks (bounded by the
// display's buffer), the hardware PCE table's window, and the switch
// table dispatcher that reaches the three displays.
#include <cstdio>
#include <string>
#include <vector>

#include "swmx_pclshow_unit.h"
#include "swmxpclshow.h"
#include "switchkit_pce.h"

namespace {

class SwmxPclShowTable : public swmxMainTest {
protected:
    // A profile of IPv4 frames keyed on the destination MAC address.
    static uint32_t Profile()
    {
        kitPclProfileEntryT entry{};
        entry.pktType = KIT_PCL_PROFILE_IPV4;
        entry.fieldSelect[MAC_DA] = 1;
        uint32_t profileId = 0;
        EXPECT_EQ(gtPclCreateProfile(&entry, 1, &profileId), GT_OK);
        return profileId;
    }
    static uint32_t Action()
    {
        kitActionRequestT request{};
        request.drop = 1;
        uint32_t actionId = 0;
        EXPECT_EQ(gtActionCreateAction(&request, &actionId), GT_OK);
        return actionId;
    }
    // `count` IPv4 PCEs from index 0 of the PCL, PCE n matching 02-00-00-00-00-n.
    static void Pces(uint32_t pclId, uint32_t count, uint32_t actionId)
    {
        std::vector<pceFilterFieldT> fields(count);
        std::vector<pceBlockT> blocks(count);
        for (uint32_t n = 0; n < count; ++n) {
            fields[n] = pceFilterFieldT{MAC_DA, {2, 0, 0, 0, 0, static_cast<uint8_t>(n)}, {}};
            blocks[n] = pceBlockT{KIT_PCE_PKT_IPV4, &fields[n], 1, actionId, 0};
        }
        ASSERT_EQ(gtPclAddPceBlock(pclId, 0, blocks.data(), count), GT_OK);
    }
    static constexpr uint32_t MAC_DA = 0;
    static constexpr uint32_t VID = 0xC8;
};

// ENTRY above 15 shows entry 15; ENTRY alone runs to the end; NUMBER past
// the end is cut; neither shows all 16.
TEST_F(SwmxPclShowTable, ProfileTableWindow)
{
    const struct {
        uint32_t first, count, shownFirst, shown;
    } cases[] = {{20, 0, 15, 1}, {3, 0, 3, 13}, {0, 0, 0, 16}, {14, 5, 14, 2}, {2, 3, 2, 3}};
    for (const auto &c : cases) {
        Console();
        ASSERT_EQ(swmxShowPCLProfileTable(&Dyn(0), SWITCH_CONSOLE, c.first, c.count), 0);
        const std::string text = Console();
        EXPECT_EQ(text.rfind("\r\nPCL PROFILE HW table      Family 1     Instance 0\r\n" + std::string(79, '-') +
                                 "\r\n",
                             0),
                  0u)
            << text;
        EXPECT_EQ(PclShowCount(text, ") Profile "), c.shown) << c.first << " " << c.count;
        EXPECT_NE(text.find("\r\n" + std::to_string(c.shownFirst) + ") Profile "), std::string::npos) << text;
    }
    Console();
    ASSERT_EQ(swmxShowPCLProfileTable(&Dyn(0), SWITCH_CONSOLE, 15, 0), 0);
    EXPECT_NE(Console().find("\r\n15) Profile 1, Packet type IPV6\r\n"), std::string::npos);
}

// An entry's configuration byte and flow select template as the kit makes
// them from a profile on five 4-byte user-defined fields and the VID: 20
// byte selectors, selector 2 crossing from word 0 into word 1, selector 7
// starting the second group of four words.
TEST_F(SwmxPclShowTable, ProfileEntryConfigurationAndSelectors)
{
    kitPclProfileEntryT entry{};
    entry.pktType = KIT_PCL_PROFILE_IPV4;
    entry.fieldSelect[VID] = 1;
    for (uint32_t k = 0; k < 5; ++k) {
        const kitPclUdfT udf{KIT_PCL_OFFSET_L4, static_cast<uint8_t>(10 * k), 4, 0, 0};
        ASSERT_EQ(gtPclSetUserDefinedField(KIT_PCL_UDF_FIRST + k, udf), GT_OK);
        entry.fieldSelect[KIT_PCL_UDF_FIRST + k] = 1;
    }
    uint32_t profileId = 0;
    ASSERT_EQ(gtPclCreateProfile(&entry, 1, &profileId), GT_OK);
    uint32_t pclId = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profileId, 16, &pclId), GT_OK);
    Console();
    // Entry 0: profile 0's TCP row, an IPv4 type.
    ASSERT_EQ(swmxShowPCLProfileTable(&Dyn(0), SWITCH_CONSOLE, 0, 1), 0);
    const std::string text = Console();
    std::string selectors;
    for (uint32_t i = 0; i < 20; ++i)
        selectors += "    byte " + std::to_string(i) + ", offsetType 4, offset " + std::to_string(10 * (i / 4) + i % 4) +
                     "\r\n";
    const size_t raw = text.find("  Flow select template, raw data:\r\n    ");
    ASSERT_NE(raw, std::string::npos) << text;
    EXPECT_NE(text.find("0) Profile 0, Packet type TCP\r\n"
                        "  Flow template configuration: raw data = 0x000000d6\r\n"
                        "    inclVid     inclFT      inclInLif   KeySize\r\n"
                        "    TRUE       TRUE       FALSE       22\r\n\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n" + selectors + "\r\n\r\n", raw), std::string::npos) << text;
    // Three rows of four words.
    EXPECT_EQ(PclShowCount(text.substr(raw), "\r\n    "), 3u + 20u);
}

// The summary of the kit's counts, one line per existing kit PCL with its
// PCE blocks, fields named by the kit's identifiers.
TEST_F(SwmxPclShowTable, SoftwareTableShowsTheKitsPclsAndBlocks)
{
    const uint32_t profileId = Profile();
    const uint32_t actionId = Action();
    uint32_t pclId = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profileId, 16, &pclId), GT_OK);
    Pces(pclId, 2, actionId);
    Console();
    ASSERT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, 0, 0), 0);
    const std::string text = Console();
    kitPclGlobalStatusT status{};
    ASSERT_EQ(gtPclGetGlobalStatus(&status), GT_OK);
    const std::string summary = "\r\nPSS PCL Software Summary\r\n" + std::string(80, '-') +
                                "\r\nMax number of PCL's: " + std::to_string(status.words[2]) +
                                "\r\nMax number of PCE's: " + std::to_string(status.words[1]) +
                                "\r\nMax number of Profiles: " + std::to_string(status.words[0]) +
                                "\r\nCreated number of PCE's: " + std::to_string(status.words[4]) +
                                "\r\nCreated number of PCL's: 1\r\nCreated number of Profiles: 1\r\n"
                                "\r\nPCL Software table\r\n" +
                                std::string(80, '-') + "\r\n";
    EXPECT_EQ(text.rfind(summary, 0), 0u) << text;
    EXPECT_EQ(PclShowCount(text, ", size "), 1u) << "one PCL line:" << text;
    const std::string id = std::to_string(pclId);
    const std::string block1 = id + ":1) pkt type IPv4, actionId " + std::to_string(actionId) +
                               "\r\n  filter, Len: 1\r\n"
                               "  field type:  GT_PCL_FIELD_TYPE_MAC_DA(0)\r\n"
                               "  value:       020000000001\r\n"
                               "  mask:        000000000000\r\n\r\n";
    EXPECT_NE(text.find("PCL " + id + ", size 16, profile " + std::to_string(profileId) + ", defaultPcl no\r\n" + id +
                        ":0) pkt type IPv4"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(block1), std::string::npos) << text;
}

// A PCL with more PCE blocks than the display's buffer holds (as many as
// the kit's maximum number of PCLs): the blocks that fit, then how many
// were left out; nothing past the buffer is read.
TEST_F(SwmxPclShowTable, BlockListBoundedByTheBuffer)
{
    kitPclGlobalStatusT status{};
    ASSERT_EQ(gtPclGetGlobalStatus(&status), GT_OK);
    const uint32_t capacity = status.words[2];
    const kitPclMemoryConfigT *memory = SwitchKitPclMemoryConfig(0);
    ASSERT_NE(memory, nullptr);
    const uint32_t pces = capacity + 3;
    const uint32_t size = (pces + memory->blockSize - 1) / memory->blockSize * memory->blockSize;
    uint32_t pclId = 0;
    ASSERT_EQ(gtPclCreatePcl(0, Profile(), size, &pclId), GT_OK);
    Pces(pclId, pces, Action());
    Console();
    ASSERT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, 0, 1), 0);
    const std::string text = Console();
    const std::string id = std::to_string(pclId);
    EXPECT_EQ(PclShowCount(text, ") pkt type IPv4"), capacity) << text;
    EXPECT_NE(text.find(id + ":" + std::to_string(capacity - 1) + ") pkt type"), std::string::npos);
    EXPECT_NE(text.find("  ... 3 more PCE blocks of PCL " + id + " not shown: the display holds " +
                        std::to_string(capacity) + "\r\n"),
              std::string::npos)
        << text;
}

// The hardware PCE table: one "Rule:" per PCE in the window, NUMBER
// counting entries; ENTRY 1000 with NUMBER 25 ends after the software
// sections with the range message; an empty window says so.
TEST_F(SwmxPclShowTable, HardwareTableWindow)
{
    uint32_t pclId = 0;
    ASSERT_EQ(gtPclCreatePcl(0, Profile(), 16, &pclId), GT_OK);
    Pces(pclId, 3, Action());
    const std::string head = "\r\nPCL HW table      Family 1     Instance 0\r\n" + std::string(79, '-') + "\r\n";
    const struct {
        uint32_t first, count, rules;
    } cases[] = {{0, 0, 3}, {0, 2, 2}, {0, 1, 1}};
    for (const auto &c : cases) {
        Console();
        ASSERT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, c.first, c.count), 0);
        const std::string text = Console();
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << text;
        const std::string table = text.substr(at);
        EXPECT_EQ(PclShowCount(table, "Rule: "), c.rules) << c.count << table;
        EXPECT_EQ(PclShowCount(table, "\r\nValue  02  00  00  00  00  0"), c.rules) << table;
        EXPECT_EQ(PclShowCount(table, "\r\nMask   00  00  00  00  00  00  ff"), c.rules) << table;
        EXPECT_EQ(PclShowCount(table, "Action  Cmd  MirToAna  MirToCpu  MarkCmd  Dscp  TC/Cos  Flow  Outlif/Hop\r\n"),
                  c.rules);
    }
    Console();
    EXPECT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, 1000, 25), -200);
    std::string text = Console();
    EXPECT_NE(text.find("\r\nPCL Software table\r\n"), std::string::npos);
    EXPECT_EQ(text.find(head), std::string::npos);
    const std::string outside = "\r\nEntry specified outside of the table size (1023)\r\n\r\n";
    EXPECT_EQ(text.substr(text.size() - outside.size()), outside);

    ASSERT_EQ(gtPclInvalidatePceBlock(pclId, 0, 3), GT_OK);
    ASSERT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, 0, 0), 0);
    text = Console();
    EXPECT_EQ(text.substr(text.size() - head.size() - 23), head + "No Entry To display\r\n\r\n");

    // The window traced; the walk's end reported with the kit's status.
    Extended("swmxShowPCLTable startRule");
    ASSERT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, 4, 0), 0);
    text = Console();
    EXPECT_NE(text.find("\r\nSWI TRACE: swmxShowPCLTable startRule: 4, numRules: 1020, pclRuleTableSize: 1024\r\n" +
                        head),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("SWI ERROR:\x1b[0m (" + std::to_string(GT_NO_MORE) +
                        ") Failed call togtCorePclTwistDPceTableDataMaskActionGetNextHwDatadevNum: 0, index: 4\r\n"),
              std::string::npos)
        << text;
}

// A 10-gigabit device's layout: each valid PCE by its search-memory place,
// its validity asked of the kit PCL that holds it.
TEST_F(SwmxPclShowTable, Family6HardwareTableShowsValidPcesByPlace)
{
    KitBoard({}, PCL_SHOW_FAMILY6_TYPE);
    uint32_t pclId = 0;
    ASSERT_EQ(gtPclCreatePcl(0, Profile(), 16, &pclId), GT_OK);
    Pces(pclId, 2, Action());
    uint32_t profileId = 0, size = 0, device = 0, defaultPcl = 0, firstPce = 0;
    ASSERT_EQ(gtPclGetPclInfo(pclId, &profileId, &size, &device, &defaultPcl, &firstPce), GT_OK);
    ASSERT_LT(pclId, 8u);
    Console();
    ASSERT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, 0, 0), 0);
    const std::string text = Console();
    const std::string head = "\r\nPCL HW table      Family 6     Instance 0\r\n" + std::string(79, '-') + "\r\n";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string table = text.substr(at);
    EXPECT_EQ(PclShowCount(table, "\r\nRule: "), 2u) << table;
    // The PCL from the value's header word, the IPv4 sub-types from the
    // mask's, the key behind them.
    std::string pcl = std::to_string(pclId);
    pcl.resize(4, ' ');
    for (uint32_t n = 0; n < 2; ++n) {
        std::string rule = std::to_string(firstPce + n);
        rule.resize(6, ' ');
        char value[80];
        std::snprintf(value, sizeof value, "Value 00 00 00 00 00 00 00 %02x 02 00 00 00 00 %02x 00", (pclId & 7) << 5, n);
        EXPECT_NE(table.find("\r\nRule: " + rule + "Pcl: " + pcl + "Pkt types: f\r\n" + value), std::string::npos)
            << table;
    }
    EXPECT_EQ(PclShowCount(table, "Action  Cmd  MirToAna  MirToCpu  MarkCmd  Dscp  TC_Ptr/Cos  Outlif/Hop\r\n"), 2u);
    EXPECT_EQ(Calls("gtPclIsPceValid").size(), 2u);
}

// The dispatcher's table numbers 8, 26 and 27 reach the three displays.
TEST_F(SwmxPclShowTable, DispatcherReachesTheDisplays)
{
    const struct {
        uint32_t type;
        std::string start;
    } cases[] = {
        {8, "\r\nPSS PCL Software Summary\r\n"},
        {26, "\r\nPCL ACTION HW table     Family 1     Instance 1\r\n"},
        {27, "\r\nPCL PROFILE HW table      Family 1     Instance 1\r\n"},
    };
    for (const auto &c : cases) {
        Console();
        swmxShowSwitchTable(SWITCH_CONSOLE, Instance(1), c.type, 0, 1, 0);
        EXPECT_EQ(Console().rfind(c.start, 0), 0u) << c.type;
    }
}

}  // namespace
