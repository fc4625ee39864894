// A booted unit of board 255 with IP on eth0, whose TSEC1 is on a veth end
// in a namespace of its own (the peer e0 in namespace hm): the IP module's
// enable, the interface commands' refusals, SHOW IP INTERFACE with its link
// mark, the logical interface switches, the module switches and the
// configuration the unit writes. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <string>

#include "eth_unit_peers_fixture.h"

namespace {

// SHOW IP INTERFACE's table, from its header to its closing rule.
std::string Table(const std::string &shown)
{
    const std::string rule(80, '-');
    const size_t first = shown.find("Interface     Type");
    const size_t last = shown.rfind(rule);
    if (first == std::string::npos || last == std::string::npos || last < first)
        return shown;
    return shown.substr(first, last + rule.size() - first);
}

class IpUnitPeersTest : public EthUnitPeersFixture {
protected:
    IpUnitPeersTest() : EthUnitPeersFixture("ip-peers") {}
};

TEST_F(IpUnitPeersTest, InterfacesOnEth0FollowTheCommandsAndTheLink)
{
    ASSERT_NO_FATAL_FAILURE(Boot("un", "hm"));
    TestNetns &hm = Host();
    Command("set asyn page=off");

    std::string shown = Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    EXPECT_TRUE(has(shown, "Warning (2005267): The IP module is not enabled.")) << shown;
    EXPECT_TRUE(has(shown, "Info (1005275): interface successfully added.")) << shown;
    EXPECT_TRUE(has(Command("enable ip"), "IP module has been enabled"));
    EXPECT_TRUE(has(Command("enable ip"), "Error (3005283): IP module is already enabled."));

    const struct {
        const char *line;
        const char *message;
    } refusals[] = {
        {"add ip int=eth0-1 ip=198.18.255.0 mask=255.255.255.0", "Error (3005294): Invalid IP address 198.18.255.0."},
        {"add ip int=eth0-2 ip=198.18.255.50 mask=255.255.255.0",
         "Error (3005293): Network 198.18.255.0 already used on another interface."},
        {"add ip int=eth0-2 ip=198.18.255.1 mask=255.255.255.255",
         "Error (3005285): IP address 198.18.255.1 already assigned to another interface."},
        {"add ip int=eth0-16 ip=198.18.3.1",
         "Error (3005320): Invalid IP logical interface number, must be between 0 and 15."},
        {"add ip int=eth0-3 ip=198.18.3.1 mask=255.255.255.0 netmask=255.255.255.0",
         "Parameter NETMASK was incorrectly entered twice on the command line"},
        {"add ip int=eth0 ip=198.18.3.1", "Error (3005263): Interface is already attached to IP module."},
        {"set ip int=eth0", "Must specify at least one of IPADDRESS, MASK, RMETRIC, OMETRIC, PROXYARP, INVERSEARP, "
                            "VJC, FILTER, POFILTER, PRFILTER, SAMODE, SACACHE, MULTICAST, DIRECTEDBROADCAST, "
                            "BROADCAST, FRAGMENT or IGMPPROXY"},
        {"set ip int=eth0 filter=5", "Error (3005313): Filter 5 has not been defined."},
    };
    for (const auto &r : refusals) {
        shown = Command(r.line);
        EXPECT_TRUE(has(shown, r.message)) << r.line << "\n" << shown;
    }
    shown = Command("set ip int=eth0 vjc=on ripmetric=2");
    EXPECT_TRUE(has(shown, "Warning (2005291): VJ compression not supported on non-PPP interfaces.")) << shown;
    EXPECT_TRUE(has(shown, "Interface     Type     IP Address       Bc Fr PArp  Filt RIP Met.")) << shown;

    // Disabled, the module stops its interfaces; enabled, it starts them again.
    EXPECT_TRUE(has(Command("disable ip"), "Info (1005288): IP module has been disabled."));
    EXPECT_TRUE(has(Command("enable ip"), "IP module has been enabled"));

    // Without MASK the natural mask; then the table with its rows.
    EXPECT_TRUE(has(Command("add ip int=eth0-1 ip=198.18.2.1"), "interface successfully added"));
    // eth0's link comes up a debounce after the boot.
    EXPECT_TRUE(CommandUntil("show ip interface", "#", &shown, false)) << shown;
    for (const char *line :
         {"Interface     Type     IP Address       Bc Fr PArp  Filt RIP Met.\r\n",
          "Pri. Filt     Pol.Filt Network Mask     MTU   VJC   GRE  OSPF Met.  DBcast  Mul.\r\n", "LOCAL         ---",
          "Not set", "198.18.255.1", "198.18.2.1", "255.255.255.0"})
        EXPECT_TRUE(has(shown, line)) << line << "\n" << shown;

    // The peer going down marks both rows of eth0 after the link debounce.
    ASSERT_TRUE(hm.Run({"ip", "link", "set", "e0", "down"}));
    EXPECT_TRUE(CommandUntil("show ip interface", "eth0-1#", &shown)) << shown;
    EXPECT_TRUE(has(shown, "eth0-0#")) << shown;
    ASSERT_TRUE(hm.Run({"ip", "link", "set", "e0", "up"}));
    EXPECT_TRUE(CommandUntil("show ip interface", "#", &shown, false)) << shown;

    shown = Command("show ip interface counter");
    EXPECT_TRUE(has(shown, "IP Interface Counters")) << shown;
    EXPECT_TRUE(has(shown, "Interface       ifInPkts    ifInBcastPkts    ifInUcastPkts     ifInDiscards")) << shown;

    EXPECT_TRUE(has(Command("disable ip interface=eth0-1"), "IP interface has been disabled"));
    shown = Command("show config dynamic=ip");
    for (const char *line : {"enable ip\r\n", "add ip int=eth0-0 ip=198.18.255.1\r\n", "add ip int=eth0-1 ip=198.18.2.1\r\n",
                             "set ip int=eth0-0 ripm=2\r\n", "disable ip int=eth0-1\r\n"})
        EXPECT_TRUE(has(shown, line)) << line << "\n" << shown;

    // The saved configuration, run on a purged module, gives the same table.
    ASSERT_TRUE(CommandUntil("show ip interface", "eth0-0#", &shown, false)) << shown;
    const std::string before = shown;
    shown = Command("create config=ipcheck.cfg");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    EXPECT_TRUE(has(Command("purge ip"), "IP module configuration has been reset"));
    shown = Command("activate script=ipcheck.cfg");
    EXPECT_FALSE(has(shown, "Error")) << shown;
    // The script runs on in the background: its last IP line disables eth0-1.
    EXPECT_TRUE(CommandUntil("show ip interface", "eth0-1#", &shown)) << shown;
    EXPECT_EQ(Table(Command("show ip interface")), Table(before)) << Command("show config dynamic=ip");

    EXPECT_TRUE(has(Command("enable ip interface=eth0-1"), "IP interface has been enabled"));
    EXPECT_TRUE(has(Command("delete ip interface=eth0-1"), "IP interface successfully deleted"));

    EXPECT_TRUE(has(Command("disable ip forwarding"), "IP packet forwarding has been disabled"));
    EXPECT_TRUE(has(Command("reset ip"), "IP module has been reset"));
    EXPECT_TRUE(has(Command("show log"), "IP, IP module reset"));
    EXPECT_TRUE(has(Command("purge ip"), "IP module configuration has been reset"));
    shown = Command("show ip interface");
    EXPECT_TRUE(has(shown, "LOCAL")) << shown;
    EXPECT_FALSE(has(shown, "eth0")) << shown;
}

}  // namespace
