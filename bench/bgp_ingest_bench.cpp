// BGP route ingestion of a booted unit against frr bgpd (with zebra) and
// bird2 (as root), all three fed by the same exabgp in the same run
// (bench/bgp_feed_rig.h): the N /32 prefixes are announced to all at once,
// then withdrawn from all at once.
//
// Figures, each receiver in the same run:
//  - prefixes per second from the announcement until the last prefix is in
//    the route table: the unit's SHOW BGP "Number of routes" (its RIB) and
//    SHOW IP ROUTE GENERAL "Number of routes" (its IPv4 route table); frr's
//    pfxRcd of `show bgp summary json` and zebra's route count (`show ip
//    route summary json`); bird's `show route count`;
//  - the withdrawal of all N, until each counts what it held before;
//  - memory per prefix: the unit's SHOW BGP "Route table memory" and
//    quillon's VmRSS, bgpd's and bird's VmRSS, before and after.
// A side that does not get there within the limit reports where it
// stopped. The ratios are unit / frr and unit / bird. One run, reported,
// never checked; the namespaces and processes go at the end, also on a
// failure.
//
//   bgp_ingest_bench [--routes=N]     (default 100,000; at most 126,976)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bgp_feed_rig.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ROUTES_DEFAULT = 100000;
constexpr auto POLL = 200ms;

uint32_t routes_g = ROUTES_DEFAULT;

// The rate of a side: its last stage's, 0 when it was not reached.
double rateOf(const bgpFeedSideT &side, uint32_t routes)
{
    const bgpFeedStageT &last = side.stages.back();
    return last.reached && last.seconds > 0 ? routes / last.seconds : 0.0;
}

void report(const char *what, const std::vector<bgpFeedSideT> &sides, uint32_t routes)
{
    for (const bgpFeedSideT &side : sides) {
        if (side.idle) {
            std::printf("  %-9s %-5s not measured: it did not take all %u prefixes\n", what, side.name, routes);
            continue;
        }
        if (side.fell)
            std::printf("  %-9s %-5s restarted (core file); last counts:", what, side.name);
        for (const bgpFeedStageT &s : side.stages) {
            if (side.fell)
                std::printf(" %s %u", s.name, s.last);
            else if (s.reached)
                std::printf("  %-9s %-5s %-12s %9.3f s  %10.0f routes/s\n", what, side.name, s.name, s.seconds,
                            s.seconds > 0 ? routes / s.seconds : 0.0);
            else
                std::printf("  %-9s %-5s %-12s stopped at %u (target %u)\n", what, side.name, s.name, s.last,
                            s.target);
        }
        if (side.fell)
            std::printf("\n");
    }
    const double unit = rateOf(sides.front(), routes);
    double fastest = 0;
    for (size_t i = 1; i < sides.size(); i++) {
        const double peer = rateOf(sides[i], routes);
        fastest = std::max(fastest, peer);
        if (unit > 0 && peer > 0)
            std::printf("  %-9s ratio unit/%s (rate to the route table) %.3f\n", what, sides[i].name, unit / peer);
    }
    // No receiver can go faster than exabgp sends: the fastest one's rate
    // is the bound the feeder set in this run.
    std::printf("  %-9s the feeder's pace is at least %.0f routes/s (the fastest receiver's)\n", what,
                std::max(fastest, unit));
}

// Bytes a route from a byte count before and after; 0 when either was
// not read or no route is held.
double perRoute(double before, double after, uint32_t routes)
{
    return routes && before >= 0 && after >= 0 ? (after - before) / routes : 0.0;
}

// A count read from the unit, or -1 when it was not.
double readOrNone(uint32_t count) { return count == BGP_FEED_UNREAD ? -1.0 : count; }
// Bytes from a VmRSS in kB, or -1 when it was not read.
double bytesOrNone(long kb) { return kb < 0 ? -1.0 : kb * 1024.0; }

class BgpIngestBench : public BgpFeedRig {};

TEST_F(BgpIngestBench, PrefixesInAndWithdrawnAgainstFrrAndBird)
{
    const uint32_t n = routes_g;
    ASSERT_EQ(StartFeed("bgi", n, true), "");

    const uint32_t tableBefore = UnitTable();
    const uint32_t zebraBefore = FrrZebra();
    ASSERT_NE(tableBefore, BGP_FEED_UNREAD) << "no route table count from the unit";
    ASSERT_NE(zebraBefore, BGP_FEED_UNREAD) << "no route count from zebra";
    const uint32_t unitMemoryBefore = UnitMemory();
    const long quillonBefore = QuillonRssKb();
    const long frrBefore = FrrRssKb();
    const long birdBefore = BirdRssKb();
    const std::chrono::seconds limit(60 + n / 500);

    std::printf("bgp_ingest_bench: %u prefixes from one exabgp feeder to the unit, frr bgpd (zebra) and bird2; "
                "before: unit route table %u, zebra %u\n",
                n, tableBefore, zebraBefore);
    std::vector<bgpFeedSideT> in = {
        {"unit", {{"RIB", [&] { return UnitRib(); }, n}, {"route table", [&] { return UnitTable(); }, tableBefore + n}},
         true},
        {"frr", {{"RIB", [&] { return FrrRib(); }, n}, {"zebra", [&] { return FrrZebra(); }, zebraBefore + n}}},
        {"bird", {{"table", [&] { return BirdRoutes(); }, n}}}};
    const auto announced = clockT::now();
    Announce();
    Race(announced, limit, POLL, in);
    report("announce", in, n);

    const bool fell = in.front().fell;
    if (!fell && !in.front().stages.back().reached)
        std::printf("  announce  unit  session %s; SHOW BGP BACKOFF:\n%s\n", PeerState(BGP_R1).c_str(),
                    Command("show bgp backoff").c_str());
    const uint32_t unitHeld = in.front().stages.front().last;
    const uint32_t frrHeld = in[1].stages.front().last;
    const uint32_t birdHeld = in[2].stages.front().last;
    const double unitTable = fell ? 0 : perRoute(readOrNone(unitMemoryBefore), readOrNone(UnitMemory()), unitHeld);
    const double quillon = fell ? 0 : perRoute(bytesOrNone(quillonBefore), bytesOrNone(QuillonRssKb()), unitHeld);
    const double frr = perRoute(bytesOrNone(frrBefore), bytesOrNone(FrrRssKb()), frrHeld);
    const double bird = perRoute(bytesOrNone(birdBefore), bytesOrNone(BirdRssKb()), birdHeld);
    if (fell)
        std::printf("  memory    unit  not read: the unit restarted\n");
    else if (unitHeld == 0)
        std::printf("  memory    unit  not read: the unit holds no prefix\n");
    else
        std::printf("  memory    unit  route table memory %8.1f bytes/route, quillon VmRSS %8.1f bytes/route "
                    "over %u routes (VmRSS %ld kB before)\n",
                    unitTable, quillon, unitHeld, quillonBefore);
    std::printf("  memory    frr   bgpd VmRSS %8.1f bytes/route over %u routes (%ld kB before)\n", frr, frrHeld,
                frrBefore);
    std::printf("  memory    bird  bird VmRSS %8.1f bytes/route over %u routes (%ld kB before)\n", bird, birdHeld,
                birdBefore);
    if (!fell && unitHeld > 0 && frr > 0 && bird > 0)
        std::printf("  memory    ratio unit/frr (VmRSS) %.3f, unit/bird (VmRSS) %.3f\n", quillon / frr,
                    quillon / bird);

    // A side that did not take every prefix has no withdrawal of N to time.
    const auto took = [](const bgpFeedSideT &side) { return side.stages.back().reached; };
    std::vector<bgpFeedSideT> out = {
        {"unit",
         {{"RIB", [&] { return UnitRib(); }, 0, true}, {"route table", [&] { return UnitTable(); }, tableBefore, true}},
         true,
         fell,
         !took(in[0])},
        {"frr",
         {{"RIB", [&] { return FrrRib(); }, 0, true}, {"zebra", [&] { return FrrZebra(); }, zebraBefore, true}},
         false,
         false,
         !took(in[1])},
        {"bird", {{"table", [&] { return BirdRoutes(); }, 0, true}}, false, false, !took(in[2])}};
    const auto withdrawn = clockT::now();
    Withdraw();
    Race(withdrawn, limit, POLL, out);
    report("withdraw", out, n);
}

} // namespace

int main(int argc, char **argv)
{
    // Each figure goes out as it is printed, also into a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg.rfind("--routes=", 0) == 0)
            routes_g = static_cast<uint32_t>(std::strtoul(arg.c_str() + 9, nullptr, 10));
        else {
            std::fprintf(stderr, "usage: bgp_ingest_bench [--routes=N]\n");
            return 2;
        }
    }
    if (routes_g == 0 || routes_g > BGP_FEED_ROUTES_MAX) {
        std::fprintf(stderr,
                     "bgp_ingest_bench: --routes from 1 to %u (the /32s of 198.18.16.0 to 198.19.255.255)\n",
                     BGP_FEED_ROUTES_MAX);
        return 2;
    }
    return RUN_ALL_TESTS();
}
