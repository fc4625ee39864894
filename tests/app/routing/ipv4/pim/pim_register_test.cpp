// The register machine of a first-hop DR: CouldRegister and the register
// pointer on the route, Register-Stop to Prune for 25 to 85 seconds, the
// Null-Register and the probe time, registering resumed; the keepalive
// timer and its RP value.
#include "ipgmrout.h"
#include "pim4msg.h"
#include "pim_sm_fixture.h"
#include "sys.h"

namespace {

constexpr uint32_t GROUP_f = pimAddr(239, 2, 2, 2);
constexpr uint32_t SOURCE_f = pimAddr(198, 18, 10, 5);
constexpr uint32_t RP_f = pimAddr(198, 18, 12, 2);
constexpr absPortNumT SOURCE_PORT_f = 3;

class pimRegisterTest : public pimSmTest {
protected:
    void SetUp() override
    {
        pimSmTest::SetUp();
        first_ = Interface(10);
        upstream_ = Interface(12);
        Nbr(upstream_, RP_f, 1);
        rp_ = StaticRP(RP_f);
        ASSERT_NE(rp_, nullptr);
        sg_ = SG(SOURCE_f, GROUP_f);
        ASSERT_NE(sg_, nullptr);
        starG_ = sg_->starGPt;
        source_ = sg_->sourcePt;
        ASSERT_EQ(source_->directSrcIntPt, first_);
        source_->sourcePort = SOURCE_PORT_f;
    }
    ipMRouteT *MRoute()
    {
        return ipMRouteAdd(SOURCE_f, GROUP_f, 0xFFFFFFFF, 0xFFFFFFFF, first_->ifIndex, 0, SOURCE_PORT_f,
                           IP_MROUTE_OWNER_PIMSM, 0, 0);
    }
    // Seconds of the (S,G)'s register-stop timer.
    void RegSeconds(uint32_t count)
    {
        for (uint32_t s = 0; s < count; ++s) {
            uint32_t budget = 5;
            pim4SGRegAssertSecondTick(sg_, &budget);
        }
    }
    pim4InterfaceT *first_ = nullptr;
    pim4InterfaceT *upstream_ = nullptr;
    pim4RPEntryT *rp_ = nullptr;
    pim4StarGT *starG_ = nullptr;
    pim4SourceT *source_ = nullptr;
    pim4SGT *sg_ = nullptr;
};

TEST_F(pimRegisterTest, RegisterStopPrunesThenANullRegisterProbesBeforeRegisteringResumes)
{
    ipMRouteT *route = MRoute();
    ASSERT_NE(route, nullptr);
    pim4KeepaliveRestart(sg_);
    EXPECT_EQ(sg_->regState, PIM4_ST_JOINED);
    EXPECT_EQ(route->pimDataHook, sg_);
    EXPECT_EQ(route->otherCpu, 1);

    pim4StateRegister(sg_, PIM4_EV_REGISTER_STOP);
    EXPECT_EQ(sg_->regState, PIM4_ST_PRUNED);
    EXPECT_EQ(route->pimDataHook, nullptr);
    EXPECT_EQ(route->otherCpu, 0);
    const uint32_t prune = sg_->regStopTimer;
    EXPECT_GE(prune, 25u);
    EXPECT_LE(prune, 85u);

    // Nothing goes out until the register-stop timer runs out ...
    RegSeconds(prune - 1);
    EXPECT_EQ(sg_->regState, PIM4_ST_PRUNED);
    EXPECT_EQ(Out(upstream_, 1), 0u);
    // ... then a Null-Register toward the RP, and the probe time.
    RegSeconds(1);
    EXPECT_EQ(sg_->regState, PIM4_ST_JOIN_PENDING);
    EXPECT_EQ(Out(upstream_, 1), 1u);
    EXPECT_EQ(sg_->regStopTimer, PIM4_DEFAULT_REGISTER_PROBE_TIME);

    // A Register-Stop within the probe time keeps registering off.
    pim4StateRegister(sg_, PIM4_EV_REGISTER_STOP);
    EXPECT_EQ(sg_->regState, PIM4_ST_PRUNED);
    RegSeconds(sg_->regStopTimer);
    EXPECT_EQ(sg_->regState, PIM4_ST_JOIN_PENDING);
    EXPECT_EQ(Out(upstream_, 1), 2u);

    // Without one, registering resumes after the probe time.
    RegSeconds(PIM4_DEFAULT_REGISTER_PROBE_TIME - 1);
    EXPECT_EQ(sg_->regState, PIM4_ST_JOIN_PENDING);
    EXPECT_EQ(route->pimDataHook, nullptr);
    RegSeconds(1);
    EXPECT_EQ(sg_->regState, PIM4_ST_JOINED);
    EXPECT_EQ(route->pimDataHook, sg_);
    EXPECT_EQ(sg_->regStopTimer, 0u);
}

TEST_F(pimRegisterTest, ThePruneTimeIsRandomBetween25And85SecondsAndAtLeastOne)
{
    uint32_t least = 1000;
    uint32_t most = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        sysRandomSeedSet(seed);
        sg_->regState = PIM4_ST_JOINED;
        pim4StateRegister(sg_, PIM4_EV_REGISTER_STOP);
        least = std::min(least, sg_->regStopTimer);
        most = std::max(most, sg_->regStopTimer);
    }
    EXPECT_GE(least, 25u);
    EXPECT_LE(most, 85u);
    EXPECT_LT(least, 35u);
    EXPECT_GT(most, 75u);

    // Timers set so low that the value would not be positive give 1.
    pim4Global_g.registerSuppressionTime = 2;
    pim4Global_g.registerProbeTime = 5;
    sg_->regState = PIM4_ST_JOINED;
    pim4StateRegister(sg_, PIM4_EV_REGISTER_STOP);
    EXPECT_EQ(sg_->regStopTimer, 1u);
}

TEST_F(pimRegisterTest, AnRPChangeEndsThePruneAtOnce)
{
    ipMRouteT *route = MRoute();
    pim4KeepaliveRestart(sg_);
    pim4StateRegister(sg_, PIM4_EV_REGISTER_STOP);
    pim4StateRegister(sg_, PIM4_EV_RP_CHANGED);
    EXPECT_EQ(sg_->regState, PIM4_ST_JOINED);
    EXPECT_EQ(sg_->regStopTimer, 0u);
    EXPECT_EQ(route->pimDataHook, sg_);
}

TEST_F(pimRegisterTest, CouldRegisterNeedsDataADirectSourceWhereThisRouterIsDROrAnotherProtocolAndNoRP)
{
    struct caseT {
        const char *name;
        bool iAmRP;
        bool iAmDr;
        bool direct;
        bool viaOther;
        bool data;
        uint32_t state;
    };
    const caseT cases[] = {
        {"direct source, DR, data", false, true, true, false, true, PIM4_ST_JOINED},
        {"no data", false, true, true, false, false, PIM4_ST_NO_INFO},
        {"not DR", false, false, true, false, true, PIM4_ST_NO_INFO},
        {"source not direct", false, true, false, false, true, PIM4_ST_NO_INFO},
        {"source via another protocol", false, false, false, true, true, PIM4_ST_JOINED},
        {"this router is the RP", true, true, true, false, true, PIM4_ST_NO_INFO},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        sg_->regState = PIM4_ST_NO_INFO;
        rp_->iAmRP = c.iAmRP ? 1 : 0;
        first_->iAmDr = c.iAmDr ? 1 : 0;
        source_->directSrcIntPt = c.direct ? first_ : nullptr;
        source_->viaOtherProtocol = c.viaOther ? 1 : 0;
        sg_->keepaliveTimer = c.data ? 100 : 0;
        pim4RegisterCheck(sg_);
        EXPECT_EQ(sg_->regState, c.state);
        // And back: CouldRegister false leaves No info.
        sg_->keepaliveTimer = 0;
        pim4RegisterCheck(sg_);
        EXPECT_EQ(sg_->regState, PIM4_ST_NO_INFO);
    }
}

TEST_F(pimRegisterTest, TheRPsKeepaliveIsTheLargerOfTheKeepaliveTimeAndThreeSuppressionsAndAProbe)
{
    struct caseT {
        const char *name;
        bool iAmRP;
        uint32_t keepAliveTime;
        uint32_t expected;
    };
    const caseT cases[] = {
        {"RP, defaults", true, 210, 210},
        {"RP, keepalive time below 185", true, 100, 185},
        {"not RP", false, 100, 100},
        {"not RP, default", false, 210, 210},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        rp_->iAmRP = c.iAmRP ? 1 : 0;
        pim4Global_g.keepAliveTime = c.keepAliveTime;
        pim4KeepaliveRestart(sg_);
        EXPECT_EQ(sg_->keepaliveTimer, c.expected);
    }
    // The RP never registers.
    EXPECT_EQ(sg_->regState, PIM4_ST_JOINED);
    rp_->iAmRP = 1;
    pim4KeepaliveRestart(sg_);
    EXPECT_EQ(sg_->regState, PIM4_ST_NO_INFO);
}

TEST_F(pimRegisterTest, WithoutDataTheKeepaliveRunsOutAtTheActivityChecksAndRegisteringStops)
{
    ipMRouteT *route = MRoute();
    pim4Global_g.keepAliveTime = 30;
    pim4KeepaliveRestart(sg_);
    ASSERT_EQ(sg_->regState, PIM4_ST_JOINED);
    // Data counted on the route restarts the timer.
    pim4SGActivityCheck(sg_, 10);
    EXPECT_EQ(sg_->keepaliveTimer, 20u);
    route->bytes += 1000;
    sg_->upState = PIM4_ST_JOINED;
    sg_->joinDesired = 1;
    pim4SGActivityCheck(sg_, 10);
    EXPECT_EQ(sg_->keepaliveTimer, 20u);
    EXPECT_EQ(sg_->lastPacketCount, route->bytes);
    pim4SGActivityCheck(sg_, 10);
    pim4SGActivityCheck(sg_, 10);
    EXPECT_EQ(sg_->keepaliveTimer, 0u);
    EXPECT_EQ(sg_->regState, PIM4_ST_NO_INFO);
    EXPECT_EQ(route->pimDataHook, nullptr);
}

TEST_F(pimRegisterTest, TheFirstHopRegistersEachPacketOfItsSourceUntilTheRPStopsIt)
{
    source_->sourcePort = IP_MROUTE_PORT_NONE;
    Data(first_, SOURCE_f, GROUP_f, SOURCE_PORT_f);
    EXPECT_EQ(sg_->regState, PIM4_ST_JOINED);
    const ipMRouteT *route = ipMRouteFindOwned(SOURCE_f, GROUP_f);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->ipIntIndex, first_->ifIndex);
    EXPECT_EQ(route->port, uint32_t{SOURCE_PORT_f});
    EXPECT_EQ(route->pimDataHook, sg_);

    std::vector<pimSentT> registers = SentOfType(PIM4_TYPE_REGISTER);
    ASSERT_EQ(registers.size(), 1u);
    EXPECT_EQ(registers[0].destination, RP_f);
    EXPECT_EQ(registers[0].source, first_->address);
    EXPECT_EQ(registers[0].ifIndex, upstream_->ifIndex);
    uint32_t type = 0;
    const uint8_t *body = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(pim4HdrParse(registers[0].pim.data(), static_cast<uint32_t>(registers[0].pim.size()), &type, &body,
                           &length),
              PIM4_MSG_OK);
    pim4RegisterT reg{};
    ASSERT_EQ(pim4RegisterParse(body, length, &reg), PIM4_MSG_OK);
    EXPECT_EQ(reg.null, 0u);
    EXPECT_EQ(reg.border, 0u);
    EXPECT_EQ(reg.source, SOURCE_f);
    EXPECT_EQ(reg.group, GROUP_f);

    // The next packet, copied to the CPU for the route's register pointer.
    Data(first_, SOURCE_f, GROUP_f, SOURCE_PORT_f);
    EXPECT_EQ(SentOfType(PIM4_TYPE_REGISTER).size(), 1u);

    // The RP's Register-Stop ends it.
    Receive(upstream_, RP_f, first_->address,
            Message(PIM4_TYPE_REGISTER_STOP, RegisterStopBody(GROUP_f, SOURCE_f)));
    EXPECT_EQ(sg_->regState, PIM4_ST_PRUNED);
    EXPECT_EQ(route->pimDataHook, nullptr);
    Data(first_, SOURCE_f, GROUP_f, SOURCE_PORT_f);
    EXPECT_TRUE(SentOfType(PIM4_TYPE_REGISTER).empty());
}

}  // namespace
