// The launcher's keys in a real terminal: every key reaches the unit, Ctrl-C
// among them (the terminal keeps Ctrl-C as its interrupt character), and
// only the escape Ctrl-A x powers the unit off, giving the terminal its own
// settings back.
#include <string>

#include "system_tmux.h"

namespace {

using SystemConsoleEscapeTest = SystemTmuxTest;

TEST_F(SystemConsoleEscapeTest, CtrlCReachesTheEditorAndCtrlAXPowersTheUnitOff)
{
    LaunchAndLogin();
    Text("edit nvs:ed1.txt");
    Keys({"Enter"});
    ASSERT_TRUE(ScreenHas("Ctrl+K+H = Help | File = "));
    Text("abc");
    ASSERT_TRUE(RowIs(1, "abc"));
    Keys({"C-c"});
    ASSERT_TRUE(RowIs(24, "Lose changes ( y/n ) ? "));
    const size_t from = Mark();
    Text("y");
    ASSERT_TRUE(Shows(SYSTEM_MANAGER_PROMPT, from));
    EXPECT_FALSE(SystemUnitProcesses(unitId_).empty()) << "Ctrl-C ended the unit";

    Keys({"C-a", "x"});
    EXPECT_TRUE(ScreenHas("vornak: unit " + unitId_ + " stopped"));
    EXPECT_TRUE(ScreenHas(TERMINAL_MODES)) << "the terminal's settings were not put back";
    EXPECT_TRUE(SystemUnitProcesses(unitId_).empty());
}

}  // namespace
