// A paste at the console: a terminal writes a whole configuration at once,
// in writes of its buffer's size, far faster than the unit takes the lines.
// Input is flow-controlled end to end: the session stops taking input while
// its output is backed up, and what it did not take waits in the UART
// service, the driver, the chip and the launcher's relay, so every pasted
// line runs, in order, and the console still takes keys after a reset.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CONSOLE_LIMIT = 15s;
constexpr size_t PASTE_CHUNK = 4096;  // what a terminal writes at a time
// A 100 kB configuration of lines, each answered, pasted at the console's
// fastest speed. The lines fit the terminal's width after the prompt, so
// that each one's echo shows it whole.
constexpr const char *PASTE_SPEED = "115200";
constexpr size_t PASTE_LINES = 1600;
constexpr size_t PASTE_LINE_BYTES = 64;
constexpr const char *PASTE_ANSWER = "Operation successful";
constexpr const char *PASTE_ANSWER_LINE = "Info (1034003): Operation successful.";
// What the unit sends while it stops and resumes the paste.
constexpr char XOFF = 0x13;
constexpr char XON = 0x11;
// The bound only ends a stalled paste.
constexpr auto PASTE_LIMIT = 40s;

constexpr size_t LOCATION_AT = 20;   // where the location starts in a line
constexpr size_t LOCATION_NAME = 7;  // "L00042-"

// Line `index` of the paste, whose location names the line.
std::string PasteLine(size_t index)
{
    char name[16];
    std::snprintf(name, sizeof name, "L%05zu-", index);
    std::string line = std::string("set system location=") + name;
    line.resize(PASTE_LINE_BYTES - 1, 'x');
    return line + "\r";
}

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

    // Waits until the console has shown `count` answers in all and the
    // prompt after the last of them, so that the next command's prompt is
    // its own.
    bool Answered(size_t count, std::chrono::steady_clock::time_point deadline)
    {
        const auto done = [&] {
            const std::string text = SystemOutputGet(&launcher_);
            const size_t answer = text.rfind(PASTE_ANSWER);
            return SystemOutputCount(&launcher_, PASTE_ANSWER) >= count && answer != std::string::npos &&
                   text.find(SYSTEM_MANAGER_PROMPT, answer) != std::string::npos;
        };
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return TestWaitUntil(done, std::max(left, 0ms), 100ms) || done();
    }

    // The first pasted line whose echo is missing or out of place in the
    // console's output from `from` on; PASTE_LINES when all are there. The
    // answers and prompts, which come between the echoes of lines typed
    // ahead, and the flow-control characters are taken out first: what is
    // left is the echo of the whole paste, one line after the other. What
    // stands where the line was missed goes to `found`.
    size_t FirstMissing(size_t from, std::string *found)
    {
        std::string echo;
        for (const char c : SystemOutputGet(&launcher_).substr(from))
            if (c != XON && c != XOFF)
                echo.push_back(c);
        // A line's prompt is left out when the next line is typed already.
        for (const std::string &shown : {std::string("\r\n") + PASTE_ANSWER_LINE + "\r\n",
                                         std::string(SYSTEM_MANAGER_PROMPT) + "> "})
            for (size_t at = echo.find(shown); at != std::string::npos; at = echo.find(shown, at))
                echo.erase(at, shown.size());
        size_t at = echo.find(PasteLine(0).substr(0, LOCATION_AT));
        for (size_t index = 0; index < PASTE_LINES; ++index) {
            std::string line = PasteLine(index);
            line.back() = '\r';
            line += '\n';
            if (at == std::string::npos || echo.compare(at, line.size(), line) != 0) {
                *found = at == std::string::npos ? "" : echo.substr(at, 4 * line.size());
                return index;
            }
            at += line.size();
        }
        return PASTE_LINES;
    }

    std::string Tail()
    {
        const std::string text = SystemOutputGet(&launcher_);
        return text.substr(text.size() - std::min<size_t>(text.size(), 2000));
    }
};

TEST_F(SystemConsolePasteTest, APastedConfigurationRunsEveryLineInOrderAndKeysWorkAfterAReset)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_, CONSOLE_LIMIT));
    // The new speed holds once the port tells of its new configuration.
    ASSERT_TRUE(SystemInputWrite(&launcher_, std::string("set asyn=0 page=off speed=") + PASTE_SPEED + "\r"));
    ASSERT_TRUE(SystemOutputWait(&launcher_, "Configuration updated.", CONSOLE_LIMIT)) << Tail();
    std::string paste;
    for (size_t index = 0; index < PASTE_LINES; ++index)
        paste += PasteLine(index);
    const size_t answers = SystemOutputCount(&launcher_, PASTE_ANSWER);
    const size_t from = SystemOutputGet(&launcher_).size();
    const auto deadline = std::chrono::steady_clock::now() + PASTE_LIMIT;
    ASSERT_TRUE(Paste(paste, deadline)) << "the launcher stopped taking the paste";
    EXPECT_TRUE(Answered(answers + PASTE_LINES, deadline))
        << SystemOutputCount(&launcher_, PASTE_ANSWER) - answers << " of " << PASTE_LINES
        << " lines answered:\n" << Tail();
    std::string found;
    EXPECT_EQ(FirstMissing(from, &found), PASTE_LINES) << "instead:\n" << found;
    // The last line ran last.
    const std::string shown = SystemCommand(&launcher_, "show system", CONSOLE_LIMIT);
    const std::string last = PasteLine(PASTE_LINES - 1);
    EXPECT_NE(shown.find(last.substr(LOCATION_AT, LOCATION_NAME)), std::string::npos) << shown;
    // Nothing more arrives: no line ran twice.
    EXPECT_EQ(SystemOutputCount(&launcher_, PASTE_ANSWER), answers + PASTE_LINES);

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
