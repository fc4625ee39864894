// The INTERFACE commands at the console over a table the test owner layer
// filled: SHOW INTERFACE's summary, details and counters, RESET INTERFACE
// COUNTERS against the running totals, link traps and trap limits, the
// MTU refusal, the interface names and numbers the commands accept, the
// configuration writer and the support display's section.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "if_table.h"
#include "if_table_owner.h"
#include "shell_cmd_interface.h"
#include "snmp_mib.h"
#include "sysmod.h"

namespace {

constexpr uint16_t CONSOLE = 16;

class intCmdTest : public ifTableTest {
protected:
    void SetUp() override
    {
        ifTableTest::SetUp();
        port1_ = ifTestCreate("port1");
        port1_->ifAdminStatus = IF_STATUS_UP;
        port1_->ifOperStatus = IF_STATUS_UP;
        port1_->ifMtu = 1500;
        ifTestCreate("port2");
        vlan1_ = ifTestCreate("vlan1", IF_TYPE_L2VLAN);
        other_ = ifTestCreate("virt1", IF_TYPE_OTHER);
        cmdDriverDiscard();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::string Config()
    {
        cmdDriverDiscard();
        moduleTable_g[71].configWriter(CONSOLE, 1);
        return cmdDriverCollect().text(CONSOLE);
    }
    ifRecordT *port1_ = nullptr;
    ifRecordT *vlan1_ = nullptr;
    ifRecordT *other_ = nullptr;
};

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(intCmdTest, SummaryListsEveryRecord)
{
    const std::string text = Run("show interface");
    EXPECT_TRUE(has(text, "\r\n  Interfaces                                 sysUpTime: ")) << text;
    EXPECT_TRUE(
        has(text, "\r\n  DynamicLinkTraps.....Disabled\r\n  TrapLimit............20\r\n\r\n"));
    EXPECT_TRUE(has(text, "  Number of unencrypted PPP/FR links.....0\r\n\r\n"));
    const std::string rule(78, '-');
    EXPECT_TRUE(has(text,
                    "  ifIndex Interface      ifAdminStatus   ifOperStatus     ifLastChange\r\n" +
                        rule + "\r\n   1      port1          Up              Up               "));
    EXPECT_TRUE(has(text, "   3      vlan1          Down            Down             "));
    EXPECT_EQ(text.substr(text.size() - rule.size() - 2), rule + "\r\n");
}

TEST_F(intCmdTest, DetailAndCountersShowValuesLessTheBaselines)
{
    port1_->ifInOctets = 5000;
    port1_->ifOutErrors = 3;
    std::string text = Run("show interface=port1");
    EXPECT_TRUE(has(text,
                    "\r\nInterface.................. port1            \r\n"
                    "  ifIndex.................. 1  \r\n"
                    "  ifMTU.................... 1500  \r\n"
                    "  ifSpeed.................. 100000000  \r\n"
                    "  ifAdminStatus............ Up            \r\n"
                    "  ifOperStatus............. Up            \r\n"
                    "  ifLinkUpDownTrapEnable... Disabled  \r\n"
                    "  TrapLimit................ 20  \r\n"
                    "\r\nInterface Counters\r\n"))
        << text;
    EXPECT_TRUE(has(text, "ifInOctets")) << text;
    EXPECT_TRUE(has(text, " 5000")) << text;

    text = Run("reset interface counters");
    EXPECT_TRUE(has(text, "Info (1005003): Operation successful.")) << text;
    text = Run("show int=1 counters");
    EXPECT_TRUE(has(text, "  ifInOctets ...................... 0       "
                          "ifOutOctets ..................... 0\r\n"))
        << text;
    EXPECT_TRUE(has(text, "  ifInErrors ...................... 0       "
                          "ifOutErrors ..................... 0\r\n"))
        << text;
    // The MIB, asked as the agent asks, still answers the running totals.
    snmpMibInit();
    for (const auto &[column, total] : {std::pair{10u, 5000u}, std::pair{20u, 3u}}) {
        const uint32_t name[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, column, 1};
        snmpVarBindT binding{};
        snmpOidSet(&binding.name, name, 11);
        ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
        EXPECT_EQ(binding.value.u.unsigned32, total) << column;
    }
    port1_->ifInOctets += 7;
    text = Run("show interface=port1");
    EXPECT_TRUE(has(text, "  ifInOctets ...................... 7       ")) << text;

    text = Run("show interface counters");
    EXPECT_TRUE(has(text, "\r\nInterface Counters\r\n\r\nInterface: port1")) << text;
    EXPECT_TRUE(has(text, "\r\nInterface: vlan1 (software only)")) << text;
    EXPECT_TRUE(has(Run("show interface=vlan1"), "\r\nInterface Counters (software only)\r\n"));
}

TEST_F(intCmdTest, InterfaceValuesAndTheirRefusals)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"show interface=port9", "Error (3071004): Invalid interface."},
        {"show interface=Port1", "Error (3071004): Invalid interface."},
        {"show interface=0", "Error (3071016): Parameter INTERFACE, value too low; minimum is 1."},
        {"show interface=4501",
         "Error (3071017): Parameter INTERFACE, value too high; maximum is 4500."},
        {"show interface=9", "Error (3071004): Invalid interface."},
        {"show interface=1 counters counters",
         "Error (3071000): Parameter COUNTERS was incorrectly entered twice on the command line."},
        {"reset interface=port1", "Error (3071007): One or more parameters may be missing."},
        {"enable interface=port1", "Error (3071007): One or more parameters may be missing."},
        {"enable interface linktrap",
         "Error (3071010): Parameter INTERFACE requires a value. Either the parameter has been "
         "entered "
         "incorrectly or the value required has not been entered."},
        {"set interface=port1 traplimit=61",
         "Error (3071017): Parameter TRAPLIMIT, value too high; maximum is 60."},
        {"set interface=port1 traplimit",
         "Error (3071010): Parameter TRAPLIMIT requires a value."},
        {"set interface=port1", "Error (3071007): One or more parameters may be missing."},
        {"set interface=port1 traplimit=0",
         "Error (3071016): Parameter TRAPLIMIT, value too low; minimum is 1."},
        {"set interface traplimit=5",
         "Error (3071010): Parameter INTERFACE requires a value. Either the parameter has been "
         "entered "
         "incorrectly or the value required has not been entered."},
        {"set interface=virt1 mtu=1500", "Error (3071004): Invalid interface."},
        {"set interface=dynamic mtu=1500", "Error (3071004): Invalid interface."},
        // The refused MTU leaves the trap limit on the same line unapplied.
        {"set interface=port1 traplimit=5 mtu=1500", "Error (3071004): Invalid interface."},
        {"set interface=port1 mtu=100",
         "Error (3071016): Parameter MTU, value too low; minimum is 256."},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(has(Run(c.line), c.message)) << c.line << "\n" << Run(c.line);
    // A swapped-out interface is no longer one the commands name.
    port1_->ifOperStatus = IF_STATUS_NOT_PRESENT;
    EXPECT_TRUE(has(Run("show interface=port1"), "Error (3071004): Invalid interface."));
    EXPECT_TRUE(has(Run("show interface=1"), "Error (3071004): Invalid interface."));
    EXPECT_EQ(port1_->trapLimit, IF_TRAP_LIMIT_DEFAULT);
}

TEST_F(intCmdTest, LinkTrapsAndTrapLimitsReachTheConfiguration)
{
    EXPECT_EQ(Config(), "\r\n#\r\n# INTERFACE configuration\r\n#\r\n");

    EXPECT_TRUE(has(Run("enable int=port1 li"), "Info (1071003): Operation successful."));
    EXPECT_EQ(port1_->ifLinkUpDownTrapEnable, IF_ENABLED);
    EXPECT_EQ(Run("set interface=port2 traplimit=5"), "");
    EXPECT_EQ(Run("set interface=dy traplimit=5"), "");
    EXPECT_EQ(ifDynamicTrap_g.limit, 5u);
    EXPECT_EQ(port1_->trapLimit, IF_TRAP_LIMIT_DEFAULT);
    // Dynamic traps off: the dynamic limit is not written.
    EXPECT_EQ(Config(),
              "\r\n#\r\n# INTERFACE configuration\r\n#\r\n"
              "enable int=port1 linktrap\r\n"
              "set int=port2 traplimit=5\r\n");

    Run("enable interface=dynamic linktrap");
    EXPECT_EQ(ifDynamicTrap_g.enable, IF_ENABLED);
    EXPECT_TRUE(has(Config(),
                    "set int=port2 traplimit=5\r\n"
                    "enable int=dynamic linktrap\r\n"
                    "set int=dynamic traplimit=5\r\n"));
    EXPECT_TRUE(has(Run("show interface"),
                    "DynamicLinkTraps.....Enabled \r\n  TrapLimit............5\r\n"));

    Run("disable interface=port1 linktrap");
    Run("disable interface=dynamic linktrap");
    EXPECT_EQ(port1_->ifLinkUpDownTrapEnable, IF_DISABLED);
    EXPECT_EQ(Config(), "\r\n#\r\n# INTERFACE configuration\r\n#\r\nset int=port2 traplimit=5\r\n");
}

TEST_F(intCmdTest, SystemOnlySelectsThePortTable)
{
    ifPortTable[2] = port1_;
    std::string text = Run("show interface systemonly");
    EXPECT_TRUE(has(text, "   2      port1 ")) << text;
    EXPECT_FALSE(has(text, "vlan1")) << text;
    EXPECT_TRUE(has(Run("show interface=1 sys"), "Error (3071004): Invalid interface."));
    port1_->ifInOctets = 99;
    Run("reset interface=2 counters systemonly");
    EXPECT_EQ(port1_->baselines[0], 99u);
}

// The support display's section prints the summary of SHOW INTERFACE.
TEST_F(intCmdTest, SupportSectionIsTheSummary)
{
    cmdContextT context{};
    context.handle = CONSOLE;
    cmdDriverDiscard();
    intShowSummary(&context);
    const std::string section = cmdDriverCollect().text(CONSOLE);
    EXPECT_EQ(section, Run("show interface"));
}

}  // namespace
