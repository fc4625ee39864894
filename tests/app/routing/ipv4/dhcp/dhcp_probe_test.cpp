// Probing addresses before they are handed out and the reclaim pass of a
// range, on the virtual clock: ARP probes through the ARP layer's probe,
// ICMP probes through the ping engine, whose echo requests are captured.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "dhcp_records_fixture.h"
#include "ipgarp.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "ping.h"
#include "sys.h"
#include "utltimerint.h"

namespace {

std::vector<uint32_t> echoes_g;  // destinations of the echo requests sent

void sink_f(switchPktT *packet)
{
    if (packet->length >= 21 && packet->data[9] == 1 && packet->data[20] == 8)
        echoes_g.push_back(ipHdrDestination(packet->data));
    monoAppBufferChainFree(packet);
}

class dhcpProbeTest : public dhcpRecordsTest {
protected:
    void SetUp() override
    {
        dhcpRecordsTest::SetUp();
        ipArpInit();
        pingInit();
        echoes_g.clear();
        ipOutputSinkSet(sink_f);
        dhcp_g.debugEnabled = 1;
        dhcp_g.debugHandle = OUT;
        ASSERT_EQ(Policy("base"), 1u);
    }
    void TearDown() override
    {
        dhcpServerDisable();
        ipArpPendingFlushAll();
        ipOutputSinkSet(nullptr);
        dhcpRecordsTest::TearDown();
    }
    // The virtual clock: tick queues 0 and 1, and ARP's once-a-second timer.
    static void Tenths(uint32_t tenths)
    {
        for (uint32_t t = 0; t < tenths; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].tickCount % 10 == 0) {
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
                ipArpPendingTimer();
            }
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    static void Seconds(uint32_t seconds) { Tenths(seconds * 10); }

    // "lan": `count` addresses from 198.18.50.100 probed by `probe`.
    static dhcpRangeT *Lan(uint32_t count, uint32_t probe)
    {
        EXPECT_EQ(Range("lan", "base", Host(100), count), 1u);
        dhcpRangeT *range = dhcpRangeFind("lan");
        if (range != nullptr)
            range->probeType = probe;
        return range;
    }
    // The addresses the debug lines name after `prefix`, in order.
    static std::vector<uint32_t> Named(const std::string &text, const std::string &prefix)
    {
        std::vector<uint32_t> addresses;
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
            const uint32_t last = static_cast<uint32_t>(std::stoul(text.substr(at + prefix.size() + 10, 3)));
            addresses.push_back(Host(last));
        }
        return addresses;
    }
    static std::vector<uint32_t> Hosts(uint32_t first, uint32_t count)
    {
        std::vector<uint32_t> hosts;
        for (uint32_t n = 0; n < count; ++n)
            hosts.push_back(Host(first + n));
        return hosts;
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
    // A DHCP request's probe of an offered address (the server enabled
    // without a reclaim pass: the addresses are taken as free).
    dhcpProbeT *Offering(uint32_t host, uint32_t known)
    {
        dhcp_g.serverEnabled = 1;
        request_.assign(300, 0);
        request_[DHCP_OFF_OP] = DHCP_OP_REQUEST;
        request_[DHCP_OFF_HTYPE] = 1;
        request_[DHCP_OFF_HLEN] = 6;
        key_ = dhcpClientKeyT{};
        key_.clientIdType = 1;
        key_.clientIdLength = 6;
        key_.clientId[5] = 7;
        dhcpEntryT *entry = dhcpEntryFindByAddress(Host(host));
        FreeAll(entry->range);
        entry->state = DHCP_STATE_OFFERED;
        dhcpProbeT *probe = dhcpProbeCreate(DHCP_PROBE_KIND_DHCP, request_.data(), 308, entry, 0, &key_, 0, 0, 0);
        if (probe != nullptr)
            dhcpValidateIp(Host(host), known, DHCP_VALIDATE_CHECK);
        return probe;
    }
    // Every reclaiming address of the range free, without probing.
    static void FreeAll(dhcpRangeT *range)
    {
        while (auto *entry = reinterpret_cast<dhcpEntryT *>(utlListRemoveFirst(range->reclaimEntries))) {
            entry->state = DHCP_STATE_FREE;
            dhcpEntryListPut(range->freeEntries, entry);
        }
    }
    void ArpAnswer(uint32_t address)
    {
        const dhcpEntryT *entry = dhcpEntryFindByAddress(address);
        const uint8_t mac[6] = {0x02, 0, 0, 0, 0x50, static_cast<uint8_t>(address)};
        // The host in the cache (this VLAN has no ports to learn it on), then its answer.
        ASSERT_NE(ipArpAdd(mac, address, entry->ipIntIndex, entry->logIntNumber, IP_ARP_HW_ETHERNET,
                           IP_ARP_TYPE_STATIC, IP_ARP_NO_PORT, IP_ARP_ADD_NO_HW),
                  nullptr);
        ipArpPendingResolved(address, mac, entry->ipIntIndex, 0, nullptr, 1,
                             ipLogIntGet(entry->ipIntIndex, entry->logIntNumber));
    }
    std::vector<uint8_t> request_;
    dhcpClientKeyT key_{};
    static constexpr const char *REQUESTING = "dhcpValidateIp: requesting ";
};

TEST_F(dhcpProbeTest, TenSilentAddressesAreProbedOneAfterTheOtherAndAllFreed)
{
    dhcpRangeT *range = Lan(10, DHCP_PROBE_ARP);
    ASSERT_NE(range, nullptr);
    dhcpServerEnable(OUT);
    EXPECT_EQ(range->reclaimRunning, 1u);
    uint32_t mostAtOnce = 0;
    for (uint32_t s = 0; s < 60 && range->reclaimRunning != 0; ++s) {
        mostAtOnce = std::max(mostAtOnce, ipArpPendingCount());
        Seconds(1);
    }
    const std::string out = Output();
    EXPECT_EQ(mostAtOnce, 1u) << "one probe at a time";
    EXPECT_EQ(Named(out, REQUESTING), Hosts(100, 10));
    EXPECT_TRUE(Says(out, "DHCP reclaiming starting for range 198.18.50.100 - 198.18.50.109\r\n"));
    EXPECT_TRUE(Says(out, "DHCP reclaiming finished for range 198.18.50.100 - 198.18.50.109\r\n"));
    EXPECT_EQ(Addresses(range->freeEntries), Hosts(100, 10));
    EXPECT_TRUE(Addresses(range->reclaimEntries).empty());
    for (uint32_t host : Hosts(100, 10))
        EXPECT_EQ(dhcpEntryFindByAddress(host)->state, DHCP_STATE_FREE);
}

TEST_F(dhcpProbeTest, AnAnsweringAddressIsInUseAndThePassGoesOn)
{
    dhcpRangeT *range = Lan(2, DHCP_PROBE_ARP);
    dhcpServerEnable(OUT);
    const dhcpEntryT *first = dhcpEntryFindByAddress(Host(100));
    ArpAnswer(Host(100));
    EXPECT_EQ(first->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(utlTimerIsRunning(&first->timer), 1u) << "the policy's lease runs";
    Seconds(6);
    EXPECT_EQ(Addresses(range->freeEntries), Hosts(101, 1));
    EXPECT_EQ(range->reclaimRunning, 0u);
}

TEST_F(dhcpProbeTest, AnAddressWhoseInterfaceIsDownHoldsThePassAndIsRetriedEvery10s)
{
    dhcpRangeT *range = Lan(3, DHCP_PROBE_ARP);
    dhcpEntryT *first = dhcpEntryFindByAddress(Host(100));
    dhcpEntryRouteUpdate(first);
    ipLogIntT *vlan10 = ipLogIntGet(first->ipIntIndex, first->logIntNumber);
    ASSERT_NE(vlan10, nullptr);
    vlan10->ipInt->linkUp = 0;
    Output();
    dhcpServerEnable(OUT);
    EXPECT_TRUE(Says(Output(), "DHCP retry reclaim 198.18.50.100 in 10s (no route)\r\n"));
    for (uint32_t round = 0; round < 3; ++round) {
        EXPECT_EQ(utlTimerIsRunning(&range->reclaimTimer), 1u);
        EXPECT_EQ(range->reclaimRunning, 0u);
        Seconds(9);
        EXPECT_EQ(Output().find("retry"), std::string::npos) << round;
        Seconds(1);
        EXPECT_TRUE(Says(Output(), "DHCP retry reclaim 198.18.50.100 in 10s (no route)\r\n")) << round;
    }
    EXPECT_EQ(Addresses(range->reclaimEntries), Hosts(100, 3)) << "the later addresses wait behind it";
    EXPECT_EQ(ipArpPendingCount(), 0u);
    vlan10->ipInt->linkUp = 1;
    Seconds(10 + 3 * 4);
    EXPECT_EQ(Addresses(range->freeEntries), Hosts(100, 3));
}

TEST_F(dhcpProbeTest, DisableStopsThePassAndCancelsItsPingEnableStartsAgainFromTheFirst)
{
    dhcpRangeT *range = Lan(3, DHCP_PROBE_ICMP);
    dhcpServerEnable(OUT);
    Tenths(5);
    EXPECT_EQ(echoes_g, Hosts(100, 1));
    EXPECT_EQ(DhcpPings(), 1u);
    dhcpServerDisable();
    EXPECT_EQ(DhcpPings(), 0u) << "the ping is cancelled";
    EXPECT_EQ(range->reclaimRunning, 0u);
    EXPECT_EQ(utlTimerIsRunning(&range->reclaimTimer), 0u);
    // Enabled again before the cancelled ping's end would have come.
    Seconds(1);
    Output();
    echoes_g.clear();
    dhcpServerEnable(OUT);
    EXPECT_EQ(echoes_g, Hosts(100, 1)) << "from the first reclaiming address";
    Seconds(3 * 4 + 1);
    // Each address once: the cancelled ping's end does not start a second pass.
    EXPECT_EQ(Named(Output(), REQUESTING), Hosts(100, 3));
    EXPECT_EQ(Addresses(range->freeEntries), Hosts(100, 3));
    EXPECT_EQ(DhcpPings(), 0u);
    // Each reclaim ping sends three requests a second apart.
    EXPECT_EQ(echoes_g.size(), 9u);
}

// An ICMP probe for a request waits (2 + 1) x 1 s with the address's
// interface known, (2 + 1) x 2 s without, then the offer goes out.
TEST_F(dhcpProbeTest, AnIcmpProbeOffersAfter3sWithAKnownInterfaceAnd6sWithout)
{
    Lan(2, DHCP_PROBE_ICMP);
    for (const auto &[host, known, tenths] : {std::tuple{100u, 1u, 30u}, std::tuple{101u, 0u, 60u}}) {
        dhcpProbeT *probe = Offering(host, known);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(dhcpProbeActive(&key_), 1u);
        Tenths(tenths - 1);
        EXPECT_EQ(probe->offerSent, 0u) << host;
        Tenths(1);
        EXPECT_EQ(probe->offerSent, 1u) << host;
        dhcpEntryT *entry = dhcpEntryFindByAddress(Host(host));
        EXPECT_EQ(entry->probe, probe) << "the probe stays with the offer";
        EXPECT_EQ(dhcpProbeFindEntry(&key_), entry);
        EXPECT_EQ(probe->lease, 3600u) << "the policy's lease";
        EXPECT_EQ(utlTimerRemainingGet(&entry->timer), DHCP_OFFER_SECONDS);
        dhcpProbeRelease(probe);
        EXPECT_EQ(dhcpProbeActive(&key_), 0u);
        EXPECT_EQ(entry->probe, nullptr);
    }
    EXPECT_EQ(echoes_g, (std::vector<uint32_t>{Host(100), Host(100), Host(101), Host(101)}));
}

TEST_F(dhcpProbeTest, AnAddressInUseGoesToItsHostAndTheRequestTriesTheNextUntilNoneIsLeft)
{
    Lan(2, DHCP_PROBE_ARP);
    dhcpProbeT *probe = Offering(100, 1);
    ASSERT_NE(probe, nullptr);
    ArpAnswer(Host(100));
    const dhcpEntryT *squatted = dhcpEntryFindByAddress(Host(100));
    EXPECT_EQ(squatted->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(squatted->probe, nullptr);
    EXPECT_EQ(squatted->clientIdLength, 6u) << "the answering host is its client";
    EXPECT_EQ(squatted->clientId[5], 100u);
    EXPECT_EQ(squatted->inClientHash, 1u);
    const dhcpEntryT *next = dhcpEntryFindByAddress(Host(101));
    EXPECT_EQ(next->probe, probe) << "the request moved to the next free address";
    EXPECT_EQ(next->state, DHCP_STATE_OFFERED);
    EXPECT_EQ(ipArpPendingCount(), 1u) << "which is probed in turn";
    // That one answers too, and no address is left: the request ends unanswered.
    ArpAnswer(Host(101));
    EXPECT_EQ(next->state, DHCP_STATE_IN_USE);
    EXPECT_EQ(dhcpProbeActive(&key_), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&dhcp_g.probeList), 0u);
    EXPECT_TRUE(Says(Output(), "DHCP ARP CHECK CB - trying 198.18.50.101\r\n"));
}

TEST_F(dhcpProbeTest, AnArpProbeWithoutARouteWithdrawsTheOfferAtOnce)
{
    ASSERT_EQ(Range("far", "base", ipgAddr(198, 18, 60, 100), 1), 1u);
    dhcpRangeFind("far")->probeType = DHCP_PROBE_ARP;
    dhcp_g.serverEnabled = 1;
    dhcpEntryT *entry = dhcpEntryFindByAddress(ipgAddr(198, 18, 60, 100));
    std::vector<uint8_t> request(300, 0);
    dhcpClientKeyT key{};
    key.clientIdLength = 1;
    entry->state = DHCP_STATE_OFFERED;
    ASSERT_NE(dhcpProbeCreate(DHCP_PROBE_KIND_DHCP, request.data(), 308, entry, 0, &key, 0, 0, 0), nullptr);
    dhcpValidateIp(entry->address, 0, DHCP_VALIDATE_CHECK);
    EXPECT_EQ(entry->state, DHCP_STATE_FREE);
    EXPECT_EQ(entry->probe, nullptr);
    EXPECT_EQ(dhcpProbeActive(&key), 0u);
    EXPECT_EQ(ipArpPendingCount(), 0u);
}

}  // namespace
