// BGP best routes on into the forwarding tables of a booted unit against
// frr's zebra (as root). The feeder of bgp_feed_rig.h sends N /32s to the
// unit and to frr bgpd at once; each side is then polled, stage by stage:
//  - unit: SHOW BGP "Number of routes" (the RIB) reaching N, SHOW IP ROUTE
//    GENERAL "Number of routes" (the IPv4 route table) and SHOW SWITCH
//    TABLE=IPSWCOUNT "Total number of IP Prefixes" (the chip model's
//    prefixes) each reaching N over their count before the feed;
//  - frr: pfxRcd of `show bgp summary json` (the RIB) reaching N, then
//    `ip route show proto bgp` in frr's namespace (the Linux table that
//    zebra installs) holding N lines.
// Figures: the time of each stage from the enabling; the push, from the
// last prefix in the RIB to the last forwarding entry (the chips, the
// kernel), as seconds and routes per second; the whole, from the enabling
// to the last forwarding entry; the ratios unit / frr. Polls make the
// push's resolution one poll round (a few hundred ms on the unit). One
// run, reported, never checked; the namespaces and processes go at the
// end, also on a failure.
//
//   bgp_route_push_bench [--routes=N]     (default 50,000; at most 126,976)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bgp_feed_rig.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

constexpr uint32_t ROUTES_DEFAULT = 50000;
constexpr auto POLL = 100ms;

uint32_t routes_g = ROUTES_DEFAULT;

// One stage of one side: what it counts, the count that ends it, when it
// got there and the last count seen.
struct stageT {
    const char *name;
    std::function<uint32_t()> count;
    uint32_t target = 0;
    uint32_t last = 0;
    bool reached = false;
    double seconds = 0;
};

void reportSide(const char *side, const std::vector<stageT> &stages, uint32_t routes)
{
    for (const stageT &s : stages) {
        if (s.reached)
            std::printf("  %-5s %-12s %10.3f s\n", side, s.name, s.seconds);
        else
            std::printf("  %-5s %-12s stopped at %u of %u\n", side, s.name, s.last, s.target);
    }
    const stageT &rib = stages.front();
    const stageT &last = stages.back();
    if (rib.reached && last.reached) {
        const double push = last.seconds - rib.seconds;
        std::printf("  %-5s push         %10.3f s  %12.0f routes/s (from the last prefix in the RIB)\n", side, push,
                    push > 0 ? routes / push : 0.0);
        std::printf("  %-5s whole        %10.3f s  %12.0f routes/s (from the first UPDATE)\n", side, last.seconds,
                    routes / last.seconds);
    }
}

class BgpRoutePushBench : public BgpPeersTest {
protected:
    uint32_t UnitRib() { return BgpFeedLabelNumber(Command("show bgp"), "Number of routes"); }
    uint32_t UnitTable() { return BgpFeedLabelNumber(Command("show ip route general"), "Number of routes"); }
    uint32_t UnitChips()
    {
        return BgpFeedLabelNumber(Command("show switch table=ipswcount"), "Total number of IP Prefixes");
    }
    uint32_t FrrRib()
    {
        static const std::regex received("\"pfxRcd\":\\s*([0-9]+)");
        std::smatch m;
        const std::string json = BgpFrrVtysh(frr_, "show bgp summary json");
        return std::regex_search(json, m, received) ? static_cast<uint32_t>(std::stoul(m[1].str())) : 0;
    }
    uint32_t FrrKernel()
    {
        std::string out;
        if (!frrNs_->Run({"ip", "route", "show", "proto", "bgp"}, &out))
            return 0;
        return static_cast<uint32_t>(std::count(out.begin(), out.end(), '\n'));
    }
    bool UnitFell() { return FrontHostsHas(ConsoleSince(consoleStart_), "Writing core file"); }

    // Polls each side's stages in order from `start` until both sides end
    // or `limit` passes; a side polls only its first stage not yet reached.
    void Race(clockT::time_point start, std::chrono::seconds limit, std::vector<stageT> &unit,
              std::vector<stageT> &frr)
    {
        const auto done = [](const std::vector<stageT> &v) { return v.back().reached; };
        while (clockT::now() - start < limit && !((done(unit) || unitFell_) && done(frr))) {
            for (std::vector<stageT> *side : {&unit, &frr}) {
                if (done(*side) || (side == &unit && unitFell_))
                    continue;
                for (stageT &s : *side) {
                    if (s.reached)
                        continue;
                    const uint32_t count = s.count();
                    if (side == &unit && UnitFell()) {
                        unitFell_ = true;
                        break;
                    }
                    s.last = count;
                    if (count < s.target)
                        break;
                    s.reached = true;
                    s.seconds = std::chrono::duration<double>(clockT::now() - start).count();
                }
            }
            std::this_thread::sleep_for(POLL);
        }
    }
    void TearDown() override
    {
        BgpFrrEnd(frr_);
        veth_.reset();
        frrNs_.reset();
        BgpPeersTest::TearDown();
    }

    std::unique_ptr<TestNetns> frrNs_;
    std::unique_ptr<TestVeth> veth_;
    bgpFrrT frr_;
    size_t consoleStart_ = 0;
    bool unitFell_ = false;
};

TEST_F(BgpRoutePushBench, BestRoutesIntoTheChipsAgainstZebra)
{
    const uint32_t n = routes_g;
    ASSERT_EQ(StartBgp("bgu", 1, 0), "");
    frrNs_ = std::make_unique<TestNetns>("bguf");
    ASSERT_TRUE(frrNs_->Made());
    veth_ = std::make_unique<TestVeth>(Host(0), "eth9", *frrNs_, "eth0");
    ASSERT_TRUE(veth_->Made());
    ASSERT_TRUE(Host(0).AddressAdd("eth9", BGP_FEED_LOCAL + "/24"));
    ASSERT_TRUE(frrNs_->AddressAdd("eth0", BGP_FEED_FRR_ADDRESS + "/24"));
    ASSERT_EQ(BgpFrrMake(frr_, *frrNs_, "bgufr"), "");
    ASSERT_TRUE(BgpFrrStart(frr_, BgpFrrConfig(BGP_FEED_FRR_AS, "198.18.0.4", BgpFrrNeighbour(BGP_FEED_LOCAL, 65002))));
    ASSERT_EQ(Configure({"set bgp selection_timer=3",
                         ("add bgp peer=" + BGP_R1 +
                          " remoteas=65002 holdtime=30 keepalive=10 connectretry=1 capabilitymatching=loose "
                          "minrouteadvert=0")
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str()}),
              "");
    ASSERT_EQ(StartBird(0, "bgu", BgpFeedConfig(n)), "");
    ASSERT_TRUE(OspfWait(
        [&] {
            return BgpBirdEstablished(Bird(0), "unit") && BgpBirdEstablished(Bird(0), "frr") &&
                   PeerState(BGP_R1) == "Established";
        },
        60s))
        << Peer(BGP_R1) << BgpBirdc(Bird(0), "show protocols all");

    consoleStart_ = ConsoleLength();
    const uint32_t tableBefore = UnitTable();
    const uint32_t chipsBefore = UnitChips();
    const uint32_t kernelBefore = FrrKernel();
    std::vector<stageT> unit = {{"RIB", [&] { return UnitRib(); }, n},
                                {"route table", [&] { return UnitTable(); }, tableBefore + n},
                                {"chips", [&] { return UnitChips(); }, chipsBefore + n}};
    std::vector<stageT> frr = {{"RIB", [&] { return FrrRib(); }, n},
                               {"kernel", [&] { return FrrKernel(); }, kernelBefore + n}};
    const std::chrono::seconds limit(60 + n / 500);

    std::printf("bgp_route_push_bench: %u prefixes from one bird2 feeder to the unit (RIB, route table, chips) "
                "and to frr (bgpd, zebra, Linux table); before: unit table %u, chips %u, frr kernel %u\n",
                n, tableBefore, chipsBefore, kernelBefore);
    const clockT::time_point in = clockT::now();
    BgpBirdc(Bird(0), "enable feed");
    Race(in, limit, unit, frr);
    if (unitFell_)
        std::printf("  unit  restarted (core file) during the push; the counts are the last it gave\n");
    reportSide("unit", unit, n);
    reportSide("frr", frr, n);
    const auto ends = [](const std::vector<stageT> &v) { return v.front().reached && v.back().reached; };
    if (ends(unit) && ends(frr)) {
        const double unitPush = unit.back().seconds - unit.front().seconds;
        const double frrPush = frr.back().seconds - frr.front().seconds;
        if (unitPush > 0 && frrPush > 0)
            std::printf("  ratio unit/frr (push rate)  %.3f\n", frrPush / unitPush);
        std::printf("  ratio unit/frr (whole rate) %.3f\n", frr.back().seconds / unit.back().seconds);
    }
}

} // namespace

int main(int argc, char **argv)
{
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
