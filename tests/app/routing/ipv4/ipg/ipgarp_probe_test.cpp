// Address probes for other modules: requests a second apart whatever the
// next-hop wait timeout, the outcome of each probe to its own record, and
// the refusals.
#include "ipgarp_fixture.h"

namespace {

struct outcomeT {
    void *context;
    uint32_t address;
    uint32_t result;
    bool operator==(const outcomeT &) const = default;
};
std::vector<outcomeT> outcomes_g;

void Done(ipArpCallbackT *record)
{
    outcomes_g.push_back({record->context, record->address, record->result});
    ipArpCallbackFree(record);
}

class ArpProbe : public arpFixture {
protected:
    void SetUp() override
    {
        arpFixture::SetUp();
        outcomes_g.clear();
    }
    void Second() { ipArpPendingTimer(); }
    static constexpr uint32_t SILENT = ArpIp(198, 18, 1, 9);
    int a_ = 0;
    int b_ = 0;
};

TEST_F(ArpProbe, ASilentAddressIsAskedOnceASecondThenReportedUnanswered)
{
    arpCore_g.waitTimeout = 4;  // next hops' spacing; a probe keeps its own
    ASSERT_EQ(ipArpProbe(SILENT, IfIndex(), 0, 3, &a_, Done), 1u);
    std::vector<size_t> requestsPerSecond{Broadcasts()};
    for (int s = 1; s <= 5 && outcomes_g.empty(); ++s) {
        Second();
        requestsPerSecond.push_back(Broadcasts());
    }
    EXPECT_EQ(requestsPerSecond, (std::vector<size_t>{1, 0, 1, 1, 0}));
    EXPECT_EQ(outcomes_g, (std::vector<outcomeT>{{&a_, SILENT, 0}}));
    EXPECT_EQ(ipArpPendingCount(), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&ipArp_g.callbackRecords), 0u);
}

TEST_F(ArpProbe, AHostThatAnswersOrAsksEndsTheProbeAndIsLearned)
{
    ASSERT_EQ(ipArpProbe(H2, IfIndex(), 0, 2, &a_, Done), 1u);
    Reply(2, MAC_H2, H2, OWN);
    ASSERT_EQ(outcomes_g, (std::vector<outcomeT>{{&a_, H2, 1}}));
    const ipArpEntryT *entry = ipArpFind(H2, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::memcmp(entry->hwAddress, MAC_H2.data(), 6), 0);
    EXPECT_EQ(entry->port, Port(2));
    // A host that sends a request from the address uses it as well.
    ASSERT_EQ(ipArpProbe(H1, IfIndex(), 0, 2, &b_, Done), 1u);
    Request(1, MAC_H1, H1, ArpIp(198, 18, 1, 77));
    EXPECT_EQ(outcomes_g.back(), (outcomeT{&b_, H1, 1}));
    EXPECT_EQ(ipArpPendingCount(), 0u);
    ArpSent();
}

// Two askers of one silent address each hear at their own end: a one-request
// resolution gives up first and must not end the probe asked before it.
TEST_F(ArpProbe, EachAskerOfAnAddressGetsItsOwnOutcome)
{
    ASSERT_EQ(ipArpProbe(SILENT, IfIndex(), 0, 3, &a_, Done), 1u);
    ASSERT_EQ(ipArpResolve(SILENT, IfIndex(), 0, 1, &b_, Done), 1u);
    for (int s = 0; s < 5; ++s)
        Second();
    EXPECT_EQ(outcomes_g, (std::vector<outcomeT>{{&b_, SILENT, 0}, {&a_, SILENT, 0}}));
    // And both hear of an answer.
    outcomes_g.clear();
    ASSERT_EQ(ipArpProbe(H2, IfIndex(), 0, 3, &a_, Done), 1u);
    ASSERT_EQ(ipArpResolve(H2, IfIndex(), 0, 1, &b_, Done), 1u);
    Reply(2, MAC_H2, H2, OWN);
    EXPECT_EQ(outcomes_g, (std::vector<outcomeT>{{&a_, H2, 1}, {&b_, H2, 1}}));
    ArpSent();
}

TEST_F(ArpProbe, NoProbeWithoutALogicalInterfaceOrAttempts)
{
    EXPECT_EQ(ipArpProbe(SILENT, IfIndex(), 3, 2, &a_, Done), 0u) << "no logical interface 3";
    EXPECT_EQ(ipArpProbe(SILENT, IfIndex() + 100, 0, 2, &a_, Done), 0u) << "no such interface";
    EXPECT_EQ(ipArpProbe(SILENT, IfIndex(), 0, 0, &a_, Done), 0u) << "no attempts";
    EXPECT_EQ(Broadcasts(), 0u);
    EXPECT_EQ(ipArpPendingCount(), 0u);
    // Flushing the cache ends a probe as unanswered.
    ASSERT_EQ(ipArpProbe(SILENT, IfIndex(), 0, 2, &a_, Done), 1u);
    ipArpPendingFlushAll();
    EXPECT_EQ(outcomes_g, (std::vector<outcomeT>{{&a_, SILENT, 0}}));
    ArpSent();
}

}  // namespace
