// The VRRP commands on a booted unit, one unit shared by the suite: tables
// of console lines and the answers they give (CREATE's order of checks and
// password limits, the module and router states of ENABLE and DISABLE,
// debug, ADD, DELETE and SET), SHOW VRRP, the triggers of a router, the
// lines CREATE CONFIG writes, and the configuration replaying at the next
// boot with its passwords, which no display shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "system_shown_file.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";
constexpr char NOT_ENABLED[] = "The VRRP module is not enabled";
constexpr char TOO_LONG_8[] = "Parameter PASSWORD, string too long; maximum length is 8";
constexpr char TOO_LONG_16[] = "Parameter PASSWORD, string too long; maximum length is 16";
constexpr char UNACCEPTABLE[] = "Unacceptable IP address ";
constexpr char NOT_FOUND[] = "Specified VRRP not found";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// "label" then `dots` dots and the value, as SHOW VRRP lines them up.
std::string Dotted(const std::string &label, int dots, const std::string &value)
{
    return "\r\n    " + label + " " + std::string(static_cast<size_t>(dots), '.') + " " + value;
}

struct lineT {
    std::string line;
    std::vector<std::string> answers;
    std::vector<std::string> absent = {};
};

class VrrpCmdSystemTest : public SystemSuiteUnitTest<VrrpCmdSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
        for (const char *line :
             {"enable ip", "add ip interface=vlan1 ipaddress=198.18.61.1 mask=255.255.255.0", "create vlan=v2 vid=2",
              "add ip interface=vlan2 ipaddress=198.18.62.1 mask=255.255.255.0", "create vlan=v3 vid=3",
              "create vlan=v4 vid=4"})
            SystemCheckedCommand(&unit->launcher, line);
    }

protected:
    void TearDown() override
    {
        // Each test starts without routers, VRRP disabled.
        EXPECT_TRUE(Has(Command("destroy vrrp=all"), SUCCESS));
        Command("disable vrrp");
        Command("enable ip");
        SystemSuiteUnitTest::TearDown();
    }

    static std::string Command(const std::string &line) { return SystemPagedCommand(Launcher(), line); }

    static void Lines(const std::vector<lineT> &lines)
    {
        for (const lineT &one : lines) {
            const std::string answer = Command(one.line);
            for (const std::string &part : one.answers)
                EXPECT_TRUE(Has(answer, part)) << one.line << "\n" << answer;
            for (const std::string &part : one.absent)
                EXPECT_FALSE(Has(answer, part)) << one.line << "\n" << answer;
        }
    }

    // The VRRP lines CREATE CONFIG writes into the file, and those of
    // VRRP's triggers.
    static std::vector<std::string> Written(const std::string &name)
    {
        const std::string made = Command("create config=" + name);
        EXPECT_TRUE(Has(made, SUCCESS)) << made;
        std::vector<std::string> vrrp;
        for (const std::string &line : SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name))
            if (Has(line, " vrrp") || Has(line, "module=vrrp"))
                vrrp.push_back(line);
        return vrrp;
    }
};

TEST_F(VrrpCmdSystemTest, CreateChecksItsParametersInOrder)
{
    Lines({
        {"create vrrp=1 over=vlan1 ipaddress=198.18.61.254 authentication=plaintext password=abcdefghi",
         {TOO_LONG_8}, {SUCCESS}},
        {"show vrrp", {"No virtual routers found", NOT_ENABLED}},
        {"create vrrp=1 over=vlan1 ipaddress=198.18.61.254 authentication=plaintext password=abcdefgh",
         {SUCCESS, NOT_ENABLED}},
        {"create vrrp=1 over=vlan2 ipaddress=198.18.62.254", {"Specified VRRP already exists"}, {SUCCESS}},
        {"show vrrp=1", {Dotted("Interface", 25, "vlan1"), Dotted("Authentication", 20, "Plaintext")}},
        {"create vrrp=2 over=vlan2 ipaddress=198.18.62.254 authentication=hmac password=0123456789abcdef",
         {SUCCESS}},
        {"create vrrp=3 over=vlan2 ipaddress=198.18.62.253 authentication=hmac password=0123456789abcdefg",
         {TOO_LONG_16}, {SUCCESS}},
        {"create vrrp=3 over=vlan2 ipaddress=198.18.62.253 authentication=none password=" + std::string(20, 'x'),
         {SUCCESS}},
        {"create vrrp=4", {"Parameter OVER was required in the command line but not given"}, {SUCCESS}},
        {"create vrrp=4 over=vlan2", {"Parameter IPADDRESS was required in the command line but not given"}},
        {"create vrrp over=vlan2 ipaddress=198.18.62.252", {"Parameter VRRP was required"}, {SUCCESS}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.252 password=abc",
         {"Parameter AUTHENTICATION was required"}, {SUCCESS}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.252 auth=plain", {"Parameter PASSWORD was required"}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.252 stepvalue=30", {"Parameter PORTMONITOR was required"}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.252 portmonitoring=off stepvalue=30",
         {"PORTMONITOR has been disabled"}, {SUCCESS}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.61.250", {UNACCEPTABLE + std::string("198.18.61.250")}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.254", {UNACCEPTABLE + std::string("198.18.62.254")}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.255", {UNACCEPTABLE}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.252 vrrp=5",
         {"Parameter VRRP was incorrectly entered twice on the command line"}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.252 newpriority=3", {"was not recognised as a parameter"}},
        {"create vrrp=4 over=ppp0 ipaddress=198.18.62.252", {"OVER"}, {SUCCESS}},
        {"create vrrp=256 over=vlan2 ipaddress=198.18.62.252", {"VRRP"}, {SUCCESS}},
        // A refused CREATE leaves no record behind.
        {"show vrrp=4", {NOT_FOUND}},
        {"create vrrp=4 over=vlan2 ipaddress=198.18.62.252 adoptvrip=on", {SUCCESS,
          "IP address adoption breaks RFC compliance. Note warnings in documentation"}},
        // The interface's own address makes the router its owner, priority 255.
        {"create vrrp=5 over=vlan2 ipaddress=198.18.62.1", {SUCCESS}},
        {"set vrrp=5 priority=50", {"Changing priority of preferred master router not permitted"}, {SUCCESS}},
        {"show vrrp=5", {Dotted("Priority", 26, "255"), Dotted("Original priority", 17, "255")}},
    });
}

TEST_F(VrrpCmdSystemTest, EnableAndDisableTheModuleARouterAndDebug)
{
    Lines({
        {"enable vrrp=3", {NOT_FOUND}, {SUCCESS}},
        {"create vrrp=3 over=vlan2 ipaddress=198.18.62.253", {SUCCESS}},
        {"enable vrrp=3", {"Cannot enable a VR while VRRP is disabled"}, {SUCCESS}},
        {"enable vrrp=all", {"Cannot enable a VR while VRRP is disabled"}, {SUCCESS}},
        {"disable ip", {"IP module has been disabled"}},
        {"enable vrrp", {"The IP module is not enabled"}, {SUCCESS}},
        {"enable vrrp=3", {"The IP module is not enabled"}, {SUCCESS}},
        {"enable ip", {"IP module has been enabled"}},
        {"enable vrrp debug", {"Error (", "Parameter VRRP requires a value"}, {SUCCESS}},
        {"disable vrrp debug", {"Info (", "Parameter VRRP requires a value"}, {SUCCESS, "Error ("}},
        {"disable vrrp", {"VRRP has already been disabled"}, {SUCCESS}},
        {"enable vrrp", {SUCCESS}},
        {"enable vrrp", {"VRRP has already been enabled"}, {SUCCESS}},
        {"disable ip", {"Cannot disable IP while VRRP is enabled"}, {"IP module has been disabled"}},
        {"enable vrrp=3 debug", {SUCCESS}},
        {"show debug active", {"\r\n  VRRP Debug\r\n  " + std::string(76, '-') +
                               "\r\n    Virtual Routers with Debug Enabled \r\n"
                               "      Virtual Router Identifier ............... 3\r\n"}},
        {"disable vrrp=all debug", {SUCCESS}},
        {"show debug active", {}, {"VRRP Debug"}},
        {"disable vrrp", {SUCCESS}},
        // A router that never started is in INITIAL: DISABLE says so and
        // still marks it disabled, which the configuration keeps.
        {"show vrrp=3", {Dotted("State", 29, "INITIAL")}},
        {"disable vrrp=3", {"VR 3 is already disabled"}, {SUCCESS}},
    });
    const std::vector<std::string> written = Written("vrrp1.cfg");
    EXPECT_EQ(written, (std::vector<std::string>{"create vrrp=3 over=vlan2 ipaddress=198.18.62.253 ",
                                                 "disable vrrp=3"}));
}

TEST_F(VrrpCmdSystemTest, AddDeleteSetAndTheirLines)
{
    Lines({
        {"create vrrp=1 over=vlan1 ipaddress=198.18.61.254", {SUCCESS}},
        {"add vrrp=9 ipaddress=198.18.61.253", {NOT_FOUND}, {SUCCESS}},
        {"add vrrp=1", {"One or more parameters may be missing"}, {SUCCESS}},
        {"add vrrp=1 ipaddress=198.18.61.253 monitoredinterface=vlan2", {"More parameters were found"}},
        {"add vrrp=1 ipaddress=198.18.62.253", {UNACCEPTABLE + std::string("198.18.62.253")}, {SUCCESS}},
        {"add vrrp=1 ipaddress=198.18.61.253", {SUCCESS, NOT_ENABLED}},
        {"add vrrp=1 ipaddress=198.18.61.253", {UNACCEPTABLE + std::string("198.18.61.253")}, {SUCCESS}},
        {"add vrrp=1 monitoredinterface=vlan2", {SUCCESS}},
        {"add vrrp=1 monitoredinterface=vlan2", {"Interface is already monitored by VR 1"}, {SUCCESS}},
        {"add vrrp=1 monitoredinterface=vlan9", {"The interface specified in the command is not currently defined"}},
        {"add vrrp=1 monitoredinterface=vlan3 newpriority=50", {SUCCESS}},
        {"add vrrp=1 monitoredinterface=vlan4 newpriority=20", {SUCCESS}},
        {"delete vrrp=1", {"One or more parameters may be missing"}, {SUCCESS}},
        {"delete vrrp=1 ipaddress=198.18.61.200", {"IP address not found"}, {SUCCESS}},
        {"delete vrrp=1 ipaddress=198.18.61.254", {"IP address not found"}, {SUCCESS}},
        {"delete vrrp=1 monitoredinterface=vlan9", {"Interface does not exist in VR 1"}, {SUCCESS}},
        {"set vrrp=1 adint=3 preempt=off delay=5 priority=120 adv=no", {SUCCESS}},
        {"set vrrp=1 portmonitoring=off", {"Port monitor is already off", SUCCESS}},
        {"set vrrp=1 portmonitoring=on stepvalue=30 authentication=plaintext password=secret1", {SUCCESS}},
        {"set vrrp=1 portmonitoring=on", {"Port monitor is already on", SUCCESS}},
        {"set vrrp=1 password=other", {"Parameter AUTHENTICATION was required"}, {SUCCESS}},
        {"set vrrp=1 adoptvrip=on", {SUCCESS, "IP address adoption breaks RFC compliance"}},
        {"set vrrp=1 adoptvrip=off", {SUCCESS}, {"adoption"}},
    });
    // 16 further addresses at the most.
    for (int host = 230; host < 245; ++host)
        EXPECT_TRUE(Has(Command("add vrrp=1 ipaddress=198.18.61." + std::to_string(host)), SUCCESS)) << host;
    Lines({{"add vrrp=1 ipaddress=198.18.61.245", {"IP address not added"}, {SUCCESS}}});
    for (int host = 230; host < 245; ++host)
        EXPECT_TRUE(Has(Command("delete vrrp=1 ipaddress=198.18.61." + std::to_string(host)), SUCCESS)) << host;
    EXPECT_EQ(Written("vrrp2.cfg"),
              (std::vector<std::string>{
                  "create vrrp=1 over=vlan1 ipaddress=198.18.61.254 adint=3 adv=no preempt=off delay=5 priority=120 ",
                  "set vrrp=1 portmonitoring=on stepvalue=30 authentication=plaintext password=\"secret1\"",
                  "add vrrp=1 ip=198.18.61.253",
                  "add vrrp=1 monitoredinterface=vlan2",
                  "add vrrp=1 monitoredinterface=vlan3",
                  "add vrrp=1 monitoredinterface=vlan4 newpriority=20",
              }));
    Lines({
        {"delete vrrp=1 ipaddress=198.18.61.253", {SUCCESS}},
        {"delete vrrp=1 monitoredinterface=vlan4", {SUCCESS}},
        {"delete vrrp=1 monitoredinterface=vlan4", {"Interface does not exist in VR 1"}, {SUCCESS}},
        {"set vrrp=1 adint=1 preempt=on delay=0 priority=100 adv=yes portmonitoring=off auth=none", {SUCCESS}},
        {"set vrrp=1 stepvalue=proportional", {SUCCESS}},
        {"delete vrrp=1 monitoredinterface=vlan2", {SUCCESS}},
        {"delete vrrp=1 monitoredinterface=vlan3", {SUCCESS}},
    });
    EXPECT_EQ(Written("vrrp3.cfg"), std::vector<std::string>{"create vrrp=1 over=vlan1 ipaddress=198.18.61.254 "});
}

TEST_F(VrrpCmdSystemTest, ShowVrrpShowsEveryValueButThePassword)
{
    Lines({
        {"create vrrp=7 over=vlan2 ipaddress=198.18.62.254 priority=200 authentication=plaintext password=pass7",
         {SUCCESS}},
        {"add vrrp=7 ipaddress=198.18.62.253", {SUCCESS}},
        // vlan3 has no port, so it is down and the priority in use is 40.
        {"add vrrp=7 monitoredinterface=vlan3 newpriority=40", {SUCCESS}},
        {"show vrrp",
         {"\r\n" + std::string(80, '-') + "\r\nVirtual Router Identifier " + std::string(13, '.') +
              " 7\r\n\r\n  Configuration:" +
              Dotted("VR MAC Address", 20, "00-00-5e-00-01-07") + Dotted("Interface", 25, "vlan2") +
              Dotted("Priority", 26, "40") + Dotted("State", 29, "INITIAL") +
              Dotted("Authentication", 20, "Plaintext") + Dotted("Password", 26, "SET") +
              Dotted("Adopt VR IP Address(es)", 11, "OFF") + "\r\n    IP Address(es)\r\n    " +
              std::string(35, '.') + " 198.18.62.254\r\n    " + std::string(35, '.') + " 198.18.62.253" +
              Dotted("Advertisement Enabled", 13, "yes") + Dotted("Advertisement Interval", 12, "1") +
              Dotted("Preempt Mode", 22, "ON") + Dotted("Preempt Delay (seconds)", 11, "0") +
              Dotted("Original priority", 17, "200") + Dotted("Port Monitoring", 19, "OFF") +
              "\r\n     Step Value " + std::string(23, '.') + " PROPORTIONAL\r\n    Monitored Interfaces:" +
              Dotted("Interface", 25, "vlan3 (Down)") + "\r\n    \tNew Priority " + std::string(18, '.') +
              " 40\r\n\r\n  Triggers:" +
              Dotted("Up Master Trigger ID", 14, "0") + Dotted("Down Master Trigger ID", 12, "0") +
              "\r\n\r\n  Counters:" + Dotted("Good Advertisements Received", 6, "0") +
              Dotted("Bad Advertisements Received", 7, "0") + Dotted("Master Periods", 20, "0") +
              Dotted("Advertisements Sent", 15, "0") + Dotted("Up Master Trigger Activations", 5, "0") +
              Dotted("Down Master Trigger Activations", 3, "0") + "\r\n" + std::string(80, '-'),
          NOT_ENABLED},
         {"pass7"}},
        {"destroy vrrp=7", {SUCCESS}},
        {"create vrrp=7 over=vlan2 ipaddress=198.18.62.254", {SUCCESS}},
        {"show vrrp=7", {Dotted("Password", 26, "NOT SET") + Dotted("Adopt VR IP Address(es)", 11, "OFF"),
                         "\r\n    Monitored Interfaces:\r\n    " + std::string(35, '.') + " None\r\n"}},
        {"show vrrp=8", {NOT_FOUND}},
    });
}

TEST_F(VrrpCmdSystemTest, TriggersOfARouter)
{
    Lines({
        {"create vrrp=7 over=vlan2 ipaddress=198.18.62.254", {SUCCESS}},
        {"create trigger=11 module=vrrp event=upmaster script=up.scp", {"Parameter VRID was required"}, {SUCCESS}},
        {"create trigger=11 module=vrrp event=upmaster vrid=8 script=up.scp", {"Specified Virtual Router not found"}},
        {"create trigger=11 module=vrrp event=upmaster vrid=7 script=up.scp", {SUCCESS}},
        {"create trigger=12 module=vrrp event=upmaster vrid=7 script=up.scp", {"VR already has this trigger defined"}},
        {"create trigger=12 module=vrrp event=downmaster vrid=7 script=down.scp", {SUCCESS}},
        {"show vrrp=7", {Dotted("Up Master Trigger ID", 14, "11"), Dotted("Down Master Trigger ID", 12, "12")}},
        {"show trigger=11", {"VRID=7\r\n"}},
        {"set trigger=11 module=vrrp event=downmaster", {}, {SUCCESS}},
        {"destroy trigger=12", {"Trigger successfully deleted"}},
        {"show vrrp=7", {Dotted("Down Master Trigger ID", 12, "0")}},
    });
    const std::vector<std::string> written = Written("vrrp4.cfg");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(Has(written[1], "create trigger=11 module=vrrp event=upmaster vrid=7")) << written[1];
    EXPECT_TRUE(Has(Command("destroy trigger=11"), "Trigger successfully deleted"));
}

// Last: the configuration as the boot script; after the reboot the unit
// writes the same lines, and the passwords are back though no display
// shows them.
TEST_F(VrrpCmdSystemTest, TheConfigurationReplaysAtBootWithItsPasswords)
{
    Lines({
        {"enable vrrp", {SUCCESS}},
        {"create vrrp=1 over=vlan1 ipaddress=198.18.61.254 authentication=hmac password=\"0123456789 bcdef\"",
         {SUCCESS}},
        {"create vrrp=2 over=vlan2 ipaddress=198.18.62.254 priority=90 adint=2 delay=3", {SUCCESS}},
        {"set vrrp=2 authentication=plaintext password=pw2", {SUCCESS}},
        {"add vrrp=2 ipaddress=198.18.62.253", {SUCCESS}},
        {"add vrrp=2 monitoredinterface=vlan1", {SUCCESS}},
        {"disable vrrp=2", {}},
    });
    const std::vector<std::string> expected = Written("vrrp5.cfg");
    EXPECT_EQ(expected, (std::vector<std::string>{
                            "enable vrrp",
                            "create vrrp=1 over=vlan1 ipaddress=198.18.61.254 ",
                            "set vrrp=1 authentication=hmac password=\"0123456789 bcdef\"",
                            "create vrrp=2 over=vlan2 ipaddress=198.18.62.254 adint=2 delay=3 priority=90 ",
                            "set vrrp=2 authentication=plaintext password=\"pw2\"",
                            "add vrrp=2 ip=198.18.62.253",
                            "add vrrp=2 monitoredinterface=vlan1",
                            "disable vrrp=2",
                        }));
    EXPECT_TRUE(Has(Command("set config=vrrp5.cfg"), SUCCESS));
    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(Launcher(), BOOT_LIMIT, &from));
    const std::string boot = SystemOutputGet(Launcher()).substr(from);
    EXPECT_FALSE(Has(boot, "Error (")) << boot;
    SystemCheckedCommand(Launcher(), "set asyn=0 page=off");
    EXPECT_EQ(Written("vrrp6.cfg"), expected);
    const std::string shown = Command("show vrrp");
    EXPECT_TRUE(Has(shown, Dotted("Authentication", 20, "HMAC-MD5-96") + Dotted("Password", 26, "SET"))) << shown;
    EXPECT_TRUE(Has(shown, Dotted("Authentication", 20, "Plaintext") + Dotted("Password", 26, "SET"))) << shown;
    EXPECT_FALSE(Has(shown, "0123456789")) << shown;
    EXPECT_FALSE(Has(shown, "pw2")) << shown;
}

}  // namespace
