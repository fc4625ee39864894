// The DVMRP commands on a booted unit, one unit shared by the suite: the
// displays without interfaces, a table of console lines and the answers
// they give (the parser's range, the interface checks, PIM's interfaces,
// the module and debug states), the interface display, debug output that
// stops with the last option, and the configuration surviving CREATE
// CONFIG and a reboot; PURGE DVMRP then leaves no DVMRP line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";
constexpr char NO_INTERFACE[] = "\r\nNo DVMRP Interface\r\n";
constexpr char SENT_PROBE[] = "DVMRP>>Debug>>Send PROBE to interface vlan1";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::vector<std::string> DvmrpLines(const std::vector<std::string> &lines)
{
    std::vector<std::string> dvmrp;
    for (const std::string &line : lines)
        if (Has(line, " dvmrp"))
            dvmrp.push_back(line);
    return dvmrp;
}

struct lineT {
    const char *line;
    std::vector<const char *> answers;
    std::vector<const char *> absent = {};
};

class DvmrpCmdSystemTest : public SystemSuiteUnitTest<DvmrpCmdSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
        for (const char *line : {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                                 "create vlan=v2 vid=2", "add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0"})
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

    // The DVMRP lines CREATE CONFIG writes into the file.
    static std::vector<std::string> Written(const std::string &name)
    {
        const std::string made = Command("create config=" + name);
        EXPECT_TRUE(Has(made, SUCCESS)) << made;
        return DvmrpLines(SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name));
    }

    void SetUp() override
    {
        SystemSuiteUnitTest::SetUp();
        EXPECT_TRUE(Has(Command("purge dvmrp"), SUCCESS));
    }
};

TEST_F(DvmrpCmdSystemTest, DisplaysWithoutInterfacesAndTheChecksOfEachCommand)
{
    Lines({
        {"show dvmrp interface", {NO_INTERFACE}},
        {"show dvmrp neighbour", {NO_INTERFACE}},
        {"show dvmrp counters", {NO_INTERFACE}},
        {"show dvmrp debug", {NO_INTERFACE}},
        {"show dvmrp route", {"\r\nNo DVMRP Route\r\n"}},
        {"show dvmrp forwarding", {"\r\nNo DVMRP Forwarding Cache!\r\n"}},
        {"show ip", {"DVMRP Status ................... DISABLED"}},
        {"add dvmrp interface=vlan1 metric=33", {"Parameter METRIC, value too high; maximum is 32"},
         {"successfully added"}},
        {"add pim interface=vlan2", {}},
        {"add dvmrp interface=vlan2", {"PIM interface already exists"}, {"successfully added"}},
        {"delete pim interface=vlan2", {}},
        {"delete dvmrp interface=vlan1", {"DVMRP interface not found"}},
        {"set dvmrp interface=vlan1 metric=3", {"DVMRP interface not found"}},
        {"reset dvmrp interface=vlan1", {"DVMRP interface not found"}},
        {"enable dvmrp debug=probe interface=vlan1", {"DVMRP interface not found"}},
        {"delete dvmrp", {"Must specify INTERFACE"}},
        {"add dvmrp interface=vlan1", {"DVMRP interface successfully added"}},
        {"add dvmrp interface=vlan1", {"DVMRP interface already exists"}},
        {"enable dvmrp interface=vlan1", {"Must specify DEBUG"}, {SUCCESS}},
        {"enable dvmrp", {SUCCESS}},
        {"enable dvmrp", {"DVMRP is already enabled"}, {SUCCESS}},
        {"show ip", {"DVMRP Status ................... ENABLED"}},
        {"show dvmrp interface",
         {"\r\nDVMRP Interface Table\r\nInterface   Metric\r\n----------------------------------"
          "\r\nvlan1       1\r\n----------------------------------",
          "\r\nProbe Interval ....................10", "\r\nNeighbour Timeout .................35",
          "\r\nRoute Report Interval .............60", "\r\nRoute Expiration Interval .........140\r\n"}},
        {"set dvmrp interface=vlan1 metric=32", {"DVMRP interface successfully updated"}},
        {"show dvmrp interface", {"\r\nvlan1       32\r\n"}},
        {"show dvmrp neighbour",
         {"\r\nDVMRP Neighbour Table\r\nInterface   IP Address        Two Way\r\n---------------------------------"
          "-\r\n----------------------------------\r\n"}},
        {"show dvmrp counters", {"\r\nInterface: vlan1", "\r\n            Rcv Pkts     Rcv Bad Pkts   Send Pkts"}},
        {"reset dvmrp interface=vlan1", {SUCCESS}},
        {"show dvmrp counters", {"\r\nProbe                0            0              0"}},
        {"disable dvmrp", {SUCCESS}},
        {"disable dvmrp", {"DVMRP is already disabled"}, {SUCCESS}},
        {"delete dvmrp interface=vlan1", {"DVMRP interface successfully deleted"}},
        {"show dvmrp", {NO_INTERFACE, "\r\nNo DVMRP Route\r\n"}},
    });
}

// ENABLE DVMRP sends a probe at once on every interface: with the PROBE
// option on, its debug line comes to the session; with the last option off
// nothing does.
TEST_F(DvmrpCmdSystemTest, DebugOutputStopsWithTheLastOption)
{
    Lines({
        {"add dvmrp interface=vlan1", {"successfully added"}},
        {"add dvmrp interface=vlan2", {"successfully added"}},
        {"enable dvmrp debug=probe interface=vlan1", {SUCCESS}},
        {"enable dvmrp debug=report interface=vlan2", {SUCCESS}},
        {"show dvmrp debug", {"\r\nvlan1       Probe", "\r\nvlan2       Report"}},
        {"show debug active", {"PROBE"}},
        {"enable dvmrp", {SENT_PROBE, SUCCESS}},
        {"disable dvmrp", {SUCCESS}},
        {"disable dvmrp debug=probe interface=vlan1", {SUCCESS}},
        {"enable dvmrp", {SUCCESS}, {SENT_PROBE}},
        {"disable dvmrp", {SUCCESS}},
        {"enable dvmrp debug=all interface=vlan1", {SUCCESS}},
        {"show dvmrp debug", {"\r\nvlan1       All", "\r\nvlan2       Report"}},
        {"disable debug active", {}},
        {"show dvmrp debug", {"\r\nvlan1       None", "\r\nvlan2       None"}},
        {"enable dvmrp", {SUCCESS}, {SENT_PROBE}},
    });
}

// Last: the configuration as the boot script; after the reboot the unit
// writes the same DVMRP lines, and PURGE DVMRP then leaves none.
TEST_F(DvmrpCmdSystemTest, ConfigurationSurvivesARebootAndPurgeLeavesNoDvmrpLine)
{
    for (const char *line : {"add dvmrp interface=vlan1", "add dvmrp interface=vlan2 metric=5", "enable dvmrp"}) {
        const std::string answer = Command(line);
        EXPECT_FALSE(Has(answer, "Error (")) << line << "\n" << answer;
    }
    const std::vector<std::string> expected = {
        "enable dvmrp",
        "add dvmrp interface=vlan1",
        "add dvmrp interface=vlan2 metric=5",
    };
    ASSERT_EQ(Written("dvmrp.cfg"), expected);
    EXPECT_TRUE(Has(Command("show dvmrp config"), "add dvmrp interface=vlan2 metric=5\r\n"));
    EXPECT_TRUE(Has(Command("set config=dvmrp.cfg"), SUCCESS));
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(Launcher(), BOOT_LIMIT, &from));
    const std::string boot = SystemOutputGet(Launcher()).substr(from);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    SystemCheckedCommand(Launcher(), "set asyn=0 page=off");
    EXPECT_EQ(Written("dvmrp2.cfg"), expected);
    EXPECT_TRUE(Has(Command("purge dvmrp"), SUCCESS));
    EXPECT_TRUE(Written("dvmrp3.cfg").empty());
}

}  // namespace
