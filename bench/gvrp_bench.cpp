// GVRP in two figures. On the in-process switch of the component tests
// (board 255, 24 ports; garp_unit.h), a Google Benchmark of one join-timer
// transmit scan: 100 attributes (VLAN 1 and VIDs 2 to 100, registered
// fixed on every port, so that every port declares all of them) on each
// of the 24 ports, each port's scan building and sending the PDU of its
// 100 messages. Then, as root, a chain of three booted units A-B-C
// (gvrp_peers.h): 99 VLANs (the database's 100 with VLAN 1) created on A
// from a script of CREATE VLAN lines, the time until C holds all of them
// as dynamic VLANs, against the time C itself takes to run the same
// script; the ratio of the two. One run, reported, never checked.
//
//   gvrp_bench [--benchmark_min_time=0.2] [--no-chain]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "garp_unit.h"
#include "gvrp_peers.h"

namespace {

using namespace gvrpPeers;

inline constexpr uint32_t PORTS = 24;
inline constexpr uint32_t FIRST_VID = 2;
inline constexpr uint32_t LAST_VID = 100;  // with VLAN 1, 100 attributes

// The component tests' unit, driven by the benchmark.
class scanUnitT : public garpUnitTest {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        if (::testing::Test::HasFailure())
            return false;
        Enable();
        switchPortMapT all{};
        for (uint32_t display = 1; display <= PORTS; ++display)
            switchPortMapAddPort(&all, Port(display));
        for (uint32_t vid = FIRST_VID; vid <= LAST_VID; ++vid)
            garpStpRegisterAttribute("default", vid, &all);
        if (app_->gvd.count != LAST_VID)
            return false;
        for (uint32_t display = 1; display <= PORTS; ++display) {
            garpPortT *record = Rec(display);
            if (record == nullptr)
                return false;
            records_.push_back(record);
            // VLAN 1 went out with the first declarations: every machine is
            // made a very anxious member again, so all 100 are sent.
            for (uint32_t index = 0; index < app_->gvd.count; ++index)
                record->machines[index].applicant = GARP_APP_VA;
            saved_.emplace_back(std::begin(record->machines), std::end(record->machines));
        }
        // One scan as measured: every port sends one PDU declaring all 100
        // attributes.
        Rearm();
        Scan();
        const std::vector<sentT> sent = Sent();
        if (sent.size() != PORTS)
            return false;
        for (const sentT &s : sent)
            if (Declared(s.frame) != LAST_VID)
                return false;
        return !::testing::Test::HasFailure();
    }
    void Stop()
    {
        TearDown();
        TearDownTestSuite();
    }
    // Every port back to its machines before the first transmit, its
    // transmit due and its hold timer stopped.
    void Rearm()
    {
        for (size_t k = 0; k < records_.size(); ++k) {
            garpPortT *record = records_[k];
            std::copy(saved_[k].begin(), saved_[k].end(), record->machines);
            utlTimerStop(&record->holdTimer);
            utlTimerStop(&record->joinTimer);
            record->txPending = 1;
            record->lastTransmitted = GARP_GID_NONE;
        }
    }
    // One join-timer expiry on every port; the PDUs they sent.
    uint64_t Scan()
    {
        for (garpPortT *record : records_)
            garpGidJoinTimerExpired(reinterpret_cast<uintptr_t>(record));
        return records_.size();
    }
    static size_t Drain() { return Sent().size(); }
    // The attributes of type 1 and length 4 in a PDU as the unit sent it (tagged).
    static uint32_t Declared(const std::vector<uint8_t> &frame)
    {
        uint32_t count = 0;
        size_t at = GARP_PDU_HEADER;
        while (at + 1 < frame.size() && frame[at] != 0) {
            const size_t length = frame[at + 1];
            if (frame[at] == 1 && length == 4)
                ++count;
            at += 2 + length;  // type, the attribute, the end mark
        }
        return count;
    }

    std::vector<garpPortT *> records_;
    std::vector<std::vector<garpGidMachineT>> saved_;
};

scanUnitT *scan_f = nullptr;

void JoinTimerScanOver100AttributesOn24Ports(benchmark::State &state)
{
    uint64_t pdus = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scan_f->Rearm();
        state.ResumeTiming();
        pdus += scan_f->Scan();
        state.PauseTiming();
        scanUnitT::Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(pdus * LAST_VID));
    state.counters["pdus"] = static_cast<double>(pdus);
}
BENCHMARK(JoinTimerScanOver100AttributesOn24Ports)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the chain of three

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Polls C until it holds the dynamic VLAN of every VID of FIRST_VID..last
// (`held`) or none of them, at most the limit; each VID is looked at with
// SHOW VLAN=vid until it is as wanted, `seen` called after each look. How
// many are as wanted at the end.
uint32_t WaitOnC(uint32_t last, bool held, std::chrono::seconds limit, const std::function<void()> &seen = [] {})
{
    std::vector<uint32_t> pending;
    for (uint32_t vid = FIRST_VID; vid <= last; ++vid)
        pending.push_back(vid);
    const uint32_t all = static_cast<uint32_t>(pending.size());
    StpWaitFor(
        [&]() {
            std::vector<uint32_t> still;
            for (const uint32_t vid : pending)
                if ((VlanShown(C, vid).name == "gvrp" + std::to_string(vid)) != held)
                    still.push_back(vid);
                seen();
            pending = still;
            return pending.empty();
        },
        limit);
    return all - static_cast<uint32_t>(pending.size());
}

// The script "vl" of CREATE VLAN lines written on the unit (ADD SCRIPT, one
// line each, not timed); SHOW SCRIPT holds its last line.
bool ScriptWrite(uint32_t unit, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines) {
        const std::string out = Console(unit, "add script=vl text=\"" + line + "\"");
        if (FrontHostsHas(out, "Error")) {
            std::fprintf(stderr, "gvrp_bench: the script line \"%s\" was refused:\n%s\n", line.c_str(), out.c_str());
            return false;
        }
    }
    return FrontHostsHas(Console(unit, "show script=vl"), lines.back());
}

// ACTIVATE SCRIPT=vl until it has run to its end: the seconds, -1 when it did not end.
double ScriptRun(uint32_t unit)
{
    systemProcessT *launcher = &units_g->set.units[unit]->launcher;
    const size_t before = SystemOutputCount(launcher, "Script complete.");
    const auto start = std::chrono::steady_clock::now();
    if (!SystemInputWrite(launcher, "activate script=vl\r") ||
        !SystemOutputWait(launcher, "Script complete.", std::chrono::seconds(120), before + 1))
        return -1;
    return Seconds(std::chrono::steady_clock::now() - start);
}

int Chain(uint32_t last)
{
    if (getuid() != 0) {
        std::fprintf(stderr, "gvrp_bench: the chain of three needs root\n");
        return 0;
    }
    gvrpUnitsT set;
    units_g = &set;
    GvrpUnitsBuild(set, "gvb", 3);
    int status = 1;
    if (!set.built) {
        std::fprintf(stderr, "gvrp_bench: the chain did not start: %s\n", set.set.missing.c_str());
    } else {
        std::vector<std::string> script;
        for (uint32_t vid = FIRST_VID; vid <= last; ++vid) {
            script.push_back("create vlan=v" + std::to_string(vid) + " vid=" + std::to_string(vid));
            script.push_back("add vlan=" + std::to_string(vid) + " port=2 frame=tagged");
        }
        bool started = ScriptWrite(A, script) && ScriptWrite(C, script);
        for (uint32_t unit = A; unit <= C; ++unit)
            started = started && GvrpStart(unit);
        if (!started) {
            std::fprintf(stderr, "gvrp_bench: the scripts or GVRP did not start on every unit\n");
        } else {
            const uint32_t wanted = last - FIRST_VID + 1;
            // A runs its script while C is watched; A's end is noted when
            // its console shows it between two looks at C.
            systemProcessT *aConsole = &set.set.units[A]->launcher;
            const size_t before = SystemOutputCount(aConsole, "Script complete.");
            const auto start = std::chrono::steady_clock::now();
            double created = -1;
            const auto noteEnd = [&]() {
                if (created < 0 && SystemOutputCount(aConsole, "Script complete.") > before)
                    created = Seconds(std::chrono::steady_clock::now() - start);
            };
            const bool activated = SystemInputWrite(aConsole, "activate script=vl\r");
            const uint32_t held = activated ? WaitOnC(last, true, std::chrono::seconds(180), noteEnd) : 0;
            const bool all = held == wanted;
            const double learnt = Seconds(std::chrono::steady_clock::now() - start);
            if (activated && SystemOutputWait(aConsole, "Script complete.", std::chrono::seconds(120), before + 1))
                noteEnd();
            // C runs the same script itself once A's VLANs are gone from it
            // and its GVRP is off (no dynamic VLAN stands in the way).
            for (uint32_t vid = FIRST_VID; vid <= last; ++vid) {
                Console(A, "delete vlan=" + std::to_string(vid) + " port=2");
                Console(A, "destroy vlan=v" + std::to_string(vid));
            }
            const bool gone = WaitOnC(last, false, std::chrono::seconds(120)) == wanted;
            Console(C, "disable garp=gvrp");
            const double own = gone ? ScriptRun(C) : -1;
            std::printf("gvrp_bench: %u VLANs created on A of a chain of three (with VLAN 1, %u attributes)\n",
                        wanted, wanted + 1);
            std::printf("  %-46s %10s\n", "figure", "seconds");
            std::printf("  %-46s %10.2f\n", "A runs the script of CREATE VLAN lines", created);
            std::printf("  %-46s %10.2f%s\n", "until C holds all (from A's script's start)", learnt,
                        all ? "" : "  (not all)");
            std::printf("  %-46s %10u\n", "dynamic VLANs C holds", held);
            std::printf("  %-46s %10.2f\n", "C runs the same script", own);
            std::printf("  %-46s %10.2f\n", "ratio: learnt on C / created on C", own > 0 ? learnt / own : 0);
            std::fflush(stdout);
            status = all && own > 0 ? 0 : 1;
        }
    }
    FrontHostsUnitsEnd(set.set);
    units_g = nullptr;
    return status;
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const bool chain = !(argc > 1 && std::string(argv[1]) == "--no-chain");
    {
        scanUnitT unit;
        scan_f = &unit;
        if (!unit.Start()) {
            std::fprintf(stderr, "gvrp_bench: the unit or its 100 attributes did not start\n");
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
        unit.Stop();
        scan_f = nullptr;
    }
    benchmark::Shutdown();
    return chain ? Chain(LAST_VID) : 0;
}
