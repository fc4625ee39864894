// The BGP4-MIB on the wire with Debian's net-snmp: the unit's eth0 on a
// veth to the management host (198.18.255.2), where snmpwalk, snmpget and
// snmpset ask the unit's agent at 198.18.255.1 and snmptrapd takes its v1
// traps; frr r1 (AS 65002) on vlan1 is the peer. The walk shows the
// scalars and r1's row, the in-updates counter rises as r1 announces a
// network, the writable columns keep their rules, and the session's coming
// up, its end when r1's bgpd is killed (its kernel closes the connection)
// and when it falls silent (stopped: the hold timer ends the session) send
// bgpEstablished and bgpBackwardTransition. As root with frr; skipped
// otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bgp_peers.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT[] = "198.18.255.1";
const std::string MIB = ".1.3.6.1.2.1.15";
const std::string ROW_R1 = ".198.18.1.2";
// snmptrapd's line per trap: enterprise, generic and specific numbers, bindings.
constexpr char FORMAT[] = "TRAP %N|%w|%q|%v\\n";
const std::string ESTABLISHED = "TRAP .1.3.6.1.2.1.15.7|6|.1|";
const std::string BACKWARD = "TRAP .1.3.6.1.2.1.15.7|6|.2|";

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string Column(uint32_t column, const std::string &row = ROW_R1)
{
    return MIB + ".3.1." + std::to_string(column) + row;
}

class BgpMibPeersTest : public BgpPeersTest {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    void TearDown() override
    {
        trapd_.reset();
        BgpPeersTest::TearDown();
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    const TestNetns &Manager() const { return *unit_.management; }
    // A net-snmp tool run on the management host with numeric OIDs: its
    // output (errors too) whatever its exit status.
    std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-t", "2", "-r", "1", "-v2c", "-c", "public", UNIT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        Manager().Run(argv, &output, 20s);
        return output;
    }
    // The number after "TYPE: " in the answer for the OID; -1 when missing.
    long Number(const std::string &oid)
    {
        const std::string shown = Snmp("snmpget", {oid});
        std::smatch match;
        const std::regex value(std::regex_replace(oid, std::regex("\\."), "\\.") +
                               " = (INTEGER|Counter32|Gauge32): ([0-9]+)");
        return std::regex_search(shown, match, value) ? std::stol(match[2].str()) : -1;
    }
    std::string Traps()
    {
        std::ifstream in(dir_ + "/snmptrapd.log");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The trap lines that begin with `kind` and hold every part.
    size_t TrapLines(const std::string &kind, std::initializer_list<std::string> parts)
    {
        size_t n = 0;
        std::istringstream in(Traps());
        for (std::string line; std::getline(in, line);) {
            bool all = line.rfind(kind, 0) == 0;
            for (const std::string &part : parts)
                all = all && has(line, part);
            n += all ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<TestProcess> trapd_;
    std::string dir_;
};

TEST_F(BgpMibPeersTest, WalkSetsAndNotificationsOfAPeer)
{
    ASSERT_EQ(StartBgp("bmb", 1, 1, {}, true), "");
    dir_ = FrontHostsTempDir("bmb-trapd-");
    ASSERT_FALSE(dir_.empty());
    std::ofstream(dir_ + "/snmptrapd.conf") << "disableAuthorization yes\n";
    trapd_ = std::make_unique<TestProcess>(
        std::vector<std::string>{"env", "MIBS=", "snmptrapd", "-f", "-Lf", dir_ + "/snmptrapd.log", "-On", "-C", "-c",
                                 dir_ + "/snmptrapd.conf", "-p", dir_ + "/snmptrapd.pid", "-F", FORMAT,
                                 std::string("udp:") + FRONT_HOSTS_MANAGEMENT_ADDRESS + ":162"},
        &Manager());
    ASSERT_EQ(Configure({"add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0", "enable snmp",
                         "create snmp community=public access=write",
                         "add snmp community=public manager=198.18.255.2",
                         "add snmp community=public traphost=198.18.255.2", "enable snmp community=public trap"}),
              "");
    ASSERT_TRUE(OspfWait([&] { return Number(MIB + ".2.0") == BGP_UNIT_AS; }, 20s)) << Snmp("snmpget", {MIB + ".2.0"});
    const std::string frr = BgpFrrConfig(65002, "198.18.0.2",
                                         BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, {"advertisement-interval 0"}));
    ASSERT_TRUE(BgpFrrStart(Frr(0), frr));
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", ("add bgp peer=" + BGP_R1 + " remoteas=65002" + peer).c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str()}),
              "");
    ASSERT_TRUE(UpWithR1(15s)) << WhyR1();

    {
        SCOPED_TRACE("bgpEstablished");
        EXPECT_TRUE(OspfWait([&] { return TrapLines(ESTABLISHED, {Column(2) + " = INTEGER: 6"}) >= 1; }, 25s))
            << Traps();
        EXPECT_EQ(TrapLines(ESTABLISHED, {Column(14) + " = Hex-STRING: 00 00"}), 1u) << Traps();
    }

    {
        SCOPED_TRACE("the walk");
        const std::string walk = Snmp("snmpwalk", {MIB});
        for (const std::string &line : {MIB + ".1.0 = Hex-STRING: 10", MIB + ".2.0 = INTEGER: 65001",
                                        MIB + ".4.0 = IpAddress: 198.18.0.1",
                                        Column(1) + " = IpAddress: 198.18.0.2", Column(2) + " = INTEGER: 6",
                                        Column(3) + " = INTEGER: 2", Column(4) + " = INTEGER: 4",
                                        Column(5) + " = IpAddress: 198.18.1.1", Column(7) + " = IpAddress: 198.18.1.2",
                                        Column(9) + " = INTEGER: 65002", Column(14) + " = Hex-STRING: 00 00",
                                        Column(15) + " = Counter32: 1", Column(17) + " = INTEGER: 1",
                                        Column(18) + " = INTEGER: 3", Column(19) + " = INTEGER: 1",
                                        Column(20) + " = INTEGER: 3", Column(21) + " = INTEGER: 1",
                                        Column(23) + " = INTEGER: 0"})
            EXPECT_TRUE(has(walk, line)) << line << "\n" << walk;
        for (uint32_t column : {10u, 11u, 12u, 13u})
            EXPECT_TRUE(has(walk, Column(column) + " = Counter32: ")) << column << "\n" << walk;
        EXPECT_TRUE(has(walk, Column(16) + " = Gauge32: ")) << walk;
        EXPECT_TRUE(has(walk, Column(24) + " = Gauge32: ")) << walk;
        // One row per peer: r1's only.
        EXPECT_EQ(FrontHostsLinesWith(walk, MIB + ".3.1.2.").size(), 1u) << walk;
        EXPECT_TRUE(has(Snmp("snmpget", {Column(2, ".198.18.9.9")}), "No Such Instance")) << "a non-peer's row";
    }

    {
        SCOPED_TRACE("counters");
        const long inUpdates = Number(Column(10));
        const long inTotal = Number(Column(12));
        ASSERT_GE(inUpdates, 0);
        ASSERT_TRUE(OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "address-family ipv4 unicast",
                                                  "network 198.18.41.0/24"}));
        EXPECT_TRUE(OspfWait([&] { return Number(Column(10)) > inUpdates; }, 10s)) << Snmp("snmpwalk", {MIB + ".3"});
        EXPECT_GT(Number(Column(12)), inTotal);
        EXPECT_TRUE(has(Snmp("snmpget", {Column(16)}), Column(16) + " = Gauge32: "));
    }

    {
        SCOPED_TRACE("bgpBackwardTransition after kill -9");
        // Its kernel closes the connection: the session ends without a
        // NOTIFICATION, so the last error stays that of no error.
        ASSERT_EQ(TrapLines(BACKWARD, {}), 0u) << Traps();
        BgpFrrKill(Frr(0));
        EXPECT_TRUE(OspfWait([&] { return TrapLines(BACKWARD, {}) >= 1; }, 3s + 10s)) << Traps();
        EXPECT_GE(TrapLines(BACKWARD, {Column(14) + " = Hex-STRING: 00 00", Column(2) + " = INTEGER: 1"}), 1u)
            << Traps();
        EXPECT_FALSE(has(Snmp("snmpget", {Column(2)}), Column(2) + " = INTEGER: 6"));
        ASSERT_TRUE(BgpFrrStart(Frr(0), frr));
    }

    {
        SCOPED_TRACE("sets");
        const std::string hold = Column(20);
        const std::string admin = Column(3);
        EXPECT_TRUE(has(Snmp("snmpset", {hold, "i", "30"}), "inconsistentValue"));
        EXPECT_TRUE(has(Peer(BGP_R1), "Hold time ........... 3s")) << Peer(BGP_R1);
        EXPECT_TRUE(has(Snmp("snmpset", {Column(9), "i", "65009"}), "notWritable"));
        EXPECT_TRUE(has(Snmp("snmpset", {Column(21), "i", "0"}), "wrongValue"));
        const std::string taken = Snmp("snmpset", {hold, "i", "30", admin, "i", "1"});
        EXPECT_TRUE(has(taken, hold + " = INTEGER: 30")) << taken;
        EXPECT_TRUE(PeerReaches(BGP_R1, "Idle", 10s)) << Peer(BGP_R1);
        EXPECT_EQ(Number(admin), 1);
        EXPECT_TRUE(has(Peer(BGP_R1), "Hold time ........... 30s")) << Peer(BGP_R1);
        // Back to the short hold time, and started again.
        EXPECT_TRUE(has(Snmp("snmpset", {hold, "i", "3"}), hold + " = INTEGER: 3"));
        EXPECT_TRUE(has(Snmp("snmpset", {admin, "i", "2"}), admin + " = INTEGER: 2"));
        EXPECT_TRUE(UpWithR1(15s)) << WhyR1();
        EXPECT_EQ(Number(Column(15)), 2);
    }

    {
        SCOPED_TRACE("bgpBackwardTransition");
        ASSERT_TRUE(OspfWait([&] { return TrapLines(ESTABLISHED, {Column(2) + " = INTEGER: 6"}) >= 2; }, 10s))
            << Traps();
        // bgpd stopped: its kernel keeps the connection, the unit's hold
        // timer ends the session with a NOTIFICATION of code 4, subcode 0.
        const std::string expired = Column(14) + " = Hex-STRING: 04 00";
        ASSERT_EQ(TrapLines(BACKWARD, {expired}), 0u) << Traps();
        ASSERT_TRUE(BgpFrrSignal(Frr(0), SIGSTOP));
        EXPECT_TRUE(OspfWait([&] { return TrapLines(BACKWARD, {expired}) == 1; }, 3s + 10s)) << Traps();
        EXPECT_EQ(TrapLines(BACKWARD, {expired, Column(2) + " = INTEGER: 1"}), 1u) << Traps();
        EXPECT_TRUE(has(Snmp("snmpget", {Column(14)}), "Hex-STRING: 04 00"));
        EXPECT_TRUE(has(Snmp("snmpget", {Column(2)}), Column(2) + " = INTEGER: ")) << "the row stays";
    }
}

}  // namespace
