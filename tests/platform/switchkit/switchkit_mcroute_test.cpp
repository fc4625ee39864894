// IPv4 multicast routing in the data path: a (source, group) route with
// its RPF VLAN sends a copy per downstream interface to its VIDX's ports in
// its VLAN with the TTL one less, from the router's MAC once a routed MAC
// entry names it, and the CPU the frame once when a downstream VIDX holds
// it; a miss follows the unregistered-multicast command.
#include <algorithm>

#include "switchkit_bridge.h"
#include "switchkit_device.h"
#include "switchkit_fdb.h"
#include "switchkit_ip_frames.h"
#include "switchkit_ipmc.h"
#include "switchkit_ipv4.h"
#include "switchkit_mcgroup.h"

namespace {

constexpr uint32_t SOURCE = Ip(198, 18, 10, 2);
constexpr uint32_t GROUP = Ip(224, 1, 1, 1);
constexpr macT GROUP_MAC = {0x01, 0x00, 0x5E, 0x01, 0x01, 0x01};
constexpr uint32_t LIF_20 = 0x40000001;
constexpr uint32_t LIF_30 = 0x40000002;

class SwitchKitMcRoute : public SwitchKitBoard {
protected:
    void SetUp() override
    {
        // A new board first: the kit's records of next hops, prefixes and
        // out-lifs start empty.
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        SwitchKitBoard::SetUp();
        for (uint16_t vid : {10, 20, 30}) {
            VlanWrite(vid);
        }
        for (uint8_t port : {1, 5}) {
            ASSERT_EQ(gvlnSetPvid(PortWord(0, port), port == 1 ? 10 : 20), GT_OK);
            ASSERT_EQ(coreIpv4McRoutingPortEnable(PortWord(0, port), 1), GT_OK);
        }
        const uint32_t ports20[] = {PortWord(1, 2), PortWord(0, 3)};
        const uint32_t ports30[] = {PortWord(0, 4)};
        uint16_t vidx20 = 0, vidx30 = 0;
        ASSERT_EQ(gmcSetVidxEgress(ports20, 2, 0, &vidx20), GT_OK);
        ASSERT_EQ(gmcSetVidxEgress(ports30, 1, 0, &vidx30), GT_OK);
        ASSERT_EQ(linkLayerLifCreate(LIF_20, kitOutLifDescT{20, 5, vidx20, 0}), GT_OK);
        ASSERT_EQ(linkLayerLifCreate(LIF_30, kitOutLifDescT{30, 5, vidx30, 0}), GT_OK);
        kitMcRouteEntryT entry{};
        entry.words[0] = 1;
        entry.words[1] = 4;
        entry.words[SWITCHKIT_MC_WORD_RPF_CHECK] = 1;
        entry.words[SWITCHKIT_MC_WORD_RPF_VLAN] = 10;
        entry.words[10] = 10;
        ASSERT_EQ(ipv4McRouteAdd(0, GROUP, 32, SOURCE, 32, entry), GT_OK);
        for (uint32_t lif : {LIF_20, LIF_30}) {
            ASSERT_EQ(ipv4AddDelMcDownStreamIf(0, GROUP, 32, SOURCE, 32, {lif, 1, 0, 1536, 0}, 1), GT_OK);
        }
    }

    static std::vector<uint8_t> ToGroup(uint32_t group = GROUP, uint8_t ttl = 64)
    {
        ipFlowT flow{SOURCE, group};
        flow.ttl = ttl;
        macT mac = GROUP_MAC;
        mac[5] = uint8_t(group);
        return UdpFrame(mac, STATION_A, flow);
    }
};

TEST_F(SwitchKitMcRoute, CopiesComeFromTheRouterAndTheCpuGetsTheFrameOnce)
{
    constexpr macT ROUTER = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x01};
    gtMacEntryT router{};
    std::copy(ROUTER.begin(), ROUTER.end(), router.macAddr);
    router.destination = SWITCHKIT_CPU_PORT;
    router.vid = 10;
    router.daRoute = 1;
    ASSERT_EQ(gfdbAddMacEntry(&router, 1), GT_OK);
    // The CPU as a further downstream interface, through a VIDX of its own.
    uint16_t cpuVidx = 0;
    ASSERT_EQ(gmcSetVidxEgress(nullptr, 0, 1, &cpuVidx), GT_OK);
    constexpr uint32_t LIF_CPU = 0x40000003;
    ASSERT_EQ(linkLayerLifCreate(LIF_CPU, kitOutLifDescT{10, 5, cpuVidx, 0}), GT_OK);
    ASSERT_EQ(ipv4AddDelMcDownStreamIf(0, GROUP, 32, SOURCE, 32, {LIF_CPU, 1, 0, 1536, 0}, 1), GT_OK);
    const std::vector<uint8_t> sent = ToGroup();
    In(0, 1, sent);
    const std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    EXPECT_EQ(OutPorts(out), (portSetT{{1, 2}, {0, 3}, {0, 4}}));
    for (const switchKitTestFrameT &f : out) {
        EXPECT_TRUE(std::equal(ROUTER.begin(), ROUTER.end(), f.data.begin() + 6)) << int(f.port);
        EXPECT_TRUE(std::equal(GROUP_MAC.begin(), GROUP_MAC.end(), f.data.begin())) << int(f.port);
    }
    const std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
    ASSERT_EQ(cpu.size(), 1u);
    EXPECT_EQ(cpu[0].data[14 + 4 + 8], 64) << "as it arrived";
}

TEST_F(SwitchKitMcRoute, ARouteSendsACopyPerDownstreamInterface)
{
    In(0, 1, ToGroup());
    std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
    EXPECT_EQ(OutPorts(out), (portSetT{{1, 2}, {0, 3}, {0, 4}}));
    for (const switchKitTestFrameT &f : out) {
        ASSERT_EQ(f.data.size(), 60u);
        EXPECT_EQ(f.data[14 + 8], 63);
        EXPECT_EQ(IpChecksum(f.data.data() + 14, 20), 0);
    }
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty());

    // A downstream interface deleted: its copies stop.
    ASSERT_EQ(ipv4AddDelMcDownStreamIf(0, GROUP, 32, SOURCE, 32, {LIF_30, 1, 0, 1536, 0}, 0), GT_OK);
    In(0, 1, ToGroup());
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{1, 2}, {0, 3}}));
    // TTL at the interfaces' threshold: no copy.
    In(0, 1, ToGroup(GROUP, 1));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
}

// Snooping gives a group seen only as data a layer-2 entry of its MAC
// address without ports: the route still sends the route's frames, and
// only a frame of no route follows the entry (here its CPU copy), not the
// unregistered command.
TEST_F(SwitchKitMcRoute, ALayerTwoEntryOfTheGroupsMacLeavesTheRoutesFramesToTheRoute)
{
    ASSERT_EQ(gmcAddMcGroupEntry(GROUP_MAC, 10, nullptr, 0, 1), GT_OK);
    ASSERT_EQ(coreSetUnregMcEgressFilterCmd(0, 3), GT_OK);
    In(0, 1, ToGroup());
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), (portSetT{{1, 2}, {0, 3}, {0, 4}}));
    EXPECT_TRUE(SwitchKitTestCpuFramesTake().empty());

    ipFlowT other{Ip(198, 18, 10, 3), GROUP};
    In(0, 1, UdpFrame(GROUP_MAC, STATION_A, other));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u);
}

TEST_F(SwitchKitMcRoute, RpfFailuresTrapAndMissesFollowTheUnregisteredCommand)
{
    // In on VLAN 20, not the route's RPF VLAN 10.
    In(0, 5, ToGroup());
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 1u);

    const std::vector<uint8_t> miss = ToGroup(Ip(224, 1, 1, 9));
    struct caseT {
        uint32_t command;
        size_t ports;
        size_t cpu;
    };
    const size_t flood = 2 * PORTS - 1;
    for (const caseT &c : {caseT{0, flood, 1}, caseT{1, 0, 1}, caseT{2, 0, 0}, caseT{3, flood, 2}}) {
        ASSERT_EQ(coreSetUnregMcEgressFilterCmd(0, c.command), GT_OK);
        In(0, 1, miss);
        EXPECT_EQ(SwitchKitTestFramesTake().size(), c.ports) << c.command;
        // VLAN 10 has the CPU: a flood gives it its copy too.
        EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), c.cpu) << c.command;
    }
    EXPECT_EQ(coreSetUnregMcEgressFilterCmd(0, 4), GT_BAD_PARAM);

    // The route deleted, its group is a miss too.
    ASSERT_EQ(ipv4McRouteDelete(0, GROUP, 32, SOURCE, 32), GT_OK);
    ASSERT_EQ(coreSetUnregMcEgressFilterCmd(0, 2), GT_OK);
    In(0, 1, ToGroup());
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());
    // A port not routing multicast bridges it.
    ASSERT_EQ(coreIpv4McRoutingPortEnable(PortWord(0, 1), 0), GT_OK);
    In(0, 1, ToGroup());
    EXPECT_EQ(SwitchKitTestFramesTake().size(), flood);
}

}  // namespace
