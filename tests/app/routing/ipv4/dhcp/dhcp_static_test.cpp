// Static entries of DHCP ranges: reserving an address for a hardware
// address ends that address's other bindings; releasing an address puts it
// back into the range's pool to be probed.
#include "dhcp_records_fixture.h"

namespace {

using macT = std::array<uint8_t, 6>;
constexpr macT MAC_A = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr macT MAC_B = {0x00, 0x11, 0x22, 0x33, 0x44, 0x66};

class dhcpStaticTest : public dhcpRecordsTest {
protected:
    void SetUp() override
    {
        dhcpRecordsTest::SetUp();
        ASSERT_EQ(1u, Policy("base"));
        ASSERT_EQ(1u, Policy("special", 60));
        ASSERT_EQ(1u, Range("lan", "base", Host(100), 8));
        ASSERT_EQ(1u, Range("other", "base", Host(200), 4));
        Output();
    }
    static dhcpRangeGivenT Given(const char *range, uint32_t address, const macT *mac = nullptr,
                                 const char *policy = nullptr)
    {
        dhcpRangeGivenT given{};
        given.name = range;
        given.policyName = policy;
        given.addressGiven = 1;
        given.address = address;
        if (mac != nullptr) {
            given.hardwareGiven = 1;
            std::memcpy(given.hardwareAddress, mac->data(), mac->size());
        }
        return given;
    }
    static uint32_t Add(const char *range, uint32_t address, const macT &mac, const char *policy = nullptr)
    {
        const dhcpRangeGivenT given = Given(range, address, &mac, policy);
        return dhcpCmdAddRange(OUT, &given);
    }
    static uint32_t Release(const char *range, uint32_t address)
    {
        const dhcpRangeGivenT given = Given(range, address);
        return dhcpRangeAddressDelete(OUT, &given);
    }
    // The entry as the server leaves it: free after its probe, or bound to
    // the hardware address (in use, or offered).
    static dhcpEntryT *Free(uint32_t address)
    {
        dhcpEntryT *entry = dhcpEntryFindByAddress(address);
        dhcpEntryListRemove(entry->range->reclaimEntries, entry);
        entry->state = DHCP_STATE_FREE;
        utlListAdd(entry->range->freeEntries, reinterpret_cast<uintptr_t>(entry));
        return entry;
    }
    static dhcpEntryT *Bind(uint32_t address, const macT &mac, uint16_t state = DHCP_STATE_IN_USE)
    {
        dhcpEntryT *entry = state == DHCP_STATE_OFFERED ? Free(address) : dhcpEntryFindByAddress(address);
        if (state == DHCP_STATE_IN_USE)
            dhcpEntryListRemove(entry->range->reclaimEntries, entry);
        entry->clientIdType = 1;
        entry->clientIdLength = 6;
        std::memcpy(entry->clientId, mac.data(), mac.size());
        if (state == DHCP_STATE_IN_USE)
            dhcpAdd(entry);
        entry->state = state;
        return entry;
    }
    static const dhcpEntryT *FindClient(const macT &mac)
    {
        dhcpClientKeyT key{};
        key.clientIdLength = 6;
        std::memcpy(key.clientId, mac.data(), mac.size());
        return dhcpEntryFindByClientId(&key);
    }
};

TEST_F(dhcpStaticTest, AStaticEntryIsInUseForItsHardwareAddress)
{
    ASSERT_EQ(1u, Add("LAN", Host(101), MAC_A, "special"));
    EXPECT_TRUE(Says(Output(), "Operation successful"));
    const dhcpEntryT *entry = dhcpEntryFindByAddress(Host(101));
    EXPECT_EQ(DHCP_TYPE_STATIC, entry->type);
    EXPECT_EQ(DHCP_STATE_IN_USE, entry->state);
    EXPECT_EQ(6, entry->clientIdLength);
    EXPECT_EQ(6, entry->hardwareLength);
    EXPECT_EQ(1, entry->clientIdType);
    EXPECT_EQ(1, entry->hardwareType);
    EXPECT_EQ(0, std::memcmp(MAC_A.data(), entry->hardwareAddress, 6));
    EXPECT_EQ(dhcpPolicyFind("special"), entry->policy);
    EXPECT_EQ(60u, entry->leaseTime);
    EXPECT_EQ(entry, FindClient(MAC_A));
    const dhcpRangeT *lan = dhcpRangeFind("lan");
    for (utlListT list : {lan->reclaimEntries, lan->freeEntries}) {
        const std::vector<uint32_t> addresses = Addresses(list);
        EXPECT_EQ(addresses.end(), std::find(addresses.begin(), addresses.end(), Host(101)));
    }

    // A free address reserved leaves the free list; without POLICY the
    // entry keeps the range's policy.
    Free(Host(102));
    ASSERT_EQ(1u, Add("lan", Host(102), MAC_B));
    EXPECT_EQ(dhcpPolicyFind("base"), dhcpEntryFindByAddress(Host(102))->policy);
    EXPECT_EQ(std::vector<uint32_t>{}, Addresses(lan->freeEntries));
}

TEST_F(dhcpStaticTest, TheHardwareAddressLosesItsOtherBindings)
{
    const dhcpEntryT *bound = Bind(Host(201), MAC_A);
    ASSERT_EQ(bound, FindClient(MAC_A));
    ASSERT_EQ(1u, Add("lan", Host(101), MAC_A));
    EXPECT_EQ(DHCP_STATE_RECLAIMING, bound->state);
    EXPECT_EQ(0, bound->clientIdLength);
    EXPECT_EQ(0, bound->inClientHash);
    EXPECT_EQ((std::vector<uint32_t>{Host(200), Host(201), Host(202), Host(203)}),
              Addresses(dhcpRangeFind("other")->reclaimEntries));
    EXPECT_EQ(dhcpEntryFindByAddress(Host(101)), FindClient(MAC_A));

    // An offer made to the hardware address is withdrawn.
    const dhcpEntryT *offered = Bind(Host(202), MAC_B, DHCP_STATE_OFFERED);
    ASSERT_EQ(1u, Add("lan", Host(103), MAC_B));
    EXPECT_EQ(DHCP_STATE_FREE, offered->state);
    EXPECT_EQ(0, offered->clientIdLength);

    // The same hardware address again, for any address of any range.
    Output();
    EXPECT_EQ(0u, Add("other", Host(203), MAC_A));
    EXPECT_TRUE(Says(Output(), "static entry with same hardware address exists"));
    EXPECT_EQ(DHCP_TYPE_DYNAMIC, dhcpEntryFindByAddress(Host(203))->type);
}

// A refused add changes nothing: the hardware address keeps its binding
// when the address asked for is skipped or outside the range.
TEST_F(dhcpStaticTest, ARefusedAddKeepsTheHardwareAddresssBinding)
{
    ASSERT_EQ(1u, Range("net", "base", ipgAddr(198, 18, 51, 0), 4));
    const dhcpEntryT *bound = Bind(Host(201), MAC_A);
    ASSERT_EQ(bound, FindClient(MAC_A));
    for (const uint32_t address : {ipgAddr(198, 18, 51, 0), Host(108)}) {
        const char *range = address == Host(108) ? "lan" : "net";
        const dhcpRangeGivenT given = Given(range, address, &MAC_A);
        EXPECT_EQ(0u, dhcpCmdAddRange(OUT, &given)) << address;
        EXPECT_EQ(DHCP_STATE_IN_USE, bound->state) << address;
        EXPECT_EQ(bound, FindClient(MAC_A)) << address;
    }
}

TEST_F(dhcpStaticTest, AddNamesWhatIsMissingOrWrong)
{
    ASSERT_EQ(1u, Range("net", "base", ipgAddr(198, 18, 51, 0), 4));
    Output();
    struct caseT {
        const char *what;
        dhcpRangeGivenT given;
        const char *message;
    };
    dhcpRangeGivenT noIp = Given("lan", Host(101), &MAC_A);
    noIp.addressGiven = 0;
    dhcpRangeGivenT neither = Given("lan", Host(101));
    neither.addressGiven = 0;
    const caseT cases[] = {
        {"no range", Given(nullptr, Host(101), &MAC_A), "Parameter RANGE was required"},
        {"no ip", noIp, "Parameter IP was required"},
        {"neither ip nor address", neither, "Parameter ADDRESS was required"},
        {"no address", Given("lan", Host(101)), "Parameter ADDRESS was required"},
        {"unknown range", Given("nosuch", Host(101), &MAC_A), "RANGE nosuch not found"},
        {"unknown policy", Given("lan", Host(101), &MAC_A, "nosuch"), "POLICY nosuch not found"},
        {"outside the range", Given("lan", Host(108), &MAC_A), "The given IP address is not in the given range"},
        {"another range's address", Given("lan", Host(200), &MAC_A), "The given IP address is not in the given range"},
        {"a skipped network address", Given("net", ipgAddr(198, 18, 51, 0), &MAC_A),
         "The given IP address is not in the given range"},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(0u, dhcpCmdAddRange(OUT, &c.given)) << c.what;
        EXPECT_TRUE(Says(Output(), c.message)) << c.what;
        EXPECT_EQ(nullptr, FindClient(MAC_A)) << c.what;
    }
}

TEST_F(dhcpStaticTest, ReleaseReturnsAnAddressToThePool)
{
    ASSERT_EQ(1u, Add("lan", Host(101), MAC_A, "special"));
    ASSERT_EQ(1u, Release("lan", Host(101)));
    EXPECT_TRUE(Says(Output(), "Operation successful"));
    const dhcpEntryT *entry = dhcpEntryFindByAddress(Host(101));
    EXPECT_EQ(DHCP_TYPE_DYNAMIC, entry->type);
    EXPECT_EQ(DHCP_STATE_RECLAIMING, entry->state);
    EXPECT_EQ(dhcpPolicyFind("base"), entry->policy);
    EXPECT_EQ(0, entry->clientIdLength);
    EXPECT_EQ(0, entry->hardwareLength);
    EXPECT_EQ(nullptr, FindClient(MAC_A));
    const std::vector<uint32_t> reclaiming = Addresses(dhcpRangeFind("lan")->reclaimEntries);
    EXPECT_EQ(1, std::count(reclaiming.begin(), reclaiming.end(), Host(101)));

    // A bound dynamic address goes to be probed; a free one stays free.
    const dhcpEntryT *bound = Bind(Host(201), MAC_B);
    ASSERT_EQ(1u, Release("other", Host(201)));
    EXPECT_EQ(DHCP_STATE_RECLAIMING, bound->state);
    EXPECT_EQ(nullptr, FindClient(MAC_B));
    const dhcpEntryT *idle = Free(Host(202));
    ASSERT_EQ(1u, Release("other", Host(202)));
    EXPECT_EQ(DHCP_STATE_FREE, idle->state);
    EXPECT_EQ(std::vector<uint32_t>{Host(202)}, Addresses(dhcpRangeFind("other")->freeEntries));

    Output();
    EXPECT_EQ(0u, Release("lan", Host(201)));
    EXPECT_TRUE(Says(Output(), "The given IP address is not in the given range"));
    dhcpRangeGivenT noIp = Given("lan", 0);
    noIp.addressGiven = 0;
    EXPECT_EQ(0u, dhcpRangeAddressDelete(OUT, &noIp));
    EXPECT_TRUE(Says(Output(), "Parameter IP was required"));
    EXPECT_EQ(0u, Release("nosuch", Host(101)));
    EXPECT_TRUE(Says(Output(), "RANGE nosuch not found"));
}

// Every address of a range made static with another policy: no entry uses
// the range's policy, but the range still names it.
TEST_F(dhcpStaticTest, DestroyOfARangesPolicyIsRefusedWhileNoEntryUsesIt)
{
    ASSERT_EQ(1u, Policy("own"));
    ASSERT_EQ(1u, Range("tiny", "own", Host(50), 1));
    ASSERT_EQ(1u, Add("tiny", Host(50), MAC_A, "special"));
    Output();
    EXPECT_EQ(0u, dhcpPolicyDestroy(OUT, "own"));
    EXPECT_TRUE(Says(Output(), "policy own is still in use by host 198.18.50.50"));
    ASSERT_EQ(1u, Release("tiny", Host(50)));
    EXPECT_EQ(dhcpPolicyFind("own"), dhcpEntryFindByAddress(Host(50))->policy);
}

TEST_F(dhcpStaticTest, DestroyOfARangeWithBoundClients)
{
    ASSERT_EQ(1u, Add("lan", Host(101), MAC_A));
    Bind(Host(102), MAC_B);
    ASSERT_EQ(1u, dhcpRangeDestroy(OUT, "lan"));
    EXPECT_EQ(nullptr, FindClient(MAC_A));
    EXPECT_EQ(nullptr, FindClient(MAC_B));
    EXPECT_EQ(nullptr, dhcpEntryFindByAddress(Host(101)));
    // The hardware address may be reserved again elsewhere.
    EXPECT_EQ(1u, Add("other", Host(200), MAC_A));
}

}  // namespace
