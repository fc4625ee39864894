// SHOW SNMP of a booted unit against what Debian's net-snmp sees on the
// wire, in the set-up of the SNMPv1/v2c peers test (eth0 on a veth to hm,
// 198.18.255.2/24): the engine ID the manager learns is the one shown, the
// inPkts shown is the snmpInPkts.0 a GET has just read, the SNMPv3 tables'
// displays (a group that is not there, a view's MIB names, a target's whole
// UDP port), and the same counters in SHOW IP COUNTER. As root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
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

constexpr char BOOT_CONFIG[] =
    "enable ip\r\n"
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0\r\n"
    "enable snmp\r\n"
    "create snmp community=public\r\n"
    "add snmp community=public manager=198.18.255.2\r\n"
    "add snmp view=all oid=1.3.6.1 type=include\r\n"
    "add snmp view=v oid=1.3.6.1.2.1.11\r\n"
    "add snmp view=v oid=1.3.6.1.2.1.11.1 type=exclude\r\n"
    "add snmp user=u group=g authprotocol=sha authpassword=authpass12 privprotocol=des "
    "privpassword=privpass12\r\n"
    "add snmp targetparams=p securitylevel=authpriv user=u\r\n"
    "add snmp targetaddress=t ip=198.18.255.2 udp=1162 params=p\r\n";

const std::vector<std::string> SHA_DES = {"-v3", "-l", "authPriv", "-u", "u", "-a", "SHA", "-A", "authpass12",
                                          "-x", "DES", "-X", "privpass12"};
const std::vector<std::string> V2C = {"-v2c", "-c", "public"};

class SnmpAgentShowPeersTest : public EthUnitPeersFixture {
protected:
    SnmpAgentShowPeersTest() : EthUnitPeersFixture("snmp-show-peers") {}

    std::string Get(const std::vector<std::string> &security, const std::string &oid)
    {
        std::vector<std::string> argv = {"snmpget", "-On", "-t", "2", "-r", "1"};
        argv.insert(argv.end(), security.begin(), security.end());
        argv.push_back(UNIT);
        argv.push_back(oid);
        std::string output;
        Host().Run(argv, &output, 15s);
        return output;
    }
    // The value of an item line "label ..... value" of a display (words
    // apart by one blank: a second column stands two or more away).
    static std::string Value(const std::string &shown, const std::string &label)
    {
        std::smatch match;
        return std::regex_search(shown, match, std::regex("\n *" + label + " \\.+ ([^ \r\n]+(?: [^ \r\n]+)*)")) ? match[1].str()
                                                                                               : "<absent>";
    }
};

TEST_F(SnmpAgentShowPeersTest, DisplaysMatchWhatTheManagerSees)
{
    ASSERT_NO_FATAL_FAILURE(SnmpBootConfigPlace(board_, BOOT_CONFIG));
    ASSERT_NO_FATAL_FAILURE(Boot("usshow", "hsshow", false));
    Command("set asyn page=off");
    // The agent answers once the boot configuration has enabled it.
    std::string uptime;
    ASSERT_TRUE(TestWaitUntil([&] { return has(uptime = Get(V2C, "1.3.6.1.2.1.1.3.0"), "Timeticks"); }, 5s, 500ms))
        << uptime;

    {
        SCOPED_TRACE("the SNMPv3 tables before any group");
        EXPECT_TRUE(has(Command("show snmp group"), "Nothing to display"));
        EXPECT_TRUE(has(Command("show snmp group=x"), "Nothing to display"));
        const std::string view = Command("show snmp view=v");
        EXPECT_TRUE(std::regex_search(view, std::regex("OID \\.+ 1\\.3\\.6\\.1\\.2\\.1\\.11\r\n +MIB \\.+ snmp\r")))
            << view;
        EXPECT_TRUE(std::regex_search(view, std::regex("OID \\.+ 1\\.3\\.6\\.1\\.2\\.1\\.11\\.1\r\n +MIB \\.+ -\r")))
            << view;
        const std::string target = Command("show snmp targetaddress");
        EXPECT_EQ(Value(target, "UDP port"), "1162") << target;
        EXPECT_EQ(Value(target, "IP address"), "198.18.255.2") << target;
        EXPECT_TRUE(has(Command("show snmp community=nosuch"), "SNMP community nosuch not found"));
    }

    ASSERT_TRUE(has(Command("add snmp group=g securitylevel=authpriv readview=all"), "Operation successful"));
    EXPECT_EQ(Value(Command("show snmp group=g"), "Read View"), "all");
    const std::string missing = Command("show snmp group=x");
    EXPECT_TRUE(has(missing, "Error") && has(missing, "SNMP group name x not found")) << missing;
    // The engine ID as net-snmp learnt it: a GET under the user's keys,
    // which net-snmp localised to the ID it discovered.
    const std::string engine = Get(SHA_DES, "1.3.6.1.6.3.10.2.1.1.0");
    ASSERT_TRUE(has(engine, "Hex-STRING: ")) << engine;
    std::string engineHex;
    std::istringstream octets(engine.substr(engine.find("Hex-STRING: ") + 12));
    for (std::string octet; octets >> octet && octet.size() == 2;)
        engineHex += octet;
    for (char &c : engineHex)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    std::smatch match;
    const std::string inPkts = Get(V2C, "1.3.6.1.2.1.11.1.0");
    ASSERT_TRUE(std::regex_search(inPkts, match, std::regex("Counter32: ([0-9]+)"))) << inPkts;
    const std::string shown = Command("show snmp");
    EXPECT_EQ(Value(shown, "inPkts"), match[1].str()) << shown;
    EXPECT_EQ(Value(shown, "snmpEngineID"), engineHex) << shown;
    EXPECT_NE(Value(shown, "snmpEngineBoots"), "0") << shown;
    EXPECT_EQ(Value(shown, "Status"), "Enabled") << shown;
    EXPECT_EQ(Value(shown, "Local Interface SNMPv1"), "Not Set") << shown;
    EXPECT_EQ(Value(shown, "Community"), "public") << shown;
    EXPECT_EQ(Value(shown, "Open access"), "No") << shown;
    EXPECT_TRUE(has(shown, "SNMPv3 counters:") && has(shown, "WrongDigests")) << shown;
    const std::string counters = Command("show ip counter=snmp");
    EXPECT_EQ(Value(counters, "inPkts"), match[1].str()) << counters;
}

}  // namespace
