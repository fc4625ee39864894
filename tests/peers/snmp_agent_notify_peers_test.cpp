// The agent's notifications as net-snmp's snmptrapd receives them, in the
// set-up of the SNMPv1/v2c peers test (eth0 on a veth to hm, 198.18.255.2,
// a front port on a host of its own). The boot configuration names hm as
// the community's v2c trap host and as three SNMPv3 targets: port 162
// authPriv (SHA, DES), port 1162 authNoPriv (MD5), port 2162 authNoPriv
// whose user's notify view holds only the generic traps. snmptrapd, started
// with the unit on all three ports, learns the users once the test has read
// the unit's engine ID (SIGHUP, before the 15 s mark), so the held cold
// start and authentication failure reach every target after the mark; then
// link traps, an enterprise trap, the authentication failure of a wrong
// SNMPv3 password (targets only), a target set notInService, and the stack
// host binding once stacking is enabled. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eth_unit_peers_fixture.h"
#include "snmp_peers_boot.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT[] = "198.18.255.1";
constexpr char MANAGER[] = "198.18.255.2";

constexpr char BOOT_CONFIG[] =
    "enable ip\r\n"
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0\r\n"
    "enable snmp\r\n"
    "enable snmp authenticate_trap\r\n"
    "create snmp community=public\r\n"
    "add snmp community=public manager=198.18.255.2\r\n"
    "add snmp community=public v2ctraphost=198.18.255.2\r\n"
    "enable snmp community=public trap\r\n"
    "add snmp view=all oid=1.3.6.1 type=include\r\n"
    "add snmp view=traps oid=1.3.6.1.6.3.1.1.5 type=include\r\n"
    "add snmp group=g securitylevel=authpriv readview=all writeview=all notifyview=all\r\n"
    "add snmp group=ga securitylevel=authnopriv readview=all notifyview=all\r\n"
    "add snmp group=gn securitylevel=authnopriv readview=all notifyview=traps\r\n"
    "add snmp user=u group=g authprotocol=sha authpassword=authpass12 privprotocol=des "
    "privpassword=privpass12\r\n"
    "add snmp user=m group=ga authprotocol=md5 authpassword=authpass12\r\n"
    "add snmp user=n group=gn authprotocol=md5 authpassword=authpass12\r\n"
    "add snmp targetparams=p securitylevel=authpriv user=u\r\n"
    "add snmp targetparams=pm securitylevel=authnopriv user=m\r\n"
    "add snmp targetparams=pn securitylevel=authnopriv user=n\r\n"
    "add snmp targetaddress=t ip=198.18.255.2 udp=162 params=p\r\n"
    "add snmp targetaddress=tm ip=198.18.255.2 udp=1162 params=pm\r\n"
    "add snmp targetaddress=tn ip=198.18.255.2 udp=2162 params=pn\r\n";

// snmptrapd's line per notification: "TRAP <transport>|<security>|<bindings>".
constexpr char FORMAT[] = "TRAP %b|%P|%v\\n";

// Who sent a line and how: the v2c host's, and each target's.
constexpr char V2C[] = "[198.18.255.1]:162->[198.18.255.2]:162|TRAP2, SNMP v2c, community public|";
constexpr char TO_U[] = "[198.18.255.1]:161->[198.18.255.2]:162|TRAP2, SNMP v3, user u,";
constexpr char TO_M[] = "[198.18.255.1]:161->[198.18.255.2]:1162|TRAP2, SNMP v3, user m,";
constexpr char TO_N[] = "[198.18.255.1]:161->[198.18.255.2]:2162|TRAP2, SNMP v3, user n,";

const std::string GENERIC = ".1.3.6.1.6.3.1.1.4.1.0 = OID: .1.3.6.1.6.3.1.1.5.";
constexpr char STACK_HOST[] = ".1.3.6.1.4.1.32473.8.4.4.3.9.0 = INTEGER: 3";

class SnmpAgentNotifyPeersTest : public EthUnitPeersFixture {
protected:
    SnmpAgentNotifyPeersTest() : EthUnitPeersFixture("snmp-notify-peers") {}

    std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-t", "2", "-r", "1"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        Host().Run(argv, &output, 15s);
        return output;
    }
    long Uptime()
    {
        std::smatch match;
        const std::string shown = Snmp("snmpget", {"-v2c", "-c", "public", UNIT, "1.3.6.1.2.1.1.3.0"});
        return std::regex_search(shown, match, std::regex("Timeticks: \\(([0-9]+)\\)")) ? std::stol(match[1].str())
                                                                                        : -1;
    }
    // The lines snmptrapd printed so far that hold `who` and `what`.
    size_t Lines(const std::string &who, const std::string &what)
    {
        size_t n = 0;
        std::istringstream in(Collected());
        for (std::string line; std::getline(in, line);)
            if (has(line, who) && has(line, what))
                ++n;
        return n;
    }
    // Waits, bounded, until snmptrapd has printed `count` such lines.
    bool LinesReach(const std::string &who, const std::string &what, size_t count,
                    std::chrono::milliseconds limit = 20s)
    {
        return TestWaitUntil([&] { return Lines(who, what) >= count; }, limit, 200ms);
    }
    // Everything snmptrapd has logged so far.
    std::string Collected()
    {
        std::ifstream in(log_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::unique_ptr<TestProcess> trapd_;
    std::string log_;
};

TEST_F(SnmpAgentNotifyPeersTest, SnmptrapdReceivesV2cTrapsAndV3NotificationsFromTheirPorts)
{
    ASSERT_NO_FATAL_FAILURE(SnmpBootConfigPlace(board_, BOOT_CONFIG));
    const std::string conf = board_ + "/snmptrapd.conf";
    const std::string pidFile = board_ + "/snmptrapd.pid";
    log_ = board_ + "/snmptrapd.log";
    std::ofstream(conf) << "disableAuthorization yes\n";
    beforeStart_ = [&] {
        trapd_ = std::make_unique<TestProcess>(
            std::vector<std::string>{"env", "MIBS=", "snmptrapd", "-f", "-Lf", log_, "-On", "-C", "-c", conf, "-p",
                                     pidFile, "-F", FORMAT,
                                     std::string("udp:") + MANAGER + ":162,udp:" + MANAGER +
                                         ":1162,udp:" + MANAGER + ":2162"},
            &Host());
    };
    ASSERT_NO_FATAL_FAILURE(Boot("usn3", "hsn3", false, {"fsn3"}));
    Command("set asyn page=off");
    ASSERT_TRUE(TestWaitUntil([&] { return Uptime() >= 0; }, 5s, 250ms)) << "the agent does not answer";

    // The users, localised to the engine ID the unit serves, then a reload.
    {
        const std::string shown = Snmp("snmpget", {"-v2c", "-c", "public", UNIT, "1.3.6.1.6.3.10.2.1.1.0"});
        std::smatch match;
        ASSERT_TRUE(std::regex_search(shown, match, std::regex("Hex-STRING: ([0-9A-F ]+)"))) << shown;
        std::string hex = match[1].str();
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        std::ofstream(conf, std::ios::app) << "createUser -e 0x" << hex << " u SHA authpass12 DES privpass12\n"
                                           << "createUser -e 0x" << hex << " m MD5 authpass12\n"
                                           << "createUser -e 0x" << hex << " n MD5 authpass12\n";
        pid_t pid = 0;
        std::ifstream(pidFile) >> pid;
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGHUP), 0);
        ASSERT_TRUE(TestWaitUntil([&] { return has(Collected(), "restarted"); }, 5s, 100ms)) << Collected();
    }

    {
        SCOPED_TRACE("held traps");
        const long raised = Uptime();
        Snmp("snmpget", {"-v2c", "-r", "0", "-t", "1", "-c", "wrong", UNIT, "1.3.6.1.2.1.1.3.0"});
        const bool early = raised >= 0 && raised < 1400 && Uptime() < 1400;
        if (early)
            EXPECT_EQ(Lines("TRAP", GENERIC + "5"), 0u) << "a trap before the 15 s mark: " << Collected();
        for (const char *who : {V2C, TO_U, TO_M, TO_N}) {
            EXPECT_TRUE(LinesReach(who, GENERIC + "1", 1, 30s)) << who << " cold start: " << Collected();
            EXPECT_TRUE(LinesReach(who, GENERIC + "5", 1)) << who << " authentication failure: " << Collected();
        }
        EXPECT_GE(Uptime(), 1500);
        EXPECT_FALSE(has(Collected(), STACK_HOST)) << "a stack host binding without stacking";
    }

    std::string port;
    {
        SCOPED_TRACE("link traps");
        // The front port whose link is up (polled, bounded).
        TestWaitUntil(
            [&] {
                std::istringstream rows(Command("show interface"));
                for (std::string line; std::getline(rows, line) && port.empty();) {
                    std::istringstream row(line);
                    std::string number, name, admin, oper;
                    if (row >> number >> name >> admin >> oper && name.rfind("port", 0) == 0 && oper == "Up")
                        port = name;
                }
                return !port.empty();
            },
            10s, 200ms);
        ASSERT_FALSE(port.empty()) << Command("show interface");
        ASSERT_TRUE(has(Command("enable interface=" + port + " linktrap"), "successful"));
        ASSERT_TRUE(FrontHost(1).Run({"ip", "link", "set", "eth0", "down"}));
        for (const char *who : {V2C, TO_U, TO_M})
            EXPECT_TRUE(LinesReach(who, GENERIC + "3", 1)) << who << ": " << Collected();
        ASSERT_TRUE(FrontHost(1).Run({"ip", "link", "set", "eth0", "up"}));
        for (const char *who : {V2C, TO_U, TO_M})
            EXPECT_TRUE(LinesReach(who, GENERIC + "4", 1)) << who << ": " << Collected();
        // The ifIndex binding lies outside n's notify view.
        EXPECT_EQ(Lines(TO_N, GENERIC + "3") + Lines(TO_N, GENERIC + "4"), 0u) << Collected();
        EXPECT_TRUE(std::regex_search(Collected(), std::regex("\\.1\\.3\\.6\\.1\\.2\\.1\\.2\\.2\\.1\\.1\\.[0-9]+ = INTEGER: ")))
            << Collected();
    }

    {
        SCOPED_TRACE("an enterprise trap");
        // The switch module's VLAN status trap: its trap OID, then number 1.
        ASSERT_TRUE(has(Command("set switch port=1 vlanstatustrap=on"), "successful"));
        Command("disable switch port=1 vlan=1");
        const std::string trapOid = ".1.3.6.1.6.3.1.1.4.1.0 = OID: .1.3.6.1.4.1.32473.8.4.4.4.87.0.1";
        for (const char *who : {V2C, TO_U, TO_M})
            EXPECT_TRUE(LinesReach(who, trapOid, 1)) << who << ": " << Collected();
        Command("enable switch port=1 vlan=1");
        EXPECT_EQ(Lines(TO_N, trapOid), 0u);
    }

    {
        SCOPED_TRACE("a wrong SNMPv3 password");
        const size_t v2c = Lines(V2C, GENERIC + "5");
        const size_t u = Lines(TO_U, GENERIC + "5");
        Snmp("snmpget", {"-v3", "-r", "0", "-l", "authNoPriv", "-u", "m", "-a", "MD5", "-A", "wrongpass99", UNIT,
                         "1.3.6.1.2.1.1.3.0"});
        EXPECT_TRUE(LinesReach(TO_U, GENERIC + "5", u + 1)) << Collected();
        EXPECT_TRUE(LinesReach(TO_N, GENERIC + "5", 2)) << Collected();
        EXPECT_EQ(Lines(V2C, GENERIC + "5"), v2c) << "to the SNMPv3 targets only";
    }

    {
        SCOPED_TRACE("a target notInService");
        // snmpTargetAddrRowStatus of "t", by the user u.
        const std::string set = Snmp("snmpset", {"-v3", "-l", "authPriv", "-u", "u", "-a", "SHA", "-A", "authpass12",
                                                 "-x", "DES", "-X", "privpass12", UNIT,
                                                 "1.3.6.1.6.3.12.1.2.1.9.116", "i", "2"});
        ASSERT_TRUE(has(set, "INTEGER: 2")) << set;
        const size_t u = Lines(TO_U, GENERIC + "5");
        const size_t m = Lines(TO_M, GENERIC + "5");
        Snmp("snmpget", {"-v2c", "-r", "0", "-t", "1", "-c", "wrong", UNIT, "1.3.6.1.2.1.1.3.0"});
        EXPECT_TRUE(LinesReach(TO_M, GENERIC + "5", m + 1)) << Collected();
        EXPECT_EQ(Lines(TO_U, GENERIC + "5"), u) << Collected();
    }

    {
        SCOPED_TRACE("stacking");
        for (const char *line : {"set system hostid=3", "create vlan=stack vid=4000", "add vlan=4000 port=3.0.23-3.0.24",
                                 "add stack interface=vlan4000"})
            EXPECT_TRUE(has(Command(line), "successful")) << line;
        const std::string enabled = Command("enable stack");
        EXPECT_TRUE(has(enabled, "successful")) << enabled;
        const size_t v2c = Lines(V2C, STACK_HOST);
        const size_t m = Lines(TO_M, STACK_HOST);
        Snmp("snmpget", {"-v2c", "-r", "0", "-t", "1", "-c", "wrong", UNIT, "1.3.6.1.2.1.1.3.0"});
        EXPECT_TRUE(LinesReach(V2C, STACK_HOST, v2c + 1)) << Collected();
        EXPECT_TRUE(LinesReach(TO_M, STACK_HOST, m + 1)) << Collected();
        // The binding comes last.
        std::istringstream in(Collected());
        for (std::string line; std::getline(in, line);)
            if (has(line, STACK_HOST))
                EXPECT_EQ(line.substr(line.size() - std::strlen(STACK_HOST)), STACK_HOST) << line;
        Command("disable stack");
    }
}

}  // namespace
