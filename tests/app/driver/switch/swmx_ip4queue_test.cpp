// The IPv4 route slots and the deferred route queue: the slots' checks and
// what they queue, the delete-all slots, the drain after the learn delay in
// batches of 20, a full queue, deferral switched off, a pool at its record
// floor, failures reported to the route table, and routing for the
// router's own MAC entry.
#include <cstring>
#include <vector>

#include "mono.h"
#include "switch.h"
#include "switchkit_fdb.h"
#include "swiip4.h"
#include "swiip4fail.h"
#include "swiip4intf.h"
#include "swmx_ip4_unit.h"
#include "sys.h"

namespace {

class SwmxIp4Queue : public swmxIp4Test {
protected:
    int32_t Host(uint32_t address, absPortNumT port, uint32_t vid = 20)
    {
        return swmxIp4RouteAdd(Instance(0), address, 0xFFFFFFFF, 0, MAC_R1, 0, vid, port, 0, nullptr);
    }
    int32_t Net(uint32_t address, uint32_t mask, uint32_t nextHop, absPortNumT port, uint32_t vid = 20,
                uint8_t toCpu = 0)
    {
        return swmxIp4DefRouteAdd(Instance(0), address, mask, nextHop, MAC_R1, 24, vid, port, toCpu, 0, nullptr);
    }
};

TEST_F(SwmxIp4Queue, HostRouteArgumentsAreCheckedBeforeTheInstance)
{
    Extended();
    const struct {
        switchInstanceT *instance;
        uint32_t mask, nextHop;
        const char *report;
    } cases[] = {
        {Instance(0), 0xFFFFFF00, 0, "netMask passed in = 255.255.255.0, but\r\n    should be 255.255.255.255"},
        {Instance(0), 0xFFFFFFFF, Ip4(198, 18, 0, 1), "nextHop passed in = 198.18.0.1, but\r\n    should be 0"},
        {nullptr, 0xFFFFFF00, 0, "netMask passed in"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(swmxIp4RouteAdd(c.instance, Ip4(198, 18, 20, 3), c.mask, c.nextHop, MAC_R1, 0, 20, P(3), 0, nullptr),
                  -198);
        EXPECT_NE(Console().find(c.report), std::string::npos) << c.report;
    }
    EXPECT_EQ(swmxIp4RouteDeferCount(), 0U);
    EXPECT_EQ(swmxIp4RouteAdd(nullptr, 1, 0xFFFFFFFF, 0, MAC_R1, 0, 20, P(3), 0, nullptr), -195);
}

TEST_F(SwmxIp4Queue, NothingIsQueuedBeforeDeviceInitialisation)
{
    Dyn(0).devInitialised = 0;
    EXPECT_EQ(Host(Ip4(198, 18, 20, 3), P(3)), 2);
    EXPECT_EQ(swmxIp4RouteDelete(Instance(0), Ip4(198, 18, 20, 3), MAC_R1, 20, P(3)), 2);
    EXPECT_EQ(Net(Ip4(198, 18, 99, 0), 0xFFFFFF00, Ip4(198, 18, 20, 5), P(4)), 2);
    EXPECT_EQ(swmxIp4DefRouteDelete(Instance(0), Ip4(198, 18, 99, 0), 0xFFFFFF00, 0), 2);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 0U);
    EXPECT_EQ(switchWork_g & SWITCH_WORK_ROUTE_QUEUE, 0U);
    Dyn(0).devInitialised = 1;
    EXPECT_EQ(Host(Ip4(198, 18, 20, 3), P(3)), 7);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 1U);
    EXPECT_NE(switchWork_g & SWITCH_WORK_ROUTE_QUEUE, 0U);
}

TEST_F(SwmxIp4Queue, RouteAddsRefusedAndQueued)
{
    const struct {
        uint32_t address, mask;
        absPortNumT port;
        uint32_t vid;
        int32_t result;
    } cases[] = {
        {0, 0, P(4), 20, 7},                           // the default route
        {0, 0xFF000000, P(4), 20, -200},               // address 0 with a mask
        {Ip4(198, 18, 1, 0), 0xFFFFFF00, 0x103, 20, -195},  // a port of instance 1
        {Ip4(198, 18, 1, 0), 0xFFFFFF00, 80, 20, -195},     // a port without a record
        {Ip4(198, 18, 1, 0), 0xFFFFFF00, P(4), 0, -194},
        {Ip4(198, 18, 1, 0), 0xFFFFFF00, P(4), 4095, -194},
        {Ip4(198, 18, 2, 0), 0xFFFFFF00, P(4), 4097, 7},  // the low 12 bits are 1
        {Ip4(198, 18, 3, 0), 0xFFFFFF00, SWMX_PORT_CPU, 0, 7},
        {Ip4(198, 18, 4, 0), 0xFFFFFF00, SWMX_BLACKHOLE_PORT, 0, 7},
    };
    uint32_t queued = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(Net(c.address, c.mask, Ip4(198, 18, 20, 5), c.port, c.vid), c.result) << std::hex << c.address;
        queued += c.result == 7 ? 1 : 0;
        EXPECT_EQ(swmxIp4RouteDeferCount(), queued);
    }
    EXPECT_EQ(swmxIp4DefRouteDelete(Instance(0), 0, 0xFF000000, 0), -194);
    EXPECT_EQ(swmxIp4RouteDeferCount(), queued);
}

TEST_F(SwmxIp4Queue, EachChangeIsHandedOnOnceForTheWholeUnit)
{
    // The switch layer calls every instance; the unit's tables take the
    // change once.
    const uint32_t host = Ip4(198, 18, 20, 3);
    for (uint32_t index : {0U, 1U})
        EXPECT_EQ(swmxIp4RouteAdd(Instance(index), host, 0xFFFFFFFF, 0, MAC_R1, 0, 20, P(3), 0, nullptr), 7);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 1U);
    for (uint32_t index : {0U, 1U})
        EXPECT_EQ(swmxIp4DefRouteAdd(Instance(index), Ip4(198, 18, 99, 0), 0xFFFFFF00, Ip4(198, 18, 20, 5), MAC_R1,
                                     24, 20, P(4), 0, 0, nullptr),
                  7);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 2U);

    // With deferral off the second instance does not answer a refusal for
    // what the first one made.
    switchHwLearnDelay_g = SWMX_LEARN_DELAY_OFF;
    for (uint32_t index : {0U, 1U})
        EXPECT_EQ(swmxIp4RouteDelete(Instance(index), host, MAC_R1, 20, P(3)), 0) << index;
    EXPECT_EQ(Bound(host, 32), 0U);
    EXPECT_NE(Bound(Ip4(198, 18, 99, 0), 24), 0U) << "the queued add went first";
    for (uint32_t index : {0U, 1U})
        EXPECT_EQ(swmxIp4DefRouteDelete(Instance(index), Ip4(198, 18, 99, 0), 0xFFFFFF00, Ip4(198, 18, 20, 5)), 0)
            << index;
    EXPECT_EQ(Bound(Ip4(198, 18, 99, 0), 24), 0U);
}

TEST_F(SwmxIp4Queue, TheToCpuFlagQueuesTheCpuPortAndTracesThePortPassed)
{
    Extended();
    EXPECT_EQ(Net(Ip4(198, 18, 99, 0), 0xFFFFFF00, Ip4(198, 18, 20, 5), P(4), 20, 1), 7);
    EXPECT_NE(Console().find("Port " + std::to_string(P(4)) + "\r\n"), std::string::npos);
    Advance(4000);
    EXPECT_EQ(Drain(), 1U);
    EXPECT_EQ(Bound(Ip4(198, 18, 99, 0), 24), SWMX_NH_DEFAULT);
}

TEST_F(SwmxIp4Queue, TheSwitchLayerReachesTheNetworkRouteSlotWithItsFlagsInPlace)
{
    // Called through the switch layer's slot type with the IP module's
    // values: the to-CPU flag is the pending flag and the word after it is
    // always 1. Only a pending route goes to the CPU.
    const switchIp4DefRouteAddFnT slot = swmxIp4DefRouteAdd;
    const struct {
        uint32_t address;
        uint8_t pending;
        bool toCpu;
    } cases[] = {{Ip4(198, 18, 98, 0), 0, false}, {Ip4(198, 18, 99, 0), 1, true}};
    for (const auto &c : cases)
        EXPECT_EQ(slot(Instance(0), c.address, 0xFFFFFF00, Ip4(198, 18, 20, 5), MAC_R1, 24, 20, P(4), c.pending, 1,
                       nullptr),
                  7);
    Advance(4000);
    EXPECT_EQ(Drain(), 2U);
    for (const auto &c : cases) {
        const uint32_t id = Bound(c.address, 24);
        EXPECT_EQ(id == SWMX_NH_DEFAULT, c.toCpu) << std::hex << c.address;
        if (!c.toCpu) {
            EXPECT_GT(id, SWMX_NH_BLACKHOLE) << "a next hop of its own";
        }
    }
}

TEST_F(SwmxIp4Queue, AnInterfaceSubnetIsNotDeleted)
{
    swmxIp4IntfEntryT intf{Ip4(198, 18, 2, 3), 0xFFFF0000, 2};
    ASSERT_EQ(slAdd(Dyn(0).ip4IntfList, &intf, nullptr), GT_OK);
    EXPECT_EQ(swmxIp4DefRouteDelete(Instance(0), Ip4(198, 18, 0, 0), 0xFFFF0000, 0), 2);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 0U);
    EXPECT_EQ(swmxIp4DefRouteDelete(Instance(0), Ip4(198, 18, 0, 0), 0xFFFFFF00, 0), 7);
    EXPECT_EQ(swmxIp4DefRouteDelete(Instance(0), 0, 0, 0), 7);
    slDelete(Dyn(0).ip4IntfList, &intf);
}

TEST_F(SwmxIp4Queue, TheDeleteAllSlotsOnlyTrace)
{
    using fnT = int32_t (*)(switchInstanceT *);
    const uint32_t routeDestination[4] = {Ip4(198, 18, 9, 0), 0, 0, 0};
    const struct {
        uint32_t slot;
        int32_t (*call)(switchInstanceT *instance, const void *argument);
    } cases[] = {
        {111, [](switchInstanceT *i, const void *a) { return swmxIp4RouteDeleteAllByArpPt(i, a); }},
        {112, [](switchInstanceT *i, const void *a) { return swmxIp4RouteDeleteAllByRoutePt(i, a); }},
        {113, [](switchInstanceT *i, const void *) { return swmxIp4RouteDeleteAllByIntf(i, 10); }},
        {115, [](switchInstanceT *i, const void *) { return swmxIp4RouteDeleteAllByPort(i, 3); }},
        {116, [](switchInstanceT *i, const void *) { return swmxIp4RouteDeleteAllDynamic(i); }},
        {123, [](switchInstanceT *i, const void *) { return swmxIp4DefDeleteAllByIntf(i, 10); }},
    };
    Extended();
    for (const auto &c : cases) {
        EXPECT_NE(reinterpret_cast<fnT>(switchDriverSlotGet(Instance(1), c.slot)), nullptr) << c.slot;
        EXPECT_EQ(c.call(Instance(1), routeDestination), 0) << c.slot;
        EXPECT_EQ(c.call(nullptr, routeDestination), -195) << c.slot;
    }
    EXPECT_TRUE(SwitchKitCallLogGet().empty());
    EXPECT_EQ(swmxIp4RouteDeferCount(), 0U);
    const std::string trace = Console();
    EXPECT_NE(trace.find("swmxIp4RouteDeleteAllByRoutePt [1], netAddr 198.18.9.0 "), std::string::npos);
    EXPECT_NE(trace.find("swmxIp4DefDeleteAllByIntf [1] - Not Implemented"), std::string::npos);
}

TEST_F(SwmxIp4Queue, OneRequestWaitsForTheLearnDelay)
{
    Extended();
    ASSERT_EQ(Host(Ip4(198, 18, 20, 3), P(3)), 7);
    for (uint32_t step : {0U, 2000U, 1999U}) {
        Advance(step);
        switchWork_g = 0;
        EXPECT_EQ(Drain(), 0U) << step;
        EXPECT_NE(switchWork_g & SWITCH_WORK_ROUTE_QUEUE, 0U);
    }
    EXPECT_EQ(Bound(Ip4(198, 18, 20, 3), 32), 0U);
    Console();
    Advance(1);
    EXPECT_EQ(Drain(), 1U);
    EXPECT_NE(Bound(Ip4(198, 18, 20, 3), 32), 0U);
    EXPECT_NE(Console().find("swmxIp4RouteDeferSynchronise_Sched():\r\n    done processing (1 peak)\r\n"),
              std::string::npos);
}

TEST_F(SwmxIp4Queue, ARunDrainsTwentyAPassWhateverArrives)
{
    for (uint32_t i = 0; i < 45; ++i)
        ASSERT_EQ(Host(Ip4(198, 18, 21, i + 1), P(3)), 7);
    Advance(4000);
    EXPECT_EQ(Drain(), 20U);
    // A request during the run does not hold it up, and the run's pass may
    // take it within its 20.
    ASSERT_EQ(Host(Ip4(198, 18, 22, 1), P(3)), 7);
    EXPECT_EQ(Drain(), 20U);
    EXPECT_EQ(Drain(), 6U);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 0U);
    EXPECT_EQ(swmxIp4RouteDeferQueue_f.processing, 0U);
    EXPECT_EQ(swmxIp4RouteDeferQueue_f.peakCount, 45U);
    // After the run, a new request waits for its own quiet period.
    ASSERT_EQ(Host(Ip4(198, 18, 22, 2), P(3)), 7);
    EXPECT_EQ(Drain(), 0U);
}

TEST_F(SwmxIp4Queue, AQueueAtItsAllocationCarriesOutABatchFirst)
{
    swmxIp4RouteDeferQueue_f.allocation = 25;
    for (uint32_t i = 0; i < 25; ++i)
        ASSERT_EQ(Host(Ip4(198, 18, 21, i + 1), P(3)), 7);
    EXPECT_EQ(Host(Ip4(198, 18, 21, 100), P(3)), 7);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 6U);
    EXPECT_NE(Bound(Ip4(198, 18, 21, 20), 32), 0U);
    EXPECT_EQ(Bound(Ip4(198, 18, 21, 21), 32), 0U);
    // A limit of 1: every request first carries out what is queued.
    swmxIp4RouteDeferQueue_f.allocation = 1;
    EXPECT_EQ(Host(Ip4(198, 18, 21, 101), P(3)), 7);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 1U);
    EXPECT_NE(Bound(Ip4(198, 18, 21, 100), 32), 0U);
}

TEST_F(SwmxIp4Queue, TheQueueAllocationFollowsTheMemorySize)
{
    struct caseT {
        uint32_t megabytes;
        uint32_t defaultAllocation;
        uint32_t allocation;
        uint32_t maxAllocation;
    };
    for (const caseT &c : {caseT{128, 200000, 200000, 200000}, caseT{256, 1000000, 1000000, 1500000},
                           caseT{512, 3000000, 3000000, 4000000}}) {
        sysMemorySizeSet(c.megabytes);
        ASSERT_EQ(swmxDriverGlobalInitialise(), 0);
        const swmxIp4RouteDeferQueueT &queue = swmxIp4RouteDeferQueue_f;
        EXPECT_EQ(queue.defaultAllocation, c.defaultAllocation) << c.megabytes;
        EXPECT_EQ(queue.allocation, c.allocation) << c.megabytes;
        EXPECT_EQ(queue.maxAllocation, c.maxAllocation) << c.megabytes;
    }
    sysMemorySizeSet(0);
}

TEST_F(SwmxIp4Queue, AnAddThenADeleteLeavesTheRouteAbsent)
{
    ASSERT_EQ(Host(Ip4(198, 18, 20, 3), P(3)), 7);
    ASSERT_EQ(swmxIp4RouteDelete(Instance(0), Ip4(198, 18, 20, 3), MAC_R1, 20, P(3)), 7);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 2U);
    Advance(4000);
    EXPECT_EQ(Drain(), 2U);
    EXPECT_EQ(Bound(Ip4(198, 18, 20, 3), 32), 0U);
}

TEST_F(SwmxIp4Queue, WithDeferralOffTheOperationAnswersAfterWhatWasQueued)
{
    ASSERT_EQ(Host(Ip4(198, 18, 20, 3), P(3)), 7);
    switchHwLearnDelay_g = SWMX_LEARN_DELAY_OFF;
    Extended();
    Console();
    // The queued add reaches the hardware before the direct delete.
    EXPECT_EQ(swmxIp4RouteDelete(Instance(0), Ip4(198, 18, 20, 3), MAC_R1, 20, P(3)), 0);
    EXPECT_EQ(swmxIp4RouteDeferCount(), 0U);
    EXPECT_EQ(Bound(Ip4(198, 18, 20, 3), 32), 0U);
    EXPECT_EQ(Host(Ip4(198, 18, 20, 4), P(3)), 0);
    EXPECT_NE(Bound(Ip4(198, 18, 20, 4), 32), 0U);
    EXPECT_EQ(Console().find("_defer():\r\n    %u queued"), std::string::npos);
    EXPECT_EQ(Console().find("queued"), std::string::npos);
}

TEST_F(SwmxIp4Queue, AChangeTheHardwareRefusesIsReportedToTheRouteTable)
{
    static std::vector<switchIp4RouteFailureT> heard;
    heard.clear();
    switchIp4RouteFailedListenerSet([](const switchIp4RouteFailureT &failure) { heard.push_back(failure); });
    const uint32_t before = switchIp4RouteFailedCount();
    SwitchKitCallFaultSet("ipv4NextHopCreate", GT_OUT_OF_CPU_MEM);
    ASSERT_EQ(Host(Ip4(198, 18, 20, 3), P(3)), 7);
    // A second instance's copy of a delete of a route not there is no failure.
    ASSERT_EQ(swmxIp4RouteDelete(Instance(0), Ip4(198, 18, 20, 9), MAC_R1, 20, P(3)), 7);
    Advance(4000);
    EXPECT_EQ(Drain(), 2U);
    switchIp4RouteFailedListenerSet(nullptr);
    EXPECT_EQ(switchIp4RouteFailedCount(), before + 1);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard[0].destination, Ip4(198, 18, 20, 3));
    EXPECT_EQ(heard[0].mask, 0xFFFFFFFFU);
    EXPECT_EQ(heard[0].operation, SWITCH_IP4_ROUTE_FAILED_ADD);
    EXPECT_EQ(heard[0].result, -200);
}

TEST_F(SwmxIp4Queue, AtThePoolsFloorAChangeIsCarriedOutAfterWhatIsQueued)
{
    ASSERT_EQ(Host(Ip4(198, 18, 20, 3), P(3)), 7);
    // The entry list's block has room for more; use it up first.
    while (utlFreeListFreeCountGet(&swmxIp4RouteDeferQueue_f.entryFreeList) != 0)
        ASSERT_EQ(Host(Ip4(198, 18, 30, swmxIp4RouteDeferCount()), P(3)), 7);
    std::vector<void *> taken;
    while (monoAppBufferFreeCountGet() > monoAppBufferRecordFloorGet())
        taken.push_back(monoAppBufferGet());
    // The delete of the queued add is carried out after it, at once: the
    // route ends absent, the other queued adds are in hardware.
    Extended();
    Console();
    EXPECT_EQ(swmxIp4RouteDelete(Instance(0), Ip4(198, 18, 20, 3), MAC_R1, 20, P(3)), 0);
    EXPECT_NE(Console().find("swmxIp4InternalRouteAdd_defer():\r\n    No memory to defer Add\r\n"), std::string::npos);
    switchTrace_g.flags = 0;
    EXPECT_EQ(swmxIp4RouteDeferCount(), 0U);
    EXPECT_EQ(Bound(Ip4(198, 18, 20, 3), 32), 0U);
    EXPECT_NE(Bound(Ip4(198, 18, 30, 1), 32), 0U);
    EXPECT_EQ(swmxIp4RouteDeferQueue_f.atFloor, 1U);
    EXPECT_GE(monoAppBufferFreeCountGet(), monoAppBufferRecordFloorGet());
    // The drained entries gave their block back: the next change is queued.
    EXPECT_EQ(Host(Ip4(198, 18, 20, 4), P(3)), 7);
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
}

TEST_F(SwmxIp4Queue, RoutingForTheRoutersMacEntry)
{
    ASSERT_EQ(RouterMacEntryAdd(10), GT_OK);
    gfdbMacDbRecordT record{};

    Dyn(0).devInitialised = 0;
    SwitchKitCallLogClear();
    EXPECT_EQ(swmxIp4SetMacEntryRouting(&Dyn(0), 1, 10), 0U);
    EXPECT_TRUE(SwitchKitCallLogGet().empty());
    Dyn(0).devInitialised = 1;

    EXPECT_EQ(swmxIp4SetMacEntryRouting(&Dyn(0), 1, 11), 1U) << "no entry on VLAN 11";
    EXPECT_EQ(swmxIp4SetMacEntryRouting(&Dyn(0), 1, 10), 0U);
    ASSERT_EQ(gfdbMacDbLookup(10, switchSettings_g.mac, &record), GT_OK);
    EXPECT_EQ(record.daRoute, 1U);
    EXPECT_EQ(record.destination, Word(0, SWMX_CPU_PORT));
    EXPECT_EQ(record.daCommand, GT_MAC_CMD_CPU);

    // A refused add puts the entry back as it was.
    SwitchKitCallFaultOnce("gfdbAddMacEntry", 19, 0);
    EXPECT_EQ(swmxIp4SetMacEntryRouting(&Dyn(0), 0, 10), 1U);
    ASSERT_EQ(gfdbMacDbLookup(10, switchSettings_g.mac, &record), GT_OK);
    EXPECT_EQ(record.daRoute, 1U);
}

}  // namespace
