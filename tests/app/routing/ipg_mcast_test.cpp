// Software multicast forwarding with no multicast routing running: a group
// datagram is flooded to the other IP interfaces that allow multicast
// output, never back out of its arrival interface, and an expired one goes
// silently.
#include <vector>

#include "ipg_fixture.h"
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
    }
    void TearDown() override
    {
        ipLinkSinkSet(nullptr);
        ipgTest::TearDown();
    }
    // A datagram from a host on vlan1 to the group.
    void ReceiveGroup(uint8_t ttl)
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
        ipRxEnqueue(ipPktFromData(ip.data(), static_cast<uint32_t>(ip.size())), vlans_[0]->ipInt->index, 0,
                    IP_L2_MULTICAST);
        ipRxQueueProcess();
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
#include "igmp_switch.h"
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
    EXPECT_EQ(igmpMcRoutingOnGet(), 1u);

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
    EXPECT_EQ(igmpMcRoutingOnGet(), 0u);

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
