// The porting layer: installing the table, each wrapper with and without
// its callback, the FAT date words, and the drivers' small helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "portkern.h"
#include "utl_format.h"

namespace {

std::vector<std::string> assertions_s;

void TestAssert(const char *expression, const char *, const char *, uint32_t)
{
    assertions_s.emplace_back(expression);
}

class Port : public ::testing::Test {
protected:
    void SetUp() override
    {
        assertions_s.clear();
        portTableClear();
    }
    void TearDown() override { portTableClear(); }
};

TEST_F(Port, WithoutCallbacksEveryWrapperFallsBack)
{
    char line[8] = "junk";
    portKitGets(line, sizeof line);
    EXPECT_STREQ(line, "");
    portKitPuts("x");
    portConsolePuts("x");
    portWatchdogKick();
    portDelayUs(10);
    portMemoryFree(nullptr);
    EXPECT_EQ(portElapsedMs(), 0u);
    EXPECT_EQ(portMemoryAlloc(16), nullptr);
    portDateTimeT dateTime {1, 1};
    EXPECT_FALSE(portDateTimeGet(&dateTime));
    EXPECT_EQ(dateTime.date, 0u);
    EXPECT_EQ(dateTime.time, 0u);
    EXPECT_EQ(portPrint("%u", 5u), 0);
    EXPECT_EQ(portKeyPoll(), 0);
    uint32_t value = 0;
    EXPECT_FALSE(portRegisterRead(1, &value));
    EXPECT_FALSE(portRegisterWrite(1, 1));
    uint8_t bytes[2] {};
    EXPECT_FALSE(portSpiClockSet(0, 400));
    EXPECT_FALSE(portSpiSelect(0, 1));
    EXPECT_FALSE(portSpiDeselect(0, 1));
    EXPECT_FALSE(portSpiReceive(0, bytes, 2));
    EXPECT_FALSE(portSpiSend(0, bytes, 2));
    char buffer[8] = "keep";
    EXPECT_EQ(portPrintToBuffer(buffer, sizeof buffer, "%u", 5u), 0u);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(portTaskId(), 1u);
    EXPECT_EQ(portMutexAlloc(), 1u);
}

TEST_F(Port, MissingCallbackIsAssertedOnlyWhenAssertionsAreOn)
{
    fsPortTableT table {};
    table.size = FS_PORT_TABLE_BYTES;
    table.assertFailed = TestAssert;
    ASSERT_TRUE(portTableInstall(&table));
    EXPECT_EQ(portElapsedMs(), 0u);
    EXPECT_TRUE(assertions_s.empty());
    portAssertionsEnabledSet(TRUE);
    EXPECT_EQ(portElapsedMs(), 0u);
    EXPECT_FALSE(portSpiSend(0, nullptr, 0));
    EXPECT_EQ(assertions_s, (std::vector<std::string> {"elapsedMs", "spiSend"}));
    PORT_ASSERT(1 + 1 == 3);
    EXPECT_EQ(assertions_s.back(), "1 + 1 == 3");

    table.size = FS_PORT_TABLE_BYTES - 1;
    EXPECT_FALSE(portTableInstall(&table));
    EXPECT_FALSE(portTableInstall(nullptr));
    EXPECT_FALSE(portAssertionsEnabledGet()) << "a refused table leaves the layer empty";
}

BOOL TestDate(uint16_t *year, uint16_t *month, uint16_t *day, uint16_t *hour, uint16_t *minute,
              uint16_t *second)
{
    *year = 2024, *month = 5, *day = 17, *hour = 13, *minute = 45, *second = 31;
    return TRUE;
}

BOOL TestNoDate(uint16_t *, uint16_t *, uint16_t *, uint16_t *, uint16_t *, uint16_t *)
{
    return FALSE;
}

std::string printed_s;

int32_t TestPrint(const char *format, va_list args)
{
    char text[128];
    const uint32_t count = UtlStringVprintf(text, sizeof text - 1, format, args);
    printed_s += text;
    return static_cast<int32_t>(count);
}

// The engine's bounded print into size bytes.
uint32_t TestPrintToBuffer(char *buffer, uint32_t size, const char *format, va_list args)
{
    return UtlStringVprintf(buffer, size - 1, format, args);
}

void TestGets(char *buffer, uint32_t size)
{
    memset(buffer, 'y', size);  // overruns its terminator on purpose
}

TEST_F(Port, CallbacksAreCalledWithTheirArguments)
{
    fsPortTableT table {};
    table.size = FS_PORT_TABLE_BYTES;
    table.dateTimeGet = TestDate;
    table.print = TestPrint;
    table.printToBuffer = TestPrintToBuffer;
    table.kitGets = TestGets;
    ASSERT_TRUE(portTableInstall(&table));
    portDateTimeT dateTime {};
    ASSERT_TRUE(portDateTimeGet(&dateTime));
    EXPECT_EQ(dateTime.date, (44 << 9) | (5 << 5) | 17);
    EXPECT_EQ(dateTime.time, (13 << 11) | (45 << 5) | 15);
    printed_s.clear();
    EXPECT_EQ(portPrint("%s %Xh", "at", 0x1F80000u, 7u), 11);
    EXPECT_EQ(printed_s, "at 1F80000h");
    char buffer[6];
    portPrintToBuffer(buffer, sizeof buffer, "%u", 1234567u);
    EXPECT_STREQ(buffer, "12345");
    char line[4];
    portKitGets(line, sizeof line);
    EXPECT_STREQ(line, "yyy") << "always terminated";

    table.dateTimeGet = TestNoDate;
    ASSERT_TRUE(portTableInstall(&table));
    dateTime = {1, 1};
    EXPECT_FALSE(portDateTimeGet(&dateTime));
    EXPECT_EQ(dateTime.date, 0u);
}

TEST_F(Port, Helpers)
{
    const struct {
        uint32_t value;
        uint32_t digits;
    } hex[] = {{0, 1},        {0xF, 1},       {0x10, 2},       {0xFF, 2},       {0x100, 3},
               {0xFFFF, 4},   {0x10000, 5},   {0xFFFFF, 5},    {0x100000, 6},   {0xFFFFFF, 6},
               {0x1000000, 7}, {0xFFFFFFF, 7}, {0x10000000, 8}, {0xFFFFFFFF, 8}};
    for (const auto &test : hex)
        EXPECT_EQ(portHexDigits(test.value), test.digits) << std::hex << test.value;

    char text[6] = "ab";
    EXPECT_FALSE(portAppendBounded(text, "cd", 5));
    EXPECT_STREQ(text, "abcd");
    EXPECT_TRUE(portAppendBounded(text, "efg", 5));
    EXPECT_STREQ(text, "abcde");

    EXPECT_EQ(portStrCaseCompare("FLASH", "flash"), 0);
    EXPECT_LT(portStrCaseCompare("card", "Flash"), 0);
    EXPECT_GT(portStrCaseCompare("nvs", "NV"), 0);
    EXPECT_LT(portStrCaseCompare(nullptr, "a"), 0);
    EXPECT_EQ(portToUpper('q'), 'Q');
    EXPECT_EQ(portToUpper('{'), '{');
    EXPECT_EQ(portToUpper(0xE9), 0xE9);
    const uint8_t left[] {1, 2, 3};
    const uint8_t right[] {1, 2, 4};
    EXPECT_EQ(portMemCompare(left, right, 2), 0);
    EXPECT_LT(portMemCompare(left, right, 3), 0);
}

}  // namespace
