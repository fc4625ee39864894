#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "utlecmpint.h"
#include "utlprint.h"
#include "utltree_fixture.h"

namespace {

constexpr uint32_t NO_STOP = 0xFFFFFFFF;

// A next hop: the ECMP header first, then its cost and a name.
struct Hop {
    utlEcmpHeaderT header{};
    uint32_t cost = 0;
    std::string name;
};

Hop *HopOf(utlEcmpHeaderT *header)
{
    return reinterpret_cast<Hop *>(header);
}

uint32_t ByCost(utlEcmpHeaderT *newRecord, utlEcmpHeaderT *listRecord)
{
    const uint32_t a = HopOf(newRecord)->cost;
    const uint32_t b = HopOf(listRecord)->cost;
    return a == b ? UTL_ECMP_SAME_COST : (a > b ? UTL_ECMP_AFTER : UTL_ECMP_BEFORE);
}

uint32_t Broken(utlEcmpHeaderT *, utlEcmpHeaderT *)
{
    return 7;
}

// Names of the records a walk calls; returns 1 on the call numbered stopAt.
struct Walk {
    std::vector<std::string> names;
    size_t stopAt = 0;
    bool deleteVisited = false;
};

uint32_t Collect(utlEcmpHeaderT *record, uintptr_t argument)
{
    auto *walk = reinterpret_cast<Walk *>(argument);
    walk->names.push_back(HopOf(record)->name);
    if (walk->deleteVisited)
        utlEcmpDelete(record);
    return walk->names.size() == walk->stopAt ? 1 : 0;
}

class UtlEcmpTest : public UtlTreeModuleTest {
protected:
    void SetUp() override
    {
        UtlTreeModuleTest::SetUp();
        utlQueueInit(&head_);
        groupsInUse_ = utlFreeListInUseGet(&utlEcmp_g.groupList);
    }
    void TearDown() override
    {
        for (Hop &hop : hops_)
            utlEcmpDelete(&hop.header);
        EXPECT_EQ(head_.next, &head_);
        EXPECT_EQ(utlFreeListInUseGet(&utlEcmp_g.groupList), groupsInUse_) << "group records not given back";
        EXPECT_EQ(utlFreeListInUseGet(&utlEcmp_g.iterList), 0u);
        UtlTreeModuleTest::TearDown();
    }
    Hop &NewHop(const std::string &name, uint32_t cost)
    {
        hops_.push_back(Hop{{}, cost, name});
        EXPECT_EQ(utlEcmpInit(&hops_.back().header), UTL_ECMP_OK);
        return hops_.back();
    }
    Hop &Added(const std::string &name, uint32_t cost)
    {
        Hop &hop = NewHop(name, cost);
        EXPECT_EQ(utlEcmpAdd(&hop.header, &head_, ByCost), UTL_ECMP_OK);
        return hop;
    }
    std::vector<std::string> ListOrder()
    {
        Walk walk;
        EXPECT_EQ(utlEcmpTraverseAll(&head_, Collect, reinterpret_cast<uintptr_t>(&walk), NO_STOP), UTL_ECMP_OK);
        return walk.names;
    }
    std::vector<std::string> Handed(Hop &from, int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; i++) {
            utlEcmpHeaderT *out = nullptr;
            EXPECT_EQ(utlEcmpGetNext(&from.header, &out), UTL_ECMP_OK);
            names.push_back(out != nullptr ? HopOf(out)->name : "-");
        }
        return names;
    }

    utlQueueT head_{};
    std::deque<Hop> hops_;
    uint32_t groupsInUse_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(UtlEcmpTest, EqualCostsFormAGroupHandedOutInTurn)
{
    Hop &first = Added("first", 20);
    Hop &second = Added("second", 20);
    Hop &third = Added("third", 20);
    EXPECT_EQ(ListOrder(), (Names{"second", "third", "first"}));
    EXPECT_EQ(first.header.group, second.header.group);
    EXPECT_EQ(first.header.group->count, 3u);

    // The ring is first, second, third whichever member is asked.
    EXPECT_EQ(Handed(third, 4), (Names{"first", "second", "third", "first"}));
    EXPECT_EQ(Handed(first, 2), (Names{"second", "third"}));

    Walk group;
    EXPECT_EQ(utlEcmpTraverseGroup(&second.header, Collect, reinterpret_cast<uintptr_t>(&group), NO_STOP),
              UTL_ECMP_OK);
    EXPECT_EQ(group.names, (Names{"second", "third", "first"}));
}

TEST_F(UtlEcmpTest, RecordsSortByCostAndAGroupSitsInItsPlace)
{
    Added("b30", 30);
    Added("a10", 10);
    Added("c20", 20);
    Added("d20", 20);
    Added("e40", 40);
    EXPECT_EQ(ListOrder(), (Names{"a10", "d20", "c20", "b30", "e40"}));

    // A record without a group is handed out itself and walks alone.
    Hop &alone = hops_[0];
    EXPECT_EQ(Handed(alone, 2), (Names{"b30", "b30"}));
    Walk walk;
    EXPECT_EQ(utlEcmpTraverseGroup(&alone.header, Collect, reinterpret_cast<uintptr_t>(&walk), NO_STOP), UTL_ECMP_OK);
    EXPECT_EQ(walk.names, (Names{"b30"}));

    Walk stopped;
    stopped.stopAt = 2;
    EXPECT_EQ(utlEcmpTraverseAll(&head_, Collect, reinterpret_cast<uintptr_t>(&stopped), 1), UTL_ECMP_OK);
    EXPECT_EQ(stopped.names, (Names{"a10", "d20"}));
}

TEST_F(UtlEcmpTest, DeletingMembersMovesTheTurnOnAndDissolvesAGroupOfOne)
{
    Hop &first = Added("first", 20);
    Hop &second = Added("second", 20);
    Hop &third = Added("third", 20);
    EXPECT_EQ(Handed(first, 1), (Names{"first"}));
    // second is due out next: deleting it hands out its successor.
    EXPECT_EQ(utlEcmpDelete(&second.header), UTL_ECMP_OK);
    EXPECT_EQ(second.header.group, nullptr);
    EXPECT_EQ(Handed(first, 3), (Names{"third", "first", "third"}));

    EXPECT_EQ(utlEcmpDelete(&third.header), UTL_ECMP_OK);
    EXPECT_EQ(first.header.group, nullptr);
    EXPECT_EQ(utlFreeListInUseGet(&utlEcmp_g.groupList), groupsInUse_);
    EXPECT_EQ(Handed(first, 2), (Names{"first", "first"}));

    // The last record of a list reports the empty list.
    EXPECT_EQ(utlEcmpDelete(&first.header), UTL_ECMP_LIST_EMPTY);
    EXPECT_EQ(head_.next, &head_);
    // A record on no list has nothing to unlink.
    EXPECT_EQ(utlEcmpDelete(&first.header), UTL_ECMP_LIST_EMPTY);
}

TEST_F(UtlEcmpTest, UpdateMovesARecordToItsNewCost)
{
    Added("a10", 10);
    Hop &moving = Added("b20", 20);
    Hop &peer = Added("c30", 30);
    moving.cost = 30;
    EXPECT_EQ(utlEcmpUpdate(&moving.header, &head_, ByCost), UTL_ECMP_OK);
    EXPECT_EQ(ListOrder(), (Names{"a10", "b20", "c30"}));
    EXPECT_EQ(moving.header.group, peer.header.group);
    EXPECT_NE(moving.header.group, nullptr);

    moving.cost = 5;
    EXPECT_EQ(utlEcmpUpdate(&moving.header, &head_, ByCost), UTL_ECMP_OK);
    EXPECT_EQ(ListOrder(), (Names{"b20", "a10", "c30"}));
    EXPECT_EQ(peer.header.group, nullptr);
    EXPECT_EQ(utlEcmpUpdate(nullptr, &head_, ByCost), UTL_ECMP_BAD_ARGUMENT);
}

TEST_F(UtlEcmpTest, RefusalsLinkNothing)
{
    Hop &listed = Added("listed", 20);
    Hop &odd = NewHop("odd", 20);
    EXPECT_EQ(utlEcmpAdd(&odd.header, &head_, Broken), UTL_ECMP_BAD_COMPARE);
    EXPECT_EQ(ListOrder(), (Names{"listed"}));

    // A group needs a record from the pool, refused below buffer level 3.
    PoolDrain();
    EXPECT_EQ(utlEcmpAdd(&odd.header, &head_, ByCost), UTL_ECMP_NO_GROUP);
    PoolRefill();
    EXPECT_EQ(ListOrder(), (Names{"listed"}));
    EXPECT_EQ(listed.header.group, nullptr);

    utlEcmpHeaderT *out = nullptr;
    struct {
        uint32_t result;
        uint32_t expected;
    } const cases[] = {
        {utlEcmpInit(nullptr), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpAdd(nullptr, &head_, ByCost), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpAdd(&odd.header, nullptr, ByCost), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpAdd(&odd.header, &head_, nullptr), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpDelete(nullptr), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpGetNext(nullptr, &out), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpGetNext(&listed.header, nullptr), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpTraverseAll(nullptr, Collect, 0, NO_STOP), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpTraverseAll(&head_, nullptr, 0, NO_STOP), UTL_ECMP_BAD_ARGUMENT},
        {utlEcmpTraverseGroup(nullptr, Collect, 0, NO_STOP), UTL_ECMP_BAD_ARGUMENT},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, c.expected);
    EXPECT_EQ(ListOrder(), (Names{"listed"}));
}

TEST_F(UtlEcmpTest, EmptyListTraverseCallsNothing)
{
    Walk walk;
    EXPECT_EQ(utlEcmpTraverseAll(&head_, Collect, reinterpret_cast<uintptr_t>(&walk), NO_STOP), UTL_ECMP_OK);
    EXPECT_TRUE(walk.names.empty());
}

// A callback that deletes the record it is called for: the walk goes on
// with the next record and every record is called once.
TEST_F(UtlEcmpTest, WalksSurviveTheCallbackDeletingItsRecord)
{
    for (auto [name, cost] : {std::pair{"a", 10u}, {"b", 20u}, {"c", 20u}, {"d", 20u}, {"e", 30u}})
        Added(name, cost);
    Walk group;
    group.deleteVisited = true;
    Hop &d = hops_[3];
    EXPECT_EQ(utlEcmpTraverseGroup(&d.header, Collect, reinterpret_cast<uintptr_t>(&group), NO_STOP), UTL_ECMP_OK);
    EXPECT_EQ(group.names, (Names{"d", "b", "c"}));
    EXPECT_EQ(ListOrder(), (Names{"a", "e"}));

    Walk all;
    all.deleteVisited = true;
    EXPECT_EQ(utlEcmpTraverseAll(&head_, Collect, reinterpret_cast<uintptr_t>(&all), NO_STOP), UTL_ECMP_OK);
    EXPECT_EQ(all.names, (Names{"a", "e"}));
    EXPECT_EQ(head_.next, &head_);
}

// The start record deleted by a later call: the walk still ends once round.
uint32_t DeleteFirstOnThird(utlEcmpHeaderT *record, uintptr_t argument)
{
    auto *walk = reinterpret_cast<Walk *>(argument);
    walk->names.push_back(HopOf(record)->name);
    if (walk->names.size() == 3)
        utlEcmpDelete(reinterpret_cast<utlEcmpHeaderT *>(walk->stopAt));
    return 0;
}

TEST_F(UtlEcmpTest, WalkEndsOnceRoundWhenItsStartRecordGoes)
{
    Hop &a = Added("a", 10);
    Added("b", 20);
    Added("c", 30);
    Added("d", 40);
    Walk walk;
    walk.stopAt = reinterpret_cast<size_t>(&a.header);
    EXPECT_EQ(utlEcmpTraverseAll(&head_, DeleteFirstOnThird, reinterpret_cast<uintptr_t>(&walk), NO_STOP),
              UTL_ECMP_OK);
    EXPECT_EQ(walk.names, (Names{"a", "b", "c", "d"}));
}

TEST_F(UtlEcmpTest, SelfTestPassesEveryStep)
{
    constexpr utlPrintHandleT handle = 23;
    utlEcmpSelfTest(handle);
    const std::string out = utlPrintCaptureTake(handle);
    const std::string start = "ECMP Utility Test - Start\r\n\r\n";
    const std::string end = "ECMP Utility Test - End\r\n\r\n";
    ASSERT_GE(out.size(), start.size() + end.size());
    EXPECT_EQ(out.substr(0, start.size()), start);
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_NE(out.find("ECMP test >>  initialisation of all ECMP part of user info\r\nOK:0 utlEcmpInit\r\n"),
              std::string::npos);
    // The cost-20 group hands out January, March, July in turn.
    EXPECT_NE(out.find("utlEcmpGetNext - result: cost=20 month=January\r\nOK:0 utlEcmpGetNext\r\n"
                       "utlEcmpGetNext - result: cost=20 month=March\r\nOK:0 utlEcmpGetNext\r\n"
                       "utlEcmpGetNext - result: cost=20 month=July\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("OK:1 utlEcmpDelete\r\nECMP Utility Test - End"), std::string::npos);
}

}  // namespace
