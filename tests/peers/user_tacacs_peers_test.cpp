// Telnet logins of names the unit's database does not hold, checked by an
// extended TACACS server: a booted board-255 unit on vlan1 198.18.1.254/24,
// the server (tacacs_fixture.py, started by the test in h1 198.18.1.1 and
// ended by its pid) on UDP port 49, and Debian's telnet in h2 198.18.1.2.
// The server's name logs in (its answer logged as TACR in a filter that
// takes severity 2) and its logoff reaches the server; a wrong
// password goes back to the login prompt; with the server silent,
// TACRETRIES=2 TACTIMEOUT=1 gives two transmissions about a second apart
// and message 289; the server list is shown and the server deleted. One
// unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "system_tmux_pane.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr char PYTHON[] = "/usr/bin/python3";
constexpr uint32_t SERVER = 0;
constexpr uint32_t CLIENT = 1;
constexpr char UNIT_ADDRESS[] = "198.18.1.254";
constexpr char NAME[] = "tina";
constexpr char PASSWORD[] = "tina-remote1";

class UserTacacsPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        server_.reset();
        FrontHostsUnitEnd(unit_);
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }

    // The server in h1 (a second start ends the first by its pid).
    bool ServerStart(bool silent)
    {
        server_.reset();
        std::vector<std::string> argv = {PYTHON, TACACS_FIXTURE, "198.18.1.1", NAME, PASSWORD, "--seconds", "240"};
        if (silent)
            argv.push_back("--silent");
        server_ = std::make_unique<TestProcess>(argv, &Host(SERVER));
        return server_->WaitForOutput("ready", 10s);
    }

    // The log display shows the pattern (it may wrap a message).
    bool Logged(const std::string &pattern, std::string *log)
    {
        return TestWaitUntil([&] { return std::regex_search(*log = Command("show log"), std::regex(pattern)); }, 10s,
                             300ms);
    }

    frontHostsUnitT unit_;
    std::unique_ptr<TestProcess> server_;
};

// The times of the capture's lines (tcpdump -tt).
std::vector<double> Times(const std::string &capture)
{
    std::vector<double> times;
    std::istringstream lines(capture);
    for (std::string line; std::getline(lines, line);)
        if (has(line, " > 198.18.1.1.49: "))
            times.push_back(std::strtod(line.c_str(), nullptr));
    return times;
}

TEST_F(UserTacacsPeersTest, TelnetLoginsAreCheckedByTheServerAndItsSilenceTimesOut)
{
    if (const std::string missing = TestNetnsMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    for (const char *tool : {PYTHON, "/usr/bin/telnet", "/usr/bin/tmux", "/usr/bin/tcpdump"})
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << "no " << tool;
    const std::string why = FrontHostsUnitBoot(unit_, "ut", 2, FrontHostsAddress);
    ASSERT_EQ(why, "");
    ASSERT_EQ(FrontHostsUnitConfigure(unit_, {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.254 "
                                                           "mask=255.255.255.0"}),
              "");
    // The temporary log keeps severity 3 and above; the TACACS records are 2.
    std::string shown = Command("add log output=temporary filter=2 severity=2");
    ASSERT_FALSE(has(shown, "Error")) << shown;
    shown = Command("add tacacs server=198.18.1.1");
    ASSERT_FALSE(has(shown, "Error")) << shown;
    shown = Command("show tacacs server");
    EXPECT_TRUE(has(shown, "198.18.1.1")) << shown;
    ASSERT_TRUE(ServerStart(false));
    const std::string telnet = "ip netns exec " + Host(CLIENT).Name() + " telnet " + UNIT_ADDRESS;
    std::string log;

    {
        // The server's name and password log in; the logoff is announced.
        systemTmuxPaneT pane(unit_.unitId);
        pane.Start(telnet);
        ASSERT_TRUE(pane.Shows(" login: ", 0, 20s));
        size_t from = pane.Mark();
        pane.Line(NAME);
        ASSERT_TRUE(pane.Shows("Password: ", from));
        from = pane.Mark();
        pane.Line(PASSWORD);
        // The server's acceptance logs her in as a TACACS login.
        EXPECT_TRUE(Logged("TACACS\\s+login\\s+accepted\\s+from\\s+198\\.18\\.1\\.1", &log)) << log;
        EXPECT_TRUE(Logged("tina\\s+TACACS\\s+login\\s+on\\s+TTY", &log)) << log;
        EXPECT_FALSE(has(pane.Output().substr(from), " login: ")) << pane.Output().substr(from);
        from = pane.Mark();
        pane.Line("logoff");
        EXPECT_TRUE(pane.Shows("Connection closed by foreign host.", from));
        EXPECT_TRUE(server_->WaitForOutput("request 7 tina from 198.18.1.254", 10s)) << "LOGOUT reaches the server";
    }
    {
        // A wrong password: back to the login prompt.
        systemTmuxPaneT pane(unit_.unitId);
        pane.Start(telnet);
        ASSERT_TRUE(pane.Shows(" login: ", 0, 20s));
        size_t from = pane.Mark();
        pane.Line(NAME);
        ASSERT_TRUE(pane.Shows("Password: ", from));
        from = pane.Mark();
        pane.Line("not-her-password");
        EXPECT_TRUE(pane.Shows(" login: ", from));
        EXPECT_TRUE(Logged("TACACS\\s+login\\s+rejected\\s+from\\s+198\\.18\\.1\\.1", &log)) << log;
        EXPECT_TRUE(Logged("tina\\s+login\\s+failed\\s+on\\s+TTY[0-9]+,\\s+reason:Bad\\s+password", &log)) << log;
    }
    {
        // A silent server: two transmissions about a second apart, then
        // message 289 and the login prompt.
        ASSERT_TRUE(ServerStart(true));
        shown = Command("set user tacretries=2 tactimeout=1");
        ASSERT_FALSE(has(shown, "Error")) << shown;
        auto capture = std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", "eth0", "-nn", "-l", "-p", "-tt", "udp dst port 49"},
            &Host(SERVER));
        ASSERT_TRUE(capture->WaitForOutput("listening on", 10s));
        systemTmuxPaneT pane(unit_.unitId);
        pane.Start(telnet);
        ASSERT_TRUE(pane.Shows(" login: ", 0, 20s));
        size_t from = pane.Mark();
        pane.Line(NAME);
        ASSERT_TRUE(pane.Shows("Password: ", from));
        from = pane.Mark();
        pane.Line(PASSWORD);
        EXPECT_TRUE(pane.Shows("TACACS server timeout. Username could not be verified", from, 20s));
        EXPECT_TRUE(pane.Shows(" login: ", from));
        // Long enough for a third transmission to show if one were sent.
        const std::vector<double> times = Times(FrontHostsCaptureEnd(capture, 2s));
        ASSERT_EQ(times.size(), 2u);
        const double interval = times[1] - times[0];
        EXPECT_GT(interval, 0.7) << "TACTIMEOUT=1 between the transmissions";
        EXPECT_LT(interval, 3.0) << "TACTIMEOUT=1 between the transmissions";
    }

    shown = Command("delete tacacs server=198.18.1.1");
    EXPECT_TRUE(has(shown, "TACACS server 198.18.1.1 was deleted")) << shown;
    shown = Command("show tacacs server");
    EXPECT_FALSE(has(shown, "198.18.1.1")) << shown;
}

}  // namespace
