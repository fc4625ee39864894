// DVMRP's forwarding cache over the DVMRP fixture: a source network
// 198.18.99.0/24 reported by an upstream neighbour on vlan10, two routers
// on vlan20 that may depend on this one for it, IGMP members on vlan30;
// the stream's datagrams through IP's multicast forwarding, prunes, grafts
// and graft-acks received as DVMRP messages, the ones sent captured, and
// the clock run with the neighbours and the route kept alive.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "dvmrp_fixture.h"
#include "ipgbytes.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"

inline constexpr uint32_t DVT_NETWORK = 0xC6126300;  // 198.18.99.0/24, the sources' network
inline constexpr uint32_t DVT_MASK = 0xFFFFFF00;
inline constexpr uint32_t DVT_SOURCE = 0xC6126305;   // 198.18.99.5
inline constexpr uint32_t DVT_SOURCE2 = 0xC6126306;  // 198.18.99.6
inline constexpr uint32_t DVT_GROUP = 0xEF010101;    // 239.1.1.1
inline constexpr uint32_t DVT_ALL_ONES = 0xFFFFFFFF;
inline constexpr absPortNumT DVT_UP_PORT = 1;
inline constexpr absPortNumT DVT_D1_PORT = 2;
inline constexpr absPortNumT DVT_D2_PORT = 3;
// The metric a neighbour reports the network back with to depend on this
// router (poison reverse of this router's metric 2).
inline constexpr uint8_t DVT_POISON = 34;

class dvmrpFwdTest : public dvmrpTest {
protected:
    void SetUp() override
    {
        dvmrpTest::SetUp();
        ipMRouteInit();
        up_ = DvmrpVlan(10);
        down_ = DvmrpVlan(20);
        host_ = DvmrpVlan(30);
        upstream_ = TwoWay(up_, ipgAddr(198, 18, 10, 2), DVT_UP_PORT);
        d1_ = TwoWay(down_, ipgAddr(198, 18, 20, 2), DVT_D1_PORT);
        d2_ = TwoWay(down_, ipgAddr(198, 18, 20, 3), DVT_D2_PORT);
        RouteReport(upstream_, 1);
        route_ = dvmrpRouteFind(DVT_NETWORK, DVT_MASK);
        ASSERT_NE(route_, nullptr);
        ASSERT_EQ(route_->upstreamNeighbour, upstream_);
        Sent();
    }
    void TearDown() override
    {
        dvmrpTest::TearDown();
        ipMRouteInit();
    }

    // The neighbour's report of the sources' network with the metric.
    static void RouteReport(const dvmrpNeighbourT *from, uint8_t metric)
    {
        const std::vector<uint8_t> body = {0xFF, 0xFF, 0x00, 0xC6, 0x12, 0x63, static_cast<uint8_t>(metric | 0x80)};
        Receive(from->interface, from->address, Message(DVMRP_CODE_REPORT, body), static_cast<int32_t>(from->port));
    }
    // The neighbours depend on this router for the network.
    static void Dependents(std::initializer_list<const dvmrpNeighbourT *> neighbours)
    {
        for (const dvmrpNeighbourT *neighbour : neighbours)
            RouteReport(neighbour, DVT_POISON);
    }
    // Another router (d1) forwards the network onto vlan20: nothing there
    // wants the stream from this one.
    void ForwarderOnVlan20() { dvmrpDfUpdate(route_, 1, down_, d1_); }
    // A UDP datagram of the stream arriving on the interface at the port,
    // through IP's multicast forwarding.
    static void Data(const dvmrpInterfaceT *interface, uint32_t source, absPortNumT port = DVT_UP_PORT)
    {
        std::vector<uint8_t> datagram(20 + 8 + 16, 0);
        ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), 17, source, DVT_GROUP, 0, 16);
        switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
        ASSERT_NE(packet, nullptr);
        ipPktInfoT *info = ipPktInfo(packet);
        info->rxIpIndex = interface->ifIndex;
        info->rxLogInt = 0;
        info->rxPort = port;
        ipMcastForward(packet, ipLogIntGet(interface->ifIndex, 0));
    }
    static std::vector<uint8_t> Body(uint32_t source, uint32_t group, std::initializer_list<uint32_t> more = {})
    {
        std::vector<uint32_t> words = {source, group};
        words.insert(words.end(), more.begin(), more.end());
        return Words(words);
    }
    static void From(const dvmrpNeighbourT *from, uint8_t code, const std::vector<uint8_t> &body)
    {
        Receive(from->interface, from->address, Message(code, body), static_cast<int32_t>(from->port),
                dvmrpInterfaceAddress(from->interface));
    }
    static void Prune(const dvmrpNeighbourT *from, uint32_t source, uint32_t lifetime,
                      std::initializer_list<uint32_t> mask = {})
    {
        std::vector<uint32_t> words = {source, DVT_GROUP, lifetime};
        words.insert(words.end(), mask.begin(), mask.end());
        From(from, DVMRP_CODE_PRUNE, Words(words));
    }
    static void Graft(const dvmrpNeighbourT *from, uint32_t source, uint32_t group = DVT_GROUP)
    {
        From(from, DVMRP_CODE_GRAFT, Body(source, group));
    }
    static void GraftAck(const dvmrpNeighbourT *from, uint32_t source)
    {
        From(from, DVMRP_CODE_GRAFT_ACK, Body(source, DVT_GROUP));
    }
    // The clock run on, the neighbours probing and the upstream reporting
    // every ten seconds so that none of them times out.
    void Pass(uint32_t seconds)
    {
        while (seconds > 0) {
            const uint32_t step = seconds < DVMRP_PROBE_INTERVAL ? seconds : DVMRP_PROBE_INTERVAL;
            Seconds(step);
            seconds -= step;
            for (dvmrpNeighbourT *neighbour : {upstream_, d1_, d2_}) {
                Probe(neighbour->interface, neighbour->address, 0x1234, {dvmrpInterfaceAddress(neighbour->interface)},
                      static_cast<int32_t>(neighbour->port));
            }
            RouteReport(upstream_, 1);
        }
    }
    // The prune, graft and graft-ack codes sent since the last take (the
    // probes and reports left out), and the lifetime of each prune.
    static std::vector<uint8_t> Codes(std::vector<uint32_t> *lifetimes = nullptr,
                                      std::vector<dvmrpSentT> *kept = nullptr)
    {
        std::vector<uint8_t> codes;
        for (dvmrpSentT &sent : Sent()) {
            if (sent.code != DVMRP_CODE_PRUNE && sent.code != DVMRP_CODE_GRAFT && sent.code != DVMRP_CODE_GRAFT_ACK)
                continue;
            codes.push_back(sent.code);
            if (lifetimes != nullptr && sent.code == DVMRP_CODE_PRUNE)
                lifetimes->push_back(ipGet32(sent.Body() + 8));
            if (kept != nullptr)
                kept->push_back(std::move(sent));
        }
        return codes;
    }
    // The downstream interfaces of the stream's multicast route (none: -1).
    static int32_t MrouteDs(uint32_t source = DVT_SOURCE)
    {
        const ipMRouteT *route = ipMRouteFindOwned(source, DVT_GROUP);
        if (route == nullptr || route->deletePending != 0)
            return -1;
        int32_t count = 0;
        for (const ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next)
            count += ds->deletePending == 0 ? 1 : 0;
        return count;
    }
    static dvmrpFwdEntryT *Entry(uint32_t source = DVT_SOURCE)
    {
        return dvmrpFwdEntryFind(source, DVT_ALL_ONES, DVT_GROUP);
    }
    // Every entry and multicast route gone: the next datagram starts afresh.
    static void Forget()
    {
        while (dvmrp_g.fwdEntries != nullptr)
            dvmrpFwdEntryDelete(dvmrp_g.fwdEntries);
        ipMRouteInit();
    }

    dvmrpInterfaceT *up_ = nullptr;
    dvmrpInterfaceT *down_ = nullptr;
    dvmrpInterfaceT *host_ = nullptr;
    dvmrpNeighbourT *upstream_ = nullptr;
    dvmrpNeighbourT *d1_ = nullptr;
    dvmrpNeighbourT *d2_ = nullptr;
    dvmrpRouteT *route_ = nullptr;
};
