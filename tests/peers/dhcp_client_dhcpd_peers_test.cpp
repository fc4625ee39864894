// The unit's DHCP client on vlan70 against ISC's dhcpd in the foreground on
// h1 (198.18.70.1, authoritative). Bound: the address dhcpd ACKed (range
// .160 to .170) with mask, default route and name server. A NAK: a scapy
// server on h1 offers 198.18.70.160 in the name of 198.18.70.1 while dhcpd
// is down, and answers the client's REQUEST with a NAK from another server
// (198.18.70.9), which the client ignores: it goes on REQUESTing with the
// same xid. Then dhcpd starts with the segment renumbered to
// 198.18.70.0/25, so the requested address has left its subnet: dhcpd
// NAKs the next REQUEST, and the client goes back to DISCOVER with the xid
// one higher and is bound in the new subnet. One boot, as root with dhcpd,
// tcpdump and scapy; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "dhcp_client_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr char FOREIGN_SERVER[] = "198.18.70.9";
constexpr char STALE_ADDRESS[] = "198.18.70.160";

constexpr char DHCPD_24[] = "authoritative;\n"
                            "default-lease-time 600;\nmax-lease-time 600;\n"
                            "subnet 198.18.70.0 netmask 255.255.255.0 {\n"
                            "  range 198.18.70.160 198.18.70.170;\n"
                            "  option routers 198.18.70.1;\n"
                            "  option domain-name-servers 198.18.70.1;\n"
                            "  option subnet-mask 255.255.255.0;\n}\n";
constexpr char DHCPD_25[] = "authoritative;\n"
                            "default-lease-time 600;\nmax-lease-time 600;\n"
                            "subnet 198.18.70.0 netmask 255.255.255.128 {\n"
                            "  range 198.18.70.10 198.18.70.20;\n"
                            "  option routers 198.18.70.1;\n"
                            "  option subnet-mask 255.255.255.128;\n}\n";

bool inRange_f(const std::string &address, int first, int last)
{
    std::smatch match;
    if (!std::regex_match(address, match, std::regex("198\\.18\\.70\\.([0-9]+)")))
        return false;
    const int host = std::stoi(match[1]);
    return host >= first && host <= last;
}

class DhcpClientDhcpdPeersTest : public DhcpUnitTest<DhcpClientDhcpdPeersTest> {
public:
    static dhcpPlanT Plan() { return DhcpClientPlan("dci"); }

protected:
    void SetUp() override
    {
        DhcpUnitTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && !std::filesystem::exists(DHCP_DHCPD))
            GTEST_SKIP() << "dhcpd is not installed (tools/install-deps)";
    }

    // h1's only address `cidr` on eth0.
    static ::testing::AssertionResult Renumber(const std::string &cidr)
    {
        const TestNetns &h1 = Host(DHCP_CLIENT_HOST);
        if (!h1.Run({"ip", "-4", "addr", "flush", "dev", "eth0"}))
            return ::testing::AssertionFailure() << "no flush";
        return h1.AddressAdd("eth0", cidr);
    }

    static ::testing::AssertionResult Bound(std::string *shown, std::chrono::seconds limit)
    {
        return Until(
            "show dhcp", [](const std::string &s) { return DhcpClientShown(s).state == "bound"; }, limit, shown);
    }
};

TEST_F(DhcpClientDhcpdPeersTest, BoundWithTheAddressDhcpdAcked)
{
    ASSERT_TRUE(Renumber(std::string(DHCP_CLIENT_SERVER) + "/24"));
    auto dhcpd = DhcpDhcpdStart(Host(DHCP_CLIENT_HOST), Clients().Dir(), DHCPD_24);
    ASSERT_NE(dhcpd, nullptr) << DhcpClients::Read(Clients().Dir() + "/dhcpd.log");
    std::string shown = Command(DHCP_CLIENT_ADD);
    ASSERT_FALSE(DhcpRefused(shown)) << shown;
    ASSERT_TRUE(Bound(&shown, 40s)) << dhcpd->Log();
    const dhcpShownClientT client = DhcpClientShown(shown);
    EXPECT_TRUE(inRange_f(client.address, 160, 170)) << shown;
    EXPECT_TRUE(has(dhcpd->Log(), "DHCPACK on " + client.address + " to ")) << dhcpd->Log();
    EXPECT_EQ(client.server, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.dns, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.lease, "600");

    shown = Command("show ip interface");
    const dhcpShownIntT row = DhcpClientInterfaceShown(shown, DHCP_CLIENT_INTERFACE);
    EXPECT_EQ(row.address, client.address) << shown;
    EXPECT_EQ(row.mask, "255.255.255.0") << shown;
    shown = Command("show ip route");
    EXPECT_TRUE(DhcpClientDefaultRoute(shown, DHCP_CLIENT_SERVER)) << shown;
    std::string said;
    EXPECT_TRUE(DhcpWait(
        [&] {
            return static_cast<bool>(Host(DHCP_CLIENT_HOST).Run({"ping", "-c", "1", "-W", "1", client.address}, &said));
        },
        10s))
        << said;
    shown = Command(DHCP_CLIENT_DELETE);
    EXPECT_FALSE(DhcpRefused(shown)) << shown;
}

TEST_F(DhcpClientDhcpdPeersTest, ANakFromTheOfferingServerRestartsTheClientAndOneFromAnotherIsIgnored)
{
    ASSERT_TRUE(Renumber(std::string(DHCP_CLIENT_SERVER) + "/25"));
    const long before = DhcpCounter(Command("show dhcp"), "In Messages");
    auto capture = DhcpCapture(Host(DHCP_CLIENT_HOST));
    TestProcess server(
        {DHCP_PYTHON, DHCP_CLIENT_SCAPY_SERVER, "offer", "eth0", DHCP_CLIENT_SERVER, STALE_ADDRESS, FOREIGN_SERVER},
        &Host(DHCP_CLIENT_HOST));
    ASSERT_TRUE(server.WaitForOutput("ready", 20s));
    std::string shown = Command(DHCP_CLIENT_ADD);
    ASSERT_FALSE(DhcpRefused(shown)) << shown;
    int status = -1;
    std::string said;
    ASSERT_TRUE(server.Wait(70s, &status, &said)) << said;
    ASSERT_EQ(status, 0) << said;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(said, match, std::regex("nak ([0-9a-f]+)"))) << said;
    const uint32_t xid = static_cast<uint32_t>(std::stoul(match[1], nullptr, 16));

    // The foreign NAK reached the client (OFFER and NAK counted) and left
    // it REQUESTing the offer.
    shown = Command("show dhcp");
    EXPECT_GE(DhcpCounter(shown, "In Messages"), before + 2) << shown;
    dhcpShownClientT client = DhcpClientShown(shown);
    EXPECT_EQ(client.state, "requesting") << shown;
    EXPECT_EQ(client.server, DHCP_CLIENT_SERVER) << shown;

    auto dhcpd = DhcpDhcpdStart(Host(DHCP_CLIENT_HOST), Clients().Dir(), DHCPD_25);
    ASSERT_NE(dhcpd, nullptr) << DhcpClients::Read(Clients().Dir() + "/dhcpd.log");
    ASSERT_TRUE(Bound(&shown, 60s)) << dhcpd->Log();
    client = DhcpClientShown(shown);
    EXPECT_TRUE(inRange_f(client.address, 10, 20)) << shown;
    EXPECT_EQ(client.mask, "255.255.255.128");
    shown = Command("show ip interface");
    const dhcpShownIntT row = DhcpClientInterfaceShown(shown, DHCP_CLIENT_INTERFACE);
    EXPECT_EQ(row.address, client.address) << shown;
    EXPECT_EQ(row.mask, "255.255.255.128") << shown;
    EXPECT_TRUE(has(dhcpd->Log(), "DHCPNAK on " + std::string(STALE_ADDRESS))) << dhcpd->Log();

    const std::vector<dhcpSeenT> seen = DhcpCaptured(FrontHostsCaptureEnd(capture));
    const auto foreign = std::find_if(
        seen.begin(), seen.end(), [](const dhcpSeenT &m) { return m.type == "NACK" && m.serverId == FOREIGN_SERVER; });
    ASSERT_NE(foreign, seen.end()) << "the foreign NAK was not seen";
    const auto nak = std::find_if(
        foreign, seen.end(), [](const dhcpSeenT &m) { return m.type == "NACK" && m.serverId == DHCP_CLIENT_SERVER; });
    ASSERT_NE(nak, seen.end()) << "dhcpd sent no NAK";
    EXPECT_EQ(nak->xid, xid);
    // Between the two NAKs the client only repeated its REQUEST of the
    // offer, with the same xid, in the name of the offering server.
    const auto repeated = std::count_if(foreign, nak, [&](const dhcpSeenT &m) {
        return m.type == "Request" && m.xid == xid && m.requested == STALE_ADDRESS && m.serverId == DHCP_CLIENT_SERVER;
    });
    EXPECT_GE(repeated, 1);
    EXPECT_EQ(std::count_if(foreign, nak, [](const dhcpSeenT &m) { return m.type == "Discover"; }), 0);
    const auto discover = std::find_if(nak, seen.end(), [](const dhcpSeenT &m) { return m.type == "Discover"; });
    ASSERT_NE(discover, seen.end()) << "no DISCOVER after the NAK";
    EXPECT_EQ(discover->xid, xid + 1);
    EXPECT_EQ(discover->source, "0.0.0.0.68");
    shown = Command(DHCP_CLIENT_DELETE);
    EXPECT_FALSE(DhcpRefused(shown)) << shown;
}

}  // namespace
