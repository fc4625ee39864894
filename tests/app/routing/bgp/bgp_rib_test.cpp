// The RIB's prefix tree and routes: the shape the tree takes, its walk
// order, the work flags' summary invariant, adding, changing, reviving and
// withdrawing a peer's route, walks that go on when the node under their
// slot is removed, the bulk withdrawal of a peer's routes, and a large load
// in and out leaving the tree and the pools as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bgp_rib_unit.h"
#include "bgpfilt.h"
#include "ipgroutemap.h"
#include "cmd_driver.h"
#include "sys.h"

namespace {

constexpr uint32_t NET_10_f = ipgAddr(10, 0, 0, 0);
constexpr uint32_t NET_10_1_f = ipgAddr(10, 1, 0, 0);

using prefixT = std::pair<uint32_t, uint32_t>;

std::vector<prefixT> WalkOrder()
{
    std::vector<prefixT> order;
    for (const bgpRibNodeT *node = bgpRibNodeGetNext(nullptr); node != nullptr; node = bgpRibNodeGetNext(node))
        order.emplace_back(node->address, node->length);
    return order;
}

// Checks the parent links, the strictly growing test bits and, for every
// kind of work, that a summary bit is set exactly when its subtree holds the
// self bit; returns whether the subtree holds each kind.
uint32_t Check(const bgpRibNodeT *node, const bgpRibNodeT *parent)
{
    if (node == nullptr)
        return 0;
    EXPECT_EQ(node->parent, parent);
    if (parent != nullptr) {
        EXPECT_GT(node->bit, parent->bit);
    }
    const uint32_t left = Check(node->left, node);
    const uint32_t right = Check(node->right, node);
    uint32_t held = 0;
    for (uint32_t self : BGP_RIB_WORK_KINDS) {
        EXPECT_EQ((node->flags & bgpRibWorkLeft(self)) != 0, (left & self) != 0) << std::hex << self;
        EXPECT_EQ((node->flags & bgpRibWorkRight(self)) != 0, (right & self) != 0) << std::hex << self;
        if (((left | right) & self) != 0 || (node->flags & self) != 0)
            held |= self;
    }
    if (node->routes == nullptr) {
        EXPECT_TRUE(node->left != nullptr && node->right != nullptr) << "a node without routes must branch";
    }
    return held;
}

// A node linked into the tree (a freed one is no longer its parent's child).
bool InTree(const bgpRibNodeT *node)
{
    for (; node->parent != nullptr; node = node->parent) {
        if (node->parent->left != node && node->parent->right != node)
            return false;
    }
    return node == bgpRib_g.root;
}

class bgpRibTest : public bgpRibUnitTest {};

TEST_F(bgpRibTest, TreeShapes)
{
    // 10.0.0.0/8 then 10.1.0.0/16: the second hangs under the first.
    Add(NET_10_f, 8, 1, Attributes());
    Add(NET_10_1_f, 16, 1, Attributes());
    const bgpRibNodeT *root = bgpRib_g.root;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->length, 8);
    ASSERT_NE(root->left, nullptr);
    EXPECT_EQ(root->left->address, NET_10_1_f);
    EXPECT_EQ(bgpRib_g.totalNodes, 2u);
    EXPECT_EQ(bgpRib_g.splitNodes, 0u);
    Clear();

    // Two sibling /16s in an empty tree branch at a split node of bit 15.
    Add(NET_10_f, 16, 1, Attributes());
    Add(NET_10_1_f, 16, 1, Attributes());
    root = bgpRib_g.root;
    EXPECT_EQ(root->bit, 15);
    EXPECT_EQ(root->address, 0u);
    EXPECT_EQ(root->length, 0);
    EXPECT_EQ(root->routes, nullptr);
    EXPECT_EQ(root->left->address, NET_10_f);
    EXPECT_EQ(root->right->address, NET_10_1_f);
    EXPECT_EQ(bgpRib_g.totalNodes, 3u);
    EXPECT_EQ(bgpRib_g.splitNodes, 1u);
    // The shorter prefix above both takes the split node's place.
    Add(NET_10_f, 8, 1, Attributes());
    EXPECT_EQ(bgpRib_g.root->length, 8);
    EXPECT_EQ(bgpRib_g.root->left->bit, 15);
    EXPECT_EQ(WalkOrder(), (std::vector<prefixT>{{NET_10_f, 8}, {NET_10_f, 16}, {NET_10_1_f, 16}}));
    Clear();

    // A prefix above a split node goes on the side of the split's subtree,
    // which the split node's own address (0) does not tell: bit 8 of
    // 10.128.0.0 and 10.129.0.0 is 1.
    Add(ipgAddr(10, 128, 0, 0), 16, 1, Attributes());
    Add(ipgAddr(10, 129, 0, 0), 16, 1, Attributes());
    Add(NET_10_f, 8, 1, Attributes());
    ASSERT_NE(bgpRib_g.root->right, nullptr);
    EXPECT_EQ(bgpRib_g.root->right->bit, 15);
    EXPECT_NE(bgpRibNodeFind(ipgAddr(10, 128, 0, 0), 16), nullptr);
    EXPECT_NE(bgpRibNodeFind(ipgAddr(10, 129, 0, 0), 16), nullptr);
    EXPECT_EQ(WalkOrder(),
              (std::vector<prefixT>{{NET_10_f, 8}, {ipgAddr(10, 128, 0, 0), 16}, {ipgAddr(10, 129, 0, 0), 16}}));
    Clear();

    // 10.0.0.0/8 after 10.1.0.0/16 goes above it, the /16 on its left.
    Add(NET_10_1_f, 16, 1, Attributes());
    Add(NET_10_f, 8, 1, Attributes());
    EXPECT_EQ(bgpRib_g.root->length, 8);
    EXPECT_EQ(bgpRib_g.root->left->address, NET_10_1_f);
    EXPECT_EQ(bgpRib_g.root->right, nullptr);
    // Only nodes that hold routes are found.
    EXPECT_NE(bgpRibNodeFind(NET_10_f, 8), nullptr);
    EXPECT_EQ(bgpRibNodeFind(NET_10_f, 16), nullptr);
    EXPECT_EQ(bgpRibNodeFind(NET_10_1_f, 24), nullptr);
}

// Random prefixes in random order: the walk is the ascending order of
// (address, length), each is found, the flags' summaries hold, and taking
// them out in another random order empties the tree.
TEST_F(bgpRibTest, RandomPrefixesKeepTheTreeSound)
{
    std::mt19937 random(7);
    std::set<prefixT> prefixes;
    while (prefixes.size() < 3000) {
        const uint32_t length = random() % 33;
        const uint32_t mask = length == 0 ? 0 : 0xFFFFFFFFu << (32 - length);
        // Crowd them into few /8s so that many share long prefixes.
        const uint32_t address = ((random() % 4) << 24 | (random() & 0x00FFFFFF)) & mask;
        prefixes.emplace(address, length);
    }
    std::vector<prefixT> shuffled(prefixes.begin(), prefixes.end());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (const auto &[address, length] : shuffled)
        ASSERT_NE(Add(address, static_cast<uint8_t>(length), 1, Attributes()), nullptr);
    EXPECT_EQ(WalkOrder(), std::vector<prefixT>(prefixes.begin(), prefixes.end()));
    for (const auto &[address, length] : prefixes)
        EXPECT_NE(bgpRibNodeFind(address, static_cast<uint8_t>(length)), nullptr);
    Check(bgpRib_g.root, nullptr);
    EXPECT_EQ(bgpRib_g.totalNodes - bgpRib_g.splitNodes, prefixes.size());
    SelectAll();
    Check(bgpRib_g.root, nullptr);

    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (size_t i = 0; i < shuffled.size(); ++i) {
        bgpRibNodeWithdraw(shuffled[i].first, static_cast<uint8_t>(shuffled[i].second), peer1_->index);
        if (i % 500 == 0) {
            SelectAll();
            Check(bgpRib_g.root, nullptr);
        }
    }
    SelectAll();
    EXPECT_EQ(bgpRib_g.root, nullptr);
    EXPECT_EQ(bgpRib_g.totalNodes, 0u);
    EXPECT_EQ(bgpRib_g.splitNodes, 0u);
}

TEST_F(bgpRibTest, AddingChangingRevivingAndWithdrawing)
{
    peer1_->receivedPrefixes = 5;
    bgpRibNodeT *node = Add(NET_10_f, 8, 1, Attributes(100));
    ASSERT_NE(node, nullptr);
    bgpRibRouteT *route = node->routes;
    bgpPathAttribT *record = route->attributes;
    EXPECT_EQ(record->refCount, 1u);
    EXPECT_EQ(bgpRib_g.paths, 1u);
    EXPECT_EQ(peer1_->routesLearned, 1u);

    // The same attributes again: nothing changes but the repeated count.
    Add(NET_10_f, 8, 1, Attributes(100));
    EXPECT_EQ(node->routes, route);
    EXPECT_EQ(route->attributes, record);
    EXPECT_EQ(record->refCount, 1u);
    EXPECT_EQ(peer1_->receivedPrefixes, 4u);
    EXPECT_EQ(bgpRib_g.paths, 1u);

    // Other attributes replace the record in the same route.
    Add(NET_10_f, 8, 1, Attributes(200));
    EXPECT_EQ(node->routes, route);
    EXPECT_EQ(route->attributes->localPref, 200u);
    EXPECT_EQ(bgpDbPathAttribCount(), 1u) << "the old record was released";
    EXPECT_EQ(peer1_->receivedPrefixes, 3u);

    // Withdrawn, it stays flagged on its node without attributes.
    bgpRibNodeWithdraw(NET_10_f, 8, peer1_->index);
    EXPECT_EQ(node->routes, route);
    EXPECT_NE(route->flags & BGP_RIB_ROUTE_WITHDRAWN, 0);
    EXPECT_EQ(route->attributes, nullptr);
    EXPECT_EQ(bgpRib_g.paths, 0u);
    EXPECT_EQ(bgpRib_g.withdrawnPaths, 1u);
    EXPECT_EQ(bgpDbPathAttribCount(), 0u);
    // Announced again, the withdrawn record is revived in place.
    Add(NET_10_f, 8, 1, Attributes(300));
    EXPECT_EQ(node->routes, route);
    EXPECT_EQ(route->flags & BGP_RIB_ROUTE_WITHDRAWN, 0);
    EXPECT_EQ(bgpRib_g.paths, 1u);
    EXPECT_EQ(bgpRib_g.withdrawnPaths, 0u);

    // The withdrawal step leaves a live best route alone.
    SelectAll();
    bgpRibWithdrawnCheckUnlink(node);
    EXPECT_EQ(node->routes, route);
    EXPECT_EQ(bgpRib_g.paths, 1u);

    // A peer that is not Established adds nothing.
    peer2_->state = BGP_STATE_ACTIVE;
    const bgpRibUsageT held = bgpRibUsage();
    EXPECT_EQ(Add(NET_10_1_f, 16, 2, Attributes()), nullptr);
    EXPECT_EQ(bgpRibUsage(), held) << "nothing added, the temporary given up";
    EXPECT_EQ(bgpRib_g.totalNodes, 1u);

    // Withdrawing the only route and selecting frees the route and the node,
    // and the split node left with one child goes with it.
    Add(NET_10_1_f, 16, 1, Attributes());
    Add(ipgAddr(10, 3, 0, 0), 16, 1, Attributes());
    SelectAll();
    EXPECT_EQ(bgpRib_g.splitNodes, 1u);
    bgpRibNodeWithdraw(NET_10_1_f, 16, peer1_->index);
    bgpRibNodeWithdraw(ipgAddr(10, 3, 0, 0), 16, peer1_->index);
    SelectAll();
    EXPECT_EQ(WalkOrder(), (std::vector<prefixT>{{NET_10_f, 8}}));
    EXPECT_EQ(bgpRib_g.totalNodes, 1u);
    EXPECT_EQ(bgpRib_g.splitNodes, 0u);
    EXPECT_EQ(peer1_->routesLearned, 1u);
}

// The delete-all walk's slot sits on a node that selection frees between
// two steps: the walk goes on from the node before it and misses nothing.
TEST_F(bgpRibTest, DeleteAllWalkSurvivesTheRemovalOfItsNode)
{
    Add(ipgAddr(10, 0, 0, 0), 16, 2, Attributes());
    Add(ipgAddr(10, 1, 0, 0), 16, 1, Attributes());
    Add(ipgAddr(10, 2, 0, 0), 16, 1, Attributes());
    Add(ipgAddr(10, 3, 0, 0), 16, 1, Attributes());
    Add(ipgAddr(10, 3, 0, 0), 16, 2, Attributes(50));
    SelectAll();
    bgpRibNodeT *const &slot = bgpRibWalkSlots_g[BGP_RIB_WALK_DELETE_ALL];

    EXPECT_EQ(bgpRibDeleteAllRoutes(peer1_->index, 0), 1u);
    EXPECT_EQ(slot->address, ipgAddr(10, 0, 0, 0));
    EXPECT_EQ(bgpRibDeleteAllRoutes(peer1_->index, 1), 1u);
    EXPECT_EQ(slot->address, ipgAddr(10, 1, 0, 0));
    // A second walk is refused while this one is under way.
    EXPECT_EQ(bgpRibDeleteAllRoutes(peer2_->index, 0), 0u);
    EXPECT_EQ(bgpRibErrors_g.walkPointerNull, 1u);
    // 10.1/16 goes (with its split parent) while the slot is on it.
    SelectAll();
    EXPECT_EQ(bgpRibNodeFind(ipgAddr(10, 1, 0, 0), 16), nullptr);
    EXPECT_EQ(slot->address, ipgAddr(10, 0, 0, 0));
    while (bgpRibDeleteAllRoutes(peer1_->index, 1) != 0) {
    }
    EXPECT_EQ(slot, nullptr);
    SelectAll();
    EXPECT_EQ(WalkOrder(), (std::vector<prefixT>{{ipgAddr(10, 0, 0, 0), 16}, {ipgAddr(10, 3, 0, 0), 16}}));
    const bgpRibNodeT *left = bgpRibNodeFind(ipgAddr(10, 3, 0, 0), 16);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->routes->peerIndex, peer2_->index);
    EXPECT_EQ(left->routes->next, nullptr);
    EXPECT_EQ(peer1_->routesLearned, 0u);
}

// The delete-all walk of peer 2 while peer 1's routes go and selection
// removes nodes around and under the walk's slot: the slot stays on a node
// of the tree, every route of peer 2 is withdrawn, peer 1's others stay.
TEST_F(bgpRibTest, DeleteAllWalkAmongRandomRemovals)
{
    std::mt19937 random(11);
    std::vector<prefixT> prefixes;
    for (uint32_t i = 0; i < 2000; ++i) {
        const uint32_t length = 8 + random() % 25;
        const uint32_t address = (random() % 2 + 10) << 24 | (random() & 0x00FFFFFF);
        prefixes.emplace_back(address & (0xFFFFFFFFu << (32 - length)), length);
    }
    for (const auto &[address, length] : prefixes)
        Add(address, static_cast<uint8_t>(length), random() % 3 == 0 ? 1 : 2, Attributes());
    SelectAll();
    ASSERT_GT(peer1_->routesLearned, 0u);
    const bgpRibNodeT *const &slot = bgpRibWalkSlots_g[BGP_RIB_WALK_DELETE_ALL];
    uint32_t steps = 0;
    for (uint32_t again = 0; bgpRibDeleteAllRoutes(peer2_->index, again) != 0; again = 1) {
        ++steps;
        // Take some of peer 1's routes out, then let selection free them.
        for (uint32_t n = 0; n < 3 && !prefixes.empty(); ++n) {
            const size_t at = random() % prefixes.size();
            bgpRibNodeWithdraw(prefixes[at].first, static_cast<uint8_t>(prefixes[at].second), peer1_->index);
            prefixes.erase(prefixes.begin() + static_cast<std::ptrdiff_t>(at));
        }
        SelectAll();
        Check(bgpRib_g.root, nullptr);
        if (slot != nullptr) {
            ASSERT_TRUE(InTree(slot)) << "the slot is off the tree";
        }
    }
    EXPECT_GT(steps, 0u);
    SelectAll();
    for (const bgpRibNodeT *node = bgpRibNodeGetNext(nullptr); node != nullptr; node = bgpRibNodeGetNext(node)) {
        for (const bgpRibRouteT *route = node->routes; route != nullptr; route = route->next) {
            EXPECT_EQ(route->peerIndex, peer1_->index);
            EXPECT_EQ(route->flags & BGP_RIB_ROUTE_WITHDRAWN, 0);
        }
    }
    EXPECT_EQ(peer2_->routesLearned, 0u);
    EXPECT_EQ(bgpRib_g.paths, peer1_->routesLearned);
    EXPECT_EQ(bgpRib_g.withdrawnPaths, 0u);
}

// A walk over children whose function removes the node it is given (and
// so the position in the slot) still visits every node once.
TEST_F(bgpRibTest, WalkChildrenSurvivesRemovalByItsFunction)
{
    const std::vector<prefixT> prefixes = {
        {ipgAddr(10, 0, 0, 0), 8}, {ipgAddr(10, 0, 0, 0), 16}, {ipgAddr(10, 1, 0, 0), 16},
        {ipgAddr(10, 1, 2, 0), 24}, {ipgAddr(10, 200, 0, 0), 16}, {ipgAddr(11, 0, 0, 0), 8}};
    for (const auto &[address, length] : prefixes)
        Add(address, static_cast<uint8_t>(length), 1, Attributes());
    SelectAll();
    static std::vector<prefixT> visited;
    visited.clear();
    auto removeIt = [](bgpRibNodeT *node, uintptr_t, uintptr_t, uint32_t *) -> uint32_t {
        visited.emplace_back(node->address, node->length);
        bgpRibRouteWithdrawWork(node->routes);
        bgpRibTestSelectAll();
        return 1;
    };
    bgpRibNodeT *start = bgpRibNodeFind(NET_10_f, 8);
    EXPECT_EQ(bgpRibNodeWalkChildren(start, BGP_RIB_WALK_AGGREGATE, removeIt, 0, 0), 5u);
    EXPECT_EQ(visited, std::vector<prefixT>(prefixes.begin(), prefixes.end() - 1));
    EXPECT_EQ(bgpRibWalkSlots_g[BGP_RIB_WALK_AGGREGATE], nullptr);
    EXPECT_EQ(WalkOrder(), (std::vector<prefixT>{{ipgAddr(11, 0, 0, 0), 8}}));
}

TEST_F(bgpRibTest, DeleteAllFromPeerProcess)
{
    for (uint32_t i = 0; i < 20; ++i) {
        Add(ipgAddr(198, 18, static_cast<uint8_t>(i), 0), 24, 1, Attributes());
        if (i % 2 == 0)
            Add(ipgAddr(198, 18, static_cast<uint8_t>(i), 0), 24, 2, Attributes());
    }
    SelectAll();
    bgpRibDeleteAllRoutesAdd(peer1_->index);
    bgpRibDeleteAllRoutesAdd(peer2_->index);
    bgpProcessMetricSet(0);
    for (uint32_t pass = 0; pass < 200 && (bgpProcessRunnable_g & (1u << BGP_PROC_DELETE_ALL_FROM_PEER)) != 0;
         ++pass)
        bgpProcessService(SpentPassStart());
    EXPECT_EQ(bgpDeleteAllQueue_g.next, &bgpDeleteAllQueue_g);
    EXPECT_EQ(bgpRib_g.paths, 0u);
    EXPECT_EQ(bgpRib_g.withdrawnPaths, 30u);
    SelectAll();
    EXPECT_EQ(bgpRib_g.root, nullptr);
    EXPECT_EQ(bgpRibErrors_g.walkPointerNull, 0u);
}

TEST_F(bgpRibTest, ShowBgpCountsTheRoutes)
{
    Add(NET_10_f, 8, 1, Attributes());
    Add(NET_10_f, 8, 2, Attributes(200));
    Add(NET_10_1_f, 16, 1, Attributes());
    SelectAll();
    const std::string text = cmdDriverRun("show bgp").text(16);
    EXPECT_NE(text.find("  Number of routes ............ 3\r\n"), std::string::npos) << text;
}

// With the trace on, the RIB's lines are indented by the trace depth alone.
TEST_F(bgpRibTest, TraceLinesOfTheRib)
{
    cmdDriverCollect();
    bgpTraceOn(16);
    Add(NET_10_f, 8, 1, Attributes());
    SelectAll();
    bgpRibDeleteAllRoutesAdd(peer1_->index);
    bgpTraceOff();
    const std::string text = cmdDriverCollect().text(16);
    EXPECT_NE(text.find("bgpRibNodeAddFunc: addr: 10.0.0.0/8 "), std::string::npos) << text;
    EXPECT_NE(text.find("bgpRibDeleteAllRoutesAdd: peerId "), std::string::npos) << text;
    EXPECT_EQ(bgpGlobal_g.traceDepth, 0u);
    SelectAll();
}

// 100,000 prefixes sharing one record in and out, in waves of 25,000 (what
// the test pool holds with every node's copies), each in one order and out
// in another, leave nothing behind.
// OSPF and the IPv4 core ask a route-map entry of a BGP route through the
// prefix's selected route in the RIB.
TEST_F(bgpRibTest, RouteMapEntryTestReadsTheSelectedRoute)
{
    ipRouteMapEntryT igp{};
    igp.entryNumber = 1;
    igp.clausePresence = IP_ROUTE_MAP_HAS_MATCH;
    igp.clauseFlags = IP_RMAP_F_MATCH | IP_RMAP_M_ORIGIN;
    igp.matchOrigin = 0;
    ipRouteMapEntryT incomplete = igp;
    incomplete.matchOrigin = 2;
    ipRouteT route{};
    route.dest = ipgAddr(198, 18, 41, 0);
    route.mask = 0xFFFFFF00;
    route.protocol = IP_PROTO_BGP;
    Add(route.dest, 24, 1, Attributes());
    // Not selected yet: every entry matches.
    EXPECT_EQ(bgpFiltRouteMapRouteEntryFilterForRoute(&incomplete, &route), 1u);
    SelectAll();
    EXPECT_EQ(bgpFiltRouteMapRouteEntryFilterForRoute(&igp, &route), 1u);
    EXPECT_EQ(bgpFiltRouteMapRouteEntryFilterForRoute(&incomplete, &route), 0u);
}

TEST_F(bgpRibTest, HundredThousandPrefixesInAndOut)
{
    const bgpRibUsageT before = bgpRibUsage();
    constexpr uint32_t COUNT = 100000;
    constexpr uint32_t WAVE = 25000;
    auto address = [](uint32_t i, uint32_t stride) { return ipgAddr(20, 0, 0, 0) + (i * stride % COUNT) * 256; };
    for (uint32_t wave = 0; wave < COUNT / WAVE; ++wave) {
        for (uint32_t i = wave * WAVE; i < (wave + 1) * WAVE; ++i)
            Add(address(i, 7919), 24, 1, Attributes());
        EXPECT_EQ(bgpRib_g.paths, WAVE);
        EXPECT_EQ(bgpDbPathAttribCount(), 1u);
        SelectAll();
        for (uint32_t i = (wave + 1) * WAVE; i-- > wave * WAVE;)
            bgpRibNodeWithdraw(address(i, 7919), 24, peer1_->index);
        SelectAll();
        ASSERT_EQ(bgpRib_g.root, nullptr);
    }
    EXPECT_EQ(bgpRib_g.paths + bgpRib_g.withdrawnPaths + bgpRib_g.totalNodes + bgpRib_g.splitNodes, 0u);
    EXPECT_EQ(bgpRibUsage(), before);
}

}  // namespace
