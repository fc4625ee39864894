// A paste at the console: a terminal writes a whole configuration at once,
// in writes of its buffer's size, far faster than the unit takes the lines.
// The launcher's relay paces the paste to the unit instead of giving up on
// its input, and the unit's receive path holds what it cannot take yet, so
// the console still takes keys after the paste, also after a reset.
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "system_console.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CONSOLE_LIMIT = 15s;
constexpr size_t PASTE_CHUNK = 4096;  // what a terminal writes at a time
// Past the 17 kB that once stopped the relay for good, and short enough for
// its echo at the console's 9600 baud to end well inside the bound.
constexpr size_t PASTE_SIZE = 25 * 1024;
// The bound only ends a stalled paste.
constexpr auto PASTE_LIMIT = 90s;
constexpr const char *PASTE_LINE = "show time\r";
constexpr auto QUIET = 1500ms;  // no output this long: the paste is done

class SystemConsolePasteTest : public SystemLaunchTest {
protected:
    // Writes the text in back-to-back chunks as fast as the launcher's input
    // takes them; false when it stopped taking them before the deadline.
    bool Paste(const std::string &text, std::chrono::steady_clock::time_point deadline)
    {
        const int fd = launcher_.input;
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        size_t done = 0;
        while (done < text.size() && std::chrono::steady_clock::now() < deadline) {
            pollfd room{fd, POLLOUT, 0};
            if (poll(&room, 1, 100) <= 0)
                continue;
            const size_t length = std::min(PASTE_CHUNK, text.size() - done);
            const ssize_t written = write(fd, text.data() + done, length);
            if (written < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (written <= 0)
                break;
            done += static_cast<size_t>(written);
        }
        fcntl(fd, F_SETFL, flags);
        return done == text.size();
    }

    // Waits until the console has shown nothing new for a while.
    bool Quiet(std::chrono::steady_clock::time_point deadline)
    {
        size_t shown = SystemOutputGet(&launcher_).size();
        auto still = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            const size_t now = SystemOutputGet(&launcher_).size();
            if (now != shown) {
                shown = now;
                still = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - still >= QUIET) {
                return true;
            }
        }
        return false;
    }

    std::string Tail()
    {
        const std::string text = SystemOutputGet(&launcher_);
        return text.substr(text.size() - std::min<size_t>(text.size(), 2000));
    }
};

TEST_F(SystemConsolePasteTest, ALargePasteIsTakenWholeAndKeysWorkAfterItAndAfterAReset)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_, CONSOLE_LIMIT));
    std::string paste;
    while (paste.size() < PASTE_SIZE)
        paste += PASTE_LINE;
    const auto deadline = std::chrono::steady_clock::now() + PASTE_LIMIT;
    ASSERT_TRUE(Paste(paste, deadline)) << "the launcher stopped taking the paste";
    ASSERT_TRUE(Quiet(deadline)) << "the console did not settle after the paste";
    // The console still takes keys: the relay and the unit's receive path
    // did not stop for good. A line the paste left half typed comes first.
    ASSERT_TRUE(SystemInputWrite(&launcher_, "\rxyzzy\r"));
    EXPECT_TRUE(SystemOutputWait(&launcher_, "Unknown command \"xyzzy\".", CONSOLE_LIMIT)) << Tail();

    // The relay outlives the unit: the next boot's console takes keys too.
    const boardctlRunT reset = Boardctl({"--board", launcher_.boardDirectory, "reset"});
    ASSERT_EQ(reset.status, 0) << reset.reply;
    StartupExpect(2);
    ASSERT_TRUE(SystemOutputWait(&launcher_, " login: ", CONSOLE_LIMIT, 2)) << Tail();
    ASSERT_TRUE(SystemInputWrite(&launcher_, "manager\r"));
    // The name is echoed and the password asked for.
    EXPECT_TRUE(SystemOutputWait(&launcher_, "manager\r\nPassword: ", CONSOLE_LIMIT, 2))
        << Tail();
}

}  // namespace
