// The DHCP server of a booted board-255 unit against kea-dhcp4 and dnsmasq
// serving the same 250-address pool (as root): perfdhcp (Debian's kea-admin)
// runs the same 4-way exchanges (DISCOVER, OFFER, REQUEST, ACK) from 250
// simulated clients at a fixed rate for a fixed time against each, and the
// exchanges per second, the drops of each half and the ratios of the unit
// to the references are printed, the unit twice: once on a range probed by
// ARP and once on a range probed by ICMP.
//
// perfdhcp speaks as a relay agent: its requests carry its own address as
// giaddr and it takes the replies on port 67. The unit serves a relayed
// request only from a range whose GATEWAY is that relay, and probes such a
// range's addresses by ICMP whatever its PROBE (PROBE=ARP is refused with a
// GATEWAY): so the ICMP range names perfdhcp's host as its gateway, and the
// ARP range, which cannot have one, answers none of perfdhcp's requests
// (each DISCOVER finds no range and raises the no-free-address trap). The
// bench prints both and says why.
//
// The unit: vlan10 198.18.50.1/24 on front port 1 facing perfdhcp's host
// dsbh1 (198.18.50.254), vlan20 198.18.51.1/24 on front port 2 facing dsbh2
// (198.18.51.254), policy bench (lease 3600 s, the mask, which the
// references send too), range arp of 198.18.50.2 to .251 with PROBE=ARP,
// range icmp of 198.18.51.2 to .251 with GATEWAY=198.18.51.254 and
// PROBE=ICMP, ENABLE DHCP. Before a range offers any address its
// reclaim pass probes each of the 250 once, one after the other (about 3 s
// an address by ARP, 4 s by ICMP): the bench waits for both passes, which
// run side by side, and meanwhile measures the references. The references:
// namespace dsbr (198.18.52.1/24 on eth0) on a veth to perfdhcp's namespace
// dsbc (198.18.52.254), first kea-dhcp4 (memfile, raw socket) and then
// dnsmasq (--no-ping: like kea it offers without probing) on that same veth,
// each serving 198.18.52.2 to .251, each ended by its pid. One run,
// reported, never checked; the namespaces (all named "dsb...") go at the
// end, also on a failure or Ctrl-C.
//
//   dhcp_server_bench [--rate N] [--seconds N] [--drop-time S]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dhcp_bench_peers.h"
#include "dhcp_clients.h"
#include "dhcp_shown.h"
#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t POOL = 250;
// The longest reclaim pass of 250 addresses: 4 s each by ICMP, with room.
constexpr auto RECLAIM_LIMIT = 30min;

struct optionsT {
    uint32_t rate = 200;    // exchanges started a second
    uint32_t seconds = 20;  // perfdhcp's test period
    uint32_t dropTime = 8;  // seconds after which perfdhcp counts a request lost (probes take 2 to 3 s)
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// perfdhcp from the host's eth0 at the options' rate, 250 clients.
perfdhcpRunT perf(const TestNetns &client, const optionsT &options, const char *who)
{
    return PerfdhcpRun(client,
                       {"-4", "-l", "eth0", "-r", std::to_string(options.rate), "-R", std::to_string(POOL), "-p",
                        std::to_string(options.seconds), "-d", std::to_string(options.dropTime)},
                       std::chrono::seconds(options.seconds + options.dropTime + 60),
                       std::string("dhcp_server_bench: ") + who);
}

struct rigT {
    frontHostsUnitT unit;
    std::unique_ptr<TestNetns> reference;  // kea-dhcp4, then dnsmasq
    std::unique_ptr<TestNetns> referenceClient;
    std::unique_ptr<TestVeth> wire;
    std::string directory;  // configurations, leases, pid files and logs
};

std::string hostAddress(uint32_t h) { return h == 0 ? "198.18.50.254" : "198.18.51.254"; }

std::string console(rigT &rig, const std::string &line)
{
    return SystemCommand(&rig.unit.launcher, line, frontHostsUnitT::COMMAND_LIMIT);
}

bool unitBuild(rigT &rig)
{
    frontHostsSetupT setup;
    setup.hosts = 2;
    setup.addressed = 2;
    setup.address = hostAddress;
    FrontHostsUnitStart(rig.unit, "dsb", setup);
    if (!rig.unit.booted)
        return false;
    const std::string pool = std::to_string(POOL);
    const std::vector<std::string> lines = {
         "create vlan=v10 vid=10", "add vlan=10 port=1", "create vlan=v20 vid=20", "add vlan=20 port=2", "enable ip",
          "add ip interface=vlan10 ipaddress=198.18.50.1 mask=255.255.255.0",
          "add ip interface=vlan20 ipaddress=198.18.51.1 mask=255.255.255.0", "create dhcp policy=bench leasetime=3600",
          "add dhcp policy=bench subnetmask=255.255.255.0",
          "create dhcp range=arp policy=bench ip=198.18.50.2 number=" + pool + " probe=arp",
          "create dhcp range=icmp policy=bench ip=198.18.51.2 number=" + pool + " gateway=" + hostAddress(1) +
              " probe=icmp",
          "enable dhcp"};
    for (const std::string &line : lines) {
        const std::string answer = console(rig, line);
        if (answer.empty() || has(answer, "Error")) {
            std::fprintf(stderr, "dhcp_server_bench: the unit refused %s:\n%s\n", line.c_str(), answer.c_str());
            return false;
        }
    }
    return true;
}

bool referenceBuild(rigT &rig)
{
    rig.reference = std::make_unique<TestNetns>("dsbr");
    rig.referenceClient = std::make_unique<TestNetns>("dsbc");
    if (!rig.reference->Made() || !rig.referenceClient->Made() || !FrontHostsQuiet(*rig.reference) ||
        !FrontHostsQuiet(*rig.referenceClient))
        return false;
    rig.wire = std::make_unique<TestVeth>(*rig.referenceClient, "eth0", *rig.reference, "eth0");
    if (!rig.wire->Made() || !rig.referenceClient->AddressAdd("eth0", "198.18.52.254/24") ||
        !rig.reference->AddressAdd("eth0", "198.18.52.1/24"))
        return false;
    // The same GSO cap as the unit's hosts.
    rig.referenceClient->Run({"ip", "link", "set", "eth0", "gso_max_size", "1500"});
    rig.reference->Run({"ip", "link", "set", "eth0", "gso_max_size", "1500"});
    return true;
}

perfdhcpRunT keaPerf(rigT &rig, const optionsT &options)
{
    BenchKea kea(*rig.reference, rig.directory,
                 "  \"interfaces-config\": {\"interfaces\": [\"eth0\"], \"dhcp-socket-type\": \"raw\"},\n"
                 "  \"valid-lifetime\": 3600,\n"
                 "  \"subnet4\": [{\"id\": 1, \"subnet\": \"198.18.52.0/24\",\n"
                 "    \"pools\": [{\"pool\": \"198.18.52.2 - 198.18.52.251\"}]}],");
    if (!kea.Started()) {
        std::fprintf(stderr, "dhcp_server_bench: kea-dhcp4 did not start: %s\n", kea.Log().c_str());
        return {};
    }
    return perf(*rig.referenceClient, options, "kea-dhcp4");
}

perfdhcpRunT dnsmasqPerf(rigT &rig, const optionsT &options)
{
    DhcpDnsmasq dnsmasq(*rig.reference, rig.directory, "eth0",
                        {"--no-ping", "--dhcp-range=198.18.52.2,198.18.52.251,255.255.255.0,3600"});
    if (!dnsmasq.Started(10s)) {
        std::fprintf(stderr, "dhcp_server_bench: dnsmasq did not start: %s\n", dnsmasq.Log().c_str());
        return {};
    }
    return perf(*rig.referenceClient, options, "dnsmasq");
}

// Whether both ranges' reclaim passes are over within the limit, with
// progress on the error output every minute.
bool reclaimWait(rigT &rig)
{
    const auto start = std::chrono::steady_clock::now();
    auto said = start;
    while (!dhcpBenchStop_g && std::chrono::steady_clock::now() - start < RECLAIM_LIMIT) {
        size_t reclaiming = 0;
        size_t free = 0;
        for (const char *range : {"arp", "icmp"}) {
            const std::string shown = SystemPagedCommand(&rig.unit.launcher, std::string("show dhcp range=") + range);
            reclaiming += DhcpRangeList(shown, "Reclaiming").size();
            free += DhcpRangeList(shown, "Free").size();
        }
        if (reclaiming == 0 && free == 2 * POOL)
            return true;
        if (std::chrono::steady_clock::now() - said >= 1min) {
            said = std::chrono::steady_clock::now();
            std::fprintf(stderr, "dhcp_server_bench: reclaiming: %zu addresses left, %zu free\n", reclaiming, free);
        }
        std::this_thread::sleep_for(5s);
    }
    return false;
}

struct lineT {
    std::string name;
    perfdhcpRunT result;
};

void report(const std::vector<lineT> &lines, const optionsT &options)
{
    std::printf("dhcp_server_bench: perfdhcp 4-way exchanges, %u clients on a %u-address pool, %u started a "
                "second for %u s, drop time %u s\n",
                POOL, POOL, options.rate, options.seconds, options.dropTime);
    std::printf("  perfdhcp relays (giaddr its own address): the unit's ICMP range has it as GATEWAY; the ARP\n"
                "  range cannot have a GATEWAY (PROBE=ARP is refused with one), so it serves no relayed request\n");
    std::printf("  %-22s %12s %12s %12s %12s %12s\n", "server", "exchanges/s", "DO sent", "DO drops", "RA sent",
                "RA drops");
    for (const lineT &line : lines)
        std::printf("  %-22s %12.1f %12ld %12ld %12ld %12ld\n", line.name.c_str(), line.result.rate,
                    line.result.discoverSent, line.result.discoverDrops, line.result.requestSent,
                    line.result.requestDrops);
    // The ratios of each unit line to each reference line.
    for (const lineT &unit : lines) {
        if (unit.name.rfind("unit", 0) != 0 || !unit.result.ran)
            continue;
        for (const lineT &reference : lines)
            if (reference.name.rfind("unit", 0) != 0 && reference.result.ran && reference.result.rate > 0)
                std::printf("  %s / %s: %.2f\n", unit.name.c_str(), reference.name.c_str(),
                            unit.result.rate / reference.result.rate);
    }
    std::fflush(stdout);
}

bool optionsRead(int argc, char **argv, optionsT *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const uint32_t value = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        if (value == 0)
            return false;
        if (std::strcmp(argv[i], "--rate") == 0)
            options->rate = value;
        else if (std::strcmp(argv[i], "--seconds") == 0)
            options->seconds = value;
        else if (std::strcmp(argv[i], "--drop-time") == 0)
            options->dropTime = value;
        else
            return false;
    }
    return argc % 2 == 1;
}

bool measure(rigT &rig, const optionsT &options, std::vector<lineT> *lines)
{
    lines->push_back({"kea-dhcp4", keaPerf(rig, options)});
    if (dhcpBenchStop_g)
        return false;
    lines->push_back({"dnsmasq --no-ping", dnsmasqPerf(rig, options)});
    if (dhcpBenchStop_g || !reclaimWait(rig)) {
        std::fprintf(stderr, "dhcp_server_bench: the unit's reclaim passes did not end:\n%s%s\n",
                     console(rig, "show dhcp range=arp").c_str(), console(rig, "show dhcp range=icmp").c_str());
        return false;
    }
    lines->push_back({"unit, PROBE=ARP", perf(*rig.unit.hosts[0], options, "the unit (ARP)")});
    if (dhcpBenchStop_g)
        return false;
    lines->push_back({"unit, PROBE=ICMP", perf(*rig.unit.hosts[1], options, "the unit (ICMP)")});
    const std::string shown = SystemPagedCommand(&rig.unit.launcher, "show dhcp");
    std::fprintf(stderr, "dhcp_server_bench: the unit's counters:\n%s\n", shown.c_str());
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    if (!optionsRead(argc, argv, &options)) {
        std::fprintf(stderr, "usage: dhcp_server_bench [--rate N] [--seconds N] [--drop-time S]\n");
        return 2;
    }
    auto rig = std::make_unique<rigT>();
    if (!DhcpBenchPrepare("dhcp_server_bench", {BENCH_PERFDHCP, BENCH_KEA, DHCP_DNSMASQ}, "dhcp-server-bench",
                          &rig->directory))
        return 1;
    bool done = false;
    std::vector<lineT> lines;
    if (!unitBuild(*rig) || !referenceBuild(*rig))
        std::fprintf(stderr, "dhcp_server_bench: the rig could not be built%s%s\n",
                     rig->unit.missing.empty() ? "" : ": ", rig->unit.missing.c_str());
    else
        done = measure(*rig, options, &lines);
    if (!lines.empty())
        report(lines, options);
    rig->wire.reset();
    rig->referenceClient.reset();
    rig->reference.reset();
    FrontHostsUnitEnd(rig->unit);
    std::filesystem::remove_all(rig->directory);
    return done ? 0 : 1;
}
