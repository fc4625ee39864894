// SNMP without root: a new unit's factory configuration gives eth0
// 198.18.254.15, the console enables the agent with community public for
// libslirp's host address 198.18.254.2 (where forwarded datagrams come
// from), and Debian's snmpget reads sysUpTime through eth0's UDP forward to
// port 161; an SNMPv3 user with SHA and DES reads it the same way.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shell.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

class M2AccessSnmpPeersTest : public SystemBoardTest {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    M2AccessSnmpPeersTest() { factoryConfig_ = true; }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(M2AccessSnmpPeersTest, SnmpgetReadsTheUptimeThroughTheForward)
{
    std::ofstream(board_ + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"slirp\", \"slirp\": {"
           " \"forwards\": [ { \"proto\": \"udp\", \"host_port\": 0, \"guest_port\": 161 } ] } } } }\n";
    systemProcessT *console = Boot();
    ASSERT_TRUE(SystemOutputWait(console, " login: ", BOOT_LIMIT)) << SystemOutputGet(console);
    std::smatch match;
    const std::string boot = SystemOutputGet(console);
    ASSERT_TRUE(std::regex_search(boot, match, std::regex("tsec1: forward udp 127\\.0\\.0\\.1:([0-9]+) -> 161")))
        << boot;
    const std::string port = match[1].str();
    ASSERT_TRUE(ConsoleLogin(console));
    for (const char *line : {"enable snmp", "create snmp community=public",
                             "add snmp community=public manager=198.18.254.2"}) {
        const std::string shown = SystemCheckedCommand(console, line);
        EXPECT_TRUE(has(shown, "Operation successful")) << line << shown;
    }
    const shellRunT get = Shell("snmpget -On -v2c -c public 127.0.0.1:" + port + " 1.3.6.1.2.1.1.3.0");
    EXPECT_EQ(get.status, 0) << get.output;
    // net-snmp's first run on a machine prints a line of its own before the answer.
    const std::regex uptime("^\\.1\\.3\\.6\\.1\\.2\\.1\\.1\\.3\\.0 = Timeticks: \\([0-9]+\\)", std::regex::multiline);
    EXPECT_TRUE(std::regex_search(get.output, uptime)) << get.output;
    // Another community is not answered.
    const shellRunT wrong =
        Shell("snmpget -On -v2c -c private -t 1 -r 0 127.0.0.1:" + port + " 1.3.6.1.2.1.1.3.0");
    EXPECT_TRUE(has(wrong.output, "Timeout")) << wrong.output;

    for (const char *line : {"add snmp view=all oid=1.3.6.1 type=include",
                             "add snmp group=g securitylevel=authpriv readview=all writeview=all notifyview=all",
                             "add snmp user=u group=g authprotocol=sha authpassword=authpass12 privprotocol=des "
                             "privpassword=privpass12"}) {
        const std::string shown = SystemCheckedCommand(console, line);
        EXPECT_TRUE(has(shown, "Operation successful")) << line << shown;
    }
    const shellRunT v3 = Shell("snmpget -On -v3 -l authPriv -u u -a SHA -A authpass12 -x DES -X privpass12 127.0.0.1:" +
                               port + " 1.3.6.1.2.1.1.3.0");
    EXPECT_EQ(v3.status, 0) << v3.output;
    EXPECT_TRUE(std::regex_search(v3.output, uptime)) << v3.output;
    PowerOff(console);
}

}  // namespace
