// The mailer's input checks, seen through its hand-over record: a mail with
// its body, as the log's e-mail output hands over a batch in a chain of
// pool buffers, is recorded whole and its buffers go back to the pool,
// whether it was taken or refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "log.h"
#include "logint.h"
#include "mail.h"
#include "mailint.h"
#include "mono.h"

namespace {

bool Absent()
{
    return false;
}

// A chain of pool buffers, one per text, each text stored after the
// buffer's own record.
switchPktT *Chain(const std::vector<std::string> &texts)
{
    switchPktT *first = nullptr;
    switchPktT **link = &first;
    for (const std::string &text : texts) {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        buffer->data = reinterpret_cast<uint8_t *>(buffer) + sizeof(switchPktT);
        buffer->length = static_cast<uint16_t>(text.size());
        std::memcpy(buffer->data, text.data(), text.size());
        *link = buffer;
        link = &buffer->nextBuffer;
    }
    return first;
}

class mailTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        logStoreNvsPresenceSet(Absent);
        logModuleInit();
        mailModuleInit();
        mailHandOverRecordSet(true);
        free_ = monoAppBufferFreeCountGet();
    }
    // Every buffer handed over came back.
    void TearDown() override
    {
        mailHandOverRecordSet(false);
        // The next start of the module finds its timer off every queue.
        utlTimerStop(&mailConfig_g.timer);
        // The log's records of refused mails are not the mailer's buffers.
        logModuleInit();
        logStoreNvsPresenceSet(nullptr);
        EXPECT_EQ(monoAppBufferFreeCountGet(), free_);
        cmdDriverTest::TearDown();
    }

    uint32_t free_ = 0;
};

TEST_F(mailTest, ALogBatchIsHandedOverWholeAndItsBuffersFreed)
{
    const std::string first(1777, 'a');
    switchPktT *chain = Chain({first, "second part\r\n", ""});
    EXPECT_EQ(mailSubmit("ops@example.com", 0, "Log messages", nullptr, chain, nullptr), 1u);
    const std::vector<mailHandedOverT> mails = mailHandedOverTake();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to, "ops@example.com");
    EXPECT_EQ(mails[0].serverAddress, 0u);
    EXPECT_EQ(mails[0].subject, "Log messages");
    EXPECT_EQ(mails[0].content, MAIL_CONTENT_BUFFERS);
    EXPECT_EQ(mails[0].body, first + "second part\r\n");
    EXPECT_TRUE(mailHandedOverTake().empty()) << "taking empties the record";
}

TEST_F(mailTest, MessageAndFileBodiesAreKeptInOrderAndTheSubjectIsCut)
{
    const std::string subject(MAIL_SUBJECT_MAX + 10, 's');
    EXPECT_EQ(mailSubmit("a@b", 0xC6120001, subject.c_str(), nullptr, nullptr, "hello"), 1u);
    EXPECT_EQ(mailSubmit("a@b", 0, nullptr, "report.txt", nullptr, nullptr), 1u);
    const std::vector<mailHandedOverT> mails = mailHandedOverTake();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].content, MAIL_CONTENT_MESSAGE);
    EXPECT_EQ(mails[0].body, "hello");
    EXPECT_EQ(mails[0].serverAddress, 0xC6120001u);
    EXPECT_EQ(mails[0].subject, subject.substr(0, MAIL_SUBJECT_MAX));
    EXPECT_EQ(mails[1].content, MAIL_CONTENT_FILE);
    EXPECT_EQ(mails[1].body, "report.txt");
    EXPECT_EQ(mails[1].subject, "");
}

TEST_F(mailTest, ARefusedMailIsNotRecordedAndItsBuffersAreFreed)
{
    const std::string longest(MAIL_ADDRESS_MAX, 'x');
    const std::string tooLong(MAIL_ADDRESS_MAX + 1, 'x');
    struct caseT {
        const char *why;
        const char *to;
        bool chain;
        const char *message;
        uint32_t taken;
    };
    const caseT cases[] = {
        {"the longest address", longest.c_str(), true, nullptr, 1},
        {"no address", nullptr, true, nullptr, 0},
        {"an empty address", "", true, nullptr, 0},
        {"an address over the longest", tooLong.c_str(), true, nullptr, 0},
        {"two bodies", "a@b", true, "hello", 0},
        {"no body", "a@b", false, nullptr, 0},
    };
    for (const caseT &c : cases) {
        switchPktT *chain = c.chain ? Chain({"text"}) : nullptr;
        EXPECT_EQ(mailSubmit(c.to, 0, "Log messages", nullptr, chain, c.message), c.taken) << c.why;
        EXPECT_EQ(mailHandedOverTake().size(), c.taken) << c.why;
        EXPECT_EQ(mailConfig_g.queuedCount, 0u) << c.why;
    }
}

TEST_F(mailTest, ABufferWhoseTextRunsOutOfItIsNotRead)
{
    switchPktT *chain = Chain({"good", "bad"});
    switchPktT *bad = chain->nextBuffer;
    bad->data = reinterpret_cast<uint8_t *>(bad) + MONO_APP_BUFFER_USER_SIZE - 2;
    EXPECT_EQ(mailSubmit("a@b", 0, "Log messages", nullptr, chain, nullptr), 0u) << "past its end";
    chain = Chain({"before its start"});
    chain->data = reinterpret_cast<uint8_t *>(chain) - 4;
    EXPECT_EQ(mailSubmit("a@b", 0, "Log messages", nullptr, chain, nullptr), 0u);
    EXPECT_TRUE(mailHandedOverTake().empty());
}

}  // namespace
