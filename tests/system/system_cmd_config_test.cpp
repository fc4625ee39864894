// Commands at the console of a booted unit whose answers and settings must
// hold across a reboot into the saved configuration: a command the image
// does not have answers with a numbered error, values the saved
// configuration could not read back are refused at entry, and the User
// module's security settings are written by CREATE CONFIG and brought back
// by the boot script.
#include <gtest/gtest.h>

#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

constexpr char QUOTE_REFUSED[] = "Error (3034006): The following syntax error was detected while parsing a "
                                 "parameter:\r\n \"imbedded double quote\".";

bool Holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class SystemCmdConfigTest : public SystemBoardTest {};

TEST_F(SystemCmdConfigTest, AcceptedSettingsSurviveTheRebootAndTheOthersAreRefusedAtEntry)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");

    // The loader's commands are in the image: LOAD without a file answers with its own message.
    std::string shown = SystemCheckedCommand(launcher, "load");
    EXPECT_TRUE(Holds(shown, "Error (3048281): Parameter FILE not specified in default config or command.")) << shown;

    // Values that the configuration could not restore.
    shown = SystemCheckedCommand(launcher, "set system name=abc\"def");
    EXPECT_TRUE(Holds(shown, QUOTE_REFUSED)) << shown;
    shown = SystemCheckedCommand(launcher, "set system location=lab contact=a\"b");
    EXPECT_TRUE(Holds(shown, QUOTE_REFUSED)) << shown;
    shown = SystemCheckedCommand(launcher, "set system name=");
    EXPECT_TRUE(Holds(shown, "Error (3034021): Parameter NAME, string too short; minimum length is 1.")) << shown;
    const std::string longest(977, 's');
    shown = SystemCheckedCommand(launcher, "add alias=x string=" + longest + "s");
    EXPECT_TRUE(Holds(shown, "Error (3036022): Parameter STRING, string too long; maximum length is 977.")) << shown;

    // Values that it does restore.
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "set system name=cmdcfg contact=\"Jo Bloggs\""), "Operation successful"));
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "add alias=x string=" + longest), "Operation successful"));
    shown = SystemCheckedCommand(launcher, "set user loginfail=3 securedelay=100");
    EXPECT_TRUE(Holds(shown, "  maximum security command interval ........   100 seconds    (SECURDELAY)")) << shown;
    shown = SystemCheckedCommand(launcher, "show config dynamic=user");
    EXPECT_TRUE(Holds(shown, "\r\n# User configuration\r\nset user  loginfail=3 securedelay=100\r\n")) << shown;

    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "create config=cmds.cfg"), "Operation successful"));
    EXPECT_TRUE(Holds(SystemCheckedCommand(launcher, "set config=cmds.cfg"), "Operation successful"));
    size_t rebooted = 0;
    ASSERT_TRUE(ConsoleRebootLogin(launcher, BOOT_LIMIT, &rebooted));
    const std::string console = SystemOutputGet(launcher).substr(rebooted);
    EXPECT_TRUE(Holds(console, " Executing configuration script <cmds.cfg>")) << console;
    EXPECT_FALSE(Holds(console, "ERR : ")) << "the saved configuration runs cleanly\n" << console;

    shown = SystemCheckedCommand(launcher, "show user configuration");
    EXPECT_TRUE(Holds(shown, "  login failures before lockout ............     3            (LOGINFAIL)\r\n"))
        << shown;
    EXPECT_TRUE(Holds(shown, "  maximum security command interval ........   100 seconds    (SECURDELAY)\r\n"))
        << shown;
    shown = SystemCheckedCommand(launcher, "show system");
    EXPECT_TRUE(Holds(shown, "\r\nSysName\r\ncmdcfg\r\n")) << shown;
    EXPECT_TRUE(Holds(shown, "\r\nSysContact\r\nJo Bloggs\r\n")) << shown;
    shown = SystemCheckedCommand(launcher, "show alias=x");
    EXPECT_TRUE(Holds(shown, "  String .... " + longest + "\r\n")) << shown;
    PowerOff(launcher);
}

}  // namespace
