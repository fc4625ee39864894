// The DHCP client's start and stop, its identity and port 68, the messages
// it sends, and the exchange up to a bound lease applied to the interface.
#include "dhcp_client_fixture.h"
#include "dhcpcmd.h"
#include "ipgnamint.h"
#include "mib_ii.h"

namespace {

class dhcpClientExchangeTest : public dhcpClientTest {};

TEST_F(dhcpClientExchangeTest, DiscoverCarriesTheIdentityOfTheSetting)
{
    const dhcpMacT mac = VlanMac(CLIENT_VID);
    ASSERT_NE(mac, dhcpMacT{});
    const interfaceIdT ifId = ipIfIdVlan(CLIENT_VID);
    struct {
        uint8_t extended;
        std::vector<uint8_t> option61;
    } const cases[] = {
        {0, {1, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]}},
        {1, {0, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5], static_cast<uint8_t>(ifId >> 24),
             static_cast<uint8_t>(ifId >> 16), static_cast<uint8_t>(ifId >> 8), static_cast<uint8_t>(ifId)}},
    };
    for (const auto &c : cases) {
        dhcp_g.extendedClientId = c.extended;
        ASSERT_EQ(Start(), 1u);
        const std::vector<dhcpSentT> left = Sent();
        ASSERT_EQ(left.size(), 1u) << "at the link output";
        EXPECT_EQ(left[0].ipIntIndex, ClientIndex());
        const std::vector<dhcpSentT> sent = ClientSent();
        ASSERT_EQ(sent.size(), 1u) << int{c.extended};
        const dhcpSentT &discover = sent[0];
        EXPECT_EQ(discover.Type(), DHCP_DISCOVER);
        EXPECT_EQ(discover.Value(DHCP_OPT_CLIENT_ID), c.option61) << int{c.extended};
        EXPECT_EQ(discover.Op(), DHCP_OP_REQUEST);
        EXPECT_EQ(discover.Chaddr(), mac);
        EXPECT_EQ(discover.message[DHCP_OFF_HLEN], 6);
        EXPECT_EQ(discover.Word(DHCP_OFF_XID), Xid());
        EXPECT_LE(Xid(), 0x8FFFFFFFu);
        EXPECT_EQ(discover.Ciaddr(), 0u);
        EXPECT_EQ(discover.source, 0u);
        EXPECT_EQ(discover.destination, IP_ADDRESS_BROADCAST);
        EXPECT_EQ(discover.message.size(), DHCP_REPLY_DHCP_MIN);
        EXPECT_EQ(discover.Codes(), (std::vector<uint8_t>{DHCP_OPT_MESSAGE_TYPE, DHCP_OPT_CLIENT_ID,
                                                          DHCP_OPT_PARAMETER_LIST, DHCP_OPT_END}));
        EXPECT_EQ(discover.Value(DHCP_OPT_PARAMETER_LIST), (std::vector<uint8_t>{1, 3, 6, 15}));
        EXPECT_EQ(State(), DHCP_CLIENT_SELECTING);
        ASSERT_EQ(Stop(), 1u);
    }
}

TEST_F(dhcpClientExchangeTest, DiscoverNamesTheSystem)
{
    sysGroupTextSet(&sysGroup_g.sysName, "edge-7", 6);
    ASSERT_EQ(Start(), 1u);
    const std::vector<dhcpSentT> sent = ClientSent();
    sysGroupTextSet(&sysGroup_g.sysName, "", 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Value(12), (std::vector<uint8_t>{'e', 'd', 'g', 'e', '-', '7'}));
}

TEST_F(dhcpClientExchangeTest, StartRefusalsAndPort68)
{
    EXPECT_EQ(dhcpClientStart(ClientIndex(), 3, 0), 0u) << "no logical interface 3";
    // vlan10's IP interface has no VLAN of the interface table under it.
    ipLogIntT *bare = VlanLogInt(90, 0, 0, 0);
    EXPECT_EQ(dhcpClientStart(bare->ipInt->index, 0, 0), 0u) << "no interface-table record";
    EXPECT_EQ(ipUdpPortFind(DHCP_CLIENT_PORT), nullptr);
    EXPECT_EQ(dhcpClientStop(ClientIndex(), 0, 0), 0u) << "none runs";

    ASSERT_EQ(Start(), 1u);
    EXPECT_EQ(Start(), 0u) << "a second client on the interface";
    EXPECT_EQ(dhcpClientStart(ClientIndex(), 0, 4), 0u) << "the port is 0 on a VLAN";
    const ipLogIntT *second = DhcpVlan(71);
    ASSERT_EQ(dhcpClientStart(second->ipInt->index, 0, 0), 1u);
    EXPECT_EQ(dhcp_g.clientCount, 2u);
    EXPECT_NE(ipUdpPortFind(DHCP_CLIENT_PORT), nullptr);
    ASSERT_EQ(Stop(), 1u);
    EXPECT_NE(ipUdpPortFind(DHCP_CLIENT_PORT), nullptr) << "one client left";
    ASSERT_EQ(dhcpClientStop(second->ipInt->index, 0, 0), 1u);
    EXPECT_EQ(ipUdpPortFind(DHCP_CLIENT_PORT), nullptr) << "the last client stopped";
    EXPECT_EQ(dhcp_g.clientCount, 0u);
    ASSERT_EQ(Start(), 1u);
    EXPECT_NE(ipUdpPortFind(DHCP_CLIENT_PORT), nullptr) << "opened again";
}

TEST_F(dhcpClientExchangeTest, OfferRequestAckAppliesTheLease)
{
    ASSERT_EQ(Start(), 1u);
    const uint32_t xid = Xid();
    ClientSent();
    Deliver(Lease(DHCP_OFFER));
    std::vector<dhcpSentT> sent = ClientSent();
    ASSERT_EQ(sent.size(), 1u);
    const dhcpSentT &request = sent[0];
    EXPECT_EQ(request.Type(), DHCP_REQUEST);
    EXPECT_EQ(request.Word(DHCP_OFF_XID), xid);
    EXPECT_EQ(request.Value32(DHCP_OPT_SERVER_ID), SERVER);
    EXPECT_EQ(request.Value32(DHCP_OPT_REQUESTED_ADDRESS), OFFERED);
    EXPECT_EQ(request.Ciaddr(), 0u);
    EXPECT_EQ(request.source, 0u);
    EXPECT_EQ(request.destination, IP_ADDRESS_BROADCAST);
    EXPECT_EQ(State(), DHCP_CLIENT_REQUESTING);
    EXPECT_EQ(dhcpLogInt_->address, 0u) << "nothing applied before the ACK";

    dhcpRequestT ack = Lease(DHCP_ACK);
    ack.Option(DHCP_OPT_DOMAIN_NAME, {'l', 'a', 'b'});
    Deliver(ack);
    EXPECT_EQ(State(), DHCP_CLIENT_BOUND);
    EXPECT_TRUE(ClientSent().empty());
    EXPECT_EQ(dhcpLogInt_->address, OFFERED);
    EXPECT_EQ(dhcpLogInt_->mask, MASK24);
    const dhcpClientT *client = Client();
    EXPECT_EQ(client->assignedGateway, SERVER);
    EXPECT_EQ(client->assignedDns1, DNS1);
    EXPECT_EQ(client->assignedDns2, DNS2);
    EXPECT_STREQ(client->assignedDomain, "lab");
    EXPECT_EQ(dhcp_g.outDhcp, 2u);
    EXPECT_EQ(dhcp_g.inDhcp, 2u);
}

TEST_F(dhcpClientExchangeTest, AckWithoutMaskGivesTheClassMask)
{
    dhcpRequestT ack = Reply(DHCP_ACK);
    ack.Address(DHCP_OPT_LEASE_TIME, 3600);
    Bind(Lease(DHCP_OFFER), ack);  // the offer's mask is kept: values absent stay
    EXPECT_EQ(dhcpLogInt_->mask, MASK24);
    ASSERT_EQ(Stop(), 1u);

    dhcpRequestT offer = Reply(DHCP_OFFER);
    offer.Address(DHCP_OPT_LEASE_TIME, 3600);
    Bind(offer, ack);
    EXPECT_EQ(dhcpLogInt_->mask, 0xFFFFFF00u) << "198.18.70.100 is a class C address";
    EXPECT_EQ(Client()->assignedMask, 0xFFFFFF00u);
}

TEST_F(dhcpClientExchangeTest, NameServersFollowTheLease)
{
    uint32_t ifIndex = 0;
    ASSERT_EQ(ipIfIdToIfIndex(ipIfIdVlan(CLIENT_VID), &ifIndex), 0u);
    Bind();
    EXPECT_EQ(ipgDnsConfig_g.learned[ifIndex].primary, DNS1);
    EXPECT_EQ(ipgDnsConfig_g.learned[ifIndex].secondary, DNS2);
    ASSERT_EQ(Stop(), 1u);
    EXPECT_EQ(ipgDnsConfig_g.learned[ifIndex].primary, 0u);
    EXPECT_EQ(ipgDnsConfig_g.learned[ifIndex].secondary, 0u);
}

// An ACK whose address the interface refuses: the client is bound without
// an address on the interface and without giving its name servers, and the
// lease runs on to its renewal.
TEST_F(dhcpClientExchangeTest, AnAddressTheInterfaceRefusesIsNotApplied)
{
    uint32_t ifIndex = 0;
    ASSERT_EQ(ipIfIdToIfIndex(ipIfIdVlan(CLIENT_VID), &ifIndex), 0u);
    struct {
        const char *name;
        uint32_t address;
        uint32_t ipEnabled;
    } const cases[] = {
        {"an address in vlan10's network", Host(100), 1},
        {"IP disabled", OFFERED, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dhcpRequestT ack = Lease(DHCP_ACK);
        ack.yiaddr = c.address;
        ipEnabledSet(c.ipEnabled);
        Bind(Lease(DHCP_OFFER), ack);
        ipEnabledSet(1);
        ClientSent();
        EXPECT_EQ(dhcpLogInt_->address, 0u);
        EXPECT_EQ(dhcpLogInt_->remoteAssigned, 0u);
        EXPECT_EQ(ipgDnsConfig_g.learned[ifIndex].primary, 0u);
        EXPECT_EQ(Client()->assignedDns1, DNS1) << "the record keeps what the ACK gave";
        const std::vector<timedSendT> sends = Run(1800);
        ASSERT_EQ(sends.size(), 1u);
        EXPECT_EQ(sends[0].second, 1800u);
        EXPECT_EQ(sends[0].type, DHCP_REQUEST);
        EXPECT_EQ(State(), DHCP_CLIENT_RENEWING);
        ASSERT_EQ(Stop(), 1u);
    }
}

TEST_F(dhcpClientExchangeTest, ShowDhcpListsTheClients)
{
    dhcpCmdShow(16);
    EXPECT_EQ(cmdDriverCollect().text(16).find("DHCP Client"), std::string::npos) << "no clients, no block";
    Bind();
    ASSERT_EQ(dhcpClientStart(DhcpVlan(71)->ipInt->index, 0, 0), 1u);
    dhcpCmdShow(16);
    const std::string text = cmdDriverCollect().text(16);
    const dhcpMacT mac = VlanMac(CLIENT_VID);
    char identifier[32];
    std::snprintf(identifier, sizeof identifier, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    const std::string expected = std::string("\r\n\r\nDHCP Client\r\n\r\n") +
                                 "  Interface .............. vlan70\r\n"
                                 "  Client Identifier ...... " + identifier + "\r\n"
                                 "  State .................. bound\r\n"
                                 "  Server ................. 198.18.70.1\r\n"
                                 "  Assigned Domain ........ \r\n"
                                 "  Assigned IP ............ 198.18.70.100\r\n"
                                 "  Assigned Mask .......... 255.255.255.0\r\n"
                                 "  Assigned Gateway ....... 198.18.70.1\r\n"
                                 "  Assigned DNS ........... 198.18.70.53 198.18.70.54\r\n"
                                 "  Assigned Lease ......... 3600\r\n"
                                 "\r\n"
                                 "  Interface .............. vlan71\r\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_NE(text.find("vlan71\r\n  Client Identifier ...... "), std::string::npos);
    EXPECT_NE(text.find("  State .................. selecting\r\n  Server ................. 0.0.0.0\r\n"),
              std::string::npos)
        << text;
}

}  // namespace
