// The switch-chip model hosted by a booted unit: the application makes it
// before the switch module's start, the chip bring-up runs against it, its
// control socket answers `boardctl switch` while the unit runs, and nothing
// of it is left once the unit resets or powers off.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "system_console.h"
#include "system_launch.h"

namespace {

class SystemSwitchKitHostTest : public SystemBoardTest {
protected:
    boardctlRunT Switch(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all = {"switch"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Control(all);
    }
    // The socket file's mode bits, or -1 when there is no socket.
    int SocketMode() const
    {
        struct stat status {};
        if (lstat((board_ + "/switchkit.sock").c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
            return -1;
        return static_cast<int>(status.st_mode & 07777);
    }
};

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(SystemSwitchKitHostTest, UnitHostsTheModelUntilItStops)
{
    systemProcessT *launcher = Boot({"--app", QUILLON_PATH});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_EQ(SocketMode(), 0600);

    // Every port of both packet processors, none attached by the default
    // board description.
    const boardctlRunT show = Switch({"show"});
    EXPECT_EQ(show.status, 0) << show.reply;
    for (const char *port : {"0.0", "0.11", "1.0", "1.11"})
        EXPECT_TRUE(has(show.reply, std::string("{\"port\":\"") + port +
                                        "\",\"attachment\":\"none\",\"link\":\"down\"}"))
            << port << " in " << show.reply;
    EXPECT_FALSE(has(show.reply, "\"1.12\"")) << show.reply;

    // The chip bring-up made both packet processors in the hosted model: the
    // model refuses a fault on a device its start-up has not made.
    for (const char *device : {"0", "1"}) {
        const boardctlRunT withhold = Switch({"fault", "withhold", device, "0"});
        EXPECT_EQ(withhold.status, 0) << device << ": " << withhold.reply;
    }

    // A reset ends the process that served the socket; the next boot's
    // application serves it again.
    ASSERT_EQ(Control({"reset"}).status, 0);
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT, 2))
        << SystemOutputGet(launcher);
    const boardctlRunT again = Switch({"show"});
    EXPECT_EQ(again.status, 0) << again.reply;
    EXPECT_TRUE(has(again.reply, "{\"port\":\"0.0\"")) << again.reply;

    PowerOff(launcher);
    EXPECT_EQ(SocketMode(), -1);
    EXPECT_NE(Switch({"show"}).status, 0);
}

}  // namespace
