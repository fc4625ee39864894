// PING and TRACE lines: their parameters as the sessions receive them, the
// refusals of bad lines and values, and where each kind of destination
// leads (start, name lookup, refusal).
#include <algorithm>
#include <cstring>

#include "ipv6.h"
#include "ipv6host.h"
#include "ping_cmd_fixture.h"

namespace {

TEST_F(pingCmdTest, BadLinesAreRefusedWithTheirMessage)
{
    const std::string name61(61, 'h');
    struct caseT {
        std::string line;
        std::string message;
    };
    const caseT cases[] = {
        {"ping 198.18.1.5 ipaddress=198.18.1.6", "Error (3058012): The string \"198.18.1.6\" was not recognised"},
        {"ping ipaddress=198.18.1.6 198.18.1.5", "The string \"198.18.1.5\" was not recognised"},
        {"trace 198.18.1.5 198.18.1.6", "The string \"198.18.1.6\" was not recognised"},
        {"ping " + name61, "Hostname exceeds the maximum length of 60 characters"},
        {"trace ipaddress=" + name61, "Hostname exceeds the maximum length of 60 characters"},
        {"ping 198.18.1.5 number=2 number=3", "Parameter NUMBER was incorrectly entered twice on the command line"},
        {"ping 198.18.1.5 sipaddress=198.18.1", "Parameter SIPADDRESS, invalid IP address or netmask"},
        {"trace 198.18.1.5 source=nowhere", "Error:Illegal input format for SOURCE parameter.\r\n"},
        {"ping number=continuous timeout=61 198.18.1.5", "The timeout must be less than or equal to 60 seconds"},
        {"ping", "The destination is either unspecified or invalid"},
        {"ping ::1", "IPV6 module is not active"},
        {"trace fe80::1%vlan10", "IPV6 module is not active"},
    };
    for (const caseT &c : cases) {
        const std::string out = Run(c.line);
        EXPECT_TRUE(has(out, c.message)) << c.line << "\n" << out;
    }
    // Nothing was sent: no echo request, no probe, no name server query.
    EXPECT_TRUE(Sent().empty());
}

// A timeout above 60 is refused after the line's settings reached the
// session: SHOW PING shows them with the reason as last message.
TEST_F(pingCmdTest, RefusedPingKeepsItsSettingsAndReason)
{
    EXPECT_TRUE(has(Run("ping 198.18.1.5 number=continuous timeout=61"), "Error (3058274)"));
    const pingSessionT *session = pingSessionGet(PING_CONSOLE, nullptr);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->number, PING_NUMBER_CONTINUOUS);
    EXPECT_EQ(session->timeout, 61);
    EXPECT_EQ(session->result->active, 0u);
    EXPECT_EQ(LastMessage(session->result->lastMessage), "Too large TIMEOUT value");
    EXPECT_TRUE(Sent().echoes.empty());
    const std::string shown = Run("show ping");
    EXPECT_TRUE(has(shown, "  Number of packets ............. Continuous\r\n")) << shown;
    EXPECT_TRUE(has(shown, "  Timeout (seconds) ............. 61\r\n")) << shown;
    EXPECT_TRUE(has(shown, "  Last message .................. Too large TIMEOUT value\r\n")) << shown;
}

TEST_F(pingCmdTest, PingSettingsReachTheSession)
{
    EXPECT_EQ(Run("set ping number=7 delay=2 pattern=a5a5"), "\r\nInfo (1058003): Operation successful.\r\n");
    Run("ping 198.18.1.5 length=0 tos=16 sipaddress=198.18.1.1 screenoutput=no");
    const pingSessionT *session = pingSessionGet(PING_CONSOLE, nullptr);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->result->active, 1u);
    // The first request went out at once, as the line asked for it.
    const std::vector<std::vector<uint8_t>> echoes = Sent().echoes;
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(ipGet32(&echoes[0][12]), PING_OWN_ADDRESS);
    EXPECT_EQ(ipGet32(&echoes[0][16]), ipgAddr(198, 18, 1, 5));
    EXPECT_EQ(echoes[0][1], 16) << "TOS";
    EXPECT_EQ(echoes[0].size(), 20u + 8u + 4u) << "the send time alone";
    EXPECT_EQ(session->type, PING_ADDR_IP);
    EXPECT_EQ(session->destination.ipv4, ipgAddr(198, 18, 1, 5));
    EXPECT_EQ(session->destinationSet, 1u);
    EXPECT_EQ(session->source.ipv4, PING_OWN_ADDRESS);
    EXPECT_EQ(session->sourceSet, 1u);
    EXPECT_EQ(session->sourceGiven, 1u);
    // LENGTH=0 still carries the 4-byte send time.
    EXPECT_EQ(session->length, 4);
    EXPECT_EQ(session->tos, 16);
    EXPECT_EQ(session->screenOutput, 0);
    // From the stored defaults, which the line left alone.
    EXPECT_EQ(session->number, 7u);
    EXPECT_EQ(session->delay, 2u);
    EXPECT_EQ(session->pattern, 0xa5a5u);
    EXPECT_EQ(session->patternNotSet, 0);
    EXPECT_EQ(pingDefaults_g.length, 24);
    EXPECT_EQ(pingDefaults_g.tos, 0);
    // A second PING while the first runs.
    EXPECT_TRUE(has(Run("ping 198.18.1.6"), "Ping is currently active"));
    EXPECT_TRUE(Sent().echoes.empty());
    EXPECT_EQ(session->destination.ipv4, ipgAddr(198, 18, 1, 5));
}

TEST_F(pingCmdTest, NamesAreLookedUpOrTakenFromTheHostTables)
{
    // A name in the IPv4 host table is a known destination.
    EXPECT_TRUE(has(Run("add ip host=peer ipaddress=198.18.1.7"), "successfully added"));
    Run("ping peer");
    const pingSessionT *ping = pingSessionGet(PING_CONSOLE, nullptr);
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->destination.ipv4, ipgAddr(198, 18, 1, 7));
    EXPECT_STREQ(ping->hostName, "peer");
    pingCmdSentT sent = Sent();
    EXPECT_TRUE(sent.queries.empty());
    ASSERT_EQ(sent.echoes.size(), 1u);
    EXPECT_EQ(ipGet32(&sent.echoes[0][16]), ipgAddr(198, 18, 1, 7));
    Run("stop ping");

    // A lookup that cannot start (no name server) ends the trace with its reason.
    const std::string refused = Run("trace far.test");
    EXPECT_TRUE(has(refused, "No nameserver is defined, unable to perform hostname lookups")) << refused;
    const traceSessionT *failed = traceSessionGet(PING_CONSOLE, nullptr);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->result->active, 0u);
    EXPECT_EQ(LastMessage(failed->result->lastMessage), "Unable to resolve host name with DNS");
    EXPECT_TRUE(Sent().empty());

    // Another name waits for its lookup; the ping counts as running, and
    // the answer starts it toward the address found.
    ASSERT_EQ(ipgDnsConfigAdd("", 1, PING_NAME_SERVER, 0, 0, 0, 0), 1u);
    const std::string name60(60, 'n');
    Run("ping " + name60);
    EXPECT_EQ(ping->result->active, 1u);
    sent = Sent();
    EXPECT_TRUE(sent.echoes.empty());
    ASSERT_EQ(sent.queries.size(), 1u);
    const std::vector<uint8_t> &query = sent.queries[0].packet;
    EXPECT_NE(std::search(query.begin(), query.end(), name60.begin(), name60.end()), query.end());
    ipUdpTestDeliver(ipDnsTestReply(sent.queries[0], ipgAddr(198, 18, 1, 8)), PING_NAME_SERVER, IP_DNS_PORT,
                     PING_OWN_ADDRESS, sent.queries[0].sourcePort);
    sent = Sent();
    ASSERT_EQ(sent.echoes.size(), 1u) << "an echo request, not a trace probe";
    EXPECT_TRUE(sent.probes.empty());
    EXPECT_EQ(ipGet32(&sent.echoes[0][16]), ipgAddr(198, 18, 1, 8));
    Run("stop ping");

    // A name of the IPv6 host table (any case) gives its address and interface.
    ipv6HostT host{};
    ASSERT_EQ(ipv6AddrFromString("fe80::5", host.address), 1u);
    host.ifIndex = 42;
    std::strcpy(host.name, "Six");
    ipv6HostTable_g = &host;
    const std::string out = Run("trace six");
    ipv6HostTable_g = nullptr;
    EXPECT_TRUE(has(out, "IPV6 module is not active")) << out;
    EXPECT_EQ(pingLinkLocalIfIndex_g, 42u);
    const traceSessionT *trace = traceSessionGet(PING_CONSOLE, nullptr);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->destinationFamily, TRACE_FAMILY_IPV6);
    EXPECT_EQ(std::memcmp(trace->destination.ipv6, host.address, 16), 0);
    EXPECT_STREQ(trace->hostName, "six");
}

TEST_F(pingCmdTest, TraceNeedsADestination)
{
    // Neither the line nor the stored defaults name one: refused as PING
    // refuses it, nothing traced toward 0.0.0.0.
    EXPECT_TRUE(has(Run("trace number=2"), "Error (3058260): The destination is either unspecified or invalid"));
    EXPECT_TRUE(Sent().probes.empty());
    // A stored default destination is enough.
    EXPECT_TRUE(has(Run("set trace 198.18.1.9 maxttl=12"), "Operation successful"));
    Run("trace");
    const traceSessionT *trace = traceSessionGet(PING_CONSOLE, nullptr);
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->result->active, 1u);
    const std::vector<std::vector<uint8_t>> probes = Sent().probes;
    ASSERT_FALSE(probes.empty());
    EXPECT_EQ(ipGet32(&probes[0][16]), ipgAddr(198, 18, 1, 9));
    EXPECT_EQ(trace->destination.ipv4, ipgAddr(198, 18, 1, 9));
    EXPECT_EQ(trace->destinationSet, 1u);
    EXPECT_EQ(trace->maximumTtl, 12);
    EXPECT_TRUE(has(Run("trace 198.18.1.9"), "Trace is currently active"));
}

TEST_F(pingCmdTest, StopEndsOnlyARunningPingOrTrace)
{
    EXPECT_TRUE(has(Run("stop ping"), "Error (3058281): There is no currently active ping"));
    EXPECT_TRUE(has(Run("stop trace"), "There is no currently active trace"));
    Run("ping 198.18.1.5");
    Run("trace 198.18.1.5");
    EXPECT_TRUE(has(Run("stop ping", PING_OTHER_TTY), "There is no currently active ping"));
    const pingResultT *ping = pingSessionGet(PING_CONSOLE, nullptr)->result;
    const traceResultT *trace = traceSessionGet(PING_CONSOLE, nullptr)->result;
    EXPECT_EQ(ping->active, 1u) << "the other terminal's stop";
    EXPECT_EQ(Run("stop ping"), "");
    EXPECT_EQ(Run("stop trace"), "");
    EXPECT_EQ(ping->active, 0u);
    EXPECT_EQ(LastMessage(ping->lastMessage), "Operation aborted");
    EXPECT_EQ(trace->active, 0u);
    EXPECT_EQ(LastMessage(trace->lastMessage), "Operation aborted");
    // Nothing more goes out once both are stopped.
    Sent();
    Ticks(50);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(has(Run("stop ping"), "There is no currently active ping"));
}

}  // namespace
