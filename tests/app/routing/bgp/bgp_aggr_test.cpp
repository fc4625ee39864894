// Aggregates: the aggregate route formed while a more specific route
// contributes, its attributes as peers receive them, summary-only marking
// with the withdrawals it sends, the command thread's walk over many covered
// prefixes with the main loop's turns in between (and what the main loop
// changes meanwhile), the aggregate list, its display and configuration
// lines, and the commands' messages.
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
        for (uint32_t n = 0; n < BGP_PEER_MAX; ++n)
            bgpRibMsgBucketDiscard(n);
        for (uint32_t n = 1; n <= 4; ++n)
            Sent(n);
        bgpAggregateInit();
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

    bgpRibUsageT usage_;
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

}  // namespace
