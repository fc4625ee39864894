// Spanning-tree convergence side by side (as root): one ring of three
// bridges A, B and C in one set of namespaces, run in turn by (d) three
// booted board-255 units in 802.1D, (a) the same units in rapid mode, (c)
// three Linux bridges running the kernel's 802.1D and (b) three Open
// vSwitch bridges (userspace datapath) running RSTP. The namespaces are the
// units' own (front_hosts_unit.h): each bridge's namespace holds its host's
// wire (front port 1) and its two ring ports, A2-B3, B2-C3 and C2-A3, and
// the Linux and OVS bridges are made over the same interfaces once the
// units are off. A is the root (priority 4096), B next (8192), C at 32768
// blocks its port to B; forward delay 4 and max age 6 everywhere, hello 1
// in 802.1D (as the Linux bridge's) and 2 in RSTP (as OVS's fixed one),
// the hosts' ports edge ports in RSTP. Each cut takes A's end of A-B down
// while B's host sends C's a datagram every 1 ms (the hosts hold each
// other's MAC address, so no ARP adds to the wait): the datagrams lost are
// the time until traffic flows again. Before the cuts, the BPDUs each
// bridge sends per second on all its ports in the settled ring, captured
// where they arrive (its neighbours' ring ports and its host). The median
// of RUNS cuts for each, with the units' figure as a ratio to its peer's;
// one run, reported, never checked. Everything (namespaces "cv...",
// daemons, board directories) goes at the end, also on a failure or
// Ctrl-C.
//
//   converge_bench [--runs N]
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_median.h"
#include "converge_probe.h"
#include "stp_peers.h"
#include "stp_ring.h"
#include "stp_rstp_ovs.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t A = 0;
constexpr uint32_t B = 1;
constexpr uint32_t C = 2;
constexpr uint32_t DEFAULT_RUNS = 5;
constexpr auto SETTLE_LIMIT = 60s;
constexpr auto BPDU_WINDOW = 20s;
// Datagrams of 1 ms: a second before the cut and enough after it for the
// protocol's slowest case (802.1D waits out max age and two forward
// delays, about 14 s).
constexpr uint32_t PROBES_8021D = 25000;
constexpr uint32_t PROBES_RSTP = 6000;
// After a ring settles, its topology change runs out before the next cut:
// max age and forward delay in 802.1D, two hello times and a second in RSTP.
constexpr auto QUIET_8021D = 10s;
constexpr auto QUIET_RSTP = 5s;

const char *const PRIORITIES[] = {"4096", "8192", "32768"};
const char *const MACS[] = {STP_RING_A_MAC, STP_RING_B_MAC, STP_RING_C_MAC};
const char *const NAMES[] = {"A", "B", "C"};

// Each bridge's interfaces in its namespace: its host's wire, then its
// ring ports (front ports 2 and 3 of a unit). Cable k joins front port 2 of
// bridge k ("cvcKa") and front port 3 of the next ("cvcKb").
const std::vector<std::string> PORTS[] = {
    {"cvap1", "cvc0a", "cvc2b"}, {"cvbp1", "cvc0b", "cvc1a"}, {"cvcp1", "cvc1b", "cvc2a"}};
constexpr char CUT_PORT[] = "cvc0a";    // A's end of A-B
constexpr char ROOT_PORT_B[] = "cvc0b";  // B's end of A-B
constexpr char BLOCKED_C[] = "cvc1b";    // C's end of B-C

// Which bridge sent a BPDU that arrived on an interface of bridge k's
// namespace (or of its host, "eth0").
struct arrivalT {
    uint32_t at;
    const char *interface;
    uint32_t from;
};
const arrivalT ARRIVALS[] = {{A, "cvc0a", B}, {A, "cvc2b", C}, {B, "cvc0b", A},
                             {B, "cvc1a", C}, {C, "cvc1b", B}, {C, "cvc2a", A}};

std::atomic<bool> stop_f{false};

void onStop_f(int) { stop_f = true; }

struct benchT {
    frontHostsUnitsT set;
    std::vector<std::unique_ptr<TestOvs>> ovs;
    bool rapid = false;  // the units' mode
    uint32_t runs = DEFAULT_RUNS;
};

// What one case measured: frames lost after each cut and the BPDUs/s each
// bridge sent in the settled ring.
struct resultT {
    std::vector<double> lost;
    double bpdus[3] = {0, 0, 0};
    bool done = false;
};

const TestNetns &Ns(benchT &b, uint32_t k)
{
    return *b.set.units[k]->unitNs;
}

const TestNetns &Host(benchT &b, uint32_t k)
{
    return *b.set.units[k]->hosts[0];
}

std::string HostAddress(uint32_t k)
{
    return "198.18.1." + std::to_string(k + 1);
}

std::string Console(benchT &b, uint32_t k, const std::string &command)
{
    return SystemCommand(&b.set.units[k]->launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

bool Ok(benchT &b, uint32_t k, const std::string &command)
{
    const std::string out = Console(b, k, command);
    if (FrontHostsHas(out, "Operation successful"))
        return true;
    std::fprintf(stderr, "converge_bench: unit %s: %s\n%s\n", NAMES[k], command.c_str(), out.c_str());
    return false;
}

bool Ring(benchT &b, bool closed)
{
    return Ns(b, A).Run({"ip", "link", "set", CUT_PORT, closed ? "up" : "down"});
}

bool Reaches(benchT &b)
{
    return Host(b, B).Run({"ping", "-c", "1", "-W", "1", HostAddress(C)}, nullptr, 5s);
}

// ------------------------------------------------------------ the units

std::string UnitPortField(benchT &b, uint32_t k, uint32_t port, const std::string &label)
{
    return StpField(Console(b, k, "show stp=default port=" + std::to_string(port)), label);
}

// Every ring port forwards but C's to B (front port 3), which blocks
// (802.1D) or is an alternate port (RSTP).
bool UnitsSettled(benchT &b)
{
    const bool blocked = b.rapid ? UnitPortField(b, C, 3, "     RSTP Port Role") == "Alternate"
                                 : UnitPortField(b, C, 3, "     State") == "Blocking";
    if (!blocked || UnitPortField(b, C, 2, "     State") != "Forwarding")
        return false;
    for (const uint32_t k : {A, B})
        for (const uint32_t port : {2u, 3u})
            if (UnitPortField(b, k, port, "     State") != "Forwarding")
                return false;
    return true;
}

bool Units8021dStart(benchT &b)
{
    b.rapid = false;
    for (uint32_t k = A; k <= C; ++k)
        if (!Ok(b, k, std::string("set stp=default forwarddelay=4 hellotime=1 maxage=6 priority=") + PRIORITIES[k]) ||
            !Ok(b, k, "enable stp=default"))
            return false;
    return true;
}

bool UnitsRstpStart(benchT &b)
{
    b.rapid = true;
    for (uint32_t k = A; k <= C; ++k)
        if (!Ok(b, k, "disable stp=default") || !Ok(b, k, "set stp=default mode=rapid hellotime=2") ||
            !Ok(b, k, "set stp=default port=1 edgeport=yes") || !Ok(b, k, "enable stp=default"))
            return false;
    return true;
}

void UnitsKeep(benchT &) {}

// The units power off; their namespaces and wires stay for the bridges.
void UnitsOff(benchT &b)
{
    FrontHostsUnitsPowerOff(b.set);
}

// ------------------------------------------------------ Linux bridges

bool LinuxStart(benchT &b)
{
    for (uint32_t k = A; k <= C; ++k)
        if (!StpRingBridgeMake(Ns(b, k), PRIORITIES[k], MACS[k], PORTS[k]))
            return false;
    return true;
}

bool LinuxPortIn(benchT &b, uint32_t k, const std::string &port, const std::string &state)
{
    std::string out;
    Ns(b, k).Run({"bridge", "link", "show", "dev", port}, &out);
    return FrontHostsHas(out, "state " + state);
}

bool LinuxSettled(benchT &b)
{
    return LinuxPortIn(b, C, BLOCKED_C, "blocking") && StpRingBridgePortsIn(Ns(b, A), "forwarding") == 3 &&
           StpRingBridgePortsIn(Ns(b, B), "forwarding") == 3 && StpRingBridgePortsIn(Ns(b, C), "forwarding") == 2;
}

void LinuxEnd(benchT &b)
{
    for (uint32_t k = A; k <= C; ++k)
        Ns(b, k).Run({"ip", "link", "del", "br0"});
}

// ------------------------------------------------------- Open vSwitch

bool OvsStart(benchT &b)
{
    for (uint32_t k = A; k <= C; ++k) {
        b.ovs.push_back(std::make_unique<TestOvs>(Ns(b, k), b.set.units[k]->board + "/ovs"));
        TestOvs &daemon = *b.ovs.back();
        const uint32_t priority = static_cast<uint32_t>(std::strtoul(PRIORITIES[k], nullptr, 10));
        if (!daemon.Made() || !StpRstpOvsBridgeAdd(daemon, std::string("ovs") + NAMES[k], priority, MACS[k], PORTS[k]) ||
            !StpRstpOvsPortSet(daemon, PORTS[k][0], "rstp-port-admin-edge=true"))
            return false;
    }
    return true;
}

bool OvsSettled(benchT &b)
{
    if (StpRstpOvsPortStatus(*b.ovs[C], BLOCKED_C, "rstp_port_role") != "Alternate")
        return false;
    for (uint32_t k = A; k <= C; ++k)
        for (const std::string &port : PORTS[k])
            if (port != BLOCKED_C && StpRstpOvsPortStatus(*b.ovs[k], port, "rstp_port_state") != "Forwarding")
                return false;
    return true;
}

void OvsEnd(benchT &b)
{
    b.ovs.clear();
}

// ----------------------------------------------------------- the cases

struct caseT {
    const char *name;
    bool (*start)(benchT &);    // the bridges made, the ring still open
    bool (*settled)(benchT &);  // the closed ring's roles and states
    void (*end)(benchT &);      // the bridges gone, the ring open
    uint32_t probes;
    std::chrono::seconds quiet;
};

const caseT CASES[] = {
    {"units, 802.1D", Units8021dStart, UnitsSettled, UnitsKeep, PROBES_8021D, QUIET_8021D},
    {"units, RSTP", UnitsRstpStart, UnitsSettled, UnitsOff, PROBES_RSTP, QUIET_RSTP},
    {"Linux bridges, 802.1D", LinuxStart, LinuxSettled, LinuxEnd, PROBES_8021D, QUIET_8021D},
    {"Open vSwitch, RSTP", OvsStart, OvsSettled, OvsEnd, PROBES_RSTP, QUIET_RSTP},
};
constexpr uint32_t UNITS_8021D = 0;
constexpr uint32_t UNITS_RSTP = 1;
constexpr uint32_t LINUX = 2;
constexpr uint32_t OVS = 3;

// The closed ring settled and B's host reaches C's, then its topology
// change runs out.
bool Settle(benchT &b, const caseT &c)
{
    if (!StpWaitFor([&]() { return stop_f || (c.settled(b) && Reaches(b)); }, SETTLE_LIMIT) || stop_f)
        return false;
    std::this_thread::sleep_for(c.quiet);
    return true;
}

// The BPDUs that arrived on one link from the bridge at its other end:
// how many, and when the first and the last came (seconds of the day).
struct linkSeenT {
    uint32_t count = 0;
    double first = 0;
    double last = 0;
};

// tcpdump's "HH:MM:SS.ffffff"; negative when it is not one.
double SecondsOfDay(const std::string &time)
{
    unsigned hours = 0, minutes = 0;
    double seconds = 0;
    if (std::sscanf(time.c_str(), "%u:%u:%lf", &hours, &minutes, &seconds) != 3)
        return -1;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// Each link's rate is its BPDUs after the first over the time from the
// first to the last, so that where in its hello period a bridge stood
// when the window opened or closed counts for nothing.
double LinkRate(const linkSeenT &seen)
{
    return seen.count > 1 && seen.last > seen.first ? (seen.count - 1) / (seen.last - seen.first) : 0;
}

// The BPDUs each bridge sent per second in the window, on all its ports:
// captured on arrival in every bridge's and host's namespace.
bool BpduRates(benchT &b, double rates[3])
{
    std::vector<std::unique_ptr<TestProcess>> captures;
    for (uint32_t k = A; k <= C; ++k)
        for (const TestNetns *ns : {&Ns(b, k), &Host(b, k)}) {
            captures.push_back(std::make_unique<TestProcess>(
                std::vector<std::string>{"tcpdump", "-i", "any", "-nn", "-l", "-p", "-Q", "in"}, ns));
            if (!captures.back()->WaitForOutput("listening on", 10s))
                return false;
        }
    std::this_thread::sleep_for(BPDU_WINDOW);
    // The ring's arrivals by ARRIVALS' order, then each host's eth0.
    linkSeenT seen[std::size(ARRIVALS) + 3];
    for (uint32_t n = 0; n < captures.size(); ++n) {
        const uint32_t k = n / 2;
        const bool host = n % 2 == 1;
        int status = -1;
        std::string out;
        captures[n]->Wait(100ms, &status, &out);
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string time, interface, direction, protocol;
            // Every line is a frame that arrived ("In", or "M" for multicast).
            if (!(words >> time >> interface >> direction >> protocol) || protocol != "STP")
                continue;
            const double at = SecondsOfDay(time);
            linkSeenT *link = nullptr;
            if (host && interface == "eth0")
                link = &seen[std::size(ARRIVALS) + k];
            for (size_t i = 0; !host && i < std::size(ARRIVALS); ++i)
                if (ARRIVALS[i].at == k && interface == ARRIVALS[i].interface)
                    link = &seen[i];
            if (link == nullptr || at < 0)
                continue;
            if (link->count++ == 0)
                link->first = at;
            link->last = at;
        }
    }
    for (uint32_t k = A; k <= C; ++k)
        rates[k] = LinkRate(seen[std::size(ARRIVALS) + k]);
    for (size_t i = 0; i < std::size(ARRIVALS); ++i)
        rates[ARRIVALS[i].from] += LinkRate(seen[i]);
    return true;
}

// One cut: B's host sends C's a datagram every 1 ms and A's end of A-B
// goes down a second in; the datagrams lost, negative when the run failed
// or the traffic had not come back by the last of them.
double Cut(benchT &b, uint32_t probes)
{
    convergeProbeT probe;
    if (!ConvergeProbeRun(Host(b, B), Host(b, C), HostAddress(C), probes, 1s, [&]() { return Ring(b, false); },
                          &probe)) {
        std::fprintf(stderr, "converge_bench: the probe did not run\n");
        return -1;
    }
    if (!probe.flowing) {
        std::fprintf(stderr, "converge_bench: no traffic at the end of the probe (%u of %u arrived)\n",
                     probe.received, probe.sent);
        return -1;
    }
    return static_cast<double>(probe.sent - probe.received);
}

// A case from the open ring to the open ring again.
resultT RunCase(benchT &b, const caseT &c)
{
    resultT result;
    if (!c.start(b)) {
        std::fprintf(stderr, "converge_bench: %s: the bridges could not be made\n", c.name);
        c.end(b);
        return result;
    }
    bool ok = Ring(b, true) && Settle(b, c) && BpduRates(b, result.bpdus);
    if (!ok && !stop_f)
        std::fprintf(stderr, "converge_bench: %s: the ring did not settle\n", c.name);
    for (uint32_t run = 0; ok && run < b.runs && !stop_f; ++run) {
        const double lost = Cut(b, c.probes);
        if (lost >= 0)
            result.lost.push_back(lost);
        ok = lost >= 0 && Ring(b, true) && Settle(b, c);
        if (!ok && !stop_f)
            std::fprintf(stderr, "converge_bench: %s: %s after cut %u\n", c.name,
                         lost < 0 ? "no probe figure" : "the ring did not settle", run + 1);
    }
    result.done = ok && !stop_f;
    Ring(b, false);
    c.end(b);
    return result;
}

bool UnitsStart(benchT &b)
{
    std::vector<frontHostsSetupT> setups(3);
    for (frontHostsSetupT &setup : setups)
        setup.hosts = 1;
    // A-B starts down: no loop closes before spanning tree runs.
    FrontHostsUnitsStart(b.set, "cv", setups, {{A, 1, B, 2, true}, {B, 1, C, 2}, {C, 1, A, 2}});
    if (!b.set.booted) {
        std::fprintf(stderr, "converge_bench: the units did not boot: %s\n", b.set.missing.c_str());
        return false;
    }
    // The hosts checksum what they send themselves: Open vSwitch's userspace
    // datapath passes a datagram whose checksum a veth left to be filled in
    // unfilled, and the receiver drops it.
    for (uint32_t k = A; k <= C; ++k)
        if (!Host(b, k).AddressAdd("eth0", HostAddress(k) + "/24") ||
            !Host(b, k).Run({"ethtool", "-K", "eth0", "tx", "off"}))
            return false;
    return Host(b, B).Run({"ip", "neigh", "replace", HostAddress(C), "lladdr", b.set.units[C]->macs[0], "dev", "eth0",
                           "nud", "permanent"}) &&
           Host(b, C).Run({"ip", "neigh", "replace", HostAddress(B), "lladdr", b.set.units[B]->macs[0], "dev", "eth0",
                           "nud", "permanent"});
}

std::string Listed(const std::vector<double> &values)
{
    std::string listed;
    for (const double value : values)
        listed += (listed.empty() ? "" : " ") + std::to_string(static_cast<long>(value));
    return listed;
}

double Mean(const double rates[3])
{
    return (rates[A] + rates[B] + rates[C]) / 3;
}

void Row(const char *figure, double unit, double peer, const char *peerName)
{
    std::printf("  %-40s %10.1f %10.1f %8.2f  (%s)\n", figure, unit, peer, peer > 0 ? unit / peer : 0, peerName);
}

void Report(const resultT results[4])
{
    std::printf("converge_bench: ring A-B-C cut at A-B, a datagram every 1 ms from B's host to C's\n");
    std::printf("  %-40s %10s %10s %8s\n", "figure", "units", "peer", "ratio");
    Row("RSTP: datagrams lost after the cut, median", BenchMedian(results[UNITS_RSTP].lost, -1),
        BenchMedian(results[OVS].lost, -1), "Open vSwitch");
    Row("802.1D: datagrams lost after the cut, median", BenchMedian(results[UNITS_8021D].lost, -1),
        BenchMedian(results[LINUX].lost, -1), "Linux bridges");
    Row("RSTP: BPDUs/s per bridge", Mean(results[UNITS_RSTP].bpdus), Mean(results[OVS].bpdus), "Open vSwitch");
    Row("802.1D: BPDUs/s per bridge", Mean(results[UNITS_8021D].bpdus), Mean(results[LINUX].bpdus),
        "Linux bridges");
    for (uint32_t n = 0; n < 4; ++n) {
        const resultT &r = results[n];
        std::printf("  %-22s%s cuts: %s; BPDUs/s A %.1f B %.1f C %.1f\n", CASES[n].name, r.done ? "" : " (incomplete)",
                    Listed(r.lost).c_str(), r.bpdus[A], r.bpdus[B], r.bpdus[C]);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    struct sigaction action{};
    action.sa_handler = onStop_f;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    benchT b;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            b.runs = static_cast<uint32_t>(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: converge_bench [--runs N]\n");
            return 2;
        }
    }
    if (const std::string missing = TestNetnsMissing(); !missing.empty()) {
        std::fprintf(stderr, "converge_bench: %s\n", missing.c_str());
        return 1;
    }
    resultT results[4];
    if (UnitsStart(b)) {
        for (uint32_t n = 0; n < 4 && !stop_f; ++n) {
            if (n == OVS && !StpRstpOvsMissing().empty()) {
                std::fprintf(stderr, "converge_bench: no Open vSwitch case: %s\n", StpRstpOvsMissing().c_str());
                continue;
            }
            results[n] = RunCase(b, CASES[n]);
            // The units' RSTP case ends with the units off; without it they
            // go off here and the bridges' cases follow.
            if (n == UNITS_8021D && !results[n].done) {
                UnitsOff(b);
                n = UNITS_RSTP;
            }
        }
    }
    b.ovs.clear();
    FrontHostsUnitsEnd(b.set);
    if (stop_f)
        return 1;
    Report(results);
    return results[UNITS_RSTP].done && results[UNITS_8021D].done ? 0 : 1;
}
