// Accounts by command on a booted unit, logged in over telnet through the
// management forward: a user-class account gets a user's session, a wrong
// password and an unknown name are counted and logged, the refusals of the
// built-in account, SET PASSWORD's dialogue over the network, and PURGE
// USER leaving the built-in account with its default password.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "system_console.h"
#include "system_forward.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using UserAccountsPeersTest = SystemBoardTest;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A telnet login of name and password; what the unit sent up to the answer
// that follows the password (a prompt or the next login prompt).
std::string Login(uint32_t port, const std::string &name, const std::string &password,
                  std::vector<std::pair<std::string, std::string>> more = {})
{
    std::vector<std::pair<std::string, std::string>> steps{{" login: ", name + "\r"}, {"Password: ", password + "\r"}};
    steps.insert(steps.end(), more.begin(), more.end());
    return SystemForwardDialogue(port, steps);
}

// The value of one counter line of SHOW USER CONFIGURATION.
std::string Counter(systemProcessT *console, const std::string &name)
{
    const std::string shown = SystemCheckedCommand(console, "show user configuration");
    std::smatch found;
    if (!std::regex_search(shown, found, std::regex("  " + name + " +([0-9]+)")))
        return "none in:\n" + shown;
    return found[1];
}

TEST_F(UserAccountsPeersTest, AccountsByCommandLogInOverTelnetWithTheirClassAndPasswords)
{
    std::ofstream(board_ + "/board.json") << SYSTEM_FORWARDS_DESCRIPTION;
    systemProcessT *console = Boot({"--app", QUILLON_PATH});
    ASSERT_TRUE(ConsoleLogin(console, BOOT_LIMIT));
    const uint32_t port = SystemForwardPort(SystemOutputGet(console), 23);
    ASSERT_NE(port, 0u) << SystemOutputGet(console);
    SystemCheckedCommand(console, "set asyn page=off");
    std::string shown = SystemCheckedCommand(console, "enable ip");
    shown += SystemCheckedCommand(console, "add ip interface=eth0 ipaddress=198.18.254.15 mask=255.255.255.0");
    ASSERT_FALSE(has(shown, "Error")) << shown;

    // The built-in account's refusals.
    EXPECT_TRUE(has(SystemCheckedCommand(console, "disable user=manager"), "MANAGER account may not be disabled"));
    EXPECT_TRUE(has(SystemCheckedCommand(console, "delete user=manager"),
                    "Cannot delete last Manager privilege user when not in system secure mode"));

    shown = SystemCheckedCommand(console, "add user=alice password=secret1 privilege=user");
    EXPECT_TRUE(has(shown, "Username: alice ()")) << shown;
    EXPECT_TRUE(has(SystemCheckedCommand(console, "add user=ALICE password=secret1"),
                    "ADD USER, user with that name already exists"));
    shown = SystemCheckedCommand(console, "show user");
    EXPECT_TRUE(has(shown, "Username: alice ()\r\n   Status: enabled    Privilege: user      Telnet: no    Login: yes"))
        << shown;
    shown = SystemCheckedCommand(console, "show log");
    // The log display wraps a long message onto a second line.
    EXPECT_TRUE(std::regex_search(shown, std::regex("A new user alice has been added to the\\s+user\\s+database")))
        << shown;

    // alice gets a user's prompt, not the manager's.
    shown = Login(port, "alice", "secret1", {{"> ", "show user\r"}, {"> ", "logoff\r"}});
    EXPECT_TRUE(has(shown, "\r\n> ")) << shown;
    EXPECT_FALSE(has(shown, "Manager >")) << shown;

    // A wrong password and an unknown name are counted apart.
    const std::string fails = Counter(console, "totalPwdFails");
    const std::string unknown = Counter(console, "unknownLoginNames");
    EXPECT_TRUE(has(Login(port, "alice", "wrong12", {{" login: ", ""}}), " login: "));
    EXPECT_TRUE(has(Login(port, "nobody", "secret1", {{" login: ", ""}}), " login: "));
    EXPECT_EQ(Counter(console, "totalPwdFails"), std::to_string(std::stoul(fails) + 1));
    EXPECT_EQ(Counter(console, "unknownLoginNames"), std::to_string(std::stoul(unknown) + 1));
    shown = SystemCheckedCommand(console, "show log");
    EXPECT_TRUE(std::regex_search(shown, std::regex("alice login failed on TTY[0-9]+, reason:Bad\\s+password")))
        << shown;
    EXPECT_FALSE(has(shown, "secret1")) << "no password in the log";

    // alice changes her own password over the network.
    shown = Login(port, "alice", "secret1",
                  {{"> ", "set password\r"},
                   {"Old password: ", "secret1\r"},
                   {"New password: ", "secret9\r"},
                   {"Confirm: ", "secret9\r"},
                   {"> ", "logoff\r"}});
    EXPECT_FALSE(has(shown, "Error")) << shown;
    EXPECT_TRUE(has(Login(port, "alice", "secret9", {{"> ", "logoff\r"}}), "\r\n> "));

    // PURGE USER leaves the built-in account with its default password.
    EXPECT_TRUE(has(SystemCheckedCommand(console, "purge user"), "PURGE USER, user database has been purged"));
    shown = SystemCheckedCommand(console, "show user");
    EXPECT_FALSE(has(shown, "alice")) << shown;
    EXPECT_TRUE(has(Login(port, "alice", "secret9", {{" login: ", ""}}), " login: "));
    shown = Login(port, "manager", SYSTEM_MANAGER_PASSWORD, {{"Manager ", "logoff\r"}});
    EXPECT_TRUE(has(shown, "Manager ")) << shown;

    PowerOff(console);
}

}  // namespace
