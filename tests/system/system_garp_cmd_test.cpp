// The GARP commands on a booted reference unit: their numbered messages at
// the console, SHOW GARP's layouts, the refusal of a ring protection ring
// port, the configuration writer's lines and the settings a reboot into
// the saved configuration brings back (GVRP enabled, the timers, the port
// modes), and in secure mode the refusal of every command that changes
// GARP while SHOW still answers. One unit.
#include <gtest/gtest.h>

#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

constexpr char SUCCESS[] = "Info (1091003): Operation successful.";
constexpr char OFFICER_VARIABLE[] = "QUILLON_TEST_SECURITY_OFFICER=secoff:hidden";
constexpr char SECURE[] = "Error (3091064): Switch is in secure mode.";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

std::string Dots(const char *label, size_t count)
{
    return std::string(label) + " " + std::string(count, '.') + " ";
}

// A line typed at the manager prompt and the message its outcome prints.
struct lineT {
    const char *line;
    const char *message;
};

const lineT LINES[] = {
    {"set garp=gvrp timer", "Error (3091268): Additional parameter(s) required for the SET GARP TIMER command."},
    {"set garp=gvrp timer jointime=10",
     "Error (3091270): GVRP application: LEAVETIME and JOINTIME timer criterion is not met."},
    {"set garp=gvrp timer jointime=5 leavetime=15 leavealltime=119",
     "Error (3091270): GVRP application: LEAVEALLTIME and LEAVETIME timer criterion is not met."},
    {"set garp=gvrp timer jointime=41", "Error (3091017)"},
    {"set garp=gvrp timer jointime=5 stp=nosuch", "Error (3091261): The STP specified does not exist."},
    {"set garp=gvrp timer jointime=5 stp=abcdefghijklmnop", "Error (3091256): Parameter STP, too long."},
    {"set garp=gvrp port=1 mode=none mode=normal",
     "Error (3091000): Parameter MODE was incorrectly entered twice on the command line."},
    {"show garp stp=default", "Error (3091266): STP parameter can only be specified if GARP=GVRP is entered."},
    {"show garp counter stp=default", "Error (3091266): STP parameter can only be specified if GARP=GVRP is entered."},
    // An instance without ports: its application has none.
    {"create stp=s2", "Operation successful"},
    {"set garp=gvrp port=1 mode=none stp=s2",
     "Error (3091281): No ports were set for the GVRP (STP = s2) instance."},
    {"set garp=gvrp port=all showdebug=off", "Info (1091281): No ports were set for the GVRP (STP = s2) instance."},
    {"set garp=gvrp port=all showdebug=on", SUCCESS},
    {"destroy stp=s2", "Operation successful"},
    {"reset garp=gvrp", SUCCESS},
    // Ring protection's ring ports 1 and 2 keep GVRP off.
    {"create vlan=ctl vid=100", "Operation successful"},
    {"add vlan=100 port=1-2 frame=tagged", "Operation successful"},
    {"create zolt=r1 mode=master controlvlan=ctl primaryport=1", "Operation successful"},
    {"enable garp=gvrp", "Error (3091287): Port 1 is an ZOLT ring port and cannot have GVRP enabled."},
    {"destroy zolt=r1", "Operation successful"},
    // What the writer keeps.
    {"set garp=gvrp timer jointime=10 leavetime=30 leavealltime=240", SUCCESS},
    {"set garp=gvrp port=3 mode=none stp=default", SUCCESS},
    {"set garp=gvrp port=4 showdebug=off", SUCCESS},
    {"enable garp=gvrp", SUCCESS},
    {"enable garp=gvrp stp=default", "Info (1091273): GVRP instance for default STP is already enabled."},
    {"enable garp=gvrp debug=msg timeout=60", SUCCESS},
    {"disable garp=gvrp debug=msg", SUCCESS},
};

// The lines that change GARP, each refused in secure mode.
const char *const CHANGES[] = {
    "enable garp=gvrp",           "disable garp=gvrp",          "enable garp=gvrp gip",
    "disable garp=gvrp gip",      "enable garp=gvrp debug=all", "disable garp=gvrp debug=all",
    "reset garp=gvrp",            "set garp=gvrp port=5 mode=none", "set garp=gvrp timer jointime=6",
    "set garp=gvrp timer default",
};

class SystemGarpCmdTest : public SystemBoardTest {};

TEST_F(SystemGarpCmdTest, CommandsShowWriterRebootAndSecureMode)
{
    systemProcessT *launcher = Boot({}, {OFFICER_VARIABLE});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    const std::string rule(75, '-');
    std::string shown = SystemPagedCommand(launcher, "show garp");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n GARP Information\r\n" + rule + "\r\n",
                                      Dots(" Size of Database", 10) + "100\r\n",
                                      "\r\n" + Dots(" GARP Application", 10) + "GVRP\r\n",
                                      Dots(" STP", 23) + "default\r\n", Dots("   Status", 18) + "OFF\r\n",
                                      Dots("   GIP Operation", 11) + "ON\r\n", Dots("   JoinTime", 16) + "5\r\n",
                                      Dots("   LeaveTime", 15) + "15\r\n", Dots("   LeaveAllTime", 12) + "120\r\n",
                                      Dots("   Hold Time", 15) + "2\r\n", "\r\n   Port Information:\r\n",
                                      "\r\n   Attribute Information:\r\n", rule + "\r\n"}))
        << shown;

    for (const lineT &line : LINES) {
        shown = SystemCheckedCommand(launcher, line.line);
        EXPECT_TRUE(Has(shown, line.message)) << line.line << shown;
        if (std::string(line.line) == "enable garp=gvrp" && Has(shown, "3091287")) {
            const std::string show = SystemPagedCommand(launcher, "show garp");
            EXPECT_TRUE(Has(show, Dots("   Status", 18) + "OFF\r\n")) << show;
        }
    }
    shown = SystemPagedCommand(launcher, "show garp=gvrp debug stp=default");
    EXPECT_TRUE(Has(shown, rule + "\r\n   None\r\n   " + rule + "\r\n")) << shown;
    shown = SystemPagedCommand(launcher, "show garp counter");
    EXPECT_TRUE(SystemInOrder(shown, {" GARP Application: GVRP     STP: default\r\n",
                                      "   Receive:                              Transmit:\r\n",
                                      "\r\n  Discarded:\r\n", "\r\n  GARP Messages:\r\n",
                                      "   Port Not Forwarding     "}))
        << shown;
    shown = SystemPagedCommand(launcher, "show garp gip");
    EXPECT_TRUE(Has(shown, "  Connected Ring:\r\n  ")) << shown;

    // The writer: the port modes, the one timer line, then ENABLE.
    shown = SystemPagedCommand(launcher, "show config dynamic=garp");
    EXPECT_TRUE(SystemInOrder(shown, {"\r\n# GARP configuration\r\n",
                                      "set garp=gvrp port=3 mode=none stp=default\r\n",
                                      "set garp=gvrp port=4 showdebug=off stp=default\r\n",
                                      "set garp=gvrp timer jointime=10 leavetime=30 leavealltime=240 stp=default\r\n",
                                      "enable garp=gvrp stp=default\r\n"}))
        << shown;
    EXPECT_FALSE(Has(shown, " debug=")) << shown;

    // Saved and rebooted into: the same settings come back.
    const std::string before = SystemPagedCommand(launcher, "show garp");
    EXPECT_TRUE(Has(before, Dots("   Status", 18) + "ON\r\n")) << before;
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "create config=garp.cfg"), "Operation successful"));
    EXPECT_TRUE(Has(SystemCheckedCommand(launcher, "set config=garp.cfg"), "Operation successful"));
    size_t rebooted = 0;
    ASSERT_TRUE(ConsoleRebootLogin(launcher, BOOT_LIMIT, &rebooted));
    const std::string console = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_TRUE(Has(console, " Executing configuration script <garp.cfg>")) << console;
    EXPECT_FALSE(Has(console, "ERR : ")) << "the saved configuration runs cleanly\n" << console;
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    const std::string after = SystemPagedCommand(launcher, "show garp");
    const size_t start = before.find("\r\n GARP Information");
    ASSERT_NE(start, std::string::npos) << before;
    EXPECT_TRUE(Has(after, before.substr(start, before.rfind(rule) - start))) << before << after;
    EXPECT_TRUE(SystemInOrder(after, {Dots("   Status", 18) + "ON\r\n", Dots("   JoinTime", 16) + "10\r\n",
                                      Dots("   LeaveTime", 15) + "30\r\n", Dots("   LeaveAllTime", 12) + "240\r\n",
                                      Dots("   Mode NONE", 15) + "3\r\n", Dots("   Show Debug OFF", 10) + "4\r\n"}))
        << after;

    // Secure mode: the manager is no security officer; every command that
    // changes GARP is refused, SHOW answers.
    shown = SystemCheckedCommand(launcher, "enable system security_mode");
    ASSERT_TRUE(Has(shown, "Operation successful")) << shown << "\nconsole:\n" << SystemOutputGet(launcher);
    for (const char *line : CHANGES) {
        shown = SystemCheckedCommand(launcher, line);
        EXPECT_TRUE(Has(shown, SECURE)) << line << shown;
        EXPECT_FALSE(Has(shown, SUCCESS)) << line << shown;
    }
    shown = SystemPagedCommand(launcher, "show garp");
    EXPECT_FALSE(Has(shown, SECURE)) << shown;
    EXPECT_TRUE(Has(shown, Dots("   JoinTime", 16) + "10\r\n")) << shown;
    PowerOff(launcher);
}

}  // namespace
