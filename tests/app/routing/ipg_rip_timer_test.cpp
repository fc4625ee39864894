// RIP on the virtual clock: ageing of learned routes, holddown, triggered
// and periodic updates, the start-up request, interface events and the
// life of UDP port 520.
#include <cstring>
#include <string>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg_rip_fixture.h"

namespace {

constexpr uint32_t NET_f = ipgAddr(198, 19, 1, 0);

class ipgRipTimer : public ipgRipTest {
protected:
    const ipRouteT *Learned() { return ipRouteFind(NET_f, 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY); }
    void Announce(uint32_t metric) { Receive(ripMessage(2, 2, {{2, 0, NET_f, 0xFFFFFF00, 0, metric}})); }
};

TEST_F(ipgRipTimer, AnUnrefreshedRouteGoesUnreachableAt180AndIsDeletedAt300)
{
    Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    Announce(1);
    ASSERT_NE(Learned(), nullptr);
    // The ageing pass runs once a second; its phase may lag a tick.
    Seconds(179);
    EXPECT_EQ(Learned()->metric1, 2u);
    Ticks(12);
    EXPECT_EQ(Learned()->metric1, 16u);
    // In holddown a better update is ignored.
    Seconds(10);
    Announce(1);
    EXPECT_EQ(Learned()->metric1, 16u);
    Seconds(109);
    ASSERT_NE(Learned(), nullptr);
    Ticks(10);
    EXPECT_EQ(Learned(), nullptr);
}

TEST_F(ipgRipTimer, ARefreshRestartsTheTimeout)
{
    Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    Announce(1);
    Seconds(170);
    Announce(3);
    EXPECT_EQ(Learned()->metric1, 4u);
    Seconds(179);
    EXPECT_EQ(Learned()->metric1, 4u);
    Ticks(12);
    EXPECT_EQ(Learned()->metric1, 16u);
}

TEST_F(ipgRipTimer, AnUnreachableAnnouncementHoldsDownAndDeletesFlushLessInvalidLater)
{
    Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    Announce(1);
    Seconds(5);
    Announce(16);
    ASSERT_NE(Learned(), nullptr);
    EXPECT_EQ(Learned()->metric1, 16u);
    EXPECT_FALSE(InSwitch(NET_f, PEER));
    Seconds(IP_RIP_FLUSH_DEFAULT - IP_RIP_INVALID_DEFAULT - 1);
    ASSERT_NE(Learned(), nullptr);
    Ticks(12);
    EXPECT_EQ(Learned(), nullptr);
    // An unknown route announced unreachable is not learned.
    Announce(16);
    EXPECT_EQ(Learned(), nullptr);
}

TEST_F(ipgRipTimer, TwentyRouteChangesGiveOneTriggeredUpdatePerNeighbour)
{
    Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    Neighbour(IP_RIP_SEND_RIP1, IP_RIP_RECEIVE_BOTH, IP_RIP_AUTH_NONE, "", vlan10_);
    Route(ipgAddr(198, 19, 9, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan10_, IP_PROTO_STATIC);
    Seconds(1);  // the update of the start
    ipUdpSentTake();
    for (uint32_t n = 0; n < 20; ++n) {
        ipRouteT *r = Route(ipgAddr(198, 19, 10 + n, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan10_, IP_PROTO_STATIC);
        if (n % 2 == 1)
            ipRouteDelete(r);
    }
    Ticks(10);
    const std::vector<ipUdpSentT> sent = ipUdpSentTake();
    EXPECT_EQ(SentTo(sent, IP_RIP_GROUP), 1u);
    EXPECT_EQ(SentTo(sent, ipgAddr(198, 18, 1, 255)), 1u);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(ipgRipTimer, PeriodicUpdatesAndTheStartUpRequest)
{
    ipRipNeighbourT *n = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    Route(ipgAddr(198, 19, 9, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan10_, IP_PROTO_STATIC);
    Seconds(1);
    ipUdpSentTake();
    Seconds(IP_RIP_UPDATE_DEFAULT);
    EXPECT_EQ(SentTo(ipUdpSentTake(), IP_RIP_GROUP), 1u);
    EXPECT_NE(Trace().find("RIP >> Update Timer expired\r\n"), std::string::npos);
    // An interface coming up asks for the whole table 1.5 seconds later.
    const auto requests = [] {
        std::vector<std::vector<uint8_t>> found;
        for (const ipUdpSentT &sent : ipUdpSentTake()) {
            if (sent.packet.size() > IP_UDP_DATA_OFFSET && sent.packet[IP_UDP_DATA_OFFSET] == IP_RIP_CMD_REQUEST)
                found.emplace_back(sent.packet.begin() + IP_UDP_DATA_OFFSET, sent.packet.end());
        }
        return found;
    };
    ipIntStateChange(vlan20_->ipInt, IP_INT_EVENT_UP, 0);
    Ticks(IP_RIP_REQUEST_TICKS - 2);
    EXPECT_TRUE(requests().empty());
    Ticks(3);
    const std::vector<std::vector<uint8_t>> sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ripMessage(1, 2, {{0, 0, 0, 0, 0, 16}}));
    EXPECT_NE(Trace().find("RIP Tx:Local->224.0.0.9, 520->520 ~ request\r\n"), std::string::npos);
    // RIP1 neighbours broadcast; a neighbour with an address is sent to it.
    uint32_t group = 0;
    n->sendMode = IP_RIP_SEND_RIP1;
    EXPECT_EQ(ipRipSendGetTarget(n, &group), ipgAddr(198, 18, 2, 255));
    EXPECT_EQ(group, 1u);
    n->address = PEER;
    EXPECT_EQ(ipRipSendGetTarget(n, &group), PEER);
    EXPECT_EQ(group, 0u);
}

TEST_F(ipgRipTimer, AnInterfaceGoingDownPutsItsRoutesOutOfReach)
{
    Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2, IP_RIP_AUTH_NONE, "", vlan10_);
    Route(ipgAddr(198, 19, 9, 0), 0xFFFFFF00, ipgAddr(198, 18, 1, 9), vlan10_, IP_PROTO_STATIC);
    Announce(1);
    Receive(ripMessage(2, 2, {{2, 0, ipgAddr(198, 19, 2, 0), 0xFFFFFF00, 0, 2}}));
    ASSERT_TRUE(InSwitch(NET_f, PEER));
    Seconds(1);
    ipUdpSentTake();
    ipIntStateChange(vlan20_->ipInt, IP_INT_EVENT_DOWN, 0);
    EXPECT_EQ(Learned()->metric1, 16u);
    EXPECT_EQ(ipRouteFind(ipgAddr(198, 19, 2, 0), 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY)->metric1, 16u);
    EXPECT_FALSE(InSwitch(NET_f, PEER));
    EXPECT_EQ(Learned()->inSwitch, 0u);
    // A triggered update follows, and the routes go FLUSH - INVALID later.
    Ticks(10);
    EXPECT_NE(Trace().find("RIP Tx:Local->224.0.0.9, 520->520 ~ reg. update\r\n"), std::string::npos);
    // The update on vlan10 carries the lost route as unreachable.
    constexpr size_t RIP_AT = 28;  // IP and UDP headers
    constexpr size_t ENTRY_SIZE = 20;
    bool unreachable = false;
    for (const ipUdpSentT &sent : ipUdpSentTake()) {
        const std::vector<uint8_t> &p = sent.packet;
        if (p.size() < RIP_AT + 4 || sent.destinationPort != 520 || p[12] != 198 || p[13] != 18 || p[14] != 1)
            continue;
        for (size_t at = RIP_AT + 4; at + ENTRY_SIZE <= p.size(); at += ENTRY_SIZE) {
            const bool lost = p[at + 4] == 198 && p[at + 5] == 19 && p[at + 6] == 2 && p[at + 7] == 0;
            if (lost && p[at + 19] == 16)
                unreachable = true;
        }
    }
    EXPECT_TRUE(unreachable);
    Seconds(IP_RIP_FLUSH_DEFAULT - IP_RIP_INVALID_DEFAULT);
    EXPECT_EQ(RipRoutes(), 0u);
}

TEST_F(ipgRipTimer, Port520LivesWithTheNeighboursAndIp)
{
    EXPECT_EQ(ipUdpPortFind(IP_RIP_PORT), nullptr);
    ipRipNeighbourT *a = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    ipRipNeighbourT *b = Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2, IP_RIP_AUTH_NONE, "", vlan10_);
    const ipUdpPortT *port = ipUdpPortFind(IP_RIP_PORT);
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(port->owner, "RIP");
    EXPECT_EQ(ipRip_g.running, 1u);
    Announce(1);
    EXPECT_EQ(RipRoutes(), 1u);
    // Disabling IP stops RIP: its routes and port go; enabling starts it again.
    ipEnabledSet(0);
    ipRipStateCheck();
    EXPECT_EQ(ipRip_g.running, 0u);
    EXPECT_EQ(RipRoutes(), 0u);
    EXPECT_EQ(ipUdpPortFind(IP_RIP_PORT), nullptr);
    ipEnabledSet(1);
    ipRipStateCheck();
    EXPECT_NE(ipUdpPortFind(IP_RIP_PORT), nullptr);
    Announce(1);
    // Removing the vlan20 neighbour deletes what was learned there.
    ipRipNeighbourRemove(a);
    EXPECT_EQ(RipRoutes(), 0u);
    EXPECT_NE(ipUdpPortFind(IP_RIP_PORT), nullptr);
    ipRipNeighbourRemove(b);
    EXPECT_EQ(ipUdpPortFind(IP_RIP_PORT), nullptr);
    EXPECT_EQ(ipRip_g.running, 0u);
    EXPECT_EQ(ipRipNeighbourCountGet(), 0u);
}

}  // namespace

namespace {

class ipgRipWiring : public ipgRipTest {};

TEST_F(ipgRipWiring, RouteDebugSetsTheTraceHandlesAndIpStateStartsAndStopsRip)
{
    ipRipTraceSet(0);
    cmdDriverRun("ENABLE IP ROUTE DEBUG=RIP");
    EXPECT_EQ(ipRip_g.trace, 16u);
    EXPECT_EQ(ipRip_g.rawTrace, 0u);
    cmdDriverRun("ENABLE IP ROUTE DEBUG=RIPRAW");
    EXPECT_EQ(ipRip_g.rawTrace, 16u);
    cmdDriverRun("DISABLE IP ROUTE DEBUG=RIP,RIPRAW");
    EXPECT_EQ(ipRip_g.trace, 0u);
    EXPECT_EQ(ipRip_g.rawTrace, 0u);

    Neighbour(IP_RIP_SEND_RIP2, IP_RIP_RECEIVE_RIP2);
    ASSERT_EQ(ipRip_g.running, 1u);
    cmdDriverRun("DISABLE IP");
    EXPECT_EQ(ipRip_g.running, 0u);
    EXPECT_EQ(ipUdpPortFind(IP_RIP_PORT), nullptr);
    cmdDriverRun("ENABLE IP");
    EXPECT_EQ(ipRip_g.running, 1u);
    EXPECT_NE(ipUdpPortFind(IP_RIP_PORT), nullptr);
}

}  // namespace
