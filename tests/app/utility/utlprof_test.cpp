#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sys.h"
#include "utlprint.h"
#include "utlprof.h"

namespace {

constexpr utlPrintHandleT profileHandle = 16;
constexpr utlPrintHandleT testHandle = 3;
constexpr char header[] = "\r\nReference Occurances Time(us)     Min/     Ave/     Max\r\n";

class UtlProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        sysMsOfDay_g = 5000;
        utlProfileInit();
        utlPrintCaptureTake(profileHandle);
        utlPrintCaptureTake(testHandle);
    }
};

}  // namespace

TEST_F(UtlProfileTest, DumpShowsCountMinimumAverageAndMaximum)
{
    utlProfileSwitch_g = UTL_PROFILE_TIMER_CALLBACKS;
    utlProfileRecord(0x1234, 10);
    utlProfileRecord(0xABCDEF01, 7);
    utlProfileRecord(0x1234, 31);
    utlProfileRecord(0x1234, 20);
    utlProfileDump(testHandle);
    EXPECT_EQ(utlPrintCaptureTake(testHandle),
              std::string(header) + "00001234          3                10       20       31\r\n"
                                    "ABCDEF01          1                 7        7        7\r\n");
    utlProfileInit();
    EXPECT_EQ(utlProfileSwitch_g, 0u);
    utlProfileDump(testHandle);
    EXPECT_EQ(utlPrintCaptureTake(testHandle), header);
}

TEST_F(UtlProfileTest, AFullTableRecordsNothingNew)
{
    for (uintptr_t key = 1; key <= UTL_PROFILE_ENTRIES + 1; ++key)
        utlProfileRecord(key, 1);
    utlProfileRecord(UTL_PROFILE_ENTRIES, 3);
    utlProfileDump(testHandle);
    const std::string text = utlPrintCaptureTake(testHandle);
    EXPECT_NE(text.find("00000040          2                 1        2        3\r\n"), std::string::npos);
    EXPECT_EQ(text.find("00000041"), std::string::npos);
}

TEST_F(UtlProfileTest, PrintsItselfEveryThirtySecondsButNotTheFirstTime)
{
    utlProfileRecord(0x10, 4);
    sysMsOfDay_g = 40000;  // 35 s after start-up: only notes the time
    utlProfileRecord(0x10, 4);
    EXPECT_EQ(utlPrintCaptureTake(profileHandle), "");
    sysMsOfDay_g = 70000;
    utlProfileRecord(0x10, 4);
    EXPECT_EQ(utlPrintCaptureTake(profileHandle), "");
    sysMsOfDay_g = 70001;
    utlProfileRecord(0x10, 4);
    EXPECT_EQ(utlPrintCaptureTake(profileHandle),
              std::string(header) + "00000010          4                 4        4        4\r\n");
    // Across midnight the interval still counts.
    sysMsOfDay_g = 86400000 - 100;
    utlProfileRecord(0x10, 4);
    utlPrintCaptureTake(profileHandle);
    sysMsOfDay_g = 29000;
    utlProfileRecord(0x10, 4);
    EXPECT_EQ(utlPrintCaptureTake(profileHandle), "");
    sysMsOfDay_g = 29901;
    utlProfileRecord(0x10, 4);
    EXPECT_NE(utlPrintCaptureTake(profileHandle), "");
}
