// The server's start and stop and the checks every received message passes.
#include <functional>

#include "bootp.h"
#include "bootpint.h"
#include "dhcp_fixture.h"
#include "ip.h"
#include "ipghelpint.h"

namespace {

class dhcpReceiveTest : public dhcpTest {};

constexpr const char *ACCEPTED = "DHCP DISCOVER received for client";

struct receiveCaseT {
    const char *name;
    std::function<void(dhcpRequestT &)> change;
    const char *line;  // the debug line that must follow; ACCEPTED: the DISCOVER handler ran
};

TEST_F(dhcpReceiveTest, ChecksInOrder)
{
    const receiveCaseT cases[] = {
        {"length 250", [](dhcpRequestT &r) { r.udpLength = 250; }, "DHCP - rejected, bad packet length 250\r\n"},
        {"length 1501", [](dhcpRequestT &r) { r.udpLength = 1501; }, "DHCP - rejected, bad packet length 1501\r\n"},
        {"length 251", [](dhcpRequestT &r) { r.udpLength = 251; }, ACCEPTED},
        {"length 1500", [](dhcpRequestT &r) { r.udpLength = 1500; }, ACCEPTED},
        {"unicast not ours", [](dhcpRequestT &r) { r.destination = Host(7); },
         "DHCP - rejected, bad destination 198.18.50.7\r\n"},
        {"to 0.0.0.0", [](dhcpRequestT &r) { r.destination = 0; }, ACCEPTED},
        {"to the unit", [](dhcpRequestT &r) { r.destination = OWN; }, ACCEPTED},
        {"op 2", [](dhcpRequestT &r) { r.op = DHCP_OP_REPLY; }, "DHCP - rejected, bad message op 2\r\n"},
        {"cookie zero", [](dhcpRequestT &r) { r.cookie = 0; }, ACCEPTED},
        {"cookie wrong", [](dhcpRequestT &r) { r.cookie = 0x63825364; }, "DHCP - rejected, bad magic cookie\r\n"},
        {"no type: BOOTP off", [](dhcpRequestT &r) { r.options.clear(); }, "DHCP - rejected, BOOTP not enabled\r\n"},
        {"type 0", [](dhcpRequestT &r) { r.options = {{DHCP_OPT_MESSAGE_TYPE, {0}}}; },
         "DHCP - rejected, bad DHCP operation 0\r\n"},
        {"type 9", [](dhcpRequestT &r) { r.options = {{DHCP_OPT_MESSAGE_TYPE, {9}}}; },
         "DHCP - rejected, bad DHCP operation 9\r\n"},
        {"type empty", [](dhcpRequestT &r) { r.options = {{DHCP_OPT_MESSAGE_TYPE, {}}}; },
         "DHCP - rejected, bad DHCP operation 0\r\n"},
        {"OFFER", [](dhcpRequestT &r) { r.options = {{DHCP_OPT_MESSAGE_TYPE, {DHCP_OFFER}}}; },
         "DHCP - fall through DHCP operation 2\r\n"},
        {"ACK", [](dhcpRequestT &r) { r.options = {{DHCP_OPT_MESSAGE_TYPE, {DHCP_ACK}}}; },
         "DHCP - fall through DHCP operation 5\r\n"},
        {"NAK", [](dhcpRequestT &r) { r.options = {{DHCP_OPT_MESSAGE_TYPE, {DHCP_NAK}}}; },
         "DHCP - fall through DHCP operation 6\r\n"},
    };
    Enable();
    DebugOn();
    for (const receiveCaseT &c : cases) {
        dhcpRequestT request = Message(DHCP_DISCOVER);
        c.change(request);
        Receive(request);
        const std::string text = DebugText();
        EXPECT_NE(text.find("DHCP - received pkt "), std::string::npos) << c.name;
        EXPECT_NE(text.find(c.line), std::string::npos) << c.name << "\n" << text;
        const char *wrong = c.line == ACCEPTED ? "rejected" : ACCEPTED;
        EXPECT_EQ(text.find(wrong), std::string::npos) << c.name << "\n" << text;
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(dhcpReceiveTest, CountersAndTheStoppedServer)
{
    DebugOn();
    Receive(Message(DHCP_DISCOVER));
    EXPECT_EQ(dhcp_g.inMessages, 1u);
    EXPECT_EQ(DebugText(), "");  // stopped: counted, no line
    Enable();
    Receive(Message(DHCP_DISCOVER));
    dhcpRequestT bootp = Message(DHCP_DISCOVER);
    bootp.options.clear();
    Receive(bootp);
    dhcpRequestT shortOne = Message(DHCP_DISCOVER);
    shortOne.udpLength = 250;
    Receive(shortOne);
    EXPECT_EQ(dhcp_g.inMessages, 4u);
    EXPECT_EQ(dhcp_g.inDhcp, 1u);
    EXPECT_EQ(dhcp_g.inBootp, 1u);
}

// A client without an address broadcasts from 0.0.0.0, a bound one renews
// by unicast: the IP receive path hands both to port 67.
TEST_F(dhcpReceiveTest, ClientsReachThePortThroughIp)
{
    Enable();
    DebugOn();
    dhcpRequestT request = Message(DHCP_DISCOVER);
    ReceiveThroughIp(request, 2);
    EXPECT_EQ(dhcp_g.inMessages, 1u);
    EXPECT_NE(DebugText().find(ACCEPTED), std::string::npos);
    dhcpRequestT renewal = Message(DHCP_REQUEST);
    renewal.source = renewal.ciaddr = Host(100);
    renewal.destination = OWN;
    ReceiveThroughIp(renewal, 2);
    EXPECT_EQ(dhcp_g.inMessages, 2u);
}

TEST_F(dhcpReceiveTest, EnableTakesPort67AndDisableGivesItBack)
{
    Enable();
    const ipUdpPortT *port = ipUdpPortFind(DHCP_SERVER_PORT);
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(port->owner, "DHCP SVR");
    EXPECT_EQ(dhcpServerIsEnabled(), 1u);
    EXPECT_EQ(dhcpServerDisable(), 1u);
    EXPECT_EQ(ipUdpPortFind(DHCP_SERVER_PORT), nullptr);
    EXPECT_EQ(dhcpServerIsEnabled(), 0u);
    EXPECT_EQ(dhcpServerDisable(), 1u);
    Enable();
    EXPECT_NE(ipUdpPortFind(DHCP_SERVER_PORT), nullptr);
}

TEST_F(dhcpReceiveTest, EnableRefusedWhileTheRelayRunsOrThePortIsTaken)
{
    bootpRelayInit();
    ASSERT_EQ(bootpRelayEnable(1), 0u);
    EXPECT_EQ(dhcpServerEnable(16), 0u);
    ASSERT_EQ(bootpRelayEnable(0), 0u);
    std::string text = cmdDriverCollect().text(16);
    EXPECT_NE(text.find("There is a conflict with BOOTP RELAY. Only one of BOOTP RELAY or DHCP can be enabled"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("There are no free UDP ports available for DHCP"), std::string::npos);
    EXPECT_EQ(dhcpServerIsEnabled(), 0u);
    EXPECT_EQ(ipUdpPortFind(DHCP_SERVER_PORT), nullptr);

    // The UDP helper forwards port 67: no silent sharing, either way round.
    ASSERT_EQ(ipgHelperPortRegister(DHCP_SERVER_PORT, IPG_HELPER_OPEN), 1u);
    ipUdpPortT *helper = ipUdpPortFind(DHCP_SERVER_PORT);
    EXPECT_EQ(dhcpServerEnable(16), 0u);
    text = cmdDriverCollect().text(16);
    EXPECT_EQ(text.find("conflict"), std::string::npos);
    EXPECT_NE(text.find("There are no free UDP ports available for DHCP"), std::string::npos);
    EXPECT_EQ(dhcpServerIsEnabled(), 0u);
    EXPECT_EQ(ipUdpPortFind(DHCP_SERVER_PORT), helper);
    ipUdpClose(helper);  // no helper interface holds it
    Enable();
    EXPECT_EQ(ipgHelperPortRegister(DHCP_SERVER_PORT, IPG_HELPER_OPEN), 0u);
    EXPECT_STREQ(ipUdpPortFind(DHCP_SERVER_PORT)->owner, "DHCP SVR");
}

}  // namespace
