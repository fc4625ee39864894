// A booted unit's DHCP server probing its addresses before it offers them,
// and running out of them: range lan of 198.18.50.100 to .107 on vlan10
// (policy base, lease 3600 s). Host h3 squats on the first free address
// after the reclaim pass: with PROBE=ARP the unit finds it answering ARP,
// marks it in use with h3's hardware address and offers dhclient on h1
// another; with PROBE=ICMP the same for udhcpc on h2 and a second squatted
// address that answers ping. Then scapy takes every address left and a
// ninth client's DISCOVERs get no answer while snmptrapd, on the
// management host (the unit's eth0 198.18.255.1, traps to 198.18.255.2),
// receives the no-free-address trap once per DISCOVER with the relay
// address 0.0.0.0 and the receiving interface's address 198.18.50.1. One
// boot, as root with the clients, scapy and net-snmp; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "dhcp_unit_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
constexpr uint32_t H3 = 2;

// The hardware addresses scapy's clients use: locally administered.
std::string ScapyMac(uint32_t k)
{
    char text[18];
    snprintf(text, sizeof text, "02:dc:00:00:00:%02x", k);
    return text;
}

class DhcpProbePeersTest : public DhcpUnitTest<DhcpProbePeersTest> {
public:
    static dhcpPlanT Plan()
    {
        dhcpPlanT plan;
        plan.tag = "dpr";
        plan.management = true;
        plan.lines = DhcpBaseLines("3600");
        plan.lines.push_back("enable dhcp");
        return plan;
    }

protected:
    // The first address of range lan's free list; empty when none.
    static std::string FirstFree()
    {
        const std::vector<std::string> free = DhcpRangeList(Command("show dhcp range=lan"), "Free");
        return free.empty() ? "" : free.front();
    }

    // h3 holds the address besides its others and answers ARP and ping for it.
    static ::testing::AssertionResult Squat(const std::string &address)
    {
        return Host(H3).Run({"ip", "-4", "addr", "add", address + "/24", "dev", "eth0"});
    }

    // The squatted address is in use with h3's hardware address, and the
    // client was given another address of the range.
    static void SquatterMarked(const std::string &squatted, const std::string &given)
    {
        EXPECT_TRUE(DhcpInRange(given));
        EXPECT_NE(given, squatted);
        const std::string shown = Command("show dhcp client");
        const auto entries = DhcpClientEntries(shown);
        ASSERT_TRUE(entries.count(squatted)) << shown;
        EXPECT_EQ(entries.at(squatted).state, "inuse") << shown;
        EXPECT_EQ(entries.at(squatted).clientId, DhcpHyphenated(Mac(H3))) << shown;
    }
};

TEST_F(DhcpProbePeersTest, AnAddressAnsweringArpIsMarkedWithTheSquattersHardwareAddress)
{
    ASSERT_TRUE(ReclaimFinished());
    const std::string squatted = FirstFree();
    ASSERT_EQ(squatted, DhcpRangeAddress(0));
    ASSERT_TRUE(Squat(squatted));

    std::string said;
    ASSERT_TRUE(Clients().Dhclient(Host(H1), "h1", &said)) << said << Command("show dhcp client");
    SquatterMarked(squatted, Clients().Lease("h1").address);
    EXPECT_FALSE(has(said, "DHCPOFFER of " + squatted)) << said;
}

TEST_F(DhcpProbePeersTest, AnAddressAnsweringPingIsMarkedWithTheSquattersHardwareAddress)
{
    ASSERT_TRUE(Takes("set dhcp range=lan probe=icmp"));
    const std::string shown = Command("show dhcp range=lan");
    ASSERT_TRUE(std::regex_search(shown, std::regex("  Probe Type \\.+ ICMP\r\n"))) << shown;
    const std::string squatted = FirstFree();
    ASSERT_TRUE(DhcpInRange(squatted)) << Command("show dhcp range=lan");
    ASSERT_TRUE(Squat(squatted));

    std::string said;
    ASSERT_TRUE(Clients().Udhcpc(Host(H2), "h2", &said)) << said << Command("show dhcp client");
    SquatterMarked(squatted, Clients().Lease("h2").address);
    EXPECT_FALSE(has(said, "lease of " + squatted)) << said;
}

TEST_F(DhcpProbePeersTest, WithNoFreeAddressEachDiscoverRaisesTheTrapAndIsNotAnswered)
{
    PeersTrapReceiver *trapd = Traps();
    ASSERT_NE(trapd, nullptr);
    ASSERT_TRUE(trapd->Started(10s));
    ASSERT_TRUE(Takes("set dhcp range=lan probe=arp"));

    // scapy's clients take every address left.
    std::vector<std::string> macs;
    const size_t left = DhcpRangeList(Command("show dhcp range=lan"), "Free").size();
    ASSERT_GT(left, 0u);
    for (uint32_t k = 0; k < left; k++)
        macs.push_back(ScapyMac(k));
    std::vector<std::string> argv = {"dora", "eth0"};
    argv.insert(argv.end(), macs.begin(), macs.end());
    std::string said;
    ASSERT_TRUE(Scapy(H3, argv, &said, 120s)) << said;
    for (const std::string &mac : macs)
        EXPECT_TRUE(std::regex_search(said, std::regex("bound " + mac + " 198\\.18\\.50\\.10[0-7]"))) << said;
    std::string range = Command("show dhcp range=lan");
    ASSERT_TRUE(DhcpRangeList(range, "Free").empty()) << range;
    ASSERT_EQ(DhcpRangeList(range, "Used").size(), DHCP_RANGE_SIZE) << range;
    const size_t before = trapd->Traps().size();

    ASSERT_TRUE(Scapy(H3, {"discover", "eth0", ScapyMac(0x99), "2"}, &said)) << said;
    EXPECT_TRUE(has(said, "sent 2")) << said;
    EXPECT_FALSE(has(said, "offer")) << said;
    EXPECT_TRUE(DhcpWait([&] { return trapd->Traps().size() >= before + 2; }, 10s)) << trapd->Log();
    // None more than one a DISCOVER.
    std::this_thread::sleep_for(2s);  // a late third trap would show by now
    const std::vector<std::string> traps = trapd->Traps();
    ASSERT_EQ(traps.size(), before + 2) << trapd->Log();
    // "TRAP enterprise|6|.1|object-1 = IpAddress: 0.0.0.0<tab>object-2 = IpAddress: 198.18.50.1"
    const std::regex trap("^TRAP (\\.[0-9.]+)\\|6\\|\\.?1\\|(\\.[0-9.]+)\\.1\\.0 = IpAddress: 0\\.0\\.0\\.0\\s+"
                          "(\\.[0-9.]+)\\.2\\.0 = IpAddress: 198\\.18\\.50\\.1\\s*$");
    for (size_t k = before; k < traps.size(); k++) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(traps[k], match, trap)) << traps[k];
        EXPECT_EQ(match[2], match[3]) << "the two objects are of one subtree: " << traps[k];
    }
}

}  // namespace
