// The bridge MIB's forwarding table of a booted unit against a Linux
// bridge's, as root. The unit's eth0 (198.18.255.1) faces the manager's
// namespace (e0, 198.18.255.2/24) and its front port 1 a host whose eth0
// sends frames from 1k, then 10k source addresses (scapy, one bounded
// send each) until the unit has learnt them; net-snmp's snmpbulkwalk
// -v2c -Cr50 of dot1dTpFdbTable (1.3.6.1.2.1.17.4.3) then lists them. The
// same counts of static entries go into a Linux bridge in a namespace of
// its own, which `bridge fdb show br br0` lists. Entries/s of each, the
// median of --runs runs, and the unit's ratio, in one run. Every wait and
// send is bounded; the unit ends by its pid and the namespaces go with the
// bench, also on failure. Reported, never checked.
//
//   snmp_fdb_bench [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;
using benchClockT = std::chrono::steady_clock;

constexpr char UNIT[] = "198.18.255.1";
constexpr char FDB_TABLE[] = "1.3.6.1.2.1.17.4.3";
constexpr char IP_PATH[] = "/usr/sbin/ip";
constexpr uint32_t COUNTS[] = {1000, 10000};
constexpr auto BOOT_LIMIT = 30s;
constexpr auto LEARN_LIMIT = 60s;
constexpr auto WALK_LIMIT = 300s;
constexpr int SENDS_MAX = 3;

const char *const UNIT_LINES[] = {
    "set asyn page=off",
    "enable ip",
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
    "enable snmp",
    "create snmp community=public",
    "add snmp community=public manager=198.18.255.2",
    "disable switch ageingtimer",
};

// Frames from the source addresses 02:10:00:00:hh:ll, n from the first
// argument up to the second, to an address nobody has.
constexpr char SEND[] = R"(
import sys
from scapy.all import Ether, IP, UDP, sendp
first, last = int(sys.argv[1]), int(sys.argv[2])
frames = [Ether(src='02:10:00:00:%02x:%02x' % (n >> 8, n & 0xff), dst='02:00:00:00:00:99') / IP(src='198.18.1.9', dst='198.18.1.10') / UDP(dport=9)
          for n in range(first, last)]
sendp(frames, iface='eth0', verbose=False)
)";

struct rigT {
    std::string unitId = SystemUnitIdMake();
    std::string board;
    std::unique_ptr<TestNetns> unitNs;
    std::unique_ptr<TestNetns> manager;
    std::unique_ptr<TestNetns> host;
    std::unique_ptr<TestNetns> bridgeNs;
    std::unique_ptr<TestVeth> managementWire;
    std::unique_ptr<TestVeth> portWire;
    systemProcessT launcher;

    rigT() = default;
    rigT(const rigT &) = delete;
    rigT &operator=(const rigT &) = delete;
    ~rigT()
    {
        SystemUnitKill(unitId);
        SystemProcessEnd(&launcher);
        managementWire.reset();
        portWire.reset();
        manager.reset();
        host.reset();
        bridgeNs.reset();
        unitNs.reset();
        if (!board.empty())
            std::filesystem::remove_all(board);
    }
};

bool failed(const ::testing::AssertionResult &result, std::string *why)
{
    if (!result)
        *why = result.message();
    return !result;
}

bool rigMake(rigT *rig, std::string *why)
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/snmp-fdb-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        *why = "no temporary directory";
        return false;
    }
    rig->board = pattern;
    rig->unitNs = std::make_unique<TestNetns>("sfu");
    rig->manager = std::make_unique<TestNetns>("sfm");
    rig->host = std::make_unique<TestNetns>("sfh");
    rig->bridgeNs = std::make_unique<TestNetns>("sfl");
    for (const auto *ns : {&rig->unitNs, &rig->manager, &rig->host, &rig->bridgeNs})
        if (failed((*ns)->Made(), why) || failed((*ns)->Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why))
            return false;
    rig->managementWire = std::make_unique<TestVeth>(*rig->unitNs, "t1", *rig->manager, "e0");
    rig->portWire = std::make_unique<TestVeth>(*rig->unitNs, "sw1", *rig->host, "eth0");
    if (failed(rig->managementWire->Made(), why) || failed(rig->portWire->Made(), why) ||
        failed(rig->manager->AddressAdd("e0", "198.18.255.2/24"), why))
        return false;
    const TestNetns &l = *rig->bridgeNs;
    return !failed(l.Run({"ip", "link", "add", "br0", "type", "bridge"}), why) &&
           !failed(l.Run({"ip", "link", "add", "vb0", "type", "veth", "peer", "name", "vb1"}), why) &&
           !failed(l.Run({"ip", "link", "set", "vb0", "master", "br0"}), why) &&
           !failed(l.Run({"ip", "link", "set", "vb0", "up"}), why) &&
           !failed(l.Run({"ip", "link", "set", "vb1", "up"}), why) &&
           !failed(l.Run({"ip", "link", "set", "br0", "up"}), why);
}

bool unitBoot(rigT *rig, std::string *why)
{
    std::ofstream(rig->board + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"if:t1\" } }, "
           "\"switch\": {\"ports\": {\"0.1\": \"if:sw1\"}} }\n";
    if (!SystemProcessStart(&rig->launcher,
                            {IP_PATH, "netns", "exec", rig->unitNs->Name(), VORNAK_PATH, "--unit", rig->unitId,
                             "--app", QUILLON_PATH},
                            rig->unitId, {"QUILLON_BOARD_DIR=" + rig->board})) {
        *why = "the launcher did not start";
        return false;
    }
    if (failed(ConsoleLogin(&rig->launcher, BOOT_LIMIT), why))
        return false;
    for (const char *line : UNIT_LINES) {
        const std::string said = SystemCommand(&rig->launcher, line);
        if (said.empty() || said.find("Error") != std::string::npos) {
            *why = std::string(line) + ": " + said;
            return false;
        }
    }
    return true;
}

size_t linesWith(const std::string &text, const std::string &part)
{
    size_t count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos)
            ++count;
    return count;
}

// One bulk walk of the forwarding table: the entries it listed and the
// seconds it took, -1 when it failed (what net-snmp said on stderr). Each
// answer may take up to 30 s: a get-next searches the whole table.
double unitWalk(const rigT &rig, size_t *entries)
{
    std::string output;
    const auto start = benchClockT::now();
    const bool ran = static_cast<bool>(rig.manager->Run(
        {"env", "MIBS=", "snmpbulkwalk", "-On", "-v2c", "-c", "public", "-Cr50", "-t", "30", "-r", "0", UNIT,
         FDB_TABLE},
        &output, WALK_LIMIT));
    const double seconds = std::chrono::duration<double>(benchClockT::now() - start).count();
    *entries = linesWith(output, ".1.3.6.1.2.1.17.4.3.1.1.");
    if (!ran)
        std::fprintf(stderr, "  walk failed after %.1f s with %zu entries: %s\n", seconds, *entries,
                     output.substr(output.size() > 200 ? output.size() - 200 : 0).c_str());
    return ran ? seconds : -1;
}

double linuxShow(const rigT &rig, size_t *entries)
{
    std::string output;
    const auto start = benchClockT::now();
    const bool ran =
        static_cast<bool>(rig.bridgeNs->Run({"bridge", "fdb", "show", "br", "br0"}, &output, WALK_LIMIT));
    const double seconds = std::chrono::duration<double>(benchClockT::now() - start).count();
    *entries = linesWith(output, "02:10:00:00:");
    return ran ? seconds : -1;
}

// The host sends from the addresses the unit has not yet, until the walk
// lists `count` of them (bounded).
size_t unitLearn(const rigT &rig, uint32_t from, uint32_t count)
{
    size_t learnt = 0;
    for (int send = 0; send < SENDS_MAX && learnt < count; ++send) {
        rig.host->Run({"/usr/bin/python3", "-c", SEND, std::to_string(send == 0 ? from : 0), std::to_string(count)},
                      nullptr, LEARN_LIMIT);
        const auto limit = benchClockT::now() + LEARN_LIMIT / SENDS_MAX;
        size_t previous = 0;
        do {
            unitWalk(rig, &learnt);
            if (learnt == previous)
                break;
            previous = learnt;
        } while (learnt < count && benchClockT::now() < limit);
    }
    return learnt;
}

bool linuxFill(const rigT &rig, uint32_t from, uint32_t count)
{
    const std::string batch = rig.board + "/fdb.batch";
    {
        std::ofstream out(batch);
        for (uint32_t n = from; n < count; ++n) {
            char line[64];
            std::snprintf(line, sizeof line, "fdb add 02:10:00:00:%02x:%02x dev vb0 master static\n", n >> 8,
                          n & 0xFF);
            out << line;
        }
    }
    return static_cast<bool>(rig.bridgeNs->Run({"bridge", "-batch", batch}, nullptr, LEARN_LIMIT));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    int runs = 5;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0 && std::atoi(argv[2]) >= 1 && std::atoi(argv[2]) <= 15)
        runs = std::atoi(argv[2]);
    else if (argc != 1) {
        std::fprintf(stderr, "usage: snmp_fdb_bench [--runs N]\n");
        return 2;
    }
    const std::string missing = TestNetnsMissing();
    if (!missing.empty()) {
        std::fprintf(stderr, "snmp_fdb_bench: %s\n", missing.c_str());
        return 1;
    }
    rigT rig;
    std::string why;
    if (!rigMake(&rig, &why) || !unitBoot(&rig, &why)) {
        std::fprintf(stderr, "snmp_fdb_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("forwarding table listing, median of %d runs\n", runs);
    std::printf("  %8s %10s %14s %14s %12s\n", "entries", "learnt", "unit walk/s", "bridge show/s", "unit/bridge");
    uint32_t filled = 0;
    for (uint32_t count : COUNTS) {
        const size_t learnt = unitLearn(rig, filled, count);
        if (!linuxFill(rig, filled, count)) {
            std::fprintf(stderr, "snmp_fdb_bench: bridge -batch failed\n");
            return 1;
        }
        filled = count;
        std::vector<double> unitRates, linuxRates;
        size_t listed = 0, shown = 0;
        for (int run = 0; run < runs; ++run) {
            const double unitSeconds = unitWalk(rig, &listed);
            const double linuxSeconds = linuxShow(rig, &shown);
            std::fprintf(stderr, "  run %d, %u entries: unit %zu in %.3f s, bridge %zu in %.4f s\n", run, count,
                         listed, unitSeconds, shown, linuxSeconds);
            if (unitSeconds > 0)
                unitRates.push_back(static_cast<double>(listed) / unitSeconds);
            if (linuxSeconds > 0)
                linuxRates.push_back(static_cast<double>(shown) / linuxSeconds);
        }
        const double ours = median(unitRates);
        const double theirs = median(linuxRates);
        std::printf("  %8u %10zu %14.0f %14.0f %12.4f\n", count, learnt, ours, theirs, theirs > 0 ? ours / theirs : 0);
    }
    return 0;
}
