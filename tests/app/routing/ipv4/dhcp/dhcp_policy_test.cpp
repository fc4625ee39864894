// DHCP policies: names without regard to case, inheritance through bases,
// the option operations that change all or nothing, and the destroy rules.
#include "dhcp_records_fixture.h"
#include "mono.h"

namespace {


class dhcpPolicyTest : public dhcpRecordsTest {};

TEST_F(dhcpPolicyTest, CreateChecksLeaseNameAndBase)
{
    EXPECT_EQ(0u, dhcpPolicyCreate(OUT, "base", 0, 0, nullptr));
    EXPECT_TRUE(Says(Output(), "Parameter LEASETIME was required in the command line but not given"));
    ASSERT_EQ(1u, Policy("base", DHCP_LEASE_INFINITE));
    EXPECT_TRUE(Says(Output(), "Operation successful"));
    EXPECT_EQ(0u, Policy("Base"));
    EXPECT_TRUE(Says(Output(), "POLICY already exists"));
    EXPECT_EQ(0u, Policy("child", 60, "nobase"));
    EXPECT_TRUE(Says(Output(), "POLICY nobase not found"));
    EXPECT_EQ(nullptr, dhcpPolicyFind("child"));
    EXPECT_EQ(1u, utlListCountGet(dhcp_g.policies));

    const dhcpPolicyT *base = dhcpPolicyFind("BASE");
    ASSERT_NE(nullptr, base);
    EXPECT_STREQ("base", base->name);
    EXPECT_EQ(4, base->optionLength[DHCP_OPT_LEASE_TIME]);
    EXPECT_EQ(DHCP_LEASE_INFINITE, base->value[DHCP_OPT_LEASE_TIME].u32);
    for (uint32_t code = 0; code < DHCP_OPTION_CODES; ++code) {
        if (code != DHCP_OPT_LEASE_TIME) {
            EXPECT_EQ(0, base->optionLength[code]) << code;
        }
    }
}

TEST_F(dhcpPolicyTest, OptionsComeFromTheNearestPolicyOfTheChain)
{
    const std::vector<uint8_t> servers = dhcpAddressBytes({Host(2), Host(3)});
    const std::vector<uint8_t> own = dhcpAddressBytes({Host(9)});
    ASSERT_EQ(1u, Policy("a", 7200));
    const dhcpOptionGivenT aDns = dhcpBytesGiven(DHCP_OPT_DNS, servers);
    ASSERT_EQ(1u, dhcpPolicyOptionsAdd(OUT, "a", &aDns, 1));
    ASSERT_EQ(1u, Policy("b", 600, "a"));
    ASSERT_EQ(1u, Policy("c", 60, "b"));
    const dhcpPolicyT *a = dhcpPolicyFind("a");
    const dhcpPolicyT *b = dhcpPolicyFind("b");
    const dhcpPolicyT *c = dhcpPolicyFind("c");

    EXPECT_EQ(a, dhcpPolicyOptionOwner(c, DHCP_OPT_DNS));
    EXPECT_EQ(c, dhcpPolicyOptionOwner(c, DHCP_OPT_LEASE_TIME));
    EXPECT_EQ(nullptr, dhcpPolicyOptionOwner(c, DHCP_OPT_ROUTER));
    EXPECT_EQ(0, std::memcmp(servers.data(), a->value[DHCP_OPT_DNS].copy, servers.size()));

    const dhcpOptionGivenT bDns = dhcpBytesGiven(DHCP_OPT_DNS, own);
    ASSERT_EQ(1u, dhcpPolicyOptionsAdd(OUT, "b", &bDns, 1));
    EXPECT_EQ(b, dhcpPolicyOptionOwner(c, DHCP_OPT_DNS));
    const uint8_t dns = DHCP_OPT_DNS;
    ASSERT_EQ(1u, dhcpPolicyOptionsDelete(OUT, "b", &dns, 1));
    EXPECT_EQ(a, dhcpPolicyOptionOwner(c, DHCP_OPT_DNS));

    // Without a lease time of its own the chain's nearest one counts, and
    // 2 seconds when no policy of the chain has one.
    const uint8_t lease = DHCP_OPT_LEASE_TIME;
    ASSERT_EQ(1u, dhcpPolicyOptionsDelete(OUT, "c", &lease, 1));
    EXPECT_EQ(600u, dhcpPolicyLeaseTimeGet(c));
    ASSERT_EQ(1u, dhcpPolicyOptionsDelete(OUT, "b", &lease, 1));
    ASSERT_EQ(1u, dhcpPolicyOptionsDelete(OUT, "a", &lease, 1));
    EXPECT_EQ(DHCP_LEASE_MINIMUM, dhcpPolicyLeaseTimeGet(c));
}

TEST_F(dhcpPolicyTest, ValuesAreStoredAtTheirWidths)
{
    ASSERT_EQ(1u, Policy("p"));
    const std::vector<uint8_t> name = {'l', 'a', 'b', '\0'};
    const std::vector<uint8_t> plateau = {0x02, 0x40, 0x05, 0xDC};
    const dhcpOptionGivenT options[] = {
        dhcpNumberGiven(DHCP_OPT_SUBNET_MASK, 0xFFFFFF00), dhcpNumberGiven(2, 0xFFFFFFF0),
        dhcpNumberGiven(13, 65535),      dhcpBytesGiven(DHCP_OPT_DOMAIN_NAME, name),
        dhcpNumberGiven(19, 1),          dhcpBytesGiven(25, plateau),
        dhcpNumberGiven(DHCP_OPT_INTERFACE_MTU, 1500), dhcpNumberGiven(46, 8),
    };
    ASSERT_EQ(1u, dhcpPolicyOptionsAdd(OUT, "P", options, std::size(options)));
    const dhcpPolicyT *p = dhcpPolicyFind("p");
    EXPECT_EQ(4, p->optionLength[DHCP_OPT_SUBNET_MASK]);
    EXPECT_EQ(0xFFFFFF00u, p->value[DHCP_OPT_SUBNET_MASK].u32);
    EXPECT_EQ(4, p->optionLength[2]);
    EXPECT_EQ(-16, p->value[2].s32);
    EXPECT_EQ(2, p->optionLength[13]);
    EXPECT_EQ(65535, p->value[13].u16);
    EXPECT_EQ(4, p->optionLength[DHCP_OPT_DOMAIN_NAME]);
    EXPECT_STREQ("lab", reinterpret_cast<const char *>(p->value[DHCP_OPT_DOMAIN_NAME].copy));
    EXPECT_EQ(1, p->optionLength[19]);
    EXPECT_EQ(1, p->value[19].u8);
    EXPECT_EQ(4, p->optionLength[25]);
    EXPECT_EQ(0, std::memcmp(plateau.data(), p->value[25].copy, plateau.size()));
    EXPECT_EQ(2, p->optionLength[DHCP_OPT_INTERFACE_MTU]);
    EXPECT_EQ(1500, p->value[DHCP_OPT_INTERFACE_MTU].u16);
    EXPECT_EQ(1, p->optionLength[46]);
    EXPECT_EQ(8, p->value[46].u8);
}

TEST_F(dhcpPolicyTest, RefusedOptionCommandsChangeNothing)
{
    const std::vector<uint8_t> routers = dhcpAddressBytes({Host(1)});
    ASSERT_EQ(1u, Policy("a"));
    ASSERT_EQ(1u, Policy("b", 60, "a"));
    const dhcpOptionGivenT router = dhcpBytesGiven(DHCP_OPT_ROUTER, routers);
    ASSERT_EQ(1u, dhcpPolicyOptionsAdd(OUT, "a", &router, 1));
    Output();

    struct caseT {
        const char *what;
        uint32_t (*operation)(utlPrintHandleT, const char *, const dhcpOptionGivenT *, uint32_t);
        const char *policy;
        std::vector<dhcpOptionGivenT> options;
        const char *message;
    };
    const caseT cases[] = {
        {"add of one new and one set option", dhcpPolicyOptionsAdd, "a",
         {dhcpNumberGiven(DHCP_OPT_SUBNET_MASK, 0xFFFFFF00), router}, "ROUTER already exists"},
        {"add reports the first code set", dhcpPolicyOptionsAdd, "a",
         {dhcpNumberGiven(DHCP_OPT_LEASE_TIME, 5), router}, "ROUTER already exists"},
        {"set of an inherited option", dhcpPolicyOptionsSet, "b", {router}, "ROUTER not found"},
        {"set of one set and one unset option", dhcpPolicyOptionsSet, "a",
         {dhcpNumberGiven(DHCP_OPT_SUBNET_MASK, 0xFFFFFF00), dhcpNumberGiven(DHCP_OPT_LEASE_TIME, 5)},
         "SUBNETMASK not found"},
        {"unknown policy", dhcpPolicyOptionsAdd, "nosuch", {router}, "POLICY nosuch not found"},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(0u, c.operation(OUT, c.policy, c.options.data(), c.options.size())) << c.what;
        EXPECT_TRUE(Says(Output(), c.message)) << c.what;
        EXPECT_EQ(0, dhcpPolicyFind("a")->optionLength[DHCP_OPT_SUBNET_MASK]) << c.what;
        EXPECT_EQ(3600u, dhcpPolicyFind("a")->value[DHCP_OPT_LEASE_TIME].u32) << c.what;
        EXPECT_EQ(0, dhcpPolicyFind("b")->optionLength[DHCP_OPT_ROUTER]) << c.what;
    }

    const uint8_t codes[] = {DHCP_OPT_ROUTER, DHCP_OPT_DNS};
    EXPECT_EQ(0u, dhcpPolicyOptionsDelete(OUT, "a", codes, 2));
    EXPECT_TRUE(Says(Output(), "DNSSERVER not found"));
    EXPECT_EQ(4, dhcpPolicyFind("a")->optionLength[DHCP_OPT_ROUTER]);
}

TEST_F(dhcpPolicyTest, SetReplacesAListAndGivesTheOldCopyBack)
{
    ASSERT_EQ(1u, Policy("a"));
    std::vector<uint32_t> many;
    for (uint32_t n = 1; n <= 32; ++n)
        many.push_back(Host(n));
    std::vector<uint8_t> longList;
    for (uint32_t address : many)
        for (int shift = 24; shift >= 0; shift -= 8)
            longList.push_back(static_cast<uint8_t>(address >> shift));
    const std::vector<uint8_t> shortList = dhcpAddressBytes({Host(7)});
    const dhcpOptionGivenT first = dhcpBytesGiven(DHCP_OPT_DNS, longList);
    ASSERT_EQ(1u, dhcpPolicyOptionsAdd(OUT, "a", &first, 1));
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    // Every old copy given back keeps the arena at the blocks it has: 200
    // copies of 128 bytes that stayed would take a dozen more.
    for (uint32_t round = 0; round < 100; ++round) {
        const dhcpOptionGivenT again = dhcpBytesGiven(DHCP_OPT_DNS, round % 2 == 0 ? shortList : longList);
        ASSERT_EQ(1u, dhcpPolicyOptionsSet(OUT, "a", &again, 1));
    }
    EXPECT_GE(monoAppBufferFreeCountGet() + 1, freeBefore);
    const dhcpPolicyT *a = dhcpPolicyFind("a");
    EXPECT_EQ(128, a->optionLength[DHCP_OPT_DNS]);
    EXPECT_EQ(0, std::memcmp(longList.data(), a->value[DHCP_OPT_DNS].copy, longList.size()));
}

TEST_F(dhcpPolicyTest, DestroyClearsTheBasesOfOthers)
{
    const std::vector<uint8_t> servers = dhcpAddressBytes({Host(2)});
    ASSERT_EQ(1u, Policy("base"));
    const dhcpOptionGivenT dns = dhcpBytesGiven(DHCP_OPT_DNS, servers);
    ASSERT_EQ(1u, dhcpPolicyOptionsAdd(OUT, "base", &dns, 1));
    ASSERT_EQ(1u, Policy("one", 100, "base"));
    ASSERT_EQ(1u, Policy("two", 200, "base"));
    Output();

    ASSERT_EQ(1u, dhcpPolicyDestroy(OUT, "BASE"));
    const std::string out = Output();
    const std::string warning =
        "The destroyed policy base has been used by another policy as a source of configuration information";
    const size_t first = out.find(warning);
    ASSERT_NE(std::string::npos, first) << out;
    EXPECT_NE(std::string::npos, out.find(warning, first + 1)) << out;
    EXPECT_TRUE(Says(out, "Operation successful"));
    EXPECT_EQ(nullptr, dhcpPolicyFind("base"));
    for (const char *name : {"one", "two"}) {
        const dhcpPolicyT *policy = dhcpPolicyFind(name);
        EXPECT_EQ(nullptr, policy->basePolicy) << name;
        EXPECT_EQ(nullptr, dhcpPolicyOptionOwner(policy, DHCP_OPT_DNS)) << name;
        EXPECT_EQ(policy, dhcpPolicyOptionOwner(policy, DHCP_OPT_LEASE_TIME)) << name;
    }
    EXPECT_EQ(0u, dhcpPolicyDestroy(OUT, "base"));
    EXPECT_TRUE(Says(Output(), "POLICY base not found"));
}

TEST_F(dhcpPolicyTest, DestroyOfAPolicyInUseIsRefused)
{
    ASSERT_EQ(1u, Policy("base"));
    ASSERT_EQ(1u, Policy("other"));
    ASSERT_EQ(1u, Range("zlan", "base", Host(100), 4));
    ASSERT_EQ(1u, Range("alan", "other", Host(20), 2));
    Output();
    EXPECT_EQ(0u, dhcpPolicyDestroy(OUT, "base"));
    EXPECT_TRUE(Says(Output(), "policy base is still in use by host 198.18.50.100"));
    EXPECT_NE(nullptr, dhcpPolicyFind("base"));
}

// A range whose only address was skipped has no entries but still names
// its policy: that policy stays until the range goes.
TEST_F(dhcpPolicyTest, DestroyOfThePolicyOfARangeWithoutEntriesIsRefused)
{
    ASSERT_EQ(1u, Policy("net"));
    ASSERT_EQ(1u, Range("edge", "net", Host(0), 1));
    ASSERT_EQ(0u, utlListCountGet(dhcpRangeFind("edge")->entries));
    Output();
    EXPECT_EQ(0u, dhcpPolicyDestroy(OUT, "net"));
    EXPECT_TRUE(Says(Output(), "policy net is still in use by host 198.18.50.0"));
    EXPECT_EQ(dhcpPolicyFind("net"), dhcpRangeFind("edge")->policy);

    ASSERT_EQ(1u, dhcpRangeDestroy(OUT, "edge"));
    EXPECT_EQ(1u, dhcpPolicyDestroy(OUT, "net"));
    EXPECT_FALSE(Says(Output(), "still in use"));
}

}  // namespace
