// The unit's DHCP client on vlan70 against kea-dhcp4 on h1 (198.18.70.1,
// pool .180 to .190, router and name server .1): bound with the address in
// kea's lease file, its mask, the default route and the name server. One
// boot, as root with kea-dhcp4 and tcpdump; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "dhcp_client_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr char SUBNETS[] = R"([{"id": 1, "subnet": "198.18.70.0/24",
   "pools": [{"pool": "198.18.70.180 - 198.18.70.190"}],
   "option-data": [{"name": "routers", "data": "198.18.70.1"},
                   {"name": "domain-name-servers", "data": "198.18.70.1"}]}])";

class DhcpClientKeaPeersTest : public DhcpUnitTest<DhcpClientKeaPeersTest> {
public:
    static dhcpPlanT Plan() { return DhcpClientPlan("dck"); }
};

TEST_F(DhcpClientKeaPeersTest, BoundWithTheAddressKeaAllocated)
{
    if (!std::filesystem::exists(DHCP_KEA))
        GTEST_SKIP() << "kea-dhcp4 is not installed (tools/install-deps)";
    const TestNetns &h1 = Host(DHCP_CLIENT_HOST);
    ASSERT_TRUE(h1.AddressAdd("eth0", std::string(DHCP_CLIENT_SERVER) + "/24"));
    auto kea = DhcpKeaStart(h1, Clients().Dir(), SUBNETS, 900);
    ASSERT_NE(kea, nullptr) << DhcpClients::Read(Clients().Dir() + "/kea.log");
    std::string shown = Command(DHCP_CLIENT_ADD);
    ASSERT_FALSE(DhcpRefused(shown)) << shown;
    ASSERT_TRUE(Until(
        "show dhcp", [](const std::string &s) { return DhcpClientShown(s).state == "bound"; }, 40s, &shown))
        << kea->Log();
    const dhcpShownClientT client = DhcpClientShown(shown);
    EXPECT_TRUE(std::regex_match(client.address, std::regex("198\\.18\\.70\\.1(8[0-9]|90)"))) << shown;
    EXPECT_EQ(client.mask, "255.255.255.0");
    EXPECT_EQ(client.server, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.gateway, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.dns, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.lease, "900");
    EXPECT_TRUE(has(kea->Log(), "lease " + client.address + " has been allocated")) << kea->Log();
    EXPECT_TRUE(has(DhcpClients::Read(Clients().Dir() + "/kea-leases4.csv"), client.address + ","));

    shown = Command("show ip interface");
    const dhcpShownIntT row = DhcpClientInterfaceShown(shown, DHCP_CLIENT_INTERFACE);
    EXPECT_EQ(row.address, client.address) << shown;
    EXPECT_EQ(row.mask, "255.255.255.0") << shown;
    shown = Command("show ip route");
    EXPECT_TRUE(DhcpClientDefaultRoute(shown, DHCP_CLIENT_SERVER)) << shown;
    std::string said;
    EXPECT_TRUE(DhcpWait(
        [&] {
            return static_cast<bool>(h1.Run({"ping", "-c", "1", "-W", "1", client.address}, &said));
        },
        10s))
        << said;
}

}  // namespace
