// frr ospfd on the synthetic database: the unit's vlan3 (198.18.3.1/24) is
// joined to frr ospfd (198.18.3.2, router ID 198.18.3.2) over a veth
// between two namespaces of the bench's own; the unit's OSPF datagrams go
// out through a raw socket on the unit's end and what frr sends comes back
// in the same way, the bench's thread giving the unit its ticks meanwhile.
// Once the adjacency is Full the unit's router-LSA is made again with its
// links in the synthetic graph besides its link to frr, so that frr reaches
// the whole graph through the unit. Each forced recalculation is one
// change of that LSA (a metric); frr's "Last SPF duration" of `show ip
// ospf` is read after each. frr runs with no SPF delay and no
// MinLSArrival. Every wait is bounded; frr and the namespaces go with the
// function.
#include <arpa/inet.h>
#include <grp.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "ipgbytes.h"
#include "ospf_spf_bench_unit.h"
#include "ospflsdb.h"
#include "test_netns.h"

namespace {

using frrClockT = std::chrono::steady_clock;

constexpr char FRR_BIN_f[] = "/usr/lib/frr";
constexpr uint32_t FRR_ID_f = 0xC6120302;  // 198.18.3.2, also its address
constexpr uint8_t PROTOCOL_OSPF_f = 89;
constexpr uint32_t IP_SOURCE_OFFSET_f = 12;
constexpr uint32_t IP_DEST_OFFSET_f = 16;
constexpr uint32_t RECALCULATIONS_f = 5;
constexpr auto TICK_f = std::chrono::milliseconds(100);
constexpr auto CHECK_EVERY_f = std::chrono::milliseconds(500);
constexpr auto FULL_LIMIT_f = std::chrono::seconds(30);
constexpr auto SYNC_LIMIT_f = std::chrono::seconds(120);
constexpr auto SETTLE_f = std::chrono::seconds(3);
constexpr auto SPF_WAIT_f = std::chrono::seconds(2);
constexpr size_t DATAGRAM_MAX_f = 65536;

// zebra and ospfd in frr's namespace, in a directory of the bench's owned by user frr.
struct frrT {
    const TestNetns *ns = nullptr;
    std::string dir;
    uid_t uid = 0;
    gid_t gid = 0;
    std::unique_ptr<TestProcess> zebra;
    std::unique_ptr<TestProcess> ospfd;
    ~frrT()
    {
        ospfd.reset();
        zebra.reset();
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
};

bool write_f(const frrT &r, const std::string &name, const std::string &text)
{
    const std::string path = r.dir + "/" + name;
    std::ofstream(path) << text;
    return chown(path.c_str(), r.uid, r.gid) == 0;
}

std::unique_ptr<TestProcess> daemon_f(const frrT &r, const std::string &name)
{
    return std::make_unique<TestProcess>(
        std::vector<std::string>{std::string(FRR_BIN_f) + "/" + name, "-u", "frr", "-g", "frr", "-z",
                                 r.dir + "/zserv.api", "--vty_socket", r.dir, "-i", r.dir + "/" + name + ".pid",
                                 "-f", r.dir + "/" + name + ".conf", "--log", "file:" + r.dir + "/" + name + ".log"},
        r.ns);
}

std::string vtysh_f(const frrT &r, const std::string &line)
{
    std::string out;
    r.ns->Run({"vtysh", "--vty_socket", r.dir, "-c", line}, &out, std::chrono::seconds(10));
    return out;
}

template <typename F>
bool waitFor_f(F done, std::chrono::milliseconds limit)
{
    const auto deadline = frrClockT::now() + limit;
    while (!done()) {
        if (frrClockT::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// Starts zebra and ospfd; empty when done, else why not.
std::string frrStart_f(frrT &r, const TestNetns &ns)
{
    r.ns = &ns;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/ospf-spf-bench-frr-XXXXXX";
    const passwd *user = getpwnam("frr");
    const group *vty = getgrnam("frrvty");
    if (user == nullptr)
        return "no user frr (tools/install-deps)";
    if (mkdtemp(pattern.data()) == nullptr)
        return "no directory for frr";
    r.dir = pattern;
    r.uid = user->pw_uid;
    r.gid = vty != nullptr ? vty->gr_gid : user->pw_gid;
    if (chown(r.dir.c_str(), r.uid, r.gid) != 0 || chmod(r.dir.c_str(), 0755) != 0)
        return "frr's directory cannot be given to frr";
    const std::string ospfd = "interface eth0\n ip ospf hello-interval 1\n ip ospf dead-interval 4\n"
                              " ip ospf retransmit-interval 1\n ip ospf mtu-ignore\n"
                              "router ospf\n ospf router-id 198.18.3.2\n network 198.18.3.0/24 area 0\n"
                              " timers throttle spf 0 0 0\n timers lsa min-arrival 0\n";
    if (!write_f(r, "zebra.conf", "hostname spfbench\n") || !write_f(r, "ospfd.conf", ospfd))
        return "frr's configuration cannot be written";
    r.zebra = daemon_f(r, "zebra");
    if (!waitFor_f([&] { return std::filesystem::exists(r.dir + "/zserv.api"); }, std::chrono::seconds(10)))
        return "zebra did not start";
    r.ospfd = daemon_f(r, "ospfd");
    if (!waitFor_f([&] { return vtysh_f(r, "show ip ospf").find("OSPF Routing Process") != std::string::npos; },
                   std::chrono::seconds(10)))
        return "ospfd did not start";
    return "";
}

// The unit's end of the wire: a raw socket for protocol 89 in the unit's
// namespace, on its veth end, with the AllSPFRouters and AllDRouters groups.
class wireT {
public:
    ~wireT()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    std::string Open(const TestNetns &ns, const char *device)
    {
        TestNetnsEnter inside(ns);
        if (!inside.Entered())
            return "cannot enter the unit's namespace";
        fd_ = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK, PROTOCOL_OSPF_f);
        if (fd_ < 0)
            return "no raw socket";
        const int on = 1;
        const unsigned char off = 0;
        in_addr own{htonl(SPF_BENCH_VLAN3)};
        bool ok = setsockopt(fd_, IPPROTO_IP, IP_HDRINCL, &on, sizeof on) == 0 &&
                  setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, device, static_cast<socklen_t>(std::strlen(device))) == 0 &&
                  setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_IF, &own, sizeof own) == 0 &&
                  setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, &off, sizeof off) == 0;
        for (const char *group : {"224.0.0.5", "224.0.0.6"}) {
            ip_mreqn request{};
            inet_pton(AF_INET, group, &request.imr_multiaddr);
            request.imr_address = own;
            request.imr_ifindex = static_cast<int>(if_nametoindex(device));
            ok = ok && setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
        }
        return ok ? "" : "the raw socket cannot be set up";
    }
    void Send(const std::vector<uint8_t> &datagram)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(ipGet32(datagram.data() + IP_DEST_OFFSET_f));
        if (sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0)
            ++sendErrors;
    }
    // Waits up to `ms` for datagrams; every OSPF datagram not from the unit.
    std::vector<std::vector<uint8_t>> Receive(int ms)
    {
        std::vector<std::vector<uint8_t>> got;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return got;
        std::vector<uint8_t> buffer(DATAGRAM_MAX_f);
        for (;;) {
            const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            if (n >= 20 && buffer[9] == PROTOCOL_OSPF_f &&
                ipGet32(buffer.data() + IP_SOURCE_OFFSET_f) != SPF_BENCH_VLAN3)
                got.emplace_back(buffer.begin(), buffer.begin() + n);
        }
        return got;
    }
    uint32_t sendErrors = 0;

private:
    int fd_ = -1;
};

// Plays the unit's main loop and wire until `done` holds (asked every half
// second) or `limit` passes: datagrams both ways, a tick every 100 ms.
template <typename F>
bool pump_f(spfBenchUnitT &unit, wireT &wire, F done, std::chrono::milliseconds limit)
{
    const auto start = frrClockT::now();
    auto nextTick = start;
    auto nextCheck = start;
    for (;;) {
        const auto now = frrClockT::now();
        if (now >= nextCheck) {
            if (done())
                return true;
            nextCheck = frrClockT::now() + CHECK_EVERY_f;
        }
        if (now - start >= limit)
            return false;
        for (const std::vector<uint8_t> &datagram : wire.Receive(10))
            unit.Deliver(datagram);
        if (frrClockT::now() >= nextTick) {
            unit.Tick();
            nextTick += TICK_f;
        }
        for (const std::vector<uint8_t> &datagram : unit.Sent())
            wire.Send(datagram);
    }
}

// The number after `label` in `text`, and the unit word right after it.
bool numberAfter_f(const std::string &text, const std::string &label, double *value, std::string *unit = nullptr)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return false;
    const char *begin = text.c_str() + at + label.size();
    char *end = nullptr;
    *value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    if (unit != nullptr) {
        unit->clear();
        while (*end == ' ')
            ++end;
        while (*end != '\0' && std::isalpha(static_cast<unsigned char>(*end)))
            unit->push_back(*end++);
    }
    return true;
}

// frr's "Last SPF duration" in microseconds ("889 usecs", or milliseconds
// or seconds above); -1 when absent.
double lastSpfUs_f(const std::string &show)
{
    double value = 0;
    std::string unit;
    if (!numberAfter_f(show, "Last SPF duration ", &value, &unit))
        return -1;
    if (unit == "usecs")
        return value;
    if (unit == "ms" || unit == "msecs" || unit == "msec")
        return value * 1000;
    if (unit == "s" || unit == "secs" || unit == "sec")
        return value * 1e6;
    return -1;
}

uint32_t lsaCount_f(const frrT &r)
{
    double value = 0;
    return numberAfter_f(vtysh_f(r, "show ip ospf"), "Number of LSA ", &value) ? static_cast<uint32_t>(value) : 0;
}

uint32_t routeCount_f(const frrT &r)
{
    std::istringstream lines(vtysh_f(r, "show ip ospf route"));
    uint32_t routes = 0;
    for (std::string line; std::getline(lines, line);)
        routes += line.rfind("N ", 0) == 0 ? 1 : 0;
    return routes;
}

double median_f(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

spfBenchFrrT SpfBenchFrr(const std::vector<std::vector<uint8_t>> &lsas)
{
    spfBenchFrrT result;
    if (std::string missing = TestNetnsMissing(); !missing.empty()) {
        result.how = missing;
        return result;
    }
    if (!std::filesystem::exists(std::string(FRR_BIN_f) + "/ospfd") || !std::filesystem::exists("/usr/bin/vtysh")) {
        result.how = "frr is not installed (tools/install-deps --bench)";
        return result;
    }
    TestNetns unitNs("spfu");
    TestNetns frrNs("spff");
    if (!unitNs.Made() || !frrNs.Made()) {
        result.how = "no namespaces";
        return result;
    }
    TestVeth veth(unitNs, "u0", frrNs, "eth0");
    if (!veth.Made() || !unitNs.AddressAdd("u0", "198.18.3.1/24") || !frrNs.AddressAdd("eth0", "198.18.3.2/24")) {
        result.how = "no veth between the namespaces";
        return result;
    }
    wireT wire;
    if (std::string why = wire.Open(unitNs, "u0"); !why.empty()) {
        result.how = why;
        return result;
    }
    frrT frr;
    if (std::string why = frrStart_f(frr, frrNs); !why.empty()) {
        result.how = why;
        return result;
    }
    spfBenchUnitT unit;
    if (!unit.BeginWire(lsas)) {
        unit.End();
        result.how = "the unit's database could not be set up";
        return result;
    }
    // The unit's router-LSA in the graph comes first among the LSAs.
    const std::vector<uint8_t> &synthetic = lsas.front();
    const bool full = pump_f(unit, wire, [&] { return unit.Full(FRR_ID_f); }, FULL_LIMIT_f);
    bool synced = false;
    if (full) {
        // The unit's own router-LSA after the adjacency, then the graph's links added to it.
        pump_f(unit, wire, [] { return false; }, SETTLE_f);
        unit.OriginateMerged(synthetic, 0);
        synced = pump_f(unit, wire, [&] { return lsaCount_f(frr) >= lsas.size() + 2; }, SYNC_LIMIT_f);
        pump_f(unit, wire, [] { return false; }, SPF_WAIT_f);
    }
    if (!synced) {
        result.how = full ? "frr's database did not reach the unit's (" + std::to_string(lsaCount_f(frr)) + " LSAs)"
                          : "no Full adjacency with frr";
        if (wire.sendErrors != 0)
            result.how += ", " + std::to_string(wire.sendErrors) + " datagrams not sent";
        unit.End();
        return result;
    }
    std::vector<double> durations;
    for (uint32_t i = 1; i <= RECALCULATIONS_f; ++i) {
        if (!unit.OriginateMerged(synthetic, static_cast<uint16_t>(i)))
            continue;
        pump_f(unit, wire, [] { return false; }, SPF_WAIT_f);
        if (!unit.MergedInPlace(synthetic))
            continue;
        if (const double us = lastSpfUs_f(vtysh_f(frr, "show ip ospf")); us >= 0)
            durations.push_back(us);
    }
    result.lsas = lsaCount_f(frr);
    result.routes = routeCount_f(frr);
    unit.End();
    if (durations.empty()) {
        result.how = "frr printed no SPF duration";
        return result;
    }
    result.ran = true;
    result.spfUs = median_f(durations);
    result.how = "median of " + std::to_string(durations.size()) +
                 " recalculations, each forced by one metric change of the unit's router-LSA; frr prints "
                 "microseconds below 1 ms, milliseconds above";
    return result;
}
