// SHOW SWITCH TABLE=TRAFFICCOND over the kit model: the header of the
// device's table, every field of an entry decoded into dotted lines whose
// values follow column 46, each entry's own counts, the window of entries
// asked for, the 10-gigabit labels, an entry with interval 0, and the
// table-show dispatcher's type 7.
#include <cstdio>
#include <string>

#include "swmx_qos_trfc_unit.h"
#include "swmxshow.h"

namespace {

std::string Dotted(const std::string &label, uint64_t value)
{
    return label + std::string(label.size() < 46 ? 46 - label.size() : 0, '.') + " " + std::to_string(value) + "\r\n";
}
// A colour count: dots up to column 26, two blanks, the 64-bit value in
// the print engine's field of 20.
std::string Counter(const std::string &label, uint64_t value)
{
    const std::string digits = std::to_string(value);
    return label + std::string(26 - label.size(), '.') + "  " + std::string(20 - digits.size(), ' ') + digits +
           "\r\n";
}
// The words of an entry from its fields, in the table's layout.
struct fieldsT {
    uint32_t flags;  // W0 bits 0-9
    uint32_t l0, l1, i0, i1;
    uint32_t w3High;  // W3 bits 26-31
    uint64_t green, yellow, red;
};
kitTcEntryT Words(const fieldsT &f)
{
    kitTcEntryT e{};
    e.words[0] = f.flags | (f.l0 & 0x3FFFFF) << 10;
    e.words[1] = f.l0 >> 22 | (f.l1 & 0x3FFFFFF) << 6;
    e.words[2] = f.l1 >> 26 | (f.i0 & 0xFFFF) << 2 | (f.i1 & 0x3FFF) << 18;
    e.words[3] = f.i1 >> 14 | f.w3High;
    e.words[4] = static_cast<uint32_t>(f.green);
    e.words[5] = static_cast<uint32_t>((f.green >> 32 & 0x3FF) | (f.yellow & 0x3FFFFF) << 10);
    e.words[6] = static_cast<uint32_t>((f.yellow >> 22 & 0xFFFFF) | (f.red & 0xFFF) << 20);
    e.words[7] = static_cast<uint32_t>(f.red >> 12);
    return e;
}

constexpr uint32_t METER = 1;
constexpr uint32_t COUNT = 2;

class SwmxQosTrfcShow : public swmxTrfcTest {
protected:
    void Entry(uint32_t id, const fieldsT &f) { ASSERT_EQ(gtcmSetTcEntry(Device(), id, Words(f)), GT_OK); }
    std::string Show(uint32_t start, uint32_t number)
    {
        Console();
        EXPECT_EQ(swmxShowTrafficCondTable(&Dyn(0), SWITCH_CONSOLE, start, number), 1u);
        return Console();
    }
    // The entry numbers a dump shows, in order.
    static std::string Shown(const std::string &text)
    {
        std::string numbers;
        for (size_t at = text.find("\r\nEntry "); at != std::string::npos; at = text.find("\r\nEntry ", at + 1))
            numbers += text.substr(at + 8, text.find('\r', at + 8) - at - 8) + " ";
        return numbers;
    }
};

TEST_F(SwmxQosTrfcShow, HeaderAndThePolicedRateOfAConditioner)
{
    const uint32_t id = MakeConditioner(1000, 4000);
    const std::string out = Show(id, 1);
    const std::string header = "TRAFFIC CONDITIONER table     Family 1     Instance 0\r\n" + std::string(79, '-') +
                               "\r\nTC Table base address:   0x0a700000\r\nTC Table max entry size: 32\r\n"
                               "Maximal number entries:  682\r\n";
    EXPECT_EQ(out.substr(0, header.size()), header) << out;
    EXPECT_NE(out.find(Dotted("    cir - committed information rate(kbps) ", 1000)), std::string::npos) << out;
    EXPECT_NE(out.find(Dotted("    pir - peak information rate(kbps) ", 4000)), std::string::npos) << out;
    EXPECT_EQ(Shown(out), "1 ");
}

// Every field of a metering and counting entry: the metering block, the
// colour counts (green above 32 bits), counterDuMode, then the counter
// words again as flow counts.
TEST_F(SwmxQosTrfcShow, EveryFieldOfAnEntryInOrder)
{
    const fieldsT f{METER | COUNT | 1 << 2 | 1 << 4 | 1 << 5 | 1 << 7 | 1 << 8 | 1 << 9,
                    10624 * 3,
                    2656 * 5,
                    10624,
                    2656,
                    2u << 29 | 1u << 31,
                    5 + (uint64_t{1} << 32),
                    7,
                    9};
    Entry(2, f);
    const kitTcEntryT w = Words(f);
    char data[64];
    std::snprintf(data, sizeof data, "  Data: %08x %08x %08x %08x\r\n", w.words[3], w.words[2], w.words[1],
                  w.words[0]);
    const std::string expected =
        "\r\nEntry 2\r\n" + std::string(data) + Dotted("  doMetering ", 1) + Dotted("  doCounting ", 1) +
        Dotted("  remark CoS ", 1) + Dotted("  remarkDP ", 0) + Dotted("  remarkUserPriority ", 1) +
        Dotted("  dropRed ", 1) + Dotted("  meterColorMode ", 0) + Dotted("  meterDuMode ", 1) +
        Dotted("  meterTickMode ", 1) + Dotted("  meterMode ", 1) + Dotted("  I0 ", 10624) + Dotted("  I1 ", 2656) +
        Dotted("  L0 ", 10624 * 3) + Dotted("  L1 ", 2656 * 5) + Dotted("    cbs - committed burst size(bytes) ", 192) +
        Dotted("    pbs - peak burst size(bytes) ", 320) +
        Dotted("    cir - committed information rate(kbps) ", 1000) +
        Dotted("    pir - peak information rate(kbps) ", 4000) + Dotted("  tcCounterSet ", 2) +
        Counter("  tcGreenCounter ", 5 + (uint64_t{1} << 32)) + Counter("  tcYellowCounter ", 7) +
        Counter("  tcRedCounter ", 9) + Dotted("  counterDuMode ", 1) + Dotted("  tcCounterSet ", 2) +
        Dotted("  flow admitted data units ", 5) + Dotted("  flow packets ", 1 | 7 << 10);
    const std::string out = Show(2, 1);
    EXPECT_EQ(out.substr(out.find("\r\nEntry ")), expected);
}

// Each entry shows its own counts, not a running sum over the dump; a
// single-rate entry shows its excess burst; an entry that neither meters
// nor counts shows its four first lines only.
TEST_F(SwmxQosTrfcShow, EachEntryShowsItsOwnCounts)
{
    Entry(1, {METER, 64 * 10, 64 * 20, 64, 0, 0, 5, 1, 2});
    Entry(2, {METER, 64 * 10, 64 * 20, 64, 0, 0, 7, 3, 4});
    Entry(3, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string out = Show(1, 3);
    const size_t second = out.find("\r\nEntry 2\r\n");
    const size_t third = out.find("\r\nEntry 3\r\n");
    ASSERT_NE(third, std::string::npos) << out;
    const std::string one = out.substr(0, second);
    const std::string two = out.substr(second, third - second);
    EXPECT_NE(one.find(Counter("  tcGreenCounter ", 5)), std::string::npos) << one;
    EXPECT_NE(two.find(Counter("  tcGreenCounter ", 7)), std::string::npos) << two;
    EXPECT_NE(two.find(Counter("  tcYellowCounter ", 3)), std::string::npos) << two;
    EXPECT_NE(two.find(Counter("  tcRedCounter ", 4)), std::string::npos) << two;
    EXPECT_NE(one.find(Dotted("    ebs - excess burst size(bytes) ", 20)), std::string::npos) << one;
    EXPECT_EQ(one.find("pbs - "), std::string::npos) << one;
    EXPECT_EQ(out.substr(third), "\r\nEntry 3\r\n  Data: 00000000 00000000 00000000 00000000\r\n" +
                                     Dotted("  doMetering ", 0) + Dotted("  doCounting ", 0));
}

TEST_F(SwmxQosTrfcShow, WindowOfEntries)
{
    const struct {
        uint32_t start;
        uint32_t number;
        std::string shown;
    } cases[] = {
        {3, 2, "3 4 "}, {0, 2, "1 2 "}, {680, 0, "680 681 682 "}, {681, 5, "681 682 "}, {682, 1, "682 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(Show(c.start, c.number)), c.shown) << c.start << " " << c.number;
    EXPECT_EQ(PclShowCount(Show(0, 0), "\r\nEntry "), 682u);
    EXPECT_EQ(Show(683, 1), "Start entry is outside of the table\r\n");
    EXPECT_EQ(swmxShowTrafficCondTable(nullptr, SWITCH_CONSOLE, 1, 1), 1u);
    EXPECT_EQ(Console(), "");
}

TEST_F(SwmxQosTrfcShow, TenGigabitLabelsAndTheExternalCosLine)
{
    KitBoard({}, PCL_SHOW_FAMILY6_TYPE);
    Counting();
    Entry(1, {METER | 1 << 3, 64, 64, 64, 64, 1u << 26, 0, 0, 0});
    const std::string out = Show(1, 1);
    EXPECT_NE(out.find("Family 6"), std::string::npos) << out;
    const std::string labels = Dotted("  remark via L3 CoS ", 0) + Dotted("  remarkTC ", 1) +
                               Dotted("  remark via L2 CoS ", 0) + Dotted("  modify external CoS ", 1) +
                               Dotted("  dropRed ", 0);
    EXPECT_NE(out.find(labels), std::string::npos) << out;
}

// An entry with interval 0 is not one the chip layer programs: its bursts
// and rates print as 0.
TEST_F(SwmxQosTrfcShow, IntervalZeroPrintsZeroRatesAndBursts)
{
    Entry(4, {METER | 1 << 9, 640, 640, 0, 0, 0, 0, 0, 0});
    const std::string out = Show(4, 1);
    for (const char *label : {"    cbs - committed burst size(bytes) ", "    pbs - peak burst size(bytes) ",
                              "    cir - committed information rate(kbps) ", "    pir - peak information rate(kbps) "})
        EXPECT_NE(out.find(Dotted(label, 0)), std::string::npos) << label << out;
}

TEST_F(SwmxQosTrfcShow, TableShowTypeSevenIsTheConditionerTable)
{
    Console();
    swmxShowSwitchTable(SWITCH_CONSOLE, Instance(0), 7, 5, 2, 0);
    const std::string out = Console();
    EXPECT_EQ(out.rfind("TRAFFIC CONDITIONER table     Family 1     Instance 0\r\n", 0), 0u) << out;
    EXPECT_EQ(Shown(out), "5 6 ");
}

}  // namespace
