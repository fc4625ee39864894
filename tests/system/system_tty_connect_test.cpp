// Service connections from the console to serial port 1: data both ways,
// a break that pauses the connection, reconnecting and disconnecting, and
// the errors of CONNECT, RECONNECT and DISCONNECT.
#include <chrono>
#include <string>
#include <thread>

#include "system_boardctl.h"
#include "system_port.h"
#include "system_tty.h"

namespace {

constexpr char PROMPT[] = "\r\nManager > ";
constexpr char CTRL_X = 0x18;

// One unit for the suite; each test opens port 1's far end anew and ends
// with no connection.
class SystemTtyConnectTest : public SystemSuiteLoginTest<SystemTtyConnectTest> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SystemSuiteLoginTest<SystemTtyConnectTest>::SetUp());
        ASSERT_TRUE(SystemPortOpen(&port_, Board()));
    }

    ::testing::AssertionResult Break()
    {
        const boardctlRunT run = Boardctl({"--board", Board(), "uart0", "break"});
        if (run.status != 0)
            return ::testing::AssertionFailure() << run.reply;
        return ::testing::AssertionSuccess();
    }

    systemPortT port_;
};

TEST_F(SystemTtyConnectTest, ConsoleTalksToPortOneUntilPausedAndDisconnected)
{
    // Connected, the console shows no prompt of its own.
    ASSERT_TRUE(Type("connect port=1\r", "Info (1036266): Local port ( Asyn 0 ) assigned to service ( Asyn 1 )."));
    // Bytes typed at the console reach the far end of port 1, and back.
    ASSERT_TRUE(SystemInputWrite(Launcher(), "to the far end"));
    EXPECT_TRUE(SystemPortWait(&port_, "to the far end", 0, TTY_LIMIT)) << Visible(port_.text);
    size_t from = Mark();
    ASSERT_TRUE(SystemPortWrite(&port_, "from the far end"));
    EXPECT_TRUE(Shows("from the far end", from));

    // A break pauses the connection and gives the console its prompt.
    from = Mark();
    ASSERT_TRUE(Break());
    ASSERT_TRUE(Shows("\r\n\r\nSession 1 to Asyn 1 paused\r\n\r\n", from));
    ASSERT_TRUE(Shows(PROMPT, from));
    const std::string sessions = Run("show sessions");
    for (const char *line : {"Session information for Asyn 0", "session 1 connected to Asyn 1",
                             "session 2 not connected", "session 5 not connected"})
        EXPECT_NE(sessions.find(line), std::string::npos) << line << " in:\n" << Visible(sessions);

    // Control-X offers the reconnection on the line; Enter makes it.
    from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), std::string(1, CTRL_X)));
    ASSERT_TRUE(Shows("reconnect 1  ( Asyn 1 )", from));
    from = Mark();
    ASSERT_TRUE(SystemInputWrite(Launcher(), "\r"));
    ASSERT_TRUE(Shows("Info (1036271): Reconnected to session 1 ( Asyn 1 ).", from));
    const size_t sent = port_.text.size();
    ASSERT_TRUE(SystemInputWrite(Launcher(), "again"));
    EXPECT_TRUE(SystemPortWait(&port_, "again", sent, TTY_LIMIT)) << Visible(port_.text);

    // A busy port is refused; DISCONNECT ends the connection.
    from = Mark();
    ASSERT_TRUE(Break());
    ASSERT_TRUE(Shows(PROMPT, from));
    EXPECT_NE(Run("connect port=1").find("Error (3036282): Local port ( asyn1 ) is busy, try again later."),
              std::string::npos);
    EXPECT_NE(Run("disconnect 1").find("Info (1036275): Disconnected from session 1 ( Asyn 1 )."),
              std::string::npos);
}

TEST_F(SystemTtyConnectTest, BadRequestsAreRefusedWithTheirMessages)
{
    const struct {
        const char *command;
        const char *answer;
    } cases[] = {
        {"disconnect 6", "Error (3036273): Invalid session number\r\n\r\nInfo. DISCONNECT session {1 .. 5 }."},
        {"reconnect 2", "Error (3036270): Session 2 not currently connected."},
        {"connect", "Error (3036261): CONNECT, no service name specified."},
        {"connect printer", "Error (3036264): CONNECT, service requested not found."},
        {"connect 9LIVES", "Error (3036262): CONNECT, invalid service name \"9LIVES\"."},
        {"connect port=2", "Error (3036283): Invalid port number."},
    };
    for (const auto &c : cases) {
        const std::string answer = Run(c.command);
        EXPECT_NE(answer.find(c.answer), std::string::npos) << c.command << ":\n" << Visible(answer);
    }
    // With nothing connected, a break and D show the session's flow state.
    const size_t from = Mark();
    ASSERT_TRUE(Break());
    // The break must reach the session before the D does, and with nothing
    // connected it shows nothing that could be waited for.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(SystemInputWrite(Launcher(), "D"));
    EXPECT_TRUE(Shows("Buffers 00, inputFlowState 1 outputFlowState 1\r\n", from));
    EXPECT_TRUE(Shows(PROMPT, from));
}

}  // namespace
