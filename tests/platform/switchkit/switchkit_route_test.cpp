// IPv4 unicast routing in the data path: a frame from VLAN 10 to the
// router's MAC leaves VLAN 20 rewritten by its next hop; ECMP, traps,
// drops, hit flags, counters, the table's statuses and next hops deleted
// under their prefixes, in step mode.
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "switchkit_init.h"
#include "switchkit_device.h"
#include "switchkit_ip_frames.h"
#include "switchkit_ipv4.h"
#include "switchkit_portmode.h"
#include "switchkit_routeint.h"
#include "switchkit_tables.h"

namespace {

constexpr macT ROUTER = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x01};
constexpr macT HOST_1 = {0x02, 0x00, 0x00, 0x00, 0x01, 0x01};
constexpr macT HOST_2 = {0x02, 0x00, 0x00, 0x00, 0x02, 0x02};
constexpr macT HOST_3 = {0x02, 0x00, 0x00, 0x00, 0x03, 0x03};
constexpr uint32_t H1 = Ip(198, 18, 10, 2);
constexpr uint32_t H2 = Ip(198, 18, 20, 2);
constexpr uint32_t NET_20 = Ip(198, 18, 20, 0);

macT MacAt(const std::vector<uint8_t> &frame, size_t at)
{
    macT mac{};
    std::copy(frame.begin() + long(at), frame.begin() + long(at) + 6, mac.begin());
    return mac;
}

uint32_t OutLif(uint16_t vid, uint8_t device, uint8_t port)
{
    return SWITCHKIT_OUTLIF_PORT << 28 | uint32_t{vid} << 16 | uint32_t{device} << 8 | port;
}

kitNextHopEntryT RouteEntry(uint32_t command, uint32_t outLif, const macT &mac, uint32_t mtu = 1536)
{
    kitNextHopEntryT e{};
    e.words[SWITCHKIT_ROUTE_WORD_CMD] = command;
    e.words[SWITCHKIT_ROUTE_WORD_OUTLIF] = outLif;
    e.words[SWITCHKIT_ROUTE_WORD_MTU] = mtu;
    std::memcpy(reinterpret_cast<uint8_t *>(e.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE, mac.data(), 6);
    e.words[SWITCHKIT_ROUTE_WORD_TTL] = 1;
    e.words[SWITCHKIT_ROUTE_WORD_COUNTER_SET] = 2;
    return e;
}

// The router of the post-initialisation: next hops 1 (to the CPU) and 2
// (drop), 0.0.0.0/0 to 1, the router's MAC in VLANs 10 and 20, port 0.1 in
// VLAN 10 and ports 1.2 and 0.3 in VLAN 20 routing; VLAN 20's hosts behind
// next hop 3.
class SwitchKitRoute : public SwitchKitBoard {
protected:
    void SetUp() override
    {
        // A new board first: the kit's records of next hops, prefixes and
        // out-lifs start empty.
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        SwitchKitBoard::SetUp();
        VlanWrite(10);
        VlanWrite(20);
        ASSERT_EQ(gvlnSetPvid(PortWord(0, 1), 10), GT_OK);
        ASSERT_EQ(gvlnSetPvid(PortWord(1, 2), 20), GT_OK);
        ASSERT_EQ(gvlnSetPvid(PortWord(0, 3), 20), GT_OK);
        for (uint16_t vid : {10, 20}) {
            gtMacEntryT router{};
            std::copy(ROUTER.begin(), ROUTER.end(), router.macAddr);
            router.destination = SWITCHKIT_CPU_PORT;
            router.vid = vid;
            router.daRoute = 1;
            ASSERT_EQ(gfdbAddMacEntry(&router, 1), GT_OK);
        }
        ASSERT_EQ(ipv4EnableVr(0, 1), GT_OK);
        for (auto [device, port] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 3}}) {
            uint16_t lif = uint16_t(device << 8 | port);
            ASSERT_EQ(linkLayerLifCreate(lif, kitInLifConfigT{}), GT_OK);
            ASSERT_EQ(ipv4BindIfToVrid(lif, 0), GT_OK);
        }
        uint32_t id = 0;
        ASSERT_EQ(ipv4NextHopCreate(RouteEntry(SWITCHKIT_ROUTE_CMD_TRAP, 0, {}), 1, 2, 0, &id), GT_OK);
        ASSERT_EQ(id, 1u);
        ASSERT_EQ(ipv4NextHopCreate(RouteEntry(SWITCHKIT_ROUTE_CMD_DROP, 0, {}), 1, 2, 0, &id), GT_OK);
        ASSERT_EQ(id, 2u);
        ASSERT_EQ(ipv4PrefixBind(0, 0, 0, 1, 1), GT_OK);
        ASSERT_EQ(ipv4NextHopCreate(RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 1, 2), HOST_2), 1, 2, 0, &hop_),
                  GT_OK);
        ASSERT_EQ(ipv4PrefixBind(0, NET_20, 24, hop_, 0), GT_OK);
    }

    // A routed packet from host 1 (port 0.1) to an address.
    static std::vector<uint8_t> ToRouter(uint32_t destination, uint8_t ttl = 64, size_t length = 60,
                                         uint32_t source = H1)
    {
        ipFlowT flow{source, destination};
        flow.ttl = ttl;
        return UdpFrame(ROUTER, HOST_1, flow, -1, length);
    }

    uint32_t hop_ = 0;
};

TEST_F(SwitchKitRoute, AFrameIsRoutedWithItsNextHopsAddressesAndTtl)
{
    std::vector<uint8_t> sent = ToRouter(Ip(198, 18, 20, 7));
    In(0, 1, sent);
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].device, 1);
    EXPECT_EQ(out[0].port, 2);
    const std::vector<uint8_t> &f = out[0].data;
    ASSERT_EQ(f.size(), 60u);
    EXPECT_EQ(MacAt(f, 0), HOST_2) << "destination";
    EXPECT_EQ(MacAt(f, 6), ROUTER) << "source";
    EXPECT_EQ(f[14 + 8], 63) << "TTL";
    EXPECT_EQ(IpChecksum(f.data() + 14, 20), 0) << "header checksum";
    EXPECT_TRUE(std::equal(f.begin() + 26, f.end(), sent.begin() + 26)) << "the rest as sent";
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty());

    // The hit flag is set, and the read takes it.
    uint32_t hit = 9;
    ASSERT_EQ(ipv4NextHopHitGet(0, hop_, &hit), GT_OK);
    EXPECT_EQ(hit, 1u);
    ASSERT_EQ(ipv4NextHopHitGet(0, hop_, &hit), GT_OK);
    EXPECT_EQ(hit, 0u);
    EXPECT_EQ(ipv4NextHopHitGet(0, 99, &hit), GT_NOT_FOUND);

    // The counters: one routed frame of set 2, the device's own counts
    // every frame to the router.
    for (int i = 0; i < 4; i++) {
        In(0, 1, sent);
    }
    In(0, 1, ToRouter(Ip(198, 18, 20, 7), 1));
    SwitchKitTestFramesTake();
    SwitchKitTestCpuFramesTake();
    switchKitIpv4CountsT set{}, device{};
    ASSERT_EQ(SwitchKitPathIpv4CountsTake(0, 2, &set), GT_OK);
    ASSERT_EQ(SwitchKitPathIpv4CountsTake(0, SWITCHKIT_IPV4_DEVICE_COUNTS, &device), GT_OK);
    EXPECT_EQ(set.packets, 5u);
    EXPECT_EQ(set.octets, 5u * 46);
    EXPECT_EQ(device.packets, 6u);
    EXPECT_EQ(device.traps, 1u);
    ASSERT_EQ(SwitchKitPathIpv4CountsTake(0, 2, &set), GT_OK);
    EXPECT_EQ(set.packets, 0u) << "the read clears";

    // The hardware next hop as the displays decode it; an empty index is 0s.
    std::array<uint32_t, SWITCHKIT_NEXT_HOP_WORDS> words{};
    ASSERT_EQ(coreTableEntryRead(0, SWITCHKIT_TABLE_NEXT_HOPS, hop_, words.data(), uint32_t(words.size())), GT_OK);
    EXPECT_EQ(words[0], 1u << 30 | 2u << 18 | 1u << 17);
    EXPECT_EQ(words[1], 1536u << 18);
    EXPECT_EQ(words[2], OutLif(20, 1, 2) << 2);
    EXPECT_EQ(words[5], 1u << 24);
    ASSERT_EQ(coreTableEntryRead(0, SWITCHKIT_TABLE_NEXT_HOPS, 99, words.data(), uint32_t(words.size())), GT_OK);
    EXPECT_EQ(words, (std::array<uint32_t, SWITCHKIT_NEXT_HOP_WORDS>{}));
    EXPECT_EQ(coreTableEntryRead(0, 5, 0, words.data(), uint32_t(words.size())), GT_NOT_SUPPORTED);
    uint32_t enabled = 9;
    ASSERT_EQ(ipv4VrGet(0, &enabled), GT_OK);
    EXPECT_EQ(enabled, 1u);
    EXPECT_EQ(ipv4VrGet(3, &enabled), GT_NOT_FOUND);
}

TEST_F(SwitchKitRoute, WhatTheRouterCannotForwardGoesToTheCpuOrIsDropped)
{
    uint32_t address = Ip(198, 18, 10, 1);
    ASSERT_EQ(ipv4IfCreate(0, &address, 24), GT_OK);
    uint32_t blackhole = Ip(198, 18, 30, 0);
    ASSERT_EQ(ipv4PrefixBind(0, blackhole, 24, 2, 0), GT_OK);
    ASSERT_EQ(corePortMaxRxSizeSet(0, 1, 5), GT_OK);
    std::vector<uint8_t> badSum = ToRouter(Ip(198, 18, 20, 7));
    badSum[14 + 10] ^= 0xFF;
    std::vector<uint8_t> arp = EthFrame(ROUTER, HOST_1, 0x0806);

    struct caseT {
        const char *what;
        std::vector<uint8_t> frame;
        bool toCpu;
    };
    const caseT cases[] = {
        {"TTL 1", ToRouter(Ip(198, 18, 20, 7), 1), true},
        {"TTL 0", ToRouter(Ip(198, 18, 20, 7), 0), true},
        {"no route but the default's", ToRouter(Ip(198, 19, 99, 1)), true},
        {"above the MTU", ToRouter(Ip(198, 18, 20, 7), 64, 1600), true},
        {"a bad header checksum", badSum, true},
        {"to the router's address", ToRouter(address), true},
        {"ARP to the router's MAC", arp, true},
        {"to the black hole", ToRouter(Ip(198, 18, 30, 9)), false},
    };
    for (const caseT &c : cases) {
        In(0, 1, c.frame);
        EXPECT_TRUE(SwitchKitTestFramesTake().empty()) << c.what;
        std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
        EXPECT_EQ(cpu.size(), c.toCpu ? 1u : 0u) << c.what;
        if (c.toCpu && !cpu.empty()) {
            // As received: not rewritten.
            EXPECT_EQ(cpu[0].data[14 + 4 + 8], c.frame[14 + 8]) << c.what;
        }
    }
    // A port whose LIF does not route traps its frames to the router MAC.
    ASSERT_EQ(gvlnSetPvid(PortWord(0, 5), 10), GT_OK);
    In(0, 5, ToRouter(Ip(198, 18, 20, 7)));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u);
}

TEST_F(SwitchKitRoute, ANextHopRewrittenInPlaceRoutesByItsNewMtu)
{
    const std::vector<uint8_t> frame = ToRouter(Ip(198, 18, 20, 7), 64, 1100);
    In(0, 1, frame);
    EXPECT_EQ(SwitchKitTestFramesTake().size(), 1u) << "within 1536";
    const kitNextHopEntryT lower = RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 1, 2), HOST_2, 1000);
    ASSERT_EQ(ipv4NextHopUpdate(hop_, std::span<const kitNextHopEntryT>(&lower, 1)), GT_OK);
    In(0, 1, frame);
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u) << "above 1000: to the CPU";
    EXPECT_EQ(SwitchKitPrefixNextHopGet(0, NET_20, 24), hop_) << "the prefix stays bound";
    kitNextHopEntryT held{};
    ASSERT_TRUE(SwitchKitNextHopGet(hop_, &held));
    EXPECT_EQ(held.words[SWITCHKIT_ROUTE_WORD_MTU], 1000u);

    const kitNextHopEntryT two[] = {lower, lower};
    EXPECT_EQ(ipv4NextHopUpdate(hop_, two), GT_BAD_PARAM) << "another count";
    EXPECT_EQ(ipv4NextHopUpdate(hop_ + 1, std::span<const kitNextHopEntryT>(&lower, 1)), GT_NOT_FOUND);
    ASSERT_TRUE(SwitchKitNextHopGet(hop_, &held));
    EXPECT_EQ(held.words[SWITCHKIT_ROUTE_WORD_MTU], 1000u) << "a refused rewrite changes nothing";
}

TEST_F(SwitchKitRoute, AnEcmpGroupSplitsFlowsOverItsMembers)
{
    const kitNextHopEntryT members[] = {RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 1, 2), HOST_2),
                                        RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 0, 3), HOST_3)};
    uint32_t group = 0;
    EXPECT_EQ(ipv4NextHopCreate(members, SWITCHKIT_NEXT_HOP_REGULAR, 0, &group), GT_BAD_PARAM);
    ASSERT_EQ(ipv4NextHopCreate(members, SWITCHKIT_NEXT_HOP_ECMP, 0, &group), GT_OK);
    ASSERT_EQ(ipv4PrefixBind(0, NET_20, 24, group, 1), GT_OK);
    std::map<std::pair<uint8_t, uint8_t>, int> counts;
    std::map<uint32_t, std::pair<uint8_t, uint8_t>> member;
    for (uint32_t n = 0; n < 1000; n++) {
        In(0, 1, ToRouter(Ip(198, 18, 20, 7), 64, 60, Ip(198, 18, uint8_t(10 + n / 250), uint8_t(n % 250))));
        std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
        ASSERT_EQ(out.size(), 1u);
        std::pair<uint8_t, uint8_t> port{out[0].device, out[0].port};
        counts[port]++;
        member[n] = port;
        EXPECT_EQ(MacAt(out[0].data, 0), port.first == 1 ? HOST_2 : HOST_3);
    }
    const std::pair<uint8_t, uint8_t> first{1, 2}, second{0, 3};
    EXPECT_GE(counts[first], 400);
    EXPECT_LE(counts[first], 600);
    EXPECT_EQ(counts[first] + counts[second], 1000);
    // A flow keeps its member.
    In(0, 1, ToRouter(Ip(198, 18, 20, 7), 64, 60, Ip(198, 18, 10, 17)));
    std::vector<switchKitTestFrameT> again = SwitchKitTestFramesTake();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ((std::pair<uint8_t, uint8_t>{again[0].device, again[0].port}), member[17]);

    uint32_t id = group;
    uint32_t count = 8;
    uint32_t kind = 9;
    std::array<kitNextHopEntryT, 8> list{};
    ASSERT_EQ(ipGetUcNextHop(&id, 2, list.data(), &count, &kind), GT_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(kind, SWITCHKIT_NEXT_HOP_ECMP);
    uint32_t uses = 0;
    kitOutLifDescT lif{};
    EXPECT_EQ(linkLayerOutLifSearch(OutLif(20, 1, 2)), GT_NO_MORE);
    ASSERT_EQ(linkLayerLifCreate(OutLif(20, 1, 2), kitOutLifDescT{20, 1, 0, 1u << 8 | 2}), GT_OK);
    EXPECT_EQ(linkLayerOutLifSearch(OutLif(20, 1, 2)), GT_OK);
    ASSERT_EQ(linkLayerOutLifLookup(OutLif(20, 1, 2), &lif, &uses), GT_OK);
    EXPECT_EQ(uses, 2u) << "next hop 3 and the group";
}

TEST_F(SwitchKitRoute, BindingsAndTheNextHopTableAnswerTheirStatuses)
{
    EXPECT_EQ(ipv4PrefixBind(0, NET_20, 24, 2, 0), GT_ALREADY_EXIST);
    uint32_t found = 0;
    ASSERT_EQ(coreIpv4SearchIpUcEntry(0, NET_20, 24, &found), GT_OK);
    EXPECT_EQ(found, hop_) << "the refused re-bind changed nothing";
    EXPECT_EQ(coreIpv4SearchIpUcEntry(0, NET_20, 25, &found), GT_NOT_FOUND);
    uint32_t address = 0, length = 0;
    ASSERT_EQ(ipv4NextHopPrefixGet(hop_, 0, &address, &length), GT_OK);
    EXPECT_EQ(address, NET_20);
    EXPECT_EQ(length, 24u);
    EXPECT_EQ(ipv4NextHopPrefixGet(hop_, 1, &address, &length), GT_NO_MORE);
    // The walk: 0.0.0.0/0, then the /24.
    uint32_t nextHop = 0;
    ASSERT_EQ(ipv4UcPrefixFirstGet(0, &address, &length, &nextHop), GT_OK);
    EXPECT_EQ(nextHop, 1u);
    ASSERT_EQ(ipv4UcPrefixNextGet(0, &address, &length, &nextHop), GT_OK);
    EXPECT_EQ(address, NET_20);
    EXPECT_EQ(ipv4UcPrefixNextGet(0, &address, &length, &nextHop), GT_NO_MORE);
    EXPECT_EQ(ipv4DelUcPrefix(0, NET_20, 24), GT_OK);
    EXPECT_EQ(ipv4DelUcPrefix(0, NET_20, 24), GT_NO_MORE);
    In(0, 1, ToRouter(Ip(198, 18, 20, 7)));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u) << "the default's next hop traps";

    // The table fills at the system record's size.
    uint32_t id = 0;
    GT_STATUS status = GT_OK;
    uint32_t made = 0;
    while ((status = ipv4NextHopCreate(RouteEntry(SWITCHKIT_ROUTE_CMD_DROP, 0, {}), 1, 2, 0, &id)) == GT_OK) {
        made++;
    }
    EXPECT_EQ(status, GT_OUT_OF_CPU_MEM);
    EXPECT_EQ(made + 3, 2500u);
}

TEST_F(SwitchKitRoute, PrefixesOfADeletedNextHopTrapUntilBoundAgain)
{
    ASSERT_EQ(ipv4NextHopDelete(hop_), GT_OK);
    EXPECT_EQ(ipv4NextHopDelete(hop_), GT_NOT_FOUND);
    In(0, 1, ToRouter(Ip(198, 18, 20, 7)));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty()) << "black-holed or sent on";
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u);

    // A new next hop takes the free id: the old prefix does not follow it.
    uint32_t id = 0;
    ASSERT_EQ(ipv4NextHopCreate(RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 0, 3), HOST_3), 1, 2, 0, &id),
              GT_OK);
    EXPECT_EQ(id, hop_);
    In(0, 1, ToRouter(Ip(198, 18, 20, 7)));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u);

    // Bound again, it routes by the new next hop.
    ASSERT_EQ(ipv4PrefixBind(0, NET_20, 24, id, 1), GT_OK);
    In(0, 1, ToRouter(Ip(198, 18, 20, 7)));
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].device, 0);
    EXPECT_EQ(out[0].port, 3);
}

TEST_F(SwitchKitRoute, EachNextHopListsItsPrefixesThroughReBindsAndDeletes)
{
    // The prefixes of a next hop, in address order.
    auto listed = [](uint32_t nextHop) {
        std::vector<std::pair<uint32_t, uint32_t>> prefixes;
        uint32_t address = 0, length = 0;
        while (ipv4NextHopPrefixGet(nextHop, uint32_t(prefixes.size()), &address, &length) == GT_OK)
            prefixes.emplace_back(address, length);
        return prefixes;
    };
    using list = std::vector<std::pair<uint32_t, uint32_t>>;
    const uint32_t net21 = Ip(198, 18, 21, 0), net22 = Ip(198, 18, 22, 0);
    ASSERT_EQ(ipv4PrefixBind(0, net22, 24, hop_, 0), GT_OK);
    ASSERT_EQ(ipv4PrefixBind(0, net21, 24, hop_, 0), GT_OK);
    EXPECT_EQ(listed(hop_), (list{{NET_20, 24}, {net21, 24}, {net22, 24}}));
    uint32_t other = 0;
    ASSERT_EQ(ipv4NextHopCreate(RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 0, 3), HOST_3), 1, 2, 0, &other),
              GT_OK);
    ASSERT_EQ(ipv4PrefixBind(0, net21, 24, other, 1), GT_OK);
    EXPECT_EQ(listed(hop_), (list{{NET_20, 24}, {net22, 24}})) << "a re-bound prefix leaves its old next hop";
    EXPECT_EQ(listed(other), (list{{net21, 24}}));
    ASSERT_EQ(ipv4DelUcPrefix(0, net22, 24), GT_OK);
    EXPECT_EQ(listed(hop_), (list{{NET_20, 24}}));
    // A deleted next hop's prefixes trap, bound to no next hop, and its id
    // comes back with none.
    ASSERT_EQ(ipv4NextHopDelete(hop_), GT_OK);
    uint32_t found = 1;
    ASSERT_EQ(coreIpv4SearchIpUcEntry(0, NET_20, 24, &found), GT_OK);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(listed(1), (list{{0, 0}}));
    uint32_t again = 0;
    ASSERT_EQ(ipv4NextHopCreate(RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 0, 3), HOST_3), 1, 2, 0, &again),
              GT_OK);
    EXPECT_EQ(again, hop_);
    EXPECT_TRUE(listed(again).empty());
    EXPECT_EQ(listed(other), (list{{net21, 24}}));
}

// The clear leaves untouched what is empty already, so it must still find
// everything that is not: a live next hop, a removed one, one with only its
// hit mark, and every prefix.
TEST_F(SwitchKitRoute, ClearingTheTablesForgetsEveryNextHopAndPrefix)
{
    skNextHopViewT live{};
    live.count = 1;
    live.entries[0] = {SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 1, 2), 1500, HOST_2, true, 1};
    skNextHopPublish(40, live);
    skNextHopViewT removed = live;
    removed.count = 0;
    skNextHopPublish(41, removed);
    skNextHopHit(42);
    ASSERT_TRUE(skPrefixWrite(Ip(198, 18, 40, 0), 24, 40));
    ASSERT_TRUE(skPrefixWrite(Ip(198, 19, 0, 7), 32, 41));
    uint16_t nextHop = 0;
    ASSERT_TRUE(skPrefixLookup(Ip(198, 18, 40, 9), &nextHop));

    skRouteTablesClear();
    for (const uint32_t address : {Ip(198, 18, 40, 9), Ip(198, 19, 0, 7), H2, Ip(198, 18, 99, 1)})
        EXPECT_FALSE(skPrefixLookup(address, &nextHop)) << std::hex << address;
    for (const uint32_t id : {1u, 2u, 3u, 40u, 41u, 42u}) {
        skNextHopViewT view{};
        EXPECT_FALSE(skNextHopRead(id, &view)) << id;
        EXPECT_FALSE(skNextHopHitTake(id)) << id;
    }
    // The cleared tables take new entries as before.
    ASSERT_TRUE(skPrefixWrite(Ip(198, 18, 40, 0), 24, 40));
    ASSERT_TRUE(skPrefixLookup(Ip(198, 18, 40, 9), &nextHop));
    EXPECT_EQ(nextHop, 40);
}

TEST_F(SwitchKitRoute, RoutesRewrittenUnderThreadedTrafficAreNeverTorn)
{
    // 10^5 times: a new next hop to the other port, the prefix re-bound to
    // it, the old one deleted. A frame leaves by a whole next hop (its MAC
    // and its port together) or traps while the prefix has none.
    constexpr uint32_t REWRITES = 100000;
    const kitNextHopEntryT variants[] = {RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 1, 2), HOST_2),
                                         RouteEntry(SWITCHKIT_ROUTE_CMD_ROUTE, OutLif(20, 0, 3), HOST_3)};
    ASSERT_EQ(SwitchKitPathThreadsStart(), GT_OK);
    std::atomic<bool> writing{true};
    std::atomic<uint64_t> sent{0};
    std::thread writer([&] {
        uint32_t old = hop_;
        for (uint32_t i = 0; i < REWRITES; i++) {
            uint32_t id = 0;
            ASSERT_EQ(ipv4NextHopCreate(variants[(i + 1) & 1], 1, 2, 0, &id), GT_OK);
            ASSERT_EQ(ipv4PrefixBind(0, NET_20, 24, id, 1), GT_OK);
            ASSERT_EQ(ipv4NextHopDelete(old), GT_OK);
            old = id;
        }
    });
    std::thread traffic([&] {
        std::vector<uint8_t> frame = ToRouter(Ip(198, 18, 20, 7));
        while (writing.load()) {
            if (SwitchKitPortFrameIn(0, 1, frame.data(), uint32_t(frame.size())) == GT_OK) {
                sent++;
            } else {
                std::this_thread::yield();
            }
        }
    });
    writer.join();
    writing.store(false);
    traffic.join();
    // The last frames in are through before the threads stop.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    switchKitPathCountersT counters{};
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(SwitchKitPathCountersGet(0, &counters), GT_OK);
    } while (counters.framesIn < sent.load() && std::chrono::steady_clock::now() < end);
    SwitchKitPathThreadsStop();

    EXPECT_GT(sent.load(), 0u);
    EXPECT_GT(SwitchKitTestFramesCounted(), 0u) << "nothing routed";
    for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
        bool second = f.device == 0 && f.port == 3;
        ASSERT_TRUE(second || (f.device == 1 && f.port == 2)) << int(f.device) << "." << int(f.port);
        ASSERT_EQ(MacAt(f.data, 0), second ? HOST_3 : HOST_2);
        ASSERT_EQ(f.data[14 + 8], 63);
        ASSERT_EQ(IpChecksum(f.data.data() + 14, 20), 0);
    }
}

}  // namespace
