// The multicast route table programming the kit model through the switch
// layer and the chip driver: a burst of listener changes programs each
// route once; the income forward map never holds the incoming port and
// takes router ports of the incoming VLAN only; a downstream VLAN gets its
// listeners and joined ports in its VLAN; a non-VLAN downstream interface
// makes the entry copy to the CPU; a trunk's new master is programmed at
// once; the CPU copy comes on at the sixth check; a downstream entry
// deleted and re-added before the run keeps its listeners; new routes and
// downstream entries start with IGMP's listeners; the kit routes a stream
// to the downstream listeners once each; before the entry's first
// programming the CPU forwards to the downstream ports only, and after it
// adds no copy; the entry goes with its route.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgigmp.h"
#include "ipgipint.h"
#include "ipgmchw.h"
#include "ipgmrout.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "pim.h"
#include "swiprim.h"
#include "switchkit_ip_frames.h"
#include "switchkit_ipmc.h"
#include "switchkit_mcgroup.h"
#include "switchkit_test.h"
#include "swmx_ip4_unit.h"
#include "sys.h"
#include "utltimerint.h"
#include "vlan.h"

namespace {

constexpr uint32_t GROUP_f = Ip4(239, 1, 1, 1);
constexpr uint32_t SOURCE_f = Ip4(198, 18, 10, 5);
constexpr uint32_t MASK24_f = 0xFFFFFF00;

// What the switch layer asked of instance 0's driver.
struct callsT {
    uint32_t adds = 0;
    uint32_t deletes = 0;
    uint32_t portMaps = 0;
    uint32_t cpus = 0;
    uint32_t lastCpu = 0;
};
callsT calls_f;

// The CPU's multicast copies: interface and port (0 for all its ports).
std::vector<std::pair<uint32_t, uint32_t>> sent_f;

void portSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t port)
{
    sent_f.emplace_back(logInt->ipInt->index, port);
    monoAppBufferChainFree(packet);
}

void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    sent_f.emplace_back(logInt->ipInt->index, 0);
    monoAppBufferChainFree(packet);
}

int32_t add_f(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid, absPortNumT port,
              uint32_t word)
{
    calls_f.adds += instance->index == 0 ? 1 : 0;
    return swmxIp4MulticastAdd(instance, source, group, vid, port, word);
}

int32_t delete_f(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid)
{
    calls_f.deletes += instance->index == 0 ? 1 : 0;
    return swmxIp4MulticastDelete(instance, source, group, vid);
}

int32_t portMap_f(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid,
                  const switchPortMapT *forwardMap, const switchPortMapT *map, uint32_t dsVid)
{
    calls_f.portMaps += instance->index == 0 ? 1 : 0;
    return swmxIp4MulticastUpdatePortMap(instance, source, group, vid, forwardMap, map, dsVid);
}

int32_t cpu_f(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid, uint32_t word, uint32_t on)
{
    if (instance->index == 0) {
        ++calls_f.cpus;
        calls_f.lastCpu = on;
    }
    return swmxIp4MulticastSetCPU(instance, source, group, vid, word, on);
}

class ipgMRouteHwTest : public swmxIp4Test {
protected:
    void SetUp() override
    {
        swmxIp4Test::SetUp();
        // VLAN 10 = ports 1 to 4, 20 = 5 to 7, 30 = 8 and 9: in the kit, and
        // as the VLAN module's records.
        MakeVlan(10, {1, 2, 3, 4});
        MakeVlan(20, {5, 6, 7});
        MakeVlan(30, {8, 9});
        ipgModuleInit();
        ipEnabledSet(1);
        vlan10_ = ipgLogIntMake(ipIfIdVlan(10), 0, Ip4(198, 18, 10, 1), MASK24_f)->ipInt->index;
        vlan20_ = ipgLogIntMake(ipIfIdVlan(20), 0, Ip4(198, 18, 20, 1), MASK24_f)->ipInt->index;
        vlan30_ = ipgLogIntMake(ipIfIdVlan(30), 0, Ip4(198, 18, 30, 1), MASK24_f)->ipInt->index;
        eth_ = ipgLogIntMake(ipIfIdEth(1), 0, Ip4(198, 18, 40, 1), MASK24_f)->ipInt->index;
        for (uint32_t index = 0; index < 2; ++index) {
            DriverSlotSet(index, SWITCH_SLOT_IP4_MC_ADD, reinterpret_cast<void *>(add_f));
            DriverSlotSet(index, SWITCH_SLOT_IP4_MC_DELETE, reinterpret_cast<void *>(delete_f));
            DriverSlotSet(index, SWITCH_SLOT_IP4_MC_PORT_MAP, reinterpret_cast<void *>(portMap_f));
            DriverSlotSet(index, SWITCH_SLOT_IP4_MC_SET_CPU, reinterpret_cast<void *>(cpu_f));
        }
        ipMRouteInit();
        // A protocol with an interface: the switch routes multicast.
        pim4Enabled_g = 1;
        pim4InterfaceCount_g = 1;
        ASSERT_EQ(ipMcastHwRoutingUpdate(1), 0);
        ASSERT_EQ(ipMcastHwRouting_g, 1u);
        calls_f = callsT{};
    }
    void TearDown() override
    {
        ipMcastPortSinkSet(nullptr);
        ipLinkSinkSet(nullptr);
        igmpInit();
        ipMRouteInit();
        pim4Enabled_g = 0;
        pim4InterfaceCount_g = 0;
        ipMcastHwRoutingUpdate(0);
        ipRouteFlushAll();
        ipIntReset();
        ipEnabledSet(0);
        for (auto &[vid, vlan] : vlans_)
            vlanTable_g[vid] = nullptr;
        swmxIp4Test::TearDown();
    }
    void MakeVlan(uint16_t vid, std::initializer_list<uint32_t> ports)
    {
        std::vector<uint32_t> words;
        for (uint32_t k : ports)
            words.push_back(Word(0, k));
        ASSERT_EQ(gvlnSetVlanPorts(vid, words.data(), static_cast<uint32_t>(words.size()), nullptr, 1), GT_OK);
        for (uint32_t word : words)
            ASSERT_EQ(gvlnSetPvid(word, vid), GT_OK);
        auto &[key, vlan] = vlans_.emplace_back(vid, std::make_unique<vlanRecordT>());
        vlan->vid = vid;
        vlan->taggedPorts = Map(ports);
        vlanTable_g[vid] = vlan.get();
    }
    static switchPortMapT Map(std::initializer_list<uint32_t> ports)
    {
        switchPortMapT map{};
        for (uint32_t k : ports)
            switchPortMapAddPort(&map, P(k));
        return map;
    }
    // True when the map holds exactly these ports.
    static bool Holds(const switchPortMapT &map, std::initializer_list<uint32_t> ports)
    {
        const switchPortMapT want = Map(ports);
        return switchPortMapEqual(&map, &want) != 0;
    }
    ipMRouteT *Route(uint32_t source = SOURCE_f, uint32_t port = 1)
    {
        return ipMRouteAdd(source, GROUP_f, 0xFFFFFFFF, 0xFFFFFFFF, vlan10_, 0, P(port), IP_MROUTE_OWNER_OTHER, 0, 0);
    }
    // Runs the timers for the given tenths of a second.
    static void Tenths(uint32_t tenths)
    {
        for (uint32_t t = 0; t < tenths; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].tickCount % 10 == 0)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    // The kit's members of the route's downstream VLAN, sorted; empty when
    // the VLAN is not downstream.
    std::vector<uint32_t> Members(uint32_t vid, uint32_t source = SOURCE_f)
    {
        const swmxIp4McDsEntryT *record = swmxIp4McDsFind(&Dyn(0), source, GROUP_f, vid, 0);
        kitOutLifDescT info{};
        std::vector<uint32_t> ports;
        bool cpu = false;
        if (record == nullptr || linkLayerOutLifInfoGet(record->outLifIndex, &info) != GT_OK ||
            !SwitchKitVidxGet(info.vidx, &ports, &cpu))
            return {};
        std::sort(ports.begin(), ports.end());
        return ports;
    }
    // A datagram of the route's flow from a host on port k of VLAN 10.
    void Receive(uint32_t k)
    {
        Queue(k);
        ipRxQueueProcess();
    }
    // The same datagram left in the receive queue.
    void Queue(uint32_t k)
    {
        std::vector<uint8_t> ip(28, 0);
        ip[0] = 0x45;
        ipPut16(&ip[2], 28);
        ip[8] = 8;
        ip[9] = 17;
        ipPut32(&ip[12], SOURCE_f);
        ipPut32(&ip[16], GROUP_f);
        ipPut16(&ip[10], ipChecksum(ip.data(), 20));
        switchPktT *packet = ipPktFromData(ip.data(), static_cast<uint32_t>(ip.size()));
        ASSERT_NE(packet, nullptr);
        ipPktInfo(packet)->rxPort = P(k);
        ipRxEnqueue(packet, vlan10_, 0, IP_L2_MULTICAST);
    }
    static bool InKit(uint32_t source = SOURCE_f) { return swmxIp4McRouteExists(source, GROUP_f); }
    uint32_t vlan10_ = 0;
    uint32_t vlan20_ = 0;
    uint32_t vlan30_ = 0;
    uint32_t eth_ = 0;
    std::vector<std::pair<uint16_t, std::unique_ptr<vlanRecordT>>> vlans_;
};

TEST_F(ipgMRouteHwTest, ABurstOfListenerChangesProgramsEachRouteOnce)
{
    ipMRouteT *first = Route(SOURCE_f);
    ipMRouteT *second = Route(SOURCE_f + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(calls_f.adds, 2u) << "each route's switch entry made at once";
    EXPECT_TRUE(InKit(SOURCE_f));
    // Until it is programmed an entry copies its packets to the CPU, which
    // forwards them.
    EXPECT_EQ(calls_f.cpus, 2u);
    EXPECT_EQ(calls_f.lastCpu, 1u);
    EXPECT_EQ(first->inHardware, 0u);
    ASSERT_NE(ipMRouteAddDs(first, 0, 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0), nullptr);
    ASSERT_NE(ipMRouteAddDs(second, 0, 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0), nullptr);
    calls_f = callsT{};
    Tenths(1);
    EXPECT_EQ(calls_f.cpus, 2u);
    EXPECT_EQ(calls_f.lastCpu, 0u) << "programmed, the copy ends";
    EXPECT_EQ(first->inHardware, 1u);

    calls_f = callsT{};
    for (uint32_t k = 0; k < 50; ++k) {
        const switchPortMapT listen = k % 2 == 0 ? Map({5 + k % 3}) : Map({5, 6});
        ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan20_, &listen);
    }
    EXPECT_EQ(calls_f.portMaps, 0u) << "nothing programmed before the run";
    Tenths(1);
    EXPECT_EQ(calls_f.cpus, 2u) << "one programming per route";
    EXPECT_EQ(calls_f.portMaps, 4u) << "per route its income ports and its one downstream VLAN";
    EXPECT_EQ(Members(20, SOURCE_f), (std::vector<uint32_t>{Word(0, 5), Word(0, 6)}));
    EXPECT_EQ(Members(20, SOURCE_f + 1), (std::vector<uint32_t>{Word(0, 5), Word(0, 6)}));

    // The same listeners again change nothing and queue nothing.
    calls_f = callsT{};
    const switchPortMapT same = Map({5, 6});
    EXPECT_EQ(ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan20_, &same), 0u);
    Tenths(2);
    EXPECT_EQ(calls_f.cpus, 0u);
}

TEST_F(ipgMRouteHwTest, TheIncomeForwardMapTakesListenersAndRouterPortsOfTheIncomingVlanButNeverTheIncomingPort)
{
    ipMRouteT *route = Route(SOURCE_f, 1);
    ASSERT_NE(route, nullptr);
    const switchPortMapT listen = Map({1, 2});
    ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan10_, &listen);
    // Port 3 is a router port of VLAN 10, port 5 one of VLAN 20.
    const switchPortMapT routers = Map({3, 5});
    EXPECT_EQ(ipMRouteSnoopUpdateIncomeRouterPortMap(vlan10_, &routers), 1u);
    EXPECT_EQ(ipMRouteSnoopUpdateIncomeRouterPortMap(vlan20_, &routers), 0u) << "not the incoming interface";
    Tenths(1);
    EXPECT_TRUE(Holds(route->incomeForwardMap, {2, 3}));
    EXPECT_TRUE(Holds(route->forwardMap, {2, 3}));

    // VLAN 20 downstream: the ports its downstream routers joined on, only
    // those in VLAN 20, reach it; a join map for the incoming VLAN does nothing.
    ipMRouteDsT *ds = ipMRouteAddDs(route, Ip4(198, 18, 20, 9), 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0);
    ASSERT_NE(ds, nullptr);
    const switchPortMapT joined = Map({5, 8});
    EXPECT_EQ(ipMRouteSnoopUpdateSGJoinPortMap(nullptr, &SOURCE_f, &GROUP_f, nullptr, vlan20_, &joined), 1u);
    EXPECT_EQ(ipMRouteSnoopUpdateSGJoinPortMap(route, nullptr, nullptr, nullptr, vlan10_, &joined), 0u);
    EXPECT_TRUE(Holds(ds->forwardMap, {5}));
    Tenths(1);
    EXPECT_TRUE(Holds(route->forwardMap, {2, 3, 5}));
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 5)}));
    EXPECT_EQ(route->snoopCpu, 0u);
    EXPECT_EQ(calls_f.lastCpu, 0u);
}

TEST_F(ipgMRouteHwTest, ADownstreamInterfaceThatIsNotAVlanMakesTheEntryCopyToTheCpu)
{
    ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, eth_, 0, 0), nullptr);
    Tenths(1);
    EXPECT_EQ(route->snoopCpu, 1u);
    EXPECT_EQ(calls_f.lastCpu, 1u);

    // Without it the copy goes off again.
    ipMRouteDeleteDs(route, 0, eth_, 0, 0);
    Tenths(1);
    EXPECT_EQ(route->snoopCpu, 0u);
    EXPECT_EQ(calls_f.lastCpu, 0u);
}

TEST_F(ipgMRouteHwTest, ATrunksNewMasterReplacesItsPortsInEveryMapAndIsProgrammedAtOnce)
{
    ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    ipMRouteDsT *ds = ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0);
    ASSERT_NE(ds, nullptr);
    const switchPortMapT listen = Map({5, 7});
    ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan20_, &listen);
    Tenths(1);
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 5), Word(0, 7)}));

    // Ports 6 and 7 are a trunk whose master is now 6.
    calls_f = callsT{};
    const switchPortMapT trunk = Map({6, 7});
    EXPECT_EQ(ipMRouteTrunkMasterChange(&trunk, P(6)), 1u);
    EXPECT_TRUE(Holds(ds->listenMap, {5, 6}));
    EXPECT_EQ(calls_f.cpus, 1u) << "programmed without waiting for the run";
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 5), Word(0, 6)}));

    // A trunk none of whose ports is in a map changes nothing.
    const switchPortMapT other = Map({8, 9});
    EXPECT_EQ(ipMRouteTrunkMasterChange(&other, P(8)), 0u);
}

TEST_F(ipgMRouteHwTest, AnOwnedRouteInHardwareCopiesToTheCpuFromTheSixthCheck)
{
    ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    Tenths(1);
    EXPECT_EQ(route->cpuSampleCountdown, 6u);
    calls_f = callsT{};
    // The first check comes at most ten seconds after the route.
    Tenths(99 + 4 * 100);
    EXPECT_EQ(route->tmrCpu, 0u) << "five checks";
    EXPECT_EQ(calls_f.cpus, 0u);
    Tenths(100);
    EXPECT_EQ(route->tmrCpu, 1u) << "the sixth check";
    EXPECT_EQ(calls_f.cpus, 1u);
    EXPECT_EQ(calls_f.lastCpu, 1u);

    // A reprogramming keeps the copy on and the countdown stopped.
    const switchPortMapT routers = Map({3});
    ipMRouteSnoopUpdateIncomeRouterPortMap(vlan10_, &routers);
    Tenths(1);
    EXPECT_EQ(calls_f.lastCpu, 1u);
    EXPECT_EQ(route->cpuSampleCountdown, 0u);

    // The first of its packets at the CPU switches the copy off again.
    calls_f = callsT{};
    Receive(1);
    EXPECT_EQ(route->tmrCpu, 0u);
    EXPECT_EQ(route->cpuSampleCountdown, 6u);
    EXPECT_EQ(calls_f.cpus, 1u);
    EXPECT_EQ(calls_f.lastCpu, 0u);
    Receive(1);
    EXPECT_EQ(calls_f.cpus, 1u) << "later packets leave the switch alone";
}

TEST_F(ipgMRouteHwTest, ADownstreamEntryDeletedAndReAddedBeforeTheRunKeepsItsListeners)
{
    ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0), nullptr);
    const switchPortMapT listen = Map({6});
    ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan20_, &listen);
    Tenths(1);
    ASSERT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 6)}));

    EXPECT_EQ(ipMRouteDeleteDs(route, 0, vlan20_, 0, 0), 1u);
    // Listeners learnt while the deletion is pending are kept for a revival.
    const switchPortMapT more = Map({6, 7});
    ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan20_, &more);
    ipMRouteDsT *ds = ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0);
    ASSERT_NE(ds, nullptr);
    EXPECT_TRUE(switchPortMapEqual(&ds->listenMap, &more) != 0);
    Tenths(1);
    EXPECT_EQ(route->dsCount, 1u);
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 6), Word(0, 7)}));

    // Deleted for good: the VLAN leaves the switch entry at the run.
    ipMRouteDeleteDs(route, 0, vlan20_, 0, 0);
    Tenths(1);
    EXPECT_EQ(route->dsCount, 0u);
    EXPECT_TRUE(Members(20).empty());
}

TEST_F(ipgMRouteHwTest, ANewRouteAndDownstreamEntryTakeIgmpsListeners)
{
    // IGMP on vlan10 and vlan20 with a member of the group on each; with
    // snooping off every port of the VLAN listens.
    igmpInit();
    igmpSnoopDisable();
    ASSERT_EQ(igmpStateSet(1), 1u);
    for (uint32_t index : {vlan10_, vlan20_}) {
        igmpInterfaceCreate(ipIntGet(index));
        ASSERT_EQ(igmpInterfaceEnable(ipIntGet(index), 1), 1u);
        igmpGroupAdd(index, 0, static_cast<int32_t>(P(index == vlan10_ ? 2 : 6)), Ip4(198, 18, 10, 20),
                     IGMP_TYPE_V2_REPORT, GROUP_f, 0);
        ASSERT_NE(igmpGroupFind(ipIntGet(index)->igmp, GROUP_f), nullptr);
    }
    ipMRouteT *route = Route(SOURCE_f, 1);
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(Holds(route->listenMap, {1, 2, 3, 4}));
    EXPECT_TRUE(Holds(route->joinMap, {})) << "no router ports known";
    ipMRouteDsT *ds = ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0);
    ASSERT_NE(ds, nullptr);
    EXPECT_TRUE(Holds(ds->listenMap, {5, 6, 7}));
    Tenths(1);
    EXPECT_TRUE(Holds(route->incomeForwardMap, {2, 3, 4})) << "never the incoming port";
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 5), Word(0, 6), Word(0, 7)}));
}

TEST_F(ipgMRouteHwTest, TheKitRoutesTheStreamToTheDownstreamListeners)
{
    ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0), nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan30_, 0, 0), nullptr);
    const switchPortMapT listen20 = Map({5, 7});
    const switchPortMapT listen30 = Map({9});
    ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan20_, &listen20);
    ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan30_, &listen30);
    Tenths(1);
    ASSERT_EQ(RouterMacEntryAdd(10), GT_OK);

    const auto device = static_cast<uint8_t>(Dyn(0).devNum);
    SwitchKitTestPortsCapture(device);
    SwitchKitTestFramesTake();
    const macT groupMac{0x01, 0x00, 0x5E, 0x01, 0x01, 0x01};
    ipFlowT flow{SOURCE_f, GROUP_f};
    flow.ttl = 8;
    const std::vector<uint8_t> frame = UdpFrame(groupMac, Station(1), flow);
    ASSERT_EQ(SwitchKitPortFrameIn(device, Port(0, 1)->portOnDevice, frame.data(), uint32_t(frame.size())), GT_OK);
    SwitchKitTestStep();
    std::vector<uint32_t> ports;
    for (const switchKitTestFrameT &out : SwitchKitTestFramesTake()) {
        ports.push_back(out.port);
        EXPECT_EQ(out.data[14 + 8], 7) << "one TTL less on port " << out.port;
    }
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports, (std::vector<uint32_t>{Port(0, 5)->portOnDevice, Port(0, 7)->portOnDevice,
                                            Port(0, 9)->portOnDevice}));
}

// Before its first programming a route's entry sends nowhere and copies to
// the CPU: the CPU's copy onto each downstream VLAN goes to the ports the
// entry will send to (listeners and joined ports in that VLAN, the entries
// of one VLAN together), never to the VLAN's other ports. A packet still
// queued at the programming was not forwarded by the switch either and has
// the same copies. Once the programmed entry copies to the CPU, the switch
// forwards and the CPU adds no copy of its own.
TEST_F(ipgMRouteHwTest, BeforeItsProgrammingTheCpuForwardsToTheDownstreamPortsOnly)
{
    ipMcastPortSinkSet(portSink_f);
    ipLinkSinkSet(linkSink_f);
    sent_f.clear();
    ipMRouteT *route = Route();
    ASSERT_NE(route, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, 0, 1, IP_MROUTE_OWNER_OTHER, vlan20_, 0, 0), nullptr);
    ipMRouteDsT *pimDs = ipMRouteAddDs(route, Ip4(198, 18, 20, 9), 1, IP_MROUTE_OWNER_PIMSM, vlan20_, 0, 0);
    ASSERT_NE(pimDs, nullptr);
    ASSERT_NE(ipMRouteAddDs(route, Ip4(198, 18, 30, 9), 1, IP_MROUTE_OWNER_OTHER, vlan30_, 0, 0), nullptr);
    const switchPortMapT listen20 = Map({5});
    ipMRouteSnoopUpdateListenMaps(&GROUP_f, vlan20_, &listen20);
    const switchPortMapT joined20 = Map({7, 8});
    ipMRouteSnoopUpdateSGJoinPortMap(route, nullptr, nullptr, pimDs, vlan20_, &joined20);
    ASSERT_EQ(route->inHardware, 0u);
    Receive(1);
    EXPECT_EQ(sent_f, (std::vector<std::pair<uint32_t, uint32_t>>{{vlan20_, P(5)}, {vlan20_, P(7)}}))
        << "not port 6 of VLAN 20, nothing in VLAN 30 with no listener";

    sent_f.clear();
    Queue(1);
    Tenths(1);
    ASSERT_EQ(route->inHardware, 1u);
    EXPECT_EQ(Members(20), (std::vector<uint32_t>{Word(0, 5), Word(0, 7)}));
    ipRxQueueProcess();
    EXPECT_EQ(sent_f, (std::vector<std::pair<uint32_t, uint32_t>>{{vlan20_, P(5)}, {vlan20_, P(7)}}))
        << "queued before the programming";

    // The sixth check switches the copy on.
    Tenths(99 + 5 * 100);
    ASSERT_EQ(route->tmrCpu, 1u);
    sent_f.clear();
    Receive(1);
    EXPECT_TRUE(sent_f.empty()) << "the switch forwards it, the CPU does not again";
}

TEST_F(ipgMRouteHwTest, TheSwitchEntryGoesWithItsRoute)
{
    ipMRouteT *route = Route(SOURCE_f);
    ASSERT_NE(Route(SOURCE_f + 1), nullptr);
    ASSERT_NE(route, nullptr);
    ipMRouteDeleteRoute(route);
    EXPECT_TRUE(InKit(SOURCE_f)) << "until the run";
    Tenths(1);
    EXPECT_FALSE(InKit(SOURCE_f));
    ipMRouteDeleteRouteNow(ipMRouteFind(GROUP_f, SOURCE_f + 1));
    EXPECT_FALSE(InKit(SOURCE_f + 1));
    EXPECT_EQ(calls_f.deletes, 2u);

    // With the switch not routing multicast no entry is made or programmed.
    pim4InterfaceCount_g = 0;
    ASSERT_EQ(ipMcastHwRoutingUpdate(0), 0);
    calls_f = callsT{};
    route = Route();
    ASSERT_NE(route, nullptr);
    Tenths(1);
    EXPECT_EQ(calls_f.adds + calls_f.cpus + calls_f.portMaps, 0u);
    EXPECT_EQ(route->inHardware, 0u);
}

}  // namespace
