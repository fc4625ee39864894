// The two entry hashes: finding by address and by client identifier,
// identifiers that share a bucket, static entries first, repeated adds and
// deletes, and the list callbacks of ranges and policies.
#include "dhcpentry_fixture.h"
#include "tty.h"

namespace {

constexpr uint32_t BASE_f = ipgAddr(198, 18, 50, 100);

TEST_F(dhcpEntryTest, IdentifiersWithTheSameByteSumShareABucketAndAreBothFound)
{
    Range("lan", BASE_f, 4);
    dhcpEntryT *a = dhcpEntryAt(BASE_f);
    dhcpEntryT *b = dhcpEntryAt(BASE_f + 1);
    Bind(a, {0x01, 0x02, 0x03});
    Bind(b, {0x03, 0x02, 0x01});
    EXPECT_EQ(a->clientHashBucket, b->clientHashBucket);
    dhcpClientKeyT key = dhcpKeyOf({0x01, 0x02, 0x03});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), a);
    key = dhcpKeyOf({0x03, 0x02, 0x01});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), b);
    // Same bytes, another length: not the same client.
    key = dhcpKeyOf({0x01, 0x02, 0x03, 0x00});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), nullptr);
    // Every address of the range is found, one outside it is not.
    for (uint32_t address = BASE_f; address < BASE_f + 4; ++address)
        EXPECT_EQ(dhcpEntryFindByAddress(address)->address, address);
    EXPECT_EQ(dhcpEntryFindByAddress(BASE_f + 4), nullptr);
    // Out of the hash: no longer found, the other still is.
    dhcpDelete(a);
    key = dhcpKeyOf({0x01, 0x02, 0x03});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), nullptr);
    key = dhcpKeyOf({0x03, 0x02, 0x01});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), b);
}

TEST_F(dhcpEntryTest, AStaticEntryAnswersForItsIdentifierWhateverTheChainOrder)
{
    Range("lan", BASE_f, 4);
    const std::vector<uint8_t> id = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    const dhcpClientKeyT key = dhcpKeyOf(id);
    // Static added first (last in the chain), then static added last.
    Bind(dhcpEntryAt(BASE_f), id, DHCP_LEASE_INFINITE, DHCP_TYPE_STATIC);
    Bind(dhcpEntryAt(BASE_f + 1), id);
    EXPECT_EQ(dhcpEntryFindByClientId(&key), dhcpEntryAt(BASE_f));
    Bind(dhcpEntryAt(BASE_f + 3), id, DHCP_LEASE_INFINITE, DHCP_TYPE_STATIC);
    dhcpDelete(dhcpEntryAt(BASE_f));
    EXPECT_EQ(dhcpEntryFindByClientId(&key), dhcpEntryAt(BASE_f + 3));
    // Without a static one, the dynamic entry added first answers.
    dhcpDelete(dhcpEntryAt(BASE_f + 3));
    Bind(dhcpEntryAt(BASE_f + 2), id);
    EXPECT_EQ(dhcpEntryFindByClientId(&key), dhcpEntryAt(BASE_f + 1));
}

TEST_F(dhcpEntryTest, RepeatedAddsAndDeletesAreCountedAndChangeNothing)
{
    Range("lan", BASE_f, 2);
    dhcp_g.debugEnabled = 1;
    dhcp_g.debugHandle = 16;
    dhcpEntryT *entry = dhcpEntryAt(BASE_f);
    Bind(entry, {0xaa, 0xbb});
    EXPECT_NE(Debug().find("dhcpAdd: hash=101, client=aabb, ip=198.18.50.100\r\n"), std::string::npos);
    dhcpAdd(entry);
    entry->clientId[0] = 0xab;  // now hashes to another bucket
    dhcpAdd(entry);
    EXPECT_EQ(dhcp_g.hashAddAgain, 2u);
    EXPECT_EQ(dhcp_g.hashAddOtherBucket, 1u);
    const std::string added = Debug();
    EXPECT_NE(added.find("dhcpAdd: adding again (2 total)\r\n"), std::string::npos) << added;
    EXPECT_NE(added.find("dhcpAdd: adding to different hash bucket ***********************\r\n"), std::string::npos);
    EXPECT_EQ(entry->clientHashBucket, 101);
    dhcpDelete(entry);
    dhcpDelete(entry);
    EXPECT_EQ(dhcp_g.hashDeleteAgain, 1u);
    EXPECT_NE(Debug().find("dhcpDelete: deleting again (0 total)\r\n"), std::string::npos);
    // The bucket's chain is whole: the other entry can join and be found.
    Bind(dhcpEntryAt(BASE_f + 1), {0xaa, 0xbb});
    dhcpClientKeyT key = dhcpKeyOf({0xaa, 0xbb});
    EXPECT_EQ(dhcpEntryFindByClientId(&key), dhcpEntryAt(BASE_f + 1));
    Debug();
    // Debugging off: nothing printed.
    dhcpDebugOff();
    dhcpAdd(entry);
    EXPECT_EQ(Debug(), "");
}

TEST_F(dhcpEntryTest, ListCallbacksMatchAndOrderWithoutRegardToCase)
{
    Range("Beta", BASE_f, 1);
    Range("alpha", BASE_f + 10, 1);
    Range("GAMMA", BASE_f + 20, 1);
    const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListFindMatch(dhcp_g.ranges,
                                                                              reinterpret_cast<uintptr_t>("gamma")));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->firstAddress, BASE_f + 20);
    std::vector<std::string> order;
    utlListIterT walk{};
    utlListIterInit(&walk, dhcp_g.ranges);
    while (const auto *r = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&walk)))
        order.emplace_back(r->name);
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "Beta", "GAMMA"}));
    dhcpPolicyT *policy = Policy("Base");
    EXPECT_EQ(utlListFindMatch(dhcp_g.policies, reinterpret_cast<uintptr_t>("BASE")),
              reinterpret_cast<uintptr_t>(policy));
    EXPECT_EQ(utlListFindMatch(dhcp_g.policies, reinterpret_cast<uintptr_t>("bas")), 0u);
    // Entry keys: by address and by identifier.
    dhcpEntryT *entry = dhcpEntryAt(BASE_f);
    Bind(entry, {1, 2, 3});
    dhcpEntryKeyT key{};
    dhcpEntryKeySet(&key, DHCP_KEY_ADDRESS, &entry->address, sizeof entry->address);
    EXPECT_EQ(dhcpEntryMatch(reinterpret_cast<uintptr_t>(&key), reinterpret_cast<uintptr_t>(entry)), 2u);
    const uint8_t id[] = {1, 2, 3};
    dhcpEntryKeySet(&key, DHCP_KEY_CLIENT_ID, id, 3);
    EXPECT_EQ(dhcpEntryMatch(reinterpret_cast<uintptr_t>(&key), reinterpret_cast<uintptr_t>(entry)), 2u);
    dhcpEntryKeySet(&key, DHCP_KEY_CLIENT_ID, id, 2);
    EXPECT_EQ(dhcpEntryMatch(reinterpret_cast<uintptr_t>(&key), reinterpret_cast<uintptr_t>(entry)), 4u);
}

TEST_F(dhcpEntryTest, DebugStopsWhenItsTerminalOutputCloses)
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.ownerModule = TTY_OWNER_TELNET;
    params.kind = TTY_KIND_NETWORK;
    const uint32_t first = ttyAttach(&params);
    const uint32_t second = ttyAttach(&params);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    dhcp_g.debugEnabled = 1;
    dhcp_g.debugHandle = second;
    ttySessionClose(first);
    EXPECT_EQ(dhcp_g.debugEnabled, 1u) << "another terminal's close";
    ttySessionClose(second);
    EXPECT_EQ(dhcp_g.debugEnabled, 0u);
    EXPECT_EQ(dhcp_g.debugHandle, 0u);
    ttySessionDestroy(first);
    ttySessionDestroy(second);
}

}  // namespace
