// The PCL table and profile table displays over the kit model: the
// profile table's window and byte selectors read from the device's
// registers, the kit's PCL summary and PCE blocks (bounded by the
// display's buffer), the hardware PCE table's window, and the switch
// table dispatcher that reaches the three displays.
#include <cstdio>
#include <string>
#include <vector>

#include "swmx_main_unit.h"
#include "swmxpclshow.h"
#include "switchkit_pce.h"
#include "switchkit_reg.h"

namespace {

size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class SwmxPclShowTable : public swmxMainTest {
protected:
    const kitPclDeviceTablesT &Tables()
    {
        const kitPclDeviceTablesT *tables = SwitchKitPclDeviceTables(0);
        EXPECT_NE(tables, nullptr);
        static const kitPclDeviceTablesT none{};
        return tables != nullptr ? *tables : none;
    }
    // A profile of IPv4 frames keyed on the IPv4 destination address.
    static uint32_t Profile()
    {
        kitPclProfileEntryT entry{};
        entry.pktType = KIT_PCL_PROFILE_IPV4;
        entry.fieldSelect[IPV4_DST] = 1;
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
    // `count` IPv4 PCEs from index 0 of the PCL, PCE n matching 198.18.0.n.
    static void Pces(uint32_t pclId, uint32_t count, uint32_t actionId)
    {
        std::vector<pceFilterFieldT> fields(count);
        std::vector<pceBlockT> blocks(count);
        for (uint32_t n = 0; n < count; ++n) {
            fields[n] = pceFilterFieldT{IPV4_DST, {198, 18, 0, static_cast<uint8_t>(n)}, {}};
            blocks[n] = pceBlockT{KIT_PCE_PKT_IPV4, &fields[n], 1, actionId, 0};
        }
        ASSERT_EQ(gtPclAddPceBlock(pclId, 0, blocks.data(), count), GT_OK);
    }
    static constexpr uint32_t IPV4_DST = 12;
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
        EXPECT_EQ(Count(text, ") Profile "), c.shown) << c.first << " " << c.count;
        EXPECT_NE(text.find("\r\n" + std::to_string(c.shownFirst) + ") Profile "), std::string::npos) << text;
    }
    Console();
    ASSERT_EQ(swmxShowPCLProfileTable(&Dyn(0), SWITCH_CONSOLE, 15, 0), 0);
    EXPECT_NE(Console().find("\r\n15) Profile 1, Packet type IPV6\r\n"), std::string::npos);
}

// Entry 5's configuration byte and flow select template as the registers
// hold them: selector 2 crosses from word 0 into word 1, selector 7 starts
// the second group of four words, selector 19 is the last.
TEST_F(SwmxPclShowTable, ProfileEntryConfigurationAndSelectors)
{
    const kitPclDeviceTablesT &tables = Tables();
    const uint32_t entry = 5;
    const uint32_t config = 0x80 | 0x20 | 0x0C;  // inclVid, inclInLif, KeySize 12
    ASSERT_EQ(hwPpSetRegField(0, tables.profileRegisterBase + 4, 8, 8, config), GT_OK);
    // Selector i: valid bit 0, offsetType bits 3-1, offset bits 11-4.
    const auto selector = [](uint32_t type, uint32_t offset) { return 1u | type << 1 | offset << 4; };
    std::vector<uint32_t> words(12, 0);
    const uint64_t s2 = uint64_t{selector(3, 0xAB)} << 26;  // bits 26-38
    words[0] |= static_cast<uint32_t>(s2);
    words[1] |= static_cast<uint32_t>(s2 >> 32);
    words[4] |= selector(4, 9);                                   // selector 7 at bit 128
    const uint32_t s19 = 13 * 19 + 37 * 2;                        // bit 321: word 10, bit 1
    words[s19 / 32] |= selector(5, 200) << s19 % 32;
    for (uint32_t w = 0; w < words.size(); ++w)
        ASSERT_EQ(hwPpWriteRegister(0, tables.flowSelectTemplateBase + 48 * entry + 4 * w, words[w]), GT_OK);
    Console();
    ASSERT_EQ(swmxShowPCLProfileTable(&Dyn(0), SWITCH_CONSOLE, entry, 1), 0);
    const std::string text = Console();
    char raw[200];
    std::snprintf(raw, sizeof raw,
                  "  Flow select template, raw data:\r\n    %08x  %08x  %08x  %08x\r\n    %08x  %08x  %08x  "
                  "%08x\r\n    %08x  %08x  %08x  %08x\r\n",
                  words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7], words[8], words[9],
                  words[10], words[11]);
    const std::string expected = "5) Profile 0, Packet type ETH\r\n"
                                 "  Flow template configuration: raw data = 0x000000ac\r\n"
                                 "    inclVid     inclFT      inclInLif   KeySize\r\n"
                                 "    TRUE       FALSE       TRUE       12\r\n\r\n" +
                                 std::string(raw) +
                                 "    byte 2, offsetType 3, offset 171\r\n"
                                 "    byte 7, offsetType 4, offset 9\r\n"
                                 "    byte 19, offsetType 5, offset 200\r\n\r\n\r\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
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
    EXPECT_EQ(Count(text, ", size "), 1u) << "one PCL line:" << text;
    const std::string id = std::to_string(pclId);
    const std::string block1 = id + ":1) pkt type IPv4, actionId " + std::to_string(actionId) +
                               "\r\n  filter, Len: 1\r\n"
                               "  field type:  GT_PCL_FIELD_TYPE_IPV4_DST_ADDR(12)\r\n"
                               "  value:       c6120001" "0000\r\n"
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
    EXPECT_EQ(Count(text, ") pkt type IPv4"), capacity) << text;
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
        EXPECT_EQ(Count(table, "Rule: "), c.rules) << c.count << table;
        EXPECT_EQ(Count(table, "\r\nValue  c6  12  00  0"), c.rules) << table;
        EXPECT_EQ(Count(table, "Action  Cmd  MirToAna  MirToCpu  MarkCmd  Dscp  TC/Cos  Flow  Outlif/Hop\r\n"),
                  c.rules);
    }
    Console();
    EXPECT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, 1000, 25), -200);
    std::string text = Console();
    EXPECT_NE(text.find("\r\nPCL Software table\r\n"), std::string::npos);
    EXPECT_EQ(text.find(head), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 56), "\r\nEntry specified outside of the table size (1023)\r\n\r\n");

    ASSERT_EQ(gtPclInvalidatePceBlock(pclId, 0, 3), GT_OK);
    ASSERT_EQ(swmxShowPCLTable(&Dyn(0), SWITCH_CONSOLE, 0, 0), 0);
    text = Console();
    EXPECT_EQ(text.substr(text.size() - head.size() - 23), head + "No Entry To display\r\n\r\n");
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
