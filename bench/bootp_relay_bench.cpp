// The BOOTP relay of a booted board-255 unit against dhcrelay (Debian's
// isc-dhcp-relay) in a Linux router namespace on the same two veths (as
// root): perfdhcp (Debian's kea-admin) on the client VLAN runs 4-way
// exchanges (DISCOVER, OFFER, REQUEST, ACK) from 200 simulated clients at
// each of a list of rates for a fixed time through the relay to kea-dhcp4
// on the server VLAN, with and without option 82, and the exchanges per
// second, the drops and the ratios of the unit to dhcrelay are printed.
//
// The hosts: brbh1 (198.18.61.10/24) runs perfdhcp, brbh2 (198.18.62.2/24,
// a route to 198.18.61.0/24 through 198.18.62.1) runs kea-dhcp4 (memfile,
// UDP sockets, pool 198.18.61.20 to .250, router 198.18.61.1), started
// afresh for every run so that no run finds the leases of another. Their
// veths first end in namespace brbr, a Linux router (198.18.61.1/24 and
// 198.18.62.1/24, forwarding on) running `dhcrelay -id` on the client side
// and `-iu` on the server side, with `-a` for option 82; then the same two
// veth ends move into the unit's namespace as its front ports 1 and 2 and
// the unit boots: vlan61 198.18.61.1/24 on port 1, vlan62 198.18.62.1/24
// on port 2, ADD BOOTP RELAY=198.18.62.2, ENABLE BOOTP RELAY, and ENABLE
// BOOTP RELAY OPTION82 for option 82.
//
// perfdhcp only speaks as a relay agent (its own address as giaddr, hops 1,
// from port 67 to port 67) and takes replies on its address's port 67; a
// relay leaves such a request's option 82 alone. So two nft rules on
// brbh1's eth0 make it a client on the wire: its requests leave broadcast
// (Ethernet and IP), from 0.0.0.0 port 68 with hops 0, giaddr 0 and the
// broadcast flag set, and a reply to port 68 arriving is handed to
// perfdhcp's socket at 198.18.61.10 port 67; both go without a UDP checksum
// (0, none), transmit checksum offload off. Before each relay's runs,
// warm-up runs of 2 s at 20 a second go through it until one completes
// every exchange. One run, reported, never checked; the namespaces (all
// named "brb...") and the daemons, ended by their pids, go at the end, also
// on a failure or Ctrl-C.
//
//   bootp_relay_bench [--rates R,R,...] [--seconds N] [--drop-time S]
//
// A rate of 0 in the list is perfdhcp without -r: as fast as it sends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dhcp_bench_peers.h"
#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

const char DHCRELAY[] = "/usr/sbin/dhcrelay";
const char CLIENT[] = "198.18.61.10";
const char RELAY_CLIENT_SIDE[] = "198.18.61.1";
const char RELAY_SERVER_SIDE[] = "198.18.62.1";
const char SERVER[] = "198.18.62.2";
constexpr uint32_t CLIENTS = 200;  // perfdhcp's simulated clients; the pool holds 231

struct optionsT {
    std::vector<uint32_t> rates = {250, 1000, 3000, 0};  // exchanges started a second; 0 unbounded
    uint32_t seconds = 10;                               // perfdhcp's test period
    uint32_t dropTime = 2;                               // seconds after which perfdhcp counts a request lost
};

struct rigT {
    frontHostsUnitT unit;
    frontHostsSetupT setup;
    std::unique_ptr<TestNetns> router;
    std::string directory;  // kea's files and the client's nft rules
};

// One measured run.
struct lineT {
    std::string relay;
    bool option82;
    uint32_t rate;
    perfdhcpRunT result;
};

std::string hostAddress(uint32_t h) { return h == 0 ? CLIENT : SERVER; }

std::string portName(uint32_t h) { return "brbp" + std::to_string(h + 1); }

const char KEA_MEMBERS[] = "  \"interfaces-config\": {\"interfaces\": [\"eth0\"], \"dhcp-socket-type\": \"udp\"},\n"
                           "  \"valid-lifetime\": 3600,\n"
                           "  \"subnet4\": [{\"id\": 1, \"subnet\": \"198.18.61.0/24\",\n"
                           "    \"pools\": [{\"pool\": \"198.18.61.20 - 198.18.61.250\"}],\n"
                           "    \"option-data\": [{\"name\": \"routers\", \"data\": \"198.18.61.1\"}]}],";

// The rules that make perfdhcp a client on brbh1's wire.
bool clientRewrite(rigT &rig)
{
    const TestNetns &client = *rig.unit.hosts[0];
    const std::string rules = rig.directory + "/client.nft";
    std::ofstream(rules) << "table netdev brbclient {\n"
                            "  chain out {\n"
                            "    type filter hook egress device eth0 priority 0;\n"
                            "    udp sport 67 udp dport 67 ether daddr set ff:ff:ff:ff:ff:ff ip saddr set 0.0.0.0 "
                            "ip daddr set 255.255.255.255 udp sport set 68 @th,88,8 set 0 @th,144,16 set 0x8000 "
                            "@th,256,32 set 0 udp checksum set 0\n"
                            "  }\n"
                            "  chain in {\n"
                            "    type filter hook ingress device eth0 priority 0;\n"
                            "    udp sport 67 udp dport 68 ether daddr set "
                         << rig.unit.macs[0] << " ip daddr set " << CLIENT
                         << " udp dport set 67 udp checksum set 0\n"
                            "  }\n"
                            "}\n";
    std::string out;
    if (!client.Run({"ethtool", "-K", "eth0", "tx", "off"}, &out) || !client.Run({"nft", "-f", rules}, &out)) {
        std::fprintf(stderr, "bootp_relay_bench: the client's rules: %s\n", out.c_str());
        return false;
    }
    return true;
}

// Moves the two front ports' veth ends from one namespace to the other and
// sets them up there.
bool portsMove(const TestNetns &from, const TestNetns &to)
{
    for (uint32_t h = 0; h < 2; h++)
        if (!from.Run({"ip", "link", "set", portName(h), "netns", to.Name()}) ||
            !to.Run({"ip", "link", "set", portName(h), "up"}))
            return false;
    return true;
}

// The namespaces and veths, the hosts' addresses and route, the client's
// rules, and the router namespace holding the two veth ends.
bool netBuild(rigT &rig)
{
    rig.setup.hosts = 2;
    rig.setup.addressed = 2;
    rig.setup.address = hostAddress;
    if (!FrontHostsUnitPrepare(rig.unit, "brb", rig.setup))
        return false;
    rig.router = std::make_unique<TestNetns>("brbr");
    return rig.unit.hosts[1]->Run({"ip", "route", "add", "198.18.61.0/24", "via", RELAY_SERVER_SIDE}) &&
           clientRewrite(rig) && rig.router->Made() && FrontHostsQuiet(*rig.router) &&
           portsMove(*rig.unit.unitNs, *rig.router) &&
           rig.router->AddressAdd(portName(0), std::string(RELAY_CLIENT_SIDE) + "/24") &&
           rig.router->AddressAdd(portName(1), std::string(RELAY_SERVER_SIDE) + "/24") &&
           rig.router->Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"});
}

// perfdhcp through the relay at `rate` (0: unbounded) against a fresh kea.
perfdhcpRunT perf(rigT &rig, uint32_t rate, uint32_t seconds, uint32_t dropTime, uint32_t clients,
                  const std::string &who)
{
    BenchKea kea(*rig.unit.hosts[1], rig.directory, KEA_MEMBERS);
    if (!kea.Started()) {
        std::fprintf(stderr, "bootp_relay_bench: kea-dhcp4 did not start: %s\n", kea.Log().c_str());
        return {};
    }
    std::vector<std::string> arguments = {"-4", "-l", "eth0", "-R", std::to_string(clients),
                                          "-p", std::to_string(seconds), "-d", std::to_string(dropTime)};
    if (rate != 0) {
        arguments.push_back("-r");
        arguments.push_back(std::to_string(rate));
    }
    arguments.push_back(RELAY_CLIENT_SIDE);
    return PerfdhcpRun(*rig.unit.hosts[0], arguments, std::chrono::seconds(seconds + dropTime + 60),
                       "bootp_relay_bench: " + who);
}

// Runs of 2 s at 20 exchanges a second until one completes them all, at
// most 30, so that no measured run pays for the first frames through a
// relay just started (its neighbours' ARP, a unit's first seconds).
bool warmUp(rigT &rig, const std::string &who)
{
    for (int k = 1; k <= 30 && !dhcpBenchStop_g; k++) {
        const perfdhcpRunT run = perf(rig, 20, 2, 2, 20, who + " (warm-up)");
        if (run.ran && run.discoverSent > 0 && run.discoverDrops == 0 && run.requestDrops == 0) {
            if (k > 1)
                std::fprintf(stderr, "bootp_relay_bench: %s: warm-up complete at run %d\n", who.c_str(), k);
            return true;
        }
    }
    std::fprintf(stderr, "bootp_relay_bench: %s: no warm-up run completed\n", who.c_str());
    return false;
}

// The warm-up and then every rate through one relay as it is set up now.
bool sweep(rigT &rig, const optionsT &options, const std::string &relay, bool option82, std::vector<lineT> *lines)
{
    const std::string who = relay + (option82 ? " with option 82" : "");
    if (!warmUp(rig, who))
        return false;
    for (const uint32_t rate : options.rates) {
        if (dhcpBenchStop_g)
            return false;
        lines->push_back({relay, option82, rate, perf(rig, rate, options.seconds, options.dropTime, CLIENTS, who)});
        if (!lines->back().result.ran)
            return false;
    }
    return true;
}

// Whether a UDP socket listens on the port in the namespace within 10 s.
bool udpListens(const TestNetns &ns, uint32_t port)
{
    for (int k = 0; k < 100 && !dhcpBenchStop_g; k++) {
        std::string shown;
        ns.Run({"ss", "-H", "-uln", "sport = :" + std::to_string(port)}, &shown);
        if (!shown.empty())
            return true;
        std::this_thread::sleep_for(100ms);  // the poll's step
    }
    return false;
}

// dhcrelay in the router namespace, quiet (its output is read only at its
// end: a line a packet would fill the pipe and stall it), without and then
// with the agent information option.
bool dhcrelayMeasure(rigT &rig, const optionsT &options, std::vector<lineT> *lines)
{
    for (const bool option82 : {false, true}) {
        std::vector<std::string> argv = {DHCRELAY, "-4", "-d", "-q", "--no-pid"};
        if (option82)
            argv.push_back("-a");
        argv.insert(argv.end(), {"-id", portName(0), "-iu", portName(1), SERVER});
        TestProcess dhcrelay(argv, rig.router.get());
        if (!udpListens(*rig.router, 67)) {
            int status = -1;
            std::string out;
            dhcrelay.Wait(1s, &status, &out);
            std::fprintf(stderr, "bootp_relay_bench: dhcrelay did not start: %s\n", out.c_str());
            return false;
        }
        if (!sweep(rig, options, "dhcrelay", option82, lines))
            return false;
    }
    return true;
}

std::string console(rigT &rig, const std::string &line)
{
    return SystemCommand(&rig.unit.launcher, line, frontHostsUnitT::COMMAND_LIMIT);
}

bool consoleLines(rigT &rig, const std::vector<std::string> &lines)
{
    for (const std::string &line : lines) {
        const std::string answer = console(rig, line);
        if (answer.empty() || FrontHostsHas(answer, "Error")) {
            std::fprintf(stderr, "bootp_relay_bench: the unit refused %s:\n%s\n", line.c_str(), answer.c_str());
            return false;
        }
    }
    return true;
}

// The veth ends back in the unit's namespace, the hosts' neighbours
// forgotten (the relay's MAC addresses change), the unit booted and its
// relay set up.
bool unitBuild(rigT &rig)
{
    if (!portsMove(*rig.router, *rig.unit.unitNs))
        return false;
    for (const auto &host : rig.unit.hosts)
        host->Run({"ip", "neigh", "flush", "all"});
    if (!FrontHostsUnitLaunch(rig.unit, "brb", rig.setup))
        return false;
    FrontHostsUnitLogin(rig.unit, rig.setup);
    if (!rig.unit.booted) {
        std::fprintf(stderr, "bootp_relay_bench: the unit did not boot%s%s\n", rig.unit.missing.empty() ? "" : ": ",
                     rig.unit.missing.c_str());
        return false;
    }
    return consoleLines(rig, {"create vlan=v61 vid=61", "add vlan=61 port=1", "create vlan=v62 vid=62",
                              "add vlan=62 port=2", "enable ip",
                              std::string("add ip interface=vlan61 ipaddress=") + RELAY_CLIENT_SIDE +
                                  " mask=255.255.255.0",
                              std::string("add ip interface=vlan62 ipaddress=") + RELAY_SERVER_SIDE +
                                  " mask=255.255.255.0",
                              std::string("add bootp relay=") + SERVER, "enable bootp relay"});
}

bool unitMeasure(rigT &rig, const optionsT &options, std::vector<lineT> *lines)
{
    if (!unitBuild(rig) || !sweep(rig, options, "unit", false, lines) ||
        !consoleLines(rig, {"enable bootp relay option82"}) || !sweep(rig, options, "unit", true, lines))
        return false;
    std::fprintf(stderr, "bootp_relay_bench: the unit's relay:\n%s\n",
                 SystemPagedCommand(&rig.unit.launcher, "show bootp relay").c_str());
    return true;
}

std::string rateName(uint32_t rate) { return rate == 0 ? "max" : std::to_string(rate); }

void report(const std::vector<lineT> &lines, const optionsT &options)
{
    std::printf("bootp_relay_bench: perfdhcp 4-way exchanges from %u clients through the relay to kea-dhcp4, "
                "%u s a run, a request lost after %u s (offered max: perfdhcp without -r)\n",
                CLIENTS, options.seconds, options.dropTime);
    std::printf("  %-10s %-9s %8s %12s %9s %9s %9s %9s\n", "relay", "option 82", "offered", "exchanges/s",
                "DO sent", "DO drops", "RA sent", "RA drops");
    for (const lineT &line : lines)
        std::printf("  %-10s %-9s %8s %12.1f %9ld %9ld %9ld %9ld\n", line.relay.c_str(), line.option82 ? "on" : "off",
                    rateName(line.rate).c_str(), line.result.rate, line.result.discoverSent,
                    line.result.discoverDrops, line.result.requestSent, line.result.requestDrops);
    // The unit's rate over dhcrelay's at the same offered rate and option 82.
    for (const lineT &unit : lines) {
        if (unit.relay != "unit" || !unit.result.ran)
            continue;
        for (const lineT &reference : lines)
            if (reference.relay == "dhcrelay" && reference.option82 == unit.option82 &&
                reference.rate == unit.rate && reference.result.ran && reference.result.rate > 0)
                std::printf("  unit / dhcrelay, option 82 %s, offered %s: %.2f\n", unit.option82 ? "on" : "off",
                            rateName(unit.rate).c_str(), unit.result.rate / reference.result.rate);
    }
    std::fflush(stdout);
}

bool ratesRead(const char *text, std::vector<uint32_t> *rates)
{
    rates->clear();
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        char *end = nullptr;
        const unsigned long rate = std::strtoul(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || rate > 100000)
            return false;
        rates->push_back(static_cast<uint32_t>(rate));
    }
    return !rates->empty();
}

bool optionsRead(int argc, char **argv, optionsT *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rates") == 0) {
            if (!ratesRead(argv[i + 1], &options->rates))
                return false;
            continue;
        }
        const uint32_t value = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        if (value == 0 || value > 3600)
            return false;
        if (std::strcmp(argv[i], "--seconds") == 0)
            options->seconds = value;
        else if (std::strcmp(argv[i], "--drop-time") == 0)
            options->dropTime = value;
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
        std::fprintf(stderr, "usage: bootp_relay_bench [--rates R,R,...] [--seconds N] [--drop-time S]\n");
        return 2;
    }
    auto rig = std::make_unique<rigT>();
    if (!DhcpBenchPrepare("bootp_relay_bench", {BENCH_PERFDHCP, BENCH_KEA, DHCRELAY}, "bootp-relay-bench",
                          &rig->directory))
        return 1;
    bool done = false;
    std::vector<lineT> lines;
    if (!netBuild(*rig))
        std::fprintf(stderr, "bootp_relay_bench: the rig could not be built%s%s\n",
                     rig->unit.missing.empty() ? "" : ": ", rig->unit.missing.c_str());
    else if (!dhcrelayMeasure(*rig, options, &lines))
        std::fprintf(stderr, "bootp_relay_bench: the dhcrelay runs did not complete\n");
    else if (!dhcpBenchStop_g && !unitMeasure(*rig, options, &lines))
        std::fprintf(stderr, "bootp_relay_bench: the unit's runs did not complete\n");
    else
        done = !dhcpBenchStop_g;
    if (!lines.empty())
        report(lines, options);
    FrontHostsUnitEnd(rig->unit);
    rig->router.reset();
    std::filesystem::remove_all(rig->directory);
    return done ? 0 : 1;
}
