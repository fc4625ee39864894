// A booted board-255 unit routing between VLAN 10 (front port 1, host h1
// 198.18.10.1) and VLAN 20 (front port 2, host h2 198.18.20.1), whose
// interface has MTU 1000; the unit is 198.18.10.254 and 198.18.20.254.
// Small pings are routed by the switch chips, not the CPU. A 1428-byte
// datagram is not: without DF it reaches h2 in fragments of at most 1000
// bytes and is answered; with DF set h1 gets "fragmentation needed" with
// the next-hop MTU 1000 from the unit, and h2 never sees it. The MTU
// lowered to 600 holds for the routes the chips carry already. One unit,
// as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
std::string address_f(uint32_t h) { return h == H1 ? "198.18.10.1" : "198.18.20.1"; }
std::string gateway_f(uint32_t h) { return h == H1 ? "198.18.10.254" : "198.18.20.254"; }
// ICMP payload of a 1428-byte datagram.
const std::string LARGE = "1400";

class M2RouteMtuPeersTest : public ::testing::Test {
protected:
    void TearDown() override { FrontHostsUnitEnd(unit_); }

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
    std::string Ping(const std::vector<std::string> &options)
    {
        std::vector<std::string> argv = {"ping", "-c", "2", "-i", "0.3", "-W", "2"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(address_f(H2));
        std::string out;
        Host(H1).Run(argv, &out, 15s);
        return out;
    }

    frontHostsUnitT unit_;
};

TEST_F(M2RouteMtuPeersTest, ADatagramLongerThanTheEgressMtuIsFragmentedOrRefusedWithTheMtu)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    frontHostsSetupT setup;
    setup.hosts = 2;
    setup.addressed = 2;
    setup.address = address_f;
    FrontHostsUnitStart(unit_, "mtu", setup);
    ASSERT_TRUE(unit_.missing.empty()) << unit_.missing;
    ASSERT_TRUE(unit_.booted) << SystemOutputGet(&unit_.launcher);
    for (uint32_t h : {H1, H2})
        ASSERT_TRUE(Host(h).Run({"ip", "route", "add", "default", "via", gateway_f(h)}));
    std::string console;
    for (const char *line :
         {"create vlan=v10 vid=10", "add vlan=10 port=1", "create vlan=v20 vid=20", "add vlan=20 port=2", "enable ip",
          "add ip interface=vlan10 ipaddress=198.18.10.254 mask=255.255.255.0",
          "add ip interface=vlan20 ipaddress=198.18.20.254 mask=255.255.255.0", "set int=vlan20 mtu=1000"})
        console += Command(line);
    ASSERT_FALSE(has(console, "Error")) << console;

    // Both hosts resolved: the chips route small datagrams between them.
    std::string out = Ping({"-s", "56"});
    ASSERT_TRUE(has(out, "2 received")) << out;
    ASSERT_TRUE(TestWaitUntil(
        [&] {
            const uint64_t before = CpuReceived();
            return has(Ping({"-s", "56"}), "2 received") && CpuReceived() == before;
        },
        20s, 200ms))
        << "the chips do not route the small pings";

    // Without DF: fragments of at most 1000 bytes at h2, which answers.
    std::unique_ptr<TestProcess> capture = FrontHostsCapture(Host(H2), "icmp[icmptype] = 8 or ip[6:2] & 0x1fff != 0", true);
    out = Ping({"-M", "dont", "-s", LARGE});
    const std::string heard = FrontHostsCaptureEnd(capture, 500ms);
    EXPECT_TRUE(has(out, "2 received")) << out;
    EXPECT_TRUE(has(heard, "flags [+]")) << "no first fragment at h2:\n" << heard;
    EXPECT_FALSE(std::regex_search(heard, std::regex("length 1428\\b"))) << "a whole datagram at h2:\n" << heard;
    unsigned long longest = 0;
    std::smatch match;
    for (std::string rest = heard; std::regex_search(rest, match, std::regex("proto ICMP \\(1\\), length ([0-9]+)"));
         rest = match.suffix())
        longest = std::max(longest, std::stoul(match[1].str()));
    EXPECT_LE(longest, 1000u) << heard;

    // With DF: the unit's "fragmentation needed" names the next-hop MTU.
    capture = FrontHostsCapture(Host(H2), "icmp");
    out = Ping({"-M", "do", "-s", LARGE});
    const std::string unheard = FrontHostsCaptureEnd(capture, 500ms);
    EXPECT_TRUE(has(out, "From 198.18.10.254 icmp_seq=1 Frag needed and DF set (mtu = 1000)")) << out;
    EXPECT_FALSE(has(out, " received, 0% packet loss")) << out;
    EXPECT_FALSE(has(unheard, "ICMP echo request")) << unheard;

    // A lower MTU reaches the routes the chips already carry: 728 bytes
    // with DF are refused at 600.
    console = Command("set int=vlan20 mtu=600");
    ASSERT_FALSE(has(console, "Error")) << console;
    capture = FrontHostsCapture(Host(H2), "icmp");
    out = Ping({"-M", "do", "-s", "700"});
    const std::string lowered = FrontHostsCaptureEnd(capture, 500ms);
    EXPECT_TRUE(has(out, "From 198.18.10.254 icmp_seq=1 Frag needed and DF set (mtu = 600)")) << out;
    EXPECT_FALSE(has(lowered, "ICMP echo request")) << lowered;
}

}  // namespace
