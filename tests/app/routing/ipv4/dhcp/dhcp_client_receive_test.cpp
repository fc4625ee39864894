// The DHCP client's receive checks in order, the replies it ignores, NAKs,
// declined and refused offers, and values read only from inside the message.
#include <functional>

#include "dhcp_client_fixture.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "mono.h"

namespace {

class dhcpClientReceiveTest : public dhcpClientTest {};

struct checkCaseT {
    const char *name;
    std::function<void(dhcpRequestT &)> change;
    const char *line;  // "" dropped without a line after the received one
    bool counted;      // inDhcp counted
};

TEST_F(dhcpClientReceiveTest, ChecksInOrder)
{
    const checkCaseT cases[] = {
        {"length 7", [](dhcpRequestT &r) { r.udpLength = 7; }, "DHCP Client - rejected, bad packet length 7\r\n", false},
        {"length 1501", [](dhcpRequestT &r) { r.udpLength = 1501; },
         "DHCP Client - rejected, bad packet length 1501\r\n", false},
        {"length 8", [](dhcpRequestT &r) { r.udpLength = 8; }, "DHCP Client - rejected, bad message op 0\r\n", false},
        {"op 1", [](dhcpRequestT &r) { r.op = DHCP_OP_REQUEST; }, "DHCP Client - rejected, bad message op 1\r\n", false},
        {"no type", [](dhcpRequestT &r) { r.options.erase(r.options.begin()); }, "", false},
        {"cookie", [](dhcpRequestT &r) { r.cookie = 0x63825364; }, "DHCP - rejected, bad magic cookie\r\n", false},
        {"DISCOVER", [](dhcpRequestT &r) { r.options[0].value = {DHCP_DISCOVER}; },
         "DHCP Client - rejected, bad DHCP operation 1\r\n", true},
        {"type empty", [](dhcpRequestT &r) { r.options[0].value = {}; },
         "DHCP Client - rejected, bad DHCP operation 0\r\n", true},
        {"xid", [](dhcpRequestT &r) { r.xid ^= 1; }, "DHCP Client - xid field does not match ", true},
    };
    ASSERT_EQ(Start(), 1u);
    DebugOn();
    for (const checkCaseT &c : cases) {
        dhcpRequestT offer = Lease(DHCP_OFFER);
        c.change(offer);
        const uint32_t inDhcp = dhcp_g.inDhcp;
        Deliver(offer);
        const std::string text = DebugText();
        EXPECT_EQ(text.rfind("DHCP Client - received pkt ", 0), 0u) << c.name << "\n" << text;
        if (*c.line != '\0')
            EXPECT_NE(text.find(c.line), std::string::npos) << c.name << "\n" << text;
        else
            EXPECT_EQ(text.find("\r\n"), text.size() - 2) << c.name << "\n" << text;
        EXPECT_EQ(dhcp_g.inDhcp, inDhcp + (c.counted ? 1u : 0u)) << c.name;
        EXPECT_EQ(State(), DHCP_CLIENT_SELECTING) << c.name;
    }
    EXPECT_TRUE(ClientSent().size() == 1) << "only the DISCOVER at the start";

    ClientReceive(Lease(DHCP_OFFER), Index());
    EXPECT_NE(DebugText().find("DHCP Client - client structure not found\r\n"), std::string::npos)
        << "an offer on vlan10, where no client runs";
    Deliver(Lease(DHCP_OFFER));
    EXPECT_EQ(State(), DHCP_CLIENT_REQUESTING) << "the unchanged offer passes";
}

TEST_F(dhcpClientReceiveTest, NoClientCountsWithoutALine)
{
    DebugOn();
    const uint32_t inMessages = dhcp_g.inMessages;
    ClientReceive(Lease(DHCP_OFFER), ClientIndex());
    EXPECT_EQ(dhcp_g.inMessages, inMessages + 1);
    EXPECT_EQ(DebugText(), "");
}

TEST_F(dhcpClientReceiveTest, RepliesOutOfTurnAreIgnored)
{
    ASSERT_EQ(Start(), 1u);
    Deliver(Lease(DHCP_ACK));
    EXPECT_EQ(State(), DHCP_CLIENT_SELECTING) << "an ACK before any offer";
    dhcpRequestT noServer = Lease(DHCP_OFFER);
    noServer.options.erase(noServer.options.begin() + 1);  // option 54
    Deliver(noServer);
    EXPECT_EQ(State(), DHCP_CLIENT_SELECTING) << "an offer without a server identifier";
    Deliver(Lease(DHCP_OFFER));
    ASSERT_EQ(State(), DHCP_CLIENT_REQUESTING);
    ClientSent();
    dhcpRequestT second = Lease(DHCP_OFFER);
    second.yiaddr = ipgAddr(198, 18, 70, 120);
    Deliver(second);
    EXPECT_EQ(Client()->assignedAddress, OFFERED) << "a second offer while requesting";
    EXPECT_TRUE(ClientSent().empty());
}

TEST_F(dhcpClientReceiveTest, OfferWithoutLeaseIsDeclinedForGood)
{
    ASSERT_EQ(Start(), 1u);
    ClientSent();
    dhcpRequestT offer = Reply(DHCP_OFFER);
    offer.Address(DHCP_OPT_SUBNET_MASK, MASK24).Address(DHCP_OPT_ROUTER, SERVER);
    Deliver(offer);
    std::vector<dhcpSentT> sent = ClientSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Type(), DHCP_DECLINE);
    EXPECT_EQ(sent[0].Value32(DHCP_OPT_SERVER_ID), SERVER);
    EXPECT_FALSE(sent[0].Has(DHCP_OPT_PARAMETER_LIST));
    EXPECT_EQ(sent[0].source, 0u);
    EXPECT_EQ(State(), DHCP_CLIENT_REFUSED);
    EXPECT_EQ(Client()->assignedMask, IP_ADDRESS_NONE);
    EXPECT_EQ(Client()->assignedGateway, 0u);
    // Another offer for the same DISCOVER starts nothing again.
    Deliver(Lease(DHCP_OFFER));
    EXPECT_EQ(State(), DHCP_CLIENT_REFUSED);
    Deliver(Lease(DHCP_ACK));
    EXPECT_EQ(State(), DHCP_CLIENT_REFUSED);
    Deliver(Reply(DHCP_NAK));
    EXPECT_EQ(State(), DHCP_CLIENT_REFUSED) << "a NAK of the declining server";
    EXPECT_TRUE(Run(300).empty());
    EXPECT_EQ(dhcpLogInt_->address, 0u);
}

TEST_F(dhcpClientReceiveTest, OfferInAnotherInterfacesNetworkIsRefused)
{
    ASSERT_EQ(Start(), 1u);
    ClientSent();
    cmdDriverCollect();
    dhcpRequestT offer = Lease(DHCP_OFFER);
    offer.yiaddr = Host(100);  // vlan10's network 198.18.50.0/24
    Deliver(offer);
    const std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Remote request to set vlan70 network to 198.18.50.0 refused, network in use by "
                            "another interface");
    EXPECT_EQ(logs[0].module, DHCP_MODULE_ID);
    EXPECT_EQ(logs[0].type, 27u);
    EXPECT_EQ(logs[0].subtype, 3u);
    EXPECT_EQ(logs[0].source, "dhcpmain");
    EXPECT_EQ(State(), DHCP_CLIENT_SELECTING);
    EXPECT_TRUE(Run(200).empty()) << "no timer runs";
}

TEST_F(dhcpClientReceiveTest, NakFromTheServerRestartsTheExchange)
{
    struct {
        const char *name;
        uint32_t seconds;  // after binding, before the NAK; 0: NAK to the REQUEST
        uint32_t state;
    } const cases[] = {
        {"requesting", 0, DHCP_CLIENT_REQUESTING},
        {"bound", 10, DHCP_CLIENT_BOUND},
        {"renewing", 1800, DHCP_CLIENT_RENEWING},
        {"rebinding", 3150, DHCP_CLIENT_REBINDING},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.seconds == 0) {
            ASSERT_EQ(Start(), 1u);
            Deliver(Lease(DHCP_OFFER));
        } else {
            Bind();
            Run(c.seconds);
        }
        ASSERT_EQ(State(), c.state);
        ClientSent();
        const uint32_t xid = Xid();
        Deliver(Reply(DHCP_NAK, OTHER_SERVER));
        EXPECT_EQ(State(), c.state) << "a NAK from another server";
        Deliver(Reply(DHCP_NAK));
        EXPECT_EQ(State(), DHCP_CLIENT_SELECTING);
        EXPECT_EQ(Xid(), xid + 1);
        EXPECT_EQ(Client()->serverId, 0u);
        EXPECT_EQ(dhcpLogInt_->address, 0u);
        const std::vector<dhcpSentT> sent = ClientSent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Type(), DHCP_DISCOVER);
        EXPECT_EQ(sent[0].Word(DHCP_OFF_XID), xid + 1);
        EXPECT_EQ(Run(4).size(), 1u) << "retransmitted from 4 s again";
        ASSERT_EQ(Stop(), 1u);
    }
}

TEST_F(dhcpClientReceiveTest, ValuesAreReadOnlyFromInsideTheMessage)
{
    // Short name-server and router options give what they hold whole; a
    // long domain name is cut to 63 characters.
    ASSERT_EQ(Start(), 1u);
    dhcpRequestT offer = Reply(DHCP_OFFER);
    offer.Address(DHCP_OPT_LEASE_TIME, 3600).Option(DHCP_OPT_DNS, {198, 18, 70, 53, 198, 18});
    offer.Option(DHCP_OPT_ROUTER, {198, 18, 70});
    Deliver(offer);
    EXPECT_EQ(Client()->assignedDns1, DNS1);
    EXPECT_EQ(Client()->assignedDns2, 0u);
    EXPECT_EQ(Client()->assignedGateway, 0u);
    dhcpRequestT ack = Reply(DHCP_ACK);
    ack.Option(DHCP_OPT_DNS, {198, 18});
    ack.Option(DHCP_OPT_DOMAIN_NAME, std::vector<uint8_t>(100, 'd'));
    Deliver(ack);
    EXPECT_EQ(Client()->assignedDns1, DNS1) << "left as it was";
    EXPECT_EQ(std::string(Client()->assignedDomain), std::string(63, 'd'));
    ASSERT_EQ(Stop(), 1u);

    // A UDP length above what arrived: the lease option past the received
    // bytes is not read, so the offer is declined.
    ASSERT_EQ(Start(), 1u);
    dhcpRequestT truncated = Reply(DHCP_OFFER);
    truncated.messageLength = 0;
    truncated.end = false;
    truncated.Address(DHCP_OPT_LEASE_TIME, 3600);
    std::vector<uint8_t> message = truncated.Bytes();
    const uint32_t received = static_cast<uint32_t>(message.size()) - 4;  // the lease value cut off
    std::vector<uint8_t> datagram(28 + received);
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), 17, SERVER, IP_ADDRESS_BROADCAST, 0, 64);
    ipPut16(datagram.data() + 20, DHCP_SERVER_PORT);
    ipPut16(datagram.data() + 22, DHCP_CLIENT_PORT);
    ipPut16(datagram.data() + 24, 8 + static_cast<uint32_t>(message.size()));
    std::copy_n(message.begin(), received, datagram.begin() + 28);
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    ClientSent();
    dhcpClientReceive(packet->data, ClientIndex(), 0, packet);
    monoAppBufferChainFree(packet);
    EXPECT_EQ(State(), DHCP_CLIENT_REFUSED);
    EXPECT_EQ(Client()->leaseTime, 0u);
}

}  // namespace
