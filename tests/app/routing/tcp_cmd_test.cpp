// The TCP commands and the module's debug output: SHOW TCP with and
// without a number and with debugging on, DELETE TCP on listeners, empty
// slots and connections, ENABLE / DISABLE TCP DEBUG and the shell's
// disable-all text, and the segment traces.
#include "tcp_peer.h"

#include "shell_cmd_debug.h"

namespace {

using tcpCmdTest = tcpTest;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(tcpCmdTest, ShowTcpPrintsTheGroupAndTheConnectionTable)
{
    std::string text = cmdDriverRun("SHOW TCP").text();
    EXPECT_TRUE(has(text, "  TCP MIB parameters, counters and connections")) << text;
    EXPECT_TRUE(has(text, "  RTO Algorithm:           vanj"));
    EXPECT_TRUE(has(text, "  RTO Min (ms):              80   RTO Max (ms):         10000"));
    EXPECT_TRUE(has(text, "  No active TCP connections found"));

    uint32_t next = 0;
    ASSERT_NE(accepted(&next), nullptr);
    text = cmdDriverRun("SHOW TCP").text();
    EXPECT_TRUE(has(text, "  Maximum connections:     1499")) << text;
    EXPECT_TRUE(has(text, "      0   IPv4   LISTN")) << text;
    EXPECT_TRUE(has(text, "      1   IPv4   ESTAB")) << text;
    EXPECT_TRUE(has(text, "          40000  198.18.1.10"));
    EXPECT_TRUE(has(text, "              7  198.18.1.1"));
    // Without debugging: no debug counters, no ID, Nxt_Evnt or Time columns.
    EXPECT_FALSE(has(text, "TCP Debug counters"));
    EXPECT_FALSE(has(text, "Nxt_Evnt"));
    EXPECT_FALSE(has(text, "ID:"));

    tcpDebugFlags_g = TCP_DEBUG_STATE;
    text = cmdDriverRun("SHOW TCP").text();
    tcpDebugFlags_g = 0;
    EXPECT_TRUE(has(text, "TCP Debug counters (only shown if tcp debuging is enabled)")) << text;
    EXPECT_TRUE(has(text, "Nxt_Evnt:NONE"));
}

TEST_F(tcpCmdTest, ShowTcpOfOneConnectionPrintsItsStateTimersAndFragments)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    std::string text = cmdDriverRun("SHOW TCP=1").text();
    EXPECT_TRUE(has(text, "  TCB: 1  Local: 198.18.1.1,    7  Remote: 198.18.1.10,40000")) << text;
    EXPECT_TRUE(has(text, "  State: ESTAB  O/P State: IDLE "));
    EXPECT_TRUE(has(text, "  No events in timer queue"));
    EXPECT_TRUE(has(text, "  No fragments in fragment list"));

    tcpTimerStart(tcb, TCP_EV_RETRANSMIT, 150);
    tcpTestSegT ahead;
    ahead.seq = 1011;
    ahead.ack = next;
    ahead.flags = TCP_ACK;
    ahead.data.assign(5, 'x');
    send(ahead);
    text = cmdDriverRun("SHOW TCP=1").text();
    EXPECT_TRUE(has(text, "  RETRANSMIT         300")) << text;
    EXPECT_TRUE(has(text, "        1011        5           1016")) << text;

    text = cmdDriverRun("SHOW TCP=1499").text();
    EXPECT_TRUE(has(text, "Error (3022256): The given index does not reference a current TCP session.")) << text;
}

TEST_F(tcpCmdTest, DeleteTcpRefusesListenersAndResetsConnections)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    std::string text = cmdDriverRun("DELETE TCP=0").text();
    EXPECT_TRUE(has(text, "Error (3022257): You can't delete a TCP session in listen state.")) << text;
    EXPECT_NE(TCP_FindListener(7), nullptr);
    text = cmdDriverRun("DELETE TCP=5").text();
    EXPECT_TRUE(has(text, "Error (3022256)")) << text;

    text = cmdDriverRun("DELETE TCP=1").text();
    EXPECT_FALSE(has(text, "Error")) << text;
    EXPECT_EQ(slot(1), nullptr);
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_RST);
    EXPECT_EQ(out[0].seq, next);
}

TEST_F(tcpCmdTest, DebugCategoriesAreSetShownAndClearedByTheShell)
{
    std::string text = cmdDriverRun("ENABLE TCP DEBUG=IN").text();
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    EXPECT_EQ(tcpDebugFlags_g, TCP_DEBUG_IN);
    text = cmdDriverRun("ENABLE TCP DEBUG=IN,OUT").text();
    EXPECT_FALSE(has(text, "Operation successful")) << text;
    EXPECT_EQ(tcpDebugFlags_g, TCP_DEBUG_IN);
    text = cmdDriverRun("ENABLE TCP").text();
    EXPECT_TRUE(has(text, "One or more parameters may be missing")) << text;

    // Every received segment is traced with its flag letters and addresses.
    listen(7);
    tcpTestSegT syn;
    syn.seq = 1000;
    syn.flags = TCP_SYN;
    cmdDriverDiscard();
    send(syn);
    text = cmdDriverCollect().text();
    EXPECT_TRUE(has(text, "TCP_IN:")) << text;
    EXPECT_TRUE(has(text, "S_____ 198.18.1.10:40000 > 198.18.1.1:7")) << text;

    cmdDriverRun("ENABLE TCP DEBUG=ALL");
    EXPECT_EQ(tcpDebugFlags_g, 0xFFFFFFFFu);
    shellDebugYieldSet([]() -> BOOL { return TRUE; });
    text = cmdDriverRun("SHOW DEBUG ACTIVE").text();
    shellDebugYieldSet(nullptr);
    for (const char *name : {"OUT", "IN", "MAIN", "EVENT", "STATE"})
        EXPECT_TRUE(has(text, name)) << name << text;
    EXPECT_TRUE(has(text, "Selected Debug Options for Module")) << text;
    shellDebugDisable(UTL_PRINT_HANDLE_CONSOLE, TCP_MODULE_ID);
    cmdDriverCollect();
    EXPECT_EQ(tcpDebugFlags_g, 0u);

    // With no category on nothing is printed.
    cmdDriverDiscard();
    tcpTestSegT again = syn;
    again.sourcePort = 40001;
    send(again);
    EXPECT_EQ(cmdDriverCollect().text(), "");
}

}  // namespace
