// What a booted unit spends per frame it delivers when its egress port is
// offered more than its line rate (as root). Host h1 (198.18.1.10/24) on
// front port 1 blasts UDP at h2 (198.18.1.20/24) on front port 2 through
// the unit's default VLAN, from several sender threads (each its own
// socket, so its own flow), with 64-byte frames (which the gigabit port
// nearly keeps up with) and with 1518-byte frames (five or more times
// what it carries: most are tail-dropped at its egress). For each size:
// the frames/s delivered and offered, the CPU time of all the unit's
// processes per million frames delivered (from /proc), and where the
// frames that did not arrive went by the model's counters (`boardctl
// switch counters`: tail drops at the egress queues, frames the host
// dropped on the unit's receive rings). The figure to read is the ratio of
// the 1518-byte CPU per million frames to the 64-byte one, each run's own
// ratio, the two sizes alternating in their order from run to run on one
// boot. Each figure is the median over the runs (5 by default). Reported,
// never checked. With --load N as many busy loops run while measuring.
// Everything (the unit, namespaces, veths, the board directory) is
// removed at the end, also on Ctrl-C. About a minute.
//
//   egress_drop_bench [--load N] [--senders N] [--runs N]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forward_rig.h"
#include "system_boardctl.h"

namespace {

constexpr uint32_t HOSTS = 2;
constexpr uint32_t SIZES[] = {64, 1518};
constexpr uint32_t SIZE_COUNT = sizeof SIZES / sizeof SIZES[0];
constexpr char H2[] = "198.18.1.20";

// One blast's figures.
struct sampleT {
    double delivered = -1;  // frames/s
    double offered = -1;
    double cpuPerMframe = -1;  // CPU s per million frames delivered
    double tailDroppedPercent = -1;  // of the frames offered
    double overrunPercent = -1;
};

// The sum of every count whose name ends in `suffix` in the model's
// counters (their JSON: "name":value).
uint64_t countersSum(const std::string &counters, const std::string &suffix)
{
    uint64_t sum = 0;
    const std::string key = suffix + "\":";
    for (size_t at = counters.find(key); at != std::string::npos; at = counters.find(key, at + 1))
        sum += std::strtoull(counters.c_str() + at + key.size(), nullptr, 10);
    return sum;
}

struct dropsT {
    uint64_t tail = 0;
    uint64_t overruns = 0;
};

dropsT dropsRead(const forwardRigT &rig)
{
    const std::string counters = Boardctl({"--board", rig.board, "switch", "counters"}).reply;
    return {countersSum(counters, "TailDropped"), countersSum(counters, "wireOverruns")};
}

sampleT measure(const forwardRigT &rig, uint32_t senders, uint32_t frameBytes)
{
    sampleT sample;
    const TestNetns &from = ForwardHost(rig, 1);
    const TestNetns &to = ForwardHost(rig, 2);
    ForwardPingMs(from, H2, 3, "0.2");
    const dropsT before = dropsRead(rig);
    const long long ticks = ForwardUnitTicks(rig);
    forwardUdpT udp;
    if (!ForwardUdp(from, to, H2, senders, &udp, frameBytes))
        return sample;
    const double cpuSeconds = double(ForwardUnitTicks(rig) - ticks) / double(sysconf(_SC_CLK_TCK));
    const dropsT after = dropsRead(rig);
    sample.delivered = udp.rate;
    sample.offered = udp.offered;
    sample.cpuPerMframe = cpuSeconds / (double(udp.received) / 1e6);
    sample.tailDroppedPercent = 100.0 * double(after.tail - before.tail) / double(udp.sent);
    sample.overrunPercent = 100.0 * double(after.overruns - before.overruns) / double(udp.sent);
    return sample;
}

void row(const char *name, const std::vector<sampleT> (&samples)[SIZE_COUNT], double sampleT::*figure,
         const char *format)
{
    std::printf("  %-44s", name);
    for (uint32_t size = 0; size < SIZE_COUNT; ++size) {
        char text[32];
        std::snprintf(text, sizeof text, format, ForwardMedian(ForwardFigureOf(samples[size], figure)));
        std::printf(" %12s", text);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char **argv)
{
    forwardOptionsT options;
    if (!ForwardOptionsParse(argc, argv, FORWARD_TAKES_SENDERS, &options)) {
        std::fprintf(stderr, "usage: egress_drop_bench [--load N] [--senders N] [--runs N]\n"
                             "  load 0 to %d busy loops (default 0), senders 1 to 16 (default 4),\n"
                             "  runs 1 to 15 (default 5)\n",
                     BENCH_LOAD_MAX);
        return 2;
    }
    ForwardStopHandle();
    forwardRigT rig;
    std::string why;
    if (!ForwardRigMake(&rig, HOSTS, &why) || !ForwardHostsAddress(rig, 0, &why) || !ForwardUnitBoot(&rig, &why)) {
        std::fprintf(stderr, "egress_drop_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("egress_drop_bench: unit %s, namespaces %s ..., board %s\n", rig.unitId.c_str(),
                rig.unitNs->Name().c_str(), rig.board.c_str());
    std::fflush(stdout);

    const benchLoadT load(options.load);
    std::vector<sampleT> samples[SIZE_COUNT];
    std::vector<double> ratios;
    for (int run = 0; run < options.runs && !forwardStop_f; ++run) {
        for (uint32_t turn = 0; turn < SIZE_COUNT && !forwardStop_f; ++turn) {
            const uint32_t size = run % 2 == 0 ? turn : SIZE_COUNT - 1 - turn;
            samples[size].push_back(measure(rig, static_cast<uint32_t>(options.senders), SIZES[size]));
        }
        if (forwardStop_f)
            return 1;
        const double small = samples[0].back().cpuPerMframe;
        const double large = samples[SIZE_COUNT - 1].back().cpuPerMframe;
        if (small > 0 && large > 0)
            ratios.push_back(large / small);
        std::printf("run %d:", run + 1);
        for (uint32_t size = 0; size < SIZE_COUNT; ++size)
            std::printf(" %u bytes %.0f frames/s, %.2f CPU s per million;", SIZES[size], samples[size].back().delivered,
                        samples[size].back().cpuPerMframe);
        std::printf("\n");
        std::fflush(stdout);
    }

    std::printf("\nmedians of %d runs, %d UDP senders h1 -> h2 (switched), %d busy loops\n", options.runs,
                options.senders, options.load);
    std::printf("  %-44s %12s %12s\n", "figure", "64 bytes", "1518 bytes");
    row("frames/s delivered", samples, &sampleT::delivered, "%.0f");
    row("frames/s offered", samples, &sampleT::offered, "%.0f");
    row("% of offered tail-dropped at the egress", samples, &sampleT::tailDroppedPercent, "%.1f");
    row("% of offered dropped on the receive ring", samples, &sampleT::overrunPercent, "%.1f");
    row("unit CPU s per million frames delivered", samples, &sampleT::cpuPerMframe, "%.2f");
    std::printf("  %-44s %25.2f\n", "1518 ÷ 64 bytes, CPU per frame delivered", ForwardMedian(ratios));
    std::fflush(stdout);
    return 0;
}
