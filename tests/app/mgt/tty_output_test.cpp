// Output as a session's owner sees it: what its write routine is offered,
// page by page at the --More-- prompt, what waits while it refuses, how a
// connected pair throttles the sender, the redraw after unsolicited
// output, and what the print sink does with records under buffer shortage.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "mono.h"
#include "sys.h"
#include "mib_ii.h"
#include "sysmod.h"
#include "tty.h"
#include "tty_int.h"
#include "tty_output.h"
#include "tty_owner.h"
#include "utlpkt.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t OWNER_GUI = 93;
constexpr char WIPE[] = "\x1b[2K\r";
constexpr char SYSTEM_NAME[] = "sw1";
constexpr char PROMPT[] = "\r\nManager sw1> ";

// The owners' ends, by owner context: what each wrote, which refuse
// output, and every stop and resume call with the context it got.
std::map<uint32_t, std::string> written_f;
std::map<uint32_t, uint32_t> writes_f;
std::set<uint32_t> refusing_f;
std::vector<std::string> flowCalls_f;
// The receiver's queue length when the sender was resumed.
uint32_t resumedAt_f = 0;
uint32_t watchedTty_f = 0;

uint32_t ownerWrite(uint32_t context, switchPktT *chain)
{
    if (refusing_f.count(context) != 0)
        return 0;
    ++writes_f[context];
    written_f[context] += TtyChainTake(chain);
    return 1;
}

// An owner polled for input: hands out its pending bytes once.
std::string pendingInput_f;

switchPktT *ownerRead(uint32_t context)
{
    flowCalls_f.push_back("read " + std::to_string(context));
    if (pendingInput_f.empty())
        return nullptr;
    switchPktT *buffer = ttyOutputBufferMake(pendingInput_f.data(), static_cast<uint32_t>(pendingInput_f.size()));
    pendingInput_f.clear();
    return buffer;
}

// An owner whose write routine ends the session it writes for and leaves
// the buffer it was offered with the TTY.
uint32_t ownerWriteAndClose(uint32_t context, switchPktT *)
{
    ttySessionDestroy(context);
    return 0;
}

void ownerStop(uint32_t context) { flowCalls_f.push_back("stop " + std::to_string(context)); }

void ownerResume(uint32_t context)
{
    flowCalls_f.push_back("resume " + std::to_string(context));
    if (const ttySessionT *watched = ttySessionFind(watchedTty_f))
        resumedAt_f = watched->outputBuffers;
}

std::string lines_f(uint32_t first, uint32_t last)
{
    std::string text;
    for (uint32_t line = first; line <= last; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    return text;
}

class ttyOutputTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        sysGroupTextSet(&sysGroup_g.sysName, SYSTEM_NAME,
                        static_cast<uint32_t>(std::strlen(SYSTEM_NAME)));
        written_f.clear();
        writes_f.clear();
        refusing_f.clear();
        flowCalls_f.clear();
        resumedAt_f = 0;
        watchedTty_f = 0;
        pendingInput_f.clear();
    }
    void TearDown() override { ttyReset(); }

    // A session at the command line without a login; its owner's context
    // differs from its TTY number.
    static uint32_t Attach(uint32_t context)
    {
        ttySessionParamsT params{};
        params.state = TTY_STATE_COMMAND;
        params.ownerModule = OWNER_GUI;
        params.kind = TTY_KIND_GUI;
        params.ownerContext = context;
        params.writeFn = ownerWrite;
        params.stopInputFn = ownerStop;
        params.resumeInputFn = ownerResume;
        const uint32_t tty = ttyAttach(&params);
        ttySecureSet(tty, 0);
        ttyPrivilegeSet(tty, 1);
        // The new line a session starts with is followed by its prompt.
        Take(context);
        Ticks100ms(2);
        Take(context);
        return tty;
    }
    static void Serve()
    {
        TtyServe();
    }
    static std::string Take(uint32_t context)
    {
        Serve();
        std::string taken;
        taken.swap(written_f[context]);
        return taken;
    }
    static void Ticks100ms(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            sysTimerFlagsSet(SYS_TIMER_FLAG_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    // A command's output as the command processor leaves it: the line was
    // entered (the pager's allowance is a page), the output is solicited.
    static void CommandPrint(uint32_t tty, const std::string &text)
    {
        ttySessionT *session = ttySessionFind(tty);
        session->pageLineCount = 0;
        session->pagerAllowance = session->pageLength;
        ttyCommandBusySet(tty, 1);
        utlPrint(tty, "%s", text.c_str());
        utlPrintFlush();
        ttyCommandBusySet(tty, 0);
    }
    static void Keys(uint32_t tty, const std::string &keys)
    {
        for (const char key : keys)
            ttyPagerKey(tty, static_cast<uint8_t>(key));
    }
    static switchPktT *Buffer(const std::string &text)
    {
        return ttyOutputBufferMake(text.data(), static_cast<uint32_t>(text.size()));
    }
    static void Connect(uint32_t a, uint32_t b)
    {
        for (const auto &[self, peer] : {std::pair{a, b}, std::pair{b, a}}) {
            ttySessionT *session = ttySessionFind(self);
            session->connections[0] = ttyConnectionT{peer, OWNER_GUI, TTY_KIND_GUI};
            session->currentSlot = 0;
            session->connected = 1;
        }
    }
};

TEST_F(ttyOutputTest, ThirtyLinesStopAfterAPageAndEachAnswerGoesOn)
{
    const std::string more = TTY_MORE_PROMPT;
    struct caseT {
        const char *keys;
        std::string after;
        bool stillWaiting;
    };
    const std::vector<caseT> cases = {
        {" ", WIPE + lines_f(23, 30), false},
        {"\r", WIPE + lines_f(23, 23) + more, true},
        {"\r\n", WIPE + lines_f(23, 23) + more, true},     // the partner of CR is no second answer
        {"x", WIPE + lines_f(23, 23) + more, true},
        {"\x1b[B", WIPE + lines_f(23, 23) + more, true},  // an arrow key is one key
        {"c", WIPE + lines_f(23, 30), false},
    };
    for (const caseT &test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.keys));
        const uint32_t tty = Attach(500);
        CommandPrint(tty, lines_f(1, 30));
        EXPECT_EQ(Take(500), lines_f(1, 22) + more);
        EXPECT_EQ(ttySessionFind(tty)->moreShown, 1u);
        Keys(tty, test.keys);
        EXPECT_EQ(Take(500), test.after);
        EXPECT_EQ(ttySessionFind(tty)->moreShown, test.stillWaiting ? 1u : 0u);
        ttySessionDestroy(tty);
    }
}

// A page that the output fills exactly shows no --More-- in front of the
// prompt alone; output that comes later waits behind one.
TEST_F(ttyOutputTest, FullPageShowsMoreOnlyWhenMoreOutputFollows)
{
    const uint32_t tty = Attach(500);
    CommandPrint(tty, lines_f(1, 22));
    ttyPromptPrint(tty);
    EXPECT_EQ(Take(500), lines_f(1, 22) + PROMPT);
    EXPECT_EQ(ttySessionFind(tty)->moreShown, 0u);

    CommandPrint(tty, lines_f(1, 22));
    EXPECT_EQ(Take(500), lines_f(1, 22));
    ttyCommandBusySet(tty, 1);
    utlPrint(tty, "%s", lines_f(23, 24).c_str());
    utlPrintFlush();
    ttyCommandBusySet(tty, 0);
    EXPECT_EQ(Take(500), TTY_MORE_PROMPT);
    Keys(tty, " ");
    EXPECT_EQ(Take(500), WIPE + lines_f(23, 24));
}

TEST_F(ttyOutputTest, QuitDropsTheRestAndShowsThePromptAndLine)
{
    const uint32_t tty = Attach(500);
    ttyPromptPrint(tty);
    ttyInputStateSet(tty, "sh", TTY_INPUT_LINE_MAX + 1);
    Take(500);
    ttyOutputAbortedClear(tty);
    CommandPrint(tty, lines_f(1, 30));
    Take(500);
    Keys(tty, "Q");
    EXPECT_EQ(Take(500), std::string(WIPE) + PROMPT + "sh");
    EXPECT_EQ(ttyOutputAbortedGet(tty), 1u);
    EXPECT_EQ(ttyOutputQueueEmpty(tty), 1u);
    ttyOutputAbortedClear(tty);
    EXPECT_EQ(ttyOutputAbortedGet(tty), 0u);
}

TEST_F(ttyOutputTest, PageLengthZeroNeverPagesAndWritesALineAtATime)
{
    const uint32_t tty = Attach(500);
    ttyPageLengthSet(tty, 0);
    writes_f.clear();
    CommandPrint(tty, lines_f(1, 30));
    EXPECT_EQ(Take(500), lines_f(1, 30));
    EXPECT_EQ(writes_f[500], 30u);
    EXPECT_EQ(ttySessionFind(tty)->moreShown, 0u);
}

TEST_F(ttyOutputTest, RefusedOutputStaysQueuedWithoutMoreAndResumesHalfASecondLater)
{
    const uint32_t tty = Attach(500);
    refusing_f.insert(500);
    CommandPrint(tty, lines_f(1, 30));
    Serve();
    const ttySessionT *session = ttySessionFind(tty);
    EXPECT_EQ(session->moreShown, 0u);
    EXPECT_EQ(session->pageLineCount, 0u);
    EXPECT_EQ(session->outputFlowState, 0u);
    ASSERT_EQ(ttyOutputQueueEmpty(tty), 0u);
    std::string queued;
    for (const utlQueueT *link = session->outputQueue.next; link != &session->outputQueue; link = link->next) {
        const auto *buffer = reinterpret_cast<const switchPktT *>(link);
        queued.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    }
    EXPECT_EQ(queued, lines_f(1, 30)) << "the retried buffer carries no --More--";
    EXPECT_EQ(session->outputBuffers, 2u) << "the page's buffer and the rest the pager cut off";

    refusing_f.clear();
    Ticks100ms(4);
    EXPECT_EQ(Take(500), "") << "nothing before the half second is up";
    Ticks100ms(1);
    EXPECT_EQ(Take(500), lines_f(1, 22) + TTY_MORE_PROMPT);
}

TEST_F(ttyOutputTest, ConnectedReceiverThatStopsWritingThrottlesTheSender)
{
    const uint32_t sender = Attach(601);
    const uint32_t receiver = Attach(602);
    Connect(sender, receiver);
    watchedTty_f = receiver;
    refusing_f.insert(602);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    for (uint32_t i = 1; i <= 8; ++i)
        ttyConnectionForward(sender, Buffer("x"));
    EXPECT_TRUE(flowCalls_f.empty()) << "eight buffers are within the limit";
    ttyConnectionForward(sender, Buffer("x"));
    EXPECT_EQ(flowCalls_f, std::vector<std::string>{"stop 601"}) << "the owner's context, not the TTY number";
    EXPECT_EQ(ttySessionFind(sender)->inputFlowState, 0u);
    for (uint32_t i = 10; i <= 40; ++i)
        ttyConnectionForward(sender, Buffer("x"));
    EXPECT_EQ(ttySessionFind(receiver)->outputBuffers, 32u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore - 32) << "what is dropped is freed";

    Serve();
    EXPECT_EQ(Take(602), "");
    refusing_f.clear();
    Ticks100ms(5);
    Serve();
    EXPECT_EQ(Take(602), std::string(32, 'x'));
    EXPECT_EQ(flowCalls_f, (std::vector<std::string>{"stop 601", "resume 601"}));
    EXPECT_EQ(resumedAt_f, 2u);
    EXPECT_EQ(ttySessionFind(sender)->inputFlowState, 1u);
}

TEST_F(ttyOutputTest, OwnQueueStopsTypingButNeverForTheCommandsOwnOutput)
{
    const uint32_t tty = Attach(500);
    watchedTty_f = tty;
    refusing_f.insert(500);
    CommandPrint(tty, std::string(12 * 1000, 'o'));
    EXPECT_GT(ttySessionFind(tty)->outputBuffers, 8u);
    EXPECT_TRUE(flowCalls_f.empty()) << "the command's own output";
    ttyOutputQueueFlush(tty);
    // The echo of typed keys, as the line editor queues it.
    ttyCommandBusySet(tty, 1);
    for (uint32_t i = 1; i <= 9; ++i)
        ttyConnectionForward(tty, Buffer("e"));
    ttyCommandBusySet(tty, 0);
    EXPECT_EQ(flowCalls_f, std::vector<std::string>{"stop 500"});
    refusing_f.clear();
    Ticks100ms(5);
    Serve();
    EXPECT_EQ(Take(500), std::string(9, 'e'));
    EXPECT_EQ(flowCalls_f, (std::vector<std::string>{"stop 500", "resume 500"}));
    EXPECT_EQ(resumedAt_f, 2u);
}

// With paging off nothing holds a command's output at page ends, so its
// writes do not let typing go on at once as paged writes do: typing that
// the echo stopped resumes only once the queue is down to a quarter of its
// limit. Otherwise a paste at such a console fills the pool with answers.
TEST_F(ttyOutputTest, WithPagingOffACommandsOutputResumesTypingOnlyOnceItsQueueIsShort)
{
    const uint32_t tty = Attach(500);
    ttyPageLengthSet(tty, 0);
    watchedTty_f = tty;
    refusing_f.insert(500);
    CommandPrint(tty, lines_f(1, 30));
    ttyCommandBusySet(tty, 1);
    for (uint32_t i = 1; i <= 9; ++i)
        ttyConnectionForward(tty, Buffer("e"));
    ttyCommandBusySet(tty, 0);
    ASSERT_EQ(flowCalls_f, std::vector<std::string>{"stop 500"});
    refusing_f.clear();
    Ticks100ms(5);
    EXPECT_EQ(Take(500), lines_f(1, 30) + std::string(9, 'e'));
    EXPECT_EQ(flowCalls_f, (std::vector<std::string>{"stop 500", "resume 500"}));
    EXPECT_EQ(resumedAt_f, 2u) << "resumed by the queue's own check, not by the first line written";
}

// Lines handed to the command processor are output still to come: past
// the output limit of them typing stops, and it resumes once they are down
// to a quarter of it and the output queue is short too; the output pass
// resumes it when the queue drains last. At --More-- typing never stops.
TEST_F(ttyOutputTest, LinesWaitingToRunStopTypingUntilTheyHaveRunAndNeverAtMore)
{
    const uint32_t tty = Attach(500);
    for (uint32_t line = 1; line <= 8; ++line)
        ttyCommandQueued(tty);
    EXPECT_TRUE(flowCalls_f.empty());
    ttyCommandQueued(tty);
    EXPECT_EQ(flowCalls_f, std::vector<std::string>{"stop 500"});
    for (uint32_t line = 1; line <= 6; ++line)
        ttyCommandDone(tty);
    EXPECT_EQ(flowCalls_f.size(), 1u) << "three lines still wait";
    ttyCommandDone(tty);
    EXPECT_EQ(flowCalls_f, (std::vector<std::string>{"stop 500", "resume 500"}));

    // The lines have run, but their output waits for the owner.
    flowCalls_f.clear();
    for (uint32_t line = 1; line <= 9; ++line)
        ttyCommandQueued(tty);
    refusing_f.insert(500);
    for (uint32_t buffer = 1; buffer <= 4; ++buffer)
        ttyConnectionForward(tty, Buffer("o"));
    for (uint32_t line = 1; line <= 9; ++line)
        ttyCommandDone(tty);
    EXPECT_EQ(flowCalls_f, std::vector<std::string>{"stop 500"});
    refusing_f.clear();
    Ticks100ms(5);
    Serve();
    EXPECT_EQ(flowCalls_f, (std::vector<std::string>{"stop 500", "resume 500"}));
    Take(500);

    flowCalls_f.clear();
    CommandPrint(tty, lines_f(1, 30));
    EXPECT_EQ(Take(500), lines_f(1, 22) + TTY_MORE_PROMPT);
    for (uint32_t line = 1; line <= 9; ++line)
        ttyCommandQueued(tty);
    EXPECT_TRUE(flowCalls_f.empty()) << "the key that answers --More-- must come through";
}

TEST_F(ttyOutputTest, FullQueueDropsUnsolicitedOutputButNeverACommands)
{
    const uint32_t tty = Attach(500);
    refusing_f.insert(500);
    for (uint32_t i = 0; i < TTY_OUTPUT_UNSOLICITED_MAX + 10; ++i)
        ttyConnectionForward(tty, Buffer("u"));
    EXPECT_EQ(ttySessionFind(tty)->outputBuffers, TTY_OUTPUT_UNSOLICITED_MAX + 1);
    ttyCommandBusySet(tty, 1);
    for (uint32_t i = 0; i < 10; ++i)
        ttyConnectionForward(tty, Buffer("s"));
    ttyCommandBusySet(tty, 0);
    EXPECT_EQ(ttySessionFind(tty)->outputBuffers, TTY_OUTPUT_UNSOLICITED_MAX + 11);
    ttyStateSet(tty, TTY_STATE_BUSY);
    ttyCommandBusySet(tty, 1);
    ttyConnectionForward(tty, Buffer("b"));
    EXPECT_EQ(ttySessionFind(tty)->outputBuffers, TTY_OUTPUT_UNSOLICITED_MAX + 11) << "a busy session takes none";
    EXPECT_EQ(ttyOutputQueueFlush(tty), 0u);
    EXPECT_EQ(ttyOutputQueueEmpty(tty), 1u);
}

TEST_F(ttyOutputTest, PolledOwnerIsReadOnlyWhileItsInputFlows)
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_RAW;
    params.ownerModule = OWNER_GUI;
    params.kind = TTY_KIND_GUI;
    params.ownerContext = 700;
    params.writeFn = ownerWrite;
    params.readFn = ownerRead;
    const uint32_t tty = ttyAttach(&params);
    ttySecureSet(tty, 0);
    ttyStateSet(tty, TTY_STATE_RAW);
    Take(700);
    pendingInput_f = "raw";
    ttySessionFind(tty)->inputFlowState = 0;
    ttyInputResume(tty);
    ttyService();
    EXPECT_TRUE(flowCalls_f.empty()) << "stopped input is not read";
    EXPECT_NE(ttyWork_g & TTY_WORK_INPUT, 0u) << "but stays due";
    ttySessionFind(tty)->inputFlowState = 1;
    EXPECT_EQ(Take(700), "raw") << "raw input comes back as the session's own output";
    EXPECT_EQ(flowCalls_f, (std::vector<std::string>{"read 700", "read 700"}));
    EXPECT_EQ(ttyWork_g, 0u);
}

TEST_F(ttyOutputTest, SessionEndedByItsOwnersWriteIsLeftAlone)
{
    const uint32_t tty = Attach(16);
    ASSERT_EQ(tty, 16u);
    ttyWriteFnSet(tty, ownerWriteAndClose);
    ttyLineBufferFree(ttySessionFind(tty));
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    ttyConnectionForward(tty, Buffer("one"));
    ttyConnectionForward(tty, Buffer("two"));
    Serve();
    EXPECT_EQ(ttySessionFind(tty), nullptr);
    // Both buffers are back, and so is the block the session's record had
    // to itself.
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore + 1);
}

TEST_F(ttyOutputTest, OutputNeverReloadsTheIdleLimit)
{
    const uint32_t tty = Attach(500);
    ttySessionT *session = ttySessionFind(tty);
    session->idleLimit = 120;
    session->idleRemaining = 5;
    ttyConnectionForward(tty, Buffer("x"));
    utlPrint(tty, "log line\r\n");
    Serve();
    EXPECT_EQ(ttySessionFind(tty)->idleRemaining, 5u);
}

// Unsolicited output breaks into the line being typed; 0.2 s after it the
// prompt and the line are shown again, the cursor where it was.
TEST_F(ttyOutputTest, UnsolicitedOutputIsFollowedByTheLineRedrawn)
{
    struct caseT {
        const char *name;
        uint32_t line;
        uint32_t back;
        std::string cursorMove;
    };
    const std::string name20(20, 'n');
    const std::vector<caseT> cases = {
        {SYSTEM_NAME, 2, 0, ""},
        // 13-column prompt, cursor in column 13 + 1 + 10 - 3.
        {SYSTEM_NAME, 10, 3, "\r\x1b[20C"},
        // 30-column prompt, 60 characters: 50 on the prompt row, 10 below;
        // the cursor ends up in column 80 of the first row.
        {name20.c_str(), 60, 10, "\r"},
    };
    for (const caseT &test : cases) {
        SCOPED_TRACE(std::to_string(test.line) + " back " + std::to_string(test.back));
        sysGroupTextSet(&sysGroup_g.sysName, test.name,
                        static_cast<uint32_t>(std::strlen(test.name)));
        const uint32_t tty = Attach(500);
        ttyPromptPrint(tty);
        const std::string prompt = Take(500);
        const uint32_t column = static_cast<uint32_t>(prompt.size()) - 2;
        std::string line;
        for (uint32_t i = 0; i < test.line; ++i)
            line += static_cast<char>('a' + i % 26);
        ttyInputStateSet(tty, line.c_str(), column + 1 + test.line - test.back);

        utlPrint(tty, "message\r\n");
        Serve();
        EXPECT_EQ(Take(500), "message\r\n");
        Ticks100ms(1);
        EXPECT_EQ(Take(500), "") << "the redraw waits 0.2 s";
        Ticks100ms(1);
        const uint32_t room = 80 - column;
        const std::string shown =
            line.size() <= room ? line : line.substr(0, room) + "\r\n" + line.substr(room);
        EXPECT_EQ(Take(500), prompt + shown + test.cursorMove);
        ttySessionDestroy(tty);
    }
}

// A line entered within 0.2 s of unsolicited output is answered with the
// only prompt: the redraw the output asked for waits while the line waits
// to run, and the prompt after its answer ends it, so that no second prompt
// breaks into the next line being typed.
TEST_F(ttyOutputTest, ALineEnteredAfterUnsolicitedOutputGetsOnePrompt)
{
    const uint32_t tty = Attach(500);
    ttyPromptPrint(tty);
    Take(500);
    utlPrint(tty, "message\r\n");
    Serve();
    EXPECT_EQ(Take(500), "message\r\n");
    ttyCommandQueued(tty);
    Ticks100ms(3);
    EXPECT_EQ(Take(500), "") << "no prompt before the queued line's answer";
    utlPrint(tty, "message\r\n");
    Serve();
    CommandPrint(tty, "answer\r\n");
    ttyPromptPrint(tty);
    ttyCommandDone(tty);
    EXPECT_EQ(Take(500), std::string("message\r\nanswer\r\n") + PROMPT);
    ttyInputStateSet(tty, "next", static_cast<uint32_t>(std::strlen(PROMPT)) - 2 + 1 + 4);
    Ticks100ms(3);
    EXPECT_EQ(Take(500), "");
}

// Under buffer shortage the sink frees every record it does not queue, and
// output waiting at --More-- drains.
TEST_F(ttyOutputTest, BufferShortageDropsPrintOutputAndReleasesThePager)
{
    const uint32_t terminal = Attach(500);
    const uint32_t network = Attach(501);
    ttySessionTable_g[network]->kind = TTY_KIND_NETWORK;
    CommandPrint(terminal, lines_f(1, 30));
    Take(500);
    ASSERT_EQ(ttySessionFind(terminal)->moreShown, 1u);

    auto deliver = [](uint32_t tty, const char *text) {
        auto *record = static_cast<utlPrintRecordT *>(monoAppBufferGet());
        std::memset(record, 0, sizeof(*record));
        record->length = static_cast<int16_t>(std::strlen(text));
        std::memcpy(record->text, text, std::strlen(text));
        record->ttyData = record->text;
        record->ttyLength = static_cast<uint16_t>(record->length);
        return ttyOutputDeliver(record, std::strlen(text) + TTY_OUTPUT_LENGTH_FLAG, 0, tty);
    };
    // Hold buffers until the pool is down to a given free count.
    std::vector<void *> held;
    auto holdDownTo = [&held](uint32_t count) {
        while (monoAppBufferFreeCountGet() > count)
            held.push_back(monoAppBufferGet());
    };
    const uint32_t level2 = monoAppBufferLevel2Get();
    const uint32_t level3 = monoAppBufferLevel3Get();

    holdDownTo(level2 + level3);
    uint32_t before = monoAppBufferFreeCountGet();
    EXPECT_EQ(deliver(network, "dropped"), 1u) << "a network login's print output goes first";
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    EXPECT_EQ(deliver(terminal, "kept\r\n"), 0u);
    EXPECT_EQ(ttySessionFind(terminal)->moreShown, 0u) << "--More-- gives way";

    holdDownTo(level3);
    before = monoAppBufferFreeCountGet();
    EXPECT_EQ(deliver(terminal, "dropped"), 1u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    for (void *buffer : held)
        monoAppBufferFree(buffer);

    EXPECT_EQ(Take(500), lines_f(23, 30) + "kept\r\n");
    before = monoAppBufferFreeCountGet();
    EXPECT_EQ(deliver(TTY_LIMIT, "x"), 1u);
    EXPECT_EQ(deliver(5, "x"), 1u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
}

}  // namespace
