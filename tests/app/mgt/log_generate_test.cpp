// Log message generation: the switches and bad parameters that drop a
// message before any formatting (and the counters they keep), the message
// id's wrap, the invalid-time count and logTextGenerate's text rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"
#include "sys.h"
#include "utldate.h"

namespace {

// The command driver's fixture gives the log the buffer pool its output
// definitions start with.
class LogGenerate : public cmdDriverTest {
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

// A format that must not be read when the message is dropped first.
constexpr const char *UNREAD = "%s";

TEST_F(LogGenerate, SwitchesAndBadParametersDropAndCountBeforeFormatting)
{
    struct caseT {
        const char *name;
        uint32_t logEnabled, generationEnabled, receptionEnabled;
        uint32_t line, module, type, origin;
        const char *format;
        uint32_t logGlobalT::*counter;  // the counter the message lands in
        bool kept;
    };
    const caseT cases[] = {
        {"made here", 1, 1, 0, 1, 57, 2, 0, "x", &logGlobalT::generated, true},
        {"log disabled", 0, 1, 1, 1, 57, 2, 0, UNREAD, &logGlobalT::rejectedDisabled, false},
        {"generation disabled", 1, 0, 1, 1, 57, 2, 0, UNREAD, &logGlobalT::rejectedGeneration, false},
        {"received, reception disabled", 1, 1, 0, 1, 57, 2, 0x0A000001, UNREAD, &logGlobalT::rejectedReception,
         false},
        {"line 0", 1, 1, 1, 0, 57, 2, 0, UNREAD, &logGlobalT::rejectedBad, false},
        {"module 0", 1, 1, 1, 1, 0, 2, 0, UNREAD, &logGlobalT::rejectedBad, false},
        {"no format", 1, 1, 1, 1, 57, 2, 0, nullptr, &logGlobalT::rejectedBad, false},
        {"negative type", 1, 1, 1, 1, 57, static_cast<uint32_t>(-1), 0, UNREAD, &logGlobalT::rejectedBad, false},
    };
    for (const caseT &c : cases) {
        logModuleInit();
        logGlobal_g.logEnabled = c.logEnabled;
        logGlobal_g.generationEnabled = c.generationEnabled;
        logGlobal_g.receptionEnabled = c.receptionEnabled;
        // A dropped call passes no argument for its "%s": reading one would fault.
        logMessageGenerate("logtest", c.line, c.module, c.type, 0, 3, nullptr, 0, c.origin, c.format);
        EXPECT_EQ(logGlobal_g.*c.counter, 1u) << c.name;
        EXPECT_EQ(logRecordedTake().size(), c.kept ? 1u : 0u) << c.name;
        EXPECT_EQ(logGlobal_g.messageCounter, c.kept ? 1u : 0u) << c.name;
        EXPECT_EQ(logGlobal_g.nesting, 0u) << c.name;
    }
    // A received message is not counted as made here.
    logModuleInit();
    logGlobal_g.receptionEnabled = 1;
    logMessageGenerate("logtest", 1, 57, 15, 1, 5, nullptr, 0, 0x0A000001, "hello");
    EXPECT_EQ(logGlobal_g.generated, 0u);
    const std::vector<logRecordedT> taken = logRecordedTake();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].origin, 0x0A000001u);
}

TEST_F(LogGenerate, MessageIdWrapsIn16BitsWhileTheCounterGoesOn)
{
    logGlobal_g.messageCounter = 65534;
    for (int i = 0; i < 3; ++i)
        logMessageGenerate("logtest", 1, 57, 0, 0, 3, nullptr, 0, 0, "n");
    const std::vector<logRecordedT> taken = logRecordedTake();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].messageId, 65535u);
    EXPECT_EQ(taken[1].messageId, 0u);
    EXPECT_EQ(taken[2].messageId, 1u);
    EXPECT_EQ(logGlobal_g.messageCounter, 65537u);
}

TEST_F(LogGenerate, ClockWithoutTimeIsCountedAndRecordsWithoutOffsetAreLocal)
{
    utlDateTimeT reading{0, 10, 0, 5, 1, 2, 24, 2, UTL_DATE_TIME_KIND_NONE};
    rtcFixtureSet(&reading, 0);
    logMessageGenerate("logtest", 1, 57, 0, 0, 3, nullptr, 0, 0, "t");
    EXPECT_EQ(logGlobal_g.invalidTime, 1u);
    reading.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    rtcFixtureSet(&reading, 0);
    logMessageGenerate("logtest", 1, 57, 0, 0, 3 | LOG_FLAG_SECURE, nullptr, 0, 0, "t");
    const std::vector<logRecordedT> taken = logRecordedTake();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].timeFlags, LOG_FLAG_INVALID_TIME);
    EXPECT_EQ(taken[1].timeFlags, LOG_FLAG_LOCTIME);
    EXPECT_EQ(taken[1].severity, 3 | LOG_FLAG_SECURE);
    EXPECT_EQ(logGlobal_g.invalidTime, 1u);
}

TEST_F(LogGenerate, LongFormattedTextsAreBoundedByTheRecord)
{
    const std::string huge(4000, 'h');
    logMessageGenerate("logtest", 1, 57, 0, 0, 3, nullptr, 0, 0, "%s%s", huge.c_str(), huge.c_str());
    logTextGenerate(1, "%s", huge.c_str());
    const std::vector<logRecordedT> taken = logRecordedTake();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].text, huge.substr(0, LOG_TEXT_MAX));
    EXPECT_EQ(taken[1].text, huge.substr(0, LOG_TEXT_MAX));
}

TEST_F(LogGenerate, TextGenerateLogsFreeTextUnderTheLogModule)
{
    struct caseT {
        uint32_t level;
        std::string given;
        std::string kept;
        uint32_t severity;
    };
    // Control characters are dropped, not turned into spaces; the 150 kept
    // are counted after dropping them.
    const std::string tabs(100, '\t');
    const caseT cases[] = {
        {0, "a\tb\r\nc\x01", "abc", 2},
        {1, "plain text", "plain text", 3},
        {7, tabs + std::string(150, 'k') + "tail", std::string(150, 'k'), 3},
    };
    for (const caseT &c : cases) {
        logTextGenerate(c.level, "%s", c.given.c_str());
        const std::vector<logRecordedT> taken = logRecordedTake();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].text, c.kept);
        EXPECT_EQ(taken[0].severity, c.severity);
        EXPECT_EQ(taken[0].module, LOG_MODULE_LOG);
        EXPECT_EQ(taken[0].source, "logmain");
        EXPECT_EQ(taken[0].line, 2936u);
        EXPECT_EQ(taken[0].type, 0u);
        EXPECT_EQ(taken[0].reference, "");
    }
}

}  // namespace
