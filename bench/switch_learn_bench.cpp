// Address learning of a booted unit against the Linux bridge on the same
// wires (as root). Hosts h1 and h2 sit on front ports 1 and 2; after a few
// pings (h2's address is then known), h1 sends raw 60-byte frames to h2 at
// 100,000 a second, each from a source address never seen before: 10,000
// of them (all should be learnt), then 50,000 (more than the chips'
// forwarding database holds: the table fills to what its buckets take, the
// rest must still be forwarded, and what was forwarded beyond what was
// learnt is counted as overflow). What is learnt
// is read once the count has settled: the unit's from the chip layer's
// table (SHOW SWITCH TABLE=FDB, its total of entries in use, less those
// there before the blast), the bridge's from `bridge fdb show`; what was
// forwarded is counted at h2. Each blast has a fresh switch (the unit booted
// again, the bridge made again); the order of unit and bridge alternates
// from run to run and each figure is the median over the runs (5 by
// default). With --load N as many busy loops run while measuring.
// Reported, never checked; everything is removed at the end, also on
// Ctrl-C. About 1 minute.
//
//   switch_learn_bench [--load N] [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "forward_raw.h"
#include "forward_rig.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 2;
constexpr double RATE = 100'000;
constexpr uint64_t SOURCES[] = {10'000, 50'000};
constexpr uint32_t SOURCE_BASE = 0x1000;
constexpr auto SETTLE_STEP = 250ms;
constexpr auto SETTLE_LIMIT = 15s;
constexpr char TOTAL[] = "Total number of entries = ";
constexpr char TABLE_SIZE[] = "outside of the table size (";
constexpr char BRIDGE[] = "fbr0";

// One blast's figures (negative: not measured).
struct learnT {
    double sent = -1;
    double arrived = -1;
    double learnt = -1;
    double tableSize = -1;  // the unit only
    double before = -1;     // the unit's entries before the blast
    double after = -1;      // and once its learning settled
};

enum columnT { UNIT, LINUX, COLUMNS };

// The number after `key` in text; -1 when there is none.
double numberAfter(const std::string &text, const char *key)
{
    const size_t at = text.rfind(key);
    return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + std::string(key).size(), nullptr);
}

double unitEntries(forwardRigT *rig)
{
    return numberAfter(ForwardCommand(rig, "show switch table=fdb instance=0 entry=1 number=1"), TOTAL);
}

double bridgeEntries(const forwardRigT &rig)
{
    std::string count;
    rig.unitNs->Run({"sh", "-c", std::string("bridge fdb show br ") + BRIDGE + " | grep -c '^02:5b:'"}, &count);
    return count.empty() ? -1 : std::strtod(count.c_str(), nullptr);
}

// The count once two reads 250 ms apart agree (bounded); -1 when unread.
double settled(const std::function<double()> &count)
{
    const auto end = std::chrono::steady_clock::now() + SETTLE_LIMIT;
    double last = count();
    while (last >= 0 && std::chrono::steady_clock::now() < end && !forwardStop_f) {
        std::this_thread::sleep_for(SETTLE_STEP);
        const double now = count();
        if (now == last)
            break;
        last = now;
    }
    return last;
}

// h1's blast of `sources` new sources to h2 through whatever switch is up.
bool blast(const forwardRigT &rig, uint64_t sources, learnT *figures)
{
    const TestNetns &h1 = ForwardHost(rig, 1);
    const TestNetns &h2 = ForwardHost(rig, 2);
    ForwardPingMs(h1, ForwardHostAddress(2), 3, "0.2");
    forwardMacT h2Mac{};
    forwardRawT raw;
    if (!ForwardMacOf(h2, &h2Mac) ||
        !ForwardRawBlast(h1, h2, h2Mac, SOURCE_BASE, sources, double(sources) / RATE + 2, &raw, RATE))
        return false;
    figures->sent = double(raw.sent);
    figures->arrived = double(raw.received);
    return true;
}

bool unitTurn(forwardRigT *rig, uint64_t sources, learnT *figures, std::string *why)
{
    if (!ForwardUnitBoot(rig, why))
        return false;
    figures->tableSize = numberAfter(ForwardCommand(rig, "show switch table=fdb instance=0 entry=1000000"), TABLE_SIZE);
    figures->before = settled([&] { return unitEntries(rig); });
    if (!blast(*rig, sources, figures)) {
        *why = "no frame of the blast arrived";
        return false;
    }
    figures->after = settled([&] { return unitEntries(rig); });
    figures->learnt = figures->before >= 0 && figures->after >= 0 ? figures->after - figures->before : -1;
    ForwardUnitPowerOff(rig);
    return true;
}

bool linuxTurn(const forwardRigT &rig, uint64_t sources, learnT *figures, std::string *why)
{
    bool done = ForwardBridgeMake(rig, {1, 2}, why);
    if (done && !blast(rig, sources, figures)) {
        *why = "no frame of the blast arrived";
        done = false;
    }
    if (done)
        figures->learnt = settled([&] { return bridgeEntries(rig); });
    ForwardBridgeRemove(rig);
    return done;
}

void report(uint64_t sources, const std::vector<learnT> (&runs)[COLUMNS])
{
    std::printf("\n%llu new sources at %.0f frames/s: medians of %zu runs\n", static_cast<unsigned long long>(sources),
                RATE, runs[UNIT].size());
    std::printf("  %-34s %12s %12s %8s\n", "figure", "unit", "Linux bridge", "ratio");
    for (const auto &[name, figure] : {std::pair{"frames sent", &learnT::sent},
                                       std::pair{"frames forwarded to h2", &learnT::arrived},
                                       std::pair{"new sources learnt", &learnT::learnt}}) {
        const std::vector<double> ours = ForwardFigureOf(runs[UNIT], figure);
        const std::vector<double> theirs = ForwardFigureOf(runs[LINUX], figure);
        std::printf("  %-34s %12.0f %12.0f %8.3f\n", name, ForwardMedian(ours), ForwardMedian(theirs),
                    ForwardRatioMedian(ours, theirs));
    }
    // A frame the unit dropped on the way in is neither learnt nor
    // forwarded; what it forwarded beyond what it learnt is the overflow.
    std::vector<double> lost;
    std::vector<double> overflow;
    std::vector<double> filled;
    for (const learnT &run : runs[UNIT]) {
        lost.push_back(run.sent >= 0 && run.arrived >= 0 ? run.sent - run.arrived : -1);
        overflow.push_back(run.arrived >= 0 && run.learnt >= 0 ? std::max(0.0, run.arrived - run.learnt) : -1);
        filled.push_back(run.tableSize > 0 && run.learnt >= 0 ? 100.0 * run.learnt / run.tableSize : -1);
    }
    std::printf("  %-34s %12.0f\n", "dropped by the unit (not forwarded)", ForwardMedian(lost));
    std::printf("  %-34s %12.0f\n", "forwarded, not learnt (overflow)", ForwardMedian(overflow));
    std::printf("  %-34s %12.0f\n", "unit's table size", ForwardMedian(ForwardFigureOf(runs[UNIT], &learnT::tableSize)));
    std::printf("  %-34s %12.0f\n", "  entries before the blast", ForwardMedian(ForwardFigureOf(runs[UNIT], &learnT::before)));
    std::printf("  %-34s %12.0f\n", "  entries after it", ForwardMedian(ForwardFigureOf(runs[UNIT], &learnT::after)));
    std::printf("  %-34s %12.1f\n", "  % of it the new sources took", ForwardMedian(filled));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    forwardOptionsT options;
    if (!ForwardOptionsParse(argc, argv, 0, &options)) {
        std::fprintf(stderr, "usage: switch_learn_bench [--load N] [--runs N]\n"
                             "  load 0 to %d busy loops (default 0), runs 1 to 15 (default 5)\n",
                     BENCH_LOAD_MAX);
        return 2;
    }
    ForwardStopHandle();
    forwardRigT rig;
    std::string why;
    if (!ForwardRigMake(&rig, HOSTS, &why) || !ForwardHostsAddress(rig, 0, &why)) {
        std::fprintf(stderr, "switch_learn_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("switch_learn_bench: unit %s, namespaces %s ..., board %s\n", rig.unitId.c_str(),
                rig.unitNs->Name().c_str(), rig.board.c_str());
    std::fflush(stdout);

    const benchLoadT load(options.load);
    for (const uint64_t sources : SOURCES) {
        std::vector<learnT> runs[COLUMNS];
        for (int run = 0; run < options.runs && !forwardStop_f; ++run) {
            const bool unitFirst = run % 2 == 1;
            for (const bool unitNow : {unitFirst, !unitFirst}) {
                learnT figures;
                const bool done = unitNow ? unitTurn(&rig, sources, &figures, &why)
                                          : linuxTurn(rig, sources, &figures, &why);
                if (!done) {
                    std::fprintf(stderr, "switch_learn_bench: %s: %s\n", unitNow ? "the unit" : "Linux", why.c_str());
                    return 1;
                }
                runs[unitNow ? UNIT : LINUX].push_back(figures);
                ForwardHost(rig, 1).Run({"ip", "neigh", "flush", "dev", "eth0"});
                ForwardHost(rig, 2).Run({"ip", "neigh", "flush", "dev", "eth0"});
            }
            std::printf("%llu sources, run %d: unit learnt %.0f, bridge %.0f\n",
                        static_cast<unsigned long long>(sources), run + 1, runs[UNIT].back().learnt,
                        runs[LINUX].back().learnt);
            std::fflush(stdout);
        }
        if (forwardStop_f)
            return 1;
        report(sources, runs);
    }
    return 0;
}
