// A DHCP interface on the CPU's own Ethernet port, eth0 over the TSEC
// driver and model: waiting, it broadcasts from 0.0.0.0 on the wire and a
// server's unicast to the offered address at eth0's MAC reaches UDP port
// 68; the name servers a lease gives, bound to eth0, serve the resolver
// while eth0 is up.
#include <cstring>
#include <string>

#include "eth_unit.h"
#include "ip.h"
#include "ipg.h"
#include "ipgbytes.h"
#include "ipgarp.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "ipgnam.h"
#include "ipgnamcfgint.h"
#include "ipgnamint.h"
#include "ipgoutput.h"
#include "ipgrx.h"

namespace {

constexpr uint32_t SERVER = 198u << 24 | 18u << 16 | 254u << 8 | 1;
constexpr uint32_t LEASED = 198u << 24 | 18u << 16 | 254u << 8 | 77;
constexpr uint32_t DNS1 = 198u << 24 | 18u << 16 | 254u << 8 | 53;
constexpr uint32_t DNS2 = 198u << 24 | 18u << 16 | 254u << 8 | 54;
constexpr uint16_t CLIENT_PORT = 68;
constexpr uint16_t SERVER_PORT = 67;
constexpr uint8_t BROADCAST_MAC[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

std::vector<uint32_t> delivered_f;

uint32_t clientReceive_f(const uint8_t *ip, uint32_t, uint32_t, void *)
{
    delivered_f.push_back(ipGet32(ip + 16));
    return 0;
}

class ipgDhcpEth : public ethUnitTest {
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
        ASSERT_EQ(ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt_), IP_ADD_STARTED);
        logInt_->dhcp = 1;
        ASSERT_EQ(ethGetIfIndex(0, &ifIndex_), 1u);
        delivered_f.clear();
        port_ = ipUdpOpen(clientReceive_f, 0, CLIENT_PORT, "test");
        ASSERT_NE(port_, nullptr);
        Sent();
    }
    void TearDown() override
    {
        ipUdpClose(port_);
        ipgDnsPurge();
        ipgDnsConfig_g.learned[ifIndex_] = ipgDnsLearnedT{};
        ipArpReset();
        ipIntReset();
        ipEnabledSet(0);
        ethUnitTest::TearDown();
    }
    // The server's datagram to UDP port 68 as a frame from the wire.
    void FromServer(const uint8_t *mac, uint32_t destination)
    {
        frameT frame = Frame(mac, 0x0800, 14 + 28 + 300);
        uint8_t *ip = frame.data() + 14;
        ipHeaderBuild(ip, 28 + 300, 17, SERVER, destination, 0, 64);
        ipPut16(ip + 20, SERVER_PORT);
        ipPut16(ip + 22, CLIENT_PORT);
        ipPut16(ip + 24, 8 + 300);
        std::memcpy(ip + 28 + 28, ethGetMacAddress(0), 6);  // chaddr: eth0's client
        ASSERT_EQ(EthModelWireReceive(controller_, frame.data(), static_cast<uint32_t>(frame.size())),
                  ethModelStatusT::Ok);
    }
    static bool DeliveredOne()
    {
        ipRxQueueProcess();
        return !delivered_f.empty();
    }
    static std::string Shown(void (*show)(uint32_t))
    {
        show(16);
        return cmdDriverCollect().text(16);
    }

    ipLogIntT *logInt_ = nullptr;
    uint32_t ifIndex_ = 0;
    ipUdpPortT *port_ = nullptr;
};

TEST_F(ipgDhcpEth, AWaitingInterfaceBroadcastsFromZeroAndTakesTheServersUnicast)
{
    const uint8_t message[300] = {1, 1, 6};
    ASSERT_EQ(ipUdpSendDhcp(message, IP_ADDRESS_BROADCAST, ipIfIdEth(0), 0, CLIENT_PORT, SERVER_PORT, sizeof message,
                            1, 1, nullptr),
              1u);
    std::vector<frameT> sent;
    ASSERT_TRUE(ServeUntil([&] {
        for (frameT &f : Sent())
            sent.push_back(f);
        return !sent.empty();
    }));
    const frameT &frame = sent[0];
    ASSERT_GE(frame.size(), 14u + 28 + sizeof message);
    EXPECT_EQ(std::memcmp(frame.data(), BROADCAST_MAC, 6), 0);
    EXPECT_EQ(ipGet16(frame.data() + 12), 0x0800);
    EXPECT_EQ(ipGet32(frame.data() + 14 + 12), 0u) << "from 0.0.0.0";
    EXPECT_EQ(ipGet32(frame.data() + 14 + 16), IP_ADDRESS_BROADCAST);
    EXPECT_EQ(ipGet16(frame.data() + 14 + 20), CLIENT_PORT);
    EXPECT_EQ(ipGet16(frame.data() + 14 + 22), SERVER_PORT);

    FromServer(ethGetMacAddress(0), LEASED);
    ASSERT_TRUE(ServeUntil(DeliveredOne));
    EXPECT_EQ(delivered_f[0], LEASED);
    delivered_f.clear();
    FromServer(BROADCAST_MAC, IP_ADDRESS_BROADCAST);
    ASSERT_TRUE(ServeUntil(DeliveredOne));
    EXPECT_EQ(delivered_f[0], IP_ADDRESS_BROADCAST);
}

TEST_F(ipgDhcpEth, NameServersOfALeaseOnEth0ServeWhileItIsUp)
{
    ASSERT_EQ(ipIntDhcpAddressSet(ipIfIdEth(0), 0, LEASED, 0xFFFFFF00, SERVER), 1u);
    // A report whose index is not eth0's makes nothing.
    ipgDnsLearnedServersSet(DNS1, DNS2, ifIndex_ + 1, ipIfIdEth(0));
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig, nullptr);
    ipgDnsConfig_g.learned[ifIndex_ + 1] = ipgDnsLearnedT{};

    ipgDnsLearnedServersSet(DNS1, DNS2, ifIndex_, ipIfIdEth(0));
    const ipgDnsConfigT *config = ipgDnsConfig_g.defaultConfig;
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->dynamic, 1u);
    EXPECT_EQ(config->ifId, ipIfIdEth(0));
    EXPECT_EQ(config->ifIndex, ifIndex_);
    EXPECT_EQ(ipgDnsServerGet(), DNS1);
    EXPECT_EQ(Shown(ipgDnsPrimaryShow), "198.18.254.53 (eth0)\r\n");
    EXPECT_EQ(Shown(ipgDnsSecondaryShow), "198.18.254.54 (eth0)\r\n");
    const std::string table = Shown(ipgDnsConfigShow);
    EXPECT_NE(table.find("ANY*" + std::string(23, ' ') + "eth0/Up      198.18.254.53   198.18.254.54"),
              std::string::npos)
        << table;

    // eth0 down: configured, not available.
    ASSERT_EQ(EthModelLinkSet(controller_, false), ethModelStatusT::Ok);
    ASSERT_TRUE(ServeUntil([] {
        Ticks(0, 1);
        return ethInstanceGet(0)->ifRecord->ifOperStatus != IF_STATUS_UP;
    }));
    EXPECT_EQ(ipgDnsServerGet(), 1u);
    EXPECT_EQ(Shown(ipgDnsPrimaryShow), "(eth0)\r\n");
    LinkUp();
    EXPECT_EQ(ipgDnsServerGet(), DNS1);

    // The lease ends: the dynamic default goes.
    ipgDnsLearnedServersSet(0, 0, ifIndex_, ipIfIdEth(0));
    EXPECT_EQ(ipgDnsConfig_g.defaultConfig, nullptr);
    EXPECT_EQ(ipgDnsServerGet(), 0u);
}

}  // namespace
