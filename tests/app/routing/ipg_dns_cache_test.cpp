// The DNS cache: nothing kept at size 0, replacement of the entry nearest
// its end at the maximum with the full-cache log line once per filling,
// lowering the size and the time-out, ageing across midnight on the virtual
// clock, look-ups by name that keep the two families apart, reverse answers
// that never answer a name, several names of one address, and the SHOW IP
// DNS CACHE lines.
#include <cstring>
#include <string>
#include <vector>

#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgnamint.h"
#include "mono.h"
#include "sys.h"
#include "utltimerint.h"

namespace {

constexpr uint8_t V6_f[IP_DNS_IPV6_SIZE] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};

class ipgDnsCacheTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        sysMsOfDay_g = 12 * 3600 * 1000;
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        ipgDnsCacheFlush();
        ipgTest::TearDown();
    }

    // A finished forward look-up as the resolver hands it to the cache.
    static void Add(const char *name, uint32_t ipv4, uint32_t ttl, uint32_t family = IP_DNS_FAMILY_IPV4)
    {
        ipgDnsQueryT query{};
        query.kind = IP_DNS_KIND_NAME;
        query.askedType = family == IP_DNS_FAMILY_IPV6 ? IP_DNS_TYPE_AAAA : IP_DNS_TYPE_A;
        query.nameLength = static_cast<uint32_t>(std::strlen(name));
        std::memcpy(query.name, name, query.nameLength + 1);
        query.result.family = family;
        query.result.status = family == IP_DNS_FAMILY_IPV6 ? IP_DNS_STATUS_IPV6_OK : IP_DNS_STATUS_IPV4_OK;
        query.result.ttl = ttl;
        query.result.ipv4 = family == IP_DNS_FAMILY_IPV6 ? 0 : ipv4;
        if (family == IP_DNS_FAMILY_IPV6)
            std::memcpy(query.result.ipv6, V6_f, sizeof V6_f);
        std::memcpy(query.result.name, name, query.nameLength + 1);
        ipgDnsCacheAdd(&query);
    }
    static const ipgDnsCacheEntryT *Find(const char *name, uint32_t family = IP_DNS_FAMILY_IPV4)
    {
        return ipgDnsCacheFind(name, family, 0, nullptr);
    }
    // (name, TTL) in list order.
    static std::vector<std::pair<std::string, uint32_t>> Entries()
    {
        std::vector<std::pair<std::string, uint32_t>> out;
        for (utlQueueT *at = ipgDnsCache_g.entries.next; at != &ipgDnsCache_g.entries; at = at->next) {
            const auto *entry = reinterpret_cast<const ipgDnsCacheEntryT *>(at);
            out.emplace_back(entry->name, entry->ttl);
        }
        return out;
    }
    // One minute on the ten-second queue, the clock at msOfDay.
    static void MinuteAt(uint32_t msOfDay)
    {
        sysMsOfDay_g = msOfDay;
        for (int tick = 0; tick < 6; ++tick) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_10S]);
            while (utlTimerProcess() != 0) {
            }
        }
    }
    static std::string Show()
    {
        cmdDriverDiscard();
        ipgDnsCacheShow(16);
        return cmdDriverCollect().text(16);
    }
};

using entriesT = std::vector<std::pair<std::string, uint32_t>>;

TEST_F(ipgDnsCacheTest, SizeZeroKeepsNothing)
{
    Add("h5.test", ipgAddr(198, 18, 3, 10), 300);
    EXPECT_EQ(Find("h5.test"), nullptr);
    EXPECT_NE(Show().find("No info to display\r\n"), std::string::npos);
}

TEST_F(ipgDnsCacheTest, FullCacheReplacesTheSmallestTtlAndLogsOnce)
{
    ipgDnsCacheSet(2, 0);
    Add("a.test", ipgAddr(198, 18, 3, 1), 300);
    EXPECT_TRUE(cmdDriverCollect().logs.empty());
    Add("b.test", ipgAddr(198, 18, 3, 2), 100);
    std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].source, "ipgnam");
    EXPECT_EQ(logs[0].line, 3509u);
    EXPECT_EQ(logs[0].module, IP_MODULE_ID);
    EXPECT_EQ(logs[0].type, 52u);
    EXPECT_EQ(logs[0].subtype, 1u);
    EXPECT_EQ(logs[0].severity & 0x07, 3u);
    EXPECT_EQ(logs[0].text, "The DNS cache is full - 2 entries");

    Add("c.test", ipgAddr(198, 18, 3, 3), 200);
    EXPECT_EQ(Entries(), (entriesT{{"a.test", 300}, {"c.test", 200}}));
    EXPECT_EQ(Find("b.test"), nullptr);
    EXPECT_EQ(ipgDnsCacheFind(nullptr, IP_DNS_FAMILY_IPV4, ipgAddr(198, 18, 3, 2), nullptr), nullptr);
    EXPECT_NE(ipgDnsCacheFind(nullptr, IP_DNS_FAMILY_IPV4, ipgAddr(198, 18, 3, 3), nullptr), nullptr);
    EXPECT_TRUE(cmdDriverCollect().logs.empty()) << "a replacement is no new filling";

    // A name already cached is not added again.
    Add("a.test", ipgAddr(198, 18, 3, 9), 50);
    EXPECT_EQ(Find("a.test")->ipv4, ipgAddr(198, 18, 3, 1));
}

// Below the pool's first fill level a new answer is not kept; a full cache
// still replaces its last entry, which takes no buffer.
TEST_F(ipgDnsCacheTest, LowPoolAddsNothingNew)
{
    ipgDnsCacheSet(1, 0);
    Add("a.test", 1, 100);
    ipgDnsCacheSet(2, 0);
    std::vector<void *> taken;
    while (monoAppBufferFreeCountGet() >= monoAppBufferLevel1Get())
        taken.push_back(monoAppBufferGet());
    Add("b.test", 2, 300);
    EXPECT_EQ(Find("b.test"), nullptr);
    ipgDnsCacheSet(1, 0);
    Add("c.test", 3, 300);
    EXPECT_NE(Find("c.test"), nullptr);
    EXPECT_EQ(Find("a.test"), nullptr);
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
}

TEST_F(ipgDnsCacheTest, LowerSizeKeepsTheSmallestTtlsAndLowerTimeoutClips)
{
    ipgDnsCacheSet(3, 0);
    Add("a.test", 1, 30);
    Add("b.test", 2, 1800);
    Add("c.test", 3, 120);
    EXPECT_EQ(Entries(), (entriesT{{"b.test", 1800}, {"c.test", 120}, {"a.test", 30}}));

    ipgDnsCacheSet(IP_DNS_CACHE_SIZE_UNCHANGED, 1);
    EXPECT_EQ(Entries(), (entriesT{{"b.test", 60}, {"c.test", 60}, {"a.test", 30}}));
    EXPECT_EQ(ipgDnsCache_g.maximum, 3u);
    ipgDnsCacheSet(1, 0);
    EXPECT_EQ(Entries(), (entriesT{{"a.test", 30}}));
    EXPECT_EQ(Find("b.test"), nullptr);

    // A new answer is held to the time-out too.
    ipgDnsCacheSet(2, 0);
    Add("d.test", 4, 600);
    EXPECT_EQ(Find("d.test")->ttl, 60u);
}

TEST_F(ipgDnsCacheTest, AgeingCountsAcrossMidnight)
{
    ipgDnsCacheSet(10, 0);
    sysMsOfDay_g = (23 * 3600 + 59 * 60 + 30) * 1000;
    Add("late.test", 1, 120);
    Add("short.test", 2, 50);
    MinuteAt(30 * 1000);  // 00:00:30, a minute later
    EXPECT_EQ(Entries(), (entriesT{{"late.test", 60}}));
    EXPECT_TRUE(utlTimerIsRunning(&ipgDnsCache_g.ageTimer));
    MinuteAt(90 * 1000);
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(utlTimerIsRunning(&ipgDnsCache_g.ageTimer));
}

// An A look-up is never answered with the IPv6 address of the name.
TEST_F(ipgDnsCacheTest, NameLookupsKeepTheFamiliesApart)
{
    ipgDnsCacheSet(10, 0);
    Add("h5.test", 0, 300, IP_DNS_FAMILY_IPV6);
    EXPECT_EQ(Find("h5.test", IP_DNS_FAMILY_IPV4), nullptr);
    ASSERT_NE(Find("h5.test", IP_DNS_FAMILY_IPV6), nullptr);

    static std::vector<ipDnsResultT> results;
    results.clear();
    ipDnsRequestT request{};
    request.handle = 3;
    request.module = IP_MODULE_ID + 1;
    request.callback = [](const ipDnsResultT *result) { results.push_back(*result); };
    request.kind = IP_DNS_KIND_NAME;
    request.queryType = IP_DNS_TYPE_A;
    request.name = "h5.test";
    request.family = IP_DNS_FAMILY_IPV4;
    EXPECT_EQ(ipDnsResolve(&request), 0u) << "no cached IPv4 entry and no name server";
    EXPECT_TRUE(results.empty());

    Add("h5.test", ipgAddr(198, 18, 3, 10), 300);
    EXPECT_EQ(ipDnsResolve(&request), 1u);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, IP_DNS_STATUS_IPV4_OK);
    EXPECT_EQ(results[0].ipv4, ipgAddr(198, 18, 3, 10));
    EXPECT_EQ(results[0].handle, 3u);
    EXPECT_EQ(Find("h5.test")->matches, 1u);
    EXPECT_EQ(Find("h5.test", IP_DNS_FAMILY_IPV6)->matches, 0u);
    EXPECT_EQ(ipgDnsCache_g.hits, 1u);
}

// The name a reverse look-up found is the address owner's claim: it
// answers look-ups of the address, never a look-up of the name.
TEST_F(ipgDnsCacheTest, ReverseAnswersServeOnlyAddressLookups)
{
    ipgDnsCacheSet(10, 0);
    const uint32_t address = ipgAddr(198, 18, 3, 66);
    ipgDnsQueryT query{};
    query.kind = IP_DNS_KIND_REVERSE;
    query.askedType = IP_DNS_TYPE_PTR;
    query.result.family = IP_DNS_FAMILY_IPV4;
    query.result.status = IP_DNS_STATUS_IPV4_OK;
    query.result.ttl = 300;
    query.result.ipv4 = address;
    std::strcpy(query.result.name, "mail.example.test");
    ipgDnsCacheAdd(&query);
    ipgDnsCacheAdd(&query);
    EXPECT_EQ(ipgDnsCache_g.count, 1u);
    const ipgDnsCacheEntryT *entry = ipgDnsCacheFind(nullptr, IP_DNS_FAMILY_IPV4, address, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "mail.example.test");
    EXPECT_EQ(Find("mail.example.test"), nullptr);

    // The name's own forward answer is kept beside it.
    Add("mail.example.test", ipgAddr(198, 18, 3, 25), 300);
    ASSERT_NE(Find("mail.example.test"), nullptr);
    EXPECT_EQ(Find("mail.example.test")->ipv4, ipgAddr(198, 18, 3, 25));
    EXPECT_EQ(ipgDnsCache_g.count, 2u);
}

// Names that share an address each keep their own place in the address
// table: removing one leaves the other found by address.
TEST_F(ipgDnsCacheTest, NamesOfOneAddress)
{
    ipgDnsCacheSet(10, 0);
    const uint32_t address = ipgAddr(198, 18, 3, 10);
    Add("www.test", address, 300);
    Add("ftp.test", address, 200);
    ASSERT_EQ(utlHashCountGet(ipgDnsCache_g.addresses), 2u);
    ipgDnsCacheEntryDelete(ipgDnsCacheFind(nullptr, IP_DNS_FAMILY_IPV4, address, nullptr), 1);
    const ipgDnsCacheEntryT *left = ipgDnsCacheFind(nullptr, IP_DNS_FAMILY_IPV4, address, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left, Find(left->name));
    EXPECT_EQ(ipgDnsCache_g.count, 1u);
}

TEST_F(ipgDnsCacheTest, ShowLayout)
{
    ipgDnsCacheSet(10, 0);
    const std::string longName(50, 'x');
    Add("h5.test", ipgAddr(198, 18, 3, 10), 30);
    Add("v6.test", 0, 300, IP_DNS_FAMILY_IPV6);
    Add(longName.c_str(), ipgAddr(198, 18, 3, 11), 1800);
    Find("h5.test");
    const std::string rule(80, '-');
    const std::string expected =
        "\r\nDNS Cache" + std::string(16, ' ') + "Entries ... 3 (888 bytes)\r\n" + rule + "\r\n" + "Domain Name" +
        std::string(38, ' ') + "IP Address" + std::string(8, ' ') + "TTL" + std::string(3, ' ') + "Matches\r\n" +
        "  (IPv6 Address)" + std::string(50, ' ') + "(Min)\r\n" + rule + "\r\n" +
        longName + "\r\n" + std::string(49, ' ') + "198.18.3.11      " + "  30  " + "       0\r\n" +
        "v6.test" + std::string(42, ' ') + "---" + std::string(14, ' ') + "   5  " + "       0\r\n" +
        "  2001:db8::10\r\n" +
        "h5.test" + std::string(42, ' ') + "198.18.3.10      " + "   1  " + "       0\r\n" + rule + "\r\n";
    EXPECT_EQ(Show(), expected);
}

}  // namespace
