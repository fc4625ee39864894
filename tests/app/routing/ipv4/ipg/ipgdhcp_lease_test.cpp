// The lease hand-over of a logical interface whose address DHCP gives:
// while it waits it sends from 0.0.0.0 out of itself and takes a server's
// broadcasts and unicasts to its client port; with the learnt address it is
// a numbered interface (interface route, default route through the
// gateway, ARP and ping answered); the reset makes it wait again. Refused
// hand-overs change nothing and say why in the log.
#include <algorithm>
#include <string>

#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "dhcpint.h"
#include "ipgdhcp_fixture.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "ipgutl.h"

namespace {

constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t L2_UNICAST = IP_L2_UNICAST;
constexpr uint32_t L2_BROADCAST = IP_L2_BROADCAST;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ipgDhcpLeaseTest : public ipgDhcpTest {
protected:
    void SetUp() override
    {
        ipgDhcpTest::SetUp();
        Run("add ip int=vlan70 ip=dhcp");
        ASSERT_NE(Vlan70(), nullptr);
        // The VLAN's link comes up (it has no ports in this process).
        ipIntVlanLinkChange(Index70(), 1);
        Taken();
        LogTexts();
    }
    static const ipRouteT *DefaultVia(uint32_t gateway)
    {
        return ipRouteFind(0, 0, gateway, 0, 0, IP_PROTO_STATIC, IP_TOS_ANY);
    }
    static const ipRouteT *InterfaceRoute()
    {
        return ipRouteFind(NET70, MASK24, 0, Index70(), 0, IP_PROTO_INTERFACE, IP_TOS_ANY);
    }
};

TEST_F(ipgDhcpLeaseTest, ALearntAddressMakesTheInterfaceNumberedAndTheResetMakesItWaitAgain)
{
    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    const ipLogIntT *logInt = Vlan70();
    EXPECT_EQ(logInt->address, LEASED);
    EXPECT_EQ(logInt->mask, MASK24);
    EXPECT_EQ(logInt->dhcp, 1u);
    EXPECT_TRUE(has(LogTexts(), "Remote request to set vlan70 IP to 198.18.70.120 accepted\n"));
    ASSERT_NE(InterfaceRoute(), nullptr);
    const ipRouteT *viaGateway = DefaultVia(SERVER);
    ASSERT_NE(viaGateway, nullptr);
    EXPECT_EQ(viaGateway->ipIntIndex, Index70());
    EXPECT_EQ(ipRouteLookup(ipgAddr(198, 19, 1, 1), IP_TOS_ANY, 0), viaGateway);
    EXPECT_TRUE(ClientRuns());

    // A host of the subnet is answered: ARP for the address, then ping.
    const uint32_t replies = ipArpCounters_g.arpTxRespPkts;
    ArpRequest(Index70(), HOST70, MAC_HOST, LEASED);
    EXPECT_EQ(ipArpCounters_g.arpTxRespPkts, replies + 1);
    ASSERT_NE(ipArpFind(HOST70, nullptr), nullptr) << "the asking host is learnt";
    Arrive(Index70(), HOST70, LEASED, 0, L2_UNICAST, 1);
    const std::vector<ipgDhcpSentT> sent = Taken();
    const bool answered = std::any_of(sent.begin(), sent.end(), [](const ipgDhcpSentT &s) {
        return s.Protocol() == 1 && s.SourcePort() == 0 && s.Source() == LEASED && s.Destination() == HOST70 &&
               s.ipIntIndex == Index70();
    });
    EXPECT_TRUE(answered) << sent.size() << " sent";
    EXPECT_EQ(ipAddressIsOwn(LEASED), 1u);

    ASSERT_EQ(ipIntDhcpAddressReset(IF70, 0, SERVER), 1u);
    EXPECT_EQ(logInt->address, 0u);
    EXPECT_EQ(logInt->remoteAssigned, 0u);
    EXPECT_EQ(logInt->dhcp, 1u);
    EXPECT_TRUE(has(LogTexts(), "Local request to reset vlan70 IP accepted"));
    EXPECT_EQ(InterfaceRoute(), nullptr);
    EXPECT_EQ(DefaultVia(SERVER), nullptr);
    EXPECT_EQ(ipAddressIsOwn(LEASED), 0u);
    EXPECT_TRUE(ClientRuns());
    // Waiting again: a server's unicast to the next offer reaches the client.
    const uint32_t before = dhcp_g.inMessages;
    Arrive(Index70(), SERVER, LEASED, DHCP_CLIENT_PORT, L2_UNICAST);
    EXPECT_EQ(dhcp_g.inMessages, before + 1);
}

TEST_F(ipgDhcpLeaseTest, HandOversThatCannotApplyAreRefusedAndChangeNothing)
{
    VlanNetwork(VID70 + 1, ipgAddr(198, 18, 71, 1), MASK24);
    const struct {
        const char *what;
        interfaceIdT ifId;
        uint32_t number;
        uint32_t address;
        uint32_t mask;
        const char *logged;
    } cases[] = {
        {"no such logical interface", IF70, 3, LEASED, MASK24, "Illegal interface"},
        {"an interface of fixed address", ipIfIdVlan(VID), 0, Host(9), MASK24, "Illegal interface"},
        {"address 0", IF70, 0, 0, MASK24, "Illegal interface"},
        {"the subnet's network", IF70, 0, NET70, MASK24, "Illegal interface"},
        {"the subnet's broadcast", IF70, 0, ipgAddr(198, 18, 70, 255), MASK24, "Illegal interface"},
        {"a mask with a hole", IF70, 0, LEASED, 0xFF00FF00, "Illegal interface"},
        {"another interface's address", IF70, 0, OWN, 0xFFFFFFFF,
         "Remote request to set vlan70 IP to 198.18.50.1 refused, duplicate address"},
        {"another interface's network", IF70, 0, ipgAddr(198, 18, 71, 9), MASK24,
         "Remote request to set vlan70 network to 198.18.71.0 refused, network in use by another interface"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ipIntDhcpAddressSet(c.ifId, c.number, c.address, c.mask, SERVER), 0u);
        EXPECT_TRUE(has(LogTexts(), c.logged));
        EXPECT_EQ(Vlan70()->address, 0u);
        EXPECT_EQ(DefaultVia(SERVER), nullptr);
    }
    EXPECT_EQ(vlan10_->address, OWN);
    // Nothing learnt: nothing to reset.
    EXPECT_EQ(ipIntDhcpAddressReset(IF70, 0, SERVER), 0u);
    EXPECT_TRUE(has(LogTexts(), "is not renumbered, cannot reset IP address"));
    EXPECT_EQ(ipIntDhcpAddressReset(ipIfIdVlan(VID), 0, 0), 0u);
    EXPECT_EQ(vlan10_->address, OWN);

    // A second address while one is learnt is refused; IP disabled refuses
    // a new address, but a lease's end still takes the old one off.
    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    EXPECT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED + 1, MASK24, SERVER), 0u);
    EXPECT_TRUE(has(LogTexts(), "Interface vlan70 nonexistant/numbered (" + std::to_string(Index70()) +
                                    "/198.18.70.120), cannot set IP 198.18.70.121\n"));
    EXPECT_EQ(Vlan70()->address, LEASED);
    ipEnabledSet(0);
    EXPECT_EQ(ipIntDhcpAddressReset(IF70, 0, SERVER), 1u);
    EXPECT_EQ(Vlan70()->address, 0u);
    EXPECT_EQ(Vlan70()->remoteAssigned, 0u);
    EXPECT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 0u);
    EXPECT_EQ(Vlan70()->address, 0u);
    ipEnabledSet(1);
}

TEST_F(ipgDhcpLeaseTest, AnOperatorsDefaultRouteThroughTheGatewayOutlivesTheLease)
{
    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    ASSERT_NE(Route(0, 0, SERVER, vlan10_, IP_PROTO_STATIC), nullptr);
    ASSERT_EQ(ipIntDhcpAddressReset(IF70, 0, SERVER), 1u);
    const ipRouteT *kept = DefaultVia(SERVER);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->ipIntIndex, Index());
    EXPECT_EQ(ipRouteCollect(0, 0, IP_PROTO_STATIC)->count, 1u);
}

TEST_F(ipgDhcpLeaseTest, AWaitingInterfaceSendsFromZeroOutOfItselfWhateverTheLocalAddress)
{
    const uint8_t data[300] = {1, 1, 6};
    ipLocalLogIntGet()->address = OWN;  // the router-local source rule of other senders
    uint32_t used = 1;
    ASSERT_EQ(ipUdpSendDhcp(data, IP_ADDRESS_BROADCAST, IF70, 0, DHCP_CLIENT_PORT, DHCP_SERVER_PORT, sizeof data, 1,
                            1, &used),
              1u);
    EXPECT_EQ(used, 0u);
    std::vector<ipgDhcpSentT> sent = Taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ipIntIndex, Index70());
    EXPECT_EQ(sent[0].Source(), 0u);
    EXPECT_EQ(sent[0].Destination(), IP_ADDRESS_BROADCAST);
    EXPECT_EQ(sent[0].SourcePort(), DHCP_CLIENT_PORT);
    EXPECT_EQ(sent[0].DestinationPort(), DHCP_SERVER_PORT);
    ASSERT_EQ(sent[0].ip.size(), 28 + sizeof data);
    EXPECT_EQ(ipUdpChecksum(sent[0].ip.data(), 8 + sizeof data), 0u) << "the checksum holds";

    // With its lease it sends from the learnt address, a unicast to the server too.
    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    ipArpAdd(MAC_HOST.data(), SERVER, Index70(), 0, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_STATIC, 1, 0);
    Taken();
    ASSERT_EQ(ipUdpSendDhcp(data, SERVER, IF70, 0, DHCP_CLIENT_PORT, DHCP_SERVER_PORT, sizeof data, 1, 0, &used), 1u);
    EXPECT_EQ(used, LEASED);
    sent = Taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Source(), LEASED);
    EXPECT_EQ(sent[0].Destination(), SERVER);
    EXPECT_EQ(sent[0].ipIntIndex, Index70());

    // No such logical interface, or data too long: nothing is sent.
    EXPECT_EQ(ipUdpSendDhcp(data, IP_ADDRESS_BROADCAST, IF70, 5, 68, 67, sizeof data, 1, 1, nullptr), 0u);
    EXPECT_EQ(ipUdpSendDhcp(data, IP_ADDRESS_BROADCAST, ipIfIdVlan(99), 0, 68, 67, sizeof data, 1, 1, nullptr), 0u);
    EXPECT_EQ(ipUdpSendDhcp(data, IP_ADDRESS_BROADCAST, IF70, 0, 68, 67, IP_UDP_SEND_MAX + 1, 1, 1, nullptr), 0u);
    EXPECT_TRUE(Taken().empty());
    ipLocalLogIntGet()->address = 0;
}

// Servers answer a client without an address by broadcast, or by unicast
// to the address they offer at the client's MAC (the broadcast flag clear).
class ipgDhcpWaitTest : public ipgDhcpTest {
protected:
    void SetUp() override
    {
        ipgDhcpTest::SetUp();
        ipLogIntT *logInt = ipgLogIntMake(IF70, 0, 0, 0);
        logInt->dhcp = 1;
        ipAddressCacheFlush();
        ClientPortOpen();
    }
};

TEST_F(ipgDhcpWaitTest, DatagramsToTheClientPortReachItWhileTheInterfaceWaits)
{
    const uint32_t index70 = Index70();
    const struct {
        const char *what;
        uint32_t index;
        uint32_t destination;
        uint16_t port;
        uint32_t l2;
        bool delivered;
        const uint8_t *chaddr = nullptr;
    } cases[] = {
        {"a broadcast", index70, IP_ADDRESS_BROADCAST, DHCP_CLIENT_PORT, L2_BROADCAST, true},
        {"a unicast to the offered address", index70, LEASED, DHCP_CLIENT_PORT, L2_UNICAST, true},
        {"a unicast to another port", index70, LEASED, DHCP_SERVER_PORT, L2_UNICAST, false},
        {"a unicast arriving on another interface", Index(), LEASED, DHCP_CLIENT_PORT, L2_UNICAST, false},
        {"a unicast to another host's address", index70, LEASED, DHCP_CLIENT_PORT, L2_UNICAST, false,
         MAC_HOST.data()},
        // An offer in a network another interface holds still reaches the
        // client, which refuses it itself.
        {"a unicast into vlan10's network", index70, ipgAddr(198, 18, 50, 9), DHCP_CLIENT_PORT, L2_UNICAST, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Arrive(c.index, SERVER, c.destination, c.port, c.l2, 17, 1, c.chaddr);
        const std::vector<ipgDhcpDeliveredT> delivered = Delivered();
        ASSERT_EQ(delivered.size(), c.delivered ? 1u : 0u);
        if (c.delivered) {
            EXPECT_EQ(delivered[0].ipIntIndex, index70);
            EXPECT_EQ(delivered[0].logIntNumber, 0u);
            EXPECT_EQ(delivered[0].destination, c.destination);
        }
    }
    // Unicasts that are not for the client are forwarded as before, from
    // the logical interface they arrived on.
    ipLogIntT *numbered = ipgLogIntMake(IF70, 1, ipgAddr(198, 18, 80, 1), MASK24);
    ipAddressCacheFlush();
    ipArpAdd(MAC_HOST.data(), ipgAddr(198, 18, 50, 9), Index(), 0, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_STATIC, 1, 0);
    Taken();
    const uint32_t waitingIn = Vlan70()->counters[IP_CNT_IN_PKTS];
    Arrive(index70, ipgAddr(198, 18, 80, 7), ipgAddr(198, 18, 50, 9), DHCP_CLIENT_PORT, L2_UNICAST, 17, 1,
           MAC_HOST.data());
    const std::vector<ipgDhcpSentT> sent = Taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ipIntIndex, Index());
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(numbered->counters[IP_CNT_IN_PKTS], 1u);
    EXPECT_EQ(Vlan70()->counters[IP_CNT_IN_PKTS], waitingIn);

    // Numbered, the interface takes only its own address.
    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    Arrive(index70, SERVER, LEASED + 1, DHCP_CLIENT_PORT, L2_UNICAST);
    EXPECT_TRUE(Delivered().empty());
    Arrive(index70, SERVER, LEASED, DHCP_CLIENT_PORT, L2_UNICAST);
    EXPECT_EQ(Delivered().size(), 1u);
}

// A broadcast to the client port with the interface's own chaddr is for its
// DHCP logical interface, waiting or bound (a NAK comes by broadcast too),
// whichever logical interface the source's subnet names; another host's
// stays with that one.
TEST_F(ipgDhcpWaitTest, ABroadcastToTheClientReachesTheDhcpLogicalInterface)
{
    const uint32_t inSecond = ipgAddr(198, 18, 80, 7);
    ipgLogIntMake(IF70, 1, ipgAddr(198, 18, 80, 1), MASK24);
    ipAddressCacheFlush();
    const struct {
        const char *what;
        bool bound;
        const uint8_t *chaddr;
        uint32_t logIntNumber;
    } cases[] = {
        {"waiting", false, nullptr, 0},
        {"another host's chaddr", false, MAC_HOST.data(), 1},
        {"bound", true, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bound)
            ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
        Arrive(Index70(), inSecond, IP_ADDRESS_BROADCAST, DHCP_CLIENT_PORT, L2_BROADCAST, 17, 1, c.chaddr);
        const std::vector<ipgDhcpDeliveredT> delivered = Delivered();
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0].logIntNumber, c.logIntNumber);
    }
}

TEST_F(ipgDhcpTest, ABroadcastToTheClientOfASecondLogicalInterfaceReachesIt)
{
    ipgLogIntMake(IF70, 0, ipgAddr(198, 18, 80, 1), MASK24);
    ipgLogIntMake(IF70, 1, 0, 0)->dhcp = 1;
    ipAddressCacheFlush();
    ClientPortOpen();
    Arrive(Index70(), SERVER, IP_ADDRESS_BROADCAST, DHCP_CLIENT_PORT, L2_BROADCAST);
    const std::vector<ipgDhcpDeliveredT> delivered = Delivered();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].logIntNumber, 1u);
}

}  // namespace
