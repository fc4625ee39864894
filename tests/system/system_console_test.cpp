// The console: serial port 0 is the launcher's standard input and output,
// and the application's terminal session on it asks for a login first, then
// takes commands typed there.
#include <chrono>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_launch.h"
#include "system_shell.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CONSOLE_LIMIT = 15s;
constexpr const char *PROMPT = SYSTEM_MANAGER_PROMPT;

using SystemConsoleTest = SystemLaunchTest;

TEST_F(SystemConsoleTest, TypedCommandIsEchoedAnsweredAndFollowedByThePrompt)
{
    Launch();
    ASSERT_TRUE(SystemOutputWait(&launcher_, " login: ", CONSOLE_LIMIT))
        << "no login prompt on the console:\n" << SystemOutputGet(&launcher_);
    // The start-up's completion line comes once, before the login prompt.
    EXPECT_EQ(SystemOutputCount(&launcher_, " Switch startup complete\r\n"), 1u);
    EXPECT_LT(Position(" Switch startup complete"), Position(" login: ")) << SystemOutputGet(&launcher_);
    // The kernel image's start-up lines come before it too: nothing follows
    // the login prompt.
    for (const char *line : {"system: start-up complete", "Thread_Monitor: start-up complete"})
        EXPECT_LT(Position(line), Position(" Switch startup complete")) << line << " in:\n" << SystemOutputGet(&launcher_);
    EXPECT_EQ(SystemOutputCount(&launcher_, PROMPT), 0u) << "no command prompt before the login";
    // The session's own start-up output does not bring the prompt again:
    // nothing marks the end of that output, so a while without a second
    // prompt is what is checked.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(SystemOutputCount(&launcher_, " login: "), 1u) << SystemOutputGet(&launcher_);
    ASSERT_TRUE(ConsoleLogin(&launcher_, CONSOLE_LIMIT));
    EXPECT_EQ(SystemOutputCount(&launcher_, SYSTEM_MANAGER_PASSWORD), 0u) << "the password is not echoed";
    const size_t prompts = SystemOutputCount(&launcher_, PROMPT);

    ASSERT_TRUE(SystemInputWrite(&launcher_, "xyzzy\r"));
    const std::string answer = "xyzzy\r\n\r\nError (3035256): Unknown command \"xyzzy\".\r\n";
    ASSERT_TRUE(SystemOutputWait(&launcher_, answer, CONSOLE_LIMIT))
        << "no answer:\n" << SystemOutputGet(&launcher_);
    ASSERT_TRUE(SystemOutputWait(&launcher_, PROMPT, CONSOLE_LIMIT, prompts + 1))
        << "no prompt after the answer:\n" << SystemOutputGet(&launcher_);
    const std::string console = SystemOutputGet(&launcher_);
    const size_t answered = console.find(answer);
    EXPECT_NE(console.find(PROMPT, answered), std::string::npos) << console;
    EXPECT_NE(console.find("> ", answered), std::string::npos) << console;

    // Editing: the mistyped character is rubbed out before Enter.
    ASSERT_TRUE(SystemInputWrite(&launcher_, "plughx\b\r"));
    EXPECT_TRUE(SystemOutputWait(&launcher_, "Unknown command \"plugh\".", CONSOLE_LIMIT))
        << SystemOutputGet(&launcher_);

    // The console log keeps the echo of a typed line with its secrets
    // masked, a rubbed-out character and all; the terminal shows the echo.
    ASSERT_TRUE(SystemInputWrite(&launcher_, "xyzzy password=Fri\bX9end key = Open1 name=a\r"));
    EXPECT_TRUE(SystemOutputWait(&launcher_, "Unknown command \"xyzzy\".", CONSOLE_LIMIT, 2))
        << SystemOutputGet(&launcher_);
    EXPECT_TRUE(SystemOutputWait(&launcher_, PROMPT, CONSOLE_LIMIT, prompts + 3));
    const std::string log = FileText(launcher_.boardDirectory + "/console.log");
    EXPECT_NE(log.find("xyzzy password=******** key = ******** name=a\r\n"), std::string::npos)
        << log;
    for (const char *secret : {"X9end", "Open1", "Fri"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

// A break on the console's line reaches its session as the attention: the
// key after it is an attention command, and D shows the session's flow
// state.
TEST_F(SystemConsoleTest, BreakFromTheLineIsTheAttention)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_, CONSOLE_LIMIT));
    const boardctlRunT run = Boardctl({"--board", launcher_.boardDirectory, "uart0", "break"});
    ASSERT_EQ(run.status, 0) << run.reply;
    const size_t prompts = SystemOutputCount(&launcher_, PROMPT);
    // The break travels through the UART service; the key must come after
    // it, and nothing the unit shows tells when the break has arrived.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(SystemInputWrite(&launcher_, "D"));
    ASSERT_TRUE(SystemOutputWait(&launcher_, "\r\nttyPtr ", CONSOLE_LIMIT)) << SystemOutputGet(&launcher_);
    const std::string console = SystemOutputGet(&launcher_);
    const size_t line = console.find("\r\nttyPtr ");
    EXPECT_NE(console.find(" Buffers ", line), std::string::npos) << console;
    EXPECT_NE(console.find(", inputFlowState 1 outputFlowState 1\r\n", line), std::string::npos) << console;
    EXPECT_TRUE(SystemOutputWait(&launcher_, PROMPT, CONSOLE_LIMIT, prompts + 1)) << console;
}

// The console's line going down (DSR off) ends the login: once the line is
// back the login prompt shows again.
TEST_F(SystemConsoleTest, LineDownLogsTheConsoleUserOff)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_, CONSOLE_LIMIT));
    const size_t logins = SystemOutputCount(&launcher_, " login: ");
    for (const char *state : {"off", "on"}) {
        const boardctlRunT run = Boardctl({"--board", launcher_.boardDirectory, "uart0", "dsr", state});
        ASSERT_EQ(run.status, 0) << run.reply;
    }
    ASSERT_TRUE(SystemOutputWait(&launcher_, " login: ", CONSOLE_LIMIT, logins + 1)) << SystemOutputGet(&launcher_);
    const size_t passwords = SystemOutputCount(&launcher_, "Password: ");
    ASSERT_TRUE(SystemInputWrite(&launcher_, "show time\r"));
    // The line is answered as a login name is, with the password prompt.
    EXPECT_TRUE(SystemOutputWait(&launcher_, "Password: ", CONSOLE_LIMIT, passwords + 1))
        << SystemOutputGet(&launcher_);
    EXPECT_EQ(SystemOutputCount(&launcher_, "System time is"), 0u) << "a command is a login name now";
}

}  // namespace
