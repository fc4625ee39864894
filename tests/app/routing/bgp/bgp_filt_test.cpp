// BGP's filters: the AS-path expression matcher on flattened paths, AS-path
// and community lists, the match and set clauses of route-map entries,
// route maps as a whole, the entry test for IP routes and peer prefix
// filters; and that nothing shared is changed by a set clause.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bgp_unit.h"
#include "bgpdb.h"
#include "bgpfilt.h"
#include "cmd_driver.h"
#include "ipgfilt.h"
#include "ipgroute.h"
#include "ipgroutemap.h"
#include "ipgrmaplist.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t C65002_10 = (65002u << 16) | 10;

struct segT {
    uint8_t type;
    std::vector<uint16_t> numbers;
};

bgpAsPathSegListT *Path(const std::vector<segT> &segments)
{
    bgpAsPathSegListT *list = bgpDbAsSegListGet();
    for (const segT &s : segments) {
        bgpAsPathSegT *segment = bgpDbAsSegGet(static_cast<uint32_t>(s.numbers.size()));
        segment->segType = s.type;
        for (uint16_t as : s.numbers)
            bgpDbAsSegAsAdd(segment, as);
        utlListAddTail(list->segments, reinterpret_cast<uintptr_t>(segment));
    }
    return list;
}

bgpCommunityListT *Communities(const std::vector<uint32_t> &values)
{
    bgpCommunityListT *list = bgpDbCommunityListGet();
    for (uint32_t value : values)
        bgpDbCommunityAdd(list, value);
    return list;
}

// A temporary set with the path, and communities when any are given.
bgpPathAttribT *Set(const std::vector<segT> &path, const std::vector<uint32_t> &communities = {})
{
    bgpPathAttribT *set = bgpDbPathAttribGet();
    set->asPathList = Path(path);
    if (!communities.empty())
        set->communityList = Communities(communities);
    set->localPref = 100;
    set->nextHop = ipgAddr(198, 18, 1, 2);
    return set;
}

std::vector<uint32_t> Values(utlListT list)
{
    std::vector<uint32_t> values;
    utlListIterT iterator;
    utlListIterInit(&iterator, list);
    while (utlListIterValid(&iterator))
        values.push_back(static_cast<uint32_t>(utlListIterGet(&iterator)));
    return values;
}

std::vector<uintptr_t> Items(utlListT list)
{
    std::vector<uintptr_t> items;
    utlListIterT iterator;
    utlListIterInit(&iterator, list);
    while (utlListIterValid(&iterator))
        items.push_back(utlListIterGet(&iterator));
    return items;
}

// Each segment of the path: its type and AS numbers.
std::vector<segT> Segments(const bgpAsPathSegListT *list)
{
    std::vector<segT> segments;
    for (uintptr_t item : Items(list->segments)) {
        const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(item);
        segments.push_back({segment->segType, {segment->asNumbers, segment->asNumbers + segment->numAs}});
    }
    return segments;
}

bool operator==(const segT &a, const segT &b) { return a.type == b.type && a.numbers == b.numbers; }

ipRouteMapEntryT Match(uint32_t kind)
{
    ipRouteMapEntryT entry{};
    entry.entryNumber = 1;
    entry.clausePresence = IP_ROUTE_MAP_HAS_MATCH;
    entry.clauseFlags = IP_RMAP_F_MATCH | kind;
    return entry;
}

ipRouteMapEntryT SetEntry(uint32_t kinds)
{
    ipRouteMapEntryT entry{};
    entry.entryNumber = 1;
    entry.clausePresence = IP_ROUTE_MAP_HAS_SET;
    entry.clauseFlags = IP_RMAP_F_SET | kinds;
    return entry;
}

// The selected route the fake RIB answers with.
const bgpPathAttribT *ribAttrib_f = nullptr;
uint32_t ribPrefix_f = 0;
uint8_t ribLength_f = 0;

uint32_t ribSelected_f(uint32_t address, uint8_t length, const bgpPathAttribT **attrib)
{
    if (address != ribPrefix_f || length != ribLength_f)
        return 0;
    *attrib = ribAttrib_f;
    return 1;
}

class bgpFiltTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        cmdDriverDiscard();
    }
    // Takes the counts the test must leave as it found them, once its
    // policy objects (which hold list nodes of their own) are made.
    void Baseline() { before_ = bgpDbUsage(); }
    void TearDown() override
    {
        bgpFiltRibSelectedSet(nullptr);
        bgpTraceOff();
        EXPECT_EQ(bgpGlobal_g.traceDepth, 0u);
        if (!before_.empty()) {
            EXPECT_EQ(bgpDbUsage(), before_) << "a record or list was left behind";
        }
        bgpTest::TearDown();
    }
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    static void AsPathEntry(uint32_t list, uint32_t exclude, const char *expression)
    {
        ASSERT_EQ(ipAsPathListEntryAdd(list, 0, exclude, expression), IP_RMAP_LIST_OK) << expression;
    }
    static void CommunityEntry(uint32_t list, uint32_t exclude, std::vector<uint32_t> values, uint32_t internet = 0)
    {
        uint32_t communities[IP_COMMUNITY_LIST_VALUES]{};
        std::copy(values.begin(), values.end(), communities);
        ASSERT_EQ(ipCommunityListEntryAdd(list, 0, exclude, communities, internet, 0), IP_RMAP_LIST_OK);
    }
    std::vector<uint32_t> before_;
};

TEST(bgpFiltRegex, CompiledExpressionsAgainstFlattenedPaths)
{
    struct caseT {
        const char *expression;
        std::vector<uint16_t> path;
        bool match;
    } const cases[] = {
        {"^$", {}, true},
        {"^$", {100}, false},
        {"$", {}, true},
        {"$", {100, 200}, true},
        {"^100", {100, 5}, true},
        {"^100", {5, 100}, false},
        {"^100", {}, false},
        {"100 200", {100, 300, 100, 200}, true},  // the try from position 1 finds 100 at 2
        {"100 200", {100, 300, 200}, false},
        {"^65002$", {65002}, true},
        {"^65002$", {65002, 100}, false},
        {"^65002$", {100, 65002}, false},
        {"65002$", {100, 65002}, true},
        {".+", {}, false},
        {".+", {7}, true},
        {"^.*$", {}, true},
        {".* 300$", {1, 2, 300}, true},
        {".* 300$", {1, 300, 2}, false},
        {"^. 200$", {5, 200}, true},
        {"^. 200$", {200}, false},
        {"^100* 200$", {200}, true},
        {"^100* 200$", {100, 100, 200}, true},
        {"^100* 200$", {100, 300, 200}, false},
        {"^100+$", {100, 100}, true},
        {"^100+$", {}, false},
    };
    for (const caseT &c : cases) {
        uint32_t tokens[IP_AS_PATH_TOKENS]{};
        ASSERT_EQ(ipAsPathRegexCompile(c.expression, tokens), 1u) << c.expression;
        EXPECT_EQ(bgpFiltAsPathRegexSearch(tokens, c.path), c.match ? BGP_FILT_REGEX_MATCH : BGP_FILT_REGEX_NO_MATCH)
            << c.expression << " on a path of " << c.path.size();
    }
    // Unknown tokens are skipped; an expression without its 0 token ends with its span.
    const uint32_t unterminated[] = {IP_AS_PATH_START, 0x20000, 100, IP_AS_PATH_END};
    EXPECT_EQ(bgpFiltAsPathRegexSearch(unterminated, std::vector<uint16_t>{100}), BGP_FILT_REGEX_MATCH);
    EXPECT_EQ(bgpFiltAsPathRegexSearch(unterminated, std::vector<uint16_t>{100, 1}), BGP_FILT_REGEX_NO_MATCH);
}

TEST(bgpFiltRegex, NestedAnyRunsOnALongPathEndInBoundedTime)
{
    // Twelve ".*" before a number the path lacks: tried place by place, this
    // would be some 2000^12 tries.
    uint32_t tokens[IP_AS_PATH_TOKENS]{};
    ASSERT_EQ(ipAsPathRegexCompile(".* .* .* .* .* .* .* .* .* .* .* .* 7$", tokens), 1u);
    std::vector<uint16_t> path(2000);
    for (size_t i = 0; i < path.size(); ++i)
        path[i] = static_cast<uint16_t>(100 + i % 50);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(bgpFiltAsPathRegexSearch(tokens, path), BGP_FILT_REGEX_NO_MATCH);
    path.back() = 7;
    EXPECT_EQ(bgpFiltAsPathRegexSearch(tokens, path), BGP_FILT_REGEX_MATCH);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
}

TEST_F(bgpFiltTest, AsPathListsOverEverySegmentType)
{
    AsPathEntry(3, 0, "^65002$");
    AsPathEntry(4, 1, "^65002$");
    AsPathEntry(4, 0, "65010 65002");
    AsPathEntry(6, 0, "^65002 7 9$");
    Baseline();
    struct caseT {
        uint32_t list;
        std::vector<segT> path;
        uint32_t result;
    } const cases[] = {
        {3, {{BGP_AS_SEQUENCE, {65002}}}, 0},
        {3, {{BGP_AS_SEQUENCE, {65002, 65003}}}, 1},  // no entry matches
        {3, {}, 1},
        {4, {{BGP_AS_SEQUENCE, {65002}}}, 1},  // the first matching entry's action
        {4, {{BGP_AS_CONFED_SEQUENCE, {65010}}, {BGP_AS_SEQUENCE, {65002}}}, 0},
        {4, {{BGP_AS_SEQUENCE, {1}}}, 1},
        {6, {{BGP_AS_SEQUENCE, {65002}}, {BGP_AS_SET, {9, 7}}}, 0},  // sets flattened ascending
        {5, {{BGP_AS_SEQUENCE, {1}}}, 0},                         // a list without entries includes
    };
    for (const caseT &c : cases) {
        bgpAsPathSegListT *path = Path(c.path);
        EXPECT_EQ(bgpFiltAsPathFilter(nullptr, c.list, path), c.result) << "list " << c.list;
        bgpDbAsSegListPut(path);
    }
    EXPECT_EQ(bgpFiltAsPathFilter(nullptr, 3, nullptr), 1u);

    // A display's expression on the same flattened paths.
    uint32_t tokens[IP_AS_PATH_TOKENS]{};
    ASSERT_EQ(ipAsPathRegexCompile("^65010 65002$", tokens), 1u);
    bgpAsPathSegListT *confed = Path({{BGP_AS_CONFED_SEQUENCE, {65010}}, {BGP_AS_SEQUENCE, {65002}}});
    bgpAsPathSegListT *plain = Path({{BGP_AS_SEQUENCE, {65002}}});
    EXPECT_EQ(bgpFiltAsPathListMatch(confed, tokens), BGP_FILT_REGEX_MATCH);
    EXPECT_EQ(bgpFiltAsPathListMatch(plain, tokens), BGP_FILT_REGEX_NO_MATCH);
    bgpDbAsSegListPut(confed);
    bgpDbAsSegListPut(plain);
}

TEST_F(bgpFiltTest, AnAsPathListNumberThatNamesNoListIncludesWithATraceLine)
{
    Baseline();
    bgpAsPathSegListT *path = Path({{BGP_AS_SEQUENCE, {65002}}});
    bgpTraceOn(CONSOLE);
    for (uint32_t number : {0u, 100u, 65535u, 0xFFFFFFFFu})
        EXPECT_EQ(bgpFiltAsPathFilter(nullptr, number, path), BGP_FILT_INCLUDE) << number;
    bgpTraceOff();
    EXPECT_NE(cmdDriverCollect().text(CONSOLE).find(" bgpFiltAsPathFilter: no AS path list 100, path included\r\n"),
              std::string::npos);
    bgpDbAsSegListPut(path);
}

TEST_F(bgpFiltTest, AnOverlongPathMatchesNoEntryAndIsNeverOverrun)
{
    AsPathEntry(3, 0, ".*");
    Baseline();
    bgpAsPathSegListT *path = bgpDbAsSegListGet();
    for (uint32_t n = 0; n * BGP_AS_SEGMENT_MAX <= BGP_FILT_PATH_MAX; ++n) {
        bgpAsPathSegT *segment = bgpDbAsSegGet(BGP_AS_SEGMENT_MAX);
        segment->segType = BGP_AS_SEQUENCE;
        for (uint32_t i = 0; i < BGP_AS_SEGMENT_MAX; ++i)
            bgpDbAsSegAsAdd(segment, static_cast<uint16_t>(i + 1));
        utlListAddTail(path->segments, reinterpret_cast<uintptr_t>(segment));
    }
    EXPECT_EQ(bgpFiltAsPathFilter(nullptr, 3, path), BGP_FILT_EXCLUDE);
    uint32_t any[IP_AS_PATH_TOKENS]{};
    ASSERT_EQ(ipAsPathRegexCompile(".*", any), 1u);
    EXPECT_EQ(bgpFiltAsPathListMatch(path, any), BGP_FILT_REGEX_NO_MATCH);
    bgpDbAsSegListPut(path);
}

TEST_F(bgpFiltTest, CommunityLists)
{
    CommunityEntry(1, 0, {65000u << 16 | 1, 65000u << 16 | 2});
    CommunityEntry(2, 1, {}, 1);  // internet first
    CommunityEntry(3, 1, {7});
    CommunityEntry(3, 0, {}, 1);  // internet later
    CommunityEntry(4, 0, {IP_COMMUNITY_NOEXPORT});
    Baseline();
    const std::vector<uint32_t> two = {65000u << 16 | 1, 65000u << 16 | 2};
    const std::vector<uint32_t> three = {65000u << 16 | 1, 65000u << 16 | 2, 65000u << 16 | 3};
    struct caseT {
        uint32_t list;
        std::vector<uint32_t> carried;
        uint32_t exact;
        uint32_t result;
    } const cases[] = {
        {1, two, 1, 0},
        {1, three, 1, 1},
        {1, three, 0, 0},
        {1, {65000u << 16 | 1}, 0, 1},  // 65000:2 missing
        {1, {}, 0, 1},                  // no communities
        {2, {}, 0, 1},                  // the first entry's internet marker, even without communities
        {2, two, 0, 1},
        {3, {}, 0, 1},                  // a later internet entry counts only with communities
        {3, two, 0, 0},
        {3, {7, 8}, 0, 1},
        {4, {IP_COMMUNITY_NOEXPORT}, 1, 0},  // well-known values are ordinary ones
        {5, {}, 0, 0},                       // no entries
        {100, two, 0, 0},                    // no such list
    };
    for (const caseT &c : cases) {
        bgpCommunityListT *carried = c.carried.empty() ? nullptr : Communities(c.carried);
        EXPECT_EQ(bgpFiltCommunityFilter(carried, c.list, c.exact), c.result)
            << "list " << c.list << " carrying " << c.carried.size() << " exact " << c.exact;
        bgpDbCommunityListPut(carried);
    }
    bgpCommunityListT *empty = Communities({});
    EXPECT_EQ(bgpFiltCommunityFilter(empty, 3, 0), 1u);
    bgpDbCommunityListPut(empty);
}

TEST_F(bgpFiltTest, AttributeClausesOfAnEntry)
{
    AsPathEntry(3, 0, "^65002$");
    CommunityEntry(5, 0, {C65002_10});
    Baseline();
    bgpPathAttribT *set = Set({{BGP_AS_SEQUENCE, {65002}}}, {C65002_10, 1});
    set->origin = 2;
    ipRouteT route{};
    route.tag = 9;
    struct caseT {
        const char *name;
        ipRouteMapEntryT entry;
        uint32_t withMed;
        const ipRouteT *route;
        uint32_t result;
    };
    std::vector<caseT> cases;
    auto with = [](ipRouteMapEntryT e, auto change) {
        change(e);
        return e;
    };
    cases.push_back({"no match clause", SetEntry(IP_RMAP_S_LOCALPREF), 0, nullptr, 1});
    cases.push_back({"interface only", Match(IP_RMAP_M_INTERFACE), 0, nullptr, 1});
    cases.push_back({"route type only", Match(IP_RMAP_M_ROUTETYPE), 0, nullptr, 1});
    cases.push_back({"aspath", with(Match(IP_RMAP_M_ASPATH), [](auto &e) { e.matchAsPathList = 3; }), 0, nullptr, 1});
    cases.push_back({"aspath 0", Match(IP_RMAP_M_ASPATH), 0, nullptr, 0});
    cases.push_back(
        {"community", with(Match(IP_RMAP_M_COMMUNITY), [](auto &e) { e.matchCommunityList = 5; }), 0, nullptr, 1});
    cases.push_back({"community exact",
                     with(Match(IP_RMAP_M_COMMUNITY | IP_RMAP_M_EXACT),
                          [](auto &e) {
                              e.matchCommunityList = 5;
                              e.matchCommunityExact = 1;
                          }),
                     0, nullptr, 0});
    cases.push_back({"med absent", with(Match(IP_RMAP_M_MED), [](auto &e) { e.matchMed = 0; }), 0, nullptr, 0});
    cases.push_back({"med", with(Match(IP_RMAP_M_MED), [](auto &e) { e.matchMed = 7; }), 1, nullptr, 1});
    cases.push_back({"med other", with(Match(IP_RMAP_M_MED), [](auto &e) { e.matchMed = 8; }), 1, nullptr, 0});
    cases.push_back({"nexthop",
                     with(Match(IP_RMAP_M_NEXTHOP), [](auto &e) { e.matchNextHop = ipgAddr(198, 18, 1, 2); }), 0,
                     nullptr, 1});
    cases.push_back({"nexthop other",
                     with(Match(IP_RMAP_M_NEXTHOP), [](auto &e) { e.matchNextHop = ipgAddr(198, 18, 1, 3); }), 0,
                     nullptr, 0});
    cases.push_back({"origin", with(Match(IP_RMAP_M_ORIGIN), [](auto &e) { e.matchOrigin = 2; }), 0, nullptr, 1});
    cases.push_back({"origin other", with(Match(IP_RMAP_M_ORIGIN), [](auto &e) { e.matchOrigin = 0; }), 0, nullptr, 0});
    cases.push_back({"tag", with(Match(IP_RMAP_M_TAG), [](auto &e) { e.matchTag = 9; }), 0, &route, 1});
    cases.push_back({"tag without route", with(Match(IP_RMAP_M_TAG), [](auto &e) { e.matchTag = 9; }), 0, nullptr, 0});
    cases.push_back({"prefix list", Match(IP_RMAP_M_PREFIXLIST), 0, nullptr, 0});
    for (const caseT &c : cases) {
        set->med = 7;
        set->flags = c.withMed != 0 ? BGP_ATTR_FLAG_MED : 0;
        EXPECT_EQ(bgpFiltAttribMatch(nullptr, set, &c.entry, c.route), c.result) << c.name;
    }
    bgpDbPathAttribPut(set);
}

TEST_F(bgpFiltTest, PrefixClauseOfAnEntry)
{
    ASSERT_NE(Run("add ip prefixlist=pl entry=1 action=match prefix=198.18.41.0 masklength=24").find("successful"),
              std::string::npos);
    ipRouteMapEntryT list = Match(IP_RMAP_M_PREFIXLIST);
    std::strcpy(list.matchPrefixList, "pl");
    ipRouteMapEntryT missing = list;
    std::strcpy(missing.matchPrefixList, "nosuch");
    const ipRouteMapEntryT none = SetEntry(IP_RMAP_S_MED);
    const ipRouteMapEntryT med = Match(IP_RMAP_M_MED);
    EXPECT_EQ(bgpFiltRouteMatch(nullptr, ipgAddr(198, 18, 41, 0), 24, &list), 1u);
    EXPECT_EQ(bgpFiltRouteMatch(nullptr, ipgAddr(198, 18, 42, 0), 24, &list), 0u);
    EXPECT_EQ(bgpFiltRouteMatch(nullptr, ipgAddr(198, 18, 41, 0), 24, &missing), 0u);
    EXPECT_EQ(bgpFiltRouteMatch(nullptr, ipgAddr(198, 18, 41, 0), 24, &none), 1u);
    EXPECT_EQ(bgpFiltRouteMatch(nullptr, ipgAddr(198, 18, 41, 0), 24, &med), 0u);
}

TEST_F(bgpFiltTest, SetClausesApplyInOrderToATemporary)
{
    Baseline();
    ipRouteMapEntryT entry = SetEntry(IP_RMAP_S_ORIGIN | IP_RMAP_S_COMMUNITY | IP_RMAP_S_ASPATH |
                                      IP_RMAP_S_LOCALPREF | IP_RMAP_S_MED | IP_RMAP_S_BGPDAMPID | IP_RMAP_S_TAG);
    entry.setOrigin = 2;
    entry.setCommunity[0] = 30;
    entry.setCommunity[2] = 10;  // a 0 between values is skipped
    entry.setAsPath[0] = 65001;
    entry.setAsPath[1] = 65002;
    entry.setLocalPref = 300;
    entry.setMed = 7;
    entry.setDampingId = 4;
    entry.setTag = 99;

    bgpPathAttribT *set = Set({{BGP_AS_SEQUENCE, {65003}}});
    uint32_t medChanged = 0;
    bgpTraceOn(CONSOLE);
    EXPECT_EQ(bgpFiltAttribSet(nullptr, set, &entry, &medChanged), BGP_FILT_INCLUDE);
    bgpTraceOff();
    EXPECT_EQ(set->origin, 2u);
    ASSERT_NE(set->communityList, nullptr);
    EXPECT_EQ(Values(set->communityList->communities), (std::vector<uint32_t>{10, 30}));
    EXPECT_EQ(Segments(set->asPathList),
              (std::vector<segT>{{BGP_AS_SEQUENCE, {65001, 65002}}, {BGP_AS_SEQUENCE, {65003}}}));
    EXPECT_EQ(set->localPref, 300u);
    EXPECT_EQ(set->med, 7u);
    EXPECT_EQ(set->flags, BGP_ATTR_FLAG_MED);
    EXPECT_EQ(medChanged, 1u);
    EXPECT_EQ(set->dampId, 4u);
    const std::vector<std::string> trace = ipgLinesOf(cmdDriverCollect().text(CONSOLE));
    const std::vector<std::string> expected = {
        " bgpFiltAttribSet: Set ORIGIN from IGP        to INCOMPLETE",
        " bgpFiltAttribSet: Replace COMMUNITY LIST with 30 10 ",
        " bgpFiltAttribSet: Prepend to AS_PATH",
        " bgpFiltAttribSet: Set Local Pref from 100 to 300",
        " bgpFiltAttribSet: Set MED from 0 to 7",
        " bgpFiltAttribSet: Set BGPDAMPID to 4",
    };
    std::vector<std::string> sets;
    for (const std::string &line : trace) {
        if (line.find("bgpFiltAttribSet: ") != std::string::npos && line.find("peerPt") == std::string::npos)
            sets.push_back(line);
    }
    EXPECT_EQ(sets, expected);

    // Add keeps what is there and joins ascending; MED remove keeps the value.
    ipRouteMapEntryT add = SetEntry(IP_RMAP_S_COMMUNITY | IP_RMAP_S_MED);
    add.setCommunity[0] = 20;
    add.setCommunity[1] = 10;
    add.setCommunityAdd = 1;
    add.setMedRemove = 1;
    medChanged = 0;
    EXPECT_EQ(bgpFiltAttribSet(nullptr, set, &add, &medChanged), BGP_FILT_INCLUDE);
    EXPECT_EQ(Values(set->communityList->communities), (std::vector<uint32_t>{10, 10, 20, 30}));
    EXPECT_EQ(set->med, 7u);
    EXPECT_EQ(set->flags & BGP_ATTR_FLAG_MED, 0u);
    EXPECT_EQ(medChanged, 0u);
    bgpDbPathAttribPut(set);
}

TEST_F(bgpFiltTest, ASetCommunityKeepsTheWellKnownBitsInStepWithTheList)
{
    Baseline();
    bgpPathAttribT *set = Set({{BGP_AS_SEQUENCE, {65003}}}, {IP_COMMUNITY_NOADVERTISE});
    set->flags = BGP_ATTR_FLAG_MED | BGP_ATTR_FLAG_NO_ADVERTISE;
    ipRouteMapEntryT noExport = SetEntry(IP_RMAP_S_COMMUNITY);
    noExport.setCommunity[0] = C65002_10;
    noExport.setCommunity[1] = IP_COMMUNITY_NOEXPORT;
    EXPECT_EQ(bgpFiltAttribSet(nullptr, set, &noExport, nullptr), BGP_FILT_INCLUDE);
    EXPECT_EQ(set->flags, BGP_ATTR_FLAG_MED | BGP_ATTR_FLAG_NO_EXPORT);
    ipRouteMapEntryT addSubconfed = noExport;
    addSubconfed.setCommunity[0] = IP_COMMUNITY_NOEXPORTSUBCONFED;
    addSubconfed.setCommunity[1] = 0;
    addSubconfed.setCommunityAdd = 1;
    EXPECT_EQ(bgpFiltAttribSet(nullptr, set, &addSubconfed, nullptr), BGP_FILT_INCLUDE);
    EXPECT_EQ(set->flags, BGP_ATTR_FLAG_MED | BGP_ATTR_FLAG_NO_EXPORT | BGP_ATTR_FLAG_NO_EXPORT_SUBCONFED);
    // Replacing with no values leaves no list, not an empty one.
    const ipRouteMapEntryT none = SetEntry(IP_RMAP_S_COMMUNITY);
    EXPECT_EQ(bgpFiltAttribSet(nullptr, set, &none, nullptr), BGP_FILT_INCLUDE);
    EXPECT_EQ(set->communityList, nullptr);
    EXPECT_EQ(set->flags, BGP_ATTR_FLAG_MED);
    bgpDbPathAttribPut(set);
}

TEST_F(bgpFiltTest, ActionsAndClausesThatAreNotBgps)
{
    Baseline();
    bgpPathAttribT *set = Set({{BGP_AS_SEQUENCE, {65003}}});
    ipRouteMapEntryT tagOnly = SetEntry(IP_RMAP_S_TAG | IP_RMAP_S_METRIC);
    tagOnly.action = IP_ROUTE_MAP_EXCLUDE;
    EXPECT_EQ(bgpFiltAttribSet(nullptr, set, &tagOnly, nullptr), BGP_FILT_EXCLUDE);
    ipRouteMapEntryT noSets = Match(IP_RMAP_M_MED);
    EXPECT_EQ(bgpFiltAttribSet(nullptr, set, &noSets, nullptr), BGP_FILT_INCLUDE);
    // A prepend of no AS numbers adds no empty segment.
    ipRouteMapEntryT emptyPrepend = SetEntry(IP_RMAP_S_ASPATH);
    EXPECT_EQ(bgpFiltAttribSet(nullptr, set, &emptyPrepend, nullptr), BGP_FILT_INCLUDE);
    EXPECT_EQ(Segments(set->asPathList), (std::vector<segT>{{BGP_AS_SEQUENCE, {65003}}}));
    EXPECT_EQ(set->communityList, nullptr);
    bgpDbPathAttribPut(set);
}

TEST_F(bgpFiltTest, ASetClauseNeverChangesACommittedSetAndACopyLeavesTheSharedOneAsItWas)
{
    Baseline();
    bgpPathAttribT *shared = bgpDbPathAttribCommit(Set({{BGP_AS_SEQUENCE, {65002}}}, {C65002_10}));
    bgpPathAttribT *other = bgpDbPathAttribCommit(Set({{BGP_AS_SEQUENCE, {65002}}}, {C65002_10}));
    ASSERT_EQ(shared, other);
    ipRouteMapEntryT entry = SetEntry(IP_RMAP_S_ASPATH | IP_RMAP_S_COMMUNITY | IP_RMAP_S_LOCALPREF);
    entry.setAsPath[0] = 65001;
    entry.setAsPath[1] = 65001;
    entry.setCommunity[0] = 5;
    entry.setLocalPref = 300;

    EXPECT_EQ(bgpFiltAttribSet(nullptr, shared, &entry, nullptr), BGP_FILT_EXCLUDE);
    EXPECT_EQ(shared->localPref, 100u);
    EXPECT_EQ(Segments(shared->asPathList), (std::vector<segT>{{BGP_AS_SEQUENCE, {65002}}}));

    bgpPathAttribT *copy = bgpDbPathAttribCopy(shared);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(bgpFiltAttribSet(nullptr, copy, &entry, nullptr), BGP_FILT_INCLUDE);
    EXPECT_EQ(Segments(copy->asPathList),
              (std::vector<segT>{{BGP_AS_SEQUENCE, {65001, 65001}}, {BGP_AS_SEQUENCE, {65002}}}));
    EXPECT_EQ(Values(copy->communityList->communities), (std::vector<uint32_t>{5}));
    EXPECT_EQ(Segments(other->asPathList), (std::vector<segT>{{BGP_AS_SEQUENCE, {65002}}}));
    EXPECT_EQ(Values(other->communityList->communities), (std::vector<uint32_t>{C65002_10}));
    EXPECT_EQ(other->localPref, 100u);

    // A temporary set holding a committed part keeps that part unchanged too.
    bgpPathAttribT *mixed = bgpDbPathAttribGet();
    mixed->asPathList = bgpDbAsSegListCommit(Path({{BGP_AS_SEQUENCE, {65002}}}));
    EXPECT_EQ(bgpFiltAttribSet(nullptr, mixed, &entry, nullptr), BGP_FILT_EXCLUDE);
    EXPECT_EQ(Segments(mixed->asPathList), (std::vector<segT>{{BGP_AS_SEQUENCE, {65002}}}));

    bgpDbPathAttribPut(mixed);
    bgpDbPathAttribPut(copy);
    bgpDbPathAttribPut(other);
    bgpDbPathAttribPut(shared);
}

TEST_F(bgpFiltTest, RouteMapsTakeTheFirstMatchingEntry)
{
    const std::string ok = "successful";
    AsPathEntry(3, 0, "^65002$");
    CommunityEntry(5, 0, {C65002_10});
    for (const char *line : {
             "add ip prefixlist=pfx entry=1 action=match prefix=198.18.41.0 masklength=24",
             "add ip routemap=in entry=1 match communitylist=5",
             "add ip routemap=in entry=1 set localpref=300 med=7",
             "add ip routemap=in entry=2 action=exclude match aspath=3",
             "add ip routemap=pl entry=1 match prefixlist=pfx",
             "add ip routemap=pl entry=1 set localpref=50",
             "add ip routemap=all entry=1 set origin=egp",
             "add ip routemap=all entry=2 action=exclude match aspath=3",
         })
        ASSERT_NE(Run(line).find(ok), std::string::npos) << line;
    Baseline();

    struct caseT {
        const char *map;
        std::vector<segT> path;
        std::vector<uint32_t> communities;
        uint32_t prefix;
        uint32_t result, localPref, med, medChanged, origin;
    } const cases[] = {
        {"in", {{BGP_AS_SEQUENCE, {65002}}}, {C65002_10}, ipgAddr(198, 18, 41, 0), 0, 300, 7, 1, 0},
        {"in", {{BGP_AS_SEQUENCE, {65002}}}, {}, ipgAddr(198, 18, 41, 0), 1, 100, 0, 0, 0},
        {"in", {{BGP_AS_SEQUENCE, {65002, 65003}}}, {}, ipgAddr(198, 18, 41, 0), 0, 100, 0, 0, 0},  // none match
        {"pl", {{BGP_AS_SEQUENCE, {65002}}}, {}, ipgAddr(198, 18, 41, 0), 0, 50, 0, 0, 0},
        {"pl", {{BGP_AS_SEQUENCE, {65002}}}, {}, ipgAddr(198, 18, 42, 0), 0, 100, 0, 0, 0},
        {"all", {{BGP_AS_SEQUENCE, {65002}}}, {}, ipgAddr(198, 18, 41, 0), 0, 100, 0, 0, 1},  // entry 1 ends it
        {"nosuch", {{BGP_AS_SEQUENCE, {65002}}}, {}, ipgAddr(198, 18, 41, 0), 0, 100, 0, 0, 0},
    };
    for (const caseT &c : cases) {
        bgpPathAttribT *set = Set(c.path, c.communities);
        uint32_t medChanged = 0;
        EXPECT_EQ(bgpFiltRouteMapRouteFilter(nullptr, c.map, set, nullptr, c.prefix, 24, &medChanged), c.result)
            << c.map;
        EXPECT_EQ(set->localPref, c.localPref) << c.map;
        EXPECT_EQ(set->med, c.med) << c.map;
        EXPECT_EQ(medChanged, c.medChanged) << c.map;
        EXPECT_EQ(set->origin, c.origin) << c.map;
        bgpDbPathAttribPut(set);
    }
    // Without the prefix clause a prefix-list entry never matches.
    bgpPathAttribT *set = Set({{BGP_AS_SEQUENCE, {65002}}});
    EXPECT_EQ(bgpFiltRouteMapAttribFilter(nullptr, "pl", set, nullptr), BGP_FILT_INCLUDE);
    EXPECT_EQ(set->localPref, 100u);
    EXPECT_EQ(bgpFiltRouteMapAttribFilter(nullptr, "in", set, nullptr), BGP_FILT_EXCLUDE);
    EXPECT_EQ(bgpFiltRouteMapAttribFilter(nullptr, nullptr, set, nullptr), BGP_FILT_INCLUDE);
    bgpDbPathAttribPut(set);
}

TEST_F(bgpFiltTest, AnEntryAgainstAnIpRouteGoesThroughTheSelectedRoute)
{
    Baseline();
    bgpPathAttribT *selected = Set({{BGP_AS_SEQUENCE, {65002}}});
    selected->origin = 1;
    ribAttrib_f = selected;
    ribPrefix_f = ipgAddr(198, 18, 41, 0);
    ribLength_f = 24;
    ipRouteMapEntryT egp = Match(IP_RMAP_M_ORIGIN);
    egp.matchOrigin = 1;
    ipRouteMapEntryT igp = Match(IP_RMAP_M_ORIGIN);
    igp.matchOrigin = 0;
    ipRouteT bgp{};
    bgp.dest = ipgAddr(198, 18, 41, 0);
    bgp.mask = 0xFFFFFF00;
    bgp.protocol = IP_PROTO_BGP;
    ipRouteT rip = bgp;
    rip.protocol = 8;
    ipRouteT unknown = bgp;
    unknown.dest = ipgAddr(198, 18, 42, 0);
    ipRouteT oddMask = bgp;
    oddMask.mask = 0xFF00FF00;

    // Without a RIB no prefix has a selected route.
    EXPECT_EQ(bgpFiltRouteMapRouteEntryFilterForRoute(&igp, &bgp), 1u);
    bgpFiltRibSelectedSet(ribSelected_f);
    struct caseT {
        const char *name;
        const ipRouteMapEntryT *entry;
        const ipRouteT *route;
        uint32_t result;
    } const cases[] = {
        {"matching entry", &egp, &bgp, 1},
        {"entry that does not match", &igp, &bgp, 0},
        {"no entry", nullptr, &bgp, 1},
        {"no route", &igp, nullptr, 1},
        {"not a BGP route", &igp, &rip, 1},
        {"no selected route", &igp, &unknown, 1},
        {"mask not contiguous", &igp, &oddMask, 1},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(bgpFiltRouteMapRouteEntryFilterForRoute(c.entry, c.route), c.result) << c.name;
    // A selected route without attributes is decided by the prefix clause alone.
    ribAttrib_f = nullptr;
    EXPECT_EQ(bgpFiltRouteMapRouteEntryFilterForRoute(&egp, &bgp), 0u);
    bgpDbPathAttribPut(selected);
}

TEST_F(bgpFiltTest, PeerPrefixFiltersMoveRejectedPrefixesInOrder)
{
    ASSERT_NE(Run("add ip prefixlist=deny entry=1 action=match prefix=198.18.42.0 masklength=24").find("successful"),
              std::string::npos);
    ipFilterEntryT keep41 = ipgFilterEntryAny();
    ASSERT_EQ(ipFilterPatternSet(&keep41.source, ipgAddr(198, 18, 41, 0), 0xFFFFFF00, 0, 0, 1, 1), 1u);
    ASSERT_EQ(ipFilterPatternsCheck(&keep41, 1), 1u);
    keep41.action = IP_FILTER_ACTION_INCLUDE;
    ipFilterTypeSet(5, IP_FILTER_TYPE_ROUTING);
    ASSERT_EQ(ipFilterEntryAdd(&keep41, 5, 0xFFFFFFFF), 1u);
    Baseline();

    bgpPeerPolicyT policy{};
    policy.inFilterType = BGP_FILTER_PREFIX_LIST;
    std::strcpy(policy.inFilterName, "deny");
    policy.outFilterType = BGP_FILTER_IP;
    policy.outFilterNumber = 5;
    struct caseT {
        uint32_t inbound;
        uint8_t inType;
        std::vector<uint32_t> kept, rejected;
    } const cases[] = {
        {1, BGP_FILTER_PREFIX_LIST, {41, 43}, {42}},
        {0, BGP_FILTER_PREFIX_LIST, {41}, {42, 43}},  // the routing filter excludes what no entry matches
        {1, BGP_FILTER_NONE, {41, 42, 43}, {}},
    };
    for (const caseT &c : cases) {
        policy.inFilterType = c.inType;
        utlListT prefixes = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListT rejected = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        for (uint32_t third : {41u, 42u, 43u}) {
            bgpPrefixT *prefix = bgpDbPrefixGet();
            prefix->prefix = ipgAddr(198, 18, third, 0);
            prefix->prefixLen = 24;
            utlListAddTail(prefixes, reinterpret_cast<uintptr_t>(prefix));
        }
        EXPECT_EQ(bgpFiltPrefixFilter(&policy, prefixes, rejected, c.inbound), c.rejected.size());
        auto thirds = [](utlListT list) {
            std::vector<uint32_t> out;
            for (uintptr_t item : Items(list))
                out.push_back((reinterpret_cast<const bgpPrefixT *>(item)->prefix >> 8) & 0xFF);
            return out;
        };
        EXPECT_EQ(thirds(prefixes), c.kept) << c.inbound;
        EXPECT_EQ(thirds(rejected), c.rejected) << c.inbound;
        bgpDbPrefixListPut(prefixes);
        bgpDbPrefixListPut(rejected);
    }
}

}  // namespace
