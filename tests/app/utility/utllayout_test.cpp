// Layout helpers, read back through the print capture.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr utlPrintHandleT testHandle = 21;

class UtlLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { utlPrintCaptureTake(testHandle); }
    std::string taken() { return utlPrintCaptureTake(testHandle); }
};

TEST_F(UtlLayoutTest, MLinePutsTheValueAtItsColumn)
{
    const uint32_t printed = printMLineVar(testHandle, 1, 0, "Status", "%s", "up");
    const std::string line = "\r\n  Status " + std::string(24, '.') + " up";
    EXPECT_EQ(taken(), line);
    EXPECT_EQ(printed, line.size());
    EXPECT_EQ(line.find("up") - 2 + 1, 35u);  // 1-based column after the line break

    const uint32_t column = 20;
    printMLineVar(testHandle, 0, reinterpret_cast<uintptr_t>(&column), "Id", "%u", 7u);
    EXPECT_EQ(taken(), "\r\nId " + std::string(15, '.') + " 7");
}

TEST_F(UtlLayoutTest, MLineRefusesBadLayout)
{
    EXPECT_EQ(printMLineVar(testHandle, 6, 0, "Status", "x"), 0u);
    EXPECT_EQ(taken(),
              "\r\n\r\n  printMLine: Indent level 6 is incorrect!\r\n         Should be between -1 and 6.\r\n\r\n");
    EXPECT_EQ(printMLineVar(testHandle, 0, 0, std::string(30, 'L').c_str(), "x"), 0u);
    EXPECT_EQ(taken(), "\r\n\r\n  printMLine: Label length is too long! Should be 29 or less.\r\n\r\n");
}

TEST_F(UtlLayoutTest, CountersEndAtTheColumnEdge)
{
    printCounterCol1(testHandle, 0, nullptr, "Frames", 42);
    printCounterCol2(testHandle, 1, nullptr, "Errors", 1234567);
    const std::string col1 = "Frames " + std::string(27, '.') + " 42";
    const std::string col2 = "  Errors " + std::string(20, '.') + " 1234567";
    ASSERT_EQ(col1.size(), 37u);
    ASSERT_EQ(col2.size(), 37u);
    EXPECT_EQ(taken(), "\r\n" + col1 + std::string(5, ' ') + col2);

    EXPECT_EQ(printCounterCol2(testHandle, 0, nullptr, std::string(40, 'L').c_str(), 1), 0u);
    EXPECT_EQ(taken(), "\r\n\r\n  printCounter: Label " + std::string(40, 'L') +
                           " (40 chars) is too long  for this situation!\r\n"
                           "         Should be 22 characters or less.\r\n\r\n");
    EXPECT_EQ(printCounterVar(testHandle, 3, 0, nullptr, "X", "%u", 1u), 0u);
    EXPECT_EQ(taken(), "\r\n\r\n  printCounter: Column number 3 is invalid.\r\n\r\n");
}

TEST_F(UtlLayoutTest, CounterLabels)
{
    EXPECT_EQ(printCounterLabelCol1(testHandle, 0, nullptr, "Port %u", 3u), 1u);
    EXPECT_EQ(taken(), "\r\nPort 3:" + std::string(30, ' '));
    const printCounterLayoutT overlap = {1, 40, 40, 79};
    EXPECT_EQ(printCounterLabelCol2(testHandle, 0, &overlap, "x"), 0u);
    EXPECT_EQ(taken(), "\r\n\r\n  printCounterLabel: RHS of column 1 (40) overlaps LHS of column 2 (40).\r\n\r\n");
    EXPECT_EQ(printCounterLabelCol2(testHandle, 0, nullptr, "%r", 'a', 40), 0u);
    EXPECT_EQ(taken(), "\r\n\r\n  printCounterLabel: Output in column 2 (41 chars) too long.\r\n Should be 37 or less.\r\n\r\n");
}

TEST_F(UtlLayoutTest, ConfigLinesWrapRepeatingTheStart)
{
    printConfigCmdT record;
    ASSERT_EQ(printConfigCmdInit(&record, testHandle, "set vlan=%u ports", 5u), 1u);
    EXPECT_EQ(printConfigCmd(&record, nullptr), 0u);  // nothing after the start
    EXPECT_EQ(taken(), "");
    uint32_t lines = 0;
    for (uint32_t i = 0; i < 20; ++i)
        lines += printConfigCmd(&record, "item%d=%s", i, 2, "value");
    lines += printConfigCmd(&record, nullptr);
    const std::string text = taken();
    EXPECT_GE(lines, 2u);
    size_t begin = 0;
    uint32_t seen = 0;
    while (begin < text.size()) {
        const size_t end = text.find("\r\n", begin);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(begin, end - begin);
        EXPECT_EQ(line.rfind("set vlan=5 ports ", 0), 0u) << line;
        EXPECT_LE(line.size(), 128u);
        begin = end + 2;
        ++seen;
    }
    EXPECT_EQ(seen, lines);
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_NE(text.find("item" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=value"),
                  std::string::npos);
}

TEST_F(UtlLayoutTest, ConfigStartAndItemTooLong)
{
    printConfigCmdT record;
    const std::string start(86, 's');
    EXPECT_EQ(printConfigCmdInit(&record, testHandle, "%s", start.c_str()), 0u);
    EXPECT_EQ(taken(),
              "\r\n\r\n\r\nprintConfigCmdInit: The command start string you are using below is TOO LONG!\r\n"
              "\r\nprintConfigCmdInit: It should be at most 85 characters long\r\n"
              "\r\n\r\nprintConfigCmdInit: " + start + "\r\n\r\n\r\n");
    ASSERT_EQ(printConfigCmdInit(&record, testHandle, "add"), 1u);
    const std::string item(125, 'i');
    EXPECT_EQ(printConfigCmd(&record, "%s", item.c_str()), 0u);
    EXPECT_NE(taken().find("It should be at most 123 characters long"), std::string::npos);
}

TEST_F(UtlLayoutTest, HeadersAndNewLines)
{
    printConfigHeader(testHandle, "IP");
    EXPECT_EQ(printNewLines(testHandle, 2), 4u);
    EXPECT_EQ(taken(), "\r\n# IP configuration\r\n\r\n\r\n");
}

TEST_F(UtlLayoutTest, WordWrapBreaksOnlyWhereAllowed)
{
    utlPrintWordWrap(testHandle, "aaaa bbbb cccc", 72, 0);  // 8 columns a line
    EXPECT_EQ(taken(), "aaaa \r\n" + std::string(72, ' ') + "bbbb \r\n" + std::string(72, ' ') + "cccc\r\n");
    utlPrintWordWrap(testHandle, "a1,b2,c3,d4", 74, UTL_WRAP_COMMA);  // 6 columns
    EXPECT_EQ(taken(), "a1,b2,\r\n" + std::string(74, ' ') + "c3,d4\r\n");
    utlPrintWordWrap(testHandle, "abcdefghij", 76, 0);  // longer than a line
    EXPECT_EQ(taken(), "abcd\r\n" + std::string(76, ' ') + "efgh\r\n" + std::string(76, ' ') + "ij\r\n");
}

TEST_F(UtlLayoutTest, HexDumpAcrossAChain)
{
    std::array<uint8_t, 12> first{};
    std::array<uint8_t, 8> second{};
    for (uint8_t i = 0; i < 12; ++i)
        first[i] = i;
    for (uint8_t i = 0; i < 8; ++i)
        second[i] = static_cast<uint8_t>(12 + i);
    switchPktT tail{};
    tail.data = second.data();
    tail.length = 8;
    switchPktT head{};
    head.data = first.data();
    head.length = 12;
    head.nextBuffer = &tail;
    utlPrintHexDump(testHandle, &head, UTL_HEX_DUMP_OFFSETS);
    EXPECT_EQ(taken(),
              "\r\n0000  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f"
              "\r\n0010  10 11 12 13\r\n");
    utlPrintHexDump(testHandle, &tail, 0);
    EXPECT_EQ(taken(), "\r\n 0c 0d 0e 0f 10 11 12 13\r\n");
}

}  // namespace
