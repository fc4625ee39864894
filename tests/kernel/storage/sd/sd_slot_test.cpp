// The slot test's report: the lines of the slot, the changed latch's
// reset, and the card's raw answers with their verdicts.
#include <string>
#include <vector>

#include "sd_test_board.h"

namespace {

constexpr uint32_t REPORT_LIMIT = 4000;

class SdSlotTest : public SdTestBoard {
protected:
    std::string Report(uint32_t *length)
    {
        std::vector<char> report(REPORT_LIMIT + 1, 'x');
        EXPECT_TRUE(sdSlotTest(report.data(), REPORT_LIMIT, length));
        return report.data();
    }

    // The report's lines that start with text.
    static std::vector<std::string> LinesStarting(const std::string &report,
                                                  const std::string &text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < report.size()) {
            size_t end = report.find("\r\n", start);
            if (end == std::string::npos)
                end = report.size();
            const std::string line = report.substr(start, end - start);
            if (line.rfind(text, 0) == 0)
                lines.push_back(line);
            start = end + 2;
        }
        return lines;
    }
};

TEST_F(SdSlotTest, EmptySlotReportsOnlyThePresenceLine)
{
    DriverStart();
    uint32_t length = 99;
    EXPECT_EQ(Report(&length), "\r\nSD card is not present.\r\n");
    EXPECT_EQ(length, 0u);
}

TEST_F(SdSlotTest, GoodCardAnswersEveryProbeWell)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    DriverStart();
    BoardModelSlotWriteProtectSet(TRUE);
    BoardModelSlotRemove();
    ASSERT_TRUE(BoardModelSlotInsert(ImagePath().c_str()));
    uint32_t length = 0;
    const std::string report = Report(&length);
    EXPECT_EQ(length, report.size());
    const std::string opening =
        "\r\nSD card is present and write-protected.\r\n"
        "SD card has been changed.  Card change reset is OK.\r\n"
        " SD card response to CMD0  = FF 01 FF FF FF FF FF FF FF FF FF FF\r\n"
        " SD card response to CMD0  = FF 01 FF FF FF FF FF FF FF FF FF FF  Good\r\n";
    EXPECT_EQ(report.rfind(opening, 0), 0u) << report;
    EXPECT_EQ(LinesStarting(report, " SD card response to CMD1  = ").size(), 5u);
    // The CSD's window: R1, one byte of wait, the start token, then the
    // register; its second line carries the verdict.
    const auto csd =
        LinesStarting(report, " SD card response to CMD9  = FF 00 FF FE 00 0E 00 32 5B");
    EXPECT_EQ(csd.size(), 1u) << report;
    EXPECT_EQ(LinesStarting(report, " SD card response to CMD58 = FF 00 80 FF 80 00 FF").size(), 1u)
        << report;
    EXPECT_EQ(report.find("BAD"), std::string::npos) << report;
    EXPECT_NE(report.find("  Good\r\n\r\nAll SD card responses are good.\r\n"), std::string::npos)
        << report;
    // A second run finds the latch reset.
    EXPECT_NE(Report(&length).find("SD card has not been changed.  Card change reset is OK."),
              std::string::npos);
}

TEST_F(SdSlotTest, BadResponseIsMarkedAndSummarised)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    DriverStart();
    BoardModelSdFaultSet(boardSdFaultT::ResponseError, 13, 1);
    uint32_t length = 0;
    const std::string report = Report(&length);
    const auto status = LinesStarting(report, " SD card response to CMD13 = FF 04 FF");
    ASSERT_EQ(status.size(), 1u) << report;
    EXPECT_EQ(status[0].substr(status[0].size() - 8), "  BAD \a*");
    EXPECT_NE(report.find("\r\nSome SD card responses are bad!\r\n"), std::string::npos);
    EXPECT_NE(report.find("SD card is present and write-enabled.\r\n"), std::string::npos);
}

// The report stops at the caller's limit, always terminated.
TEST_F(SdSlotTest, ReportIsCutAtTheLimit)
{
    CardInsert(64 * SD_TEST_MEGABYTE);
    DriverStart();
    std::vector<char> report(41, 'x');
    uint32_t length = 0;
    EXPECT_TRUE(sdSlotTest(report.data(), 40, &length));
    EXPECT_EQ(length, 40u);
    const std::string whole = "\r\nSD card is present and write-enabled.\r\n";
    EXPECT_EQ(std::string(report.data()), whole.substr(0, 40));
}

}  // namespace
