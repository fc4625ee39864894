// The SNMP agent on the wire with Debian's net-snmp as its manager: the
// unit's eth0 on a veth whose far end e0 (198.18.255.2/24) is in the host
// namespace hm, the unit 198.18.255.1/24, its front port 0.1 on a host of
// its own. The boot configuration enables the agent with community public
// (manager and v1 trap host 198.18.255.2) and authentication traps, so that
// snmptrapd in hm, started with the unit, sees the traps held back until
// 15 s of uptime arrive after that mark in the order raised; then the
// requests, the counters, the sets, GetBulk, the link traps, and DISABLE
// SNMP. Crafted messages (GetBulk in SNMPv1, version 2) come from scapy. As
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eth_unit_peers_fixture.h"
#include "snmp_peers_boot.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT[] = "198.18.255.1";
constexpr char MANAGER[] = "198.18.255.2";
// A second address of hm that no community lists as a manager.
constexpr char STRANGER[] = "198.18.255.3";

constexpr char BOOT_CONFIG[] =
    "enable ip\r\n"
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0\r\n"
    "enable snmp\r\n"
    "enable snmp authenticate_trap\r\n"
    "create snmp community=public\r\n"
    "add snmp community=public manager=198.18.255.2\r\n"
    "add snmp community=public traphost=198.18.255.2\r\n"
    "enable snmp community=public trap\r\n";

// The snmp group's counters by their sub-identifier under 1.3.6.1.2.1.11.
constexpr uint32_t IN_PKTS = 1;
constexpr uint32_t OUT_PKTS = 2;
constexpr uint32_t IN_BAD_VERSIONS = 3;
constexpr uint32_t IN_BAD_COMMUNITY_NAMES = 4;
constexpr uint32_t IN_BAD_COMMUNITY_USES = 5;
constexpr uint32_t IN_ASN_PARSE_ERRS = 6;
constexpr uint32_t IN_TOTAL_REQ_VARS = 13;
constexpr uint32_t IN_GET_REQUESTS = 15;
constexpr uint32_t OUT_GET_RESPONSES = 28;
constexpr uint32_t OUT_TRAPS = 29;
constexpr uint32_t COUNTERS[] = {IN_PKTS,           OUT_PKTS,          IN_BAD_VERSIONS,
                                 IN_BAD_COMMUNITY_NAMES, IN_BAD_COMMUNITY_USES, IN_ASN_PARSE_ERRS,
                                 IN_TOTAL_REQ_VARS, IN_GET_REQUESTS,   OUT_GET_RESPONSES,
                                 OUT_TRAPS};

// Sends one crafted message to the unit's port 161 from hm; argv[1] is
// "v1bulk" (a GetBulkRequest in an SNMPv1 message) or "v2" (a GetRequest of
// msgVersion 2).
constexpr char CRAFT[] = R"(
import socket, sys
from scapy.layers.snmp import SNMP, SNMPbulk, SNMPget, SNMPvarbind
from scapy.asn1.asn1 import ASN1_OID
bind = [SNMPvarbind(oid=ASN1_OID('1.3.6.1.2.1.1.3.0'))]
if sys.argv[1] == 'v1bulk':
    message = SNMP(version=0, community=b'public', PDU=SNMPbulk(id=7, non_repeaters=0, max_repetitions=3, varbindlist=bind))
else:
    message = SNMP(version=2, community=b'public', PDU=SNMPget(id=8, varbindlist=bind))
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.sendto(bytes(message), ('198.18.255.1', 161))
)";

using countersT = std::map<uint32_t, uint64_t>;

class SnmpAgentPeersTest : public EthUnitPeersFixture {
protected:
    SnmpAgentPeersTest() : EthUnitPeersFixture("snmp-agent-peers") {}

    // A net-snmp command run in hm with numeric OIDs; its output whatever
    // its exit status.
    std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments,
                     std::chrono::milliseconds limit = 15s)
    {
        std::vector<std::string> argv = {tool, "-On"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        Host().Run(argv, &output, limit);
        return output;
    }
    std::string Get(const std::vector<std::string> &oids, const char *version = "-v2c",
                    const char *community = "public")
    {
        std::vector<std::string> arguments = {version, "-c", community, UNIT};
        arguments.insert(arguments.end(), oids.begin(), oids.end());
        return Snmp("snmpget", arguments);
    }
    // A request nothing answers: one try of 1 s.
    std::string Unanswered(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all = {"-t", "1", "-r", "0"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Snmp(tool, all);
    }
    // The counters, read with one GET; a counter missing from the answer
    // reads as a large number, so a comparison with it fails.
    countersT Counters()
    {
        std::vector<std::string> oids;
        for (uint32_t counter : COUNTERS)
            oids.push_back("1.3.6.1.2.1.11." + std::to_string(counter) + ".0");
        const std::string shown = Get(oids);
        countersT counters;
        for (uint32_t counter : COUNTERS) {
            const std::regex line("\\.1\\.3\\.6\\.1\\.2\\.1\\.11\\." + std::to_string(counter) +
                                  "\\.0 = (Counter32|INTEGER): ([0-9]+)");
            std::smatch match;
            counters[counter] =
                std::regex_search(shown, match, line) ? std::stoull(match[2].str()) : 1ull << 40;
        }
        return counters;
    }
    // The uptime in hundredths of a second, -1 when it could not be read.
    long Uptime()
    {
        std::smatch match;
        const std::string shown = Get({"1.3.6.1.2.1.1.3.0"});
        return std::regex_search(shown, match, std::regex("Timeticks: \\(([0-9]+)\\)"))
                   ? std::stol(match[1].str())
                   : -1;
    }
    // The name of the first front port that SHOW INTERFACE lists as up
    // (polled, bounded); empty when none.
    std::string PortUp()
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::istringstream rows(Command("show interface"));
            for (std::string line; std::getline(rows, line);) {
                std::istringstream row(line);
                std::string number, name, admin, oper;
                if (row >> number >> name >> admin >> oper && name.rfind("port", 0) == 0 && oper == "Up")
                    return name;
            }
            std::this_thread::sleep_for(200ms);
        }
        return "";
    }
    void Craft(const char *kind)
    {
        std::string output;
        EXPECT_TRUE(Host().Run({"/usr/bin/python3", "-c", CRAFT, kind}, &output, 20s)) << output;
    }
    void BootConfigPlace() { SnmpBootConfigPlace(board_, BOOT_CONFIG); }
};

// The lines of a walk's output that begin with an OID, as (OID, rest).
std::vector<std::pair<std::vector<uint32_t>, std::string>> WalkLines(const std::string &output)
{
    std::vector<std::pair<std::vector<uint32_t>, std::string>> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find(" = ");
        if (line.rfind(".1.", 0) != 0 || equals == std::string::npos)
            continue;
        std::vector<uint32_t> oid;
        std::istringstream parts(line.substr(1, equals - 1));
        for (std::string part; std::getline(parts, part, '.');)
            oid.push_back(static_cast<uint32_t>(std::stoul(part)));
        lines.emplace_back(oid, line.substr(equals));
    }
    return lines;
}

// The OIDs of a walk's output, in order.
std::vector<std::vector<uint32_t>> WalkOids(const std::string &output)
{
    std::vector<std::vector<uint32_t>> oids;
    for (const auto &line : WalkLines(output))
        oids.push_back(line.first);
    return oids;
}

size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(SnmpAgentPeersTest, NetSnmpReadsSetsAndCountsAndReceivesTheTraps)
{
    ASSERT_NO_FATAL_FAILURE(BootConfigPlace());
    std::unique_ptr<TestProcess> trapd;
    const std::string trapConf = board_ + "/snmptrapd.conf";
    std::ofstream(trapConf) << "disableAuthorization yes\n";
    beforeStart_ = [&] {
        trapd = std::make_unique<TestProcess>(
            std::vector<std::string>{"stdbuf", "-oL", "snmptrapd", "-f", "-Lo", "-On", "-C", "-c", trapConf,
                                     std::string("udp:") + MANAGER + ":162"},
            &Host());
    };
    ASSERT_NO_FATAL_FAILURE(Boot("usn", "hsn", false, {"fsn"}));
    Command("set asyn page=off");

    // The traps raised before 15 s of uptime: the cold start, and the
    // authentication failure of a request with a wrong community.
    {
        SCOPED_TRACE("delayed traps");
        const long early = Uptime();
        ASSERT_GE(early, 0) << "no answer to the first request";
        Unanswered("snmpget", {"-v2c", "-c", "wrong", UNIT, "1.3.6.1.2.1.1.3.0"});
        const countersT before = Counters();
        const long raised = Uptime();
        if (raised >= 0 && raised < 1400) {
            EXPECT_EQ(before.at(OUT_TRAPS), 0u) << "held traps are counted when sent";
            EXPECT_FALSE(trapd->WaitForOutput("TRAP", 500ms)) << "a trap before the 15 s mark";
        }
        EXPECT_TRUE(trapd->WaitForOutput("Authentication Failure", 30s));
        EXPECT_GE(Uptime(), 1500);
        EXPECT_EQ(Counters().at(OUT_TRAPS), 2u);
    }

    {
        SCOPED_TRACE("requests");
        const std::string shown = Get({"1.3.6.1.2.1.1.3.0", "1.3.6.1.2.1.1.2.0"});
        EXPECT_TRUE(std::regex_search(shown, std::regex("\\.1\\.3\\.6\\.1\\.2\\.1\\.1\\.3\\.0 = Timeticks: \\([0-9]+\\)")))
            << shown;
        EXPECT_TRUE(has(shown, ".1.3.6.1.2.1.1.2.0 = OID: .1.3.6.1.4.1.3247")) << shown;

        const std::string v1 = Snmp("snmpwalk", {"-v1", "-c", "public", UNIT, "1.3.6.1.2.1.2.2"});
        const std::string v2c = Snmp("snmpwalk", {"-v2c", "-c", "public", UNIT, "1.3.6.1.2.1.2.2"});
        const std::string bulk = Snmp("snmpbulkwalk", {"-v2c", "-Cr25", "-c", "public", UNIT, "1.3.6.1.2.1.2.2"});
        // The same rows in the same order (the counters in them move).
        EXPECT_GT(WalkOids(v1).size(), 22u) << v1;
        EXPECT_EQ(WalkOids(v1), WalkOids(v2c)) << v1 << v2c;
        EXPECT_EQ(WalkOids(v2c), WalkOids(bulk)) << v2c << bulk;

        const std::string tcp = Snmp("snmpwalk", {"-v2c", "-c", "public", UNIT, "1.3.6.1.2.1.6.13"});
        EXPECT_TRUE(has(tcp, ".1.3.6.1.2.1.6.13.1.1.0.0.0.0.23.0.0.0.0.0 = INTEGER: ")) << tcp;

        const std::string end2 =
            Snmp("snmpgetnext", {"-v2c", "-c", "public", UNIT, "1.3.6.1.2.1.1.1.0", "1.3.6.1.7"});
        EXPECT_TRUE(has(end2, ".1.3.6.1.7 = No more variables left in this MIB View")) << end2;
        const std::string end1 =
            Snmp("snmpgetnext", {"-v1", "-c", "public", UNIT, "1.3.6.1.2.1.1.1.0", "1.3.6.1.7"});
        EXPECT_TRUE(has(end1, "(noSuchName)")) << end1;
        EXPECT_TRUE(has(end1, "Failed object: .1.3.6.1.7")) << end1;

        const std::string all = Snmp("snmpbulkwalk", {"-v2c", "-Cr25", "-c", "public", UNIT, "1.3.6.1"}, 90s);
        // The walk ends at the one endOfMibView after the last object.
        constexpr char END[] = " = No more variables left in this MIB View";
        EXPECT_LE(Count(all, END), 1u) << all;
        std::vector<std::vector<uint32_t>> oids;
        for (const auto &line : WalkLines(all))
            if (line.second.rfind(END, 0) != 0)
                oids.push_back(line.first);
        EXPECT_GT(oids.size(), 100u) << all;
        EXPECT_FALSE(has(all, "OID not increasing")) << all;
        for (size_t i = 1; i < oids.size(); ++i)
            ASSERT_LT(oids[i - 1], oids[i]) << "line " << i << " of\n" << all;
    }

    {
        SCOPED_TRACE("counters");
        // What one reading of the counters adds to them, from two readings
        // in a row.
        const countersT first = Counters();
        const countersT second = Counters();
        const auto moved = [&](const countersT &before, const countersT &after, uint32_t counter) {
            return static_cast<int64_t>(after.at(counter) - before.at(counter)) -
                   static_cast<int64_t>(second.at(counter) - first.at(counter));
        };
        countersT before = Counters();
        Get({"1.3.6.1.2.1.1.3.0", "1.3.6.1.2.1.1.2.0"});
        countersT after = Counters();
        EXPECT_EQ(moved(before, after, IN_PKTS), 1);
        EXPECT_EQ(moved(before, after, OUT_PKTS), 1);
        EXPECT_EQ(moved(before, after, IN_GET_REQUESTS), 1);
        EXPECT_EQ(moved(before, after, OUT_GET_RESPONSES), 1);
        EXPECT_EQ(moved(before, after, IN_TOTAL_REQ_VARS), 2);

        struct refusedT {
            const char *what;
            uint32_t counter;
            std::function<void()> send;
        };
        const refusedT refused[] = {
            {"unknown community", IN_BAD_COMMUNITY_NAMES,
             [&] { Unanswered("snmpget", {"-v2c", "-c", "nosuch", UNIT, "1.3.6.1.2.1.1.3.0"}); }},
            {"16-character community", IN_ASN_PARSE_ERRS,
             [&] { Unanswered("snmpget", {"-v2c", "-c", "publicpublic1234", UNIT, "1.3.6.1.2.1.1.3.0"}); }},
            {"InformRequest", IN_ASN_PARSE_ERRS,
             [&] {
                 Unanswered("snmpinform", {"-v2c", "-c", "public", std::string(UNIT) + ":161", "0",
                                           "1.3.6.1.6.3.1.1.5.1"});
             }},
            {"GetBulk in SNMPv1", IN_ASN_PARSE_ERRS, [&] { Craft("v1bulk"); }},
            {"version 2", IN_BAD_VERSIONS, [&] { Craft("v2"); }},
        };
        for (const refusedT &r : refused) {
            before = Counters();
            r.send();
            after = Counters();
            EXPECT_EQ(moved(before, after, r.counter), 1) << r.what;
            // What leaves is the authentication trap, no answer.
            EXPECT_EQ(moved(before, after, OUT_PKTS), moved(before, after, OUT_TRAPS)) << r.what << ": answered";
        }

        ASSERT_TRUE(Host().AddressAdd("e0", std::string(STRANGER) + "/24"));
        before = Counters();
        const std::string stranger =
            Unanswered("snmpget", {"-v2c", "-c", "public", "--clientaddr=" + std::string(STRANGER), UNIT,
                                   "1.3.6.1.2.1.1.3.0"});
        after = Counters();
        EXPECT_TRUE(has(stranger, "Timeout")) << stranger;
        for (uint32_t counter : {IN_BAD_COMMUNITY_NAMES, IN_BAD_COMMUNITY_USES, IN_ASN_PARSE_ERRS})
            EXPECT_EQ(moved(before, after, counter), 0) << "counter " << counter << " for a stranger";
        EXPECT_EQ(moved(before, after, OUT_PKTS), moved(before, after, OUT_TRAPS)) << "a stranger answered";
    }

    {
        SCOPED_TRACE("sets");
        const countersT before = Counters();
        const std::string v2c = Snmp("snmpset", {"-v2c", "-c", "public", UNIT, "1.3.6.1.2.1.1.4.0", "s", "x"});
        EXPECT_TRUE(has(v2c, "Reason: noAccess")) << v2c;
        EXPECT_TRUE(has(v2c, "Failed object: .1.3.6.1.2.1.1.4.0")) << v2c;
        const std::string v1 = Snmp("snmpset", {"-v1", "-c", "public", UNIT, "1.3.6.1.2.1.1.4.0", "s", "x"});
        EXPECT_TRUE(has(v1, "(noSuchName)")) << v1;
        EXPECT_TRUE(has(v1, "Failed object: .1.3.6.1.2.1.1.4.0")) << v1;
        EXPECT_EQ(Counters().at(IN_BAD_COMMUNITY_USES) - before.at(IN_BAD_COMMUNITY_USES), 2u);

        std::string shown = Command("create snmp community=w access=write");
        shown += Command("add snmp community=w manager=198.18.255.2");
        ASSERT_TRUE(has(shown, "Operation successful")) << shown;
        shown = Snmp("snmpset", {"-v2c", "-c", "w", UNIT, "1.3.6.1.2.1.1.4.0", "s", "noc-by-snmp"});
        EXPECT_TRUE(has(shown, ".1.3.6.1.2.1.1.4.0 = STRING: \"noc-by-snmp\"")) << shown;
        shown = Command("show system");
        EXPECT_TRUE(has(shown, "noc-by-snmp")) << shown;
        // A text the saved configuration could not write back is refused
        // and the contact kept.
        shown = Snmp("snmpset", {"-v2c", "-c", "w", UNIT, "1.3.6.1.2.1.1.4.0", "s", "ops \"desk\""});
        EXPECT_TRUE(has(shown, "Reason: wrongValue")) << shown;
        shown = Command("show system");
        EXPECT_TRUE(has(shown, "noc-by-snmp")) << shown;

        shown = Snmp("snmpset", {"-v2c", "-c", "w", UNIT, "1.3.6.1.2.1.1.1.0", "s", "x"});
        EXPECT_TRUE(has(shown, "Reason: notWritable")) << shown;
        shown = Snmp("snmpset", {"-v1", "-c", "w", UNIT, "1.3.6.1.2.1.1.1.0", "s", "x"});
        EXPECT_TRUE(has(shown, "(noSuchName)")) << shown;
        shown = Snmp("snmpset", {"-v2c", "-c", "w", UNIT, "1.3.6.1.2.1.11.30.0", "i", "3"});
        EXPECT_TRUE(has(shown, "Reason: wrongValue")) << shown;
    }

    {
        SCOPED_TRACE("getbulk");
        std::string shown = Snmp("snmpbulkget", {"-v2c", "-Cn1", "-Cr0", "-c", "public", UNIT, "1.3.6.1.2.1.1.3.0",
                                                 "1.3.6.1.2.1.2.2.1.1"});
        EXPECT_EQ(WalkLines(shown).size(), 1u) << shown;
        shown = Snmp("snmpbulkget", {"-v2c", "-Cr200", "-c", "public", UNIT, "1.3.6.1.2.1.2.2"});
        const auto lines = WalkLines(shown);
        EXPECT_GT(lines.size(), 10u) << shown;
        EXPECT_LT(lines.size(), 200u) << shown;
        EXPECT_FALSE(has(shown, "Error")) << shown;
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_LT(lines[i - 1].first, lines[i].first) << shown;
    }

    {
        SCOPED_TRACE("link traps");
        const std::string port = PortUp();
        ASSERT_FALSE(port.empty()) << Command("show interface");
        std::string shown = Command("enable interface=" + port + " linktrap");
        ASSERT_TRUE(has(shown, "successful")) << shown;
        ASSERT_TRUE(FrontHost(1).Run({"ip", "link", "set", "eth0", "down"}));
        EXPECT_TRUE(trapd->WaitForOutput("Link Down Trap", 20s));
        shown = Command("disable snmp community=public trap");
        EXPECT_TRUE(has(shown, "Operation successful")) << shown;
        ASSERT_TRUE(FrontHost(1).Run({"ip", "link", "set", "eth0", "up"}));
        EXPECT_FALSE(trapd->WaitForOutput("Link Up Trap", 5s)) << "a trap with traps off";
    }

    {
        SCOPED_TRACE("disable");
        std::string shown = Command("disable snmp");
        EXPECT_TRUE(has(shown, "Operation successful")) << shown;
        shown = Unanswered("snmpget", {"-v2c", "-c", "public", UNIT, "1.3.6.1.2.1.1.3.0"});
        EXPECT_TRUE(has(shown, "Timeout")) << shown;
        shown = Command("enable snmp");
        EXPECT_TRUE(has(shown, "Operation successful")) << shown;
        EXPECT_GE(Uptime(), 0) << "no answer after ENABLE SNMP";
    }

    int status = 0;
    std::string traps;
    trapd->Wait(1ms, &status, &traps);
    // In the order raised: the cold start first, then the authentication
    // failure; the cold start once, named by sysObjectID.
    const std::string product = Get({"1.3.6.1.2.1.1.2.0"});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(product, match, std::regex("OID: (\\.[0-9.]+)"))) << product;
    const size_t cold = traps.find(match[1].str() + " Cold Start Trap (0)");
    const size_t authentication = traps.find("Authentication Failure Trap (0)");
    EXPECT_NE(cold, std::string::npos) << traps;
    EXPECT_LT(cold, authentication) << traps;
    EXPECT_EQ(Count(traps, "Cold Start Trap"), 1u) << traps;
    EXPECT_EQ(Count(traps, "Link Up Trap"), 0u) << traps;
    EXPECT_TRUE(std::regex_search(traps, std::regex("\\.1\\.3\\.6\\.1\\.2\\.1\\.2\\.2\\.1\\.1\\.[0-9]+ = INTEGER: [0-9]+")))
        << "the linkDown trap's ifIndex binding: " << traps;
}

}  // namespace
