// SHOW PING and SHOW TRACE: the defaults, the terminal's latest ping or
// trace with its results and hops, and the DEBUG lists of sessions.
#include "ping_cmd_fixture.h"
#include "utlqueue.h"

namespace {

const std::string RULE_f(80, '-');
const std::string DEBUG_RULE_f(60, '-');

TEST_F(pingCmdTest, ShowWithoutASessionGivesTheDefaults)
{
    const std::string ping = Run("show ping");
    const std::string expected = "\r\nPing Information\r\n" + RULE_f +
                                 "\r\nDefaults:\r\n"
                                 "  Type .......................... -\r\n"
                                 "  Source ........................ Not Set\r\n"
                                 "  Destination ................... Not Set\r\n"
                                 "  Number of packets ............. 5\r\n"
                                 "  Size of packets (bytes) ....... 24\r\n"
                                 "  Timeout (seconds) ............. 1\r\n"
                                 "  Delay (seconds) ............... 1\r\n"
                                 "  Data pattern .................. Not set\r\n"
                                 "  Type of service ............... 0\r\n"
                                 "  Direct output to screen ....... Yes\r\n"
                                 "\r\n" +
                                 RULE_f + "\r\n\r\n";
    EXPECT_TRUE(ping.rfind(expected, 0) == 0) << ping;
    EXPECT_TRUE(has(ping, "Info (1058264): No PING info for this device")) << ping;

    const std::string trace = Run("show trace");
    EXPECT_TRUE(has(trace, "\r\nTrace information\r\n" + RULE_f + "\r\nDefaults:\r\n"
                           "  Destination ................... Not Set\r\n"
                           "  Source ........................ Not Set\r\n"
                           "  Number of packets per hop ..... 3\r\n"
                           "  Timeout (seconds) ............. 3\r\n"
                           "  Type of service ............... 0\r\n"
                           "  Port .......................... 33434\r\n"
                           "  Minimum time to live .......... 1\r\n"
                           "  Maximum time to live .......... 30\r\n"
                           "  Addresses only output ......... Yes\r\n"
                           "  Direct output to screen ....... Yes\r\n\r\n" + RULE_f + "\r\n\r\n"))
        << trace;
    EXPECT_TRUE(has(trace, "No TRACE info for this device")) << trace;
}

TEST_F(pingCmdTest, ShowGivesTheLatestResults)
{
    Run("ping 198.18.1.5 number=3 pattern=1f");
    pingResultT *result = pingSessionGet(PING_CONSOLE, nullptr)->result;
    result->sent = 3;
    result->received = 2;
    result->rttMinimum = 4;
    result->rttMaximum = 10;
    result->rttTotal = 14;
    const std::string ping = Run("show ping");
    EXPECT_TRUE(has(ping, "Current:\r\n  Type .......................... IP\r\n")) << ping;
    EXPECT_TRUE(has(ping, "  Destination ................... 198.18.1.5\r\n")) << ping;
    EXPECT_TRUE(has(ping, "  Data pattern .................. 0x0000001f\r\n")) << ping;
    EXPECT_TRUE(has(ping, "\r\nResults:\r\n"
                          "  Ping in progress .............. Yes\r\n"
                          "  Packets sent .................. 3\r\n"
                          "  Packets received .............. 2\r\n"
                          "  Round trip time minimum (ms) .. 4\r\n"
                          "  Round trip time average (ms) .. 7\r\n"
                          "  Round trip time maximum (ms) .. 10\r\n"
                          "  Last message .................. Active\r\n" +
                          RULE_f + "\r\n\r\n"))
        << ping;

    // Two hops: the first, whose probes are out, as if it answered, and
    // one that did not.
    Run("trace 198.18.1.5");
    traceResultT *trace = traceSessionGet(PING_CONSOLE, nullptr)->result;
    ASSERT_NE(trace->hops.next, &trace->hops);
    ASSERT_EQ(trace->hops.next->next, &trace->hops) << "the first hop alone";
    traceHopT &answered = *reinterpret_cast<traceHopT *>(trace->hops.next);
    answered.responderFamily = TRACE_FAMILY_IPV4;
    answered.responder.ipv4 = ipgAddr(198, 18, 1, 254);
    answered.replies = 3;
    answered.rttMinimum = 1;
    answered.rttTotal = 9;
    answered.rttMaximum = 5;
    traceHopT silent{};
    silent.rttMinimum = PING_RTT_NONE;
    utlQueueAppend(&trace->hops, &silent.links);
    const std::string shown = Run("show trace");
    utlQueueRemove(&silent.links);
    EXPECT_TRUE(has(shown, "  Trace route in progress ....... Yes\r\n\r\n"
                           " 1.       1      3      5 (ms) 198.18.1.254\r\n"
                           " 2. ***\r\n"
                           "\r\n  Last message .................. Active\r\n"))
        << shown;
}

TEST_F(pingCmdTest, DebugListsEverySession)
{
    EXPECT_EQ(Run("show ping debug"), "\r\nPING Debug\r\nDevice  Active  User Name        Description\r\n" +
                                          DEBUG_RULE_f + "\r\nNo PING structure is currently allocated\r\n" +
                                          DEBUG_RULE_f + "\r\n\r\n");
    Run("ping 198.18.1.5", PING_OTHER_TTY);
    Run("set ping number=3");
    Run("trace 198.18.1.5");
    Run("stop trace");
    const std::string ping = Run("show ping debug");
    EXPECT_TRUE(has(ping, "\r\n   17   Yes     Unknown          Unknown\r\n")) << ping;
    const std::string trace = Run("show trace debug");
    EXPECT_TRUE(has(trace, "\r\nTRACE Debug\r\n")) << trace;
    EXPECT_TRUE(has(trace, "\r\n   16   No      Unknown          Unknown\r\n")) << trace;
}

}  // namespace
