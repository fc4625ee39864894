// Aggregations on the in-process switch: links to one partner system form
// one "lacp<n>" trunk group of the switch and keep it through a short link
// loss; a full trunk table or a switch that refuses a trunk group holds an
// aggregation on its best link until a trunk group is destroyed; two unit
// ports cabled to each other never share an aggregator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lacp_unit.h"

namespace {

using LacpAggregate = lacpUnitTest;

// Occurrences of `text` in `in`.
size_t Count(const std::string &in, const std::string &text)
{
    size_t count = 0;
    for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1))
        ++count;
    return count;
}

TEST_F(LacpAggregate, TwoLinksToOnePartnerFormOneTrunkGroupThatOutlivesAShortLinkLoss)
{
    Connect(5, 1);
    Connect(6, 2);
    // Two seconds of wait-while, then attach and synchronization.
    Tick(4 * TICKS_PER_SECOND);
    ASSERT_TRUE(Collecting(5));
    ASSERT_TRUE(Collecting(6));
    switchTrunkT *trunk = Trunk(5);
    ASSERT_NE(trunk, nullptr);
    EXPECT_EQ(Trunk(6), trunk);
    const std::string name = trunk->name;
    EXPECT_EQ(switchTrunkIsLacp(name.c_str()), 1u) << name;
    EXPECT_EQ(switchTrunkFindByName(name.c_str()), trunk);
    for (uint32_t display = 1; display <= 24; ++display) {
        if (display != 5 && display != 6)
            EXPECT_EQ(Trunk(display), nullptr) << display;
    }
    for (uint32_t display : {5u, 6u}) {
        const uint8_t state = partner_[display].heard[LACP_OFF_ACTOR_STATE];
        EXPECT_EQ(state & (LACP_BIT_SYNCHRONIZATION | LACP_BIT_COLLECTING | LACP_BIT_DISTRIBUTING),
                  LACP_BIT_SYNCHRONIZATION | LACP_BIT_COLLECTING | LACP_BIT_DISTRIBUTING)
            << "the partner hears port " << display << " collecting";
    }

    lacpAggrShowAll(SWITCH_CONSOLE);
    const std::string show = Console();
    EXPECT_EQ(Count(show, "Trunk group name"), 1u) << show;
    EXPECT_NE(show.find(" Trunk group name .......... " + name + ":\r\n"), std::string::npos) << show;
    EXPECT_NE(show.find("   Ports in Trunk .......... 5-6\r\n"), std::string::npos) << show;
    EXPECT_NE(show.find(",(8000,02-aa-00-00-00-01,0009,00,0000)]\r\n"), std::string::npos) << show;

    // The port keeps its partner and aggregation for ten seconds of link loss.
    struct caseT {
        const char *name;
        uint32_t downTicks;
        bool kept;
    };
    const caseT cases[] = {{"down 9 s", 9 * TICKS_PER_SECOND, true}, {"down 11 s", 11 * TICKS_PER_SECOND, false}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        lacpPortT *five = Record(5);
        const lacpAggregatorT *aggregator = five->selectedAggregator;
        Link(5, false);
        partner_[5].up = false;
        Tick(c.downTicks);
        EXPECT_TRUE(Collecting(6)) << "traffic keeps flowing on port 6";
        if (c.kept) {
            EXPECT_EQ(five->selectedAggregator, aggregator);
            EXPECT_EQ(five->attached, 1u);
            EXPECT_EQ(Trunk(5), Trunk(6));
            EXPECT_EQ(five->partnerPortNumber, 1u);
        } else {
            EXPECT_STREQ(lacpPortMuxReasonText(five->muxReason), "Port Down for 10 Seconds");
            EXPECT_EQ(five->attached, 0u);
            EXPECT_EQ(Trunk(5), nullptr);
            EXPECT_NE(Trunk(6), nullptr) << "the trunk group stays until its last port leaves";
        }
        Link(5, true);
        partner_[5].up = true;
        Tick(4 * TICKS_PER_SECOND);
        EXPECT_TRUE(Collecting(5));
        EXPECT_TRUE(Collecting(6));
        EXPECT_NE(Trunk(5), nullptr);
        EXPECT_EQ(Trunk(5), Trunk(6));
    }
}

// Fills the switch's trunk table with manual trunk groups (no members).
std::vector<switchTrunkT *> FillTrunkTable()
{
    std::vector<switchTrunkT *> manual;
    while (switchTrunkCanCreate() != 0 && manual.size() < 64) {
        const std::string name = "manual" + std::to_string(manual.size() + 1);
        switchTrunkT *trunk = nullptr;
        switchTrunkCreate(name.c_str(), 0, SWITCH_TRUNK_SELECT_MACBOTH, 0, 0, &trunk, 0);
        EXPECT_NE(trunk, nullptr);
        if (trunk == nullptr)
            break;
        switchTrunkListAdd(trunk);
        manual.push_back(trunk);
    }
    return manual;
}

TEST_F(LacpAggregate, AFullTrunkTableHoldsAnAggregationOnItsBestLinkUntilATrunkGroupGoes)
{
    std::vector<switchTrunkT *> manual = FillTrunkTable();
    ASSERT_EQ(manual.size(), switchTrunkMaxGroupsGet());
    // Ports 6 and 7 first: the aggregation runs on port 6 alone.
    Connect(6, 2);
    Connect(7, 3);
    Tick(4 * TICKS_PER_SECOND);
    EXPECT_TRUE(Collecting(6));
    EXPECT_EQ(Record(7)->selected, LACP_SELECTED);
    EXPECT_EQ(Record(7)->attached, 0u);
    // Port 5, of higher priority (the lower number), joins and takes the link over.
    Connect(5, 1);
    Tick(6 * TICKS_PER_SECOND);
    EXPECT_TRUE(Collecting(5));
    for (uint32_t display : {6u, 7u}) {
        EXPECT_EQ(Record(display)->attached, 0u) << display;
        EXPECT_EQ(lacpApiPortCollectingGet(Port(display)), 0u) << display;
    }
    EXPECT_STREQ(lacpPortMuxReasonText(Record(6)->muxReason), "Trunk Limit Enforced");
    EXPECT_EQ(Trunk(5), nullptr);
    // Any trunk group destroyed: all three attach in one.
    switchTrunkListRemove(manual.back()->name);
    switchTrunkDestroy(manual.back());
    manual.pop_back();
    Tick(2 * TICKS_PER_SECOND);
    ASSERT_NE(Trunk(5), nullptr);
    for (uint32_t display : {5u, 6u, 7u}) {
        EXPECT_TRUE(Collecting(display)) << display;
        EXPECT_EQ(Trunk(display), Trunk(5)) << display;
    }
    EXPECT_EQ(switchTrunkIsLacp(Trunk(5)->name), 1u);
}

// While it lives, the switch refuses every port a trunk group is to take
// (its queue profile cannot be updated).
struct refusingSwitchT {
    refusingSwitchT() : saved(switchTrunkJoinCalls_g)
    {
        switchTrunkJoinCalls_g.queueProfileAdd = [](absPortNumT, const switchPortMapT *) { return -200; };
    }
    ~refusingSwitchT() { switchTrunkJoinCalls_g = saved; }
    const switchTrunkJoinCallsT saved;
};

// A trunk group destroyed, as by the trunk commands.
void TrunkGroupComesAndGoes()
{
    switchTrunkT *trunk = nullptr;
    switchTrunkCreate("manual1", 0, SWITCH_TRUNK_SELECT_MACBOTH, 0, 0, &trunk, 0);
    ASSERT_NE(trunk, nullptr);
    switchTrunkListAdd(trunk);
    switchTrunkListRemove(trunk->name);
    switchTrunkDestroy(trunk);
}

TEST_F(LacpAggregate, ATrunkGroupTheSwitchRefusesHoldsTheAggregationOnItsBestLink)
{
    // Port 6 carries a one-link aggregation; port 5 joins it.
    Connect(6, 2);
    Tick(4 * TICKS_PER_SECOND);
    ASSERT_TRUE(Collecting(6));
    Connect(5, 1);
    Logs();
    {
        const refusingSwitchT refusing;
        Tick(3 * TICKS_PER_SECOND);
    }
    EXPECT_EQ(Logs(), std::vector<std::string>{"Port 5: LACP trunk group refused by the switch"});
    EXPECT_TRUE(Collecting(5)) << "the best link carries the aggregation";
    EXPECT_EQ(Record(6)->attached, 0u);
    EXPECT_EQ(lacpApiPortCollectingGet(Port(6)), 0u);
    EXPECT_STREQ(lacpPortMuxReasonText(Record(6)->muxReason), "Trunk Limit Enforced");
    EXPECT_EQ(Trunk(5), nullptr);
    EXPECT_EQ(switchTrunkFindByName("lacp1"), nullptr) << "the refused group is gone";
    Tick(4 * TICKS_PER_SECOND);
    EXPECT_EQ(Record(6)->attached, 0u) << "no second attempt before a trunk group goes";
    EXPECT_TRUE(Logs().empty());
    TrunkGroupComesAndGoes();
    Tick(2 * TICKS_PER_SECOND);
    ASSERT_NE(Trunk(5), nullptr);
    EXPECT_EQ(Trunk(6), Trunk(5));
    EXPECT_TRUE(Collecting(5));
    EXPECT_TRUE(Collecting(6));

    // A third link the switch keeps out of the trunk group waits outside it.
    Connect(7, 3);
    {
        const refusingSwitchT refusing;
        Tick(3 * TICKS_PER_SECOND);
    }
    EXPECT_EQ(Logs(), std::vector<std::string>{"Port 7: LACP trunk group refused by the switch"});
    EXPECT_EQ(Record(7)->attached, 0u);
    EXPECT_EQ(lacpApiPortCollectingGet(Port(7)), 0u);
    EXPECT_EQ(Trunk(7), nullptr);
    EXPECT_TRUE(Collecting(5));
    EXPECT_TRUE(Collecting(6));
    TrunkGroupComesAndGoes();
    Tick(2 * TICKS_PER_SECOND);
    EXPECT_EQ(Trunk(7), Trunk(5));
    EXPECT_TRUE(Collecting(7));
}

// A link renegotiated to half duplex takes its port out of LACP: it leaves
// the trunk group, sends no LACPDU and runs as a link of its own, and its
// display says why, while the other link carries on; back at full duplex
// the port aggregates again.
TEST_F(LacpAggregate, AHalfDuplexLinkLeavesLacpUntilItIsFullDuplexAgain)
{
    Connect(5, 1);
    Connect(6, 2);
    Tick(4 * TICKS_PER_SECOND);
    ASSERT_TRUE(Collecting(5));
    ASSERT_EQ(Trunk(6), Trunk(5));

    Duplex(6, false);
    Tick(TICKS_PER_SECOND);
    Lacpdus(6);
    Tick(3 * TICKS_PER_SECOND);
    EXPECT_EQ(lacpPortLacpEnabledGet(Record(6)), 0u);
    EXPECT_EQ(Trunk(6), nullptr);
    EXPECT_NE(Record(6)->selectedAggregator, Record(5)->selectedAggregator);
    EXPECT_EQ(Lacpdus(6), 0u) << "a half-duplex port sends no LACPDU";
    EXPECT_TRUE(Collecting(5));
    EXPECT_NE(Trunk(5), nullptr);
    Console();
    lacpPortShow(SWITCH_CONSOLE, Record(6));
    const std::string show = Console();
    EXPECT_NE(show.find("\r\n  Port is LACP Disabled - Half Duplex Link\r\n"), std::string::npos) << show;

    Duplex(6, true);
    Tick(4 * TICKS_PER_SECOND);
    EXPECT_EQ(lacpPortLacpEnabledGet(Record(6)), 1u);
    EXPECT_TRUE(Collecting(6));
    EXPECT_EQ(Trunk(6), Trunk(5));
}

TEST_F(LacpAggregate, TwoUnitPortsCabledToEachOtherNeverShareAnAggregator)
{
    Cable(7, 8);
    for (uint32_t tick = 0; tick < 10 * TICKS_PER_SECOND; ++tick) {
        Tick(1);
        const lacpPortT *seven = Record(7);
        const lacpPortT *eight = Record(8);
        ASSERT_FALSE(seven->selectedAggregator != nullptr && seven->selectedAggregator == eight->selectedAggregator &&
                     seven->selected != LACP_UNSELECTED && eight->selected != LACP_UNSELECTED)
            << "tick " << tick;
        ASSERT_EQ(Trunk(7), nullptr) << "tick " << tick;
        ASSERT_EQ(Trunk(8), nullptr) << "tick " << tick;
    }
    EXPECT_EQ(lacpPortIsLoopbackPeer(Record(7), Record(8)), 1u);
    EXPECT_STREQ(lacpPortMuxReasonText(Record(8)->muxReason), "Higher priority loopback selected same aggregator");
    EXPECT_EQ(Record(8)->selected, LACP_UNSELECTED);
    // Neither end collects, so no frame goes round the cable.
    EXPECT_EQ(lacpApiPortCollectingGet(Port(7)), 0u);
    EXPECT_EQ(lacpApiPortCollectingGet(Port(8)), 0u);
}

}  // namespace
