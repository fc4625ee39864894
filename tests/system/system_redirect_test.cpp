// Output redirection on a booted unit: CREATE FILE at the console writes a
// command's output into a text file on flash through the redirection's own
// terminal session, and the redirection is gone once it has closed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using SystemRedirectTest = SystemBoardTest;

TEST_F(SystemRedirectTest, CreateFileWritesTheCommandOutputIntoTheFile)
{
    systemProcessT *console = Boot();
    ASSERT_TRUE(ConsoleLogin(console, BOOT_LIMIT));
    const std::string created =
        SystemCommand(console, "CREATE FILE FILE=out.txt COMMAND=\"show time\"");
    EXPECT_NE(created.find("Info (1056003): Operation successful."), std::string::npos) << created;
    // The redirection closes one tick after the command's output reached the
    // file, and leaves the list of open redirections then.
    std::string redirections;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            redirections = SystemCommand(console, "show file permanentredirect");
            return redirections.find("Info (1056060): Nothing to display.") != std::string::npos;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(200)))
        << redirections;

    const std::string listing = SystemCommand(console, "show file");
    const size_t title =
        listing.find("Filename                          Device  Size       Created\r\n");
    ASSERT_NE(title, std::string::npos) << listing;
    EXPECT_NE(listing.find("out.txt", title), std::string::npos) << listing;
    const std::string shown = SystemCommand(console, "show file=flash:out.txt");
    EXPECT_NE(shown.find("File : flash:out.txt"), std::string::npos) << shown;
    EXPECT_NE(shown.find(":Info (1034"), std::string::npos) << shown;
    // Neither the command's own result nor a login prompt went into the file.
    EXPECT_EQ(shown.find("Operation successful"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("login"), std::string::npos) << shown;

    const std::string permanent = SystemCommand(console, "show file permanentredirect");
    EXPECT_NE(permanent.find("Info (1056060): Nothing to display."), std::string::npos)
        << permanent;
}

}  // namespace
