// The conversion language through both back ends: every case is formatted by
// utlSprint and by utlPrint (read back through the print capture), and both
// must give the expected text.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "ip.h"
#include "mib_ii.h"
#include "sysmod.h"
#include "utldate.h"
#include "utlfmt.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr utlPrintHandleT testHandle = 20;

// The text a format gives through each back end; both must agree.
template <typename... ArgsT>
std::string formatBoth(const char *format, ArgsT... args)
{
    std::array<char, 512> buffer{};
    const uint32_t length = utlSprint(buffer.data(), format, args...);
    const std::string sprinted(buffer.data(), length);
    utlPrintCaptureTake(testHandle);
    const uint32_t printedLength = utlPrint(testHandle, format, args...);
    const std::string printed = utlPrintCaptureTake(testHandle);
    EXPECT_EQ(printed, sprinted) << "utlPrint and utlSprint differ on " << format;
    EXPECT_EQ(printedLength, length);
    return sprinted;
}

class UtlFmtTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        sysHostIdSet(0);
        ipLogIntExtraCount_g = 0;
    }
};

TEST_F(UtlFmtTest, LettersWithoutConversionPrintThemselves)
{
    EXPECT_EQ(formatBoth("100%% %v %B %5"), "100% v B 5");
    EXPECT_EQ(formatBoth("end%"), "end");
    EXPECT_EQ(formatBoth("a\r\nb"), "a\r\nb");
}

TEST_F(UtlFmtTest, NumberFields)
{
    EXPECT_EQ(formatBoth("[%u]", 0u), "[0]");
    EXPECT_EQ(formatBoth("[%U]", 12345u, 3), "[345]");
    EXPECT_EQ(formatBoth("[%U]", 12345u, -3), "[123]");
    EXPECT_EQ(formatBoth("[%U]", 12345u, 7), "[  12345]");
    EXPECT_EQ(formatBoth("[%U]", 12345u, -7), "[12345  ]");
    EXPECT_EQ(formatBoth("[%U]", 12345u, 0), "[]");
    EXPECT_EQ(formatBoth("[%V]", 0u, 4), "[    ]");
    EXPECT_EQ(formatBoth("[%V]", 7u, -4), "[]");
    EXPECT_EQ(formatBoth("[%x]", 4660u, 2), "[34]");
    EXPECT_EQ(formatBoth("[%X]", 0xabcu, 5), "[00ABC]");
    EXPECT_EQ(formatBoth("[%d]", 42u, 4), "[0042]");
    EXPECT_EQ(formatBoth("[%o]", 8u, 3), "[010]");
    EXPECT_EQ(formatBoth("[%d]", 42u, 0), "[]");
    EXPECT_EQ(formatBoth("[%y]", 0u), "[0]");
    EXPECT_EQ(formatBoth("[%y]", 0xbeefu), "[beef]");
    EXPECT_EQ(formatBoth("[%Y]", 0xbeefu, 6), "[  beef]");
    EXPECT_EQ(formatBoth("[%Y]", 0xbeefu, -2), "[be]");
    EXPECT_EQ(formatBoth("[%C]", (3u << 10) | 17u), "[3.17   ]");
    const uint64_t big = 18446744073709551615ull;
    EXPECT_EQ(formatBoth("[%L]", &big), "[18446744073709551615]");
}

TEST_F(UtlFmtTest, WideFieldsKeepTheirWidth)
{
    EXPECT_EQ(formatBoth("%U", 5u, 40), std::string(39, ' ') + "5");
    EXPECT_EQ(formatBoth("%U", 5u, -40), "5" + std::string(39, ' '));
    EXPECT_EQ(formatBoth("%d", 5u, 30), std::string(29, '0') + "5");
    EXPECT_EQ(formatBoth("%r", '-', 300), std::string(300, '-'));
}

TEST_F(UtlFmtTest, Addresses)
{
    EXPECT_EQ(formatBoth("[%I]", 0x0A000001u, 1u), "[10.0.0.1       ]");
    EXPECT_EQ(formatBoth("[%I]", 0x0A000001u, 0u), "[10.0.0.1]");
    EXPECT_EQ(formatBoth("%b", 0xC0A80000u, 0xFFFF0000u, 0u), "192.168.*.*");
    const uint8_t mac[6] = {0, 10, 11, 12, 13, 14};
    EXPECT_EQ(formatBoth("%E", mac), "00-0a-0b-0c-0d-0e");
}

TEST_F(UtlFmtTest, Ipv6Text)
{
    struct caseT {
        std::array<uint16_t, 8> groups;
        const char *text;
    };
    const caseT cases[] = {
        {{0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}, "2001:db8::1:0:0:1"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
        {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "1::"},
        {{1, 0, 2, 0, 3, 0, 4, 0}, "1:0:2:0:3:0:4:0"},
        {{0xfe80, 0, 0, 0, 0xabcd, 0, 0, 0}, "fe80::abcd:0:0:0"},
    };
    for (const caseT &c : cases) {
        std::array<uint8_t, 16> bytes{};
        for (size_t i = 0; i < 8; ++i) {
            bytes[2 * i] = static_cast<uint8_t>(c.groups[i] >> 8);
            bytes[2 * i + 1] = static_cast<uint8_t>(c.groups[i]);
        }
        EXPECT_EQ(formatBoth("[%I6]", bytes.data()), std::string("[") + c.text + "]");
    }
}

TEST_F(UtlFmtTest, TextsAndBytes)
{
    EXPECT_EQ(formatBoth("[%s]", "ab\x04" "cd"), "[ab]");
    EXPECT_EQ(formatBoth("[%z]", "MiXeD"), "[mixed]");
    const uint8_t keyword[] = {3, 'S', 'H', 'O', 'W', 0};
    EXPECT_EQ(formatBoth("[%k]", keyword), "[sho]");
    EXPECT_EQ(formatBoth("[%w]", "abc", 5), "[abc  ]");
    EXPECT_EQ(formatBoth("[%w]", "abc", 2), "[ab]");
    EXPECT_EQ(formatBoth("[%W]", "0123456789", 10u, 4u), "[0123...]");
    EXPECT_EQ(formatBoth("[%W]", "01\0003", 4u, 4u), std::string("[01\0003]", 6));
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(formatBoth("[%hs]", bytes, 8u), "[01020304 05060708]");
    EXPECT_EQ(formatBoth("[%h]", bytes, 8u), "[0102030405060708]");
    const uint8_t upper[] = {0xab, 0xcd};
    EXPECT_EQ(formatBoth("[%H]", upper, 2u), "[ABCD]");
    const uint8_t shown[] = {0x41, 0x0d, 0xff, 0x00};
    EXPECT_EQ(formatBoth("[%f]", shown, 4u), "[A~M.~@]");
    EXPECT_EQ(formatBoth("[%c%r]", 'x', 'y', 3), "[xyyy]");
}

TEST_F(UtlFmtTest, LongByteRunsKeepGroupsAcrossSlices)
{
    std::array<uint8_t, 40> bytes{};
    std::string expected;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i);
        if (i != 0 && i % 4 == 0)
            expected += ' ';
        const char digits[] = "0123456789abcdef";
        expected += digits[i >> 4];
        expected += digits[i & 0xF];
    }
    EXPECT_EQ(formatBoth("%hs", bytes.data(), 40u), expected);
}

TEST_F(UtlFmtTest, InterfaceNames)
{
    const uint32_t local = 0x0e00;
    const uint32_t vlan5 = (5u << 16) | 0x8000;
    const uint32_t eth2 = 0x0202;
    const uint32_t fr0sub16 = 0x10000000 | (16u << 16) | 0x0400;
    EXPECT_EQ(formatBoth("[%j]", local, 3u, 8), "[local3  ]");
    EXPECT_EQ(formatBoth("[%Q]", local, 3u, 8), "[local3  ]");
    EXPECT_EQ(formatBoth("[%j]", vlan5, 1u, 0), "[vlan5]");
    ipLogIntExtraCount_g = 1;
    EXPECT_EQ(formatBoth("[%j]", vlan5, 1u, 0), "[vlan5-1]");
    EXPECT_EQ(formatBoth("[%j]", vlan5, 1000u, 0), "[vlan5]");
    EXPECT_EQ(formatBoth("[%j]", 0x1000u, 2u, 0), "[virt0]");
    EXPECT_EQ(formatBoth("[%i]", eth2, 6), "[eth2  ]");
    EXPECT_EQ(formatBoth("[%q]", eth2, 6), "[eth2  ]");
    EXPECT_EQ(formatBoth("[%i]", fr0sub16, 0), "[fr0.16]");
    EXPECT_EQ(formatBoth("[%i]", 0x12345f01u, 12), "[[12345f01]  ]");
    uint32_t error = 0;
    EXPECT_STREQ(utlIfTypeNameGet(0x8000, &error), "vlan");
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(utlIfTypeNameGet(0x0f00, &error), nullptr);
    EXPECT_EQ(error, 1u);
}

TEST_F(UtlFmtTest, PortsTtysModulesAndSystemName)
{
    EXPECT_EQ(formatBoth("%P", 261u), "261");
    sysHostIdSet(2);
    EXPECT_EQ(formatBoth("%P", 261u), "2.1.5");
    EXPECT_EQ(formatBoth("[%p][%p][%p][%p]", 16u, 2u, 32u, 40u), "[Cons][ 00 ][ 23 ][ ?? ]");
    ASSERT_NE(moduleNames_g[34], nullptr);
    const std::string name = moduleNames_g[34];
    EXPECT_EQ(formatBoth("%m", 34u), name);
    EXPECT_EQ(formatBoth("[%M]", 34u, 2), "[" + name.substr(0, 2) + "]");
    EXPECT_EQ(formatBoth("[%M]", 34u, static_cast<int32_t>(name.size() + 2)), "[" + name + "  ]");
    sysGroupTextSet(&sysGroup_g.sysName, "core.example.net", 16);
    EXPECT_EQ(formatBoth("%n|%n", 1u, 0u), "core.example.net|core");
}

TEST_F(UtlFmtTest, DatesAndTimes)
{
    utlDateTimeT record{};
    record.hour = 7;
    record.minute = 5;
    record.second = 9;
    record.day = 3;
    record.month = 2;
    record.year = 79;
    record.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    EXPECT_EQ(formatBoth("%T %D", &record, &record), "07:05:09 03-Feb-2079");
    record.year = 80;
    EXPECT_EQ(formatBoth("%D", &record), "03-Feb-1980");
    record.month = 13;
    EXPECT_EQ(formatBoth("%D", &record), "**-***-****");
    record.kind = UTL_DATE_TIME_KIND_NONE;
    EXPECT_EQ(formatBoth("%T", &record), "**:**:**");
    EXPECT_EQ(formatBoth("%TC").size(), 8u);
}

utlPrintValueT value_f(uint32_t value, uint32_t unit, uint32_t scale, uint32_t style, uint8_t decimals)
{
    utlPrintValueT v{};
    v.value = value;
    v.unit = unit;
    v.scale = scale;
    v.style = style;
    v.decimals = decimals;
    return v;
}

TEST_F(UtlFmtTest, ValuesWithUnits)
{
    utlPrintValueT v = value_f(1536, UTL_PRINT_UNIT_BYTES, UTL_PRINT_SCALE_KILO, UTL_PRINT_STYLE_SHORT, 1);
    v.spaceBeforeUnit = 1;
    EXPECT_EQ(formatBoth("[%R]", &v), "[1.5 kB]");
    v = value_f(1, UTL_PRINT_UNIT_BYTES, UTL_PRINT_SCALE_STORED, UTL_PRINT_STYLE_LONG, 0);
    EXPECT_EQ(formatBoth("[%R]", &v), "[1byte]");
    v = value_f(1020, UTL_PRINT_UNIT_BYTES, UTL_PRINT_SCALE_KILO, UTL_PRINT_STYLE_LONG, 2);
    EXPECT_EQ(formatBoth("[%R]", &v), "[1kbyte]");  // 0.996 rounds up to a whole unit
    v = value_f(2, UTL_PRINT_UNIT_MBPS, UTL_PRINT_SCALE_BASE, UTL_PRINT_STYLE_SHORT, 0);
    EXPECT_EQ(formatBoth("[%R]", &v), "[2000000bps]");
    v = value_f(5, UTL_PRINT_UNIT_GBPS, UTL_PRINT_SCALE_BASE, UTL_PRINT_STYLE_SHORT, 0);
    EXPECT_EQ(formatBoth("[%R]", &v), "[*OVER*]");
    v = value_f(4194304, UTL_PRINT_UNIT_KBYTES, UTL_PRINT_SCALE_BASE, UTL_PRINT_STYLE_NONE, 0);
    EXPECT_EQ(formatBoth("[%R]", &v), "[*OVER*]");
    v = value_f(4194303, UTL_PRINT_UNIT_KBYTES, UTL_PRINT_SCALE_BASE, UTL_PRINT_STYLE_NONE, 0);
    EXPECT_EQ(formatBoth("[%R]", &v), "[4294966272]");
    v = value_f(12, UTL_PRINT_UNIT_BYTES, UTL_PRINT_SCALE_STORED, UTL_PRINT_STYLE_SHORT, 0);
    v.width = 6;
    v.pad = 1;
    v.rightJustify = 1;
    EXPECT_EQ(formatBoth("[%R]", &v), "[   12B]");
    v.rightJustify = 0;
    EXPECT_EQ(formatBoth("[%R]", &v), "[12B   ]");
    v.width = 2;
    EXPECT_EQ(formatBoth("[%R]", &v), "[12]");
    v.unit = 12;
    EXPECT_EQ(formatBoth("[%R]", &v), "[]");
}

utlPrintDurationT duration_f(uint32_t value, uint32_t unit, uint32_t display, uint32_t style, uint8_t decimals)
{
    utlPrintDurationT d{};
    d.value = value;
    d.unit = unit;
    d.displayUnit = display;
    d.style = style;
    d.decimals = decimals;
    return d;
}

TEST_F(UtlFmtTest, Durations)
{
    utlPrintDurationT d =
        duration_f(1500, UTL_PRINT_DURATION_MS, UTL_PRINT_DURATION_SHOW_SECONDS, UTL_PRINT_STYLE_LONG, 0);
    EXPECT_EQ(formatBoth("[%t]", &d), "[1.5second]");
    d.value = 2000;
    EXPECT_EQ(formatBoth("[%t]", &d), "[2seconds]");
    d = duration_f(996, UTL_PRINT_DURATION_MS, UTL_PRINT_DURATION_SHOW_SECONDS, UTL_PRINT_STYLE_SHORT, 2);
    EXPECT_EQ(formatBoth("[%t]", &d), "[1s]");
    d = duration_f(1001, UTL_PRINT_DURATION_MS, UTL_PRINT_DURATION_SHOW_SECONDS, UTL_PRINT_STYLE_SHORT, 2);
    EXPECT_EQ(formatBoth("[%t]", &d), "[1s]");  // the fraction rounds to zero
    d = duration_f(3, UTL_PRINT_DURATION_SECONDS, UTL_PRINT_DURATION_SHOW_MS, UTL_PRINT_STYLE_SHORT, 0);
    d.spaceBeforeUnit = 1;
    EXPECT_EQ(formatBoth("[%t]", &d), "[3000 ms]");
    d.value = 4294968;
    EXPECT_EQ(formatBoth("[%t]", &d), "[*OVER*]");
    d.displayUnit = 3;
    EXPECT_EQ(formatBoth("[%t]", &d), "[]");
}

TEST_F(UtlFmtTest, NullPointersPrintNull)
{
    EXPECT_EQ(formatBoth("%s|%E|%I6", static_cast<const char *>(nullptr),
                         static_cast<const uint8_t *>(nullptr), static_cast<const uint8_t *>(nullptr)),
              "(null)|(null)|(null)");
}

}  // namespace
