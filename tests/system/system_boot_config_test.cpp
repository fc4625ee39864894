// The boot configuration: a "boot.cfg" on flash runs before the main loop,
// its failing lines reach the console as one short line each, and what it
// set holds once the console takes commands.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "file_interface.h"
#include "system_client.h"
#include "system_console.h"
#include "system_files.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 40s;
// WAIT counts the tick's 100 ms steps, so it returns only when the tick runs.
constexpr char SCRIPT[] = "# start-up\r\nset time=10:00:00 date=01-jan-2024\r\n\r\nwait 1\r\nxyzzy\r\n";

using SystemBootConfigTest = SystemBoardTest;

TEST_F(SystemBootConfigTest, BootCfgRunsBeforeStartupCompleteAndItsSettingsHold)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, "Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "Executing configuration script"), 0u)
        << "no configuration: nothing runs and nothing is printed";
    // A file that only security mode keeps comes with the configuration.
    ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/boot.cfg", SCRIPT}, {"flash:/keys.ddo", ""}}));
    PowerOff(launcher);

    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, "Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    const std::string console = SystemOutputGet(launcher);
    ASSERT_TRUE(SystemInOrder(console, {" Executing configuration script <boot.cfg>",
                                        "ERR : Error (3035256): Unknown command \"xyzzy\".",
                                        " Switch startup complete"}));
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 1u) << console;

    // Security mode is off: the start removed the security files.
    EXPECT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(FileInterfaceInitialise());
                      EXPECT_FALSE(FileIfaceExists("flash:/keys.ddo", nullptr));
                      EXPECT_TRUE(FileIfaceExists("flash:/boot.cfg", nullptr));
                  },
                  CLIENT_LIMIT),
              0);

    ASSERT_TRUE(ConsoleLogin(launcher));
    ASSERT_TRUE(SystemInputWrite(launcher, "show time\r"));
    EXPECT_TRUE(SystemOutputWait(launcher, "on Monday 01-Jan-2024", 10s)) << SystemOutputGet(launcher);
    PowerOff(launcher);
}

// "config.ins" names the script by its base name; the run answers each
// failing line with one short line and waits where the script says.
TEST_F(SystemBootConfigTest, ConfigInsNamesAScriptThatRunsWithItsWaitBeforeTheStartCompletes)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, "Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemFilesPut(unitId_,
                               {{"flash:/config.ins", "start\r\n"},
                                {"flash:/start.scp", "disconnect 6\r\nwait 3\r\nendif\r\n"}}));
    PowerOff(launcher);

    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, " Executing configuration script <start.scp>", BOOT_LIMIT))
        << SystemOutputGet(launcher);
    const auto executing = std::chrono::steady_clock::now();
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    EXPECT_GE(std::chrono::steady_clock::now() - executing, 2500ms) << "WAIT 3 holds the start";
    const std::string console = SystemOutputGet(launcher);
    EXPECT_NE(console.find("ERR : Error (3036273): Invalid session number\r\n"), std::string::npos) << console;
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 2u) << "DISCONNECT 6 and the ENDIF: one line each\n" << console;
    EXPECT_EQ(console.find("Info. DISCONNECT session"), std::string::npos) << console;
    PowerOff(launcher);
}

// A reboot trigger the boot configuration creates runs its script once,
// shortly after the start.
TEST_F(SystemBootConfigTest, RebootTriggerFromTheBootConfigurationRunsItsScriptOnce)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, "Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    // Triggers run on a set clock; a new board's clock chip holds no time.
    const std::string config = "set time=10:00:00 date=01-jan-2024\r\n"
                               "enable trigger\r\n"
                               "create trigger=4 reboot=all script=p.scp\r\n";
    ASSERT_TRUE(SystemFilesPut(unitId_, {{"flash:/boot.cfg", config},
                                         {"flash:/p.scp", "add script=hits text=x\r\n"}}));
    PowerOff(launcher);

    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 0u) << SystemOutputGet(launcher);
    ASSERT_TRUE(ConsoleLogin(launcher));
    // The first poll, 5 s after the start, runs the script; later polls do not.
    std::string hits;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            hits = SystemCommand(launcher, "show script=hits", 10s);
            return hits.find("1:x\r\n") != std::string::npos;
        },
        15s, 500ms))
        << SystemOutputGet(launcher);
    // The next poll comes 5 s after the one that ran the script: what it
    // does not do is what is checked, so the time itself is waited.
    std::this_thread::sleep_for(6s);
    hits = SystemCommand(launcher, "show script=hits", 10s);
    EXPECT_NE(hits.find("1:x\r\n"), std::string::npos) << hits;
    EXPECT_EQ(hits.find("2:x"), std::string::npos) << hits;
    PowerOff(launcher);
}

// A unit started from a host application image (as the peers tests start
// theirs) runs the configuration SET CONFIG chose at its next boot, and
// reports it as the current one, as a unit started from a package does.
TEST_F(SystemBootConfigTest, HostImageBootRunsTheConfigurationSetConfigChose)
{
    const std::vector<std::string> hostImage = {"--app", QUILLON_PATH};
    systemProcessT *launcher = Boot(hostImage);
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    std::string shown = SystemCheckedCommand(launcher, "create config=host.cfg");
    EXPECT_NE(shown.find("Operation successful"), std::string::npos) << shown;
    shown = SystemCheckedCommand(launcher, "set config=host.cfg");
    EXPECT_NE(shown.find("Operation successful"), std::string::npos) << shown;
    PowerOff(launcher);

    launcher = Boot(hostImage);
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string console = SystemOutputGet(launcher);
    EXPECT_TRUE(SystemInOrder(console, {" Executing configuration script <host.cfg>", " Switch startup complete"}))
        << console;
    EXPECT_EQ(SystemOutputCount(launcher, "ERR : "), 0u) << console;
    // The pager is off again only when the script ran: SHOW SYSTEM's pages
    // run on to the prompt.
    shown = SystemCheckedCommand(launcher, "show system");
    EXPECT_NE(shown.find("\r\nBoot configuration file: host.cfg (exists)\r\n"
                         "Current configuration: host.cfg\r\n"),
              std::string::npos)
        << shown;
    PowerOff(launcher);
}

}  // namespace
