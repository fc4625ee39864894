// The launcher's two control sockets (the board's "control.sock" and the
// unit's own abstract socket) under clients that hold them: connections
// that say nothing, a client that sends its line a byte at a time and
// peers of another user hold up no other client, and a stranger is turned
// away before anything of his is read.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "os.h"
#include "os_fd.h"
#include "os_unit_control.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr uid_t STRANGER = 65534;
// Connections of each kind held open while other clients are served.
constexpr int HELD = 25;
// What serving one client may take while others hold the sockets: far
// more than a status takes, less than a single one-second wait for a
// silent client.
constexpr auto ANSWER_BOUND = 1s;
// A stranger's answer comes at once; the bound leaves room for a loaded host.
constexpr auto REFUSAL_BOUND = 800ms;
constexpr auto DRIBBLE_STEP = 900ms;
constexpr auto CHILD_LIMIT = 10s;

// Exit codes of the stranger's child.
enum strangerExitT {
    STRANGER_HOLDING = 0,
    STRANGER_NO_UID = 10,
    STRANGER_BOARD_NOT_REFUSED,
    STRANGER_BOARD_SLOW,
    STRANGER_UNIT_NOT_REFUSED,
    STRANGER_UNIT_SLOW,
};

// A connection to the board's control socket; invalid when refused.
osFdT BoardConnect(const std::string &board)
{
    const std::string path = board + "/control.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    osFdT fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connect(fd.Get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        fd.Reset(-1);
    return fd;
}

// Everything the peer sends until its end, waiting at most limit for each part.
std::string ReadToEnd(int fd, std::chrono::milliseconds limit)
{
    std::string text;
    char chunk[512];
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, static_cast<int>(limit.count())) == 1) {
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

// In the child, as the stranger: is answered at once by both sockets
// without saying anything, then holds HELD connections to each and tells
// the parent through the pipe; waits for its end there.
[[noreturn]] void StrangerRun(const std::string &board, const std::string &unitId, int tell)
{
    if (setgid(STRANGER) != 0 || setuid(STRANGER) != 0)
        _exit(STRANGER_NO_UID);
    auto start = std::chrono::steady_clock::now();
    osFdT control = BoardConnect(board);
    const std::string reply = ReadToEnd(control.Get(), 2000ms);
    if (reply != "{\"error\":\"permission denied\"}\n")
        _exit(STRANGER_BOARD_NOT_REFUSED);
    if (std::chrono::steady_clock::now() - start > REFUSAL_BOUND)
        _exit(STRANGER_BOARD_SLOW);
    start = std::chrono::steady_clock::now();
    osFdT unit;
    unsigned char answer = OS_UNIT_ANSWER_ACCEPTED;
    if (OsUnitControlConnect(unitId.c_str(), &unit) != Success ||
        recv(unit.Get(), &answer, sizeof answer, 0) != 1 || answer != OS_UNIT_ANSWER_REFUSED)
        _exit(STRANGER_UNIT_NOT_REFUSED);
    if (std::chrono::steady_clock::now() - start > REFUSAL_BOUND)
        _exit(STRANGER_UNIT_SLOW);
    std::vector<osFdT> held;
    for (int i = 0; i < HELD; ++i) {
        held.push_back(BoardConnect(board));
        OsUnitControlConnect(unitId.c_str(), &held.emplace_back());
    }
    const char ready = 1;
    if (write(tell, &ready, 1) != 1)
        _exit(STRANGER_HOLDING);
    char ignored = 0;
    while (read(tell, &ignored, 1) > 0) {
    }
    _exit(STRANGER_HOLDING);
}

class SystemControlSocketTest : public SystemLaunchTest {
protected:
    void TearDown() override
    {
        if (stranger_ > 0) {
            kill(stranger_, SIGKILL);
            waitpid(stranger_, nullptr, 0);
        }
        SystemLaunchTest::TearDown();
    }

    const std::string &Board() const { return launcher_.boardDirectory; }

    // Starts the stranger's child with the sockets opened to it as a loose
    // host's permissions would (the credentials are then all that keep him
    // out), and waits until it holds its connections; false when it ended
    // first, with its exit status in *status.
    bool StrangerStart(int *status)
    {
        chmod(Board().c_str(), 0711);
        chmod((Board() + "/control.sock").c_str(), 0666);
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        stranger_ = fork();
        if (stranger_ == 0) {
            close(ends[0]);
            StrangerRun(Board(), unitId_, ends[1]);
        }
        close(ends[1]);
        tell_.Reset(ends[0]);
        pollfd ready{tell_.Get(), POLLIN, 0};
        char byte = 0;
        if (poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(CHILD_LIMIT).count())) ==
                1 &&
            read(tell_.Get(), &byte, 1) == 1)
            return true;
        waitpid(stranger_, status, 0);
        stranger_ = -1;
        return false;
    }

    // One status through boardctl, which must answer within the bound.
    void StatusAnswersAtOnce(const char *while_)
    {
        const auto start = std::chrono::steady_clock::now();
        const boardctlRunT run = Boardctl({"--board", Board(), "status"});
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.status, 0) << while_ << ": " << run.reply;
        EXPECT_LT(took, ANSWER_BOUND)
            << while_ << ": "
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }

    pid_t stranger_ = -1;
    osFdT tell_;
};

TEST_F(SystemControlSocketTest, ClientsHoldingTheSocketsHoldUpNoOther)
{
    Launch();
    if (getuid() == 0) {
        int status = 0;
        ASSERT_TRUE(StrangerStart(&status))
            << "the stranger's child ended with " << WEXITSTATUS(status);
        StatusAnswersAtOnce("strangers hold both sockets");
    }

    // Connections of the launcher's own user that say nothing.
    std::vector<osFdT> idle;
    for (int i = 0; i < HELD; ++i) {
        idle.push_back(BoardConnect(Board()));
        ASSERT_TRUE(idle.back().Valid());
        ASSERT_EQ(OsUnitControlConnect(unitId_.c_str(), &idle.emplace_back()), Success);
    }
    StatusAnswersAtOnce("idle connections hold both sockets");

    // A client that sends its line a byte at a time is answered when the
    // line's time is up, and holds up nobody meanwhile.
    std::string dribbled;
    std::thread dribbler([this, &dribbled] {
        osFdT fd = BoardConnect(Board());
        for (const char byte : std::string("status\n")) {
            if (send(fd.Get(), &byte, 1, MSG_NOSIGNAL) != 1)
                break;
            std::this_thread::sleep_for(DRIBBLE_STEP);  // a slow client's pace is what is tested
        }
        dribbled = ReadToEnd(fd.Get(), 2000ms);
    });
    for (int i = 0; i < 4; ++i) {
        // The asks are spread over the dribble's time: while it lasts is when
        // nobody may be held up.
        std::this_thread::sleep_for(400ms);
        StatusAnswersAtOnce("a client sends a byte every 0.9 s");
    }
    dribbler.join();
    EXPECT_EQ(dribbled, "{\"error\":\"no command line\"}\n");

    // The unit's own restart request is still served.
    idle.clear();
    ASSERT_EQ(setenv("QUILLON_UNIT_ID", unitId_.c_str(), 1), 0);
    EXPECT_EQ(OsUnitRestartRequest(), Success);
    unsetenv("QUILLON_UNIT_ID");
    EXPECT_TRUE(SystemOutputWait(&launcher_, "vornak: restarting unit " + unitId_, 5s));
    StartupExpect(2);
}

}  // namespace
