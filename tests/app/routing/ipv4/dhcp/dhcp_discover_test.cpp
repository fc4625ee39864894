// DISCOVER: which address a client is offered, and when it is probed first.
#include "dhcp_fixture.h"

namespace {

class dhcpDiscoverTest : public dhcpTest {
protected:
    // The OFFERs sent since the last take.
    static std::vector<dhcpSentT> Offers()
    {
        std::vector<dhcpSentT> offers;
        for (dhcpSentT &sent : Sent()) {
            if (sent.Type() == DHCP_OFFER)
                offers.push_back(std::move(sent));
        }
        return offers;
    }
};

TEST_F(dhcpDiscoverTest, NewClientIsOfferedAFreeAddressAfterTheProbe)
{
    Lan();
    Receive(Message(DHCP_DISCOVER, MAC_A));
    const dhcpEntryT *entry = dhcpEntryFindByAddress(Host(100));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, DHCP_STATE_OFFERED);
    EXPECT_NE(entry->probe, nullptr);
    EXPECT_TRUE(Offers().empty());  // not before the probe ends
    EXPECT_EQ(EchoRequests(Host(100)), 1u);
    Seconds(PROBE_SECONDS + 1);
    const std::vector<dhcpSentT> offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].Yiaddr(), Host(100));
    EXPECT_EQ(offers[0].Value32(DHCP_OPT_LEASE_TIME), 3600u);
    EXPECT_EQ(entry->range->inDiscover, 1u);
}

TEST_F(dhcpDiscoverTest, SecondDiscoverWhileProbingIsNotActedOn)
{
    Lan();
    DebugOn();
    Receive(Message(DHCP_DISCOVER, MAC_A));
    Receive(Message(DHCP_DISCOVER, MAC_A));
    EXPECT_NE(DebugText().find("DHCP DISCOVER - no action, as request active 198.18.50.100\r\n"), std::string::npos);
    Seconds(PROBE_SECONDS + 1);
    EXPECT_EQ(Offers().size(), 1u);
    EXPECT_EQ(EchoRequests(Host(101)), 0u);  // no second address was taken
}

TEST_F(dhcpDiscoverTest, BoundClientOnItsInterfaceIsReofferedWithoutProbe)
{
    Lan();
    ASSERT_EQ(Lease(MAC_A), Host(100));
    const uint32_t echoes = EchoRequests(Host(100));
    DebugOn();
    Receive(Message(DHCP_DISCOVER, MAC_A));
    const std::vector<dhcpSentT> offers = Offers();  // at once
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].Yiaddr(), Host(100));
    EXPECT_EQ(EchoRequests(Host(100)), echoes);
    EXPECT_NE(DebugText().find("DHCP DISCOVER - reoffering lease 198.18.50.100\r\n"), std::string::npos);
    EXPECT_EQ(dhcpEntryFindByAddress(Host(100))->state, DHCP_STATE_OFFERED);
}

TEST_F(dhcpDiscoverTest, BoundClientOnAnotherInterfaceLosesItsBindingAndGetsAnAddressThere)
{
    Lan();
    const ipLogIntT *vlan20 = OtherVlan(20);
    dhcpRangeT *far = Range("far", "base", ipgAddr(198, 18, 20, 100), 4, DHCP_PROBE_ICMP);
    ASSERT_NE(far, nullptr);
    FreeAll(far);
    ASSERT_EQ(Lease(MAC_A), Host(100));
    DebugOn();
    Receive(Message(DHCP_DISCOVER, MAC_A), 5, vlan20->ipInt->index);
    EXPECT_NE(DebugText().find("DHCP DISCOVER - removing entry 198.18.50.100 (wrong interface)\r\n"),
              std::string::npos);
    const dhcpEntryT *old = dhcpEntryFindByAddress(Host(100));
    EXPECT_EQ(old->state, DHCP_STATE_FREE);
    EXPECT_EQ(old->clientIdLength, 0u);
    Seconds(PROBE_SECONDS + 1);
    const std::vector<dhcpSentT> offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].Yiaddr(), ipgAddr(198, 18, 20, 100));
    EXPECT_EQ(offers[0].ipIntIndex, vlan20->ipInt->index);
}

TEST_F(dhcpDiscoverTest, RequestedAddressIsOfferedWhenFreeAndAnotherWhenInUse)
{
    Lan();
    dhcpRequestT asking = Message(DHCP_DISCOVER, MAC_A);
    asking.Address(DHCP_OPT_REQUESTED_ADDRESS, Host(104));
    Receive(asking);
    Seconds(PROBE_SECONDS + 1);
    std::vector<dhcpSentT> offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].Yiaddr(), Host(104));
    Receive(Selecting(MAC_A, Host(104)));
    Sent();

    // 104 is in use now: B asking for it gets the best free address.
    dhcpRequestT other = Message(DHCP_DISCOVER, MAC_B);
    other.Address(DHCP_OPT_REQUESTED_ADDRESS, Host(104));
    DebugOn();
    Receive(other);
    EXPECT_NE(DebugText().find("DHCP DISCOVER - requested entry 198.18.50.104 unavailable\r\n"), std::string::npos);
    Seconds(PROBE_SECONDS + 1);
    offers = Offers();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].Yiaddr(), Host(100));
}

TEST_F(dhcpDiscoverTest, RequestedLeaseIsKeptWithinThePolicy)
{
    struct {
        std::vector<uint8_t> option;  // option 51's value; empty: none
        uint32_t offered;
    } const cases[] = {
        {{}, 3600},
        {{0, 0, 0x02, 0x58}, 600},
        {{0, 0, 0x1C, 0x20}, 3600},  // 7200: the policy's
        {{0, 0, 0, 1}, 2},
        {{0, 0, 0, 0}, 3600},        // 0 asks for nothing
    };
    Lan();
    uint8_t client = 0x20;
    for (const auto &c : cases) {
        dhcpMacT mac = MAC_A;
        mac[5] = client++;
        dhcpRequestT discover = Message(DHCP_DISCOVER, mac);
        if (!c.option.empty())
            discover.Option(DHCP_OPT_LEASE_TIME, c.option);
        Receive(discover);
        Seconds(PROBE_SECONDS + 1);
        const std::vector<dhcpSentT> offers = Offers();
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0].Value32(DHCP_OPT_LEASE_TIME), c.offered) << static_cast<int>(mac[5]);
    }
}

TEST_F(dhcpDiscoverTest, NoFreeAddressIsNotAnswered)
{
    Policy("base", 3600);
    dhcpRangeT *range = Range("tiny", "base", Host(100), 1, DHCP_PROBE_ICMP);
    ASSERT_NE(range, nullptr);
    FreeAll(range);
    Enable();
    ASSERT_EQ(Lease(MAC_A), Host(100));
    DebugOn();
    Receive(Message(DHCP_DISCOVER, MAC_B));
    EXPECT_NE(DebugText().find("DHCP DISCOVER - No suitable entry found (gateway 0.0.0.0 interface vlan10)\r\n"),
              std::string::npos);
    // The trap names the relay (none) and the arrival interface's address.
    EXPECT_EQ(dhcp_g.trapRelayAddress, 0u);
    EXPECT_EQ(dhcp_g.trapInterfaceAddress, OWN);
    // Through a relay no range serves: the relay's address.
    dhcpRequestT relayed = Message(DHCP_DISCOVER, MAC_B);
    relayed.giaddr = Host(254);
    Receive(relayed);
    EXPECT_EQ(dhcp_g.trapRelayAddress, Host(254));
    Seconds(PROBE_SECONDS + 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(dhcpDiscoverTest, UnusableClientIdentityIsRejected)
{
    Lan();
    DebugOn();
    dhcpRequestT request = Message(DHCP_DISCOVER);
    request.hlen = 17;
    Receive(request);
    EXPECT_NE(DebugText().find("DHCP DISCOVER - rejected, unable to get clientID\r\n"), std::string::npos);
    EXPECT_EQ(dhcpEntryFindByAddress(Host(100))->state, DHCP_STATE_FREE);
}

}  // namespace
