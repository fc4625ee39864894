// The console session as its owner sees it: bytes delivered through
// ttyReceive, edited on the main loop's service, echoed and handed on as
// lines; output queued for the owner's write routine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "mono.h"
#include "shim_asyn.h"
#include "shim_thread.h"
#include "sys.h"
#include "mib_ii.h"
#include "sysmod.h"
#include "tty.h"
#include "tty_owner.h"
#include "utlmsg.h"
#include "utlpkt.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

// The owner's end of the line: what the session wrote, and whether the
// owner takes output at the moment.
std::string written_f;
bool refusing_f = false;

uint32_t ownerWrite(uint32_t, switchPktT *chain)
{
    if (refusing_f)
        return 0;
    written_f += TtyChainTake(chain);
    return 1;
}

std::vector<std::string> lines_f;

uint32_t lineTake(uint32_t, const char *line)
{
    lines_f.emplace_back(line);
    return 0;
}

class ttyConsoleTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        // Lines run as soon as they are queued, whatever CLI_Shell another
        // test of the program has made.
        shell_ = cmdThreadRecord_g;
        cmdThreadRecord_g = nullptr;
        ttyModuleInit();
        sysGroupTextSet(&sysGroup_g.sysName, "sw1", 3);
        written_f.clear();
        lines_f.clear();
        refusing_f = false;
        tty_ = Attach(0);
        // The console needs no login, as its port is set up.
        ttySecureSet(tty_, 0);
        ttyPrivilegeSet(tty_, 1);
        Written();  // the new line a new session starts with
    }
    void TearDown() override
    {
        ttyReset();
        cmdThreadRecord_g = shell_;
    }

    static uint32_t Attach(uint32_t port, uint8_t state = 1)
    {
        ttySessionParamsT params{};
        params.state = state;
        params.ownerModule = TTY_OWNER_TERMINAL_SERVER;
        params.kind = TTY_KIND_ASYN;
        params.ownerContext = port;
        params.writeFn = ownerWrite;
        return ttyAttach(&params);
    }
    // A GUI command session, which has no port.
    static uint32_t AttachGui(uint8_t state)
    {
        ttySessionParamsT params{};
        params.state = state;
        params.ownerModule = 93;
        params.kind = TTY_KIND_GUI;
        params.writeFn = ownerWrite;
        return ttyAttach(&params);
    }
    // Delivers the bytes as the owner would, in one buffer, and runs the
    // main loop's service until the session has nothing left to do.
    void Type(const std::string &bytes)
    {
        ttyReceive(tty_, TtyReceivedMake(bytes));
        Serve();
    }
    // Plays the main loop's TTY row.
    static void Serve()
    {
        TtyServe();
    }
    static std::string Written()
    {
        Serve();
        std::string taken;
        taken.swap(written_f);
        return taken;
    }
    void Prompt()
    {
        ttyPromptPrint(tty_);
        Written();
    }

    uint32_t tty_ = 0;
    threadRecordT *shell_ = nullptr;
};

TEST_F(ttyConsoleTest, PortsGetTheirSessionsFromSixteenAndKeepThem)
{
    EXPECT_EQ(tty_, 16u);
    EXPECT_EQ(AttachGui(4), 17u);
    EXPECT_EQ(Attach(0), 16u) << "a port attached again keeps its session";
    EXPECT_EQ(Attach(1), 18u);
    EXPECT_EQ(Attach(asynPortCountGet()), 0u) << "beyond the unit's ports";
    EXPECT_EQ(ttyFindByAsynPort(0), 16u);
    EXPECT_EQ(ttyFindByAsynPort(1), 18u);
    EXPECT_EQ(ttyFindByAsynPort(asynPortCountGet()), 0u);
}

TEST_F(ttyConsoleTest, PromptShowsThePrivilegeAndTheSystemName)
{
    ttyPromptPrint(tty_);
    EXPECT_EQ(Written(), "\r\nManager sw1> ");
    ttyPrivilegeSet(tty_, 0);
    ttyPromptPrint(tty_);
    EXPECT_EQ(Written(), "\r\nsw1> ");
    ttyPromptModeSet(tty_, TTY_PROMPT_NONE);
    ttyPromptPrint(tty_);
    EXPECT_EQ(Written(), "");
    ttyPromptModeSet(tty_, TTY_PROMPT_RESTORE);
    ttyPromptPrint(tty_);
    EXPECT_EQ(Written(), "\r\nsw1> ");
    // A TTY without an owner has no terminal to prompt on.
    ttyPromptPrint(20);
    utlPrintFlush();
    EXPECT_TRUE(ttyOutputTake(20).empty());
}

TEST_F(ttyConsoleTest, TypedKeysAreEditedAndEchoed)
{
    struct caseT {
        const char *typed;
        const char *echo;
        std::vector<std::string> lines;
    };
    const caseT cases[] = {
        {"abc\r", "abc\r\n", {"abc\r"}},
        {"\n", "", {}},  // the partner of the last CR, in a delivery of its own
        {"abx\bc\r", "abx\b \bc\r\n", {"abc\r"}},
        {"ab\x7f\x7f\x7f\r", "ab\b \b\b \b\r\n", {"\r"}},
        {"a\r\nb\n\r", "a\r\nb\r\n", {"a\r", "b\r"}},
        {"a\r\r", "a\r\n\r\n", {"a\r", "\r"}},
        // Recall keys do nothing in a dialogue; unknown sequences are dropped.
        {"\x1b[Ax\x9b" "1;2Bz\x1bOw\r", "xzw\r\n", {"xzw\r"}},
        // Control-C does nothing, Control-U only at the command line; TAB
        // and '?' are characters of a dialogue's answer.
        {"a\x03\x15\tb?\r", "a\tb?\r\n", {"a\tb?\r"}},
    };
    ttyInputHandlerSet(tty_, lineTake, 0);
    for (const caseT &c : cases) {
        lines_f.clear();
        Type(c.typed);
        EXPECT_EQ(Written(), c.echo) << c.typed;
        EXPECT_EQ(lines_f, c.lines) << c.typed;
    }
}

TEST_F(ttyConsoleTest, LinesStopAtAThousandCharactersAndWrapAtColumnEighty)
{
    Prompt();  // "Manager sw1> " takes 13 columns
    ttyInputHandlerSet(tty_, lineTake, 0);
    Type(std::string(67, 'a'));
    EXPECT_EQ(Written(), std::string(67, 'a') + "\r\n") << "column 80 filled: next row";
    Type("\b");
    EXPECT_EQ(Written(), "\r\x1b[A\r\x1b[80C \r\x1b[80C") << "back to column 80 of the row above";
    Type(std::string(1000, 'b') + "\r");
    ASSERT_EQ(lines_f.size(), 1u);
    EXPECT_EQ(lines_f[0], std::string(66, 'a') + std::string(934, 'b') + "\r");
}

TEST_F(ttyConsoleTest, EnterQueuesTheLineForTheCommandProcessorWithTheSessionsPrivilege)
{
    Type("xyzzy\r");
    std::string output = Written();
    EXPECT_EQ(output.rfind("xyzzy\r\n", 0), 0u) << output;
    EXPECT_NE(output.find("Unknown command \"xyzzy\""), std::string::npos)
        << "the processor answered on the session: " << output;
    // SET TIME needs a manager.
    Type("set time\r");
    output = Written();
    EXPECT_EQ(output.find("rivilege"), std::string::npos) << "the console is a manager: " << output;
    ttyPrivilegeSet(tty_, 0);
    Type("set time\r");
    output = Written();
    EXPECT_NE(output.find("higher privilege"), std::string::npos) << output;
    Type("\r");
    output = Written();
    EXPECT_EQ(output.rfind("\r\n", 0), 0u) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << "an empty line is no error: " << output;
}

TEST_F(ttyConsoleTest, EchoOffStillDeliversLines)
{
    ttyInputHandlerSet(tty_, lineTake, 0);
    ttyEchoSet(tty_, false);
    Type("secret\r");
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(lines_f, std::vector<std::string>{"secret\r"});
    ttyEchoSet(tty_, true);
    Type("x\r");
    EXPECT_EQ(Written(), "x\r\n");
}

TEST_F(ttyConsoleTest, RestoredLineIsShownAfterThePromptAndEditedFurther)
{
    Prompt();
    // The processor marks the session busy while it answers the help
    // request; the restored line ends that, so no second prompt follows.
    ttyCommandBusySet(tty_, 1);
    ttyInputLineRestore(tty_, "show ip");
    EXPECT_EQ(Written(), "\r\nManager sw1> show ip");
    EXPECT_EQ(ttyCommandBusyGet(tty_), 0u);
    ttyInputStateT *state = ttyInputStateGet(tty_);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->line, "show ip");
    EXPECT_EQ(state->end, 13u + 1u + 7u);
    EXPECT_EQ(state->cursor, state->end);
    monoAppBufferFree(state);

    ttyInputHandlerSet(tty_, lineTake, 0);
    Type("v6\r");
    EXPECT_EQ(lines_f, std::vector<std::string>{"show ipv6\r"});
}

TEST_F(ttyConsoleTest, MessagesReachLoggedInSessionsAtTheCommandLineOnly)
{
    static const char *const texts[] = {"Stacking host id:%u added to stack"};
    ASSERT_EQ(utlMsgModuleTableSet(120, texts), 0u);
    const uint32_t busy = AttachGui(3);
    Prompt();
    Type("sh");
    Written();

    ttyMessageAllSessions(utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, 120, 256), 3u);
    const std::string output = Written();
    const size_t message = output.find("Stacking host id:3 added to stack.\r\n");
    ASSERT_NE(message, std::string::npos) << output;
    const std::string redrawn = "\r\nManager sw1> sh";
    EXPECT_EQ(output.find(redrawn, message), output.size() - redrawn.size())
        << "prompt and typed line follow: " << output;
    EXPECT_EQ(output.find("Stacking", message + 1), std::string::npos) << "the busy session got none";
    EXPECT_NE(busy, 0u);
    utlPrintFlush();
    EXPECT_TRUE(ttyOutputTake(20).empty()) << "a TTY without an owner is nobody's terminal";
    utlMsgModuleTableSet(120, {});
}

TEST_F(ttyConsoleTest, RefusedOutputIsOfferedAgainHalfASecondLater)
{
    const auto tenths = [](int count) {
        for (int tick = 0; tick < count; ++tick) {
            sysTimerFlagsSet(SYS_TIMER_FLAG_100MS);
            utlTimerProcess();
        }
    };
    // The redraw the session's first new line asked for comes first.
    tenths(2);
    Written();
    refusing_f = true;
    ttyPromptPrint(tty_);
    EXPECT_EQ(Written(), "");
    refusing_f = false;
    tenths(4);
    EXPECT_EQ(Written(), "") << "not offered again before the retry time";
    tenths(1);
    EXPECT_EQ(Written(), "\r\nManager sw1> ");
}

TEST_F(ttyConsoleTest, InputForASessionThatCannotTakeItIsGivenBack)
{
    const uint32_t busy = AttachGui(3);
    const uint32_t before = monoAppBufferFreeCountGet();
    for (const uint32_t tty : {busy, 20u, TTY_LIMIT}) {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(buffer, 0, sizeof(*buffer));
        ttyReceive(tty, buffer);
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), before);
    EXPECT_EQ(ttyWork_g, 0u);
}

}  // namespace
