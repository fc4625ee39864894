// Output redirection on a booted unit: CREATE FILE at the console writes a
// command's output into a text file on flash through the redirection's own
// terminal session, and the redirection is gone once it has closed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_launch.h"

namespace {

constexpr auto COMMAND_LIMIT = std::chrono::seconds(10);

class SystemRedirectTest : public SystemBoardTest {
protected:
    // Types a command line and waits for the manager prompt after it; what
    // the console showed from the command on.
    std::string Run(systemProcessT *console, const std::string &command)
    {
        const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
        const size_t from = SystemOutputGet(console).size();
        if (!SystemInputWrite(console, command + "\r") ||
            !SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
            return "";
        return SystemOutputGet(console).substr(from);
    }
};

TEST_F(SystemRedirectTest, CreateFileWritesTheCommandOutputIntoTheFile)
{
    systemProcessT *console = Boot();
    ASSERT_TRUE(ConsoleLogin(console, BOOT_LIMIT));
    const std::string created = Run(console, "CREATE FILE FILE=out.txt COMMAND=\"show time\"");
    EXPECT_NE(created.find("Info (1056003): Operation successful."), std::string::npos) << created;
    // The redirection closes one tick after the command's output reached the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const std::string listing = Run(console, "show file");
    const size_t title =
        listing.find("Filename                          Device  Size       Created\r\n");
    ASSERT_NE(title, std::string::npos) << listing;
    EXPECT_NE(listing.find("out.txt", title), std::string::npos) << listing;
    const std::string shown = Run(console, "show file=flash:out.txt");
    EXPECT_NE(shown.find("File : flash:out.txt"), std::string::npos) << shown;
    EXPECT_NE(shown.find(":Info (1034"), std::string::npos) << shown;
    // Neither the command's own result nor a login prompt went into the file.
    EXPECT_EQ(shown.find("Operation successful"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("login"), std::string::npos) << shown;

    EXPECT_NE(
        Run(console, "show file permanentredirect").find("Info (1056060): Nothing to display."),
        std::string::npos);
}

}  // namespace
