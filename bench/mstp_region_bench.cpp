// Two booted units in one MSTP region cabled twice (A1-B1, A2-B2), VLAN 10
// in MSTI 1 (rooted at A, blocking B2) and VLAN 20 in MSTI 2, hello 1,
// forward delay 4, max age 6, as the region's peers test sets them up;
// against two Open vSwitch bridges running RSTP in two namespaces cabled
// the same way (forward delay 4, max age 6, A the root). A host behind each
// end (VLAN 10 on the units) runs a counted ping to the other every 2 ms;
// a second in, the cable the traffic uses is cut at both ends, and the
// lost replies give the outage (lost x 2 ms; none lost reads 0). The cable comes back and the
// tree settles before the next cut. Medians of RUNS cuts each and the
// ratio. Every namespace is "mb..." and goes at the end.
#include "mstp_region_bench.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench_median.h"
#include "stp_peers.h"
#include "stp_rstp_ovs.h"

namespace {

using namespace std::chrono_literals;

constexpr char TAG[] = "mbu";
constexpr char OVS_TAG[] = "mbo";
constexpr uint32_t A = 0;
constexpr uint32_t B = 1;
constexpr uint32_t RUNS = 5;
constexpr uint32_t PINGS = 5000;  // 10 s at 0.002 s
constexpr auto SETTLE_LIMIT = 40s;
constexpr char HOST_A[] = "198.18.10.1";
constexpr char HOST_B[] = "198.18.10.2";

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// One cut: a counted ping from `host` to B's host, the cut a second in; the
// outage in seconds, negative when the run failed.
template <typename Cut> double Outage(const TestNetns &host, Cut cut)
{
    auto ping = std::make_unique<TestProcess>(
        std::vector<std::string>{"ping", "-n", "-i", "0.002", "-W", "1", "-c", std::to_string(PINGS), HOST_B}, &host);
    std::this_thread::sleep_for(1s);
    if (!cut())
        return -1;
    int status = -1;
    std::string out;
    ping->Wait(std::chrono::seconds(PINGS / 500 + 10), &status, &out);
    std::smatch match;
    if (!std::regex_search(out, match, std::regex("([0-9]+) received")))
        return -1;
    return static_cast<double>(PINGS - std::stoul(match[1].str())) / 500.0;
}

bool PingOnce(const TestNetns &host)
{
    return host.Run({"ping", "-c", "1", "-W", "1", HOST_B}, nullptr, 5s);
}

// ---------------------------------------------------------------- the region

struct regionT {
    frontHostsUnitsT set;
    bool built = false;
};

std::string Console(regionT &r, uint32_t unit, const std::string &command)
{
    return SystemCommand(&r.set.units[unit]->launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

const TestNetns &RegionHost(const regionT &r, uint32_t unit)
{
    return *FrontHostsPeerGet(*r.set.units[unit], "v10");
}

// Cable k (0: A1-B1, 1: A2-B2) down or up at both ends.
bool RegionCable(const regionT &r, uint32_t k, bool up)
{
    const std::string name = std::string(TAG) + "c" + std::to_string(k);
    const char *state = up ? "up" : "down";
    return r.set.units[A]->unitNs->Run({"ip", "link", "set", name + "a", state}) &&
           r.set.units[B]->unitNs->Run({"ip", "link", "set", name + "b", state});
}

// The kit's state of B's front port in the spanning-tree group of VLAN 10.
std::string KitState(const regionT &r, uint32_t port)
{
    const frontHostsUnitT &u = *r.set.units[B];
    const std::string vlans = Boardctl({"--board", u.board, "switch", "vlans"}).reply;
    std::smatch match;
    if (!std::regex_search(vlans, match, std::regex("\\{\"vid\":10,[^}]*\"stg\":([0-9]+)\\}")))
        return "";
    const std::string stp = Boardctl({"--board", u.board, "switch", "stp"}).reply;
    const size_t at = stp.find("{\"group\":" + match[1].str() + ",");
    if (at == std::string::npos)
        return "";
    const std::string group = stp.substr(at, stp.find("]}", at) - at);
    const std::regex pattern("\"port\":\"" + FrontHostsPort(port - 1) + "\",\"state\":\"([a-z]+)\"");
    return std::regex_search(group, match, pattern) ? match[1].str() : "";
}

// MSTI 1 forwards VLAN 10 over the first cable, B2 blocked, and the ping crosses.
bool RegionSettled(const regionT &r)
{
    return StpWaitFor(
        [&]() {
            return KitState(r, 1) == "forwarding" && KitState(r, 2) != "forwarding" && PingOnce(RegionHost(r, A));
        },
        SETTLE_LIMIT);
}

bool RegionStart(regionT &r)
{
    std::vector<frontHostsSetupT> setups(2);
    for (frontHostsSetupT &setup : setups)
        setup.peerPorts = {{2, "v10", "eth0"}};
    FrontHostsUnitsStart(r.set, TAG, setups, {{A, 0, B, 0}, {A, 1, B, 1, true}});
    if (!r.set.booted)
        return false;
    for (uint32_t unit = A; unit <= B; unit++) {
        const TestNetns &host = RegionHost(r, unit);
        if (!host.AddressAdd("eth0", std::string(unit == A ? HOST_A : HOST_B) + "/24") ||
            !host.Run({"ip", "link", "set", "eth0", "up"}))
            return false;
    }
    const std::vector<std::string> common = {
        "create vlan=v10 vid=10", "create vlan=v20 vid=20", "add vlan=10 port=1-2 frame=tagged",
        "add vlan=20 port=1-2 frame=tagged", "add vlan=10 port=3",
        "set mstp configname=region1 revisionlevel=1", "set mstp hellotime=1 forwarddelay=4 maxage=6",
        "create mstp msti=1", "create mstp msti=2", "add mstp msti=1 vlan=10", "add mstp msti=2 vlan=20"};
    std::vector<std::pair<uint32_t, std::string>> commands;
    for (uint32_t unit = A; unit <= B; unit++)
        for (const std::string &command : common)
            commands.emplace_back(unit, command);
    commands.insert(commands.end(), {{A, "set mstp cist priority=4096"},
                                     {A, "set mstp msti=1 priority=4096"},
                                     {B, "set mstp msti=2 priority=4096"},
                                     {B, "set mstp msti=2 port=2 priority=64"},
                                     {A, "enable mstp"},
                                     {B, "enable mstp"}});
    for (const auto &[unit, command] : commands) {
        const std::string out = Console(r, unit, command);
        if (!FrontHostsHas(out, "Operation successful")) {
            std::fprintf(stderr, "mstp_bench: unit %u refused \"%s\":\n%s\n", unit, command.c_str(), out.c_str());
            return false;
        }
    }
    if (!StpWaitFor([&]() { return KitState(r, 1) == "forwarding"; }, SETTLE_LIMIT) || !RegionCable(r, 1, true))
        return false;
    r.built = RegionSettled(r);
    return r.built;
}

std::vector<double> RegionRuns(const regionT &r)
{
    std::vector<double> runs;
    for (uint32_t run = 0; run < RUNS; ++run) {
        const double outage = Outage(RegionHost(r, A), [&]() { return RegionCable(r, 0, false); });
        if (outage < 0 || !RegionCable(r, 0, true) || !RegionSettled(r)) {
            std::fprintf(stderr, "mstp_bench: the region failed cut %u (outage %.1f s)\n", run + 1, outage);
            break;
        }
        runs.push_back(outage);
    }
    return runs;
}

// ---------------------------------------------------------------- the OVS pair

// Bridges A and B in namespaces "mboa" and "mbob", cabled a1-b1 and a2-b2,
// a host behind each ("mboha", "mbohb").
struct ovsPairT {
    std::vector<std::unique_ptr<TestNetns>> ns;  // A, B, A's host, B's host
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::vector<std::unique_ptr<TestOvs>> daemons;
    std::string cut;  // B's root port, the cable cut (b1 or b2)
    bool built = false;
};

const char *const OVS_MACS[] = {"02:00:5e:00:4e:01", "02:00:5e:00:4e:02"};
const uint32_t OVS_PRIORITIES[] = {4096, 32768};

bool Wire(ovsPairT &p, const TestNetns &one, const std::string &oneName, const TestNetns &other,
          const std::string &otherName)
{
    p.wires.push_back(std::make_unique<TestVeth>(one, oneName, other, otherName));
    return p.wires.back()->Made();
}

// B's root port (b1 or b2, or the one wanted) once it forwards and the
// ping crosses; "" when that does not happen in time.
std::string OvsRootPort(const ovsPairT &p, const std::string &wanted = "")
{
    std::string root;
    StpWaitFor(
        [&]() {
            for (const char *port : {"b1", "b2"})
                if ((wanted.empty() || wanted == port) && StpRstpOvsPortStatus(*p.daemons[1], port, "rstp_port_role") == "Root" &&
                    StpRstpOvsPortStatus(*p.daemons[1], port, "rstp_port_state") == "Forwarding" &&
                    PingOnce(*p.ns[2])) {
                    root = port;
                    return true;
                }
            return false;
        },
        SETTLE_LIMIT);
    return root;
}

bool OvsStart(ovsPairT &p)
{
    for (const char *name : {"a", "b", "ha", "hb"}) {
        p.ns.push_back(std::make_unique<TestNetns>(std::string(OVS_TAG) + name));
        if (!p.ns.back()->Made() || !FrontHostsQuiet(*p.ns.back()))
            return false;
    }
    if (!Wire(p, *p.ns[0], "a1", *p.ns[1], "b1") || !Wire(p, *p.ns[0], "a2", *p.ns[1], "b2"))
        return false;
    for (uint32_t k = 0; k < 2; ++k) {
        const std::string n(1, static_cast<char>('a' + k));
        if (!Wire(p, *p.ns[k], "h" + n, *p.ns[2 + k], "eth0") ||
            !p.ns[2 + k]->AddressAdd("eth0", std::string(k == 0 ? HOST_A : HOST_B) + "/24") ||
            !p.ns[2 + k]->Run({"ip", "link", "set", "eth0", "up"}))
            return false;
    }
    for (uint32_t k = 0; k < 2; ++k) {
        const std::string n(1, static_cast<char>('a' + k));
        p.daemons.push_back(std::make_unique<TestOvs>(
            *p.ns[k], "/tmp/mstp_bench." + std::to_string(getpid()) + "." + OVS_TAG + n));
        TestOvs &daemon = *p.daemons.back();
        if (!daemon.Made() ||
            !StpRstpOvsBridgeAdd(daemon, "ovs" + n, OVS_PRIORITIES[k], OVS_MACS[k], {n + "1", n + "2", "h" + n}) ||
            !StpRstpOvsPortSet(daemon, "h" + n, "rstp-port-admin-edge=true"))
            return false;
    }
    p.cut = OvsRootPort(p);
    p.built = !p.cut.empty();
    return p.built;
}

// The cable of B's root port down or up at both ends.
bool OvsCable(const ovsPairT &p, bool up)
{
    const char *state = up ? "up" : "down";
    const std::string a = "a" + p.cut.substr(1);
    return p.ns[0]->Run({"ip", "link", "set", a, state}) && p.ns[1]->Run({"ip", "link", "set", p.cut, state});
}

std::vector<double> OvsRuns(const ovsPairT &p)
{
    std::vector<double> runs;
    for (uint32_t run = 0; run < RUNS; ++run) {
        const double outage = Outage(*p.ns[2], [&]() { return OvsCable(p, false); });
        const bool restored = outage >= 0 && OvsCable(p, true);
        const std::string root = restored ? OvsRootPort(p, p.cut) : "";
        if (root != p.cut) {
            std::fprintf(stderr, "mstp_bench: the OVS pair failed cut %u (outage %.1f s, root port \"%s\" for %s)\n%s",
                         run + 1, outage, root.c_str(), p.cut.c_str(), StpRstpOvsShow(*p.daemons[1], "ovsb").c_str());
            break;
        }
        runs.push_back(outage);
    }
    return runs;
}

std::string Listed(const std::vector<double> &values)
{
    std::string listed;
    for (const double value : values) {
        char one[16];
        std::snprintf(one, sizeof one, "%s%.3f", listed.empty() ? "" : " ", value);
        listed += one;
    }
    return listed;
}

}  // namespace

int MstpRegionBench()
{
    if (getuid() != 0) {
        std::printf("mstp_bench: the region's failover needs root; skipped\n");
        return 0;
    }
    if (const std::string missing = StpRstpOvsMissing(); !missing.empty()) {
        std::printf("mstp_bench: the region's failover needs Open vSwitch (%s); skipped\n", missing.c_str());
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<double> units;
    {
        regionT region;
        if (RegionStart(region))
            units = RegionRuns(region);
        else
            std::fprintf(stderr, "mstp_bench: the region did not start: %s\n", region.set.missing.c_str());
        FrontHostsUnitsEnd(region.set);
    }
    std::vector<double> bridges;
    {
        ovsPairT pair;
        if (OvsStart(pair))
            bridges = OvsRuns(pair);
        else
            std::fprintf(stderr, "mstp_bench: the OVS pair did not start\n");
    }
    const double unit = BenchMedian(units, -1);
    const double ovs = BenchMedian(bridges, -1);
    std::printf("mstp_bench: cut of the cable VLAN 10 uses to a restored ping, median of %u cuts (s, a ping every 2 ms)\n", RUNS);
    std::printf("  %-34s %10s %12s %8s\n", "figure", "MSTP units", "OVS RSTP", "ratio");
    std::printf("  %-34s %10.3f %12.3f %8.3f\n", "two bridges cabled twice", unit, ovs, ovs > 0 ? unit / ovs : 0);
    std::printf("    cuts, units / OVS (s): %s / %s\n", Listed(units).c_str(), Listed(bridges).c_str());
    std::printf("    the whole run took %.0f s\n", Seconds(std::chrono::steady_clock::now() - start));
    std::fflush(stdout);
    return units.size() == RUNS && bridges.size() == RUNS ? 0 : 1;
}
