// Link aggregation of a booted board-255 unit against an Open vSwitch bond
// in the same role (as root): the peer is one OVS daemon (userspace
// datapath) in namespace "o" with two bridges, each with a bond lacp=active,
// balance-slb, fast LACPDUs: one bond on the unit's ports 5 and 6, the other
// on the two links of a second OVS daemon (namespace "a") that takes the
// unit's place with the same bond. Each run times, on the peer's side, from
// the start of LACP (ENABLE LACP; the bond's lacp=off to lacp=active) until
// both members are collecting and distributing; then a counted UDP stream
// (5,000 frames/s for 3 s, from the host on unit port 1 or from the second
// OVS's bridge port, to the peer bridge's own port) loses the member that
// carries it (its link goes down on the peer's side) after 1 s, and the
// frames lost and the longest gap are counted. Medians of RUNS runs per
// side, the sides' order alternating; unit ÷ OVS. One run, reported, never
// checked. The namespaces (all named "lb...") go at the end, also on a
// failure or Ctrl-C.
//
//   lacp_bench
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_median.h"
#include "front_hosts_unit.h"
#include "test_ovs.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t RUNS = 5;
constexpr char TAG[] = "lb";
constexpr uint32_t RATE = 5000;  // frames a second
constexpr uint32_t FRAMES = 3 * RATE;
constexpr auto CUT_AFTER = 1s;
constexpr uint16_t UDP_PORT = 9000;
constexpr auto FORM_LIMIT = 30s;
constexpr auto POLL = 20ms;

std::atomic<bool> stop_f{false};

void onStop_f(int) { stop_f = true; }

struct rigT {
    frontHostsUnitT unit;             // h1 on port 1; ports 5 and 6 to the peer's u5 and u6
    std::unique_ptr<TestOvs> peer;    // in "o": bridges pu (bond bu: u5, u6) and pr (bond br: r5, r6)
    std::unique_ptr<TestNetns> refNs;  // "a": the OVS in the unit's place
    std::vector<std::unique_ptr<TestVeth>> refWires;  // a5-r5, a6-r6
    std::unique_ptr<TestOvs> ref;     // bridge ar (bond ba: a5, a6)
};

// One side of the comparison.
struct sideT {
    const char *name;
    std::function<bool()> start;  // LACP on
    std::function<bool()> stop;   // LACP off
    const TestNetns *sender;
    std::string destination;   // the peer bridge's own address
    std::string peerBond;
    std::string members[2];    // the peer's interfaces of the bond
};

struct runT {
    double formation;  // s
    uint32_t lost;
    double gap;  // ms, the longest run of frames lost
};

std::string Console(rigT &rig, const std::string &command)
{
    return SystemCommand(&rig.unit.launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

const TestNetns &PeerNs(rigT &rig)
{
    return *FrontHostsPeerGet(rig.unit, "o");
}

// Members of the peer's bond whose partner collects and distributes.
uint32_t Collecting(rigT &rig, const sideT &side)
{
    std::string shown;
    rig.peer->Appctl({"lacp/show", side.peerBond}, &shown);
    uint32_t count = 0;
    for (const std::string &line : FrontHostsLinesWith(shown, "partner state:"))
        count += FrontHostsHas(line, "collecting distributing") ? 1 : 0;
    return count;
}

template <typename Check>
bool WaitFor(Check done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end && !stop_f) {
        if (done())
            return true;
        std::this_thread::sleep_for(POLL);
    }
    return done();
}

uint64_t RxPackets(rigT &rig, const std::string &interface)
{
    std::string out;
    PeerNs(rig).Run({"cat", "/sys/class/net/" + interface + "/statistics/rx_packets"}, &out);
    return out.empty() ? 0 : std::stoull(out);
}

// Receives the numbered datagrams in `ns` until `done` is set and a quiet
// 200 ms has passed.
void Receive(const TestNetns &ns, const std::string &address, std::atomic<bool> &listening,
             std::atomic<bool> &done, std::vector<uint8_t> &seen)
{
    TestNetnsEnter enter(ns);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (!enter.Entered() || fd < 0) {
        listening = true;
        return;
    }
    const timeval wait{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const int buffer = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(UDP_PORT);
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    const bool bound = bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0;
    listening = true;
    while (bound) {
        uint32_t number = 0;
        const ssize_t got = recv(fd, &number, sizeof number, 0);
        if (got == sizeof number && number < seen.size())
            seen[number] = 1;
        else if (got < 0 && done)
            break;
    }
    close(fd);
}

// Sends FRAMES numbered datagrams from `ns` at RATE a second.
void Send(const TestNetns &ns, const std::string &destination)
{
    TestNetnsEnter enter(ns);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (!enter.Entered() || fd < 0)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(UDP_PORT);
    inet_pton(AF_INET, destination.c_str(), &to.sin_addr);
    const auto begin = std::chrono::steady_clock::now();
    for (uint32_t number = 0; number < FRAMES && !stop_f; ++number) {
        std::this_thread::sleep_until(begin + std::chrono::microseconds(1000000ull * number / RATE));
        sendto(fd, &number, sizeof number, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    }
    close(fd);
}

// One run of a side: formation, then the stream through a member's loss
// and the member's return. False when a step did not complete.
bool RunSide(rigT &rig, const sideT &side, runT *run)
{
    const auto failed = [&](const char *step) {
        std::fprintf(stderr, "lacp_bench: %s: %s\n", side.name, step);
        return false;
    };
    if (!side.stop() || !WaitFor([&]() { return Collecting(rig, side) == 0; }, FORM_LIMIT))
        return failed("LACP did not stop");
    const auto began = std::chrono::steady_clock::now();
    if (!side.start() || !WaitFor([&]() { return Collecting(rig, side) == 2; }, FORM_LIMIT))
        return failed("the members did not collect");
    run->formation = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!WaitFor([&]() { return side.sender->Run({"ping", "-c", "1", "-W", "1", side.destination}); }, 10s))
        return failed("no ping through the bond");

    std::vector<uint8_t> seen(FRAMES, 0);
    std::atomic<bool> listening{false};
    std::atomic<bool> done{false};
    std::thread receiver(Receive, std::cref(PeerNs(rig)), side.destination, std::ref(listening), std::ref(done),
                         std::ref(seen));
    while (!listening)
        std::this_thread::sleep_for(1ms);
    const uint64_t before[2] = {RxPackets(rig, side.members[0]), RxPackets(rig, side.members[1])};
    std::thread sender(Send, std::cref(*side.sender), side.destination);
    std::this_thread::sleep_for(CUT_AFTER);
    const uint64_t during[2] = {RxPackets(rig, side.members[0]), RxPackets(rig, side.members[1])};
    const std::string &carrier = during[0] - before[0] >= during[1] - before[1] ? side.members[0] : side.members[1];
    const bool cut = PeerNs(rig).Run({"ip", "link", "set", carrier, "down"});
    sender.join();
    done = true;
    receiver.join();
    uint32_t lost = 0;
    uint32_t longest = 0;
    uint32_t gap = 0;
    for (const uint8_t got : seen) {
        gap = got != 0 ? 0 : gap + 1;
        lost += got != 0 ? 0 : 1;
        longest = std::max(longest, gap);
    }
    run->lost = lost;
    run->gap = 1000.0 * longest / RATE;
    if (!cut || !PeerNs(rig).Run({"ip", "link", "set", carrier, "up"}) ||
        !WaitFor([&]() { return Collecting(rig, side) == 2; }, FORM_LIMIT))
        return failed("the member did not come back");
    return true;
}

bool Build(rigT &rig)
{
    frontHostsSetupT setup;
    setup.hosts = 1;
    setup.addressed = 1;
    setup.peerPorts = {{4, "o", "u5"}, {5, "o", "u6"}};
    FrontHostsUnitStart(rig.unit, TAG, setup);
    if (!rig.unit.booted)
        return false;
    const TestNetns &o = PeerNs(rig);
    // The bonds' interfaces have no address: the peer's bridge ports alone
    // answer ARP for the namespace's addresses.
    if (!o.Run({"sysctl", "-qw", "net.ipv4.conf.all.arp_ignore=1"}))
        return false;
    rig.refNs = std::make_unique<TestNetns>(std::string(TAG) + "a");
    if (!rig.refNs->Made() || !FrontHostsQuiet(*rig.refNs) ||
        !rig.refNs->Run({"sysctl", "-qw", "net.ipv4.conf.all.arp_ignore=1"}))
        return false;
    for (const char *n : {"5", "6"}) {
        rig.refWires.push_back(std::make_unique<TestVeth>(*rig.refNs, std::string("a") + n, o, std::string("r") + n));
        if (!rig.refWires.back()->Made())
            return false;
    }
    rig.peer = std::make_unique<TestOvs>(o, rig.unit.board + "/peer");
    rig.ref = std::make_unique<TestOvs>(*rig.refNs, rig.unit.board + "/ref");
    const std::vector<std::string> bond = {"bond_mode=balance-slb", "other_config:lacp-time=fast"};
    const auto bondAdd = [&](TestOvs &ovs, const std::string &bridge, const std::string &name,
                             const std::vector<std::string> &members, const std::string &lacp) {
        std::vector<std::string> words = {"add-bond", bridge, name};
        words.insert(words.end(), members.begin(), members.end());
        words.push_back("lacp=" + lacp);
        words.insert(words.end(), bond.begin(), bond.end());
        return ovs.BridgeAdd(bridge, {}) && ovs.Vsctl(words);
    };
    return rig.peer->Made() && rig.ref->Made() && bondAdd(*rig.peer, "pu", "bu", {"u5", "u6"}, "active") &&
           bondAdd(*rig.peer, "pr", "br", {"r5", "r6"}, "active") &&
           bondAdd(*rig.ref, "ar", "ba", {"a5", "a6"}, "off") && o.AddressAdd("pu", "198.18.1.100/24") &&
           o.AddressAdd("pr", "198.18.2.100/24") && rig.refNs->AddressAdd("ar", "198.18.2.1/24");
}

std::string Listed(const std::vector<double> &values, const char *format)
{
    std::string listed;
    char one[32];
    for (const double value : values) {
        std::snprintf(one, sizeof one, format, value);
        listed += (listed.empty() ? "" : " ") + std::string(one);
    }
    return listed;
}

bool Compare(rigT &rig)
{
    sideT sides[2] = {
        {"unit", [&]() { return FrontHostsHas(Console(rig, "enable lacp"), "has been enabled"); },
         [&]() {
             const std::string said = Console(rig, "disable lacp");
             return FrontHostsHas(said, "has been disabled") || FrontHostsHas(said, "already disabled");
         },
         rig.unit.hosts[0].get(), "198.18.1.100", "bu", {"u5", "u6"}},
        {"OVS", [&]() { return static_cast<bool>(rig.ref->Vsctl({"set", "port", "ba", "lacp=active"})); },
         [&]() { return static_cast<bool>(rig.ref->Vsctl({"set", "port", "ba", "lacp=off"})); }, rig.refNs.get(),
         "198.18.2.100", "br", {"r5", "r6"}},
    };
    std::vector<double> formation[2];
    std::vector<double> lost[2];
    std::vector<double> gap[2];
    for (uint32_t run = 0; run < RUNS; ++run) {
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t which = run % 2 ? 1 - k : k;
            runT result{};
            if (stop_f || !RunSide(rig, sides[which], &result)) {
                std::fprintf(stderr, "lacp_bench: run %u of the %s side did not complete\n", run + 1,
                             sides[which].name);
                return false;
            }
            formation[which].push_back(result.formation);
            lost[which].push_back(result.lost);
            gap[which].push_back(result.gap);
        }
    }
    const auto row = [](const char *figure, const std::vector<double> *values, const char *format) {
        const double unit = BenchMedian(values[0]);
        const double ovs = BenchMedian(values[1]);
        std::printf("  %-40s %10.1f %10.1f %8.2f\n", figure, unit, ovs, ovs > 0 ? unit / ovs : 0);
        std::printf("  %-40s %s / %s\n", "  runs, unit / OVS", Listed(values[0], format).c_str(),
                    Listed(values[1], format).c_str());
    };
    std::printf("lacp_bench\n");
    std::printf("  %-40s %10s %10s %8s\n", "figure (median of 5)", "unit", "OVS", "ratio");
    for (auto &values : formation)
        for (double &value : values)
            value *= 1000;
    row("start to both members collecting, ms", formation, "%.0f");
    row("frames lost at a member's link down", lost, "%.0f");
    row("longest gap in the stream, ms", gap, "%.1f");
    std::fflush(stdout);
    return true;
}

}  // namespace

int main()
{
    struct sigaction action{};
    action.sa_handler = onStop_f;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    if (const std::string missing = TestOvsMissing(); !missing.empty()) {
        std::fprintf(stderr, "lacp_bench: %s\n", missing.c_str());
        return 1;
    }
    auto rig = std::make_unique<rigT>();
    bool done = false;
    if (!Build(*rig))
        std::fprintf(stderr, "lacp_bench: the rig could not be built%s%s\n", rig->unit.missing.empty() ? "" : ": ",
                     rig->unit.missing.c_str());
    else
        done = Compare(*rig);
    rig->ref.reset();
    rig->peer.reset();
    rig->refWires.clear();
    rig->refNs.reset();
    FrontHostsUnitEnd(rig->unit);
    return done ? 0 : 1;
}
