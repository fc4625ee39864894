// The displays and configuration lines of route maps, community lists and
// AS-path lists, from maps and lists built through the store's operations:
// every match kind's line, the set clauses in order and their wrapping, the
// messages of empty and unknown maps and lists, the lines that re-create
// them and the order the IP configuration writes the family in.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgip.h"
#include "ipgpreflint.h"
#include "ipgrmaplist.h"
#include "ipgroutemap.h"

namespace {

constexpr uint16_t CONSOLE = 16;

const std::string RULE(60, '-');
const std::string HEADER = "IP route Maps \r\n\r\nMap Name \r\n  Entry       Action\r\n      Clauses \r\n" + RULE + "\r\n";
const std::string COMMUNITY_HEADER = "IP Community lists\r\n\nList  Entry       Community List\r\n" + RULE + "\r\n";
const std::string AS_PATH_HEADER = "IP AS path lists\r\n\nList  Entry       Regular Expression\r\n" + RULE + "\r\n";

uint32_t asNn(uint32_t as, uint32_t nn) { return as << 16 | nn; }

// A request for one entry of a map; the helpers add clauses to it.
struct requestT {
    ipRouteMapRequestT r{};
    requestT(const char *name, uint32_t entry)
    {
        std::snprintf(r.name, sizeof r.name, "%s", name);
        r.entry.entryNumber = entry;
    }
    ipRouteMapEntryT &e() { return r.entry; }
    requestT &Match(uint32_t kind)
    {
        r.entry.clauseFlags |= IP_RMAP_F_MATCH | kind;
        r.entry.clausePresence |= IP_ROUTE_MAP_HAS_MATCH;
        return *this;
    }
    requestT &Set(uint32_t kind)
    {
        r.entry.clauseFlags |= IP_RMAP_F_SET | kind;
        r.entry.clausePresence |= IP_ROUTE_MAP_HAS_SET;
        return *this;
    }
    requestT &Exclude()
    {
        r.entry.clauseFlags |= IP_RMAP_F_ACTION;
        r.entry.action = IP_ROUTE_MAP_EXCLUDE;
        return *this;
    }
    uint32_t Add() { return ipRouteMapEntryAdd(&r, r.entry.setCommunityAsNnMask); }
};

class ipgRmapShowTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipRouteMapPurge();
        ipCommunityListPurge();
        ipAsPathListPurge();
        cmdDriverCollect();
        ipgTest::TearDown();
    }
    static std::string Taken() { return cmdDriverCollect().text(CONSOLE); }
    static void PrefixList(const char *name)
    {
        const ipgPreflEntryValuesT any{1, 1, 0, 0, 0, 32, ipgPreflMaskOf(0)};
        ASSERT_EQ(ipgPreflDbPrefixlistEntryAdd(name, &any), IPG_PREFL_DB_OK);
    }
    static std::string MapShown(const char *name, uint32_t numeric = 0)
    {
        ipRouteMapShow(CONSOLE, name, 0, numeric);
        return Taken();
    }
    static std::vector<std::string> MapLines()
    {
        ipRouteMapConfigWrite(CONSOLE);
        return ipgLinesOf(Taken());
    }
    static uint32_t Community(uint32_t list, uint32_t entry, uint32_t exclude, std::vector<uint32_t> values,
                              uint32_t internet = 0, uint32_t mask = 0)
    {
        uint32_t communities[IP_COMMUNITY_LIST_VALUES] = {};
        for (size_t i = 0; i < values.size() && i < IP_COMMUNITY_LIST_VALUES; ++i)
            communities[i] = values[i];
        return ipCommunityListEntryAdd(list, entry, exclude, communities, internet, mask);
    }
};

TEST_F(ipgRmapShowTest, EmptyAndUnknownMapsPrintTheirMessagesAndHeaderOnlyWhereAsked)
{
    ipRouteMapShowAll(CONSOLE, 0);
    EXPECT_EQ(Taken(), HEADER + "No route maps defined.\r\n" + RULE + "\r\n");
    ipRouteMapShow(CONSOLE, "nosuch", 1, 0);
    EXPECT_EQ(Taken(), HEADER + "Route map 'nosuch' is not defined.\r\n" + RULE + "\r\n");
    EXPECT_EQ(MapShown("nosuch"), "");

    // Names are exact: Map1 is not map1.
    requestT tag("map1", 1);
    tag.Match(IP_RMAP_M_TAG).e().matchTag = 5;
    ASSERT_EQ(tag.Add(), IP_RMAP_OK);
    EXPECT_EQ(MapShown("Map1"), "");
    ipRouteMapShowAll(CONSOLE, 0);
    EXPECT_EQ(Taken(), HEADER + "map1\r\n  1           Include\r\n       match   Tag     5 \r\n" + RULE + "\r\n");
}

TEST_F(ipgRmapShowTest, EachMatchKindShowsItsLineAndWritesItsAddLine)
{
    PrefixList("pl");
    PrefixList("rs");
    struct caseT {
        const char *name;
        uint32_t kind;
        void (*fill)(ipRouteMapEntryT &);
        const char *shown;
        const char *written;
    } const cases[] = {
        {"aspath", IP_RMAP_M_ASPATH, [](ipRouteMapEntryT &e) { e.matchAsPathList = 3; },
         "       match   AS-path      3 ", " match aspath=3"},
        {"community", IP_RMAP_M_COMMUNITY, [](ipRouteMapEntryT &e) { e.matchCommunityList = 99; },
         "       match   Community   99 Exact=no", " match community=99"},
        {"exact", IP_RMAP_M_COMMUNITY | IP_RMAP_M_EXACT,
         [](ipRouteMapEntryT &e) {
             e.matchCommunityList = 4;
             e.matchCommunityExact = 1;
         },
         "       match   Community   4 Exact=yes", " match community=4 exact=yes"},
        {"med", IP_RMAP_M_MED, [](ipRouteMapEntryT &e) { e.matchMed = 4294967295u; },
         "       match   Med         4294967295 ", " match med=4294967295"},
        {"nexthop", IP_RMAP_M_NEXTHOP, [](ipRouteMapEntryT &e) { e.matchNextHop = ipgAddr(198, 18, 0, 1); },
         "       match   Next Hop 198.18.0.1 ", " match nexthop=198.18.0.1"},
        {"origin", IP_RMAP_M_ORIGIN, [](ipRouteMapEntryT &e) { e.matchOrigin = IP_ROUTE_MAP_ORIGIN_EGP; },
         "       match   Origin egp        ", " match origin=EGP       "},
        {"prefixlist", IP_RMAP_M_PREFIXLIST, [](ipRouteMapEntryT &e) { std::strcpy(e.matchPrefixList, "pl"); },
         "       match   PrefixList pl ", " match prefixlist=pl"},
        {"tag", IP_RMAP_M_TAG, [](ipRouteMapEntryT &e) { e.matchTag = 65535; }, "       match   Tag     65535 ",
         " match tag=65535"},
        {"range", IP_RMAP_M_METRIC,
         [](ipRouteMapEntryT &e) {
             e.matchMetricLow = 10;
             e.matchMetricHigh = 20;
         },
         "       match   Metric   10-20 ", " match metric=10-20"},
        {"metric", IP_RMAP_M_METRIC,
         [](ipRouteMapEntryT &e) {
             e.matchMetricLow = 7;
             e.matchMetricHigh = 7;
         },
         "       match   Metric   7 ", " match metric=7"},
        {"routesource", IP_RMAP_M_ROUTESOURCE, [](ipRouteMapEntryT &e) { std::strcpy(e.matchRouteSource, "rs"); },
         "       match   Route Source List rs ", " match routesource=rs"},
        {"routetype", IP_RMAP_M_ROUTETYPE, [](ipRouteMapEntryT &e) { e.matchRouteType = IP_ROUTE_MAP_TYPE_TYPE2; },
         "       match   Route Type TYPE2 ", " match routetype=TYPE2"},
        {"badtype", IP_RMAP_M_ROUTETYPE, [](ipRouteMapEntryT &e) { e.matchRouteType = 3; },
         "       match   Route Type ??? ", " match routetype=???"},
    };
    for (const caseT &c : cases) {
        requestT request(c.name, 1);
        request.Match(c.kind);
        c.fill(request.e());
        ASSERT_EQ(request.Add(), IP_RMAP_OK) << c.name;
        EXPECT_EQ(MapShown(c.name),
                  std::string(c.name) + "\r\n  1           Include\r\n" + c.shown + "\r\n" + RULE + "\r\n")
            << c.name;
        EXPECT_EQ(MapLines(), std::vector<std::string>{"add ip routemap=" + std::string(c.name) + " entry=1" + c.written})
            << c.name;
        ASSERT_EQ(ipRouteMapDelete(c.name, 0, 0, 0), IP_RMAP_OK);
    }
}

TEST_F(ipgRmapShowTest, MatchInterfaceShowsAndWritesTheInterfaceName)
{
    requestT request("if", 1);
    request.Match(IP_RMAP_M_INTERFACE);
    request.e().matchInterface = ipIfIdVlan(7);
    ASSERT_EQ(request.Add(), IP_RMAP_OK);
    EXPECT_EQ(MapShown("if"), "if\r\n  1           Include\r\n       match   Interface vlan7 \r\n" + RULE + "\r\n");
    EXPECT_EQ(MapLines(), std::vector<std::string>{"add ip routemap=if entry=1 match interface=vlan7"});
}

TEST_F(ipgRmapShowTest, SetClausesShowInOrderAndCommunitiesWrapAfterTheFourthAndEighth)
{
    requestT request("sets", 10);
    request.Set(IP_RMAP_S_ASPATH | IP_RMAP_S_COMMUNITY | IP_RMAP_S_LOCALPREF | IP_RMAP_S_MED | IP_RMAP_S_ORIGIN |
                IP_RMAP_S_BGPDAMPID | IP_RMAP_S_AUTOTAG | IP_RMAP_S_METRIC | IP_RMAP_S_TAG | IP_RMAP_S_TYPE);
    ipRouteMapEntryT &e = request.e();
    const uint32_t asPath[] = {100, 200, 300, 400, 500};
    std::memcpy(e.setAsPath, asPath, sizeof asPath);
    for (uint32_t i = 0; i < 9; ++i)
        e.setCommunity[i] = asNn(65000 + i, i + 1);
    e.setCommunity[2] = IP_COMMUNITY_NOEXPORT;
    e.setCommunity[5] = IP_COMMUNITY_INTERNET;
    e.setCommunityAsNnMask = 0x1FF;
    e.setCommunityAdd = 1;
    e.setLocalPref = 200;
    e.setMed = 9;
    e.setOrigin = IP_ROUTE_MAP_ORIGIN_INCOMPLETE;
    e.setDampingId = 3;
    e.setAutoTag = 1;
    e.setMetric = 20;
    e.setTag = 300;
    e.setType = IP_ROUTE_MAP_SET_TYPE1;
    ASSERT_EQ(request.Add(), IP_RMAP_OK);

    const std::string spaces(27, ' ');
    const std::string tail = "         set   Local Pref  200\r\n"
                             "         set   Med         9\r\n"
                             "         set   Origin      incomplete\r\n"
                             "         set   Damping ID  3\r\n"
                             "         set   Auto-Tag  Yes\r\n"
                             "         set   Metric  20\r\n"
                             "         set   Tag  300\r\n"
                             "         set   Type  1\r\n" +
                             RULE + "\r\n";
    const std::string asPathShown = "         set   AS-path     100 200 300 400 \r\n" + spaces + "500 \r\n";
    EXPECT_EQ(MapShown("sets"), "sets\r\n  10          Include\r\n" + asPathShown +
                                    "         set   Community   65000:1 65001:2 noexport 65003:4 \r\n" + spaces +
                                    "65004:5 internet 65006:7 65007:8 \r\n" + spaces + "65008:9 Add=yes\r\n" + tail);
    // Numeric: one decimal number each, the reserved values by name.
    EXPECT_EQ(MapShown("sets", 1), "sets\r\n  10          Include\r\n" + asPathShown +
                                       "         set   Community   4259840001 4259905538 noexport 4260036612 \r\n" +
                                       spaces + "4260102149 internet 4260233223 4260298760 \r\n" + spaces +
                                       "4260364297 Add=yes\r\n" + tail);
    // The lines name internet too (see the round trip below).
    EXPECT_EQ(MapLines(), (std::vector<std::string>{
                              "add ip routemap=sets entry=10 set bgpdampid=3",
                              "add ip routemap=sets entry=10 set aspath=100,200,300,400,500",
                              "add ip routemap=sets entry=10 set community=65000:1,65001:2,noexport,65003:4,65004:5,"
                              "internet,65006:7,65007:8,65008:9 add=yes",
                              "add ip routemap=sets entry=10 set localpref=200 med=9 origin=INCOMPLETE",
                              "add ip routemap=sets entry=10 set autotag=yes metric=20 tag=300 type=1",
                          }));
}

TEST_F(ipgRmapShowTest, FourLongCommunitiesEndTheLineBeforeAddAndTheMaskPicksEachValuesForm)
{
    requestT request("long", 1);
    request.Set(IP_RMAP_S_COMMUNITY | IP_RMAP_S_TYPE);
    for (uint32_t i = 0; i < 4; ++i)
        request.e().setCommunity[i] = IP_COMMUNITY_NOEXPORTSUBCONFED;
    request.e().setType = IP_ROUTE_MAP_SET_TYPE2;
    ASSERT_EQ(request.Add(), IP_RMAP_OK);
    requestT mixed("mixed", 1);
    mixed.Set(IP_RMAP_S_COMMUNITY | IP_RMAP_S_MED);
    mixed.e().setCommunity[0] = asNn(1, 0);
    mixed.e().setCommunity[1] = asNn(1, 0);
    mixed.e().setCommunity[2] = IP_COMMUNITY_NOADVERTISE;
    mixed.e().setCommunityAsNnMask = 0x2;
    mixed.e().setMedRemove = 1;
    ASSERT_EQ(mixed.Add(), IP_RMAP_OK);

    EXPECT_EQ(MapShown("long"), "long\r\n  1           Include\r\n"
                                "         set   Community   noexportsubconfed noexportsubconfed noexportsubconfed "
                                "noexportsubconfed \r\n" +
                                    std::string(27, ' ') + "Add=no\r\n         set   Type  2\r\n" + RULE + "\r\n");
    EXPECT_EQ(MapShown("mixed"), "mixed\r\n  1           Include\r\n"
                                 "         set   Community   1:0 1:0 noadvertise Add=no\r\n"
                                 "         set   Med         Remove\r\n" +
                                     RULE + "\r\n");
    EXPECT_EQ(MapLines(), (std::vector<std::string>{
                              "add ip routemap=long entry=1 set community=noexportsubconfed,noexportsubconfed,"
                              "noexportsubconfed,noexportsubconfed",
                              "add ip routemap=long entry=1 set type=2",
                              "add ip routemap=mixed entry=1 set community=65536,1:0,noadvertise",
                              "add ip routemap=mixed entry=1 set med=remove",
                          }));
}

TEST_F(ipgRmapShowTest, ActionsAndMergedClausesWriteTheLinesThatRecreateTheEntry)
{
    requestT excludeTag("NAME", 3);
    excludeTag.Exclude().Match(IP_RMAP_M_TAG).e().matchTag = 5;
    ASSERT_EQ(excludeTag.Add(), IP_RMAP_OK);
    requestT sets("NAME", 4);
    sets.Set(IP_RMAP_S_LOCALPREF | IP_RMAP_S_MED).e().setLocalPref = 150;
    sets.e().setMedRemove = 1;
    ASSERT_EQ(sets.Add(), IP_RMAP_OK);
    requestT bare("NAME", 5);
    ASSERT_EQ(bare.Add(), IP_RMAP_OK);
    requestT bareExclude("NAME", 6);
    ASSERT_EQ(bareExclude.Exclude().Add(), IP_RMAP_OK);
    requestT match("NAME", 7);
    match.Match(IP_RMAP_M_MED).e().matchMed = 1;
    ASSERT_EQ(match.Add(), IP_RMAP_OK);
    requestT merged("NAME", 7);
    merged.Set(IP_RMAP_S_METRIC).e().setMetric = 2;
    ASSERT_EQ(merged.Add(), IP_RMAP_OK);

    EXPECT_EQ(MapLines(), (std::vector<std::string>{
                              "add ip routemap=NAME entry=3 action=exclude match tag=5",
                              "add ip routemap=NAME entry=4 set localpref=150 med=remove",
                              "add ip routemap=NAME entry=5",
                              "add ip routemap=NAME entry=6 action=exclude",
                              "add ip routemap=NAME entry=7 match med=1",
                              "add ip routemap=NAME entry=7 set metric=2",
                          }));
    EXPECT_EQ(MapShown("NAME"), "NAME\r\n"
                                "  3           Exclude\r\n       match   Tag     5 \r\n"
                                "  4           Include\r\n         set   Local Pref  150\r\n"
                                "         set   Med         Remove\r\n"
                                "  5           Include\r\n"
                                "  6           Exclude\r\n"
                                "  7           Include\r\n       match   Med         1 \r\n"
                                "         set   Metric  2\r\n" +
                                    RULE + "\r\n");
}

TEST_F(ipgRmapShowTest, AnEntryLeftWithoutClausesAfterDeletesIsStillWritten)
{
    // Both clauses deleted one by one: the entry stays, and so must its line.
    requestT request("left", 1);
    request.Match(IP_RMAP_M_TAG).Set(IP_RMAP_S_TAG);
    request.e().matchTag = 1;
    request.e().setTag = 2;
    ASSERT_EQ(request.Add(), IP_RMAP_OK);
    ASSERT_EQ(ipRouteMapDelete("left", 1, 0, IP_RMAP_S_TAG), IP_RMAP_OK);
    ASSERT_EQ(ipRouteMapDelete("left", 1, IP_RMAP_M_TAG, 0), IP_RMAP_OK);
    EXPECT_EQ(MapLines(), std::vector<std::string>{"add ip routemap=left entry=1"});
    EXPECT_EQ(MapShown("left"), "left\r\n  1           Include\r\n" + RULE + "\r\n");
}

TEST_F(ipgRmapShowTest, TheLongestNamesAndValuesFitTheirLinesWhole)
{
    const char *name = "abcdefghijklmno";
    const char *list = "ABCDEFGHIJKLMNO";
    PrefixList(list);
    requestT match(name, 4294967295u);
    match.Exclude().Match(IP_RMAP_M_ROUTESOURCE);
    std::strcpy(match.e().matchRouteSource, list);
    ASSERT_EQ(match.Add(), IP_RMAP_OK);
    requestT prefix(name, 4294967294u);
    prefix.Match(IP_RMAP_M_PREFIXLIST);
    std::strcpy(prefix.e().matchPrefixList, list);
    ASSERT_EQ(prefix.Add(), IP_RMAP_OK);
    requestT sets(name, 4294967293u);
    sets.Set(IP_RMAP_S_COMMUNITY | IP_RMAP_S_ASPATH | IP_RMAP_S_LOCALPREF | IP_RMAP_S_MED | IP_RMAP_S_ORIGIN |
             IP_RMAP_S_BGPDAMPID | IP_RMAP_S_AUTOTAG | IP_RMAP_S_METRIC | IP_RMAP_S_TAG | IP_RMAP_S_TYPE);
    ipRouteMapEntryT &e = sets.e();
    for (uint32_t i = 0; i < IP_ROUTE_MAP_VALUES; ++i) {
        e.setCommunity[i] = IP_COMMUNITY_NOEXPORTSUBCONFED;
        e.setAsPath[i] = 4294967295u;
    }
    e.setCommunityAdd = 1;
    e.setLocalPref = e.setMed = e.setMetric = 4294967295u;
    e.setOrigin = IP_ROUTE_MAP_ORIGIN_INCOMPLETE;
    e.setDampingId = 255;
    e.setTag = 65535;
    e.setType = IP_ROUTE_MAP_SET_TYPE2;
    ASSERT_EQ(sets.Add(), IP_RMAP_OK);

    std::string communities = "noexportsubconfed";
    std::string asPath = "4294967295";
    for (uint32_t i = 1; i < IP_ROUTE_MAP_VALUES; ++i) {
        communities += ",noexportsubconfed";
        asPath += ",4294967295";
    }
    const std::string begin = "add ip routemap=abcdefghijklmno entry=";
    EXPECT_EQ(MapLines(), (std::vector<std::string>{
                              begin + "4294967293 set bgpdampid=255",
                              begin + "4294967293 set aspath=" + asPath,
                              begin + "4294967293 set community=" + communities + " add=yes",
                              begin + "4294967293 set localpref=4294967295 med=4294967295 origin=INCOMPLETE",
                              begin + "4294967293 set autotag=no metric=4294967295 tag=65535 type=2",
                              begin + "4294967294 match prefixlist=ABCDEFGHIJKLMNO",
                              begin + "4294967295 action=exclude match routesource=ABCDEFGHIJKLMNO",
                          }));
    const std::string shown = MapShown(name);
    const std::string spaces(27, ' ');
    EXPECT_NE(shown.find("  4294967293  Include\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("         set   Community   noexportsubconfed noexportsubconfed noexportsubconfed "
                         "noexportsubconfed \r\n" +
                         spaces +
                         "noexportsubconfed noexportsubconfed noexportsubconfed noexportsubconfed \r\n" + spaces +
                         "noexportsubconfed noexportsubconfed Add=yes\r\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("       match   Route Source List ABCDEFGHIJKLMNO \r\n"), std::string::npos) << shown;
}

TEST_F(ipgRmapShowTest, CommunityListsShowWrappedLinesAndTheirMessages)
{
    ipCommunityListShow(CONSOLE, 0, 0);
    EXPECT_EQ(Taken(), COMMUNITY_HEADER + "No communities defined.\r\n" + RULE + "\r\n");
    ipCommunityListShow(CONSOLE, 7, 0);
    EXPECT_EQ(Taken(), COMMUNITY_HEADER + "Community 7 is not defined.\r\n" + RULE + "\r\n");
    ipCommunityListShow(CONSOLE, 100, 0);
    EXPECT_EQ(Taken(), "");

    ASSERT_EQ(Community(1, 1, 0, {asNn(65000, 100), IP_COMMUNITY_NOEXPORT}, 0, 0x1), IP_RMAP_LIST_OK);
    std::vector<uint32_t> ten(IP_COMMUNITY_LIST_VALUES, asNn(65535, 65535));
    ten[4] = IP_COMMUNITY_NOADVERTISE;
    ASSERT_EQ(Community(1, 2, 1, ten, 1, 0x3FF), IP_RMAP_LIST_OK);
    ASSERT_EQ(Community(99, 12, 0, {}, 1), IP_RMAP_LIST_OK);
    ASSERT_EQ(Community(99, 13, 0, {asNn(1, 2), IP_COMMUNITY_NOEXPORTSUBCONFED}, 0, 0), IP_RMAP_LIST_OK);

    const std::string list1 = "1     1           Include 65000:100,noexport\r\n"
                              "      2           Exclude internet,65535:65535,65535:65535,65535:65535,\r\n" +
                              std::string(25, ' ') + "65535:65535,noadvertise,65535:65535,65535:65535,\r\n" +
                              std::string(25, ' ') + "65535:65535,65535:65535,65535:65535\r\n" + RULE + "\r\n";
    const std::string list99 = "99    12          Include internet\r\n"
                               "      13          Include 1:2,noexportsubconfed\r\n" +
                               RULE + "\r\n";
    ipCommunityListShow(CONSOLE, 0, 0);
    EXPECT_EQ(Taken(), COMMUNITY_HEADER + list1 + list99);
    ipCommunityListShow(CONSOLE, 99, 1);
    EXPECT_EQ(Taken(), COMMUNITY_HEADER + "99    12          Include internet\r\n"
                                          "      13          Include 65538,noexportsubconfed\r\n" +
                           RULE + "\r\n");
    // Every printed line, wrapped or not, stays within the width the wrap
    // keeps: 60 characters, the comma and the longest value.
    ipCommunityListShow(CONSOLE, 1, 0);
    for (const std::string &line : ipgLinesOf(Taken()))
        EXPECT_LE(line.size(), 61u + std::strlen("noexportsubconfed")) << line;

    ipCommunityListConfigWrite(CONSOLE);
    EXPECT_EQ(ipgLinesOf(Taken()),
              (std::vector<std::string>{
                  "add ip communitylist=1 entry=1 include=65000:100,noexport",
                  "add ip communitylist=1 entry=2 exclude=internet,65535:65535,65535:65535,65535:65535,65535:65535,"
                  "noadvertise,65535:65535,65535:65535,65535:65535,65535:65535,65535:65535",
                  "add ip communitylist=99 entry=12 include=internet",
                  "add ip communitylist=99 entry=13 include=65538,noexportsubconfed",
              }));
}

TEST_F(ipgRmapShowTest, AsPathListsShowAndWriteTheirExpressions)
{
    ipAsPathListShow(CONSOLE, 0);
    EXPECT_EQ(Taken(), AS_PATH_HEADER + "No AS paths defined.\r\n" + RULE + "\r\n");
    ipAsPathListShow(CONSOLE, 5);
    EXPECT_EQ(Taken(), AS_PATH_HEADER + "AS path 5 is not defined.");
    ipAsPathListShow(CONSOLE, 100);
    EXPECT_EQ(Taken(), "");

    ASSERT_EQ(ipAsPathListEntryAdd(1, 1, 0, "^65000$"), IP_RMAP_LIST_OK);
    ASSERT_EQ(ipAsPathListEntryAdd(1, 2, 1, "^100 200+$"), IP_RMAP_LIST_OK);
    ASSERT_EQ(ipAsPathListEntryAdd(42, 10, 0, ".* 7 8*"), IP_RMAP_LIST_OK);
    ipAsPathListShow(CONSOLE, 0);
    EXPECT_EQ(Taken(), AS_PATH_HEADER +
                           "1     1           Include ^65000$\r\n"
                           "      2           Exclude ^100 200+$\r\n" +
                           RULE + "\r\n42    10          Include .* 7 8*\r\n" + RULE + "\r\n");
    ipAsPathListShow(CONSOLE, 42);
    EXPECT_EQ(Taken(), AS_PATH_HEADER + "42    10          Include .* 7 8*\r\n" + RULE + "\r\n");

    ipAsPathListConfigWrite(CONSOLE);
    EXPECT_EQ(ipgLinesOf(Taken()), (std::vector<std::string>{
                                       "add ip aspathlist=1 entry=1 include=\"^65000$\"",
                                       "add ip aspathlist=1 entry=2 exclude=\"^100 200+$\"",
                                       "add ip aspathlist=42 entry=10 include=\".* 7 8*\"",
                                   }));
}

TEST_F(ipgRmapShowTest, TheLongestAsPathTextIsShownAndWrittenWhole)
{
    // 63 tokens of six characters each, the most an entry holds.
    std::string expression;
    for (uint32_t as = 65535; as > 65535 - (IP_AS_PATH_TOKENS - 1); --as)
        expression += std::to_string(as) + "*";
    ASSERT_EQ(ipAsPathListEntryAdd(99, 4294967295u, 1, expression.c_str()), IP_RMAP_LIST_OK);
    ipAsPathListShow(CONSOLE, 99);
    EXPECT_EQ(Taken(), AS_PATH_HEADER + "99    4294967295  Exclude " + expression + "\r\n" + RULE + "\r\n");
    ipAsPathListConfigWrite(CONSOLE);
    EXPECT_EQ(ipgLinesOf(Taken()),
              std::vector<std::string>{"add ip aspathlist=99 entry=4294967295 exclude=\"" + expression + "\""});
}

TEST_F(ipgRmapShowTest, TheIpConfigurationWritesPrefixListsThenAsPathListsCommunityListsAndRouteMaps)
{
    PrefixList("pl");
    requestT request("map1", 1);
    request.Match(IP_RMAP_M_PREFIXLIST);
    std::strcpy(request.e().matchPrefixList, "pl");
    ASSERT_EQ(request.Add(), IP_RMAP_OK);
    ASSERT_EQ(Community(2, 1, 0, {asNn(1, 1)}, 0, 1), IP_RMAP_LIST_OK);
    ASSERT_EQ(ipAsPathListEntryAdd(3, 1, 0, "^1$"), IP_RMAP_LIST_OK);
    const std::vector<std::string> lines = ipgConfigLines(CONSOLE, [](const std::string &line) {
        return line.rfind("add ip prefixlist", 0) == 0 || line.rfind("add ip aspathlist", 0) == 0 ||
               line.rfind("add ip communitylist", 0) == 0 || line.rfind("add ip routemap", 0) == 0;
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "add ip prefixlist=pl entry=1 action=match prefix=0.0.0.0 masklength=0-32",
                         "add ip aspathlist=3 entry=1 include=\"^1$\"",
                         "add ip communitylist=2 entry=1 include=1:1",
                         "add ip routemap=map1 entry=1 match prefixlist=pl",
                     }));
}

TEST_F(ipgRmapShowTest, TheWrittenLinesRunThroughTheConsoleRebuildTheSameMapsAndLists)
{
    const char *const lines[] = {
        "add ip prefixlist=pl entry=1 action=match prefix=198.18.0.0 masklength=16-24",
        "add ip aspathlist=1 entry=1 include=^65000$",
        "add ip aspathlist=1 entry=2 exclude=\"^100 200+ .* 7*$\"",
        "add ip communitylist=2 entry=1 include=65000:100,noexport,7",
        "add ip communitylist=2 entry=2 exclude=internet,noadvertise,noexportsubconfed,1:1,2:2,3:3,4:4,5:5,6:6,7:7",
        "add ip routemap=m1 entry=1 action=exclude match tag=5",
        "add ip routemap=m1 entry=2 match aspath=1",
        "add ip routemap=m1 entry=2 set localpref=200 med=remove origin=egp",
        "add ip routemap=m1 entry=3 match communitylist=2 exact=yes",
        "add ip routemap=m1 entry=3 set community=1:1,2,noexport,internet,5:5,6:6,7:7,8:8,9:9 add=yes",
        "add ip routemap=m1 entry=4 match prefixlist=pl",
        "add ip routemap=m1 entry=4 set aspath=100,200,300 bgpdampid=2",
        "add ip routemap=m1 entry=5 match metric=10-20",
        "add ip routemap=m1 entry=5 set metric=3 tag=4 type=1",
        "add ip routemap=m1 entry=6 match origin=incomplete",
        "add ip routemap=m1 entry=7 match nexthop=198.18.0.1",
        "add ip routemap=m1 entry=8 match routetype=type2",
        "add ip routemap=m1 entry=9 match routesource=pl",
        "add ip routemap=m1 entry=10 match med=7",
        "add ip routemap=m1 entry=11",
        "add ip routemap=M1 entry=1 set med=9",
    };
    for (const char *line : lines)
        {
        const std::string answer = cmdDriverRun(line).text(CONSOLE);
        ASSERT_NE(answer.find("Operation successful"), std::string::npos) << line << "\n" << answer;
    }
    const auto state = []() {
        ipRouteMapShowAll(CONSOLE, 0);
        ipCommunityListShow(CONSOLE, 0, 0);
        ipAsPathListShow(CONSOLE, 0);
        std::string text = Taken();
        for (const std::string &line : ipgConfigLines(CONSOLE, [](const std::string &one) {
                 return one.rfind("add ip prefixlist", 0) == 0 || one.rfind("add ip aspathlist", 0) == 0 ||
                        one.rfind("add ip communitylist", 0) == 0 || one.rfind("add ip routemap", 0) == 0;
             }))
            text += line + "\n";
        return text;
    };
    const std::string before = state();
    ipgConfigWrite(CONSOLE, 1);
    std::vector<std::string> written;
    for (const std::string &line : ipgLinesOf(Taken()))
        if (line.find("prefixlist") != std::string::npos || line.find("aspathlist") != std::string::npos ||
            line.find("communitylist") != std::string::npos || line.find("routemap") != std::string::npos)
            written.push_back(line);
    ASSERT_FALSE(written.empty());

    ipgPurge();
    ASSERT_EQ(ipRouteMapFirst(), nullptr);
    for (const std::string &line : written) {
        const std::string answer = cmdDriverRun(line).text(CONSOLE);
        ASSERT_NE(answer.find("Operation successful"), std::string::npos) << line << "\n" << answer;
    }
    EXPECT_EQ(state(), before);
}

}  // namespace
