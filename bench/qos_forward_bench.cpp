// The cost of QoS on the forwarding path of a booted unit (as root): hosts
// h1 (198.18.1.10/24) and h2 (198.18.1.20/24) on front ports 1 and 2 of
// forward_bench's rig, switched h1 -> h2 in the default VLAN. Each run
// boots the unit and measures twice: with QoS off, then with a policy on
// port 1 of N classifier rules (100 by default) in up to 4 traffic classes
// (one flow group each, the rules shared out in order) whose meters
// (10 Gbit/s) are above the offered rate, so every frame is classified and
// metered and none is dropped by a meter, and WRR scheduling on all eight
// egress queues of port 2. N - 1 rules match no frame of the bench (UDP
// ports 7001 upwards); the last (h1's address) takes all of them, so each
// frame is looked up past every other rule.
// Figures: a 2-second blast of 64-byte UDP frames from several sender
// threads (frames/s received) and iperf3 TCP with 1 stream for 2 s
// (Mbit/s). Each figure is the median of the runs (5 by default), the
// ratio the median of the runs' own QoS-on / QoS-off ratios. Reported,
// never checked. Everything is removed at the end, also on Ctrl-C.
//
//   qos_forward_bench [--rules N] [--load N] [--senders N] [--runs N]
#include <cstdio>
#include <string>
#include <vector>

#include "forward_rig.h"

namespace {

constexpr uint32_t HOSTS = 2;
constexpr uint32_t TCP_SECONDS = 2;
constexpr char H2[] = "198.18.1.20";
constexpr uint32_t CLASSES_MAX = 4;
constexpr char METER[] = "10000000kbps";

struct sampleT {
    double udp = -1;  // frames/s received
    double tcp = -1;  // Mbit/s
};

struct benchT {
    forwardRigT rig;
    forwardOptionsT options;
    std::vector<sampleT> off;
    std::vector<sampleT> on;
};

// The policy of `rules` classifiers and the egress queues, as command
// lines. The last traffic class takes what the even share leaves over.
std::vector<std::string> qosLines(uint32_t rules)
{
    std::vector<std::string> lines;
    for (uint32_t c = 1; c < rules; ++c)
        lines.push_back("create classifier=" + std::to_string(c) + " udpdport=" + std::to_string(7000 + c));
    lines.push_back("create classifier=" + std::to_string(rules) + " ipsaddr=198.18.1.10");
    const uint32_t classes = rules < CLASSES_MAX ? rules : CLASSES_MAX;
    const uint32_t perClass = rules / classes;
    for (uint32_t t = 1; t <= classes; ++t) {
        const std::string n = std::to_string(t);
        const uint32_t first = (t - 1) * perClass + 1;
        const uint32_t last = t == classes ? rules : t * perClass;
        const std::string members =
            first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
        lines.push_back("create qos flowgroup=" + n);
        lines.push_back("add qos flowgroup=" + n + " classifier=" + members);
        lines.push_back("create qos trafficclass=" + n + " maxbandwidth=" + METER);
        lines.push_back("add qos trafficclass=" + n + " flowgroup=" + n);
    }
    lines.push_back("create qos policy=1");
    lines.push_back("add qos policy=1 trafficclass=1-" + std::to_string(classes));
    lines.push_back("set qos port=1 policy=1");
    lines.push_back("set qos port=2 egressqueue=0-7 scheduler=wrr1");
    return lines;
}

sampleT measure(benchT *bench)
{
    sampleT sample;
    const TestNetns &sender = ForwardHost(bench->rig, 1);
    const TestNetns &target = ForwardHost(bench->rig, 2);
    ForwardPingMs(sender, H2, 3, "0.2");
    forwardUdpT udp;
    if (ForwardUdp(sender, target, H2, static_cast<uint32_t>(bench->options.senders), &udp))
        sample.udp = udp.rate;
    if (!forwardStop_f)
        sample.tcp = ForwardTcpMbit(sender, target, H2, 1, TCP_SECONDS);
    return sample;
}

// One run: booted, measured without QoS, the policy typed, measured again,
// powered off.
bool run(benchT *bench, std::string *why)
{
    forwardRigT &rig = bench->rig;
    if (!ForwardUnitBoot(&rig, why))
        return false;
    bench->off.push_back(measure(bench));
    for (const std::string &line : qosLines(static_cast<uint32_t>(bench->options.rules))) {
        const std::string shown = ForwardCommand(&rig, line);
        if (shown.find("Operation successful") == std::string::npos) {
            *why = line + ": " + shown;
            return false;
        }
    }
    bench->on.push_back(measure(bench));
    ForwardUnitPowerOff(&rig);
    for (uint32_t h = 1; h <= HOSTS; ++h)
        ForwardHost(rig, h).Run({"ip", "neigh", "flush", "dev", "eth0"});
    return true;
}

void row(const char *name, const benchT &bench, double sampleT::*figure, const char *format)
{
    const std::vector<double> off = ForwardFigureOf(bench.off, figure);
    const std::vector<double> on = ForwardFigureOf(bench.on, figure);
    char offText[32];
    char onText[32];
    std::snprintf(offText, sizeof offText, format, ForwardMedian(off));
    std::snprintf(onText, sizeof onText, format, ForwardMedian(on));
    std::printf("  %-32s %12s %12s %8.2f\n", name, offText, onText, ForwardRatioMedian(on, off));
}

}  // namespace

int main(int argc, char **argv)
{
    benchT bench;
    if (!ForwardOptionsParse(argc, argv, FORWARD_TAKES_SENDERS | FORWARD_TAKES_RULES, &bench.options)) {
        std::fprintf(stderr, "usage: qos_forward_bench [--rules N] [--load N] [--senders N] [--runs N]\n"
                             "  rules 1 to %d classifiers in the policy (default 100),\n"
                             "  load 0 to %d busy loops (default 0), senders 1 to 16 (default 4),\n"
                             "  runs 1 to 15 (default 5)\n",
                     FORWARD_RULES_MAX, BENCH_LOAD_MAX);
        return 2;
    }
    ForwardStopHandle();
    forwardRigT &rig = bench.rig;
    std::string why;
    if (!ForwardRigMake(&rig, HOSTS, &why) || !ForwardHostsAddress(rig, 0, &why)) {
        std::fprintf(stderr, "qos_forward_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("qos_forward_bench: unit %s, board %s\n", rig.unitId.c_str(), rig.board.c_str());
    std::fflush(stdout);
    const benchLoadT load(bench.options.load);
    for (int n = 0; n < bench.options.runs && !forwardStop_f; ++n) {
        if (!run(&bench, &why)) {
            std::fprintf(stderr, "qos_forward_bench: %s\n", why.c_str());
            return 1;
        }
        std::printf("run %d: QoS off %.0f frames/s %.1f Mbit/s, on %.0f frames/s %.1f Mbit/s\n", n + 1,
                    bench.off.back().udp, bench.off.back().tcp, bench.on.back().udp, bench.on.back().tcp);
        std::fflush(stdout);
    }
    if (forwardStop_f)
        return 1;
    std::printf("\nmedians of %zu runs, %d classifier rules, %d UDP senders, %d busy loops; the ratio is the median\n"
                "of each run's own; switched h1 -> h2 (VLAN 1)\n  %-32s %12s %12s %8s\n",
                bench.on.size(), bench.options.rules, bench.options.senders, bench.options.load, "figure", "QoS off", "QoS on", "on/off");
    row("64-byte UDP frames/s received", bench, &sampleT::udp, "%.0f");
    row("TCP Mbit/s (iperf3, 1 stream)", bench, &sampleT::tcp, "%.1f");
    std::fflush(stdout);
    return 0;
}
