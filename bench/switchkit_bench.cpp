// The switch-chip model's pipeline in step mode: a known unicast and a
// flood to 23 ports (two devices of 12 ports through the fabric), with the
// forwarding table filled to 16K addresses; IPv4 frames routed from VLAN
// 10 to VLAN 20 by a regular next hop and by an ECMP group of 4, with 100K
// prefixes in the table; and the known unicast of eight priorities through
// the egress stage's queues (eight queues in two weighted groups and the
// strict one, RED on, the gigabit port offered 106 % of its rate, so every
// frame is queued and scheduled) against the same frames offered 70 % with
// the queues as they start (each frame straight to its wire), the ratio in
// one run. The virtual clock moves on 1 ms every 1000 frames (1580 for
// the queued run), so the wires carry what they are given.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "switchkit_cos.h"
#include "switchkit_device.h"
#include "switchkit_egress.h"
#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_ipv4.h"
#include "switchkit_path.h"
#include "switchkit_portlimits.h"
#include "switchkit_red.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint8_t DEVICES = 2;
constexpr uint8_t PORTS = 12;
constexpr uint32_t ADDRESSES = 16384;
constexpr uint32_t PREFIXES = 100000;
constexpr std::array<uint8_t, 6> ROUTER = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x01};
// The routed frames' destination, in the last of the prefixes.
constexpr uint32_t DESTINATION = (PREFIXES - 1) << 8 | 7;
constexpr uint32_t FRAMES_PER_MS = 1000;
// The frames leave untagged, 60 bytes: 672 ns of a gigabit wire, so 1580
// a millisecond offer it 106 %.
constexpr uint32_t QUEUED_FRAMES_PER_MS = 1580;
constexpr uint8_t EGRESS_PORT = 2;  // station 2's
constexpr uint32_t EGRESS_IDLE_FRAMES = 2000000;

uint64_t framesOut_f = 0;

void countOut(void *, const uint8_t *, uint32_t)
{
    framesOut_f++;
}

GT_STATUS cpuTake(const switchKitCpuFrameT &)
{
    return GT_OK;
}

GT_STATUS auTake(const switchKitAuMessageT &)
{
    return GT_OK;
}

void causeTake(uint8_t, uint32_t) {}

const switchKitDeviceSideT side_f = {cpuTake, auTake, causeTake};

std::array<uint8_t, 6> station(uint32_t n)
{
    return {0x02, 0x20, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
}

std::vector<uint8_t> frame(const std::array<uint8_t, 6> &dst, const std::array<uint8_t, 6> &src)
{
    std::vector<uint8_t> f(64, 0);
    std::memcpy(f.data(), dst.data(), 6);
    std::memcpy(f.data() + 6, src.data(), 6);
    f[12] = 0x88;
    f[13] = 0xB5;
    return f;
}

// The board as start-up leaves it, with the table filled with `addresses`;
// the number of addresses the table took.
uint32_t boardSetUp(uint32_t addresses = ADDRESSES)
{
    SwitchKitPathReset();
    SwitchKitDeviceSideSet(&side_f);
    SwitchKitPathKitInitialisedSet(true);
    for (uint8_t d = 0; d < DEVICES; d++) {
        SwitchKitPathDeviceCreate(d, PORTS);
        SwitchKitPathFabricEnable(d, true);
    }
    gvlnSetVlanPorts(1, nullptr, 0, nullptr, 1);
    gstpSetMode(1, 256);
    for (uint8_t d = 0; d < DEVICES; d++) {
        std::array<uint8_t, 16> codes{};
        for (uint8_t p = 0; p < PORTS; p++) {
            uint32_t word = uint32_t{d} << 8 | p;
            gfdbPortLearnEnable(word, 1, 1);
            gstpSetPortState(word, 0, GT_STP_FORWARDING);
            SwitchKitPortEgressSet(d, p, countOut, nullptr);
            SwitchKitPortLinkSet(d, p, true);
            codes[p / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (p % 4));
        }
        gvlnKitFlagsT flags{0, 1, 1, 1};
        coreVlanEntryWrite(1, d, codes.data(), &flags, 0);
    }
    uint32_t stored = 0;
    for (uint32_t n = 0; n < addresses; n++) {
        gtMacEntryT entry{};
        std::array<uint8_t, 6> mac = station(n);
        std::memcpy(entry.macAddr, mac.data(), 6);
        entry.destination = n % PORTS;
        entry.vid = 1;
        stored += gfdbAddMacEntry(&entry, 0) == GT_OK;
    }
    return stored;
}

uint16_t ipChecksum(const uint8_t *header)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 20; i += 2) {
        sum += uint32_t(header[i] << 8 | header[i + 1]);
    }
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return uint16_t(~sum);
}

// A 64-byte UDP frame to the router from h1 (VLAN 10, untagged).
std::vector<uint8_t> routedFrame()
{
    std::vector<uint8_t> f = frame(ROUTER, station(1));
    f[12] = 0x08;
    f[13] = 0x00;
    const uint8_t header[20] = {0x45, 0, 0, 46, 0, 1, 0, 0, 64, 17, 0, 0, 198, 18, 10, 2,
                                uint8_t(DESTINATION >> 24), uint8_t(DESTINATION >> 16),
                                uint8_t(DESTINATION >> 8), uint8_t(DESTINATION)};
    std::memcpy(f.data() + 14, header, sizeof header);
    uint16_t sum = ipChecksum(f.data() + 14);
    f[24] = uint8_t(sum >> 8);
    f[25] = uint8_t(sum);
    return f;
}

kitNextHopEntryT routeEntry(uint8_t device, uint8_t port)
{
    kitNextHopEntryT e{};
    e.words[SWITCHKIT_ROUTE_WORD_CMD] = SWITCHKIT_ROUTE_CMD_ROUTE;
    e.words[SWITCHKIT_ROUTE_WORD_OUTLIF] = SWITCHKIT_OUTLIF_PORT << 28 | 20u << 16 | uint32_t{device} << 8 | port;
    e.words[SWITCHKIT_ROUTE_WORD_MTU] = 10240;
    std::array<uint8_t, 6> mac = station(0x1000 + port);
    std::memcpy(reinterpret_cast<uint8_t *>(e.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE, mac.data(), 6);
    e.words[SWITCHKIT_ROUTE_WORD_TTL] = 1;
    e.words[SWITCHKIT_ROUTE_WORD_COUNTER_SET] = 2;
    return e;
}

// The board with a router: VLANs 10 (port 0.1) and 20, the router's MAC,
// a routing LIF on port 0.1, and 100K /24 prefixes on next hops of `paths`
// route entries (ports of VLAN 20 on both devices); the prefixes bound.
uint32_t routerSetUp(uint32_t paths)
{
    // A new board: the kit's records of next hops and prefixes go too.
    SwitchKitBoardCreate(255);
    // Half the addresses: room in every bucket for the router's MAC.
    boardSetUp(ADDRESSES / 2);
    kitSysLogicalParamsT logical{};
    logical.nextHops = 2500;
    logical.prefixes = 262144;
    coreSysLogicalInit(logical, nullptr, 0);
    for (uint16_t vid : {10, 20}) {
        gvlnSetVlanPorts(vid, nullptr, 0, nullptr, 0);
        for (uint8_t d = 0; d < DEVICES; d++) {
            std::array<uint8_t, 16> codes{};
            for (uint8_t p = 0; p < PORTS; p++) {
                codes[p / 4] |= SWITCHKIT_PORT_CODE_UNTAGGED << (2 * (p % 4));
            }
            gvlnKitFlagsT flags{0, 1, 0, 1};
            coreVlanEntryWrite(vid, d, codes.data(), &flags, 0);
        }
        gtMacEntryT router{};
        std::memcpy(router.macAddr, ROUTER.data(), 6);
        router.destination = SWITCHKIT_CPU_PORT;
        router.vid = vid;
        router.daRoute = 1;
        gfdbAddMacEntry(&router, 1);
    }
    gvlnSetPvid(1, 10);
    ipv4EnableVr(0, 1);
    linkLayerLifCreate(uint16_t(1), kitInLifConfigT{});
    ipv4BindIfToVrid(1, 0);
    std::vector<kitNextHopEntryT> entries;
    for (uint32_t i = 0; i < paths; i++) {
        entries.push_back(routeEntry(uint8_t(i & 1), uint8_t(2 + i)));
    }
    uint32_t id = 0;
    ipv4NextHopCreate(entries, paths == 1 ? SWITCHKIT_NEXT_HOP_REGULAR : SWITCHKIT_NEXT_HOP_ECMP, 0, &id);
    uint32_t bound = 0;
    for (uint32_t n = 0; n < PREFIXES; n++) {
        bound += ipv4PrefixBind(0, n << 8, 24, id, 0) == GT_OK;
    }
    return bound;
}

// Frame n of a run: the frames in turn, the clock on by 1 ms every
// perMs frames.
void frameIn(const std::vector<std::vector<uint8_t>> &frames, uint64_t n, uint32_t perMs)
{
    const std::vector<uint8_t> &f = frames[n % frames.size()];
    SwitchKitPortFrameIn(0, 1, f.data(), uint32_t(f.size()));
    SwitchKitTestStep();
    if (n % perMs == perMs - 1) {
        SwitchKitTestClockAdvance(1);
    }
}

// Runs frames in on port 0.1; `stored` is what the table holds, counted
// under `what`.
void run(benchmark::State &state, const std::vector<uint8_t> &f, uint32_t stored, const char *what = "fdb_entries")
{
    framesOut_f = 0;
    const std::vector<std::vector<uint8_t>> frames = {f};
    uint64_t n = 0;
    for (auto _ : state) {
        frameIn(frames, n++, FRAMES_PER_MS);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_out_per_frame"] =
        double(framesOut_f) / double(state.iterations() == 0 ? 1 : state.iterations());
    state.counters[what] = stored;
    SwitchKitPathReset();
}

void BM_SwitchKitKnownUnicast(benchmark::State &state)
{
    uint32_t stored = boardSetUp();
    // Source and destination among the stored addresses: station 2 sits on
    // port 2; the source is learnt on port 1 by the first frame.
    run(state, frame(station(2), station(1)), stored);
}
BENCHMARK(BM_SwitchKitKnownUnicast);

void BM_SwitchKitFlood23Ports(benchmark::State &state)
{
    uint32_t stored = boardSetUp();
    run(state, frame({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, station(1)), stored);
}
BENCHMARK(BM_SwitchKitFlood23Ports);

void BM_SwitchKitRouted(benchmark::State &state)
{
    run(state, routedFrame(), routerSetUp(1), "prefixes");
}
BENCHMARK(BM_SwitchKitRouted);

void BM_SwitchKitRoutedEcmp4(benchmark::State &state)
{
    run(state, routedFrame(), routerSetUp(4), "prefixes");
}
BENCHMARK(BM_SwitchKitRoutedEcmp4);

// The known unicast to station 2 tagged with each priority in turn, each
// priority its own queue.
std::vector<std::vector<uint8_t>> priorityFrames()
{
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t p = 0; p < 8; p++) {
        std::vector<uint8_t> f = frame(station(2), station(1));
        f.insert(f.begin() + 12, {0x81, 0x00, uint8_t(p << 5), 0x01});
        f.resize(64);
        frames.push_back(f);
        gcosSetUserPrio2Tc(0, p, p);
    }
    return frames;
}

// Station 2's port with its queues as the QoS module sets them (128
// descriptors each), 0-3 in the first weighted group with weights 1-4,
// 4-5 in the second, 6-7 strict, RED on with the profile of a gigabit
// port.
void egressConfigure()
{
    const uint32_t port = EGRESS_PORT;
    const kitDropProfileT profile = {{400, 400, 100}, {500, 500, 200}, {1, 1, 1}, 9};
    for (uint8_t q = 0; q < 8; q++) {
        gtTxPort4TcMaxDescNumber(port, q, 8);
        gtTxPortQSetArbGroup(port, q, q < 4 ? SWITCHKIT_ARB_WRR0 : q < 6 ? SWITCHKIT_ARB_WRR1 : SWITCHKIT_ARB_STRICT);
        gtTxPortQSetWrrProfile(port, q, uint8_t(1 + q % 4));
        gtTxPortConfigTrafficClassDropProfileSet(0, q, profile);
    }
    gtTxPortBindPortToDropProfileSet(port, 0);
    gtTxPortDropMode(port, SWITCHKIT_DROP_MODE_RED);
    SwitchKitTestRedSeed(1);
}

// What the port's queues took, dropped and sent.
switchKitEgressCountersT egressTotals()
{
    switchKitEgressCountersT total{};
    for (uint8_t q = 0; q < 8; q++) {
        switchKitEgressCountersT c{};
        SwitchKitEgressCountersGet(0, EGRESS_PORT, q, &c);
        total.enqueued += c.enqueued;
        total.tailDropped += c.tailDropped;
        total.redDropped[0] += c.redDropped[0] + c.redDropped[1] + c.redDropped[2];
        total.transmitted += c.transmitted;
    }
    return total;
}

void BM_SwitchKitEgressQueued(benchmark::State &state)
{
    const uint32_t stored = boardSetUp();
    const std::vector<std::vector<uint8_t>> frames = priorityFrames();
    const auto idleStart = std::chrono::steady_clock::now();
    for (uint64_t n = 0; n < EGRESS_IDLE_FRAMES; n++) {
        frameIn(frames, n, FRAMES_PER_MS);
    }
    const double idleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - idleStart).count();
    const switchKitEgressCountersT idle = egressTotals();

    egressConfigure();
    uint64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frameIn(frames, n++, QUEUED_FRAMES_PER_MS);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    switchKitEgressCountersT queued = egressTotals();
    state.SetItemsProcessed(state.iterations());
    state.counters["idle_frames_per_s"] = double(EGRESS_IDLE_FRAMES) / idleSeconds;
    state.counters["queued_to_idle"] = (double(state.iterations()) / seconds) / (double(EGRESS_IDLE_FRAMES) / idleSeconds);
    state.counters["idle_sent_per_frame"] = double(idle.transmitted) / double(EGRESS_IDLE_FRAMES);
    const double taken = double(n == 0 ? 1 : n);
    state.counters["queued_sent_per_frame"] = double(queued.transmitted - idle.transmitted) / taken;
    state.counters["tail_dropped_per_frame"] = double(queued.tailDropped - idle.tailDropped) / taken;
    state.counters["red_dropped_per_frame"] = double(queued.redDropped[0] - idle.redDropped[0]) / taken;
    state.counters["fdb_entries"] = stored;
    SwitchKitPathReset();
}
BENCHMARK(BM_SwitchKitEgressQueued);

}  // namespace

BENCHMARK_MAIN();
