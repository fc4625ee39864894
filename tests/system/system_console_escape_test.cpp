// The launcher's keys in a real terminal: every key reaches the unit, Ctrl-C
// among them (the terminal keeps Ctrl-C as its interrupt character) and
// Ctrl-A, the line editor's start of line; only the escape Control-] then x
// powers the unit off, giving the terminal its own settings back. An
// --escape the launcher cannot read is refused before anything starts.
#include <string>

#include "system_shell.h"
#include "system_tmux.h"

namespace {

using SystemConsoleEscapeTest = SystemTmuxTest;

TEST_F(SystemConsoleEscapeTest, CtrlCAndCtrlAReachTheUnitAndControlBracketXPowersItOff)
{
    LaunchAndLogin();
    Text("edit nvs:ed1.txt");
    Keys({"Enter"});
    ASSERT_TRUE(ScreenHas("Ctrl+K+H = Help | File = "));
    Text("abc");
    ASSERT_TRUE(RowIs(1, "abc"));
    Keys({"C-c"});
    ASSERT_TRUE(RowIs(24, "Lose changes ( y/n ) ? "));
    size_t from = Mark();
    Text("y");
    ASSERT_TRUE(Shows(SYSTEM_MANAGER_PROMPT, from));
    EXPECT_FALSE(SystemUnitProcesses(UnitId()).empty()) << "Ctrl-C ended the unit";

    // Ctrl-A x while editing a line: the cursor goes to the start of the
    // line and x is typed there (the error names the first word); the unit
    // stays up.
    from = Mark();
    Text("show tim");
    Keys({"C-a", "x", "Enter"});
    EXPECT_TRUE(Shows("Error (3035256): Unknown command \"xshow\".", from));
    EXPECT_TRUE(Shows(SYSTEM_MANAGER_PROMPT, from + 1));
    EXPECT_FALSE(SystemUnitProcesses(UnitId()).empty()) << "Ctrl-A x ended the unit";

    Keys({"C-]", "x"});
    EXPECT_TRUE(ScreenHas("vornak: unit " + UnitId() + " stopped"));
    EXPECT_TRUE(ScreenHas("(Control-] x)"));
    EXPECT_TRUE(ScreenHas(TERMINAL_MODES)) << "the terminal's settings were not put back";
    EXPECT_TRUE(SystemUnitProcesses(UnitId()).empty());
}

TEST(SystemConsoleEscapeOption, AnUnreadableEscapeIsAUsageError)
{
    for (const char *escape : {"x", "^", "^]]", "^?"}) {
        const shellRunT run =
            Shell(std::string(VORNAK_PATH) + " --unit escapeopt --escape '" + escape + "'");
        EXPECT_EQ(run.status, 2) << escape << ": " << run.output;
        EXPECT_NE(run.output.find("--escape ^K"), std::string::npos) << run.output;
    }
}

}  // namespace
