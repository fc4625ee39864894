// The DHCP client on the virtual clock: retransmission with no server, the
// lease's T1, T2 and end with and without the server's own times, and the
// xid of each new exchange.
#include "dhcp_client_fixture.h"

namespace {

class dhcpClientLeaseTest : public dhcpClientTest {};

std::vector<uint32_t> secondsOf(const std::vector<timedSendT> &sends)
{
    std::vector<uint32_t> seconds;
    for (const auto &send : sends)
        seconds.push_back(send.second);
    return seconds;
}

TEST_F(dhcpClientLeaseTest, DiscoversWithoutAServerKeepOneXid)
{
    ASSERT_EQ(Start(), 1u);
    const uint32_t xid = Xid();
    ClientSent();  // the DISCOVER at 0
    const std::vector<timedSendT> sends = Run(240);
    EXPECT_EQ(secondsOf(sends), (std::vector<uint32_t>{4, 12, 28, 60, 120, 180, 240}));
    for (const timedSendT &send : sends) {
        EXPECT_EQ(send.type, DHCP_DISCOVER) << send.second;
        EXPECT_EQ(send.xid, xid) << send.second;
    }
}

TEST_F(dhcpClientLeaseTest, RequestIsRetransmittedUntilAnswered)
{
    ASSERT_EQ(Start(), 1u);
    Deliver(Lease(DHCP_OFFER));
    ClientSent();
    const std::vector<timedSendT> sends = Run(30);
    EXPECT_EQ(secondsOf(sends), (std::vector<uint32_t>{4, 12, 28}));
    for (const timedSendT &send : sends) {
        EXPECT_EQ(send.type, DHCP_REQUEST);
        EXPECT_EQ(send.datagram.Value32(DHCP_OPT_REQUESTED_ADDRESS), OFFERED);
    }
}

struct leaseCaseT {
    const char *name;
    int32_t renewal;    // option 58, -1 none
    int32_t rebinding;  // option 59, -1 none
    uint32_t t1, t2, end;  // seconds after the ACK
};

TEST_F(dhcpClientLeaseTest, RenewRebindAndEnd)
{
    const leaseCaseT cases[] = {
        {"the lease's own times", -1, -1, 1800, 3150, 3600},
        // T2 before T1: the rebinding follows the renewal a second later.
        {"58=100 59=50", 100, 50, 100, 101, 101 + 3600 - 50},
        // T1 equal to T2 must still reach the end of the lease.
        {"58=59=100", 100, 100, 100, 101, 101 + 3600 - 100},
    };
    for (const leaseCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        dhcpRequestT ack = Lease(DHCP_ACK);
        if (c.renewal >= 0)
            ack.Address(58, static_cast<uint32_t>(c.renewal));
        if (c.rebinding >= 0)
            ack.Address(59, static_cast<uint32_t>(c.rebinding));
        Bind(Lease(DHCP_OFFER), ack);
        const uint32_t xid = Xid();
        // Only the first message of each phase: the server stays silent,
        // so the requests are retransmitted in between.
        std::vector<timedSendT> firsts;
        uint32_t lastXid = xid;
        for (timedSendT &send : Run(c.end)) {
            if (send.xid != lastXid) {
                lastXid = send.xid;
                firsts.push_back(std::move(send));
            }
        }
        ASSERT_EQ(firsts.size(), 3u);
        const dhcpSentT &renew = firsts[0].datagram;
        EXPECT_EQ(firsts[0].second, c.t1);
        EXPECT_EQ(renew.Type(), DHCP_REQUEST);
        EXPECT_EQ(firsts[0].xid, xid + 1);
        EXPECT_EQ(renew.destination, SERVER) << "renewal goes to the server";
        EXPECT_EQ(renew.source, OFFERED);
        EXPECT_EQ(renew.Ciaddr(), OFFERED);
        EXPECT_FALSE(renew.Has(DHCP_OPT_SERVER_ID));
        EXPECT_FALSE(renew.Has(DHCP_OPT_REQUESTED_ADDRESS));

        const dhcpSentT &rebind = firsts[1].datagram;
        EXPECT_EQ(firsts[1].second, c.t2);
        EXPECT_EQ(rebind.Type(), DHCP_REQUEST);
        EXPECT_EQ(firsts[1].xid, xid + 2);
        EXPECT_EQ(rebind.destination, IP_ADDRESS_BROADCAST);
        EXPECT_EQ(rebind.source, OFFERED);
        EXPECT_EQ(rebind.Ciaddr(), OFFERED);

        EXPECT_EQ(firsts[2].second, c.end);
        EXPECT_EQ(firsts[2].type, DHCP_DISCOVER);
        EXPECT_EQ(firsts[2].xid, xid + 3);
        EXPECT_EQ(firsts[2].datagram.source, 0u);
        EXPECT_EQ(State(), DHCP_CLIENT_SELECTING);
        EXPECT_EQ(dhcpLogInt_->address, 0u) << "the address is off the interface at the end";
        EXPECT_EQ(Client()->serverId, 0u);
        ASSERT_EQ(Stop(), 1u);
        Sent();
    }
}

TEST_F(dhcpClientLeaseTest, RenewalAckKeepsTheAppliedAddress)
{
    Bind();
    Run(1800);
    ASSERT_EQ(State(), DHCP_CLIENT_RENEWING);
    dhcpRequestT other = Lease(DHCP_ACK, 7200);
    other.yiaddr = ipgAddr(198, 18, 70, 120);
    other.options[5].value = Addresses({ipgAddr(198, 18, 70, 99)});  // option 6
    Deliver(other);
    EXPECT_EQ(State(), DHCP_CLIENT_RENEWING) << "an ACK for another address does not answer the renewal";
    EXPECT_EQ(dhcpLogInt_->address, OFFERED) << "a renewal applies nothing again";
    EXPECT_EQ(Client()->assignedAddress, OFFERED);
    EXPECT_EQ(Client()->assignedDns1, DNS1);
    EXPECT_EQ(Client()->leaseTime, 3600u);
    // The REQUEST goes on, for the interface's own address.
    std::vector<timedSendT> sends = Run(4);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].type, DHCP_REQUEST);
    EXPECT_EQ(sends[0].datagram.Ciaddr(), OFFERED);
    Deliver(Lease(DHCP_ACK));
    EXPECT_EQ(State(), DHCP_CLIENT_BOUND);
    // The renewed lease runs from the ACK: T1 again after 1800 s.
    sends = Run(1800);
    ASSERT_FALSE(sends.empty());
    EXPECT_EQ(sends[0].second, 1800u);
}

// With IP disabled the lease still ends: the address comes off, so that
// after ENABLE IP the interface waits and takes the next lease.
TEST_F(dhcpClientLeaseTest, ALeaseEndingWhileIpIsDisabledLeavesTheInterfaceWaiting)
{
    Bind();
    ASSERT_EQ(dhcpLogInt_->address, OFFERED);
    ASSERT_NE(cmdDriverRun("disable ip").text(16).find("IP module has been disabled"), std::string::npos);
    Run(3600);
    EXPECT_EQ(State(), DHCP_CLIENT_SELECTING);
    EXPECT_EQ(dhcpLogInt_->address, 0u);
    EXPECT_EQ(dhcpLogInt_->remoteAssigned, 0u);
    ASSERT_NE(cmdDriverRun("enable ip").text(16).find("IP module has been enabled"), std::string::npos);
    const dhcpRequestT offer = Lease(DHCP_OFFER);
    Deliver(offer);
    ASSERT_EQ(State(), DHCP_CLIENT_REQUESTING);
    dhcpRequestT ack = Lease(DHCP_ACK);
    ack.yiaddr = ipgAddr(198, 18, 70, 120);
    Deliver(ack);
    EXPECT_EQ(State(), DHCP_CLIENT_BOUND);
    EXPECT_EQ(dhcpLogInt_->address, ipgAddr(198, 18, 70, 120));
    EXPECT_EQ(dhcpLogInt_->remoteAssigned, 1u);
}

TEST_F(dhcpClientLeaseTest, RebindingAckFromAnotherServerIsIgnored)
{
    Bind();
    Run(3150);
    ASSERT_EQ(State(), DHCP_CLIENT_REBINDING);
    dhcpRequestT foreign = Lease(DHCP_ACK);
    foreign.options[1].value = Addresses({OTHER_SERVER});  // option 54
    Deliver(foreign);
    EXPECT_EQ(State(), DHCP_CLIENT_REBINDING);
    Deliver(Lease(DHCP_ACK));
    EXPECT_EQ(State(), DHCP_CLIENT_BOUND) << "the granting server's ACK answers the rebinding";
}

}  // namespace
