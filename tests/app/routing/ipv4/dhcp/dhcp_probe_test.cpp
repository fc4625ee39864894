// Probing addresses before they are handed out and the reclaim pass of a
// range, on the virtual clock: ARP probes through the ARP layer's probe
// (answers through ARP receive), ICMP probes through the ping engine (echo
// requests captured, none answered unless a test says so).
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "dhcp_fixture.h"
#include "ipgarp.h"
#include "ping.h"

namespace {

class dhcpProbeTest : public dhcpTest {
protected:
    void SetUp() override
    {
        dhcpTest::SetUp();
        pingInit();
        Policy("base");
        DebugOn();
    }
    void TearDown() override
    {
        ipArpPendingFlushAll();
        dhcpTest::TearDown();
    }
    // Seconds of the virtual clock with ARP's once-a-second timer, which the
    // IP service would run.
    static void Seconds(uint32_t seconds)
    {
        for (uint32_t s = 0; s < seconds; ++s) {
            Tenths(10);
            ipArpPendingTimer();
        }
    }
    // The addresses of 198.18.50.0/24 the debug text names after `prefix`, in order.
    static std::vector<uint32_t> Named(const std::string &text, const std::string &prefix)
    {
        std::vector<uint32_t> addresses;
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
            addresses.push_back(Host(static_cast<uint32_t>(std::stoul(text.substr(at + prefix.size() + 10, 3)))));
        return addresses;
    }
    static std::vector<uint32_t> Hosts(uint32_t first, uint32_t count)
    {
        std::vector<uint32_t> hosts;
        for (uint32_t n = 0; n < count; ++n)
            hosts.push_back(Host(first + n));
        return hosts;
    }
    static std::vector<uint32_t> Addresses(utlListT list)
    {
        std::vector<uint32_t> addresses;
        utlListIterT walk{};
        utlListIterInit(&walk, list);
        while (utlListIterValid(&walk))
            addresses.push_back(reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&walk))->address);
        return addresses;
    }
    static uint32_t DhcpPings()
    {
        uint32_t count = 0;
        for (utlQueueT *at = pingSessions_g.next; at != nullptr && at != &pingSessions_g; at = at->next) {
            const uint32_t owner = reinterpret_cast<const pingSessionT *>(at)->owner;
            count += owner >= DHCP_PING_OWNER_FIRST && owner < DHCP_PING_OWNER_FIRST + DHCP_PING_OWNERS ? 1 : 0;
        }
        return count;
    }
    static constexpr const char *REQUESTING = "dhcpValidateIp: requesting ";
};

TEST_F(dhcpProbeTest, TenSilentAddressesAreProbedOneAfterTheOtherAndAllFreed)
{
    dhcpRangeT *range = Range("lan", "base", Host(100), 10, DHCP_PROBE_ARP);
    ASSERT_NE(range, nullptr);
    Enable();
    EXPECT_EQ(range->reclaimRunning, 1u);
    uint32_t mostAtOnce = 0;
    for (uint32_t s = 0; s < 60 && range->reclaimRunning != 0; ++s) {
        mostAtOnce = std::max(mostAtOnce, ipArpPendingCount());
        Seconds(1);
    }
    const std::string text = DebugText();
    EXPECT_EQ(mostAtOnce, 1u) << "one probe at a time";
    EXPECT_EQ(Named(text, REQUESTING), Hosts(100, 10));
    EXPECT_NE(text.find("DHCP reclaiming starting for range 198.18.50.100 - 198.18.50.109\r\n"), std::string::npos);
    EXPECT_NE(text.find("DHCP reclaiming finished for range 198.18.50.100 - 198.18.50.109\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(Addresses(range->freeEntries), Hosts(100, 10));
    EXPECT_TRUE(Addresses(range->reclaimEntries).empty());
    for (uint32_t host : Hosts(100, 10))
        EXPECT_EQ(dhcpEntryFindByAddress(host)->state, DHCP_STATE_FREE);
    EXPECT_EQ(range->fileWritePending, 1u) << "the range's file is to be written";
}

TEST_F(dhcpProbeTest, AnAddressThatAnswersIsInUseByTheHostAndThePassGoesOn)
{
    dhcpRangeT *range = Range("lan", "base", Host(100), 2, DHCP_PROBE_ARP);
    Enable();
    ArpAnswer(Host(100), MAC_HOST);
    const dhcpEntryT *squatted = dhcpEntryFindByAddress(Host(100));
    EXPECT_EQ(squatted->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(utlTimerIsRunning(&squatted->timer), 1u) << "the policy's lease runs";
    ASSERT_EQ(squatted->clientIdLength, 6u) << "the answering host is its client";
    EXPECT_TRUE(std::equal(MAC_HOST.begin(), MAC_HOST.end(), squatted->hardwareAddress));
    EXPECT_EQ(squatted->inClientHash, 1u);
    Seconds(5);
    EXPECT_EQ(Addresses(range->freeEntries), Hosts(101, 1));
    EXPECT_EQ(range->reclaimRunning, 0u);
}

TEST_F(dhcpProbeTest, AnAddressWhoseInterfaceIsDownHoldsThePassAndIsRetriedEvery10s)
{
    dhcpRangeT *range = Range("lan", "base", Host(100), 3, DHCP_PROBE_ARP);
    Vlan10()->linkUp = 0;
    Enable();
    const std::string retry = "DHCP retry reclaim 198.18.50.100 in 10s (no route)\r\n";
    EXPECT_NE(DebugText().find(retry), std::string::npos);
    for (uint32_t round = 0; round < 3; ++round) {
        EXPECT_EQ(utlTimerIsRunning(&range->reclaimTimer), 1u);
        EXPECT_EQ(range->reclaimRunning, 0u);
        Seconds(9);
        EXPECT_EQ(DebugText().find("retry"), std::string::npos) << round;
        Seconds(1);
        EXPECT_NE(DebugText().find(retry), std::string::npos) << round;
    }
    EXPECT_EQ(Addresses(range->reclaimEntries), Hosts(100, 3)) << "the later addresses wait behind it";
    EXPECT_EQ(ipArpPendingCount(), 0u);
    Vlan10()->linkUp = 1;
    Seconds(10 + 3 * 4);
    EXPECT_EQ(Addresses(range->freeEntries), Hosts(100, 3));
}

TEST_F(dhcpProbeTest, DisableStopsThePassAndCancelsItsPingEnableStartsAgainFromTheFirst)
{
    dhcpRangeT *range = Range("lan", "base", Host(100), 3, DHCP_PROBE_ICMP);
    Enable();
    Tenths(5);
    EXPECT_EQ(EchoRequests(Host(100)), 1u);
    EXPECT_EQ(DhcpPings(), 1u);
    dhcpServerDisable();
    EXPECT_EQ(DhcpPings(), 0u) << "the ping is cancelled";
    EXPECT_EQ(range->reclaimRunning, 0u);
    EXPECT_EQ(utlTimerIsRunning(&range->reclaimTimer), 0u);
    // Enabled again before the cancelled ping's end would have come.
    Seconds(1);
    DebugText();
    Enable();
    EXPECT_EQ(EchoRequests(Host(100)), 2u) << "from the first reclaiming address";
    Seconds(3 * 4 + 1);
    // Each address once: the cancelled ping's end does not start a second pass.
    EXPECT_EQ(Named(DebugText(), REQUESTING), Hosts(100, 3));
    EXPECT_EQ(Addresses(range->freeEntries), Hosts(100, 3));
    EXPECT_EQ(DhcpPings(), 0u);
    for (uint32_t host : Hosts(101, 2))
        EXPECT_EQ(EchoRequests(host), 3u) << "three requests a second apart";
}

// The DISCOVER's address is pinged twice, (2 + 1) x 1 s with the address's
// interface known, (2 + 1) x 2 s without (a relayed range whose route to
// the relay went away after the address was last placed), then the offer
// goes out.
TEST_F(dhcpProbeTest, AnIcmpProbeOffersAfter3sWithAKnownInterfaceAnd6sWithout)
{
    constexpr uint32_t RELAY = ipgAddr(198, 18, 70, 1);
    dhcpRangeT *lan = Range("lan", "base", Host(100), 1, DHCP_PROBE_ICMP);
    ASSERT_NE(Route(ipgAddr(198, 18, 60, 0), MASK24, Host(254), vlan10_, IP_PROTO_STATIC), nullptr);
    ipRouteT *toRelay = Route(ipgAddr(198, 18, 70, 0), MASK24, Host(254), vlan10_, IP_PROTO_STATIC);
    ASSERT_NE(toRelay, nullptr);
    dhcpRangeT *far = Range("far", "base", ipgAddr(198, 18, 60, 100), 1, DHCP_PROBE_ICMP, RELAY);
    FreeAll(lan);
    FreeAll(far);
    ASSERT_EQ(dhcpEntryFindByAddress(ipgAddr(198, 18, 60, 100))->ipIntIndex, Index());
    ipRouteDelete(toRelay);
    Enable();
    dhcpRequestT relayed = Message(DHCP_DISCOVER, MAC_B);
    relayed.giaddr = RELAY;
    for (const auto &[request, address, tenths] :
         {std::tuple{Message(DHCP_DISCOVER), Host(100), 30u}, std::tuple{relayed, ipgAddr(198, 18, 60, 100), 60u}}) {
        Receive(request);
        const dhcpEntryT *entry = dhcpEntryFindByAddress(address);
        ASSERT_NE(entry->probe, nullptr) << address;
        Tenths(tenths - 1);
        EXPECT_EQ(entry->probe->offerSent, 0u) << address;
        Tenths(1);
        ASSERT_NE(entry->probe, nullptr) << "the probe stays with the offer";
        EXPECT_EQ(entry->probe->offerSent, 1u) << address;
        EXPECT_EQ(entry->probe->lease, 3600u) << "the policy's lease";
        EXPECT_EQ(utlTimerRemainingGet(&entry->timer), DHCP_OFFER_SECONDS);
        EXPECT_EQ(EchoRequests(address), 2u);
    }
}

TEST_F(dhcpProbeTest, AnAddressInUseGoesToItsHostAndTheRequestTriesTheNextUntilNoneIsLeft)
{
    dhcpRangeT *range = Range("lan", "base", Host(100), 2, DHCP_PROBE_ARP);
    FreeAll(range);
    Enable();
    Receive(Message(DHCP_DISCOVER));
    dhcpClientKeyT key{};
    const dhcpEntryT *first = dhcpEntryFindByAddress(Host(100));
    ASSERT_NE(first->probe, nullptr);
    key = first->probe->clientKey;
    ArpAnswer(Host(100), MAC_HOST);
    EXPECT_EQ(first->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(first->probe, nullptr);
    const dhcpEntryT *next = dhcpEntryFindByAddress(Host(101));
    EXPECT_NE(next->probe, nullptr) << "the request moved to the next free address";
    EXPECT_EQ(next->state, DHCP_STATE_OFFERED);
    EXPECT_EQ(dhcpProbeFindEntry(&key), next);
    EXPECT_EQ(ipArpPendingCount(), 1u) << "which is probed in turn";
    // That one answers too, and no address is left: the request ends unanswered.
    ArpAnswer(Host(101), MAC_A);
    EXPECT_EQ(next->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(dhcpProbeActive(&key), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&dhcp_g.probeList), 0u);
    EXPECT_NE(DebugText().find("DHCP ARP CHECK CB - trying 198.18.50.101\r\n"), std::string::npos);
    EXPECT_TRUE(Sent().empty());
}

// A BOOTP request's address in use: the next permanent free address leaves
// the free list before it is probed, and is bound for good when silent.
TEST_F(dhcpProbeTest, ABootpRequestWhoseAddressIsInUseIsBoundToTheNextPermanentAddress)
{
    Policy("perm", DHCP_LEASE_INFINITE);
    dhcpRangeT *range = Range("boot", "perm", Host(100), 2, DHCP_PROBE_ARP);
    FreeAll(range);
    Enable();
    dhcpRequestT bootp = Message(DHCP_DISCOVER);
    bootp.options.clear();
    const std::vector<uint8_t> request = bootp.Bytes();
    const uint32_t udpLength = static_cast<uint32_t>(request.size()) + 8;
    dhcpClientKeyT key{};
    ASSERT_EQ(dhcpClientKeyGet(request.data(), udpLength, &key), 1u);
    dhcpEntryT *first = dhcpEntryFindByAddress(Host(100));
    ASSERT_EQ(first->type, DHCP_TYPE_PERMANENT);
    dhcpEntryListRemove(range->freeEntries, first);
    ASSERT_NE(dhcpProbeCreate(DHCP_PROBE_KIND_BOOTP, request.data(), udpLength, first, DHCP_LEASE_INFINITE, &key,
                              Index(), 0, 1),
              nullptr);
    dhcpValidateIp(first->address, 1, DHCP_VALIDATE_CHECK);
    ArpAnswer(Host(100), MAC_HOST);
    EXPECT_EQ(first->state, DHCP_STATE_IN_USE);
    const dhcpEntryT *next = dhcpEntryFindByAddress(Host(101));
    EXPECT_NE(next->probe, nullptr);
    EXPECT_TRUE(Addresses(range->freeEntries).empty()) << "taken before its probe";
    Seconds(3);
    EXPECT_EQ(next->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(next->probe, nullptr);
    EXPECT_EQ(next->inClientHash, 1u);
    EXPECT_EQ(next->leaseTime, DHCP_LEASE_INFINITE);
    EXPECT_EQ(utlTimerIsRunning(&next->timer), 0u);
    EXPECT_EQ(dhcpProbeActive(&key), 0u);
    EXPECT_NE(DebugText().find("DHCP ARP CHECK - BOOTP passed 198.18.50.101\r\n"), std::string::npos);
}

// An ARP range's address with no route: the offer is withdrawn at once.
TEST_F(dhcpProbeTest, AnArpProbeWithoutARouteWithdrawsTheOfferAtOnce)
{
    dhcpRangeT *far = Range("far", "base", ipgAddr(198, 18, 60, 100), 1, DHCP_PROBE_ARP);
    FreeAll(far);
    Enable();
    dhcpEntryT *entry = dhcpEntryFindByAddress(ipgAddr(198, 18, 60, 100));
    const std::vector<uint8_t> request = Message(DHCP_DISCOVER).Bytes();
    dhcpClientKeyT key{};
    ASSERT_EQ(dhcpClientKeyGet(request.data(), static_cast<uint32_t>(request.size()) + 8, &key), 1u);
    entry->state = DHCP_STATE_OFFERED;
    ASSERT_NE(dhcpProbeCreate(DHCP_PROBE_KIND_DHCP, request.data(), static_cast<uint32_t>(request.size()) + 8, entry,
                              0, &key, Index(), 0, 1),
              nullptr);
    dhcpValidateIp(entry->address, 0, DHCP_VALIDATE_CHECK);
    EXPECT_EQ(entry->state, DHCP_STATE_FREE);
    EXPECT_EQ(entry->probe, nullptr);
    EXPECT_EQ(dhcpProbeActive(&key), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&dhcp_g.probeList), 0u);
    EXPECT_EQ(ipArpPendingCount(), 0u);
}

}  // namespace
