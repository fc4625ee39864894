// The RIB's displays: the route table listing (heading, route lines, the
// best route flagged, a withdrawn route, the legend), its selections by
// prefix, AS-path expression, community and peer, a listing that goes on
// when the main loop deletes routes during its turns, the RIB counters, the
// next-hop list and the best-route lookup of the MIB.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "bgp_rib_unit.h"
#include "bgpcmdshow.h"
#include "cmd_driver.h"
#include "ipgrmaplist.h"
#include "ipgroute.h"
#include "mono.h"
#include "utllist.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t NO_CODE = 0xFFFFFFFF;
constexpr uint32_t MASK_16 = 0xFFFF0000;
constexpr uint32_t COMMUNITY_65002_10 = 65002u * 65536u + 10u;

std::string Collected() { return cmdDriverCollect().text(CONSOLE); }

std::string Spaces(size_t n) { return std::string(n, ' '); }

// A route's first line up to the next-hop column: flags, prefix, padding.
std::string Head(const std::string &flags, const std::string &prefix)
{
    std::string head = flags + " " + prefix;
    return head + Spaces(24 - head.size());
}

// The flags and prefix of every route line of a listing, in order.
std::vector<std::string> Listed(const std::string &text)
{
    static const std::regex routeLine("^(.{3} [0-9.]+/[0-9]+) *");
    std::vector<std::string> listed;
    for (const std::string &line : ipgLinesOf(text)) {
        std::smatch match;
        if (std::regex_search(line, match, routeLine))
            listed.push_back(match[1]);
    }
    return listed;
}

bool Has(const std::string &text, const std::string &piece) { return text.find(piece) != std::string::npos; }

class bgpRibShowTest : public bgpRibUnitTest {
protected:
    void SetUp() override
    {
        bgpRibUnitTest::SetUp();
        // The peers' next hop is on an attached network.
        ASSERT_NE(VlanNetwork(1, ipgAddr(198, 18, 1, 1), 0xFFFFFF00), nullptr);
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        bgpRibShowTurnSet(nullptr);
        bgpRibUnitTest::TearDown();
    }

    static bgpPathAttribT *Path(std::initializer_list<uint16_t> numbers, uint32_t localPref = 100)
    {
        bgpPathAttribT *set = Attributes(localPref);
        bgpDbAsSegListPut(set->asPathList);
        set->asPathList = bgpDbAsSegListGet();
        if (numbers.size() != 0)
            utlListAddTail(set->asPathList->segments,
                           reinterpret_cast<uintptr_t>(bgpRibTestSegment(BGP_AS_SEQUENCE, numbers)));
        return set;
    }

    // 10.0/8 from peers 1 and 2 (2 best, with community 65002:10), 10.1/16
    // from peer 3 (path 65003, MED 5, EGP), 10.2/16 from internal peer 4
    // (originator and cluster list) and 10.3/16 of the router.
    void Load()
    {
        Add(ipgAddr(10, 0, 0, 0), 8, 1, Path({65002}));
        bgpPathAttribT *second = Path({65002}, 200);
        second->communityList = bgpDbCommunityListGet();
        bgpDbCommunityAdd(second->communityList, COMMUNITY_65002_10);
        Add(ipgAddr(10, 0, 0, 0), 8, 2, second);
        bgpPathAttribT *third = Path({65003});
        third->flags |= BGP_ATTR_FLAG_MED;
        third->med = 5;
        third->origin = 1;
        Add(ipgAddr(10, 1, 0, 0), 16, 3, third);
        bgpPathAttribT *fourth = Path({});
        fourth->originatorId = ipgAddr(198, 18, 0, 99);
        fourth->originatorPresent = 1;
        fourth->clusterList = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAddTail(fourth->clusterList, ipgAddr(198, 18, 0, 7));
        utlListAddTail(fourth->clusterList, ipgAddr(198, 18, 0, 8));
        Add(ipgAddr(10, 2, 0, 0), 16, 4, fourth);
        ipLogIntT *logInt = VlanNetwork(2, ipgAddr(198, 18, 2, 1), 0xFFFFFF00);
        ipRouteT *ipRoute = Route(ipgAddr(10, 3, 0, 0), MASK_16, ipgAddr(198, 18, 2, 9), logInt, IP_PROTO_STATIC);
        ASSERT_NE(ipRoute, nullptr);
        ASSERT_NE(bgpRibRouteAdd(ipgAddr(10, 3, 0, 0), 16, Path({}), BGP_RIB_PEER_LOCAL, ipRoute), nullptr);
        SelectAll();
        cmdDriverDiscard();
    }

    static std::string Show(uint32_t address = 0, uint32_t mask = 0, uint32_t code = NO_CODE, uint32_t number = 0,
                            const uint32_t *regExp = nullptr, uint32_t peerIndex = BGP_SHOW_PEER_ANY)
    {
        bgpRibShowRoutes(CONSOLE, address, mask, code, number, regExp, peerIndex);
        return Collected();
    }
};

TEST_F(bgpRibShowTest, EmptyRibShowsHeadingNoRoutesAndLegend)
{
    const std::string rule75(75, '-');
    const std::string expected =
        "\r\nBGP route table\r\n" + rule75 + "\r\n" + "    Prefix" + Spaces(14) + "Next hop" + Spaces(9) + "Origin" +
        Spaces(6) + "MED" + Spaces(9) + "Local pref\r\n" + "  Originator" + Spaces(8) + "Path\r\n" +
        "  Cluster List\r\n" + rule75 + "\r\n" + "No RIB-Out routes available.\r\n\r\n" + std::string(74, '-') +
        "\r\nFlags: >=Best route for the given prefix, *=Unreachable next hop\r\n"
        "       A=Aggregate route, S=Aggregate Suppressed, D=Damped, W=Withdrawn\r\n\n";
    EXPECT_EQ(Show(), expected);
    EXPECT_EQ(bgpRibWalkSlots_g[BGP_RIB_WALK_DISPLAY], nullptr);
}

TEST_F(bgpRibShowTest, RouteLinesOfTwoPeersAndTheRouterWithTheBestFlagged)
{
    Load();
    const std::string text = Show();
    EXPECT_EQ(Listed(text), (std::vector<std::string>{"  > 10.0.0.0/8", "    10.0.0.0/8", "  > 10.1.0.0/16",
                                                       "  > 10.2.0.0/16", "  > 10.3.0.0/16"}))
        << text;
    const std::string nextHop = "198.18.1.2" + Spaces(5) + "  ";
    // The best of 10.0/8 (local preference 200) first, without MED.
    EXPECT_TRUE(Has(text, Head("  >", "10.0.0.0/8") + nextHop + "IGP       " + Spaces(2) + "-" + Spaces(11) +
                              "200\r\n  -" + Spaces(14) + "   SEQ 65002;\r\n-\r\n"))
        << text;
    EXPECT_TRUE(Has(text, Head("  >", "10.1.0.0/16") + nextHop + "EGP       " + Spaces(2) + "5" + Spaces(11) +
                              "100\r\n  -" + Spaces(14) + "   SEQ 65003;\r\n-\r\n"))
        << text;
    // No AS path: the line ends after the originator; the cluster list in order.
    EXPECT_TRUE(Has(text, "\r\n  198.18.0.99" + Spaces(4) + "\r\n198.18.0.7  198.18.0.8  \r\n")) << text;
    EXPECT_FALSE(Has(text, "No RIB-Out routes available.")) << text;

    // A withdrawn route keeps its line until it is freed: its next hop alone.
    bgpRibNodeWithdraw(ipgAddr(10, 0, 0, 0), 8, peer1_->index);
    const std::string withdrawn = Show();
    EXPECT_TRUE(Has(withdrawn, "\r\n" + Head(" W ", "10.0.0.0/8") + "198.18.1.2\r\n")) << withdrawn;
    EXPECT_TRUE(Has(withdrawn, Head("  >", "10.0.0.0/8"))) << withdrawn;
}

// The third flag: aggregate and damped routes, a summarised node's best,
// and a best route not (yet) the one peers are told about.
TEST_F(bgpRibShowTest, StateFlags)
{
    Load();
    const struct {
        uint32_t address;
        uint8_t length;
        uint16_t routeFlag;
        uint32_t nodeFlag;
        const char *listed;
    } cases[] = {
        {ipgAddr(10, 0, 0, 0), 8, BGP_RIB_ROUTE_UNSORTED, 0, "    10.0.0.0/8"},
        {ipgAddr(10, 1, 0, 0), 16, BGP_RIB_ROUTE_SUPPRESSED, 0, "  D 10.1.0.0/16"},
        {ipgAddr(10, 2, 0, 0), 16, 0, BGP_RIB_NODE_SUMMARISED, "  s 10.2.0.0/16"},
        {ipgAddr(10, 3, 0, 0), 16, BGP_RIB_ROUTE_AGGREGATE, 0, "  a 10.3.0.0/16"},
    };
    for (const auto &c : cases) {
        bgpRibNodeT *node = bgpRibNodeFind(c.address, c.length);
        ASSERT_NE(node, nullptr);
        node->routes->flags |= c.routeFlag;
        node->flags |= c.nodeFlag;
        const std::string text = Show(c.address, c.length == 8 ? 0xFF000000 : MASK_16);
        node->routes->flags &= static_cast<uint16_t>(~c.routeFlag);
        node->flags &= ~c.nodeFlag;
        ASSERT_FALSE(Listed(text).empty()) << text;
        EXPECT_EQ(Listed(text).front(), c.listed) << text;
    }
}

TEST_F(bgpRibShowTest, Selections)
{
    Load();
    uint32_t regExp[IP_AS_PATH_TOKENS]{};
    ASSERT_EQ(ipAsPathRegexCompile("^65003$", regExp), 1u);
    const struct {
        const char *name;
        uint32_t address, mask, code, number;
        const uint32_t *regExp;
        uint32_t peerIndex;
        std::vector<std::string> listed;
    } cases[] = {
        {"prefix", ipgAddr(10, 1, 0, 0), MASK_16, NO_CODE, 0, nullptr, BGP_SHOW_PEER_ANY, {"  > 10.1.0.0/16"}},
        {"prefix covering", ipgAddr(10, 0, 0, 0), 0xFF000000, NO_CODE, 0, nullptr, BGP_SHOW_PEER_ANY,
         {"  > 10.0.0.0/8", "    10.0.0.0/8", "  > 10.1.0.0/16", "  > 10.2.0.0/16", "  > 10.3.0.0/16"}},
        {"regexp", 0, 0, NO_CODE, 0, regExp, BGP_SHOW_PEER_ANY, {"  > 10.1.0.0/16"}},
        {"community number", 0, 0, NO_CODE, COMMUNITY_65002_10, nullptr, BGP_SHOW_PEER_ANY, {"  > 10.0.0.0/8"}},
        {"community internet is no filter", 0, 0, BGP_COMMUNITY_INTERNET, 0, nullptr, BGP_SHOW_PEER_ANY,
         {"  > 10.0.0.0/8", "    10.0.0.0/8", "  > 10.1.0.0/16", "  > 10.2.0.0/16", "  > 10.3.0.0/16"}},
        {"community no-export held by none", 0, 0, BGP_COMMUNITY_NO_EXPORT, 0, nullptr, BGP_SHOW_PEER_ANY, {}},
        {"peer", 0, 0, NO_CODE, 0, nullptr, 0, {}},  // peer index filled below
        {"router", 0, 0, NO_CODE, 0, nullptr, BGP_SHOW_PEER_LOCAL, {"  > 10.3.0.0/16"}},
        {"no such peer", 0, 0, NO_CODE, 0, nullptr, BGP_SHOW_PEER_NONE, {}},
    };
    for (auto c : cases) {
        if (std::string(c.name) == "peer") {
            c.peerIndex = peer1_->index;
            c.listed = {"    10.0.0.0/8"};
        }
        const std::string text = Show(c.address, c.mask, c.code, c.number, c.regExp, c.peerIndex);
        EXPECT_EQ(Listed(text), c.listed) << c.name << "\n" << text;
        EXPECT_EQ(Has(text, "No RIB-Out routes available.\r\n"), c.listed.empty()) << c.name;
    }
}

TEST_F(bgpRibShowTest, ShowBgpRouteCommandSelections)
{
    Load();
    std::string text = cmdDriverRun("show bgp route=10.1.0.0/16").text(CONSOLE);
    EXPECT_TRUE(Has(text, "\r\nBGP route table\r\n")) << text;
    EXPECT_TRUE(Has(text, "    Prefix" + Spaces(14) + "Next hop")) << text;
    EXPECT_EQ(Listed(text), std::vector<std::string>{"  > 10.1.0.0/16"}) << text;
    text = cmdDriverRun("show bgp route regexp=^65003$").text(CONSOLE);
    EXPECT_EQ(Listed(text), std::vector<std::string>{"  > 10.1.0.0/16"}) << text;
    text = cmdDriverRun("show bgp route peer=198.18.1.3").text(CONSOLE);
    EXPECT_EQ(Listed(text), std::vector<std::string>{"  > 10.0.0.0/8"}) << text;
    text = cmdDriverRun("show bgp route community=65002:10").text(CONSOLE);
    EXPECT_EQ(Listed(text), std::vector<std::string>{"  > 10.0.0.0/8"}) << text;
    // The router id selects the routes the router originates.
    bgpGlobal_g.routerId = ipgAddr(198, 18, 0, 1);
    text = cmdDriverRun("show bgp route peer=198.18.0.1").text(CONSOLE);
    EXPECT_EQ(Listed(text), std::vector<std::string>{"  > 10.3.0.0/16"}) << text;
}

// The main loop frees nodes while the listing waits for its turn: the walk
// goes on from the node before (or from the start when the first ones
// went), shows every remaining route once, and a second listing started
// meanwhile prints nothing.
TEST_F(bgpRibShowTest, ListingSurvivesDeletionsDuringItsTurns)
{
    static std::vector<uint32_t> gone;
    static uint32_t turns = 0;
    static uint8_t peer = 0;
    peer = peer1_->index;
    const struct {
        const char *name;
        std::vector<uint32_t> deleted;  // third octets freed at the first turn
    } cases[] = {
        {"the slot's node and the next", {3, 4}},
        {"every node shown so far", {0, 1, 2, 3}},
        {"nodes ahead only", {6, 8}},
    };
    for (const auto &c : cases) {
        Clear();
        for (uint8_t n = 0; n < 10; ++n)
            Add(ipgAddr(10, 0, n, 0), 24, 1, Path({65002}));
        SelectAll();
        cmdDriverDiscard();
        gone = c.deleted;
        turns = 0;
        bgpRibShowTurnSet([](uint32_t) -> uint32_t {
            if (turns++ == 0) {
                for (uint32_t n : gone)
                    bgpRibNodeWithdraw(ipgAddr(10, 0, static_cast<uint8_t>(n), 0), 24, peer);
                bgpRibTestSelectAll();
                bgpRibShowRoutes(CONSOLE, 0, 0, NO_CODE, 0, nullptr, BGP_SHOW_PEER_ANY);
            }
            return 1;
        });
        const std::string text = Show();
        std::vector<std::string> expected;
        for (uint32_t n = 0; n < 10; ++n) {
            const bool freed = std::find(gone.begin(), gone.end(), n) != gone.end();
            if (!freed || n < 4)
                expected.push_back("  > 10.0." + std::to_string(n) + ".0/24");
        }
        EXPECT_EQ(Listed(text), expected) << c.name << "\n" << text;
        EXPECT_EQ(text.find("BGP route table"), text.rfind("BGP route table")) << c.name;
        EXPECT_GE(turns, 2u) << c.name;
        EXPECT_EQ(bgpRibWalkSlots_g[BGP_RIB_WALK_DISPLAY], nullptr) << c.name;
    }
}

TEST_F(bgpRibShowTest, TurnThatEndsTheListingStillEndsItWhole)
{
    for (uint8_t n = 0; n < 10; ++n)
        Add(ipgAddr(10, 0, n, 0), 24, 1, Path({65002}));
    SelectAll();
    cmdDriverDiscard();
    bgpRibShowTurnSet([](uint32_t) -> uint32_t { return 0; });
    const std::string text = Show();
    EXPECT_EQ(Listed(text).size(), 4u) << text;
    EXPECT_TRUE(Has(text, "D=Damped, W=Withdrawn\r\n\n")) << text;
    EXPECT_EQ(bgpRibWalkSlots_g[BGP_RIB_WALK_DISPLAY], nullptr);
    // The next listing runs.
    bgpRibShowTurnSet([](uint32_t) -> uint32_t { return 1; });
    EXPECT_EQ(Listed(Show()).size(), 10u);
}

TEST_F(bgpRibShowTest, ListingEndsWhenBuffersRunShort)
{
    Load();
    std::vector<void *> held;
    // The listing's heading takes the output buffer; then the pool is at its level.
    while (monoAppBufferFreeCountGet() > monoAppBufferLevel2Get() + 1)
        held.push_back(monoAppBufferGet());
    bgpRibShowRoutes(CONSOLE, 0, 0, NO_CODE, 0, nullptr, BGP_SHOW_PEER_ANY);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    const std::string text = Collected();
    EXPECT_TRUE(Has(text, "Buffer level too low - ending show bgp route output")) << text;
    EXPECT_TRUE(Listed(text).empty()) << text;
    EXPECT_EQ(bgpRibWalkSlots_g[BGP_RIB_WALK_DISPLAY], nullptr);
}

TEST_F(bgpRibShowTest, Counters)
{
    Load();
    bgpRibNodeWithdraw(ipgAddr(10, 0, 0, 0), 8, peer1_->index);
    bgpRibErrors_g.unlinkError = 3;
    bgpRibErrors_g.walkPointerNull = 7;
    const std::string text = cmdDriverRun("show bgp counters=rib").text(CONSOLE);
    for (const char *line : {"Total Nodes: 6\r\n", "Split Nodes: 2\r\n", "Paths:       4\r\n",
                             "Withdrawn Paths: 1\r\n", "Aggregate Paths: 0\r\n", "\r\nRIB Counters:\r\n",
                             "\r\nAdd to IPG:", "\r\nDelete all from peer:", "\r\n\r\nInterface list:",
                             "\r\n\r\nNext hop list:", "\r\n\r\nNode Copy:", "\r\n\r\nWithdrawn Route:"})
        EXPECT_TRUE(Has(text, line)) << line << "\n" << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("BGP Idle Flag: [0-9A-Fa-f]{8}\r\n"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("  Walk pointer NULL \\.+ +7"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("  Unlink Error \\.+ +3"))) << text;
}

TEST_F(bgpRibShowTest, PathAttributeLookup)
{
    Load();
    const bgpRibRouteT *best8 = bgpRibNodeFind(ipgAddr(10, 0, 0, 0), 8)->routes;
    const bgpRibRouteT *best16 = bgpRibNodeFind(ipgAddr(10, 1, 0, 0), 16)->routes;
    const bgpRibRouteT *best2 = bgpRibNodeFind(ipgAddr(10, 2, 0, 0), 16)->routes;
    ASSERT_EQ(best8->peerIndex, peer2_->index);
    const uint32_t a1 = ipgAddr(198, 18, 1, 2);
    const uint32_t a2 = ipgAddr(198, 18, 1, 3);
    const uint32_t a4 = ipgAddr(198, 18, 1, 4);
    const struct {
        const char *name;
        uint32_t address, length, peer, next;
        const bgpRibRouteT *expected;
    } cases[] = {
        {"first learned", 0, 0, 0, 1, best8},
        {"no peer without next", 0, 0, 0, 0, nullptr},
        {"its own peer's best", ipgAddr(10, 0, 0, 0), 8, a2, 0, best8},
        {"best of another peer", ipgAddr(10, 0, 0, 0), 8, a1, 0, nullptr},
        {"next after", ipgAddr(10, 0, 0, 0), 8, a1, 1, best16},
        {"next passes the router's", ipgAddr(10, 2, 0, 0), 16, a4, 1, nullptr},
        {"exact only", ipgAddr(10, 2, 0, 0), 16, a4, 0, best2},
        {"no such prefix", ipgAddr(10, 9, 0, 0), 16, a1, 1, nullptr},
        {"no such peer", ipgAddr(10, 0, 0, 0), 8, ipgAddr(198, 18, 9, 9), 0, nullptr},
        {"length past 32", ipgAddr(10, 0, 0, 0), 40, a2, 0, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bgpRibPathAttrLookup(c.address, c.length, c.peer, c.next), c.expected) << c.name;
    // A withdrawn best route has nothing to read: the lookup passes it.
    bgpRibNodeWithdraw(ipgAddr(10, 0, 0, 0), 8, peer1_->index);
    bgpRibNodeWithdraw(ipgAddr(10, 0, 0, 0), 8, peer2_->index);
    EXPECT_EQ(bgpRibPathAttrLookup(0, 0, 0, 1), best16);
    EXPECT_EQ(bgpRibPathAttrLookup(ipgAddr(10, 0, 0, 0), 8, a2, 0), nullptr);
}

// Each next hop with the IP route reaching it (here an attached network,
// no gateway) and the IP copies using it; one without a route has no
// route lines, and its route is listed unreachable.
TEST_F(bgpRibShowTest, NextHopList)
{
    Load();
    bgpPathAttribT *far = Path({65003});
    far->nextHop = ipgAddr(198, 18, 9, 9);
    Add(ipgAddr(10, 4, 0, 0), 16, 3, far);
    SelectAll();
    const std::string text = cmdDriverRun("show bgp counters=nexthop").text(CONSOLE);
    EXPECT_TRUE(std::regex_search(text, std::regex("^nexthop List size: 2\r\n"
                                                   "Next hop: 198\\.18\\.1\\.2\r\n"
                                                   "  have ip route: 1\r\n"
                                                   "    ip route: 0\\.0\\.0\\.0\r\n"
                                                   "    ip int index: +[0-9]+ log int index: 0 \r\n"
                                                   "    ip metric: 1\r\n"
                                                   "  routePt: [0-9a-f]{8}\r\n"
                                                   "  currentState: 1\r\n"
                                                   "  ipRouteRefCount: 3\r\n"
                                                   "Next hop: 198\\.18\\.9\\.9\r\n"
                                                   "  have ip route: 0\r\n"
                                                   "  routePt: [0-9a-f]{8}\r\n")))
        << text;
    // The route over it is unreachable, and so not the one peers are told about.
    const std::string listing = Show(ipgAddr(10, 4, 0, 0), MASK_16);
    EXPECT_EQ(Listed(listing), std::vector<std::string>{"*   10.4.0.0/16"}) << listing;
}

}  // namespace
