// Accounts saved in the configuration on a booted unit: after ADD USER of a
// user-class and a manager-class account and CREATE CONFIG, the file (read
// off the flash image with mtools) holds the manager's password as its
// digest form and the user's as its 64-digit form, and no clear password is
// anywhere on the flash. The file made the boot script, a `boardctl reset`
// replays it without an error, both log in with Debian telnet from host h1
// (198.18.1.1) to the unit's VLAN 1 interface (198.18.1.254) with their own
// privilege, SHOW USER lists the telnet login with its peer, and a change of
// class with a new password is saved as the digest form. One unit for the
// file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "system_shell.h"
#include "system_shown_file.h"
#include "system_tmux_pane.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT_ADDRESS[] = "198.18.1.254";
constexpr char CONFIG[] = "users.cfg";
constexpr char AGAIN[] = "again.cfg";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

frontHostsUnitT *unit_f = nullptr;

class UserConfigPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 1;
        setup.addressed = 1;
        FrontHostsUnitStart(*unit_f, "uc", setup);
    }
    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }
    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
    }

    static std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(&unit_f->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
    }
    // The file as mtools reads it from the unit's flash image.
    static std::string FlashFile(const std::string &name)
    {
        return Shell("MTOOLS_SKIP_CHECK=1 mtype -i " + unit_f->board + "/flash.bin ::" + name).output;
    }
    // The line of the file that adds or sets the account with its password.
    static std::string AccountLine(const std::string &file, const std::string &name)
    {
        std::smatch found;
        const std::regex line("(add|set) user=" + name + " pass=[^\r\n]*");
        return std::regex_search(file, found, line) ? found.str() : std::string();
    }
    // Debian telnet from h1 through a login of `name`; what the unit sent
    // up to `ending`.
    static ::testing::AssertionResult Login(systemTmuxPaneT &pane, const std::string &name,
                                            const std::string &password, const std::string &ending)
    {
        pane.Start("ip netns exec " + unit_f->hosts[0]->Name() + " telnet " + UNIT_ADDRESS);
        if (auto connected = pane.Shows(" login: ", 0, 20s); !connected)
            return connected;
        size_t from = pane.Mark();
        pane.Line(name);
        if (auto asked = pane.Shows("Password: ", from); !asked)
            return asked;
        from = pane.Mark();
        pane.Line(password);
        return pane.Shows(ending, from, 20s);
    }
};

TEST_F(UserConfigPeersTest, SavedAccountsLogInAfterAResetWithTheirPasswordsNeverInTheClear)
{
    std::string shown = Command("enable ip");
    shown += Command("add ip interface=vlan1 ipaddress=198.18.1.254 mask=255.255.255.0");
    shown += Command("add user=alice password=secret1 privilege=user");
    shown += Command("add user=bob password=secret2 privilege=manager");
    ASSERT_FALSE(has(shown, "Error")) << shown;
    ASSERT_TRUE(has(Command("create config=" + std::string(CONFIG)), "Operation successful"));

    const std::string file = FlashFile(CONFIG);
    EXPECT_TRUE(std::regex_match(AccountLine(file, "bob"), std::regex("add user=bob pass=[0-9a-f]{32}ff priv=manager lo=yes")))
        << file;
    EXPECT_TRUE(std::regex_match(AccountLine(file, "alice"), std::regex("add user=alice pass=[0-9a-f]{64} lo=yes")))
        << file;
    const std::string flash = FileText(unit_f->board + "/flash.bin");
    ASSERT_FALSE(flash.empty());
    for (const char *clear : {"secret1", "secret2"})
        EXPECT_FALSE(has(file, clear) || has(flash, clear)) << clear << " on the flash:\n" << file;

    ASSERT_TRUE(has(Command("set config=" + std::string(CONFIG)), "Operation successful"));
    const size_t from = SystemOutputGet(&unit_f->launcher).size();
    ASSERT_TRUE(FrontHostsUnitReset(*unit_f));
    const std::string boot = SystemOutputGet(&unit_f->launcher).substr(from);
    EXPECT_TRUE(has(boot, std::string(" Executing configuration script <") + CONFIG + ">")) << boot;
    EXPECT_FALSE(has(boot, "Error") || has(boot, "was not recognised")) << boot << "\nfrom the file:\n" << file;

    // Each account logs in with its own password and privilege.
    systemTmuxPaneT asBob(unit_f->unitId + "b");
    ASSERT_TRUE(Login(asBob, "bob", "secret2", "Manager > "));
    systemTmuxPaneT asAlice(unit_f->unitId + "a");
    ASSERT_TRUE(Login(asAlice, "alice", "secret1", "> "));
    size_t mark = asAlice.Mark();
    asAlice.Line("show user=alice");
    ASSERT_TRUE(asAlice.Shows("> ", mark));
    EXPECT_FALSE(has(asAlice.Output(), "Manager > ")) << asAlice.Output();

    // The telnet logins are listed with their peer.
    const std::string users = SystemPagedCommand(&unit_f->launcher, "show user", frontHostsUnitT::COMMAND_LIMIT);
    EXPECT_TRUE(std::regex_search(users, std::regex("\r\nalice {10}\\S[^\r\n]*\r\n    [^\r\n]* {5}198\\.18\\.1\\.1\r\n")))
        << users;
    EXPECT_TRUE(std::regex_search(users, std::regex("\r\nbob {12}\\S[^\r\n]*\r\n    [^\r\n]* {5}198\\.18\\.1\\.1\r\n")))
        << users;
    mark = asBob.Mark();
    asBob.Line("logoff");
    EXPECT_TRUE(asBob.Shows("Connection closed by foreign host.", mark));

    // A class change with a new password is saved as the digest form.
    shown = Command("set user=alice privilege=manager password=secret3");
    EXPECT_FALSE(has(shown, "Error")) << shown;
    ASSERT_TRUE(has(Command("create config=" + std::string(AGAIN)), "Operation successful"));
    const std::string again = FlashFile(AGAIN);
    EXPECT_TRUE(std::regex_match(AccountLine(again, "alice"),
                                 std::regex("add user=alice pass=[0-9a-f]{32}ff priv=manager lo=yes")))
        << again;
    EXPECT_FALSE(has(again, "secret3")) << again;
}

}  // namespace
