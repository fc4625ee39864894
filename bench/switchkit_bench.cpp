// The switch-chip model's layer-2 pipeline in step mode: a known unicast
// and a flood to 23 ports (two devices of 12 ports through the fabric),
// with the forwarding table filled to 16K addresses.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "switchkit_fdb.h"
#include "switchkit_path.h"
#include "switchkit_test.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint8_t DEVICES = 2;
constexpr uint8_t PORTS = 12;
constexpr uint32_t ADDRESSES = 16384;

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

// The board as start-up leaves it, with the table filled; the number of
// addresses the table took.
uint32_t boardSetUp()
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
    for (uint32_t n = 0; n < ADDRESSES; n++) {
        gtMacEntryT entry{};
        std::array<uint8_t, 6> mac = station(n);
        std::memcpy(entry.macAddr, mac.data(), 6);
        entry.destination = n % PORTS;
        entry.vid = 1;
        stored += gfdbAddMacEntry(&entry, 0) == GT_OK;
    }
    return stored;
}

void run(benchmark::State &state, const std::vector<uint8_t> &f, uint32_t stored)
{
    framesOut_f = 0;
    for (auto _ : state) {
        SwitchKitPortFrameIn(0, 1, f.data(), uint32_t(f.size()));
        SwitchKitTestStep();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_out_per_frame"] =
        double(framesOut_f) / double(state.iterations() == 0 ? 1 : state.iterations());
    state.counters["fdb_entries"] = stored;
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

}  // namespace

BENCHMARK_MAIN();
