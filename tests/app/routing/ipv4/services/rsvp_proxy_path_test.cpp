// PATH proxy entries: forwarded data makes the unit a sender of Path
// messages for the data's source, one proxy session per flow, ended by a
// PathTear when the flow falls silent, and by RESET.
#include "rsvp_proxy_test.h"

namespace {

constexpr uint32_t GROUP = ipgAddr(239, 1, 1, 0);
constexpr uint32_t MASK24 = 0xFFFFFF00;

class rsvpProxyPathTest : public rsvpProxyTest {};

// Each forwarded packet in turn, and whether it starts a proxy session of
// its own (and so a Path) or finds none or an existing one.
TEST_F(rsvpProxyPathTest, OneSessionPerGroupPortSourceAndSourcePort)
{
    MulticastSet(VID20, true);
    Create(PathEntry("p1", GROUP, MASK24, 5000, 5010));
    struct caseT {
        uint32_t group;
        uint16_t port;
        uint32_t source;
        uint16_t sourcePort;
        uint8_t protocol;
        bool starts;
    };
    const caseT cases[] = {
        {ipgAddr(239, 1, 1, 1), 5000, HOST10, 40000, PROTOCOL_UDP, true},
        {ipgAddr(239, 1, 1, 1), 5000, HOST10, 40000, PROTOCOL_UDP, false},   // the same flow again
        {ipgAddr(239, 1, 1, 1), 5000, HOST10, 40001, PROTOCOL_UDP, true},    // another source port
        {ipgAddr(239, 1, 1, 1), 5010, HOST10, 40000, PROTOCOL_UDP, true},    // the top of the range
        {ipgAddr(239, 1, 1, 200), 5000, HOST10, 40000, PROTOCOL_UDP, true},  // another group
        {ipgAddr(239, 1, 1, 1), 5011, HOST10, 40000, PROTOCOL_UDP, false},   // above the range
        {ipgAddr(239, 1, 1, 1), 4999, HOST10, 40000, PROTOCOL_UDP, false},   // below it
        {ipgAddr(239, 1, 2, 1), 5000, HOST10, 40000, PROTOCOL_UDP, false},   // outside the mask
        {ipgAddr(239, 1, 1, 1), 5000, HOST10 + 1, 40000, PROTOCOL_UDP, false},  // another sender
        {ipgAddr(239, 1, 1, 1), 5000, HOST10, 40000, 6, false},              // TCP
    };
    uint32_t sessions = 0;
    for (const caseT &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.group << std::dec << ":" << c.port << " from :"
                                        << c.sourcePort << " protocol " << unsigned(c.protocol));
        Sent();
        Forward(Udp(c.source, c.sourcePort, c.group, c.port, c.protocol));
        sessions += c.starts ? 1 : 0;
        EXPECT_EQ(sessions, rsvpProxyCounters_g.currentPath);
        const std::vector<rsvpSentT> paths = SentOfType(RSVP_MSG_PATH);
        ASSERT_EQ(c.starts ? 1u : 0u, paths.size());
        if (!c.starts)
            continue;
        const rsvpTestDecodedT path = paths[0].Message();
        EXPECT_EQ(c.group, path.SessionAddress());
        EXPECT_EQ(c.port, path.SessionPort());
        EXPECT_EQ(c.source, SenderOf(path));
        EXPECT_EQ(c.sourcePort, SenderPortOf(path));
        EXPECT_EQ(c.source, paths[0].Source());
    }
    EXPECT_EQ(sessions, rsvpProxyCounters_g.totalPath);
    EXPECT_EQ(sessions, rsvpProxyEntryFind("p1")->matches);
}

// The Path the unit sends for a unicast flow, its refreshes while data
// flows, the PathTear when the flow pauses past the timeout, and a new
// session for the next packet.
TEST_F(rsvpProxyPathTest, SilenceBeyondTheTimeoutEndsTheSessionWithAPathTear)
{
    Create(PathEntry("p1", HOST20, ALL_ONES, 5000, 5000, 10));
    const rsvpBytesT data = Udp(HOST10, 40000, HOST20, 5000);
    Forward(data);
    std::vector<rsvpSentT> paths = SentOfType(RSVP_MSG_PATH);
    ASSERT_EQ(1u, paths.size());
    const rsvpTestDecodedT path = paths[0].Message();
    EXPECT_EQ(HOST20, paths[0].Destination());
    EXPECT_EQ(HOST10, paths[0].Source());
    EXPECT_EQ(Index(VID20), paths[0].ipIntIndex);
    EXPECT_TRUE(paths[0].RouterAlert());
    EXPECT_EQ(RSVP_LOCAL_TTL, paths[0].Ttl());
    EXPECT_EQ(OWN20, path.HopAddress());
    EXPECT_EQ(HOST10, SenderOf(path));
    EXPECT_EQ(40000u, SenderPortOf(path));
    const rsvpTestObjT *tspec = path.Find(RSVP_CLASS_SENDER_TSPEC);
    ASSERT_NE(nullptr, tspec);
    EXPECT_EQ(1000.0F, tspec->F32(12));
    EXPECT_EQ(2000.0F, tspec->F32(16));
    EXPECT_EQ(1500u, tspec->U32(28));

    // A packet every 5 s keeps it for a minute, refreshed at least every 45 s.
    uint32_t refreshes = 0;
    for (uint32_t i = 0; i < 12; i++) {
        Seconds(5);
        Forward(data);
        refreshes += static_cast<uint32_t>(SentOfType(RSVP_MSG_PATH).size());
    }
    EXPECT_GE(refreshes, 1u);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentPath);
    EXPECT_TRUE(SentOfType(RSVP_MSG_PATH_TEAR).empty());

    // Ten seconds of silence are survived (the timer is 101 ticks), eleven are not.
    Seconds(10);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentPath);
    EXPECT_TRUE(SentOfType(RSVP_MSG_PATH_TEAR).empty());
    Seconds(1);
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentPath);
    const std::vector<rsvpSentT> tears = SentOfType(RSVP_MSG_PATH_TEAR);
    ASSERT_EQ(1u, tears.size());
    EXPECT_EQ(HOST20, tears[0].Destination());
    EXPECT_EQ(HOST10, SenderOf(tears[0].Message()));
    EXPECT_EQ(nullptr, rsvpSessionFind(HOST20, PROTOCOL_UDP, 5000));

    Forward(data);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentPath);
    EXPECT_EQ(2u, rsvpProxyCounters_g.totalPath);
    EXPECT_EQ(1u, SentOfType(RSVP_MSG_PATH).size());
}

// A packet only notes when the flow was last seen: the inactivity timer is
// left where it is in the queue, and on expiry it waits out what is left,
// so the session still ends the full timeout (101 ticks) after the last
// packet, however the packets fall against the timer.
TEST_F(rsvpProxyPathTest, TheSessionEndsTheTimeoutAfterItsLastPacketWithoutATimerRestartPerPacket)
{
    constexpr uint32_t FULL = 10 * 10 + 1;
    Create(PathEntry("p1", HOST20, ALL_ONES, 5000, 5000, 10));
    const rsvpBytesT data = Udp(HOST10, 40000, HOST20, 5000);
    Forward(data);
    const rsvpProxySessionT *proxy =
        rsvpProxySessionFind(RSVP_PROXY_TYPE_PATH, HOST20, PROTOCOL_UDP, 5000, HOST10, 40000, 0);
    ASSERT_NE(nullptr, proxy);
    EXPECT_EQ(FULL, utlTimerRemainingGet(&proxy->inactivityTimer));

    // Gaps in tenths: just before the expiry, at it, just after a re-arm.
    for (const uint32_t gap : {50u, 50u, 1u, 100u, 100u}) {
        SCOPED_TRACE(gap);
        Tenths(gap);
        const uint32_t due = utlTimerRemainingGet(&proxy->inactivityTimer);
        Forward(data);
        ASSERT_EQ(proxy, rsvpProxySessionFind(RSVP_PROXY_TYPE_PATH, HOST20, PROTOCOL_UDP, 5000, HOST10, 40000, 0));
        EXPECT_EQ(due, utlTimerRemainingGet(&proxy->inactivityTimer));
    }
    Sent();
    Tenths(FULL - 1);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentPath);
    EXPECT_TRUE(SentOfType(RSVP_MSG_PATH_TEAR).empty());
    Tenths(1);
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentPath);
    EXPECT_EQ(1u, SentOfType(RSVP_MSG_PATH_TEAR).size());
    EXPECT_EQ(1u, rsvpProxyCounters_g.totalPath);
}

// A flood of flows matching a PATH entry stops at the PATH sessions' own
// cap: a flow past it gets no session and no Path, its data still goes
// through, and a RESV entry still answers a sender's path state.
TEST_F(rsvpProxyPathTest, AFloodOfFlowsStopsAtThePathCapAndLeavesRoomForResvSessions)
{
    Create(PathEntry("p1", HOST20, ALL_ONES, 5000, 5000));
    Create(ResvEntry("r1", HOST20, 6000, VID20, RSVP_STYLE_FF, {125000, 4000, 250000, 64, 1500}));
    constexpr uint32_t FLOWS = RSVP_PROXY_PATH_SESSION_MAX + 76;
    for (uint32_t i = 0; i < FLOWS; i++) {
        const std::vector<rsvpSentT> left = rsvpForward(Udp(HOST10, static_cast<uint16_t>(10000 + i), HOST20, 5000), VID10);
        const bool capped = i >= RSVP_PROXY_PATH_SESSION_MAX;
        uint32_t data = 0;
        uint32_t paths = 0;
        for (const rsvpSentT &sent : left) {
            data += sent.IsRsvp() ? 0 : 1;
            paths += sent.IsRsvp() && sent.Message().type == RSVP_MSG_PATH ? 1 : 0;
        }
        ASSERT_EQ(1u, data) << i;
        ASSERT_EQ(capped ? 0u : 1u, paths) << i;
    }
    EXPECT_EQ(RSVP_PROXY_PATH_SESSION_MAX, rsvpProxyCounters_g.currentPath);
    EXPECT_EQ(RSVP_PROXY_PATH_SESSION_MAX, rsvpProxyCounters_g.totalPath);

    Receive(rsvpTestPath(HOST20, PROTOCOL_UDP, 6000, HOST10, 40000, HOST10).Datagram(HOST10, HOST20), VID10);
    Tenths(1);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentResv);
    EXPECT_EQ(1000000u, Interface(VID20)->reservedBps);
    uint32_t resvs = 0;
    for (const rsvpSentT &sent : SentOfType(RSVP_MSG_RESV))
        resvs += sent.Destination() == HOST10 ? 1 : 0;
    EXPECT_EQ(1u, resvs);

    rsvpProxyReset(nullptr);
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentPath);
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentResv);
}

// The receiver's Resv for a proxied flow is reserved on its interface, and
// nothing goes upstream: the proxy sender's previous hop is 0.
TEST_F(rsvpProxyPathTest, TheReceiversResvIsReservedAndSentNowhereUpstream)
{
    Create(PathEntry("p1", HOST20, ALL_ONES, 5000, 5000));
    Forward(Udp(HOST10, 40000, HOST20, 5000));
    const std::vector<rsvpSentT> paths = SentOfType(RSVP_MSG_PATH);
    ASSERT_EQ(1u, paths.size());
    const uint32_t lih = paths[0].Message().HopLih();

    rsvpTestBucketT flowspec;
    flowspec.r = 1000;
    Receive(rsvpTestResv(HOST20, PROTOCOL_UDP, 5000, HOST20, lih, RSVP_STYLE_FF)
                .FlowspecCl(flowspec)
                .FilterSpec(HOST10, 40000)
                .Datagram(HOST20, OWN20),
            VID20);
    Seconds(50);
    EXPECT_EQ(8000u, Interface(VID20)->reservedBps);
    for (const rsvpSentT &sent : Sent()) {
        EXPECT_NE(0u, sent.Destination());
        EXPECT_NE(RSVP_MSG_RESV, sent.IsRsvp() ? sent.Message().type : 0);
    }
}

// Disabling an entry or the agent stops new matches only; DESTROY keeps
// the sessions made; RESET ends those of one entry, or all, by PathTear.
TEST_F(rsvpProxyPathTest, DisableDestroyAndReset)
{
    Create(PathEntry("p1", HOST20, ALL_ONES, 5000, 5000));
    Create(PathEntry("p2", HOST20, ALL_ONES, 5001, 5001));
    Forward(Udp(HOST10, 1, HOST20, 5000));
    Forward(Udp(HOST10, 1, HOST20, 5001));
    ASSERT_EQ(2u, rsvpProxyCounters_g.currentPath);

    rsvpProxyEntryDisable(rsvpProxyEntryFind("p1"));
    EXPECT_EQ(1u, rsvpProxyCounters_g.enabledPath);
    EXPECT_EQ(1u, rsvpProxyCounters_g.disabledPath);
    Forward(Udp(HOST10, 2, HOST20, 5000));
    EXPECT_EQ(2u, rsvpProxyCounters_g.currentPath);

    rsvpProxyEntryDestroy(rsvpProxyEntryFind("p2"));
    EXPECT_EQ(nullptr, rsvpProxyEntryFind("p2"));
    EXPECT_EQ(0u, rsvpProxyCounters_g.enabledPath);
    EXPECT_EQ(1u, rsvpProxyCounters_g.disabledPath);
    EXPECT_EQ(2u, rsvpProxyCounters_g.currentPath);

    Sent();
    rsvpProxyReset("p1");
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentPath);
    std::vector<rsvpSentT> tears = SentOfType(RSVP_MSG_PATH_TEAR);
    ASSERT_EQ(1u, tears.size());
    EXPECT_EQ(5000u, tears[0].Message().SessionPort());

    // p2's session outlives its entry and is still kept up by its data.
    Seconds(100);
    Forward(Udp(HOST10, 1, HOST20, 5001));
    Seconds(100);
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentPath);

    rsvpProxyEntryEnable(rsvpProxyEntryFind("p1"));
    rsvpProxyDisable();
    Forward(Udp(HOST10, 3, HOST20, 5000));
    EXPECT_EQ(1u, rsvpProxyCounters_g.currentPath);

    Sent();
    rsvpProxyReset(nullptr);
    EXPECT_EQ(0u, rsvpProxyCounters_g.currentPath);
    tears = SentOfType(RSVP_MSG_PATH_TEAR);
    ASSERT_EQ(1u, tears.size());
    EXPECT_EQ(5001u, tears[0].Message().SessionPort());
    EXPECT_EQ(2u, rsvpProxyCounters_g.totalPath);
    // The senders' TSPECs went back with their local sessions.
    EXPECT_EQ(0u, RecordsInUse());
}

}  // namespace
