// Typing at the console of a booted unit: the editing keys, the history,
// help on a half-typed line, the --More-- pager, aliases and the TTY
// commands with their settings.
#include <string>

#include "system_tty.h"

namespace {

constexpr char PROMPT[] = "\r\nManager > ";
constexpr char UNKNOWN[] = "Error (3035256): Unknown command \"";
constexpr char MORE[] = "--More--  (<space> = next page, <CR> = one line, C = continuous, Q = quit)";
constexpr char CTRL_A = 0x01;
constexpr char CTRL_B = 0x02;
constexpr char CTRL_F = 0x06;
constexpr char CTRL_R = 0x12;
constexpr char CTRL_U = 0x15;

// One unit for the suite; each test starts from a fresh login, its history
// empty.
class SystemTtyEditTest : public SystemSuiteLoginTest<SystemTtyEditTest> {
protected:
    // Types keys that end in Enter: the line that ran is the one the
    // unknown-command error names, and the prompt follows it.
    ::testing::AssertionResult Runs(const std::string &keys, const std::string &line)
    {
        const size_t from = Mark();
        if (!SystemInputWrite(Launcher(), keys))
            return ::testing::AssertionFailure() << "the keys were not written";
        const std::string error = UNKNOWN + line + "\".";
        if (::testing::AssertionResult shown = Shows(error, from); !shown)
            return shown << "\nafter the keys " << Visible(keys);
        return Shows(PROMPT, from + Since(from).find(error));
    }
};

TEST_F(SystemTtyEditTest, EditingKeysChangeTheLineBeforeItRuns)
{
    // Start of line, cursor keys, insert, erase: each line runs as edited.
    const struct {
        std::string keys;
        std::string runs;
    } cases[] = {
        {std::string("ugh") + CTRL_A + "pl\r", "plugh"},
        {"xyzy\x1b[D\x1b[Dz\r", "xyzzy"},
        {"abc\x1b[2~Z\x1b[5~Y\r", "ZabcY"},
        {"abcd\b\x7f\r", "ab"},
        {std::string("junk") + CTRL_U + "frob\r", "frob"},
        {"ab\x1b[3~c\r", "abc"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Runs(c.keys, c.runs));
}

TEST_F(SystemTtyEditTest, HistoryRecallsNewestFirstAndSearchesByPrefix)
{
    for (const char *line : {"alpha", "beta", "gamma", "GAMMA"})
        ASSERT_TRUE(Runs(std::string(line) + "\r", line));
    // Newest, middle, oldest (the same command twice in a row is kept once),
    // then an empty line; a further step back shows nothing.
    for (const char *shown : {"gamma", "beta", "alpha"}) {
        const size_t from = Mark();
        ASSERT_TRUE(SystemInputWrite(Launcher(), std::string(1, CTRL_B)));
        EXPECT_TRUE(Shows(shown, from));
    }
    EXPECT_TRUE(Runs(std::string(1, CTRL_B) + CTRL_B + CTRL_F + "\r", "alpha"));
    // Control-R: the newest entry that begins with the typed text, in any case.
    EXPECT_TRUE(Runs(std::string("BE") + CTRL_R + "\r", "beta"));
    // ESC [ A steps back as Control-B does.
    EXPECT_TRUE(Runs("\x1b[A\r", "beta"));
}

TEST_F(SystemTtyEditTest, HelpOnAHalfTypedLineGivesTheLineBack)
{
    const size_t from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), "show ?"));
    // SHOW's options are longer than a page: the rest without stopping.
    ASSERT_TRUE(Shows(MORE, from));
    ASSERT_TRUE(SystemInputWrite(Launcher(), "c"));
    ASSERT_TRUE(Shows("TTY", from)) << "the help lists SHOW's options";
    ASSERT_TRUE(Shows("Manager > show ", from));
    EXPECT_TRUE(Type("tty\r", "Instance .................. 16"));
}

TEST_F(SystemTtyEditTest, LongOutputStopsAtEachPageUntilAnswered)
{
    // Two sessions' details are longer than a page of 22 lines.
    size_t from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), "show tty=all\r"));
    ASSERT_TRUE(Shows(MORE, from));
    EXPECT_EQ(Since(from).find("Instance .................. 17"), std::string::npos) << "the second session waits";
    // Space: the next page, after the --More-- line is wiped; the rest fits,
    // so the prompt follows without another --More--.
    from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), " "));
    ASSERT_TRUE(Shows("Instance .................. 17", from));
    EXPECT_EQ(Since(from).rfind("\x1b[2K\r", 0), 0u) << Visible(Since(from));
    ASSERT_TRUE(Shows(PROMPT, from));
    EXPECT_EQ(Since(from).find("--More--"), std::string::npos);

    // Q: the rest is dropped and the prompt comes back.
    from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), "show tty=all\r"));
    ASSERT_TRUE(Shows(MORE, from));
    from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), "q"));
    ASSERT_TRUE(Shows(PROMPT, from));
    EXPECT_EQ(Since(from).find("Instance"), std::string::npos);

    // C: the rest without stopping.
    from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), "show tty=all\r"));
    ASSERT_TRUE(Shows(MORE, from));
    from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), "c"));
    ASSERT_TRUE(Shows("Instance .................. 17", from));
    ASSERT_TRUE(Shows(PROMPT, from + Since(from).find("Instance .................. 17")));
    EXPECT_EQ(Since(from).find("--More--"), std::string::npos);
}

TEST_F(SystemTtyEditTest, AliasesExpandTheFirstWordOnly)
{
    EXPECT_NE(Run("add alias=sh string=show").find("Info (1036003): Operation successful."), std::string::npos);
    EXPECT_NE(Run("sh tty").find("TTY information"), std::string::npos);
    const std::string shx = Run("shx");
    EXPECT_NE(shx.find(std::string(UNKNOWN) + "shx\"."), std::string::npos) << Visible(shx);
    EXPECT_NE(Run("add alias=sh string=show").find("Error (3036063): sh already exists."), std::string::npos);
    EXPECT_NE(Run("show alias").find("Alias ....... sh\r\n  String .... show\r\n"), std::string::npos);
    EXPECT_NE(Run("delete alias=zz").find("Error (3036062): ALIAS zz not found."), std::string::npos);
    EXPECT_NE(Run("delete alias=sh").find("Info (1036003): Operation successful."), std::string::npos);
    EXPECT_NE(Run("show alias").find("\r\n\r\nNo aliases are currently defined\r\n"), std::string::npos);
}

TEST_F(SystemTtyEditTest, TtySettingsShowAndChangeTheDefaults)
{
    const std::string own = Run("show tty");
    for (const char *line :
         {"TTY information", "Instance .................. 16", "Login Name ................ manager",
          "Description ............... Asyn 0", "Secure .................... yes",
          "Type ...................... VT100", "Attention ................. break",
          "Page size ................. 22", "Idle timeout (seconds) .... off"})
        EXPECT_NE(own.find(line), std::string::npos) << line << " in:\n" << Visible(own);

    const std::string summary = Run("show tty=all summary");
    EXPECT_NE(summary.find("TTY Description      User name        Module Inst Mgr Connections Idle Timeout"),
              std::string::npos)
        << Visible(summary);
    EXPECT_NE(summary.find(std::string(80, '-')), std::string::npos);
    const size_t console = summary.find("016 Asyn 0");
    const size_t port = summary.find("017 Asyn 1");
    ASSERT_NE(console, std::string::npos) << Visible(summary);
    EXPECT_NE(summary.find("TSER", console), std::string::npos);
    EXPECT_LT(console, port);

    EXPECT_NE(Run("show tty=99").find("Error (3036258): Specified TTY instance is not configured."),
              std::string::npos);
    EXPECT_NE(Run("set tty history=10 page=off prompt=x type=dumb idletimeout=30")
                  .find("Info (1036003): Operation successful."),
              std::string::npos);
    const std::string defaults = Run("show tty default");
    for (const char *line : {"TTY Default Settings", "History length ............ 10"})
        EXPECT_NE(defaults.find(line), std::string::npos) << line << " in:\n" << Visible(defaults);
    // The console's own session keeps its settings.
    EXPECT_NE(Run("show tty").find("Page size ................. 22"), std::string::npos);
    // The defaults the boot gave, back for the suite's other tests.
    EXPECT_NE(Run("set tty history=20 page=22 prompt=default type=vt100 idletimeout=off")
                  .find("Info (1036003): Operation successful."),
              std::string::npos);
}

}  // namespace
