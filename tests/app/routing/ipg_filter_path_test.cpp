// IP filters on the packet path in the test process: a traffic filter on
// the arrival interface (first packet and the flow's cached decisions), the
// policy filter's type of service for the route, the priority filter's
// transmit priority, and routes kept out of the switch while a filter is set.
#include <cstring>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgfilt.h"
#include "ipgflow.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

constexpr uint32_t OWN1 = ipgAddr(198, 18, 1, 1);
constexpr uint32_t OWN2 = ipgAddr(198, 18, 2, 1);
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
constexpr uint32_t H2 = ipgAddr(198, 18, 1, 20);
constexpr uint32_t H3 = ipgAddr(198, 18, 2, 10);
constexpr uint32_t H4 = ipgAddr(198, 18, 2, 20);
constexpr uint32_t FAR = ipgAddr(198, 18, 9, 10);
constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint32_t TRAFFIC = 150;
constexpr uint32_t POLICY = 20;
constexpr uint32_t PRIORITY = 30;
constexpr uint8_t SYN = 0x02;
constexpr uint8_t ACK = 0x10;

struct SentT {
    std::vector<uint8_t> bytes;
    uint32_t nextHop;
    uint32_t priority;
};
std::vector<SentT> own_f;     // the router's own datagrams (answers)
std::vector<SentT> linked_f;  // what the link output transmits

SentT Take(switchPktT *packet, uint32_t nextHop)
{
    SentT sent{std::vector<uint8_t>(packet->data, packet->data + packet->length), nextHop,
               ipPktInfo(packet)->priority};
    monoAppBufferChainFree(packet);
    return sent;
}
void OwnSink(switchPktT *packet) { own_f.push_back(Take(packet, 0)); }
void LinkSink(switchPktT *packet, const ipLogIntT *, uint32_t nextHop) { linked_f.push_back(Take(packet, nextHop)); }

// An IPv4 datagram with a 20-byte header.
std::vector<uint8_t> Datagram(uint32_t source, uint32_t destination, uint32_t protocol,
                              const std::vector<uint8_t> &payload, uint8_t tos = 0)
{
    std::vector<uint8_t> b(20 + payload.size());
    b[0] = 0x45;
    b[1] = tos;
    ipPut16(&b[2], static_cast<uint32_t>(b.size()));
    b[8] = 64;
    b[9] = static_cast<uint8_t>(protocol);
    ipPut32(&b[12], source);
    ipPut32(&b[16], destination);
    std::memcpy(&b[20], payload.data(), payload.size());
    ipPut16(&b[10], ipChecksum(b.data(), 20));
    return b;
}
std::vector<uint8_t> Echo(uint32_t source, uint32_t destination)
{
    std::vector<uint8_t> m(16);
    m[0] = 8;
    ipPut16(&m[2], ipChecksum(m.data(), static_cast<uint32_t>(m.size())));
    return Datagram(source, destination, 1, m);
}
std::vector<uint8_t> Tcp(uint32_t source, uint32_t destination, uint32_t destinationPort, uint8_t flags)
{
    std::vector<uint8_t> t(20);
    ipPut16(&t[0], 40000);
    ipPut16(&t[2], destinationPort);
    t[12] = 0x50;
    t[13] = flags;
    return Datagram(source, destination, 6, t);
}
std::vector<uint8_t> Udp(uint32_t source, uint32_t destination)
{
    std::vector<uint8_t> u(12);
    ipPut16(&u[0], 40000);
    ipPut16(&u[2], 5001);
    ipPut16(&u[4], 12);
    return Datagram(source, destination, 17, u);
}

// A filter entry as the commands build one: any port, protocol, session,
// size and options unless changed; patterns checked.
ipFilterEntryT Entry(uint32_t source, uint32_t sourceMask, uint8_t action, uint32_t destination = 0,
                     uint32_t destinationMask = 0)
{
    ipFilterEntryT e{};
    e.source = {source, sourceMask, 0, 0, 0, 1};
    e.destination = {destination, destinationMask, 0, 0, 0, 1};
    e.protocolAny = 1;
    e.protocol = IP_FILTER_PROTOCOL_ANY;
    e.action = action;
    e.session = IP_FILTER_SESSION_ANY;
    e.options = IP_FILTER_OPTIONS_ANY;
    e.size = IP_FILTER_SIZE_ANY;
    e.icmpType = e.icmpCode = IP_FILTER_ICMP_ANY;
    e.number = IP_FILTER_ENTRY_APPEND;
    EXPECT_EQ(ipFilterPatternsCheck(&e, 0), 1u);
    return e;
}
ipFilterEntryT WithProtocol(ipFilterEntryT e, uint16_t protocol)
{
    e.protocolAny = 0;
    e.protocol = protocol;
    return e;
}

class ipgFilterPathTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        own_f.clear();
        linked_f.clear();
        vlan1_ = VlanNetwork(1, OWN1, MASK24);
        vlan2_ = VlanNetwork(2, OWN2, MASK24);
        ipOutputSinkSet(OwnSink);
        ipLinkSinkSet(LinkSink);
    }
    void TearDown() override
    {
        ipOutputSinkSet(nullptr);
        ipLinkSinkSet(nullptr);
        ipFilterDeleteAll();
        ipgTest::TearDown();
    }
    void Add(uint32_t filter, uint32_t type, const ipFilterEntryT &entry)
    {
        ipFilterTypeSet(filter, type);
        ASSERT_EQ(ipFilterEntryAdd(&entry, filter, IP_FILTER_ENTRY_APPEND), 1u);
    }
    // Filter 150: ICMP from h1 excluded, everything else included.
    void EchoFilterOn(ipLogIntT *logInt)
    {
        Add(TRAFFIC, IP_FILTER_TYPE_TRAFFIC, WithProtocol(Entry(H1, HOST, IP_FILTER_ACTION_EXCLUDE), 1));
        Add(TRAFFIC, IP_FILTER_TYPE_TRAFFIC, Entry(0, 0, IP_FILTER_ACTION_INCLUDE));
        logInt->filter = TRAFFIC;
        ipFilterUseUpdate();
    }
    void Receive(const std::vector<uint8_t> &bytes, const ipLogIntT *on)
    {
        switchPktT *packet = ipPktNew(100);
        ASSERT_NE(packet, nullptr);
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        packet->totalLength = static_cast<uint32_t>(bytes.size());
        ipRxEnqueue(packet, on->ipInt->index, 3, IP_L2_UNICAST);
        ipRxQueueProcess();
    }
    ipLogIntT *vlan1_ = nullptr;
    ipLogIntT *vlan2_ = nullptr;
};

TEST_F(ipgFilterPathTest, ATrafficFilterDropsTheExcludedDatagramsOfItsArrivalInterfaceOnly)
{
    EchoFilterOn(vlan1_);
    struct CaseT {
        const char *what;
        std::vector<uint8_t> datagram;
        const ipLogIntT *on;
        bool passes;
    };
    const std::vector<CaseT> cases = {
        {"h1's echo to the router", Echo(H1, OWN1), vlan1_, false},
        {"h1's echo through the router", Echo(H1, H3), vlan1_, false},
        {"h1's UDP through the router", Udp(H1, H3), vlan1_, true},
        {"h2's echo to the router", Echo(H2, OWN1), vlan1_, true},
        {"h2's echo through the router", Echo(H2, H3), vlan1_, true},
        {"h3's echo in on the unfiltered interface", Echo(H3, H1), vlan2_, true},
    };
    for (const CaseT &c : cases) {
        own_f.clear();
        linked_f.clear();
        const uint32_t discards = ipCounters_g.inDiscards;
        Receive(c.datagram, c.on);
        EXPECT_EQ(own_f.size() + linked_f.size(), c.passes ? 1u : 0u) << c.what;
        EXPECT_EQ(ipCounters_g.inDiscards - discards, c.passes ? 0u : 1u) << c.what;
    }
    EXPECT_EQ(vlan1_->counters[IP_CNT_IN_DISCARDS], 2u);
    const ipFilterT *filter = ipFilterGet(TRAFFIC);
    EXPECT_EQ(ipFilterEntryGet(TRAFFIC, 1)->matches, 2u);
    EXPECT_EQ(ipFilterEntryGet(TRAFFIC, 2)->matches, 3u);
    EXPECT_EQ(filter->requests, 5u);
    EXPECT_EQ(filter->passes, 3u);
    EXPECT_EQ(filter->fails, 2u);
}

TEST_F(ipgFilterPathTest, AFlowsLaterPacketsMeetTheCachedDecisionAndAreCountedAsIfFiltered)
{
    EchoFilterOn(vlan1_);
    for (int i = 0; i < 3; ++i) {
        Receive(Echo(H1, H3), vlan1_);
        Receive(Echo(H2, H3), vlan1_);
    }
    // h2's later echoes took the fast path; h1's the cached drop.
    EXPECT_EQ(linked_f.size(), 3u);
    EXPECT_EQ(ipFlowRouteRefCount(), 1u);
    EXPECT_EQ(ipCounters_g.inDiscards, 3u);
    EXPECT_EQ(vlan1_->counters[IP_CNT_IN_DISCARDS], 3u);
    const ipFilterT *filter = ipFilterGet(TRAFFIC);
    EXPECT_EQ(ipFilterEntryGet(TRAFFIC, 1)->matches, 3u);
    EXPECT_EQ(ipFilterEntryGet(TRAFFIC, 2)->matches, 3u);
    EXPECT_EQ(filter->requests, 6u);
    EXPECT_EQ(filter->passes, 3u);
    EXPECT_EQ(filter->fails, 3u);

    // The filter taken off the interface: the flows are evaluated afresh.
    vlan1_->filter = IP_FILTER_NONE;
    ipFlowFlushByLogInt(vlan1_);
    ipFilterUseUpdate();
    Receive(Echo(H1, H3), vlan1_);
    EXPECT_EQ(linked_f.size(), 4u);
}

TEST_F(ipgFilterPathTest, ASessionEntryKeepsTheFlowEvaluatedPerPacket)
{
    // Telnet to h3 only on an established session: the refused SYN must not
    // cache a drop for the flow's later segments.
    ipFilterEntryT established = WithProtocol(Entry(0, 0, IP_FILTER_ACTION_INCLUDE, H3, HOST), 6);
    established.destination = {H3, HOST, 23, 23, 0, 0};
    established.session = IP_FILTER_SESSION_ESTABLISHED;
    ASSERT_EQ(ipFilterPatternsCheck(&established, 0), 1u);
    Add(TRAFFIC, IP_FILTER_TYPE_TRAFFIC, established);
    Add(TRAFFIC, IP_FILTER_TYPE_TRAFFIC, Entry(0, 0, IP_FILTER_ACTION_EXCLUDE, H3, HOST));
    vlan1_->filter = TRAFFIC;
    ipFilterUseUpdate();

    const uint8_t segments[] = {SYN, ACK, ACK, SYN, ACK};
    const bool passes[] = {false, true, true, false, true};
    for (size_t i = 0; i < sizeof segments; ++i) {
        linked_f.clear();
        Receive(Tcp(H1, H3, 23, segments[i]), vlan1_);
        EXPECT_EQ(linked_f.size(), passes[i] ? 1u : 0u) << "segment " << i;
    }
    // No route is cached for a per-packet flow, and each segment was judged.
    EXPECT_EQ(ipFlowRouteRefCount(), 0u);
    EXPECT_EQ(ipFilterGet(TRAFFIC)->requests, 5u);
    EXPECT_EQ(ipFilterEntryGet(TRAFFIC, 1)->matches, 3u);
    EXPECT_EQ(ipFilterEntryGet(TRAFFIC, 2)->matches, 2u);
}

TEST_F(ipgFilterPathTest, APolicyFilterPicksTheRouteOfItsTypeOfService)
{
    // Policy 3 for h1, policy 11 (3 and the header's TOS bits) for h2.
    Add(POLICY, IP_FILTER_TYPE_POLICY, Entry(H1, HOST, 3));
    Add(POLICY, IP_FILTER_TYPE_POLICY, Entry(H2, HOST, 11));
    vlan1_->policyFilter = POLICY;
    ipFilterUseUpdate();
    const uint32_t net = FAR & MASK24;
    ASSERT_NE(Route(net, MASK24, H3, vlan2_, IP_PROTO_STATIC), nullptr);
    ASSERT_NE(ipRouteAdd(net, MASK24, H4, 1, IP_METRIC_NONE, vlan2_->ipInt->index, 0, IP_PROTO_STATIC, 3, 0xFFFFFFFF,
                         0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0),
              nullptr);
    for (int i = 0; i < 2; ++i) {  // the first packet, then the flow's fast path
        Receive(Udp(H1, FAR), vlan1_);
        Receive(Udp(H2, FAR), vlan1_);
        Receive(Udp(H1 + 5, FAR), vlan1_);  // no entry matches: policy 0
    }
    ASSERT_EQ(linked_f.size(), 6u);
    for (int i = 0; i < 2; ++i) {
        const SentT &h1 = linked_f[3 * i];
        const SentT &h2 = linked_f[3 * i + 1];
        const SentT &other = linked_f[3 * i + 2];
        EXPECT_EQ(h1.nextHop, H4) << i;
        EXPECT_EQ(h1.bytes[1], 0) << "a policy below 8 leaves the header alone";
        EXPECT_EQ(h2.nextHop, H4) << i;
        EXPECT_EQ(h2.bytes[1], 3 << 2) << "policy 11 writes type of service 3";
        EXPECT_EQ(other.nextHop, H3) << i;
        for (const SentT *sent : {&h1, &h2, &other})
            EXPECT_EQ(ipChecksum(sent->bytes.data(), 20), 0) << i;
    }
    // A network reached only by a route of type of service 3: unreachable
    // for its type of service (code 11) without the policy.
    const uint32_t tosOnly = ipgAddr(198, 18, 11, 0);
    ASSERT_NE(ipRouteAdd(tosOnly, MASK24, H4, 1, IP_METRIC_NONE, vlan2_->ipInt->index, 0, IP_PROTO_STATIC, 3,
                         0xFFFFFFFF, 0, IP_ROUTE_INDIRECT, IP_PREFERENCE_DEFAULT, 0, 0),
              nullptr);
    linked_f.clear();
    Receive(Udp(H1 + 5, tosOnly + 10), vlan1_);
    ASSERT_EQ(own_f.size(), 1u);
    EXPECT_EQ(own_f[0].bytes[20], 3);
    EXPECT_EQ(own_f[0].bytes[21], 11);
    Receive(Udp(H1, tosOnly + 10), vlan1_);
    ASSERT_EQ(linked_f.size(), 1u);
    EXPECT_EQ(linked_f[0].nextHop, H4);

    const ipFilterT *filter = ipFilterGet(POLICY);
    EXPECT_EQ(filter->requests, 8u);
    EXPECT_EQ(filter->passes, 5u);
    EXPECT_EQ(filter->fails, 3u);
    EXPECT_EQ(ipFilterEntryGet(POLICY, 1)->matches, 3u);
}

TEST_F(ipgFilterPathTest, APriorityFilterOfTheOutputInterfaceSetsTheTransmitPriority)
{
    Add(PRIORITY, IP_FILTER_TYPE_PRIORITY, Entry(0, 0, 5, H3, HOST));
    vlan2_->priorityFilter = PRIORITY;
    ipFilterUseUpdate();
    for (int i = 0; i < 2; ++i) {
        Receive(Udp(H1, H3), vlan1_);
        Receive(Udp(H1, H4), vlan1_);
        Receive(Udp(H3, H1), vlan2_);  // out of vlan1, which has no priority filter
    }
    ASSERT_EQ(linked_f.size(), 6u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(linked_f[3 * i].priority, 5u) << i;
        EXPECT_EQ(linked_f[3 * i + 1].priority, 2u) << "no entry matches: the default";
        EXPECT_EQ(linked_f[3 * i + 2].priority, 2u) << i;
    }
    const ipFilterT *filter = ipFilterGet(PRIORITY);
    EXPECT_EQ(filter->requests, 4u);
    EXPECT_EQ(filter->passes, 2u);
    EXPECT_EQ(filter->fails, 2u);
}

TEST_F(ipgFilterPathTest, RoutesStayOutOfTheSwitchWhileAFilterIsSet)
{
    arp_[H3] = ipgArpHopT{{0x02, 0, 0, 0, 0, 0x10}, 3};
    const uint32_t net = FAR & MASK24;
    ipRouteT *route = Route(net, MASK24, H3, vlan2_, IP_PROTO_STATIC);
    ASSERT_NE(route, nullptr);
    ASSERT_TRUE(InSwitch(net, H3));

    // A number that names no filter yet filters nothing.
    vlan1_->filter = TRAFFIC;
    EXPECT_EQ(ipFilterUseUpdate(), 0u);
    EXPECT_TRUE(InSwitch(net, H3));

    EchoFilterOn(vlan1_);
    EXPECT_EQ(ipLogIntAnyFilterSet(), 1u);
    EXPECT_FALSE(InSwitch(net, H3));
    EXPECT_EQ(route->inSwitch, 0u);
    const uint32_t other = ipgAddr(198, 18, 10, 0);
    ASSERT_NE(Route(other, MASK24, H3, vlan2_, IP_PROTO_STATIC), nullptr);
    EXPECT_FALSE(InSwitch(other, H3)) << "a route added while the filter is set";
    // And the datagrams the switch no longer carries are filtered here.
    Receive(Echo(H1, FAR), vlan1_);
    Receive(Echo(H2, FAR), vlan1_);
    EXPECT_EQ(linked_f.size(), 1u);

    vlan1_->filter = IP_FILTER_NONE;
    EXPECT_EQ(ipFilterUseUpdate(), 0u);
    EXPECT_TRUE(InSwitch(net, H3));
    EXPECT_TRUE(InSwitch(other, H3));
    EXPECT_EQ(route->inSwitch, 1u);

    // Deleting a filter's last entry counts as taking it away.
    vlan1_->filter = TRAFFIC;
    ipFilterUseUpdate();
    EXPECT_FALSE(InSwitch(net, H3));
    ASSERT_EQ(ipFilterEntryDelete(TRAFFIC, 1), 1u);
    ASSERT_EQ(ipFilterEntryDelete(TRAFFIC, 2), 1u);
    EXPECT_EQ(ipFilterUseUpdate(), 0u);
    EXPECT_TRUE(InSwitch(net, H3));
}

}  // namespace
