// The IP address cache in front of the classification: hits, ageing, the
// 9000-entry bound and entries of another link-layer class.
#include "ipg_fixture.h"
#include "ipgaddrc.h"
#include "ipgrx.h"
#include "sys.h"
#include "utldate.h"

namespace {

class ipgAddrCacheTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipAddressCacheFlush();
        ipAddressCacheCountersClear();
        vlan1_ = VlanLogInt(1, 0, OWN, 0xFFFFFF00);
    }
    void TearDown() override
    {
        ipAddressCacheFlush();
        ipgTest::TearDown();
    }
    uint32_t Classify(uint32_t destination, uint32_t source, uint32_t l2Class = IP_L2_UNICAST)
    {
        ipLogIntT *arrival = nullptr;
        return ipAddressClassify(destination, source, l2Class, vlan1_->ipInt->index, &arrival);
    }
    static constexpr uint32_t OWN = ipgAddr(198, 18, 1, 1);
    static constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
    ipLogIntT *vlan1_ = nullptr;
};

TEST_F(ipgAddrCacheTest, RepeatsAreHitsAndUnusedEntriesAgeOut)
{
    EXPECT_EQ(Classify(OWN, H1), IP_CLASS_LOCAL);
    EXPECT_EQ(Classify(OWN, H1), IP_CLASS_LOCAL);
    EXPECT_EQ(ipAddressCacheStats().entries, 1u);
    EXPECT_EQ(ipAddressCacheStats().hits, 1u);
    for (int pass = 0; pass < 3; ++pass)
        ipAddressCacheAge();
    EXPECT_EQ(ipAddressCacheStats().entries, 1u);
    ipAddressCacheAge();
    EXPECT_EQ(ipAddressCacheStats().entries, 0u);
    // A logical interface's change takes its entries.
    Classify(OWN, H1);
    ipAddressCacheDeleteByLogInt(vlan1_);
    EXPECT_EQ(ipAddressCacheStats().entries, 0u);
}

TEST_F(ipgAddrCacheTest, AFullCacheStillClassifiesAndCountsRejects)
{
    utlDateTimeT now{};
    now.hour = 12;
    now.second = 5;
    now.year = 26;
    now.month = 12;
    now.day = 7;
    now.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    rtcFixtureSet(&now, 0);
    for (uint32_t n = 0; n < IP_ADDRESS_CACHE_MAX; ++n)
        Classify(ipgAddr(198, 19, 0, 0) + n, H1);
    EXPECT_EQ(ipAddressCacheStats().entries, IP_ADDRESS_CACHE_MAX);
    EXPECT_EQ(ipAddressCacheStats().rejects, 0u);
    EXPECT_EQ(Classify(OWN, H1), IP_CLASS_LOCAL);
    EXPECT_EQ(Classify(ipgAddr(198, 18, 1, 255), H1), IP_CLASS_SPC_BCAST);
    EXPECT_EQ(ipAddressCacheStats().entries, IP_ADDRESS_CACHE_MAX);
    EXPECT_EQ(ipAddressCacheStats().rejects, 2u);
    EXPECT_EQ(ipAddressCacheStats().maxEntries, IP_ADDRESS_CACHE_MAX);
    // The display tells when the last entry went in and the last was refused.
    const std::string shown = cmdDriverRun("show ip cache").text();
    EXPECT_NE(shown.find("Last Addition .............. 12:00:05 on Monday "), std::string::npos)
        << shown.substr(0, 400);
    EXPECT_NE(shown.find("Last Rejection ............. 12:00:05 on Monday "), std::string::npos)
        << shown.substr(0, 400);
    const utlDateTimeT unset{};
    rtcFixtureSet(&unset, 0);
}

TEST_F(ipgAddrCacheTest, AnEntryOfALinkBroadcastDoesNotAnswerUnicastFrames)
{
    const uint32_t far = ipgAddr(198, 18, 2, 10);
    EXPECT_EQ(Classify(far, H1, IP_L2_BROADCAST), IP_CLASS_GEN_BCAST);
    EXPECT_EQ(Classify(far, H1), IP_CLASS_FORWARD);
    EXPECT_EQ(Classify(far, H1), IP_CLASS_FORWARD);
    EXPECT_EQ(ipAddressCacheStats().deletes, 1u);
}

}  // namespace
