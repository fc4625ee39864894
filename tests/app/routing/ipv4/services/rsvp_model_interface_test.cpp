// RSVP interface records: created with the IP interfaces, disabled at 75 %,
// the dynamic template for dynamic interfaces, the speed, and the bandwidth
// that admission reserves.
#include "rsvp_fixture.h"

#include <string>

namespace {

class rsvpModelInterfaceTest : public rsvpTest {};

TEST_F(rsvpModelInterfaceTest, ANewInterfaceStartsDisabledAt75PercentWhileRsvpIsEnabled)
{
    ASSERT_EQ(rsvpEnabled_g, 1u);
    ipIntT *ipInt = AddInterface(40, ipgAddr(198, 18, 93, 1));
    ASSERT_NE(ipInt, nullptr);
    const rsvpInterfaceT *record = Interface(40);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->index, ipInt->index);
    EXPECT_EQ(record->ifId, ipInt->ifId);
    EXPECT_EQ(record->mibIfIndex, ipInt->mibIfIndex);
    EXPECT_EQ(record->enabled, 0u);
    EXPECT_EQ(record->debug, 0u);
    EXPECT_EQ(record->encapUdp + record->udpSend, 0u);
    EXPECT_EQ(record->maxBandwidthPercent, 75u);
    EXPECT_EQ(record->speedBps, SPEED_DEFAULT);
    EXPECT_EQ(record->availableBps, 75000000u);
    EXPECT_EQ(record->reservedBps + record->reservations, 0u);
    EXPECT_EQ(rsvpCounters_g.interfaces, 4u);
    EXPECT_EQ(rsvpInterfaceFind(ipInt->mibIfIndex), record);
}

TEST_F(rsvpModelInterfaceTest, ADynamicInterfaceTakesTheTemplateAndAConfiguredOneDoesNot)
{
    ASSERT_EQ(rsvpInterfaceFind(RSVP_IF_DYNAMIC), &rsvpIfDynamic_g);
    EXPECT_NE(Run("SET RSVP INTERFACE=DYNAMIC ENCAPSULATION=UDP MAXBANDWIDTH=50").find("Operation successful"),
              std::string::npos);
    EXPECT_NE(Run("ENABLE RSVP INTERFACE=DYNAMIC").find("Operation successful"), std::string::npos);
    EXPECT_EQ(rsvpCounters_g.interfacesEnabled, 1u);

    ASSERT_NE(AddInterface(40, ipgAddr(198, 18, 93, 1), true), nullptr);
    ASSERT_NE(AddInterface(41, ipgAddr(198, 18, 94, 1), false), nullptr);
    const rsvpInterfaceT *made = Interface(40);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->encapUdp, 1u);
    EXPECT_EQ(made->udpSend, 1u);
    EXPECT_EQ(made->maxBandwidthPercent, 50u);
    EXPECT_EQ(made->enabled, 1u);
    EXPECT_EQ(made->availableBps, 50000000u);
    EXPECT_EQ(rsvpInterfaceEncapGet(IfCode(40)), 1u);
    const rsvpInterfaceT *configured = Interface(41);
    ASSERT_NE(configured, nullptr);
    EXPECT_EQ(configured->encapUdp + configured->udpSend + configured->enabled, 0u);
    EXPECT_EQ(configured->maxBandwidthPercent, 75u);
    // The template and the dynamic interface are enabled.
    EXPECT_EQ(rsvpCounters_g.interfacesEnabled, 2u);
}

TEST_F(rsvpModelInterfaceTest, AnInterfaceWhoseSpeedCannotBeReadCountsAsOneBitPerSecond)
{
    SpeedSet(VID20, 0);
    EXPECT_EQ(rsvpInterfaceBandwidthUpdate(IfCode(VID20)), 0u);
    EXPECT_EQ(Interface(VID20)->speedBps, 1u);
    EXPECT_EQ(Interface(VID20)->availableBps, 0u);
    Interface(VID20)->maxBandwidthPercent = 100;
    EXPECT_EQ(rsvpInterfaceBandwidthUpdate(IfCode(VID20)), 1u);
    // A new speed is read at the next update.
    SpeedSet(VID20, 10000000);
    EXPECT_EQ(rsvpInterfaceBandwidthUpdate(IfCode(VID20)), 10000000u);
}

TEST_F(rsvpModelInterfaceTest, ReservedBandwidthLeavesTheRestOfTheLimitAvailable)
{
    const rsvpIfCodeT code = IfCode(VID10);
    rsvpInterfaceT *record = Interface(VID10);
    struct stepT {
        bool reserve;
        uint32_t bps;
        uint32_t reserved;
        uint32_t available;
    };
    const stepT steps[] = {
        {true, 70000000, 70000000, 5000000},
        {true, 5000000, 75000000, 0},
        {true, 1, 75000001, 0},               // above the limit: nothing is available
        {false, 25000001, 50000000, 25000000},
        {false, 60000000, 0, 75000000},       // more than reserved goes to 0
        {true, 0xFFFFFFF0, 0xFFFFFFF0, 0},
        {true, 0x100, 0xFFFFFFFF, 0},         // saturates, never wraps
    };
    for (const stepT &step : steps) {
        if (step.reserve)
            rsvpInterfaceReserve(code, step.bps);
        else
            rsvpInterfaceRelease(code, step.bps);
        EXPECT_EQ(record->reservedBps, step.reserved) << step.bps;
        EXPECT_EQ(record->availableBps, step.available) << step.bps;
    }
}

TEST_F(rsvpModelInterfaceTest, TheLimitIsComputedWithoutOverflowAtTheHighestSpeed)
{
    SpeedSet(VID10, 0xFFFFFFFF);
    Interface(VID10)->maxBandwidthPercent = 100;
    EXPECT_EQ(rsvpInterfaceBandwidthUpdate(IfCode(VID10)), 0xFFFFFFFFu);
    Interface(VID10)->maxBandwidthPercent = 75;
    EXPECT_EQ(rsvpInterfaceBandwidthUpdate(IfCode(VID10)), 3221225471u);
    // MAXBANDWIDTH=0 leaves nothing to reserve.
    Interface(VID10)->maxBandwidthPercent = 0;
    EXPECT_EQ(rsvpInterfaceBandwidthUpdate(IfCode(VID10)), 0u);
    EXPECT_EQ(Interface(VID10)->availableBps, 0u);
}

TEST_F(rsvpModelInterfaceTest, DeletingAnInterfaceClearsItsRecordAndAnUnknownIndexIsIgnored)
{
    const uint32_t index = Index(VID30);
    rsvpInterfaceT *record = Interface(VID30);
    ASSERT_NE(record, nullptr);
    record->enabled = 1;
    rsvpInterfaceEnabledRecount();
    ASSERT_EQ(rsvpCounters_g.interfacesEnabled, 1u);
    rsvpInterfaceDelete(index);
    EXPECT_EQ(Interface(VID30), nullptr);
    EXPECT_EQ(rsvpIfTable_g[index].inUse + rsvpIfTable_g[index].ifId + rsvpIfTable_g[index].mibIfIndex, 0u);
    EXPECT_EQ(rsvpCounters_g.interfaces, 2u);
    EXPECT_EQ(rsvpCounters_g.interfacesEnabled, 0u);
    rsvpInterfaceDelete(index);
    rsvpInterfaceDelete(RSVP_IF_TABLE_SIZE);
    EXPECT_EQ(rsvpCounters_g.interfaces, 2u);
    // Created again it starts afresh.
    rsvpInterfaceAdd(index, IpInt(VID30)->ifId, IpInt(VID30)->mibIfIndex);
    ASSERT_NE(Interface(VID30), nullptr);
    EXPECT_EQ(Interface(VID30)->enabled, 0u);
    EXPECT_EQ(rsvpCounters_g.interfaces, 3u);
}

TEST_F(rsvpModelInterfaceTest, TheLocalCodeSendsRawAndAlwaysPrintsDebug)
{
    Interface(VID10)->udpSend = 1;
    Interface(VID10)->debug = RSVP_DEBUG_PACKET;
    EXPECT_EQ(rsvpInterfaceEncapGet(RSVP_IF_CODE_LOCAL), 0u);
    EXPECT_NE(rsvpInterfaceDebugGet(RSVP_IF_CODE_LOCAL, RSVP_DEBUG_PACKET), 0u);
    EXPECT_EQ(rsvpInterfaceEncapGet(IfCode(VID10) | 0x0103), 1u);  // the index alone counts
    EXPECT_NE(rsvpInterfaceDebugGet(IfCode(VID10), RSVP_DEBUG_PACKET), 0u);
    EXPECT_EQ(rsvpInterfaceDebugGet(IfCode(VID10), RSVP_DEBUG_RESV), 0u);
    EXPECT_EQ(rsvpInterfaceEncapGet(IfCode(VID20)), 0u);
}

}  // namespace
