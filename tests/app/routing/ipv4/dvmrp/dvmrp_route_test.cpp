// DVMRP's route table and reports over the IP module of the test process:
// report entries taken or ignored by their metrics, new routes, upstream
// and designated-forwarder elections with their address tie-breaks,
// poison reverse making dependents, hold-down and its end on the virtual
// clock, ageing, lost neighbours and interfaces, and the report body's
// bytes: mask groups, the default route, poison reverse, the split above
// 535 bytes and received bodies cut short.
#include <string>
#include <vector>

#include "dvmrp_fixture.h"
#include "ipgmrout.h"

namespace {

constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t SOURCE_NET = ipgAddr(198, 19, 9, 0);  // behind the neighbours

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class dvmrpRouteTest : public dvmrpTest {
protected:
    // A DVMRP interface on vlan<vid>, this router at 198.18.<vid>.<own>/24,
    // DVMRP enabled.
    dvmrpInterfaceT *Interface(uint32_t vid, uint32_t own = 1)
    {
        if (own == 1)
            return DvmrpVlan(vid);
        const ipLogIntT *logInt = VlanNetwork(vid, ipgAddr(198, 18, vid, own), MASK24);
        igmpInterfaceEnable(logInt->ipInt, 1);
        dvmrpInterfaceT *interface = dvmrpInterfaceAdd(logInt->ipInt->index, 0, 0);
        dvmrpEnable();
        return interface;
    }
    // A two-way neighbour 198.18.<vid>.<n> on the interface, heard at port n;
    // what its probe made the router send is taken.
    dvmrpNeighbourT *Neighbour(dvmrpInterfaceT *interface, uint32_t n)
    {
        return TwoWay(interface, Peer(interface, n), static_cast<int32_t>(n));
    }
    // The neighbours stay without probes while the clock runs.
    static void NeighboursKept() { dvmrpNeighbourTimersRun(0); }
    // One report entry of the source network from the neighbour.
    static uint32_t Offer(dvmrpNeighbourT *neighbour, uint8_t metric, uint32_t network = SOURCE_NET,
                          uint32_t mask = MASK24)
    {
        return dvmrpRouteUpdate(network, mask, metric, neighbour->interface, neighbour);
    }
    // Every report body the interface would get, full or triggered.
    static std::vector<std::vector<uint8_t>> Bodies(const dvmrpInterfaceT *interface, uint32_t triggered = 0)
    {
        std::vector<std::vector<uint8_t>> bodies;
        dvmrpRouteT *route = dvmrp_g.routes;
        do {
            std::vector<uint8_t> body(DVMRP_REPORT_BODY_ROOM);
            uint32_t length = 0;
            route = dvmrpReportBuild(interface, route, triggered, body.data(), &length);
            body.resize(length);
            bodies.push_back(body);
        } while (route != nullptr && bodies.size() < 100);
        return bodies;
    }
    // The metric byte the interface's report gives the /24 source network
    // (198.18.x.y networks and the like: three source bytes); -1 when absent.
    static int MetricSent(const dvmrpInterfaceT *interface, uint32_t network = SOURCE_NET)
    {
        for (const std::vector<uint8_t> &body : Bodies(interface)) {
            for (size_t at = 3; at + 3 < body.size(); at += 4) {
                const uint32_t source = static_cast<uint32_t>(body[at]) << 24 | body[at + 1] << 16 | body[at + 2] << 8;
                if (source == network)
                    return body[at + 3] & 0x7F;
            }
        }
        return -1;
    }
    static dvmrpRouteT *Source() { return dvmrpRouteFind(SOURCE_NET, MASK24); }
};

// What each metric byte of a report entry does to a route learnt from the
// upstream neighbour on A, heard from a second neighbour on B.
TEST_F(dvmrpRouteTest, MetricsOfReportEntries)
{
    struct caseT {
        const char *what;
        uint8_t metric;
        bool fromUpstream;
        uint32_t result;
        uint32_t holdDown;
        uint32_t dependents;
    };
    const caseT cases[] = {
        {"64 and more are ignored", 64, false, 0, 0, 0},
        {"0x7f is ignored", 0x7F, false, 0, 0, 0},
        {"bit 7 is not part of the metric", 0x80 | 5, false, 1, 0, 0},
        {"63 is poison reverse: a dependent", 63, false, 1, 0, 1},
        {"33 is poison reverse: a dependent", 33, false, 1, 0, 1},
        {"32 from another neighbour changes nothing", 32, false, 0, 0, 0},
        {"32 from the upstream neighbour is hold-down", 32, true, 1, 1, 0},
        {"40 on the upstream interface is unreachable", 40, true, 1, 1, 0},
        {"64 from the upstream neighbour is ignored", 64, true, 0, 0, 0},
    };
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20);
    dvmrpNeighbourT *upstream = Neighbour(a, 2);
    dvmrpNeighbourT *other = Neighbour(b, 2);
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        dvmrpRouteInit();
        ASSERT_EQ(Offer(upstream, 2), 1u);
        dvmrpRouteT *route = Source();
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->metric, 3);
        EXPECT_EQ(Offer(c.fromUpstream ? upstream : other, c.metric), c.result);
        EXPECT_EQ(route->holdDown, c.holdDown);
        EXPECT_EQ(route->dependentCount, c.dependents);
        EXPECT_EQ(dvmrpDependentIs(route, b, other), c.dependents);
    }
}

// A new route is made only when its metric through the interface stays
// below 32: the interface's metric counts.
TEST_F(dvmrpRouteTest, NewRoutesBelowInfinityOnly)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpNeighbourT *n = Neighbour(a, 2);
    EXPECT_EQ(Offer(n, 31), 0u);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_EQ(Offer(n, 30), 1u);
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source()->metric, 31);
    EXPECT_EQ(Source()->upstreamInterface, a);
    EXPECT_EQ(Source()->upstreamNeighbour, n);

    a->metric = 5;
    EXPECT_EQ(Offer(n, 27, ipgAddr(198, 19, 10, 0)), 0u);
    EXPECT_EQ(dvmrpRouteFind(ipgAddr(198, 19, 10, 0), MASK24), nullptr);
    EXPECT_EQ(Offer(n, 26, ipgAddr(198, 19, 10, 0)), 1u);
    EXPECT_NE(dvmrpRouteFind(ipgAddr(198, 19, 10, 0), MASK24), nullptr);
    // A poisoned new route is no route either.
    EXPECT_EQ(Offer(n, 40, ipgAddr(198, 19, 11, 0)), 0u);
    EXPECT_EQ(dvmrpRouteFind(ipgAddr(198, 19, 11, 0), MASK24), nullptr);
}

// Routes that may not be: masks of 0x00ffffff and less (but the default
// route), a router's own subnet offered by a neighbour.
TEST_F(dvmrpRouteTest, RoutesRefused)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20);
    dvmrpNeighbourT *n = Neighbour(a, 2);
    EXPECT_EQ(dvmrpRouteAdd(ipgAddr(10, 0, 0, 0), 0x00FFFFFF, a, n, 2), nullptr);
    EXPECT_NE(dvmrpRouteAdd(ipgAddr(10, 0, 0, 0), 0xFF000000, a, n, 2), nullptr);
    EXPECT_NE(dvmrpRouteAdd(0, 0, a, n, 2), nullptr);
    // Inside B's subnet: from A's neighbour, or with a neighbour on B itself.
    EXPECT_EQ(Offer(n, 1, ipgAddr(198, 18, 20, 128), 0xFFFFFF80), 0u);
    EXPECT_EQ(dvmrpRouteAdd(ipgAddr(198, 18, 20, 128), 0xFFFFFF80, b, n, 2), nullptr);
    EXPECT_EQ(dvmrpRouteFind(ipgAddr(198, 18, 20, 128), 0xFFFFFF80), nullptr);
    // The routes of the interfaces' own subnets are there already (enabled).
    const dvmrpRouteT *own = dvmrpRouteFind(ipgAddr(198, 18, 20, 0), MASK24);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->upstreamInterface, b);
    EXPECT_EQ(own->upstreamNeighbour, nullptr);
    EXPECT_EQ(own->metric, 1);
    // Longest match over ascending masks.
    EXPECT_EQ(dvmrpRouteLookup(ipgAddr(10, 1, 2, 3))->mask, 0xFF000000u);
    EXPECT_EQ(dvmrpRouteLookup(ipgAddr(198, 18, 20, 7)), own);
    EXPECT_EQ(dvmrpRouteLookup(ipgAddr(11, 1, 2, 3))->mask, 0u);
}

// Equal metrics: the lower neighbour address is upstream; the same
// tie-break elects the designated forwarder, against this router's own
// address on the interface.
TEST_F(dvmrpRouteTest, EqualMetricsLowerAddressWins)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20, 9);
    dvmrpNeighbourT *high = Neighbour(a, 5);
    dvmrpNeighbourT *low = Neighbour(a, 3);
    ASSERT_EQ(Offer(high, 2), 1u);
    dvmrpRouteT *route = Source();
    EXPECT_EQ(route->upstreamNeighbour, high);
    EXPECT_EQ(Offer(low, 2), 1u);
    EXPECT_EQ(route->upstreamNeighbour, low);
    EXPECT_EQ(Offer(high, 2), 1u);
    EXPECT_EQ(route->upstreamNeighbour, low);
    // A better offer moves the upstream whatever the address.
    EXPECT_EQ(Offer(high, 1), 1u);
    EXPECT_EQ(route->upstreamNeighbour, high);
    EXPECT_EQ(route->metric, 2);

    // On B (this router at .9) the route's metric is 2.
    const dvmrpDfT *df = dvmrpDfFind(route, b);
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(df->forwarder, nullptr);
    dvmrpNeighbourT *above = Neighbour(b, 12);
    dvmrpNeighbourT *below = Neighbour(b, 4);
    dvmrpNeighbourT *lowest = Neighbour(b, 2);
    Offer(above, 2);
    EXPECT_EQ(df->forwarder, nullptr) << "equal metric, higher address than this router";
    Offer(below, 2);
    EXPECT_EQ(df->forwarder, below) << "equal metric, lower address than this router";
    Offer(above, 1);
    EXPECT_EQ(df->forwarder, above) << "a better metric";
    Offer(lowest, 1);
    EXPECT_EQ(df->forwarder, lowest) << "equal to the forwarder's, lower address";
    Offer(above, 1);
    EXPECT_EQ(df->forwarder, lowest);
    // The forwarder announcing infinity hands the role back to this router.
    Offer(lowest, 32);
    EXPECT_EQ(df->forwarder, nullptr);
    EXPECT_EQ(df->metric, 2);
}

// Poison reverse makes a dependent only where this router forwards.
TEST_F(dvmrpRouteTest, DependentsWhereThisRouterForwards)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20, 9);
    dvmrpNeighbourT *up = Neighbour(a, 2);
    dvmrpNeighbourT *forwarder = Neighbour(b, 2);
    dvmrpNeighbourT *leaf = Neighbour(b, 20);
    Offer(up, 2);
    dvmrpRouteT *route = Source();
    Offer(forwarder, 2);  // 3 through B: not upstream, but the forwarder on B
    ASSERT_EQ(dvmrpDfFind(route, b)->forwarder, forwarder);
    EXPECT_EQ(Offer(leaf, 35), 1u);
    EXPECT_EQ(route->dependentCount, 0u) << "the other router forwards here";
    // The forwarder poisoning the route gives the role back, then depends.
    EXPECT_EQ(Offer(forwarder, 34), 1u);
    EXPECT_EQ(dvmrpDfFind(route, b)->forwarder, nullptr);
    EXPECT_TRUE(dvmrpDependentIs(route, b, forwarder));
    EXPECT_EQ(Offer(leaf, 35), 1u);
    EXPECT_EQ(Offer(leaf, 35), 1u);
    EXPECT_EQ(route->dependentCount, 2u);
    // A reachable offer ends the dependence.
    Offer(leaf, 20);
    EXPECT_FALSE(dvmrpDependentIs(route, b, leaf));
    EXPECT_EQ(route->dependentCount, 1u);
}

// Hold-down: metric 32 in every report for 120 s, then the route goes; a
// pending upstream heard meanwhile takes over instead; the same metric from
// the upstream interface ends it at once.
TEST_F(dvmrpRouteTest, HoldDownAndItsEnd)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20);
    dvmrpNeighbourT *up = Neighbour(a, 2);
    dvmrpNeighbourT *other = Neighbour(b, 2);
    NeighboursKept();
    Offer(up, 2);
    EXPECT_EQ(MetricSent(b), 3);
    EXPECT_EQ(MetricSent(a), 35) << "poison reverse toward the upstream";
    Offer(up, 32);
    ASSERT_EQ(Source()->holdDown, 1u);
    for (uint32_t seconds : {0u, 60u, 59u}) {
        Seconds(seconds);
        ASSERT_NE(Source(), nullptr);
        EXPECT_EQ(MetricSent(a), 32);
        EXPECT_EQ(MetricSent(b), 32);
    }
    Seconds(2);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_EQ(MetricSent(b), -1);

    // A pending upstream: advertised poisoned on its own interface, taken
    // over at the end.
    Offer(up, 2);
    Offer(up, 32);
    EXPECT_EQ(Offer(other, 4), 1u);
    EXPECT_EQ(Source()->pendingNeighbour, other);
    EXPECT_EQ(MetricSent(b), 32 + 5);
    EXPECT_EQ(MetricSent(a), 32);
    Seconds(121);
    dvmrpRouteT *route = Source();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->holdDown, 0u);
    EXPECT_EQ(route->upstreamInterface, b);
    EXPECT_EQ(route->upstreamNeighbour, other);
    EXPECT_EQ(route->metric, 5);
    EXPECT_EQ(dvmrpDfFind(route, b), nullptr);
    ASSERT_NE(dvmrpDfFind(route, a), nullptr);
    EXPECT_EQ(dvmrpDfFind(route, a)->forwarder, nullptr);

    // The upstream's own metric from its interface ends hold-down at once.
    Offer(other, 32);
    ASSERT_EQ(route->holdDown, 1u);
    Offer(other, 4);
    EXPECT_EQ(route->holdDown, 0u);
    EXPECT_EQ(route->upstreamNeighbour, other);
    Seconds(121);
    EXPECT_EQ(Source(), route);
    EXPECT_EQ(route->holdDown, 0u);
}

// Learnt routes age out into hold-down without refreshes; directly
// connected ones never do.
TEST_F(dvmrpRouteTest, AgeingOfLearntRoutes)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpNeighbourT *up = Neighbour(a, 2);
    Offer(up, 2);
    for (uint32_t tick = 0; tick < 13; ++tick)
        dvmrpRouteAgeing();
    EXPECT_EQ(Source()->holdDown, 0u);
    EXPECT_EQ(Source()->expiry, 10u);
    Offer(up, 2);
    EXPECT_EQ(Source()->expiry, DVMRP_ROUTE_EXPIRY);
    for (uint32_t tick = 0; tick < 14; ++tick)
        dvmrpRouteAgeing();
    EXPECT_EQ(Source()->holdDown, 1u);
    EXPECT_EQ(dvmrpRouteFind(ipgAddr(198, 18, 10, 0), MASK24)->holdDown, 0u);
}

// A lost neighbour: its routes go to hold-down with no upstream neighbour,
// its forwarder roles come back, its dependences go; a lost interface puts
// its own subnet's route in hold-down and its records go.
TEST_F(dvmrpRouteTest, NeighbourAndInterfaceLoss)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20, 9);
    dvmrpInterfaceT *c = Interface(30);
    dvmrpNeighbourT *up = Neighbour(a, 2);
    dvmrpNeighbourT *onB = Neighbour(b, 2);
    dvmrpNeighbourT *onC = Neighbour(c, 2);
    NeighboursKept();
    Offer(up, 2);
    Offer(onB, 2, ipgAddr(198, 19, 7, 0));
    Offer(onB, 2);   // 3 through B: B's forwarder for SOURCE_NET
    Offer(onC, 40);  // a dependent on C
    dvmrpRouteT *route = Source();
    ASSERT_EQ(dvmrpDfFind(route, b)->forwarder, onB);
    ASSERT_TRUE(dvmrpDependentIs(route, c, onC));
    // The forwarder records in interface order, as SHOW DVMRP ROUTE lists them.
    ASSERT_EQ(route->dfCount, 2u);
    EXPECT_EQ(route->dfList->interface, b);
    EXPECT_EQ(route->dfList->next->interface, c);

    dvmrpNeighbourDelete(onB);
    EXPECT_EQ(dvmrpDfFind(route, b)->forwarder, nullptr);
    EXPECT_EQ(dvmrpDfFind(route, b)->metric, route->metric);
    dvmrpRouteT *viaB = dvmrpRouteFind(ipgAddr(198, 19, 7, 0), MASK24);
    EXPECT_EQ(viaB->holdDown, 1u);
    EXPECT_EQ(viaB->upstreamNeighbour, nullptr);
    dvmrpNeighbourDelete(onC);
    EXPECT_EQ(route->dependentCount, 0u);
    // A lost neighbour's pending offer goes with it: the route ends its
    // hold-down deleted, never on the lost record.
    dvmrpNeighbourT *pending = Neighbour(c, 3);
    Offer(pending, 2, ipgAddr(198, 19, 7, 0));
    ASSERT_EQ(viaB->pendingNeighbour, pending);
    dvmrpNeighbourDelete(pending);
    EXPECT_EQ(viaB->pendingNeighbour, nullptr);
    EXPECT_EQ(viaB->pendingInterface, nullptr);

    dvmrpInterfaceDelete(c);
    EXPECT_EQ(dvmrpDfFind(route, c), nullptr);
    dvmrpRouteT *own = dvmrpRouteFind(ipgAddr(198, 18, 30, 0), MASK24);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->holdDown, 1u);
    EXPECT_EQ(own->upstreamInterface, nullptr);
    Seconds(121);
    EXPECT_EQ(dvmrpRouteFind(ipgAddr(198, 18, 30, 0), MASK24), nullptr);
    EXPECT_EQ(dvmrpRouteFind(ipgAddr(198, 19, 7, 0), MASK24), nullptr);
}

// The report body byte by byte: mask groups of one mask each, the default
// route, the own subnet left out, triggered reports of changed routes only.
TEST_F(dvmrpRouteTest, ReportBodyBytes)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20);
    dvmrpNeighbourT *up = Neighbour(a, 2);
    Offer(up, 2, 0, 0);
    Offer(up, 4, ipgAddr(10, 0, 0, 0), 0xFF000000);
    Offer(up, 5, ipgAddr(172, 16, 0, 0), 0xFFFF0000);
    Offer(up, 6, ipgAddr(172, 17, 0, 0), 0xFFFF0000);
    Offer(up, 7, ipgAddr(198, 19, 1, 128), 0xFFFFFF80);
    const std::vector<std::vector<uint8_t>> bodies = Bodies(b);
    ASSERT_EQ(bodies.size(), 1u);
    const std::vector<uint8_t> expected = {
        0, 0, 0, 0, 0x80 | 3,                      // 0.0.0.0/0
        0, 0, 0, 10, 0x80 | 5,                     // 10.0.0.0/8
        255, 0, 0, 172, 16, 6, 172, 17, 0x80 | 7,  // two /16
        255, 255, 0, 198, 18, 10, 0x80 | 1,        // A's own subnet; B's left out
        255, 255, 128, 198, 19, 1, 128, 0x80 | 8,  // a /25
    };
    EXPECT_EQ(bodies[0], expected);

    // Received, the same body makes the same routes.
    dvmrpInterfaceT *c = Interface(30);
    dvmrpNeighbourT *peer = Neighbour(c, 2);
    dvmrpRouteInit();
    dvmrpRouteInterfaceAdded(a);
    dvmrpRouteInterfaceAdded(b);
    dvmrpRouteInterfaceAdded(c);
    dvmrpRcvReport(expected.data(), static_cast<uint32_t>(expected.size()), c, peer);
    EXPECT_EQ(c->counters.receivedBad[DVMRP_KIND_REPORT], 0u);
    ASSERT_NE(dvmrpRouteFind(0, 0), nullptr);
    EXPECT_EQ(dvmrpRouteFind(0, 0)->metric, 4);
    ASSERT_NE(dvmrpRouteFind(ipgAddr(198, 19, 1, 128), 0xFFFFFF80), nullptr);
    EXPECT_EQ(dvmrpRouteFind(ipgAddr(198, 19, 1, 128), 0xFFFFFF80)->metric, 9);
    EXPECT_EQ(dvmrpRouteFind(ipgAddr(172, 17, 0, 0), 0xFFFF0000)->upstreamNeighbour, peer);

    // Triggered: only what changed since the last triggered report.
    dvmrpSendReport(nullptr, 0);
    EXPECT_EQ(Bodies(a, 1), std::vector<std::vector<uint8_t>>(1));
    Offer(peer, 1, ipgAddr(172, 16, 0, 0), 0xFFFF0000);
    const std::vector<uint8_t> changed = {255, 0, 0, 172, 16, 0x80 | 2};
    EXPECT_EQ(Bodies(a, 1), std::vector<std::vector<uint8_t>>{changed});
}

// A report whose body passes 535 bytes goes in two packets; the second
// opens a new mask group for the same mask.
TEST_F(dvmrpRouteTest, ReportSplitAbove535Bytes)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20);
    dvmrpNeighbourT *up = Neighbour(a, 2);
    // 200 /24 networks of four bytes each; with the two own subnets, 202.
    for (uint32_t n = 0; n < 200; ++n)
        ASSERT_EQ(Offer(up, 3, ipgAddr(198, 19, n, 0)), 1u);
    const std::vector<std::vector<uint8_t>> bodies = Bodies(b);
    ASSERT_EQ(bodies.size(), 2u);
    // 3 mask bytes and 134 entries: 539 bytes, more than 535 only after the last.
    EXPECT_EQ(bodies[0].size(), 3u + 134 * 4);
    EXPECT_EQ(bodies[1].size(), 3u + (201 - 134) * 4);
    for (const std::vector<uint8_t> &body : bodies) {
        EXPECT_EQ(body[0], 255);
        EXPECT_EQ(body[1], 255);
        EXPECT_EQ(body[2], 0);
        for (size_t at = 6; at < body.size(); at += 4)
            EXPECT_EQ(body[at] & 0x80, at + 1 == body.size() ? 0x80 : 0) << at;
    }
}

// Received bodies cut short stop at the bad field, counted bad; what came
// before stays.
TEST_F(dvmrpRouteTest, ShortReportBodies)
{
    struct caseT {
        const char *what;
        std::vector<uint8_t> body;
        uint32_t bad;
        bool learnt;  // 198.19.9.0/24 made before the fault
    };
    const caseT cases[] = {
        {"a mask and no source", {255, 255, 0}, 1, false},
        {"two bytes of mask", {255, 255}, 1, false},
        {"a source without its metric", {255, 255, 0, 198, 19, 9}, 1, false},
        {"a group without its last entry", {255, 255, 0, 198, 19, 9, 2}, 1, true},
        {"a short second group", {255, 255, 0, 198, 19, 9, 0x82, 255}, 1, true},
        {"a whole body", {255, 255, 0, 198, 19, 9, 0x82}, 0, true},
        {"an empty body", {}, 0, false},
    };
    dvmrpInterfaceT *a = Interface(10);
    dvmrpNeighbourT *n = Neighbour(a, 2);
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        dvmrpRouteInit();
        a->counters = {};
        dvmrpRcvReport(c.body.data(), static_cast<uint32_t>(c.body.size()), a, n);
        EXPECT_EQ(a->counters.received[DVMRP_KIND_REPORT], 1u);
        EXPECT_EQ(a->counters.receivedBad[DVMRP_KIND_REPORT], c.bad);
        EXPECT_EQ(Source() != nullptr, c.learnt);
    }
    // A neighbour neither two-way nor old: no route taken.
    n->twoWay = 0;
    dvmrpRouteInit();
    const std::vector<uint8_t> whole = {255, 255, 0, 198, 19, 9, 0x82};
    dvmrpRcvReport(whole.data(), static_cast<uint32_t>(whole.size()), a, n);
    EXPECT_EQ(Source(), nullptr);
    n->capabilities |= DVMRP_CAP_OLD;
    dvmrpRcvReport(whole.data(), static_cast<uint32_t>(whole.size()), a, n);
    EXPECT_NE(Source(), nullptr);

    // From the wire, with the debug output on: the message says why.
    DebugOn(nullptr, 0);
    Receive(a, n->address, Message(DVMRP_CODE_REPORT, {255, 255, 0}));
    EXPECT_TRUE(has(DebugText(), "\r\nDVMRP>>RcvReport>>Too short data len=0 for source\r\n")) << DebugText();
    Receive(a, n->address, Message(DVMRP_CODE_REPORT, {255, 255, 0, 198, 19, 9, 0x82, 255}));
    EXPECT_TRUE(has(DebugText(), "\r\nDVMRP>>RcvReport>>Too short data len=1 for mask\r\n"));
}

// Reports on the wire: to 224.0.0.4 on each interface with a two-way or
// old neighbour, one packet even when no route is for it, the full report
// every 60 s, and the triggered one 5 s after a change with only what
// changed.
TEST_F(dvmrpRouteTest, ReportsSent)
{
    dvmrpInterfaceT *a = Interface(10);
    Sent();
    Probe(a, Peer(a, 2), 0x1234, {dvmrpInterfaceAddress(a)}, 2);
    std::vector<dvmrpSentT> reports = SentOfCode(DVMRP_CODE_REPORT);
    ASSERT_EQ(reports.size(), 1u) << "the full report to a neighbour that became two-way";
    EXPECT_EQ(reports[0].destination, DVMRP_ALL_ROUTERS);
    EXPECT_EQ(reports[0].ttl, 1u);
    EXPECT_EQ(reports[0].BodyLength(), 0u) << "A's own subnet is all there is";
    EXPECT_EQ(a->counters.sent[DVMRP_KIND_REPORT], 1u);

    dvmrpInterfaceT *b = Interface(20);
    dvmrpInterfaceT *c = Interface(30);
    dvmrpNeighbourT *up = dvmrpNeighbourFind(a, Peer(a, 2));
    Probe(b, Peer(b, 2), 0x1234, {}, 2);  // not two-way: B hears no reports
    dvmrpVersionT old;
    old.minor = 2;
    Probe(c, Peer(c, 2), 0x1234, {}, 2, old);  // old: C hears them all the same
    NeighboursKept();
    Seconds(5);
    Sent();

    Offer(up, 2);
    Seconds(4);
    EXPECT_TRUE(SentOfCode(DVMRP_CODE_REPORT).empty());
    Seconds(1);
    reports = SentOfCode(DVMRP_CODE_REPORT);
    ASSERT_EQ(reports.size(), 2u);
    const std::vector<uint8_t> poisoned = {255, 255, 0, 198, 19, 9, 0x80 | 35};
    const std::vector<uint8_t> plain = {255, 255, 0, 198, 19, 9, 0x80 | 3};
    for (const dvmrpSentT &report : reports) {
        const std::vector<uint8_t> body(report.Body(), report.Body() + report.BodyLength());
        EXPECT_EQ(body, report.ifIndex == a->ifIndex ? poisoned : plain);
        EXPECT_NE(report.ifIndex, b->ifIndex);
    }
    EXPECT_EQ(Source()->changed, 0u);

    Seconds(60);
    reports = SentOfCode(DVMRP_CODE_REPORT);
    ASSERT_EQ(reports.size(), 2u);
    for (const dvmrpSentT &report : reports) {
        const std::vector<uint8_t> body(report.Body(), report.Body() + report.BodyLength());
        if (report.ifIndex == a->ifIndex)
            EXPECT_EQ(body, (std::vector<uint8_t>{255, 255, 0, 198, 18, 20, 1, 198, 18, 30, 1, 198, 19, 9, 0x80 | 35}));
        else
            EXPECT_EQ(body, (std::vector<uint8_t>{255, 255, 0, 198, 18, 10, 1, 198, 18, 20, 1, 198, 19, 9, 0x80 | 3}));
    }
}

// A stream waiting on a placeholder route meets a new or changed route:
// the placeholders go once the report is applied.
TEST_F(dvmrpRouteTest, PlaceholdersDroppedByNewRoutes)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpNeighbourT *n = Neighbour(a, 2);
    ipMRouteInit();
    const uint32_t host = SOURCE_NET | 5;
    const uint32_t group = ipgAddr(239, 1, 1, 1);
    ipMRouteT *placeholder = ipMRouteAdd(host, group, 0xFFFFFFFF, 0xFFFFFFFF, a->ifIndex, 0, 1,
                                         IP_MROUTE_OWNER_NONE, 0, 0);
    ASSERT_NE(placeholder, nullptr);
    ASSERT_EQ(placeholder->deletePending, 0u);
    dvmrpSendReport(nullptr, 0);  // no route changed any more
    const std::vector<uint8_t> ignored = {255, 255, 0, 198, 19, 9, 0x80 | 31};
    dvmrpRcvReport(ignored.data(), static_cast<uint32_t>(ignored.size()), a, n);
    EXPECT_EQ(placeholder->deletePending, 0u) << "metric 32 through A: no route";
    const std::vector<uint8_t> taken = {255, 255, 0, 198, 19, 9, 0x80 | 2};
    dvmrpRcvReport(taken.data(), static_cast<uint32_t>(taken.size()), a, n);
    EXPECT_NE(placeholder->deletePending, 0u);
    ipMRouteInit();
}

// What a route's changes do to the streams that use it: a better offer
// elsewhere moves the upstream and rebuilds the downstream records (the old
// upstream interface is downstream now), hold-down flushes the multicast
// route, and the route's end deletes the entries.
TEST_F(dvmrpRouteTest, RouteChangesCarryTheirStreams)
{
    dvmrpInterfaceT *a = Interface(10);
    dvmrpInterfaceT *b = Interface(20);
    dvmrpInterfaceT *c = Interface(30);
    dvmrpNeighbourT *up = Neighbour(a, 2);
    dvmrpNeighbourT *other = Neighbour(b, 2);
    dvmrpNeighbourT *leaf = Neighbour(c, 2);
    NeighboursKept();
    ipMRouteInit();
    Offer(up, 2);
    Offer(leaf, 35);
    const uint32_t source = SOURCE_NET | 5;
    const uint32_t group = ipgAddr(239, 1, 1, 1);
    dvmrpFwdEntryT *entry = dvmrpFwdEntryAdd(2, source, 0xFFFFFFFF, group);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(dvmrpDsFind(entry, a), nullptr);
    ASSERT_NE(dvmrpDsFind(entry, c), nullptr);
    EXPECT_EQ(dvmrpDsFind(entry, c)->forwarding, 1u) << "the dependent on C wants the stream";
    ASSERT_NE(dvmrpDsFind(entry, b), nullptr);

    Offer(other, 0);
    dvmrpRouteT *route = Source();
    EXPECT_EQ(route->upstreamInterface, b);
    EXPECT_EQ(route->upstreamNeighbour, other);
    ASSERT_EQ(dvmrpFwdEntryFind(source, 0xFFFFFFFF, group), entry);
    EXPECT_EQ(dvmrpDsFind(entry, b), nullptr);
    EXPECT_NE(dvmrpDsFind(entry, a), nullptr);
    EXPECT_NE(dvmrpDsFind(entry, c), nullptr);

    dvmrpMrouteGet(entry);
    ASSERT_NE(ipMRouteFindOwned(source, group), nullptr);
    Offer(other, 32);
    ASSERT_EQ(route->holdDown, 1u);
    const ipMRouteT *flushed = ipMRouteFindOwned(source, group);
    EXPECT_TRUE(flushed == nullptr || flushed->deletePending != 0);
    Seconds(121);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_EQ(dvmrpFwdEntryFind(source, 0xFFFFFFFF, group), nullptr);
    ipMRouteInit();
}

// The report debug lines with their addresses, as the REPORT option and
// the debug output show them.
TEST_F(dvmrpRouteTest, ReportDebugLines)
{
    dvmrpInterfaceT *a = Interface(10);
    Interface(20);
    dvmrpNeighbourT *n = Neighbour(a, 2);
    DebugOn(a, DVMRP_DEBUG_REPORT);
    // 198.19.11.0/24 at 31 (32 through A), then inside B's own subnet.
    const std::vector<uint8_t> body = {255, 255, 0, 198, 19, 11, 0x80 | 31, 255, 255, 128, 198, 18, 20, 128, 0x80 | 1};
    Receive(a, n->address, Message(DVMRP_CODE_REPORT, body));
    const std::string text = DebugText();
    EXPECT_TRUE(has(text, "\r\nDVMRP>>Debug>>Receive REPORT(Len=15) from neighbour 198.18.10.2 on interface vlan10"))
        << text;
    EXPECT_TRUE(has(text, "\r\nDVMRP>>Debug>>Ignore new route(s=198.19.11.0, m=255.255.255.0) metric(=32) over 32\r\n"))
        << text;
    EXPECT_TRUE(has(text, "\r\nDVMRP>>Add Route>>Source 198.18.20.128 conflict with network config!\r\n")) << text;
    dvmrpSendReport(nullptr, 1);
    EXPECT_TRUE(has(DebugText(), "\r\nDVMRP>>Debug>>Send REPORT(Len=7) to interface vlan10\r\n"));
}

}  // namespace
