// The DVMRP commands over the fixture's interfaces: the debug options and
// the session that receives them, the untagged receive-error lines that
// stop with the last option, and the counter table's layout.
#include <gtest/gtest.h>

#include "dvmrp_fixture.h"

namespace {

using dvmrpCmd = dvmrpTest;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(dvmrpCmd, DisablingTheLastDebugOptionStopsEveryDebugLine)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    dvmrpInterfaceT *other = DvmrpVlan(31);
    const uint32_t peer = Peer(lan, 2);
    ASSERT_NE(TwoWay(lan, peer), nullptr);
    EXPECT_TRUE(has(Run("enable dvmrp debug=probe interface=vlan30"), "Operation successful"));
    EXPECT_TRUE(has(Run("enable dvmrp debug=graft interface=vlan31"), "Operation successful"));
    EXPECT_EQ(lan->debugOptions, DVMRP_DEBUG_PROBE);
    Receive(lan, peer, Message(12, {}));
    EXPECT_TRUE(has(DebugText(), "DVMRP>>ReceivePkt>>DVMRP unsupported code, 12 from source 198.18.30.2"));

    // One interface keeps an option: the untagged lines still come.
    EXPECT_TRUE(has(Run("disable dvmrp debug=probe interface=vlan30"), "Operation successful"));
    Receive(lan, peer, Message(12, {}));
    EXPECT_TRUE(has(DebugText(), "unsupported code"));
    EXPECT_TRUE(has(Run("disable dvmrp debug=all interface=vlan31"), "Operation successful"));
    EXPECT_EQ(other->debugOptions, 0u);
    EXPECT_EQ(dvmrp_g.debugOut, 0u);
    Receive(lan, peer, Message(12, {}));
    Receive(lan, Peer(lan, 9), Message(DVMRP_CODE_GRAFT, {}));
    dvmrpProbeAll();
    EXPECT_EQ(DebugText(), "");
    EXPECT_EQ(lan->counters.receivedBad[DVMRP_KIND_TOTAL], 4u);
}

TEST_F(dvmrpCmd, TheCountersTableShowsEachKindInFieldsOfTen)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    Probe(lan, Peer(lan, 2), 1);
    const std::string shown = Run("show dvmrp counters");
    EXPECT_TRUE(has(shown, "\r\nDVMRP Interface Counters\r\nInterface: vlan30"
                           "\r\n            Rcv Pkts     Rcv Bad Pkts   Send Pkts"
                           "\r\n----------------------------------"
                           "\r\nProbe                1            0              2"
                           "\r\nReport               0            0              0"))
        << shown;
    EXPECT_TRUE(has(shown, "\r\nTotal                1            0              2\r\n----------------------------------"))
        << shown;
}

}  // namespace

namespace {

// The route and forwarding tables over records laid out by the test (the
// route table's and forwarding cache's own code keeps them otherwise).
TEST_F(dvmrpCmd, TheRouteTableShowsUpstreamForwardersAndDependents)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    dvmrpInterfaceT *other = DvmrpVlan(31);
    dvmrpNeighbourT *peer = TwoWay(lan, Peer(lan, 2));
    dvmrpNeighbourT *down = TwoWay(other, Peer(other, 7));
    ASSERT_NE(peer, nullptr);
    ASSERT_NE(down, nullptr);
    dvmrpDfT forwarders[2] = {{&forwarders[1], lan, peer, 2}, {nullptr, other, nullptr, 3}};
    dvmrpDependentT dependent{nullptr, other, down};
    dvmrpRouteT learnt{};
    learnt.network = 0xC6122800;  // 198.18.40.0/24
    learnt.mask = 0xFFFFFF00;
    learnt.upstreamInterface = lan;
    learnt.upstreamNeighbour = peer;
    learnt.metric = 3;
    learnt.dfList = forwarders;
    learnt.dependents = &dependent;
    dvmrpRouteT expired{};
    expired.network = 0xC6122900;
    expired.mask = 0xFFFFFF00;
    expired.metric = 32;
    expired.holdDown = 1;
    learnt.next = &expired;
    dvmrp_g.routes = &learnt;
    const std::string shown = Run("show dvmrp route");
    dvmrp_g.routes = nullptr;
    EXPECT_TRUE(has(shown, "\r\nDVMRP Routing Table"
                           "\r\nSource Address    Source Mask       Metric  Next Hop               Hold Down"
                           "\r\n  Designated Router\r\n    Dependent Neighbours"
                           "\r\n----------------------------------------------------------------------------"
                           "\r\n198.18.40.0       255.255.255.0     3       vlan30->198.18.30.2     No"
                           "\r\n  vlan30->198.18.30.2  vlan31->me  "
                           "\r\n    vlan31->198.18.31.7  "
                           "\r\n       .....................................       "
                           "\r\n198.18.41.0       255.255.255.0     32      Expired/NA             Yes"))
        << shown;
    EXPECT_TRUE(has(Run("show dvmrp route"), "\r\nNo DVMRP Route\r\n"));
}

TEST_F(dvmrpCmd, TheForwardingTableShowsEachEntrysDownstreamInterfaces)
{
    dvmrpInterfaceT *lan = DvmrpVlan(30);
    dvmrpInterfaceT *other = DvmrpVlan(31);
    dvmrpRouteT route{};
    route.network = 0xC6121E00;
    route.mask = 0xFFFFFF00;
    route.upstreamInterface = lan;
    dvmrpFwdEntryT entry{};
    dvmrpDsT closed{nullptr, other};
    closed.dependents = 2;
    closed.activePrunes = 2;
    entry.source = 0xC6121E05;
    entry.sourceMask = 0xFFFFFF00;
    entry.group = 0xEF010101;
    entry.prunedUpstream = 1;
    entry.upstreamPruneLifetime = 300;
    entry.lifetime = 140;
    entry.route = &route;
    entry.dsList = &closed;
    entry.joinedBy[1] = 1;  // PIM dense mode joined the stream
    dvmrp_g.fwdEntries = &entry;
    const std::string plain = Run("show dvmrp forwarding");
    DebugOn(nullptr, 0);
    const std::string debug = Run("show dvmrp forwarding");
    dvmrp_g.fwdEntries = nullptr;
    EXPECT_TRUE(has(plain, "\r\n  Forwarding Ports\r\n---"
                           "-----------------------------------------------------------------------------"
                           "\r\n198.18.30.5       255.255.255.0     239.1.1.1         vlan30      Yes(300)  140\r\n  "
                           "PIM_DENSE  "))
        << plain;
    EXPECT_TRUE(has(debug, "\r\n  Forwarding Ports(DS|Prune|DR|LocalHost)")) << debug;
    EXPECT_TRUE(has(debug, "\r\n  vlan31(Close:2|2|No|No)  PIM_DENSE  ")) << debug;
    EXPECT_TRUE(has(Run("show dvmrp forwarding"), "\r\nNo DVMRP Forwarding Cache!\r\n"));
}

}  // namespace
