// Segments a hostile host sends: RST and SYN on an established connection
// (challenged, not obeyed, and the challenges limited), probes with odd
// flags to a listener (dropped without answer), data on a SYN, and SYN
// options that are malformed or carry a tiny MSS.
#include "tcp_peer.h"

#include <regex>
#include <string>

namespace {

using tcpGuardTest = tcpTest;

constexpr uint8_t XMAS = TCP_FIN | TCP_PSH | TCP_URG;

TEST_F(tcpGuardTest, EstablishedObeysOnlyARstExactlyAtRcvNxt)
{
    struct caseT {
        const char *name;
        uint32_t seq;  // from the peer's next sequence number, 1001
        uint8_t flags;
        bool challenged;
        bool aborted;
    };
    const caseT cases[] = {
        {"RST at rcvNxt", 0, TCP_RST, false, true},
        {"RST+ACK at rcvNxt", 0, TCP_RST | TCP_ACK, false, true},
        {"RST inside the window", 100, TCP_RST, true, false},
        {"RST at the window's last octet", 1023, TCP_RST | TCP_ACK, true, false},
        {"RST beyond the window", 1024, TCP_RST, false, false},
        {"RST before rcvNxt", static_cast<uint32_t>(-1), TCP_RST, false, false},
        {"SYN at rcvNxt", 0, TCP_SYN, true, false},
        {"SYN inside the window", 500, TCP_SYN, true, false},
        {"SYN far outside the window", 0x40000000, TCP_SYN, true, false},
        {"SYN+RST inside the window", 10, TCP_SYN | TCP_RST, true, false},
    };
    uint32_t port = 41000;
    for (const caseT &c : cases) {
        uint32_t next = 0;
        tcpTcbT *tcb = accepted(&next, 1024, 0, ++port);
        ASSERT_NE(tcb, nullptr) << c.name;
        const tcpGuardCountersT before = tcpGuardCounters_g;
        const uint32_t resets = tcpMib_g.tcpEstabResets;
        tcpTestSegT seg = tcpTestPeerSeg(1001 + c.seq, next, c.flags);
        seg.sourcePort = port;
        send(seg);
        const auto out = sent();
        if (c.challenged) {
            ASSERT_EQ(out.size(), 1u) << c.name;
            EXPECT_EQ(out[0].flags, TCP_ACK) << c.name;
            EXPECT_EQ(out[0].seq, next) << c.name;
            EXPECT_EQ(out[0].ack, 1001u) << c.name;
            EXPECT_EQ(out[0].destinationPort, port) << c.name;
            EXPECT_EQ(tcpGuardCounters_g.challengeAcks, before.challengeAcks + 1) << c.name;
        } else {
            EXPECT_TRUE(out.empty()) << c.name;
            EXPECT_EQ(tcpGuardCounters_g.challengeAcks, before.challengeAcks) << c.name;
        }
        if (c.aborted) {
            EXPECT_NE(tcb->magic, TCP_MAGIC) << c.name;
            EXPECT_EQ(tcpMib_g.tcpEstabResets, resets + 1) << c.name;
            EXPECT_EQ(user_.reasons.back(), TCP_REASON_RESET) << c.name;
            continue;
        }
        ASSERT_EQ(tcb->magic, TCP_MAGIC) << c.name;
        EXPECT_EQ(tcb->tcpConnState, TCP_STATE_ESTABLISHED) << c.name;
        EXPECT_EQ(tcpMib_g.tcpEstabResets, resets) << c.name;
        // The connection still carries data.
        tcpTestSegT data = tcpTestPeerSeg(1001, next, TCP_ACK | TCP_PSH, "ok");
        data.sourcePort = port;
        const std::size_t had = user_.received.size();
        send(data);
        EXPECT_EQ(user_.received.substr(had), "ok") << c.name;
        sent();
        TCP_Abort(tcb, TCP_REASON_RESET);
        sent();
    }
}

TEST_F(tcpGuardTest, ClosingStatesChallengeASynAndObeyAnExactRst)
{
    uint32_t next = 0;
    tcpTcbT *tcb = accepted(&next);
    ASSERT_NE(tcb, nullptr);
    ASSERT_EQ(TCP_Close(tcb), 1);
    settle();
    sent();
    ASSERT_EQ(tcb->tcpConnState, TCP_STATE_FIN_WAIT_1);
    send(tcpTestPeerSeg(1001, 0, TCP_SYN));
    auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].flags, TCP_ACK);
    EXPECT_EQ(out[0].ack, 1001u);
    send(tcpTestPeerSeg(1005, 0, TCP_RST));
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(tcb->tcpConnState, TCP_STATE_FIN_WAIT_1);
    // The real peer answers the challenge with the RST it asked for.
    send(tcpTestPeerSeg(out[0].ack, 0, TCP_RST));
    EXPECT_NE(tcb->magic, TCP_MAGIC);
    EXPECT_EQ(used(), 1u);
}

TEST_F(tcpGuardTest, ChallengeAcksAreLimitedPerConnectionEachSecond)
{
    uint32_t next = 0;
    tcpTcbT *a = accepted(&next, 1024, 0, 40001);
    uint32_t nextB = 0;
    tcpTcbT *b = accepted(&nextB, 1024, 0, 40002);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const auto blind = [&](uint32_t port, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            tcpTestSegT rst = tcpTestPeerSeg(1101 + i, 0, TCP_RST);
            rst.sourcePort = port;
            send(rst);
        }
        return sent().size();
    };
    EXPECT_EQ(blind(40001, 25), TCP_CHALLENGE_ACKS_PER_SECOND);
    EXPECT_EQ(tcpGuardCounters_g.challengesLimited, 25 - TCP_CHALLENGE_ACKS_PER_SECOND);
    // Another connection's challenges are its own.
    EXPECT_EQ(blind(40002, 1), 1u);
    // The next second allows as many again; the connection stayed throughout.
    ticks(TCP_TICKS_PER_SECOND);
    sent();
    EXPECT_EQ(blind(40001, 25), TCP_CHALLENGE_ACKS_PER_SECOND);
    EXPECT_EQ(a->tcpConnState, TCP_STATE_ESTABLISHED);
    EXPECT_EQ(tcpMib_g.tcpEstabResets, 0u);
    const std::string table = cmdDriverRun("SHOW TCP").text();
    EXPECT_TRUE(std::regex_search(table, std::regex("Challenge ACKs: +21 +Challenges Limited: +30\r\n"))) << table;
}

TEST_F(tcpGuardTest, ListenerAnswersOnlyWhatStartsOrAcknowledges)
{
    listen(7);
    uint32_t local = TCP_TEST_OWN;
    uint32_t remote = 0;
    ASSERT_NE(TCP_Open(179, &local, 0, &remote, 1024, 103, tcpTestData, nullptr, tcpTestState, nullptr,
                       TCP_FLAG_BOUND_LOCAL),
              nullptr);
    struct caseT {
        const char *name;
        uint8_t flags;
        uint8_t answer;  // 0: none
        bool counted;
    };
    const caseT cases[] = {
        {"NULL", 0, 0, true},
        {"FIN", TCP_FIN, 0, true},
        {"Xmas", XMAS, 0, true},
        {"PSH", TCP_PSH, 0, true},
        {"SYN+FIN", TCP_SYN | TCP_FIN, 0, true},
        {"SYN+FIN+PSH+URG", TCP_SYN | XMAS, 0, true},
        {"RST", TCP_RST, 0, false},
        {"ACK", TCP_ACK, TCP_RST, false},
        {"FIN+ACK", TCP_FIN | TCP_ACK, TCP_RST, false},
        {"SYN+ACK", TCP_SYN | TCP_ACK, TCP_RST, false},
        {"SYN", TCP_SYN, TCP_SYN | TCP_ACK, false},
    };
    uint32_t peerPort = 50000;
    for (uint32_t port : {7u, 179u}) {
        for (const caseT &c : cases) {
            const std::string name = std::string(c.name) + " to port " + std::to_string(port);
            const uint32_t drops = tcpGuardCounters_g.listenDrops;
            const uint32_t tcbs = used();
            tcpTestSegT seg = tcpTestPeerSeg(7000, 9000, c.flags);
            seg.sourcePort = ++peerPort;
            seg.destinationPort = port;
            send(seg);
            const auto out = sent();
            if (c.answer == 0) {
                EXPECT_TRUE(out.empty()) << name;
            } else {
                ASSERT_EQ(out.size(), 1u) << name;
                EXPECT_EQ(out[0].flags, c.answer) << name;
            }
            EXPECT_EQ(tcpGuardCounters_g.listenDrops, drops + (c.counted ? 1 : 0)) << name;
            EXPECT_EQ(used(), tcbs + (c.answer == (TCP_SYN | TCP_ACK) ? 1 : 0)) << name;
        }
    }
    const std::string table = cmdDriverRun("SHOW TCP").text();
    EXPECT_TRUE(std::regex_search(table, std::regex("Listen Drops: +12\r\n"))) << table;
}

TEST_F(tcpGuardTest, DataOnASynWaitsForTheHandshake)
{
    listen(7);
    tcpTestSegT syn = tcpTestPeerSeg(1000, 0, TCP_SYN | TCP_PSH, "early");
    send(syn);
    const auto synAck = sent();
    ASSERT_EQ(synAck.size(), 1u);
    EXPECT_EQ(synAck[0].flags, TCP_SYN | TCP_ACK);
    EXPECT_EQ(synAck[0].ack, 1001u);
    EXPECT_TRUE(user_.received.empty());
    send(tcpTestPeerSeg(1001, synAck[0].seq + 1, TCP_ACK | TCP_PSH, "early"));
    EXPECT_EQ(user_.received, "early");
    const auto ack = sent();
    ASSERT_FALSE(ack.empty());
    EXPECT_EQ(ack.back().ack, 1006u);
}

TEST_F(tcpGuardTest, SynOptionsAreReadSafelyAndTheMssFloored)
{
    listen(7);  // our MSS: the listener's 1024-byte buffer
    struct caseT {
        const char *name;
        std::vector<uint8_t> options;
        uint32_t sndMss;
    };
    const caseT cases[] = {
        {"MSS of length 2", {2, 2, 1, 1}, 1024},
        {"MSS of length 2, then a good one", {2, 2, 2, 4, 0x02, 0x58}, 600},
        {"MSS of length 5", {2, 5, 0x02, 0x58, 0, 1, 1, 1}, 1024},
        {"length 0 ends the walk", {2, 0, 2, 4, 0x02, 0x58}, 1024},
        {"length 1 of another kind", {1, 1, 8, 1, 2, 4, 0x02, 0x58}, 1024},
        {"kind without its length byte", {1, 1, 1, 2}, 1024},
        {"length past the header", {2, 40, 0x02, 0x58}, 1024},
        {"MSS 10", {2, 4, 0, 10}, 536},
        {"MSS 0", {2, 4, 0, 0}, 536},
        {"MSS 535", {2, 4, 0x02, 0x17}, 536},
        {"MSS 536", {2, 4, 0x02, 0x18}, 536},
        {"one-byte MSS", {2, 3, 200, 1}, 536},
        {"MSS 600", {2, 4, 0x02, 0x58}, 600},
        {"MSS above ours", {2, 4, 0x05, 0xb4}, 1024},
    };
    uint32_t peerPort = 52000;
    for (const caseT &c : cases) {
        tcpTestSegT syn = tcpTestPeerSeg(1000, 0, TCP_SYN);
        syn.sourcePort = ++peerPort;
        syn.options = c.options;
        const uint32_t errors = tcpMib_g.tcpInErrs;
        send(syn);
        const auto out = sent();
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].flags, TCP_SYN | TCP_ACK) << c.name;
        EXPECT_EQ(out[0].mss, 1024u) << c.name;  // ours, whatever the peer's
        EXPECT_EQ(tcpMib_g.tcpInErrs, errors) << c.name;
        ASSERT_FALSE(user_.tcbs.empty());
        tcpTcbT *spawned = user_.tcbs.back();
        EXPECT_EQ(spawned->sndMss, c.sndMss) << c.name;
        TCP_Abort(spawned, TCP_REASON_RESET);
        sent();
    }
}

}  // namespace
