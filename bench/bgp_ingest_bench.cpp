// BGP route ingestion of a booted unit against frr bgpd (with zebra) and
// bird2 (as root), all three fed by the same bird2 feeder in the same run
// (bench/bgp_feed_rig.h): the N /32 prefixes are announced to all at once,
// then withdrawn from all at once. The feeder sends faster than any
// receiver takes, so each rate is the receiver's own.
//
// Figures, each receiver in the same run, two stages compared alike:
//  - into the RIB: the unit's SHOW BGP "Number of routes"; frr's pfxRcd of
//    `show bgp summary json`; bird's `show route count`;
//  - into the forwarding table: the unit's IPv4 route table (SHOW IP ROUTE
//    GENERAL) and then its chips (SHOW SWITCH TABLE=IPSWCOUNT, up to the
//    90,000 prefixes the board's chips hold); zebra's
//    RIB and then the Linux table of frr's namespace; the Linux table of
//    bird's namespace (its kernel protocol);
//  - the withdrawal of all N, until each counts what it held before;
//  - CPU seconds each side used in each phase (quillon; bgpd + zebra;
//    bird), and memory per prefix: the unit's SHOW BGP "Route table
//    memory" and quillon's VmRSS, bgpd's and bird's VmRSS;
//  - the answer time of SHOW SYSTEM on a telnet session to the unit,
//    typed again and again while the prefixes come in and go.
// A side that does not get there within the limit reports where it
// stopped. The ratios are unit / frr and unit / bird. One run, reported,
// never checked; the namespaces and processes go at the end, also on a
// failure.
//
//   bgp_ingest_bench [--routes=N]     (default 100,000; at most 126,976)
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bgp_feed_rig.h"
#include "qos_telnet_session.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t ROUTES_DEFAULT = 100000;
constexpr auto POLL = 200ms;

uint32_t routes_g = ROUTES_DEFAULT;

// Prefixes a second through a stage: the prefixes it takes (all `routes`
// unless it says fewer, as the chips do once their table is full) over its
// time.
double stageRate(const bgpFeedStageT &stage, uint32_t routes)
{
    return stage.seconds > 0 ? (stage.routes != 0 ? stage.routes : routes) / stage.seconds : 0.0;
}

// The rate of a side into its RIB (its first stage) or its forwarding
// table (its last): 0 when that stage was not reached.
double rateOf(const bgpFeedSideT &side, uint32_t routes, bool rib)
{
    const bgpFeedStageT &stage = rib ? side.stages.front() : side.stages.back();
    return stage.reached ? stageRate(stage, routes) : 0.0;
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
                            stageRate(s, routes));
            else
                std::printf("  %-9s %-5s %-12s stopped at %u (target %u)\n", what, side.name, s.name, s.last,
                            s.target);
        }
        if (side.fell)
            std::printf("\n");
    }
    for (const bool rib : {true, false}) {
        const double unit = rateOf(sides.front(), routes, rib);
        for (size_t i = 1; i < sides.size(); i++) {
            const double peer = rateOf(sides[i], routes, rib);
            if (unit > 0 && peer > 0)
                std::printf("  %-9s ratio unit/%s (rate into the %s) %.3f\n", what, sides[i].name,
                            rib ? "RIB" : "forwarding table", unit / peer);
        }
    }
    const bgpFeedSideT &unit = sides.front();
    if (unit.stages.front().reached && unit.stages.back().reached)
        std::printf("  %-9s unit  chips %.3f s after the RIB\n", what,
                    unit.stages.back().seconds - unit.stages.front().seconds);
}

// CPU seconds of each side over a phase, from readings before and after.
void reportCpu(const char *what, const double (&before)[3], const double (&after)[3])
{
    const char *names[] = {"unit (quillon)", "frr (bgpd+zebra)", "bird"};
    for (int i = 0; i < 3; i++) {
        if (before[i] < 0 || after[i] < 0)
            std::printf("  %-9s cpu   %-17s not read\n", what, names[i]);
        else
            std::printf("  %-9s cpu   %-17s %7.2f s\n", what, names[i], after[i] - before[i]);
    }
}

// A telnet session typing SHOW SYSTEM again and again from `start` until
// `stop`: the answer times, in milliseconds (an unanswered one counts as
// its 30-s limit).
class showSystemLoopT {
public:
    void Run(qosTelnetSessionT &telnet, const std::atomic<bool> &stop)
    {
        while (!stop.load()) {
            const auto sent = std::chrono::steady_clock::now();
            const std::string answer = telnet.Command("show system");
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
            times_.push_back(ms);
            if (answer.find(SYSTEM_MANAGER_PROMPT) == std::string::npos && unanswered_++ == 0)
                firstUnanswered_ = answer.size() > 400 ? answer.substr(answer.size() - 400) : answer;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the loop's step between commands
        }
    }
    void Report(const char *what)
    {
        if (times_.empty()) {
            std::printf("  %-9s telnet SHOW SYSTEM: none typed\n", what);
            return;
        }
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-9s telnet SHOW SYSTEM: %zu answers, median %.0f ms, worst %.0f ms, %u without the prompt\n",
                    what, sorted.size(), sorted[sorted.size() / 2], sorted.back(), unanswered_);
        if (unanswered_ != 0)
            std::printf("  %-9s telnet: the first answer without the prompt ended:\n%s\n", what,
                        firstUnanswered_.c_str());
    }

private:
    std::vector<double> times_;
    uint32_t unanswered_ = 0;
    std::string firstUnanswered_;
};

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
    const uint32_t chipsBefore = UnitChips();
    const uint32_t zebraBefore = FrrZebra();
    const uint32_t kernelBefore = FrrKernel();
    const uint32_t birdKernelBefore = BirdKernel();
    ASSERT_NE(tableBefore, BGP_FEED_UNREAD) << "no route table count from the unit";
    ASSERT_NE(chipsBefore, BGP_FEED_UNREAD) << "no chips' count from the unit";
    ASSERT_NE(zebraBefore, BGP_FEED_UNREAD) << "no route count from zebra";
    ASSERT_NE(kernelBefore, BGP_FEED_UNREAD) << "no Linux table of frr's namespace";
    ASSERT_NE(birdKernelBefore, BGP_FEED_UNREAD) << "no Linux table of bird's namespace";
    const uint32_t unitMemoryBefore = UnitMemory();
    const long quillonBefore = QuillonRssKb();
    const long frrBefore = FrrRssKb();
    const long birdBefore = BirdRssKb();
    const std::chrono::seconds limit(60 + n / 500);
    qosTelnetSessionT telnet;
    Command("set tty page=off");  // a new session's answers come whole, no --More-- to wait at
    const bool telnetOpen = static_cast<bool>(telnet.Open(Host(0), BGP_UNIT1));

    std::printf("bgp_ingest_bench: %u prefixes from one bird2 feeder to the unit, frr bgpd (zebra) and bird2; "
                "before: unit route table %u, chips %u, zebra %u, frr's Linux table %u, bird's %u\n",
                n, tableBefore, chipsBefore, zebraBefore, kernelBefore, birdKernelBefore);
    // One phase: the race of the sides' stages from the feeder's trigger,
    // with the telnet loop and the CPU readings around it.
    const auto phase = [&](const char *what, std::vector<bgpFeedSideT> &sides, const std::function<void()> &trigger) {
        const double cpuBefore[3] = {QuillonCpu(), FrrCpu(), BirdCpu()};
        std::atomic<bool> stop{false};
        showSystemLoopT loop;
        std::thread typing;
        if (telnetOpen)
            typing = std::thread([&] { loop.Run(telnet, stop); });
        const auto start = clockT::now();
        trigger();
        Race(start, limit, POLL, sides);
        stop = true;
        if (typing.joinable())
            typing.join();
        const double cpuAfter[3] = {QuillonCpu(), FrrCpu(), BirdCpu()};
        report(what, sides, n);
        reportCpu(what, cpuBefore, cpuAfter);
        if (telnetOpen)
            loop.Report(what);
        else
            std::printf("  %-9s telnet: no session to the unit\n", what);
    };

    std::vector<bgpFeedSideT> in = {
        {"unit",
         {{"RIB", [&] { return UnitRib(); }, n},
          {"route table", [&] { return UnitTable(); }, tableBefore + n},
          {"chips", [&] { return UnitChips(); }, std::min(chipsBefore + n, BGP_FEED_CHIPS_ROOM)}},
         true},
        {"frr",
         {{"RIB", [&] { return FrrRib(); }, n},
          {"zebra", [&] { return FrrZebra(); }, zebraBefore + n},
          {"Linux table", [&] { return FrrKernel(); }, kernelBefore + n}}},
        {"bird", {{"RIB", [&] { return BirdRoutes(); }, n}, {"Linux table", [&] { return BirdKernel(); },
                                                            birdKernelBefore + n}}}};
    const uint32_t chipsTaken = std::min(chipsBefore + n, BGP_FEED_CHIPS_ROOM) - std::min(chipsBefore, BGP_FEED_CHIPS_ROOM);
    in[0].stages[2].routes = chipsTaken;
    phase("announce", in, [&] { Announce(); });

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
         {{"RIB", [&] { return UnitRib(); }, 0, true},
          {"route table", [&] { return UnitTable(); }, tableBefore, true},
          {"chips", [&] { return UnitChips(); }, chipsBefore, true}},
         true,
         fell,
         !took(in[0])},
        {"frr",
         {{"RIB", [&] { return FrrRib(); }, 0, true},
          {"zebra", [&] { return FrrZebra(); }, zebraBefore, true},
          {"Linux table", [&] { return FrrKernel(); }, kernelBefore, true}},
         false,
         false,
         !took(in[1])},
        {"bird",
         {{"RIB", [&] { return BirdRoutes(); }, 0, true},
          {"Linux table", [&] { return BirdKernel(); }, birdKernelBefore, true}},
         false,
         false,
         !took(in[2])}};
    out[0].stages[2].routes = chipsTaken;
    phase("withdraw", out, [&] { Withdraw(); });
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
