// The attribute database: interning shares equal records and counts their
// holders, puts free them with their parts, the orders decide what is equal,
// copies are deep, and committed records never change.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bgp_unit.h"
#include "bgpdbint.h"
#include "cmd_driver.h"

namespace {

constexpr uint32_t CONSOLE = 16;

bgpAsPathSegT *Segment(uint8_t type, std::initializer_list<uint16_t> numbers)
{
    bgpAsPathSegT *segment = bgpDbAsSegGet(static_cast<uint32_t>(numbers.size()));
    segment->segType = type;
    for (uint16_t as : numbers)
        bgpDbAsSegAsAdd(segment, as);
    return segment;
}

std::vector<uint16_t> Numbers(const bgpAsPathSegT *segment)
{
    return {segment->asNumbers, segment->asNumbers + segment->numAs};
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

// A temporary set with every kind of part: AS path 65002 100 and set {7 9},
// communities, an unknown attribute of type 200 and a cluster list.
bgpPathAttribT *FullSet(uint32_t localPref = 100)
{
    bgpPathAttribT *set = bgpDbPathAttribGet();
    set->asPathList = bgpDbAsSegListGet();
    utlListAddTail(set->asPathList->segments, reinterpret_cast<uintptr_t>(Segment(BGP_AS_SEQUENCE, {65002, 100})));
    utlListAddTail(set->asPathList->segments, reinterpret_cast<uintptr_t>(Segment(BGP_AS_SET, {9, 7})));
    set->communityList = bgpDbCommunityListGet();
    bgpDbCommunityAdd(set->communityList, 0xFDE8000A);
    bgpDbCommunityAdd(set->communityList, 0xFFFFFF01);
    set->unknownList = bgpDbUnknownAttribListGet();
    bgpUnknownAttribT *unknown = bgpDbUnknownAttribGet(3);
    unknown->attrType = 200;
    unknown->attrFlags = 0xC0;
    unknown->attrLength = 3;
    std::memcpy(unknown->attrData, "abc", 3);
    bgpDbUnknownAttribAdd(set->unknownList, unknown);
    set->clusterList = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    utlListAddTail(set->clusterList, 0xC6120101);
    set->localPref = localPref;
    set->nextHop = 0xC6120102;
    set->origin = 1;
    return set;
}

class bgpDbTest : public bgpTest {
protected:
    void SetUp() override
    {
        bgpTest::SetUp();
        cmdDriverDiscard();
        before_ = bgpDbUsage();
    }
    void TearDown() override
    {
        EXPECT_EQ(bgpDbUsage(), before_) << "a record or list was left behind";
        bgpTest::TearDown();
    }
    std::vector<uint32_t> before_;
};

TEST_F(bgpDbTest, EqualTemporariesCommitToOneSharedRecordUntilTheLastPut)
{
    const uint32_t memory = bgpDbMemoryGet();
    bgpPathAttribT *first = bgpDbPathAttribCommit(FullSet());
    bgpPathAttribT *second = bgpDbPathAttribCommit(FullSet());
    // One set (80), one path (24 and 16 a segment) and two short segments (34 and 16 each).
    EXPECT_EQ(bgpDbMemoryGet(), memory + 80 + 24 + 2 * 16 + 2 * (34 + 16));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount, 2u);
    EXPECT_EQ(first->asPathList->refCount, 1u);
    EXPECT_EQ(first->communityList->refCount, 1u);
    bgpDbCountsT counts{};
    bgpDbCountsGet(&counts);
    EXPECT_EQ(counts.pathAttrib, before_[2] + 1);
    EXPECT_EQ(counts.asPathSeg, before_[0] + 2);
    EXPECT_EQ(counts.unknownAttrib, before_[4] + 1);

    // A commit of the committed record only adds a holder.
    EXPECT_EQ(bgpDbPathAttribCommit(first), first);
    EXPECT_EQ(first->refCount, 3u);
    bgpDbPathAttribPut(first);
    bgpDbPathAttribPut(first);
    EXPECT_EQ(first->refCount, 1u);
    bgpDbPathAttribPut(first);  // the last: it leaves with all its parts (checked by the tear-down)
}

TEST_F(bgpDbTest, SharedPartsOutliveOneOfTheirSets)
{
    bgpPathAttribT *low = bgpDbPathAttribCommit(FullSet(100));
    bgpPathAttribT *high = bgpDbPathAttribCommit(FullSet(200));
    ASSERT_NE(low, high);
    EXPECT_EQ(low->asPathList, high->asPathList);
    EXPECT_EQ(low->asPathList->refCount, 2u);
    EXPECT_EQ(low->unknownList, high->unknownList);
    EXPECT_NE(low->clusterList, high->clusterList);  // owned by each set alone
    bgpDbPathAttribPut(low);
    EXPECT_EQ(high->asPathList->refCount, 1u);
    EXPECT_EQ(Values(high->communityList->communities), (std::vector<uint32_t>{0xFDE8000A, 0xFFFFFF01}));
    bgpDbPathAttribPut(high);
}

TEST_F(bgpDbTest, PutOfATemporaryFreesEverythingItHolds)
{
    bgpDbPathAttribPut(FullSet());
    EXPECT_EQ(bgpDbPathAttribCommit(nullptr), nullptr);
    EXPECT_EQ(bgpDbAsSegListCommit(nullptr), nullptr);
    EXPECT_EQ(bgpDbCommunityListCommit(nullptr), nullptr);
    bgpDbPathAttribPut(nullptr);
    bgpDbAsSegPut(nullptr);
    bgpDbUnknownAttribListPut(nullptr);
    bgpDbPrefixListPut(nullptr);
}

TEST_F(bgpDbTest, BuffersAreSizedByTheirContents)
{
    bgpUnknownAttribT *largest = bgpDbUnknownAttribGet(500);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->allocSize, 512u);
    bgpDbUnknownAttribPut(largest);
    EXPECT_EQ(bgpDbUnknownAttribGet(501), nullptr);

    const struct {
        uint32_t numAs;
        uint16_t allocSize;
    } cases[] = {{0, 34}, {10, 34}, {11, 114}, {50, 114}, {51, 524}, {255, 524}};
    for (const auto &c : cases) {
        bgpAsPathSegT *segment = bgpDbAsSegGet(c.numAs);
        ASSERT_NE(segment, nullptr) << c.numAs;
        EXPECT_EQ(segment->allocSize, c.allocSize) << c.numAs;
        segment->segType = BGP_AS_SEQUENCE;
        for (uint32_t i = 0; i < c.numAs; ++i)
            EXPECT_EQ(bgpDbAsSegAsAdd(segment, static_cast<uint16_t>(i)), 0u);
        // The buffer holds what was asked for; a full 255 takes no more.
        if (c.numAs == 255) {
            EXPECT_EQ(bgpDbAsSegAsAdd(segment, 1), 1u);
        }
        bgpDbAsSegPut(segment);
    }
    EXPECT_EQ(bgpDbAsSegGet(256), nullptr);
}

TEST_F(bgpDbTest, SetsStayAscendingAndPrivateNumbersAreCounted)
{
    bgpAsPathSegT *set = Segment(BGP_AS_SET, {300, 100, 200, 100});
    EXPECT_EQ(Numbers(set), (std::vector<uint16_t>{100, 100, 200, 300}));
    bgpAsPathSegT *confedSet = Segment(BGP_AS_CONFED_SET, {5, 1});
    EXPECT_EQ(Numbers(confedSet), (std::vector<uint16_t>{1, 5}));
    bgpAsPathSegT *sequence = Segment(BGP_AS_SEQUENCE, {300, 100, 200});
    EXPECT_EQ(Numbers(sequence), (std::vector<uint16_t>{300, 100, 200}));
    bgpAsPathSegT *privates = Segment(BGP_AS_SEQUENCE, {64511, 64512, 65535});
    EXPECT_EQ(privates->privateAsCount, 2u);
    EXPECT_EQ(set->privateAsCount, 0u);
    for (bgpAsPathSegT *segment : {set, confedSet, sequence, privates})
        bgpDbAsSegPut(segment);
}

TEST_F(bgpDbTest, CommunitiesInAnyOrderCommitToOneList)
{
    bgpCommunityListT *a = bgpDbCommunityListGet();
    bgpCommunityListT *b = bgpDbCommunityListGet();
    for (uint32_t value : {3u, 1u, 2u})
        bgpDbCommunityAdd(a, value);
    for (uint32_t value : {2u, 3u, 1u})
        bgpDbCommunityAdd(b, value);
    EXPECT_EQ(Values(a->communities), (std::vector<uint32_t>{1, 2, 3}));
    bgpCommunityListT *committed = bgpDbCommunityListCommit(a);
    EXPECT_EQ(bgpDbCommunityListCommit(b), committed);
    EXPECT_EQ(committed->refCount, 2u);
    EXPECT_EQ(bgpDbCommunityAdd(committed, 4), 1u);  // shared: never changed
    bgpDbCommunityListPut(committed);
    bgpDbCommunityListPut(committed);
}

// Pairs of sets that differ in one field: equal (one entry, match 2) or not.
TEST_F(bgpDbTest, TheOrderDecidesWhichSetsAreOneEntry)
{
    const struct {
        const char *field;
        void (*change)(bgpPathAttribT *);
        bool equal;
    } cases[] = {
        {"origin", [](bgpPathAttribT *s) { s->origin = 2; }, false},
        {"nextHop", [](bgpPathAttribT *s) { s->nextHop = 9; }, false},
        {"localPref", [](bgpPathAttribT *s) { s->localPref = 7; }, false},
        {"med", [](bgpPathAttribT *s) { s->med = 5; }, false},
        {"flags", [](bgpPathAttribT *s) { s->flags = BGP_ATTR_FLAG_MED; }, false},
        {"aggregatorAddr", [](bgpPathAttribT *s) { s->aggregatorAddr = 1; }, false},
        {"aggregatorAs", [](bgpPathAttribT *s) { s->aggregatorAs = 1; }, false},
        {"atomicAggregate", [](bgpPathAttribT *s) { s->atomicAggregate = 1; }, false},
        {"originatorId", [](bgpPathAttribT *s) { s->originatorId = 1; }, false},
        {"AS path",
         [](bgpPathAttribT *s) {
             bgpDbAsSegAsAdd(reinterpret_cast<bgpAsPathSegT *>(utlListGetFirst(s->asPathList->segments)), 1);
         },
         false},
        {"empty cluster list",
         [](bgpPathAttribT *s) {
             while (utlListStateGet(s->clusterList) == UTL_LIST_STATE_ITEMS)
                 utlListRemoveFirst(s->clusterList);
         },
         false},
        {"no cluster list",
         [](bgpPathAttribT *s) {
             utlListRemoveFirst(s->clusterList);
             utlListDestroy(s->clusterList);
             s->clusterList = nullptr;
         },
         false},
        {"unknown flags",
         [](bgpPathAttribT *s) {
             reinterpret_cast<bgpUnknownAttribT *>(utlListGetFirst(s->unknownList->attribs))->attrFlags = 0xE0;
         },
         true},
        {"dampId", [](bgpPathAttribT *s) { s->dampId = 3; }, true},
        {"originatorPresent", [](bgpPathAttribT *s) { s->originatorPresent = 1; }, true},
        {"nothing", [](bgpPathAttribT *) {}, true},
    };
    for (const auto &c : cases) {
        bgpPathAttribT *first = bgpDbPathAttribCommit(FullSet());
        bgpPathAttribT *other = FullSet();
        c.change(other);
        bgpPathAttribT *second = bgpDbPathAttribCommit(other);
        EXPECT_EQ(second == first, c.equal) << c.field;
        EXPECT_EQ(bgpDbPathAttribMatch(first, second), c.equal ? 2u : 4u) << c.field;
        EXPECT_EQ(first->dampId, 0u) << c.field;  // the first committed keeps its values
        bgpDbPathAttribPut(first);
        bgpDbPathAttribPut(second);
    }
    // An empty cluster list and none are different entries (checked both ways).
    bgpPathAttribT *none = bgpDbPathAttribGet();
    bgpPathAttribT *empty = bgpDbPathAttribGet();
    empty->clusterList = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    EXPECT_EQ(bgpDbPathAttribMatch(none, empty), 4u);
    EXPECT_EQ(bgpDbPathAttribMatch(empty, none), 4u);
    EXPECT_EQ(bgpDbPathAttribMatch(none, none), 2u);
    bgpDbPathAttribPut(none);
    bgpDbPathAttribPut(empty);
}

TEST_F(bgpDbTest, ACopyIsADeepTemporaryAndTheCommittedSetStaysAsItWas)
{
    bgpPathAttribT *committed = bgpDbPathAttribCommit(FullSet());
    committed->dampId = 4;
    bgpPathAttribT *copy = bgpDbPathAttribCopy(committed);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->refCount, 0u);
    EXPECT_EQ(copy->dampId, 4u);
    EXPECT_NE(copy->asPathList, committed->asPathList);
    EXPECT_EQ(copy->asPathList->refCount, 0u);
    EXPECT_NE(copy->clusterList, committed->clusterList);
    EXPECT_EQ(Values(copy->clusterList), Values(committed->clusterList));
    EXPECT_EQ(bgpDbPathAttribMatch(copy, committed), 4u);  // parts differ by identity until committed

    // Prepending to the copy's path leaves the shared set's path alone.
    bgpAsPathSegT *first = reinterpret_cast<bgpAsPathSegT *>(utlListGetFirst(copy->asPathList->segments));
    EXPECT_EQ(bgpDbAsSegAsAdd(first, 65001), 0u);
    bgpAsPathSegT *shared = reinterpret_cast<bgpAsPathSegT *>(utlListGetFirst(committed->asPathList->segments));
    EXPECT_EQ(bgpDbAsSegAsAdd(shared, 65001), 1u);
    EXPECT_EQ(Numbers(shared), (std::vector<uint16_t>{65002, 100}));
    bgpPathAttribT *changed = bgpDbPathAttribCommit(copy);
    EXPECT_NE(changed, committed);
    EXPECT_EQ(committed->refCount, 1u);

    // An unchanged copy commits back to the same record.
    bgpPathAttribT *again = bgpDbPathAttribCommit(bgpDbPathAttribCopy(committed));
    EXPECT_EQ(again, committed);
    EXPECT_EQ(committed->refCount, 2u);
    for (bgpPathAttribT *set : {changed, again, committed})
        bgpDbPathAttribPut(set);
}

std::string Hex(const void *record)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record)));
    return text;
}

TEST_F(bgpDbTest, NestedOperationsAreTracedOneStepDeeper)
{
    bgpAsPathSegListT *list = bgpDbAsSegListGet();
    bgpAsPathSegT *segment = Segment(BGP_AS_SEQUENCE, {1});
    utlListAddTail(list->segments, reinterpret_cast<uintptr_t>(segment));
    bgpTraceOn(CONSOLE);
    bgpAsPathSegListT *committed = bgpDbAsSegListCommit(list);
    bgpDbAsSegListPut(committed);
    bgpTraceOff();
    EXPECT_EQ(bgpGlobal_g.traceDepth, 0u);
    const std::vector<std::string> expected = {
        " bgpDbAsSegListCommit: asPathSegListPt " + Hex(list),
        "  bgpDbAsSegCommit: asPathSegPt " + Hex(segment),
        " bgpDbAsSegListPut: asPathSegListPt=" + Hex(list),
        "  bgpDbAsSegPut: asPathSegPt " + Hex(segment),
    };
    EXPECT_EQ(ipgLinesOf(cmdDriverCollect().text(CONSOLE)), expected);
}

TEST_F(bgpDbTest, CountReportShowsTheSevenTablesAndListsOnlyOnRequest)
{
    bgpPathAttribT *set = bgpDbPathAttribCommit(FullSet());
    for (uint32_t detail : {0u, 0xFFFFFFFFu}) {
        bgpDbShow(CONSOLE, detail);
        const std::string text = cmdDriverCollect().text(CONSOLE);
        const std::vector<std::string> lines = ipgLinesOf(text);
        ASSERT_EQ(lines.size(), 7u) << text;
        EXPECT_EQ(lines[0].rfind("AsPathSegDb Entries: ", 0), 0u);
        EXPECT_EQ(lines[2], "PathAttribDb Entries: " + std::to_string(before_[2] + 1));
        EXPECT_EQ(lines[3], "PrefixDb Entries: 0");
        EXPECT_EQ(lines[6].rfind("CommunityListDb Entries: ", 0), 0u);
    }
    bgpDbShow(CONSOLE, 0x10);
    const std::string listing = cmdDriverCollect().text(CONSOLE);
    EXPECT_NE(listing.find("Type: 200 Length: 3 Flags: c0\r\n"), std::string::npos) << listing;
    bgpDbPathAttribPut(set);
}

TEST_F(bgpDbTest, TableListingsPrintEveryEntry)
{
    bgpPathAttribT *set = bgpDbPathAttribCommit(FullSet());
    const auto *sequence = reinterpret_cast<const bgpAsPathSegT *>(utlListGetFirst(set->asPathList->segments));
    bgpDbAsSegDump(CONSOLE);
    const std::string segments = cmdDriverCollect().text(CONSOLE);
    EXPECT_EQ(segments.rfind("AsPathSegDb contents:\r\n", 0), 0u) << segments;
    EXPECT_NE(
        segments.find("  AsPathSegPt: " + Hex(sequence) + " RefCount: 1 Type: Seq Num As: 2 \r\n     65002 100 \r\n"),
        std::string::npos)
        << segments;
    EXPECT_NE(segments.find("Type: Set Num As: 2 \r\n     7 9 \r\n"), std::string::npos) << segments;
    bgpDbPathAttribDump(CONSOLE);
    const std::string sets = cmdDriverCollect().text(CONSOLE);
    EXPECT_NE(sets.find("  AttribPt: " + Hex(set) + " RefCount: 1 Local-Pref: 100\r\n    asPathList: " +
                        Hex(set->asPathList) + " origin: 1 next-hop: 198.18.1.2\r\n"),
              std::string::npos)
        << sets;
    bgpDbAsSegListDump(CONSOLE);
    EXPECT_NE(
        cmdDriverCollect().text(CONSOLE).find("  AsPathSegListPt: " + Hex(set->asPathList) + " RefCount: 1 List: "),
        std::string::npos);
    bgpDbPathAttribPut(set);
}

}  // namespace
