// A booted unit's DHCP leases over time and a restart: policy base with a
// lease of 120 s and a renewal time (T1) of 5 s, the shortest dhclient
// takes without a long wait, and range lan of 198.18.50.100 to .107 probed
// by ARP. dhclient on h1 renews by a unicast REQUEST from its address to
// the unit that is answered with an ACK for the same address (tcpdump on
// h1). Then, with udhcpc's lease on h2 too, CREATE CONFIG and a restart:
// the range file on flash (the range's first address as eight hexadecimal
// digits, ".dhc") brings the bindings back, SHOW DHCP CLIENT lists both
// leases with their expiry, and h1's dhclient, started again with its lease
// file, asks for its address in INIT-REBOOT and is ACKed. One boot, as
// root with the clients and scapy; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "dhcp_unit_peers.h"
#include "system_console.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
// 198.18.50.100 as the range file's name gives it.
constexpr char RANGE_FILE[] = "c6123264.dhc";

std::string lower_f(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class DhcpRestartPeersTest : public DhcpUnitTest<DhcpRestartPeersTest> {
public:
    static dhcpPlanT Plan()
    {
        dhcpPlanT plan;
        plan.tag = "drs";
        plan.lines = DhcpBaseLines("120");
        plan.lines.push_back("add dhcp policy=base t1time=5 t2time=100");
        plan.lines.push_back("enable dhcp");
        return plan;
    }
};

TEST_F(DhcpRestartPeersTest, ARenewalIsAUnicastRequestAnsweredWithAnAckForTheSameAddress)
{
    ASSERT_TRUE(ReclaimFinished());
    auto capture = DhcpCapture(Host(H1));
    std::string said;
    ASSERT_TRUE(Clients().Dhclient(Host(H1), "h1", &said)) << said << Command("show dhcp client");
    const std::string address = Clients().Lease("h1").address;
    ASSERT_TRUE(DhcpInRange(address)) << Clients().Log("h1");
    EXPECT_TRUE(has(said, "renewal in ")) << said;
    // T1 is 5 s; dhclient renews at three quarters of it or later.
    EXPECT_TRUE(DhcpWait([&] { return has(Clients().Log("h1"), "RENEW|" + address + "|"); }, 15s))
        << Clients().Log("h1");
    const std::vector<dhcpSeenT> seen = DhcpCaptured(FrontHostsCaptureEnd(capture));

    const auto renewal = std::find_if(seen.begin(), seen.end(), [&](const dhcpSeenT &m) {
        return m.type == "Request" && m.clientIp == address;
    });
    ASSERT_NE(renewal, seen.end()) << "no renewing REQUEST";
    EXPECT_EQ(renewal->source, address + ".68");
    EXPECT_EQ(renewal->destination, std::string(DHCP_UNIT_ADDRESS) + ".67");
    EXPECT_NE(renewal->etherDestination, "ff:ff:ff:ff:ff:ff");
    EXPECT_TRUE(renewal->serverId.empty() && renewal->requested.empty());
    const auto ack = std::find_if(renewal, seen.end(), [](const dhcpSeenT &m) { return m.type == "ACK"; });
    ASSERT_NE(ack, seen.end()) << "no ACK after the renewing REQUEST";
    EXPECT_EQ(ack->yourIp, address);
    EXPECT_EQ(ack->destination, address + ".68");
    EXPECT_EQ(ack->source, std::string(DHCP_UNIT_ADDRESS) + ".67");
    EXPECT_EQ(lower_f(ack->etherDestination), lower_f(Mac(H1)));
}

TEST_F(DhcpRestartPeersTest, LeasesComeBackFromTheRangeFileAfterARestart)
{
    const std::string h1 = Clients().Lease("h1").address;
    ASSERT_TRUE(DhcpInRange(h1)) << Clients().Log("h1");
    std::string said;
    ASSERT_TRUE(Clients().Udhcpc(Host(H2), "h2", &said)) << said;
    const std::string h2 = Clients().Lease("h2").address;
    ASSERT_TRUE(DhcpInRange(h2)) << Clients().Log("h2");
    // h1's dhclient stops renewing, with no word to the unit.
    DhcpClients::EndByPidFile(Clients().File("h1", ".pid"));

    ASSERT_TRUE(Takes("create config=dhcp.cfg"));
    std::string shown;
    ASSERT_TRUE(DhcpWait([&] { return has(shown = Command("set config=dhcp.cfg"), "Operation successful"); }, 10s))
        << shown;
    const std::string files = lower_f(Command("show file"));
    EXPECT_TRUE(has(files, RANGE_FILE)) << files;

    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(&unit_->launcher, frontHostsUnitT::BOOT_LIMIT, &from));
    SystemCommand(&unit_->launcher, "set asyn=0 page=off", frontHostsUnitT::COMMAND_LIMIT);
    shown = Command("show dhcp");
    EXPECT_TRUE(std::regex_search(shown, std::regex("  State \\.{18} enabled\r\n"))) << shown;

    const std::string clients = Command("show dhcp client");
    const auto entries = DhcpClientEntries(clients);
    for (const auto &[address, h] : {std::pair{h1, H1}, {h2, H2}}) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(entries.count(address)) << clients;
        EXPECT_EQ(entries.at(address).state, "inuse") << clients;
        EXPECT_TRUE(has(entries.at(address).clientId, DhcpHyphenated(Mac(h)))) << clients;
        EXPECT_TRUE(std::regex_match(entries.at(address).expiry, std::regex("[0-9].* [0-9]+:[0-9]+:[0-9]+")))
            << clients;
    }

    // dhclient with its lease asks for the address again (INIT-REBOOT: no
    // server identifier, no client address), and the unit ACKs it.
    ASSERT_TRUE(ReclaimFinished());
    auto capture = DhcpCapture(Host(H1));
    ASSERT_TRUE(Clients().Dhclient(Host(H1), "h1", &said)) << said;
    EXPECT_EQ(Clients().Lease("h1").address, h1) << Clients().Log("h1");
    const std::vector<dhcpSeenT> seen = DhcpCaptured(FrontHostsCaptureEnd(capture));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().type, "Request");
    EXPECT_EQ(seen.front().requested, h1);
    EXPECT_TRUE(seen.front().serverId.empty() && seen.front().clientIp.empty());
    const auto ack = std::find_if(seen.begin(), seen.end(), [](const dhcpSeenT &m) { return m.type == "ACK"; });
    ASSERT_NE(ack, seen.end()) << said;
    EXPECT_EQ(ack->yourIp, h1);
    EXPECT_EQ(std::count_if(seen.begin(), ack, [](const dhcpSeenT &m) { return m.type == "Discover"; }), 0);
}

}  // namespace
