// The data classifier on the unit's forwarding path: datagrams from a host
// on vlan10 are taken in as the VLAN layer hands them to IP and forwarded
// to a host on vlan20 or vlan30; what left shows the priority the
// classifier gave. The per-second budget of a reservation, what a
// reservation does not cover, the proxy agent's view, and the one-second
// report of the byte counters.
#include <gtest/gtest.h>

#include <cstring>

#include "ipgbytes.h"
#include "ipgoutput.h"
#include "rsvp_forward.h"
#include "rsvp_tc_state.h"

namespace {

constexpr uint32_t NOT_FORWARDED_f = 0xFF;
constexpr uint32_t PRIORITY_DEFAULT_f = 2;  // what the forwarding path gives a datagram

class rsvpClassifyTest : public rsvpTcTest {
protected:
    // A datagram of `size` bytes from a host behind vlan10, forwarded: its
    // transmit priority as it left, NOT_FORWARDED_f when it did not leave.
    static uint32_t Forward(uint32_t size, uint8_t protocol = 17, uint32_t source = SENDER1,
                            uint16_t sourcePort = SENDER_PORT, uint32_t destination = HOST20, uint16_t port = PORT)
    {
        rsvpBytesT datagram(size);
        ipHeaderBuild(datagram.data(), size, protocol, source, destination, 0, 64);
        ipPut16(&datagram[20], sourcePort);
        ipPut16(&datagram[22], port);
        for (const rsvpSentT &sent : rsvpForward(datagram, VID10)) {
            if (!sent.IsRsvp() && sent.Destination() == destination)
                return sent.priority;
        }
        return NOT_FORWARDED_f;
    }

    // An admitted FF reservation of r bytes per second on vlan20 for SENDER1.
    static rsvpSessionT *Reserved(float r, uint8_t protocol = 17, uint16_t port = PORT)
    {
        Enable(VID20);
        rsvpSessionT *session = Session(HOST20, protocol, port);
        Sender(session, SENDER1, {VID20});
        EXPECT_EQ(rsvpTcUpdate(nullptr, Receiver(session, HOST20, RSVP_STYLE_FF, VID20, r, {SENDER1})),
                  RSVP_TC_CHANGED);
        return session;
    }

    static void ExpectFlows(uint32_t conforming, uint32_t excess, uint32_t other)
    {
        EXPECT_EQ(rsvpFlowBytes_g[0], conforming);
        EXPECT_EQ(rsvpFlowBytes_g[1], excess);
        EXPECT_EQ(rsvpFlowBytes_g[2], other);
    }
};

// 2,100 bytes a second against r = 1,000: the fourth 300-byte datagram
// crosses r and still goes with priority 4, the rest of the second keeps
// its priority, and the next second starts a new budget.
TEST_F(rsvpClassifyTest, EachSecondDatagramsArePrioritisedUntilTheirBytesReachR)
{
    Reserved(1000);
    for (uint32_t second = 0; second < 3; ++second) {
        for (uint32_t i = 0; i < 7; ++i)
            EXPECT_EQ(Forward(300), i < 4 ? RSVP_PRIORITY_RESERVED : PRIORITY_DEFAULT_f)
                << "second " << second << " datagram " << i;
        ExpectFlows(1200, 900, 0);
        Seconds(1);
    }
}

TEST_F(rsvpClassifyTest, DatagramsTheReservationDoesNotCoverAreCountedAsOtherTraffic)
{
    Reserved(1e6);
    // HOST30's session holds its reservation on vlan20, but its data leaves by vlan30.
    Enable(VID30);
    rsvpSessionT *far = Session(HOST30);
    Sender(far, SENDER1, {VID20});
    ASSERT_EQ(rsvpTcUpdate(nullptr, Receiver(far, HOST20, RSVP_STYLE_FF, VID20, 1e6, {SENDER1})), RSVP_TC_CHANGED);
    struct caseT {
        const char *name;
        uint8_t protocol;
        uint32_t source;
        uint32_t destination;
        uint16_t port;
    };
    const caseT cases[] = {
        {"another destination port", 17, SENDER1, HOST20, 6000},
        {"another sender", 17, SENDER2, HOST20, PORT},
        {"another protocol", 6, SENDER1, HOST20, PORT},
        {"ICMP to a UDP session", 1, SENDER1, HOST20, PORT},
        {"reserved on another interface", 17, SENDER1, HOST30, PORT},
    };
    for (const caseT &c : cases) {
        std::memset(rsvpFlowBytes_g, 0, sizeof rsvpFlowBytes_g);
        EXPECT_EQ(Forward(100, c.protocol, c.source, SENDER_PORT, c.destination, c.port), PRIORITY_DEFAULT_f) << c.name;
        ExpectFlows(0, 0, 100);
    }
}

// ICMP carries no ports: it is looked up with port 0, which matches the
// session's port, and its sender port 0 matches the filter's.
TEST_F(rsvpClassifyTest, AnIcmpDatagramMatchesItsSessionWhateverTheSessionsPort)
{
    Reserved(1e6, 1, 7);
    EXPECT_EQ(Forward(84, 1), RSVP_PRIORITY_RESERVED);
    ExpectFlows(84, 0, 0);
}

// Out of an interface where RSVP is not enabled, or while RSVP is
// disabled, nothing is counted, nothing changes and the proxy agent sees
// nothing; once RSVP is active there, a PATH entry matches the same data.
TEST_F(rsvpClassifyTest, NothingIsClassifiedWhereRsvpIsNotActive)
{
    Reserved(1e6);
    rsvpProxyEntryT entry{};
    std::strncpy(entry.name, "p1", RSVP_PROXY_NAME_MAX);
    entry.type = RSVP_PROXY_TYPE_PATH;
    entry.sessionProtocol = 17;
    entry.sessionAddress = HOST20;
    entry.sessionMask = entry.senderMask = 0xFFFFFFFF;
    entry.sessionPortLow = entry.sessionPortHigh = PORT;
    entry.senderAddress = SENDER1;
    entry.senderPortHigh = 0xFFFF;
    const uint32_t tspec[5] = {1000, 2000, 1000, 64, 1500};
    std::memcpy(entry.tspec, tspec, sizeof tspec);
    entry.timeout = RSVP_PROXY_TIMEOUT_DEFAULT;
    ASSERT_EQ(rsvpProxyEntryCreate(&entry), 0u);
    rsvpProxyEnable();

    Enable(VID20, false);
    EXPECT_EQ(Forward(300), PRIORITY_DEFAULT_f);
    Enable(VID20);
    rsvpDisable();
    EXPECT_EQ(Forward(300), PRIORITY_DEFAULT_f);
    ExpectFlows(0, 0, 0);
    EXPECT_EQ(rsvpProxyCounters_g.totalPath, 0u);

    rsvpEnable();
    EXPECT_EQ(Forward(300), RSVP_PRIORITY_RESERVED);
    EXPECT_EQ(rsvpProxyCounters_g.totalPath, 1u);
}

// The report runs from ENABLE RSVP to DISABLE RSVP: every second the
// counters start again, and a debug port set gets their line first.
TEST_F(rsvpClassifyTest, TheFlowReportClearsTheCountersEverySecondWhileRsvpIsEnabled)
{
    Reserved(1000);
    Forward(600);
    Forward(600);
    Forward(100, 17, SENDER2);
    Seconds(1);
    ExpectFlows(0, 0, 0);
    EXPECT_EQ(Debug(), "");

    DebugOn(RSVP_DEBUG_EVENT);
    Forward(600);
    Forward(100, 17, SENDER2);
    Seconds(1);
    EXPECT_EQ(Debug(), " Flow 1:      600  Flow 2:        0  Flow 3:      100\r\n");

    rsvpDisable();
    rsvpFlowBytes_g[2] = 5;
    Seconds(2);
    EXPECT_EQ(rsvpFlowBytes_g[2], 5u);
    EXPECT_EQ(Debug(), "");
}

}  // namespace
