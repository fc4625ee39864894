// DHCP ranges: the entries a range makes, the addresses it skips, the
// checks of a create, the probe method, and what a destroy gives back.
#include "dhcp_records_fixture.h"

namespace {


class dhcpRangeTest : public dhcpRecordsTest {
protected:
    void SetUp() override
    {
        dhcpRecordsTest::SetUp();
        ASSERT_EQ(1u, Policy("base"));
        Output();
    }
    static std::vector<uint32_t> Hosts(uint32_t first, uint32_t count)
    {
        std::vector<uint32_t> hosts;
        for (uint32_t n = first; n < first + count; ++n)
            hosts.push_back(Host(n));
        return hosts;
    }
};

TEST_F(dhcpRangeTest, EveryAddressGetsAReclaimingEntry)
{
    ASSERT_EQ(1u, Range("lan", "base", Host(100), 8));
    EXPECT_TRUE(Says(Output(), "Operation successful"));
    const dhcpRangeT *range = dhcpRangeFind("LAN");
    ASSERT_NE(nullptr, range);
    EXPECT_EQ(Host(100), range->firstAddress);
    EXPECT_EQ(Host(107), range->lastAddress);
    EXPECT_EQ(DHCP_PROBE_ICMP, range->probeType);
    EXPECT_EQ(dhcpPolicyFind("base"), range->policy);
    EXPECT_EQ(Hosts(100, 8), Addresses(range->entries));
    EXPECT_EQ(Hosts(100, 8), Addresses(range->reclaimEntries));
    EXPECT_EQ(0u, utlListCountGet(range->freeEntries));
    for (uint32_t address : Hosts(100, 8)) {
        const dhcpEntryT *entry = dhcpEntryFindByAddress(address);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(range, entry->range);
        EXPECT_EQ(DHCP_ENTRY_TAG, entry->tag);
        EXPECT_EQ(DHCP_STATE_RECLAIMING, entry->state);
        EXPECT_EQ(DHCP_TYPE_DYNAMIC, entry->type);
        EXPECT_EQ(3600u, entry->leaseTime);
        EXPECT_EQ(range->policy, entry->policy);
        EXPECT_EQ(0, entry->clientIdLength);
    }

    ASSERT_EQ(1u, Policy("forever", DHCP_LEASE_INFINITE));
    ASSERT_EQ(1u, Range("fixed", "forever", Host(10), 2));
    EXPECT_EQ(DHCP_TYPE_PERMANENT, dhcpEntryFindByAddress(Host(10))->type);
    EXPECT_EQ(DHCP_LEASE_INFINITE, dhcpEntryFindByAddress(Host(11))->leaseTime);
}

TEST_F(dhcpRangeTest, NetworkAndBroadcastAddressesAreSkipped)
{
    ASSERT_EQ(1u, Range("low", "base", Host(0), 255));
    std::string out = Output();
    EXPECT_TRUE(Says(out, "198.18.50.0 not added to range (network address)"));
    EXPECT_TRUE(Says(out, "Operation successful"));
    EXPECT_EQ(254u, utlListCountGet(dhcpRangeFind("low")->entries));
    EXPECT_EQ(Host(1), Addresses(dhcpRangeFind("low")->entries).front());
    EXPECT_EQ(nullptr, dhcpEntryFindByAddress(Host(0)));

    ASSERT_EQ(1u, Range("top", "base", ipgAddr(198, 18, 51, 250), 8));
    out = Output();
    EXPECT_TRUE(Says(out, "198.18.51.255 not added to range (broadcast address)"));
    EXPECT_TRUE(Says(out, "198.18.52.0 not added to range (network address)"));
    EXPECT_EQ(6u, utlListCountGet(dhcpRangeFind("top")->entries));
    EXPECT_EQ(nullptr, dhcpEntryFindByAddress(ipgAddr(198, 18, 51, 255)));
    EXPECT_NE(nullptr, dhcpEntryFindByAddress(ipgAddr(198, 18, 52, 1)));
}

TEST_F(dhcpRangeTest, CreateIsRefusedWhenTooLargeOrOverlapping)
{
    ASSERT_EQ(1u, Range("lan", "base", Host(100), 8));  // .100 to .107
    EXPECT_EQ(1u, Range("above", "base", Host(108), 8));
    EXPECT_EQ(1u, Range("below", "base", Host(92), 8));
    Output();
    struct caseT {
        const char *what;
        uint32_t first;
        uint32_t count;
        const char *message;
    } const cases[] = {
        {"inside", Host(102), 2, "overlap with an existing range"},
        {"containing", Host(90), 40, "overlap with an existing range"},
        {"over the start", Host(98), 3, "overlap with an existing range"},
        {"over the end", Host(115), 4, "overlap with an existing range"},
        {"up to 255.255.255.255", ipgAddr(255, 255, 255, 200), 60, "range of IP addresses is too large"},
        {"last 255.255.255.254", ipgAddr(255, 255, 255, 200), 55, "range of IP addresses is too large"},
        {"above 256 addresses", ipgAddr(10, 0, 0, 1), 257, "range of IP addresses is too large"},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(0u, Range("new", "base", c.first, c.count)) << c.what;
        EXPECT_TRUE(Says(Output(), c.message)) << c.what;
        EXPECT_EQ(nullptr, dhcpRangeFind("new")) << c.what;
    }
    EXPECT_EQ(1u, Range("last", "base", ipgAddr(255, 255, 255, 200), 54));
    EXPECT_EQ(ipgAddr(255, 255, 255, 253), dhcpRangeFind("last")->lastAddress);
}

TEST_F(dhcpRangeTest, CreateNamesWhatIsMissingOrWrong)
{
    dhcpRangeGivenT full{};
    full.name = "lan";
    full.policyName = "base";
    full.addressGiven = 1;
    full.address = Host(100);
    full.numberGiven = 1;
    full.number = 4;
    struct caseT {
        const char *what;
        void (*spoil)(dhcpRangeGivenT *);
        const char *message;
    } const cases[] = {
        {"no range", [](dhcpRangeGivenT *g) { g->name = nullptr; g->policyName = nullptr; },
         "Parameter RANGE was required"},
        {"no policy", [](dhcpRangeGivenT *g) { g->policyName = nullptr; g->addressGiven = 0; },
         "Parameter POLICY was required"},
        {"no ip", [](dhcpRangeGivenT *g) { g->addressGiven = 0; g->numberGiven = 0; }, "Parameter IP was required"},
        {"no number", [](dhcpRangeGivenT *g) { g->numberGiven = 0; }, "Parameter NUMBER was required"},
        {"gateway and arp",
         [](dhcpRangeGivenT *g) {
             g->gatewayGiven = 1;
             g->gateway = ipgAddr(198, 18, 60, 1);
             g->probeGiven = 1;
             g->probeType = DHCP_PROBE_ARP;
         },
         "PROBE=ARP cannot be used if a GATEWAY is specified"},
        {"unknown policy", [](dhcpRangeGivenT *g) { g->policyName = "nosuch"; }, "POLICY nosuch not found"},
    };
    for (const caseT &c : cases) {
        dhcpRangeGivenT given = full;
        c.spoil(&given);
        EXPECT_EQ(0u, dhcpRangeCreate(OUT, &given)) << c.what;
        EXPECT_TRUE(Says(Output(), c.message)) << c.what;
        EXPECT_EQ(0u, utlListCountGet(dhcp_g.ranges)) << c.what;
        EXPECT_EQ(nullptr, dhcpEntryFindByAddress(Host(100))) << c.what;
    }
    ASSERT_EQ(1u, dhcpRangeCreate(OUT, &full));
    full.name = "LAN";
    full.address = Host(200);
    EXPECT_EQ(0u, dhcpRangeCreate(OUT, &full));
    EXPECT_TRUE(Says(Output(), "RANGE already exists"));
}

TEST_F(dhcpRangeTest, RangesAreOrderedByName)
{
    ASSERT_EQ(1u, Range("mid", "base", Host(20), 2));
    ASSERT_EQ(1u, Range("Zeta", "base", Host(30), 2));
    ASSERT_EQ(1u, Range("alpha", "base", Host(10), 2));
    ASSERT_EQ(1u, Range("Beta", "base", Host(40), 2));
    EXPECT_EQ((std::vector<std::string>{"alpha", "Beta", "mid", "Zeta"}), RangeNames());
}

TEST_F(dhcpRangeTest, ProbeMethodWithAGateway)
{
    ASSERT_EQ(1u, Range("relayed", "base", ipgAddr(198, 18, 60, 10), 4, ipgAddr(198, 18, 60, 1)));
    ASSERT_EQ(1u, Range("lan", "base", Host(100), 4));
    Output();
    dhcpRangeGivenT given{};
    given.name = "relayed";
    given.probeGiven = 1;
    given.probeType = DHCP_PROBE_ARP;
    EXPECT_EQ(0u, dhcpRangeProbeSet(OUT, &given));
    EXPECT_TRUE(Says(Output(), "PROBE=ARP cannot be used if a GATEWAY is specified"));
    EXPECT_EQ(DHCP_PROBE_ICMP, dhcpRangeFind("relayed")->probeType);
    EXPECT_EQ(ipgAddr(198, 18, 60, 1), dhcpRangeFind("relayed")->gateway);

    given.name = "lan";
    EXPECT_EQ(1u, dhcpRangeProbeSet(OUT, &given));
    EXPECT_EQ(DHCP_PROBE_ARP, dhcpRangeFind("lan")->probeType);
    given.probeGiven = 0;
    EXPECT_EQ(0u, dhcpRangeProbeSet(OUT, &given));
    EXPECT_TRUE(Says(Output(), "Parameter PROBE was required"));
    given.probeGiven = 1;
    given.name = "nosuch";
    EXPECT_EQ(0u, dhcpRangeProbeSet(OUT, &given));
    EXPECT_TRUE(Says(Output(), "RANGE nosuch not found"));
}

TEST_F(dhcpRangeTest, DestroyGivesEveryEntryBack)
{
    ASSERT_EQ(1u, Range("lan", "base", Host(100), 8));
    ASSERT_EQ(1u, Range("other", "base", Host(10), 2));
    const uint32_t entriesInUse = utlFreeListInUseGet(&dhcp_g.entryList);
    Output();
    ASSERT_EQ(1u, dhcpRangeDestroy(OUT, "Lan"));
    EXPECT_TRUE(Says(Output(), "Operation successful"));
    EXPECT_EQ(nullptr, dhcpRangeFind("lan"));
    EXPECT_EQ(entriesInUse - 8, utlFreeListInUseGet(&dhcp_g.entryList));
    for (uint32_t address : Hosts(100, 8))
        EXPECT_EQ(nullptr, dhcpEntryFindByAddress(address));
    EXPECT_NE(nullptr, dhcpEntryFindByAddress(Host(10)));
    EXPECT_EQ(std::vector<std::string>{"other"}, RangeNames());

    // The block can be made again.
    EXPECT_EQ(1u, Range("lan", "base", Host(100), 8));
    EXPECT_EQ(0u, dhcpRangeDestroy(OUT, "nosuch"));
    EXPECT_TRUE(Says(Output(), "RANGE nosuch not found"));
}

}  // namespace
