// Software multicast forwarding: with no route a group datagram is
// flooded to the other IP interfaces that allow multicast output, never
// back out of its arrival interface, and counted in a placeholder route
// that its traffic keeps alive; an owned route's datagrams follow its
// downstream interfaces above their TTL thresholds (a route in hardware
// leaves the VLANs to the switch, and its first packet at the CPU ends the
// CPU copy) and fail the reverse-path check from another interface; an
// expired datagram goes silently; received multicast is counted.
#include <string>
#include <vector>

#include "ip.h"
#include "ipg_fixture.h"
#include "ipgmchw.h"
#include "ipgmrout.h"
#include "pim.h"
#include "sys.h"
#include "utltimerint.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

struct sentT {
    uint32_t ipIntIndex;
    uint8_t ttl;
};
std::vector<sentT> sent_f;

void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    sent_f.push_back({logInt->ipInt->index, packet->data[8]});
    monoAppBufferChainFree(packet);
}

class ipgMcastTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        for (uint32_t vid = 1; vid <= 3; ++vid) {
            vlans_.push_back(VlanLogInt(vid, 0, ipgAddr(198, 18, vid, 1), 0xFFFFFF00));
            vlans_.back()->ipInt->multicastMode = 3;
        }
        sent_f.clear();
        ipLinkSinkSet(linkSink_f);
        ipMRouteInit();
    }
    void TearDown() override
    {
        ipMRouteInit();
        ipLinkSinkSet(nullptr);
        ipgTest::TearDown();
    }
    // Ten-second checks of the route table.
    static void Checks(uint32_t count)
    {
        for (uint32_t t = 0; t < count * 100 + 1; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].tickCount % 10 == 0)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    std::vector<uint32_t> SentTo() const
    {
        std::vector<uint32_t> to;
        for (const sentT &s : sent_f)
            to.push_back(s.ipIntIndex);
        sent_f.clear();
        return to;
    }
    uint32_t Index(uint32_t k) const { return vlans_[k]->ipInt->index; }
    ipMRouteT *OwnedRoute(uint32_t arrival = 0)
    {
        return ipMRouteAdd(SOURCE_f, GROUP_f, 0xFFFFFFFF, 0xFFFFFFFF, Index(arrival), 0, 1, IP_MROUTE_OWNER_OTHER, 0,
                           0);
    }
    static constexpr uint32_t SOURCE_f = ipgAddr(198, 18, 1, 10);
    static constexpr uint32_t GROUP_f = ipgAddr(239, 1, 2, 3);
    // A datagram from a host on vlan1 to the group, processed at once.
    void ReceiveGroup(uint8_t ttl)
    {
        QueueGroup(ttl);
        ipRxQueueProcess();
    }
    // The same left in the receive queue.
    void QueueGroup(uint8_t ttl)
    {
        std::vector<uint8_t> ip(28, 0);
        ip[0] = 0x45;
        ipPut16(&ip[2], 28);
        ip[8] = ttl;
        ip[9] = 17;
        ipPut32(&ip[12], ipgAddr(198, 18, 1, 10));
        ipPut32(&ip[16], ipgAddr(239, 1, 2, 3));
        ipPut16(&ip[10], ipChecksum(ip.data(), 20));
        ipPut16(&ip[24], 8);
        switchPktT *packet = ipPktFromData(ip.data(), static_cast<uint32_t>(ip.size()));
        ipPktInfo(packet)->rxPort = 1;
        ipRxEnqueue(packet, vlans_[0]->ipInt->index, 0, IP_L2_MULTICAST);
    }
    std::vector<ipLogIntT *> vlans_;
};

TEST_F(ipgMcastTest, AGroupDatagramIsFloodedToTheOtherInterfacesThatSendMulticast)
{
    ReceiveGroup(5);
    ASSERT_EQ(sent_f.size(), 2u);
    EXPECT_EQ(sent_f[0].ipIntIndex, vlans_[1]->ipInt->index);
    EXPECT_EQ(sent_f[1].ipIntIndex, vlans_[2]->ipInt->index);
    EXPECT_EQ(sent_f[0].ttl, 4u);

    // An interface that does not send multicast counts a discard instead.
    vlans_[2]->ipInt->multicastMode = 1;
    sent_f.clear();
    ReceiveGroup(5);
    ASSERT_EQ(sent_f.size(), 1u);
    EXPECT_EQ(vlans_[2]->ipInt->multicastCounters[IP_MCNT_OUT_DISCARDS], 1u);
    EXPECT_EQ(vlans_[1]->ipInt->multicastCounters[IP_MCNT_OUT_PKTS], 2u);
}

TEST_F(ipgMcastTest, AFloodedFlowIsCountedInAPlaceholderThatItsTrafficKeepsAlive)
{
    ReceiveGroup(5);
    ipMRouteT *placeholder = ipMRouteFind(GROUP_f, SOURCE_f);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->owner, IP_MROUTE_OWNER_NONE);
    EXPECT_EQ(placeholder->ipIntIndex, Index(0));
    EXPECT_EQ(placeholder->bytes, 0u) << "the datagram that made it";
    EXPECT_EQ(cmdDriverRun("show ip").text(16).find("Multicast ...................... 1\r\n") != std::string::npos,
              true);
    Checks(3);
    EXPECT_EQ(placeholder->lifetime, 10u);
    ReceiveGroup(5);
    EXPECT_EQ(SentTo().size(), 4u) << "the placeholder does not stop the flood";
    EXPECT_EQ(placeholder->bytes, 28u);
    Checks(1);
    ASSERT_EQ(ipMRouteFind(GROUP_f, SOURCE_f), placeholder);
    EXPECT_EQ(placeholder->lifetime, IP_MROUTE_LIFETIME);
    Checks(13);
    EXPECT_EQ(ipMRouteFind(GROUP_f, SOURCE_f), placeholder);
    Checks(1);
    EXPECT_EQ(ipMRouteFind(GROUP_f, SOURCE_f), nullptr) << "gone 140 seconds after the check that saw traffic";
}

TEST_F(ipgMcastTest, AnOwnedRoutesDatagramsFollowItsDownstreamInterfacesAboveTheirThresholds)
{
    ipMRouteT *route = OwnedRoute();
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 4, IP_MROUTE_OWNER_OTHER, Index(1), 0, 0), nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 9, 4, IP_MROUTE_OWNER_OTHER, Index(1), 0, 0), nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 0, IP_MROUTE_OWNER_OTHER, Index(0), 0, 0), nullptr);
    // A TTL of 5 exceeds the threshold 4: one copy to vlan2 (its two entries
    // are one interface), none back to vlan1, none to vlan3.
    ReceiveGroup(5);
    EXPECT_EQ(SentTo(), (std::vector<uint32_t>{Index(1)}));
    EXPECT_EQ(route->bytes, 28u);
    ReceiveGroup(4);
    EXPECT_TRUE(SentTo().empty()) << "a TTL not above the threshold";
    EXPECT_EQ(route->bytes, 56u);

    // From vlan2 the reverse-path check fails.
    const uint32_t discards = ipCounters_g.inDiscards;
    route->ipIntIndex = Index(2);
    ReceiveGroup(5);
    EXPECT_TRUE(SentTo().empty());
    EXPECT_EQ(ipCounters_g.inDiscards, discards + 1);
    EXPECT_EQ(vlans_[0]->ipInt->multicastCounters[IP_MCNT_IN_DISCARDS], 1u);
    EXPECT_EQ(vlans_[0]->ipInt->multicastCounters[IP_MCNT_IN_PKTS], 3u);
}

TEST_F(ipgMcastTest, ARouteInHardwareLeavesItsVlansToTheSwitchAndItsFirstPacketEndsTheCpuCopy)
{
    switchSettings_g.ip4McSwitching = 1;
    pim4Enabled_g = 1;
    pim4InterfaceCount_g = 1;
    ASSERT_EQ(ipMcastHwRoutingUpdate(1), 0);
    ipMRouteT *route = OwnedRoute();
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, Index(1), 0, 0), nullptr);
    Checks(0);
    ASSERT_EQ(route->inHardware, 1u);
    const uint32_t eth = ipgLogIntMake(ipIfIdEth(1), 0, ipgAddr(198, 18, 9, 1), 0xFFFFFF00)->ipInt->index;
    Checks(6);
    ASSERT_EQ(route->tmrCpu, 1u) << "the sample countdown switched the copy on";
    ReceiveGroup(5);
    EXPECT_TRUE(SentTo().empty()) << "the switch forwarded to the VLAN";
    EXPECT_EQ(route->tmrCpu, 0u);
    EXPECT_EQ(route->cpuSampleCountdown, 6u);
    EXPECT_EQ(route->bytes, 28u);
    // Another interface than a VLAN still gets its copy from the CPU.
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, eth, 0, 0), nullptr);
    ReceiveGroup(5);
    EXPECT_EQ(SentTo(), (std::vector<uint32_t>{eth}));
    pim4Enabled_g = 0;
    pim4InterfaceCount_g = 0;
    ipMcastHwRoutingUpdate(0);
}

// The switch entry of a new route has no ports until the deferred run
// programs it: the packets that reach the CPU before then (the flow's
// first one among them) get their VLAN copies from the CPU, also those
// still queued when the run programs the entry. Once the entry copies to
// the CPU, the switch has forwarded what reaches it.
TEST_F(ipgMcastTest, ARouteNotProgrammedYetHasItsVlanCopiesFromTheCpu)
{
    switchSettings_g.ip4McSwitching = 1;
    pim4Enabled_g = 1;
    pim4InterfaceCount_g = 1;
    ASSERT_EQ(ipMcastHwRoutingUpdate(1), 0);
    ipMRouteT *route = OwnedRoute();
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, Index(1), 0, 0), nullptr);
    EXPECT_EQ(route->inHardware, 0u);
    ReceiveGroup(5);
    EXPECT_EQ(SentTo(), (std::vector<uint32_t>{Index(1)}));
    QueueGroup(5);
    Checks(0);
    EXPECT_EQ(route->inHardware, 1u);
    ipRxQueueProcess();
    EXPECT_EQ(SentTo(), (std::vector<uint32_t>{Index(1)})) << "queued before the programming";
    // The sample countdown switches the copy on: from then on the switch
    // forwards to the VLAN what it copies.
    Checks(6);
    ASSERT_EQ(route->tmrCpu, 1u);
    ReceiveGroup(5);
    EXPECT_TRUE(SentTo().empty()) << "the switch forwarded the copied packet";
    EXPECT_EQ(route->tmrCpu, 0u);
    ReceiveGroup(5);
    EXPECT_TRUE(SentTo().empty()) << "copied before the copy was switched off again";
    pim4Enabled_g = 0;
    pim4InterfaceCount_g = 0;
    ipMcastHwRoutingUpdate(0);
}

TEST_F(ipgMcastTest, EnablingIpSwitchesTheSwitchToMulticastRoutingForAnActiveProtocol)
{
    switchSettings_g.ip4McSwitching = 1;
    pim4Enabled_g = 1;
    pim4InterfaceCount_g = 1;
    ipEnabledSet(0);
    cmdDriverRun("enable ip");
    EXPECT_EQ(ipMcastHwRouting_g, 1u);
    pim4Enabled_g = 0;
    pim4InterfaceCount_g = 0;
    ipMcastHwRoutingUpdate(0);
}

TEST_F(ipgMcastTest, AnExpiredGroupDatagramGoesSilently)
{
    const uint32_t free = monoAppBufferFreeCountGet();
    ReceiveGroup(1);
    EXPECT_TRUE(sent_f.empty());
    EXPECT_TRUE(ipIcmpErrorSendTake().empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
}

}  // namespace

// Hardware multicast routing follows the protocols that have interfaces.
#include "dvmrp.h"
#include "ipgmchw.h"
#include "pim.h"
#include "swi.h"

namespace {

TEST(ipgMcastHwTest, OnOnlyWhileAnEnabledProtocolHasAnInterface)
{
    switchSettings_g.ip4McSwitching = 1;
    ipMcastHwParams_g[0] = 7;
    // PIM enabled without an interface, DVMRP off: enabling does nothing.
    pim4Enabled_g = 1;
    EXPECT_EQ(ipMcastHwRoutingUpdate(1), 0);
    EXPECT_EQ(ipMcastHwRouting_g, 0u);
    EXPECT_EQ(switchSettings_g.ip4McStatus, 0u);

    pim4InterfaceCount_g = 1;
    EXPECT_EQ(ipMcastHwRoutingUpdate(1), 0);
    EXPECT_EQ(ipMcastHwRouting_g, 1u);
    EXPECT_EQ(switchSettings_g.ip4McStatus, 1u);
    EXPECT_EQ(switchSettings_g.ip4McConfig[0], 7u);

    // PIM gone but DVMRP with an interface: disabling leaves it on.
    pim4Enabled_g = 0;
    pim4InterfaceCount_g = 0;
    dvmrpEnabled_g = 1;
    dvmrpInterfaceCount_g = 1;
    ipMcastHwRoutingUpdate(0);
    EXPECT_EQ(ipMcastHwRouting_g, 1u);
    dvmrpInterfaceCount_g = 0;
    ipMcastHwRoutingUpdate(0);
    EXPECT_EQ(ipMcastHwRouting_g, 0u);
    EXPECT_EQ(switchSettings_g.ip4McStatus, 0u);

    // A switch that cannot route multicast is never switched.
    switchSettings_g.ip4McSwitching = 0;
    dvmrpInterfaceCount_g = 1;
    ipMcastHwRoutingUpdate(1);
    EXPECT_EQ(ipMcastHwRouting_g, 0u);
    dvmrpEnabled_g = 0;
    dvmrpInterfaceCount_g = 0;
    ipMcastHwParamsReset();
}

}  // namespace
