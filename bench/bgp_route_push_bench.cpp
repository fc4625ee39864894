// BGP best routes on into the forwarding tables of a booted unit against
// frr's zebra (as root). The bird2 feeder of bgp_feed_rig.h sends N /32s
// to the unit and to frr bgpd at once; each side is then polled, stage by
// stage:
//  - unit: SHOW BGP "Number of routes" (the RIB) reaching N, SHOW IP ROUTE
//    GENERAL "Number of routes" (the IPv4 route table) and SHOW SWITCH
//    TABLE=IPSWCOUNT "Total number of IP Prefixes" (the chip model's
//    prefixes) each reaching N over their count before the feed;
//  - frr: pfxRcd of `show bgp summary json` (the RIB) reaching N, then
//    `ip route show proto bgp` in frr's namespace (the Linux table that
//    zebra installs) holding N lines.
// Figures: the time of each stage from the announcement; the push, from
// the last prefix in the RIB to the last forwarding entry (the chips, the
// kernel), as seconds and routes per second; the whole, from the
// announcement to the last forwarding entry; the ratios unit / frr. Polls
// make the push's resolution one poll round (a few hundred ms on the
// unit). One run, reported, never checked; the namespaces and processes go
// at the end, also on a failure.
//
//   bgp_route_push_bench [--routes=N]     (default 50,000; at most 126,976)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bgp_feed_rig.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ROUTES_DEFAULT = 50000;
constexpr auto POLL = 100ms;

uint32_t routes_g = ROUTES_DEFAULT;

void reportSide(const bgpFeedSideT &side, uint32_t routes)
{
    const std::vector<bgpFeedStageT> &stages = side.stages;
    for (const bgpFeedStageT &s : stages) {
        if (s.reached)
            std::printf("  %-5s %-12s %10.3f s\n", side.name, s.name, s.seconds);
        else
            std::printf("  %-5s %-12s stopped at %u of %u\n", side.name, s.name, s.last, s.target);
    }
    const bgpFeedStageT &rib = stages.front();
    const bgpFeedStageT &last = stages.back();
    if (rib.reached && last.reached) {
        const double push = last.seconds - rib.seconds;
        std::printf("  %-5s push         %10.3f s  %12.0f routes/s (from the last prefix in the RIB)\n", side.name,
                    push, push > 0 ? routes / push : 0.0);
        std::printf("  %-5s whole        %10.3f s  %12.0f routes/s (from the first UPDATE)\n", side.name,
                    last.seconds, routes / last.seconds);
    }
}

class BgpRoutePushBench : public BgpFeedRig {};

TEST_F(BgpRoutePushBench, BestRoutesIntoTheChipsAgainstZebra)
{
    const uint32_t n = routes_g;
    ASSERT_EQ(StartFeed("bgu", n, false), "");

    const uint32_t tableBefore = UnitTable();
    const uint32_t chipsBefore = UnitChips();
    const uint32_t kernelBefore = FrrKernel();
    for (const uint32_t before : {tableBefore, chipsBefore, kernelBefore})
        ASSERT_NE(before, BGP_FEED_UNREAD) << "a count before the feed was not read";
    std::vector<bgpFeedSideT> sides = {{"unit",
                                        {{"RIB", [&] { return UnitRib(); }, n},
                                         {"route table", [&] { return UnitTable(); }, tableBefore + n},
                                         {"chips", [&] { return UnitChips(); }, chipsBefore + n}},
                                        true},
                                       {"frr",
                                        {{"RIB", [&] { return FrrRib(); }, n},
                                         {"kernel", [&] { return FrrKernel(); }, kernelBefore + n}}}};
    const std::chrono::seconds limit(60 + n / 500);

    std::printf("bgp_route_push_bench: %u prefixes from one bird2 feeder to the unit (RIB, route table, chips) "
                "and to frr (bgpd, zebra, Linux table); before: unit table %u, chips %u, frr kernel %u\n",
                n, tableBefore, chipsBefore, kernelBefore);
    const auto in = clockT::now();
    Announce();
    Race(in, limit, POLL, sides);
    const bgpFeedSideT &unit = sides[0];
    const bgpFeedSideT &frr = sides[1];
    if (unit.fell)
        std::printf("  unit  restarted (core file) during the push; the counts are the last it gave\n");
    reportSide(unit, n);
    reportSide(frr, n);
    const auto ends = [](const bgpFeedSideT &s) { return s.stages.front().reached && s.stages.back().reached; };
    if (ends(unit) && ends(frr)) {
        const double unitPush = unit.stages.back().seconds - unit.stages.front().seconds;
        const double frrPush = frr.stages.back().seconds - frr.stages.front().seconds;
        if (unitPush > 0 && frrPush > 0)
            std::printf("  ratio unit/frr (push rate)  %.3f\n", frrPush / unitPush);
        std::printf("  ratio unit/frr (whole rate) %.3f\n", frr.stages.back().seconds / unit.stages.back().seconds);
    }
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
            std::fprintf(stderr, "usage: bgp_route_push_bench [--routes=N]\n");
            return 2;
        }
    }
    if (routes_g == 0 || routes_g > BGP_FEED_ROUTES_MAX) {
        std::fprintf(stderr,
                     "bgp_route_push_bench: --routes from 1 to %u (the /32s of 198.18.16.0 to 198.19.255.255)\n",
                     BGP_FEED_ROUTES_MAX);
        return 2;
    }
    return RUN_ALL_TESTS();
}
