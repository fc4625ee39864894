// A booted unit between Linux hosts, for the benchmarks that set its
// forwarding against Linux's on the same wires: a namespace for the unit
// (the launcher runs inside it) and hosts h1..hN in namespaces of their own,
// each on a veth pair whose unit-side end fpN is front port N (its device
// port from the switch layer's board table). The same veth ends can instead
// be joined by a Linux bridge or routed by Linux in the unit's namespace
// while no unit is up, so a bench may power the unit off and boot it again
// to alternate between the two; and two hosts may be joined straight by a
// veth pair of their own, the rig's ceiling with no switch between.
// Everything is removed by the rig's destructor (the unit powered off and
// its processes ended first). Addresses 198.18.0.0/15 only; every traffic
// run is bounded in count and time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_load.h"
#include "system_unit.h"
#include "test_netns.h"

// Set by the benchmarks' SIGINT/SIGTERM handler; the rig's waits end early.
extern std::atomic<bool> forwardStop_f;

struct forwardRigT {
    std::string unitId;
    std::string board;  // the unit's temporary board directory
    std::unique_ptr<TestNetns> unitNs;
    std::vector<std::unique_ptr<TestNetns>> hosts;
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::unique_ptr<systemProcessT> launcher;  // the unit's, while one is up

    forwardRigT() = default;
    forwardRigT(const forwardRigT &) = delete;
    forwardRigT &operator=(const forwardRigT &) = delete;
    ~forwardRigT();
};

// Installs the stop handler for SIGINT, SIGTERM and SIGHUP.
void ForwardStopHandle();

// Makes the unit's namespace and `hosts` host namespaces with their veth
// pairs (host ends eth0, GSO capped at 1500 bytes, offloads off, no IPv6);
// false with the reason in *why.
bool ForwardRigMake(forwardRigT *rig, uint32_t hosts, std::string *why);
const TestNetns &ForwardHost(const forwardRigT &rig, uint32_t number);  // h1 is 1

// Joins the unit-side ends of the listed front ports in a Linux bridge
// (STP off); ForwardBridgeRemove takes it away again.
bool ForwardBridgeMake(const forwardRigT &rig, const std::vector<uint32_t> &ports, std::string *why);
void ForwardBridgeRemove(const forwardRigT &rig);
// Gives the unit-side ends of the front ports the CIDR addresses and turns
// IPv4 forwarding on in the unit's namespace; ForwardRouterRemove undoes it.
bool ForwardRouterMake(const forwardRigT &rig, const std::vector<std::pair<uint32_t, std::string>> &ports,
                       std::string *why);
void ForwardRouterRemove(const forwardRigT &rig, const std::vector<uint32_t> &ports);

// Joins hosts a and b straight by a veth pair of their own ("direct" at
// both ends, tuned as the rig's wires) with the CIDR addresses on its ends;
// false with the reason in *why.
bool ForwardDirectMake(forwardRigT *rig, uint32_t a, const std::string &cidrA, uint32_t b, const std::string &cidrB,
                       std::string *why);

// Boots the unit in development mode with its front ports on the rig's
// wires, logs in, turns the pager off and waits (bounded) for every port's
// link; false with the reason in *why. A unit still up is powered off
// first.
bool ForwardUnitBoot(forwardRigT *rig, std::string *why);
// Powers the unit off (bounded) and ends whatever of it is left, leaving
// the wires to Linux; nothing when no unit is up. Its board directory
// stays for the next boot.
void ForwardUnitPowerOff(forwardRigT *rig);
// A command line at the unit's console; what it showed ("" on no prompt).
std::string ForwardCommand(forwardRigT *rig, const std::string &line);
// User plus system clock ticks of all the unit's processes, and of one
// process (0 when it cannot be read).
long long ForwardUnitTicks(const forwardRigT &rig);
long long ForwardProcessTicks(pid_t pid);

// Gives host N its address in 198.18.1.0/24 (ForwardHostAddress(N)); with
// a routed sender other than 0, that host also 198.18.10.10/24 and h3
// 198.18.20.10/24 (FORWARD_ROUTED_TARGET), each with a route to the
// other's subnet by the router's address there (.1).
bool ForwardHostsAddress(const forwardRigT &rig, uint32_t routedSender, std::string *why);
std::string ForwardHostAddress(uint32_t number);  // h1..h24: .10 to .240
inline constexpr uint32_t FORWARD_ROUTED_HOST = 3;
inline constexpr char FORWARD_ROUTED_TARGET[] = "198.18.20.10";
// The unit's routed set-up: VLANs 10 and 20 made (ForwardUnitVlansMake),
// then the sender's port in VLAN 10, port 3 in VLAN 20 and IP on both VLAN
// interfaces (198.18.10.1 and 198.18.20.1); "" or the first answer that
// was not a success.
std::string ForwardUnitVlansMake(forwardRigT *rig);
std::string ForwardUnitRouterMake(forwardRigT *rig, uint32_t sender);

// One bounded UDP blast of `frameBytes` frames (`senders` threads in
// `from`, each its own socket and so its own flow, 2 s) to `address` in
// `to`: frames/s that arrived, and frames/s offered and received in total;
// false when nothing arrived.
struct forwardUdpT {
    double rate = 0;
    double offered = 0;
    uint64_t received = 0;
    uint64_t sent = 0;
};
bool ForwardUdp(const TestNetns &from, const TestNetns &to, const std::string &address, uint32_t senders,
                forwardUdpT *result, uint32_t frameBytes = 64);
// iperf3 TCP from `from` to the server on `address` in `to`, `streams`
// parallel streams for `seconds`: the receiver's Mbit/s, 0 when it failed.
double ForwardTcpMbit(const TestNetns &from, const TestNetns &to, const std::string &address, uint32_t streams,
                      uint32_t seconds);
// `count` pings at `interval` (seconds, as ping takes it): the average
// round trip in ms and the share lost in percent; -1 when ping said nothing.
double ForwardPingMs(const TestNetns &from, const std::string &address, uint32_t count, const char *interval,
                     double *lostPercent = nullptr);
// `count` pings at `interval` (seconds, as ping takes it; null: each as
// soon as the last one's reply came, ping -A): the median and the 99th
// percentile of the round trips (ms; a lost ping ranks as the slowest, -1
// where a percentile falls on one), and how many came back.
struct forwardPingT {
    double p50Ms = -1;
    double p99Ms = -1;
    uint32_t answered = 0;
};
forwardPingT ForwardPingPercentiles(const TestNetns &from, const std::string &address, uint32_t count,
                                    const char *interval);

// The settings the forwarding benches share: --load N busy loops while
// measuring (0 to BENCH_LOAD_MAX), --runs N (1 to 15, default 5) and, where
// the bench takes them (`takes`), --senders N UDP sender threads (1 to 16,
// default 4) and --console. False when an argument is wrong.
struct forwardOptionsT {
    int load = 0;
    int senders = 4;
    int runs = 5;
    bool console = false;
    int rules = 100;  // classifier rules of qos_forward_bench's policy
};
inline constexpr unsigned FORWARD_TAKES_SENDERS = 1;
inline constexpr unsigned FORWARD_TAKES_CONSOLE = 2;
inline constexpr unsigned FORWARD_TAKES_RULES = 4;
inline constexpr int FORWARD_RULES_MAX = 1000;
bool ForwardOptionsParse(int argc, char **argv, unsigned takes, forwardOptionsT *options);

// The median of the values (-1 for none), and the median of the ratios
// ours[i] / theirs[i] of the runs in which both were measured (0 for none).
double ForwardMedian(std::vector<double> values);
double ForwardRatioMedian(const std::vector<double> &ours, const std::vector<double> &theirs);
// One figure of each run's record, in run order.
template <typename recordT>
std::vector<double> ForwardFigureOf(const std::vector<recordT> &runs, double recordT::*figure)
{
    std::vector<double> values;
    for (const recordT &run : runs)
        values.push_back(run.*figure);
    return values;
}
