// The DHCP module's private MIB on the wire with Debian's net-snmp: a
// booted unit with two ranges, beta (made first, with a gateway) and alpha
// of 11 addresses, read from the management host hm on the unit's eth0
// (198.18.255.2; the unit 198.18.255.1). A walk of the name column gives
// alpha at index 1 and beta at index 2 and then leaves the column; a get of
// index 3 is no such instance (no such name for SNMPv1); the other columns
// and the two trap objects (0.0.0.0 before any trap) answer; a set of any
// of them is refused as not writable. One unit for the file, as root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_netsnmp_state.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = frontHostsUnitT::COMMAND_LIMIT;
constexpr char UNIT[] = "198.18.255.1";
const std::string BRANCH = ".1.3.6.1.4.1.32473.8.4.4.4.70";
const std::string ENTRY = BRANCH + ".1.1";

const std::vector<std::string> SETUP = {
    "enable ip",
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
    "enable snmp",
    "create snmp community=w access=write",
    "add snmp community=w manager=198.18.255.2",
    "create dhcp policy=base leasetime=3600",
    "create dhcp range=beta policy=base ip=198.18.20.100 number=4 gateway=198.18.20.1",
    "create dhcp range=alpha policy=base ip=198.18.10.10 number=11",
};

frontHostsUnitT *unit_f = nullptr;

std::string Column(uint32_t column, uint32_t row)
{
    return ENTRY + "." + std::to_string(column) + "." + std::to_string(row);
}

bool Has(const std::string &text, const std::string &part)
{
    return FrontHostsHas(text, part);
}

class DhcpSnmpPeersTest : public ::testing::Test {
protected:
    // Declared first, so that it goes after the processes the fixture holds.
    TestNetSnmpState netSnmp_;

    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.management = true;
        FrontHostsUnitStart(*unit_f, "dsn", setup);
        if (!unit_f->booted)
            return;
        for (const std::string &line : SETUP)
            setupShown_ += line + "\n" + SystemCommand(&unit_f->launcher, line, COMMAND_LIMIT);
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
    }

    // A net-snmp tool run in hm with numeric OIDs; its output (errors
    // too) whatever its exit status.
    static std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments,
                            const std::string &version = "-v2c")
    {
        std::vector<std::string> argv = {tool, "-On", version, "-c", "w", "-t", "3", "-r", "1", UNIT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        unit_f->management->Run(argv, &output, 30s);
        return output;
    }

    static inline std::string setupShown_;
};

TEST_F(DhcpSnmpPeersTest, TheRangeTableListsTheRangesInNameOrderAndEnds)
{
    const std::string walk = Snmp("snmpwalk", {ENTRY + ".2"});
    EXPECT_EQ(FrontHostsLinesWith(walk, ENTRY + ".2.").size(), 2u) << walk << setupShown_;
    EXPECT_TRUE(Has(walk, Column(2, 1) + " = STRING: \"alpha\"")) << walk;
    EXPECT_TRUE(Has(walk, Column(2, 2) + " = STRING: \"beta\"")) << walk;
    // After the last row the agent goes on to the next column.
    const std::string next = Snmp("snmpgetnext", {Column(2, 2)});
    EXPECT_TRUE(Has(next, Column(3, 1) + " = IpAddress: 198.18.10.10")) << next;

    const std::string whole = Snmp("snmpwalk", {BRANCH});
    const std::vector<std::string> expected = {
        Column(1, 1) + " = INTEGER: 1",
        Column(1, 2) + " = INTEGER: 2",
        Column(3, 2) + " = IpAddress: 198.18.20.100",
        Column(4, 1) + " = INTEGER: 11",
        Column(4, 2) + " = INTEGER: 4",
        Column(5, 1) + " = IpAddress: 0.0.0.0",
        Column(5, 2) + " = IpAddress: 198.18.20.1",
        BRANCH + ".2.1.0 = IpAddress: 0.0.0.0",
        BRANCH + ".2.2.0 = IpAddress: 0.0.0.0",
    };
    for (const std::string &line : expected)
        EXPECT_TRUE(Has(whole, line)) << line << "\n" << whole;
    EXPECT_EQ(FrontHostsLinesWith(whole, BRANCH + ".").size(), 12u) << whole;
}

TEST_F(DhcpSnmpPeersTest, ARowPastTheLastIsNoSuchNameAndNothingIsWritable)
{
    const std::string v2 = Snmp("snmpget", {Column(2, 3)});
    EXPECT_TRUE(Has(v2, Column(2, 3) + " = No Such Instance")) << v2;
    const std::string v1 = Snmp("snmpget", {Column(2, 3)}, "-v1");
    EXPECT_TRUE(Has(v1, "noSuchName")) << v1;
    const std::string size = Snmp("snmpget", {Column(4, 1), BRANCH + ".2.1.0"});
    EXPECT_TRUE(Has(size, Column(4, 1) + " = INTEGER: 11")) << size;
    EXPECT_TRUE(Has(size, BRANCH + ".2.1.0 = IpAddress: 0.0.0.0")) << size;

    const std::vector<std::vector<std::string>> sets = {
        {Column(2, 1), "s", "gamma"},
        {Column(4, 2), "i", "9"},
        {Column(5, 1), "a", "198.18.20.2"},
        {BRANCH + ".2.1.0", "a", "198.18.20.3"},
    };
    for (const std::vector<std::string> &set : sets) {
        const std::string shown = Snmp("snmpset", set);
        EXPECT_TRUE(Has(shown, "notWritable")) << set[0] << "\n" << shown;
    }
    const std::string after = Snmp("snmpget", {Column(2, 1)});
    EXPECT_TRUE(Has(after, "STRING: \"alpha\"")) << after;
}

}  // namespace
