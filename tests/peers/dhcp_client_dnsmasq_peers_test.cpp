// The unit's DHCP client on vlan70 (front port 1) against dnsmasq on h1
// (198.18.70.1, range .100 to .150, router and name server .1, a 2-minute
// lease). Bound within the first retransmissions: SHOW IP INTERFACE has an
// address of the range with mask 255.255.255.0, SHOW IP ROUTE the default
// route through the router, SHOW IP DNS the learnt name server on vlan70,
// SHOW DHCP the client "bound" with what dnsmasq gave, and h1 pings the
// address. tcpdump on h1 shows option 61 of 7 bytes (type 1, the MAC
// address), and of 11 (type 0, the MAC address and the interface id SHOW
// DHCP lists) from a client restarted after SET DHCP EXTENDID=ON. An offer
// in a network another interface (vlan71) uses is logged and answered with
// nothing. One boot, as root with dnsmasq, tcpdump and scapy; skipped
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "dhcp_client_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

bool inRange_f(const std::string &address)
{
    std::smatch match;
    if (!std::regex_match(address, match, std::regex("198\\.18\\.70\\.([0-9]+)")))
        return false;
    const int host = std::stoi(match[1]);
    return host >= 100 && host <= 150;
}

class DhcpClientDnsmasqPeersTest : public DhcpUnitTest<DhcpClientDnsmasqPeersTest> {
public:
    static dhcpPlanT Plan() { return DhcpClientPlan("dcd"); }

protected:
    // dnsmasq on h1, started by the first test that needs it.
    static DhcpDnsmasq *Server()
    {
        if (dnsmasq_ == nullptr && Host(DHCP_CLIENT_HOST).AddressAdd("eth0", std::string(DHCP_CLIENT_SERVER) + "/24"))
            dnsmasq_ = new DhcpDnsmasq(Host(DHCP_CLIENT_HOST), Clients().Dir(), "eth0",
                                       {"--dhcp-range=198.18.70.100,198.18.70.150,255.255.255.0,2m",
                                        "--dhcp-option=3,198.18.70.1", "--dhcp-option=6,198.18.70.1"});
        return dnsmasq_ != nullptr && dnsmasq_->Started(10s) ? dnsmasq_ : nullptr;
    }
    static void TearDownTestSuite()
    {
        delete dnsmasq_;
        dnsmasq_ = nullptr;
        DhcpUnitTest::TearDownTestSuite();
    }

    // Starts the client and waits for SHOW DHCP to show it bound: its
    // block then, or empty fields and the display in *shown.
    static dhcpShownClientT Bound(std::string *shown)
    {
        *shown = Command(DHCP_CLIENT_ADD);
        if (DhcpRefused(*shown))
            return {};
        if (!Until(
                "show dhcp", [](const std::string &s) { return DhcpClientShown(s).state == "bound"; }, 40s, shown))
            return {};
        return DhcpClientShown(*shown);
    }

    static inline DhcpDnsmasq *dnsmasq_ = nullptr;
};

TEST_F(DhcpClientDnsmasqPeersTest, BoundWithTheOfferedAddressMaskRouterAndNameServer)
{
    ASSERT_NE(Server(), nullptr) << (dnsmasq_ ? dnsmasq_->Log() : "");
    auto capture = DhcpCapture(Host(DHCP_CLIENT_HOST));
    std::string shown;
    const dhcpShownClientT client = Bound(&shown);
    ASSERT_EQ(client.state, "bound") << shown << dnsmasq_->Log();
    const std::string address = client.address;
    EXPECT_TRUE(inRange_f(address)) << shown;
    EXPECT_EQ(client.mask, "255.255.255.0");
    EXPECT_EQ(client.server, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.gateway, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.dns, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.lease, "120");

    shown = Command("show ip interface");
    const dhcpShownIntT row = DhcpClientInterfaceShown(shown, DHCP_CLIENT_INTERFACE);
    EXPECT_EQ(row.address, address) << shown;
    EXPECT_EQ(row.mask, "255.255.255.0") << shown;
    shown = Command("show ip route");
    EXPECT_TRUE(DhcpClientDefaultRoute(shown, DHCP_CLIENT_SERVER)) << shown;
    shown = Command("show ip dns");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nANY\\*? +vlan70[^ ]*/Up +198\\.18\\.70\\.1 "))) << shown;
    std::string said;
    EXPECT_TRUE(DhcpWait(
        [&] {
            return static_cast<bool>(Host(DHCP_CLIENT_HOST).Run({"ping", "-c", "1", "-W", "1", address}, &said));
        },
        10s))
        << said;

    // One exchange with one xid: DISCOVER, OFFER, REQUEST for the offer
    // to its server, ACK; the identifier is type 1 and the MAC address,
    // the one SHOW DHCP lists.
    const std::vector<dhcpSeenT> seen = DhcpCaptured(FrontHostsCaptureEnd(capture));
    const std::vector<dhcpSeenT> discovers = DhcpOfType(seen, "Discover");
    ASSERT_FALSE(discovers.empty()) << "no DISCOVER";
    const std::string mac = DhcpClientMac(seen);
    EXPECT_EQ(discovers.front().clientIdLength, 7) << discovers.front().clientId;
    ASSERT_FALSE(mac.empty()) << discovers.front().clientId;
    EXPECT_EQ(DhcpHexBytes(client.clientId), DhcpHexBytes(mac)) << client.clientId;
    EXPECT_EQ(discovers.front().source, "0.0.0.0.68");
    EXPECT_EQ(discovers.front().destination, "255.255.255.255.67");
    const std::vector<dhcpSeenT> requests = DhcpOfType(seen, "Request");
    ASSERT_FALSE(requests.empty()) << "no REQUEST";
    EXPECT_EQ(requests.front().requested, address);
    EXPECT_EQ(requests.front().serverId, DHCP_CLIENT_SERVER);
    EXPECT_EQ(requests.front().clientIdLength, 7);
    const std::vector<dhcpSeenT> acks = DhcpOfType(seen, "ACK");
    ASSERT_FALSE(acks.empty()) << "no ACK";
    for (const auto *m : {&discovers.front(), &requests.front(), &acks.back()})
        EXPECT_EQ(m->xid, discovers.front().xid) << m->type;
    EXPECT_TRUE(has(DhcpClients::Read(Clients().Dir() + "/dnsmasq.leases"), address));
}

TEST_F(DhcpClientDnsmasqPeersTest, ARestartedClientWithExtendIdSendsTheInterfaceIdInOption61)
{
    ASSERT_NE(Server(), nullptr);
    ASSERT_TRUE(Takes("set dhcp extendid=on"));
    std::string shown = Command("show dhcp");
    EXPECT_TRUE(std::regex_search(shown, std::regex("  Extended Client ID \\.+ enabled\r\n"))) << shown;
    shown = Command(DHCP_CLIENT_DELETE);
    ASSERT_FALSE(DhcpRefused(shown)) << shown;
    auto capture = DhcpCapture(Host(DHCP_CLIENT_HOST));
    const dhcpShownClientT client = Bound(&shown);
    ASSERT_EQ(client.state, "bound") << shown;
    EXPECT_TRUE(inRange_f(client.address)) << shown;

    const std::vector<dhcpSeenT> seen = DhcpCaptured(FrontHostsCaptureEnd(capture));
    const std::vector<dhcpSeenT> discovers = DhcpOfType(seen, "Discover");
    ASSERT_FALSE(discovers.empty()) << "no DISCOVER";
    // tcpdump prints a type-0 identifier as a quoted text of the bytes
    // after the type: those SHOW DHCP lists, the MAC address and the
    // interface id.
    const dhcpSeenT &discover = discovers.front();
    EXPECT_EQ(discover.clientIdLength, 11) << discover.clientId;
    const std::vector<uint8_t> bytes = DhcpHexBytes(client.clientId);
    ASSERT_EQ(bytes.size(), 10u) << client.clientId;
    EXPECT_EQ(DhcpTcpdumpText(bytes), discover.clientId) << client.clientId;
    const std::vector<dhcpSeenT> acks = DhcpOfType(seen, "ACK");
    ASSERT_FALSE(acks.empty());
    std::string mac;
    for (size_t k = 0; k < 6; k++) {
        char text[4];
        std::snprintf(text, sizeof text, k ? ":%02x" : "%02x", bytes[k]);
        mac += text;
    }
    // The MAC address part is the chaddr the server answered to.
    const std::string leases = DhcpClients::Read(Clients().Dir() + "/dnsmasq.leases");
    EXPECT_TRUE(has(leases, mac)) << mac << "\n" << leases;
    EXPECT_TRUE(Takes("set dhcp extendid=off"));
}

TEST_F(DhcpClientDnsmasqPeersTest, AnOfferInANetworkAnotherInterfaceUsesIsLoggedAndNotTaken)
{
    ASSERT_NE(Server(), nullptr);
    std::string shown = Command(DHCP_CLIENT_DELETE);
    ASSERT_FALSE(DhcpRefused(shown)) << shown;
    ASSERT_EQ(
        Configure({"create vlan=v71 vid=71", "add ip interface=vlan71 ipaddress=198.18.70.254 mask=255.255.255.0"}),
        "");
    auto capture = DhcpCapture(Host(DHCP_CLIENT_HOST));
    shown = Command(DHCP_CLIENT_ADD);
    ASSERT_FALSE(DhcpRefused(shown)) << shown;
    // The log display wraps its texts: the lines are joined to match.
    const std::regex logged("Remote request to set [^ ]*vlan70[^ ]* network to 198\\.18\\.70\\.0 refused, network in "
                            "use by another interface");
    ASSERT_TRUE(Until(
        "show log full",
        [&](const std::string &s) {
            return std::regex_search(std::regex_replace(s, std::regex("\r\n +"), " "), logged);
        },
        30s, &shown));
    // Nothing follows the offer: no REQUEST, and no DISCOVER at the 4 s
    // retransmission either.
    std::this_thread::sleep_for(6s);  // past the retransmission the client would send
    const std::vector<dhcpSeenT> seen = DhcpCaptured(FrontHostsCaptureEnd(capture));
    const auto offer = std::find_if(seen.begin(), seen.end(), [](const dhcpSeenT &m) { return m.type == "Offer"; });
    ASSERT_NE(offer, seen.end()) << "no OFFER";
    EXPECT_EQ(
        std::count_if(offer, seen.end(), [](const dhcpSeenT &m) { return m.source.rfind("198.18.70.1.", 0) != 0; }), 0);
    shown = Command("show ip interface");
    EXPECT_EQ(DhcpClientInterfaceShown(shown, DHCP_CLIENT_INTERFACE).address, "0.0.0.0") << shown;
    EXPECT_EQ(DhcpClientInterfaceShown(shown, "vlan71").address, "198.18.70.254") << shown;
    EXPECT_EQ(Configure({DHCP_CLIENT_DELETE, "delete ip interface=vlan71", "destroy vlan=71"}), "");
}

}  // namespace
