// The remote security officer on a booted unit in secure mode: a test
// Security Officer account, h1's address on the list with the option on,
// and Debian telnet from hosts h1 and h2 (198.18.1.1 and .2) to the unit's
// VLAN 1 interface (198.18.1.254). The officer logs in from h1 (accepted
// and logged), a wrong password from h1 counts against h1's entry (rejected
// and logged), and the right password from h2 is refused, listed among the
// illegal attempts and logged nowhere. One unit for the file, as root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>

#include "front_hosts_unit.h"
#include "system_tmux_pane.h"

namespace {

using namespace std::chrono_literals;

constexpr char OFFICER_NAME[] = "secoff";
constexpr char OFFICER_PASSWORD[] = "hidden";
constexpr char OFFICER_SETTING[] = "secoff:hidden";
constexpr char OFFICER_PROMPT[] = "SecOff > ";
constexpr char UNIT_ADDRESS[] = "198.18.1.254";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

frontHostsUnitT *unit_f = nullptr;

class UserRsoPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        // The launcher passes the test's environment to the unit.
        setenv(USER_OFFICER_VARIABLE, OFFICER_SETTING, 1);
        frontHostsSetupT setup;
        setup.hosts = 2;
        setup.addressed = 2;
        FrontHostsUnitStart(*unit_f, "ur", setup);
        unsetenv(USER_OFFICER_VARIABLE);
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
    // SHOW LOG with every run of blanks and line ends made one space, so
    // that an entry wrapped onto the next line reads whole.
    static std::string Log()
    {
        return std::regex_replace(SystemPagedCommand(&unit_f->launcher, "show log"), std::regex("[ \r\n]+"), " ");
    }

    // Debian telnet from host h to the unit, up to the login prompt.
    static ::testing::AssertionResult Open(systemTmuxPaneT &pane, uint32_t h)
    {
        pane.Start("ip netns exec " + unit_f->hosts[h]->Name() + " telnet " + UNIT_ADDRESS);
        if (auto connected = pane.Shows("TELNET session now in ESTABLISHED state", 0, 20s); !connected)
            return connected;
        return pane.Shows(" login: ", 0, 20s);
    }
    // The name and password typed at the login prompt; what the unit sent
    // up to `ending`.
    static ::testing::AssertionResult Attempt(systemTmuxPaneT &pane, const std::string &password,
                                              const std::string &ending)
    {
        size_t from = pane.Mark();
        pane.Line(OFFICER_NAME);
        if (auto asked = pane.Shows("Password: ", from); !asked)
            return asked;
        from = pane.Mark();
        pane.Line(password);
        return pane.Shows(ending, from, 20s);
    }

    static constexpr char USER_OFFICER_VARIABLE[] = "QUILLON_TEST_SECURITY_OFFICER";
};

TEST_F(UserRsoPeersTest, OnlyAListedPeerLetsTheOfficerInOverTelnet)
{
    std::string shown = Command("enable ip");
    shown += Command("add ip interface=vlan1 ipaddress=198.18.1.254 mask=255.255.255.0");
    shown += Command("add user rso ipaddress=198.18.1.1");
    shown += Command("enable user rso");
    shown += Command("enable system security_mode");
    ASSERT_FALSE(has(shown, "Error")) << shown;

    systemTmuxPaneT fromH1(unit_f->unitId + "a");
    ASSERT_TRUE(Open(fromH1, 0));
    ASSERT_TRUE(Attempt(fromH1, OFFICER_PASSWORD, OFFICER_PROMPT));
    size_t from = fromH1.Mark();
    fromH1.Line("logoff");
    ASSERT_TRUE(fromH1.Shows("Connection closed by foreign host.", from));

    // A wrong password from the listed peer counts against its entry.
    systemTmuxPaneT againH1(unit_f->unitId + "b");
    ASSERT_TRUE(Open(againH1, 0));
    ASSERT_TRUE(Attempt(againH1, "wrong1", " login: "));

    // The right password from an unlisted peer is refused.
    systemTmuxPaneT fromH2(unit_f->unitId + "c");
    ASSERT_TRUE(Open(fromH2, 1));
    ASSERT_TRUE(Attempt(fromH2, OFFICER_PASSWORD, " login: "));
    EXPECT_FALSE(has(fromH2.Output(), OFFICER_PROMPT));

    const std::string log = Log();
    EXPECT_TRUE(has(log, "Remote Security Officer access accepted from user secoff at 198.18.1.1")) << log;
    EXPECT_TRUE(has(log, "Remote Security Officer access rejected from user secoff at 198.18.1.1")) << log;
    EXPECT_FALSE(has(log, "at 198.18.1.2")) << "a peer on no entry is listed, not logged:\n" << log;
    EXPECT_TRUE(has(log, "Remote Security Officer option enabled by user manager")) << log;

    const std::string rso = SystemPagedCommand(&unit_f->launcher, "show user rso");
    EXPECT_TRUE(has(rso, "Remote Security Officer Access is enabled\r\n")) << rso;
    EXPECT_TRUE(has(rso, "Remote Security Officer ........... 198.18.1.1/255.255.255.255\r\n"
                         "Failed logins ..................... 1\r\n"))
        << rso;
    EXPECT_TRUE(has(rso, "Successful logins ................. 1\r\n")) << rso;
    EXPECT_TRUE(std::regex_search(rso, std::regex("\r\n198\\.18\\.1\\.2 {33}\\S+ \\S+ {15}1\r\n"))) << rso;
}

}  // namespace
