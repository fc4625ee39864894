// PIM neighbours from Hellos: expiry by holdtime, DR election, generation
// id changes, the hello holdtime of an interval, the neighbour limit.
#include <algorithm>

#include "pim4bsr.h"
#include "pim_fixture.h"

namespace {

class PimNbrTest : public pimTest {
protected:
    // The holdtime a sent Hello carries: its first option, as sent.
    static uint32_t HoldtimeOf(const pimSentT &sent)
    {
        const uint8_t *body = sent.Body();
        EXPECT_GE(sent.BodyLength(), 6u);
        EXPECT_EQ(body[1], PIM4_HELLO_OPT_HOLDTIME);
        return static_cast<uint32_t>(body[4] << 8 | body[5]);
    }
    // Tenths of a second until a Hello leaves, at most `limit`; the limit
    // when none does.
    uint32_t TenthsToHello(uint32_t limit)
    {
        for (uint32_t t = 1; t <= limit; ++t) {
            Tenths(1);
            if (!SentOfType(PIM4_TYPE_HELLO).empty())
                return t;
        }
        return limit;
    }
};

// A neighbour goes between its holdtime and its holdtime plus one tick
// after its last Hello, whatever the tick's phase; 0xffff never runs out,
// a holdtime of 0 leaves at most 10 s.
TEST_F(PimNbrTest, NeighbourExpiresByItsHoldtime)
{
    struct caseT {
        uint32_t holdtime;
        uint32_t aliveAfter;  // seconds it is still there
        uint32_t goneAfter;   // seconds by which it is gone (0: never)
    };
    const caseT cases[] = {{105, 104, 115}, {0xFFFF, 3600, 0}, {0, 0, 10}, {35, 34, 45}, {35, 34, 45}, {31, 30, 41}};
    pim4InterfaceT *pimInt = PimVlan(10);
    uint32_t peer = 2;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.holdtime);
        Seconds(3);  // each case meets the tick at another phase
        const uint32_t address = Peer(pimInt, peer++);
        ASSERT_NE(Neighbour(pimInt, address, {.holdtime = c.holdtime}), nullptr);
        Seconds(c.aliveAfter);
        EXPECT_NE(pim4NbrFind(pimInt, address), nullptr);
        if (c.goneAfter != 0) {
            Seconds(c.goneAfter - c.aliveAfter);
            EXPECT_EQ(pim4NbrFind(pimInt, address), nullptr);
        }
    }
}

// Priorities elect only when every neighbour sent one; else the highest
// address wins, this router's own among them.
TEST_F(PimNbrTest, DrElection)
{
    struct nbrT {
        uint32_t host;
        uint32_t priority;
        bool withPriority;
    };
    struct caseT {
        const char *name;
        std::vector<nbrT> nbrs;
        uint32_t drHost;  // 1: this router
    };
    const caseT cases[] = {
        {"higher priority wins", {{2, 5, true}}, 2},
        {"equal priority, higher address", {{2, 1, true}, {9, 1, true}}, 9},
        {"one without priority: by address", {{9, 1, true}, {2, 200, false}}, 9},
        {"own address highest, no priority", {{1, 0, false}}, 1},
    };
    uint32_t vid = 10;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4InterfaceT *pimInt = PimVlan(vid);
        if (c.drHost == 1)
            pimInt->address = Peer(pimInt, 200);
        for (const nbrT &n : c.nbrs) {
            const uint32_t host = n.host == 1 ? 100 : n.host;
            ASSERT_NE(Neighbour(pimInt, Peer(pimInt, host), {.drPriority = n.priority, .withDrPriority = n.withPriority}),
                      nullptr);
        }
        if (c.drHost == 1) {
            EXPECT_EQ(pimInt->dr, nullptr);
            EXPECT_EQ(pimInt->iAmDr, 1u);
        } else {
            ASSERT_NE(pimInt->dr, nullptr);
            EXPECT_EQ(pimInt->dr->address, Peer(pimInt, c.drHost));
            EXPECT_EQ(pimInt->iAmDr, 0u);
        }
        ++vid;
    }
}

TEST_F(PimNbrTest, DrChangeIsLogged)
{
    LogAll();
    pim4InterfaceT *pimInt = PimVlan(10);
    Logs();
    Neighbour(pimInt, Peer(pimInt, 7), {.drPriority = 3});
    const std::vector<std::string> logs = Logs();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "PIM DR changed from 198.18.10.1 to 198.18.10.7 on PIM interface vlan10"),
              logs.end());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "PIM neighbour 198.18.10.7: Added on PIM inteface vlan10"),
              logs.end());
}

// A restarted neighbour gets a Hello at once, the triggered Hello soon, and
// a bootstrap message unicast about 3 s after the triggered Hello.
TEST_F(PimNbrTest, GenerationIdChangeSendsHelloAndSchedulesBootstrap)
{
    LogAll();
    pim4InterfaceT *pimInt = PimVlan(10);
    pim4NbrT *nbr = Neighbour(pimInt, Peer(pimInt, 2), {.generationId = 0x1234});
    ASSERT_NE(nbr, nullptr);
    Seconds(9);  // the first Hellos have gone and the bootstrap mark of the new neighbour is served
    EXPECT_EQ(nbr->bsmPending, 0u);
    Sent();
    Logs();

    Hello(pimInt, nbr->address, {.generationId = 0x5678});
    EXPECT_EQ(SentOfType(PIM4_TYPE_HELLO).size(), 1u) << "a Hello at once";
    EXPECT_EQ(nbr->generationId, 0x5678u);
    EXPECT_EQ(nbr->bsmPending, 1u);
    const std::vector<std::string> logs = Logs();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "PIM neighbour 198.18.10.2:Changed genID, 00001234->00005678 on PIM inteface vlan10"),
              logs.end())
        << testing::PrintToString(logs);

    // A BSR is known, so the bootstrap message has something to say.
    pim4Bsr_g.bsrAddress = ipgAddr(198, 18, 99, 1);
    pim4Bsr_g.bsrPriority = 5;
    arp_[nbr->address] = ipgArpHopT{{0x02, 0, 0, 0, 0, 2}, 1};
    const uint32_t hello = TenthsToHello(60);
    ASSERT_LT(hello, 60u) << "the triggered Hello";
    uint32_t bootstrap = hello;
    std::vector<pimSentT> bootstraps;
    while (bootstraps.empty() && bootstrap < hello + 60) {
        Tenths(1);
        ++bootstrap;
        bootstraps = SentOfType(PIM4_TYPE_BOOTSTRAP);
    }
    ASSERT_EQ(bootstraps.size(), 1u);
    EXPECT_EQ(bootstraps[0].destination, nbr->address) << "unicast to the restarted neighbour";
    EXPECT_EQ(nbr->bsmPending, 0u);
    // Three seconds on the one-second tick from the triggered Hello's
    // delay in whole seconds: 1 to 4 s after the Hello itself.
    EXPECT_GE(bootstrap - hello, 10u);
    EXPECT_LE(bootstrap - hello, 40u);
}

TEST_F(PimNbrTest, HelloHoldtimeOfInterval)
{
    EXPECT_EQ(pim4HelloHoldtimeFor(30), 105u);
    EXPECT_EQ(pim4HelloHoldtimeFor(10), 35u);
    EXPECT_EQ(pim4HelloHoldtimeFor(15000), 52500u);
    EXPECT_EQ(pim4HelloHoldtimeFor(15001), 0xFFFFu);
    EXPECT_EQ(pim4HelloHoldtimeFor(20000), 0xFFFFu);

    pim4InterfaceT *pimInt = PimVlan(10);
    Seconds(6);
    std::vector<pimSentT> hellos = SentOfType(PIM4_TYPE_HELLO);
    ASSERT_EQ(hellos.size(), 1u) << "the first Hello within 5 s";
    EXPECT_EQ(HoldtimeOf(hellos[0]), 105u);
    EXPECT_EQ(hellos[0].destination, PIM4_ALL_PIM_ROUTERS);
    EXPECT_EQ(hellos[0].ttl, 1u);
    EXPECT_EQ(hellos[0].ifIndex, pimInt->ifIndex);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_OUT, 0), 1u);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_OUT, PIM4_CNT_TOTAL), 1u);

    pimInt->helloInterval = 20000;
    pimInt->helloHoldtime = pim4HelloHoldtimeFor(pimInt->helloInterval);
    pim4TriggeredHello(pimInt->ifIndex);
    Seconds(3);
    hellos = SentOfType(PIM4_TYPE_HELLO);
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_EQ(HoldtimeOf(hellos[0]), 0xFFFFu);
}

// Periodic Hellos leave on the ten-second tick, every 30 s by default.
TEST_F(PimNbrTest, PeriodicHellosEveryThirtySeconds)
{
    PimVlan(10);
    Seconds(6);
    Sent();
    Seconds(90);
    EXPECT_EQ(SentOfType(PIM4_TYPE_HELLO).size(), 3u);
}

TEST_F(PimNbrTest, TwoHundredFiftySeventhNeighbourIsRefused)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    for (uint32_t n = 0; n < PIM4_NEIGHBOUR_MAX; ++n)
        ASSERT_NE(Neighbour(pimInt, 0xC6130000 + n + 1), nullptr) << n;
    EXPECT_EQ(pimInt->nbrCount, PIM4_NEIGHBOUR_MAX);
    const uint32_t badBefore = Count(pimInt, PIM4_CNT_BAD, 0);
    EXPECT_EQ(Neighbour(pimInt, 0xC6140001), nullptr);
    EXPECT_EQ(pimInt->nbrCount, PIM4_NEIGHBOUR_MAX);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, 0), badBefore + 1);
}

// A Hello from one of this router's own addresses makes no neighbour.
TEST_F(PimNbrTest, OwnAddressIsNoNeighbour)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    EXPECT_EQ(Neighbour(pimInt, pimInt->address), nullptr);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, 0), 1u);
    EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, 0), 1u);
}

}  // namespace
