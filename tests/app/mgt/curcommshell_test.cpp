// CLI_Shell and the command queue, with the test playing the main loop.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "curcomm.h"
#include "mono.h"
#include "shim_thread.h"
#include "tty.h"

namespace {

constexpr uint32_t SESSION = 21;

// CLI_Shell is created once for the program. Between these tests its
// record is hidden, so that the other tests of the program see a processor
// that runs queued lines at once; the thread stays parked in its yield.
class curcommShellTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        if (shell_f == nullptr) {
            cmdInitialise();
            shell_f = cmdThreadRecord_g;
            cmdThreadRecord_g = nullptr;
        }
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        monoAppMainTaskSet();  // every test runs on gtest's main thread
        ASSERT_NE(shell_f, nullptr);
        cmdThreadRecord_g = shell_f;
    }
    void TearDown() override
    {
        cmdThreadRecord_g = nullptr;
        cmdPending_g = 0;
    }

    static inline threadRecordT *shell_f = nullptr;

    static void enqueue(const std::string &line, uint32_t privilege, uint32_t nonInteractive = 0)
    {
        auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferGet());
        curcommRecordFill(record, line.data(), line.size());
        cmdEnqueuePrivilege_g = privilege;
        cmdCommandEnqueue(SESSION, record, nonInteractive);
    }
};

TEST_F(curcommShellTest, OneCommandPerResumeThenTheWordIsCleared)
{
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    enqueue("first", 1);
    enqueue("second", 1);
    EXPECT_EQ(cmdPending_g, 1u);
    // Queued lines wait for the main loop.
    EXPECT_EQ(ttyOutputTake(SESSION).size(), 0u);

    ASSERT_EQ(threadResume(cmdThreadRecord_g), TRUE);
    std::string text = cmdDriverCollect().text(SESSION);
    EXPECT_NE(text.find("\"first\""), std::string::npos) << text;
    EXPECT_EQ(text.find("second"), std::string::npos) << "one command per resume: " << text;
    EXPECT_EQ(cmdPending_g, 1u);

    ASSERT_EQ(threadResume(cmdThreadRecord_g), TRUE);
    text = cmdDriverCollect().text(SESSION);
    EXPECT_NE(text.find("\"second\""), std::string::npos) << text;
    // The queue ran dry: the word is cleared before the yield.
    EXPECT_EQ(cmdPending_g, 0u);
    EXPECT_EQ(ttyCommandBusyGet(SESSION), 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(curcommShellTest, QueuedLinesRunWithTheEnqueuersPrivilege)
{
    enqueue("add", 0, 1);  // a script line on behalf of an unprivileged user
    EXPECT_EQ(cmdEnqueuePrivilege_g, 0u);
    ASSERT_EQ(threadResume(cmdThreadRecord_g), TRUE);
    EXPECT_EQ(cmdDriverCollect().text(SESSION), "\r\nError (3035257): Privilege violation.\r\n");
    EXPECT_EQ(cmdPending_g, 0u);
}

TEST_F(curcommShellTest, AResumeWithAnEmptyQueueOnlyClearsTheWord)
{
    cmdPending_g = 1;
    ASSERT_EQ(threadResume(cmdThreadRecord_g), TRUE);
    EXPECT_EQ(cmdPending_g, 0u);
    EXPECT_EQ(cmdDriverCollect().text(SESSION), "");
}

}  // namespace
