// RIP receive: byte fixtures fed to ipRipReceive for the length rule, the
// version and port rules, authentication (password, MD5 bounds, replays,
// exact passwords), route learning and requests, with the trace texts.
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg_fixture.h"
#include "ipg_rip_fixture.h"
#include "ipgripint.h"

namespace {

using bytesT = std::vector<uint8_t>;

constexpr uint32_t NET_f = ipgAddr(198, 19, 0, 0);

// Route entries 198.19.n.0/24, n = first .. first + count - 1.
std::vector<ripEntryT> routes_f(uint32_t count, uint32_t first = 1, uint32_t metric = 1)
{
    std::vector<ripEntryT> entries;
    for (uint32_t n = 0; n < count; ++n)
        entries.push_back({2, 0, NET_f | (first + n) << 8, 0xFFFFFF00, 0, metric});
    return entries;
}

class ipgRipRx : public ipgRipTest {};

TEST_F(ipgRipRx, RequestsAndValidationTable)
{
    struct caseT {
        const char *name;
        bytesT message;
        uint8_t auth;
        uint32_t learned;     // routes of protocol RIP afterwards
        uint32_t discards;    // inDiscards counted
        uint32_t responses;   // inResponses counted
        const char *trace;    // a text the trace must hold
    };
    const std::vector<ripEntryT> v1Entry = {{2, 0, NET_f | 1 << 8, 0, 0, 1}};
    std::vector<ripEntryT> mixed = {{2, 0, ipgAddr(127, 0, 0, 1), 0, 0, 1}, {2, 0, ipgAddr(10, 0, 0, 255), 0, 0, 1},
                                    {2, 0, ipgAddr(240, 1, 2, 3), 0, 0, 1}, {2, 0, ipgAddr(0, 1, 2, 3), 0, 0, 1},
                                    {2, 0, NET_f | 7 << 8, 0, 0, 0},       {2, 0, NET_f | 8 << 8, 0, 0, 17},
                                    {2, 0, NET_f | 9 << 8, 0, 0, 2}};
    const caseT cases[] = {
        {"25 entries (504 bytes)", ripMessage(2, 2, routes_f(25)), IP_RIP_AUTH_NONE, 25, 0, 1, "~ response. OK\r\n"},
        {"26 entries", ripMessage(2, 2, routes_f(26)), IP_RIP_AUTH_NONE, 0, 0, 0,
         "~ rej. extra long packet (524 bytes)\r\n"},
        {"password and 25 entries", ripPasswordMessage(routes_f(25), "secret"), IP_RIP_AUTH_PASSWORD, 25, 0, 1,
         "~ response. OK\r\n"},
        {"version 1 with must-be-zero set", ripMessage(2, 1, v1Entry, 0x0102), IP_RIP_AUTH_NONE, 0, 0, 0,
         "~ rej. inval. ver(1) or unused fields(258)\r\n"},
        {"version 2 with must-be-zero set", ripMessage(2, 2, routes_f(1), 0xFFFF), IP_RIP_AUTH_NONE, 1, 0, 1,
         "~ response. OK\r\n"},
        {"version 3", ripMessage(2, 3, routes_f(1)), IP_RIP_AUTH_NONE, 0, 0, 0, "~ rej. inval. ver(3)"},
        {"version 1 zero fields set", ripMessage(2, 1, {{2, 5, NET_f | 1 << 8, 0, 0, 1}}), IP_RIP_AUTH_NONE, 0, 0, 1,
         "~ response. OK\r\n"},
        {"bad metrics and addresses ignored", ripMessage(2, 1, mixed), IP_RIP_AUTH_NONE, 1, 0, 1,
         "~ response. OK\r\n"},
        {"version 1 on an authenticating neighbour", ripMessage(2, 1, v1Entry), IP_RIP_AUTH_MD5, 1, 0, 1,
         "~ response. OK\r\n"},
        {"authentication entry without configuration", ripPasswordMessage(routes_f(1), "secret"), IP_RIP_AUTH_NONE,
         0, 1, 0, "~ response. rej, no auth config.\r\n"},
        {"no authentication entry with a password set", ripMessage(2, 2, routes_f(1)), IP_RIP_AUTH_PASSWORD, 0, 1,
         0, "~ response. rej, failed auth.\r\n"},
        {"password in another case (exact comparison)", ripPasswordMessage(routes_f(1), "Secret"),
         IP_RIP_AUTH_PASSWORD, 0, 1, 0, "~ response. rej, failed auth.\r\n"},
        {"password with a byte after its NUL", ripPasswordMessage(routes_f(1), std::string("secret\0x", 8)),
         IP_RIP_AUTH_PASSWORD, 0, 1, 0, "~ response. rej, failed auth.\r\n"},
        {"MD5 with the right key", ripMd5Message(routes_f(23), "secret", 100), IP_RIP_AUTH_MD5, 23, 0, 1,
         "~ response. OK\r\n"},
        {"MD5 with another key", ripMd5Message(routes_f(2), "other", 100), IP_RIP_AUTH_MD5, 0, 1, 0,
         "~ response. rej, failed auth.\r\n"},
        {"MD5 trailer offset past the message", ripMd5Message(routes_f(2), "secret", 100, 200), IP_RIP_AUTH_MD5, 0,
         1, 0, "~ response. rej, failed auth.\r\n"},
        {"MD5 trailer offset 65535", ripMd5Message(routes_f(2), "secret", 100, 65535), IP_RIP_AUTH_MD5, 0, 1, 0,
         "~ response. rej, failed auth.\r\n"},
        {"MD5 trailer offset inside the message", ripMd5Message(routes_f(2), "secret", 100, 44), IP_RIP_AUTH_MD5, 0,
         1, 0, "~ response. rej, failed auth.\r\n"},
        {"MD5 with 26 routes (length rule)", ripMd5Message(routes_f(26), "secret", 100), IP_RIP_AUTH_MD5, 0, 0, 0,
         "~ rej. extra long packet"},
        {"unknown command", ripMessage(9, 2, routes_f(1)), IP_RIP_AUTH_NONE, 0, 0, 0, "~ rej. command unknown\r\n"},
        {"triggered request to a plain neighbour", ripMessage(6, 2, {}), IP_RIP_AUTH_NONE, 0, 1, 0,
         "~ trig. request.\r\n~ rej. not a demand neighbour\r\n"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ipRipNeighbourT *n = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_BOTH, c.auth, "secret");
        Receive(c.message);
        const std::string trace = Trace();
        EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        EXPECT_EQ(RipRoutes(), c.learned);
        EXPECT_EQ(n->counters.inDiscards, c.discards);
        EXPECT_EQ(n->counters.inResponses, c.responses);
        ipRipNeighbourRemove(n);
        EXPECT_EQ(RipRoutes(), 0u);
    }
}

TEST_F(ipgRipRx, LearnedRoutesCarryMetricNextHopAndPreference)
{
    Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    Receive(ripMessage(2, 2, {{2, 7, NET_f | 5 << 8, 0xFFFFFF00, 0, 1},
                              {2, 0, 0, 0, 0, 3},
                              {2, 0, NET_f | 6 << 8, 0xFFFFFF80, ipgAddr(198, 18, 2, 30), 4},
                              {2, 0, NET_f | 7 << 8, 0xFFFFFF00, ipgAddr(198, 18, 9, 9), 2},
                              {2, 0, NET_f | 8 << 8 | 1, 0xFFFFFF00, 0, 2}}));
    const ipRouteT *r = ipRouteFind(NET_f | 5 << 8, 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->metric1, 2u);
    EXPECT_EQ(r->nextHop, PEER);
    EXPECT_EQ(r->preference, 100u);
    EXPECT_EQ(r->tag, 7u);
    EXPECT_EQ(r->ipIntIndex, vlan20_->ipInt->index);
    const ipRouteT *d = ipRouteFind(0, 0, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->metric1, 4u);
    EXPECT_EQ(d->preference, 400u);
    // A next hop on the receiving subnet is taken; one elsewhere is not.
    const ipRouteT *h = ipRouteFind(NET_f | 6 << 8, 0xFFFFFF80, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->nextHop, ipgAddr(198, 18, 2, 30));
    const ipRouteT *e = ipRouteFind(NET_f | 7 << 8, 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nextHop, PEER);
    // Address bits outside the mask: refused and traced.
    EXPECT_EQ(ipRouteFind(NET_f | 8 << 8, 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY), nullptr);
    EXPECT_NE(Trace().find("discard route with invalid netMask: 198.19.8.1/255.255.255.0\r\n"), std::string::npos);
    EXPECT_TRUE(InSwitch(NET_f | 5 << 8, PEER));
}

TEST_F(ipgRipRx, ReceiveModesAndNaturalMasks)
{
    Route(ipgAddr(198, 18, 2, 0), 0xFFFFFF00, 0, vlan20_, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    ipRipNeighbourT *n = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_BOTH);
    const bytesT both = ripMessage(2, 2, {{2, 0, ipgAddr(198, 18, 3, 0), 0xFFFFFF00, 0, 1},
                                          {2, 0, ipgAddr(198, 18, 4, 0), 0xFFFFFF80, 0, 1}});
    Receive(both);
    EXPECT_EQ(RipRoutes(), 1u);
    EXPECT_NE(Trace().find("discard route with unnatural netMask: 198.18.4.0/255.255.255.128\r\n"),
              std::string::npos);
    n->receiveMode = IP_RIP_RECEIVE_RIP2;
    Receive(both);
    EXPECT_EQ(RipRoutes(), 2u);
    Receive(ripMessage(2, 1, {{2, 0, ipgAddr(198, 18, 5, 0), 0, 0, 1}}));
    EXPECT_NE(Trace().find("~ rej. ver. not comp. with config.\r\n"), std::string::npos);
    EXPECT_EQ(RipRoutes(), 2u);
    n->receiveMode = IP_RIP_RECEIVE_NONE;
    Receive(both);
    EXPECT_NE(Trace().find("~ rej. ver. not comp. with config.\r\n"), std::string::npos);
    EXPECT_EQ(n->counters.inDiscards, 0u);
    // Version 1 entries take the receiving interface's mask inside its
    // classful network and the natural mask outside it.
    n->receiveMode = IP_RIP_RECEIVE_RIP1;
    Receive(ripMessage(2, 1, {{2, 0, ipgAddr(198, 18, 2, 0) | 0, 0, 0, 1}, {2, 0, ipgAddr(172, 16, 0, 0), 0, 0, 1}}));
    EXPECT_NE(ipRouteFind(ipgAddr(172, 16, 0, 0), 0xFFFF0000, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY), nullptr);
    // 198.18.2.0/24 is the interface's own subnet: never learned.
    EXPECT_EQ(ipRouteFind(ipgAddr(198, 18, 2, 0), 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY), nullptr);
}

TEST_F(ipgRipRx, SourcesPortsAndTrust)
{
    ipRipNeighbourT *n = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_BOTH);
    Route(NET_f | 50 << 8, 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan10_, IP_PROTO_STATIC, 3);
    Seconds(1);
    ipUdpSentTake();
    // A whole-table request to the interface's address from port 5000 is
    // answered to that port; the same from port 520 is refused.
    Receive(ripMessage(1, 2, {{0, 0, 0, 0, 0, 16}}), PEER, 5000, ipgAddr(198, 18, 2, 1));
    EXPECT_NE(Trace().find("~ request. entire table\r\n"), std::string::npos);
    std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, PEER);
    EXPECT_EQ(sent[0].destinationPort, 5000u);
    EXPECT_EQ(sent[0].sourcePort, 520u);
    Receive(ripMessage(1, 2, {{0, 0, 0, 0, 0, 16}}), PEER, 520, ipgAddr(198, 18, 2, 1));
    EXPECT_NE(Trace().find("~ request. rej, invalid source port\r\n"), std::string::npos);
    EXPECT_EQ(n->counters.inDiscards, 1u);
    EXPECT_TRUE(ipUdpSentTake().empty());
    // A response from port 521 is refused and counted.
    Receive(ripMessage(2, 2, routes_f(1)), PEER, 521);
    EXPECT_NE(Trace().find("~ response. rej, rqst not from port 520\r\n"), std::string::npos);
    EXPECT_EQ(n->counters.inDiscards, 2u);
    // A response from off the subnet.
    Receive(ripMessage(2, 2, routes_f(1)), ipgAddr(198, 18, 1, 20));
    EXPECT_NE(Trace().find("~ response. rej, rqst not from local net.\r\n"), std::string::npos);
    EXPECT_EQ(n->counters.inDiscards, 3u);
    // One-tuple request: the metric of the route held, 16 for none.
    Receive(ripMessage(1, 2, {{2, 0, NET_f | 50 << 8, 0xFFFFFF00, 0, 16}, {2, 0, NET_f | 51 << 8, 0xFFFFFF00, 0, 1}}),
            PEER, 5000, ipgAddr(198, 18, 2, 1));
    sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u);
    const uint8_t *answer = sent[0].packet.data() + IP_UDP_DATA_OFFSET;
    EXPECT_EQ(answer[0], 2u);
    EXPECT_EQ(answer[4 + 19], 3u);
    EXPECT_EQ(answer[24 + 19], 16u);
    // Malformed requests.
    Receive(ripMessage(1, 2, {{0, 0, 0, 0, 0, 16}, {0, 0, 0, 0, 0, 16}}), PEER, 5000, ipgAddr(198, 18, 2, 1));
    EXPECT_NE(Trace().find("table req. - > 1 tuple\r\n"), std::string::npos);
    Receive(ripMessage(1, 2, {{7, 0, 0, 0, 0, 3}}), PEER, 5000, ipgAddr(198, 18, 2, 1));
    EXPECT_NE(Trace().find("table req. - fam = 7 & met = 3\r\n"), std::string::npos);
    EXPECT_EQ(n->counters.inDiscards, 5u);
    Receive(ripMessage(1, 2, {}), PEER, 5000, ipgAddr(198, 18, 2, 1));
    EXPECT_NE(Trace().find("~ request. empty\r\n"), std::string::npos);

    // A source not on the trusted list learns nothing, and nothing counts.
    ipTrustedAdd(ipgAddr(198, 18, 2, 99));
    Receive(ripMessage(2, 2, routes_f(1)));
    EXPECT_NE(Trace().find("~ rej. not trusted source\r\n"), std::string::npos);
    EXPECT_EQ(RipRoutes(), 0u);
    ipTrustedFlush();
    // No neighbour on the arrival interface.
    ipRipReceive(ripDatagram(ripMessage(2, 2, routes_f(1)), PEER, 520, IP_RIP_GROUP, 520).data(),
                 vlan10_->ipInt->index, 0, nullptr);
    EXPECT_NE(Trace().find("~ rej. not recogn. neigh.\r\n"), std::string::npos);
    EXPECT_EQ(n->counters.inDiscards, 5u);
}

TEST_F(ipgRipRx, Md5SequenceNumbersNeverGoBack)
{
    ipRipNeighbourT *n = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2, IP_RIP_AUTH_MD5, "secret");
    Receive(ripMd5Message(routes_f(1), "secret", 1000));
    EXPECT_EQ(RipRoutes(), 1u);
    // The same capture again (equal number) is taken; an older one is a replay.
    Receive(ripMd5Message(routes_f(1), "secret", 1000));
    EXPECT_EQ(n->counters.inResponses, 2u);
    Receive(ripMd5Message(routes_f(2, 1), "secret", 999));
    EXPECT_EQ(n->counters.inDiscards, 1u);
    EXPECT_EQ(RipRoutes(), 1u);
    // A forged message cannot move the number on.
    Receive(ripMd5Message(routes_f(1), "wrong", 5000));
    Receive(ripMd5Message(routes_f(2, 1), "secret", 1001));
    EXPECT_EQ(RipRoutes(), 2u);
    // Once the peer's routes are gone it may start again from a low number.
    Seconds(IP_RIP_FLUSH_DEFAULT + 1);
    EXPECT_EQ(RipRoutes(), 0u);
    Receive(ripMd5Message(routes_f(1), "secret", 5));
    EXPECT_EQ(RipRoutes(), 1u);
}

TEST_F(ipgRipRx, RawDumpNeverShowsThePasswordOrKey)
{
    ipRipRawTraceSet(16);
    ipRipNeighbourT *n = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2, IP_RIP_AUTH_PASSWORD, "secret");
    const bytesT password = ripPasswordMessage(routes_f(1), "secret");
    Receive(password);
    bytesT blanked = password;
    std::memset(blanked.data() + 8, 0, 16);
    std::string dump = Trace();
    EXPECT_NE(dump.find(DumpOf("RIP Rx Raw <<\r\n", blanked)), std::string::npos) << dump;
    EXPECT_EQ(RipRoutes(), 1u);
    n->authentication = IP_RIP_AUTH_MD5;
    const bytesT md5 = ripMd5Message(routes_f(2), "secret", 7);
    Receive(md5);
    blanked = md5;
    std::memset(blanked.data() + blanked.size() - 16, 0, 16);
    dump = Trace();
    EXPECT_NE(dump.find(DumpOf("RIP Rx Raw <<\r\n", blanked)), std::string::npos) << dump;
    EXPECT_EQ(RipRoutes(), 2u);
}

}  // namespace
