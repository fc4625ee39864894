// The session table as owners see it: numbers given by ttyAttach, what a
// serial port keeps over a re-attach, what close and destroy give back and
// in which order, the idle and login timers, and the accessors' defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "mono.h"
#include "sys.h"
#include "sysmod.h"
#include "tty.h"
#include "tty_int.h"
#include "tty_owner.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t OWNER_GUI = 93;

// The owners' ends: every call they get, in order.
std::vector<std::string> calls_f;
std::string written_f;
bool refusing_f = false;

uint32_t ownerWrite(uint32_t context, switchPktT *chain)
{
    if (refusing_f)
        return 0;
    calls_f.push_back("write " + std::to_string(context));
    written_f += TtyChainTake(chain);
    return 1;
}

void ownerClose(uint32_t context)
{
    calls_f.push_back("close " + std::to_string(context));
}

class ttySessionTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        calls_f.clear();
        written_f.clear();
        refusing_f = false;
    }
    void TearDown() override { ttyReset(); }

    static uint32_t Attach(uint16_t kind, uint32_t owner, uint32_t context = 0, uint8_t state = TTY_STATE_COMMAND)
    {
        ttySessionParamsT params{};
        params.state = state;
        params.ownerModule = owner;
        params.kind = kind;
        params.ownerContext = context;
        params.writeFn = ownerWrite;
        params.closeFn = ownerClose;
        return ttyAttach(&params);
    }
    static void AddHistory(uint32_t tty, const char *line)
    {
        auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferGet());
        std::memset(record, 0, sizeof(*record));
        record->textStart = record->text;
        std::strcpy(record->text, line);
        std::strcat(record->text, "\r");
        record->length = static_cast<uint16_t>(std::strlen(record->text));
        ttyHistoryAdd(tty, record);
        monoAppBufferFree(record);
    }
    // Plays the main loop's TTY row until no session has output to write.
    static void Serve()
    {
        TtyServe();
    }
    // `count` ticks of one tick queue, every expiry delivered.
    static void Ticks(uint32_t flag, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            sysTimerFlagsSet(flag);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
};

TEST_F(ttySessionTest, AttachGivesTheLowestFreeNumberFromSixteenBelow252)
{
    EXPECT_EQ(Attach(TTY_KIND_GUI, OWNER_GUI), 16u);
    EXPECT_EQ(Attach(TTY_KIND_GUI, OWNER_GUI), 17u);
    ttySessionDestroy(16);
    EXPECT_EQ(Attach(TTY_KIND_GUI, OWNER_GUI), 16u) << "a freed number is given again";
    for (uint32_t tty = 18; tty < TTY_ATTACH_LIMIT; ++tty)
        ASSERT_EQ(Attach(TTY_KIND_GUI, OWNER_GUI), tty);
    EXPECT_EQ(Attach(TTY_KIND_GUI, OWNER_GUI), 0u) << "252 and up are never given";
    EXPECT_EQ(ttySessionAllocate(300), 300u) << "a stack unit's terminal is allocated by number";
    EXPECT_EQ(ttySessionAllocate(300), 0u);
    EXPECT_EQ(Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0), 0u);
}

TEST_F(ttySessionTest, PortReattachKeepsLoginAndHistoryAndTakesTheNewOwner)
{
    const uint32_t tty = Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0);
    ASSERT_EQ(tty, 16u);
    ttyLoggedInSet(tty, 1);
    ttyLoginNameSet(tty, "manager");
    AddHistory(tty, "show ip");
    ttySessionTable_g[tty]->lockedOut = 1;

    // The reverse-telnet server takes the port over.
    EXPECT_EQ(Attach(TTY_KIND_ASYN, TTY_OWNER_TELNET, 0, TTY_STATE_BUSY), tty);
    const ttySessionT *session = ttySessionFind(tty);
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    EXPECT_EQ(method, 1u);
    EXPECT_STREQ(ttyLoginNameGet(tty), "manager");
    EXPECT_EQ(session->historyCount, 1u);
    EXPECT_EQ(session->ownerModule, TTY_OWNER_TELNET);
    EXPECT_EQ(ttyStateGet(tty), TTY_STATE_BUSY);
    EXPECT_EQ(session->lockedOut, 0u) << "the lockout belongs to the previous owner";
}

TEST_F(ttySessionTest, CloseResetsAPortAndDestroysAnyOtherSession)
{
    const uint32_t port = Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0);
    const uint32_t gui = Attach(TTY_KIND_GUI, OWNER_GUI, 7);
    ttySecureSet(port, 1);
    ttyLoggedInSet(port, 1);
    AddHistory(port, "show ip");
    ttySessionFind(port)->loginFailures = 3;

    ttySessionClose(port);
    ASSERT_NE(ttySessionFind(port), nullptr) << "a port keeps its number";
    uint8_t method = 9;
    ttyLoggedInGet(port, &method);
    EXPECT_EQ(method, 0u);
    EXPECT_EQ(ttySessionFind(port)->historyCount, 0u);
    EXPECT_EQ(ttySessionFind(port)->promptMode, TTY_PROMPT_LOGIN);
    EXPECT_EQ(ttySessionFind(port)->loginFailures, 0u) << "a reset port starts counting afresh";

    ttySessionClose(gui);
    EXPECT_EQ(ttySessionFind(gui), nullptr);
    EXPECT_TRUE(calls_f.empty()) << "the owner closing is not called back";
    EXPECT_EQ(Attach(TTY_KIND_GUI, OWNER_GUI), gui);
}

// PURGE of the TTY module: the defaults go back and network sessions end,
// but a serial port keeps the session its input goes to.
TEST_F(ttySessionTest, PurgeRestoresTheDefaultsAndKeepsThePortSessions)
{
    const uint32_t port = Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0);
    const uint32_t gui = Attach(TTY_KIND_GUI, OWNER_GUI, 7);
    ttyDefaults_g.historyLength = 5;
    moduleTable_g[36].purge();
    EXPECT_NE(ttySessionFind(port), nullptr);
    EXPECT_EQ(ttySessionFind(gui), nullptr);
    EXPECT_EQ(ttyDefaults_g.historyLength, TTY_DEFAULTS_INITIAL.historyLength);
}

TEST_F(ttySessionTest, DestroyCallsTheOwnerFirstThenGivesEverythingBack)
{
    utlPrintFlush();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const uint32_t peer = Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0);
    const uint32_t tty = Attach(TTY_KIND_NETWORK, TTY_OWNER_TELNET, 3);
    ttySessionT *session = ttySessionFind(tty);
    ttySessionT *peerSession = ttySessionFind(peer);
    session->connections[0] = {peer, TTY_OWNER_TERMINAL_SERVER, TTY_KIND_ASYN};
    peerSession->connections[2] = {tty, TTY_OWNER_TELNET, TTY_KIND_NETWORK};
    AddHistory(tty, "show ip");
    ttyInputStateSet(tty, "half a line", 1);
    refusing_f = true;
    utlPrint(tty, "waiting output");
    utlPrintFlush();
    ttyService();
    ASSERT_GT(session->outputBuffers, 0u);
    ASSERT_TRUE(utlTimerIsRunning(&session->loginTimer));
    ttyLoopbackHold(tty);

    ttySessionDestroy(tty);
    EXPECT_EQ(calls_f, std::vector<std::string>{"close 3"});
    EXPECT_EQ(ttySessionFind(tty), nullptr);
    EXPECT_EQ(peerSession->connections[2].peerModule, 0u) << "the peer's side is free";
    EXPECT_EQ(ttyLoginQueue_g.first, nullptr) << "no timer of the record is left running";
    EXPECT_EQ(ttyLoopbackQueue_g.first, nullptr);
    ttySessionDestroy(peer);
    utlPrintFlush();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "records, lines, history and output all given back";
}

TEST_F(ttySessionTest, DestroyOfASessionWhoseOwnerClosesItOnTheWayRunsOnce)
{
    static uint32_t closing = 0;
    closing = Attach(TTY_KIND_GUI, OWNER_GUI, 5);
    ttySessionTable_g[closing]->closeFn = [](uint32_t) { ttySessionClose(closing); };
    utlPrintFlush();
    ttySessionDestroy(closing);
    EXPECT_EQ(ttySessionFind(closing), nullptr);
    EXPECT_EQ(Attach(TTY_KIND_GUI, OWNER_GUI), closing);
}

TEST_F(ttySessionTest, NetworkLoginNotLoggedInWithinSixtySecondsIsEnded)
{
    const uint32_t late = Attach(TTY_KIND_NETWORK, TTY_OWNER_TELNET, 1);
    const uint32_t prompt = Attach(TTY_KIND_NETWORK, TTY_OWNER_TELNET, 2);
    EXPECT_EQ(ttySessionFind(late)->promptMode, TTY_PROMPT_LOGIN);
    ttyLoggedInSet(prompt, 1);
    Ticks(UTL_TIMER_FLAG_TICK_10S, 5);
    EXPECT_TRUE(calls_f.empty());
    Ticks(UTL_TIMER_FLAG_TICK_10S, 1);
    EXPECT_EQ(calls_f, std::vector<std::string>{"close 1"}) << "only the session still at the login prompt";
}

TEST_F(ttySessionTest, TelnetWideIdleTimeoutSparesOutgoingSessionsAndOtherOwners)
{
    struct sessionT {
        uint32_t tty;
        bool follows;
    };
    const sessionT sessions[] = {
        {Attach(TTY_KIND_NETWORK, TTY_OWNER_TELNET, 1), true},
        {Attach(TTY_KIND_ASYN, TTY_OWNER_TELNET, 0), true},  // a reverse-telnet port
        {Attach(TTY_KIND_TELNET_OUT, TTY_OWNER_TELNET, 2), false},
        {Attach(TTY_KIND_GUI, OWNER_GUI, 3), false},
    };
    const int32_t untouched = ttySessionFind(sessions[2].tty)->idleTimeout;
    ttyIdleTimeoutSet(TTY_IDLE_ALL_TELNET, 30);
    for (const sessionT &s : sessions) {
        const ttySessionT *session = ttySessionFind(s.tty);
        EXPECT_EQ(session->idleTimeout, s.follows ? 30 : untouched) << s.tty;
        EXPECT_EQ(utlTimerIsRunning(&session->idleTimer) != 0, s.follows) << s.tty;
    }
    ttyIdleTimeoutSet(TTY_IDLE_ALL_TELNET, 0);
    for (const sessionT &s : sessions) {
        EXPECT_EQ(ttySessionFind(s.tty)->idleTimeout, s.follows ? TTY_IDLE_NONE : untouched) << s.tty;
        EXPECT_EQ(utlTimerIsRunning(&ttySessionFind(s.tty)->idleTimer), 0u) << s.tty;
    }
}

TEST_F(ttySessionTest, PortIdleTimeoutLogsTheUserOffWhenItRunsOut)
{
    const uint32_t port = Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0);
    const uint32_t gui = Attach(TTY_KIND_GUI, OWNER_GUI, 4);
    ttyIdleTimeoutSet(gui, 5);
    EXPECT_NE(ttySessionFind(gui)->idleTimeout, 5) << "only a terminal-server port takes its own";
    ttyIdleTimeoutSet(port, 5);
    EXPECT_EQ(ttySessionFind(port)->idleTimeout, 5);
    ttyLoggedInSet(port, 1);
    Ticks(UTL_TIMER_FLAG_TICK_1S, 4);
    EXPECT_TRUE(calls_f.empty());
    Ticks(UTL_TIMER_FLAG_TICK_1S, 1);
    uint8_t method = 9;
    ttyLoggedInGet(port, &method);
    EXPECT_EQ(method, 0u) << "logged off";
    EXPECT_EQ(calls_f, std::vector<std::string>{"close 0"});

    ttyIdleTimeoutSet(port, 0);
    EXPECT_EQ(ttySessionFind(port)->idleTimeout, TTY_IDLE_NONE);
    EXPECT_EQ(utlTimerIsRunning(&ttySessionFind(port)->idleTimer), 0u);
}

TEST_F(ttySessionTest, AClientEndedFromAPortIsAnnouncedAfterThePortsOutputAndBeforeTheNewPrompt)
{
    const struct {
        uint16_t owner;
        uint16_t kind;
        const char *notice;
    } cases[] = {
        {TTY_OWNER_SSH, TTY_KIND_SSH, "SSH. Session closed.\r\n"},
        {TTY_OWNER_TELNET, TTY_KIND_TELNET_OUT, "\r\nTELNET session now CLOSED.\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        const uint32_t port = Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0);
        const uint32_t client = Attach(c.kind, c.owner, 9);
        ttySecureSet(port, 0);
        ttySessionFind(client)->connections[0] = {port, TTY_OWNER_TERMINAL_SERVER, TTY_KIND_ASYN};
        ttySessionFind(port)->connections[0] = {client, c.owner, c.kind};
        refusing_f = true;
        utlPrint(port, "last words");
        Serve();
        calls_f.clear();
        written_f.clear();

        ttyCloseDelayStart(port, client);
        Ticks(UTL_TIMER_FLAG_TICK_100MS, 10);
        EXPECT_TRUE(calls_f.empty()) << "the port still holds output";
        refusing_f = false;
        ttyOutputResume(port);
        Serve();
        Ticks(UTL_TIMER_FLAG_TICK_100MS, 5);
        Serve();
        EXPECT_EQ(calls_f.back(), "write 0");
        EXPECT_NE(std::find(calls_f.begin(), calls_f.end(), "close 9"), calls_f.end());
        const size_t notice = written_f.find(c.notice);
        ASSERT_NE(written_f.find("last words"), std::string::npos) << written_f;
        ASSERT_NE(notice, std::string::npos) << written_f;
        EXPECT_LT(written_f.find("last words"), notice) << written_f;
        EXPECT_EQ(written_f.substr(notice + std::strlen(c.notice)), "\r\n> ") << "the new prompt comes last";
        EXPECT_EQ(ttyPeerGet(port), TTY_NONE);
        ttySessionEnd(port);
    }
}

TEST_F(ttySessionTest, HeldOutputWaitsForResume)
{
    const uint32_t tty = Attach(TTY_KIND_GUI, OWNER_GUI, 2);
    ttyOutputHold(tty);
    utlPrint(tty, "later");
    Serve();
    EXPECT_EQ(ttyOutputQueueEmpty(tty), 0u);
    ttyOutputResume(tty);
    Serve();
    EXPECT_EQ(ttyOutputQueueEmpty(tty), 1u);
    EXPECT_EQ(written_f.substr(written_f.size() - 5), "later");
}

TEST_F(ttySessionTest, LoopbackHoldKeepsTheSessionBusyForFiveSeconds)
{
    const uint32_t tty = Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0);
    EXPECT_EQ(ttyLoopbackHold(tty), tty);
    EXPECT_EQ(ttyLoopbackHold(tty), tty) << "a second hold restarts the same timer";
    EXPECT_EQ(utlFreeListInUseGet(&ttyLoopbackFreeList_g), 1u);
    EXPECT_EQ(ttyStateGet(tty), TTY_STATE_BUSY);
    Ticks(UTL_TIMER_FLAG_TICK_1S, 5);
    EXPECT_EQ(ttyStateGet(tty), TTY_STATE_COMMAND);
    EXPECT_EQ(utlFreeListInUseGet(&ttyLoopbackFreeList_g), 0u);
    EXPECT_EQ(ttyLoopbackHold(TTY_LIMIT), 0u);
}

TEST_F(ttySessionTest, GettersWithoutASessionGiveTheirDefaults)
{
    for (const uint32_t tty : {20u, TTY_LIMIT, 0xffffffffu}) {
        uint8_t page = 0, history = 0, type = 0, method = 9;
        uint16_t privilege = 9;
        EXPECT_EQ(ttyPageLengthGet(tty, &page), 0u);
        EXPECT_EQ(ttyHistoryLengthGet(tty, &history), 0u);
        EXPECT_EQ(ttyTerminalTypeGet(tty, &type), 0u);
        EXPECT_EQ(ttyPrivilegeGet(tty, &privilege), 0u);
        EXPECT_EQ(ttyLoggedInGet(tty, &method), 0u);
        EXPECT_EQ(page, 22u);
        EXPECT_EQ(history, 20u);
        EXPECT_EQ(type, 1u);
        EXPECT_EQ(privilege, 0u);
        EXPECT_EQ(method, 0u);
        EXPECT_EQ(ttyStateGet(tty), TTY_STATE_COMMAND);
        EXPECT_EQ(ttyPeerGet(tty), TTY_NONE);
        EXPECT_EQ(ttyOutputQueueEmpty(tty), 1u);
        EXPECT_EQ(ttyLoginNameGet(tty), nullptr);
        EXPECT_EQ(ttyStateSet(tty, 0), TTY_STATE_COMMAND) << "nothing set";
        ttyLoginNameSet(tty, "nobody");  // does nothing, and does not crash
    }
}

TEST_F(ttySessionTest, SettersCutLongTextsAndCheckTheirValues)
{
    const uint32_t tty = Attach(TTY_KIND_GUI, OWNER_GUI, 0, TTY_STATE_HANDLER);
    ttyLoginNameSet(tty, std::string(80, 'n').c_str());
    EXPECT_EQ(std::string(ttyLoginNameGet(tty)), std::string(64, 'n'));
    ttyDescriptionSet(tty, std::string(20, 'd').c_str());
    char *description = nullptr;
    ttyNamesGet(tty, &description);
    EXPECT_EQ(std::string(description), std::string(15, 'd'));
    ttyServiceNameSet(tty, std::string(16, 's').c_str());
    EXPECT_EQ(std::string(ttyServiceNameGet(tty)), std::string(15, 's'));
    ttyLoginNameSet(tty, "");
    EXPECT_STREQ(ttyLoginNameGet(tty), "");

    ttyPromptTextSet(tty, "Lab switch one and two");
    uint8_t mode = 9;
    char *text = nullptr;
    ttyPromptModeSet(tty, TTY_PROMPT_USER);
    ttyPromptGet(tty, &mode, &text);
    EXPECT_STREQ(text, "Lab switch one ");
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    ttyPromptGet(tty, &mode, &text);
    EXPECT_EQ(text, nullptr) << "only prompt mode 2 has a text";

    EXPECT_EQ(ttyStateSet(tty, 5), TTY_STATE_COMMAND);
    EXPECT_EQ(ttyStateGet(tty), TTY_STATE_HANDLER) << "the state stays as attached";
    ttyEchoSet(tty, 0);
    ttyEchoSet(tty, 2);
    uint8_t echo = 9;
    ttyEchoGet(tty, &echo);
    EXPECT_EQ(echo, 0u);

    ttyPageLengthSet(tty, 0);
    ttyCommandBusySetIfPaged(tty, 1);
    EXPECT_EQ(ttyCommandBusyGet(tty), 0u) << "a session that does not page";
}

TEST_F(ttySessionTest, ShorterHistoryLengthEmptiesTheHistory)
{
    const uint32_t tty = Attach(TTY_KIND_GUI, OWNER_GUI);
    AddHistory(tty, "show ip");
    AddHistory(tty, "SHOW IP");
    AddHistory(tty, "show time");
    EXPECT_EQ(ttySessionFind(tty)->historyCount, 2u) << "the same line again, in other case, is one entry";
    ttyHistoryLengthSet(tty, 30);
    EXPECT_EQ(ttySessionFind(tty)->historyCount, 2u);
    ttyHistoryLengthSet(tty, 1);
    EXPECT_EQ(ttySessionFind(tty)->historyCount, 0u);
    EXPECT_EQ(utlFreeListInUseGet(&ttyHistoryFreeList_g), 0u);
}

TEST_F(ttySessionTest, ManagerBroadcastsReachOnlyManagersAtTheCommandLine)
{
    struct caseT {
        const char *what;
        uint16_t privilege;
        bool handler;
        bool connected;
        bool reached;
    };
    const caseT cases[] = {
        {"manager at the command line", 1, false, false, true},
        {"user", 0, false, false, false},
        {"manager in a dialogue", 1, true, false, false},
        {"manager connected onward", 1, false, true, false},
    };
    std::vector<uint32_t> ttys;
    for (const caseT &c : cases) {
        const uint32_t tty = Attach(TTY_KIND_GUI, OWNER_GUI, 0);
        ttys.push_back(tty);
        ttySecureSet(tty, 0);
        ttyStateSet(tty, TTY_STATE_COMMAND);
        ttyPrivilegeSet(tty, c.privilege);
        if (c.handler)
            ttyInputHandlerSet(tty, [](uint32_t, const char *) -> uint32_t { return 0; }, 0);
        ttySessionFind(tty)->connected = c.connected ? 1 : 0;
    }
    for (const uint32_t tty : ttys)
        ttySessionFind(tty)->writeFn = nullptr;  // keep the output for reading
    cmdDriverCollect();

    ttyBroadcastText("unit 2 joined");
    const cmdDriverResultT result = cmdDriverCollect();
    for (size_t i = 0; i < ttys.size(); ++i)
        EXPECT_EQ(result.text(ttys[i]) == "unit 2 joined", cases[i].reached) << cases[i].what;

    ttyBroadcastMsgExcept(ttys[0], utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, 0, 3));
    EXPECT_EQ(cmdDriverCollect().text(ttys[0]), "") << "the excepted session";
}

TEST_F(ttySessionTest, PasswordLineIsZeroedBeforeItsBufferGoesBack)
{
    const uint32_t tty = Attach(TTY_KIND_ASYN, TTY_OWNER_TERMINAL_SERVER, 0);
    ttySessionT *session = ttySessionFind(tty);
    ttyInputHandlerSet(tty, [](uint32_t, const char *) -> uint32_t { return 0; }, 3);
    ttyEchoSet(tty, 0);
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof(*buffer));
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, "friend", 6);
    buffer->length = 6;
    ttyReceive(tty, buffer);
    ttyLineT *line = session->lineBuffer;
    ASSERT_NE(line, nullptr);
    ASSERT_STREQ(line->text, "friend");
    ttyLineBufferFree(session);
    EXPECT_EQ(session->lineBuffer, nullptr);
    EXPECT_EQ(std::string(line->text, 6), std::string(6, '\0')) << "the pool keeps no password";
}

TEST_F(ttySessionTest, EndNotifyCallsEveryRegisteredDebugRelease)
{
    static std::vector<uint32_t> released;
    released.clear();
    const ttyDebugReleaseFnT release = [](uint32_t tty) { released.push_back(tty); };
    EXPECT_EQ(ttyDebugReleaseRegister(release), 1u);
    EXPECT_EQ(ttyDebugReleaseRegister(release), 1u) << "registered once";
    ttySessionEndNotify(21);
    EXPECT_EQ(released, std::vector<uint32_t>{21});
}

}  // namespace
