// A booted board-255 unit routing over two equal-cost next hops in its
// switch chips: VLAN 10 on front ports 1-2 with host h1 (198.18.10.1) on
// port 1, and VLAN 20 on front ports 3-4 with routers r2 (198.18.20.6) on
// port 3 and r1 (198.18.20.5) on port 4; the unit is 198.18.10.254 and
// 198.18.20.254. Both routers answer for 198.18.99.1. With static routes to
// 198.18.99.0/24 through r1 and r2 and multipath on, pings from 64 source
// addresses of h1 reach both routers, each source always the same one;
// with r2's route deleted all reach r1; the CPU receives almost none of
// them. A ping with TTL 1 gets the unit's time-exceeded. One unit, as
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t SOURCES = 64;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// The hosts on front ports 1 to 4: h1, a spare VLAN 10 host, r2 and r1.
constexpr uint32_t H1 = 0;
constexpr uint32_t R2 = 2;
constexpr uint32_t R1 = 3;
std::string address_f(uint32_t h)
{
    static const char *const ADDRESSES[] = {"198.18.10.1", "198.18.10.2", "198.18.20.6", "198.18.20.5"};
    return ADDRESSES[h];
}
std::string gateway_f(uint32_t h) { return h < R2 ? "198.18.10.254" : "198.18.20.254"; }
const std::string FAR = "198.18.99.1";
// 198.18.99.0/24 bound to a next hop, as the kit's call log prints it.
const std::string FAR_PREFIX_BIND = "[0," + std::to_string(198u << 24 | 18u << 16 | 99u << 8) + ",24,";

std::string source_f(uint32_t i) { return "198.18.10." + std::to_string(100 + i); }

class M2RouteEcmpPeersTest : public ::testing::Test {
protected:
    void TearDown() override { FrontHostsUnitEnd(unit_); }

    // Boots the unit with its hosts: empty when done, else why not.
    std::string Start()
    {
        frontHostsSetupT setup;
        setup.hosts = 4;
        setup.addressed = 4;
        setup.address = address_f;
        FrontHostsUnitStart(unit_, "ec", setup);
        if (!unit_.missing.empty())
            return unit_.missing;
        if (!unit_.booted)
            return "no boot: " + SystemOutputGet(&unit_.launcher);
        for (uint32_t h = 0; h < 4; ++h) {
            if (!Host(h).Run({"ip", "route", "add", "default", "via", gateway_f(h)}))
                return "no default route";
        }
        // h1's sources; the routers answer for the far address.
        for (uint32_t i = 0; i < SOURCES; ++i) {
            if (!Host(H1).AddressAdd("eth0", source_f(i) + "/24"))
                return "no source address";
        }
        for (uint32_t r : {R1, R2}) {
            if (!Host(r).AddressAdd("lo", FAR + "/32"))
                return "no far address";
        }
        return "";
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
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

    // Pings the far address twice from every source: the router that heard
    // each source, or SOURCES for a source both heard.
    std::map<std::string, uint32_t> Routers()
    {
        std::unique_ptr<TestProcess> listens[] = {FrontHostsCapture(Host(R1), "icmp[icmptype] = 8"),
                                                  FrontHostsCapture(Host(R2), "icmp[icmptype] = 8")};
        std::string script;
        for (uint32_t i = 0; i < SOURCES; ++i)
            script += "ping -c 2 -i 0.01 -W 1 -I " + source_f(i) + " " + FAR + " >/dev/null; ";
        Host(H1).Run({"sh", "-c", script}, nullptr, 60s);
        std::map<std::string, uint32_t> by;
        for (uint32_t r : {R1, R2}) {
            const std::string heard = FrontHostsCaptureEnd(listens[r == R1 ? 0 : 1], 300ms);
            for (const std::string &line : FrontHostsLinesWith(heard, " 198.18.10.")) {
                const size_t at = line.find(" 198.18.10.") + 1;
                const std::string source = line.substr(at, line.find(' ', at) - at);
                const auto [found, made] = by.emplace(source, r);
                if (!made && found->second != r)
                    found->second = SOURCES;
            }
        }
        return by;
    }

    frontHostsUnitT unit_;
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
    for (uint32_t r : {R1, R2})
        Host(r).Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", gateway_f(r)}, nullptr, 10s);
    Host(H1).Run({"ping", "-c", "3", "-i", "0.2", "-W", "1", FAR}, nullptr, 10s);

    const std::map<std::string, uint32_t> first = Routers();
    std::set<uint32_t> used;
    for (const auto &[source, router] : first)
        used.insert(router);
    EXPECT_EQ(first.size(), SOURCES) << "every source reached a router";
    EXPECT_EQ(used, (std::set<uint32_t>{R1, R2})) << "both routers, and no source at both";
    // Every source resolved by now (the first round's ARP answers reach
    // the CPU): the chips route the second round.
    const uint64_t before = CpuReceived();
    EXPECT_EQ(Routers(), first) << "each source keeps its router";
    EXPECT_LT(CpuReceived() - before, 10U) << "the chips route the pings, not the CPU";

    // The route queue hands the change to the chips 4 ms after it: the
    // prefix bound once more (to r1 alone) is awaited.
    const auto binds = [this] {
        const std::string reply = Boardctl({"--board", unit_.board, "switch", "calls", "ipv4PrefixBind"}).reply;
        size_t count = 0;
        for (size_t at = reply.find(FAR_PREFIX_BIND); at != std::string::npos; at = reply.find(FAR_PREFIX_BIND, at + 1))
            count++;
        return count;
    };
    const size_t bound = binds();
    const std::string deleted =
        Command("delete ip route=198.18.99.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.20.6");
    EXPECT_FALSE(has(deleted, "Error")) << deleted;
    TestWaitUntil([&] { return binds() > bound; }, 5s, 20ms);
    const std::map<std::string, uint32_t> after = Routers();
    EXPECT_EQ(after.size(), SOURCES);
    for (const auto &[source, router] : after)
        EXPECT_EQ(router, R1) << source << " reaches r1 only";

    // TTL 1: the unit answers time-exceeded from its own address.
    std::string out;
    Host(H1).Run({"ping", "-c", "1", "-t", "1", "-W", "2", FAR}, &out, 10s);
    EXPECT_TRUE(has(out, "198.18.10.254")) << out;
    EXPECT_TRUE(has(out, "Time to live exceeded")) << out;
}

}  // namespace
