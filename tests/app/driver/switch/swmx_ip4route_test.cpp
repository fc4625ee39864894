// IPv4 routes in the kit: route entries and outLifs, next hops shared by
// prefixes, ECMP paths added and removed with the prefix moved before its
// old next hop goes, the refusals, full tables, and the hit check.
#include <cstring>

#include "switrunk.h"
#include "swmx_ip4_unit.h"

namespace {

constexpr uint32_t NET_99 = Ip4(198, 18, 99, 0);
constexpr uint32_t NET_98 = Ip4(198, 18, 98, 0);
constexpr uint32_t MASK_24 = 0xFFFFFF00;
constexpr uint32_t R1 = Ip4(198, 18, 20, 5);
constexpr uint32_t R2 = Ip4(198, 18, 20, 6);
constexpr uint32_t R3 = Ip4(198, 18, 20, 7);

class SwmxIp4Route : public swmxIp4Test {
protected:
    int32_t Add(uint32_t address, uint32_t mask, uint32_t nextHop, const uint8_t *mac, absPortNumT port,
                uint32_t vid = 20)
    {
        return swmxIp4InternalRouteAdd(address, mask, nextHop, mac, vid, port);
    }
    uint32_t OutLif(uint32_t k, uint32_t vid = 20)
    {
        return 2U << 28 | vid << 16 | (Dyn(0).unitNum & 1) << 15 | Dyn(0).devNum << 8 | Port(0, k)->portOnDevice;
    }
    static const uint8_t *Mac(const kitNextHopEntryT &entry)
    {
        return reinterpret_cast<const uint8_t *>(entry.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE;
    }
    static uint32_t Kind(uint32_t id)
    {
        swmxIp4RouteListT list;
        uint32_t kind = 99;
        swmxIp4NextHopRead(id, &list, &kind);
        return kind;
    }
};

TEST_F(SwmxIp4Route, RouteEntriesOfAHostAndOfTheDefaultRoute)
{
    const uint32_t host = Ip4(198, 18, 20, 3);
    ASSERT_EQ(Add(host, 0xFFFFFFFF, 0, MAC_R1, P(3)), 0);
    const uint32_t id = Bound(host, 32);
    ASSERT_GT(id, SWMX_NH_BLACKHOLE);
    const swmxIp4RouteListT list = Read(id);
    ASSERT_EQ(list.length, 1U);
    const kitNextHopEntryT &e = list.entry[0];
    EXPECT_EQ(e.words[SWITCHKIT_ROUTE_WORD_CMD], 1U);
    EXPECT_EQ(e.words[SWITCHKIT_ROUTE_WORD_OUTLIF], OutLif(3));
    EXPECT_EQ(e.words[SWITCHKIT_ROUTE_WORD_MTU], 1500U) << "VLAN 20 has no interface here: the default MTU";
    EXPECT_EQ(std::memcmp(Mac(e), MAC_R1, 6), 0);
    EXPECT_EQ(e.words[SWITCHKIT_ROUTE_WORD_TTL], 1U);
    EXPECT_EQ(e.words[SWITCHKIT_ROUTE_WORD_COUNTER_SET], 2U);
    EXPECT_EQ(e.words[SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP], host) << "a host is its own next hop";
    EXPECT_EQ(linkLayerOutLifSearch(OutLif(3)), GT_OK);

    ASSERT_EQ(Add(0, 0, R1, MAC_R1, P(4)), 0);
    const uint32_t defaultHop = Bound(0, 0);
    ASSERT_GT(defaultHop, SWMX_NH_BLACKHOLE);
    EXPECT_EQ(Read(defaultHop).entry[0].words[SWITCHKIT_ROUTE_WORD_COUNTER_SET], 1U);
    EXPECT_EQ(swmxIp4InternalRouteDelete(0, 0, R1), 0);
    EXPECT_EQ(Bound(0, 0), SWMX_NH_DEFAULT) << "the default prefix stays, trapping";
    EXPECT_EQ(Read(defaultHop).length, 0U) << "its next hop went";
    EXPECT_EQ(swmxIp4InternalRouteDelete(0, 0, R1), -199);
}

TEST_F(SwmxIp4Route, AVlansNewMtuReachesEveryRouteEntryThroughIt)
{
    const uint32_t host30 = Ip4(198, 18, 30, 3);
    ASSERT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), 0);
    ASSERT_EQ(Add(NET_99, MASK_24, R2, MAC_R2, P(3)), 0);
    ASSERT_EQ(Add(host30, 0xFFFFFFFF, 0, MAC_R3, P(5), 30), 0);
    const uint32_t group = Bound(NET_99, 24);
    const uint32_t other = Bound(host30, 32);
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxIp4InternalRouteMtuSet(20, 1000), 0U);
    const swmxIp4RouteListT list = Read(group);
    ASSERT_EQ(list.length, 2U);
    for (uint32_t i = 0; i < list.length; ++i)
        EXPECT_EQ(list.entry[i].words[SWITCHKIT_ROUTE_WORD_MTU], 1000U) << "ECMP member " << i;
    EXPECT_EQ(Read(other).entry[0].words[SWITCHKIT_ROUTE_WORD_MTU], 1500U) << "VLAN 30's stays";
    EXPECT_EQ(Calls("ipv4NextHopUpdate").size(), 1U) << "only the group through VLAN 20 is rewritten";
    EXPECT_EQ(Bound(NET_99, 24), group) << "in place: the prefix keeps its next hop";
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxIp4InternalRouteMtuSet(20, 1000), 0U);
    EXPECT_TRUE(Calls("ipv4NextHopUpdate").empty()) << "the same MTU again rewrites nothing";
}

TEST_F(SwmxIp4Route, ARouteThroughATrunkMemberUsesTheTrunk)
{
    switchTrunkT trunk{};
    trunk.groupId = 0x2A;
    for (uint32_t k : {4U, 6U}) {
        Port(0, k)->trunkMember = 1;
        Port(0, k)->trunk = &trunk;
    }
    ASSERT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(6)), 0);
    const swmxIp4RouteListT list = Read(Bound(NET_99, 24));
    ASSERT_EQ(list.length, 1U);
    EXPECT_EQ(list.entry[0].words[SWITCHKIT_ROUTE_WORD_OUTLIF], 3U << 28 | 20U << 16 | 0x2AU) << "kind 3, the trunk";
    // Through the other member the route entry is the same: the next hop is reused.
    ASSERT_EQ(Add(NET_98, MASK_24, R1, MAC_R1, P(4)), 0);
    EXPECT_EQ(Bound(NET_98, 24), Bound(NET_99, 24));
    for (uint32_t k : {4U, 6U}) {
        Port(0, k)->trunkMember = 0;
        Port(0, k)->trunk = nullptr;
    }
}

TEST_F(SwmxIp4Route, PrefixesThroughOneNextHopShareIt)
{
    ASSERT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), 0);
    SwitchKitCallLogClear();
    ASSERT_EQ(Add(NET_98, MASK_24, R1, MAC_R1, P(4)), 0);
    EXPECT_TRUE(Calls("ipv4NextHopCreate").empty());
    EXPECT_TRUE(Calls("linkLayerLifCreate").empty());
    const uint32_t id = Bound(NET_99, 24);
    EXPECT_EQ(Bound(NET_98, 24), id);
    uint32_t uses = 0;
    EXPECT_EQ(swmxIp4NextHopIsReused(id, &uses), 1U);
    EXPECT_EQ(uses, 2U);
    ASSERT_EQ(swmxIp4InternalRouteDelete(NET_99, MASK_24, R1), 0);
    EXPECT_EQ(Bound(NET_98, 24), id);
    EXPECT_EQ(swmxIp4NextHopIsReused(id, &uses), 0U);
    EXPECT_EQ(uses, 1U);
}

TEST_F(SwmxIp4Route, EcmpPathsComeAndGo)
{
    ASSERT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), 0);
    const uint32_t regular = Bound(NET_99, 24);
    ASSERT_EQ(Add(NET_99, MASK_24, R2, MAC_R2, P(3)), 0);
    const uint32_t group = Bound(NET_99, 24);
    EXPECT_NE(group, regular);
    EXPECT_EQ(Kind(group), SWITCHKIT_NEXT_HOP_ECMP);
    EXPECT_EQ(Read(group).length, 2U);
    EXPECT_EQ(Read(regular).length, 0U) << "the old next hop served only this prefix";
    EXPECT_EQ(slCount(swmxNhSearchList), 0U);
    EXPECT_EQ(slCount(swmxEcmpNhSearchList), 1U);

    // Another prefix already on a regular next hop through R2: removing R1
    // from the group reuses it.
    ASSERT_EQ(Add(NET_98, MASK_24, R2, MAC_R2, P(3)), 0);
    const uint32_t viaR2 = Bound(NET_98, 24);
    ASSERT_EQ(swmxIp4InternalRouteDelete(NET_99, MASK_24, R1), 0);
    EXPECT_EQ(Bound(NET_99, 24), viaR2);
    EXPECT_EQ(Read(group).length, 0U);
    EXPECT_EQ(slCount(swmxEcmpNhSearchList), 0U);
    EXPECT_EQ(linkLayerOutLifSearch(OutLif(4)), GT_NO_MORE) << "R1's outLif went with the last path through it";
    EXPECT_EQ(linkLayerOutLifSearch(OutLif(3)), GT_OK);
}

TEST_F(SwmxIp4Route, GroupsOfTheSameNextHopsFindEachOther)
{
    ASSERT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), 0);
    ASSERT_EQ(Add(NET_99, MASK_24, R2, MAC_R2, P(3)), 0);
    ASSERT_EQ(Add(NET_98, MASK_24, R2, MAC_R2, P(3)), 0);
    ASSERT_EQ(Add(NET_98, MASK_24, R1, MAC_R1, P(4)), 0);
    EXPECT_EQ(Bound(NET_98, 24), Bound(NET_99, 24));
    EXPECT_EQ(slCount(swmxEcmpNhSearchList), 1U);
}

TEST_F(SwmxIp4Route, AFailedPathAddLeavesThePrefixOnItsNextHop)
{
    ASSERT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), 0);
    const uint32_t regular = Bound(NET_99, 24);
    Extended();
    SwitchKitCallFaultSet("ipv4NextHopCreate", GT_OUT_OF_CPU_MEM);
    EXPECT_EQ(Add(NET_99, MASK_24, R2, MAC_R2, P(3)), -200);
    EXPECT_NE(Console().find("swmxIp4InternalAddRouteToHw():\r\n    swmx_ipv4CreateLocalUcNextHop() returned "
                             "GT_OUT_OF_CPU_MEM\r\n    Max NHs probably exceeded\r\n"),
              std::string::npos);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(Bound(NET_99, 24), regular);
    EXPECT_EQ(Read(regular).length, 1U);
    EXPECT_EQ(slCount(swmxNhSearchList), 1U);
    // A binding the kit refuses takes the new next hop and its record away.
    SwitchKitCallFaultSet("ipv4PrefixBind", 0x10);
    EXPECT_EQ(Add(NET_98, MASK_24, R3, MAC_R3, P(5)), -200);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(slCount(swmxNhSearchList), 1U);
    EXPECT_EQ(Bound(NET_98, 24), 0U);
}

TEST_F(SwmxIp4Route, Refusals)
{
    ASSERT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), 0);
    EXPECT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), -192) << "the same route twice";
    EXPECT_EQ(Add(NET_99, MASK_24, 0, MAC_R2, P(3)), -192) << "an interim route over a prefix";
    EXPECT_EQ(Add(NET_99, MASK_24, R2, MAC_R2, SWMX_PORT_CPU), -192);
    for (uint32_t i = 1; i < 8; ++i) {
        const uint8_t mac[6] = {0x02, 0, 0, 0, 0x30, static_cast<uint8_t>(i)};
        ASSERT_EQ(Add(NET_99, MASK_24, R1 + 10 + i, mac, P(i)), 0) << i;
    }
    const uint32_t group = Bound(NET_99, 24);
    const uint8_t ninth[6] = {0x02, 0, 0, 0, 0x30, 9};
    EXPECT_EQ(Add(NET_99, MASK_24, R1 + 30, ninth, P(9)), -200);
    EXPECT_EQ(Bound(NET_99, 24), group);
    EXPECT_EQ(Read(group).length, 8U);
    EXPECT_EQ(swmxIp4InternalRouteDelete(NET_99, MASK_24, R1 + 30), -199);
    EXPECT_EQ(swmxIp4InternalRouteDelete(Ip4(198, 18, 97, 0), MASK_24, R1), -199);
    EXPECT_EQ(swmxIp4InternalRouteDelete(0, MASK_24, R1), -194);
    EXPECT_EQ(Add(0, MASK_24, R1, MAC_R1, P(4)), -200);

    // A list of 8 takes no ninth entry.
    swmxIp4RouteListT list = Read(group);
    uint32_t reuse = 0;
    uint32_t id = 0;
    Extended();
    Console();
    EXPECT_EQ(swmxIp4InternalAddRouteEntry(0, &list, R3, MAC_R3, 20, P(5), &reuse, &id), 4U);
    EXPECT_NE(Console().find("*routeEntryListLen = 8 is too large"), std::string::npos);
}

TEST_F(SwmxIp4Route, BlackHoleAndCpuRoutesUseTheSpecialNextHops)
{
    ASSERT_EQ(Add(NET_99, MASK_24, 0, MAC_R1, SWMX_BLACKHOLE_PORT, 0), 0);
    ASSERT_EQ(Add(NET_98, MASK_24, 0, MAC_R1, SWMX_PORT_CPU, 0), 0);
    EXPECT_EQ(Bound(NET_99, 24), SWMX_NH_BLACKHOLE);
    EXPECT_EQ(Bound(NET_98, 24), SWMX_NH_DEFAULT);
    EXPECT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), -192) << "a special next hop is not changed";
    ASSERT_EQ(swmxIp4InternalRouteDelete(NET_99, MASK_24, 0), 0);
    EXPECT_EQ(Bound(NET_99, 24), 0U);
    EXPECT_EQ(Read(SWMX_NH_BLACKHOLE).length, 1U);
}

TEST_F(SwmxIp4Route, AnOutLifServingAnotherNextHopStays)
{
    ASSERT_EQ(Add(NET_99, MASK_24, R1, MAC_R1, P(4)), 0);
    ASSERT_EQ(Add(NET_98, MASK_24, R3, MAC_R3, P(4)), 0);
    EXPECT_NE(Bound(NET_98, 24), Bound(NET_99, 24));
    ASSERT_EQ(swmxIp4InternalRouteDelete(NET_99, MASK_24, R1), 0);
    EXPECT_EQ(linkLayerOutLifSearch(OutLif(4)), GT_OK);
    ASSERT_EQ(swmxIp4InternalRouteDelete(NET_98, MASK_24, R3), 0);
    EXPECT_EQ(linkLayerOutLifSearch(OutLif(4)), GT_NO_MORE);
}

TEST_F(SwmxIp4Route, HitCheckAnswers)
{
    const uint32_t host = Ip4(198, 18, 20, 3);
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), -199);
    ASSERT_EQ(Add(host, 0xFFFFFFFF, 0, MAC_R1, P(3)), 0);
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), 1);
    Dyn(0).devInitialised = 0;
    EXPECT_EQ(swmxIp4RouteHitFlagCheck(Instance(0), host), 2);
}

}  // namespace
