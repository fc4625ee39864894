// The DHCP commands on a booted unit, one unit shared by the suite: a table
// of console lines for policies and ranges and the answers they give (the
// parser's list checks, the policy and range operations' refusals and
// warnings), debug output that follows the terminal that enabled it last,
// and the configuration written by CREATE CONFIG replaying at the next
// boot without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_port.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr char OVERLAP[] = "The given range of IP addresses overlap with an existing range";
constexpr char BASE_LOST[] =
    "The destroyed policy parent has been used by another policy as a source of configuration information";
constexpr char SEARCHING[] = "dhcpCmdAddRange: Searching Range dbg for address";
constexpr auto PORT_LIMIT = 10s;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t Count(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::vector<std::string> DhcpLines(const std::vector<std::string> &lines)
{
    std::vector<std::string> dhcp;
    for (const std::string &line : lines)
        if (Has(line, " dhcp "))
            dhcp.push_back(line);
    return dhcp;
}

struct lineT {
    std::string line;
    std::vector<const char *> answers;
    std::vector<const char *> absent = {};
};

class DhcpCmdSystemTest : public SystemSuiteUnitTest<DhcpCmdSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
        for (const char *line : {"enable ip", "add ip interface=vlan1 ipaddress=198.18.50.1 mask=255.255.255.0"})
            SystemCheckedCommand(&unit->launcher, line);
    }

protected:
    static std::string Command(const std::string &line) { return SystemPagedCommand(Launcher(), line); }

    static void Lines(const std::vector<lineT> &lines)
    {
        for (const lineT &one : lines) {
            const std::string answer = Command(one.line);
            for (const char *part : one.answers)
                EXPECT_TRUE(Has(answer, part)) << one.line << "\n" << answer;
            for (const char *part : one.absent)
                EXPECT_FALSE(Has(answer, part)) << one.line << "\n" << answer;
        }
    }

    // The DHCP lines CREATE CONFIG writes into the file.
    static std::vector<std::string> Written(const std::string &name)
    {
        const std::string made = Command("create config=" + name);
        EXPECT_TRUE(Has(made, SUCCESS)) << made;
        return DhcpLines(SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name));
    }
};

TEST_F(DhcpCmdSystemTest, PoliciesAndRanges)
{
    std::string addresses;
    for (int i = 0; i < 33; ++i)
        addresses += (i > 0 ? "," : "") + std::string("1.1.1.1");
    Lines({
        {"show dhcp client", {"\r\n\r\nNo DHCP ranges are currently defined\r\n"}},
        {"show dhcp", {"  State .................. disabled\r\n", "  Policies ............... none currently defined"}},
        {"create dhcp poli=base lease=7200", {SUCCESS}},
        {"create dhcp policy=Base leasetime=60", {"POLICY already exists"}, {SUCCESS}},
        {"create dhcp poli=forever lease=INFINITY", {SUCCESS}},
        {"show dhcp policy=forever", {"\r\nName: forever\r\n  Base Policy: none\r\n  51 leasetime ........ infinity\r\n"}},
        {"create dhcp poli=parent lease=60", {SUCCESS}},
        {"create dhcp poli=one lease=60 inherit=parent", {SUCCESS}},
        {"create dhcp poli=two lease=60 inherit=parent", {SUCCESS}},
        {"add dhcp poli=base dnsserver=" + addresses, {"Too many IP addresses specified for Parameter DNSSERVER"},
         {SUCCESS}},
        {"add dhcp poli=base router=10.1.1", {"Parameter ROUTER, invalid IP address or netmask \"10.1.1\""}, {SUCCESS}},
        {"add dhcp poli=base router=10.1.1.1,", {"Parameter ROUTER, invalid IP address or netmask \"10.1.1.1,\""},
         {SUCCESS}},
        {"add dhcp poli=base router=198.18.50.1 subnetmask=255.255.255.0", {SUCCESS}},
        {"create dhcp range=big poli=base ip=255.255.255.200 number=60",
         {"The given range of IP addresses is too large"}, {SUCCESS}},
        {"create dhcp range=lan poli=forever ip=198.18.50.100 number=8", {SUCCESS}},
        // Touching blocks on either side are accepted.
        {"create dhcp range=above poli=base ip=198.18.50.108 number=4", {SUCCESS}},
        {"create dhcp range=below poli=base ip=198.18.50.96 number=4", {SUCCESS}},
        // Over the start, over the end, inside, and around every range.
        {"create dhcp range=o1 poli=base ip=198.18.50.94 number=3", {OVERLAP}, {SUCCESS}},
        {"create dhcp range=o2 poli=base ip=198.18.50.111 number=4", {OVERLAP}, {SUCCESS}},
        {"create dhcp range=o3 poli=base ip=198.18.50.102 number=2", {OVERLAP}, {SUCCESS}},
        {"create dhcp range=o4 poli=base ip=198.18.50.90 number=30", {OVERLAP}, {SUCCESS}},
        {"create dhcp range=edge poli=base ip=198.18.50.254 number=3",
         {"198.18.50.255 not added to range (broadcast address)", "198.18.51.0 not added to range (network address)",
          SUCCESS}},
        {"create dhcp range=relay poli=base ip=198.18.60.10 number=2 gateway=198.18.50.254 probe=arp",
         {"PROBE=ARP cannot be used if a GATEWAY is specified"}, {SUCCESS}},
        {"destroy dhcp poli=forever", {"policy forever is still in use by host 198.18.50.100"}, {SUCCESS}},
        {"show dhcp range=lan", {"  Policy ..................... forever\r\n", "  Probe Type ................. ICMP\r\n",
                                 "  Start Address .............. 198.18.50.100\r\n"}},
        {"show dhcp client range=lan",
         {"\r\n\r\nDHCP Client Entries\r\n\r\nIP Address      ClientId                   State   Type   Expiry\r\n",
          "198.18.50.100                              reclaim auto   never\r\n"}},
    });
    const std::string destroyed = Command("destroy dhcp poli=parent");
    EXPECT_EQ(Count(destroyed, BASE_LOST), 2u) << destroyed;
    EXPECT_TRUE(Has(destroyed, SUCCESS)) << destroyed;
    EXPECT_TRUE(Has(Command("show dhcp policy=one"), "  Base Policy: none\r\n"));

    const std::vector<std::string> written = Written("dhcp1.cfg");
    for (const char *line : {"create dhcp policy=\"base\" leasetime=7200", "create dhcp policy=\"forever\" leasetime=infinity",
                             "add dhcp policy=\"base\" router=198.18.50.1",
                             "create dhcp range=\"lan\" policy=\"forever\" ip=198.18.50.100 number=8"})
        EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line;
}

// ENABLE DHCP DEBUG moves the debug output to the terminal that typed it:
// after the console and then port 1 enable it, a static add typed at the
// console reports its search on port 1 only.
TEST_F(DhcpCmdSystemTest, DebugGoesToTheTerminalThatEnabledItLast)
{
    Lines({
        {"create dhcp poli=debugged lease=60", {SUCCESS}},
        {"create dhcp range=dbg poli=debugged ip=198.18.50.20 number=2", {SUCCESS}},
        {"enable dhcp debug", {SUCCESS}},
    });
    systemPortT port;
    ASSERT_TRUE(SystemPortLogin(&port, Board(), PORT_LIMIT));
    size_t from = port.text.size();
    ASSERT_TRUE(SystemPortWrite(&port, "enable dhcp debug\r"));
    ASSERT_TRUE(SystemPortWait(&port, SUCCESS, from, PORT_LIMIT)) << port.text.substr(from);
    from = port.text.size();
    const std::string answer = Command("add dhcp range=dbg ip=198.18.50.21 address=00-11-22-33-44-55");
    EXPECT_TRUE(Has(answer, SUCCESS)) << answer;
    EXPECT_FALSE(Has(answer, SEARCHING)) << answer;
    EXPECT_TRUE(SystemPortWait(&port, SEARCHING, from, PORT_LIMIT)) << port.text.substr(from);
    EXPECT_TRUE(Has(Command("show dhcp"), "  Debug Status ........... enabled\r\n"));

    from = port.text.size();
    ASSERT_TRUE(SystemPortWrite(&port, "disable dhcp debug\r"));
    ASSERT_TRUE(SystemPortWait(&port, SUCCESS, from, PORT_LIMIT)) << port.text.substr(from);
    ASSERT_TRUE(SystemPortWrite(&port, "logoff\r"));
    EXPECT_TRUE(SystemPortWait(&port, "login: ", from, PORT_LIMIT)) << port.text.substr(from);
    EXPECT_TRUE(Has(Command("show dhcp"), "  Debug Status ........... disabled\r\n"));
}

// Last: the configuration as the boot script; after the reboot the unit
// writes the same DHCP lines.
TEST_F(DhcpCmdSystemTest, TheConfigurationReplaysAtBootWithoutAnError)
{
    Lines({
        {"set dhcp extendid=on", {SUCCESS}},
        {"enable dhcp bootp", {SUCCESS}},
        {"add dhcp poli=base domainname=\"example test\" ipplateau=1006,576 nbnodetype=p-node", {SUCCESS}},
        {"add dhcp range=lan ip=198.18.50.103 address=00-11-22-aa-bb-cc poli=base", {SUCCESS}},
        {"set dhcp range=lan probe=arp", {SUCCESS}},
    });
    const std::vector<std::string> expected = Written("dhcp2.cfg");
    for (const char *line : {"set dhcp extendid=on", "enable dhcp bootp",
                             "add dhcp policy=\"base\" domainname=\"example test\"",
                             "add dhcp policy=\"base\" ipplateau=1006,576", "add dhcp policy=\"base\" nbnodetype=p-node",
                             "create dhcp range=\"lan\" policy=\"forever\" ip=198.18.50.100 number=8 probe=ARP",
                             "add dhcp range=\"lan\" ip=198.18.50.103 address=00-11-22-aa-bb-cc policy=\"base\""})
        EXPECT_NE(std::find(expected.begin(), expected.end(), line), expected.end()) << line;
    EXPECT_TRUE(Has(Command("set config=dhcp2.cfg"), SUCCESS));
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(Launcher(), BOOT_LIMIT, &from));
    const std::string boot = SystemOutputGet(Launcher()).substr(from);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    SystemCheckedCommand(Launcher(), "set asyn=0 page=off");
    EXPECT_EQ(Written("dhcp3.cfg"), expected);
}

}  // namespace
