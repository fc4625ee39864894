// EGP in the test process: a neighbour on vlan20 driven by messages fed to
// ipEgpReceive, what the router sends caught at IP output, and the
// per-second work run second by second as the virtual clock.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgbytes.h"
#include "ipgegpint.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "ipgroute.h"
#include "mono.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
constexpr uint32_t OWN = ipgAddr(198, 18, 2, 1);
constexpr uint32_t PEER = ipgAddr(198, 18, 2, 10);
constexpr uint32_t SHARED = ipgAddr(198, 18, 2, 0);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t PEER_AS = 200;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// One message the router sent: the IP header's fields and the EGP bytes.
struct sentT {
    uint32_t source;
    uint32_t destination;
    uint32_t protocol;
    uint32_t ttl;
    std::vector<uint8_t> egp;
    uint8_t type() const { return egp[1]; }
    uint8_t code() const { return egp[2]; }
    uint32_t sequence() const { return ipGet16(egp.data() + 8); }
};

std::vector<sentT> sent_f;

void sink_f(switchPktT *packet)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = static_cast<uint32_t>(ip[0] & 0xF) * 4;
    sent_f.push_back(sentT{ipGet32(ip + 12), ipGet32(ip + 16), ip[9], ip[8],
                           std::vector<uint8_t>(ip + header, ip + ipGet16(ip + 2))});
    monoAppBufferChainFree(packet);
}

// An EGP message of the peer: the common header and the bytes after it.
std::vector<uint8_t> message(uint8_t type, uint8_t code, uint32_t sequence, const std::vector<uint8_t> &rest = {},
                             uint8_t status = IP_EGP_MODE_ACTIVE, uint32_t as = PEER_AS)
{
    std::vector<uint8_t> m(10);
    m[0] = IP_EGP_VERSION;
    m[1] = type;
    m[2] = code;
    m[3] = status;
    ipPut16(m.data() + 6, as);
    ipPut16(m.data() + 8, sequence);
    m.insert(m.end(), rest.begin(), rest.end());
    ipPut16(m.data() + 4, ipChecksum(m.data(), static_cast<uint32_t>(m.size())));
    return m;
}

std::vector<uint8_t> intervals(uint32_t hello, uint32_t poll)
{
    return {static_cast<uint8_t>(hello >> 8), static_cast<uint8_t>(hello), static_cast<uint8_t>(poll >> 8),
            static_cast<uint8_t>(poll)};
}

std::vector<uint8_t> word(uint32_t value)
{
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

// An update's body after the 10-byte header: counts, source network, blocks.
std::vector<uint8_t> updateBody(uint8_t interior, const std::vector<uint8_t> &blocks, uint32_t network = SHARED)
{
    std::vector<uint8_t> body{interior, 0};
    const std::vector<uint8_t> net = word(network);
    body.insert(body.end(), net.begin(), net.end());
    body.insert(body.end(), blocks.begin(), blocks.end());
    return body;
}

// The networks of an update by distance, read as a neighbour would; the
// gateways' host bytes are collected in order. Fails the test on any
// count or byte that runs past the message.
struct parsedT {
    uint32_t gateways = 0;
    std::vector<uint32_t> gatewayHosts;
    std::map<uint32_t, uint32_t> distanceOf;  // network -> distance
    uint32_t maxCount = 0;
};
parsedT parseUpdate(const std::vector<uint8_t> &m)
{
    parsedT p;
    EXPECT_GE(m.size(), 16u);
    if (m.size() < 16)
        return p;
    p.gateways = m[10];
    const uint32_t hostBytes = 4 - ipEgpNetworkBytes(ipGet32(m.data() + 12));
    size_t at = 16;
    for (uint32_t g = 0; g < p.gateways; ++g) {
        EXPECT_LE(at + hostBytes + 1, m.size());
        if (at + hostBytes + 1 > m.size())
            return p;
        uint32_t host = 0;
        for (uint32_t i = 0; i < hostBytes; ++i)
            host = host << 8 | m[at++];
        p.gatewayHosts.push_back(host);
        const uint32_t distances = m[at++];
        for (uint32_t d = 0; d < distances; ++d) {
            EXPECT_LE(at + 2, m.size());
            if (at + 2 > m.size())
                return p;
            const uint32_t distance = m[at];
            const uint32_t networks = m[at + 1];
            p.maxCount = std::max({p.maxCount, distances, networks});
            at += 2;
            for (uint32_t k = 0; k < networks; ++k) {
                const uint32_t bytes = ipEgpNetworkBytes(static_cast<uint32_t>(m[at]) << 24);
                EXPECT_LE(at + bytes, m.size());
                if (bytes == 0 || at + bytes > m.size())
                    return p;
                uint32_t network = 0;
                for (uint32_t i = 0; i < bytes; ++i)
                    network |= static_cast<uint32_t>(m[at + i]) << (24 - 8 * i);
                at += bytes;
                p.distanceOf[network] = distance;
            }
        }
    }
    EXPECT_EQ(at, m.size()) << "the counts cover the whole message";
    return p;
}

class ipgEgpTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        sent_f.clear();
        vlan20_ = VlanNetwork(20, OWN, MASK24);
        vlan10_ = VlanNetwork(10, ipgAddr(198, 18, 1, 1), MASK24);
        ipOutputSinkSet(sink_f);
        ipEgpStart();
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipEgpPurge();
        ipTrustedFlush();
        ipOutputSinkSet(nullptr);
        ipgTest::TearDown();
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::vector<sentT> Take()
    {
        std::vector<sentT> taken;
        taken.swap(sent_f);
        return taken;
    }
    static const ipEgpNeighbourT &Entry(uint32_t address = PEER)
    {
        static const ipEgpNeighbourT none{};
        const ipEgpNeighbourT *n = ipEgpNeighbourFind(address, 0);
        return n != nullptr ? *n : none;
    }
    // A datagram from `source` carrying the message, with that IP header
    // length (options zero-filled).
    static std::vector<uint8_t> Datagram(const std::vector<uint8_t> &egp, uint32_t source = PEER,
                                         uint32_t headerLength = 20)
    {
        std::vector<uint8_t> d(headerLength, 0);
        d.insert(d.end(), egp.begin(), egp.end());
        ipHeaderBuild(d.data(), static_cast<uint32_t>(d.size()), IP_EGP_PROTOCOL, source, OWN, 0, 0);
        d[0] = static_cast<uint8_t>(0x40 | headerLength / 4);
        return d;
    }
    void Receive(const std::vector<uint8_t> &egp, uint32_t source = PEER)
    {
        const std::vector<uint8_t> d = Datagram(egp, source);
        ipEgpReceive(d.data(), static_cast<uint32_t>(d.size()), vlan20_->ipInt->index, vlan20_->number, 0);
    }
    static void Seconds(uint32_t seconds)
    {
        for (uint32_t s = 0; s < seconds; ++s)
            ipEgpTick();
    }
    // Configured and enabled: the first acquisition request has gone.
    void Configure()
    {
        ASSERT_TRUE(has(Run("set ip autonomous=100"), "Autonomous system number successfully updated"));
        ASSERT_TRUE(has(Run("add ip egp=198.18.2.10"), "EGP neighbour 198.18.2.10 added"));
        ASSERT_TRUE(has(Run("enable ip egp"), "EGP has been enabled"));
    }
    // Configured and confirmed: down, the first hello sent.
    void Acquire()
    {
        Configure();
        Take();
        Receive(message(IP_EGP_TYPE_ACQUISITION, IP_EGP_ACQ_CONFIRM, 0, intervals(30, 120)));
        ASSERT_EQ(Entry().state, IP_EGP_STATE_DOWN);
    }
    // One second at a time; every hello is answered while `answer(period)`
    // says so, every poll (with `updates`) with an empty update.
    template <typename AnswerT> void Peer(uint32_t seconds, AnswerT answer, bool updates = true)
    {
        for (uint32_t s = 0; s < seconds; ++s) {
            for (const sentT &m : Take()) {
                if (m.type() == IP_EGP_TYPE_REACHABILITY && m.code() == IP_EGP_HELLO && answer(hellos_++))
                    Receive(message(IP_EGP_TYPE_REACHABILITY, IP_EGP_HEARD_YOU, m.sequence()));
                if (m.type() == IP_EGP_TYPE_POLL && updates)
                    Receive(message(IP_EGP_TYPE_UPDATE, 0, m.sequence(), updateBody(0, {})));
            }
            ipEgpTick();
        }
    }
    // Acquired and brought up by answering every hello.
    void BringUp()
    {
        Acquire();
        Peer(90, [](uint32_t) { return true; });
        ASSERT_EQ(Entry().state, IP_EGP_STATE_UP);
    }
    const ipRouteT *Learned(uint32_t network, uint32_t mask)
    {
        return ipRouteFind(network, mask, 0, 0, 0, IP_PROTO_EGP, IP_TOS_ANY);
    }
    // The update answering a poll for the shared network.
    std::vector<uint8_t> Poll(uint32_t sequence = 7)
    {
        Take();
        Receive(message(IP_EGP_TYPE_POLL, 0, sequence, {0, 0, 198, 18, 2, 0}));
        std::vector<sentT> s = Take();
        EXPECT_EQ(s.size(), 1u);
        if (s.size() != 1)
            return {};
        EXPECT_EQ(s[0].type(), IP_EGP_TYPE_UPDATE);
        EXPECT_EQ(s[0].sequence(), sequence);
        return s[0].egp;
    }

    ipLogIntT *vlan20_ = nullptr;
    ipLogIntT *vlan10_ = nullptr;
    uint32_t hellos_ = 0;
};

TEST_F(ipgEgpTest, AcquisitionRequestsGoEvery30SecondsUntilConfirmed)
{
    Configure();
    std::vector<sentT> s = Take();
    ASSERT_EQ(s.size(), 1u);
    const sentT &request = s[0];
    EXPECT_EQ(request.source, OWN);
    EXPECT_EQ(request.destination, PEER);
    EXPECT_EQ(request.protocol, 8u);
    EXPECT_EQ(request.ttl, 100u);
    ASSERT_EQ(request.egp.size(), 14u);
    EXPECT_EQ(request.egp, (std::vector<uint8_t>{2, 3, 0, 1, request.egp[4], request.egp[5], 0, 100, 0, 0, 0, 30,
                                                 0, 120}));
    EXPECT_EQ(ipChecksum(request.egp.data(), 14), 0);
    EXPECT_EQ(Entry().state, IP_EGP_STATE_ACQUISITION);
    Seconds(29);
    EXPECT_TRUE(Take().empty());
    Seconds(1);
    s = Take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].type(), IP_EGP_TYPE_ACQUISITION);
    EXPECT_EQ(s[0].code(), IP_EGP_ACQ_REQUEST);
    // A confirm with another sequence is no answer to the request.
    Receive(message(IP_EGP_TYPE_ACQUISITION, IP_EGP_ACQ_CONFIRM, 9, intervals(30, 120)));
    EXPECT_EQ(Entry().state, IP_EGP_STATE_ACQUISITION);
    Receive(message(IP_EGP_TYPE_ACQUISITION, IP_EGP_ACQ_CONFIRM, 0, intervals(30, 120)));
    EXPECT_EQ(Entry().state, IP_EGP_STATE_DOWN);
    EXPECT_EQ(Entry().remoteAs, PEER_AS);
    s = Take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].type(), IP_EGP_TYPE_REACHABILITY);
    EXPECT_EQ(s[0].code(), IP_EGP_HELLO);
    EXPECT_EQ(s[0].egp.size(), 10u);
    EXPECT_EQ(s[0].sequence(), 1u);
    // Down, hellos follow every hello interval; no request any more.
    Seconds(30);
    s = Take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].type(), IP_EGP_TYPE_REACHABILITY);
}

TEST_F(ipgEgpTest, AnUnansweredAcquisitionRetriesAfterItsAbort)
{
    Configure();
    Take();
    // t3 ends the attempt at 120 s; the entry starts again 30 s later.
    Seconds(150);
    uint32_t requests = 0;
    for (const sentT &m : Take())
        requests += m.type() == IP_EGP_TYPE_ACQUISITION && m.code() == IP_EGP_ACQ_REQUEST ? 1 : 0;
    EXPECT_EQ(requests, 5u);
    EXPECT_EQ(Entry().state, IP_EGP_STATE_ACQUISITION);
}

TEST_F(ipgEgpTest, TheNeighboursRequestSetsLongerIntervalsOnly)
{
    struct caseT {
        uint32_t hello, poll, expectHello, expectPoll;
    };
    Configure();
    for (const caseT &c : {caseT{20, 60, 30, 120}, caseT{60, 180, 60, 180}, caseT{30, 120, 30, 120}}) {
        SCOPED_TRACE(c.hello);
        Run("delete ip egp=198.18.2.10");
        ASSERT_TRUE(has(Run("add ip egp=198.18.2.10"), "added"));
        Take();
        Receive(message(IP_EGP_TYPE_ACQUISITION, IP_EGP_ACQ_REQUEST, 77, intervals(c.hello, c.poll)));
        EXPECT_EQ(Entry().state, IP_EGP_STATE_DOWN);
        EXPECT_EQ(Entry().helloInterval, c.expectHello);
        EXPECT_EQ(Entry().pollInterval, c.expectPoll);
        const std::vector<sentT> s = Take();
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].code(), IP_EGP_ACQ_CONFIRM);
        EXPECT_EQ(s[0].sequence(), 77u);
        EXPECT_EQ(ipGet16(s[0].egp.data() + 10), c.expectHello);
        EXPECT_EQ(ipGet16(s[0].egp.data() + 12), c.expectPoll);
        // The hellos then follow the agreed interval.
        Seconds(c.expectHello - 1);
        EXPECT_TRUE(Take().empty());
        Seconds(1);
        EXPECT_EQ(Take().size(), 1u);
    }
}

TEST_F(ipgEgpTest, ThreeOfFourAnsweredHellosBringUpOneOrNoneTakesDown)
{
    Acquire();
    // Answered, missed, answered, answered: up at the fourth period, and
    // the first poll goes at once.
    const std::vector<bool> pattern{true, false, true, true};
    Peer(119, [&](uint32_t n) { return n < pattern.size() && pattern[n]; });
    EXPECT_EQ(Entry().state, IP_EGP_STATE_DOWN);
    Take();
    ipEgpTick();
    EXPECT_EQ(Entry().state, IP_EGP_STATE_UP);
    bool polled = false;
    for (const sentT &m : Take())
        polled = polled || m.type() == IP_EGP_TYPE_POLL;
    EXPECT_TRUE(polled);
    Receive(message(IP_EGP_TYPE_UPDATE, 0, Entry().sendSequence, updateBody(1, {10, 1, 3, 1, 198, 18, 20})));
    ASSERT_NE(Learned(ipgAddr(198, 18, 20, 0), MASK24), nullptr);
    // The update was the last answer: the neighbour stays up while it
    // reached two of four periods, and goes down at one.
    Peer(30 * 3, [](uint32_t) { return false; }, false);
    EXPECT_EQ(Entry().state, IP_EGP_STATE_UP);
    EXPECT_EQ(ipEgpReaches(&Entry()), 2u);
    Peer(30, [](uint32_t) { return false; }, false);
    EXPECT_EQ(Entry().state, IP_EGP_STATE_DOWN);
    EXPECT_EQ(Learned(ipgAddr(198, 18, 20, 0), MASK24), nullptr);
}

TEST_F(ipgEgpTest, AGoodUpdateLearnsClassfulRoutesThatAgeOutUnlessRenewed)
{
    BringUp();
    Take();
    // Gateway .10 (host byte 10): distance 3 two networks (a class C and a
    // class B), distance 255 one (unreachable), then distance 5 a class A.
    const std::vector<uint8_t> blocks{10, 3, 3, 2, 198, 18, 20, 172, 20, 255, 1, 198, 18, 22, 5, 1, 44};
    const uint32_t seq = Entry().sendSequence;
    // A sequence other than the send sequence is ignored.
    Receive(message(IP_EGP_TYPE_UPDATE, 0, seq + 1, updateBody(1, blocks)));
    EXPECT_EQ(Learned(ipgAddr(198, 18, 20, 0), MASK24), nullptr);
    Receive(message(IP_EGP_TYPE_UPDATE, 0, seq, updateBody(1, blocks)));
    EXPECT_EQ(Entry().sendSequence, seq + 1);
    const ipRouteT *c = Learned(ipgAddr(198, 18, 20, 0), MASK24);
    const ipRouteT *b = Learned(ipgAddr(172, 20, 0, 0), 0xFFFF0000);
    const ipRouteT *a = Learned(ipgAddr(44, 0, 0, 0), 0xFF000000);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Learned(ipgAddr(198, 18, 22, 0), MASK24), nullptr);
    EXPECT_EQ(c->metric1, 3u);
    EXPECT_EQ(a->metric1, 5u);
    EXPECT_EQ(c->nextHop, PEER);
    EXPECT_EQ(c->ipIntIndex, vlan20_->ipInt->index);
    EXPECT_EQ(c->type, IP_ROUTE_INDIRECT);
    EXPECT_EQ(ipRouteLookup(ipgAddr(198, 18, 20, 9), 0, 0), c);
    // The peer goes on announcing the class C network with every poll;
    // the others age out after three poll intervals (360 s).
    auto renewing = [&](uint32_t seconds) {
        for (uint32_t s = 0; s < seconds; ++s) {
            for (const sentT &m : Take()) {
                if (m.type() == IP_EGP_TYPE_REACHABILITY && m.code() == IP_EGP_HELLO)
                    Receive(message(IP_EGP_TYPE_REACHABILITY, IP_EGP_HEARD_YOU, m.sequence()));
                if (m.type() == IP_EGP_TYPE_POLL)
                    Receive(message(IP_EGP_TYPE_UPDATE, 0, m.sequence(), updateBody(1, {10, 1, 3, 1, 198, 18, 20})));
            }
            ipEgpTick();
        }
    };
    renewing(359);
    EXPECT_NE(Learned(ipgAddr(172, 20, 0, 0), 0xFFFF0000), nullptr);
    renewing(1);
    EXPECT_EQ(Learned(ipgAddr(172, 20, 0, 0), 0xFFFF0000), nullptr);
    EXPECT_EQ(Learned(ipgAddr(44, 0, 0, 0), 0xFF000000), nullptr);
    renewing(400);
    EXPECT_NE(Learned(ipgAddr(198, 18, 20, 0), MASK24), nullptr);
    EXPECT_EQ(Entry().state, IP_EGP_STATE_UP);
}

TEST_F(ipgEgpTest, APollIsAnsweredWithTheNetworksTheRouterReaches)
{
    BringUp();
    const uint32_t far = ipgAddr(198, 18, 1, 9);
    Route(ipgAddr(198, 18, 30, 0), MASK24, far, vlan10_, IP_PROTO_RIP, 3);
    Route(ipgAddr(198, 18, 31, 0), MASK24, far, vlan10_, IP_PROTO_RIP, 16);
    Route(ipgAddr(198, 18, 32, 0), MASK24, ipgAddr(198, 18, 2, 20), vlan20_, IP_PROTO_RIP, 2);
    // A subnet of a class B network cannot be named in an update.
    Route(ipgAddr(172, 16, 1, 0), MASK24, 0, vlan10_, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    // An EGP route through another gateway on the shared network keeps it.
    ipRouteAdd(ipgAddr(198, 18, 40, 0), MASK24, ipgAddr(198, 18, 2, 30), 4, IP_METRIC_NONE, vlan20_->ipInt->index,
               0, IP_PROTO_EGP, 0, 0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0);

    parsedT p = parseUpdate(Poll());
    EXPECT_EQ(p.gateways, 2u);
    EXPECT_EQ(p.gatewayHosts, (std::vector<uint32_t>{1, 30}));
    EXPECT_EQ(p.distanceOf, (std::map<uint32_t, uint32_t>{{ipgAddr(198, 18, 1, 0), 0}, {ipgAddr(198, 18, 40, 0), 4}}));

    // With EXPORTRIP the RIP route of another interface below 16 joins.
    ASSERT_TRUE(has(Run("enable ip exportrip"), "EGP EXPORTRIP has been enabled"));
    p = parseUpdate(Poll(8));
    EXPECT_EQ(p.distanceOf, (std::map<uint32_t, uint32_t>{{ipgAddr(198, 18, 1, 0), 0},
                                                          {ipgAddr(198, 18, 30, 0), 3},
                                                          {ipgAddr(198, 18, 40, 0), 4}}));
    // The update's header: the receive sequence, the shared network.
    const std::vector<uint8_t> m = Poll(9);
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(m[11], 0) << "no exterior gateways";
    EXPECT_EQ(ipGet32(m.data() + 12), SHARED);
    EXPECT_EQ(ipChecksum(m.data(), static_cast<uint32_t>(m.size())), 0);
}

TEST_F(ipgEgpTest, AnUpdateOfManyNetworksStaysWithinItsCountsAndItsBuffer)
{
    BringUp();
    // 1200 class C networks at one distance behind the router, and 300 at
    // 300 distances: every count fits a byte, the message a datagram.
    for (uint32_t n = 0; n < 1200; ++n)
        Route(ipgAddr(199, 0, 0, 0) + (n << 8), MASK24, ipgAddr(198, 18, 1, 9), vlan10_, IP_PROTO_EGP, 7);
    for (uint32_t n = 0; n < 300; ++n)
        Route(ipgAddr(200, 0, 0, 0) + (n << 8), MASK24, ipgAddr(198, 18, 2, 30), vlan20_, IP_PROTO_EGP,
              1 + n % 254);
    const std::vector<uint8_t> m = Poll();
    EXPECT_LE(m.size(), IP_EGP_MESSAGE_MAX);
    EXPECT_GT(m.size(), IP_EGP_MESSAGE_MAX - 8);
    const parsedT p = parseUpdate(m);
    EXPECT_LE(p.maxCount, 255u);
    EXPECT_GT(p.distanceOf.size(), 300u);
}

TEST_F(ipgEgpTest, BadMessagesAreDroppedAndCounted)
{
    BringUp();
    Take();
    const std::vector<uint8_t> hello = message(IP_EGP_TYPE_REACHABILITY, IP_EGP_HELLO, 3);
    std::vector<uint8_t> badSum = hello;
    badSum[4] ^= 0x55;
    std::vector<uint8_t> badVersion = hello;
    badVersion[0] = 3;
    ipPut16(badVersion.data() + 4, 0);
    ipPut16(badVersion.data() + 4, ipChecksum(badVersion.data(), 10));
    struct caseT {
        const char *what;
        std::vector<uint8_t> datagram;
        uint32_t length;  // 0: the datagram's size
    };
    const std::vector<uint8_t> good = Datagram(hello);
    std::vector<uint8_t> longHeader = good;
    longHeader[0] = 0x4F;  // a 60-byte header in a 30-byte datagram
    std::vector<uint8_t> overTotal = good;
    ipPut16(overTotal.data() + 2, 400);  // the buffer holds 30 bytes
    const std::vector<caseT> cases{
        {"bad checksum", Datagram(badSum), 0},
        {"bad version", Datagram(badVersion), 0},
        {"not a neighbour", Datagram(hello, ipgAddr(198, 18, 2, 99)), 0},
        {"header past the datagram", longHeader, 0},
        {"truncated message", good, 27},
        {"total length past the buffer", overTotal, 0},
        {"unknown type", Datagram(message(4, 0, 3)), 0},
        {"short acquisition request", Datagram(message(IP_EGP_TYPE_ACQUISITION, IP_EGP_ACQ_REQUEST, 3)), 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t errors = ipEgpCounters_g.inErrors;
        const uint32_t length = c.length != 0 ? c.length : static_cast<uint32_t>(c.datagram.size());
        ipEgpReceive(c.datagram.data(), length, vlan20_->ipInt->index, 0, 0);
        EXPECT_EQ(ipEgpCounters_g.inErrors, errors + 1);
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(Entry().state, IP_EGP_STATE_UP);
    }
    // While trusted routers are set, only they are heard.
    ipTrustedAdd(ipgAddr(198, 18, 2, 77));
    const uint32_t errors = ipEgpCounters_g.inErrors;
    Receive(hello);
    EXPECT_EQ(ipEgpCounters_g.inErrors, errors + 1);
    EXPECT_TRUE(Take().empty());
    ipTrustedAdd(PEER);
    Receive(hello);
    EXPECT_EQ(ipEgpCounters_g.inErrors, errors + 1);
    const std::vector<sentT> s = Take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].code(), IP_EGP_HEARD_YOU);
    EXPECT_EQ(s[0].sequence(), 3u);
}

TEST_F(ipgEgpTest, LocalDeliveryHandsProtocolEightToEgpAndFreesTheBuffer)
{
    BringUp();
    Take();
    const std::vector<uint8_t> d = Datagram(message(IP_EGP_TYPE_REACHABILITY, IP_EGP_HELLO, 4));
    const uint32_t free = monoAppBufferFreeCountGet();
    const uint32_t delivers = ipCounters_g.inDelivers;
    const uint32_t in = ipEgpCounters_g.inMsgs;
    const uint32_t out = ipEgpCounters_g.outMsgs;
    switchPktT *packet = ipPktNew(64);
    ASSERT_NE(packet, nullptr);
    std::memcpy(packet->data, d.data(), d.size());
    packet->length = static_cast<uint16_t>(d.size());
    packet->totalLength = static_cast<uint32_t>(d.size());
    ipPktInfo(packet)->rxIpIndex = vlan20_->ipInt->index;
    ipDeliverLocal(packet, IP_L2_UNICAST);
    EXPECT_EQ(ipCounters_g.inDelivers, delivers + 1);
    EXPECT_EQ(ipEgpCounters_g.inMsgs, in + 1);
    EXPECT_EQ(ipEgpCounters_g.outMsgs, out + 1);
    const std::vector<sentT> s = Take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].code(), IP_EGP_HEARD_YOU);
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
}

TEST_F(ipgEgpTest, ACeaseEndsTheNeighbourAndDisableStopsAll)
{
    BringUp();
    Receive(message(IP_EGP_TYPE_UPDATE, 0, Entry().sendSequence, updateBody(1, {10, 1, 3, 1, 198, 18, 20})));
    ASSERT_NE(Learned(ipgAddr(198, 18, 20, 0), MASK24), nullptr);
    Take();
    Receive(message(IP_EGP_TYPE_ACQUISITION, IP_EGP_ACQ_CEASE, 12));
    std::vector<sentT> s = Take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].code(), IP_EGP_ACQ_CEASE_ACK);
    EXPECT_EQ(s[0].sequence(), 12u);
    EXPECT_EQ(Entry().state, IP_EGP_STATE_IDLE);
    EXPECT_EQ(Learned(ipgAddr(198, 18, 20, 0), MASK24), nullptr);

    ASSERT_TRUE(has(Run("disable ip egp"), "EGP has been disabled"));
    EXPECT_TRUE(has(Run("disable ip egp"), "EGP is already disabled"));
    Seconds(100);
    EXPECT_TRUE(Take().empty());
    // Enabled again, the entry acquires again.
    ASSERT_TRUE(has(Run("enable ip egp"), "EGP has been enabled"));
    EXPECT_TRUE(has(Run("enable ip egp"), "EGP is already enabled"));
    s = Take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].code(), IP_EGP_ACQ_REQUEST);
}

TEST_F(ipgEgpTest, NeighbourCommandsAndTheirMessages)
{
    Run("enable ip egp");
    for (uint32_t n = 1; n <= 8; ++n)
        ASSERT_TRUE(has(Run("add ip egp=198.18.2." + std::to_string(100 + n)), "added"));
    // Each of the eight runs the protocol.
    std::vector<sentT> s = Take();
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[7].destination, ipgAddr(198, 18, 2, 108));
    const cmdDriverResultT full = cmdDriverRun("add ip egp=198.18.2.109");
    EXPECT_TRUE(has(full.text(CONSOLE), "No more EGP neighbours may be added"));
    bool logged = false;
    for (const logRecordedT &log : full.logs)
        logged = logged || has(log.text, "IP, EGP neighbour table is full");
    EXPECT_TRUE(logged);
    EXPECT_TRUE(has(Run("add ip egp=198.18.2.101"), "EGP neighbour already exists"));
    EXPECT_TRUE(has(Run("add ip egp=0.0.0.0"), "Invalid IP address 0.0.0.0"));
    EXPECT_TRUE(has(Run("add ip egp=255.255.255.255"), "Invalid IP address 255.255.255.255"));
    EXPECT_TRUE(has(Run("delete ip egp=198.18.2.99"), "No matching EGP neighbours found"));
    EXPECT_TRUE(has(Run("delete ip egp=198.18.2.104"), "EGP neighbour 198.18.2.104 removed"));
    EXPECT_EQ(ipEgpNeighbourFind(ipgAddr(198, 18, 2, 104), 0), nullptr);
    // The MIB's get-next walks the addresses in order.
    const ipEgpNeighbourT *next = ipEgpNeighbourFind(ipgAddr(198, 18, 2, 103), 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->address, ipgAddr(198, 18, 2, 105));
    EXPECT_EQ(ipEgpNeighbourFind(ipgAddr(198, 18, 2, 108), 1), nullptr);
    // The freed entry takes a new neighbour.
    EXPECT_TRUE(has(Run("add ip egp=198.18.2.120"), "EGP neighbour 198.18.2.120 added"));
    EXPECT_TRUE(has(Run("set ip autonomous=65534"), "Autonomous system number successfully updated"));
    EXPECT_EQ(ipGlobal_g.autonomousSystem, 65534u);
    EXPECT_FALSE(has(Run("set ip autonomous=65535"), "successfully updated"));
    EXPECT_EQ(ipGlobal_g.autonomousSystem, 65534u);
}

TEST_F(ipgEgpTest, TheConfigurationLinesRebuildTheSettings)
{
    auto config = [] {
        ipEgpConfigWrite(CONFIG_HANDLE);
        return cmdDriverCollect().text(CONFIG_HANDLE);
    };
    EXPECT_EQ(config(), "");
    Run("add ip egp=198.18.2.10");
    Run("add ip egp=198.18.2.11");
    Run("enable ip egp");
    Run("enable ip exportrip");
    const std::string written = config();
    EXPECT_EQ(written, "enable ip egp\r\nenable ip exp\r\nadd ip egp=198.18.2.10\r\nadd ip egp=198.18.2.11\r\n");
    ipEgpPurge();
    EXPECT_EQ(config(), "");
    for (const std::string &line : ipgLinesOf(written))
        Run(line);
    EXPECT_EQ(config(), written);
    EXPECT_EQ(Entry(ipgAddr(198, 18, 2, 11)).state, IP_EGP_STATE_ACQUISITION);
}

TEST_F(ipgEgpTest, ShowIpEgpLaysOutTheNeighbours)
{
    EXPECT_TRUE(has(Run("show ip egp"), "No matching EGP neighbours found"));
    Acquire();
    Receive(message(IP_EGP_TYPE_ACQUISITION, IP_EGP_ACQ_REQUEST, 1, intervals(60, 180)));
    Run("add ip egp=198.18.2.11");
    const std::string rule(79, '-');
    EXPECT_EQ(Run("show ip egp"),
              "\r\n\r\n   Neighbour address     State   Mode     Remote AS   Hello   Poll   Reaches\r\n" + rule +
                  "\r\n   198.18.2.10       down    active     00200      060     180      0\r\n"
                  "   198.18.2.11       aqsn    active     00000      030     120      0\r\n" +
                  rule + "\r\n");
}

}  // namespace
