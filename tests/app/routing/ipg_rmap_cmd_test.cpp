// The route-map, community-list and AS-path-list commands through the
// command line: each console line's answer, the users that keep a whole
// map from being deleted, the prefix-list user round trip, BGP's refresh
// after a change, and refusals that leave every map and list as it was.
#include <cstring>
#include <string>
#include <vector>

#include "bgp.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgprefl.h"
#include "ipgrmaplist.h"
#include "ipgroutemap.h"
#include "ospf.h"
#include "ospfmain.h"
#include "ospfredist.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

struct lineCaseT {
    const char *line;
    const char *answer;  // a part of the answer
};

class ipgRmapCmdTest : public ipgTest {
protected:
    void TearDown() override
    {
        bgpGlobal_g.enabled = 0;
        ospf_g.cfg.inRouteMap[0] = '\0';
        ospfRedistDefsPurge();
        ipgPurge();
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static void RunTable(const std::vector<lineCaseT> &cases)
    {
        for (const lineCaseT &one : cases) {
            const std::string answer = Run(one.line);
            EXPECT_TRUE(has(answer, one.answer)) << one.line << "\n" << answer;
        }
    }
    // Everything the three families hold: the displays and the saved lines.
    static std::string State()
    {
        std::string state = Run("show ip routemap") + Run("show ip communitylist") + Run("show ip aspathlist");
        for (const std::string &line : ipgConfigLines(CONFIG_HANDLE, [](const std::string &text) {
                 return text.find("routemap") != std::string::npos || text.find("communitylist") != std::string::npos ||
                        text.find("aspathlist") != std::string::npos;
             }))
            state += line + "\n";
        return state;
    }
    // The entry numbers of community list 1 with their first community.
    static std::vector<std::pair<uint32_t, uint32_t>> CommunityList1()
    {
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        utlListIterT walk{};
        utlListIterInit(&walk, ipCommunityLists_g[0]);
        while (utlListIterValid(&walk)) {
            const auto *entry = reinterpret_cast<const ipCommunityListEntryT *>(utlListIterNext(&walk));
            entries.emplace_back(entry->entryNumber, entry->communities[0]);
        }
        return entries;
    }
};

const char *const SUCCESS = "Operation successful";
const char *const SYNTAX = "The following syntax error was detected while parsing a parameter:\r\n \"";

TEST_F(ipgRmapCmdTest, RouteMapLinesAnswerAsDocumented)
{
    RunTable({
        {"add ip routemap=map1 entry=1 match tag=5", SUCCESS},
        {"add ip routemap=map1 entry=1 match tag=5 med=3", "exactly one MATCH clause required\""},
        {"add ip routemap=map1 entry=3 match exact=yes", "exactly one MATCH clause required"},
        {"add ip routemap=map-1 entry=1 match tag=5", "Parameter \"ROUTEMAP\", Invalid characters found"},
        {"add ip routemap=map1 entry=3 match aspath=3,4",
         "Invalid ASPATH number, must be in singular value in the range [1..99]"},
        {"add ip routemap=map1 entry=3 match aspath=100", "Parameter ASPATH, value too high; maximum is 99"},
        {"add ip routemap=map1 entry=3 match aspath=0", "Parameter ASPATH, value too low; minimum is 1"},
        {"add ip routemap=map1 entry=3 match aspath=1,2,3,4,5,6,7,8,9,10,11",
         "Can not have more than 10 ASPATH entries"},
        {"add ip routemap=map1 entry=2 action=exclude set localpref=200",
         "Route-map entries that have SET clauses must have an action of INCLUDE"},
        {"add ip routemap=map1 entry=2 set localpref=200 med=remove", SUCCESS},
        {"add ip routemap=map1 entry=2", "ROUTEMAP ENTRY already exist"},
        {"add ip routemap=map1 entry=1 match med=7", "ROUTEMAP clause already exists"},
        {"add ip routemap=map1 entry=4 set community=1,2,3,4,5,6,7,8,9,10,11",
         "Can not have more than 10 COMMUNITY entries"},
        {"add ip routemap=map1 entry=4 set community=1,2,3,4,5,6,7,8,9,noexport,noadvertise",
         "Can not have more than 10 COMMUNITY entries"},
        {"add ip routemap=map1 entry=4 set community=0:0",
         "Legal community number range is 1(0:1) to 4294967295(65535:65535)"},
        {"add ip routemap=map1 entry=4 set community=65536:1", "Legal community number range"},
        {"add ip routemap=map1 entry=4 set community=0", "Legal community number range"},
        {"add ip routemap=map1 entry=4 set community=4294967296", "Legal community number range"},
        {"add ip routemap=map1 entry=4 set community=1,,2", "Parameter COMMUNITY was given a value \"\" which"},
        {"add ip routemap=map1 entry=4 set community=noexport,noexport",
         "Parameter COMMUNITY, a number is specified twice"},
        {"add ip routemap=map1 entry=4 set community=1:0,0:1", SUCCESS},
        {"add ip routemap=map1 entry=5 set med=rem",
         "Parameter MED was given a value \"rem\" which was not recognised"},
        {"add ip routemap=map1 entry=5 set med=bogus",
         "Parameter MED was given a value \"bogus\" which was not recognised"},
        {"add ip routemap=map1 entry=5 set add=yes localpref=1",
         "Parameter COMMUNITY was required in the command line but not given"},
        {"add ip routemap=map1 entry=5 match prefixlist=nosuch", "PREFIXLIST nosuch not found"},
        {"add ip routemap=map1", "Parameter ENTRY was required in the command line but not given"},
        {"add ip routemap=map1 entry=5 match communitylist=3 exact=yes", SUCCESS},
        {"set ip routemap=nosuch entry=1 action=exclude", "ROUTEMAP not found"},
        {"set ip routemap=map1 entry=9 action=exclude", "ROUTEMAP ENTRY not found"},
        {"set ip routemap=map1 entry=2 action=exclude",
         "Route-map entries that have SET clauses must have an action of INCLUDE"},
        {"set ip routemap=map1 entry=1 match tag=9", SUCCESS},
        {"delete ip routemap=map1 entry=1 match", "Parameter MATCH requires a value"},
        {"delete ip routemap=map1 set=tag", "Parameter ENTRY was required in the command line but not given"},
        {"delete ip routemap=map1 entry=9", "ROUTEMAP ENTRY not found"},
        {"delete ip routemap=nosuch", "ROUTEMAP not found"},
        {"add ip routemap=Map1 entry=1 match tag=6", SUCCESS},
    });
    // Map1 and map1 are two maps.
    EXPECT_NE(ipRouteMapFind("Map1"), ipRouteMapFind("map1"));
    EXPECT_TRUE(has(Run("delete ip routemap=Map1"), SUCCESS));
    EXPECT_NE(ipRouteMapFind("map1"), nullptr);
    EXPECT_EQ(ipRouteMapFind("Map1"), nullptr);
}

TEST_F(ipgRmapCmdTest, ListLinesAnswerAsDocumented)
{
    RunTable({
        {"add ip communitylist=1 entry=1 include=65000:100,noexport", SUCCESS},
        {"add ip communitylist=1 entry=2 include=1 exclude=2", "EXCLUDE or INCLUDE only permitted\""},
        {"add ip communitylist=1 entry=2", "Missing parameter EXCLUDE or INCLUDE\""},
        {"add ip communitylist=1 include=1,2,3,4,5,6,7,8,9,10,internet", "Can not have more than 10 INCLUDE entries"},
        {"add ip communitylist=1 exclude=1:2:3", "Parameter EXCLUDE was given a value"},
        {"add ip communitylist=100 include=1", "value too high; maximum is 99"},
        {"add ip communitylist=1 include=1,", "Parameter INCLUDE was given a value \"\" which"},
        {"delete ip communitylist=5", "Specified COMMUNITY list has no entries"},
        {"delete ip communitylist=1 entry=9", "COMMUNITY ENTRY not found"},
        {"add ip aspathlist=1 entry=1 include=^65000$", SUCCESS},
        {"add ip aspathlist=1 entry=2 include=65000|65001", "Parameter \"INCLUDE\", Invalid characters found"},
        {"add ip aspathlist=1 entry=2 exclude=65000-1", "Parameter \"EXCLUDE\", Invalid characters found"},
        {"add ip aspathlist=1 entry=1 include=100", "ASPATH ENTRY already exist"},
        {"add ip aspathlist=1 entry=2 include=$100", "Regular Expression Conversion Failed"},
        {"add ip aspathlist=1 entry=2 include=1 exclude=2", "EXCLUDE or INCLUDE only permitted"},
        {"delete ip aspathlist=2", "Specified ASPATH list has no entries"},
        {"delete ip aspathlist=1 entry=7", "ASPATH ENTRY not found"},
        {"delete ip aspathlist=1 entry=1", SUCCESS},
    });
    // A text of 110 characters is refused before any item is read.
    std::string longList = "1";
    while (longList.size() < 110)
        longList += ",1";
    EXPECT_TRUE(has(Run("add ip communitylist=2 include=" + longList.substr(0, 110)),
                    "Parameter INCLUDE, string too long; maximum length is 109"));
}

TEST_F(ipgRmapCmdTest, TheShowLinesReachTheDisplays)
{
    EXPECT_TRUE(has(Run("show ip routemap"), "No route maps defined.\r\n"));
    ASSERT_TRUE(has(Run("add ip routemap=map1 entry=1 set community=1:1,2:2,3:3,4:4,5:5,6:6,7:7,8:8,9:9"), SUCCESS));
    ASSERT_TRUE(has(Run("add ip communitylist=2 include=65000:100"), SUCCESS));
    ASSERT_TRUE(has(Run("add ip aspathlist=4 include=^65000$"), SUCCESS));
    const std::string shown = Run("show ip routemap=map1");
    EXPECT_TRUE(has(shown, "9:9")) << shown;
    EXPECT_FALSE(has(shown, "589833")) << shown;
    EXPECT_TRUE(has(Run("show ip routemap oldcommunityformat"), "589833"));
    EXPECT_TRUE(has(Run("show ip communitylist=2"), "65000:100"));
    EXPECT_TRUE(has(Run("show ip communitylist old"), "4259840100"));
    EXPECT_TRUE(has(Run("show ip aspathlist=4"), "^65000$"));
    EXPECT_TRUE(has(Run("show ip aspathlist"), "^65000$"));
}

TEST_F(ipgRmapCmdTest, AddingAtAnExistingNumberMovesTheLaterEntriesUp)
{
    for (const char *line : {"add ip communitylist=1 entry=1 include=11", "add ip communitylist=1 entry=2 include=22",
                             "add ip communitylist=1 entry=3 include=33", "add ip communitylist=1 entry=2 include=99"})
        ASSERT_TRUE(has(Run(line), SUCCESS)) << line;
    const std::vector<std::pair<uint32_t, uint32_t>> expected{{1, 11}, {2, 99}, {3, 22}, {4, 33}};
    EXPECT_EQ(CommunityList1(), expected);
    EXPECT_TRUE(has(Run("delete ip communitylist=1"), SUCCESS));
    EXPECT_TRUE(CommunityList1().empty());
}

TEST_F(ipgRmapCmdTest, AWholeMapInUseIsKeptButItsEntriesMayGo)
{
    ASSERT_TRUE(has(Run("add ip routemap=map1 entry=1 match tag=5"), SUCCESS));
    ASSERT_TRUE(has(Run("add ip routemap=map1 entry=2 set localpref=7"), SUCCESS));
    ASSERT_TRUE(has(Run("add ip rip redistribute protocol=bgp routemap=map1"), "successfully added"));
    EXPECT_TRUE(has(Run("delete ip routemap=map1"), "ROUTEMAP \"map1\" is used by a RIP REDISTRIBUTE"));
    EXPECT_TRUE(has(Run("delete ip routemap=map1 entry=2 set=localpref"), SUCCESS));
    EXPECT_TRUE(has(Run("delete ip routemap=map1 entry=2"), SUCCESS));
    // Deleting the only entry would remove the map: its users are asked.
    EXPECT_TRUE(has(Run("delete ip routemap=map1 entry=1"), "is used by a RIP REDISTRIBUTE"));
    ASSERT_TRUE(has(Run("delete ip rip redistribute protocol=bgp"), "successfully deleted"));

    std::strcpy(ospf_g.cfg.inRouteMap, "map1");
    EXPECT_TRUE(has(Run("delete ip routemap=map1"), "ROUTEMAP \"map1\" is used by a OSPF INROUTEMAP"));
    ospf_g.cfg.inRouteMap[0] = '\0';
    ospfRedistDefT *def = ospfRedistDefCreate(OSPF_REDIST_RIP);
    ASSERT_NE(def, nullptr);
    std::strcpy(def->routeMap, "map1");
    EXPECT_TRUE(has(Run("delete ip routemap=map1"), "ROUTEMAP \"map1\" is used by a OSPF REDISTRIBUTE"));
    ospfRedistDefDelete(OSPF_REDIST_RIP);
    EXPECT_NE(ipRouteMapFind("map1"), nullptr);
    EXPECT_TRUE(has(Run("delete ip routemap=map1 entry=1"), SUCCESS));
    EXPECT_EQ(ipRouteMapFind("map1"), nullptr);
}

TEST_F(ipgRmapCmdTest, AMatchedPrefixListHasAUserUntilTheEntryGoes)
{
    ASSERT_TRUE(has(Run("add ip prefixlist=a entry=1 prefix=198.18.0.0 masklength=16-24"), SUCCESS));
    ASSERT_TRUE(has(Run("add ip routemap=pm entry=1 match prefixlist=a"), SUCCESS));
    EXPECT_TRUE(has(Run("show ip prefixlist=a"), "Yes"));
    EXPECT_TRUE(has(Run("delete ip prefixlist=a"), "The prefixlist a has users and cannot be deleted"));
    ASSERT_TRUE(has(Run("delete ip routemap=pm entry=1"), SUCCESS));
    EXPECT_FALSE(has(Run("show ip prefixlist=a"), "Yes"));
    EXPECT_TRUE(has(Run("delete ip prefixlist=a"), SUCCESS));
}

// A prefix list with its 500 users takes no more: the refusal is not the
// warning about set clauses, and nothing is added.
TEST_F(ipgRmapCmdTest, APrefixListWithoutRoomForAUserRefusesTheEntryPlainly)
{
    ASSERT_TRUE(has(Run("add ip prefixlist=a entry=1 prefix=198.18.0.0 masklength=16-24"), SUCCESS));
    constexpr uint32_t OTHER_MODULE = 99;
    for (uint32_t key = 1; key <= 500; ++key)
        ASSERT_EQ(ipgPreflPrefixlistUserRegister("a", 0x70000000 + key, OTHER_MODULE), 4u) << key;
    const std::string answer = Run("add ip routemap=full entry=1 match prefixlist=a");
    EXPECT_TRUE(has(answer, "Internal error: ")) << answer;
    EXPECT_FALSE(has(answer, "SET clauses")) << answer;
    EXPECT_EQ(ipRouteMapFind("full"), nullptr);
}

TEST_F(ipgRmapCmdTest, EveryChangeRefreshesBgpWhileItRuns)
{
    const uint32_t quiet = bgpPolicyRefreshLast_g.count;
    ASSERT_TRUE(has(Run("add ip routemap=r entry=1 match tag=1"), SUCCESS));
    EXPECT_EQ(bgpPolicyRefreshLast_g.count, quiet);  // BGP is not running

    bgpGlobal_g.enabled = 1;
    const struct {
        const char *line;
        const char *routeMap;
        uint32_t asPathList;
        uint32_t communityList;
    } changes[] = {
        {"add ip routemap=r entry=2 set tag=4", "r", 0xFFFFFFFF, 0xFFFFFFFF},
        {"set ip routemap=r entry=2 set tag=5", "r", 0xFFFFFFFF, 0xFFFFFFFF},
        {"delete ip routemap=r entry=2", "r", 0xFFFFFFFF, 0xFFFFFFFF},
        {"add ip aspathlist=3 include=100", "", 3, 0xFFFFFFFF},
        {"delete ip aspathlist=3", "", 3, 0xFFFFFFFF},
        {"add ip communitylist=4 include=7", "", 0xFFFFFFFF, 4},
        {"delete ip communitylist=4 entry=1", "", 0xFFFFFFFF, 4},
    };
    for (const auto &change : changes) {
        const uint32_t before = bgpPolicyRefreshLast_g.count;
        ASSERT_TRUE(has(Run(change.line), SUCCESS)) << change.line;
        EXPECT_EQ(bgpPolicyRefreshLast_g.count, before + 1) << change.line;
        EXPECT_STREQ(bgpPolicyRefreshLast_g.routeMap, change.routeMap) << change.line;
        EXPECT_EQ(bgpPolicyRefreshLast_g.asPathList, change.asPathList) << change.line;
        EXPECT_EQ(bgpPolicyRefreshLast_g.communityList, change.communityList) << change.line;
    }
    const uint32_t before = bgpPolicyRefreshLast_g.count;
    EXPECT_FALSE(has(Run("add ip routemap=r entry=1 match med=1"), SUCCESS));
    EXPECT_EQ(bgpPolicyRefreshLast_g.count, before);
}

TEST_F(ipgRmapCmdTest, ARefusalLeavesEveryMapAndListAsItWas)
{
    ASSERT_TRUE(has(Run("add ip prefixlist=a entry=1 prefix=198.18.0.0 masklength=16-24"), SUCCESS));
    for (const char *line : {"add ip routemap=m entry=1 match tag=5", "add ip routemap=m entry=2 set localpref=9 med=4",
                             "add ip routemap=m entry=3 action=exclude match prefixlist=a",
                             "add ip communitylist=1 include=1:2,noexport", "add ip aspathlist=1 include=\"^1 2$\""})
        ASSERT_TRUE(has(Run(line), SUCCESS)) << line;
    const std::string before = State();
    for (const char *line : {
             "add ip routemap=m entry=1 match med=1",
             "add ip routemap=m entry=1 set localpref=1 add=yes",
             "add ip routemap=m entry=3 set localpref=1",
             "add ip routemap=m entry=4 action=exclude set tag=1",
             "add ip routemap=m entry=4 match prefixlist=none",
             "add ip routemap=m entry=4 match tag=1 nexthop=198.18.0.1",
             "set ip routemap=m entry=2 action=exclude",
             "set ip routemap=m entry=3 match prefixlist=none",
             "set ip routemap=m entry=9 match tag=1",
             "delete ip routemap=m entry=1 set=tag",
             "delete ip routemap=m entry=9",
             "add ip communitylist=1 include=0:0",
             "add ip communitylist=1 include=1 exclude=2",
             "delete ip communitylist=1 entry=5",
             "add ip aspathlist=1 include=\"100* 100\"",
             "add ip aspathlist=1 entry=1 include=5",
         })
        Run(line);
    EXPECT_EQ(State(), before);
}

}  // namespace
