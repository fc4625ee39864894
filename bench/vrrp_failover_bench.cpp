// VRRP failover of a booted board-255 unit against keepalived (Debian's
// 2.2.7) as the Backup of the same virtual router on the same veths (as
// root): a host pings through the virtual gateway every 10 ms while the
// Master, keepalived at priority 200, vanishes; the time from its going to
// the first echo reply forwarded by the new Master, the Backup at priority
// 100, is measured for the unit as Backup and for a second keepalived as
// Backup, runs of the two taken in turn, and the medians and the unit's
// ratio to keepalived are printed.
//
// The hosts, each on a front port of the unit: vfbh1 (198.18.80.2, port 1)
// runs the Master, vfbh2 (198.18.80.4, port 2) the keepalived Backup,
// vfbh3 (198.18.80.3, port 3) pings 198.18.81.2 with 198.18.80.254 as its
// default gateway, and vfbh4 (198.18.81.2, port 4) answers behind the
// unit's vlan20. The unit has vlan10 198.18.80.1/24 on ports 1 to 3 and
// vlan20 198.18.81.1/24 on port 4; both keepalived hosts forward with a
// route to 198.18.81.0/24 through the unit, so whichever is Master hands
// the pings to the unit and the replies come straight back. Virtual router
// 7 for 198.18.80.254, advertisements every second, plaintext password:
// the unit's is CREATE VRRP=7 PRIORITY=100 for its runs and destroyed for
// keepalived's, the keepalived Backup runs only during its runs, and the
// Master starts afresh for every run.
//
// The Master vanishes as a router that loses power: an nft rule drops
// every frame in and out of its eth0 (otherwise its kernel would go on
// forwarding for a host whose ARP cache still holds its MAC address), then
// its keepalived is killed (SIGKILL, so no priority-0 advertisement goes
// out). The Backup then takes over when its master-down interval has
// passed since the last advertisement (3 s and the skew, 0.61 s at
// priority 100) and sends its gratuitous ARPs. The time is measured from
// the drop being in place; a capture of the advertisements on the pinging
// host splits it into the master-down interval as run (the Master's last
// advertisement to the new Master's first, free of where in the second
// between advertisements the Master went) and the rest (the gratuitous ARP
// reaching the host, the pings forwarded).
// The first reply counted is the first after the drop that follows a
// missing one, so a reply still on its way through the old Master is not
// taken for one through the new. The Master goes once its advertisements
// are seen and the pinging host's ARP entry for the gateway is confirmed
// (REACHABLE), as on a host that has used its gateway for a while.
//
//   vrrp_failover_bench [--runs N]
//
// The namespaces (all named "vfb...") and the daemons, ended by their pids,
// go at the end, also on a failure or Ctrl-C.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench_median.h"
#include "dhcp_bench_peers.h"
#include "vrrp_keepalived_peers.h"

namespace {

using namespace std::chrono_literals;

const char TAG[] = "vfb";
const char BACKUP_PEER_ADDRESS[] = "198.18.80.4";
constexpr uint32_t MASTER_HOST = 0;
constexpr uint32_t BACKUP_HOST = 1;
constexpr uint32_t USER_HOST = 2;
constexpr uint32_t FAR_HOST = 3;
constexpr uint32_t HOSTS = 4;
constexpr uint32_t MASTER_PRIORITY = 200;
constexpr uint32_t BACKUP_PRIORITY = 100;
// Pings every 10 ms, at most 30 s of them a run.
const char PING_INTERVAL[] = "0.01";
constexpr uint32_t PING_COUNT = 3000;
// Replies through the Master before it goes.
constexpr size_t PINGS_BEFORE = 50;
const char DROP_TABLE[] = "vfbdown";

struct optionsT {
    uint32_t runs = 10;
};

struct rigT {
    frontHostsUnitT unit;
    std::string directory;  // keepalived's files, the pings, the drop rule
    std::unique_ptr<VrrpKeepalived> master;
    std::unique_ptr<VrrpKeepalived> backup;
};

// One failover in seconds: from the Master's going to the first reply
// through the new Master, from the Master's last advertisement to the new
// Master's first (its master-down interval as run), and from that to the
// first reply (its gratuitous ARP reaching the host and the forwarding).
struct runT {
    bool ok = false;
    double total = 0;
    double masterDown = 0;
    double toReply = 0;
};

std::string hostAddress(uint32_t h)
{
    const char *const addresses[HOSTS] = {VRRP_PEER_ADDRESS, BACKUP_PEER_ADDRESS, VRRP_USER_ADDRESS,
                                          VRRP_FAR_ADDRESS};
    return h < HOSTS ? addresses[h] : "";
}

const TestNetns &host(rigT &rig, uint32_t h) { return *rig.unit.hosts[h]; }

// Waits for the condition, at most `limit`, giving up at once when the
// bench is stopped.
bool await(const std::function<bool()> &done, std::chrono::milliseconds limit,
           std::chrono::milliseconds step = 100ms)
{
    return TestWaitUntil([&] { return dhcpBenchStop_g || done(); }, limit, step) && !dhcpBenchStop_g;
}

std::string console(rigT &rig, const std::string &line)
{
    return SystemPagedCommand(&rig.unit.launcher, line);
}

bool consoleLines(rigT &rig, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines) {
        const std::string answer = console(rig, line);
        if (answer.empty() || VrrpRefused(answer)) {
            std::fprintf(stderr, "vrrp_failover_bench: the unit refused %s:\n%s\n", line.c_str(), answer.c_str());
            return false;
        }
    }
    return true;
}

// The hosts' forwarding and routes: the user host's gateway is the virtual
// address; the keepalived hosts forward to vlan20 through the unit and send
// no redirects, which the user host would follow around the gateway.
bool hostsRoute(rigT &rig)
{
    for (const uint32_t h : {MASTER_HOST, BACKUP_HOST})
        if (!host(rig, h).Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}) ||
            !host(rig, h).Run({"sysctl", "-qw", "net.ipv4.conf.all.send_redirects=0"}) ||
            !host(rig, h).Run({"sysctl", "-qw", "net.ipv4.conf.eth0.send_redirects=0"}) ||
            !host(rig, h).Run({"ip", "route", "add", "198.18.81.0/24", "via", VRRP_UNIT_ADDRESS}))
            return false;
    const TestNetns &user = host(rig, USER_HOST);
    return user.Run({"sysctl", "-qw", "net.ipv4.conf.all.accept_redirects=0"}) &&
           user.Run({"sysctl", "-qw", "net.ipv4.conf.eth0.accept_redirects=0"}) &&
           user.Run({"ip", "route", "add", "default", "via", VRRP_VIRTUAL_ADDRESS}) &&
           host(rig, FAR_HOST).Run({"ip", "route", "add", "default", "via", VRRP_FAR_GATEWAY});
}

// The namespaces, veths and routes, and the unit booted with its VLANs and
// interfaces and VRRP enabled.
bool rigBuild(rigT &rig)
{
    frontHostsSetupT setup;
    setup.hosts = HOSTS;
    setup.addressed = HOSTS;
    setup.address = hostAddress;
    FrontHostsUnitStart(rig.unit, TAG, setup);
    if (!rig.unit.booted) {
        std::fprintf(stderr, "vrrp_failover_bench: the unit did not boot%s%s\n", rig.unit.missing.empty() ? "" : ": ",
                     rig.unit.missing.c_str());
        return false;
    }
    for (const char *dir : {"/master", "/backup"})
        std::filesystem::create_directory(rig.directory + dir);
    std::ofstream(rig.directory + "/drop.nft") << "table netdev " << DROP_TABLE
                                               << " {\n"
                                                  "  chain in {\n"
                                                  "    type filter hook ingress device eth0 priority 0; policy drop;\n"
                                                  "  }\n"
                                                  "  chain out {\n"
                                                  "    type filter hook egress device eth0 priority 0; policy drop;\n"
                                                  "  }\n"
                                                  "}\n";
    if (!hostsRoute(rig)) {
        std::fprintf(stderr, "vrrp_failover_bench: no routes on the hosts\n");
        return false;
    }
    return consoleLines(rig, {"create vlan=v10 vid=10", "add vlan=10 port=1-3", "create vlan=v20 vid=20",
                              "add vlan=20 port=4", "enable ip",
                              "add ip interface=vlan10 ipaddress=" + std::string(VRRP_UNIT_ADDRESS) +
                                  " mask=255.255.255.0",
                              "add ip interface=vlan20 ipaddress=" + std::string(VRRP_FAR_GATEWAY) +
                                  " mask=255.255.255.0",
                              "enable vrrp"});
}

// Whether the unit's router 7 shows the state within `limit`.
bool unitInState(rigT &rig, const std::string &state, std::chrono::milliseconds limit)
{
    const std::regex wanted("State \\.+ " + state);
    return await([&] { return std::regex_search(console(rig, "show vrrp=7"), wanted); }, limit, 300ms);
}

// The state keepalived last entered ("" before its first).
std::string peerState(const VrrpKeepalived &peer)
{
    const std::string log = peer.Log();
    const size_t master = log.rfind("Entering MASTER STATE");
    const size_t backup = log.rfind("Entering BACKUP STATE");
    if (master == std::string::npos && backup == std::string::npos)
        return "";
    if (master == std::string::npos)
        return "BACKUP";
    return backup == std::string::npos || master > backup ? "MASTER" : "BACKUP";
}

// The user host's ARP entry for the gateway: "MAC STATE", empty when none.
std::string gatewayEntry(rigT &rig)
{
    std::string shown;
    host(rig, USER_HOST).Run({"ip", "neigh", "show", VRRP_VIRTUAL_ADDRESS}, &shown);
    std::smatch match;
    return std::regex_search(shown, match, std::regex("lladdr ([0-9a-f:]{17}) .*?([A-Z]+)"))
               ? match[1].str() + " " + match[2].str()
               : "";
}

// The Backup running (the unit's router created or keepalived started),
// then the Master started; true once the Master is Master, the Backup is
// Backup and the pings go through the Master, the user host's ARP entry
// for the gateway confirmed (REACHABLE, after the probe that follows the
// Master's gratuitous ARPs by 5 s) as on a host that has used its gateway
// for a while: Linux keeps an entry that changed state less than a second
// ago (its locktime) against an ARP reply that is not a gratuitous one by
// its rules, and the unit's gratuitous ARP is a reply to
// 255.255.255.255.
bool routersStart(rigT &rig, bool unitBackup, const VrrpPings &pings)
{
    if (unitBackup) {
        if (!consoleLines(rig, {"create vrrp=7 over=vlan10 ipaddress=" + std::string(VRRP_VIRTUAL_ADDRESS) +
                                " priority=" + std::to_string(BACKUP_PRIORITY) +
                                " authentication=plaintext password=" + VRRP_PASSWORD}))
            return false;
    } else {
        rig.backup = std::make_unique<VrrpKeepalived>(host(rig, BACKUP_HOST), rig.directory + "/backup",
                                                      vrrpKeepalivedConfigT{BACKUP_PRIORITY});
    }
    rig.master = std::make_unique<VrrpKeepalived>(host(rig, MASTER_HOST), rig.directory + "/master",
                                                  vrrpKeepalivedConfigT{MASTER_PRIORITY});
    if (!await([&] { return peerState(*rig.master) == "MASTER"; }, VRRP_STATE_LIMIT)) {
        std::fprintf(stderr, "vrrp_failover_bench: the Master did not take over:\n%s\n", rig.master->Log().c_str());
        return false;
    }
    const bool backupReady = unitBackup ? unitInState(rig, "BACKUP", VRRP_STATE_LIMIT)
                                        : await([&] { return peerState(*rig.backup) == "BACKUP"; }, VRRP_STATE_LIMIT);
    if (!backupReady) {
        std::fprintf(stderr, "vrrp_failover_bench: the Backup is not Backup:\n%s\n",
                     unitBackup ? console(rig, "show vrrp=7").c_str() : rig.backup->Log().c_str());
        return false;
    }
    const std::string confirmed = rig.unit.macs[MASTER_HOST] + " REACHABLE";
    const double from = VrrpNow();
    if (!await([&] { return gatewayEntry(rig) == confirmed && pings.RepliesAfter(from) >= PINGS_BEFORE; },
               VRRP_STATE_LIMIT)) {
        std::fprintf(stderr, "vrrp_failover_bench: no pings through the Master (gateway %s):\n%s\n",
                     gatewayEntry(rig).c_str(), pings.Output().c_str());
        return false;
    }
    return true;
}

// In a capture of `tcpdump -tt` of the advertisements: the Master's last
// and the first of another router after `at` (seconds since the epoch, 0
// where there was none).
struct advertsT {
    double masterLast = 0;
    double backupFirst = 0;
};
advertsT advertsRead(const std::string &capture, double at)
{
    const std::regex line(R"(^([0-9]+\.[0-9]+) IP ([0-9.]+) > 224\.0\.0\.18: VRRPv2)");
    advertsT adverts;
    std::istringstream stream(capture);
    std::smatch match;
    for (std::string text; std::getline(stream, text);) {
        if (!std::regex_search(text, match, line))
            continue;
        const double when = std::stod(match[1]);
        if (match[2] == VRRP_PEER_ADDRESS)
            adverts.masterLast = when;
        else if (when > at && adverts.backupFirst == 0)
            adverts.backupFirst = when;
    }
    return adverts;
}

// The first reply after `at` that follows a missing one; none when the
// pings never broke off.
const VrrpPings::replyT *firstAfterGap(const std::vector<VrrpPings::replyT> &replies, double at)
{
    for (size_t i = 1; i < replies.size(); i++)
        if (replies[i].at > at && replies[i].sequence > replies[i - 1].sequence + 1)
            return &replies[i];
    return nullptr;
}

// The Master silenced and killed, and the wait for the first reply through
// the new one; the advertisements as the pinging host sees them.
runT failover(rigT &rig, VrrpPings &pings)
{
    runT run;
    const TestNetns &master = host(rig, MASTER_HOST);
    TestProcess capture({"tcpdump", "-i", "eth0", "-nn", "-tt", "-l", "-p", "ip proto 112"}, &host(rig, USER_HOST));
    if (!capture.WaitForOutput("listening on", 10s)) {
        std::fprintf(stderr, "vrrp_failover_bench: no capture on the pinging host\n");
        return run;
    }
    // An advertisement in the capture before the Master goes.
    if (!capture.WaitForOutput("VRRPv2", 5s)) {
        std::fprintf(stderr, "vrrp_failover_bench: no advertisement of the Master captured\n");
        return run;
    }
    std::string out;
    if (!master.Run({"nft", "-f", rig.directory + "/drop.nft"}, &out)) {
        std::fprintf(stderr, "vrrp_failover_bench: the drop rule: %s\n", out.c_str());
        return run;
    }
    const double stopped = VrrpNow();
    rig.master->Vanish();
    const bool taken = await([&] { return firstAfterGap(pings.Replies(), stopped) != nullptr; }, VRRP_STATE_LIMIT);
    int status = -1;
    std::string captured;
    capture.Wait(100ms, &status, &captured);
    master.Run({"nft", "delete", "table", "netdev", DROP_TABLE});
    if (!taken) {
        std::fprintf(stderr, "vrrp_failover_bench: no reply through the new Master:\n%s\n", pings.Output().c_str());
        return run;
    }
    const std::vector<VrrpPings::replyT> replies = pings.Replies();
    const double first = firstAfterGap(replies, stopped)->at;
    const advertsT adverts = advertsRead(captured, stopped);
    run.ok = adverts.masterLast > 0 && adverts.backupFirst > 0;
    run.total = first - stopped;
    run.masterDown = adverts.backupFirst - adverts.masterLast;
    run.toReply = first - adverts.backupFirst;
    if (!run.ok)
        std::fprintf(stderr, "vrrp_failover_bench: the advertisements were not captured:\n%s\n", captured.c_str());
    return run;
}

// One run with the unit or keepalived as Backup; everything but the unit's
// VLANs gone again afterwards.
runT measure(rigT &rig, bool unitBackup)
{
    runT run;
    {
        VrrpPings pings(host(rig, USER_HOST), rig.directory, VRRP_FAR_ADDRESS, PING_COUNT, PING_INTERVAL);
        if (routersStart(rig, unitBackup, pings))
            run = failover(rig, pings);
    }
    rig.master.reset();
    rig.backup.reset();
    if (unitBackup)
        console(rig, "destroy vrrp=7");
    return run;
}

// A figure of a run: the whole failover, the master-down interval or the
// time from the takeover to the reply.
using figureT = double runT::*;

double medianOf(const std::vector<runT> &runs, figureT figure)
{
    std::vector<double> values;
    for (const runT &r : runs)
        if (r.ok)
            values.push_back(r.*figure);
    return BenchMedian(values, -1);
}

void report(const std::vector<runT> &unit, const std::vector<runT> &keepalived)
{
    std::printf("vrrp_failover_bench: the keepalived Master (priority %u) vanishes (its host silent, then SIGKILL); "
                "the host pings through %s every 10 ms; seconds with the unit and with keepalived as Backup "
                "(priority %u): from the stop to the first reply through the new Master (total), from the "
                "Master's last advertisement to the new Master's first (down), from that to the reply (reply)\n",
                MASTER_PRIORITY, VRRP_VIRTUAL_ADDRESS, BACKUP_PRIORITY);
    const figureT figures[] = {&runT::total, &runT::masterDown, &runT::toReply};
    std::printf("  %-6s %8s %8s %8s   %8s %8s %8s\n", "run", "total", "down", "reply", "total", "down", "reply");
    const auto row = [&](const std::string &name, const std::function<std::string(const std::vector<runT> &,
                                                                                 figureT)> &cell) {
        std::printf("  %-6s", name.c_str());
        for (const std::vector<runT> *runs : {&unit, &keepalived}) {
            for (const figureT figure : figures)
                std::printf(" %8s", cell(*runs, figure).c_str());
            std::printf("  ");
        }
        std::printf("\n");
    };
    const auto text = [](double value) {
        char out[32] = "-";
        if (value >= 0)
            std::snprintf(out, sizeof out, "%.3f", value);
        return std::string(out);
    };
    for (size_t i = 0; i < std::max(unit.size(), keepalived.size()); i++)
        row(std::to_string(i + 1), [&](const std::vector<runT> &runs, figureT figure) {
            return i < runs.size() && runs[i].ok ? text(runs[i].*figure) : std::string("-");
        });
    row("median", [&](const std::vector<runT> &runs, figureT figure) { return text(medianOf(runs, figure)); });
    std::printf("  (unit: the first three columns; keepalived: the last three)\n");
    const char *const names[] = {"total", "down", "reply"};
    for (size_t f = 0; f < 3; f++) {
        const double mine = medianOf(unit, figures[f]), theirs = medianOf(keepalived, figures[f]);
        if (mine >= 0 && theirs > 0)
            std::printf("  unit / keepalived, %s: %.2f\n", names[f], mine / theirs);
    }
    std::fflush(stdout);
}

bool optionsRead(int argc, char **argv, optionsT *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const unsigned long value = std::strtoul(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--runs") != 0 || value == 0 || value > 100)
            return false;
        options->runs = static_cast<uint32_t>(value);
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    if (!optionsRead(argc, argv, &options)) {
        std::fprintf(stderr, "usage: vrrp_failover_bench [--runs N]\n");
        return 2;
    }
    auto rig = std::make_unique<rigT>();
    if (!DhcpBenchPrepare("vrrp_failover_bench", {"/usr/sbin/keepalived", "/usr/bin/tcpdump", "/usr/sbin/nft"},
                          "vrrp-failover-bench", &rig->directory))
        return 1;
    std::vector<runT> unit, keepalived;
    bool done = rigBuild(*rig);
    // The unit's and keepalived's runs in turn, so that the machine's load
    // weighs on both alike.
    for (uint32_t k = 0; done && k < options.runs; k++) {
        unit.push_back(measure(*rig, true));
        keepalived.push_back(measure(*rig, false));
        done = unit.back().ok && keepalived.back().ok && !dhcpBenchStop_g;
        std::fprintf(stderr, "vrrp_failover_bench: run %u: unit %.3f s, keepalived %.3f s\n", k + 1,
                     unit.back().total, keepalived.back().total);
    }
    if (!unit.empty())
        report(unit, keepalived);
    rig->master.reset();
    rig->backup.reset();
    FrontHostsUnitEnd(rig->unit);
    std::filesystem::remove_all(rig->directory);
    return done ? 0 : 1;
}
