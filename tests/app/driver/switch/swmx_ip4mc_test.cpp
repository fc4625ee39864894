// IPv4 multicast routes in the kit model: the route with RPF by its VLAN,
// a downstream VLAN's out-lif with the VIDX of its members, the same map
// again, a trunk member bringing its trunk, an emptied map, the refusals,
// and a route's delete that releases every downstream record even when
// one release fails; a stream copied by the route; the CPU's
// membership remembered or attached by the snooping status; the per-port
// routing switch; IGMP snooping switching the ports and re-applying the
// CPU memberships; ARP trapping of a port on its own device.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "switchkit_fdb.h"
#include "switchkit_ip_frames.h"
#include "switchkit_test.h"

#include "switchkit_ipmc.h"
#include "switchkit_log.h"
#include "switchkit_mcgroup.h"
#include "switchkit_vlan.h"
#include "swmx_ip4_unit.h"
#include "switrunk.h"

namespace {

constexpr uint32_t SRC = Ip4(198, 18, 10, 1);
constexpr uint32_t GRP = Ip4(239, 1, 1, 1);

class SwmxIp4Mc : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        // VLAN 10 = ports 1 and 2, 20 = 3 and 5, 30 = 4 and 6, 40 = 7 and 8.
        const std::pair<uint16_t, std::array<uint32_t, 2>> vlans[] = {
            {10, {1, 2}}, {20, {3, 5}}, {30, {4, 6}}, {40, {7, 8}}};
        for (const auto &[vid, members] : vlans) {
            const uint32_t ports[] = {Word(0, members[0]), Word(0, members[1])};
            ASSERT_EQ(gvlnSetVlanPorts(vid, ports, 2, nullptr, 1), GT_OK);
            for (uint32_t k : members)
                ASSERT_EQ(gvlnSetPvid(Word(0, k), vid), GT_OK);
        }
        ASSERT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, GRP, 10, P(1), 0), 0);
    }
    void TearDown() override
    {
        swmxIgmpSnoopStatus_g = 0;
        swmxIp4MulticastDelete(Instance(0), SRC, GRP, 10);
        swmxIp4Test::TearDown();
    }
    int32_t Update(uint32_t dsVid, std::initializer_list<uint32_t> ports)
    {
        switchPortMapT map{};
        for (uint32_t k : ports)
            switchPortMapAddPort(&map, P(k));
        return swmxIp4MulticastUpdatePortMap(Instance(0), SRC, GRP, 10, nullptr, &map, dsVid);
    }
    swmxIp4McDsEntryT *Record(uint32_t vid)
    {
        const swmxIp4McDsEntryT key{SRC, GRP, vid, 0, 0};
        return static_cast<swmxIp4McDsEntryT *>(slFind(Dyn(0).ip4McGroupList, &key));
    }
    static uint32_t Downstreams()
    {
        uint32_t count = 0;
        ipv4GetMcRouteDsNum(0, GRP, 32, SRC, 32, &count);
        return count;
    }
    // The VIDX members of a downstream record's out-lif.
    std::vector<uint32_t> Members(uint32_t vid)
    {
        kitOutLifDescT info{};
        std::vector<uint32_t> ports;
        bool cpu = false;
        if (Record(vid) == nullptr || linkLayerOutLifInfoGet(Record(vid)->outLifIndex, &info) != GT_OK ||
            !SwitchKitVidxGet(info.vidx, &ports, &cpu))
            return {};
        return ports;
    }
};

TEST_F(SwmxIp4Mc, ADownstreamVlanGetsAnOutLifWithTheVidxOfItsMembers)
{
    kitMcRouteEntryT entry{};
    ASSERT_EQ(ipv4GetMcRoute(0, GRP, 32, SRC, 32, &entry), GT_OK);
    EXPECT_EQ(entry.words[SWITCHKIT_MC_WORD_RPF_CHECK], 1U);
    EXPECT_EQ(entry.words[SWITCHKIT_MC_WORD_RPF_VLAN], 10U);
    EXPECT_EQ(Downstreams(), 0U) << "a route starts without downstream interfaces";

    ASSERT_EQ(Update(20, {3, 5}), 0);
    const swmxIp4McDsEntryT *record = Record(20);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->outLifIndex & 0xFFFF0000, 0x40000000U);
    kitOutLifDescT info{};
    ASSERT_EQ(linkLayerOutLifInfoGet(record->outLifIndex, &info), GT_OK);
    EXPECT_EQ(info.vid, 20U);
    EXPECT_EQ(info.type, 5U);
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 3), Word(0, 5)}));
    EXPECT_EQ(Downstreams(), 1U);

    // The same VLAN again rewrites the VIDX; its interface is not attached twice.
    const uint32_t outLif = record->outLifIndex;
    ASSERT_EQ(Update(20, {3}), 0);
    EXPECT_EQ(Record(20)->outLifIndex, outLif);
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 3)}));
    ASSERT_EQ(Update(20, {3}), 0);
    EXPECT_EQ(Downstreams(), 1U);

    // The route's own VLAN is never downstream.
    EXPECT_EQ(Update(10, {1, 2}), 0);
    EXPECT_EQ(Record(10), nullptr);

    // Emptied: detached and freed, its id back in the generator.
    EXPECT_EQ(Update(30, {}), 0) << "nothing to take away";
    ASSERT_EQ(Update(20, {}), 0);
    EXPECT_EQ(Record(20), nullptr);
    EXPECT_EQ(Downstreams(), 0U);
    EXPECT_EQ(linkLayerOutLifSearch(outLif), GT_NO_MORE);
    ASSERT_EQ(Update(30, {3}), 0);
    EXPECT_EQ(Record(30)->outLifIndex, outLif) << "the same id again";
}

TEST_F(SwmxIp4Mc, AMemberInATrunkBringsTheWholeTrunk)
{
    switchTrunkT trunk{};
    for (uint32_t k : {4U, 6U}) {
        Port(0, k)->trunkMember = 1;
        switchPortMapAddPort(&trunk.memberMap, P(k));
    }
    switchTrunkList_g = utlListCreate(2, nullptr, nullptr);
    utlListAddTail(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk));
    ASSERT_EQ(Update(20, {3, 4}), 0);
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 3), Word(0, 4), Word(0, 6)}));
    utlListDestroy(switchTrunkList_g);
    switchTrunkList_g = nullptr;
}

TEST_F(SwmxIp4Mc, AStreamIsCopiedToTheDownstreamMembersOnceItPassesRpf)
{
    ASSERT_EQ(Update(20, {3, 5}), 0);
    ASSERT_EQ(swmxIp4MulticastStatusSet(Instance(0), 1), 0);
    // The router's MAC entry of VLAN 10, as an IP interface makes it.
    gtMacEntryT own{};
    std::copy(switchSettings_g.mac, switchSettings_g.mac + 6, own.macAddr);
    own.vid = 10;
    own.destination = Word(0, SWMX_CPU_PORT);
    own.daCommand = GT_MAC_CMD_CPU;
    own.daRoute = 1;
    ASSERT_EQ(gfdbAddMacEntry(&own, 1), GT_OK);
    const auto device = static_cast<uint8_t>(Dyn(0).devNum);
    SwitchKitTestPortsCapture(device);
    SwitchKitTestFramesTake();
    const macT groupMac{0x01, 0x00, 0x5E, 0x01, 0x01, 0x01};
    const std::vector<uint8_t> frame = UdpFrame(groupMac, Station(1), ipFlowT{SRC, GRP});
    ASSERT_EQ(SwitchKitPortFrameIn(device, Port(0, 1)->portOnDevice, frame.data(), uint32_t(frame.size())), GT_OK);
    SwitchKitTestStep();
    std::vector<uint32_t> ports;
    for (const switchKitTestFrameT &out : SwitchKitTestFramesTake()) {
        ports.push_back(out.port);
        EXPECT_EQ(out.data[14 + 8], 63) << "one TTL less on port " << out.port;
        EXPECT_TRUE(std::equal(switchSettings_g.mac, switchSettings_g.mac + 6, out.data.begin() + 6))
            << "from the router's MAC on port " << out.port;
        EXPECT_EQ(out.data[0], 0x01) << "to the group's MAC";
        EXPECT_EQ(IpChecksum(out.data.data() + 14, 20), 0) << out.port;
    }
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports, (std::vector<uint32_t>{Port(0, 3)->portOnDevice, Port(0, 5)->portOnDevice}));

    // From VLAN 20 the route's RPF check fails: nothing is routed.
    ASSERT_EQ(SwitchKitPortFrameIn(device, Port(0, 3)->portOnDevice, frame.data(), uint32_t(frame.size())), GT_OK);
    SwitchKitTestStep();
    for (const switchKitTestFrameT &out : SwitchKitTestFramesTake())
        EXPECT_NE(out.data[14 + 8], 63) << "routed to port " << out.port;
}

TEST_F(SwmxIp4Mc, Refusals)
{
    EXPECT_EQ(swmxIp4MulticastAdd(nullptr, SRC, GRP, 10, P(1), 0), -195);
    EXPECT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, GRP, 50, P(1), 0), -200) << "no VLAN 50";
    EXPECT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, GRP, 10, 0x105, 0), -200) << "not a port of instance 0";
    EXPECT_EQ(swmxIp4MulticastDelete(nullptr, SRC, GRP, 10), -195);
    EXPECT_EQ(swmxIp4MulticastUpdatePortMap(nullptr, SRC, GRP, 10, nullptr, nullptr, 20), -195);
    switchPortMapT map{};
    switchPortMapAddPort(&map, P(3));
    EXPECT_EQ(swmxIp4MulticastUpdatePortMap(Instance(0), SRC, Ip4(239, 1, 1, 2), 10, nullptr, &map, 20), -200)
        << "no such route";
    Dyn(0).devInitialised = 0;
    EXPECT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, GRP, 10, P(1), 0), 2);
    EXPECT_EQ(Update(20, {3}), 2);
    EXPECT_EQ(swmxIp4MulticastDelete(Instance(0), SRC, GRP, 10), 2);
    Dyn(0).devInitialised = 1;

    // A refused attach leaves nothing behind.
    SwitchKitCallFaultOnce("ipv4AddDelMcDownStreamIf", GT_FAIL, 0);
    EXPECT_EQ(Update(20, {3}), -200);
    EXPECT_EQ(Record(20), nullptr);
    EXPECT_EQ(Downstreams(), 0U);
}

TEST_F(SwmxIp4Mc, ADeleteReleasesEveryDownstreamRecord)
{
    ASSERT_EQ(Update(20, {3}), 0);
    ASSERT_EQ(Update(30, {4}), 0);
    // A CPU membership kept without an out-lif.
    auto *cpu = static_cast<swmxIp4McDsEntryT *>(std::malloc(sizeof(swmxIp4McDsEntryT)));
    *cpu = swmxIp4McDsEntryT{SRC, GRP, 40, 0, SWMX_MC_NO_OUTLIF};
    ASSERT_EQ(slAdd(Dyn(0).ip4McGroupList, cpu, nullptr), GT_OK);
    const uint32_t first = Record(20)->outLifIndex;
    const uint32_t second = Record(30)->outLifIndex;

    // The first out-lif cannot be deleted: the rest still goes.
    SwitchKitCallFaultOnce("linkLayerOutLifDelete", GT_FAIL, 0);
    EXPECT_EQ(swmxIp4MulticastDelete(Instance(0), SRC, GRP, 10), -200);
    EXPECT_EQ(slCount(Dyn(0).ip4McGroupList), 0U);
    EXPECT_EQ(linkLayerOutLifSearch(second), GT_NO_MORE);
    EXPECT_EQ(linkLayerOutLifSearch(first), GT_OK) << "the one the kit kept";
    kitMcRouteEntryT entry{};
    EXPECT_EQ(ipv4GetMcRoute(0, GRP, 32, SRC, 32, &entry), GT_NOT_FOUND);
    linkLayerOutLifDelete(first);
}

TEST_F(SwmxIp4Mc, GroupsOfTheReservedMacRangeNeverReachTheCpuByRoute)
{
    for (uint32_t group : {Ip4(224, 0, 0, 5), Ip4(225, 0, 0, 9), Ip4(239, 128, 0, 1)}) {
        SwitchKitCallLogClear();
        EXPECT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, group, 10, 61, 1), -200);
        EXPECT_TRUE(SwitchKitCallLogGet().empty());
    }
    const uint32_t allowed = Ip4(224, 0, 1, 5);
    ASSERT_EQ(swmxIp4MulticastAdd(Instance(0), SRC, allowed, 10, P(1), 0), 0);
    EXPECT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, allowed, 10, 61, 1), 0);
    EXPECT_EQ(swmxIp4MulticastDelete(Instance(0), SRC, allowed, 10), 0);
    EXPECT_EQ(swmxIp4MulticastSetCPU(nullptr, SRC, GRP, 10, 61, 1), -195);
    EXPECT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, Ip4(239, 1, 1, 9), 10, 61, 1), -200) << "no route";
}

TEST_F(SwmxIp4Mc, TheCpuIsRememberedWithSnoopingOffAndAttachedWithItOn)
{
    // Off: a record without out-lif and nothing in the kit.
    SwitchKitCallLogClear();
    ASSERT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, GRP, 10, 61, 1), 0);
    ASSERT_NE(Record(10), nullptr);
    EXPECT_EQ(Record(10)->outLifIndex, SWMX_MC_NO_OUTLIF);
    EXPECT_TRUE(Calls("gmcSetVidxEgress").empty());
    EXPECT_TRUE(Calls("linkLayerLifCreate").empty());
    ASSERT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, GRP, 10, 61, 1), 0);
    EXPECT_EQ(slCount(Dyn(0).ip4McGroupList), 1U);
    EXPECT_EQ(Downstreams(), 0U);

    // On: the remembered membership becomes a CPU-only VIDX on the route.
    swmxIgmpSnoopStatus_g = 1;
    ASSERT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, GRP, 10, 61, 1), 0);
    ASSERT_NE(Record(10)->outLifIndex, SWMX_MC_NO_OUTLIF);
    const uint32_t outLif = Record(10)->outLifIndex;
    kitOutLifDescT info{};
    ASSERT_EQ(linkLayerOutLifInfoGet(outLif, &info), GT_OK);
    std::vector<uint32_t> ports;
    bool cpu = false;
    ASSERT_TRUE(SwitchKitVidxGet(info.vidx, &ports, &cpu));
    EXPECT_TRUE(cpu);
    EXPECT_TRUE(ports.empty());
    EXPECT_EQ(Downstreams(), 1U);
    ASSERT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, GRP, 10, 61, 1), 0);
    EXPECT_EQ(Downstreams(), 1U) << "attached once";

    // Off again: detached and released, the membership remembered.
    swmxIgmpSnoopStatus_g = 0;
    ASSERT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, GRP, 10, 61, 1), 0);
    EXPECT_EQ(Record(10)->outLifIndex, SWMX_MC_NO_OUTLIF);
    EXPECT_EQ(Downstreams(), 0U);
    EXPECT_EQ(linkLayerOutLifSearch(outLif), GT_NO_MORE);

    // The CPU leaves.
    ASSERT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, GRP, 10, 61, 0), 0);
    EXPECT_EQ(Record(10), nullptr);
    EXPECT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, GRP, 10, 61, 0), 0) << "no membership to take away";
}

TEST_F(SwmxIp4Mc, RoutingIsSwitchedPortByPort)
{
    ASSERT_EQ(swmxIp4MulticastStatusSet(Instance(0), 1), 0);
    const auto calls = Calls("inlifIpv4McEnable");
    ASSERT_EQ(calls.size(), 12U);
    for (uint32_t port = 0; port < calls.size(); ++port) {
        EXPECT_EQ(calls[port].args[0] & 0xFF, port);
        EXPECT_EQ(calls[port].args[1], 1U);
    }
    SwitchKitCallLogClear();
    SwitchKitCallFaultOnce("inlifIpv4McEnable", GT_FAIL, 4);
    testing::internal::CaptureStdout();
    EXPECT_EQ(swmxIp4MulticastStatusSet(Instance(0), 0), -200);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("lifSetInlifParam - failed 1"), std::string::npos);
    EXPECT_EQ(Calls("inlifIpv4McEnable").size(), 5U) << "ports after the failure are left alone";
    EXPECT_EQ(swmxIp4MulticastStatusSet(nullptr, 1), -195);
    EXPECT_EQ(swmxIp4MulticastConfigSet(Instance(0), 1, 2, 3, 4, 5), 0);
    EXPECT_EQ(swmxIp4MulticastConfigSet(nullptr, 1, 2, 3, 4, 5), -195);
}

TEST_F(SwmxIp4Mc, IgmpSnoopingSwitchesThePortsAndTheCpuMemberships)
{
    ASSERT_EQ(swmxIp4MulticastSetCPU(Instance(0), SRC, GRP, 10, 61, 1), 0);
    ASSERT_EQ(Update(20, {3}), 0);
    const uint32_t vlanOutLif = Record(20)->outLifIndex;
    SwitchKitCallLogClear();
    ASSERT_EQ(swmxIgmpSnoopingStatusSet(Instance(0), 1), 0);
    const auto calls = Calls("gbrgIgmpSnoopPortEnable");
    ASSERT_EQ(calls.size(), 12U);
    for (uint32_t port = 0; port < calls.size(); ++port)
        EXPECT_EQ(calls[port].args[0], Word(0, port));
    EXPECT_EQ(swmxIgmpSnoopStatus_g, 1U);
    EXPECT_NE(Record(10)->outLifIndex, SWMX_MC_NO_OUTLIF) << "the CPU attached in hardware";
    EXPECT_EQ(Record(20)->outLifIndex, vlanOutLif) << "a VLAN's interface is left alone";
    EXPECT_EQ(Downstreams(), 2U);

    ASSERT_EQ(swmxIgmpSnoopingStatusSet(Instance(0), 0), 0);
    EXPECT_EQ(swmxIgmpSnoopStatus_g, 0U);
    EXPECT_EQ(Record(10)->outLifIndex, SWMX_MC_NO_OUTLIF) << "remembered again";
    EXPECT_EQ(Record(20)->outLifIndex, vlanOutLif);
    EXPECT_EQ(Downstreams(), 1U);

    // A port refused: the ports before it switched, the status clear.
    SwitchKitCallLogClear();
    SwitchKitCallFaultOnce("gbrgIgmpSnoopPortEnable", GT_FAIL, 5);
    EXPECT_EQ(swmxIgmpSnoopingStatusSet(Instance(0), 1), -200);
    EXPECT_EQ(Calls("gbrgIgmpSnoopPortEnable").size(), 6U);
    EXPECT_EQ(swmxIgmpSnoopStatus_g, 0U);
    EXPECT_EQ(Record(10)->outLifIndex, SWMX_MC_NO_OUTLIF);
    EXPECT_EQ(swmxIgmpSnoopingStatusSet(nullptr, 1), -195);
}

TEST_F(SwmxIp4Mc, ArpTrappingAddressesThePortOnItsOwnDevice)
{
    for (uint32_t index : {0U, 1U}) {
        SwitchKitCallLogClear();
        ASSERT_EQ(swmxArpSecurityStatusSet(Instance(index)->absPort[3], 1), 0);
        const auto calls = Calls("gbrgArpBcTrapEnable");
        ASSERT_EQ(calls.size(), 1U);
        EXPECT_EQ(calls[0].args[0], Word(index, Port(index, 3)->portOnDevice)) << "instance " << index;
    }
    SwitchKitCallFaultOnce("gbrgArpBcTrapEnable", GT_FAIL, 0);
    EXPECT_EQ(swmxArpSecurityStatusSet(P(3), 0), -200);
    EXPECT_EQ(swmxArpSecurityStatusSet(0xFFF, 1), -200) << "no such port";
}

}  // namespace
