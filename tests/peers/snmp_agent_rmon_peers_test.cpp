// The RMON tables of a booted unit with net-snmp as the manager in hm and
// a host on a front port: the default rows of ENABLE SNMP, a port's
// etherStatsPkts and BroadcastPkts moving with frames scapy sends, rows made by a manager
// and the errors of bad SETs, an alarm whose event logs and traps to
// snmptrapd, and DISABLE/ENABLE SNMP. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eth_unit_peers_fixture.h"
#include "snmp_walk_rows.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT[] = "198.18.255.1";
constexpr char MANAGER[] = "198.18.255.2";
constexpr char STATS[] = "1.3.6.1.2.1.16.1.1.1";
constexpr char CONTROL[] = "1.3.6.1.2.1.16.2.1.1";
constexpr char ALARM[] = "1.3.6.1.2.1.16.3.1.1";
constexpr char EVENT[] = "1.3.6.1.2.1.16.9.1.1";
constexpr char LOG[] = "1.3.6.1.2.1.16.9.2.1";
constexpr char IF_INDEX[] = "1.3.6.1.2.1.2.2.1.1";
constexpr uint32_t FRAMES = 25;

// N broadcast UDP frames from the host's eth0, one layer-2 send of a
// bounded count.
constexpr char SEND[] = R"(
import sys
from scapy.all import Ether, IP, UDP, sendp
frame = Ether(dst='ff:ff:ff:ff:ff:ff') / IP(src='198.18.1.9', dst='198.18.1.255') / UDP(dport=7) / (b'x' * 40)
sendp(frame, iface='eth0', count=int(sys.argv[1]), verbose=False)
)";

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class RmonPeersTest : public EthUnitPeersFixture {
protected:
    RmonPeersTest() : EthUnitPeersFixture("rmon-peers") {}

    std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-v2c", "-c", "private", "-t", "2", "-r", "1", UNIT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        Host().Run(argv, &output, 20s);
        return output;
    }
    std::string Walk(const std::string &oid) { return Snmp("snmpwalk", {oid}); }
    std::string Set(const std::vector<std::string> &arguments) { return Snmp("snmpset", arguments); }
    // A Counter32 or INTEGER value, -1 when the answer holds none.
    long long Number(const std::string &oid)
    {
        const std::string shown = Snmp("snmpget", {oid});
        std::smatch match;
        return std::regex_search(shown, match, std::regex("(Counter32|INTEGER|Timeticks): \\(?([0-9-]+)"))
                   ? std::stoll(match[2].str())
                   : -1;
    }
    // The etherStats row whose data source is the interface, 0 when none.
    uint32_t StatsRowOf(uint32_t ifIndex)
    {
        for (const auto &[row, value] : SnmpWalkRows(Walk(std::string(STATS) + ".2")))
            if (value == "OID: ." + std::string(IF_INDEX) + "." + std::to_string(ifIndex))
                return row;
        return 0;
    }
};

TEST_F(RmonPeersTest, NetSnmpReadsAndWritesTheRmonTables)
{
    ASSERT_NO_FATAL_FAILURE(Boot("urm", "hrm", false, {"frm"}));
    Command("set asyn page=off");
    for (const char *line : {"enable ip", "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
                             "create snmp community=private access=write",
                             "add snmp community=private manager=198.18.255.2",
                             "add snmp community=private traphost=198.18.255.2",
                             "enable snmp community=private trap", "enable snmp"})
        Command(line);

    // The default rows: one etherStats row per Ethernet interface, owner
    // "monitor", and history rows 2n-1 and 2n of 30 and 1800 seconds.
    const std::string ifTypes = Walk("1.3.6.1.2.1.2.2.1.3");
    std::vector<uint32_t> ethernet;
    for (const auto &[ifIndex, value] : SnmpWalkRows(ifTypes))
        if (value == "INTEGER: 6" || value == "INTEGER: 7")
            ethernet.push_back(ifIndex);
    ASSERT_FALSE(ethernet.empty()) << ifTypes;
    const auto owners = SnmpWalkRows(Walk(std::string(STATS) + ".20"));
    ASSERT_EQ(owners.size(), ethernet.size());
    for (size_t n = 1; n <= owners.size(); ++n) {
        EXPECT_EQ(owners[n - 1].first, n);
        EXPECT_EQ(owners[n - 1].second, "STRING: \"monitor\"");
    }
    const auto intervals = SnmpWalkRows(Walk(std::string(CONTROL) + ".5"));
    ASSERT_EQ(intervals.size(), 2 * ethernet.size());
    for (size_t i = 0; i < intervals.size(); ++i)
        EXPECT_EQ(intervals[i].second, i % 2 == 0 ? "INTEGER: 30" : "INTEGER: 1800") << intervals[i].first;
    for (const auto &[row, value] : SnmpWalkRows(Walk(std::string(CONTROL) + ".3")))
        EXPECT_EQ(value, "INTEGER: 50") << row;

    // Frames through the host's front port grow its etherStatsPkts by
    // their count, once its link is up.
    uint32_t port1Index = 0;
    std::string states;
    TestWaitUntil(
        [&] {
            const auto descriptions = SnmpWalkRows(Walk("1.3.6.1.2.1.2.2.1.2"));
            states = Walk("1.3.6.1.2.1.2.2.1.8");
            const auto operStatus = SnmpWalkRows(states);
            for (size_t i = 0; i < descriptions.size() && i < operStatus.size(); ++i)
                if (has(descriptions[i].second, "\"port") && operStatus[i].second == "INTEGER: 1")
                    port1Index = descriptions[i].first;
            return port1Index != 0;
        },
        10s, 200ms);
    ASSERT_NE(port1Index, 0u) << "no front port came up:\n" << states;
    const uint32_t row = StatsRowOf(port1Index);
    ASSERT_NE(row, 0u);
    const std::string packets = std::string(STATS) + ".5." + std::to_string(row);
    const std::string broadcasts = std::string(STATS) + ".6." + std::to_string(row);
    const long long before = Number(packets);
    const long long broadcastsBefore = Number(broadcasts);
    ASSERT_GE(before, 0);
    std::string output;
    ASSERT_TRUE(FrontHost(1).Run({"/usr/bin/python3", "-c", SEND, std::to_string(FRAMES)}, &output, 30s))
        << output;
    long long after = before;
    TestWaitUntil(
        [&] {
            after = Number(packets);
            return after >= before + FRAMES;
        },
        10s, 250ms);
    EXPECT_EQ(after - before, FRAMES);
    EXPECT_EQ(Number(broadcasts) - broadcastsBefore, FRAMES) << "the frames were broadcasts";

    // A manager's row: createRequest, then the owner, then valid; its
    // counters start at 0.
    const std::string source = std::string(IF_INDEX) + "." + std::to_string(port1Index);
    EXPECT_TRUE(has(Set({std::string(STATS) + ".21.100", "i", "2", std::string(STATS) + ".2.100", "o", source}),
                    "INTEGER: 2"));
    EXPECT_EQ(Number(std::string(STATS) + ".21.100"), 3);
    EXPECT_TRUE(has(Set({std::string(STATS) + ".20.100", "s", "me"}), "STRING: \"me\""));
    EXPECT_TRUE(has(Set({std::string(STATS) + ".21.100", "i", "1"}), "INTEGER: 1"));
    EXPECT_EQ(Number(std::string(STATS) + ".5.100"), 0);

    // Bad SETs.
    EXPECT_TRUE(has(Set({std::string(STATS) + ".20.101", "s", "x"}), "genErr"));
    EXPECT_TRUE(has(Set({std::string(STATS) + ".21.101", "i", "2", std::string(STATS) + ".2.101", "o",
                         "1.3.6.1.2.1.2.2.1.1"}),
                    "wrongLength"));
    std::string other = "999";
    for (const auto &[ifIndex, value] : SnmpWalkRows(ifTypes))
        if (value != "INTEGER: 6" && value != "INTEGER: 7")
            other = std::to_string(ifIndex);
    EXPECT_TRUE(has(Set({std::string(STATS) + ".21.101", "i", "2", std::string(STATS) + ".2.101", "o",
                         std::string(IF_INDEX) + "." + other}),
                    "wrongValue"));
    EXPECT_TRUE(has(Set({std::string(ALARM) + ".12.1", "i", "2", std::string(ALARM) + ".2.1", "i", "0"}),
                    "wrongValue"));
    EXPECT_EQ(Number(std::string(ALARM) + ".12.1"), -1) << "a refused SET leaves no row";

    // An alarm on the port's packets whose event logs and traps: the
    // risingAlarm reaches snmptrapd with its five bindings.
    const std::string trapConf = board_ + "/snmptrapd.conf";
    std::ofstream(trapConf) << "disableAuthorization yes\n";
    TestProcess trapd({"stdbuf", "-oL", "snmptrapd", "-f", "-Lo", "-On", "-C", "-c", trapConf,
                       std::string("udp:") + MANAGER + ":162"},
                      &Host());
    EXPECT_TRUE(has(Set({std::string(EVENT) + ".7.1", "i", "2", std::string(EVENT) + ".3.1", "i", "4",
                         std::string(EVENT) + ".2.1", "s", "packets high"}),
                    "INTEGER: 2"));
    EXPECT_TRUE(has(Set({std::string(EVENT) + ".7.1", "i", "1"}), "INTEGER: 1"));
    EXPECT_TRUE(has(Set({std::string(ALARM) + ".12.1", "i", "2", std::string(ALARM) + ".2.1", "i", "1",
                         std::string(ALARM) + ".3.1", "o", packets, std::string(ALARM) + ".7.1", "i", "1",
                         std::string(ALARM) + ".8.1", "i", "0", std::string(ALARM) + ".9.1", "i", "1"}),
                    "INTEGER: 2"));
    EXPECT_TRUE(has(Set({std::string(ALARM) + ".12.1", "i", "1"}), "INTEGER: 1"));
    EXPECT_TRUE(trapd.WaitForOutput(".1.3.6.1.2.1.16.3.1.1.7.1", 15s));
    int status = 0;
    std::string traps;
    trapd.Wait(1s, &status, &traps);
    EXPECT_TRUE(has(traps, ".1.3.6.1.2.1.16 Enterprise Specific Trap (1)")) << traps;
    EXPECT_TRUE(has(traps, ".1.3.6.1.2.1.16.3.1.1.3.1 = OID: ." + packets)) << traps;
    const std::string log = Walk(std::string(LOG) + ".4");
    EXPECT_TRUE(has(log, "." + std::string(LOG) + ".4.1.1 = STRING: \"packets high\"")) << log;

    // DISABLE SNMP removes every row; ENABLE SNMP brings the defaults back.
    Command("disable snmp");
    Command("enable snmp");
    EXPECT_EQ(SnmpWalkRows(Walk(std::string(STATS) + ".20")).size(), ethernet.size());
    EXPECT_EQ(Number(std::string(STATS) + ".21.100"), -1);
    EXPECT_FALSE(has(Walk("1.3.6.1.2.1.16.9"), EVENT));
}

}  // namespace
