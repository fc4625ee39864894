// The CPU cost of ping polling on a booted board-255 unit against Linux
// ping doing the same work (as root): 100 destinations, one echo request to
// each a second, and the CPU time spent per sample by each side.
//
// The targets are 100 addresses, 198.18.1.10 to 198.18.1.109, on eth0 of
// one host namespace behind the unit's front port 1 (vlan10, the unit at
// 198.18.1.1/24). The unit runs 100 ping polls, one per address, with
// NORMALINTERVAL=1 CRITICALINTERVAL=1; the reference is 100 `ping -n -q -i 1
// -s 32 -c N` processes, one per address, in a namespace of their own
// (198.18.2.1/24 on a veth to the host's eth1, 198.18.2.10/24, with a route
// to 198.18.1.0/24 through it). -s 32 matches the poll's default LENGTH, -q
// keeps ping from printing a line a reply, as the polls print nothing.
//
// Each side is measured over the same window (30 s unless told) after a
// warm-up: the CPU time of every process of the unit, or of every ping
// process, from the kernel's per-process CPU clocks (all threads, those
// ended in the window included), the times their threads went to sleep
// (voluntary context switches), and the samples as the echo requests the
// host's kernel counted (Icmp InEchos of its /proc/net/snmp). A window of
// the unit with no poll first gives its idle CPU and sleeps, which the
// figures "less idle" take off. One run, reported, never checked; the namespaces (all
// named "...pgb...") go at the end, also on a failure or Ctrl-C.
//
//   ping_bench [--seconds N] [--warmup N]
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;
using benchClockT = std::chrono::steady_clock;

constexpr char TAG[] = "pgb";
constexpr uint32_t POLLS = 100;
constexpr uint32_t FIRST_HOST = 10;  // 198.18.1.10 is the first target
constexpr uint32_t LENGTH = 32;      // the poll's default LENGTH
constexpr uint32_t SECONDS_MIN = 5;
constexpr uint32_t SECONDS_MAX = 300;
constexpr uint32_t WARMUP_MAX = 60;
constexpr auto PINGS_FOUND_LIMIT = 10s;
constexpr auto PINGS_END_LIMIT = 15s;
constexpr auto STOP_STEP = 100ms;
const char PING[] = "/usr/bin/ping";

volatile std::sig_atomic_t stop_f = 0;
void onStop_f(int) { stop_f = 1; }

struct optionsT {
    uint32_t seconds = 30;  // each measured window
    uint32_t warmup = 5;    // before each window
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string target(uint32_t n) { return "198.18.1." + std::to_string(FIRST_HOST + n); }
std::string firstTarget_f(uint32_t) { return target(0); }

// Sleeps unless a stop comes; false when stopped.
bool pause(std::chrono::milliseconds duration)
{
    const auto deadline = benchClockT::now() + duration;
    while (!stop_f && benchClockT::now() < deadline)
        std::this_thread::sleep_for(std::min<benchClockT::duration>(STOP_STEP, deadline - benchClockT::now()));
    return !stop_f;
}

// ---------------------------------------------------------------- CPU and samples

// The CPU time of the process (every thread, ended ones too) in ns; -1
// when it is gone.
int64_t cpuNs(pid_t pid)
{
    clockid_t clock{};
    timespec now{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0)
        return -1;
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The times the process's threads went to sleep (voluntary context
// switches), each a wake-up to come; threads ended earlier are not counted.
int64_t sleeps(pid_t pid)
{
    int64_t total = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::strtoll(line.c_str() + std::strlen("voluntary_ctxt_switches:"), nullptr, 10);
    }
    return error ? -1 : total;
}

struct cpuUseT {
    int64_t ns = 0;
    int64_t sleeps = 0;
};

using cpuReadT = std::map<pid_t, cpuUseT>;

cpuReadT cpuRead(const std::vector<pid_t> &pids)
{
    cpuReadT read;
    for (const pid_t pid : pids) {
        const int64_t ns = cpuNs(pid);
        const int64_t slept = sleeps(pid);
        if (ns >= 0 && slept >= 0)
            read[pid] = {ns, slept};
    }
    return read;
}

// The ICMP counters of the namespace's kernel that count samples.
struct echoCountT {
    bool read = false;
    uint64_t requests = 0;  // InEchos
    uint64_t replies = 0;   // OutEchoReps
};

echoCountT echoCount(const TestNetns &ns)
{
    echoCountT count;
    std::string text;
    if (!ns.Run({"cat", "/proc/net/snmp"}, &text))
        return count;
    // Two "Icmp:" lines: the names, then the values in the same order.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Icmp:", 0) != 0)
            continue;
        std::istringstream words(line.substr(5));
        rows.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    if (rows.size() != 2 || rows[0].size() != rows[1].size())
        return count;
    for (size_t i = 0; i < rows[0].size(); i++) {
        if (rows[0][i] == "InEchos")
            count.requests = std::strtoull(rows[1][i].c_str(), nullptr, 10);
        else if (rows[0][i] == "OutEchoReps")
            count.replies = std::strtoull(rows[1][i].c_str(), nullptr, 10);
    }
    count.read = true;
    return count;
}

// One measured window of one side.
struct windowT {
    bool done = false;
    double seconds = 0;
    uint64_t samples = 0;  // echo requests the host counted
    uint64_t replies = 0;
    int64_t cpuNs = 0;
    int64_t sleeps = 0;    // voluntary context switches of their threads
    size_t processes = 0;  // measured at the start
    size_t gone = 0;       // of them gone by the end (their last part is missing)
    std::map<std::string, int64_t> byName;  // CPU ns by process name
};

double perSampleUs(const windowT &w, int64_t ns)
{
    return w.samples == 0 ? -1 : static_cast<double>(ns) / 1000.0 / static_cast<double>(w.samples);
}

// The CPU of the processes `pids()` names, read at the start and end of a
// window of `seconds`, with the host's echo counts over the same window. A
// process first seen at the end counts from zero: all its CPU fell in the
// window.
template <typename pidsT>
windowT measure(const TestNetns &host, uint32_t seconds, pidsT pids)
{
    windowT w;
    const std::vector<pid_t> before = pids();
    const echoCountT echoesBefore = echoCount(host);
    const auto start = benchClockT::now();
    const cpuReadT cpuBefore = cpuRead(before);
    if (!pause(std::chrono::seconds(seconds)))
        return w;
    const cpuReadT cpuAfter = cpuRead(pids());
    const auto end = benchClockT::now();
    const echoCountT echoesAfter = echoCount(host);
    if (!echoesBefore.read || !echoesAfter.read)
        return w;
    w.seconds = std::chrono::duration<double>(end - start).count();
    w.samples = echoesAfter.requests - echoesBefore.requests;
    w.replies = echoesAfter.replies - echoesBefore.replies;
    w.processes = cpuBefore.size();
    for (const auto &[pid, use] : cpuBefore)
        if (cpuAfter.count(pid) == 0)
            w.gone++;
    for (const auto &[pid, use] : cpuAfter) {
        const auto was = cpuBefore.find(pid);
        const cpuUseT from = was == cpuBefore.end() ? cpuUseT{} : was->second;
        w.cpuNs += use.ns - from.ns;
        w.sleeps += use.sleeps - from.sleeps;
        w.byName[SystemProcessName(pid)] += use.ns - from.ns;
    }
    w.done = true;
    return w;
}

// ---------------------------------------------------------------- the rig

struct rigT {
    frontHostsUnitT unit;
    std::unique_ptr<TestNetns> pinger;  // where the ping processes run
    std::unique_ptr<TestVeth> wire;     // pinger eth0 to the host's eth1
    std::string directory;
    std::vector<std::unique_ptr<TestProcess>> pings;
};

const TestNetns &host(const rigT &rig) { return *rig.unit.hosts[0]; }

std::string console(rigT &rig, const std::string &line)
{
    return SystemCommand(&rig.unit.launcher, line, frontHostsUnitT::COMMAND_LIMIT);
}

// The host's other 99 targets on its eth0, in one ip -batch.
bool targetsAdd(rigT &rig)
{
    const std::string file = rig.directory + "/targets";
    {
        std::ofstream batch(file);
        for (uint32_t n = 1; n < POLLS; n++)
            batch << "address add " << target(n) << "/24 dev eth0\n";
        if (!batch.good())
            return false;
    }
    std::string out;
    if (!host(rig).Run({"ip", "-batch", file}, &out)) {
        std::fprintf(stderr, "ping_bench: the host's addresses: %s\n", out.c_str());
        return false;
    }
    return true;
}

bool unitBuild(rigT &rig)
{
    frontHostsSetupT setup;
    setup.hosts = 1;
    setup.addressed = 1;
    setup.address = firstTarget_f;
    FrontHostsUnitStart(rig.unit, TAG, setup);
    if (!rig.unit.booted)
        return false;
    const std::string why = FrontHostsUnitConfigure(
        rig.unit, {"create vlan=v10 vid=10", "add vlan=10 port=1", "enable ip",
                   "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0"});
    if (!why.empty()) {
        std::fprintf(stderr, "ping_bench: %s\n", why.c_str());
        return false;
    }
    return targetsAdd(rig);
}

// The ping processes' namespace on a veth to the host's eth1.
bool pingerBuild(rigT &rig)
{
    rig.pinger = std::make_unique<TestNetns>(std::string(TAG) + "r");
    if (!rig.pinger->Made() || !FrontHostsQuiet(*rig.pinger))
        return false;
    rig.wire = std::make_unique<TestVeth>(*rig.pinger, "eth0", host(rig), "eth1");
    if (!rig.wire->Made() || !rig.pinger->AddressAdd("eth0", "198.18.2.1/24") ||
        !host(rig).AddressAdd("eth1", "198.18.2.10/24") ||
        !rig.pinger->Run({"ip", "route", "add", "198.18.1.0/24", "via", "198.18.2.10"}))
        return false;
    // The same GSO cap as the unit's side of the host.
    return rig.pinger->Run({"ip", "link", "set", "eth0", "gso_max_size", "1500"}) &&
           host(rig).Run({"ip", "link", "set", "eth1", "gso_max_size", "1500"});
}

// The lines of the poll summary (filtered to clean Up) naming a target.
uint32_t pollsUp(rigT &rig)
{
    const std::string shown = SystemPagedCommand(&rig.unit.launcher, "show ping poll state=up");
    return static_cast<uint32_t>(FrontHostsLinesWith(shown, "198.18.1.").size());
}

bool pollsStart(rigT &rig)
{
    for (uint32_t n = 0; n < POLLS && !stop_f; n++) {
        const std::string poll = std::to_string(n + 1);
        const std::string added = console(rig, "add ping poll=" + poll + " ipaddress=" + target(n) +
                                                   " normalinterval=1 criticalinterval=1");
        const std::string enabled = console(rig, "enable ping poll=" + poll);
        if (added.empty() || enabled.empty() || has(added, "Error") || has(enabled, "Error")) {
            std::fprintf(stderr, "ping_bench: poll %s: %s%s\n", poll.c_str(), added.c_str(), enabled.c_str());
            return false;
        }
    }
    return !stop_f;
}

// ---------------------------------------------------------------- Linux ping

// The ping processes in the pinger's namespace (by its network namespace).
std::vector<pid_t> pingPids(const rigT &rig)
{
    std::vector<pid_t> found;
    struct stat wanted{};
    if (stat(("/run/netns/" + rig.pinger->Name()).c_str(), &wanted) != 0)
        return found;
    DIR *proc = opendir("/proc");
    if (proc == nullptr)
        return found;
    while (dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0)
            continue;
        const std::string dir = std::string("/proc/") + entry->d_name;
        struct stat ns{};
        std::string comm;
        std::getline(std::ifstream(dir + "/comm"), comm);
        if (comm == "ping" && stat((dir + "/ns/net").c_str(), &ns) == 0 && ns.st_ino == wanted.st_ino &&
            ns.st_dev == wanted.st_dev)
            found.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return found;
}

// Starts one ping per target, each sending `count` requests a second apart;
// true once all of them run.
bool pingsStart(rigT &rig, uint32_t count)
{
    for (uint32_t n = 0; n < POLLS; n++)
        rig.pings.push_back(std::make_unique<TestProcess>(
            std::vector<std::string>{PING, "-n", "-q", "-i", "1", "-s", std::to_string(LENGTH), "-c",
                                     std::to_string(count), target(n)},
            rig.pinger.get()));
    const auto deadline = benchClockT::now() + PINGS_FOUND_LIMIT;
    while (pingPids(rig).size() < POLLS) {
        if (stop_f || benchClockT::now() > deadline)
            return false;
        std::this_thread::sleep_for(STOP_STEP);
    }
    return true;
}

// Waits for every ping to end; the requests and replies their summaries give.
std::pair<uint64_t, uint64_t> pingsEnd(rigT &rig)
{
    uint64_t sent = 0;
    uint64_t received = 0;
    for (auto &ping : rig.pings) {
        int status = -1;
        std::string out;
        ping->Wait(PINGS_END_LIMIT, &status, &out);
        unsigned long s = 0;
        unsigned long r = 0;
        if (const size_t at = out.find(" packets transmitted, ");
            at != std::string::npos &&
            std::sscanf(out.c_str() + out.rfind('\n', at) + 1, "%lu packets transmitted, %lu", &s, &r) == 2) {
            sent += s;
            received += r;
        }
    }
    rig.pings.clear();
    return {sent, received};
}

// ---------------------------------------------------------------- report

void windowLine(const char *name, const windowT &w, int64_t ns, int64_t sleeps)
{
    const double us = perSampleUs(w, ns);
    char perSample[24] = "-";
    char sleepsPerSample[24] = "-";
    if (us >= 0) {
        std::snprintf(perSample, sizeof perSample, "%.1f", us);
        std::snprintf(sleepsPerSample, sizeof sleepsPerSample, "%.2f",
                      static_cast<double>(sleeps) / static_cast<double>(w.samples));
    }
    std::printf("  %-18s %8.1f %9llu %9llu %10.1f %12s %9lld %14s %9zu\n", name, w.seconds,
                static_cast<unsigned long long>(w.samples), static_cast<unsigned long long>(w.replies),
                static_cast<double>(ns) / 1e6, perSample, static_cast<long long>(sleeps), sleepsPerSample,
                w.processes);
}

void report(const optionsT &options, const windowT &idle, const windowT &polls, const windowT &pings,
            std::pair<uint64_t, uint64_t> pingTotals)
{
    std::printf("ping_bench: %u destinations, one %u-byte echo request each a second, %u s windows after %u s\n",
                POLLS, LENGTH, options.seconds, options.warmup);
    std::printf("  %-18s %8s %9s %9s %10s %12s %9s %14s %9s\n", "side", "seconds", "samples", "replies", "CPU ms",
                "us/sample", "sleeps", "sleeps/sample", "processes");
    // The unit's idle CPU and sleeps scaled to the poll window's length.
    const double scale = idle.done && idle.seconds > 0 ? polls.seconds / idle.seconds : 0;
    const auto idleNs = static_cast<int64_t>(static_cast<double>(idle.cpuNs) * scale);
    const auto idleSleeps = static_cast<int64_t>(static_cast<double>(idle.sleeps) * scale);
    if (idle.done)
        windowLine("unit, no poll", idle, idle.cpuNs, idle.sleeps);
    if (polls.done) {
        windowLine("unit, 100 polls", polls, polls.cpuNs, polls.sleeps);
        windowLine("  less idle", polls, polls.cpuNs - idleNs, polls.sleeps - idleSleeps);
    }
    if (pings.done)
        windowLine("Linux ping", pings, pings.cpuNs, pings.sleeps);
    if (polls.done && pings.done && perSampleUs(pings, pings.cpuNs) > 0) {
        const double ping = perSampleUs(pings, pings.cpuNs);
        std::printf("  unit / ping per sample: %.2f, less the unit's idle: %.2f\n",
                    perSampleUs(polls, polls.cpuNs) / ping, perSampleUs(polls, polls.cpuNs - idleNs) / ping);
    }
    for (const auto *w : {&idle, &polls}) {
        if (!w->done)
            continue;
        std::printf("  the unit's processes, %s (CPU ms):", w == &idle ? "no poll" : "100 polls");
        for (const auto &[name, ns] : w->byName)
            std::printf(" %s %.1f", name.c_str(), static_cast<double>(ns) / 1e6);
        std::printf("%s\n", w->gone != 0 ? " (some ended in the window)" : "");
    }
    if (pings.done)
        std::printf("  the ping processes' summaries: %llu requests, %llu replies\n",
                    static_cast<unsigned long long>(pingTotals.first),
                    static_cast<unsigned long long>(pingTotals.second));
    std::fflush(stdout);
}

// ---------------------------------------------------------------- the run

bool run(rigT &rig, const optionsT &options, windowT *idle, windowT *polls, windowT *pings,
         std::pair<uint64_t, uint64_t> *pingTotals)
{
    const auto unitPids = [&rig] { return SystemUnitProcesses(rig.unit.unitId); };
    if (!pause(std::chrono::seconds(options.warmup)))
        return false;
    *idle = measure(host(rig), options.seconds, unitPids);
    if (!idle->done || !pollsStart(rig) || !pause(std::chrono::seconds(options.warmup)))
        return false;
    const uint32_t upBefore = pollsUp(rig);
    *polls = measure(host(rig), options.seconds, unitPids);
    const uint32_t upAfter = pollsUp(rig);
    if (upBefore != POLLS || upAfter != POLLS)
        std::fprintf(stderr, "ping_bench: polls cleanly up: %u before the window, %u after\n%s\n", upBefore,
                     upAfter, SystemPagedCommand(&rig.unit.launcher, "show ping poll").c_str());
    // The polls stop (kept), so that the host counts only ping's requests.
    console(rig, "purge ping totally");
    if (!polls->done || !pause(2s))
        return false;
    if (!pingsStart(rig, options.warmup + options.seconds + 3)) {
        std::fprintf(stderr, "ping_bench: %zu of %u ping processes found\n", pingPids(rig).size(), POLLS);
        return false;
    }
    if (!pause(std::chrono::seconds(options.warmup)))
        return false;
    *pings = measure(host(rig), options.seconds, [&rig] { return pingPids(rig); });
    *pingTotals = pingsEnd(rig);
    return pings->done;
}

bool optionsRead(int argc, char **argv, optionsT *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const uint32_t value = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        if (std::strcmp(argv[i], "--seconds") == 0 && value >= SECONDS_MIN && value <= SECONDS_MAX)
            options->seconds = value;
        else if (std::strcmp(argv[i], "--warmup") == 0 && value >= 1 && value <= WARMUP_MAX)
            options->warmup = value;
        else
            return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    if (!optionsRead(argc, argv, &options)) {
        std::fprintf(stderr, "usage: ping_bench [--seconds 5..300] [--warmup 1..60]\n");
        return 2;
    }
    struct sigaction action{};
    action.sa_handler = onStop_f;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    if (!std::filesystem::exists(PING)) {
        std::fprintf(stderr, "ping_bench: %s is needed (iputils-ping)\n", PING);
        return 1;
    }
    auto rig = std::make_unique<rigT>();
    rig->directory = FrontHostsTempDir("ping-bench-");
    bool done = false;
    if (!rig->directory.empty()) {
        windowT idle;
        windowT polls;
        windowT pings;
        std::pair<uint64_t, uint64_t> pingTotals;
        if (!unitBuild(*rig) || !pingerBuild(*rig)) {
            std::fprintf(stderr, "ping_bench: the rig could not be built%s%s\n",
                         rig->unit.missing.empty() ? "" : ": ", rig->unit.missing.c_str());
        } else {
            done = run(*rig, options, &idle, &polls, &pings, &pingTotals);
        }
        if (idle.done)
            report(options, idle, polls, pings, pingTotals);
    }
    rig->pings.clear();
    rig->wire.reset();
    rig->pinger.reset();
    FrontHostsUnitEnd(rig->unit);
    if (!rig->directory.empty())
        std::filesystem::remove_all(rig->directory);
    return done ? 0 : 1;
}
