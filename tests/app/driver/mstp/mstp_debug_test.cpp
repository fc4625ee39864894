// MSTP debugging through its commands: the timeout that switches a tree
// port's debugging off, SHOW MSTP DEBUG's columns, a closed session's
// debugging reset, SHOW DEBUG's MSTP block and the switch-off of all
// debugging, and what MSG, PKT and STATE print on the session that asked
// for them while BPDUs come in and go out.
#include <gtest/gtest.h>

#include <string>

#include "mstp_show_line.h"
#include "shell_cmd_debug.h"
#include "sys.h"
#include "tty.h"
#include "mstpmachint.h"
#include "utltimer.h"
#include "utltimerint.h"

namespace {

constexpr uint16_t SESSION = 20;
constexpr char SUCCESS[] = "Info (1124003): Operation successful.";

class MstpDebug : public mstpShowLine {
protected:
    void SetUp() override
    {
        mstpShowLine::SetUp();
        // Timers an earlier test left expired but undelivered belong to
        // records that are gone: this test starts without them.
        utlTimerExpired_g.next = &utlTimerExpired_g;
        utlTimerExpired_g.prev = &utlTimerExpired_g;
        sysTimerFlagsClear(UTL_TIMER_FLAG_EXPIRED);
    }
    static const mstpDebugBlockT &Block(uint32_t tree, uint32_t display)
    {
        return mstpTreePortGet(tree, Port(display))->vars.debug;
    }
    static std::string ShowDebug(uint32_t tree)
    {
        mstpCmdParamsT params = Params();
        Bare(params, MSTP_P_DEBUG);
        Value(params, MSTP_P_DEBUG_MSTI, tree);
        return Show(mstpCmdShowDebug, params);
    }
    static std::string Blanks(uint32_t count) { return std::string(count, ' '); }
    static std::string Padded(const std::string &text, size_t width) { return text + Blanks(width - text.size()); }
    static BOOL NoYield() { return TRUE; }
    // One second of tick queue 1, and the expired timers' callbacks.
    static void Second()
    {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        for (uint32_t pass = 0; pass < 100; ++pass)
            utlTimerProcess();
    }
};

TEST_F(MstpDebug, TimeoutSwitchesEveryTreePortOffAfterItsSeconds)
{
    ASSERT_TRUE(Has(Line("create mstp msti=2"), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=all msti=all timeout=60", SESSION), SUCCESS));
    for (const uint32_t tree : {MSTP_CIST_ID, 2u}) {
        for (const uint32_t display : {1u, 24u}) {
            EXPECT_EQ(Block(tree, display).modes, 7u);
            EXPECT_EQ(Block(tree, display).mask, 511u);
            EXPECT_EQ(Block(tree, display).output, SESSION);
            EXPECT_EQ(Block(tree, display).timeout, 60u);
        }
    }
    for (uint32_t second = 1; second < 60; ++second)
        Second();
    EXPECT_EQ(Block(2, 24).modes, 7u);
    EXPECT_EQ(Block(MSTP_CIST_ID, 1).output, SESSION);
    Second();
    for (const uint32_t tree : {MSTP_CIST_ID, 2u}) {
        for (uint32_t display = 1; display <= 24; ++display) {
            const mstpDebugBlockT &block = Block(tree, display);
            EXPECT_EQ(block.modes, 0u) << tree << " " << display;
            EXPECT_EQ(block.mask, 0u) << tree << " " << display;
            EXPECT_EQ(block.output, MSTP_CONSOLE) << tree << " " << display;
            EXPECT_EQ(block.timeout, 0u) << tree << " " << display;
            EXPECT_EQ(utlTimerIsRunning(&block.timer), 0u) << tree << " " << display;
        }
    }
}

TEST_F(MstpDebug, ShowMstpDebugColumns)
{
    ASSERT_TRUE(Has(Line("create mstp msti=2"), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=msg msti=cist port=1"), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=state msti=cist port=2 statemachine=pst timeout=100", SESSION), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=state msti=cist port=2 statemachine=tcm timeout=100", SESSION), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=pkt msti=msti2 port=24"), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=state msti=msti2 port=24"), SUCCESS));
    // Port 3 debugged once and switched off again: modes 0 are "None".
    ASSERT_TRUE(Has(Line("enable mstp debug=msg msti=msti2 port=3"), SUCCESS));
    ASSERT_TRUE(Has(Line("disable mstp debug=msg msti=msti2 port=3"), SUCCESS));

    const std::string head = "\r\nMSTP Instance  Port  Debug Modes               Output         Timeout\r\n"
                             "                     State Machine Debug Modes\r\n" +
                             Rule();
    std::string cist = "\r\n" + Padded("CIST", 15) + "1     " + Padded("MSG", 26) + Padded("TTY (16)", 15) +
                       "None\r\n" + Blanks(21) + "None\r\n" + Blanks(15) + "2     " + Padded("STATE", 26) +
                       Padded("TTY (20)", 15) + "100\r\n" + Blanks(21) + "PST, TCM\r\n";
    for (uint32_t display = 3; display <= 24; ++display)
        cist += Blanks(15) + Padded(std::to_string(display), 6) + "None\r\n";
    EXPECT_EQ(ShowDebug(MSTP_CIST_ID), head + cist + Rule() + "\r\n");

    std::string msti2 = "\r\n" + Padded("MSTI2", 15) + "1     None\r\n";
    for (uint32_t display = 2; display <= 23; ++display)
        msti2 += Blanks(15) + Padded(std::to_string(display), 6) + "None\r\n";
    msti2 += Blanks(15) + "24    " + Padded("PKT, STATE", 26) + Padded("TTY (16)", 15) + "None\r\n" + Blanks(21) +
             "All\r\n";
    EXPECT_EQ(ShowDebug(2), head + msti2 + Rule() + "\r\n");
    EXPECT_EQ(ShowDebug(MSTP_CMD_ALL), head + cist + msti2 + Rule() + "\r\n");

    mstpCmdParamsT params = Params();
    Bare(params, MSTP_P_DEBUG);
    EXPECT_TRUE(Has(Show(mstpCmdShowDebug, params),
                    "Error (3124059): Parameter MSTI was required in the command line but not given."));
    const std::string missing = ShowDebug(9);
    EXPECT_TRUE(Has(missing, "Error (3124258): The specified MSTI instance MSTI9 doesn't exist.")) << missing;
    EXPECT_FALSE(Has(missing, "MSTP Instance"));
}

// Closing a telnet session stops the debugging whose lines went to it:
// its number may be given to the next session, which must not receive
// them. The console's debugging stays, shown by the console's name.
TEST_F(MstpDebug, ClosingATelnetSessionStopsItsDebugging)
{
    struct sessionsT {
        uint32_t console = 0;
        uint32_t telnet = 0;
        ~sessionsT()
        {
            ttySessionDestroy(telnet);
            ttySessionDestroy(console);
        }
    } sessions;
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.ownerModule = TTY_OWNER_TELNET;
    params.kind = TTY_KIND_ASYN;
    sessions.console = ttyAttach(&params);
    ASSERT_EQ(sessions.console, OUT);
    ttyLoginNameSet(sessions.console, "manager");
    params.kind = TTY_KIND_NETWORK;
    sessions.telnet = ttyAttach(&params);
    ASSERT_NE(sessions.telnet, 0u);
    const auto telnet = static_cast<uint16_t>(sessions.telnet);

    ASSERT_TRUE(Has(Line("create mstp msti=2"), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=msg msti=all port=3", telnet), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=msg msti=cist port=5 output=console", telnet), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=pkt msti=cist port=4"), SUCCESS));
    const std::string shown = ShowDebug(MSTP_CIST_ID);
    EXPECT_TRUE(Has(shown, "3     " + Padded("MSG", 26) + Padded("TTY (" + std::to_string(telnet) + ")", 15) +
                               "None\r\n"))
        << shown;
    EXPECT_TRUE(Has(shown, "4     " + Padded("PKT", 26) + Padded("manager (16)", 15) + "None\r\n")) << shown;

    ttySessionClose(sessions.telnet);
    sessions.telnet = 0;
    for (const uint32_t tree : {MSTP_CIST_ID, 2u}) {
        EXPECT_EQ(Block(tree, 3).modes, 0u) << tree;
        EXPECT_EQ(Block(tree, 3).output, MSTP_CONSOLE) << tree;
    }
    for (const uint32_t display : {4u, 5u})
        EXPECT_EQ(Block(MSTP_CIST_ID, display).output, MSTP_CONSOLE) << display;
    EXPECT_EQ(Block(MSTP_CIST_ID, 4).modes, MSTP_DEBUG_PKT);
    EXPECT_EQ(Block(MSTP_CIST_ID, 5).modes, MSTP_DEBUG_MSG);
}

TEST_F(MstpDebug, ShowDebugListsMstpOnlyWhileATreePortDebugs)
{
    shellDebugYieldSet(NoYield);
    ASSERT_TRUE(Has(Line("create mstp msti=2"), SUCCESS));
    const auto show = [] {
        shellDebugShow(OUT, MSTP_MODULE_ID);
        return cmdDriverCollect().text(OUT);
    };
    EXPECT_FALSE(Has(show(), "\r\n  MSTP\r\n"));

    ASSERT_TRUE(Has(Line("enable mstp debug=pkt msti=msti2 port=6"), SUCCESS));
    const std::string one = show();
    EXPECT_TRUE(Has(one, "\r\n  MSTP\r\n  " + std::string(76, '-') + "\r\n")) << one;
    EXPECT_TRUE(Has(one, "\r\n    MSTI2\r\n" + Blanks(21) + "6     pkt          none\r\n")) << one;
    EXPECT_FALSE(Has(one, "    CIST\r\n")) << one;

    ASSERT_TRUE(Has(Line("disable mstp debug=pkt msti=msti2 port=6"), SUCCESS));
    EXPECT_FALSE(Has(show(), "\r\n  MSTP\r\n"));

    // DISABLE DEBUG's switch-off of every module resets every tree port.
    ASSERT_TRUE(Has(Line("enable mstp debug=all msti=all port=1,7", SESSION), SUCCESS));
    shellDebugDisable(OUT, MSTP_MODULE_ID);
    for (const uint32_t tree : {MSTP_CIST_ID, 2u}) {
        for (const uint32_t display : {1u, 7u}) {
            EXPECT_EQ(Block(tree, display).modes, 0u) << tree << " " << display;
            EXPECT_EQ(Block(tree, display).output, MSTP_CONSOLE) << tree << " " << display;
        }
    }
    EXPECT_FALSE(Has(show(), "\r\n  MSTP\r\n"));
    shellDebugYieldSet(nullptr);
}

TEST_F(MstpDebug, MsgPktAndStatePrintWhatTheyNameOnTheSession)
{
    ASSERT_EQ(mstpEnable(), 1u);
    cmdDriverDiscard();

    // MSG: the decode of the BPDU received and of those sent after it.
    ASSERT_TRUE(Has(Line("enable mstp debug=msg msti=cist port=1", SESSION), SUCCESS));
    Inject(1, PeerMst(MSTP_CIST_ID, 1));
    mstpPtmTick(Port(1));
    std::string shown = cmdDriverCollect().text(SESSION);
    EXPECT_TRUE(Has(shown, "MSTP Port = 1 In:")) << shown;
    EXPECT_TRUE(Has(shown, "MSTP Port = 1 Out:")) << shown;
    EXPECT_FALSE(Has(shown, "MSTP Port 1 :In")) << shown;
    EXPECT_FALSE(Has(shown, "New state")) << shown;

    // PKT: the hex dump in its groups, and no decode.
    ASSERT_TRUE(Has(Line("disable mstp debug=msg msti=cist port=1", SESSION), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=pkt msti=cist port=1", SESSION), SUCCESS));
    Inject(1, PeerMst(MSTP_CIST_ID, 1));
    shown = cmdDriverCollect().text(SESSION);
    EXPECT_TRUE(Has(shown, "MSTP Port 1 :In\r\n")) << shown;
    for (const char *group : {"Octets 1 - 35", "Octets 36 - 102", "Octets 103+"})
        EXPECT_TRUE(Has(shown, group)) << group << shown;
    EXPECT_FALSE(Has(shown, "MSTP Port = 1 In:")) << shown;

    // STATE with one machine: that machine's lines only.
    ASSERT_TRUE(Has(Line("disable mstp debug=pkt msti=cist port=1", SESSION), SUCCESS));
    ASSERT_TRUE(Has(Line("enable mstp debug=state msti=cist port=1 statemachine=prx", SESSION), SUCCESS));
    Inject(1, PeerMst(MSTP_CIST_ID, 1));
    mstpPtmTick(Port(1));
    shown = cmdDriverCollect().text(SESSION);
    EXPECT_GT(Count(shown, "PRX New state"), 0u) << shown;
    EXPECT_EQ(Count(shown, "New state"), Count(shown, "PRX New state")) << shown;
    EXPECT_FALSE(Has(shown, "MSTP Port")) << shown;
    // Nothing of it on the console.
    EXPECT_FALSE(Has(cmdDriverCollect().text(OUT), "New state"));
}

}  // namespace

