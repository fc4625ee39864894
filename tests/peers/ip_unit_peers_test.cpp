// A booted unit of board 255 with hosts h1..h4 on device ports 0.1 to 0.4,
// untagged in the default VLAN 1, and eth0 (TSEC1) on a veth whose peer e0
// is in namespace hm: vlan1 198.18.1.1/24 (h1 .10, h2 .20), its logical
// interface vlan1-1 198.18.2.1/24 (h3 .10, h4 .20), eth0 198.18.255.1/24.
// The IP module's enable, ARP answered with the unit's MACs, the interface
// commands' refusals, SHOW IP INTERFACE with its link mark following the
// VLAN's member ports, the logical interface switches, the configuration the
// unit writes and boots with, a station move dropping its ARP entry, the
// detach of a VLAN's last logical interface, and the module switches. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "eth_unit_peers_fixture.h"

namespace {

using namespace std::chrono_literals;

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

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The MAC of arping's first "reply from ADDRESS [MAC]", lower case.
std::string ReplyMac(const std::string &output)
{
    const size_t open = output.find("reply from ");
    const size_t start = open == std::string::npos ? std::string::npos : output.find('[', open);
    return start == std::string::npos ? std::string() : Lower(output.substr(start + 1, 17));
}

class IpUnitPeersTest : public EthUnitPeersFixture {
protected:
    IpUnitPeersTest() : EthUnitPeersFixture("ip-peers") {}

    // arping from the host until one reply comes (a port's first frame may
    // meet the switch before it has seen the link come up), then `count`
    // more; the whole output of the last run.
    static std::string Arping(TestNetns &host, const char *device, const char *address, int count = 3)
    {
        std::string output;
        for (int attempt = 0; attempt < 3 && !has(output, "reply from"); ++attempt) {
            output.clear();
            host.Run({"arping", "-c", "1", "-w", "2", "-I", device, address}, &output, 5s);
        }
        output.clear();
        host.Run({"arping", "-c", std::to_string(count), "-w", "5", "-I", device, address}, &output, 10s);
        return output;
    }
    static bool Silent(TestNetns &host, const char *address)
    {
        std::string output;
        host.Run({"arping", "-c", "2", "-w", "3", "-I", "eth0", address}, &output, 6s);
        EXPECT_TRUE(has(output, "Received 0 response")) << output;
        return has(output, "Received 0 response");
    }
    // Polls SHOW IP INTERFACE until its table equals `table`, bounded.
    bool TableBecomes(const std::string &table, std::string *last)
    {
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < limit) {
            *last = Table(Command("show ip interface"));
            if (*last == table)
                return true;
            std::this_thread::sleep_for(300ms);  // the poll's step
        }
        return false;
    }
    // RESTART REBOOT, then the login once the boot script has run.
    ::testing::AssertionResult Reboot()
    {
        const size_t started = SystemOutputCount(&launcher_, " Switch startup complete");
        const size_t logins = SystemOutputCount(&launcher_, "login: ");
        const size_t passwords = SystemOutputCount(&launcher_, "Password: ");
        const size_t prompts = SystemOutputCount(&launcher_, SYSTEM_MANAGER_PROMPT);
        if (!SystemInputWrite(&launcher_, "restart reboot\r") ||
            !SystemOutputWait(&launcher_, " Switch startup complete", BOOT_LIMIT, started + 1) ||
            !SystemOutputWait(&launcher_, "login: ", BOOT_LIMIT, logins + 1) ||
            !SystemInputWrite(&launcher_, "manager\r") ||
            !SystemOutputWait(&launcher_, "Password: ", COMMAND_LIMIT, passwords + 1) ||
            !SystemInputWrite(&launcher_, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
            !SystemOutputWait(&launcher_, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
            return ::testing::AssertionFailure() << SystemOutputGet(&launcher_);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(IpUnitPeersTest, InterfacesOnVlan1AndEth0FollowTheCommandsTheLinksAndTheBootScript)
{
    ASSERT_NO_FATAL_FAILURE(Boot("iun", "ihm", false, {"ih1", "ih2", "ih3", "ih4"}));
    TestNetns &hm = Host();
    TestNetns &h1 = FrontHost(1);
    TestNetns &h3 = FrontHost(3);
    const char *const addresses[] = {"198.18.1.10/24", "198.18.1.20/24", "198.18.2.10/24", "198.18.2.20/24"};
    for (size_t k = 1; k <= 4; ++k)
        ASSERT_TRUE(FrontHost(k).AddressAdd("eth0", addresses[k - 1]));
    Command("set asyn page=off");

    // Before and at ENABLE IP.
    std::string shown = Command("add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0");
    EXPECT_TRUE(has(shown, "Warning (2005267): The IP module is not enabled.")) << shown;
    EXPECT_TRUE(has(shown, "Info (1005275): interface successfully added.")) << shown;
    EXPECT_TRUE(has(Command("enable ip"), "Info (1005287): IP module has been enabled."));
    EXPECT_TRUE(has(Command("enable ip"), "Error (3005283): IP module is already enabled."));
    // Without MASK the natural mask.
    shown = Command("add ip interface=vlan1-1 ipaddress=198.18.2.1");
    shown += Command("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
    EXPECT_FALSE(has(shown, "Error")) << shown;
    ASSERT_TRUE(CommandUntil("show eth=0 state", "    Link ............................ up"));

    // Replies carry the router's MAC as Ethernet source and as sender
    // address, the one the host then keeps; eth0 answers with its own.
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", "eth0", "-nn", "-e", "-l", "-p", "arp"}, &h1);
    ASSERT_TRUE(capture->WaitForOutput("listening on", 10s));
    std::string output = Arping(h1, "eth0", "198.18.1.1");
    EXPECT_TRUE(has(output, "Received 3 response")) << output;
    const std::string routerMac = ReplyMac(output);
    ASSERT_EQ(routerMac.size(), 17u) << output;
    int status = -1;
    std::string captured;
    capture->Wait(1s, &status, &captured);
    capture.reset();
    EXPECT_TRUE(has(captured, routerMac + " > ")) << "Ethernet source\n" << captured;
    EXPECT_TRUE(has(captured, "Reply 198.18.1.1 is-at " + routerMac)) << captured;
    h1.Run({"ping", "-c", "1", "-W", "2", "198.18.1.1"});
    std::string neighbours;
    ASSERT_TRUE(h1.Run({"ip", "neigh", "show", "dev", "eth0"}, &neighbours));
    EXPECT_TRUE(has(neighbours, "198.18.1.1 lladdr " + routerMac)) << neighbours;
    output = Arping(h3, "eth0", "198.18.2.1");
    EXPECT_TRUE(has(output, "Received 3 response")) << output;
    EXPECT_EQ(ReplyMac(output), routerMac) << output;
    output = Arping(hm, "e0", "198.18.255.1");
    EXPECT_TRUE(has(output, "Received 3 response")) << output;
    std::string eth0Mac = ReplyMac(output);
    std::replace(eth0Mac.begin(), eth0Mac.end(), ':', '-');
    shown = Command("show eth=0 macaddress");
    EXPECT_TRUE(has(Lower(shown), "    " + eth0Mac + "\r\n")) << output << shown;
    EXPECT_NE(ReplyMac(output), routerMac);

    EXPECT_TRUE(has(Command("disable ip"), "Info (1005288): IP module has been disabled."));
    // Stopped, neither of vlan1's logical interfaces answers.
    EXPECT_TRUE(Silent(h1, "198.18.1.1"));
    EXPECT_TRUE(Silent(h3, "198.18.2.1"));
    EXPECT_TRUE(has(Command("enable ip"), "IP module has been enabled"));
    EXPECT_TRUE(has(Arping(h1, "eth0", "198.18.1.1"), "Received 3 response"));

    // Refusals: each names its reason and leaves the table as it was.
    ASSERT_TRUE(CommandUntil("show ip interface", "#", &shown, false)) << shown;
    const std::string table = Table(shown);
    const struct {
        const char *line;
        const char *message;
    } refusals[] = {
        {"add ip int=vlan1-3 ip=198.18.1.0 mask=255.255.255.0", "Error (3005294): Invalid IP address 198.18.1.0."},
        {"add ip int=vlan1-2 ip=198.18.1.50 mask=255.255.255.0",
         "Error (3005293): Network 198.18.1.0 already used on another interface."},
        {"add ip int=vlan1-2 ip=198.18.1.1 mask=255.255.255.255",
         "Error (3005285): IP address 198.18.1.1 already assigned to another interface."},
        {"add ip int=vlan1-16 ip=198.18.3.1",
         "Error (3005320): Invalid IP logical interface number, must be between 0 and 15."},
        {"add ip int=vlan1-3 ip=198.18.3.1 mask=255.255.255.0 netmask=255.255.255.0",
         "Parameter NETMASK was incorrectly entered twice on the command line"},
        {"add ip int=vlan1 ip=198.18.3.1", "Error (3005263): Interface is already attached to IP module."},
        {"set ip int=vlan1", "Error (3005257): Must specify at least one of IPADDRESS, MASK, RMETRIC, OMETRIC, "
                             "PROXYARP, INVERSEARP, VJC, FILTER, POFILTER, PRFILTER, SAMODE, SACACHE, MULTICAST, "
                             "DIRECTEDBROADCAST, BROADCAST, FRAGMENT or IGMPPROXY."},
        {"set ip int=vlan1 filter=5", "Error (3005313): Filter 5 has not been defined."},
    };
    for (const auto &r : refusals) {
        shown = Command(r.line);
        EXPECT_TRUE(has(shown, r.message)) << r.line << "\n" << shown;
        EXPECT_EQ(Table(Command("show ip interface")), table) << r.line;
    }
    shown = Command("set ip int=vlan1 vjc=on ripmetric=2");
    EXPECT_TRUE(has(shown, "Warning (2005291): VJ compression not supported on non-PPP interfaces.")) << shown;
    EXPECT_TRUE(has(shown, "Interface     Type     IP Address       Bc Fr PArp  Filt RIP Met.")) << shown;
    EXPECT_TRUE(has(shown, "vlan1-0")) << shown;

    // The table: its header, rules, the LOCAL row and a row per logical interface.
    shown = Command("show ip interface");
    for (const char *line :
         {"Interface     Type     IP Address       Bc Fr PArp  Filt RIP Met.\r\n",
          "Pri. Filt     Pol.Filt Network Mask     MTU   VJC   GRE  OSPF Met.  DBcast  Mul.\r\n", "LOCAL         ---",
          "Not set", "vlan1-0 ", "vlan1-1 ", "eth0-0 ", "198.18.1.1 ", "198.18.2.1 ", "198.18.255.1 "})
        EXPECT_TRUE(has(shown, line)) << line << "\n" << shown;
    EXPECT_TRUE(has(shown, std::string(80, '-') + "\r\n")) << shown;

    // Every member port of VLAN 1 down marks both its rows; one up clears them.
    for (size_t k = 1; k <= 4; ++k)
        ASSERT_TRUE(FrontHost(k).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(CommandUntil("show ip interface", "vlan1-1#", &shown)) << shown;
    EXPECT_TRUE(has(shown, "vlan1-0#")) << shown;
    EXPECT_FALSE(has(shown, "eth0-0#")) << shown;
    // h1's link going down takes the ARP entry learnt on its port.
    EXPECT_TRUE(CommandUntil("show ip arp", "198.18.1.10 ", &shown, false)) << shown;
    ASSERT_TRUE(h1.Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(CommandUntil("show ip interface", "vlan1-0#", &shown, false)) << shown;
    EXPECT_FALSE(has(shown, "vlan1-1#")) << shown;
    for (size_t k = 2; k <= 4; ++k)
        ASSERT_TRUE(FrontHost(k).Run({"ip", "link", "set", "eth0", "up"}));

    // h1's MAC turning up on h2's port moves the station: h1's entry goes.
    EXPECT_TRUE(has(Arping(h1, "eth0", "198.18.1.1"), "Received 3 response"));
    EXPECT_TRUE(CommandUntil("show ip arp", "198.18.1.10 ", &shown)) << shown;
    std::string h1Mac;
    ASSERT_TRUE(h1.Run({"cat", "/sys/class/net/eth0/address"}, &h1Mac));
    h1Mac = h1Mac.substr(0, 17);
    const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                               "sendp(Ether(src='" + h1Mac + "', dst='ff:ff:ff:ff:ff:ff')/IP(src='198.18.1.20', "
                               "dst='198.18.1.255')/UDP(sport=9, dport=9), iface='eth0', count=3, inter=0.2, "
                               "verbose=False)\n";
    std::string scapy;
    if (FrontHost(2).Run({"/usr/bin/python3", "-c", "import scapy.all"}, &scapy)) {
        EXPECT_TRUE(FrontHost(2).Run({"/usr/bin/python3", "-c", script}, &scapy, 20s)) << scapy;
        EXPECT_TRUE(CommandUntil("show ip arp", "198.18.1.10 ", &shown, false)) << shown;
    } else {
        ADD_FAILURE() << "the station move needs scapy (python3-scapy)";
    }

    shown = Command("show ip interface counter");
    EXPECT_TRUE(has(shown, "IP Interface Counters")) << shown;
    EXPECT_TRUE(has(shown, "Interface       ifInPkts    ifInBcastPkts    ifInUcastPkts     ifInDiscards")) << shown;
    EXPECT_TRUE(has(shown, "Type           ifOutPkts   ifOutBcastPkts   ifOutUcastPkts    ifOutDiscards")) << shown;
    for (const char *row : {"vlan1-0", "vlan1-1", "eth0-0"})
        EXPECT_TRUE(has(shown, row)) << row << "\n" << shown;

    // ARP's counters in the IP counters display: the requests answered so far.
    shown = Command("show ip counter=arp");
    EXPECT_TRUE(has(shown, "\r\nIP ARP counters\r\n")) << shown;
    EXPECT_FALSE(has(shown, "arpRxReqPkts .................... 0 ")) << shown;

    EXPECT_TRUE(has(Command("disable ip interface=vlan1-1"), "IP interface has been disabled"));
    EXPECT_TRUE(has(Command("enable ip interface=vlan1-1"), "IP interface has been enabled"));

    // The configuration: global lines, one add line per logical interface,
    // one set line per interface option, the disabled interface.
    shown = Command("enable ip srcroute=loose");
    shown += Command("disable ip icmpreplymsg=all");
    shown += Command("enable ip icmpreplymsg=redirect");
    shown += Command("set ip int=vlan1-1 directedbroadcast=yes");
    shown += Command("set ip int=vlan1-1 multicast=both");
    shown += Command("set ip int=vlan1-1 fragment=yes");
    shown += Command("disable ip interface=vlan1-1");
    EXPECT_FALSE(has(shown, "Error")) << shown;
    shown = Command("show config dynamic=ip");
    for (const char *line :
         {"enable ip\r\n", "add ip int=vlan1-0 ip=198.18.1.1\r\n", "add ip int=vlan1-1 ip=198.18.2.1\r\n",
          "add ip int=eth0-0 ip=198.18.255.1\r\n", "set ip int=vlan1-0 ripm=2\r\n", "set ip int=vlan1-1 dir=yes\r\n",
          "set ip int=vlan1-1 mul=on\r\n", "set ip int=vlan1-1 fra=yes\r\n", "disable ip int=vlan1-1\r\n",
          "enable ip srcroute=loose\r\n", "disable ip icmp=net\r\n", "disable ip icmp=host\r\n"})
        EXPECT_TRUE(has(shown, line)) << line << "\n" << shown;

    // Saved as the boot script, it brings the same table back after a reboot
    // (vlan1-1 is marked for being disabled).
    ASSERT_TRUE(CommandUntil("show ip interface", "vlan1-0#", &shown, false)) << shown;
    ASSERT_TRUE(CommandUntil("show ip interface", "eth0-0#", &shown, false)) << shown;
    const std::string before = Table(shown);
    EXPECT_TRUE(has(Command("create config=ipcheck.cfg"), "Operation successful"));
    EXPECT_TRUE(has(Command("set config=ipcheck.cfg"), "Operation successful"));
    ASSERT_TRUE(Reboot());
    Command("set asyn page=off");
    std::string after;
    EXPECT_TRUE(TableBecomes(before, &after)) << before << "\n---- after the reboot ----\n" << after;
    EXPECT_TRUE(has(Arping(h1, "eth0", "198.18.1.1"), "Received 3 response"));

    // A VLAN's last logical interface deleted detaches IP from it.
    EXPECT_TRUE(has(Command("delete ip interface=vlan1-1"), "IP interface successfully deleted"));
    EXPECT_TRUE(has(Arping(h1, "eth0", "198.18.1.1"), "Received 3 response"));
    EXPECT_TRUE(has(Command("delete ip interface=vlan1"), "IP interface successfully deleted"));
    EXPECT_TRUE(Silent(h1, "198.18.1.1"));

    // Module switches: the restart keeps the interface routes.
    EXPECT_TRUE(has(Command("disable ip forwarding"), "IP packet forwarding has been disabled"));
    EXPECT_TRUE(CommandUntil("show ip route", "198.18.255.0", &shown)) << shown;
    EXPECT_TRUE(has(Command("reset ip"), "IP module has been reset"));
    EXPECT_TRUE(has(Command("show log"), "IP, IP module reset"));
    EXPECT_TRUE(has(Command("purge ip"), "IP module configuration has been reset"));
    shown = Command("show ip interface");
    EXPECT_TRUE(has(shown, "LOCAL")) << shown;
    EXPECT_FALSE(has(shown, "eth0")) << shown;
    EXPECT_FALSE(has(shown, "vlan1")) << shown;
}

}  // namespace
