// The least log: the ring's bounds and order, the record's text rules, the
// parameters it refuses and the time stamp.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "log.h"
#include "sys.h"
#include "utldate.h"

namespace {

class LogRing : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logModuleInit();
    }
    void TearDown() override
    {
        rtcFixtureSet(nullptr, 0);
        logModuleInit();
    }
};

void Generate(const char *format, uint32_t value)
{
    logMessageGenerate("logtest", 1, LOG_MODULE_LOG, 0, 0, 3, nullptr, 0, 0, format, value);
}

TEST_F(LogRing, KeepsTheNewestRecordsInOrderAndTakingEmptiesIt)
{
    constexpr uint32_t extra = 5;
    for (uint32_t n = 1; n <= LOG_RING_SIZE + extra; ++n)
        Generate("n %u", n);
    const std::vector<logRecordedT> taken = logRecordedTake();
    ASSERT_EQ(taken.size(), LOG_RING_SIZE);
    EXPECT_EQ(taken.front().text, "n " + std::to_string(extra + 1));
    EXPECT_EQ(taken.front().messageId, extra + 1);
    EXPECT_EQ(taken.back().text, "n " + std::to_string(LOG_RING_SIZE + extra));
    EXPECT_TRUE(logRecordedTake().empty());

    // After a take the ring fills from its start again.
    Generate("again %u", 1);
    ASSERT_EQ(logRecordedTake().size(), 1u);
}

TEST_F(LogRing, InitialiserEmptiesTheRingAndRestartsTheMessageIds)
{
    Generate("first %u", 1);
    Generate("second %u", 2);
    logModuleInit();
    EXPECT_TRUE(logRecordedTake().empty());
    Generate("after %u", 3);
    const std::vector<logRecordedT> taken = logRecordedTake();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].messageId, 1u);
}

TEST_F(LogRing, TextIsBoundedPrintableAndEndsAtItsLastPrintableCharacter)
{
    const std::string longText(200, 'a');
    struct caseT {
        std::string given;
        std::string kept;
    };
    const caseT cases[] = {
        {longText, longText.substr(0, LOG_TEXT_MAX)},
        {"a\tb\r\nc\r\n", "a b  c"},
        {"   ", ""},
        {"", ""},
    };
    for (const caseT &c : cases) {
        logMessageGenerate("logtest", 1, LOG_MODULE_LOG, 0, 0, 3, nullptr, 0, 0, "%s", c.given.c_str());
        const std::vector<logRecordedT> taken = logRecordedTake();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].text, c.kept);
    }
    // Source and reference keep their first 32 and 15 characters.
    const std::string longName(40, 's');
    logMessageGenerate(longName.c_str(), 1, LOG_MODULE_LOG, 0, 0, 3, longName.c_str(), 16, 0, "x");
    const std::vector<logRecordedT> taken = logRecordedTake();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].source, longName.substr(0, LOG_SOURCE_MAX));
    EXPECT_EQ(taken[0].reference, longName.substr(0, LOG_REFERENCE_MAX));
    EXPECT_EQ(taken[0].referenceNumber, 16u);
}

TEST_F(LogRing, CallsWithoutFormatLineOrModuleAreDropped)
{
    logMessageGenerate("logtest", 1, LOG_MODULE_LOG, 0, 0, 3, nullptr, 0, 0, nullptr);
    logMessageGenerate("logtest", 0, LOG_MODULE_LOG, 0, 0, 3, nullptr, 0, 0, "x");
    logMessageGenerate("logtest", 1, 0, 0, 0, 3, nullptr, 0, 0, "x");
    EXPECT_TRUE(logRecordedTake().empty());
}

TEST_F(LogRing, RecordTimeIsUtcOnceAnOffsetIsKnownElseLocalOrInvalid)
{
    const utlDateTimeT clock{0, 10, 0, 5, 1, 2, 24, 2, UTL_DATE_TIME_KIND_DATE_TIME};
    constexpr uint16_t localDate = 2 | 1 << 5 | 24 << 9;
    constexpr uint16_t defaultDate = 1 | 1 << 5 | 80 << 9;
    struct caseT {
        bool clockValid;
        int32_t offset;
        uint32_t timeOfDay;
        uint16_t date;
        uint32_t flags;
    };
    const caseT cases[] = {
        {true, LOG_UTC_OFFSET_NONE, 36005, localDate, LOG_FLAG_LOCTIME},
        {true, 3600, 32405, localDate, 0},
        {true, 0, 36005, localDate, 0},
        {false, 3600, 3660, defaultDate, LOG_FLAG_INVALID_TIME},
    };
    for (const caseT &c : cases) {
        utlDateTimeT reading = clock;
        if (!c.clockValid)
            reading.kind = UTL_DATE_TIME_KIND_NONE;
        rtcFixtureSet(&reading, 0);
        logUtcOffsetStore(c.offset);
        Generate("t %u", 0);
        const std::vector<logRecordedT> taken = logRecordedTake();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].timeOfDay, c.timeOfDay) << c.offset;
        EXPECT_EQ(taken[0].date, c.date) << c.offset;
        EXPECT_EQ(taken[0].timeFlags, c.flags) << c.offset;
    }
}

}  // namespace
