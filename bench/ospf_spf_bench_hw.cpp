// The hardware side of the route calculation benchmark: the chip layer of
// route_hw_unit.h under the IPv4 route table, through the switch instance
// layer as the unit wires it at start, with the network-route requests
// counted and timed on their way.
#include "ospf_spf_bench_hw.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>

#include "ipg.h"
#include "ipg_fixture.h"
#include "ipglower.h"
#include "route_hw_unit.h"
#include "ospf_spf_bench.h"

namespace {

using hwClockT = std::chrono::steady_clock;

constexpr uint32_t NEIGHBOURS_f = 6;  // .2 to .7 on each of the unit's networks
constexpr auto DRAIN_LIMIT_f = std::chrono::seconds(20);

// The chip layer's unit with its console readable, for the errors it reports.
class chipsT : public routeBenchUnitT {
public:
    using switchUnitTest::Console;
    // The router's own MAC entry of a VLAN, to the CPU, as the switch start
    // makes it: the routing interface of the VLAN marks it for routing.
    bool RouterMacEntryAdd(uint16_t vid)
    {
        gtMacEntryT own{};
        std::memcpy(own.macAddr, switchSettings_g.mac, sizeof own.macAddr);
        own.vid = vid;
        own.destination = Word(0, SWMX_CPU_PORT);
        own.daCommand = GT_MAC_CMD_CPU;
        return gfdbAddMacEntry(&own, 1) == GT_OK;
    }
};

std::unique_ptr<chipsT> chips_f;
const ipgSwitchOpsT *saved_f = nullptr;
ipgSwitchOpsT wrapped_f{};
uint32_t requests_f = 0;
hwClockT::time_point firstRequest_f;
hwClockT::time_point lastEntry_f;

uint32_t routeAdd_f(const ipgSwitchRouteT *route)
{
    if (requests_f++ == 0)
        firstRequest_f = hwClockT::now();
    return ipgSwitchLayerOps()->defRouteAdd(route);
}

}  // namespace

bool SpfBenchHwBegin()
{
    chips_f = std::make_unique<chipsT>();
    if (!chips_f->Begin()) {
        std::fprintf(stderr, "ospf_spf_bench: the chip layer did not start\n");
        chips_f.reset();
        return false;
    }
    for (uint16_t vid = 1; vid <= 2; ++vid)
        if (!chips_f->RouterMacEntryAdd(vid)) {
            std::fprintf(stderr, "ospf_spf_bench: no router MAC entry for VLAN %u\n", vid);
            chips_f->End();
            chips_f.reset();
            return false;
        }
    saved_f = ipgSwitchOps();
    wrapped_f = *ipgSwitchLayerOps();
    wrapped_f.defRouteAdd = routeAdd_f;
    ipgSwitchOpsSet(&wrapped_f);
    // The synthetic routers on vlan1 and vlan2 answer ARP from front port 4.
    for (const uint32_t network : {SPF_BENCH_VLAN1 & SPF_BENCH_UNIT_MASK, SPF_BENCH_VLAN2 & SPF_BENCH_UNIT_MASK})
        for (uint32_t host = 2; host < 2 + NEIGHBOURS_f; ++host) {
            const uint32_t address = network + host;
            ipgArpHopT hop{{0x02, 0x00, uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
                            uint8_t(address)},
                           static_cast<int32_t>(routeBenchUnitT::Port4())};
            ipgTest::arp_[address] = hop;
        }
    return true;
}

void SpfBenchHwPushStart()
{
    requests_f = 0;
    firstRequest_f = lastEntry_f = hwClockT::now();
}

void SpfBenchHwDrain()
{
    const auto deadline = hwClockT::now() + DRAIN_LIMIT_f;
    while ((swmxIp4RouteDeferCount() != 0 || (switchWork_g & SWITCH_WORK_ROUTE_QUEUE) != 0) &&
           hwClockT::now() < deadline) {
        if ((switchWork_g & SWITCH_WORK_ROUTE_QUEUE) == 0)
            continue;
        switchWork_g = switchWork_g & ~SWITCH_WORK_ROUTE_QUEUE;
        const uint32_t before = swmxIp4RouteDeferCount();
        swmxIp4RouteDeferSynchronise(0);
        if (swmxIp4RouteDeferCount() != before)
            lastEntry_f = hwClockT::now();
    }
}

double SpfBenchHwPushRate()
{
    const double seconds = std::chrono::duration<double>(lastEntry_f - firstRequest_f).count();
    return requests_f != 0 && seconds > 0 ? requests_f / seconds : 0;
}

std::string SpfBenchHwConsole() { return chips_f != nullptr ? chips_f->Console() : ""; }

bool SpfBenchHwBound(uint32_t dest, uint32_t mask)
{
    uint32_t id = 0;
    return coreIpv4SearchIpUcEntry(0, dest, static_cast<uint32_t>(std::popcount(mask)), &id) == GT_OK &&
           id > SWMX_NH_BLACKHOLE;
}

void SpfBenchHwEnd()
{
    if (chips_f == nullptr)
        return;
    ipgSwitchOpsSet(saved_f);
    ipgTest::arp_.clear();
    chips_f->End();
    chips_f.reset();
}
