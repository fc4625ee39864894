// The merge time of per-host configuration scripts: a typical stack (50
// modules, hosts differing in one line of 100) and the worst case (one
// module whose lines differ on every host: a plain search for each line's
// match would compare it with every line of the other side, quadratic per
// module; the merge's index of line texts keeps it near linear).
#include "stack_bench_merge.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "shim_inststk_merge.h"

namespace {

using benchClockT = std::chrono::steady_clock;
constexpr int RUNS = 5;

std::string script_f(uint32_t host, uint32_t lines, uint32_t modules, bool allDiffer)
{
    std::string text;
    const uint32_t perModule = std::max(1u, lines / modules);
    for (uint32_t module = 0; module < modules; ++module) {
        const std::string id = std::to_string(module + 1) + "1";
        text += "# STARTOFMODULE" + id + "\r\n";
        for (uint32_t line = 0; line < perModule; ++line) {
            const uint32_t n = module * perModule + line;
            text += "set module" + std::to_string(module) + " item=" + std::to_string(n);
            if (allDiffer || n % 100 == 0)
                text += " host=" + std::to_string(host);
            text += "\r\n";
        }
        text += "# ENDOFMODULE" + id + "\r\n";
    }
    return text;
}

// Milliseconds of one merge, median of RUNS.
double mergeMs_f(uint32_t hosts, uint32_t lines, uint32_t modules, bool allDiffer)
{
    std::vector<std::string> texts;
    for (uint32_t host = 1; host <= hosts; ++host)
        texts.push_back(script_f(host, lines, modules, allDiffer));
    std::vector<instStkHostScriptT> scripts;
    for (uint32_t host = 1; host <= hosts; ++host)
        scripts.push_back({host, texts[host - 1]});
    const uint32_t all = (1u << hosts) - 1;
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        std::string merged;
        const auto start = benchClockT::now();
        if (!instStkMergeScripts(scripts, all, false, &merged))
            std::printf("  merge failed\n");
        times.push_back(std::chrono::duration<double, std::milli>(benchClockT::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[RUNS / 2];
}

}  // namespace

void mergeBench()
{
    std::printf("merge: ms per merge (median of %d runs), and 10k lines as a multiple of 1k\n", RUNS);
    for (const bool allDiffer : {false, true}) {
        const uint32_t modules = allDiffer ? 1 : 50;
        std::printf("  %s\n", allDiffer ? "worst case: one module, every line differs per host"
                                        : "typical: 50 modules, one line of 100 differs per host");
        for (const uint32_t hosts : {2u, 4u}) {
            const double small = mergeMs_f(hosts, 1000, modules, allDiffer);
            const double large = mergeMs_f(hosts, 10000, modules, allDiffer);
            std::printf("    %u hosts: 1k lines %.2f ms, 10k lines %.2f ms (x%.1f)\n", hosts, small, large,
                        small > 0 ? large / small : 0.0);
        }
    }
}
