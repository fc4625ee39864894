// The route-map store: adding, merging, changing and deleting entries and
// clauses with their results, refusals that change nothing, the generation
// and its wrap, the queries, entry 0's number, prefix-list registrations,
// case-sensitive names and the purge that tells OSPF.
#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "ipgpreflint.h"
#include "ipgroutemap.h"
#include "ipgroutemapint.h"
#include "ospf.h"
#include "ospfmain.h"
#include "ospfredist.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint8_t IN = IP_ROUTE_MAP_INCLUDE;
constexpr uint8_t EX = IP_ROUTE_MAP_EXCLUDE;
constexpr uint32_t MATCH = IP_RMAP_F_MATCH;
constexpr uint32_t SET = IP_RMAP_F_SET;
constexpr uint32_t ACTION = IP_RMAP_F_ACTION;

// A request for map `name`, entry `number`, giving the clause kinds in
// `flags` with fixed values (tag 5, med 3, localpref `value`, ...).
ipRouteMapRequestT request(const char *name, uint32_t number, uint32_t flags, uint8_t action = IN,
                           uint32_t value = 200, const char *listName = "")
{
    ipRouteMapRequestT r{};
    std::strncpy(r.name, name, IP_ROUTE_MAP_NAME_MAX);
    ipRouteMapEntryT &e = r.entry;
    e.entryNumber = number;
    e.clauseFlags = flags;
    e.action = action;
    e.clausePresence = static_cast<uint8_t>(((flags & SET) != 0 ? IP_ROUTE_MAP_HAS_SET : 0) |
                                            ((flags & MATCH) != 0 ? IP_ROUTE_MAP_HAS_MATCH : 0));
    e.matchTag = 5;
    e.matchMed = 3;
    e.setLocalPref = value;
    e.setMetric = 7;
    e.setTag = 99;
    e.setDampingId = 2;
    std::strncpy(e.matchPrefixList, listName, IP_ROUTE_MAP_NAME_MAX);
    std::strncpy(e.matchRouteSource, listName, IP_ROUTE_MAP_NAME_MAX);
    return r;
}

uint32_t add(const ipRouteMapRequestT &r) { return ipRouteMapEntryAdd(&r, r.entry.setCommunityAsNnMask); }
uint32_t modify(const ipRouteMapRequestT &r) { return ipRouteMapEntryModify(&r, r.entry.setCommunityAsNnMask); }

// Everything the store holds of a map, to compare before and after a refusal.
std::string snapshot(const char *name)
{
    const ipRouteMapT *map = ipRouteMapFind(name);
    if (map == nullptr)
        return "none";
    std::string text(reinterpret_cast<const char *>(map->name), sizeof map->name);
    text += std::to_string(map->matchClauseCount) + "/" + std::to_string(map->prefixListMatchCount) + "/" +
            std::to_string(map->generation) + ";";
    for (const ipRouteMapEntryT *e = ipRouteMapEntryFirst(map); e != nullptr; e = ipRouteMapEntryNext(map, e))
        text.append(reinterpret_cast<const char *>(e), sizeof *e);
    return text;
}

std::vector<uint32_t> numbers(const char *name)
{
    std::vector<uint32_t> result;
    const ipRouteMapT *map = ipRouteMapFind(name);
    for (const ipRouteMapEntryT *e = ipRouteMapEntryFirst(map); e != nullptr; e = ipRouteMapEntryNext(map, e))
        result.push_back(e->entryNumber);
    return result;
}

const ipRouteMapEntryT *entryOf(const char *name, uint32_t number)
{
    const ipRouteMapT *map = ipRouteMapFind(name);
    for (const ipRouteMapEntryT *e = ipRouteMapEntryFirst(map); e != nullptr; e = ipRouteMapEntryNext(map, e)) {
        if (e->entryNumber == number)
            return e;
    }
    return nullptr;
}

class ipgRmapStoreTest : public ipgTest {
protected:
    void TearDown() override
    {
        ospf_g.cfg.inRouteMap[0] = '\0';
        ospfRedistDefsPurge();
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    static uint32_t Users(const char *list)
    {
        const ipgPreflListT *found = ipgPreflDbListFind(list);
        return found != nullptr ? found->userCount : 999;
    }
};

// One change and its result; a refused change must leave the map as it was
// and a done one must give it a new generation.
struct stepT {
    const char *what;
    char op;  // 'A' add, 'M' modify, 'D' delete (flags: match kind, value: set kind)
    const char *map;
    uint32_t entry;
    uint32_t flags;
    uint8_t action;
    uint32_t value;
    uint32_t result;
};

TEST_F(ipgRmapStoreTest, ChangesGiveTheirResultsAndRefusalsChangeNothing)
{
    const stepT steps[] = {
        {"new entry with a match clause", 'A', "map1", 1, MATCH | IP_RMAP_M_TAG, IN, 0, IP_RMAP_OK},
        {"set clauses merge into it", 'A', "map1", 1, SET | IP_RMAP_S_LOCALPREF, IN, 200, IP_RMAP_OK},
        {"a second match clause", 'A', "map1", 1, MATCH | IP_RMAP_M_MED, IN, 0, IP_RMAP_CLAUSE_EXISTS},
        {"a set kind it has", 'A', "map1", 1, SET | IP_RMAP_S_LOCALPREF, IN, 300, IP_RMAP_CLAUSE_EXISTS},
        {"re-add with no clauses", 'A', "map1", 1, 0, IN, 0, IP_RMAP_ENTRY_EXISTS},
        {"action out of range", 'A', "map1", 3, MATCH | IP_RMAP_M_TAG, 2, 0, IP_RMAP_BAD_ACTION},
        {"two match kinds", 'A', "map1", 3, MATCH | IP_RMAP_M_TAG | IP_RMAP_M_MED, IN, 0, IP_RMAP_BAD_CLAUSE},
        {"modify of a missing map", 'M', "nomap", 1, ACTION, IN, 0, IP_RMAP_NO_MAP},
        {"modify of a missing entry", 'M', "map1", 7, ACTION, IN, 0, IP_RMAP_NO_ENTRY},
        {"modify of a missing set kind", 'M', "map1", 1, SET | IP_RMAP_S_LOCALPREF | IP_RMAP_S_METRIC, IN, 250,
         IP_RMAP_NO_CLAUSE},
        {"modify of a set kind it has", 'M', "map1", 1, SET | IP_RMAP_S_LOCALPREF, IN, 250, IP_RMAP_OK},
        {"exclude on an entry with set clauses", 'M', "map1", 1, ACTION, EX, 0, IP_RMAP_BAD_ACTION},
        {"new entry with set clauses and exclude", 'A', "map1", 2, SET | IP_RMAP_S_LOCALPREF, EX, 200,
         IP_RMAP_BAD_CLAUSE},
        {"new exclude entry with a match clause", 'A', "map1", 2, MATCH | IP_RMAP_M_TAG | ACTION, EX, 0, IP_RMAP_OK},
        {"set clauses merged into an exclude entry", 'A', "map1", 2, SET | IP_RMAP_S_TAG, IN, 0, IP_RMAP_BAD_ACTION},
        {"new entry with set clauses only", 'A', "map1", 3, SET | IP_RMAP_S_METRIC, IN, 0, IP_RMAP_OK},
        {"modify of a match clause on an entry without one", 'M', "map1", 3, MATCH | IP_RMAP_M_TAG, IN, 0,
         IP_RMAP_NO_CLAUSE},
        {"a match clause merged into it", 'A', "map1", 3, MATCH | IP_RMAP_M_TAG, IN, 0, IP_RMAP_OK},
        {"match clause replaced", 'M', "map1", 2, MATCH | IP_RMAP_M_MED, IN, 0, IP_RMAP_OK},
        {"delete from a missing map", 'D', "nomap", 1, 0, IN, 0, IP_RMAP_NO_MAP},
        {"delete of a missing entry", 'D', "map1", 9, 0, IN, 0, IP_RMAP_NO_ENTRY},
        {"delete of a missing set kind", 'D', "map1", 1, 0, IN, IP_RMAP_S_METRIC, IP_RMAP_NO_CLAUSE},
        {"delete of a missing match kind", 'D', "map1", 1, IP_RMAP_M_MED, IN, 0, IP_RMAP_NO_CLAUSE},
        {"delete of the exact flag alone", 'D', "map1", 1, IP_RMAP_M_EXACT, IN, 0, IP_RMAP_BAD_CLAUSE},
        {"delete of two set kinds at once", 'D', "map1", 1, 0, IN, IP_RMAP_S_LOCALPREF | IP_RMAP_S_TAG,
         IP_RMAP_BAD_CLAUSE},
        {"delete of a set kind and a missing match kind", 'D', "map1", 1, IP_RMAP_M_MED, IN, IP_RMAP_S_LOCALPREF,
         IP_RMAP_NO_CLAUSE},
        {"delete of the set clause", 'D', "map1", 1, 0, IN, IP_RMAP_S_LOCALPREF, IP_RMAP_OK},
        {"exclude once no set clause is left", 'M', "map1", 1, ACTION, EX, 0, IP_RMAP_OK},
        {"delete of the match clause", 'D', "map1", 2, IP_RMAP_M_MED, IN, 0, IP_RMAP_OK},
    };
    for (const stepT &s : steps) {
        const std::string before = snapshot(s.map);
        const uint32_t generation = ipRouteMapGenerationGet(s.map);
        ipRouteMapRequestT r = request(s.map, s.entry, s.flags, s.action, s.value);
        uint32_t result = 0;
        if (s.op == 'A')
            result = add(r);
        else if (s.op == 'M')
            result = modify(r);
        else
            result = ipRouteMapDelete(s.map, s.entry, s.flags, s.value);
        EXPECT_EQ(result, s.result) << s.what;
        if (s.result != IP_RMAP_OK)
            EXPECT_EQ(snapshot(s.map), before) << s.what;
        else
            EXPECT_GT(ipRouteMapGenerationGet(s.map), generation) << s.what;
    }
    const ipRouteMapEntryT *one = entryOf("map1", 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->action, EX);
    EXPECT_EQ(one->clauseFlags, MATCH | IP_RMAP_M_TAG);
    EXPECT_EQ(one->clausePresence, IP_ROUTE_MAP_HAS_MATCH);
    const ipRouteMapEntryT *two = entryOf("map1", 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->clauseFlags, 0u);
    EXPECT_EQ(two->clausePresence, 0u);
    const ipRouteMapEntryT *three = entryOf("map1", 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->clauseFlags, MATCH | IP_RMAP_M_TAG | SET | IP_RMAP_S_METRIC);
    EXPECT_EQ(ipRouteMapFind("map1")->matchClauseCount, 2u);
}

TEST_F(ipgRmapStoreTest, MergedSetClausesKeepTheirValues)
{
    ASSERT_EQ(add(request("m", 1, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    ipRouteMapRequestT r = request("m", 1, SET | IP_RMAP_S_COMMUNITY | IP_RMAP_S_MED);
    r.entry.setCommunity[0] = 0x00010002;
    r.entry.setCommunity[1] = IP_COMMUNITY_NOEXPORT;
    r.entry.setMed = 0;
    r.entry.setMedRemove = 1;
    ASSERT_EQ(ipRouteMapEntryAdd(&r, 0x1), IP_RMAP_OK);
    const ipRouteMapEntryT *e = entryOf("m", 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->clauseFlags, MATCH | IP_RMAP_M_TAG | SET | IP_RMAP_S_COMMUNITY | IP_RMAP_S_MED);
    EXPECT_EQ(e->clausePresence, IP_ROUTE_MAP_HAS_MATCH | IP_ROUTE_MAP_HAS_SET);
    EXPECT_EQ(e->matchTag, 5u);
    EXPECT_EQ(e->setCommunity[0], 0x00010002u);
    EXPECT_EQ(e->setCommunity[1], IP_COMMUNITY_NOEXPORT);
    EXPECT_EQ(e->setCommunityAsNnMask, 0x1u);
    EXPECT_EQ(e->setMedRemove, 1u);
    EXPECT_NE(e->prefixListUserKey, 0u);
}

TEST_F(ipgRmapStoreTest, TheGenerationRisesWithEveryChangeAndWrapsToOne)
{
    ASSERT_EQ(add(request("g", 1, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    uint32_t last = ipRouteMapGenerationGet("g");
    EXPECT_NE(last, 0u);
    ASSERT_EQ(add(request("g", 1, SET | IP_RMAP_S_METRIC)), IP_RMAP_OK);
    EXPECT_GT(ipRouteMapGenerationGet("g"), last);
    last = ipRouteMapGenerationGet("g");
    ASSERT_EQ(add(request("g", 2, MATCH | IP_RMAP_M_MED)), IP_RMAP_OK);
    EXPECT_GT(ipRouteMapGenerationGet("g"), last);
    last = ipRouteMapGenerationGet("g");
    ASSERT_EQ(ipRouteMapDelete("g", 2, 0, 0), IP_RMAP_OK);
    EXPECT_GT(ipRouteMapGenerationGet("g"), last);

    ipRouteMapGeneration_g = IP_ROUTE_MAP_GENERATION_MAX;
    ASSERT_EQ(modify(request("g", 1, SET | IP_RMAP_S_METRIC)), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapGenerationGet("g"), 286331153u);
    ASSERT_EQ(modify(request("g", 1, SET | IP_RMAP_S_METRIC)), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapGenerationGet("g"), 1u);
    ASSERT_EQ(modify(request("g", 1, SET | IP_RMAP_S_METRIC)), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapGenerationGet("g"), 2u);
    EXPECT_EQ(ipRouteMapGenerationGet("nomap"), 0u);
}

TEST_F(ipgRmapStoreTest, QueriesFollowTheEntries)
{
    ASSERT_NE(Run("add ip prefixlist=a entry=1 prefix=10.0.0.0 masklength=8").find("Operation successful"),
              std::string::npos);
    ASSERT_EQ(add(request("q", 1, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapHasPrefixListMatch("q"), 0u);
    EXPECT_EQ(ipRouteMapSetsDampingId("q"), 0u);
    ASSERT_EQ(add(request("q", 2, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "a")), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapHasPrefixListMatch("q"), 1u);
    ASSERT_EQ(add(request("q", 1, SET | IP_RMAP_S_BGPDAMPID)), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapSetsDampingId("q"), 1u);
    // A match clause replaced by another kind moves between the counters.
    ASSERT_EQ(modify(request("q", 2, MATCH | IP_RMAP_M_MED)), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapHasPrefixListMatch("q"), 0u);
    EXPECT_EQ(ipRouteMapFind("q")->matchClauseCount, 2u);
    ASSERT_EQ(modify(request("q", 2, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "a")), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapHasPrefixListMatch("q"), 1u);
    EXPECT_EQ(ipRouteMapFind("q")->matchClauseCount, 1u);
    ASSERT_EQ(ipRouteMapDelete("q", 2, 0, 0), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapHasPrefixListMatch("q"), 0u);
    ASSERT_EQ(ipRouteMapDelete("q", 1, 0, IP_RMAP_S_BGPDAMPID), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapSetsDampingId("q"), 0u);
    EXPECT_EQ(ipRouteMapFind("q")->matchClauseCount, 1u);
    for (const char *missing : {"nomap", ""}) {
        EXPECT_EQ(ipRouteMapHasPrefixListMatch(missing), 0u);
        EXPECT_EQ(ipRouteMapSetsDampingId(missing), 0u);
        EXPECT_EQ(ipRouteMapExists(missing), 0u);
    }
}

TEST_F(ipgRmapStoreTest, EntryZeroNeverDuplicatesANumber)
{
    struct caseT {
        const char *map;
        std::vector<uint32_t> existing;
        uint32_t added;
    };
    const caseT cases[] = {
        {"empty", {}, 1},
        {"gap", {1, 2, 5}, 4},       // count + 1
        {"taken", {2, 3}, 4},        // count + 1 is taken: one past the highest
        {"high", {3, 9}, 10},
    };
    for (const caseT &c : cases) {
        for (uint32_t n : c.existing)
            ASSERT_EQ(add(request(c.map, n, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK) << c.map;
        if (c.existing.empty())
            ASSERT_EQ(add(request(c.map, 0, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
        else
            ASSERT_EQ(add(request(c.map, 0, MATCH | IP_RMAP_M_MED)), IP_RMAP_OK) << c.map;
        std::vector<uint32_t> expected = c.existing;
        expected.push_back(c.added);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(numbers(c.map), expected) << c.map;
    }
    // Entries 2, 3 and the new 4 are each found by their own number.
    ASSERT_EQ(ipRouteMapDelete("taken", 3, 0, 0), IP_RMAP_OK);
    EXPECT_EQ(numbers("taken"), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(entryOf("taken", 4)->clauseFlags, MATCH | IP_RMAP_M_MED);
}

TEST_F(ipgRmapStoreTest, PrefixListNamesAreRegisteredAndReleased)
{
    for (const char *line : {"add ip prefixlist=a entry=1 prefix=10.0.0.0 masklength=8",
                             "add ip prefixlist=b entry=1 prefix=10.0.0.0 masklength=8"})
        ASSERT_NE(Run(line).find("Operation successful"), std::string::npos) << line;

    // A list that does not exist: refused, and no map is left behind.
    EXPECT_EQ(add(request("p1", 1, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "nosuch")), IP_RMAP_BAD_CLAUSE);
    EXPECT_EQ(ipRouteMapExists("p1"), 0u);

    ASSERT_EQ(add(request("p1", 1, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "a")), IP_RMAP_OK);
    ASSERT_EQ(add(request("p2", 1, MATCH | IP_RMAP_M_ROUTESOURCE, IN, 0, "a")), IP_RMAP_OK);
    ASSERT_EQ(add(request("p2", 2, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "b")), IP_RMAP_OK);
    EXPECT_EQ(Users("a"), 2u);
    EXPECT_EQ(Users("b"), 1u);
    EXPECT_NE(entryOf("p1", 1)->prefixListUserKey, entryOf("p2", 1)->prefixListUserKey);

    // Replaced by another list, by the same list, refused for a missing one.
    ASSERT_EQ(modify(request("p1", 1, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "b")), IP_RMAP_OK);
    EXPECT_EQ(Users("a"), 1u);
    EXPECT_EQ(Users("b"), 2u);
    ASSERT_EQ(modify(request("p1", 1, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "b")), IP_RMAP_OK);
    EXPECT_EQ(Users("b"), 2u);
    const std::string before = snapshot("p1");
    EXPECT_EQ(modify(request("p1", 1, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "nosuch")), IP_RMAP_BAD_CLAUSE);
    EXPECT_EQ(snapshot("p1"), before);
    EXPECT_EQ(Users("b"), 2u);
    // A match clause of another kind gives the name up.
    ASSERT_EQ(modify(request("p1", 1, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    EXPECT_EQ(Users("b"), 1u);
    ASSERT_EQ(modify(request("p1", 1, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "b")), IP_RMAP_OK);
    EXPECT_EQ(Users("b"), 2u);

    // Released by the clause delete, the entry delete and the map delete.
    ASSERT_EQ(ipRouteMapDelete("p1", 1, IP_RMAP_M_PREFIXLIST, 0), IP_RMAP_OK);
    EXPECT_EQ(Users("b"), 1u);
    ASSERT_EQ(ipRouteMapDelete("p2", 2, 0, 0), IP_RMAP_OK);
    EXPECT_EQ(Users("b"), 0u);
    ASSERT_EQ(ipRouteMapDelete("p2", 0, 0, 0), IP_RMAP_OK);
    EXPECT_EQ(Users("a"), 0u);
    EXPECT_NE(Run("delete ip prefixlist=a").find("Operation successful"), std::string::npos);
}

TEST_F(ipgRmapStoreTest, DeleteRemovesMapSaysWhatTheDeleteWillDo)
{
    ASSERT_EQ(add(request("d", 1, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    ASSERT_EQ(add(request("d", 2, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    struct caseT {
        const char *map;
        uint32_t entry, matchKind, setKind, removes;
    };
    const caseT twoEntries[] = {
        {"d", 0, 0, 0, 1}, {"d", 1, 0, 0, 0}, {"d", 1, IP_RMAP_M_TAG, 0, 0}, {"d", 9, 0, 0, 0}, {"nomap", 0, 0, 0, 0},
    };
    for (const caseT &c : twoEntries)
        EXPECT_EQ(ipRouteMapDeleteRemovesMap(c.map, c.entry, c.matchKind, c.setKind), c.removes) << c.entry;
    ASSERT_EQ(ipRouteMapDelete("d", 2, 0, 0), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapDeleteRemovesMap("d", 1, IP_RMAP_M_TAG, 0), 0u);
    EXPECT_EQ(ipRouteMapDeleteRemovesMap("d", 1, 0, 0), 1u);
    // The only entry's match clause goes, the entry stays.
    ASSERT_EQ(ipRouteMapDelete("d", 1, IP_RMAP_M_TAG, 0), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapExists("d"), 1u);
    ASSERT_EQ(ipRouteMapDelete("d", 1, 0, 0), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapExists("d"), 0u);
    EXPECT_EQ(ipRouteMapFirst(), nullptr);
}

TEST_F(ipgRmapStoreTest, NamesAreCaseSensitiveAndMapsKeepCreationOrder)
{
    ASSERT_EQ(add(request("map1", 1, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    ASSERT_EQ(add(request("Map1", 1, MATCH | IP_RMAP_M_MED)), IP_RMAP_OK);
    ASSERT_EQ(add(request("zeta", 1, MATCH | IP_RMAP_M_MED)), IP_RMAP_OK);
    EXPECT_NE(ipRouteMapFind("map1"), ipRouteMapFind("Map1"));
    EXPECT_EQ(ipRouteMapFind("MAP1"), nullptr);
    EXPECT_EQ(entryOf("Map1", 1)->clauseFlags, MATCH | IP_RMAP_M_MED);
    ASSERT_EQ(ipRouteMapDelete("map1", 0, 0, 0), IP_RMAP_OK);
    EXPECT_EQ(ipRouteMapExists("Map1"), 1u);
    // A map made after a delete comes after the older ones.
    ASSERT_EQ(add(request("alpha", 1, MATCH | IP_RMAP_M_MED)), IP_RMAP_OK);
    std::vector<std::string> order;
    for (const ipRouteMapT *map = ipRouteMapFirst(); map != nullptr; map = ipRouteMapNext(map))
        order.emplace_back(map->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Map1", "zeta", "alpha"}));
}

TEST_F(ipgRmapStoreTest, OspfHearsOfChangesAndOfThePurge)
{
    ASSERT_NE(Run("add ip prefixlist=a entry=1 prefix=10.0.0.0 masklength=8").find("Operation successful"),
              std::string::npos);
    std::strcpy(ospf_g.cfg.inRouteMap, "used");
    const uint32_t before = ospfRouteMapChangeCount_g;
    ASSERT_EQ(add(request("used", 1, MATCH | IP_RMAP_M_PREFIXLIST, IN, 0, "a")), IP_RMAP_OK);
    EXPECT_EQ(ospfRouteMapChangeCount_g - before, 1u);
    ASSERT_EQ(add(request("other", 1, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    ASSERT_EQ(modify(request("used", 1, ACTION, EX)), IP_RMAP_OK);
    EXPECT_EQ(ospfRouteMapChangeCount_g - before, 2u);
    EXPECT_EQ(Users("a"), 1u);
    ipRouteMapPurge();
    EXPECT_EQ(ospfRouteMapChangeCount_g - before, 3u);
    EXPECT_EQ(ipRouteMapFirst(), nullptr);
    EXPECT_EQ(Users("a"), 0u);
    // The store works again after a purge.
    ASSERT_EQ(add(request("used", 1, MATCH | IP_RMAP_M_TAG)), IP_RMAP_OK);
    EXPECT_EQ(numbers("used"), (std::vector<uint32_t>{1}));
}

// Every map as the store holds it, for comparing around a refusal.
std::string allMaps()
{
    std::string text;
    for (const ipRouteMapT *map = ipRouteMapFirst(); map != nullptr; map = ipRouteMapNext(map))
        text += snapshot(map->name) + "|";
    return text;
}

TEST_F(ipgRmapStoreTest, RandomChangesKeepTheStoreConsistent)
{
    for (const char *line : {"add ip prefixlist=a entry=1 prefix=10.0.0.0 masklength=8",
                             "add ip prefixlist=b entry=1 prefix=10.0.0.0 masklength=8"})
        ASSERT_NE(Run(line).find("Operation successful"), std::string::npos) << line;
    const uint32_t matchKinds[] = {IP_RMAP_M_TAG, IP_RMAP_M_MED, IP_RMAP_M_PREFIXLIST, IP_RMAP_M_ROUTESOURCE,
                                   IP_RMAP_M_ORIGIN};
    const uint32_t setKinds[] = {IP_RMAP_S_TAG, IP_RMAP_S_METRIC, IP_RMAP_S_LOCALPREF, IP_RMAP_S_BGPDAMPID};
    const char *const maps[] = {"r1", "r2", "R1"};
    const char *const lists[] = {"a", "b", "nosuch"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int step = 0; step < 3000; ++step) {
        const char *map = maps[next(3)];
        const uint32_t number = next(5);
        uint32_t flags = 0;
        if (next(2) != 0)
            flags |= MATCH | matchKinds[next(5)];
        if (next(2) != 0)
            flags |= SET | setKinds[next(4)];
        if (next(3) == 0)
            flags |= ACTION;
        const uint8_t action = next(5) == 0 ? EX : IN;
        const std::string before = allMaps();
        uint32_t result = 0;
        switch (next(4)) {
        case 0:
        case 1: result = add(request(map, number, flags, action, 100, lists[next(3)])); break;
        case 2: result = modify(request(map, number, flags, action, 100, lists[next(3)])); break;
        default:
            result = ipRouteMapDelete(map, next(3) == 0 ? 0 : number, (flags & MATCH) != 0 ? flags & IP_RMAP_M_ALL : 0,
                                      next(2) != 0 ? setKinds[next(4)] : 0);
            break;
        }
        if (result != IP_RMAP_OK)
            ASSERT_EQ(allMaps(), before) << "step " << step << " result " << result;

        std::map<std::string, uint32_t> users;
        for (const ipRouteMapT *m = ipRouteMapFirst(); m != nullptr; m = ipRouteMapNext(m)) {
            uint32_t matches = 0, prefixMatches = 0, last = 0;
            ASSERT_NE(ipRouteMapEntryFirst(m), nullptr) << "step " << step << ": an empty map is left";
            for (const ipRouteMapEntryT *e = ipRouteMapEntryFirst(m); e != nullptr; e = ipRouteMapEntryNext(m, e)) {
                ASSERT_GT(e->entryNumber, last) << "step " << step << " map " << m->name;
                last = e->entryNumber;
                const bool hasSet = (e->clauseFlags & IP_RMAP_S_ALL) != 0;
                const bool hasMatch = (e->clauseFlags & MATCH) != 0;
                ASSERT_EQ((e->clauseFlags & SET) != 0, hasSet) << "step " << step;
                ASSERT_EQ((e->clausePresence & IP_ROUTE_MAP_HAS_SET) != 0, hasSet) << "step " << step;
                ASSERT_EQ((e->clausePresence & IP_ROUTE_MAP_HAS_MATCH) != 0, hasMatch) << "step " << step;
                ASSERT_FALSE(hasSet && e->action == EX) << "step " << step;
                ASSERT_EQ(e->clauseFlags & (ACTION | IP_RMAP_F_MERGE), 0u) << "step " << step;
                ASSERT_LE(std::popcount(e->clauseFlags & IP_RMAP_M_ALL), 1) << "step " << step;
                ASSERT_EQ(hasMatch, (e->clauseFlags & IP_RMAP_M_ALL) != 0) << "step " << step;
                if ((e->clauseFlags & IP_RMAP_M_PREFIXLIST) != 0) {
                    ++prefixMatches;
                    ++users[e->matchPrefixList];
                } else if (hasMatch) {
                    ++matches;
                    if ((e->clauseFlags & IP_RMAP_M_ROUTESOURCE) != 0)
                        ++users[e->matchRouteSource];
                }
            }
            ASSERT_EQ(m->matchClauseCount, matches) << "step " << step;
            ASSERT_EQ(m->prefixListMatchCount, prefixMatches) << "step " << step;
        }
        ASSERT_EQ(Users("a"), users["a"]) << "step " << step;
        ASSERT_EQ(Users("b"), users["b"]) << "step " << step;
        ASSERT_EQ(users.count("nosuch"), 0u) << "step " << step;
    }
}

}  // namespace
