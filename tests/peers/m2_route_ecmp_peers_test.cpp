// A booted board-255 unit routing over two equal-cost next hops in its
// switch chips: VLAN 10 on front ports 1-2 with host h1 (198.18.10.1) on
// port 1, and VLAN 20 on front ports 3-4 with routers r2 (198.18.20.6) on
// port 3 and r1 (198.18.20.5) on port 4; the unit is 198.18.10.254 and
// 198.18.20.254. Both routers answer for 198.18.99.1. With static routes to
// 198.18.99.0/24 through r1 and r2 and multipath on, pings from 64 source
// addresses of h1 reach both routers, each source always the same one;
// with r2's route deleted all reach r1; the CPU receives almost none of
// them. A ping with TTL 1 gets the unit's time-exceeded. One unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "swi.h"
#include "system_boardctl.h"
#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = 30s;
constexpr uint32_t BOARD = 255;
constexpr uint32_t PORTS_PER_DEVICE = 12;
constexpr uint32_t SOURCES = 64;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The board description's "D.P" of a front port of device 0.
std::string devicePort(uint32_t front)
{
    for (uint32_t p = 0; p < PORTS_PER_DEVICE; ++p) {
        if (switchBayPortPosition(BOARD, p) == static_cast<int32_t>(front - 1))
            return "0." + std::to_string(p);
    }
    return "";
}

struct hostT {
    const char *name;
    uint32_t front;
    std::string address;
    std::string gateway;
};
// h1, then the routers: index 1 is r2, index 2 is r1.
const hostT HOSTS[] = {{"h1", 1, "198.18.10.1", "198.18.10.254"},
                       {"r2", 3, "198.18.20.6", "198.18.20.254"},
                       {"r1", 4, "198.18.20.5", "198.18.20.254"}};
const std::string FAR = "198.18.99.1";

std::string source_f(uint32_t i) { return "198.18.10." + std::to_string(100 + i); }

class M2RouteEcmpPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (booted_)
            Boardctl({"--board", board_, "power-off"});
        SystemUnitKill(unitId_);
        SystemProcessEnd(&launcher_);
        wires_.clear();
        hosts_.clear();
        unitNs_.reset();
        if (!board_.empty())
            std::filesystem::remove_all(board_);
    }

    // Makes the namespaces and boots the unit: empty when done, else why not.
    std::string Start()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/route-ecmp-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return "no board directory";
        board_ = pattern;
        unitNs_ = std::make_unique<TestNetns>("eu");
        if (!unitNs_->Made())
            return "no unit namespace";
        std::string ports;
        for (const hostT &h : HOSTS) {
            hosts_.push_back(std::make_unique<TestNetns>("e" + std::string(h.name)));
            const TestNetns &host = *hosts_.back();
            const std::string veth = "ep" + std::to_string(h.front);
            if (!host.Made())
                return "no host namespace";
            wires_.push_back(std::make_unique<TestVeth>(*unitNs_, veth, host, "eth0"));
            ports += std::string(ports.empty() ? "" : ", ") + "\"" + devicePort(h.front) + "\": \"if:" + veth + "\"";
            if (!wires_.back()->Made() || !host.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}) ||
                !host.Run({"ip", "link", "set", "eth0", "gso_max_size", "1500"}) ||
                !host.AddressAdd("eth0", h.address + "/24") ||
                !host.Run({"ip", "route", "add", "default", "via", h.gateway}))
                return "host set-up failed";
        }
        // h1's sources; the routers answer for the far address.
        for (uint32_t i = 0; i < SOURCES; ++i) {
            if (!Host(0).AddressAdd("eth0", source_f(i) + "/24"))
                return "no source address";
        }
        for (uint32_t r : {1, 2}) {
            if (!Host(r).AddressAdd("lo", FAR + "/32"))
                return "no far address";
        }
        std::ofstream(board_ + "/board.json")
            << "{\"main_board_type\": " << BOARD << ", \"switch\": {\"ports\": {" << ports << "}}}\n";
        booted_ = SystemProcessStart(&launcher_,
                                     {"/usr/sbin/ip", "netns", "exec", unitNs_->Name(), VORNAK_PATH, "--unit",
                                      unitId_, "--app", QUILLON_PATH},
                                     unitId_, {"QUILLON_BOARD_DIR=" + board_}) &&
                  ConsoleLogin(&launcher_, BOOT_LIMIT);
        return booted_ ? "" : "no boot: " + SystemOutputGet(&launcher_);
    }

    const TestNetns &Host(uint32_t i) const { return *hosts_[i]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&launcher_, line); }
    // The unicast packets the CPU received on vlan10's interface.
    uint64_t CpuReceived()
    {
        const std::string text = Command("show interface=vlan10 counters");
        const size_t at = text.find("ifInUcastPkts");
        if (at == std::string::npos)
            return 0;
        const size_t digits = text.find_first_of("0123456789", at + 13);
        return digits == std::string::npos ? 0 : std::strtoull(text.c_str() + digits, nullptr, 10);
    }

    // Pings the far address twice from every source: the router (host
    // index) that heard each source, 0 for a source both heard.
    std::map<std::string, uint32_t> Routers()
    {
        std::vector<std::unique_ptr<TestProcess>> listens;
        for (uint32_t r : {1, 2}) {
            listens.push_back(std::make_unique<TestProcess>(
                std::vector<std::string>{"tcpdump", "-n", "-t", "-l", "-i", "eth0", "icmp[icmptype] = 8"}, &Host(r)));
            EXPECT_TRUE(listens.back()->WaitForOutput("listening on eth0", 5s));
        }
        std::string script;
        for (uint32_t i = 0; i < SOURCES; ++i)
            script += "ping -c 2 -i 0.01 -W 1 -I " + source_f(i) + " " + FAR + " >/dev/null; ";
        Host(0).Run({"sh", "-c", script}, nullptr, 60s);
        std::this_thread::sleep_for(300ms);
        std::map<std::string, uint32_t> by;
        for (uint32_t r : {1, 2}) {
            int status = 0;
            std::string heard;
            listens[r - 1]->Wait(0ms, &status, &heard);
            std::istringstream lines(heard);
            for (std::string line; std::getline(lines, line);) {
                const size_t at = line.find("IP 198.18.10.");
                if (at == std::string::npos)
                    continue;
                const std::string source = line.substr(at + 3, line.find(' ', at + 3) - at - 3);
                const auto [found, made] = by.emplace(source, r);
                if (!made && found->second != r)
                    found->second = 0;
            }
        }
        return by;
    }

    std::string unitId_ = SystemUnitIdMake();
    std::string board_;
    std::unique_ptr<TestNetns> unitNs_;
    std::vector<std::unique_ptr<TestNetns>> hosts_;
    std::vector<std::unique_ptr<TestVeth>> wires_;
    systemProcessT launcher_;
    bool booted_ = false;
};

TEST_F(M2RouteEcmpPeersTest, EqualCostRoutersShareFlowsAndTtlOneIsAnswered)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;
    std::string console;
    for (const char *line :
         {"create vlan=v10 vid=10", "add vlan=10 port=1-2", "create vlan=v20 vid=20", "add vlan=20 port=3-4",
          "enable ip", "enable ip route multipath", "add ip interface=vlan10 ipaddress=198.18.10.254 mask=255.255.255.0",
          "add ip interface=vlan20 ipaddress=198.18.20.254 mask=255.255.255.0",
          "add ip route=198.18.99.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.20.5",
          "add ip route=198.18.99.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.20.6"})
        console += Command(line);
    if (has(console, "\"route\" was not recognised"))
        GTEST_SKIP() << "ADD IP ROUTE is not in this build";
    EXPECT_FALSE(has(console, "Error")) << console;
    // The routers and h1 resolved; the route queue drains 4 ms after the last change.
    for (uint32_t r : {1, 2})
        Host(r).Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", HOSTS[r].gateway}, nullptr, 10s);
    Host(0).Run({"ping", "-c", "3", "-i", "0.2", "-W", "1", FAR}, nullptr, 10s);

    const std::map<std::string, uint32_t> first = Routers();
    std::set<uint32_t> used;
    for (const auto &[source, router] : first)
        used.insert(router);
    EXPECT_EQ(first.size(), SOURCES) << "every source reached a router";
    EXPECT_EQ(used, (std::set<uint32_t>{1, 2})) << "both routers, and no source at both";
    // Every source resolved by now (the first round's ARP answers reach
    // the CPU): the chips route the second round.
    const uint64_t before = CpuReceived();
    EXPECT_EQ(Routers(), first) << "each source keeps its router";
    EXPECT_LT(CpuReceived() - before, 10U) << "the chips route the pings, not the CPU";

    const std::string deleted =
        Command("delete ip route=198.18.99.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.20.6");
    EXPECT_FALSE(has(deleted, "Error")) << deleted;
    std::this_thread::sleep_for(100ms);
    const std::map<std::string, uint32_t> after = Routers();
    EXPECT_EQ(after.size(), SOURCES);
    for (const auto &[source, router] : after)
        EXPECT_EQ(router, 2U) << source << " reaches r1 only";

    // TTL 1: the unit answers time-exceeded from its own address.
    std::string out;
    Host(0).Run({"ping", "-c", "1", "-t", "1", "-W", "2", FAR}, &out, 10s);
    EXPECT_TRUE(has(out, "198.18.10.254")) << out;
    EXPECT_TRUE(has(out, "Time to live exceeded")) << out;
}

}  // namespace
