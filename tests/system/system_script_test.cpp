// Scripts at the console of a booted unit: written with ADD SCRIPT to the
// flash, run line by line with their arguments and their IF branches,
// stopped with DEACTIVATE, listed and shown; and the system shows SHOW CPU
// and SHOW BUFFER.
#include <string>

#include "system_tty.h"

namespace {

// One unit for the suite; each test deletes the scripts it wrote, and the
// logoff before the next test ends any script still active.
class SystemScriptTest : public SystemSuiteLoginTest<SystemScriptTest> {
protected:
    // Activates a script and waits until it has run to its end.
    std::string RunScript(const std::string &activate)
    {
        const size_t from = Mark();
        if (!SystemInputWrite(Launcher(), activate + "\r") || !Shows("Script complete.", from))
            return "";
        return Since(from);
    }
};

TEST_F(SystemScriptTest, AddedScriptRunsItsLinesAndTheirOutput)
{
    EXPECT_NE(Run("add script=t text=\"show tty\"").find("\r\nFile : t.scp\r\n\r\n1:show tty\r\n\r\n"),
              std::string::npos);
    const std::string run = RunScript("activate script=t");
    const size_t echo = run.find("SCR, show tty");
    ASSERT_NE(echo, std::string::npos) << Visible(run);
    EXPECT_NE(run.find("TTY information", echo), std::string::npos) << Visible(run);

    EXPECT_NE(Run("add script=x text=\"# %1-%2-%3-%9-%x\"").find("1:# %1-%2-%3-%9-%x"), std::string::npos);
    EXPECT_NE(RunScript("activate script=x a b").find("SCR, # a-b--%9-%x"), std::string::npos);

    const std::string listed = Run("show script");
    for (const char *part : {"Configuration Scripts:", "General Scripts:", "t.scp", "x.scp"})
        EXPECT_NE(listed.find(part), std::string::npos) << part << " in:\n" << Visible(listed);
    EXPECT_NE(Run("activate script=nosuch").find("Error (3054256): No script file with that name was found."),
              std::string::npos);
    EXPECT_NE(Run("delete script=x").find("Info (1054261): Script x.scp has been successfully deleted."),
              std::string::npos);
    Run("delete script=t");
}

TEST_F(SystemScriptTest, IfRunsOneBranchAndGoesOnAfterEndif)
{
    for (const char *line : {"IF %1 EQ yes", "add script=r text=then", "ELSE", "add script=r text=else", "ENDIF",
                             "add script=r text=after"})
        ASSERT_NE(Run(std::string("add script=c text=\"") + line + "\"").find("File : c.scp"), std::string::npos);
    const struct {
        const char *argument;
        const char *lines;
    } cases[] = {{"YES", "1:then\r\n2:after\r\n"}, {"no", "1:else\r\n2:after\r\n"}};
    for (const auto &c : cases) {
        Run("delete script=r");
        ASSERT_NE(RunScript(std::string("activate script=c ") + c.argument), "") << c.argument;
        EXPECT_NE(Run("show script=r").find(c.lines), std::string::npos) << c.argument;
    }
    Run("delete script=r");
    Run("delete script=c");
}

TEST_F(SystemScriptTest, DeactivateStopsAWaitingScript)
{
    ASSERT_NE(Run("add script=w text=\"wait 30\"").find("File : w.scp"), std::string::npos);
    Run("activate script=w");
    EXPECT_NE(Run("deactivate script=w").find("Info (1054264): The script w.scp has been deactivated."),
              std::string::npos);
    EXPECT_NE(Run("deactivate script=w").find("Warning (2054265): The script w.scp is not currently active."),
              std::string::npos);
    Run("delete script=w");
}

TEST_F(SystemScriptTest, SystemShowsAnswer)
{
    const std::string cpu = Run("show cpu");
    EXPECT_TRUE(cpu.find("CPU Utilisation ( as a percentage )") != std::string::npos ||
                cpu.find("Info (1034320): There is no CPU data available yet.") != std::string::npos)
        << Visible(cpu);
    const std::string buffers = Run("show buffer");
    for (const char *part : {"  Free buffers ............. ", "  Total buffers ............ ",
                             "  Buffer level 3 ........... "})
        EXPECT_NE(buffers.find(part), std::string::npos) << part << " in:\n" << Visible(buffers);
}

}  // namespace
