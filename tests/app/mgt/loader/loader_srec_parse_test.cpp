// S-records as the installer reads them: the types it takes, the address
// widths, the checksum, and every way a record can be short or wrong.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "loader_text_fixture.h"

namespace {

using loadertext::SRecord;

bool Parse(const std::string &line, loaderSRecordT *record)
{
    const std::string withCr = line + "\r";
    return loaderSRecordParse(withCr.data(), static_cast<uint32_t>(withCr.size()), record);
}

TEST(loaderSRecordParseTest, TypesAddressWidthsAndData)
{
    const struct {
        int type;
        uint32_t address;
        std::string data;
    } cases[] = {
        {0, 0x0000, "hdr"},      {1, 0x1234, "\x01\x02\x03"}, {2, 0x123456, "abcd"},
        {3, 0x89ABCDEF, "z"},    {7, 0x00010000, ""},         {8, 0x010000, ""},
        {9, 0x0100, ""},         {1, 0xFFFF, std::string(252, '\xA5')},
    };
    for (const auto &c : cases) {
        loaderSRecordT record{};
        ASSERT_TRUE(Parse(SRecord(c.type, c.address, c.data), &record)) << c.type;
        EXPECT_EQ(record.type, c.type);
        EXPECT_EQ(record.address, c.address) << c.type;
        ASSERT_EQ(record.length, c.data.size());
        EXPECT_EQ(std::string(reinterpret_cast<char *>(record.data), record.length), c.data);
    }
    // Lower-case digits, and blanks after the checksum, are taken.
    loaderSRecordT record{};
    std::string lower = SRecord(1, 0xABCD, "\xEF");
    for (char &c : lower)
        c = static_cast<char>(std::tolower(c));
    EXPECT_TRUE(Parse(lower + " \t", &record));
    EXPECT_EQ(record.address, 0xABCDu);
}

TEST(loaderSRecordParseTest, BadRecordsAreRefused)
{
    const std::string good = SRecord(1, 0x1000, "\x11\x22");  // S1051000112297
    std::string badSum = good;
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    const std::string cases[] = {
        badSum,
        "S5030001FB",                    // a count record
        "S4030001FB", "S6030001FB", "SX030001FB", "S",
        good.substr(0, good.size() - 1),  // one checksum digit short
        good.substr(0, 8),                // data missing
        "S1021000ED",                     // count below the address and checksum
        "S10",                            // no count
        good + "00",                      // digits past the count
        good + " x",                      // text after the record
        "S105100011G297",                 // not a hex digit
    };
    for (const std::string &line : cases) {
        loaderSRecordT record{};
        EXPECT_FALSE(Parse(line, &record)) << line;
    }
    // The length bounds the read: a record cut by it is short.
    loaderSRecordT record{};
    EXPECT_FALSE(loaderSRecordParse(good.data(), static_cast<uint32_t>(good.size() - 2), &record));
}

}  // namespace
