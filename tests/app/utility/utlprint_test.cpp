#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd.h"
#include "log.h"
#include "mono.h"
#include "scr.h"
#include "sysmod.h"
#include "tty.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

constexpr utlPrintHandleT ttyA = 20;
constexpr utlPrintHandleT ttyB = 21;

// A running engine over the buffer pool, with empty sinks; every test must
// give back every buffer it took.
class UtlPrintEngine : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monoAppBufferPoolCreate(256));
        utlPrintInit();
        // The TTY module keeps its aliases on a list.
        utlListInit();
        ttyReset();
        logRecordedTake();
        cmdInProgress_g = 0;
        scrBootConfigActive_g = 0;
        freeBefore_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        for (void *buffer : held_)
            monoAppBufferFree(buffer);
        cmdInProgress_g = 0;
        scrBootConfigActive_g = 0;
        utlPrintFlush();
        ttyReset();
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_);
    }
    // Takes pool buffers until exactly `count` are free.
    void HoldUntilFree(uint32_t count)
    {
        while (monoAppBufferFreeCountGet() > count)
            held_.push_back(monoAppBufferGet());
    }
    static std::vector<std::string> LogTexts()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &message : logRecordedTake())
            texts.push_back(message.text);
        return texts;
    }

    uint32_t freeBefore_ = 0;
    std::vector<void *> held_;
};

TEST_F(UtlPrintEngine, FullChunkGoesAtOnceAndLeavesAnEmptyRecordTheFlushFrees)
{
    const std::string text(UTL_PRINT_CHUNK_SIZE, 'x');
    EXPECT_EQ(utlPrintString(ttyA, text.c_str()), UTL_PRINT_CHUNK_SIZE);
    EXPECT_EQ(ttyOutputTake(ttyA), std::vector<std::string>{text});
    ASSERT_NE(utlPrintPending_g[ttyA], nullptr);
    EXPECT_EQ(utlPrintPending_g[ttyA]->length, 0);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_ - 1);

    utlPrintFlush();
    EXPECT_TRUE(ttyOutputTake(ttyA).empty());
    EXPECT_EQ(utlPrintPending_g[ttyA], nullptr);
    EXPECT_FALSE(utlPrintQueued());
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_);
}

TEST_F(UtlPrintEngine, LongOutputIsChunkedInOrder)
{
    EXPECT_EQ(utlPrint(ttyA, "%r!", '-', 3000), 3001u);
    EXPECT_EQ(ttyOutputTake(ttyA).size(), 3u);  // three full chunks at once
    utlPrintFlush();
    EXPECT_EQ(ttyOutputTake(ttyA), std::vector<std::string>{"!"});
}

TEST_F(UtlPrintEngine, QueueKeepsTheOrderOfEachHandlesLastPrint)
{
    utlPrint(ttyA, "a%u", 1u);
    utlPrint(ttyB, "b");
    utlPrintString(ttyA, "-a2");
    EXPECT_TRUE(ttyOutputTake(ttyA).empty());  // nothing before the flush

    ASSERT_TRUE(utlPrintQueued());
    const auto *first = reinterpret_cast<const utlPrintRecordT *>(utlPrintQueue_g.next);
    const auto *second = reinterpret_cast<const utlPrintRecordT *>(first->links.next);
    EXPECT_EQ(first->handle, ttyB);
    EXPECT_EQ(second->handle, ttyA);
    EXPECT_EQ(second->links.next, &utlPrintQueue_g);

    utlPrintFlush();
    EXPECT_EQ(ttyOutputTake(ttyB), std::vector<std::string>{"b"});
    EXPECT_EQ(ttyOutputTake(ttyA), std::vector<std::string>{"a1-a2"});

    // Delivery order across handles, seen on the stacking peers' route.
    utlPrintCaptureSet(true);
    utlPrintString(0x114, "x");
    utlPrintString(0x115, "y");
    utlPrintString(0x114, "z");
    utlPrintFlush();
    EXPECT_EQ(utlPrintCaptureTake(0x115), "y");
    EXPECT_EQ(utlPrintCaptureTake(0x114), "xz");
    utlPrintCaptureSet(false);
}

TEST_F(UtlPrintEngine, EntryPointsAndHandleLimit)
{
    EXPECT_EQ(utlPrintCb(nullptr, ttyA, "%u-", 7u), 2u);
    EXPECT_EQ(utlPrintString(ttyA, "text"), 4u);
    EXPECT_EQ(utlPrintString(ttyA, nullptr), 0u);
    EXPECT_EQ(utlPrint(ttyA, nullptr), 0u);
    for (const utlPrintHandleT handle : {UTL_PRINT_HANDLE_LIMIT, 0x2100u, 0xFFFFFFFFu}) {
        EXPECT_EQ(utlPrint(handle, "text"), 0u);
        EXPECT_EQ(utlPrintString(handle, "text"), 0u);
    }
    utlPrintFlush();
    EXPECT_EQ(ttyOutputTake(ttyA), std::vector<std::string>{"7-text"});
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_);
}

TEST_F(UtlPrintEngine, RoutesBySpecialHandle)
{
    utlPrintString(UTL_PRINT_HANDLE_DISCARD, "gone");
    utlPrintString(UTL_PRINT_HANDLE_REDIRECT, "no file: dropped");
    utlPrintString(UTL_PRINT_HANDLE_STACK_CFG_A, "cfg a");
    utlPrintString(UTL_PRINT_HANDLE_STACK_CFG_B, "cfg b");
    utlPrintCaptureSet(true);
    utlPrintString(0x1FFF, "peer");
    utlPrintString(0x2011, "host 32");
    utlPrintString(5, "below the console: the TTY layer drops it");
    utlPrintFlush();

    // The stack configuration handles go to the configuration
    // synchronisation (which sends nothing without a stacked request).
    // Remote devices of hosts 1..31 and host 32's above the TTY numbers.
    EXPECT_EQ(utlPrintCaptureTake(0x1FFF), "peer");
    EXPECT_EQ(utlPrintCaptureTake(0x2011), "host 32");
    utlPrintCaptureSet(false);
    EXPECT_TRUE(ttyOutputTake(5).empty());
    EXPECT_TRUE(logRecordedTake().empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_);
}

TEST_F(UtlPrintEngine, LogHandleLogsEveryEndedLine)
{
    utlPrintString(UTL_PRINT_HANDLE_LOG, "first\r\nsecond\r\nthird");
    utlPrintFlush();
    const std::vector<logRecordedT> messages = logRecordedTake();
    ASSERT_EQ(messages.size(), 2u);
    for (const logRecordedT &message : messages) {
        EXPECT_EQ(message.source, "utlprint");
        EXPECT_EQ(message.module, 54u);
        EXPECT_EQ(message.type, 12u);
        EXPECT_EQ(message.subtype, 3u);
        EXPECT_EQ(message.severity, 2u);
        EXPECT_EQ(message.reference, "");
        EXPECT_EQ(message.referenceNumber, 12u);
        EXPECT_EQ(message.format, "%s");
    }
    EXPECT_EQ(messages[0].text, "first");
    EXPECT_EQ(messages[1].text, "second");

    // The unended line waits for the rest of its text.
    utlPrintString(UTL_PRINT_HANDLE_LOG, " part\r\n\r\nInfo\r\n");
    utlPrintFlush();
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"third part", "", "Info"}));
}

TEST_F(UtlPrintEngine, LogHandleKeepsLinesWholeAcrossChunks)
{
    // 99 ten-character lines, then a line across the 1000-character boundary.
    std::string lines;
    for (int i = 0; i < 99; ++i)
        lines += "abcdefgh\r\n";
    utlPrintString(UTL_PRINT_HANDLE_LOG, (lines + "split line here\r\n").c_str());
    utlPrintFlush();
    std::vector<std::string> texts = LogTexts();
    ASSERT_EQ(texts.size(), 100u);
    EXPECT_EQ(texts.back(), "split line here");

    // A line end split between chunks: the line feed is not part of the next line.
    utlPrintString(UTL_PRINT_HANDLE_LOG, (lines + "123456789\r").c_str());
    utlPrintString(UTL_PRINT_HANDLE_LOG, "\nnext\r\ntail never ended");
    utlPrintFlush();
    texts = LogTexts();
    ASSERT_EQ(texts.size(), 101u);
    EXPECT_EQ(texts[99], "123456789");
    EXPECT_EQ(texts[100], "next");

    // Leading line ends of a new line are skipped.
    utlPrintInit();
    utlPrintString(UTL_PRINT_HANDLE_LOG, "\r\n\r\nInfo (1034003): done.\r\n");
    utlPrintFlush();
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Info (1034003): done."});
}

TEST_F(UtlPrintEngine, EchoHandlePrintsErrorsAndWarningsToTheConsole)
{
    struct caseT {
        const char *text;
        const char *console;
    };
    const caseT cases[] = {
        {"Error (3089257): Bad value.\r\nmore", "ERR : Error (3089257): Bad value.\r\n"},
        {"\r\n\r\nWarning (2035004): Careful.\r\n", "WARN: Warning (2035004): Careful.\r\n"},
        {"\r\nInfo (1034003): Operation successful.\r\n", ""},
        {"Errors (1)\r\n", ""},
        {"", ""},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.text);
        utlPrintString(UTL_PRINT_HANDLE_ECHO, c.text);
        utlPrintFlush();
        std::string console;
        for (const std::string &chunk : ttyOutputTake(UTL_PRINT_HANDLE_CONSOLE))
            console += chunk;
        EXPECT_EQ(console, c.console);
        EXPECT_TRUE(ttyOutputTake(UTL_PRINT_HANDLE_ECHO).empty());
    }
}

TEST_F(UtlPrintEngine, GateDropsOutputWhenThePoolRunsLow)
{
    const uint32_t level2 = monoAppBufferLevel2Get();
    const uint32_t floor = monoAppBufferLevel3Get() / 2;
    ASSERT_GT(level2, floor + 1);

    HoldUntilFree(level2);
    EXPECT_TRUE(utlPrintAllowed());
    HoldUntilFree(level2 - 1);
    EXPECT_FALSE(utlPrintAllowed());
    EXPECT_EQ(utlPrint(ttyA, "dropped"), 0u);
    EXPECT_FALSE(utlPrintQueued());
    EXPECT_EQ(monoAppBufferFreeCountGet(), level2 - 1);

    for (volatile uint32_t *flag : {&cmdInProgress_g, &scrBootConfigActive_g}) {
        *flag = 1;
        EXPECT_EQ(utlPrint(ttyA, "kept"), 4u);
        *flag = 0;
    }
    cmdInProgress_g = 1;
    utlPrintFlush();
    EXPECT_EQ(ttyOutputTake(ttyA), std::vector<std::string>{"keptkept"});
    HoldUntilFree(floor);
    EXPECT_TRUE(utlPrintAllowed());
    HoldUntilFree(floor - 1);
    EXPECT_FALSE(utlPrintAllowed());
    EXPECT_EQ(utlPrint(ttyA, "dropped"), 0u);
    EXPECT_FALSE(utlPrintQueued());
}

TEST_F(UtlPrintEngine, CaptureCopiesDeliveredChunksWhileOn)
{
    utlPrintCaptureSet(true);
    utlPrintString(ttyA, "seen");
    EXPECT_EQ(utlPrintCaptureTake(ttyA), "seen");  // the take flushes first
    utlPrintCaptureSet(false);
    EXPECT_EQ(ttyOutputTake(ttyA), std::vector<std::string>{"seen"});
    utlPrintString(ttyA, "unseen");
    EXPECT_EQ(utlPrintCaptureTake(ttyA), "");
}

TEST(UtlPrintDirect, WritesOneCutLineToTheConsole)
{
    testing::internal::CaptureStdout();
    utlPrintDirect("drive %u: %s", 3u, "ready");
    utlPrintDirect("%r", 'z', 300);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\r\ndrive 3: ready\r\n" + std::string(259, 'z'));
}

}  // namespace
