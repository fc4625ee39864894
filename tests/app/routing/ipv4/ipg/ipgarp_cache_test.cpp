// The cache: buckets, hidden entries, what an add may replace and
// reprogram, removals, and the ageing poll.
#include "ipgarp_fixture.h"

namespace {

class ArpCache : public arpFixture {
protected:
    size_t Adds()
    {
        size_t adds = 0;
        for (const auto &call : Chip())
            adds += call.what == "add" ? 1 : 0;
        return adds;
    }
};

TEST_F(ArpCache, BucketsHiddenEntriesAndUnknownAddresses)
{
    // 198.18.1.3 and 198.18.3.1 have the same byte sum.
    const uint32_t a = ArpIp(198, 18, 1, 3), b = ArpIp(198, 18, 3, 1);
    AddLogInt(1, ArpIp(198, 18, 3, 254), MASK24);
    ASSERT_NE(Learn(a, MAC_H1, 1), nullptr);
    ASSERT_NE(ipArpAdd(MAC_H2.data(), b, IfIndex(), 1, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, Port(2), 0), nullptr);
    uint8_t bucketA = 0, bucketB = 1;
    ASSERT_NE(ipArpFind(a, &bucketA), nullptr);
    ASSERT_NE(ipArpFind(b, &bucketB), nullptr);
    EXPECT_EQ(bucketA, bucketB);
    ipArpFind(a, nullptr)->valid = 0;
    uint8_t bucket = 0;
    EXPECT_EQ(ipArpFind(a, &bucket), nullptr);
    EXPECT_EQ(bucket, bucketA);
    EXPECT_EQ(ipArpDeleteByIpAddress(ArpIp(198, 18, 1, 77)), 0u);
    EXPECT_EQ(ipArpDeleteByIpAddress(b), 1u);
}

TEST_F(ArpCache, DeleteByMacTakesTheLearnedEntriesOfThatMacOnly)
{
    const uint32_t third = ArpIp(198, 18, 1, 9);
    ASSERT_NE(Learn(H1, MAC_H1, 1), nullptr);
    ASSERT_NE(Learn(H2, MAC_H2, 2), nullptr);
    ASSERT_NE(AddStatic(third, MAC_H1, 3), nullptr);
    EXPECT_EQ(ipArpDeleteByMac(MAC_H1.data()), 1u);
    EXPECT_EQ(ipArpFind(H1, nullptr), nullptr);
    EXPECT_NE(ipArpFind(H2, nullptr), nullptr) << "another MAC stays";
    EXPECT_NE(ipArpFind(third, nullptr), nullptr) << "a static entry stays";
    EXPECT_EQ(ipArpDeleteByMac(MAC_H1.data()), 0u);
}

TEST_F(ArpCache, WhatAnAddReplacesAndReprograms)
{
    ipArpEntryT *fixed = AddStatic(H1, MAC_H1, 1);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(Learn(H1, MAC_H2, 1), nullptr) << "a learned mapping never replaces a static one";
    EXPECT_EQ(ipArpFind(H1, nullptr), fixed);
    EXPECT_EQ(std::memcmp(fixed->hwAddress, MAC_H1.data(), 6), 0);

    ipArpEntryT *entry = Learn(H2, MAC_H2, 2);
    Chip();
    EXPECT_EQ(ipArpAdd(MAC_H2.data(), H2, IfIndex(), 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, Port(2),
                       IP_ARP_ADD_NO_REPROGRAM),
              entry);
    EXPECT_EQ(Adds(), 0u);
    EXPECT_EQ(Learn(H2, MAC_H2, 2), entry);
    EXPECT_EQ(Adds(), 1u) << "flags 0 reprogram the host route";

    // The same address on another logical interface makes a second entry.
    AddLogInt(1, ArpIp(198, 18, 3, 254), MASK24);
    ipArpEntryT *second =
        ipArpAdd(MAC_H1.data(), H2, IfIndex(), 1, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, Port(3), 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, entry);
    EXPECT_EQ(ipArpFind(H2, nullptr), entry);
}

TEST_F(ArpCache, ALinkDownPortRefusesADynamicEntry)
{
    switchPortGet(Port(4))->siModeAct = 0;  // link down
    ASSERT_EQ(switchPortIsLinkUp(Port(4)), 0u);
    EXPECT_EQ(Learn(H1, MAC_H1, 4), nullptr);
}

TEST_F(ArpCache, RemovingAStaticEntryAsksForTheNeighbourAgain)
{
    ipArpEntryT *fixed = AddStatic(H1, MAC_H1, 1);
    ArpSent();
    ipArpRemove(fixed);
    EXPECT_EQ(ipArpFind(H1, nullptr), nullptr);
    EXPECT_EQ(Broadcasts(), 1u);
    EXPECT_EQ(ipArpPendingCount(), 1u) << "a resolve entry waits";
    EXPECT_NE(LogTexts().find("IP, static ARP for 198.18.1.1"), std::string::npos);
}

TEST_F(ArpCache, AgeingMarksThenRemovesAnUnusedEntryAndKeepsOneInUse)
{
    ASSERT_NE(Learn(H1, MAC_H1, 1), nullptr);
    ASSERT_NE(Learn(H2, MAC_H2, 2), nullptr);
    const uint32_t busy = ArpIp(198, 18, 1, 3);
    ASSERT_NE(Learn(busy, MAC_H2, 3), nullptr);
    arpHitAddress_g = busy;
    // Each step of the poll handles one bucket: two rounds of 256 steps.
    const auto round = [] {
        for (uint32_t step = 0; step < IP_ARP_BUCKETS; ++step)
            ipArpAgePoll();
    };
    round();
    EXPECT_NE(ipArpFind(H1, nullptr), nullptr) << "marked only; the look-up clears the mark again";
    Debug();
    round();
    EXPECT_NE(ipArpFind(H1, nullptr), nullptr) << "looked up since the last visit";
    EXPECT_EQ(arpCacheLookup(H2), nullptr) << "not looked up: removed";
    EXPECT_NE(arpCacheLookup(busy), nullptr);
    EXPECT_NE(Debug().find("Keeping ARP=198.18.1.3 Phys=5 Type=Dynamic, ARP in use"), std::string::npos);
}

TEST_F(ArpCache, WithAgePollingAnUnusedEntryIsProbedAndKeptWhenItAnswers)
{
    ipArp_g.agePolling = 1;
    ipArpEntryT *entry = Learn(H2, MAC_H2, 2);
    const uint32_t bucket = entry->bucket;
    for (uint32_t step = 0; step < IP_ARP_BUCKETS; ++step)
        ipArpAgePoll();
    ArpSent();
    for (uint32_t step = 0; step < IP_ARP_BUCKETS; ++step) {
        ipArpAgePoll();
        if (ipArp_g.ageCursor == ((bucket + 1) % IP_ARP_BUCKETS))
            break;
    }
    EXPECT_EQ(Broadcasts(), 1u) << "one probe";
    Reply(2, MAC_H2, H2, OWN);
    EXPECT_EQ(arpCacheLookup(H2), entry);
    EXPECT_EQ(ipArpPendingCount(), 0u);
    ArpSent();
}

}  // namespace
