// The booted unit between Linux hosts, and the Linux bridge and router on
// the same wires, for the forwarding benchmarks.
#include "forward_rig.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "bench_median.h"
#include "swi.h"
#include "switchkit_blast.h"
#include "system_boardctl.h"
#include "system_console.h"
#include "system_session.h"

std::atomic<bool> forwardStop_f{false};

namespace {

using namespace std::chrono_literals;
using rigClockT = std::chrono::steady_clock;

constexpr uint32_t BOARD = 255;
constexpr uint32_t DEVICE_PORTS = 12;
constexpr auto BOOT_LIMIT = 60s;
constexpr auto LINK_LIMIT = 15s;
constexpr auto POWER_OFF_LIMIT = 15s;
constexpr char BRIDGE[] = "fbr0";
constexpr char DIRECT[] = "direct";
constexpr int SENDERS_MAX = 16;
constexpr int RUNS_MAX = 15;
constexpr char LINK_UP[] = "   Link State .................... Up";

void onStop(int) { forwardStop_f = true; }

std::string wireName(uint32_t port) { return "fp" + std::to_string(port); }

// The device port "D.P" behind a front port of board 255 (1..12 on device
// 0, 13..24 on device 1, each device's ports in the order of the switch
// layer's board table); "" when there is none.
std::string devicePortOf(uint32_t front)
{
    const uint32_t device = (front - 1) / DEVICE_PORTS;
    for (uint32_t k = 0; k < DEVICE_PORTS; ++k)
        if (switchBayPortPosition(BOARD, k) == static_cast<int32_t>((front - 1) % DEVICE_PORTS))
            return std::to_string(device) + "." + std::to_string(k);
    return "";
}

bool ran(const TestNetns &ns, const std::vector<std::string> &argv, std::string *why)
{
    const ::testing::AssertionResult done = ns.Run(argv);
    if (!done && why != nullptr)
        *why = done.message();
    return static_cast<bool>(done);
}

// The namespace takes no IPv6, so nothing but the benchmark's own frames
// crosses the wires.
bool quiet(const TestNetns &ns, std::string *why)
{
    return ran(ns, {"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}, why) &&
           ran(ns, {"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"}, why);
}

std::string fileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The number after `key` in text (after `after` when given); -1 when none.
double numberAfter(const std::string &text, const std::string &key, const std::string &after = "")
{
    size_t from = 0;
    if (!after.empty()) {
        from = text.find(after);
        if (from == std::string::npos)
            return -1;
    }
    const size_t at = text.find(key, from);
    if (at == std::string::npos)
        return -1;
    return std::strtod(text.c_str() + at + key.size(), nullptr);
}

// Frames the size of the wire both ways: no segmentation or checksum work
// left for the far end.
bool wireTune(const TestNetns &ns, const std::string &name, std::string *why)
{
    return ran(ns, {"ip", "link", "set", name, "gso_max_size", "1500"}, why) &&
           ran(ns, {"ethtool", "-K", name, "tso", "off", "gso", "off", "gro", "off", "tx", "off", "rx", "off"}, why);
}

bool addressed(const TestNetns &ns, const std::string &name, const std::string &cidr, std::string *why)
{
    const ::testing::AssertionResult added = ns.AddressAdd(name, cidr);
    if (!added)
        *why = added.message();
    return static_cast<bool>(added);
}

bool numberParse(const char *text, int least, int most, int *number)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > most)
        return false;
    *number = static_cast<int>(value);
    return true;
}

}  // namespace

void ForwardStopHandle()
{
    struct sigaction action{};
    action.sa_handler = onStop;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

forwardRigT::~forwardRigT()
{
    ForwardUnitPowerOff(this);
    if (!unitId.empty())
        SystemUnitKill(unitId);
    wires.clear();
    hosts.clear();
    unitNs.reset();
    std::error_code error;
    if (!board.empty())
        std::filesystem::remove_all(board, error);
}

bool ForwardRigMake(forwardRigT *rig, uint32_t hosts, std::string *why)
{
    *why = TestNetnsMissing();
    if (!why->empty())
        return false;
    rig->unitId = SystemUnitIdMake();
    std::error_code error;
    std::string pattern = std::filesystem::temp_directory_path(error).string() + "/forward-bench-XXXXXX";
    if (error || mkdtemp(pattern.data()) == nullptr) {
        *why = "no board directory";
        return false;
    }
    rig->board = pattern;
    rig->unitNs = std::make_unique<TestNetns>("fu");
    if (!rig->unitNs->Made()) {
        *why = rig->unitNs->Made().message();
        return false;
    }
    if (!quiet(*rig->unitNs, why))
        return false;
    for (uint32_t h = 1; h <= hosts; ++h) {
        rig->hosts.push_back(std::make_unique<TestNetns>("fh" + std::to_string(h)));
        const TestNetns &host = *rig->hosts.back();
        if (!host.Made()) {
            *why = host.Made().message();
            return false;
        }
        if (!quiet(host, why))
            return false;
        rig->wires.push_back(std::make_unique<TestVeth>(*rig->unitNs, wireName(h), host, "eth0"));
        if (!rig->wires.back()->Made()) {
            *why = rig->wires.back()->Made().message();
            return false;
        }
        if (!wireTune(host, "eth0", why) || !wireTune(*rig->unitNs, wireName(h), why))
            return false;
    }
    return true;
}

bool ForwardDirectMake(forwardRigT *rig, uint32_t a, const std::string &cidrA, uint32_t b, const std::string &cidrB,
                       std::string *why)
{
    const TestNetns &first = ForwardHost(*rig, a);
    const TestNetns &second = ForwardHost(*rig, b);
    rig->wires.push_back(std::make_unique<TestVeth>(first, DIRECT, second, DIRECT));
    if (!rig->wires.back()->Made()) {
        *why = rig->wires.back()->Made().message();
        return false;
    }
    return wireTune(first, DIRECT, why) && wireTune(second, DIRECT, why) && addressed(first, DIRECT, cidrA, why) &&
           addressed(second, DIRECT, cidrB, why);
}

const TestNetns &ForwardHost(const forwardRigT &rig, uint32_t number) { return *rig.hosts[number - 1]; }

bool ForwardBridgeMake(const forwardRigT &rig, const std::vector<uint32_t> &ports, std::string *why)
{
    const TestNetns &ns = *rig.unitNs;
    if (!ran(ns, {"ip", "link", "add", BRIDGE, "type", "bridge", "stp_state", "0", "forward_delay", "0"}, why))
        return false;
    for (const uint32_t port : ports)
        if (!ran(ns, {"ip", "link", "set", wireName(port), "master", BRIDGE}, why))
            return false;
    return ran(ns, {"ip", "link", "set", BRIDGE, "up"}, why);
}

void ForwardBridgeRemove(const forwardRigT &rig) { rig.unitNs->Run({"ip", "link", "del", BRIDGE}); }

bool ForwardRouterMake(const forwardRigT &rig, const std::vector<std::pair<uint32_t, std::string>> &ports,
                       std::string *why)
{
    for (const auto &[port, cidr] : ports)
        if (!addressed(*rig.unitNs, wireName(port), cidr, why))
            return false;
    return ran(*rig.unitNs, {"sysctl", "-qw", "net.ipv4.ip_forward=1"}, why);
}

void ForwardRouterRemove(const forwardRigT &rig, const std::vector<uint32_t> &ports)
{
    rig.unitNs->Run({"sysctl", "-qw", "net.ipv4.ip_forward=0"});
    for (const uint32_t port : ports)
        rig.unitNs->Run({"ip", "address", "flush", "dev", wireName(port)});
}

bool ForwardUnitBoot(forwardRigT *rig, std::string *why)
{
    ForwardUnitPowerOff(rig);
    std::string ports;
    for (uint32_t port = 1; port <= rig->hosts.size(); ++port) {
        const std::string device = devicePortOf(port);
        if (device.empty()) {
            *why = "front port " + std::to_string(port) + " has no device port";
            return false;
        }
        ports += std::string(port == 1 ? "" : ", ") + "\"" + device + "\": \"if:" + wireName(port) + "\"";
    }
    std::ofstream(rig->board + "/board.json")
        << "{\"main_board_type\": " << BOARD << ", \"switch\": {\"ports\": {" << ports << "}}}\n";
    rig->launcher = std::make_unique<systemProcessT>();
    const bool started = SystemProcessStart(rig->launcher.get(),
                                            {"/usr/sbin/ip", "netns", "exec", rig->unitNs->Name(), VORNAK_PATH,
                                             "--unit", rig->unitId, "--app", QUILLON_PATH},
                                            rig->unitId, {"QUILLON_BOARD_DIR=" + rig->board});
    const ::testing::AssertionResult login =
        started ? ConsoleLogin(rig->launcher.get(), BOOT_LIMIT) : ::testing::AssertionFailure() << "not started";
    if (!login) {
        *why = login.message();
        return false;
    }
    if (ForwardCommand(rig, "set asyn page=off").empty()) {
        *why = "no prompt after SET ASYN";
        return false;
    }
    for (uint32_t port = 1; port <= rig->hosts.size(); ++port) {
        const std::string line = "show switch port=" + std::to_string(port);
        const auto end = rigClockT::now() + LINK_LIMIT;
        while (ForwardCommand(rig, line).find(LINK_UP) == std::string::npos) {
            if (forwardStop_f || rigClockT::now() > end) {
                *why = "port " + std::to_string(port) + "'s link never came up";
                return false;
            }
            std::this_thread::sleep_for(200ms);
        }
    }
    return true;
}

void ForwardUnitPowerOff(forwardRigT *rig)
{
    if (rig->launcher == nullptr)
        return;
    if (rig->launcher->pid > 0) {
        Boardctl({"--board", rig->board, "power-off"});
        int status = 0;
        SystemProcessSignalWait(rig->launcher.get(), 0, POWER_OFF_LIMIT, &status);
    }
    SystemUnitKill(rig->unitId);
    SystemProcessEnd(rig->launcher.get());
    rig->launcher.reset();
}

std::string ForwardCommand(forwardRigT *rig, const std::string &line)
{
    return rig->launcher == nullptr ? "" : SystemCommand(rig->launcher.get(), line);
}

// User plus system ticks from a /proc stat line, counted from the name's
// closing parenthesis (the name may hold spaces); 0 when unreadable.
long long ForwardProcessTicks(pid_t pid)
{
    const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    const char *at = stat.c_str() + close + 1;
    for (int field = 0; field < 11; ++field) {
        at = std::strchr(at + 1, ' ');
        if (at == nullptr)
            return 0;
    }
    char *end = nullptr;
    const long long user = std::strtoll(at, &end, 10);
    return user + std::strtoll(end, nullptr, 10);
}

long long ForwardUnitTicks(const forwardRigT &rig)
{
    long long ticks = 0;
    for (const pid_t pid : SystemUnitProcesses(rig.unitId))
        ticks += ForwardProcessTicks(pid);
    return ticks;
}

bool ForwardUdp(const TestNetns &from, const TestNetns &to, const std::string &address, uint32_t senders,
                forwardUdpT *result, uint32_t frameBytes)
{
    switchKitBlastT blast;
    if (!SwitchKitBlast(from, to, address.c_str(), senders, &blast, frameBytes) || blast.seconds <= 0)
        return false;
    result->rate = double(blast.received) / blast.seconds;
    result->offered = double(blast.sent) / blast.seconds;
    result->received = blast.received;
    result->sent = blast.sent;
    return true;
}

double ForwardTcpMbit(const TestNetns &from, const TestNetns &to, const std::string &address, uint32_t streams,
                      uint32_t seconds)
{
    TestProcess server({"iperf3", "-s", "-1", "--forceflush", "-B", address}, &to);
    if (!server.WaitForOutput("Server listening", 5s))
        return 0;
    std::string report;
    from.Run({"iperf3", "-c", address, "-t", std::to_string(seconds), "-P", std::to_string(streams), "-J",
              "--connect-timeout", "3000"},
             &report, std::chrono::seconds(seconds + 15));
    int status = 0;
    server.Wait(5s, &status);
    const double bits = numberAfter(report, "\"bits_per_second\":", "\"sum_received\"");
    return bits > 0 ? bits / 1e6 : 0;
}

double ForwardPingMs(const TestNetns &from, const std::string &address, uint32_t count, const char *interval,
                     double *lostPercent)
{
    std::string said;
    from.Run({"ping", "-q", "-n", "-c", std::to_string(count), "-i", interval, "-W", "1", "-w", "30", address}, &said,
             40s);
    if (lostPercent != nullptr) {
        const size_t at = said.find("% packet loss");
        const size_t start = at == std::string::npos ? std::string::npos : said.rfind(' ', at);
        *lostPercent = start == std::string::npos ? 100 : std::strtod(said.c_str() + start + 1, nullptr);
    }
    const size_t equals = said.find("rtt min/avg/max/mdev = ");
    if (equals == std::string::npos)
        return -1;
    const size_t slash = said.find('/', equals + 23);
    return slash == std::string::npos ? -1 : std::strtod(said.c_str() + slash + 1, nullptr);
}

forwardPingT ForwardPingPercentiles(const TestNetns &from, const std::string &address, uint32_t count,
                                    const char *interval)
{
    // Every reply's line, with its round trip after "time=", within a
    // deadline of twice the pings' own time and 20 s more.
    const double seconds = 2 * count * (interval != nullptr ? std::strtod(interval, nullptr) : 0) + 20;
    std::vector<std::string> argv = {"ping", "-n", "-c", std::to_string(count), "-W", "1", "-w",
                                     std::to_string(static_cast<int>(seconds))};
    if (interval != nullptr) {
        argv.push_back("-i");
        argv.push_back(interval);
    } else {
        argv.push_back("-A");
    }
    argv.push_back(address);
    std::string said;
    from.Run(argv, &said, std::chrono::seconds(static_cast<int>(seconds) + 10));
    std::vector<double> trips;
    for (size_t at = said.find(" time="); at != std::string::npos; at = said.find(" time=", at + 1))
        trips.push_back(std::strtod(said.c_str() + at + 6, nullptr));
    forwardPingT ping;
    ping.answered = static_cast<uint32_t>(trips.size());
    if (trips.empty() || count == 0)
        return ping;
    std::sort(trips.begin(), trips.end());
    // The nearest rank among all `count` pings: a lost one ranks as the
    // slowest, so a percentile that falls on one is not measured (-1).
    const auto rank = [&](size_t percent) {
        const size_t at = (static_cast<size_t>(count) * percent + 99) / 100;
        return at >= 1 && at <= trips.size() ? trips[at - 1] : -1.0;
    };
    ping.p50Ms = rank(50);
    ping.p99Ms = rank(99);
    return ping;
}

bool ForwardHostsAddress(const forwardRigT &rig, uint32_t routedSender, std::string *why)
{
    for (uint32_t h = 1; h <= rig.hosts.size(); ++h)
        if (!addressed(ForwardHost(rig, h), "eth0", ForwardHostAddress(h) + "/24", why))
            return false;
    if (routedSender == 0)
        return true;
    const struct {
        uint32_t host;
        const char *cidr;
        const char *other;
        const char *gateway;
    } routes[] = {{routedSender, "198.18.10.10/24", "198.18.20.0/24", "198.18.10.1"},
                  {FORWARD_ROUTED_HOST, "198.18.20.10/24", "198.18.10.0/24", "198.18.20.1"}};
    for (const auto &route : routes) {
        const TestNetns &host = ForwardHost(rig, route.host);
        ::testing::AssertionResult done = host.AddressAdd("eth0", route.cidr);
        if (done)
            done = host.Run({"ip", "route", "add", route.other, "via", route.gateway});
        if (!done) {
            *why = done.message();
            return false;
        }
    }
    return true;
}

std::string ForwardHostAddress(uint32_t number) { return "198.18.1." + std::to_string(number * 10); }

std::string ForwardUnitVlansMake(forwardRigT *rig)
{
    for (const char *line : {"create vlan=v10 vid=10", "create vlan=v20 vid=20"}) {
        const std::string said = ForwardCommand(rig, line);
        if (said.empty() || said.find("Error") != std::string::npos)
            return std::string(line) + ": " + (said.empty() ? "no prompt" : said);
    }
    return "";
}

std::string ForwardUnitRouterMake(forwardRigT *rig, uint32_t sender)
{
    const std::string lines[] = {"add vlan=10 port=" + std::to_string(sender),
                                 "add vlan=20 port=" + std::to_string(FORWARD_ROUTED_HOST), "enable ip",
                                 "add ip interface=vlan10 ipaddress=198.18.10.1 mask=255.255.255.0",
                                 "add ip interface=vlan20 ipaddress=198.18.20.1 mask=255.255.255.0"};
    for (const std::string &line : lines) {
        const std::string said = ForwardCommand(rig, line);
        if (said.empty() || said.find("Error") != std::string::npos)
            return line + ": " + (said.empty() ? "no prompt" : said);
    }
    return "";
}

bool ForwardOptionsParse(int argc, char **argv, unsigned takes, forwardOptionsT *options)
{
    for (int index = 1; index < argc; ++index) {
        const std::string name = argv[index];
        if (name == "--console" && (takes & FORWARD_TAKES_CONSOLE) != 0) {
            options->console = true;
            continue;
        }
        if (index + 1 >= argc)
            return false;
        const char *value = argv[++index];
        const bool parsed = name == "--load"      ? numberParse(value, 0, BENCH_LOAD_MAX, &options->load)
                            : name == "--senders" && (takes & FORWARD_TAKES_SENDERS) != 0
                                ? numberParse(value, 1, SENDERS_MAX, &options->senders)
                            : name == "--runs"    ? numberParse(value, 1, RUNS_MAX, &options->runs)
                            : name == "--rules" && (takes & FORWARD_TAKES_RULES) != 0
                                ? numberParse(value, 1, FORWARD_RULES_MAX, &options->rules)
                                : false;
        if (!parsed)
            return false;
    }
    return true;
}

double ForwardMedian(std::vector<double> values)
{
    return BenchMedian(std::move(values), -1);
}

double ForwardRatioMedian(const std::vector<double> &ours, const std::vector<double> &theirs)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        if (ours[i] >= 0 && theirs[i] > 0)
            ratios.push_back(ours[i] / theirs[i]);
    return ratios.empty() ? 0 : ForwardMedian(ratios);
}
