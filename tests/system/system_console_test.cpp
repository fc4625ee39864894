// The console: serial port 0 is the launcher's standard input and output,
// and the application's terminal session on it takes commands typed there.
#include <chrono>
#include <string>

#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CONSOLE_LIMIT = 15s;
constexpr char PROMPT[] = "\r\nManager ";

using SystemConsoleTest = SystemLaunchTest;

TEST_F(SystemConsoleTest, TypedCommandIsEchoedAnsweredAndFollowedByThePrompt)
{
    Launch();
    ASSERT_TRUE(SystemOutputWait(&launcher_, PROMPT, CONSOLE_LIMIT))
        << "no prompt on the console:\n" << SystemOutputGet(&launcher_);
    // The start-up's completion line comes once, before the first prompt.
    EXPECT_EQ(SystemOutputCount(&launcher_, " Switch startup complete\r\n"), 1u);
    EXPECT_LT(Position(" Switch startup complete"), Position(PROMPT)) << SystemOutputGet(&launcher_);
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
}

}  // namespace
