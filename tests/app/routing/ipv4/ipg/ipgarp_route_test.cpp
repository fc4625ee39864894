// ARP with the IP module's own route table: a route whose next hop is not
// known waits for it, the answer puts the next hop in the cache, and a
// route deleted meanwhile leaves no wait behind.
#include "ipg.h"
#include "ipgarp_fixture.h"
#include "ipgroute.h"

namespace {

class ArpRoute : public arpFixture {
protected:
    void SetUp() override
    {
        arpFixture::SetUp();
        ipArpIpgInstall();
        ipgGlobalDefaults();
        ipGlobal_g.enabled = 1;
        Int()->linkUp = 1;  // vlan1 has its ports up
        ipRouteTableInit();
        ipRouteDeferredInit();
    }
    void TearDown() override
    {
        ipArpWaitFlushAll();
        ipRouteFlushAll();
        ipgGlobalDefaults();
        arpFixture::TearDown();
    }
    ipRouteT *Add(uint32_t destination, uint32_t nextHop)
    {
        return ipRouteAdd(destination, MASK24, nextHop, 1, IP_METRIC_NONE, IfIndex(), 0, IP_PROTO_STATIC, 0,
                          0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, 60, 0, 0);
    }
};

TEST_F(ArpRoute, ARouteWaitsForItsNextHopUntilItIsDeletedOrAnswered)
{
    const uint32_t hop = ArpIp(198, 18, 1, 7);
    ipRouteT *first = Add(ArpIp(198, 19, 1, 0), hop);
    ASSERT_NE(first, nullptr);
    ipArpWaitT *wait = nullptr;
    ASSERT_EQ(ipArpWaitFind(hop, &wait), IP_ARP_WAIT_DONE) << "the route table asked ARP";
    EXPECT_EQ(Broadcasts(), 1u) << "the new wait record asked at once";
    ipRouteDelete(first);
    EXPECT_EQ(ipArpWaitFind(hop, &wait), IP_ARP_WAIT_NOT_FOUND) << "the deleted route left its wait";

    ipRouteT *second = Add(ArpIp(198, 19, 2, 0), hop);
    ASSERT_NE(second, nullptr);
    ArpSent();
    Reply(3, {0x02, 0, 0, 0, 0x07, 0x07}, hop, OWN);
    EXPECT_NE(ipArpFind(hop, nullptr), nullptr);
    EXPECT_EQ(ipArpWaitFind(hop, &wait), IP_ARP_WAIT_NOT_FOUND) << "the answer released the route";
    ipRouteDelete(second);
}

}  // namespace
