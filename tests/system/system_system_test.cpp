// The System settings on a booted unit, typed at its console: SET SYSTEM
// and SET SYSTEM ENVIRONMENT written into a configuration by CREATE CONFIG
// come back after a power cycle; a rail that boardctl drives below its
// threshold shows as an alarm in the displays and in the log.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

// The monitor chips are polled 25 s after the monitor's start, then every
// 10 s; the alarm's board makes both ten times sooner.
constexpr auto ALARM_LIMIT = 60s;
constexpr char ENVMON_SPEEDUP[] = "{\"envmon_speedup\": 10}\n";
constexpr char STARTED[] = " Switch startup complete";

bool Holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class SystemSystemTest : public SystemBoardTest {
protected:
    // Logs in at the console and turns its pager off.
    void Login(systemProcessT *launcher)
    {
        ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
        SystemCheckedCommand(launcher, "set asyn=0 page=off");
    }

    // The unit's serial number as SHOW SYSTEM SERIALNUMBER gives it.
    std::string Serial(systemProcessT *launcher)
    {
        const std::string out = SystemCheckedCommand(launcher, "show system serialnumber");
        const size_t start = out.find("\r\n") + 2;
        return out.substr(start, out.find("\r\n", start) - start);
    }
};

TEST_F(SystemSystemTest, CreatedConfigurationBringsTheSettingsBack)
{
    systemProcessT *launcher = Boot();
    ASSERT_NO_FATAL_FAILURE(Login(launcher));
    const std::string serial = Serial(launcher);
    ASSERT_FALSE(serial.empty());

    EXPECT_TRUE(Holds(
        SystemCheckedCommand(launcher, "set system name=core1 location=\"Rack 4\" contact=ops territory=usa"),
        "Info (1034263): Q931, PRI and PBX parameters (where applicable) set to\r\n"
        "defaults for specified territory."));
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "set system hostid=5 serialnumber=" + serial + "0"),
                      "Info (1034097): Command not applicable to this host."));
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "set system hostid=5 serialnumber=" + serial),
                      "Operation successful"));
    EXPECT_TRUE(
        Holds(SystemCheckedCommand(launcher, "set system dist=\"cn=core1, c=NZ\""), "Operation successful"));
    const std::string clock =
        SystemCheckedCommand(launcher, "set system date=02-mar-2026 time=10:20:30 utcoffset=+01:00:00");
    EXPECT_TRUE(Holds(clock, "Info (1034318): System time is ")) << clock;
    EXPECT_TRUE(Holds(clock, " on Monday 02-Mar-2026, Time zone is ")) << clock;
    EXPECT_TRUE(
        Holds(SystemCheckedCommand(launcher, "set system date=31-feb-2026"), "Error (3034273): Invalid date."));
    // The 3.3 V rail's upper threshold: the monitor's register takes the
    // nearest value it holds, which the message and the display show.
    const std::string set =
        SystemCheckedCommand(launcher, "set system environment=voltage id=4 upperthreshold=3.2999");
    const std::string info =
        "Info (1034285): The upper threshold has been set as close as possible to the\r\n"
        "desired setpoint. Actual value=";
    ASSERT_TRUE(Holds(set, info)) << set;
    const std::string actual = set.substr(set.find(info) + info.size(), 5);
    EXPECT_EQ(actual.substr(0, 3), "3.2") << actual;
    const std::string log = SystemCheckedCommand(launcher, "show log");
    // The log display wraps the message after "set:".
    EXPECT_TRUE(Holds(log, "System environment monitor upper threshold set:")) << log;
    EXPECT_TRUE(Holds(log, "Desc=3.3V, Upper=" + actual + "\r\n")) << log;
    EXPECT_TRUE(
        Holds(SystemCheckedCommand(launcher, "set system env=volt id=4 lower=3.400"),
              "Error (3034284): The upper threshold must exceed the lower threshold setting."));
    // A value the monitor refuses is answered with the range it can hold.
    const std::string refused = SystemCheckedCommand(launcher, "set system env=volt id=4 upper=9.9");
    EXPECT_TRUE(Holds(refused, "Error (3034283): The threshold values for this monitored "
                               "variable must be\r\nbetween "))
        << refused;
    EXPECT_FALSE(Holds(refused, "between  and ")) << refused;

    const std::string created = SystemCheckedCommand(launcher, "create config=flash:sys.cfg set");
    ASSERT_TRUE(Holds(created, "was successfully written")) << created;
    ASSERT_EQ(Control({"power-cycle"}).status, 0);
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_NO_FATAL_FAILURE(Login(launcher));
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 0u) << SystemOutputGet(launcher);

    const std::string shown = SystemCheckedCommand(launcher, "show system");
    for (const std::string &part :
         {std::string("\r\nBase      255        QL-24 base board                      5 "),
          std::string("Territory: usa             \r\n\r\nSysName\r\ncore1\r\n"),
          std::string("\r\nSysDistName\r\ncn=core1, c=NZ\r\n"),
          std::string("\r\nSysContact\r\nops\r\n"), std::string("\r\nSysLocation\r\nRack 4\r\n"),
          std::string("Environment Status: Normal"),
          std::string("\r\nConfiguration\r\n" + std::string(79, '-') +
                      "\r\nBoot configuration file: flash:sys.cfg (exists)\r\nCurrent "
                      "configuration: flash:sys.cfg\r\n")})
        EXPECT_TRUE(Holds(shown, part)) << part << " missing in:\n" << shown;
    const std::string boards = SystemCheckedCommand(launcher, "show system boards");
    EXPECT_TRUE(Holds(boards, "\r\n Board Information\r\n" + std::string(79, '-') +
                                  "\r\n  Board instance ......................... 1     (Base)\r\n"))
        << boards;
    EXPECT_TRUE(Holds(boards, "\r\n  Serial number .......................... " + serial)) << boards;
    const std::string environment = SystemCheckedCommand(launcher, "show system environment=voltage");
    EXPECT_TRUE(Holds(environment, "  4.  3.3V ")) << environment;
    EXPECT_TRUE(Holds(environment, "        " + actual + "       Ok\r\n")) << environment;
    PowerOff(launcher);
}

TEST_F(SystemSystemTest, RailBelowItsThresholdIsAnAlarm)
{
    std::ofstream(board_ + "/board.json") << ENVMON_SPEEDUP;
    systemProcessT *launcher = Boot();
    ASSERT_NO_FATAL_FAILURE(Login(launcher));
    ASSERT_EQ(Control({"sensor", "set", "lm85.3v3", "2.5"}).status, 0);
    const std::string environment = SystemCheckedCommand(launcher, "show system environment");
    const size_t row = environment.find("  4.  3.3V   ");
    ASSERT_NE(row, std::string::npos) << environment;
    EXPECT_EQ(environment.substr(row + 37, 5), "  2.5") << environment;
    EXPECT_EQ(environment.substr(row + 44, 37), "        2.970        3.630    Alarm\r\n")
        << environment;
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "show system"), "Environment Status: ALARM"));
    // The failure is logged when the monitor's poll finds it.
    std::string log;
    TestWaitUntil(
        [&] { return Holds(log = SystemCheckedCommand(launcher, "show log"), "System voltage failure: Desc=3.3V"); },
        ALARM_LIMIT, 500ms);
    EXPECT_TRUE(Holds(log, "System voltage failure: Desc=3.3V")) << log;
    PowerOff(launcher);
}

}  // namespace
