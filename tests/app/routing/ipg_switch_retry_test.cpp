// Route changes the switch accepted for later and then refused: the route
// table takes the route back as not in the switch and offers it again on
// its deferred pass, three times while the refusals go on and again once a
// minute has passed; a refused delete is asked again unless the route is
// back in the table's switch set.
#include <vector>

#include "ipg_fixture.h"
#include "ipgroutesw.h"
#include "sys.h"

namespace {

constexpr uint32_t NET24 = 0xFFFFFF00;

class ipgSwitchRetryTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipRouteSwitchRetryReset();
        now_ = 1000;
        ipRouteSwitchRetryClock_g = [] { return now_; };
        vlan_ = VlanLogInt(20, 0, ipgAddr(198, 18, 20, 254), NET24);
        // The interface's subnet, as a started interface has in the table.
        ASSERT_NE(Route(ipgAddr(198, 18, 20, 0), NET24, 0, vlan_, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT), nullptr);
        arp_[HOP] = ipgArpHopT{{0x02, 0, 0, 0, 0x14, 0x05}, 4};
        route_ = Route(DEST, NET24, HOP, vlan_, IP_PROTO_STATIC);
        ASSERT_NE(route_, nullptr);
        ASSERT_EQ(route_->inSwitch, 1u);
        SwitchCallsClear();
    }
    void TearDown() override
    {
        ipRouteSwitchRetryClock_g = sysMicrosecondsGet;
        ipgTest::TearDown();
    }
    static void Refuse(uint32_t operation)
    {
        ipRouteSwitchFailed({DEST, NET24, HOP, operation, -200});
    }
    // The IP module's deferred passes until none is left (bounded).
    static void Service()
    {
        for (int pass = 0; pass < 100 && ipRouteDeferredPending() != 0; ++pass)
            ipRouteDeferredService();
    }
    // The adds of the route the switch was asked for since the last clear.
    size_t Adds()
    {
        size_t adds = 0;
        for (const ipgSwitchCallT &call : SwitchCalls(DEST))
            adds += call.kind == 'A' && call.route.nextHop == HOP && call.route.port == 4 ? 1 : 0;
        return adds;
    }

    static constexpr uint32_t DEST = ipgAddr(198, 18, 99, 0);
    static constexpr uint32_t HOP = ipgAddr(198, 18, 20, 5);
    static inline uint32_t now_ = 0;
    const ipLogIntT *vlan_ = nullptr;
    ipRouteT *route_ = nullptr;
};

TEST_F(ipgSwitchRetryTest, ARefusedAddIsOfferedAgainOnTheDeferredPass)
{
    Refuse(SWITCH_IP4_ROUTE_FAILED_ADD);
    EXPECT_EQ(route_->inSwitch, 0u) << "the table no longer believes it is in the switch";
    EXPECT_EQ(Adds(), 0u) << "not offered from inside the switch's own drain";
    Service();
    EXPECT_EQ(Adds(), 1u);
    EXPECT_EQ(route_->inSwitch, 1u);
}

TEST_F(ipgSwitchRetryTest, RefusalsThatGoOnAreOfferedThreeTimesThenAgainAfterAMinute)
{
    for (uint32_t refusal = 1; refusal <= IP_SWITCH_RETRIES + 1; ++refusal) {
        SwitchCallsClear();
        Refuse(SWITCH_IP4_ROUTE_FAILED_ADD);
        Service();
        EXPECT_EQ(Adds(), refusal <= IP_SWITCH_RETRIES ? 1u : 0u) << "refusal " << refusal;
        now_ += 1000;
    }
    EXPECT_EQ(route_->inSwitch, 0u) << "left out, as the switch has it";
    // The route table's own events still offer it (an ARP refresh here).
    ipRouteUpdateBestRouteWithArpToSwitch(route_, HOP, 0);
    EXPECT_EQ(Adds(), 1u);
    SwitchCallsClear();
    now_ += IP_SWITCH_RETRY_FORGET_US;
    Refuse(SWITCH_IP4_ROUTE_FAILED_ADD);
    Service();
    EXPECT_EQ(Adds(), 1u) << "a refusal long after the last one is new";
}

TEST_F(ipgSwitchRetryTest, RefusalsOfMoreRoutesThanRecordsEndAfterTheirTries)
{
    // A switch whose table is full refuses every route past it, 20 a drain
    // pass with the table's deferred pass between, round after round: the
    // refusals beyond the records are not offered, so the rounds end
    // instead of pushing each other's records out for good.
    constexpr uint32_t RECORDS = 64;
    constexpr uint32_t PASS = 20;
    std::vector<ipRouteT *> routes{route_};
    for (uint32_t k = 1; k < 100; ++k) {
        routes.push_back(Route(ipgAddr(198, 18, 100 + k, 0), NET24, HOP, vlan_, IP_PROTO_STATIC));
        ASSERT_NE(routes.back(), nullptr);
    }
    auto adds = [] {
        size_t count = 0;
        for (const ipgSwitchCallT &call : calls_)
            count += call.kind == 'A' && call.route.nextHop == HOP ? 1 : 0;
        return count;
    };
    for (uint32_t round = 1; round <= IP_SWITCH_RETRIES + 2; ++round) {
        SwitchCallsClear();
        std::vector<const ipRouteT *> refused;
        for (const ipRouteT *route : routes) {
            if (route->inSwitch != 0)
                refused.push_back(route);
        }
        for (size_t n = 0; n < refused.size(); ++n) {
            ipRouteSwitchFailed({refused[n]->dest, NET24, HOP, SWITCH_IP4_ROUTE_FAILED_ADD, -200});
            if (n % PASS == PASS - 1 || n + 1 == refused.size())
                Service();
            now_ += 100;
        }
        EXPECT_EQ(adds(), round <= IP_SWITCH_RETRIES ? RECORDS : 0u) << "round " << round;
    }
    // A minute later the records are stale and a refusal is new again.
    now_ += IP_SWITCH_RETRY_FORGET_US;
    SwitchCallsClear();
    ipRouteUpdateBestRouteWithArpToSwitch(routes.back(), HOP, 0);
    ASSERT_EQ(routes.back()->inSwitch, 1u);
    ipRouteSwitchFailed({routes.back()->dest, NET24, HOP, SWITCH_IP4_ROUTE_FAILED_ADD, -200});
    Service();
    EXPECT_EQ(adds(), 2u) << "the table's own offer and the retry";
}

TEST_F(ipgSwitchRetryTest, ARefusedDeleteIsAskedAgainWhileTheTableHasNoSuchRouteInTheSwitch)
{
    auto deletes = [this] {
        size_t count = 0;
        for (const ipgSwitchCallT &call : SwitchCalls(DEST))
            count += call.kind == 'D' && call.route.nextHop == HOP ? 1 : 0;
        return count;
    };
    // Still in the table's switch set: the delete was overtaken by an add.
    Refuse(SWITCH_IP4_ROUTE_FAILED_DELETE);
    Service();
    EXPECT_EQ(deletes(), 0u);
    ipRouteDelete(route_);
    route_ = nullptr;
    SwitchCallsClear();
    Refuse(SWITCH_IP4_ROUTE_FAILED_DELETE);
    Service();
    EXPECT_EQ(deletes(), 1u);
}

TEST_F(ipgSwitchRetryTest, ARefusalOfARouteNoLongerInTheTableIsDropped)
{
    ipRouteDelete(route_);
    route_ = nullptr;
    SwitchCallsClear();
    Refuse(SWITCH_IP4_ROUTE_FAILED_ADD);
    Service();
    EXPECT_TRUE(SwitchCalls(DEST).empty());
}

}  // namespace
