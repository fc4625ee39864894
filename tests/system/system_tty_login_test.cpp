// Logging in at the console: the login text above the prompt, failures
// counted up to a lockout that ends after the lockout period (five at the
// defaults), LOGOFF, the manager's password setting, and the same user
// logging in on the second serial port.
#include <chrono>
#include <string>
#include <thread>

#include "file_interface.h"
#include "system_client.h"
#include "system_port.h"
#include "system_tty.h"

namespace {

using namespace std::chrono_literals;

constexpr char LOGIN[] = "\r\n login: ";
constexpr char LOCKED_OUT[] = "\r\n\r\nInfo. This device is locked out temporarily (login-lockout).\r\n";
constexpr char LOCKED[] = "Info (1045274): This device is locked temporarily (login-lock).";
constexpr char LOGIN_TEXT[] = "Authorised use only\r\n\r\nCall the NOC\n";

using SystemTtyLoginTest = SystemTtyTest;

TEST_F(SystemTtyLoginTest, FailuresLockTheConsoleUntilTheLockoutPeriodEnds)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_));
    // A lockout period of 2 s, near the shortest the command takes (1 s),
    // leaves the check made while locked well inside it.
    EXPECT_NE(Run("set user loginfail=3 lockoutpd=2").find("lockout period ...........................     2 seconds"),
              std::string::npos);

    // The login text, once the file is there, comes before every login prompt.
    ASSERT_EQ(SystemClientRun(
                  unitId_,
                  [] {
                      ASSERT_TRUE(FileInterfaceInitialise());
                      uint32_t error = 0;
                      const fileHandleT file =
                          FileIfaceOpen("flash:/login.txt", FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
                      ASSERT_FALSE(FileIfaceHandleIsInvalid(file)) << error;
                      const auto size = static_cast<uint32_t>(sizeof LOGIN_TEXT - 1);
                      EXPECT_EQ(FileIfaceWrite(file, LOGIN_TEXT, size, &error), size);
                      EXPECT_TRUE(FileIfaceClose(file, &error));
                  },
                  30s),
              0);
    size_t from = Mark();
    ASSERT_TRUE(Type("logoff\r", LOGIN));
    EXPECT_TRUE(Shows("\r\n\r\nAuthorised use only\r\n\r\nCall the NOC\r\n\r\n" + std::string(LOGIN), from));

    // Two failures bring the prompt back; the third locks the console.
    for (int failure = 1; failure <= 3; ++failure) {
        ASSERT_TRUE(Type("manager\r", "Password: "));
        from = Mark();
        ASSERT_TRUE(SystemInputWrite(&launcher_, "wrong\r"));
        ASSERT_TRUE(Shows(LOGIN, from)) << failure;
        EXPECT_EQ(Since(from).find("wrong"), std::string::npos) << "the password is not echoed";
        EXPECT_EQ(Since(from).find(LOCKED_OUT) != std::string::npos, failure == 3) << failure;
    }
    // While locked every name is refused, and the password is not asked for.
    from = Mark();
    ASSERT_TRUE(Type("manager\r", LOCKED));
    EXPECT_TRUE(Shows(LOGIN, from));
    EXPECT_EQ(Since(from).find("Password: "), std::string::npos);

    // Once the lockout period has passed the login succeeds: the period is
    // waited out, as its end is what is tested.
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(Type("manager\r", "Password: "));
    EXPECT_TRUE(Type(std::string(SYSTEM_MANAGER_PASSWORD) + "\r", "\r\nManager > "));
}

// At the default settings the fifth wrong password in a row locks the
// console out; the lockout period (600 s) is not waited out.
TEST_F(SystemTtyLoginTest, FiveFailuresAtTheDefaultsLockTheConsoleOut)
{
    Launch();
    ASSERT_TRUE(SystemOutputWait(&launcher_, LOGIN, TTY_LIMIT)) << Visible(Since(0));
    for (int failure = 1; failure <= 5; ++failure) {
        ASSERT_TRUE(Type("manager\r", "Password: ")) << failure;
        const size_t from = Mark();
        ASSERT_TRUE(SystemInputWrite(&launcher_, "wrong\r"));
        ASSERT_TRUE(Shows(LOGIN, from)) << failure;
        const size_t notice = Since(from).find(LOCKED_OUT);
        EXPECT_EQ(notice != std::string::npos, failure == 5) << failure;
        if (notice != std::string::npos) {
            EXPECT_TRUE(Shows(LOGIN, from + notice)) << "the prompt follows the notice";
            EXPECT_EQ(Since(from).substr(0, notice).find(LOGIN), std::string::npos) << Visible(Since(from));
        }
    }
    // Even the right password is not asked for while the lockout lasts.
    const size_t from = Mark();
    ASSERT_TRUE(Type("manager\r", LOCKED));
    EXPECT_TRUE(Shows(LOGIN, from));
    EXPECT_EQ(Since(from).find("Password: "), std::string::npos);
    EXPECT_EQ(Since(0).find(MANAGER_PROMPT), std::string::npos);
}

// The unit's environment may give the manager another password: the
// default no longer logs in, the given one does.
TEST_F(SystemTtyLoginTest, ManagerPasswordSettingReplacesTheDefault)
{
    Launch({"QUILLON_MANAGER_PASSWORD=secret"});
    ASSERT_TRUE(SystemOutputWait(&launcher_, LOGIN, TTY_LIMIT)) << Visible(Since(0));
    ASSERT_TRUE(Type("manager\r", "Password: "));
    ASSERT_TRUE(Type(std::string(SYSTEM_MANAGER_PASSWORD) + "\r", LOGIN));
    ASSERT_TRUE(Type("manager\r", "Password: "));
    EXPECT_TRUE(Type("secret\r", MANAGER_PROMPT));
}

TEST_F(SystemTtyLoginTest, ManagerOnBothPortsIsWarnedOfOnBoth)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_));
    systemPortT port;
    ASSERT_TRUE(SystemPortOpen(&port, launcher_.boardDirectory));

    // Port 1's session waits at its login dialogue: an empty name, and one
    // longer than any account's, bring the login prompt back without asking
    // for a password.
    for (const std::string &name : {std::string(), std::string(80, 'n')}) {
        const size_t before = port.text.size();
        ASSERT_TRUE(SystemPortWrite(&port, name + "\r"));
        ASSERT_TRUE(SystemPortWait(&port, LOGIN, before, TTY_LIMIT)) << Visible(port.text);
        EXPECT_EQ(port.text.find("Password: ", before), std::string::npos) << Visible(port.text);
    }
    size_t from = port.text.size();

    const size_t console = Mark();
    from = port.text.size();
    ASSERT_TRUE(SystemPortWrite(&port, "manager\r"));
    ASSERT_TRUE(SystemPortWait(&port, "Password: ", from, TTY_LIMIT)) << Visible(port.text);
    ASSERT_TRUE(SystemPortWrite(&port, std::string(SYSTEM_MANAGER_PASSWORD) + "\r"));
    EXPECT_TRUE(SystemPortWait(&port, "Warning (2045301): User 'manager' is already logged in on Asyn 0.", from,
                               TTY_LIMIT))
        << Visible(port.text);
    EXPECT_TRUE(SystemPortWait(&port, "\r\nManager > ", from, TTY_LIMIT)) << Visible(port.text);
    EXPECT_TRUE(Shows("Warning (2045302): User 'manager' has logged in on Asyn 1.", console));

    // LOGOFF on the port brings its login prompt back; the console stays.
    from = port.text.size();
    ASSERT_TRUE(SystemPortWrite(&port, "logoff\r"));
    EXPECT_TRUE(SystemPortWait(&port, LOGIN, from, TTY_LIMIT)) << Visible(port.text);
    EXPECT_NE(Run("show tty").find("Login Name ................ manager"), std::string::npos);
}

}  // namespace
