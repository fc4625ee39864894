// Login lockout of a network peer on a booted unit: with SET USER
// LOGINFAIL=2 LOCKOUTPD=10, two failed Debian telnet logins from host h1
// (198.18.1.1), each on its own connection, lock h1's address out: the
// second ends with the lockout notice and the connection closed, and a new
// connection from h1 is closed before any login prompt, while h2
// (198.18.1.2) still logs in. The lockout ends no sooner than ten seconds
// after the failure that started it, and h1 then logs in again. The
// settings are shown by SHOW USER CONFIGURATION, saved by CREATE CONFIG and
// shown the same after a `boardctl reset` with that boot configuration. One
// unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "front_hosts_unit.h"
#include "system_shell.h"
#include "system_tmux_pane.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT_ADDRESS[] = "198.18.1.254";
constexpr char CONFIG[] = "lockout.cfg";
constexpr char WRONG[] = "wrongpw";
constexpr char LOCKOUT_NOTICE[] = "Info. This device is locked out temporarily (login-lockout).";
constexpr char CLOSED[] = "Connection closed by foreign host.";
constexpr auto LOCKOUT_PERIOD = 10s;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

frontHostsUnitT *unit_f = nullptr;

class UserLockoutPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 2;
        setup.addressed = 2;
        FrontHostsUnitStart(*unit_f, "ul", setup);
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
    // SHOW USER CONFIGURATION up to its counters, which a reset clears.
    static std::string Settings()
    {
        const std::string shown = Command("show user configuration");
        return shown.substr(0, shown.find("Security counters"));
    }
    // Debian telnet from host h to the unit.
    static void Connect(systemTmuxPaneT &pane, uint32_t h)
    {
        pane.Start("ip netns exec " + unit_f->hosts[h]->Name() + " telnet " + UNIT_ADDRESS);
    }
    // At the login prompt, the manager with a password; waits for `ending`.
    static ::testing::AssertionResult Attempt(systemTmuxPaneT &pane, const std::string &password,
                                              const std::string &ending)
    {
        if (auto prompted = pane.Shows(" login: ", 0, 20s); !prompted)
            return prompted;
        size_t from = pane.Mark();
        pane.Line("manager");
        if (auto asked = pane.Shows("Password: ", from); !asked)
            return asked;
        from = pane.Mark();
        pane.Line(password);
        return pane.Shows(ending, from, 20s);
    }
    // One connection from h1: 1 when the unit gave it a login prompt, 0
    // when it closed it before one, -1 when neither happened in time.
    static int Prompted(const std::string &tag)
    {
        systemTmuxPaneT pane(unit_f->unitId + tag);
        Connect(pane, 0);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string output = pane.Output();
            if (has(output, " login: "))
                return 1;
            if (has(output, CLOSED))
                return 0;
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }
};

TEST_F(UserLockoutPeersTest, FailedLoginsLockOutOnlyTheirAddressForTheLockoutPeriodAndTheSettingsSurviveAReset)
{
    std::string shown = Command("enable ip");
    shown += Command("add ip interface=vlan1 ipaddress=198.18.1.254 mask=255.255.255.0");
    shown += Command("set user loginfail=2 lockoutpd=10");
    ASSERT_FALSE(has(shown, "Error")) << shown;
    const std::string settings = Settings();
    EXPECT_TRUE(std::regex_search(settings, std::regex("  login failures before lockout \\.+ +2 +\\(LOGINFAIL\\)\r\n")))
        << settings;
    EXPECT_TRUE(std::regex_search(settings, std::regex("  lockout period \\.+ +10 seconds +\\(LOCKOUTPD\\)\r\n")))
        << settings;

    // The first failure, on a connection of its own, leaves h1 at the prompt.
    {
        systemTmuxPaneT first(unit_f->unitId + "f");
        Connect(first, 0);
        ASSERT_TRUE(Attempt(first, WRONG, " login: "));
    }
    // The second, on a new connection, locks h1's address out.
    std::chrono::steady_clock::time_point sent;
    {
        systemTmuxPaneT second(unit_f->unitId + "s");
        Connect(second, 0);
        ASSERT_TRUE(second.Shows(" login: ", 0, 20s));
        size_t from = second.Mark();
        second.Line("manager");
        ASSERT_TRUE(second.Shows("Password: ", from));
        from = second.Mark();
        sent = std::chrono::steady_clock::now();
        second.Line(WRONG);
        ASSERT_TRUE(second.Shows(LOCKOUT_NOTICE, from, 20s));
        EXPECT_TRUE(second.Shows(CLOSED, from));
        EXPECT_FALSE(has(second.Output().substr(from), " login: ")) << second.Output().substr(from);
    }
    const auto noticed = std::chrono::steady_clock::now();
    EXPECT_EQ(Prompted("r"), 0) << "h1 was not refused while locked out";

    // Another address logs in meanwhile.
    {
        systemTmuxPaneT other(unit_f->unitId + "o");
        Connect(other, 1);
        EXPECT_TRUE(Attempt(other, SYSTEM_MANAGER_PASSWORD, "Manager > "));
    }

    // h1 is refused until the period is over, then prompted again.
    int answer = 0;
    uint32_t tries = 0;
    while (answer == 0 && std::chrono::steady_clock::now() < noticed + LOCKOUT_PERIOD + 40s) {
        std::this_thread::sleep_for(500ms);
        answer = Prompted("p" + std::to_string(tries++ % 2));
    }
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_EQ(answer, 1) << "h1 was still refused " << std::chrono::duration_cast<std::chrono::seconds>(ended - noticed).count()
                         << " s after its lockout";
    // The 100 ms timer tick may end it up to a tick early.
    EXPECT_GE(ended - sent, LOCKOUT_PERIOD - 200ms);
    {
        systemTmuxPaneT again(unit_f->unitId + "a");
        Connect(again, 0);
        EXPECT_TRUE(Attempt(again, SYSTEM_MANAGER_PASSWORD, "Manager > "));
    }

    // The settings are saved and read back after a reset.
    ASSERT_TRUE(has(Command("create config=" + std::string(CONFIG)), "Operation successful"));
    ASSERT_TRUE(has(Command("set config=" + std::string(CONFIG)), "Operation successful"));
    const size_t from = SystemOutputGet(&unit_f->launcher).size();
    ASSERT_TRUE(FrontHostsUnitReset(*unit_f));
    const std::string boot = SystemOutputGet(&unit_f->launcher).substr(from);
    EXPECT_TRUE(has(boot, std::string(" Executing configuration script <") + CONFIG + ">")) << boot;
    EXPECT_FALSE(has(boot, "Error") || has(boot, "was not recognised")) << boot;
    EXPECT_EQ(Settings(), settings);
}

}  // namespace
