// The interface commands on an interface whose address DHCP gives: its
// client runs from ADD (and so from the boot configuration, which replays
// the configuration's lines) until SET gives another address, DHCP is asked
// for again (a fresh client) or the interface goes; the displays and the
// configuration with and without the learnt address.
#include <algorithm>
#include <string>

#include "ip.h"
#include "ipgdhcp_fixture.h"
#include "ipgroute.h"

namespace {

constexpr uint32_t MASK24 = 0xFFFFFF00;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ipgDhcpCmdTest : public ipgDhcpTest {
protected:
    void Add70(const std::string &line = "add ip int=vlan70 ip=dhcp")
    {
        ASSERT_TRUE(has(Run(line), "interface successfully added"));
        ipIntVlanLinkChange(Index70(), 1);
    }
    static const ipRouteT *LeaseDefault()
    {
        const ipRouteT *route = ipRouteFind(0, 0, SERVER, 0, 0, IP_PROTO_STATIC, IP_TOS_ANY);
        return route != nullptr && route->remoteAssigned != 0 ? route : nullptr;
    }
    static bool ConfigMentions(const std::string &part)
    {
        const std::vector<std::string> lines = Config();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) { return has(line, part); });
    }
};

TEST_F(ipgDhcpCmdTest, TheClientRunsWhileTheInterfaceTakesItsAddressFromDhcp)
{
    Add70();
    EXPECT_TRUE(ClientRuns());
    EXPECT_EQ(Vlan70()->dhcp, 1u);
    // One client per interface.
    EXPECT_TRUE(has(Run("add ip int=vlan70-1 ip=dhcp"), "DHCP client for specified interface already exists"));
    EXPECT_EQ(Vlan70(1), nullptr);
    EXPECT_FALSE(ClientRuns(1));
    ASSERT_TRUE(has(Run("add ip int=vlan70-1 ip=198.18.80.1"), "interface successfully added"));
    EXPECT_TRUE(has(Run("set ip int=vlan70-1 ip=dhcp"), "DHCP client for specified interface already exists"));
    EXPECT_EQ(Vlan70(1)->address, ipgAddr(198, 18, 80, 1));
    EXPECT_EQ(Vlan70(1)->dhcp, 0u);
    EXPECT_FALSE(ClientRuns(1));
    ASSERT_TRUE(has(Run("delete ip int=vlan70-1"), "IP interface successfully deleted"));

    // A fixed address ends the client and the lease with it.
    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    ASSERT_TRUE(has(Run("set ip int=vlan70 ip=198.18.70.9"), "198.18.70.9"));
    EXPECT_FALSE(ClientRuns());
    EXPECT_EQ(Vlan70()->dhcp, 0u);
    EXPECT_EQ(Vlan70()->remoteAssigned, 0u);
    EXPECT_EQ(LeaseDefault(), nullptr);
    EXPECT_TRUE(ConfigMentions("add ip int=vlan70 ip=198.18.70.9"));

    // DHCP again: a client from the start, without the old address.
    Run("set ip int=vlan70 ip=dhcp");
    EXPECT_TRUE(ClientRuns());
    EXPECT_EQ(Vlan70()->address, 0u);
    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    Run("set ip int=vlan70 ip=dhcp");
    EXPECT_TRUE(ClientRuns());
    EXPECT_EQ(Vlan70()->address, 0u);
    EXPECT_EQ(Vlan70()->remoteAssigned, 0u);
    EXPECT_EQ(LeaseDefault(), nullptr);
    // Other settings leave the client alone.
    Run("set ip int=vlan70 ripmetric=2");
    EXPECT_TRUE(ClientRuns());

    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    EXPECT_TRUE(has(Run("delete ip int=vlan70"), "IP interface successfully deleted"));
    EXPECT_FALSE(ClientRuns());
    EXPECT_EQ(LeaseDefault(), nullptr);
}

// A client that cannot start (port 68 held by another service here) is
// reported, and the interface stays unnumbered, not a DHCP one without a
// client: the configuration keeps what it is, and DHCP asked for again
// once the port is free starts the client.
TEST_F(ipgDhcpCmdTest, AClientThatCannotStartIsReportedAndLeavesNoDhcpMark)
{
    ClientPortOpen();
    const char *failed = "Internal Error: Failed to start DHCP client";
    std::string said = Run("add ip int=vlan70 ip=dhcp");
    EXPECT_TRUE(has(said, failed)) << said;
    EXPECT_FALSE(has(said, "interface successfully added")) << said;
    ASSERT_NE(Vlan70(), nullptr);
    EXPECT_EQ(Vlan70()->dhcp, 0u);
    EXPECT_FALSE(ClientRuns());
    EXPECT_TRUE(ConfigMentions("add ip int=vlan70 ip=0.0.0.0"));
    ASSERT_TRUE(has(Run("set ip int=vlan70 ip=198.18.70.9"), "198.18.70.9"));
    said = Run("set ip int=vlan70 ip=dhcp");
    EXPECT_TRUE(has(said, failed)) << said;
    EXPECT_EQ(Vlan70()->dhcp, 0u);
    EXPECT_EQ(Vlan70()->address, 0u);

    ipUdpClose(clientPort_);
    clientPort_ = nullptr;
    said = Run("set ip int=vlan70 ip=dhcp");
    EXPECT_FALSE(has(said, failed)) << said;
    EXPECT_TRUE(ClientRuns());
    EXPECT_EQ(Vlan70()->dhcp, 1u);
}

TEST_F(ipgDhcpCmdTest, TheBootConfigurationStartsTheClientAndTheResetStopsIt)
{
    Add70();
    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    const std::vector<std::string> saved = Config();
    const uint32_t index = Index70();
    ipIntReset();
    EXPECT_EQ(dhcpClientFind(index, 0, 0), nullptr) << "the module's reset deletes the interface and its client";
    ASSERT_EQ(Vlan70(), nullptr);
    for (const std::string &line : saved) {
        if (has(line, "vlan70"))
            Run(line);
    }
    ASSERT_NE(Vlan70(), nullptr);
    EXPECT_TRUE(ClientRuns());
    EXPECT_EQ(Vlan70()->address, 0u) << "the learnt address is not kept";
}

TEST_F(ipgDhcpCmdTest, DisplaysShowTheLearntAddressAndTheConfigurationNever)
{
    Add70();
    EXPECT_TRUE(has(Run("show ip int=vlan70"), "vlan70        Static   0.0.0.0"));
    const std::vector<std::string> waiting = Config();
    EXPECT_TRUE(ConfigMentions("add ip int=vlan70 ip=dhcp"));

    ASSERT_EQ(ipIntDhcpAddressSet(IF70, 0, LEASED, MASK24, SERVER), 1u);
    const std::string shown = Run("show ip int=vlan70");
    EXPECT_TRUE(has(shown, "vlan70        Remote   198.18.70.120")) << shown;
    EXPECT_TRUE(has(shown, "255.255.255.0")) << shown;
    const std::string routes = Run("show ip route");
    EXPECT_TRUE(has(routes, "0.0.0.0           0.0.0.0           198.18.70.1         vlan70")) << routes;
    EXPECT_TRUE(has(routes, "198.18.70.0       255.255.255.0     0.0.0.0             vlan70")) << routes;
    EXPECT_EQ(Config(), waiting) << "neither the address nor its default route is written";
    EXPECT_FALSE(ConfigMentions("198.18.70.1"));

    ASSERT_EQ(ipIntDhcpAddressReset(IF70, 0, SERVER), 1u);
    EXPECT_TRUE(has(Run("show ip int=vlan70"), "vlan70        Static   0.0.0.0"));
    EXPECT_FALSE(has(Run("show ip route"), "198.18.70."));
    EXPECT_EQ(Config(), waiting);
}

}  // namespace
