// RIP updates: the routes chosen for one neighbour (split horizon, poison
// reverse, RIP-1 summarisation, black holes, static, OSPF and BGP rules and
// the tie-break), the packing of the responses (25, 24 with a password, 23
// with MD5) and the authentication on the wire.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg_fixture.h"
#include "ipgarp.h"
#include "ipgripint.h"
#include "ipgroutemap.h"
#include "log.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t TRACE_TTY = 17;
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t MASK25 = 0xFFFFFF80;
constexpr uint32_t MASK16 = 0xFFFF0000;
constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint32_t LOCAL_INDEX = 0xFFE;

struct advertT {
    uint32_t address;
    uint32_t metric;
    bool operator==(const advertT &) const = default;
};

std::string show(const std::vector<advertT> &adverts)
{
    std::string text;
    for (const advertT &a : adverts)
        text += std::to_string(a.address >> 24) + "." + std::to_string(a.address >> 16 & 0xFF) + "." +
                std::to_string(a.address >> 8 & 0xFF) + "." + std::to_string(a.address & 0xFF) + "/" +
                std::to_string(a.metric) + " ";
    return text;
}

uint32_t get16(const uint8_t *p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t get32(const uint8_t *p) { return get16(p) << 16 | get16(p + 2); }

// The RIP data of a captured datagram.
std::vector<uint8_t> ripData(const ipUdpSentT &sent)
{
    const uint32_t headerLength = (sent.packet[0] & 0x0F) * 4u;
    return {sent.packet.begin() + headerLength + IP_UDP_HEADER_SIZE, sent.packet.end()};
}

class ipgRipUpdateTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipArpInit();  // unicast answers look their next hop up
        vlan10_ = VlanLogInt(10, 0, ipgAddr(198, 18, 1, 1), MASK24);
        vlan20_ = VlanLogInt(20, 0, ipgAddr(198, 18, 2, 1), MASK24);
        // The interface routes, as starting the logical interfaces adds them.
        Route(ipgAddr(198, 18, 1, 0), MASK24, 0, vlan10_, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
        Route(ipgAddr(198, 18, 2, 0), MASK24, 0, vlan20_, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
        ipUdpSentTake();
        logRecordedTake();
    }
    void TearDown() override
    {
        ipRip_g.redistFirst = ipRip_g.redistLast = nullptr;
        ipRip_g.trace = ipRip_g.rawTrace = 0;
        ipgTest::TearDown();
    }

    // A neighbour record with the defaults of a new one, sending RIP2.
    static ipRipNeighbourT Neighbour(uint32_t vid, uint8_t sendMode = IP_RIP_SEND_RIP2)
    {
        ipRipNeighbourT neighbour{};
        neighbour.ifId = ipIfIdVlan(vid);
        neighbour.sendMode = sendMode;
        neighbour.receiveMode = IP_RIP_RECEIVE_BOTH;
        neighbour.staticExport = 1;
        neighbour.arrivalPort = IP_RIP_ARRIVAL_NONE;
        return neighbour;
    }
    static std::vector<advertT> Collect(ipRipNeighbourT &neighbour)
    {
        ipRipSelectListT list{};
        const uint32_t count = ipRipSendRoutesCollect(&neighbour, &list);
        std::vector<advertT> adverts;
        for (const ipRipSelectT *r = list.first; r != nullptr; r = r->next)
            adverts.push_back({r->address, r->metric});
        EXPECT_EQ(count, adverts.size());
        ipRipSelectListFree(&list);
        return adverts;
    }
    static ipRouteT *Static(uint32_t dest, uint32_t mask, uint32_t nextHop, const ipLogIntT *logInt, uint32_t metric,
                            uint32_t preference = IP_PREFERENCE_DEFAULT)
    {
        return ipRouteAdd(dest, mask, nextHop, metric, IP_METRIC_NONE, logInt->ipInt->index, logInt->number,
                          IP_PROTO_STATIC, 0, 0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, preference, 0, 0);
    }
    static ipRouteT *Blackhole(uint32_t dest, uint32_t mask, uint32_t preference = IP_PREFERENCE_DEFAULT)
    {
        return ipRouteAdd(dest, mask, 0, 1, IP_METRIC_NONE, LOCAL_INDEX, 0, IP_PROTO_BLACKHOLE, 0, 0xFFFFFFFF, 0,
                          IP_ROUTE_BLACKHOLE, preference, 0, 0);
    }
    // The RIP data of every response sent since the last take.
    static std::vector<std::vector<uint8_t>> Sent()
    {
        std::vector<std::vector<uint8_t>> messages;
        for (const ipUdpSentT &sent : ipUdpSentTake()) {
            if (sent.sourcePort == IP_RIP_PORT)
                messages.push_back(ripData(sent));
        }
        return messages;
    }
    // Static routes 198.19.n.0/24 through vlan10, n from 0.
    void StaticRoutes(uint32_t count)
    {
        for (uint32_t n = 0; n < count; ++n)
            ASSERT_NE(Static(ipgAddr(198, 19, n, 0), MASK24, ipgAddr(198, 18, 1, 10), vlan10_, 1), nullptr);
    }

    ipLogIntT *vlan10_ = nullptr;
    ipLogIntT *vlan20_ = nullptr;
};

const advertT VLAN10_NET{ipgAddr(198, 18, 1, 0), 1};
const advertT VLAN20_NET{ipgAddr(198, 18, 2, 0), 1};
constexpr uint32_t NET3 = ipgAddr(198, 19, 3, 0);

TEST_F(ipgRipUpdateTest, SelectionRulesPerNeighbour)
{
    struct caseT {
        const char *name;
        uint32_t vid;           // the neighbour's VLAN
        uint32_t poison;
        uint32_t staticExport;
        std::vector<advertT> expected;
    };
    // A RIP route learned on vlan20, a static route and EGP, BGP and
    // OSPF routes through vlan10.
    Route(NET3, MASK24, ipgAddr(198, 18, 2, 20), vlan20_, IP_PROTO_RIP, 2);
    Static(ipgAddr(198, 19, 4, 0), MASK24, ipgAddr(198, 18, 1, 10), vlan10_, 1);
    Route(ipgAddr(198, 19, 5, 0), MASK24, ipgAddr(198, 18, 1, 10), vlan10_, IP_PROTO_EGP, 1);
    Route(ipgAddr(198, 19, 6, 0), MASK24, ipgAddr(198, 18, 1, 10), vlan10_, IP_PROTO_BGP, 1);
    Route(ipgAddr(198, 19, 7, 0), MASK24, ipgAddr(198, 18, 1, 10), vlan10_, IP_PROTO_OSPF, 20);
    Route(ipgAddr(198, 19, 8, 0), MASK24, ipgAddr(198, 18, 1, 10), vlan10_, IP_PROTO_OSPF, 16777215);
    Route(ipgAddr(224, 1, 0, 0), MASK16, ipgAddr(198, 18, 1, 10), vlan10_, IP_PROTO_STATIC, 1);
    const advertT staticRoute{ipgAddr(198, 19, 4, 0), 1};
    const advertT ospf20{ipgAddr(198, 19, 7, 0), 8};
    const advertT ospfFar{ipgAddr(198, 19, 8, 0), 16};
    const std::vector<caseT> cases = {
        {"split horizon drops the route learned on vlan20", 20, 0, 1, {VLAN10_NET, staticRoute, ospf20, ospfFar}},
        {"poison reverse sends it with 16", 20, 1, 1, {VLAN10_NET, {NET3, 16}, staticRoute, ospf20, ospfFar}},
        {"on vlan10 it goes with its metric", 10, 0, 1, {VLAN20_NET, {NET3, 2}, staticRoute, ospf20, ospfFar}},
        {"static export off", 20, 0, 0, {VLAN10_NET, ospf20, ospfFar}},
    };
    for (const caseT &c : cases) {
        ipRipNeighbourT neighbour = Neighbour(c.vid);
        neighbour.poisonReverse = c.poison;
        neighbour.staticExport = c.staticExport;
        const std::vector<advertT> got = Collect(neighbour);
        EXPECT_EQ(got, c.expected) << c.name << ": " << show(got);
    }
}

TEST_F(ipgRipUpdateTest, RoutesThroughADownInterfaceGoUnreachable)
{
    Static(ipgAddr(198, 19, 4, 0), MASK24, ipgAddr(198, 18, 1, 10), vlan10_, 1);
    vlan10_->ipInt->linkUp = 0;
    ipRipNeighbourT neighbour = Neighbour(20);
    EXPECT_EQ(Collect(neighbour), (std::vector<advertT>{{VLAN10_NET.address, 16}, {ipgAddr(198, 19, 4, 0), 16}}));
}

TEST_F(ipgRipUpdateTest, Rip1SummarisesOtherNetworksAndCompatibleLeavesOutOwnSubnets)
{
    ipLogIntT *vlan30 = VlanLogInt(30, 0, ipgAddr(198, 18, 5, 1), MASK25);
    Route(ipgAddr(198, 18, 5, 0), MASK25, 0, vlan30, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    const uint32_t via = ipgAddr(198, 18, 1, 10);
    Static(ipgAddr(198, 19, 5, 0), MASK25, via, vlan10_, 1);
    Static(ipgAddr(198, 19, 5, 128), MASK25, via, vlan10_, 3);
    Static(ipgAddr(198, 18, 5, 128), MASK25, via, vlan10_, 2);  // a subnet of vlan30's own network
    Static(ipgAddr(198, 19, 9, 9), HOST, via, vlan10_, 4);
    struct caseT {
        uint8_t sendMode;
        std::vector<advertT> expected;
    };
    const std::vector<caseT> cases = {
        {IP_RIP_SEND_RIP1,
         {VLAN10_NET, VLAN20_NET, {ipgAddr(198, 18, 5, 128), 2}, {ipgAddr(198, 19, 5, 0), 1}, {ipgAddr(198, 19, 9, 9), 4}}},
        {IP_RIP_SEND_COMPATIBLE, {VLAN10_NET, VLAN20_NET, {ipgAddr(198, 19, 5, 0), 1}, {ipgAddr(198, 19, 9, 9), 4}}},
        {IP_RIP_SEND_RIP2,
         {VLAN10_NET, VLAN20_NET, {ipgAddr(198, 18, 5, 128), 2}, {ipgAddr(198, 19, 5, 0), 1},
          {ipgAddr(198, 19, 5, 128), 3}, {ipgAddr(198, 19, 9, 9), 4}}},
    };
    for (const caseT &c : cases) {
        ipRipNeighbourT neighbour = Neighbour(30, c.sendMode);
        const std::vector<advertT> got = Collect(neighbour);
        EXPECT_EQ(got, c.expected) << "send mode " << unsigned(c.sendMode) << ": " << show(got);
    }
}

TEST_F(ipgRipUpdateTest, BlackHolesSuppressWhatTheyCoverBetter)
{
    struct caseT {
        const char *name;
        uint32_t holeDest, holeMask, holePreference;
        uint32_t routeDest, routeMask, routePreference;
        bool advertised;
        const char *trace;
    };
    const std::vector<caseT> cases = {
        {"a more specific hole", ipgAddr(198, 19, 1, 0), MASK24, 5, ipgAddr(198, 19, 0, 0), MASK16, 60, false,
         "RIP >> Route 198.19.0.0 suppressed by black hole. BH more specific.\r\n"},
        {"a shorter hole", ipgAddr(198, 19, 0, 0), MASK16, 5, ipgAddr(198, 19, 1, 0), MASK24, 60, true, nullptr},
        {"the same prefix, better preference", ipgAddr(198, 19, 1, 0), MASK24, 100, ipgAddr(198, 19, 1, 0), MASK24,
         110, false, "RIP >> Route 198.19.1.0 suppressed by black hole. Better pref.\r\n"},
        {"the same prefix, worse preference", ipgAddr(198, 19, 1, 0), MASK24, 100, ipgAddr(198, 19, 1, 0), MASK24, 90,
         true, nullptr},
        {"elsewhere", ipgAddr(198, 19, 2, 0), MASK24, 5, ipgAddr(198, 19, 1, 0), MASK24, 60, true, nullptr},
    };
    ipRip_g.trace = TRACE_TTY;
    for (const caseT &c : cases) {
        ipRouteT *hole = Blackhole(c.holeDest, c.holeMask, c.holePreference);
        ipRouteT *route = Static(c.routeDest, c.routeMask, ipgAddr(198, 18, 1, 10), vlan10_, 1, c.routePreference);
        ASSERT_NE(hole, nullptr) << c.name;
        ASSERT_NE(route, nullptr) << c.name;
        cmdDriverDiscard();
        ipRipNeighbourT neighbour = Neighbour(20);
        const std::vector<advertT> got = Collect(neighbour);
        const bool advertised = std::find(got.begin(), got.end(), advertT{c.routeDest, 1}) != got.end();
        EXPECT_EQ(advertised, c.advertised) << c.name << ": " << show(got);
        if (c.trace != nullptr)
            EXPECT_NE(cmdDriverCollect().text(TRACE_TTY).find(c.trace), std::string::npos) << c.name;
        ipRouteDelete(route);
        ipRouteDelete(hole);
    }
}

TEST_F(ipgRipUpdateTest, TheLowerPreferenceWinsUnlessItsMetricIsTooHigh)
{
    struct caseT {
        uint32_t staticMetric, ripMetric, sent;
    };
    const std::vector<caseT> cases = {{3, 2, 3}, {15, 2, 2}, {15, 15, 15}, {14, 2, 14}};
    const uint32_t dest = ipgAddr(198, 19, 7, 0);
    for (const caseT &c : cases) {
        ipRouteT *staticRoute = Static(dest, MASK24, ipgAddr(198, 18, 1, 10), vlan10_, c.staticMetric);  // preference 60
        ipRouteT *ripRoute = Route(dest, MASK24, ipgAddr(198, 18, 1, 11), vlan10_, IP_PROTO_RIP, c.ripMetric);  // 100
        ASSERT_NE(staticRoute, nullptr);
        ASSERT_NE(ripRoute, nullptr);
        ipRipNeighbourT neighbour = Neighbour(20);
        EXPECT_EQ(Collect(neighbour), (std::vector<advertT>{VLAN10_NET, {dest, c.sent}}))
            << c.staticMetric << " against " << c.ripMetric;
        ipRouteDelete(staticRoute);
        ipRouteDelete(ripRoute);
    }
}

TEST_F(ipgRipUpdateTest, BgpRedistributionStopsAtItsLimitAndLogsOnce)
{
    ipRipRedistT redist{};
    redist.protocol = IP_PROTO_BGP;
    redist.metric = 5;
    redist.subnet = 1;
    redist.limit = IP_RIP_REDIST_LIMIT_DEFAULT;
    ipRip_g.redistFirst = ipRip_g.redistLast = &redist;
    for (uint32_t n = 0; n < 60; ++n)
        Route(ipgAddr(198, 19, n, 0), MASK24, ipgAddr(198, 18, 1, 10), vlan10_, IP_PROTO_BGP, 1);
    ipRipNeighbourT neighbour = Neighbour(20);
    for (int update = 0; update < 2; ++update) {
        ASSERT_EQ(ipRipResponseSend(&neighbour, 0, 0, 0), 3u);
        uint32_t bgp = 0;
        for (const std::vector<uint8_t> &m : Sent()) {
            for (size_t at = IP_RIP_HEADER_SIZE; at + IP_RIP_ENTRY_SIZE <= m.size(); at += IP_RIP_ENTRY_SIZE) {
                if ((get32(&m[at + 4]) & 0xFFFF0000) == ipgAddr(198, 19, 0, 0)) {
                    ++bgp;
                    EXPECT_EQ(get32(&m[at + 16]), 5u);  // the entry's metric
                }
            }
        }
        EXPECT_EQ(bgp, 50u) << "update " << update;
    }
    uint32_t limitLogs = 0;
    for (const logRecordedT &record : logRecordedTake())
        limitLogs += record.text == "BGP-RIP redistribution limit has been reached" ? 1 : 0;
    EXPECT_EQ(limitLogs, 1u);
}

TEST_F(ipgRipUpdateTest, ARouteMapsFirstEntrySetsTagAndMetricOrStopsTheRoute)
{
    ipRipRedistT redist{};
    redist.protocol = IP_PROTO_BGP;
    redist.metric = IP_RIP_REDIST_METRIC_OWN;
    redist.subnet = 1;
    redist.limit = IP_RIP_REDIST_LIMIT_DEFAULT;
    std::strcpy(redist.routeMap, "torip");
    ipRip_g.redistFirst = ipRip_g.redistLast = &redist;
    const uint32_t dest = ipgAddr(198, 19, 7, 0);
    Route(dest, MASK24, ipgAddr(198, 18, 1, 10), vlan10_, IP_PROTO_BGP, 3);
    ipRipNeighbourT neighbour = Neighbour(20);
    // The tag and metric the BGP route goes out with; none when it is left out.
    auto advertised = [&]() -> std::vector<std::pair<uint32_t, uint32_t>> {
        redist.count = 0;
        ipRipResponseSend(&neighbour, 0, 0, 0);
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (const std::vector<uint8_t> &m : Sent()) {
            for (size_t at = IP_RIP_HEADER_SIZE; at + IP_RIP_ENTRY_SIZE <= m.size(); at += IP_RIP_ENTRY_SIZE) {
                if (get32(&m[at + 4]) == dest)
                    found.emplace_back(get16(&m[at + 2]), get32(&m[at + 16]));
            }
        }
        return found;
    };
    ipRouteMapRequestT request{};
    std::strcpy(request.name, "torip");
    request.entry.entryNumber = 1;
    request.entry.clauseFlags = IP_RMAP_F_SET | IP_RMAP_S_TAG | IP_RMAP_S_METRIC;
    request.entry.clausePresence = IP_ROUTE_MAP_HAS_SET;
    request.entry.setTag = 77;
    request.entry.setMetric = 4;
    ASSERT_EQ(ipRouteMapEntryAdd(&request, 0), IP_RMAP_OK);
    EXPECT_EQ(advertised(), (std::vector<std::pair<uint32_t, uint32_t>>{{77, 4}}));

    ASSERT_EQ(ipRouteMapDelete("torip", 0, 0, 0), IP_RMAP_OK);
    request.entry.clauseFlags = IP_RMAP_F_MATCH | IP_RMAP_M_TAG;
    request.entry.clausePresence = IP_ROUTE_MAP_HAS_MATCH;
    request.entry.action = IP_ROUTE_MAP_EXCLUDE;
    ASSERT_EQ(ipRouteMapEntryAdd(&request, 0), IP_RMAP_OK);
    EXPECT_TRUE(advertised().empty());
    ASSERT_EQ(ipRouteMapDelete("torip", 0, 0, 0), IP_RMAP_OK);
}

TEST_F(ipgRipUpdateTest, UpdatesCarry25RoutesAMessage)
{
    StaticRoutes(59);  // with vlan10's network 60 routes
    ipRipNeighbourT neighbour = Neighbour(20);
    EXPECT_EQ(ipRipResponseSend(&neighbour, 0, 0, 0), 3u);
    std::vector<size_t> entries;
    for (const std::vector<uint8_t> &m : Sent()) {
        ASSERT_EQ((m.size() - IP_RIP_HEADER_SIZE) % IP_RIP_ENTRY_SIZE, 0u);
        EXPECT_EQ(m[0], IP_RIP_CMD_RESPONSE);
        EXPECT_EQ(m[1], IP_RIP_VERSION_2);
        entries.push_back((m.size() - IP_RIP_HEADER_SIZE) / IP_RIP_ENTRY_SIZE);
    }
    EXPECT_EQ(entries, (std::vector<size_t>{25, 25, 10}));
    EXPECT_EQ(neighbour.counters.outResponses, 3u);
}

TEST_F(ipgRipUpdateTest, EntriesCarryMaskNextHopAndTagOnlyInVersion2)
{
    Route(NET3, MASK24, ipgAddr(198, 18, 2, 20), vlan20_, IP_PROTO_RIP, 2);
    ipRipNeighbourT rip1 = Neighbour(20, IP_RIP_SEND_RIP1);
    rip1.poisonReverse = 1;
    ASSERT_EQ(ipRipResponseSend(&rip1, 0, 0, 0), 1u);
    std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> v1 = sent[0];
    ASSERT_EQ(v1.size(), IP_RIP_HEADER_SIZE + 2 * IP_RIP_ENTRY_SIZE);
    EXPECT_EQ(v1[1], IP_RIP_VERSION_1);
    for (size_t at = IP_RIP_HEADER_SIZE; at < v1.size(); at += IP_RIP_ENTRY_SIZE) {
        EXPECT_EQ(get16(&v1[at]), IP_RIP_FAMILY_IP);
        EXPECT_EQ(get16(&v1[at + 2]) | get32(&v1[at + 8]) | get32(&v1[at + 12]), 0u);
    }

    ipRipNeighbourT rip2 = Neighbour(20);
    rip2.poisonReverse = 1;
    ASSERT_EQ(ipRipResponseSend(&rip2, 0, 0, 0), 1u);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> &v2 = sent[0];
    ASSERT_EQ(v2.size(), IP_RIP_HEADER_SIZE + 2 * IP_RIP_ENTRY_SIZE);
    // 198.18.1.0/24 through vlan10: the next hop is the sender; 198.19.3.0
    // back through its router on vlan20, poisoned.
    const uint8_t *first = &v2[IP_RIP_HEADER_SIZE];
    const uint8_t *second = first + IP_RIP_ENTRY_SIZE;
    EXPECT_EQ(get32(first + 4), ipgAddr(198, 18, 1, 0));
    EXPECT_EQ(get32(first + 8), MASK24);
    EXPECT_EQ(get32(first + 12), ipgAddr(198, 18, 2, 1));
    EXPECT_EQ(get32(first + 16), 1u);
    EXPECT_EQ(get32(second + 4), NET3);
    EXPECT_EQ(get32(second + 12), ipgAddr(198, 18, 2, 20));
    EXPECT_EQ(get32(second + 16), 16u);
}

// A summary sent in a version-2 message carries its classful mask, not the
// subnet's: 198.19.5.0 with the /25's mask would claim only half of it.
TEST_F(ipgRipUpdateTest, ACompatibleSummaryCarriesTheClassfulMask)
{
    ipLogIntT *vlan30 = VlanLogInt(30, 0, ipgAddr(198, 18, 5, 1), MASK25);
    Route(ipgAddr(198, 18, 5, 0), MASK25, 0, vlan30, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    Static(ipgAddr(198, 19, 5, 128), MASK25, ipgAddr(198, 18, 1, 10), vlan10_, 3);
    Static(ipgAddr(198, 19, 6, 4), HOST, ipgAddr(198, 18, 1, 10), vlan10_, 3);
    ipRipNeighbourT neighbour = Neighbour(30, IP_RIP_SEND_COMPATIBLE);
    ASSERT_EQ(ipRipResponseSend(&neighbour, 0, 0, 0), 1u);
    const std::vector<std::vector<uint8_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> &m = sent[0];
    EXPECT_EQ(m[1], IP_RIP_VERSION_2);
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (size_t at = IP_RIP_HEADER_SIZE; at + IP_RIP_ENTRY_SIZE <= m.size(); at += IP_RIP_ENTRY_SIZE)
        entries.emplace_back(get32(&m[at + 4]), get32(&m[at + 8]));
    EXPECT_EQ(entries, (std::vector<std::pair<uint32_t, uint32_t>>{{ipgAddr(198, 18, 1, 0), MASK24},
                                                                 {ipgAddr(198, 18, 2, 0), MASK24},
                                                                 {ipgAddr(198, 19, 5, 0), MASK24},
                                                                 {ipgAddr(198, 19, 6, 4), HOST}}));
}

TEST_F(ipgRipUpdateTest, APasswordUpdateCarries24RoutesAfterThePasswordEntry)
{
    StaticRoutes(47);  // 48 routes: two full messages
    ipRipNeighbourT neighbour = Neighbour(20);
    neighbour.authentication = IP_RIP_AUTH_PASSWORD;
    std::strcpy(neighbour.password, "Secret");
    ASSERT_EQ(ipRipResponseSend(&neighbour, 0, 0, 0), 2u);
    for (const std::vector<uint8_t> &m : Sent()) {
        ASSERT_EQ(m.size(), IP_RIP_HEADER_SIZE + 25 * IP_RIP_ENTRY_SIZE);
        const uint8_t *auth = &m[IP_RIP_HEADER_SIZE];
        EXPECT_EQ(get16(auth), IP_RIP_FAMILY_AUTH);
        EXPECT_EQ(get16(auth + 2), IP_RIP_AUTH_TYPE_PASSWORD);
        const uint8_t expected[16] = {'S', 'e', 'c', 'r', 'e', 't'};
        EXPECT_EQ(std::memcmp(auth + 4, expected, sizeof expected), 0);
        EXPECT_EQ(get16(auth + IP_RIP_ENTRY_SIZE), IP_RIP_FAMILY_IP);
    }
}

// The digest of RFC 2082: MD5 over the message with the key, NUL-padded to
// 16 bytes, in place of the digest.
std::vector<uint8_t> rfc2082Digest(std::vector<uint8_t> message, const char *key)
{
    uint8_t *digestField = &message[message.size() - UTL_MD5_DIGEST_SIZE];
    std::memset(digestField, 0, UTL_MD5_DIGEST_SIZE);
    std::memcpy(digestField, key, std::strlen(key));
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    EXPECT_EQ(utlMd5Digest(message.data(), static_cast<uint32_t>(message.size()), digest), 1u);
    return {digest, digest + UTL_MD5_DIGEST_SIZE};
}

TEST_F(ipgRipUpdateTest, AnMd5UpdateOf23RoutesIs504BytesWithTheTrailerLast)
{
    StaticRoutes(22);  // 23 routes
    ipRipNeighbourT neighbour = Neighbour(20);
    neighbour.authentication = IP_RIP_AUTH_MD5;
    std::strcpy(neighbour.password, "md5key");
    uint32_t previousSequence = 0;
    for (int update = 0; update < 2; ++update) {
        ASSERT_EQ(ipRipResponseSend(&neighbour, 0, 0, 0), 1u);
        const std::vector<std::vector<uint8_t>> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        const std::vector<uint8_t> &m = sent[0];
        ASSERT_EQ(m.size(), 504u);
        const uint8_t *auth = &m[IP_RIP_HEADER_SIZE];
        EXPECT_EQ(get16(auth), IP_RIP_FAMILY_AUTH);
        EXPECT_EQ(get16(auth + 2), IP_RIP_AUTH_TYPE_MD5);
        EXPECT_EQ(get16(auth + 4), 484u);  // the trailer's offset
        EXPECT_EQ(auth[6], 0u);            // key id
        EXPECT_EQ(auth[7], 16u);           // authentication data length
        const uint32_t sequence = get32(auth + 8);
        EXPECT_GT(sequence, previousSequence);
        previousSequence = sequence;
        EXPECT_EQ(get32(auth + 12) | get32(auth + 16), 0u);
        const uint8_t *trailer = &m[484];
        EXPECT_EQ(get16(trailer), IP_RIP_FAMILY_AUTH);
        EXPECT_EQ(get16(trailer + 2), IP_RIP_TRAILER_TYPE);
        EXPECT_EQ(std::vector<uint8_t>(trailer + 4, trailer + 20), rfc2082Digest(m, "md5key"));
        for (size_t at = IP_RIP_HEADER_SIZE + IP_RIP_ENTRY_SIZE; at < 484; at += IP_RIP_ENTRY_SIZE)
            EXPECT_EQ(get16(&m[at]), IP_RIP_FAMILY_IP) << at;
    }
}

// What the unit sends passes its own receive check with the same key and
// fails with another.
TEST_F(ipgRipUpdateTest, OwnAuthenticatedUpdatesPassTheReceiveCheck)
{
    StaticRoutes(30);
    for (uint8_t mode : {IP_RIP_AUTH_PASSWORD, IP_RIP_AUTH_MD5}) {
        ipRipNeighbourT neighbour = Neighbour(20);
        neighbour.authentication = mode;
        std::strcpy(neighbour.password, "SharedKey");
        ASSERT_EQ(ipRipResponseSend(&neighbour, 0, 0, 0), 2u);
        uint32_t source = 0;
        for (const std::vector<uint8_t> &m : Sent()) {
            for (const char *key : {"SharedKey", "sharedkey"}) {
                ipRipWorkT work{};
                std::memcpy(work.bytes, m.data(), m.size());
                work.length = static_cast<uint16_t>(m.size());
                work.header = work.bytes;
                work.entry = work.bytes + IP_RIP_HEADER_SIZE;
                work.source = ipgAddr(198, 18, 2, 50 + source);
                ipRipNeighbourT receiver = Neighbour(20);
                receiver.authentication = mode;
                std::strcpy(receiver.password, key);
                EXPECT_EQ(ipRipAuthCheck(&receiver, &work), std::strcmp(key, "SharedKey") == 0 ? 1u : 0u)
                    << "mode " << unsigned(mode) << " key " << key;
            }
            ++source;
        }
    }
}

TEST_F(ipgRipUpdateTest, TheKeyNeverAppearsInATrace)
{
    StaticRoutes(3);
    ipRip_g.trace = TRACE_TTY;
    ipRip_g.rawTrace = TRACE_TTY;
    cmdDriverDiscard();
    for (uint8_t mode : {IP_RIP_AUTH_PASSWORD, IP_RIP_AUTH_MD5}) {
        ipRipNeighbourT neighbour = Neighbour(20);
        neighbour.authentication = mode;
        std::strcpy(neighbour.password, "Hidden");
        ASSERT_EQ(ipRipResponseSend(&neighbour, 0, 0, 0), 1u);
    }
    ASSERT_EQ(Sent().size(), 2u);
    const std::string trace = cmdDriverCollect().text(TRACE_TTY);
    EXPECT_NE(trace.find("RIP >> Sending update to UDP\r\n"), std::string::npos);
    EXPECT_NE(trace.find("RIP Tx Raw >>\r\n"), std::string::npos);
    EXPECT_NE(trace.find("out(v.2):198.18.1.0/255.255.255.0/198.18.2.1/1/0 vlan20"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Hidden"), std::string::npos);
    // Nor as the hex bytes of a raw dump ("48 69 64 64 65 6e" and the like).
    for (const char *hex : {"48 69 64 64 65 6e", "48 69 64 64 65 6E"})
        EXPECT_EQ(trace.find(hex), std::string::npos) << hex;
}

TEST_F(ipgRipUpdateTest, UpdatesGoToTheGroupTheBroadcastOrTheRequester)
{
    struct caseT {
        uint8_t sendMode;
        uint32_t destination, version;
        uint16_t port;
        uint32_t sentTo, sentPort, sentVersion;
    };
    const std::vector<caseT> cases = {
        {IP_RIP_SEND_RIP2, 0, 0, 0, IP_RIP_GROUP, IP_RIP_PORT, 2},
        {IP_RIP_SEND_RIP1, 0, 0, 0, ipgAddr(198, 18, 2, 255), IP_RIP_PORT, 1},
        {IP_RIP_SEND_COMPATIBLE, 0, 0, 0, ipgAddr(198, 18, 2, 255), IP_RIP_PORT, 2},
        // The answer to a request for the whole table: its source, port and version.
        {IP_RIP_SEND_RIP2, ipgAddr(198, 18, 2, 20), 1, 5000, ipgAddr(198, 18, 2, 20), 5000, 1},
    };
    for (const caseT &c : cases) {
        ipRipNeighbourT neighbour = Neighbour(20, c.sendMode);
        ASSERT_EQ(ipRipResponseSend(&neighbour, c.destination, c.version, c.port), 1u);
        const std::vector<ipUdpSentT> sent = ipUdpSentTake();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].destination, c.sentTo);
        EXPECT_EQ(sent[0].sourcePort, IP_RIP_PORT);
        EXPECT_EQ(sent[0].destinationPort, c.sentPort);
        EXPECT_EQ(ripData(sent[0])[1], c.sentVersion);
    }
}

TEST_F(ipgRipUpdateTest, NothingIsSentWithoutRoutesOrWithSendModeNone)
{
    ipRipNeighbourT none = Neighbour(20, IP_RIP_SEND_NONE);
    EXPECT_EQ(ipRipResponseSend(&none, 0, 0, 0), 0u);
    ipRipNeighbourT gone = Neighbour(40);  // no such interface
    EXPECT_EQ(ipRipResponseSend(&gone, 0, 0, 0), 0u);
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
