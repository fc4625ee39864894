// BGP's displays and debug options: the peer table and full display, the
// template display, the debug options with their counts, the update
// counters, the AS path text, the event trace and the bit sets.
#include <cstring>
#include <string>
#include <vector>

#include "bgp_unit.h"
#include "bgpcmd.h"
#include "bgpcmdshow.h"
#include "bgpupdt.h"
#include "cmd_driver.h"
#include "ipg.h"
#include "ipgrmaplist.h"
#include "sys.h"
#include "utldate.h"
#include "utllist.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t PEER_A = ipgAddr(198, 18, 1, 2);
constexpr uint32_t PEER_B = ipgAddr(198, 18, 2, 2);

std::string Shown() { return cmdDriverCollect().text(CONSOLE); }

bool Has(const std::string &text, const std::string &piece) { return text.find(piece) != std::string::npos; }

// The line of the text that starts with the label, without its CR LF ("" when none).
std::string LineOf(const std::string &text, const std::string &label)
{
    for (const std::string &line : ipgLinesOf(text)) {
        if (line.rfind(label, 0) == 0)
            return line;
    }
    return "";
}

class bgpShowTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        bgpGlobal_g.debugOptions = 0;
        std::memset(bgpGlobal_g.debugCounters, 0, sizeof bgpGlobal_g.debugCounters);
        bgpTraceOff();
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        bgpTraceOff();
        bgpGlobal_g.traceDepth = 0;
        bgpTest::TearDown();
    }
    // Template n of the default policy.
    void Template(uint32_t n)
    {
        bgpPeerPolicyT policy{};
        bgpPeerPolicyDefaults(&policy);
        ASSERT_EQ(bgpPeerTemplateCreate(&policy, n), 1u);
    }
    // The peer enabled and in Established, hold 3 s and keepalive 1 s negotiated.
    void Establish(bgpPeerT *peer)
    {
        peer->state = BGP_STATE_ESTABLISHED;
        peer->config.enabled = 1;
        peer->negotiatedHoldTime = 3;
        peer->negotiatedKeepAlive = 1;
        peer->establishedSecond = sysUptimeSecondsGet();
    }
};

TEST_F(bgpShowTest, PeerTableLinesAndTheEmptyTable)
{
    bgpPeerShowAll(CONSOLE, 0);
    std::string text = Shown();
    EXPECT_TRUE(Has(text, "No Peers Defined.\r\n"));
    EXPECT_TRUE(Has(text, "Peer              State      AS      InMsg      OutMsg   Template   Role\r\n"));

    Template(3);
    bgpPeerT *external = Peer(PEER_A, 65002, 3);
    ASSERT_NE(external, nullptr);
    Establish(external);
    external->totalCounters[BGP_IN_OPEN] = 1;
    external->totalCounters[BGP_IN_KEEPALIVE] = 10;
    external->totalCounters[BGP_IN_ROUTE_REFRESH] = 5;  // not counted
    external->totalCounters[BGP_OUT_OPEN] = 1;
    external->totalCounters[BGP_OUT_KEEPALIVE] = 11;
    ASSERT_NE(Peer(PEER_B, 65003), nullptr);

    bgpPeerShowAll(CONSOLE, 0);
    text = Shown();
    EXPECT_FALSE(Has(text, "No Peers Defined."));
    const std::string a = LineOf(text, "198.18.1.2");
    EXPECT_TRUE(Has(a, "Estab")) << a;
    EXPECT_TRUE(Has(a, "65002")) << a;
    EXPECT_TRUE(Has(a, " 11 ")) << a;
    EXPECT_TRUE(Has(a, " 12 ")) << a;
    EXPECT_TRUE(Has(a, " 3 ")) << a;
    EXPECT_TRUE(Has(a, "eBGP Peer")) << a;
    const std::string b = LineOf(text, "198.18.2.2");
    EXPECT_TRUE(Has(b, "Idle ")) << b;
    EXPECT_TRUE(Has(b, "Disabled")) << b;
    EXPECT_TRUE(Has(b, " - ")) << b;
    // Address order, and the rule before and after.
    EXPECT_LT(text.find("198.18.1.2"), text.find("198.18.2.2"));
    EXPECT_EQ(ipgLinesOf(text).back(), std::string(79, '-'));
}

TEST_F(bgpShowTest, FullDisplayNeverShowsThePassword)
{
    std::strcpy(config_.password, "bgpsecret");
    config_.authentication = 1;
    bgpPeerT *peer = Peer(PEER_A, 65002);
    ASSERT_NE(peer, nullptr);
    bgpPeerShow(CONSOLE, peer, 1);
    std::string text = Shown();
    EXPECT_FALSE(Has(text, "bgpsecret"));
    EXPECT_EQ(LineOf(text, "  Password"), "  Password .......... ********");
    EXPECT_EQ(LineOf(text, "Authentication"), "Authentication ...... MD5");

    std::memset(peer->config.password, 0, sizeof peer->config.password);
    bgpPeerShow(CONSOLE, peer, 1);
    EXPECT_EQ(LineOf(Shown(), "  Password"), "  Password .......... -");
}

TEST_F(bgpShowTest, FullDisplayLinesByState)
{
    bgpPeerT *peer = Peer(PEER_A, 65002);
    ASSERT_NE(peer, nullptr);
    peer->config.policy->holdTime = 3;
    peer->config.policy->keepAlive = 1;
    struct caseT {
        uint32_t state;
        uint32_t negotiatedHold;
        const char *hold;
        const char *keepAlive;
    };
    const caseT cases[] = {
        {BGP_STATE_OPEN_SENT, 3, "Hold time ........... 3s", "Keep alive .......... 1s"},
        {BGP_STATE_OPEN_CONFIRM, 0, "Hold time ........... 3s (actual 0s)",
         "Keep alive .......... 1s (actual 0s - no KEEPALIVES)"},
        {BGP_STATE_ESTABLISHED, 3, "Hold time ........... 3s (actual 3s)", "Keep alive .......... 1s (actual 1s)"},
    };
    for (const caseT &c : cases) {
        peer->state = c.state;
        peer->negotiatedHoldTime = c.negotiatedHold;
        peer->negotiatedKeepAlive = c.negotiatedHold / 3;
        bgpPeerShow(CONSOLE, peer, 1);
        const std::string text = Shown();
        EXPECT_EQ(LineOf(text, "Hold time"), c.hold) << c.state;
        EXPECT_EQ(LineOf(text, "Keep alive"), c.keepAlive) << c.state;
    }

    // Established: identifier, connection type, capabilities and times.
    Establish(peer);
    peer->remoteBgpId = ipgAddr(198, 18, 0, 2);
    peer->capabilities = BGP_CAP_ROUTE_REFRESH;
    peer->peerType = BGP_PEER_TYPE_EXTERNAL;
    bgpPeerShow(CONSOLE, peer, 1);
    std::string text = Shown();
    EXPECT_EQ(LineOf(text, "State"), "State ............... Established");
    EXPECT_EQ(LineOf(text, "Remote AS"), "Remote AS ........... 65002");
    EXPECT_EQ(LineOf(text, "BGP Identifier"), "BGP Identifier ...... 198.18.0.2");
    EXPECT_EQ(LineOf(text, "Connection type"), "Connection type ..... EXTERNAL ");
    EXPECT_EQ(LineOf(text, "Capabilities"), "Capabilities ........ Route Refresh ");
    EXPECT_EQ(LineOf(text, "Time since last update received"), "Time since last update received ... 00:00:00");

    // An UPDATE a day, an hour, a minute and a second of uptime ago, with
    // the clock never set.
    peer->lastUpdateSecond = sysUptimeSecondsGet() - 90061;
    peer->lastUpdateValid = 1;
    bgpPeerShow(CONSOLE, peer, 1);
    const std::string since = LineOf(Shown(), "Time since last update received");
    EXPECT_EQ(since, "Time since last update received ... 1 days, 01:01:01");

    // Out of Established the identifier is not shown and the capabilities unknown.
    peer->state = BGP_STATE_ACTIVE;
    bgpPeerShow(CONSOLE, peer, 1);
    text = Shown();
    EXPECT_EQ(LineOf(text, "BGP Identifier"), "BGP Identifier ...... Not defined");
    EXPECT_EQ(LineOf(text, "Capabilities"), "Capabilities ........ unknown ");
    EXPECT_EQ(LineOf(text, "Established duration"), "");
}

TEST_F(bgpShowTest, DescriptionHopsAndDebuggingLines)
{
    bgpPeerT *peer = Peer(PEER_A, 65002);
    ASSERT_NE(peer, nullptr);
    struct caseT {
        size_t length;
        bool sameLine;
    };
    for (const caseT c : {caseT{0, true}, caseT{55, true}, caseT{56, false}}) {
        std::memset(peer->config.description, 0, sizeof peer->config.description);
        std::memset(peer->config.description, 'd', c.length);
        bgpPeerShow(CONSOLE, peer, 1);
        const std::string text = Shown();
        const std::string shown = c.length == 0 ? "-" : std::string(c.length, 'd');
        if (c.sameLine)
            EXPECT_TRUE(Has(text, "Description ......... " + shown + "\r\n")) << c.length;
        else
            EXPECT_TRUE(Has(text, "Description ......... \r\n   " + shown + "\r\n")) << c.length;
    }

    for (uint32_t hops : {1u, 255u}) {
        peer->config.externalHops = hops;
        bgpPeerShow(CONSOLE, peer, 1);
        EXPECT_EQ(LineOf(Shown(), "External hops"),
                  "External hops ....... " + std::to_string(hops) +
                      (hops == 1 ? " (EBGP multihop disabled)" : " (EBGP multihop enabled)"));
    }

    bgpPeerShow(CONSOLE, peer, 1);
    std::string text = Shown();
    EXPECT_EQ(LineOf(text, "Debugging"), "Debugging ........... -");
    EXPECT_EQ(LineOf(text, "  Device"), "  Device ............ -");

    bgpPeerDebugEnable(peer, BGP_DEBUG_MSG | BGP_DEBUG_STATE | BGP_DEBUG_RIB, 0x11);
    bgpPeerShow(CONSOLE, peer, 1);
    text = Shown();
    EXPECT_EQ(LineOf(text, "Debugging"), "Debugging ........... MSG STATE ");
    EXPECT_EQ(LineOf(text, "  Device"), "  Device ............ 0x0011");
    EXPECT_TRUE(Has(text, "                      A: Idle P: Idle\r\n"));

    bgpPeerDebugEnable(peer, BGP_DEBUG_ALL, 0x11);
    bgpPeerShow(CONSOLE, peer, 1);
    EXPECT_EQ(LineOf(Shown(), "Debugging"), "Debugging ........... ALL");
    bgpPeerDebugDisable(peer, BGP_DEBUG_ALL);
}

TEST_F(bgpShowTest, TemplateDisplay)
{
    bgpPeerTemplateShowAll(CONSOLE);
    std::string text = Shown();
    EXPECT_TRUE(Has(text, "No Peer Policy Templates Defined.\r\n" + std::string(60, '-') + "\r\n"));

    Template(7);
    std::strcpy(bgpPeerTemplateGet(7)->description, "edge");
    bgpPeerTemplateShow(CONSOLE, 5);  // no such template: nothing
    EXPECT_EQ(Shown(), "");
    bgpPeerTemplateShowAll(CONSOLE);
    text = Shown();
    EXPECT_TRUE(Has(text, "Template............. 7\r\n"));
    EXPECT_TRUE(Has(text, "Description ......... edge\r\n"));
    EXPECT_TRUE(Has(text, "Role ................ Non-Client\r\n"));
    EXPECT_TRUE(Has(text, "Send community ...... No\r\n\nPrivate AS Filter ... No\r\n"));
    EXPECT_FALSE(Has(text, "No Peer Policy Templates Defined."));
}

TEST_F(bgpShowTest, DebugOptionsKeepCountsBehindTheGlobalWord)
{
    bgpPeerT *a = Peer(PEER_A, 65002);
    bgpPeerT *b = Peer(PEER_B, 65003);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // UPDATE_ALL brings UPDATE; disabling UPDATE takes UPDATE_ALL with it.
    bgpPeerDebugEnable(a, BGP_DEBUG_UPDATE_ALL, 0x11);
    EXPECT_EQ(a->config.debugOptions, BGP_DEBUG_UPDATE | BGP_DEBUG_UPDATE_ALL);
    EXPECT_EQ(bgpGlobal_g.debugOptions, BGP_DEBUG_UPDATE | BGP_DEBUG_UPDATE_ALL);
    EXPECT_EQ(a->config.debugOutput, 0x11u);
    bgpPeerDebugDisable(a, BGP_DEBUG_UPDATE);
    EXPECT_EQ(a->config.debugOptions, 0u);
    EXPECT_EQ(bgpGlobal_g.debugOptions, 0u);
    EXPECT_EQ(a->config.debugOutput, 0u);

    // MSG stays global while one peer has it; a second enable counts once.
    EXPECT_EQ(bgpPeerDebugEnableAll(BGP_DEBUG_MSG, 0x11), 2u);
    bgpPeerDebugEnable(a, BGP_DEBUG_MSG, 0x12);
    bgpPeerDebugDisable(a, BGP_DEBUG_MSG);
    EXPECT_EQ(bgpGlobal_g.debugOptions, BGP_DEBUG_MSG);
    bgpPeerDebugDisable(a, BGP_DEBUG_MSG);  // not set: no count changes
    EXPECT_EQ(bgpGlobal_g.debugOptions, BGP_DEBUG_MSG);
    bgpPeerDebugDisable(b, BGP_DEBUG_MSG);
    EXPECT_EQ(bgpGlobal_g.debugOptions, 0u);
    EXPECT_EQ(bgpPeerDebugDisableAll(BGP_DEBUG_ALL), 2u);
    for (uint32_t count : bgpGlobal_g.debugCounters)
        EXPECT_EQ(count, 0u);
}

TEST_F(bgpShowTest, DebugOptionsWithoutPeersChangeOnlyTheGlobalWord)
{
    EXPECT_EQ(bgpPeerDebugEnableAll(BGP_DEBUG_SELECTION_ALL, 0x11), 0u);
    EXPECT_EQ(bgpGlobal_g.debugOptions, BGP_DEBUG_SELECTION | BGP_DEBUG_SELECTION_ALL);
    EXPECT_EQ(bgpPeerDebugDisableAll(BGP_DEBUG_SELECTION), 0u);
    EXPECT_EQ(bgpGlobal_g.debugOptions, 0u);
    // A peer added now starts from the global word.
    bgpPeerDebugEnableAll(BGP_DEBUG_STATE, 0x11);
    config_.debugOptions = bgpGlobal_g.debugOptions;
    bgpPeerT *peer = Peer(PEER_A, 65002);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->config.debugOptions, BGP_DEBUG_STATE);
}

TEST_F(bgpShowTest, TraceFollowsTheTraceOptionAndTheDepth)
{
    bgpPeerT *peer = Peer(PEER_A, 65002);
    ASSERT_NE(peer, nullptr);
    bgpTracePrint("off\r\n");
    EXPECT_EQ(Shown(), "");

    bgpPeerDebugEnable(peer, BGP_DEBUG_TRACE, CONSOLE);
    {
        bgpTraceDepthT depth;
        bgpTraceDepthT deeper;
        bgpTracePrint("line %u\r\n", 7u);
    }
    EXPECT_EQ(Shown(), "  line 7\r\n");

    // A handle from 0x2000 on is no trace output.
    bgpTraceOn(0x2000);
    bgpTracePrint("never\r\n");
    EXPECT_EQ(Shown(), "");

    bgpTraceOn(CONSOLE);
    bgpPeerDebugDisable(peer, BGP_DEBUG_TRACE);
    bgpTracePrint("after\r\n");
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(peer->config.traceOutput, 0u);
    EXPECT_EQ(bgpGlobal_g.debugOptions & BGP_DEBUG_TRACE, 0u);
}

TEST_F(bgpShowTest, UpdateCountersAllZeroAndTheSharedFlagsCounter)
{
    bgpUpdtCountersClear();
    bgpUpdtCountersShow(CONSOLE);
    std::string text = Shown();
    EXPECT_EQ(text.rfind("\r\nUpdate Counters:\r\n" + std::string(50, '-') + "\r\n", 0), 0u);
    size_t at = 0;
    for (const char *heading : {"  Update Message:", "  Prefix:", "  Memory:", "  Filter:", "  Internal Control:"}) {
        const size_t found = text.find(heading, at);
        ASSERT_NE(found, std::string::npos) << heading;
        at = found;
    }
    size_t counters = 0;
    for (const std::string &line : ipgLinesOf(text)) {
        if (line.find("..") == std::string::npos)
            continue;
        ++counters;
        EXPECT_EQ(line.back(), '0') << line;
    }
    EXPECT_EQ(counters, 72u);

    // "Flags wrong" under AS path and Cluster List is one counter.
    bgpUpdtCounters_g.asPathFlagsWrong = 7;
    bgpUpdtCountersShow(CONSOLE);
    text = Shown();
    size_t sevens = 0;
    for (const std::string &line : ipgLinesOf(text)) {
        if (line.find("Flags wrong") != std::string::npos && line.back() == '7')
            ++sevens;
    }
    EXPECT_EQ(sevens, 2u);
    bgpUpdtCountersClear();
}

// SHOW BGP through the command line.
class bgpShowCmdTest : public bgpShowTest {
protected:
    void SetUp() override
    {
        bgpShowTest::SetUp();
        bgpCmdMsgInit();
        ipGlobal_g.autonomousSystem = 65001;
        bgpGlobal_g.med = BGP_MED_NONE;
        bgpGlobal_g.defaultLocalPref = 100;
        std::memset(bgpGlobal_g.tableMap, 0, sizeof bgpGlobal_g.tableMap);
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
};

TEST_F(bgpShowCmdTest, SummaryLines)
{
    std::string text = Run("show bgp");
    EXPECT_EQ(LineOf(text, "BGP router ID"), "BGP router ID ................. Not defined");
    EXPECT_EQ(LineOf(text, "Cluster ID"), "Cluster ID .................... Not defined");
    EXPECT_EQ(LineOf(text, "Local autonomous system"), "Local autonomous system ....... 65001");
    EXPECT_EQ(LineOf(text, "Local preference"), "Local preference .............. 100 (default)");
    EXPECT_EQ(LineOf(text, "Multi exit discriminator"), "Multi exit discriminator ...... -");
    EXPECT_EQ(LineOf(text, "Route table route map"), "Route table route map ......... -");
    EXPECT_EQ(LineOf(text, "  Defined"), "  Defined ..................... 0");

    bgpGlobal_g.routerId = ipgAddr(198, 18, 0, 1);
    bgpGlobal_g.clusterId = ipgAddr(198, 18, 0, 9);
    bgpGlobal_g.med = 50;
    bgpGlobal_g.defaultLocalPref = 200;
    std::strcpy(bgpGlobal_g.tableMap, "tmap");
    bgpGlobal_g.autoSummary = 1;
    Establish(Peer(PEER_A, 65002));
    ASSERT_NE(Peer(PEER_B, 65003), nullptr);
    text = Run("show bgp");
    EXPECT_EQ(LineOf(text, "BGP router ID"), "BGP router ID ................. 198.18.0.1");
    EXPECT_EQ(LineOf(text, "Cluster ID"), "Cluster ID .................... 198.18.0.9");
    EXPECT_EQ(LineOf(text, "Local preference"), "Local preference .............. 200");
    EXPECT_EQ(LineOf(text, "Multi exit discriminator"), "Multi exit discriminator ...... 50");
    EXPECT_EQ(LineOf(text, "Route table route map"), "Route table route map ......... tmap");
    EXPECT_EQ(LineOf(text, "Auto Summary"), "Auto Summary .................. Enabled");
    EXPECT_EQ(LineOf(text, "  Defined"), "  Defined ..................... 2");
    EXPECT_EQ(LineOf(text, "  Established"), "  Established ................. 1");
    bgpGlobal_g.routerId = 0;
    bgpGlobal_g.clusterId = 0;
    bgpGlobal_g.autoSummary = 0;
}

TEST_F(bgpShowCmdTest, EachRecordShowsItsDisplayOrRefuses)
{
    ASSERT_NE(Peer(PEER_A, 65002), nullptr);
    Template(4);
    struct caseT {
        const char *line;
        const char *shown;  // a piece of the answer
        const char *absent; // a piece that must not be there (or null)
    };
    const caseT cases[] = {
        {"show bgp peer", "198.18.1.2", nullptr},
        {"show bgp peer=198.18.1.2", "Peer ................ 198.18.1.2", nullptr},
        {"show bgp peer=198.18.9.9", "BGP PEER not found", "Peer ......"},
        {"show bgp peertemplate", "Template............. 4", nullptr},
        {"show bgp peertemplate=4", "Template............. 4", "BGP Peer Template Information"},
        {"show bgp peertemplate=7", "BGP PEERTEMPLATE not found", "Template......"},
        {"show bgp counters", "Update Counters:", nullptr},
        {"show bgp counters=db", "\r\nPathAttribDb Entries: ", "Update Counters:"},
        {"show bgp counters=all", "COUNTERS, value seen twice", "Update Counters:"},
        {"show bgp processes", "DELETE_ALL_FROM_PEER", nullptr},
        {"show bgp damping", "  Status ...................... DISABLED", nullptr},
        {"show bgp damping routes", "\r\nBGP Route Flap Damping\r\n", "  Status ....."},
        {"show bgp route regexp=(100)", "Parameter \"REGEXP\", Invalid characters found", nullptr},
        {"show bgp route regexp=*100", "Syntax Error in Regular Expression", nullptr},
        {"show bgp route regexp=^100$", "", "rror"},
        {"show bgp route=10.1.0.0/16 regexp=^100$ peer=198.18.1.2", "", "rror"},
        {"show bgp route=10.1.0.0/33", "maximum is 32", nullptr},
    };
    for (const caseT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.shown)) << c.line << ":\n" << text;
        if (c.absent != nullptr) {
            EXPECT_FALSE(Has(text, c.absent)) << c.line << ":\n" << text;
        }
    }
}

TEST_F(bgpShowCmdTest, RouteSelectionOfTheListing)
{
    bgpPeerT *peer = Peer(PEER_A, 65002);
    ASSERT_NE(peer, nullptr);
    bgpGlobal_g.routerId = ipgAddr(198, 18, 0, 1);
    struct caseT {
        const char *line;
        uint32_t address;
        uint32_t mask;
        const char *regExp;  // "" none
        uint32_t peerIndex;
    };
    const caseT cases[] = {
        {"show bgp route", 0, 0, "", BGP_SHOW_PEER_ANY},
        {"show bgp route=10.1.0.0/16 regexp=^100$", ipgAddr(10, 1, 0, 0), 0xFFFF0000, "^100$", BGP_SHOW_PEER_ANY},
        {"show bgp route=10.1.2.3/16", ipgAddr(10, 1, 0, 0), 0xFFFF0000, "", BGP_SHOW_PEER_ANY},
        // Without a length the classful mask.
        {"show bgp route=172.16.5.0", ipgAddr(172, 16, 0, 0), 0xFFFF0000, "", BGP_SHOW_PEER_ANY},
        {"show bgp route=198.18.7.0", ipgAddr(198, 18, 7, 0), 0xFFFFFF00, "", BGP_SHOW_PEER_ANY},
        {"show bgp route peer=198.18.1.2", 0, 0, "", peer->index},
        {"show bgp route peer=198.18.0.1", 0, 0, "", BGP_SHOW_PEER_LOCAL},
        {"show bgp route peer=1.2.3.4", 0, 0, "", BGP_SHOW_PEER_NONE},
    };
    cmdContextT context{};
    context.handle = CONSOLE;
    for (const caseT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_FALSE(Has(text, "rror")) << c.line << ":\n" << text;
        bgpShowRouteSelectionT selection{};
        ASSERT_EQ(bgpCmdShowRouteSelect(&context, &selection), 1u) << c.line;
        EXPECT_EQ(selection.address, c.address) << c.line;
        EXPECT_EQ(selection.mask, c.mask) << c.line;
        EXPECT_EQ(selection.peerIndex, c.peerIndex) << c.line;
        EXPECT_EQ(selection.hasRegExp, c.regExp[0] != '\0' ? 1u : 0u) << c.line;
        uint32_t tokens[IP_AS_PATH_TOKENS] = {};
        if (c.regExp[0] != '\0') {
            ASSERT_EQ(ipAsPathRegexCompile(c.regExp, tokens), 1u);
        }
        EXPECT_EQ(std::memcmp(tokens, selection.regExp, sizeof tokens), 0) << c.line;
    }
    bgpGlobal_g.routerId = 0;
}

TEST_F(bgpShowCmdTest, CommunityValues)
{
    struct caseT {
        const char *value;
        const char *message;  // "" none
        bool refused;
        uint32_t code;
        uint32_t number;
    };
    const caseT cases[] = {
        {"internet", "", false, 0xFFFFFF04, 0},
        {"noexport", "", false, 0xFFFFFF01, 0},
        {"NOADV", "", false, 0xFFFFFF02, 0},
        {"noexportsubconfed", "", false, 0xFFFFFF03, 0},
        {"100:5", "", false, 0xFFFFFFFF, 100 * 65536 + 5},
        {"65535:65535", "", false, 0xFFFFFFFF, 0xFFFFFFFF},
        {"100", "Legal community number range is 65536 to 4294967295", false, 0xFFFFFFFF, 100},
        {"65536", "", false, 0xFFFFFFFF, 65536},
        {"0:5", "value too low; minimum is 1", true, 0, 0},
        {"100:65536", "value too high; maximum is 65535", true, 0, 0},
        {"0", "Invalid Community Name or Value", true, 0, 0},
        {"4294967296", "Invalid Community Name or Value", true, 0, 0},
        {"noexp:1", "Invalid Community Name or Value", true, 0, 0},
        {"abc", "Invalid Community Name or Value", true, 0, 0},
    };
    for (const caseT &c : cases) {
        const std::string text = Run(std::string("show bgp route community=") + c.value);
        if (c.message[0] != '\0')
            EXPECT_TRUE(Has(text, c.message)) << c.value << ":\n" << text;
        else
            EXPECT_FALSE(Has(text, "rror")) << c.value << ":\n" << text;
        if (c.refused)
            continue;
        EXPECT_EQ(bgpCmdParams_g.wellKnownCommunity, c.code) << c.value;
        EXPECT_EQ(bgpCmdParams_g.community, c.number) << c.value;
    }
}

// An AS path of segments of (type, AS numbers), freed with the fixture.
class bgpAsPathTest : public bgpShowTest {
protected:
    void TearDown() override
    {
        if (path_.segments != 0)
            utlListDestroy(path_.segments);
        bgpShowTest::TearDown();
    }
    const bgpAsPathSegListT *Path(const std::vector<std::pair<uint8_t, std::vector<uint16_t>>> &segments)
    {
        path_.segments = utlListCreate(UTL_LIST_SORTED, nullptr, nullptr);
        segments_.resize(segments.size());
        for (size_t i = 0; i < segments.size(); ++i) {
            bgpAsPathSegT &segment = segments_[i];
            segment.segType = segments[i].first;
            segment.numAs = static_cast<uint8_t>(segments[i].second.size());
            std::copy(segments[i].second.begin(), segments[i].second.end(), segment.asNumbers);
            utlListAddTail(path_.segments, reinterpret_cast<uintptr_t>(&segment));
        }
        return &path_;
    }
    bgpAsPathSegListT path_{};
    std::vector<bgpAsPathSegT> segments_;
};

TEST_F(bgpAsPathTest, TextOfSegmentsAndLongLines)
{
    bgpUpdtAsPathPrint(CONSOLE, nullptr);
    EXPECT_EQ(Shown(), "EMPTY\r\n");

    bgpUpdtAsPathPrint(CONSOLE, Path({{BGP_AS_SEQUENCE, {65001, 65002}}, {BGP_AS_SET, {100, 200}}}));
    EXPECT_EQ(Shown(), "SEQ 65001 65002;SET 100 200;\r\n");
    bgpUpdtAsPathTrace(CONSOLE, &path_);
    EXPECT_EQ(Shown(), "AS Path = SEQ 65001 65002;SET 100 200;\r\n");
}

TEST_F(bgpAsPathTest, ThirtyNumbersMakeTwoLines)
{
    std::vector<uint16_t> numbers;
    for (uint16_t n = 100; n < 130; ++n)
        numbers.push_back(n);
    bgpUpdtAsPathPrint(CONSOLE, Path({{BGP_AS_SEQUENCE, numbers}}));
    const std::vector<std::string> lines = ipgLinesOf(Shown());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 4), " 115");  // the 16th number
    EXPECT_EQ(lines[1].rfind("    116", 0), 0u);
    EXPECT_EQ(lines[1].back(), ';');
}

TEST_F(bgpAsPathTest, ManyEmptySegmentsStayWithinTheLine)
{
    // Segments without AS numbers never reach the line cut; the text is
    // written in pieces rather than past the line buffer.
    std::vector<std::pair<uint8_t, std::vector<uint16_t>>> segments(60, {9, {}});
    bgpUpdtAsPathPrint(CONSOLE, Path(segments));
    std::string joined;
    for (const std::string &line : ipgLinesOf(Shown())) {
        EXPECT_LT(line.size(), 128u);
        joined += line.rfind("   ", 0) == 0 ? line.substr(3) : line;
    }
    std::string expected;
    for (int i = 0; i < 60; ++i)
        expected += "Unknown (9);";
    EXPECT_EQ(joined, expected);
}

TEST(bgpBitsTest, BitsByIndexAndTheTestModes)
{
    uint8_t bytes[4] = {};
    bgpUpdtBitSet(bytes, 9);
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(bgpUpdtBitTest(bytes, 9), 1u);
    EXPECT_EQ(bgpUpdtBitTest(bytes, 8), 0u);
    bgpUpdtBitSet(bytes, 31);
    EXPECT_EQ(bytes[3], 0x80);
    bgpUpdtBitClear(bytes, 9);
    EXPECT_EQ(bytes[1], 0x00);

    struct caseT {
        uint8_t fill;
        uint32_t mode;
        uint32_t expected;
    };
    const caseT cases[] = {
        {0xFF, BGP_BITS_ALL, 1},  {0x00, BGP_BITS_ALL, 0},     {0x00, BGP_BITS_NONE, 1}, {0xFF, BGP_BITS_NONE, 0},
        {0xFF, BGP_BITS_NOT_ALL, 0}, {0x00, BGP_BITS_NOT_ALL, 1}, {0x00, BGP_BITS_ANY, 0}, {0xFF, BGP_BITS_ANY, 1},
        {0xFF, 5, 0},             {0x00, 0, 0},
    };
    for (const caseT &c : cases) {
        uint8_t set[3];
        if (c.fill == 0xFF)
            bgpUpdtBitsSet(set, sizeof set);
        else
            bgpUpdtBitsClear(set, sizeof set);
        EXPECT_EQ(bgpUpdtBitsTest(set, sizeof set, c.mode), c.expected) << int{c.fill} << " " << c.mode;
    }
    // One bit decides between all and not all, none and some.
    uint8_t mixed[3] = {0xFF, 0xFF, 0xFE};
    EXPECT_EQ(bgpUpdtBitsTest(mixed, 3, BGP_BITS_ALL), 0u);
    EXPECT_EQ(bgpUpdtBitsTest(mixed, 3, BGP_BITS_NOT_ALL), 1u);
    EXPECT_EQ(bgpUpdtBitsTest(mixed, 3, BGP_BITS_ANY), 1u);
    EXPECT_EQ(bgpUpdtBitsTest(mixed, 3, BGP_BITS_NONE), 0u);
}

}  // namespace
