// The PCL action display over the kit model: an action's words decoded in
// both layouts into dotted lines whose values start in one column, the
// family's extra lines, the output logical interface decoded by the chip
// layer, and the action table's window, numbering and default actions.
#include <cstdio>
#include <string>
#include <vector>

#include "swmx_pclshow_unit.h"
#include "swmxpclshow.h"
#include "swmxshow.h"
#include "switchkit_pce.h"

namespace {

// A dotted line as the displays print it: the value's space in column 41.
std::string DottedText(const std::string &label, const std::string &value)
{
    return label + std::string(label.size() < 40 ? 40 - label.size() : 0, '.') + " " + value + "\r\n";
}
std::string Dotted(const std::string &label, uint32_t value)
{
    return DottedText(label, std::to_string(value));
}
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

class SwmxPclShowAction : public swmxMainTest {
protected:
    std::string Show(uint32_t entry, std::vector<uint32_t> words, uint32_t kind, int32_t expected = 0)
    {
        Console();
        EXPECT_EQ(swmxPclActionShow(&Dyn(0), SWITCH_CONSOLE, entry, words, kind), expected);
        return Console();
    }
};

// One value in each field of layout A (the action table's) and the same
// values in layout B (the profile template default action table's): the
// whole entry, every value in column 42, the output logical interface 0.
TEST_F(SwmxPclShowAction, BothLayoutsDecodeToTheSameDottedLines)
{
    const uint32_t a0 = 2u << 30 | 1u << 28 | 1u << 25 | 46u << 19 | 1u << 17 | 5u << 14 | 6u << 11 | 2u << 1;
    const uint32_t a1 = 1u << 2 | 3u;
    const uint32_t b0 = 2u | 1u << 3 | 1u << 5 | 46u << 7 | 1u << 13 | 5u << 15 | 6u << 18 | 2u << 29;
    const uint32_t b1 = 1u << 29 | 3u << 30;
    const std::string lines = Dotted("  Packet Command ", 2) + Dotted("  Mirror to Analyzer ", 0) +
                              Dotted("  Mirror to CPU ", 1) + Dotted("  CoS Marking Command ", 1) +
                              Dotted("  DSCP ", 46) + Dotted("  Drop Precedence ", 1) + Dotted("  Traffic Class ", 5) +
                              Dotted("  User Priority ", 6) + Dotted("  Flow Redirect Command ", 2) +
                              Dotted("  Output Logical Interface ", 0) +
                              Dotted("  Set Load Balance Index ", 1) + Dotted("  Load Balance Index ", 3);
    char data[64];
    std::snprintf(data, sizeof data, "  Data: %08x %08x\r\n", a0, a1);
    EXPECT_EQ(Show(7, {a0, a1}, SWMX_PCL_ACTION_PCL), "\r\nEntry 7\r\n" + std::string(data) + lines);
    std::snprintf(data, sizeof data, "  Data: %08x %08x\r\n", b0, b1);
    EXPECT_EQ(Show(3, {b0, b1}, SWMX_PCL_ACTION_PROFILE_TEMPLATE_DEFAULT),
              "\r\nEntry 3 (PROFILE TEMPLATE DEFAULT)\r\n" + std::string(data) + lines);
}

// Packet command 3 hands frames to a traffic conditioner: its pointer in
// place of the three marking values, in either layout.
TEST_F(SwmxPclShowAction, ConditionerCommandShowsThePointerInsteadOfTheValues)
{
    const struct {
        uint32_t kind;
        uint32_t w0;
    } cases[] = {
        {SWMX_PCL_ACTION_DEFAULT, 3u << 30 | 0x1ABCu << 6},
        {SWMX_PCL_ACTION_IP_FLOW, 3u | 0x1ABCu << 13},
    };
    for (const auto &c : cases) {
        const std::string text = Show(1, {c.w0, 0}, c.kind);
        EXPECT_NE(text.find(Dotted("  DSCP ", 0) + Dotted("  Traffic Conditioner Ptr ", 0x1ABC) +
                            Dotted("  Flow Redirect Command ", 0)),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("Traffic Class"), std::string::npos);
    }
}

// The suffix of each kind; an all-zero action is left out only as a PCL
// action; kinds above 5 and a missing device are refused unprinted.
TEST_F(SwmxPclShowAction, KindsSuffixesAndRefusals)
{
    const struct {
        uint32_t kind;
        std::string head;
    } kinds[] = {
        {SWMX_PCL_ACTION_DEFAULT, "\r\nEntry 9 (DEFAULT)\r\n"},
        {SWMX_PCL_ACTION_IPV6MC_DEFAULT, "\r\nEntry 9 (IPV6MC DEFAULT)\r\n"},
        {SWMX_PCL_ACTION_PROFILE_TEMPLATE_DEFAULT, "\r\nEntry 9 (PROFILE TEMPLATE DEFAULT)\r\n"},
        {SWMX_PCL_ACTION_FLOW_TEMPLATE_DEFAULT, "\r\nEntry 9 (FLOW TEMPLATE DEFAULT)\r\n"},
        {SWMX_PCL_ACTION_IP_FLOW, "\r\nEntry 9 (IP FLOW)\r\n"},
    };
    for (const auto &k : kinds)
        EXPECT_EQ(Show(9, {0, 0}, k.kind).rfind(k.head + "  Data: 00000000 00000000\r\n", 0), 0u) << k.kind;
    EXPECT_EQ(Show(9, {0, 0}, SWMX_PCL_ACTION_PCL, 2), "");
    EXPECT_EQ(Show(9, {0, 1}, 6, -194), "");
    Console();
    const std::vector<uint32_t> words{1, 0};
    EXPECT_EQ(swmxPclActionShow(nullptr, SWITCH_CONSOLE, 0, words, 0), -195);
    EXPECT_EQ(Console(), "");
}

// A 10-gigabit device adds the four Mark lines after the marking values.
TEST_F(SwmxPclShowAction, Family6AddsTheMarkLines)
{
    KitBoard({}, PCL_SHOW_FAMILY6_TYPE);
    const uint32_t w0 = 1u << 27 | 1u << 5 | 1u << 4;
    const std::string text = Show(1, {w0, 0}, SWMX_PCL_ACTION_PCL);
    EXPECT_NE(text.find(Dotted("  User Priority ", 0) + Dotted("  Mark DSCP ", 1) +
                        Dotted("  Mark Drop Precedence ", 1) + Dotted("  Mark Traffic Class ", 1) +
                        Dotted("  Mark User Priority ", 0) + Dotted("  Flow Redirect Command ", 0)),
              std::string::npos)
        << text;
}

// The output logical interface word: its VID, then its multicast group, its
// trunk or its port as the chip layer's port table has it.
TEST_F(SwmxPclShowAction, OutputLogicalInterfaceDecodedByTheChipLayer)
{
    const std::string port3 = std::to_string(switchPortGetDisplayNum(Instance(0)->absPort[3]));
    const struct {
        uint32_t word;
        std::string lines;
    } cases[] = {
        {100u << 2 | 1u << 15 | 0x123u << 16,
         Dotted("    VID ", 100) + Dotted("    VIDX ", 0x123)},
        {7u << 2 | 1u << 16 | 5u << 17, Dotted("    VID ", 7) + Dotted("    Trunk ID ", 5)},
        {1u << 2 | 3u << 17, Dotted("    VID ", 1) + DottedText("    Port ", port3)},
        {1u << 2 | 5u << 23 | 3u << 17, Dotted("    VID ", 1) + "    *** could not decode outlif ***\r\n"},
        {1u << 2 | 40u << 17, Dotted("    VID ", 1) + "    *** could not decode outlif ***\r\n"},
    };
    for (const auto &c : cases) {
        Console();
        swmxOutlifShow(&Dyn(0), SWITCH_CONSOLE, c.word, 40);
        EXPECT_EQ(Console(), DottedText("  Output Logical Interface ", Hex(c.word)) + c.lines) << Hex(c.word);
    }
}

// ENTRY and NUMBER outside the 1024 entries: only the message.
TEST_F(SwmxPclShowAction, ActionTableRangeOutsideTheTablePrintsOnlyTheMessage)
{
    const struct {
        uint32_t first, count;
    } cases[] = {{1024, 0}, {1000, 25}, {0, 1025}, {1, 0xFFFFFFFF}};
    for (const auto &c : cases) {
        Console();
        EXPECT_EQ(swmxShowPCLActionTable(&Dyn(0), SWITCH_CONSOLE, c.first, c.count), -194);
        EXPECT_EQ(Console(), "\r\nEntry specified outside of the table size (1023)\r\n\r\n") << c.first;
    }
}

// Actions made through the kit are read back from the action table: action
// n as entry n + 1, all-zero entries counted but not printed, the profile
// template default actions after the window.
TEST_F(SwmxPclShowAction, ActionTableShowsTheKitsActionsInItsWindow)
{
    kitActionRequestT drop{};
    drop.drop = 1;
    kitActionRequestT copy = drop;
    copy.mirrorToCpu = 1;
    uint32_t dropId = 0;
    uint32_t copyId = 0;
    ASSERT_EQ(gtActionCreateAction(&drop, &dropId), GT_OK);
    ASSERT_EQ(gtActionCreateAction(&copy, &copyId), GT_OK);
    ASSERT_LT(copyId, 1023u);
    Console();
    ASSERT_EQ(swmxShowPCLActionTable(&Dyn(0), SWITCH_CONSOLE, 0, 0), 0);
    const std::string all = Console();
    const kitPclDeviceTablesT *tables = SwitchKitPclDeviceTables(0);
    ASSERT_NE(tables, nullptr);
    char base[40];
    std::snprintf(base, sizeof base, "Base address: %08x\r\n", tables->actionTableBase);
    EXPECT_EQ(all.rfind("\r\nPCL ACTION HW table     Family 1     Instance 0\r\n" + std::string(79, '-') + "\r\n" +
                            base,
                        0),
              0u)
        << all;
    EXPECT_NE(all.find("Action size: " + std::to_string(tables->actionEntryWords * 4) + "\r\n"), std::string::npos);
    const std::string dropEntry = "\r\nEntry " + std::to_string(dropId + 1) + "\r\n";
    const std::string copyEntry = "\r\nEntry " + std::to_string(copyId + 1) + "\r\n";
    ASSERT_NE(all.find(dropEntry), std::string::npos) << all;
    ASSERT_NE(all.find(copyEntry), std::string::npos) << all;
    // A drop and a drop with a copy differ in the mirror-to-CPU line.
    const std::string dropText = all.substr(all.find(dropEntry), all.find("\r\nEntry", all.find(dropEntry) + 2));
    const std::string copyText = all.substr(all.find(copyEntry));
    EXPECT_NE(dropText.find(Dotted("  Mirror to CPU ", 0)), std::string::npos) << dropText;
    EXPECT_NE(copyText.find(Dotted("  Mirror to CPU ", 1)), std::string::npos) << copyText;
    EXPECT_EQ(PclShowCount(all, " (PROFILE TEMPLATE DEFAULT)\r\n"), 16u);
    EXPECT_EQ(all.find("(DEFAULT)"), std::string::npos);
    EXPECT_EQ(all.substr(all.size() - 2), "\r\n");

    // The window of the copy alone; a NUMBER that covers only zero entries
    // prints no entry at all.
    ASSERT_EQ(swmxShowPCLActionTable(&Dyn(0), SWITCH_CONSOLE, copyId, 1), 0);
    const std::string one = Console();
    EXPECT_EQ(PclShowCount(one, "\r\nEntry "), 17u) << one;
    EXPECT_NE(one.find(copyEntry), std::string::npos);
    ASSERT_EQ(swmxShowPCLActionTable(&Dyn(0), SWITCH_CONSOLE, 1023, 1), 0);
    EXPECT_EQ(PclShowCount(Console(), "\r\nEntry "), 16u);
}

// A 10-gigabit device ends the table with the default action (entry 2049)
// and the IPv6 multicast default action (entry 2050).
TEST_F(SwmxPclShowAction, Family6EndsWithTheDefaultActions)
{
    KitBoard({}, PCL_SHOW_FAMILY6_TYPE);
    Console();
    ASSERT_EQ(swmxShowPCLActionTable(&Dyn(0), SWITCH_CONSOLE, 1023, 1), 0);
    const std::string text = Console();
    EXPECT_NE(text.find("Family 6"), std::string::npos) << text;
    const size_t def = text.find("\r\nEntry 2049 (DEFAULT)\r\n");
    const size_t v6 = text.find("\r\nEntry 2050 (IPV6MC DEFAULT)\r\n");
    ASSERT_NE(def, std::string::npos) << text;
    ASSERT_NE(v6, std::string::npos) << text;
    EXPECT_LT(text.find("(PROFILE TEMPLATE DEFAULT)"), def);
    EXPECT_LT(def, v6);
}

// Reads that fail: the SWI error reports (with their number) while they
// are switched on, and what each display does next.
TEST_F(SwmxPclShowAction, FailedReadsAreReportedAndEndOrSkip)
{
    const std::string error = "\r\n\x1b[0;1mSWI ERROR:\x1b[0m (";
    Extended();
    // A device the kit does not have: every default action entry fails.
    swmxDynT missing = Dyn(0);
    missing.devNum = 9;
    Console();
    EXPECT_EQ(swmxPclProfileTemplateDefActionTableShow(&missing, SWITCH_CONSOLE), -200);
    std::string text = Console();
    EXPECT_EQ(PclShowCount(text, error), 16u) << text;
    EXPECT_NE(text.find("swmxPclProfileTemplateDefActionTableShow, "), std::string::npos);
    EXPECT_NE(text.find(" - Failed to read default action 15\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\nEntry"), std::string::npos);
    const std::string closing = "*** Error displaying profile template default action table ***\r\n";
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
    EXPECT_EQ(swmxShowPCLProfileTable(&missing, SWITCH_CONSOLE, 0, 0), -200);
    text = Console();
    EXPECT_NE(text.find(error + "1) swmxShowPCLProfileTable:(0), hwPpGetRegField failed\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find(") Profile "), std::string::npos);

    // The third action read fails: the display ends there.
    SwitchKitCallFaultOnce("gtActionHwRead", GT_HW_ERROR, 2);
    EXPECT_EQ(swmxShowPCLActionTable(&Dyn(0), SWITCH_CONSOLE, 0, 0), -200);
    text = Console();
    EXPECT_NE(text.find(error + std::to_string(GT_HW_ERROR) + ") swmxShowPCLActionTable, "), std::string::npos)
        << text;
    EXPECT_NE(text.find(" - Failed to read action 2 from HW\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Profile Template Default"), std::string::npos);
}

}  // namespace
