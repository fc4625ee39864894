// TCP on a booted unit: the echo service the test setting opens, the TCP
// commands at the console, the module's SHOW DEBUG section, the addresses
// a TELNET command may not connect to, and the login notices while the
// console is joined to an outgoing session. Segments
// from Linux clients need the IP receive and output path, which the unit
// does not have yet.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using SystemTcpTest = SystemBoardTest;

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(SystemTcpTest, EchoListenerAndTheTcpCommands)
{
    systemProcessT *launcher = Boot({}, {"QUILLON_TEST_TCP_ECHO=7"});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));

    std::string text = SystemPagedCommand(launcher, "show tcp");
    EXPECT_TRUE(has(text, "  TCP MIB parameters, counters and connections")) << text;
    EXPECT_TRUE(has(text, "  RTO Algorithm:           vanj")) << text;
    // 1500 less the open listeners: the echo service, the telnet server's
    // two and the HTTP server's.
    EXPECT_TRUE(has(text, "  Maximum connections:     1496")) << text;
    EXPECT_TRUE(has(text, "      0   IPv4   LISTN")) << text;
    EXPECT_TRUE(has(text, "\r\n              7  0.0.0.0\r\n")) << text;

    text = SystemPagedCommand(launcher, "show tcp=1499");
    EXPECT_TRUE(has(text, "Error (3022256): The given index does not reference a current TCP session.")) << text;
    text = SystemPagedCommand(launcher, "delete tcp=0");
    EXPECT_TRUE(has(text, "Error (3022257): You can't delete a TCP session in listen state.")) << text;

    text = SystemPagedCommand(launcher, "enable tcp debug=in");
    EXPECT_TRUE(has(text, "Operation successful")) << text;
    text = SystemPagedCommand(launcher, "show debug active");
    EXPECT_TRUE(has(text, "Selected Debug Options for Module")) << text;
    EXPECT_TRUE(has(text, "IN")) << text;
    // The shell switches TCP debugging off by running the module's own disable text.
    text = SystemPagedCommand(launcher, "disable debug active");
    text = SystemPagedCommand(launcher, "show tcp");
    EXPECT_FALSE(has(text, "TCP Debug counters")) << text;

    // TELNET never opens a connection to a zero or broadcast address, and
    // takes one host: each line is refused at once, back at the prompt.
    SystemPagedCommand(launcher, "enable ip");
    text = SystemPagedCommand(launcher, "telnet 255.255.255.255", std::chrono::seconds(5));
    EXPECT_TRUE(has(text, "Error (3005294): Invalid IP address 255.255.255.255.")) << text;
    text = SystemPagedCommand(launcher, "telnet 0.0.0.0", std::chrono::seconds(5));
    EXPECT_TRUE(has(text, "Error (3005294): Invalid IP address 0.0.0.0.")) << text;
    text = SystemPagedCommand(launcher, "telnet 198.18.1.1 198.18.1.2", std::chrono::seconds(5));
    EXPECT_TRUE(has(text, "Error (3033008): More parameters were found on the command line than expected."))
        << text;
    EXPECT_FALSE(has(text, "Attempting")) << text;

    // Telnet to the unit's own address and log in as manager there: the
    // far end warns on its session, and the console's own notice shows
    // on the console, not typed into the connection (where the far end's
    // command line would answer it with an error).
    SystemPagedCommand(launcher, "add ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0");
    // The broadcast address of that subnet is no host either.
    text = SystemPagedCommand(launcher, "telnet 198.18.254.255", std::chrono::seconds(5));
    EXPECT_TRUE(has(text, "Error (3005294): Invalid IP address 198.18.254.255.")) << text;
    const size_t start = SystemOutputGet(launcher).size();
    ASSERT_TRUE(SystemInputWrite(launcher, "telnet 198.18.254.15\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "login: ", std::chrono::seconds(10), 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemInputWrite(launcher, "manager\r"));
    ASSERT_TRUE(SystemOutputWait(launcher, "Password: ", std::chrono::seconds(10), 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(SystemInputWrite(launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    const std::string notice = "Warning (2045302): User 'manager' has logged in on ";
    EXPECT_TRUE(SystemOutputWait(launcher, notice, std::chrono::seconds(10))) << SystemOutputGet(launcher);
    EXPECT_TRUE(SystemOutputWait(launcher, "Warning (2045301): User 'manager' is already logged in on ",
                                 std::chrono::seconds(10)))
        << SystemOutputGet(launcher);
    // A moment for the far end to answer a notice typed into it.
    SystemOutputWait(launcher, "no such text", std::chrono::seconds(1));
    const std::string session = SystemOutputGet(launcher).substr(start);
    EXPECT_EQ(session.find(notice), session.rfind(notice)) << "echoed by the far end:\n" << session;
    EXPECT_FALSE(has(session, "Error (")) << session;
    ASSERT_TRUE(SystemInputWrite(launcher, "logoff\r"));
    EXPECT_TRUE(SystemOutputWait(launcher, "TELNET session now CLOSED.", std::chrono::seconds(10)))
        << SystemOutputGet(launcher);
    PowerOff(launcher);
}

}  // namespace
