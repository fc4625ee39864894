// The SNMP agent of a booted unit against Debian's snmpd on identical
// wires, as root. The manager's namespace hm holds two veths: e0
// (198.18.255.2/24) to the unit's namespace, whose end t1 is the unit's
// eth0 (198.18.255.1, community public with manager 198.18.255.2), and e1
// (198.18.254.2/24) to snmpd's namespace, whose end t1 holds 198.18.254.1
// where `snmpd -f -C -c CONF` answers community public. In the same run,
// against both:
//   - snmpbulkwalk -v2c -Cr25 and snmpwalk -v2c of 1.3.6.1.2.1 and of
//     ifTable (1.3.6.1.2.1.2.2): bindings/s of each and the unit's ratio;
//   - the same walks of ifTable as SNMPv3 user u at authPriv (SHA and DES,
//     the same user on both sides): a walk's bindings/s is its requests/s;
//   - a load client on plain UDP sending N pre-encoded GETs of sysUpTime.0
//     with W outstanding: requests/s and the median and 99th percentile of
//     the round trip (a request unanswered for 1 s is counted lost);
//   - the round trip of a lone GET (W 1) and of a ping beside it: what a
//     walk's one request at a time waits for, and the wire's share of it.
//   - trap fan-out: snmptrapd in the manager's namespace receives the
//     authenticationFailure notification the unit sends for each request of
//     an unknown community, to 1, 10 and 50 SNMPv2c trap hosts (addresses
//     198.18.255.10 and up) and then to as many SNMPv3 targets at authPriv
//     (198.18.255.2, ports 20001 and up); traps received per second against
//     net-snmp's snmptrap sending the same traps from the manager's
//     namespace (one run; --traps requests each).
// Before anything is timed, each side is walked once in bulk and once a
// GETNEXT at a time (snmpd reads its tables on first use and caches them,
// so its first walk is slower than the rest). Each figure but the traps'
// is the median of --runs runs, the unit and snmpd alternating. Every wait and traffic loop is bounded in count and time;
// snmpd, the walks and the unit end by their pids; the namespaces go with
// the bench, also on failure and on Ctrl-C. Reported, never checked.
//
//   snmp_bench [--runs N] [--requests N] [--window W] [--traps N] [--part requests|traps]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench_host.h"
#include "system_console.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;
using benchClockT = std::chrono::steady_clock;

constexpr char UNIT[] = "198.18.255.1";
constexpr char UNIT_MANAGER[] = "198.18.255.2/24";
constexpr char SNMPD[] = "198.18.254.1";
constexpr char SNMPD_CIDR[] = "198.18.254.1/24";
constexpr char SNMPD_MANAGER[] = "198.18.254.2/24";
constexpr char COMMUNITY[] = "public";
constexpr char IP_PATH[] = "/usr/sbin/ip";
constexpr auto BOOT_LIMIT = 30s;
constexpr auto COMMAND_LIMIT = 10s;
constexpr auto READY_LIMIT = 20s;
constexpr auto WALK_LIMIT = 120s;
constexpr auto LOAD_LIMIT = 30s;
constexpr auto LOST_AFTER = 1s;

const char *const UNIT_LINES[] = {
    "set asyn page=off",
    "enable ip",
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
    "enable snmp",
    "create snmp community=public",
    "add snmp community=public manager=198.18.255.2",
    "add snmp view=all oid=1.3.6.1 type=include",
    "add snmp group=g securitylevel=authpriv readview=all writeview=all notifyview=all",
    "add snmp user=u group=g authprotocol=sha authpassword=authpass12 privprotocol=des privpassword=privpass12",
};
// The SNMPv3 user of both sides.
const char *const V3_USER[] = {"-v3", "-l", "authPriv", "-u", "u", "-a", "SHA", "-A", "authpass12",
                               "-x", "DES", "-X", "privpass12"};

std::atomic<bool> stop_f{false};

void stopOnSignal(int) { stop_f = true; }

struct optionsT {
    int runs = 3;
    uint32_t requests = 10000;
    uint32_t window = 16;
    uint32_t traps = 100;
    bool requestsPart = true;
    bool trapsPart = true;
};

bool optionsParse(int argc, char **argv, optionsT *options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const long value = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0 && value >= 1 && value <= 15)
            options->runs = static_cast<int>(value);
        else if (std::strcmp(argv[i], "--requests") == 0 && value >= 1 && value <= 1000000)
            options->requests = static_cast<uint32_t>(value);
        else if (std::strcmp(argv[i], "--window") == 0 && value >= 1 && value <= 64)
            options->window = static_cast<uint32_t>(value);
        else if (std::strcmp(argv[i], "--traps") == 0 && value >= 1 && value <= 10000)
            options->traps = static_cast<uint32_t>(value);
        else if (std::strcmp(argv[i], "--part") == 0 && std::strcmp(argv[i + 1], "requests") == 0)
            options->trapsPart = false;
        else if (std::strcmp(argv[i], "--part") == 0 && std::strcmp(argv[i + 1], "traps") == 0)
            options->requestsPart = false;
        else
            return false;
    }
    return argc % 2 == 1;
}

// The namespaces, the unit and snmpd; the destructor ends the processes
// before the namespaces go.
struct rigT {
    std::string unitId = SystemUnitIdMake();
    std::string board;
    std::unique_ptr<TestNetns> unitNs;
    std::unique_ptr<TestNetns> snmpdNs;
    std::unique_ptr<TestNetns> manager;
    std::unique_ptr<TestVeth> unitWire;
    std::unique_ptr<TestVeth> snmpdWire;
    std::unique_ptr<TestProcess> snmpd;
    systemProcessT launcher;

    rigT() = default;
    rigT(const rigT &) = delete;
    rigT &operator=(const rigT &) = delete;
    ~rigT()
    {
        snmpd.reset();
        SystemUnitKill(unitId);
        SystemProcessEnd(&launcher);
        unitWire.reset();
        snmpdWire.reset();
        manager.reset();
        snmpdNs.reset();
        unitNs.reset();
        if (!board.empty())
            std::filesystem::remove_all(board);
    }
};

bool networkMake(rigT *rig, std::string *why)
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/snmp-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        *why = "no temporary directory";
        return false;
    }
    rig->board = pattern;
    rig->unitNs = std::make_unique<TestNetns>("snu");
    rig->snmpdNs = std::make_unique<TestNetns>("snd");
    rig->manager = std::make_unique<TestNetns>("snm");
    if (BenchFailed(rig->unitNs->Made(), why) || BenchFailed(rig->snmpdNs->Made(), why) ||
        BenchFailed(rig->manager->Made(), why))
        return false;
    rig->unitWire = std::make_unique<TestVeth>(*rig->unitNs, "t1", *rig->manager, "e0");
    rig->snmpdWire = std::make_unique<TestVeth>(*rig->snmpdNs, "t1", *rig->manager, "e1");
    if (BenchFailed(rig->unitWire->Made(), why) || BenchFailed(rig->snmpdWire->Made(), why))
        return false;
    const TestNetns &m = *rig->manager;
    const TestNetns &d = *rig->snmpdNs;
    return !BenchFailed(m.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why) &&
           !BenchFailed(d.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why) &&
           !BenchFailed(m.AddressAdd("e0", UNIT_MANAGER), why) &&
           !BenchFailed(m.AddressAdd("e1", SNMPD_MANAGER), why) &&
           !BenchFailed(d.AddressAdd("t1", SNMPD_CIDR), why) &&
           !BenchFailed(m.Run({"ip", "link", "set", "e0", "gso_max_size", "1500"}), why) &&
           !BenchFailed(m.Run({"ip", "link", "set", "e1", "gso_max_size", "1500"}), why) &&
           !BenchFailed(d.Run({"ip", "link", "set", "t1", "gso_max_size", "1500"}), why);
}

// Types the line at the unit's console and waits for the prompt after its
// echo (bounded); what the console showed meanwhile.
std::string command(rigT *rig, const std::string &line)
{
    const std::string echo = line.substr(0, 20);
    const size_t from = SystemOutputGet(&rig->launcher).size();
    const size_t prompts = SystemOutputCount(&rig->launcher, SYSTEM_MANAGER_PROMPT);
    SystemInputWrite(&rig->launcher, line + "\r");
    for (size_t wanted = prompts + 1; wanted <= prompts + 3; ++wanted) {
        if (!SystemOutputWait(&rig->launcher, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, wanted))
            break;
        const std::string shown = SystemOutputGet(&rig->launcher).substr(from);
        const size_t at = shown.find(echo);
        if (at != std::string::npos && shown.find(SYSTEM_MANAGER_PROMPT, at) != std::string::npos)
            break;
    }
    return SystemOutputGet(&rig->launcher).substr(from);
}

bool unitBoot(rigT *rig, std::string *why)
{
    std::ofstream(rig->board + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"if:t1\" } } }\n";
    if (!SystemProcessStart(&rig->launcher,
                            {IP_PATH, "netns", "exec", rig->unitNs->Name(), VORNAK_PATH, "--unit", rig->unitId,
                             "--app", QUILLON_PATH},
                            rig->unitId, {"QUILLON_BOARD_DIR=" + rig->board})) {
        *why = "the launcher did not start";
        return false;
    }
    if (BenchFailed(ConsoleLogin(&rig->launcher, BOOT_LIMIT), why))
        return false;
    for (const char *line : UNIT_LINES) {
        const std::string said = command(rig, line);
        if (said.find("Error") != std::string::npos || said.find(SYSTEM_MANAGER_PROMPT) == std::string::npos) {
            *why = std::string(line) + ": " + said;
            return false;
        }
    }
    return true;
}

// A net-snmp tool run in the manager's namespace with numeric OIDs, its
// persistent files in the bench's directory; false when it failed.
bool snmpTool(const rigT &rig, const std::string &tool, const std::vector<std::string> &arguments,
              std::string *output, std::chrono::milliseconds limit)
{
    std::vector<std::string> argv = {"env", "SNMP_PERSISTENT_DIR=" + rig.board + "/manager", "MIBS=", tool, "-On"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return static_cast<bool>(rig.manager->Run(argv, output, limit));
}

// snmpd logs to a file of the bench's directory (its messages would
// otherwise fill the pipe nobody reads while it runs, and it would stall),
// and not a line a request, which the unit does not spend either.
void snmpdStart(rigT *rig)
{
    const std::string conf = rig->board + "/snmpd.conf";
    std::ofstream(conf) << "rocommunity " << COMMUNITY << "\ndontLogTCPWrappersConnects yes\n"
                        << "createUser u SHA authpass12 DES privpass12\nrwuser u priv\n";
    rig->snmpd = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", "SNMP_PERSISTENT_DIR=" + rig->board + "/snmpd", "MIBS=", "snmpd", "-f", "-C",
                                 "-c", conf, "-Lf", rig->board + "/snmpd.log", std::string("udp:") + SNMPD + ":161"},
        rig->snmpdNs.get());
}

// Polls a GET of sysUpTime.0 until the agent answers (bounded).
bool answers(const rigT &rig, const char *address)
{
    const auto end = benchClockT::now() + READY_LIMIT;
    while (!stop_f && benchClockT::now() < end) {
        std::string output;
        if (snmpTool(rig, "snmpget", {"-v2c", "-c", COMMUNITY, "-t", "1", "-r", "0", address, "1.3.6.1.2.1.1.3.0"},
                     &output, 5s) &&
            output.find("Timeticks") != std::string::npos)
            return true;
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

// The bindings a walk listed per second; -1 when the walk failed.
struct walkT {
    const char *tool;
    const char *extra;  // "-Cr25" or ""
    const char *root;
    const char *label;
    bool v3;            // as the SNMPv3 user, else community public
};
const walkT WALKS[] = {
    {"snmpbulkwalk", "-Cr25", "1.3.6.1.2.1", "bulkwalk -Cr25 1.3.6.1.2.1", false},
    {"snmpwalk", "", "1.3.6.1.2.1", "walk 1.3.6.1.2.1", false},
    {"snmpbulkwalk", "-Cr25", "1.3.6.1.2.1.2.2", "bulkwalk -Cr25 ifTable", false},
    {"snmpwalk", "", "1.3.6.1.2.1.2.2", "walk ifTable", false},
    {"snmpbulkwalk", "-Cr25", "1.3.6.1.2.1.2.2", "v3 authPriv bulkwalk ifTable", true},
    {"snmpwalk", "", "1.3.6.1.2.1.2.2", "v3 authPriv walk ifTable", true},
};

double walkRate(const rigT &rig, const walkT &walk, const char *address, size_t *bindings)
{
    std::vector<std::string> arguments = {"-v2c", "-c", COMMUNITY};
    if (walk.v3)
        arguments.assign(std::begin(V3_USER), std::end(V3_USER));
    if (walk.extra[0] != '\0')
        arguments.push_back(walk.extra);
    arguments.push_back(address);
    arguments.push_back(walk.root);
    std::string output;
    const auto start = benchClockT::now();
    const bool done = snmpTool(rig, walk.tool, arguments, &output, WALK_LIMIT);
    const double seconds = std::chrono::duration<double>(benchClockT::now() - start).count();
    size_t lines = 0;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(".1.3.6.1.2.1.", 0) == 0 && line.find(" = ") != std::string::npos)
            ++lines;
    *bindings = lines;
    return done && lines > 0 && seconds > 0 ? double(lines) / seconds : -1;
}

// A GetRequest of sysUpTime.0 in an SNMPv2c message of community public
// whose request-id is four octets at REQUEST_ID_AT, so that each request
// gets its own id.
constexpr size_t REQUEST_ID_AT = 17;
constexpr uint8_t GET_REQUEST[] = {
    0x30, 0x29, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',  0xA0, 0x1C,
    0x02, 0x04, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30,
    0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x03, 0x00, 0x05, 0x00,
};
static_assert(sizeof GET_REQUEST == 2 + 0x29);

// Steps over one element's tag and length (short or long form) at *at;
// the content's length, or -1 when the bytes end first.
long elementEnter(const uint8_t *bytes, size_t length, size_t *at)
{
    if (*at + 2 > length)
        return -1;
    const uint8_t first = bytes[*at + 1];
    *at += 2;
    if (first < 0x80)
        return first;
    const size_t octets = first & 0x7F;
    if (octets == 0 || octets > 2 || *at + octets > length)
        return -1;
    long value = 0;
    for (size_t i = 0; i < octets; ++i)
        value = value << 8 | bytes[(*at)++];
    return value;
}

// The request-id of a Response, or -1 when it is not one.
long responseId(const uint8_t *bytes, size_t length)
{
    size_t at = 0;
    if (length == 0 || bytes[0] != 0x30 || elementEnter(bytes, length, &at) < 0)
        return -1;
    for (int skipped = 0; skipped < 2; ++skipped) {  // version, community
        const long content = elementEnter(bytes, length, &at);
        if (content < 0)
            return -1;
        at += static_cast<size_t>(content);
    }
    if (at >= length || bytes[at] != 0xA2 || elementEnter(bytes, length, &at) < 0)
        return -1;
    if (at >= length || bytes[at] != 0x02)
        return -1;
    const long content = elementEnter(bytes, length, &at);
    if (content < 1 || content > 4 || at + static_cast<size_t>(content) > length)
        return -1;
    long value = 0;
    for (long i = 0; i < content; ++i)
        value = value << 8 | bytes[at++];
    return value;
}

struct loadT {
    double rate = -1;  // answered requests/s
    double p50Ms = -1;
    double p99Ms = -1;
    uint32_t answered = 0;
    uint32_t lost = 0;
};

// N GETs with W outstanding from the manager's namespace (the calling
// thread enters it); bounded by LOAD_LIMIT.
loadT loadRun(const TestNetns &manager, const char *address, const optionsT &options)
{
    loadT result;
    TestNetnsEnter inside(manager);
    const int fd = inside.Entered() ? socket(AF_INET, SOCK_DGRAM, 0) : -1;
    if (fd < 0)
        return result;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(161);
    inet_pton(AF_INET, address, &to.sin_addr);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        close(fd);
        return result;
    }
    std::vector<uint8_t> request(GET_REQUEST, GET_REQUEST + sizeof GET_REQUEST);
    const uint32_t n = options.requests;
    std::vector<benchClockT::time_point> sentAt(n + 1);
    std::vector<uint8_t> settled(n + 1, 0);
    std::vector<double> latencies;
    latencies.reserve(n);
    std::deque<uint32_t> inFlight;  // ids in the order sent
    uint32_t next = 1;
    const auto sendNext = [&] {
        const uint32_t id = next++;
        for (int i = 0; i < 4; ++i)
            request[REQUEST_ID_AT + i] = static_cast<uint8_t>(id >> (24 - 8 * i));
        sentAt[id] = benchClockT::now();
        inFlight.push_back(id);
        send(fd, request.data(), request.size(), 0);
    };
    const auto start = benchClockT::now();
    auto last = start;
    while (!stop_f && benchClockT::now() - start < LOAD_LIMIT) {
        while (!inFlight.empty() && settled[inFlight.front()] != 0)
            inFlight.pop_front();
        const auto now = benchClockT::now();
        while (!inFlight.empty() && now - sentAt[inFlight.front()] >= LOST_AFTER) {
            settled[inFlight.front()] = 1;
            ++result.lost;
            inFlight.pop_front();
        }
        const uint32_t outstanding = (next - 1) - result.answered - result.lost;
        for (uint32_t k = outstanding; k < options.window && next <= n; ++k)
            sendNext();
        if (result.answered + result.lost == n)
            break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        uint8_t answer[1500];
        const ssize_t got = recv(fd, answer, sizeof answer, 0);
        const long id = got > 0 ? responseId(answer, static_cast<size_t>(got)) : -1;
        if (id < 1 || id >= long(next) || settled[id] != 0)
            continue;
        settled[id] = 1;
        ++result.answered;
        last = benchClockT::now();
        latencies.push_back(std::chrono::duration<double, std::milli>(last - sentAt[id]).count());
    }
    close(fd);
    const double seconds = std::chrono::duration<double>(last - start).count();
    if (result.answered > 0 && seconds > 0) {
        result.rate = result.answered / seconds;
        std::sort(latencies.begin(), latencies.end());
        result.p50Ms = latencies[latencies.size() / 2];
        result.p99Ms = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    return result;
}

// The median round trip of PINGS pings from the manager's namespace
// (ms), -1 when ping failed.
constexpr int PINGS = 200;
constexpr uint32_t LONE_REQUESTS = 2000;

double pingP50(const rigT &rig, const char *address)
{
    std::string output;
    if (!rig.manager->Run({"ping", "-n", "-c", std::to_string(PINGS), "-i", "0.002", "-W", "1", address}, &output,
                          20s))
        return -1;
    std::vector<double> times;
    for (size_t at = output.find("time="); at != std::string::npos; at = output.find("time=", at + 5))
        times.push_back(std::atof(output.c_str() + at + 5));
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct sideT {
    sideT(const char *sideName, const char *sideAddress) : name(sideName), address(sideAddress) {}
    const char *name;
    const char *address;
    std::vector<std::vector<double>> walks = std::vector<std::vector<double>>(std::size(WALKS));
    std::vector<size_t> bindings = std::vector<size_t>(std::size(WALKS));
    std::vector<double> rates, p50s, p99s, loneP50s, pingP50s;
    uint32_t lost = 0;
};

void sideRun(const rigT &rig, sideT *side, const optionsT &options, int run)
{
    for (size_t w = 0; w < std::size(WALKS) && !stop_f; ++w) {
        const double rate = walkRate(rig, WALKS[w], side->address, &side->bindings[w]);
        side->walks[w].push_back(rate);
        std::printf("  run %d %-6s %-28s %6zu bindings, %9.1f bindings/s\n", run, side->name, WALKS[w].label,
                    side->bindings[w], rate);
        std::fflush(stdout);
    }
    loadT load;
    std::thread client([&] { load = loadRun(*rig.manager, side->address, options); });
    client.join();
    side->rates.push_back(load.rate);
    side->p50s.push_back(load.p50Ms);
    side->p99s.push_back(load.p99Ms);
    side->lost += load.lost;
    std::printf("  run %d %-6s GET load (N %u, W %u)           %u answered, %u lost, %.0f requests/s, p50 %.3f ms, "
                "p99 %.3f ms\n",
                run, side->name, options.requests, options.window, load.answered, load.lost, load.rate, load.p50Ms,
                load.p99Ms);
    optionsT lone = options;
    lone.window = 1;
    lone.requests = std::min(options.requests, LONE_REQUESTS);
    loadT single;
    std::thread singleClient([&] { single = loadRun(*rig.manager, side->address, lone); });
    singleClient.join();
    const double ping = pingP50(rig, side->address);
    side->loneP50s.push_back(single.p50Ms);
    side->pingP50s.push_back(ping);
    std::printf("  run %d %-6s lone GET (W 1) p50 %.3f ms, ping p50 %.3f ms\n", run, side->name, single.p50Ms, ping);
    std::fflush(stdout);
}

// One bulk walk and one GETNEXT walk of the whole tree, untimed.
void sideWarmUp(const rigT &rig, const sideT &side)
{
    for (size_t w = 0; w < 2 && !stop_f; ++w) {
        size_t bindings = 0;
        const double rate = walkRate(rig, WALKS[w], side.address, &bindings);
        std::printf("  warm-up %-6s %-26s %6zu bindings, %9.1f bindings/s\n", side.name, WALKS[w].label, bindings,
                    rate);
        std::fflush(stdout);
    }
}

// ---------------------------------------------------------------- trap fan-out

constexpr uint32_t FAN_OUTS[] = {1, 10, 50};
constexpr uint32_t FAN_MAX = 50;
constexpr uint32_t TARGET_PORT_BASE = 20000;
// Notifications outstanding at most (SNMPv3 ones wait in the receive
// queue, which refuses requests once it holds 100), and requests (one
// manager's burst is refused once 30 wait).
constexpr uint32_t TRAP_WINDOW = 64;
constexpr uint32_t TRAP_REQUESTS_WINDOW = 16;
constexpr auto TRAPS_LIMIT = 60s;
constexpr char TRAP_OID[] = "1.3.6.1.6.3.1.1.5.5";
// snmptrap's own engine ID: the receiver keeps each engine's boots and
// time, which the unit's and snmptrap's must not share.
constexpr char SNMPTRAP_ENGINE[] = "80001f8804736e6d7074726170";

// The k-th SNMPv2c trap host (k from 0): 198.18.255.10 and up.
std::string fanAddress(uint32_t k)
{
    return "198.18.255." + std::to_string(10 + k);
}

// snmptrapd in the manager's namespace, logging one line a notification.
struct trapdT {
    std::unique_ptr<TestProcess> process;
    std::string log;
    size_t offset = 0;
    size_t received = 0;
};

// The notifications logged since the start.
size_t trapdReceived(trapdT *trapd)
{
    std::ifstream in(trapd->log, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(trapd->offset));
    std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t complete = more.rfind('\n');
    if (complete == std::string::npos)
        return trapd->received;
    for (size_t at = more.find("TRAP "); at != std::string::npos && at < complete; at = more.find("TRAP ", at + 1))
        ++trapd->received;
    trapd->offset += complete + 1;
    return trapd->received;
}

// Waits (bounded) until `count` notifications were logged; when the last
// one came, or none when they did not all come.
bool trapdWait(trapdT *trapd, size_t count, benchClockT::time_point *last)
{
    const auto end = benchClockT::now() + TRAPS_LIMIT;
    size_t seen = trapdReceived(trapd);
    while (!stop_f && seen < count && benchClockT::now() < end) {
        std::this_thread::sleep_for(1ms);
        const size_t now = trapdReceived(trapd);
        if (now != seen)
            *last = benchClockT::now();
        seen = now;
    }
    return seen >= count;
}

// The unit's engine ID in hex as snmpget shows it, "" when unread.
std::string engineIdHex(const rigT &rig)
{
    std::string output;
    snmpTool(rig, "snmpget", {"-v2c", "-c", COMMUNITY, UNIT, "1.3.6.1.6.3.10.2.1.1.0"}, &output, 10s);
    const size_t at = output.find("Hex-STRING: ");
    if (at == std::string::npos)
        return "";
    std::string hex;
    for (char c : output.substr(at + 12))
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += c;
        else if (c != ' ')
            break;
    return hex;
}

bool trapdStart(rigT *rig, trapdT *trapd, const std::string &engine)
{
    const std::string conf = rig->board + "/snmptrapd.conf";
    std::ofstream(conf) << "disableAuthorization yes\n"
                        << "createUser -e 0x" << engine << " u SHA authpass12 DES privpass12\n"
                        << "createUser -e 0x" << SNMPTRAP_ENGINE << " u SHA authpass12 DES privpass12\n";
    std::string listen = "udp:198.18.255.2:162";
    for (uint32_t k = 0; k < FAN_MAX; ++k) {
        listen += ",udp:" + fanAddress(k) + ":162";
        listen += ",udp:198.18.255.2:" + std::to_string(TARGET_PORT_BASE + 1 + k);
    }
    trapd->log = rig->board + "/snmptrapd.log";
    trapd->process = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", "SNMP_PERSISTENT_DIR=" + rig->board + "/trapd", "MIBS=", "snmptrapd", "-f",
                                 "-Lf", trapd->log, "-On", "-C", "-c", conf, "-F", "TRAP %b\\n", listen},
        rig->manager.get());
    const auto end = benchClockT::now() + READY_LIMIT;
    while (benchClockT::now() < end) {
        std::ifstream in(trapd->log);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (all.find("NET-SNMP version") != std::string::npos)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Requests of an unknown community from the manager's namespace, each one
// notification to each of `hosts`, at most TRAP_WINDOW notifications (or
// one request's) outstanding; the notifications received per second.
double unitFanOut(const rigT &rig, trapdT *trapd, uint32_t hosts, uint32_t requests)
{
    std::vector<uint8_t> request(GET_REQUEST, GET_REQUEST + sizeof GET_REQUEST);
    std::memcpy(request.data() + 7, "nobody", 6);  // in place of "public"
    int fd = -1;
    {
        TestNetnsEnter inside(*rig.manager);
        fd = inside.Entered() ? socket(AF_INET, SOCK_DGRAM, 0) : -1;
    }
    if (fd < 0)
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(161);
    inet_pton(AF_INET, UNIT, &to.sin_addr);
    const size_t before = trapdReceived(trapd);
    const size_t wanted = before + size_t{hosts} * requests;
    const size_t window = std::clamp<size_t>(TRAP_WINDOW / hosts, 1, TRAP_REQUESTS_WINDOW) * hosts;
    const auto start = benchClockT::now();
    auto last = start;
    uint32_t sent = 0;
    size_t seen = before;
    while (!stop_f && seen < wanted && benchClockT::now() - start < TRAPS_LIMIT) {
        if (sent < requests && (size_t{sent} * hosts + before - seen) < window) {
            sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
            ++sent;
            continue;
        }
        std::this_thread::sleep_for(200us);
        const size_t now = trapdReceived(trapd);
        if (now != seen)
            last = benchClockT::now();
        seen = now;
    }
    close(fd);
    const double seconds = std::chrono::duration<double>(last - start).count();
    return seen >= wanted && seconds > 0 ? double(seen - before) / seconds : -1;
}

// The same notifications sent by snmptrap, one process a notification,
// `count` of them spread over the hosts.
double snmptrapFanOut(const rigT &rig, trapdT *trapd, uint32_t hosts, bool v3, uint32_t count)
{
    const size_t before = trapdReceived(trapd);
    const auto start = benchClockT::now();
    for (uint32_t i = 0; i < count && !stop_f; ++i) {
        const uint32_t k = i % hosts;
        std::vector<std::string> argv = {"env", "SNMP_PERSISTENT_DIR=" + rig.board + "/snmptrap", "MIBS=", "snmptrap"};
        if (v3) {
            argv.insert(argv.end(), {"-e", std::string("0x") + SNMPTRAP_ENGINE});
            argv.insert(argv.end(), std::begin(V3_USER), std::end(V3_USER));
            argv.push_back("198.18.255.2:" + std::to_string(TARGET_PORT_BASE + 1 + k));
        } else {
            argv.insert(argv.end(), {"-v2c", "-c", COMMUNITY, fanAddress(k) + ":162"});
        }
        argv.insert(argv.end(), {"", TRAP_OID});
        rig.manager->Run(argv, nullptr, 10s);
    }
    auto last = benchClockT::now();
    if (!trapdWait(trapd, before + count, &last))
        return -1;
    const double seconds = std::chrono::duration<double>(last - start).count();
    return seconds > 0 ? double(count) / seconds : -1;
}

// Adds the unit's hosts (or targets) from `from` up to `to`; false on an
// error.
bool fanAdd(rigT *rig, bool v3, uint32_t from, uint32_t to, std::string *why)
{
    for (uint32_t k = from; k < to; ++k) {
        const std::string line = v3 ? "add snmp targetaddress=t" + std::to_string(k + 1) + " ip=198.18.255.2 udp=" +
                                          std::to_string(TARGET_PORT_BASE + 1 + k) + " params=p"
                                    : "add snmp community=fan v2ctraphost=" + fanAddress(k);
        const std::string said = command(rig, line);
        if (said.find("Error") != std::string::npos) {
            *why = line + ": " + said;
            return false;
        }
    }
    return true;
}

bool trapsRun(rigT *rig, const optionsT &options, std::string *why)
{
    for (uint32_t k = 0; k < FAN_MAX; ++k)
        if (BenchFailed(rig->manager->AddressAdd("e0", fanAddress(k) + "/24"), why))
            return false;
    const std::string engine = engineIdHex(*rig);
    if (engine.empty()) {
        *why = "no engine ID";
        return false;
    }
    trapdT trapd;
    if (!trapdStart(rig, &trapd, engine)) {
        *why = "snmptrapd did not start";
        return false;
    }
    for (const char *line : {"enable snmp authenticate_trap", "create snmp community=fan",
                             "enable snmp community=fan trap",
                             "add snmp targetparams=p securitylevel=authpriv user=u"}) {
        const std::string said = command(rig, line);
        if (said.find("Error") != std::string::npos) {
            *why = std::string(line) + ": " + said;
            return false;
        }
    }
    std::printf("\n  trap fan-out (%u requests each)   unit traps/s   snmptrap traps/s   unit / snmptrap\n",
                options.traps);
    for (bool v3 : {false, true}) {
        if (v3)
            command(rig, "disable snmp community=fan trap");
        uint32_t made = 0;
        for (uint32_t hosts : FAN_OUTS) {
            if (stop_f || !fanAdd(rig, v3, made, hosts, why))
                return false;
            made = hosts;
            // The unit reaches every host once before it is timed (ARP).
            unitFanOut(*rig, &trapd, hosts, 1);
            const double ours = unitFanOut(*rig, &trapd, hosts, options.traps);
            const double theirs = snmptrapFanOut(*rig, &trapd, hosts, v3, std::max(hosts, 100u));
            std::printf("  %-4s %2u %-26s %9.1f/s %14.1f/s %13.3f\n", v3 ? "v3" : "v2c", hosts,
                        v3 ? "authPriv targets" : "trap hosts", ours, theirs, theirs > 0 ? ours / theirs : 0);
            std::fflush(stdout);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    if (!optionsParse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: snmp_bench [--runs N] [--requests N] [--window W] [--traps N] [--part requests|traps]\n");
        return 2;
    }
    const std::string missing = TestNetnsMissing();
    if (!missing.empty()) {
        std::fprintf(stderr, "snmp_bench: %s\n", missing.c_str());
        return 1;
    }
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    std::signal(SIGHUP, stopOnSignal);
    std::string why;
    rigT rig;
    if (!networkMake(&rig, &why)) {
        std::fprintf(stderr, "snmp_bench: %s\n", why.c_str());
        return 1;
    }
    snmpdStart(&rig);

    if (!unitBoot(&rig, &why)) {
        std::fprintf(stderr, "snmp_bench: the unit: %s\n", why.c_str());
        return 1;
    }
    for (const char *address : {UNIT, SNMPD})
        if (!answers(rig, address)) {
            std::fprintf(stderr, "snmp_bench: no answer from %s\n", address);
            return 1;
        }
    std::printf("snmp_bench: the unit at %s against snmpd at %s, %u CPUs, load %s\n", UNIT, SNMPD,
                std::thread::hardware_concurrency(), BenchLoadAverage().c_str());
    std::fflush(stdout);
    if (!options.requestsPart) {
        const bool ran = trapsRun(&rig, options, &why);
        if (!ran)
            std::fprintf(stderr, "snmp_bench: traps: %s\n", why.c_str());
        return ran && !stop_f ? 0 : 1;
    }
    sideT unit("unit", UNIT);
    sideT snmpd("snmpd", SNMPD);
    sideWarmUp(rig, unit);
    sideWarmUp(rig, snmpd);
    for (int run = 1; run <= options.runs && !stop_f; ++run) {
        sideRun(rig, &unit, options, run);
        sideRun(rig, &snmpd, options, run);
    }
    std::printf("\n  median of %d runs          unit          snmpd     unit / snmpd\n", options.runs);
    for (size_t w = 0; w < std::size(WALKS); ++w) {
        const double ours = median(unit.walks[w]);
        const double theirs = median(snmpd.walks[w]);
        std::printf("  %-28s %9.1f/s %9.1f/s %8.3f   (%zu and %zu bindings)\n", WALKS[w].label, ours, theirs,
                    theirs > 0 ? ours / theirs : 0, unit.bindings[w], snmpd.bindings[w]);
    }
    const double ourRate = median(unit.rates);
    const double theirRate = median(snmpd.rates);
    std::printf("  %-28s %9.0f/s %9.0f/s %8.3f\n", "GET requests", ourRate, theirRate,
                theirRate > 0 ? ourRate / theirRate : 0);
    const double ourP50 = median(unit.p50s);
    const double theirP50 = median(snmpd.p50s);
    const double ourP99 = median(unit.p99s);
    const double theirP99 = median(snmpd.p99s);
    std::printf("  %-28s %8.3fms %8.3fms %8.3f\n", "GET p50 round trip", ourP50, theirP50,
                theirP50 > 0 ? ourP50 / theirP50 : 0);
    std::printf("  %-28s %8.3fms %8.3fms %8.3f   (lost: unit %u, snmpd %u)\n", "GET p99 round trip", ourP99, theirP99,
                theirP99 > 0 ? ourP99 / theirP99 : 0, unit.lost, snmpd.lost);
    for (const auto &[label, ours, theirs] :
         {std::tuple{"lone GET p50 round trip", median(unit.loneP50s), median(snmpd.loneP50s)},
          std::tuple{"ping p50 round trip", median(unit.pingP50s), median(snmpd.pingP50s)}})
        std::printf("  %-28s %8.3fms %8.3fms %8.3f\n", label, ours, theirs, theirs > 0 ? ours / theirs : 0);
    if (options.trapsPart && !stop_f && !trapsRun(&rig, options, &why)) {
        std::fprintf(stderr, "snmp_bench: traps: %s\n", why.c_str());
        return 1;
    }
    std::printf("  load at the end %s\n", BenchLoadAverage().c_str());
    return stop_f ? 1 : 0;
}
