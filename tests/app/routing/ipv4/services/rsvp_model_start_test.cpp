// Module start, ENABLE and DISABLE RSVP: what a fresh module holds and the
// UDP registration of encapsulated RSVP.
#include "rsvp_fixture.h"

#include "ip.h"

namespace {

class rsvpModelStartTest : public rsvpTest {};

TEST_F(rsvpModelStartTest, AFreshModuleHoldsNothingAndKeepsItsInterfaceDefaults)
{
    rsvpInit();
    EXPECT_EQ(rsvpEnabled_g, 0u);
    EXPECT_EQ(rsvpUdpPort_g, 0u);
    EXPECT_EQ(rsvpDebugHandle_g, 0xFFFFFFFFu);
    EXPECT_EQ(rsvpCounters_g.interfaces, 0u);
    EXPECT_EQ(RecordsInUse(), 0u);
    EXPECT_EQ(Interface(VID10), nullptr);
    EXPECT_EQ(rsvpIfTable_g[Index(VID10)].maxBandwidthPercent, 75u);
    EXPECT_EQ(rsvpIfTable_g[Index(VID10)].speedBps, 1u);
    const rsvpInterfaceT &dynamic = rsvpIfDynamic_g;
    EXPECT_EQ(dynamic.inUse, 1u);
    EXPECT_EQ(dynamic.mibIfIndex, 2u);
    EXPECT_EQ(dynamic.maxBandwidthPercent, 75u);
    EXPECT_EQ(dynamic.speedBps, 1u);
    EXPECT_EQ(dynamic.enabled + dynamic.encapUdp + dynamic.debug, 0u);
}

TEST_F(rsvpModelStartTest, EnableRegistersUdpPort1698AndDisableGivesItBack)
{
    const ipUdpPortT *port = ipUdpPortFind(RSVP_UDP_PORT);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(port), rsvpUdpPort_g);
    EXPECT_STREQ(port->owner, "RSVP");
    EXPECT_EQ(port->remotePort, RSVP_UDP_PORT_SOURCE);
    EXPECT_EQ(rsvpEnable(), 0u);  // already enabled: nothing more
    EXPECT_EQ(ipUdpPortFind(RSVP_UDP_PORT), port);

    EXPECT_EQ(rsvpDisable(), 0u);
    EXPECT_EQ(rsvpEnabled_g, 0u);
    EXPECT_EQ(rsvpUdpPort_g, 0u);
    EXPECT_EQ(ipUdpPortFind(RSVP_UDP_PORT), nullptr);
    EXPECT_EQ(rsvpEnable(), 0u);
    EXPECT_EQ(rsvpEnabled_g, 1u);
    EXPECT_NE(ipUdpPortFind(RSVP_UDP_PORT), nullptr);
}

TEST_F(rsvpModelStartTest, AnEncapsulatedMessageIsTakenByTheRegistration)
{
    const rsvpBytesT datagram = rsvpTestPath(HOST20, 17, 5000, HOST10, 4000, HOST10).UdpDatagram(HOST10, OWN10);
    EXPECT_EQ(DeliverUdp(datagram, VID10), 1u);
    rsvpDisable();
    EXPECT_EQ(DeliverUdp(datagram, VID10), 0u);
}

}  // namespace
