// The DNS relay of a booted board-255 unit against dnsmasq in the same role
// (as root): dnsperf sends the same fixed count of A queries, cycling over
// a set of names, to each, and the answers per second of both and their
// ratio are printed, in two cases:
//  - cache: the unit's relay with its DNS cache on (SET IP DNS CACHE
//    SIZE=1000), answering from the cache, against dnsmasq with a cache of
//    1000 entries; both caches are filled by one pass over the names first;
//  - pass-through: the unit's cache off (SIZE=0), every query passed to the
//    name server, against dnsmasq with --cache-size=0 forwarding every query
//    to the same upstream server.
//
// The upstream server is dnsmasq in namespace drbh2 (--local-ttl=300, every
// name under bench.test answered with 198.18.3.99), at 198.18.2.10 on the
// unit's vlan20 (front port 2) and at 198.18.3.10 on a veth to the
// reference's namespace drbr. The unit: vlan10 198.18.1.1/24 on front port
// 1 facing the client drbh1 (198.18.1.10), vlan20 198.18.2.1/24, ADD IP DNS
// PRIMARY=198.18.2.10, ENABLE IP DNSRELAY. The reference: dnsmasq in drbr
// at 198.18.1.1 on a veth to its own client drbc (198.18.1.10), forwarding
// from 198.18.3.1 to 198.18.3.10. One run, reported, never checked; the
// namespaces (all named "drb...") go at the end, also on a failure or Ctrl-C.
//
// The unit takes at most 5,000 frames a second from one front port to its
// CPU (bursts of 2,500); above that dnsperf's queries are dropped on their
// way in and each costs dnsperf its 2 s time-out. --rate caps dnsperf's
// queries per second on both sides.
//
//   dns_relay_bench [--queries N] [--names N] [--outstanding N] [--rate N]
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char ANSWER[] = "198.18.3.99";
constexpr char DOMAIN[] = "bench.test";
constexpr uint32_t CACHE_ENTRIES = 1000;  // the unit's largest cache; dnsmasq gets the same
const char DNSMASQ[] = "/usr/sbin/dnsmasq";
const char DNSPERF[] = "/usr/bin/dnsperf";

volatile std::sig_atomic_t stop_f = 0;
void onStop_f(int) { stop_f = 1; }

struct optionsT {
    uint32_t queries = 20000;   // per measured run
    uint32_t names = 200;       // distinct names the queries cycle over
    uint32_t outstanding = 32;  // dnsperf's queries in flight (the unit's resolver takes 128)
    uint32_t rate = 0;          // dnsperf's queries per second at most; 0 as fast as answered
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// What one dnsperf run reported.
struct perfT {
    bool ran = false;
    uint32_t sent = 0;
    uint32_t completed = 0;
    uint32_t lost = 0;
    double qps = -1;
};

// dnsperf's figure after `label` (its summary lines read "  Label:  value").
double perfFigure(const std::string &out, const std::string &label)
{
    const size_t at = out.find(label);
    if (at == std::string::npos)
        return -1;
    return std::strtod(out.c_str() + at + label.size(), nullptr);
}

// Runs dnsperf once through `file` from the client towards 198.18.1.1.
perfT perf(const TestNetns &client, const std::string &file, const optionsT &options)
{
    perfT result;
    std::string out;
    std::vector<std::string> argv = {DNSPERF, "-s", "198.18.1.1", "-d", file, "-n", "1", "-c", "1", "-t", "2",
                                     "-l", "300", "-q", std::to_string(options.outstanding)};
    if (options.rate != 0) {
        argv.push_back("-Q");
        argv.push_back(std::to_string(options.rate));
    }
    result.ran = client.Run(argv, &out, 320s);
    result.sent = static_cast<uint32_t>(perfFigure(out, "Queries sent:"));
    result.completed = static_cast<uint32_t>(perfFigure(out, "Queries completed:"));
    result.lost = static_cast<uint32_t>(perfFigure(out, "Queries lost:"));
    result.qps = perfFigure(out, "Queries per second:");
    if (!result.ran || result.qps < 0) {
        std::fprintf(stderr, "dns_relay_bench: dnsperf: %s\n", out.c_str());
        result.ran = false;
    }
    return result;
}

struct rigT {
    frontHostsUnitT unit;
    std::unique_ptr<TestNetns> reference;  // dnsmasq in the relay's role
    std::unique_ptr<TestNetns> referenceClient;
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::string directory;  // query files, pid files
    std::unique_ptr<TestProcess> upstream;
    std::unique_ptr<TestProcess> forwarder;
};

std::string unitAddress(uint32_t h) { return h == 0 ? "198.18.1.10" : "198.18.2.10"; }

std::string console(rigT &rig, const std::string &line)
{
    return SystemCommand(&rig.unit.launcher, line, frontHostsUnitT::COMMAND_LIMIT);
}

const TestNetns &unitClient(const rigT &rig) { return *rig.unit.hosts[0]; }
const TestNetns &upstreamHost(const rigT &rig) { return *rig.unit.hosts[1]; }

// Writes the query files: each name once (the warm-up), and the measured
// run's queries cycling over the names.
bool queryFiles(rigT &rig, const optionsT &options)
{
    std::ofstream names(rig.directory + "/names");
    std::ofstream queries(rig.directory + "/queries");
    for (uint32_t n = 0; n < options.names; n++)
        names << "n" << n << "." << DOMAIN << " A\n";
    for (uint32_t q = 0; q < options.queries; q++)
        queries << "n" << q % options.names << "." << DOMAIN << " A\n";
    return names.good() && queries.good();
}

// Whether dig from the client gets the name's answer from 198.18.1.1.
bool answers(const TestNetns &client)
{
    std::string out;
    client.Run({"dig", "@198.18.1.1", std::string("n0.") + DOMAIN, "A", "+short", "+tries=1", "+time=3"}, &out,
               15s);
    return has(out, ANSWER);
}

// Waits up to 10 s for dig's answer.
bool answersSoon(const TestNetns &client)
{
    for (int tries = 0; tries < 10 && !stop_f; tries++) {
        if (answers(client))
            return true;
        std::this_thread::sleep_for(1s);
    }
    return false;
}

std::unique_ptr<TestProcess> dnsmasq(const TestNetns &ns, const std::string &pidFile,
                                     const std::vector<std::string> &options)
{
    std::vector<std::string> argv = {DNSMASQ, "-k", "--no-resolv", "--no-hosts", "--bind-interfaces",
                                     "--user=root", "--pid-file=" + pidFile, "--log-facility=-"};
    argv.insert(argv.end(), options.begin(), options.end());
    return std::make_unique<TestProcess>(argv, &ns);
}

// The forwarder in the reference namespace, with a cache of `entries`.
void forwarderStart(rigT &rig, uint32_t entries)
{
    rig.forwarder.reset();
    rig.forwarder = dnsmasq(*rig.reference, rig.directory + "/forwarder.pid",
                            {"--listen-address=198.18.1.1", "--server=198.18.3.10",
                             "--cache-size=" + std::to_string(entries), "--dns-forward-max=1000"});
}

bool unitBuild(rigT &rig)
{
    frontHostsSetupT setup;
    setup.hosts = 2;
    setup.addressed = 2;
    setup.address = unitAddress;
    FrontHostsUnitStart(rig.unit, "drb", setup);
    if (!rig.unit.booted)
        return false;
    for (const char *line :
         {"create vlan=v10 vid=10", "add vlan=10 port=1", "create vlan=v20 vid=20", "add vlan=20 port=2", "enable ip",
          "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0",
          "add ip interface=vlan20 ipaddress=198.18.2.1 mask=255.255.255.0"})
        console(rig, line);
    const std::string server = console(rig, "add ip dns primary=198.18.2.10");
    const std::string relay = console(rig, "enable ip dnsrelay");
    if (!has(server, "Operation successful") || !has(relay, "Operation successful")) {
        std::fprintf(stderr, "dns_relay_bench: the unit's name server or relay: %s%s\n", server.c_str(),
                     relay.c_str());
        return false;
    }
    return true;
}

// The upstream server on the unit's far host, and the reference's
// namespaces with their forwarder.
bool serversBuild(rigT &rig)
{
    rig.reference = std::make_unique<TestNetns>("drbr");
    rig.referenceClient = std::make_unique<TestNetns>("drbc");
    if (!rig.reference->Made() || !rig.referenceClient->Made() || !FrontHostsQuiet(*rig.reference) ||
        !FrontHostsQuiet(*rig.referenceClient))
        return false;
    rig.wires.push_back(std::make_unique<TestVeth>(*rig.referenceClient, "eth0", *rig.reference, "eth0"));
    rig.wires.push_back(std::make_unique<TestVeth>(*rig.reference, "eth1", upstreamHost(rig), "eth1"));
    if (!rig.wires[0]->Made() || !rig.wires[1]->Made() || !rig.referenceClient->AddressAdd("eth0", "198.18.1.10/24") ||
        !rig.reference->AddressAdd("eth0", "198.18.1.1/24") || !rig.reference->AddressAdd("eth1", "198.18.3.1/24") ||
        !upstreamHost(rig).AddressAdd("eth1", "198.18.3.10/24"))
        return false;
    // The same GSO cap as the unit's hosts.
    for (const auto &[ns, interface] : {std::pair<const TestNetns *, const char *>{rig.referenceClient.get(), "eth0"},
                                        {rig.reference.get(), "eth0"},
                                        {rig.reference.get(), "eth1"},
                                        {&upstreamHost(rig), "eth1"}})
        ns->Run({"ip", "link", "set", interface, "gso_max_size", "1500"});
    rig.upstream = dnsmasq(upstreamHost(rig), rig.directory + "/upstream.pid",
                           {"--listen-address=198.18.2.10", "--listen-address=198.18.3.10", "--local-ttl=300",
                            std::string("--address=/") + DOMAIN + "/" + ANSWER});
    forwarderStart(rig, CACHE_ENTRIES);
    return true;
}

struct caseT {
    const char *name;
    perfT unit;
    perfT reference;
};

void report(const std::vector<caseT> &cases, const optionsT &options)
{
    char rate[32] = "no rate limit";
    if (options.rate != 0)
        std::snprintf(rate, sizeof rate, "at most %u a second", options.rate);
    std::printf("dns_relay_bench: %u A queries over %u names, %u outstanding, %s, dnsperf from one client\n",
                options.queries, options.names, options.outstanding, rate);
    std::printf("  %-14s %14s %14s %8s %12s %12s\n", "case", "unit q/s", "dnsmasq q/s", "ratio", "unit lost",
                "dnsmasq lost");
    for (const caseT &c : cases) {
        char ratio[16] = "-";
        if (c.unit.ran && c.reference.ran && c.reference.qps > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", c.unit.qps / c.reference.qps);
        std::printf("  %-14s %14.0f %14.0f %8s %12u %12u\n", c.name, c.unit.ran ? c.unit.qps : -1,
                    c.reference.ran ? c.reference.qps : -1, ratio, c.unit.lost, c.reference.lost);
    }
    std::fflush(stdout);
}

// A run towards the unit; where queries were lost, what the unit's name
// service and UDP counters say goes to the error output.
perfT unitPerf(rigT &rig, const std::string &file, const optionsT &options)
{
    const perfT result = perf(unitClient(rig), file, options);
    if (result.lost == 0)
        return result;
    const std::string shown = console(rig, "show ip dns") + console(rig, "show ip counter=udp") +
                              Boardctl({"--board", rig.unit.board, "switch", "counters"}).reply;
    const std::string output = SystemOutputGet(&rig.unit.launcher);
    constexpr size_t TAIL = 4000;
    std::fprintf(stderr, "dns_relay_bench: the unit lost %u queries:\n%s\nthe console's last output:\n%s\n",
                 result.lost, shown.c_str(), output.substr(output.size() > TAIL ? output.size() - TAIL : 0).c_str());
    return result;
}

bool measure(rigT &rig, const optionsT &options, std::vector<caseT> *cases)
{
    const std::string names = rig.directory + "/names";
    const std::string queries = rig.directory + "/queries";
    if (!answersSoon(*rig.referenceClient)) {
        std::fprintf(stderr, "dns_relay_bench: the reference dnsmasq does not answer\n");
        return false;
    }
    if (!has(console(rig, "set ip dns cache size=" + std::to_string(CACHE_ENTRIES)), "Operation successful") ||
        !answersSoon(unitClient(rig))) {
        std::string dig;
        unitClient(rig).Run({"dig", "@198.18.1.1", std::string("n0.") + DOMAIN, "A", "+tries=1", "+time=3"}, &dig,
                            15s);
        std::fprintf(stderr, "dns_relay_bench: the unit's relay does not answer:\n%s%s\n", dig.c_str(),
                     console(rig, "show ip dns").c_str());
        return false;
    }
    // Cache on: one pass over the names fills both caches.
    perf(unitClient(rig), names, options);
    perf(*rig.referenceClient, names, options);
    caseT cached{"cache", unitPerf(rig, queries, options), perf(*rig.referenceClient, queries, options)};
    cases->push_back(cached);
    if (stop_f)
        return false;
    // Cache off: every query goes to the upstream server.
    console(rig, "set ip dns cache size=0");
    forwarderStart(rig, 0);
    if (!answersSoon(*rig.referenceClient))
        return false;
    caseT passed{"pass-through", unitPerf(rig, queries, options), perf(*rig.referenceClient, queries, options)};
    cases->push_back(passed);
    return true;
}

bool optionsRead(int argc, char **argv, optionsT *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const uint32_t value = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        if (value == 0)
            return false;
        if (std::strcmp(argv[i], "--queries") == 0)
            options->queries = value;
        else if (std::strcmp(argv[i], "--names") == 0)
            options->names = value > CACHE_ENTRIES ? CACHE_ENTRIES : value;
        else if (std::strcmp(argv[i], "--outstanding") == 0)
            options->outstanding = value;
        else if (std::strcmp(argv[i], "--rate") == 0)
            options->rate = value;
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
        std::fprintf(stderr, "usage: dns_relay_bench [--queries N] [--names N] [--outstanding N] [--rate N]\n");
        return 2;
    }
    struct sigaction action{};
    action.sa_handler = onStop_f;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    if (!std::filesystem::exists(DNSPERF) || !std::filesystem::exists(DNSMASQ)) {
        std::fprintf(stderr, "dns_relay_bench: dnsperf and dnsmasq are needed (tools/install-deps --bench)\n");
        return 1;
    }
    auto rig = std::make_unique<rigT>();
    std::string pattern = std::filesystem::temp_directory_path().string() + "/dns-relay-bench-XXXXXX";
    bool done = false;
    if (mkdtemp(pattern.data()) != nullptr) {
        rig->directory = pattern;
        std::vector<caseT> cases;
        if (!queryFiles(*rig, options) || !unitBuild(*rig) || !serversBuild(*rig)) {
            std::fprintf(stderr, "dns_relay_bench: the rig could not be built%s%s\n",
                         rig->unit.missing.empty() ? "" : ": ", rig->unit.missing.c_str());
        } else {
            done = measure(*rig, options, &cases);
        }
        if (!cases.empty())
            report(cases, options);
    }
    rig->forwarder.reset();
    rig->upstream.reset();
    rig->wires.clear();
    rig->referenceClient.reset();
    rig->reference.reset();
    FrontHostsUnitEnd(rig->unit);
    if (!rig->directory.empty())
        std::filesystem::remove_all(rig->directory);
    return done ? 0 : 1;
}
