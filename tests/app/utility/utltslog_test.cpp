#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "sys.h"
#include "utlprint.h"
#include "utlprof.h"
#include "utltslog.h"

namespace {

constexpr utlPrintHandleT logHandle = 16;
constexpr char header[] =
    "\r\nTimestamp Log:\r\n  Timestamp    Message\r\n  ---------------------------------------------------------\r\n";
constexpr char footer[] = "  ---------------------------------------------------------\r\n";

class UtlTimestampLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        sysMsOfDay_g = 3600000;
        utlProfileInit();
        utlPrintCaptureTake(logHandle);
    }
};

uint32_t CountOf(const std::string &text, const std::string &needle)
{
    uint32_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST_F(UtlTimestampLogTest, The257thEntryWithinAMinutePrintsTheLogAndRestartsIt)
{
    // The first restart (on the first entry) only resets.
    for (uint32_t i = 0; i < UTL_TIMESTAMP_LOG_ENTRIES; ++i)
        utlTimestampLogAdd(static_cast<uint16_t>(i % 130), static_cast<uint16_t>(i));
    EXPECT_EQ(utlPrintCaptureTake(logHandle), "");
    utlTimestampLogAdd(84, 0xBEEF);
    const std::string text = utlPrintCaptureTake(logHandle);
    ASSERT_EQ(text.rfind(header, 0), 0u);
    ASSERT_EQ(text.substr(text.size() - sizeof(footer) + 1), footer);
    EXPECT_EQ(CountOf(text, "\r\n"), 4 + UTL_TIMESTAMP_LOG_ENTRIES + 1);
    const std::regex line("  [0-9]{4}\\.[0-9]{6} [0-9]{6} (\\S+) ([0-9a-f]{4})\r\n");
    std::smatch found;
    const std::string first = text.substr(sizeof(header) - 1);
    ASSERT_TRUE(std::regex_search(first, found, line));
    EXPECT_EQ(found.position(), 0);
    EXPECT_EQ(found[1], "INVALID_0");
    EXPECT_EQ(found[2], "0000");
    EXPECT_NE(text.find(" ENCO_H/W_start 0020\r\n"), std::string::npos);
    EXPECT_NE(text.find(" SQOS_Classify_End 007a\r\n"), std::string::npos);
    EXPECT_NE(text.find(" ***INVALID CODE:123*** 007b\r\n"), std::string::npos);
    EXPECT_NE(text.find(" ***INVALID CODE:129*** 0081\r\n"), std::string::npos);
    // The new log holds only the entry that restarted it.
    utlTimestampLogDumpDefault();
    const std::string after = utlPrintCaptureTake(logHandle);
    EXPECT_EQ(CountOf(after, "\r\n"), 4u + 1u + 1u);
    EXPECT_NE(after.find(" 000000 ETH_RX beef\r\n"), std::string::npos);
}

TEST_F(UtlTimestampLogTest, AMinuteAfterItsStartTheLogRestarts)
{
    utlTimestampLogAdd(1, 1);
    utlTimestampLogAdd(2, 2);
    sysMsOfDay_g = sysMsOfDay_g + 60000;
    utlTimestampLogAdd(3, 3);
    EXPECT_EQ(utlPrintCaptureTake(logHandle), "");
    sysMsOfDay_g = sysMsOfDay_g + 60001;
    utlTimestampLogAdd(4, 4);
    const std::string text = utlPrintCaptureTake(logHandle);
    EXPECT_EQ(CountOf(text, "\r\n"), 4u + 3u + 1u);
    EXPECT_NE(text.find(" IPSEC_selectors_extracted 0003\r\n"), std::string::npos);
}

TEST_F(UtlTimestampLogTest, TimesAreMicrosecondsSinceTheRestart)
{
    utlTimestampLogAdd(1, 1);
    sysDelayMicroseconds(2000);
    utlTimestampLogAdd(2, 2);
    utlTimestampLogDump(5);
    const std::string text = utlPrintCaptureTake(5);
    const std::regex line("  ([0-9]{4})\\.([0-9]{6}) ([0-9]{6}) IPSEC_in_start 0002\r\n");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found, line)) << text;
    const uint32_t time = std::stoul(found[1]) * 1000000 + std::stoul(found[2]);
    EXPECT_GE(time, 2000u);
    EXPECT_EQ(std::stoul(found[3]), time);  // the first entry is at 0
}
