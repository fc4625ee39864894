// OSPF with a large AS-external table: frr r1 (ospf_route_peers.h) holds N
// blackhole host routes from 198.18.64.0 up in its Linux table and
// originates them as type-5 LSAs (`redistribute kernel`) to two receivers
// at once: the booted unit on r1's eth0 (vlan1, 198.18.1.1) and a second
// frr ospfd r3 (zebra and ospfd, 198.18.4.2) on r1's eth2, all with the
// same 1-second Hello and retransmission timers. For each size both
// receivers wait with OSPF running and r1's ospfd is started: from then on
// each side is polled in one loop for its adjacency with r1 Full (the
// unit's SHOW OSPF NEIGHBOUR, r3's `show ip ospf neighbor`) and for every
// external route installed (the unit's SHOW IP ROUTE GENERAL "Number of
// routes" grown by N, r3's Linux table holding N `proto ospf` routes).
// Figures per size: seconds to Full and to all routes installed, CPU
// seconds meanwhile (quillon; r3's ospfd and zebra) and RSS at the end,
// as unit / frr ratios; and a health loop on its own thread that pings the
// unit's vlan1 address from r1 and types SHOW OSPF NEIGHBOUR in a telnet session
// from r1 once a second, reporting the longest gap between answered pings
// and the slowest telnet answer. Between sizes r1 and r3 restart and the
// unit's OSPF is disabled (its database emptied) and enabled again. One
// run, reported, never checked; the namespaces and processes go at the
// end, also on a failure.
//
//   ospf_scale_bench [--lsas=N[,N...]]     (default 10000,50000,100000; at most 110000)
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ospf_route_peers.h"
#include "qos_telnet_session.h"
#include "system_unit.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

constexpr uint32_t FIRST = (198u << 24) | (18u << 16) | (64u << 8);
constexpr uint32_t LSAS_MAX = 110000;  // 198.18.64.0 onwards stays inside 198.18.0.0/15
constexpr auto POLL = 250ms;
const std::string R3_ADDRESS = "198.18.4.2";
const std::string R3_ID = "198.18.0.4";

std::vector<uint32_t> sizes_g = {10000, 50000, 100000};

std::string dotted(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
           std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

double secondsSince(clockT::time_point start) { return std::chrono::duration<double>(clockT::now() - start).count(); }

// utime + stime of a process in seconds; 0 when it is gone.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::vector<std::string> f;
    for (std::string word; fields >> word;)
        f.push_back(word);
    if (f.size() < 13)
        return 0;
    return static_cast<double>(std::strtoull(f[11].c_str(), nullptr, 10) + std::strtoull(f[12].c_str(), nullptr, 10)) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

double rssMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<double>(std::strtol(line.c_str() + 6, nullptr, 10)) / 1024.0;
    return 0;
}

pid_t pidFile(const std::string &path)
{
    std::ifstream file(path);
    long pid = 0;
    file >> pid;
    return static_cast<pid_t>(pid);
}

struct sideT {
    double full = -1;    // seconds from r1's start; -1 when never
    double routes = -1;
    double cpu = 0;
    double rss = 0;
    uint32_t lastCount = 0;
};

struct healthT {
    std::atomic<bool> stop{false};
    double longestPingGap = 0;
    double slowestTelnet = 0;
    uint32_t pings = 0;
    uint32_t pingsAnswered = 0;
    uint32_t telnets = 0;
    uint32_t telnetsAnswered = 0;
};

// Once a second until stopped: a ping of the unit and SHOW OSPF NEIGHBOUR over telnet.
void healthLoop(const TestNetns &from, qosTelnetSessionT &telnet, healthT &health)
{
    auto lastAnswer = clockT::now();
    while (!health.stop.load()) {
        const auto round = clockT::now();
        std::string out;
        ++health.pings;
        if (from.Run({"ping", "-c", "1", "-W", "1", "198.18.1.1"}, &out, 5s) && FrontHostsHas(out, " 1 received")) {
            ++health.pingsAnswered;
            lastAnswer = clockT::now();
        }
        health.longestPingGap = std::max(health.longestPingGap, secondsSince(lastAnswer));
        const auto asked = clockT::now();
        ++health.telnets;
        if (FrontHostsHas(telnet.Command("show ospf neighbour"), "Manager > "))
            ++health.telnetsAnswered;
        health.slowestTelnet = std::max(health.slowestTelnet, secondsSince(asked));
        const auto next = round + 1s;
        while (!health.stop.load() && clockT::now() < next)
            std::this_thread::sleep_for(50ms);
    }
}

// The health loop on its own thread, stopped and joined at the latest when
// it goes out of scope: a failed check that leaves the test body early
// still gets to the namespaces' removal.
class healthRunT {
public:
    healthRunT(const TestNetns &from, qosTelnetSessionT &telnet, healthT &health)
        : health_(health), thread_([&from, &telnet, &health] { healthLoop(from, telnet, health); })
    {
    }
    healthRunT(const healthRunT &) = delete;
    healthRunT &operator=(const healthRunT &) = delete;
    ~healthRunT() { Stop(); }
    void Stop()
    {
        health_.stop = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    healthT &health_;
    std::thread thread_;
};

std::string figure(double value) { return value < 0 ? "never" : std::to_string(value).substr(0, std::to_string(value).find('.') + 3); }

void ratioRow(const char *what, double unit, double frr)
{
    const std::string ratio = unit < 0 || frr <= 0 ? "-" : figure(unit / frr);
    std::printf("  %-28s %12s %12s %8s\n", what, figure(unit).c_str(), figure(frr).c_str(), ratio.c_str());
}

class OspfScaleBench : public OspfRoutePeersRig {
protected:
    void TearDown() override
    {
        r3_.reset();
        wire_.reset();
        r3ns_.reset();
        OspfRoutePeersRig::TearDown();
    }

    uint32_t TableRoutes()
    {
        const std::string value = OspfLabel(Command("show ip route general"), "Number of routes");
        return value.empty() ? 0 : static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    }
    uint32_t R3Routes()
    {
        std::string out;
        r3ns_->Run({"ip", "-o", "route", "show", "proto", "ospf"}, &out, 30s);
        return static_cast<uint32_t>(std::count(out.begin(), out.end(), '\n'));
    }
    pid_t Quillon()
    {
        for (pid_t pid : SystemUnitProcesses(unit_.unitId))
            if (SystemProcessName(pid) == "quillon")
                return pid;
        return -1;
    }
    std::string R1Config()
    {
        return OspfFrrConfig(OSPF_R1_ID, "",
                             " network 198.18.1.0/24 area 0\n network 198.18.4.0/24 area 0\n" +
                                 std::string(OSPF_FRR_QUICK) + " redistribute kernel\n",
                             "interface eth2\n ip ospf hello-interval 1\n ip ospf dead-interval 3\n"
                             " ip ospf retransmit-interval 1\n");
    }
    std::string R3Config()
    {
        return OspfFrrConfig(R3_ID, "", " network 198.18.4.0/24 area 0\n" + std::string(OSPF_FRR_QUICK));
    }

    std::unique_ptr<TestNetns> r3ns_;
    std::unique_ptr<TestVeth> wire_;
    std::unique_ptr<ospfFrrT> r3_;
};

TEST_F(OspfScaleBench, ExternalLsasIntoTheUnitAgainstFrrOspfd)
{
    ASSERT_EQ(Boot("oscb"), "");
    ospfFrrT &r1 = Router(0);
    const TestNetns &r1ns = Peer("r1");
    r3ns_ = std::make_unique<TestNetns>("oscbr3");
    ASSERT_TRUE(r3ns_->Made());
    wire_ = std::make_unique<TestVeth>(r1ns, "eth2", *r3ns_, "eth0");
    ASSERT_TRUE(wire_->Made());
    ASSERT_TRUE(r1ns.AddressAdd("eth2", "198.18.4.1/24"));
    ASSERT_TRUE(r3ns_->AddressAdd("eth0", R3_ADDRESS + "/24"));
    r3_ = std::make_unique<ospfFrrT>();
    ASSERT_EQ(OspfFrrMake(*r3_, *r3ns_, "oscbr3"), "");
    const std::string configured =
        Configure({"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                   "add ospf area=backbone", "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
                   "add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
                   "set ospf routerid=198.18.0.1"});
    ASSERT_TRUE(configured.empty()) << configured;
    qosTelnetSessionT telnet;
    ASSERT_TRUE(telnet.Open(r1ns, "198.18.1.1"));
    const pid_t quillon = Quillon();
    ASSERT_GT(quillon, 0);

    uint32_t added = 0;
    for (uint32_t size : sizes_g) {
        // r1's table grows to `size` blackholes while no ospfd runs.
        OspfFrrKill(r1);
        OspfFrrKill(*r3_);
        EXPECT_TRUE(OspfWait([&] { return R3Routes() == 0; }, 60s)) << "r3 keeps its old routes";
        std::string batch;
        for (; added < size; ++added)
            batch += "route add blackhole " + dotted(FIRST + added) + "/32\n";
        ASSERT_TRUE(OspfFrrWrite(r1, "routes.batch", batch));
        ASSERT_TRUE(r1ns.Run({"ip", "-batch", r1.dir + "/routes.batch"}, nullptr, 120s));
        if (size != sizes_g.front())
            EXPECT_TRUE(Answers("disable ospf", "successful"));
        // The interface routes, and to come besides the externals r1's two
        // networks 198.18.31.0/24 and 198.18.4.0/24.
        const uint32_t base = TableRoutes() + 2;
        EXPECT_TRUE(Answers("enable ospf", "successful"));
        ASSERT_TRUE(OspfFrrStart(*r3_, R3Config()));
        const pid_t r3ospfd = pidFile(r3_->dir + "/ospfd.pid");
        const pid_t r3zebra = pidFile(r3_->dir + "/zebra.pid");

        sideT unit;
        sideT frr;
        const double unitCpu0 = cpuSeconds(quillon);
        const double frrCpu0 = cpuSeconds(r3ospfd) + cpuSeconds(r3zebra);
        healthT health;
        healthRunT healthRun(r1ns, telnet, health);
        const auto start = clockT::now();
        ASSERT_TRUE(OspfFrrStart(r1, R1Config()));
        const auto limit = std::chrono::seconds(120 + size / 250);
        while ((unit.routes < 0 || frr.routes < 0) && clockT::now() - start < limit) {
            if (unit.full < 0 && NeighbourState(OSPF_R1_ID) == "full")
                unit.full = secondsSince(start);
            if (unit.routes < 0) {
                unit.lastCount = TableRoutes();
                if (unit.lastCount >= base + size)
                    unit.routes = secondsSince(start);
            }
            if (frr.full < 0 && OspfFrrFull(*r3_, OSPF_R1_ID))
                frr.full = secondsSince(start);
            if (frr.routes < 0) {
                frr.lastCount = R3Routes();
                if (frr.lastCount >= size)
                    frr.routes = secondsSince(start);
            }
            std::this_thread::sleep_for(POLL);
        }
        healthRun.Stop();
        unit.cpu = cpuSeconds(quillon) - unitCpu0;
        frr.cpu = cpuSeconds(r3ospfd) + cpuSeconds(r3zebra) - frrCpu0;
        unit.rss = rssMb(quillon);
        frr.rss = rssMb(r3ospfd) + rssMb(r3zebra);

        std::printf("\n%u type-5 LSAs from frr r1 (unit route table %u of %u, frr r3 kernel %u of %u)\n", size,
                    unit.lastCount, base + size, frr.lastCount, size);
        std::printf("  %-28s %12s %12s %8s\n", "", "unit", "frr ospfd", "unit/frr");
        ratioRow("Full (s)", unit.full, frr.full);
        ratioRow("all routes installed (s)", unit.routes, frr.routes);
        ratioRow("CPU (s)", unit.cpu, frr.cpu);
        ratioRow("RSS at the end (MB)", unit.rss, frr.rss);
        std::printf("  health: %u/%u pings answered, longest gap %.1f s; %u/%u telnet SHOW OSPF NEIGHBOUR answered, "
                    "slowest %.0f ms\n",
                    health.pingsAnswered, health.pings, health.longestPingGap, health.telnetsAnswered, health.telnets,
                    health.slowestTelnet * 1000);
        if (unit.routes < 0)
            std::printf("  unit: %s\n%s", Command("show ospf neighbour").c_str(), Command("show ospf").c_str());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lsas=", 7) == 0) {
            sizes_g.clear();
            for (const char *at = argv[i] + 7; *at != '\0';) {
                char *end = nullptr;
                sizes_g.push_back(std::min<uint32_t>(LSAS_MAX, static_cast<uint32_t>(std::strtoul(at, &end, 10))));
                at = *end == ',' ? end + 1 : end;
            }
            std::sort(sizes_g.begin(), sizes_g.end());
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
