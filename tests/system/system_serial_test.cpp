// The unit's serial ports as the launcher wires them: port 1 is a pty the
// launcher keeps across kernel restarts and names "uart1" in the board
// directory, and `boardctl uartN ...` plays the far end's modem lines and
// shows the lines the kernel's chip drives.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "svr_context.h"
#include "system_client.h"
#include "system_launch.h"
#include "test_unit.h"
#include "uart_interface.h"

namespace {

using namespace std::chrono_literals;

bool Holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A client of a Unix socket; -1 when it cannot connect.
int SocketConnect(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

class SystemSerialTest : public SystemLaunchTest {
protected:
    // A board directory of the test's own with the description given.
    std::string BoardMake(const std::string &description)
    {
        std::string board =
            std::filesystem::temp_directory_path().string() + "/board-serial-XXXXXX";
        EXPECT_NE(mkdtemp(board.data()), nullptr);
        std::ofstream(board + "/board.json") << description;
        boards_.push_back(board);
        return board;
    }
    void TearDown() override
    {
        SystemLaunchTest::TearDown();
        for (const std::string &board : boards_)
            std::filesystem::remove_all(board);
    }
    std::vector<std::string> boards_;

    // Starts the unit with an application that owns no serial port, so the
    // test can be a port's one client, and waits for the kernel's start-up.
    void LaunchQuiet(const std::vector<std::string> &environment)
    {
        ASSERT_TRUE(SystemProcessStart(
            &launcher_, {VORNAK_PATH, "--unit", unitId_, "--app", TEST_QUIET_APP_PATH}, unitId_,
            environment));
        for (const char *line : {"system: start-up complete", "Thread_Monitor: start-up complete"})
            ASSERT_TRUE(SystemOutputWait(&launcher_, line, STARTUP_LIMIT))
                << line << " missing in:\n" << SystemOutputGet(&launcher_);
    }

    const std::string &Board() const { return launcher_.boardDirectory; }
    boardctlRunT Command(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--board", Board()});
        return Boardctl(arguments);
    }
};

TEST_F(SystemSerialTest, PortOneIsAPtyThatOutlivesAReset)
{
    Launch();
    const std::filesystem::path link = Board() + "/uart1";
    ASSERT_TRUE(std::filesystem::is_symlink(link));
    const std::filesystem::path slave = std::filesystem::read_symlink(link);
    struct stat status {};
    ASSERT_EQ(stat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << slave;
    const int port = open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(port, 0);
    EXPECT_EQ(write(port, "at\r", 3), 3);

    // The far end's carrier, set by the user, stays through a reset; the
    // pty, the link and the user's open port do too.
    boardctlRunT run = Command({"uart1", "dcd", "off"});
    EXPECT_EQ(run.status, 0) << run.reply;
    EXPECT_EQ(run.reply, "{\"ok\":\"uart1 input\"}\n");
    run = Command({"uart1", "lines"});
    ASSERT_EQ(run.status, 0) << run.reply;
    EXPECT_TRUE(Holds(run.reply, "\"port\":1,")) << run.reply;
    EXPECT_TRUE(Holds(run.reply, "\"dcd\":false,\"ri\":false,")) << run.reply;
    EXPECT_TRUE(Holds(run.reply, "\"cts\":true,\"dsr\":true,")) << run.reply;

    ASSERT_EQ(Command({"reset"}).status, 0);
    StartupExpect(2);
    EXPECT_EQ(std::filesystem::read_symlink(link), slave);
    EXPECT_EQ(write(port, "at\r", 3), 3) << "the port is open through the reset";
    EXPECT_TRUE(Holds(Command({"uart1", "lines"}).reply, "\"dcd\":false")) << "kept by the reset";
    EXPECT_EQ(Command({"uart1", "dcd", "on"}).status, 0);
    EXPECT_TRUE(Holds(Command({"uart1", "lines"}).reply, "\"dcd\":true"));
    close(port);

    run = Command({"uart0", "lines"});
    ASSERT_EQ(run.status, 0) << run.reply;
    EXPECT_TRUE(Holds(run.reply, "{\"port\":0,\"dtr\":")) << run.reply;

    ASSERT_EQ(Command({"power-off"}).status, 0);
    int ended = -1;
    ASSERT_TRUE(SystemProcessSignalWait(&launcher_, 0, 15s, &ended));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)))
        << "the link goes with the launcher";
}

// The carrier changes a client of port 1 is told of (primitive 15).
void CarrierSeen(svrHandleT, const uartPortHandleT *, uint32_t flag, void *argument)
{
    static_cast<std::vector<uint32_t> *>(argument)->push_back(flag);
}

// A client of the UART service talks to whoever holds port 1's pty, and
// hears of the far end's carrier in carrier-detect mode 1. It runs on a
// thread with a receive queue, which the notifications need.
void PortOneClient(const std::string &slave, const std::function<void(bool)> &carrierSet)
{
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 8, 0, nullptr), SVR_STATUS_SUCCESS);
    const int peer = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);
    uartPortHandleT port{};
    ASSERT_EQ(UartIfacePortOpen(1, 0, &port), UART_STATUS_SUCCESS);

    const std::string out = "to the far end\r\n";
    ASSERT_EQ(UartIfaceDataWrite(&port, out.data(), static_cast<uint32_t>(out.size())),
              UART_STATUS_SUCCESS);
    std::string heard;
    TestWaitUntil([&] {
        char bytes[64];
        const ssize_t got = read(peer, bytes, sizeof bytes);
        if (got > 0)
            heard.append(bytes, static_cast<size_t>(got));
        return heard.size() >= out.size();
    });
    EXPECT_EQ(heard, out);

    const std::string in = "from the far end\r";
    ASSERT_EQ(write(peer, in.data(), in.size()), static_cast<ssize_t>(in.size()));
    std::string received;
    TestWaitUntil([&] {
        char data[64];
        uint32_t length = 0;
        uint32_t more = 0;
        if (UartIfaceDataRead(&port, sizeof data, data, &length, &more) == UART_STATUS_SUCCESS)
            received.append(data, length);
        return received.size() >= in.size();
    });
    EXPECT_EQ(received, in);

    std::vector<uint32_t> flags;
    svrHandleT registration = 0;
    ASSERT_TRUE(UartIfaceHandleNotifyRegister(CarrierSeen, &registration, &flags));
    // The mode's start reports the carrier as it is: up.
    ASSERT_EQ(UartIfaceRtsModeSet(1, 1), UART_STATUS_SUCCESS);
    EXPECT_TRUE(TestPollUntil([&] { return flags.size() == 1; }));
    carrierSet(false);
    EXPECT_TRUE(TestPollUntil([&] { return flags.size() == 2; }));
    carrierSet(true);
    EXPECT_TRUE(TestPollUntil([&] { return flags.size() == 3; }));
    EXPECT_EQ(flags, (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(UartIfacePortClose(&port), UART_STATUS_SUCCESS);
    close(peer);
}

TEST_F(SystemSerialTest, ClientOfPortOneTalksThroughThePty)
{
    const std::string board = BoardMake(R"({"serial": {"ports": [{}, {"modem_lines": true}]}})");
    LaunchQuiet({"QUILLON_BOARD_DIR=" + board});
    const std::string slave = std::filesystem::read_symlink(board + "/uart1").string();
    const auto carrierSet = [board](bool on) {
        EXPECT_EQ(Boardctl({"--board", board, "uart1", "dcd", on ? "on" : "off"}).status, 0);
    };
    const int result = SystemClientRun(
        unitId_, [&] { std::thread(PortOneClient, slave, carrierSet).join(); }, 30s);
    EXPECT_EQ(result, 0);
}

TEST_F(SystemSerialTest, FarEndEventsAreTakenAndBadArgumentsRefused)
{
    Launch();
    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"uart0", "break"},
                                               {"uart1", "break"},
                                               {"uart1", "ri"},
                                               {"uart1", "cts", "off"},
                                               {"uart1", "cts", "on"},
                                               {"uart0", "dsr", "off"},
                                               {"uart0", "dsr", "on"},
                                               {"uart1", "peer-speed", "0"}}) {
        const boardctlRunT run = Command(arguments);
        EXPECT_EQ(run.status, 0) << arguments[1] << ": " << run.reply;
        EXPECT_EQ(run.reply.rfind("{\"ok\":\"" + arguments[0], 0), 0u) << run.reply;
    }
    const std::string error =
        "{\"error\":\"uart0 and uart1 take: break, dcd on|off, cts on|off, dsr on|off, ri, "
        "lines, peer-speed N (uart1 also loopback on|off)\"}\n";
    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"uart1"},
                                               {"uart1", "dcd"},
                                               {"uart1", "dcd", "maybe"},
                                               {"uart1", "dcd", "on", "now"},
                                               {"uart0", "ri", "twice"},
                                               {"uart1", "lines", "all"},
                                               {"uart1", "BREAK"}}) {
        const boardctlRunT run = Command(arguments);
        EXPECT_EQ(run.status, 1) << run.reply;
        EXPECT_EQ(run.reply, error) << arguments.size();
    }
    for (const char *speed : {"", "49", "1000001", "9600x", "-1", "12345678"}) {
        const boardctlRunT run = Command({"uart1", "peer-speed", speed});
        EXPECT_EQ(run.status, 1) << speed;
        EXPECT_EQ(run.reply, "{\"error\":\"peer-speed takes 0 (the programmed speed) or bits per "
                             "second from 50 to 1000000\"}\n")
            << speed;
    }
    EXPECT_EQ(Command({"uart1", "peer-speed", "4800"}).status, 0);
    EXPECT_TRUE(Holds(Command({"uart1", "lines"}).reply, "\"peer_speed\":4800,"));
    const boardctlRunT unknown = Command({"uart2", "break"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.reply, "{\"error\":\"unknown command\"}\n");
    EXPECT_EQ(Command({"status"}).status, 0) << "the launcher serves on";
    EXPECT_EQ(SystemOutputCount(&launcher_, "system: start-up complete"), 1u);
}

// With the socket choice port 1 is "uart1.sock", one client at a time: a
// new client replaces the one before.
TEST_F(SystemSerialTest, PortOneCanBeASocket)
{
    const std::string board = BoardMake(R"({"serial": {"uart1": "socket"}})");
    Launch({"QUILLON_BOARD_DIR=" + board});
    const std::string path = board + "/uart1.sock";
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(board + "/uart1")));
    const int first = SocketConnect(path);
    ASSERT_GE(first, 0);
    EXPECT_EQ(send(first, "at\r", 3, MSG_NOSIGNAL), 3);
    const int second = SocketConnect(path);
    ASSERT_GE(second, 0);
    timeval limit{5, 0};
    setsockopt(first, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char byte = 0;
    ssize_t got = 0;
    while ((got = recv(first, &byte, 1, 0)) > 0) {
    }
    // Let go: an end of file, or a reset when its last bytes were not read.
    EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << got << " " << errno;
    EXPECT_EQ(send(second, "at\r", 3, MSG_NOSIGNAL), 3);
    EXPECT_EQ(Boardctl({"--board", board, "uart1", "lines"}).status, 0);
    close(first);
    close(second);
    ASSERT_EQ(Boardctl({"--board", board, "power-off"}).status, 0);
    int ended = -1;
    ASSERT_TRUE(SystemProcessSignalWait(&launcher_, 0, 15s, &ended));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

TEST_F(SystemSerialTest, UnknownPortChoiceStopsTheBoot)
{
    const std::string board = BoardMake(R"({"serial": {"uart1": "telnet"}})");
    ASSERT_TRUE(SystemProcessStart(&launcher_, {VORNAK_PATH, "--unit", unitId_}, unitId_,
                                   {"QUILLON_BOARD_DIR=" + board}));
    int ended = -1;
    ASSERT_TRUE(SystemProcessSignalWait(&launcher_, 0, 15s, &ended));
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) != 0) << ended;
    EXPECT_TRUE(Holds(SystemOutputGet(&launcher_),
                      "\"serial.uart1\" must be \"pty\" or \"socket\""))
        << SystemOutputGet(&launcher_);
}

}  // namespace
