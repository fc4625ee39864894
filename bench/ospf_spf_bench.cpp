// The OSPF route calculation over synthetic areas of 100 and 1,000 routers
// (bench/ospf_spf_bench_graph.cpp) installed in the unit's link-state
// database: the median of 20 full calculations with the routes going into
// the IPv4 route table whose switch and ARP neighbours only record (no
// hardware), and into the route table wired to the switch instance layer
// and the chip layer over the switch-chip model (hardware push, with the
// push rate of the first calculation); against a plain Dijkstra over the
// same graph (the floor). Every result is printed with its reference and
// the ratio; nothing is asserted. The routes of the calculation are
// checked against the floor's costs and the count that agree is printed.
//
//   ospf_spf_bench [--runs=N] [--routers=N[,N...]] [--frr]
//
// --frr (root) also floods each database from the unit to frr ospfd over a
// veth and reads frr's SPF duration on it (ospf_spf_bench_frr.cpp), so
// every size has its floor and frr's time beside the unit's in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_median.h"
#include "ospf_spf_bench.h"
#include "ospf_spf_bench_unit.h"

namespace {

constexpr uint32_t SEED_f = 20270101;
constexpr uint32_t RUNS_DEFAULT_f = 20;

using clockT = std::chrono::steady_clock;

double microsecondsSince_f(clockT::time_point start)
{
    return std::chrono::duration<double, std::micro>(clockT::now() - start).count();
}

struct resultT {
    uint32_t routers = 0;
    uint32_t lsas = 0;
    uint32_t prefixes = 0;       // reached by the floor
    double floorUs = 0;
    double doubleUs = 0;
    double doubleFirstUs = 0;    // the first calculation: every route new
    uint32_t doubleRoutes = 0;
    uint32_t agree = 0;          // prefixes whose OSPF routes carry the floor's cost
    double hardwareUs = 0;
    double hardwareFirstUs = 0;
    uint32_t hardwareRoutes = 0;
    uint32_t hardwareEntries = 0;
    double pushPerSecond = 0;    // first ipRouteAdd to last hardware entry
    bool hardwareRan = false;
};

double floorMedian_f(const spfBenchGraphT &graph, uint32_t runs, uint32_t *prefixes)
{
    std::vector<double> times;
    for (uint32_t run = 0; run < runs; ++run) {
        const auto start = clockT::now();
        const std::vector<spfBenchCostT> costs = SpfBenchFloor(graph);
        times.push_back(microsecondsSince_f(start));
        *prefixes = static_cast<uint32_t>(costs.size());
    }
    return BenchMedian(times);
}

// `runs` calculations on a unit that holds the area; the first one's time
// and the median of all.
void calculations_f(spfBenchUnitT &unit, uint32_t runs, double *first, double *median)
{
    std::vector<double> times;
    for (uint32_t run = 0; run < runs; ++run) {
        const auto start = clockT::now();
        unit.Calculate();
        times.push_back(microsecondsSince_f(start));
    }
    *first = times.empty() ? 0 : times.front();
    *median = BenchMedian(times);
}

resultT one_f(uint32_t routers, uint32_t runs, bool hardware)
{
    resultT result;
    result.routers = routers;
    const spfBenchGraphT graph = SpfBenchGraphMake(routers, SEED_f + routers);
    const std::vector<std::vector<uint8_t>> lsas = SpfBenchLsas(graph, static_cast<int32_t>(0x80000100));
    result.lsas = static_cast<uint32_t>(lsas.size());
    result.floorUs = floorMedian_f(graph, runs, &result.prefixes);
    const std::vector<spfBenchCostT> costs = SpfBenchFloor(graph);

    spfBenchUnitT unit;
    if (unit.Begin(false, lsas)) {
        calculations_f(unit, runs, &result.doubleFirstUs, &result.doubleUs);
        result.doubleRoutes = unit.OspfRoutes();
        result.agree = unit.Agreeing(costs);
    }
    unit.End();
    if (!hardware)
        return result;
    spfBenchUnitT wired;
    if (wired.Begin(true, lsas)) {
        result.hardwareRan = true;
        calculations_f(wired, runs, &result.hardwareFirstUs, &result.hardwareUs);
        result.hardwareRoutes = wired.OspfRoutes();
        result.hardwareEntries = wired.HardwareEntries();
        result.pushPerSecond = wired.PushRate();
    }
    wired.End();
    return result;
}

void row_f(const char *label, uint32_t routers, double us, const char *reference, double referenceUs)
{
    if (referenceUs > 0)
        std::printf("%-44s %5u %12.1f   %-22s %12.1f %9.2f\n", label, routers, us, reference, referenceUs,
                    us / referenceUs);
    else
        std::printf("%-44s %5u %12.1f   %-22s %12s %9s\n", label, routers, us, reference, "-", "-");
}

void report_f(const resultT &r, const spfBenchFrrT *frr)
{
    std::printf("\n%u routers: %u LSAs, %u prefixes reached; OSPF routes %u, %u of %u prefixes at the floor's cost\n",
                r.routers, r.lsas, r.prefixes, r.doubleRoutes, r.agree, r.prefixes);
    std::printf("%-44s %5s %12s   %-22s %12s %9s\n", "measured (us)", "rtrs", "time", "reference", "time", "ratio");
    row_f("Dijkstra floor (binary heap, flat arrays)", r.routers, r.floorUs, "", 0);
    row_f("calculation, route table (no hardware)", r.routers, r.doubleUs, "Dijkstra floor", r.floorUs);
    row_f("  first calculation (every route new)", r.routers, r.doubleFirstUs, "Dijkstra floor", r.floorUs);
    if (r.hardwareRan) {
        row_f("calculation, route table + hardware push", r.routers, r.hardwareUs, "Dijkstra floor", r.floorUs);
        row_f("  same, against no hardware", r.routers, r.hardwareUs, "route table only", r.doubleUs);
        row_f("  first calculation (every route pushed)", r.routers, r.hardwareFirstUs, "first, no hardware",
              r.doubleFirstUs);
        std::printf("hardware push: %u OSPF routes, %u prefixes in the chip model, %.0f routes/s "
                    "(first ipRouteAdd to last hardware entry)\n",
                    r.hardwareRoutes, r.hardwareEntries, r.pushPerSecond);
    }
    if (frr != nullptr && frr->ran) {
        row_f("calculation, route table (no hardware)", r.routers, r.doubleUs, "frr ospfd last SPF", frr->spfUs);
        std::printf("frr ospfd: %u LSAs in its database, %u OSPF routes, last SPF %.0f us (%s)\n", frr->lsas,
                    frr->routes, frr->spfUs, frr->how.c_str());
    } else if (frr != nullptr) {
        std::printf("frr ospfd: not measured: %s\n", frr->how.c_str());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    uint32_t runs = RUNS_DEFAULT_f;
    std::vector<uint32_t> sizes = {100, 1000};
    bool frr = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else if (std::strncmp(argv[i], "--routers=", 10) == 0) {
            sizes.clear();
            for (const char *at = argv[i] + 10; *at != '\0';) {
                char *end = nullptr;
                sizes.push_back(std::max<uint32_t>(5, static_cast<uint32_t>(std::strtoul(at, &end, 10))));
                at = *end == ',' ? end + 1 : end;
            }
        } else if (std::strcmp(argv[i], "--frr") == 0) {
            frr = true;
        } else {
            std::fprintf(stderr, "usage: %s [--runs=N] [--routers=N[,N...]] [--frr]\n", argv[0]);
            return 2;
        }
    }
    // The chip layer's unit ends the process without flushing stdio: lines go out as printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SpfBenchUnitBoot();
    std::printf("OSPF route calculation, median of %u full calculations (us)\n", runs);
    for (uint32_t routers : sizes) {
        const resultT result = one_f(routers, runs, true);
        spfBenchFrrT measured;
        if (frr)
            measured = SpfBenchFrr(SpfBenchLsas(SpfBenchGraphMake(routers, SEED_f + routers),
                                                static_cast<int32_t>(0x80000100)));
        report_f(result, frr ? &measured : nullptr);
    }
    return 0;
}
