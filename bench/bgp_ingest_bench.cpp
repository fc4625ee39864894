// BGP route ingestion of a booted unit against frr's bgpd (as root): one
// feeder, bird2 in host r1's namespace (AS 65002), holds N /32 routes in a
// static protocol that starts disabled, with one session to the unit
// (198.18.1.2 to vlan1 198.18.1.1, AS 65001) and one to frr bgpd (AS
// 65004, with zebra) in a namespace of its own over a veth (198.18.9.1 to
// 198.18.9.2). Enabling the static protocol sends the N prefixes to both
// at once; disabling it withdraws them from both at once.
//
// Figures, each side in the same run:
//  - routes per second from the enabling (the first UPDATE follows at
//    once) until the last prefix is counted: the unit's SHOW BGP "Number
//    of routes", frr's pfxRcd of `show bgp summary json`, both polled;
//  - memory per route: the unit's SHOW BGP "Route table memory" before and
//    after, with the entry counts of SHOW BGP COUNTERS=DB; frr bgpd's
//    VmRSS from /proc before and after;
//  - the withdrawal of all N, until each side counts 0.
// A side that does not reach N within the limit reports where it stopped.
// The ratio is unit / frr. One run, reported, never checked; the
// namespaces and processes go at the end, also on a failure.
//
//   bgp_ingest_bench [--routes=N]     (default 100,000; at most 126,976)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "bgp_feed_rig.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

constexpr uint32_t ROUTES_MAX = BGP_FEED_ROUTES_MAX;
constexpr uint32_t ROUTES_DEFAULT = 100000;
constexpr auto POLL = 200ms;
const std::string FEED_UNIT = BGP_FEED_LOCAL;
const std::string FRR_ADDRESS = BGP_FEED_FRR_ADDRESS;
constexpr uint32_t FRR_AS = BGP_FEED_FRR_AS;

uint32_t routes_g = ROUTES_DEFAULT;

uint32_t labelNumber(const std::string &text, const std::string &label) { return BgpFeedLabelNumber(text, label); }

long rssKb(const std::string &pidFile)
{
    std::ifstream pidIn(pidFile);
    long pid = 0;
    if (!(pidIn >> pid) || pid <= 1)
        return -1;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// One side's progress towards a count: when it reached it and the last
// count seen.
struct sideT {
    const char *name = "";
    uint32_t last = 0;
    bool reached = false;
    bool fell = false;  // the unit restarted: its count is the last before
    double seconds = 0;
};

void report(const char *what, const sideT &unit, const sideT &frr, uint32_t routes)
{
    const auto rate = [&](const sideT &s) { return s.reached && s.seconds > 0 ? routes / s.seconds : 0.0; };
    for (const sideT *s : {&unit, &frr}) {
        if (s->reached)
            std::printf("  %-10s %-5s %10.3f s  %12.0f routes/s\n", what, s->name, s->seconds, rate(*s));
        else if (s->fell)
            std::printf("  %-10s %-5s restarted (exception) during the announcement, "
                        "at %u of %u routes\n",
                        what, s->name, s->last, routes);
        else
            std::printf("  %-10s %-5s stopped at %u of %u routes\n", what, s->name, s->last, routes);
    }
    if (unit.reached && frr.reached)
        std::printf("  %-10s ratio unit/frr (rate) %.3f\n", what, rate(unit) / rate(frr));
}

class BgpIngestBench : public BgpPeersTest {
protected:
    uint32_t UnitRoutes() { return labelNumber(Command("show bgp"), "Number of routes"); }
    uint32_t UnitMemory() { return labelNumber(Command("show bgp"), "Route table memory"); }
    uint32_t FrrRoutes()
    {
        static const std::regex received("\"pfxRcd\":\\s*([0-9]+)");
        std::smatch m;
        const std::string json = BgpFrrVtysh(frr_, "show bgp summary json");
        return std::regex_search(json, m, received) ? static_cast<uint32_t>(std::stoul(m[1].str())) : 0;
    }
    // Polls both sides from `start` until each counts `target` or `limit` passes.
    void Race(clockT::time_point start, uint32_t target, std::chrono::seconds limit, sideT &unit, sideT &frr)
    {
        unit.name = "unit";
        frr.name = "frr";
        while (clockT::now() - start < limit && !((unit.reached || unit.fell) && frr.reached)) {
            for (sideT *s : {&unit, &frr}) {
                if (s->reached || s->fell)
                    continue;
                if (s == &unit && UnitFell()) {
                    s->fell = true;
                    continue;
                }
                const uint32_t count = s == &unit ? UnitRoutes() : FrrRoutes();
                // A count read across the unit's restart is not its own.
                if (s == &unit && UnitFell()) {
                    s->fell = true;
                    continue;
                }
                s->last = count;
                if (s->last == target) {
                    s->reached = true;
                    s->seconds = std::chrono::duration<double>(clockT::now() - start).count();
                }
            }
            std::this_thread::sleep_for(POLL);
        }
    }
    // Whether the unit has written a core file since the bench began (its
    // console is then at the login of a new start).
    bool UnitFell() { return FrontHostsHas(ConsoleSince(consoleStart_), "Writing core file"); }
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
};

TEST_F(BgpIngestBench, RoutesInAndWithdrawnAgainstFrr)
{
    const uint32_t n = routes_g;
    ASSERT_EQ(StartBgp("bgi", 1, 0), "");
    frrNs_ = std::make_unique<TestNetns>("bgif");
    ASSERT_TRUE(frrNs_->Made());
    veth_ = std::make_unique<TestVeth>(Host(0), "eth9", *frrNs_, "eth0");
    ASSERT_TRUE(veth_->Made());
    ASSERT_TRUE(Host(0).AddressAdd("eth9", FEED_UNIT + "/24"));
    ASSERT_TRUE(frrNs_->AddressAdd("eth0", FRR_ADDRESS + "/24"));
    ASSERT_EQ(BgpFrrMake(frr_, *frrNs_, "bgifr"), "");
    ASSERT_TRUE(BgpFrrStart(frr_, BgpFrrConfig(FRR_AS, "198.18.0.4", BgpFrrNeighbour(FEED_UNIT, 65002))));
    ASSERT_EQ(Configure({"set bgp selection_timer=3",
                         ("add bgp peer=" + BGP_R1 +
                          " remoteas=65002 holdtime=30 keepalive=10 "
                          "connectretry=1 capabilitymatching=loose "
                          "minrouteadvert=0")
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str()}),
              "");
    ASSERT_EQ(StartBird(0, "bgi", BgpFeedConfig(n)), "");
    ASSERT_TRUE(OspfWait(
        [&] {
            return BgpBirdEstablished(Bird(0), "unit") && BgpBirdEstablished(Bird(0), "frr") &&
                   PeerState(BGP_R1) == "Established";
        },
        60s))
        << Peer(BGP_R1) << BgpBirdc(Bird(0), "show protocols all");

    consoleStart_ = ConsoleLength();
    const uint32_t unitMemoryBefore = UnitMemory();
    const std::string dbBefore = Command("show bgp counters=db");
    const long frrRssBefore = rssKb(frr_.frr.dir + "/bgpd.pid");
    const std::chrono::seconds limit(60 + n / 500);

    std::printf("bgp_ingest_bench: %u prefixes from one bird2 feeder to the unit "
                "and to frr bgpd\n",
                n);
    sideT unitIn, frrIn;
    const clockT::time_point in = clockT::now();
    BgpBirdc(Bird(0), "enable feed");
    Race(in, n, limit, unitIn, frrIn);
    report("announce", unitIn, frrIn, n);

    const bool fell = unitIn.fell;
    const uint32_t unitMemoryAfter = fell ? 0 : UnitMemory();
    const std::string dbAfter = fell ? "" : Command("show bgp counters=db");
    const long frrRssAfter = rssKb(frr_.frr.dir + "/bgpd.pid");
    const uint32_t held = unitIn.reached ? n : unitIn.last;
    if (fell)
        std::printf("  memory     unit  not read: the unit restarted\n");
    else
        std::printf("  memory     unit  route table memory %u -> %u bytes, %.1f "
                    "bytes/route over %u routes\n",
                    unitMemoryBefore, unitMemoryAfter,
                    held ? (static_cast<double>(unitMemoryAfter) - unitMemoryBefore) / held : 0.0, held);
    for (const char *label : {"PathAttribDb Entries", "AsSegListDb Entries", "AsPathSegDb Entries", "PrefixDb Entries"})
        if (!fell)
            std::printf("  memory     unit  %-20s %u -> %u\n", label, labelNumber(dbBefore, label),
                        labelNumber(dbAfter, label));
    const uint32_t frrHeld = frrIn.reached ? n : frrIn.last;
    std::printf("  memory     frr   bgpd VmRSS %ld -> %ld kB, %.1f bytes/route "
                "over %u routes\n",
                frrRssBefore, frrRssAfter, frrHeld ? (frrRssAfter - frrRssBefore) * 1024.0 / frrHeld : 0.0, frrHeld);

    sideT unitOut, frrOut;
    unitOut.fell = fell;
    unitOut.last = unitIn.last;
    const clockT::time_point out = clockT::now();
    BgpBirdc(Bird(0), "disable feed");
    Race(out, 0, limit, unitOut, frrOut);
    report("withdraw", unitOut, frrOut, n);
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
            std::fprintf(stderr, "usage: bgp_ingest_bench [--routes=N]\n");
            return 2;
        }
    }
    if (routes_g == 0 || routes_g > ROUTES_MAX) {
        std::fprintf(stderr,
                     "bgp_ingest_bench: --routes from 1 to %u (the /32s of "
                     "198.18.16.0 to 198.19.255.255)\n",
                     ROUTES_MAX);
        return 2;
    }
    return RUN_ALL_TESTS();
}
