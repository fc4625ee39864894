// The PIM MIB's neighbour table on the wire with Debian's net-snmp: a
// booted unit runs PIM on VLAN 12 (sparse, port 1, 198.18.12.1) and VLAN 20
// (dense, port 2, 198.18.20.1); host h1 (198.18.12.2) and host h2
// (198.18.20.11) each send PIM Hellos built with scapy and so become the
// unit's two neighbours. From the management host (198.18.255.2, facing
// the unit's eth0 at 198.18.255.1) snmpwalk of 1.3.6.1.3.61.1.1.3 lists
// both rows in interface order with address, interface index (the one the
// IP address table gives the interface), up time, expiry and mode; a get
// of an absent address is answered noSuchInstance and a set notWritable.
// One boot for the file, as root with scapy; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "igmp_peers.h"
#include "pim_peers.h"
#include "snmp_walk_rows.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t UNIT = 0;
constexpr uint32_t SPARSE_HOST = 0;
constexpr uint32_t DENSE_HOST = 1;
constexpr char UNIT_MANAGEMENT[] = "198.18.255.1";
constexpr char SPARSE_UNIT[] = "198.18.12.1";
constexpr char DENSE_UNIT[] = "198.18.20.1";
constexpr char SPARSE_NEIGHBOUR[] = "198.18.12.2";
constexpr char DENSE_NEIGHBOUR[] = "198.18.20.11";
// The Hellos' holdtime: long enough to outlast the file, short of never.
constexpr uint32_t HOLDTIME = 600;
const std::string TABLE = ".1.3.6.1.3.61.1.1.3";
const std::string ENTRY = TABLE + ".1";

std::string HostAddress(uint32_t h) { return h == SPARSE_HOST ? SPARSE_NEIGHBOUR : DENSE_NEIGHBOUR; }

std::string Column(uint32_t column, const std::string &address)
{
    return ENTRY + "." + std::to_string(column) + "." + address;
}

class PimSnmpPeersTest : public PimUnitsTest<PimSnmpPeersTest> {
public:
    static pimTopologyT Topology()
    {
        pimTopologyT t;
        t.tag = "psn";
        pimUnitPlanT u;
        u.front.hosts = 2;
        u.front.addressed = 2;
        u.front.address = HostAddress;
        u.front.management = true;
        u.lines = {"create vlan=v12 vid=12",
                   "add vlan=12 port=1",
                   "create vlan=v20 vid=20",
                   "add vlan=20 port=2",
                   "enable ip",
                   "add ip interface=vlan12 ipaddress=" + std::string(SPARSE_UNIT) + " mask=255.255.255.0",
                   "add ip interface=vlan20 ipaddress=" + std::string(DENSE_UNIT) + " mask=255.255.255.0",
                   "add ip interface=eth0 ipaddress=" + std::string(UNIT_MANAGEMENT) + " mask=255.255.255.0",
                   "add pim interface=vlan12 mode=sparse hellointerval=10",
                   "add pim interface=vlan20 mode=dense hellointerval=10",
                   "enable pim",
                   "enable snmp",
                   "create snmp community=public access=write",
                   "add snmp community=public manager=" + std::string(FRONT_HOSTS_MANAGEMENT_ADDRESS)};
        t.units = {u};
        return t;
    }

    static void SetUpTestSuite()
    {
        PimUnitsTest::SetUpTestSuite();
        if (set_->booted && failure_.empty() && !IgmpScapyPresent(Host(UNIT, SPARSE_HOST)))
            set_->missing = "scapy is not installed";
    }

protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    // A net-snmp tool run on the management host with numeric OIDs: its
    // output (errors too) whatever its exit status.
    static std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-t", "2", "-r", "1", "-v2c", "-c", "public", UNIT_MANAGEMENT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        Unit(UNIT).management->Run(argv, &output, 20s);
        return output;
    }

    // One PIM Hello from the host to 224.0.0.13 with a holdtime option,
    // the checksum computed, TTL 1.
    static ::testing::AssertionResult HelloFrom(uint32_t h)
    {
        const std::string script = "import struct\n"
                                   "from scapy.all import Ether, IP, Raw, sendp, checksum\n"
                                   "body = struct.pack('!BBHHHH', 0x20, 0, 0, 1, 2, " +
                                   std::to_string(HOLDTIME) +
                                   ")\n"
                                   "body = body[:2] + struct.pack('!H', checksum(body)) + body[4:]\n"
                                   "sendp(Ether(dst='01:00:5e:00:00:0d')/IP(src='" +
                                   HostAddress(h) +
                                   "', dst='224.0.0.13', ttl=1, proto=103)/Raw(body), iface='eth0', "
                                   "verbose=False)\n"
                                   "print('sent', flush=True)\n";
        std::string output;
        const ::testing::AssertionResult ran =
            Host(UNIT, h).Run({IGMP_PYTHON, "-c", script}, &output, std::chrono::seconds(20));
        if (!ran || !FrontHostsHas(output, "sent"))
            return ::testing::AssertionFailure() << "scapy did not send from host " << h << ": " << output;
        return ::testing::AssertionSuccess();
    }

    // The number in the answer's value for the OID ("INTEGER: n" or
    // "Timeticks: (n)"); -1 when missing.
    static long Number(const std::string &shown, const std::string &oid)
    {
        std::smatch match;
        const std::regex value(std::regex_replace(oid, std::regex("\\."), "\\.") +
                               " = (INTEGER: |Timeticks: \\()([0-9]+)");
        return std::regex_search(shown, match, value) ? std::stol(match[2].str()) : -1;
    }
};

TEST_F(PimSnmpPeersTest, TheNeighbourTableListsBothNeighboursAndIsReadOnly)
{
    std::string walk;
    ASSERT_TRUE(OspfWait(
        [&] {
            EXPECT_TRUE(HelloFrom(SPARSE_HOST));
            EXPECT_TRUE(HelloFrom(DENSE_HOST));
            walk = Snmp("snmpwalk", {TABLE});
            return FrontHostsHas(walk, Column(1, SPARSE_NEIGHBOUR)) && FrontHostsHas(walk, Column(1, DENSE_NEIGHBOUR));
        },
        20s, 2s))
        << walk << Command(UNIT, "show pim neighbour");

    {
        SCOPED_TRACE("the walk");
        // Five columns of two rows, each column's rows in interface order.
        const std::vector<std::pair<uint32_t, std::string>> rows = SnmpWalkRows(walk);
        ASSERT_EQ(rows.size(), 10u) << walk;
        EXPECT_TRUE(FrontHostsHas(walk, Column(1, SPARSE_NEIGHBOUR) + " = IpAddress: " + SPARSE_NEIGHBOUR)) << walk;
        EXPECT_TRUE(FrontHostsHas(walk, Column(1, DENSE_NEIGHBOUR) + " = IpAddress: " + DENSE_NEIGHBOUR)) << walk;
        EXPECT_LT(walk.find(Column(1, SPARSE_NEIGHBOUR)), walk.find(Column(1, DENSE_NEIGHBOUR))) << walk;
        EXPECT_EQ(Number(walk, Column(5, SPARSE_NEIGHBOUR)), 2) << walk;
        EXPECT_EQ(Number(walk, Column(5, DENSE_NEIGHBOUR)), 1) << walk;
        const std::string addresses = Snmp("snmpwalk", {".1.3.6.1.2.1.4.20.1.2"});
        const long sparseIf = Number(addresses, ".1.3.6.1.2.1.4.20.1.2." + std::string(SPARSE_UNIT));
        const long denseIf = Number(addresses, ".1.3.6.1.2.1.4.20.1.2." + std::string(DENSE_UNIT));
        EXPECT_GT(sparseIf, 0) << addresses;
        EXPECT_NE(sparseIf, denseIf) << addresses;
        EXPECT_EQ(Number(walk, Column(2, SPARSE_NEIGHBOUR)), sparseIf) << walk;
        EXPECT_EQ(Number(walk, Column(2, DENSE_NEIGHBOUR)), denseIf) << walk;
        for (const char *neighbour : {SPARSE_NEIGHBOUR, DENSE_NEIGHBOUR}) {
            // Up time and expiry in hundredths: the neighbour tick counts
            // both in 10-second steps, so the expiry may run 10 s past the
            // holdtime.
            const long up = Number(walk, Column(3, neighbour));
            const long expiry = Number(walk, Column(4, neighbour));
            EXPECT_GE(up, 0) << walk;
            EXPECT_LE(up, 60 * 100) << walk;
            EXPECT_GT(expiry, 0) << walk;
            EXPECT_LE(expiry, (HOLDTIME + 10) * 100) << walk;
        }
    }

    {
        SCOPED_TRACE("get and set");
        const std::string present = Snmp("snmpget", {Column(5, DENSE_NEIGHBOUR)});
        EXPECT_EQ(Number(present, Column(5, DENSE_NEIGHBOUR)), 1) << present;
        const std::string absent = Snmp("snmpget", {Column(1, "198.18.12.99")});
        EXPECT_TRUE(FrontHostsHas(absent, "No Such Instance")) << absent;
        const std::string set = Snmp("snmpset", {Column(5, SPARSE_NEIGHBOUR), "i", "1"});
        EXPECT_TRUE(FrontHostsHas(set, "notWritable")) << set;
        EXPECT_EQ(Number(Snmp("snmpget", {Column(5, SPARSE_NEIGHBOUR)}), Column(5, SPARSE_NEIGHBOUR)), 2);
    }
}

}  // namespace
