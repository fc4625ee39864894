// A virtual router over the CPU's own Ethernet port, eth0 over the TSEC
// driver and model: with VRRP enabled and the virtual MAC in the station
// addresses of IPv4's slot, an echo request to the adopted virtual address
// at the virtual MAC is answered from that address and that MAC.
#include <cstring>

#include "eth_unit.h"
#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "vrrpint.h"

namespace {

constexpr uint32_t OWN = 198u << 24 | 18u << 16 | 255u << 8 | 1;
constexpr uint32_t HM = 198u << 24 | 18u << 16 | 255u << 8 | 2;
constexpr uint32_t VIRTUAL = 198u << 24 | 18u << 16 | 255u << 8 | 250;
constexpr uint8_t VIRTUAL_MAC[6] = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x07};

class ipgVrrpEth : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        Boot();
        LinkUp();
        ipgModuleInit();
        ipEnabledSet(1);
        ipArpInit();
        ipIntConfigT config = ipIntConfigDefault(ipIfIdEth(0), 0);
        config.address = OWN;
        config.mask = 0xFFFFFF00;
        ASSERT_EQ(ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt_), IP_ADD_STARTED);
        ipInt_ = logInt_->ipInt;
        ASSERT_NE(ipArpAdd(PEER_MAC, HM, ipInt_->index, 0, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_STATIC, IP_ARP_NO_PORT,
                           IP_ARP_ADD_NO_HW),
                  nullptr);
        master_.vrid = 7;
        std::memcpy(master_.virtualMac, VIRTUAL_MAC, 6);
        master_.state = VRRP_STATE_MASTER;
        master_.adopt = 1;
        master_.ifType = VRRP_IF_TYPE_ETH;
        master_.ifNumber = 0;
        master_.primaryAddress = VIRTUAL;
        vrrp_g.vrTable[7] = &master_;
        vrrp_g.enabled = 1;
        Sent();
    }
    void TearDown() override
    {
        vrrp_g.vrTable[7] = nullptr;
        vrrp_g.enabled = 0;
        ipArpReset();
        ipIntReset();
        ipEnabledSet(0);
        ethUnitTest::TearDown();
    }
    // An echo request from the host to VIRTUAL at `mac`, from the wire.
    void EchoRequest(const uint8_t *mac)
    {
        frameT frame = Frame(mac, 0x0800, 14 + 20 + 16);
        uint8_t *ip = frame.data() + 14;
        ipHeaderBuild(ip, 20 + 16, 1, HM, VIRTUAL, 0, 64);
        uint8_t *icmp = ip + 20;
        std::memset(icmp, 0, 16);
        icmp[0] = 8;
        ipPut16(icmp + 4, 0x77);
        ipPut16(icmp + 2, ipChecksum(icmp, 16));
        ASSERT_EQ(EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size())),
                  ethModelStatusT::Ok);
    }
    // The IPv4 frames the wire got while the receive queue was served.
    std::vector<frameT> IpSent(bool expectOne)
    {
        std::vector<frameT> ip;
        const auto take = [&] {
            ipRxQueueProcess();
            for (frameT &f : Sent())
                if (f.size() >= 34 && f[12] == 0x08 && f[13] == 0x00)
                    ip.push_back(f);
            return !ip.empty();
        };
        if (expectOne)
            ServeUntil(take);
        else
            ServeFor(std::chrono::milliseconds(100)), take();
        return ip;
    }
    ipLogIntT *logInt_ = nullptr;
    ipIntT *ipInt_ = nullptr;
    vrrpVrT master_{};
};

TEST_F(ipgVrrpEth, TheMasterAnswersAtItsVirtualMacOnlyWhileTheStationAddressIsListed)
{
    ASSERT_EQ(ipIntProtocolsReattach(), 1u);
    const ethProtocolSlotT *slot = ethInstanceGet(0)->slots[ipInt_->ethIpHandle];
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->ownSourceAddress, 0u) << "with VRRP the sender names the source";

    EchoRequest(VIRTUAL_MAC);
    EXPECT_TRUE(IpSent(false).empty()) << "the virtual MAC is not yet an address of IPv4's slot";

    ASSERT_EQ(ethStationAddressAdd(VIRTUAL_MAC, 0, ipInt_->ethIpHandle), 0u);
    EchoRequest(VIRTUAL_MAC);
    const std::vector<frameT> replies = IpSent(true);
    ASSERT_EQ(replies.size(), 1u);
    const frameT &reply = replies[0];
    EXPECT_EQ(std::memcmp(reply.data(), PEER_MAC, 6), 0);
    EXPECT_EQ(std::memcmp(reply.data() + 6, VIRTUAL_MAC, 6), 0) << "from the virtual MAC";
    EXPECT_EQ(ipGet32(reply.data() + 14 + 12), VIRTUAL) << "from the adopted address";
    EXPECT_EQ(reply[14 + 20], 0) << "an echo reply";

    ASSERT_EQ(ethStationAddressDelete(VIRTUAL_MAC, 0, ipInt_->ethIpHandle), 0u);
    EchoRequest(VIRTUAL_MAC);
    EXPECT_TRUE(IpSent(false).empty());
}

}  // namespace
