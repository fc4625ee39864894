// Aggregates: the aggregate route formed while a more specific route
// contributes, its attributes as peers receive them, summary-only marking
// with the withdrawals it sends, the command thread's walk over many covered
// prefixes with the main loop's turns in between (and what the main loop
// changes meanwhile), the aggregate list, its display and configuration
// lines, and the commands' messages.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bgp_rib_unit.h"
#include "bgpaggr.h"
#include "bgpribadv.h"
#include "bgpupdt.h"
#include "cmd_driver.h"
#include "ipgroutemap.h"
#include "mono.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t ROUTER_ID = 0xC6120001;  // 198.18.0.1
constexpr uint32_t NET_10 = 0x0A000000;
constexpr uint32_t MASK_8 = 0xFF000000;
constexpr uint8_t ATTR_ORIGIN = 1;
constexpr uint8_t ATTR_AS_PATH = 2;
constexpr uint8_t ATTR_LOCAL_PREF = 5;
constexpr uint8_t ATTR_ATOMIC_AGGREGATE = 6;
constexpr uint8_t ATTR_AGGREGATOR = 7;

using prefixT = std::pair<uint32_t, uint8_t>;

// The main loop's turns during the command thread's walks: counted, and the
// work the test gives the main loop done at each.
uint32_t turns_f = 0;
std::function<void(uint32_t turn)> mainLoop_f;

void turn_f()
{
    ++turns_f;
    if (mainLoop_f)
        mainLoop_f(turns_f);
}

// What a peer was sent: the prefixes announced (with the attributes of the
// last announcement of each) and withdrawn, in order.
struct sentT {
    std::vector<prefixT> announced;
    std::vector<prefixT> withdrawn;
    std::map<prefixT, std::map<uint8_t, bgpBytesT>> attributes;
};

void prefixes_f(const bgpBytesT &m, size_t at, size_t end, std::vector<prefixT> *out)
{
    while (at < end) {
        const uint8_t length = m[at++];
        uint32_t address = 0;
        for (size_t n = 0; n < (length + 7u) / 8u && at + n < end; ++n)
            address |= uint32_t{m[at + n]} << (24 - 8 * n);
        out->emplace_back(address, length);
        at += (length + 7u) / 8u;
    }
}

void updateRead_f(const bgpBytesT &m, sentT *sent)
{
    ASSERT_GE(m.size(), 23u);
    const size_t w = (m[19] << 8) | m[20];
    prefixes_f(m, 21, 21 + w, &sent->withdrawn);
    const size_t a = (m[21 + w] << 8) | m[22 + w];
    std::map<uint8_t, bgpBytesT> attributes;
    for (size_t at = 23 + w; at < 23 + w + a;) {
        const bool extended = (m[at] & 0x10) != 0;
        const uint8_t type = m[at + 1];
        const size_t length = extended ? ((m[at + 2] << 8) | m[at + 3]) : m[at + 2];
        at += extended ? 4 : 3;
        attributes[type] = bgpBytesT(m.begin() + static_cast<long>(at), m.begin() + static_cast<long>(at + length));
        at += length;
    }
    std::vector<prefixT> nlri;
    prefixes_f(m, 23 + w + a, m.size(), &nlri);
    for (const prefixT &prefix : nlri)
        sent->attributes[prefix] = attributes;
    sent->announced.insert(sent->announced.end(), nlri.begin(), nlri.end());
}

class bgpAggrTest : public bgpRibUnitTest {
protected:
    void SetUp() override
    {
        bgpRibUnitTest::SetUp();
        cmdDriverDiscard();
        bgpGlobal_g.routerId = ROUTER_ID;
        for (uint32_t n = 1; n <= 4; ++n) {
            peers_[n]->connInUse = &peers_[n]->active;
            peers_[n]->localAddress = n == 3 ? ipgAddr(198, 18, 2, 1) : ipgAddr(198, 18, 1, 1);
        }
        usage_ = bgpRibUsage();
    }
    void TearDown() override
    {
        bgpRibAggregateTurnSet(nullptr);
        mainLoop_f = nullptr;
        for (uint32_t n = 0; n < BGP_PEER_MAX; ++n)
            bgpRibMsgBucketDiscard(n);
        for (uint32_t n = 1; n <= 4; ++n)
            Sent(n);
        bgpAggregateInit();
        for (const std::string &name : maps_)
            EXPECT_NE(Run("delete ip routemap=" + name).find("successful"), std::string::npos) << name;
        bgpRibInit();
        bgpRibRouteMapCacheFlush();
        EXPECT_EQ(bgpRibUsage().values, usage_.values) << "a record was left behind";
        EXPECT_EQ(bgpGlobal_g.traceDepth, 0u);
        bgpRibUnitTest::TearDown();
    }
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    // Route selection, then the advertisement processes until none has work.
    static void Settle()
    {
        using processT = uint32_t (*)(uint32_t);
        const processT processes[] = {bgpRibUpdateFlagAll, bgpRibUpdateFlagUnsynced, bgpRibWithdrawnSendAll,
                                      bgpRibUpdateSendToPeers};
        for (uint32_t round = 0; round < 100; ++round) {
            SelectAll();
            uint32_t more = 0;
            for (processT process : processes) {
                for (uint32_t guard = 0; guard < 100000 && process(1) != 0; ++guard)
                    more = 1;
            }
            if (more == 0)
                return;
        }
        ADD_FAILURE() << "the advertisement never ended";
    }
    // What peer n was sent since the last call.
    sentT Sent(uint32_t n)
    {
        sentT sent;
        while (switchPktT *buffer = bgpPeerDequeueBuffer(&peers_[n]->active, 0)) {
            updateRead_f(bgpBytesT(buffer->data, buffer->data + buffer->length), &sent);
            monoAppBufferFree(buffer);
        }
        return sent;
    }
    // A set of peer 1's with the origin.
    static bgpPathAttribT *WithOrigin(uint8_t origin)
    {
        bgpPathAttribT *set = Attributes();
        set->origin = origin;
        return set;
    }
    static bgpRibRouteT *AggregateRoute(uint32_t address, uint8_t length)
    {
        const bgpRibNodeT *node = bgpRibNodeFind(address, length);
        for (bgpRibRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next) {
            if ((route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
                return route;
        }
        return nullptr;
    }

    // Adds a route map entry ("name entry=... ...") deleted by the tear-down.
    void Map(const std::string &entry)
    {
        const std::string name = entry.substr(0, entry.find(' '));
        ASSERT_NE(Run("add ip routemap=" + entry).find("successful"), std::string::npos) << entry;
        if (std::find(maps_.begin(), maps_.end(), name) == maps_.end())
            maps_.push_back(name);
    }

    // Peer 1's /24s from 10.0.0.0 on, selected.
    void Covered(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_NE(Add(Covered24(i), 24, 1, Attributes()), nullptr) << i;
        SelectAll();
    }
    static uint32_t Covered24(uint32_t i) { return NET_10 + (i << 8); }
    // Turns counted from now on, with the main loop's work at each.
    static void Turns(std::function<void(uint32_t turn)> work)
    {
        bgpRibAggregateTurnSet(turn_f);
        turns_f = 0;
        mainLoop_f = std::move(work);
    }
    // The covered nodes (under 10.0.0.0/8, not the aggregate's own) with and without the mark.
    static std::pair<uint32_t, uint32_t> Marks()
    {
        std::pair<uint32_t, uint32_t> marks{0, 0};
        for (const bgpRibNodeT *node = bgpRibNodeGetNext(nullptr); node != nullptr; node = bgpRibNodeGetNext(node)) {
            if ((node->address & MASK_8) != NET_10 || node->length <= 8)
                continue;
            ++((node->flags & BGP_RIB_NODE_SUMMARISED) != 0 ? marks.first : marks.second);
        }
        return marks;
    }

    bgpRibUsageT usage_;
    std::vector<std::string> maps_;
};

bool has_f(const std::vector<prefixT> &list, prefixT prefix)
{
    return std::find(list.begin(), list.end(), prefix) != list.end();
}

// ADD BGP AGGREGATE before any contributor: nothing is announced; the first
// more specific route brings the aggregate route with its own attributes,
// which an external peer receives with the router's AS prepended, beside the
// contributor itself.
TEST_F(bgpAggrTest, TheFirstContributorBringsTheAggregateWithItsAttributes)
{
    EXPECT_NE(Run("add bgp aggregate=10.0.0.0/8").find("Operation successful"), std::string::npos);
    Settle();
    EXPECT_EQ(bgpRib_g.aggregatePaths, 0u);
    EXPECT_TRUE(Sent(3).announced.empty());

    Add(ipgAddr(10, 1, 0, 0), 16, 1, WithOrigin(0));
    Settle();
    const bgpRibRouteT *route = AggregateRoute(NET_10, 8);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(bgpRib_g.aggregatePaths, 1u);
    const bgpPathAttribT *set = route->attributes;
    EXPECT_EQ(utlListCountGet(set->asPathList->segments), 0u);
    EXPECT_EQ(set->origin, 0u);
    EXPECT_EQ(set->localPref, bgpGlobal_g.defaultLocalPref);
    EXPECT_EQ(set->atomicAggregate, 1u);
    EXPECT_EQ(set->aggregatorAs, 65001u);
    EXPECT_EQ(set->aggregatorAddr, ROUTER_ID);

    const sentT sent = Sent(3);
    ASSERT_TRUE(has_f(sent.announced, {NET_10, 8}));
    EXPECT_TRUE(has_f(sent.announced, {ipgAddr(10, 1, 0, 0), 16}));
    const auto &attributes = sent.attributes.at({NET_10, 8});
    EXPECT_EQ(attributes.at(ATTR_ORIGIN), bgpBytesT{0});
    EXPECT_EQ(attributes.at(ATTR_AS_PATH), (bgpBytesT{2, 1, 0xFD, 0xE9}));
    EXPECT_EQ(attributes.count(ATTR_ATOMIC_AGGREGATE), 1u);
    EXPECT_EQ(attributes.at(ATTR_AGGREGATOR), (bgpBytesT{0xFD, 0xE9, 198, 18, 0, 1}));
    EXPECT_EQ(attributes.count(ATTR_LOCAL_PREF), 0u);
    // The internal peer hears the default local preference.
    const sentT internal = Sent(4);
    ASSERT_TRUE(has_f(internal.announced, {NET_10, 8}));
    EXPECT_EQ(internal.attributes.at({NET_10, 8}).at(ATTR_LOCAL_PREF), (bgpBytesT{0, 0, 0, 100}));
}


// The aggregate's ORIGIN is the worst of its contributors' and follows them
// as they come and go.
TEST_F(bgpAggrTest, TheOriginFollowsTheWorstContributor)
{
    Run("add bgp aggregate=10.0.0.0/8");
    const struct {
        uint8_t third;  // 10.third.0.0/16 from peer 1; 0 withdraws 10.3.0.0/16
        uint8_t origin;
        uint8_t expected;
    } steps[] = {{1, 0, 0}, {2, 1, 1}, {3, 2, 2}, {4, 0, 2}, {0, 0, 1}};
    for (const auto &step : steps) {
        if (step.third != 0)
            Add(ipgAddr(10, step.third, 0, 0), 16, 1, WithOrigin(step.origin));
        else
            bgpRibNodeWithdraw(ipgAddr(10, 3, 0, 0), 16, peer1_->index);
        Settle();
        const bgpRibRouteT *route = AggregateRoute(NET_10, 8);
        ASSERT_NE(route, nullptr) << uint32_t{step.third};
        EXPECT_EQ(route->attributes->origin, step.expected) << uint32_t{step.third};
        EXPECT_EQ(route->node->sendingCopy->attributes->origin, step.expected) << uint32_t{step.third};
    }
    EXPECT_EQ(Sent(3).attributes.at({NET_10, 8}).at(ATTR_ORIGIN), bgpBytesT{1});
    // Under summary-only a contributor already marked changes the origin too.
    Run("set bgp aggregate=10.0.0.0/8 summary=yes");
    for (const auto &[origin, expected] : {std::pair<uint8_t, uint8_t>{2, 2}, {0, 1}}) {
        Add(ipgAddr(10, 1, 0, 0), 16, 1, WithOrigin(origin));
        Settle();
        EXPECT_EQ(AggregateRoute(NET_10, 8)->attributes->origin, expected) << uint32_t{origin};
    }
}

// Summary-only withdraws the more specific prefixes already announced and
// keeps new ones from being announced; switching it off announces them again.
// The aggregate itself stays announced throughout.
TEST_F(bgpAggrTest, SummaryOnlyWithdrawsTheCoveredPrefixesAndBringsThemBack)
{
    const prefixT a{ipgAddr(10, 1, 0, 0), 16};
    const prefixT b{ipgAddr(10, 2, 0, 0), 16};
    const prefixT c{ipgAddr(10, 3, 0, 0), 16};
    const prefixT outside{ipgAddr(11, 0, 0, 0), 8};
    Run("add bgp aggregate=10.0.0.0/8");
    for (const prefixT &prefix : {a, b, outside})
        Add(prefix.first, prefix.second, 1, Attributes());
    Settle();
    EXPECT_EQ(Sent(3).announced.size(), 4u);

    EXPECT_NE(Run("set bgp aggregate=10.0.0.0/8 summary=yes").find("Operation successful"), std::string::npos);
    Settle();
    sentT sent = Sent(3);
    EXPECT_EQ(sent.withdrawn, (std::vector<prefixT>{a, b}));
    EXPECT_TRUE(sent.announced.empty());
    Add(c.first, c.second, 1, Attributes());
    Settle();
    sent = Sent(3);
    EXPECT_TRUE(sent.announced.empty() && sent.withdrawn.empty());
    for (const prefixT &prefix : {a, b, c})
        EXPECT_NE(bgpRibNodeFind(prefix.first, prefix.second)->flags & BGP_RIB_NODE_SUMMARISED, 0u);
    EXPECT_EQ(bgpRibNodeFind(outside.first, outside.second)->flags & BGP_RIB_NODE_SUMMARISED, 0u);

    Run("set bgp aggregate=10.0.0.0/8 summary=no");
    Settle();
    sent = Sent(3);
    EXPECT_EQ(sent.announced, (std::vector<prefixT>{a, b, c}));
    EXPECT_TRUE(sent.withdrawn.empty());
    EXPECT_NE(AggregateRoute(NET_10, 8), nullptr);
}

// What a summary-only aggregate covers: nodes at least as long as its
// prefix (a shorter one of the same address stays announced); a node still
// covered by another summary-only aggregate stays unannounced when one of
// them goes.
TEST_F(bgpAggrTest, WhatASummaryAggregateCovers)
{
    const prefixT shorter{NET_10, 8};
    const prefixT inner{ipgAddr(10, 0, 1, 0), 24};
    const prefixT nested{ipgAddr(10, 1, 1, 0), 24};
    for (const prefixT &prefix : {inner, nested})
        Add(prefix.first, prefix.second, 1, Attributes());
    Run("add bgp aggregate=10.0.0.0/16 summary=yes");
    Run("add bgp aggregate=10.1.0.0/16 summary=yes");
    Settle();
    Add(shorter.first, shorter.second, 1, Attributes());
    Settle();
    sentT sent = Sent(3);
    EXPECT_TRUE(has_f(sent.announced, shorter));
    EXPECT_FALSE(has_f(sent.announced, inner));
    EXPECT_EQ(bgpRibNodeFind(shorter.first, shorter.second)->flags & BGP_RIB_NODE_SUMMARISED, 0u);

    // 10.0.0.0/8 as a summary aggregate too, over everything; then
    // 10.1.0.0/16 goes: its /24 stays under 10.0.0.0/8.
    bgpRibNodeWithdraw(shorter.first, shorter.second, peer1_->index);
    Settle();
    Run("add bgp aggregate=10.0.0.0/8 summary=yes");
    Settle();
    Sent(3);
    Run("delete bgp aggregate=10.1.0.0/16");
    Settle();
    sent = Sent(3);
    EXPECT_EQ(sent.withdrawn, (std::vector<prefixT>{{ipgAddr(10, 1, 0, 0), 16}}));
    EXPECT_TRUE(sent.announced.empty());
    EXPECT_NE(bgpRibNodeFind(nested.first, nested.second)->flags & BGP_RIB_NODE_SUMMARISED, 0u);
}

// An aggregate added with SUMMARY=YES over routes already announced
// withdraws them; deleting it withdraws the aggregate and announces them again.
TEST_F(bgpAggrTest, DeletingASummaryAggregateAnnouncesTheCoveredPrefixes)
{
    const prefixT a{ipgAddr(10, 1, 0, 0), 16};
    Add(a.first, a.second, 1, Attributes());
    Settle();
    Sent(3);
    Run("add bgp aggregate=10.0.0.0/8 summary=yes");
    Settle();
    sentT sent = Sent(3);
    EXPECT_EQ(sent.announced, (std::vector<prefixT>{{NET_10, 8}}));
    EXPECT_EQ(sent.withdrawn, (std::vector<prefixT>{a}));
    EXPECT_NE(Run("delete bgp aggregate=10.0.0.0/8").find("Operation successful"), std::string::npos);
    Settle();
    sent = Sent(3);
    EXPECT_EQ(sent.announced, (std::vector<prefixT>{a}));
    EXPECT_EQ(sent.withdrawn, (std::vector<prefixT>{{NET_10, 8}}));
    EXPECT_EQ(bgpRibNodeFind(NET_10, 8), nullptr);
    EXPECT_EQ(bgpRib_g.aggregatePaths, 0u);
    EXPECT_EQ(bgpRib_g.withdrawnPaths, 0u);
}

// When the last contributor goes the aggregate is withdrawn from the peers
// and its node freed; the next contributor brings it back.
TEST_F(bgpAggrTest, TheLastContributorTakesTheAggregateWithIt)
{
    Run("add bgp aggregate=10.0.0.0/8 summary=yes");
    Add(ipgAddr(10, 1, 0, 0), 16, 1, Attributes());
    Add(ipgAddr(10, 2, 0, 0), 16, 2, Attributes());
    Settle();
    EXPECT_EQ(Sent(3).announced, (std::vector<prefixT>{{NET_10, 8}}));
    bgpAggregateT *aggregate = bgpAggregateFind(NET_10, MASK_8);
    ASSERT_NE(aggregate, nullptr);

    // The contributor left stands before the one withdrawn.
    bgpRibNodeWithdraw(ipgAddr(10, 2, 0, 0), 16, peer2_->index);
    Settle();
    EXPECT_TRUE(Sent(3).withdrawn.empty());
    EXPECT_NE(aggregate->flags & BGP_AGGREGATE_ACTIVE, 0u);

    bgpRibNodeWithdraw(ipgAddr(10, 1, 0, 0), 16, peer1_->index);
    Settle();
    EXPECT_EQ(Sent(3).withdrawn, (std::vector<prefixT>{{NET_10, 8}}));
    EXPECT_EQ(aggregate->flags & BGP_AGGREGATE_ACTIVE, 0u);
    EXPECT_EQ(bgpRib_g.root, nullptr);
    EXPECT_EQ(bgpRib_g.aggregatePaths, 0u);

    Add(ipgAddr(10, 9, 0, 0), 16, 1, Attributes());
    Settle();
    EXPECT_EQ(Sent(3).announced, (std::vector<prefixT>{{NET_10, 8}}));
    EXPECT_NE(aggregate->flags & BGP_AGGREGATE_ACTIVE, 0u);
}

// A learned route of exactly the aggregate's prefix, even with a lower
// local preference than the aggregate route's, stays the best route (the
// one in the IP route table) while the peers are told about the aggregate.
TEST_F(bgpAggrTest, ALearnedRouteOfTheAggregatesPrefixStaysBest)
{
    Run("add bgp aggregate=10.0.0.0/8");
    Add(ipgAddr(10, 1, 0, 0), 16, 1, Attributes());
    Settle();
    Add(NET_10, 8, 4, Attributes(50));
    Settle();
    bgpRibNodeT *node = bgpRibNodeFind(NET_10, 8);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->routes->peerIndex, peer4_->index);
    ASSERT_NE(node->ipCopy, nullptr);
    EXPECT_EQ(node->ipCopy->peerIndex, peer4_->index);
    const sentT sent = Sent(3);
    ASSERT_TRUE(has_f(sent.announced, {NET_10, 8}));
    EXPECT_EQ(sent.attributes.at({NET_10, 8}).count(ATTR_ATOMIC_AGGREGATE), 1u);
    // Withdrawn, the learned route leaves the IP route table and the
    // aggregate stays, held up by the /16.
    bgpRibNodeWithdraw(NET_10, 8, peer4_->index);
    Settle();
    node = bgpRibNodeFind(NET_10, 8);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->routes, AggregateRoute(NET_10, 8));
    EXPECT_EQ(node->routes->next, nullptr);
    EXPECT_EQ(node->ipCopy, nullptr);
    EXPECT_EQ(bgpRib_g.withdrawnPaths, 0u);
    EXPECT_TRUE(Sent(3).withdrawn.empty());
}

// The route map's changes make the aggregate route's attributes, whatever
// the map's verdict; a changed map is applied to the route in place.
TEST_F(bgpAggrTest, TheRouteMapShapesTheAggregateRoute)
{
    Map("agg entry=1 set localpref=300");
    Map("no entry=1 action=exclude");
    Add(ipgAddr(10, 1, 0, 0), 16, 1, Attributes());
    Settle();
    Sent(4);
    Run("add bgp aggregate=10.0.0.0/8 routemap=agg");
    Settle();
    EXPECT_EQ(Sent(4).attributes.at({NET_10, 8}).at(ATTR_LOCAL_PREF), (bgpBytesT{0, 0, 1, 44}));
    EXPECT_EQ(bgpAggregateRouteMapUsed("agg"), 1u);
    EXPECT_EQ(bgpAggregateRouteMapUsed("no"), 0u);
    // A change of the map's entries reaches the aggregate route.
    ASSERT_NE(Run("set ip routemap=agg entry=1 set localpref=200").find("successful"), std::string::npos);
    Settle();
    EXPECT_EQ(Sent(4).attributes.at({NET_10, 8}).at(ATTR_LOCAL_PREF), (bgpBytesT{0, 0, 0, 200}));

    Run("set bgp aggregate=10.0.0.0/8 routemap=no");
    Settle();
    const sentT sent = Sent(4);
    ASSERT_TRUE(has_f(sent.announced, {NET_10, 8}));
    EXPECT_EQ(sent.attributes.at({NET_10, 8}).at(ATTR_LOCAL_PREF), (bgpBytesT{0, 0, 0, 100}));
    EXPECT_EQ(bgpAggregateRouteMapUsed("agg"), 0u);
    EXPECT_EQ(bgpAggregateRouteMapUsed("no"), 1u);
    // SUMMARY alone keeps the map; ROUTEMAP without a value drops it.
    Run("set bgp aggregate=10.0.0.0/8 summary=yes");
    EXPECT_EQ(std::string(bgpAggregateFind(NET_10, MASK_8)->routeMap), "no");
    Run("set bgp aggregate=10.0.0.0/8 routemap=");
    EXPECT_EQ(std::string(bgpAggregateFind(NET_10, MASK_8)->routeMap), "");
}

// The commands' checks and messages.
TEST_F(bgpAggrTest, TheCommandsAnswers)
{
    Map("rm1 entry=1 set localpref=300");
    const struct {
        const char *line;
        const char *answer;
    } rows[] = {
        {"add bgp aggregate=10.1.0.0/8", "Specified IP address and mask values are inconsistent"},
        {"add bgp aggregate=10.1.1.0", "Specified IP address and mask values are inconsistent"},
        {"add bgp aggregate=10.0.0.0/16 mask=255.255.255.0", "Specified IP CIDR mask and mask values are inconsistent"},
        {"add bgp aggregate=10.0.0.0 mask=255.0.255.0", "Invalid Mask Value"},
        {"add bgp aggregate=10.0.0.0/8 routemap=my-map", "Parameter \"ROUTEMAP\", Invalid characters found"},
        {"add bgp aggregate=10.0.0.0/8 routemap=nomap", "Specified ROUTEMAP does not exist in the route map list"},
        {"set bgp aggregate=10.0.0.0/8 summary=yes", "AGGREGATE ENTRY not found"},
        {"delete bgp aggregate=10.0.0.0/8", "AGGREGATE ENTRY not found"},
        {"add bgp aggregate=10.0.0.0 routemap=rm1", "Operation successful"},
        {"add bgp aggregate=10.0.0.0/8", "AGGREGATE ENTRY already exists"},
        {"add bgp aggregate=10.0.0.0 mask=255.255.0.0 summary=yes", "Operation successful"},
        {"set bgp aggregate=10.0.0.0/16 routemap=nomap", "Specified ROUTEMAP does not exist in the route map list"},
        {"delete bgp aggregate=10.0.0.0/16", "Operation successful"},
        {"delete bgp aggregate=10.0.0.0/16", "AGGREGATE ENTRY not found"},
    };
    for (const auto &row : rows)
        EXPECT_NE(Run(row.line).find(row.answer), std::string::npos) << row.line << "\n" << Run("show bgp aggregate");
    EXPECT_EQ(bgpGlobal_g.aggregateCount, 1u);
    const bgpAggregateT *aggregate = bgpAggregateFind(NET_10, MASK_8);
    ASSERT_NE(aggregate, nullptr);
    EXPECT_EQ(aggregate->prefixLength, 8u);
    EXPECT_EQ(std::string(aggregate->routeMap), "rm1");
}

// The list is kept by address then mask; the display pads the prefix to 20
// characters and the summary to 10, with "-" for no route map; the
// configuration lines carry only what is set.
TEST_F(bgpAggrTest, TheDisplayAndTheConfigurationLines)
{
    const std::string heading = "\r\nBGP aggregate entries\r\n\r\nPrefix              Summary   Route map\r\n";
    const std::string rule = std::string(46, '-') + "\r\n";
    EXPECT_NE(Run("show bgp aggregate").find(heading + rule + "\r\nNo aggregate routes available.\r\n\r\n"),
              std::string::npos);
    Map("rm1 entry=1 set localpref=300");
    EXPECT_EQ(bgpMainAggregateAdd(ipgAddr(198, 18, 40, 0), 0xFFFFF800, 1, ""), BGP_AGGREGATE_DONE);
    EXPECT_EQ(bgpMainAggregateAdd(NET_10, 0xFFFF0000, 0, "rm1"), BGP_AGGREGATE_DONE);
    EXPECT_EQ(bgpMainAggregateAdd(NET_10, MASK_8, 0, nullptr), BGP_AGGREGATE_DONE);
    EXPECT_EQ(bgpMainAggregateAdd(NET_10, MASK_8, 1, "rm1"), BGP_AGGREGATE_EXISTS);
    EXPECT_EQ(utlListCountGet(bgpAggregateList_g), 3u);
    EXPECT_EQ(bgpMainAggregateSet(NET_10, 0xFFFFFF00, 1, nullptr, BGP_AGGREGATE_CHANGE_SUMMARY),
              BGP_AGGREGATE_NOT_FOUND);
    EXPECT_NE(Run("show bgp aggregate").find(heading + rule +
                                          "10.0.0.0/8          No        -\r\n"
                                          "10.0.0.0/16         No        rm1\r\n"
                                          "198.18.40.0/21      Yes       -\r\n" +
                                          rule),
              std::string::npos)
        << Run("show bgp aggregate");
    utlPrintCaptureSet(true);
    bgpMainAggregateConfigWrite(CONSOLE);
    const std::string lines = utlPrintCaptureTake(CONSOLE);
    EXPECT_EQ(lines, "add bgp agg=10.0.0.0/8\r\n"
                     "add bgp agg=10.0.0.0/16 routem=rm1\r\n"
                     "add bgp agg=198.18.40.0/21 sum=yes\r\n");
    // The lines read back make the same list.
    bgpAggregateInit();
    for (size_t at = 0, end = 0; (end = lines.find("\r\n", at)) != std::string::npos; at = end + 2)
        EXPECT_NE(Run(lines.substr(at, end - at)).find("Operation successful"), std::string::npos);
    utlPrintCaptureTake(CONSOLE);
    bgpMainAggregateConfigWrite(CONSOLE);
    EXPECT_EQ(utlPrintCaptureTake(CONSOLE), lines);
    utlPrintCaptureSet(false);
}


// SET BGP AGGREGATE SUMMARY=YES and back over 10,000 covered prefixes: the
// walk gives the main loop a turn every 50 nodes and ends with every covered
// node marked, then unmarked and flagged for advertisement again. Prefixes
// withdrawn by the main loop during a turn (the node the walk stands on, one
// behind it and one ahead) leave the walk going on from where it was.
TEST_F(bgpAggrTest, TheSummaryWalkGivesTheMainLoopTurnsOverTenThousandPrefixes)
{
    constexpr uint32_t COUNT = 10000;
    Covered(COUNT);
    Turns(nullptr);
    ASSERT_NE(Run("add bgp aggregate=10.0.0.0/8").find("Operation successful"), std::string::npos);
    SelectAll();
    ASSERT_NE(AggregateRoute(NET_10, 8), nullptr);

    std::vector<prefixT> gone;
    Turns([&](uint32_t turn) {
        if (turn != 3)
            return;
        const bgpRibNodeT *position = bgpRibWalkSlots_g[BGP_RIB_WALK_DISPLAY];
        ASSERT_NE(position, nullptr);
        gone = {{position->address, position->length}, {Covered24(10), 24}, {Covered24(5000), 24}};
        for (const prefixT &prefix : gone)
            bgpRibNodeWithdraw(prefix.first, prefix.second, peer1_->index);
        SelectAll();
    });
    EXPECT_NE(Run("set bgp aggregate=10.0.0.0/8 summary=yes").find("Operation successful"), std::string::npos);
    // The aggregate's node and the covered nodes, less the one removed ahead of the walk.
    EXPECT_EQ(turns_f, COUNT / 50);
    for (const prefixT &prefix : gone)
        EXPECT_EQ(bgpRibNodeFind(prefix.first, prefix.second), nullptr);
    EXPECT_EQ(Marks(), (std::pair<uint32_t, uint32_t>{COUNT - 3, 0}));
    EXPECT_EQ(bgpRibWalkSlots_g[BGP_RIB_WALK_DISPLAY], nullptr);

    Turns(nullptr);
    EXPECT_NE(Run("set bgp aggregate=10.0.0.0/8 summary=no").find("Operation successful"), std::string::npos);
    EXPECT_EQ(turns_f, (COUNT - 3 + 1) / 50);
    EXPECT_EQ(Marks(), (std::pair<uint32_t, uint32_t>{0, COUNT - 3}));
    uint32_t flagged = 0;
    for (uint32_t i = 0; i < COUNT; ++i) {
        const bgpRibNodeT *node = bgpRibNodeFind(Covered24(i), 24);
        flagged += node != nullptr && (node->flags & BGP_RIB_WORK_FLAG_REACHABLES) != 0 ? 1 : 0;
    }
    EXPECT_EQ(flagged, COUNT - 3);
    EXPECT_NE(AggregateRoute(NET_10, 8), nullptr);
}

// The main loop withdraws the last contributor (every covered route) during
// a turn of the command's walk, and learns a few covered routes whose next
// hop is unreachable (no contributors): route selection withdraws the
// aggregate meanwhile, and the command finds that when it goes on and ends
// quietly, leaving no mark and no aggregate route behind. An aggregate still
// configured afterwards comes back with the next contributor.
TEST_F(bgpAggrTest, TheLastContributorGoingDuringAWalkEndsTheCommandQuietly)
{
    Map("rm1 entry=1 set localpref=300");
    const struct {
        const char *before;  // the aggregate as configured before the command
        const char *line;
        bool remains;
        bool summary;
    } rows[] = {
        {"add bgp aggregate=10.0.0.0/8", "set bgp aggregate=10.0.0.0/8 summary=yes", true, true},
        {"add bgp aggregate=10.0.0.0/8 summary=yes", "set bgp aggregate=10.0.0.0/8 summary=no", true, false},
        {"add bgp aggregate=10.0.0.0/8", "set bgp aggregate=10.0.0.0/8 routemap=rm1", true, false},
        {"add bgp aggregate=10.0.0.0/8 summary=yes", "delete bgp aggregate=10.0.0.0/8", false, false},
        {nullptr, "add bgp aggregate=10.0.0.0/8 summary=yes", true, true},
    };
    constexpr uint32_t COUNT = 200;
    constexpr uint32_t UNREACHABLE = 10;
    for (const auto &row : rows) {
        Covered(COUNT);
        Turns(nullptr);
        if (row.before != nullptr)
            Run(row.before);
        SelectAll();
        Turns([&](uint32_t turn) {
            if (turn != 1)
                return;
            for (uint32_t i = 0; i < COUNT; ++i)
                bgpRibNodeWithdraw(Covered24(i), 24, peer1_->index);
            for (uint32_t i = 0; i < UNREACHABLE; ++i) {
                bgpPathAttribT *set = Attributes();
                set->nextHop = ipgAddr(198, 18, 99, 1);
                Add(Covered24(COUNT + i), 24, 2, set);
            }
            SelectAll();
        });
        EXPECT_NE(Run(row.line).find("Operation successful"), std::string::npos) << row.line;
        EXPECT_GE(turns_f, 1u) << row.line;
        Turns(nullptr);
        SelectAll();
        EXPECT_EQ(bgpRibNodeFind(NET_10, 8), nullptr) << row.line;
        EXPECT_EQ(bgpRib_g.paths, UNREACHABLE) << row.line;
        EXPECT_EQ(bgpRib_g.aggregatePaths + bgpRib_g.withdrawnPaths, 0u) << row.line;
        EXPECT_EQ(Marks(), (std::pair<uint32_t, uint32_t>{0, UNREACHABLE})) << row.line;
        bgpAggregateT *aggregate = bgpAggregateFind(NET_10, MASK_8);
        ASSERT_EQ(aggregate != nullptr, row.remains) << row.line;
        if (aggregate != nullptr) {
            EXPECT_EQ(aggregate->flags & BGP_AGGREGATE_ACTIVE, 0u) << row.line;
            Covered(1);
            EXPECT_NE(AggregateRoute(NET_10, 8), nullptr) << row.line;
            const uint32_t all = UNREACHABLE + 1;
            EXPECT_EQ(Marks(), (std::pair<uint32_t, uint32_t>{row.summary ? all : 0, row.summary ? 0 : all}))
                << row.line;
        }
        bgpAggregateInit();
        Clear();
    }
}


// A contributor the main loop selects during a turn of ADD's walk activates
// the aggregate there (the record is listed before the walk), and the
// command then leaves it as it is; one selected during DELETE's walk does not
// bring back the aggregate being deleted (the record has left the list).
TEST_F(bgpAggrTest, AContributorArrivingDuringAWalkSeesTheListAsTheCommandLeavesIt)
{
    const struct {
        const char *before;
        const char *line;
        uint32_t aggregatePaths;
    } rows[] = {
        {nullptr, "add bgp aggregate=10.0.0.0/8 summary=yes", 1},
        {"add bgp aggregate=10.0.0.0/8 summary=yes", "delete bgp aggregate=10.0.0.0/8", 0},
    };
    constexpr uint32_t COUNT = 200;
    for (const auto &row : rows) {
        Covered(COUNT);
        Turns(nullptr);
        if (row.before != nullptr)
            Run(row.before);
        SelectAll();
        Turns([&](uint32_t turn) {
            if (turn != 1)
                return;
            Add(Covered24(COUNT), 24, 2, Attributes());
            SelectAll();
        });
        EXPECT_NE(Run(row.line).find("Operation successful"), std::string::npos) << row.line;
        EXPECT_GE(turns_f, 1u) << row.line;
        Turns(nullptr);
        SelectAll();
        EXPECT_EQ(bgpRib_g.aggregatePaths, row.aggregatePaths) << row.line;
        EXPECT_EQ(AggregateRoute(NET_10, 8) != nullptr, row.aggregatePaths != 0) << row.line;
        const uint32_t all = COUNT + 1;
        const uint32_t marked = row.aggregatePaths != 0 ? all : 0;
        EXPECT_EQ(Marks(), (std::pair<uint32_t, uint32_t>{marked, all - marked})) << row.line;
        bgpAggregateInit();
        Clear();
    }
}

}  // namespace
