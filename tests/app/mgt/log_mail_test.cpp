// The mail output: batches of MESSAGES records, a batch closed at once by a
// record above the maximum queue severity, FLUSH, a destroyed definition's
// batches freed unsent, and batch text kept inside its pool buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"
#include "mail.h"
#include "mono.h"

namespace {

constexpr uint32_t MAILED = 3;
constexpr char TO[] = "noc@example.net";

bool Absent()
{
    return false;
}

class logMail : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logStoreNvsPresenceSet(Absent);
        logModuleInit();
        mailHandOverRecordSet(true);
        freeBefore_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        logStoreNvsPresenceSet(nullptr);
        logModuleInit();
        mailHandOverRecordSet(false);
    }
    // EMAIL definition 3 taking every record.
    static void Create(uint32_t messages, uint32_t maxQueueSeverity = LOG_OUTPUT_SEVERITY_MAX,
                       uint32_t format = LOG_FORMAT_SUMMARY)
    {
        logOutputDefT definition{};
        ASSERT_EQ(logOutputDefaultsGet(LOG_DEST_EMAIL, &definition), 1u);
        definition.messages = messages;
        definition.maxQueueSeverity = maxQueueSeverity;
        definition.format = format;
        std::snprintf(definition.to, sizeof definition.to, "%s", TO);
        ASSERT_EQ(logOutputCreateWithStore(&definition, MAILED), 1u);
        logFilterT all{};
        all.all = 1;
        all.action = LOG_FILTER_PROCESS;
        ASSERT_EQ(logFilterAdd(MAILED, LOG_FILTER_APPEND, &all), 1u);
    }
    static void Log(const std::string &text, uint32_t severity = 1)
    {
        logMessageGenerate("logtest.c", 7, LOG_MODULE_LOG, 0, 0, severity, "", 0, 0, "%s", text.c_str());
    }
    uint32_t freeBefore_ = 0;
};

size_t Lines(const std::string &body)
{
    size_t lines = 0;
    for (size_t at = body.find("\r\n"); at != std::string::npos; at = body.find("\r\n", at + 2))
        ++lines;
    return lines;
}

TEST_F(logMail, OneBatchGoesAfterTheFifthRecordInOrder)
{
    Create(5);
    const std::vector<std::string> texts = {"first", "second", "third", "fourth", "fifth"};
    for (size_t k = 0; k < 4; ++k)
        Log(texts[k]);
    logMainLoopStep();
    EXPECT_TRUE(mailHandedOverTake().empty()) << "four records are not a batch";
    EXPECT_EQ(logMailOpenCountGet(MAILED), 4u);

    Log(texts[4]);
    EXPECT_EQ(logMailWaitingCountGet(), 1u);
    logMainLoopStep();
    const std::vector<mailHandedOverT> mails = mailHandedOverTake();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to, TO);
    EXPECT_EQ(mails[0].serverAddress, 0u);
    EXPECT_EQ(mails[0].subject, "Log messages");
    EXPECT_EQ(mails[0].content, MAIL_CONTENT_BUFFERS);
    EXPECT_EQ(Lines(mails[0].body), 5u) << mails[0].body;
    size_t at = 0;
    for (const std::string &text : texts) {
        const size_t found = mails[0].body.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << " in order";
        at = found;
    }
    EXPECT_EQ(logWork_g & LOG_WORK_MAIL, 0u);
    EXPECT_EQ(logMailOpenCountGet(MAILED), 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_) << "the mailer gave the chain back";
}

TEST_F(logMail, ARecordAboveTheMaximumQueueSeverityClosesTheBatchAtOnce)
{
    Create(5, 3);
    Log("at the maximum", 3);
    logMainLoopStep();
    EXPECT_TRUE(mailHandedOverTake().empty());
    Log("above it", 4);
    logMainLoopStep();
    const std::vector<mailHandedOverT> mails = mailHandedOverTake();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(Lines(mails[0].body), 2u);
    EXPECT_NE(mails[0].body.find("above it"), std::string::npos);
}

TEST_F(logMail, FlushClosesTheOpenBatch)
{
    Create(5);
    Log("alone");
    EXPECT_EQ(logStoreFlush(MAILED), 1u);
    logMainLoopStep();
    const std::vector<mailHandedOverT> mails = mailHandedOverTake();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(Lines(mails[0].body), 1u);
    EXPECT_EQ(logStoreFlush(MAILED), 1u) << "an empty batch has nothing to close";
    logMainLoopStep();
    EXPECT_TRUE(mailHandedOverTake().empty());
}

TEST_F(logMail, ADestroyedDefinitionsBatchesAreFreedUnsent)
{
    Create(2);
    Log("one");
    Log("two");  // a closed batch waits for the main loop
    Log("three");  // and another is open
    EXPECT_EQ(logMailWaitingCountGet(), 1u);
    EXPECT_EQ(logOutputDelete(MAILED), 1u);
    EXPECT_EQ(logMailWaitingCountGet(), 0u);
    logMainLoopStep();
    EXPECT_TRUE(mailHandedOverTake().empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_) << "no buffer of either batch is left behind";

    // The number taken again by a new definition starts with nothing.
    Create(1);
    Log("fresh");
    logMainLoopStep();
    const std::vector<mailHandedOverT> mails = mailHandedOverTake();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(Lines(mails[0].body), 1u);
}

// Full renderings of long texts fill several buffers: the mailer refuses a
// chain whose text strays outside a buffer, so every record arriving whole
// shows the text kept within its buffers.
TEST_F(logMail, ALargeBatchSpansBuffersWithEveryRecordWhole)
{
    constexpr uint32_t RECORDS = 40;
    Create(RECORDS, LOG_OUTPUT_SEVERITY_MAX, LOG_FORMAT_FULL);
    const std::string tail(130, 'x');
    for (uint32_t k = 0; k < RECORDS; ++k)
        Log("record " + std::to_string(k + 100) + " " + tail);
    logMainLoopStep();
    const std::vector<mailHandedOverT> mails = mailHandedOverTake();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_GT(mails[0].body.size(), MONO_APP_BUFFER_USER_SIZE * 2u);
    size_t at = 0;
    for (uint32_t k = 0; k < RECORDS; ++k) {
        const size_t found = mails[0].body.find("record " + std::to_string(k + 100), at);
        ASSERT_NE(found, std::string::npos) << k;
        at = found;
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_);
}

}  // namespace
