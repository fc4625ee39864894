#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "utlprint.h"
#include "utltree_fixture.h"
#include "utltreeint.h"

namespace {

constexpr uint32_t NO_STOP = 0xFFFFFFFF;
constexpr utlPrintHandleT DUMP_HANDLE = 21;

// An IPv4 route: an item of a tree with 4-byte keys.
struct Route {
    utlQueueT links{nullptr, nullptr};
    std::array<uint8_t, 4> key{};
    uint32_t length = 0;
    treeEngineNodeT *node = nullptr;
};

Route MakeRoute(uint32_t address, uint32_t length)
{
    Route route;
    route.key = {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                 static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
    route.length = length;
    return route;
}

std::array<uint8_t, 4> Key(uint32_t address)
{
    return MakeRoute(address, 32).key;
}

const uint8_t *RouteKey(treeEngineNodeT *node)
{
    return reinterpret_cast<Route *>(node->items.next)->key.data();
}

// Collects the prefix lengths of the nodes a walk calls; returns the
// argument's stop value on the call numbered stopAt (0: never).
struct Visits {
    std::vector<uint32_t> lengths;
    uint32_t stopAt = 0;
};

uint32_t Visit(treeEngineNodeT *node, uintptr_t argument)
{
    auto *visits = reinterpret_cast<Visits *>(argument);
    visits->lengths.push_back(node->prefixLength);
    return visits->lengths.size() == visits->stopAt ? 1 : 0;
}

class TreeEngineTest : public UtlTreeModuleTest {
protected:
    void SetUp() override
    {
        UtlTreeModuleTest::SetUp();
        const treeEngineDescT desc = {1, 2, 4, RouteKey, Visit, Visit};
        ASSERT_EQ(treeEngineCreate(&desc, &tree_), TREE_ENGINE_OK);
    }
    void TearDown() override
    {
        for (Route &route : routes_)
            Remove(route);
        EXPECT_EQ(treeEngineDestroy(tree_), TREE_ENGINE_OK);
        UtlTreeModuleTest::TearDown();
    }
    uint32_t Add(Route &route)
    {
        treeEngineNodeT *node = nullptr;
        treeEngineNodeT *nodeAlso = nullptr;
        const uint32_t result = treeEngineAdd(tree_, route.key.data(), route.length, &node, &nodeAlso);
        if (result == TREE_ENGINE_OK) {
            EXPECT_EQ(node, nodeAlso);
            utlQueueAppend(&node->items, &route.links);
            route.node = node;
        }
        return result;
    }
    void Remove(Route &route)
    {
        if (route.node == nullptr)
            return;
        utlQueueRemove(&route.links);
        EXPECT_EQ(treeEngineDelete(tree_, route.node), TREE_ENGINE_OK);
        route.node = nullptr;
    }
    treeEngineTreeT *Tree() const { return treeEngineGet(tree_); }
    uint32_t NodeCount() const { return Tree()->nodeCount; }

    // Parent links, growing prefix lengths, glue nodes with two children,
    // keys agreeing with their ancestors, and the node count.
    void CheckInvariants() const
    {
        uint32_t nodes = 0;
        if (Tree()->root != nullptr) {
            EXPECT_EQ(Tree()->root->parent, nullptr);
            CheckSubtree(Tree()->root, &nodes);
        }
        EXPECT_EQ(nodes, NodeCount());
    }
    void CheckSubtree(treeEngineNodeT *node, uint32_t *nodes) const
    {
        ++*nodes;
        const bool items = node->items.next != &node->items;
        if (!items) {
            EXPECT_TRUE(node->zero != nullptr && node->one != nullptr) << "glue node /" << node->prefixLength;
        }
        for (treeEngineNodeT *child : {node->zero, node->one}) {
            if (child == nullptr)
                continue;
            EXPECT_EQ(child->parent, node);
            EXPECT_GT(child->prefixLength, node->prefixLength);
            const bool one = child == node->one;
            for (utlQueueT *link = child->items.next; link != &child->items; link = link->next) {
                const uint8_t *key = reinterpret_cast<Route *>(link)->key.data();
                EXPECT_EQ((key[node->byteIndex] & node->bitMask) != 0, one);
            }
            CheckSubtree(child, nodes);
        }
    }

    void RandomRound(uint32_t seed)
    {
        std::mt19937 random(seed);
        std::vector<Route *> routes;
        for (int i = 0; i < 400; i++) {
            const uint32_t length = random() % 33;
            const uint32_t mask = length == 0 ? 0 : ~0u << (32 - length);
            // Few distinct top bytes, so prefixes nest and share paths.
            const uint32_t address = ((random() & 0x0700ffff) | 0x0a000000 | (random() & 0x00ff0000)) & mask;
            routes.push_back(&NewRoute(address, length));
        }
        std::map<std::pair<uint32_t, uint32_t>, treeEngineNodeT *> nodes;
        for (Route *added : routes) {
            Route &route = *added;
            ASSERT_EQ(Add(route), TREE_ENGINE_OK);
            const uint32_t address = static_cast<uint32_t>(route.key[0]) << 24 | route.key[1] << 16 |
                                     route.key[2] << 8 | route.key[3];
            auto [at, fresh] = nodes.emplace(std::make_pair(address, route.length), route.node);
            if (!fresh) {
                EXPECT_EQ(at->second, route.node);
            }
        }
        CheckInvariants();

        for (const auto &[prefix, node] : nodes) {
            const auto key = Key(prefix.first);
            treeEngineNodeT *found = nullptr;
            treeEngineNodeT *foundAlso = nullptr;
            ASSERT_EQ(treeEngineFind(tree_, key.data(), prefix.second, &found, &foundAlso), TREE_ENGINE_OK);
            EXPECT_EQ(found, node);
        }
        for (int i = 0; i < 500; i++) {
            const uint32_t address = (random() & 0x07ffffff) | 0x0a000000;
            std::vector<uint32_t> expected;
            for (const auto &[prefix, node] : nodes) {
                const uint32_t mask = prefix.second == 0 ? 0 : ~0u << (32 - prefix.second);
                if ((address & mask) == prefix.first)
                    expected.push_back(prefix.second);
            }
            std::sort(expected.rbegin(), expected.rend());
            Visits visits;
            const auto key = Key(address);
            ASSERT_EQ(treeEngineMatch(tree_, key.data(), Visit, reinterpret_cast<uintptr_t>(&visits), NO_STOP),
                      TREE_ENGINE_OK);
            EXPECT_EQ(visits.lengths, expected) << std::hex << address;
        }

        std::shuffle(routes.begin(), routes.end(), random);
        for (size_t i = 0; i < routes.size(); i++) {
            Remove(*routes[i]);
            if (i % 50 == 0)
                CheckInvariants();
        }
        EXPECT_EQ(Tree()->root, nullptr);
        EXPECT_EQ(NodeCount(), 0u);
    }

    // A route that lives until the end of the test (and is removed then).
    Route &NewRoute(uint32_t address, uint32_t length)
    {
        routes_.push_back(MakeRoute(address, length));
        return routes_.back();
    }

    uint32_t tree_ = 0;
    std::deque<Route> routes_;
};

TEST_F(TreeEngineTest, SiblingsMeetUnderAGlueNodeThatGoesWithTheLastMemberUnderIt)
{
    Route &ten = NewRoute(0x0a000000, 8);
    Route &eleven = NewRoute(0x0b000000, 8);
    ASSERT_EQ(Add(ten), TREE_ENGINE_OK);
    ASSERT_EQ(Add(eleven), TREE_ENGINE_OK);

    EXPECT_EQ(NodeCount(), 3u);
    treeEngineNodeT *glue = Tree()->root;
    EXPECT_EQ(glue->prefixLength, 7);
    EXPECT_EQ(glue->zero, ten.node);
    EXPECT_EQ(glue->one, eleven.node);
    CheckInvariants();

    Remove(eleven);
    EXPECT_EQ(NodeCount(), 1u);
    EXPECT_EQ(Tree()->root, ten.node);
    EXPECT_EQ(ten.node->parent, nullptr);
    CheckInvariants();
}

TEST_F(TreeEngineTest, LongerPrefixHangsUnderShorterInEitherOrder)
{
    Route &shortFirst = NewRoute(0x0a000000, 8);
    Route &longSecond = NewRoute(0x0a800000, 9);
    ASSERT_EQ(Add(shortFirst), TREE_ENGINE_OK);
    ASSERT_EQ(Add(longSecond), TREE_ENGINE_OK);
    EXPECT_EQ(longSecond.node->parent, shortFirst.node);
    EXPECT_EQ(shortFirst.node->one, longSecond.node);
    EXPECT_EQ(NodeCount(), 2u);

    // A shorter prefix added later takes the longer one's place above it.
    Route &shortLater = NewRoute(0x14000000, 6);
    Route &longEarlier = NewRoute(0x14010000, 16);
    ASSERT_EQ(Add(longEarlier), TREE_ENGINE_OK);
    ASSERT_EQ(Add(shortLater), TREE_ENGINE_OK);
    EXPECT_EQ(longEarlier.node->parent, shortLater.node);
    CheckInvariants();
}

TEST_F(TreeEngineTest, SamePrefixTwiceGivesTheSameNode)
{
    Route &first = NewRoute(0x0a010000, 16);
    Route &second = NewRoute(0x0a010000, 16);
    ASSERT_EQ(Add(first), TREE_ENGINE_OK);
    ASSERT_EQ(Add(second), TREE_ENGINE_OK);
    EXPECT_EQ(first.node, second.node);
    EXPECT_EQ(NodeCount(), 1u);

    // The node stays while one of its items is left.
    Remove(first);
    EXPECT_EQ(NodeCount(), 1u);
    treeEngineNodeT *node = nullptr;
    treeEngineNodeT *nodeAlso = nullptr;
    EXPECT_EQ(treeEngineFind(tree_, second.key.data(), 16, &node, &nodeAlso), TREE_ENGINE_OK);
    EXPECT_EQ(node, second.node);
}

TEST_F(TreeEngineTest, MatchCallsLongestPrefixFirstAndStopsOnTheStopValue)
{
    Route &eight = NewRoute(0x0a000000, 8);
    Route &sixteen = NewRoute(0x0a010000, 16);
    ASSERT_EQ(Add(eight), TREE_ENGINE_OK);
    ASSERT_EQ(Add(sixteen), TREE_ENGINE_OK);
    const auto address = Key(0x0a010203);

    Visits all;
    EXPECT_EQ(treeEngineMatch(tree_, address.data(), nullptr, reinterpret_cast<uintptr_t>(&all), NO_STOP),
              TREE_ENGINE_OK);
    EXPECT_EQ(all.lengths, (std::vector<uint32_t>{16, 8}));

    Visits first;
    first.stopAt = 1;
    EXPECT_EQ(treeEngineMatch(tree_, address.data(), Visit, reinterpret_cast<uintptr_t>(&first), 1), TREE_ENGINE_OK);
    EXPECT_EQ(first.lengths, (std::vector<uint32_t>{16}));

    // The path to 10.2.3.4 passes the /16 node, whose key does not cover it.
    Visits other;
    const auto elsewhere = Key(0x0a020304);
    EXPECT_EQ(treeEngineMatch(tree_, elsewhere.data(), Visit, reinterpret_cast<uintptr_t>(&other), NO_STOP),
              TREE_ENGINE_OK);
    EXPECT_EQ(other.lengths, (std::vector<uint32_t>{8}));

    Visits none;
    const auto outside = Key(0x0b000001);
    EXPECT_EQ(treeEngineMatch(tree_, outside.data(), Visit, reinterpret_cast<uintptr_t>(&none), NO_STOP),
              TREE_ENGINE_OK);
    EXPECT_TRUE(none.lengths.empty());
}

TEST_F(TreeEngineTest, FindResults)
{
    Route &ten = NewRoute(0x0a000000, 8);
    Route &eleven = NewRoute(0x0b000000, 8);
    Route &sixteen = NewRoute(0x0a010000, 16);
    ASSERT_EQ(Add(ten), TREE_ENGINE_OK);
    ASSERT_EQ(Add(eleven), TREE_ENGINE_OK);
    ASSERT_EQ(Add(sixteen), TREE_ENGINE_OK);
    struct {
        uint32_t tree;
        uint32_t address;
        uint32_t length;
        uint32_t result;
    } const cases[] = {
        {tree_, 0x0a000000, 8, TREE_ENGINE_OK},
        {tree_, 0x0a010000, 16, TREE_ENGINE_OK},
        {tree_, 0x0a000000, 7, TREE_ENGINE_NOT_FOUND},      // only the glue node has length 7
        {tree_, 0x0a010000, 12, TREE_ENGINE_NOT_FOUND},
        {tree_, 0x0a020000, 16, TREE_ENGINE_KEY_DIFFERS},   // the path leads to 10.1.0.0/16
        {tree_, 0x0a000000, 33, TREE_ENGINE_BAD_ARGUMENT},
        {0, 0x0a000000, 8, TREE_ENGINE_NO_TREE},
        {TREE_ENGINE_TREES_MAX + 1, 0x0a000000, 8, TREE_ENGINE_NO_TREE},
    };
    for (const auto &c : cases) {
        const auto key = Key(c.address);
        treeEngineNodeT *node = nullptr;
        treeEngineNodeT *nodeAlso = nullptr;
        EXPECT_EQ(treeEngineFind(c.tree, key.data(), c.length, &node, &nodeAlso), c.result)
            << std::hex << c.address << "/" << std::dec << c.length;
    }
    treeEngineNodeT *node = nullptr;
    EXPECT_EQ(treeEngineFind(tree_, nullptr, 8, &node, &node), TREE_ENGINE_BAD_ARGUMENT);
}

TEST_F(TreeEngineTest, AddRefusesBadArgumentsAndALowPool)
{
    Route &route = NewRoute(0x0a000000, 8);
    treeEngineNodeT *node = nullptr;
    treeEngineNodeT *nodeAlso = nullptr;
    EXPECT_EQ(treeEngineAdd(tree_, route.key.data(), 33, &node, &nodeAlso), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineAdd(tree_, nullptr, 8, &node, &nodeAlso), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineAdd(tree_, route.key.data(), 8, nullptr, &nodeAlso), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineAdd(TREE_ENGINE_TREES_MAX, route.key.data(), 8, &node, &nodeAlso), TREE_ENGINE_NO_TREE);

    PoolDrain();
    EXPECT_EQ(treeEngineAdd(tree_, route.key.data(), 8, &node, &nodeAlso), TREE_ENGINE_NO_ROOM);
    EXPECT_EQ(NodeCount(), 0u);
    PoolRefill();
    EXPECT_EQ(Add(route), TREE_ENGINE_OK);
}

TEST_F(TreeEngineTest, TraverseVisitsEveryNodeInPreOrderAndStops)
{
    EXPECT_EQ(treeEngineTraverse(tree_, nullptr, 0, NO_STOP), TREE_ENGINE_NOT_FOUND);
    for (auto [address, length] :
         {std::pair{0x0a000000u, 8u}, {0x0b000000u, 8u}, {0x0a010000u, 16u}, {0x0a800000u, 9u}})
        ASSERT_EQ(Add(NewRoute(address, length)), TREE_ENGINE_OK);

    // glue /7, then 10/8 with its zero side (10.1/16) before its one side (10.128/9), then 11/8.
    Visits all;
    EXPECT_EQ(treeEngineTraverse(tree_, nullptr, reinterpret_cast<uintptr_t>(&all), NO_STOP), TREE_ENGINE_OK);
    EXPECT_EQ(all.lengths, (std::vector<uint32_t>{7, 8, 16, 9, 8}));

    Visits some;
    some.stopAt = 3;
    EXPECT_EQ(treeEngineTraverse(tree_, Visit, reinterpret_cast<uintptr_t>(&some), 1), TREE_ENGINE_OK);
    EXPECT_EQ(some.lengths.size(), 3u);

    const treeEngineDescT bare = {1, 3, 4, RouteKey, nullptr, nullptr};
    uint32_t bareTree = 0;
    ASSERT_EQ(treeEngineCreate(&bare, &bareTree), TREE_ENGINE_OK);
    treeEngineNodeT *node = nullptr;
    const auto key = Key(0x0a000000);
    ASSERT_EQ(treeEngineAdd(bareTree, key.data(), 8, &node, &node), TREE_ENGINE_OK);
    EXPECT_EQ(treeEngineTraverse(bareTree, nullptr, 0, NO_STOP), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineMatch(bareTree, key.data(), nullptr, 0, NO_STOP), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineDelete(bareTree, node), TREE_ENGINE_OK);
    EXPECT_EQ(treeEngineDestroy(bareTree), TREE_ENGINE_OK);
}

// The traverse callback of the deletion test: empties and deletes each node.
struct Deleter {
    uint32_t tree;
    uint32_t withItems = 0;
    uint32_t calls = 0;
};

uint32_t DeleteVisited(treeEngineNodeT *node, uintptr_t argument)
{
    auto *deleter = reinterpret_cast<Deleter *>(argument);
    deleter->calls++;
    if (node->items.next != &node->items)
        deleter->withItems++;
    while (node->items.next != &node->items) {
        auto *route = reinterpret_cast<Route *>(node->items.next);
        utlQueueRemove(&route->links);
        route->node = nullptr;
    }
    EXPECT_EQ(treeEngineDelete(deleter->tree, node), TREE_ENGINE_OK);
    return 0;
}

TEST_F(TreeEngineTest, TraverseWhoseCallbackDeletesItsNodeStillVisitsEveryPrefixOnce)
{
    const std::pair<uint32_t, uint32_t> prefixes[] = {{0x0a000000, 8},  {0x0a010000, 16}, {0x0a800000, 9},
                                                      {0x0b000000, 8},  {0x0a010200, 24}, {0xc0a80000, 16},
                                                      {0xc0a80100, 24}, {0x00000000, 0}};
    for (auto [address, length] : prefixes)
        ASSERT_EQ(Add(NewRoute(address, length)), TREE_ENGINE_OK);

    Deleter deleter{tree_};
    EXPECT_EQ(treeEngineTraverse(tree_, DeleteVisited, reinterpret_cast<uintptr_t>(&deleter), NO_STOP),
              TREE_ENGINE_OK);
    EXPECT_EQ(deleter.withItems, std::size(prefixes));
    EXPECT_EQ(Tree()->root, nullptr);
    EXPECT_EQ(NodeCount(), 0u);
}

// Prints the first route of a node by its prefix length.
uint32_t DumpRoute(treeEngineNodeT *node, uintptr_t, utlPrintHandleT handle)
{
    utlPrint(handle, "[%u]", static_cast<uint32_t>(node->prefixLength));
    return 0;
}

TEST_F(TreeEngineTest, DumpDrawsTheTreeSideways)
{
    EXPECT_EQ(treeEngineNodeDump(tree_, DumpRoute, 0, NO_STOP, DUMP_HANDLE), TREE_ENGINE_OK);
    const std::string header = "\r\n\r\nRadix tree    treeIndex=" + std::to_string(tree_) +
                               "   module=1   submodule=2   inodes: ";
    EXPECT_EQ(utlPrintCaptureTake(DUMP_HANDLE), header + "0\r\n\r\n (empty)\r\n\r\n");

    Route &ten = NewRoute(0x0a000000, 8);
    Route &eleven = NewRoute(0x0b000000, 8);
    Route &sixteen = NewRoute(0x0a010000, 16);
    Route &nine = NewRoute(0x0a800000, 9);
    for (Route *route : {&ten, &eleven, &sixteen, &nine})
        ASSERT_EQ(Add(*route), TREE_ENGINE_OK);
    // One side above, zero side below; the bar joins 10/8 to the glue node
    // across the line of 10.128/9.
    EXPECT_EQ(treeEngineNodeDump(tree_, DumpRoute, 0, NO_STOP, DUMP_HANDLE), TREE_ENGINE_OK);
    EXPECT_EQ(utlPrintCaptureTake(DUMP_HANDLE), header + "5\r\n\r\n"
                                                         "008\t   +-008+-->[8]\r\n"
                                                         "007\t+-007+-->[7]\r\n"
                                                         "009\t   |  +-009+-->[9]\r\n"
                                                         "008\t   +-008+-->[8]\r\n"
                                                         "016\t      +-016+-->[16]\r\n"
                                                         "\r\n");
    // A stop value from the dump callback ends the drawing after that line.
    EXPECT_EQ(treeEngineNodeDump(tree_, DumpRoute, 0, 0, DUMP_HANDLE), TREE_ENGINE_OK);
    EXPECT_EQ(utlPrintCaptureTake(DUMP_HANDLE), header + "5\r\n\r\n"
                                                         "008\t   +-008+-->[8]\r\n"
                                                         "\r\n");
    EXPECT_EQ(treeEngineNodeDump(tree_, nullptr, 0, NO_STOP, DUMP_HANDLE), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineNodeDump(0, DumpRoute, 0, NO_STOP, DUMP_HANDLE), TREE_ENGINE_NO_TREE);
}

TEST_F(TreeEngineTest, BitCountTurnsMasksIntoLengths)
{
    const uint8_t mask[] = {0xff, 0xff, 0xf0, 0x00};
    uint32_t count = 0;
    EXPECT_EQ(treeEngineBitCount(mask, sizeof(mask), &count), TREE_ENGINE_OK);
    EXPECT_EQ(count, 20u);
    EXPECT_EQ(treeEngineBitCount(nullptr, 4, &count), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineBitCount(mask, 4, nullptr), TREE_ENGINE_BAD_ARGUMENT);
}

// Random prefixes against a plain model: every prefix is found, every
// look-up matches the covering prefixes longest first, and the tree stays
// sound while the prefixes go again in another order.
TEST_F(TreeEngineTest, AgreesWithAPlainModelOverRandomPrefixes)
{
    for (uint32_t seed : {20240611u, 7u, 99991u}) {
        SCOPED_TRACE(seed);
        RandomRound(seed);
    }
}

class TreeEngineTableTest : public UtlTreeModuleTest {};

TEST_F(TreeEngineTableTest, CreateChecksInOrderAndFindsRegisteredTrees)
{
    treeEngineDescT desc = {40, 1, 16, RouteKey, nullptr, nullptr};
    uint32_t index = 0;
    uint32_t again = 0;
    ASSERT_EQ(treeEngineCreate(&desc, &index), TREE_ENGINE_OK);
    EXPECT_EQ(treeEngineCreate(&desc, &again), TREE_ENGINE_OK);
    EXPECT_EQ(again, index);

    treeEngineDescT noKey = {40, 2, 4, nullptr, nullptr, nullptr};
    treeEngineDescT tooLong = {40, 2, 17, RouteKey, nullptr, nullptr};
    treeEngineDescT noLength = {40, 2, 0, RouteKey, nullptr, nullptr};
    uint32_t unused = 0;
    EXPECT_EQ(treeEngineCreate(&noKey, &unused), TREE_ENGINE_NO_GET_KEY);
    EXPECT_EQ(treeEngineCreate(&tooLong, &unused), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineCreate(&noLength, &unused), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineCreate(nullptr, &unused), TREE_ENGINE_BAD_ARGUMENT);
    EXPECT_EQ(treeEngineCreate(&desc, nullptr), TREE_ENGINE_BAD_ARGUMENT);

    // A low pool refuses new trees, not the look-up of a registered one.
    PoolDrain();
    treeEngineDescT fresh = {40, 3, 4, RouteKey, nullptr, nullptr};
    EXPECT_EQ(treeEngineCreate(&fresh, &unused), TREE_ENGINE_NO_ROOM);
    EXPECT_EQ(treeEngineCreate(&desc, &again), TREE_ENGINE_OK);
    EXPECT_EQ(again, index);
    PoolRefill();

    EXPECT_EQ(treeEngineDestroy(index), TREE_ENGINE_OK);
    EXPECT_EQ(treeEngineDestroy(index), TREE_ENGINE_NO_TREE);
    EXPECT_EQ(treeEngineDestroy(0), TREE_ENGINE_NO_TREE);
    EXPECT_EQ(treeEngineDestroy(200), TREE_ENGINE_NO_TREE);
}

TEST_F(TreeEngineTableTest, DestroyReleasesTheSlotOfAFullTable)
{
    std::vector<uint32_t> indexes;
    for (uint32_t submodule = 0;; submodule++) {
        const treeEngineDescT desc = {41, submodule, 4, RouteKey, nullptr, nullptr};
        uint32_t index = 0;
        const uint32_t result = treeEngineCreate(&desc, &index);
        if (result != TREE_ENGINE_OK) {
            EXPECT_EQ(result, TREE_ENGINE_NO_ROOM);
            break;
        }
        indexes.push_back(index);
        ASSERT_LE(indexes.size(), TREE_ENGINE_TREES_MAX);
    }
    EXPECT_EQ(indexes.size(), TREE_ENGINE_TREES_MAX);

    // A tree with nodes is kept; an empty one gives its slot to the next tree.
    const uint32_t victim = indexes[5];
    const auto key = Key(0x0a000000);
    treeEngineNodeT *node = nullptr;
    ASSERT_EQ(treeEngineAdd(victim, key.data(), 8, &node, &node), TREE_ENGINE_OK);
    EXPECT_EQ(treeEngineDestroy(victim), TREE_ENGINE_NOT_EMPTY);
    EXPECT_EQ(treeEngineDelete(victim, node), TREE_ENGINE_OK);
    EXPECT_EQ(treeEngineDestroy(victim), TREE_ENGINE_OK);

    const treeEngineDescT late = {42, 0, 4, RouteKey, nullptr, nullptr};
    uint32_t index = 0;
    EXPECT_EQ(treeEngineCreate(&late, &index), TREE_ENGINE_OK);
    EXPECT_EQ(index, victim);
    indexes[5] = index;
    for (uint32_t each : indexes)
        EXPECT_EQ(treeEngineDestroy(each), TREE_ENGINE_OK);
}

TEST_F(TreeEngineTableTest, SelfTestPassesEveryStepAndLeavesNothingBehind)
{
    constexpr utlPrintHandleT handle = 22;
    treeEngineSelfTest(handle);
    const std::string out = utlPrintCaptureTake(handle);
    const std::string start = "Tree Engine Utility Test - Start\r\n\r\n";
    const std::string end = "Tree Engine Utility Test - End\r\n\r\n";
    ASSERT_GE(out.size(), start.size() + end.size());
    EXPECT_EQ(out.substr(0, start.size()), start);
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    size_t results = 0;
    for (size_t at = out.find("OK:"); at != std::string::npos; at = out.find("OK:", at + 1))
        results++;
    EXPECT_EQ(results, 22u);
    EXPECT_NE(out.find("Match key=0a010203:00000000:00000000:00000000\r\n===\r\n"), std::string::npos);
    EXPECT_NE(out.find("Traverse key="), std::string::npos);
    for (uint32_t index = 1; index <= TREE_ENGINE_TREES_MAX; index++)
        EXPECT_EQ(treeEngineGet(index), nullptr) << index;
}

}  // namespace
