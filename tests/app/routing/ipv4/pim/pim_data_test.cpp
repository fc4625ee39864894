// Data reaching the CPU for an (S,G): the route it builds (incoming interface
// and port toward the source or the RP, downstream entries from the olists),
// the SPT bit once data arrives on the RPF interface toward the source, the
// switch to the source tree on the first packet through the RP tree, and
// the route PIM deletes and later finds again only by its addresses.
#include "ipgip.h"
#include "ipgmrout.h"
#include "pim_sm_fixture.h"

namespace {

constexpr uint32_t GROUP_f = pimAddr(239, 2, 2, 2);
constexpr uint32_t SOURCE_f = pimAddr(198, 18, 30, 5);
constexpr uint32_t RP_f = pimAddr(198, 18, 12, 2);
constexpr absPortNumT SOURCE_NBR_PORT_f = 4;
constexpr absPortNumT RP_NBR_PORT_f = 6;

class pimDataTest : public pimSmTest {
protected:
    void SetUp() override
    {
        pimSmTest::SetUp();
        towardSource_ = Interface(11);
        towardRp_ = Interface(12);
        receivers_ = Interface(20);
        sourceNbr_ = Nbr(towardSource_, pimAddr(198, 18, 11, 2), SOURCE_NBR_PORT_f);
        rpNbr_ = Nbr(towardRp_, RP_f, RP_NBR_PORT_f);
        RouteVia(SOURCE_f & 0xFFFFFF00, sourceNbr_);
        rp_ = StaticRP(RP_f);
        ASSERT_NE(rp_, nullptr);
        // A receiver of the group behind this router.
        const ipIntT *ipInt = ipIntGet(receivers_->ifIndex);
        Report(ipInt, GROUP_f, Host(ipInt, 9));
        sg_ = SG(SOURCE_f, GROUP_f);
        ASSERT_NE(sg_, nullptr);
        starG_ = sg_->starGPt;
        source_ = sg_->sourcePt;
        ASSERT_EQ(sg_->RPFNbrToSrc, sourceNbr_);
        ASSERT_EQ(starG_->currentRPFtoRP, rpNbr_);
        receiverInt_ = SGInt(sg_, receivers_);
        ASSERT_EQ(receiverInt_->inInheritedRptOlist, 1u);
    }
    ipMRouteT *Route(uint32_t source = SOURCE_f) { return ipMRouteFindOwned(source, GROUP_f); }
    pim4InterfaceT *towardSource_ = nullptr;
    pim4InterfaceT *towardRp_ = nullptr;
    pim4InterfaceT *receivers_ = nullptr;
    pim4NbrT *sourceNbr_ = nullptr;
    pim4NbrT *rpNbr_ = nullptr;
    pim4RPEntryT *rp_ = nullptr;
    pim4StarGT *starG_ = nullptr;
    pim4SourceT *source_ = nullptr;
    pim4SGT *sg_ = nullptr;
    pim4SGIntT *receiverInt_ = nullptr;
};

TEST_F(pimDataTest, TheFirstPacketThroughTheRPTreeBuildsItsRouteAndStartsTheSwitchToTheSourceTree)
{
    pim4RxData(sg_, towardRp_, 0, RP_NBR_PORT_f);
    const ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->owner, IP_MROUTE_OWNER_PIMSM);
    EXPECT_EQ(route->ipIntIndex, towardRp_->ifIndex);
    EXPECT_EQ(route->port, uint32_t{RP_NBR_PORT_f});
    ASSERT_NE(route->dsFirst, nullptr);
    EXPECT_EQ(route->dsFirst->ipIntIndex, receivers_->ifIndex);
    EXPECT_EQ(route->dsFirst->next, nullptr);
    EXPECT_EQ(route->pimDataHook, nullptr);
    // A receiver is behind this router: the keepalive runs at once (and with
    // it JoinDesired(S,G)); no SPT bit on the RP tree.
    EXPECT_EQ(sg_->keepaliveTimer, PIM4_DEFAULT_KEEPALIVE_TIME);
    EXPECT_EQ(sg_->sptBit, 0u);
}

TEST_F(pimDataTest, TheSPTBitIsSetOnceDataArrivesOnTheRPFInterfaceTowardTheSource)
{
    // Through the RP tree first: the router joins toward the source at once.
    pim4RxData(sg_, towardRp_, 0, RP_NBR_PORT_f);
    EXPECT_EQ(sg_->sptBit, 0u);
    EXPECT_EQ(sg_->joinDesired, 1u);
    EXPECT_EQ(sg_->upState, PIM4_ST_JOINED);
    pim4RxData(sg_, towardRp_, 0, RP_NBR_PORT_f);
    EXPECT_EQ(sg_->sptBit, 0u);

    pim4RxData(sg_, towardSource_, 0, SOURCE_NBR_PORT_f);
    EXPECT_EQ(sg_->sptBit, 1u);
    // The route now comes in toward the source, from its neighbour's port.
    const ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->ipIntIndex, towardSource_->ifIndex);
    EXPECT_EQ(route->port, uint32_t{SOURCE_NBR_PORT_f});
    ASSERT_NE(route->dsFirst, nullptr);
    EXPECT_EQ(route->dsFirst->ipIntIndex, receivers_->ifIndex);

    // Without JoinDesired(S,G) the data sets nothing.
    sg_->sptBit = 0;
    sg_->joinDesired = 0;
    pim4UpdateSPTbit(sg_, towardSource_);
    EXPECT_EQ(sg_->sptBit, 0u);
}

TEST_F(pimDataTest, ADeletedRouteIsNotReadAgainAndDataLaterBuildsANewOneWithTheRegisterPointer)
{
    // A source on vlan11 itself, where this router is DR: it registers.
    constexpr uint32_t direct = pimAddr(198, 18, 11, 5);
    towardSource_->iAmDr = 1;
    pim4SGT *sg = SG(direct, GROUP_f);
    ASSERT_NE(sg, nullptr);
    ASSERT_EQ(sg->sourcePt->directSrcIntPt, towardSource_);
    pim4RxData(sg, towardSource_, 0, 9);
    EXPECT_EQ(sg->regState, PIM4_ST_JOINED);
    ipMRouteT *route = Route(direct);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->port, 9u);
    EXPECT_EQ(sg->sourcePt->sourcePort, 9u);
    EXPECT_EQ(route->pimDataHook, sg);

    // Deleted by another path first, then by PIM: the pointer goes either way.
    ipMRouteDeleteRoute(route);
    pim4SmRouteDelete(sg, 1);
    EXPECT_EQ(route->pimDataHook, nullptr);
    EXPECT_EQ(pim4SmRouteFind(sg), nullptr);
    Tenths(2);  // the table's deferred run frees it
    EXPECT_EQ(Route(direct), nullptr);
    // Another route of the group is left alone by the old (S,G)'s paths.
    ipMRouteT *other = ipMRouteAdd(direct + 1, GROUP_f, 0xFFFFFFFF, 0xFFFFFFFF, towardSource_->ifIndex, 0, 9,
                                   IP_MROUTE_OWNER_PIMSM, 0, 0);
    ASSERT_NE(other, nullptr);
    // Every PIM path that wants the route looks it up afresh.
    pim4SGActivityCheck(sg, 10);
    pim4StateRegister(sg, PIM4_EV_REGISTER_STOP);
    pim4StateRegister(sg, PIM4_EV_RP_CHANGED);
    EXPECT_EQ(other->pimDataHook, nullptr);
    EXPECT_EQ(other->dsFirst, nullptr);
    pim4RxData(sg, towardSource_, 0, 9);
    route = Route(direct);
    ASSERT_NE(route, nullptr);
    EXPECT_NE(route, other);
    EXPECT_EQ(route->pimDataHook, sg);
    EXPECT_EQ(route->otherCpu, 1);
}

TEST_F(pimDataTest, ARouteEnteringAnotherWayIsReplaced)
{
    pim4RxData(sg_, towardRp_, 0, RP_NBR_PORT_f);
    ASSERT_EQ(sg_->upState, PIM4_ST_JOINED);
    // The RPF neighbour toward the source moved to another port.
    sourceNbr_->port = SOURCE_NBR_PORT_f + 1;
    pim4RxData(sg_, towardSource_, 0, SOURCE_NBR_PORT_f + 1);
    const ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->ipIntIndex, towardSource_->ifIndex);
    EXPECT_EQ(route->port, uint32_t{SOURCE_NBR_PORT_f + 1});
    EXPECT_EQ(ipMRouteCountGet(), 1u);
}

}  // namespace
