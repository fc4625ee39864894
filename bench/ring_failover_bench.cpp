// Failover of the ring of three booted units under ring protection (A the
// master, hello 100 ms, failover 500 ms; zolt_ring.h) against the same ring
// of three Linux bridges running the kernel's 802.1D (shortest timers:
// forward delay 2, hello 1, max age 6) and of three Open vSwitch bridges
// running RSTP (forward delay 4, max age 6), A the root of both. Each run
// pings from the host behind B to the host behind A every 0.1 s (a counted
// ping), cuts the A1-B2 link (both ends lose their carrier) a second in,
// and counts the lost replies: the outage is lost x 0.1 s. Then the link
// comes back and the ring settles. The median of RUNS runs for each ring,
// and the unit ring's as a ratio to each of the others. One run, reported,
// never checked. Every namespace is "zf..." and goes at the end, also on a
// failure or Ctrl-C.
//
//   ring_failover_bench
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "stp_rstp_ovs.h"
#include "zolt_ring.h"

namespace {

using namespace std::chrono_literals;
using namespace zoltRing;

constexpr uint32_t RUNS = 5;
constexpr uint32_t PINGS = 150;  // 15 s at 0.1 s
constexpr auto SETTLE_LIMIT = 40s;

std::atomic<bool> stop_f{false};

void onStop_f(int) { stop_f = true; }

// Three bridges A, B, C of one kind, cabled as the units are (A1-B2 is
// "a1"-"b2", B1-C2 "b1"-"c2", C1-A2 "c1"-"a2"), a host behind each.
struct bridgeRingT {
    bool ovs = false;
    std::vector<std::unique_ptr<TestNetns>> ns;  // A, B, C, then the hosts
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::vector<std::unique_ptr<TestOvs>> daemons;
    bool built = false;
};

const char *const BRIDGE_MACS[] = {"02:00:5e:00:1a:01", "02:00:5e:00:1b:01", "02:00:5e:00:1c:01"};
const char *const BRIDGE_PRIORITIES[] = {"4096", "8192", "32768"};

bool Quiet(const TestNetns &ns, const std::string &interface)
{
    return ns.Run({"sysctl", "-qw", "net.ipv6.conf." + interface + ".disable_ipv6=1"}) &&
           ns.Run({"ip", "link", "set", interface, "gso_max_size", "1500"});
}

bool Wire(bridgeRingT &r, const TestNetns &one, const std::string &oneName, const TestNetns &other,
          const std::string &otherName)
{
    r.wires.push_back(std::make_unique<TestVeth>(one, oneName, other, otherName));
    return r.wires.back()->Made() && Quiet(one, oneName) && Quiet(other, otherName);
}

bool BridgeMake(bridgeRingT &r, uint32_t k, const std::string &tag)
{
    const TestNetns &ns = *r.ns[k];
    const std::string n(1, static_cast<char>('a' + k));
    const std::vector<std::string> ports = {n + "1", n + "2", "h" + n};
    if (!r.ovs) {
        if (!ns.Run({"ip", "link", "add", "br0", "address", BRIDGE_MACS[k], "type", "bridge", "stp_state", "1",
                     "priority", BRIDGE_PRIORITIES[k], "forward_delay", "200", "hello_time", "100", "max_age",
                     "600"}))
            return false;
        for (const std::string &port : ports)
            if (!ns.Run({"ip", "link", "set", port, "master", "br0"}))
                return false;
        return ns.Run({"ip", "link", "set", "br0", "up"});
    }
    r.daemons.push_back(
        std::make_unique<TestOvs>(ns, "/tmp/ring_failover_bench." + std::to_string(getpid()) + "." + tag + n));
    TestOvs &daemon = *r.daemons.back();
    return daemon.Made() &&
           StpRstpOvsBridgeAdd(daemon, "ovs" + n, static_cast<uint32_t>(std::stoul(BRIDGE_PRIORITIES[k])),
                               BRIDGE_MACS[k], ports) &&
           StpRstpOvsPortSet(daemon, "h" + n, "rstp-port-admin-edge=true");
}

void BridgeRingBuild(bridgeRingT &r, const std::string &tag, bool ovs)
{
    r.ovs = ovs;
    for (const char *name : {"a", "b", "c", "ha", "hb", "hc"}) {
        r.ns.push_back(std::make_unique<TestNetns>(tag + name));
        if (!r.ns.back()->Made() || !FrontHostsQuiet(*r.ns.back()))
            return;
    }
    const TestNetns &a = *r.ns[0];
    const TestNetns &b = *r.ns[1];
    const TestNetns &c = *r.ns[2];
    if (!Wire(r, a, "a1", b, "b2") || !Wire(r, b, "b1", c, "c2") || !Wire(r, c, "c1", a, "a2"))
        return;
    for (uint32_t k = 0; k < 3; ++k) {
        const std::string n(1, static_cast<char>('a' + k));
        if (!Wire(r, *r.ns[k], "h" + n, *r.ns[3 + k], "eth0") ||
            !r.ns[3 + k]->AddressAdd("eth0", HostAddress(k) + "/24"))
            return;
    }
    for (uint32_t k = 0; k < 3; ++k)
        if (!BridgeMake(r, k, tag))
            return;
    r.built = true;
}

// B's root port (to A) forwards again and B's host reaches A's.
bool BridgeRingSettled(const bridgeRingT &r)
{
    return WaitFor(
        [&]() {
            std::string state;
            if (r.ovs)
                state = StpRstpOvsPortStatus(*r.daemons[1], "b2", "rstp_port_state");
            else
                r.ns[1]->Run({"bridge", "link", "show", "dev", "b2"}, &state);
            const bool forwarding = r.ovs ? state == "Forwarding" : FrontHostsHas(state, "state forwarding");
            return forwarding && r.ns[4]->Run({"ping", "-c", "1", "-W", "1", HostAddress(A)}, nullptr, 5s);
        },
        SETTLE_LIMIT);
}

// The unit ring, its domain made and complete.
bool UnitRingStart(ringT &r)
{
    RingBuild(r);
    if (!r.built)
        return false;
    for (uint32_t unit = A; unit <= C; ++unit)
        for (const std::string &command : VLAN_SETUP)
            if (!Ok(unit, command))
                return false;
    if (!Ok(A, "create zolt=r1 mode=master controlvlan=ctl primaryport=1 hellotime=100ms failovertime=500ms"))
        return false;
    for (uint32_t unit : {B, C})
        if (!Ok(unit, "create zolt=r1 mode=transit controlvlan=ctl"))
            return false;
    for (uint32_t unit = A; unit <= C; ++unit)
        if (!Ok(unit, "add zolt=r1 datavlan=10"))
            return false;
    if (!Ok(B, "enable zolt=r1") || !Ok(C, "enable zolt=r1") || !Relay(true) || !Ok(A, "enable zolt=r1"))
        return false;
    return StateBecomes(A, "Complete", SETTLE_LIMIT);
}

bool UnitRingSettled()
{
    return StateBecomes(A, "Complete", SETTLE_LIMIT) && StateBecomes(B, "Links-Up", SETTLE_LIMIT) &&
           WaitFor([]() { return Ping(B, A, 1); }, SETTLE_LIMIT);
}

bool BridgeLink(const bridgeRingT &r, bool up)
{
    return r.ns[0]->Run({"ip", "link", "set", "a1", up ? "up" : "down"});
}

// One run: the lost replies of a counted ping from B's host to A's over a
// cut of A1-B2 a second in, in seconds; negative when the run failed.
template <typename Cut> double Outage(const TestNetns &hostB, Cut cut)
{
    auto ping = std::make_unique<TestProcess>(
        std::vector<std::string>{"ping", "-n", "-i", "0.1", "-W", "1", "-c", std::to_string(PINGS), HostAddress(A)},
        &hostB);
    std::this_thread::sleep_for(1s);
    if (!cut())
        return -1;
    int status = -1;
    std::string out;
    ping->Wait(std::chrono::seconds(PINGS / 10 + 10), &status, &out);
    std::smatch match;
    if (!std::regex_search(out, match, std::regex("([0-9]+) received")))
        return -1;
    return static_cast<double>(PINGS - std::stoul(match[1].str())) / 10.0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Listed(const std::vector<double> &values)
{
    std::string listed;
    for (const double value : values) {
        char one[16];
        std::snprintf(one, sizeof one, "%s%.1f", listed.empty() ? "" : " ", value);
        listed += one;
    }
    return listed;
}

std::vector<double> UnitRuns()
{
    std::vector<double> runs;
    for (uint32_t run = 0; run < RUNS && !stop_f; ++run) {
        const double outage = Outage(*ring_g->hosts[B], []() { return CableAB(false); });
        if (outage < 0 || !CableAB(true) || !UnitRingSettled()) {
            std::fprintf(stderr, "ring_failover_bench: the unit ring failed run %u\n", run + 1);
            break;
        }
        runs.push_back(outage);
    }
    return runs;
}

std::vector<double> BridgeRuns(const bridgeRingT &r)
{
    std::vector<double> runs;
    for (uint32_t run = 0; run < RUNS && !stop_f; ++run) {
        const double outage = Outage(*r.ns[4], [&]() { return BridgeLink(r, false); });
        if (outage < 0 || !BridgeLink(r, true) || !BridgeRingSettled(r)) {
            std::fprintf(stderr, "ring_failover_bench: the %s ring failed run %u\n", r.ovs ? "OVS" : "Linux", run + 1);
            break;
        }
        runs.push_back(outage);
    }
    return runs;
}

void Row(const char *name, const std::vector<double> &units, const std::vector<double> &other)
{
    const double unit = Median(units);
    const double them = Median(other);
    std::printf("  %-34s %10.2f %12.2f %8.3f\n", name, unit, them, them > 0 ? unit / them : 0);
    std::printf("    runs, units / other (s): %s / %s\n", Listed(units).c_str(), Listed(other).c_str());
}

}  // namespace

int main()
{
    struct sigaction action{};
    action.sa_handler = onStop_f;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);

    std::vector<double> units;
    {
        ringT ring;
        ring.tag = "zfu";
        ring_g = &ring;
        if (UnitRingStart(ring) && UnitRingSettled())
            units = UnitRuns();
        else
            std::fprintf(stderr, "ring_failover_bench: the unit ring did not start: %s\n", ring.set.missing.c_str());
        OpenRing();
        FrontHostsUnitsEnd(ring.set);
        ring_g = nullptr;
    }
    std::vector<double> bridges;
    if (!stop_f) {
        bridgeRingT ring;
        BridgeRingBuild(ring, "zfl", false);
        if (ring.built && BridgeRingSettled(ring))
            bridges = BridgeRuns(ring);
        else
            std::fprintf(stderr, "ring_failover_bench: the Linux bridge ring did not start\n");
    }
    std::vector<double> ovs;
    if (!stop_f && StpRstpOvsMissing().empty()) {
        bridgeRingT ring;
        BridgeRingBuild(ring, "zfo", true);
        if (ring.built && BridgeRingSettled(ring))
            ovs = BridgeRuns(ring);
        else
            std::fprintf(stderr, "ring_failover_bench: the OVS ring did not start\n");
    } else if (!StpRstpOvsMissing().empty()) {
        std::fprintf(stderr, "ring_failover_bench: no OVS case: %s\n", StpRstpOvsMissing().c_str());
    }

    std::printf("ring_failover_bench: outage of a counted ping over a cut of A1-B2, median of %u runs (s)\n", RUNS);
    std::printf("  %-34s %10s %12s %8s\n", "figure", "unit ring", "other ring", "ratio");
    Row("against Linux 802.1D bridges", units, bridges);
    Row("against Open vSwitch RSTP", units, ovs);
    return units.empty() ? 1 : 0;
}
