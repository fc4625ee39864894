// The three Linux DHCP clients the DHCP server's booted tests use, against
// dnsmasq with no unit: a server namespace whose bridge (198.18.50.1/24)
// has a veth to each of hosts h1 to h3; dnsmasq serves 198.18.50.100 to
// .107 with a router and a name server. dhclient on h1, udhcpc on h2 and
// dhcpcd on h3 each get a different address of the pool with the mask,
// router and name server, applied to the host's eth0 by the test's hook
// scripts, their lease and pid files in the test's directory. This shows
// the clients and their scripts work here, so that a failure of the unit's
// tests is the unit's. As root; skipped otherwise or without the clients.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dhcp_clients.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(DhcpLinuxClientsPeersTest, EachClientGetsALeaseFromDnsmasqWithItsFilesInTheTestsDirectory)
{
    if (const std::string missing = TestNetnsMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    if (const std::string missing = DhcpClients::Missing(); !missing.empty())
        GTEST_SKIP() << missing;
    if (!std::filesystem::exists(DHCP_DNSMASQ))
        GTEST_SKIP() << "dnsmasq is not installed (tools/install-deps)";

    TestNetns server("dlss");
    ASSERT_TRUE(server.Made());
    ASSERT_TRUE(server.Run({"ip", "link", "add", "br0", "type", "bridge", "stp_state", "0", "forward_delay", "0"}));
    std::vector<std::unique_ptr<TestNetns>> hosts;
    std::vector<std::unique_ptr<TestVeth>> wires;
    for (const char *h : {"1", "2", "3"}) {
        hosts.push_back(std::make_unique<TestNetns>(std::string("dlsh") + h));
        ASSERT_TRUE(hosts.back()->Made());
        ASSERT_TRUE(hosts.back()->Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}));
        wires.push_back(std::make_unique<TestVeth>(server, std::string("h") + h, *hosts.back(), "eth0"));
        ASSERT_TRUE(wires.back()->Made());
        ASSERT_TRUE(server.Run({"ip", "link", "set", std::string("h") + h, "master", "br0"}));
    }
    ASSERT_TRUE(server.AddressAdd("br0", "198.18.50.1/24"));

    DhcpClients clients("dls-");
    ASSERT_TRUE(clients.Made());
    DhcpDnsmasq dnsmasq(server, clients.Dir(), "br0",
                        {"--dhcp-range=198.18.50.100,198.18.50.107,255.255.255.0,3600",
                         "--dhcp-option=option:router,198.18.50.1", "--dhcp-option=option:dns-server,198.18.50.53"});
    ASSERT_TRUE(dnsmasq.Started(10s)) << dnsmasq.Log();

    std::string said;
    EXPECT_TRUE(clients.Dhclient(*hosts[0], "h1", &said)) << said;
    EXPECT_TRUE(clients.Udhcpc(*hosts[1], "h2", &said)) << said;
    EXPECT_TRUE(clients.Dhcpcd(*hosts[2], "h3", &said)) << said;

    std::set<std::string> addresses;
    for (const auto &[h, name] : {std::pair{0, "h1"}, {1, "h2"}, {2, "h3"}}) {
        SCOPED_TRACE(name);
        const dhcpLeaseT lease = clients.Lease(name);
        EXPECT_TRUE(std::regex_match(lease.address, std::regex("198\\.18\\.50\\.10[0-7]"))) << clients.Log(name);
        EXPECT_EQ(lease.mask, "255.255.255.0");
        EXPECT_EQ(lease.routers, "198.18.50.1");
        EXPECT_EQ(lease.nameServers, "198.18.50.53");
        EXPECT_EQ(lease.lease, "3600");
        addresses.insert(lease.address);
        const std::string shown = DhcpHostAddresses(*hosts[h]);
        EXPECT_TRUE(has(shown, "inet " + lease.address + "/24")) << shown;
        const std::string routes = DhcpHostRoutes(*hosts[h]);
        EXPECT_TRUE(has(routes, "default via 198.18.50.1")) << routes;
    }
    EXPECT_EQ(addresses.size(), 3u);
    EXPECT_EQ(DhcpClients::Read(clients.File("h1", ".resolv")), "nameserver 198.18.50.53\n");
    // The files the clients keep are the test's: dhclient's lease file and
    // the pid file of the one that stays running, dhcpcd's lease file.
    EXPECT_TRUE(has(DhcpClients::Read(clients.File("h1", ".leases")), "fixed-address " + clients.Lease("h1").address));
    EXPECT_TRUE(std::filesystem::exists(clients.File("h1", ".pid")));
    EXPECT_TRUE(std::filesystem::exists(clients.File("h3", "-lib") + "/eth0.lease"));
    const std::string leases = DhcpClients::Read(clients.Dir() + "/dnsmasq.leases");
    for (const std::string &address : addresses)
        EXPECT_TRUE(has(leases, address)) << leases;
}

}  // namespace
