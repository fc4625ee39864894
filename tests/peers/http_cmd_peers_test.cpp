// The HTTP commands at a booted unit's console, seen from the host through
// the unit's libslirp forwards: DISABLE HTTP SERVER refuses connections and
// its configuration line keeps the server off across RESTART REBOOT; SET
// HTTP SERVER PORT moves the listener (and refuses telnet's port); RESET
// HTTP SERVER zeroes the counters it should; ENABLE HTTP DEBUG reaches
// SHOW DEBUG and DISABLE DEBUG, and ends with the session that typed it.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "http_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char OK[] = "Operation successful";
constexpr uint32_t MOVED_PORT = 8081;
constexpr uint32_t TELNET_PORT = 23;

class HttpCmdPeersTest : public HttpPeersTest<HttpCmdPeersTest> {
    using baseT = HttpPeersTest<HttpCmdPeersTest>;

public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        httpPeersSetupT setup;
        setup.guestPorts = {80, MOVED_PORT, TELNET_PORT};
        HttpPeersBoot(unit, setup);
    }

protected:
    // Lines typed when the test ends, however it ends, so that the next
    // test finds the unit's settings as the boot left them.
    void TearDown() override
    {
        for (const std::string &line : undo_)
            Command(line);
        undo_.clear();
        baseT::TearDown();
    }
    std::vector<std::string> undo_;

    // The status code of one GET without credentials (401 from a working
    // server), or 0 when no HTTP answer came: nothing listens on the port.
    static int Answer(uint32_t guest = 80)
    {
        const httpPeersRunT run = Curl("-o /dev/null " + Url("flash/boot.cfg", guest), 30s);
        const std::vector<std::string> lines = HttpPeersStatusLines(run.head);
        return lines.empty() ? 0 : std::stoi(lines.back().substr(9, 3));
    }
    // The value of a row of SHOW HTTP SERVER ("  Status", "  Port").
    static std::string Row(const std::string &shown, const std::string &row)
    {
        std::smatch match;
        const std::regex line("\r\n" + row + " \\.+ ([^\r\n]*)\r\n");
        return std::regex_search(shown, match, line) ? match[1].str() : "(none)";
    }
    // RESTART REBOOT, the login and the pager off again, and the forwards'
    // host ports as this boot printed them.
    static ::testing::AssertionResult Reboot()
    {
        systemProcessT *console = Launcher();
        const size_t started = SystemOutputCount(console, " Switch startup complete");
        const size_t logins = SystemOutputCount(console, "login: ");
        const size_t passwords = SystemOutputCount(console, "Password: ");
        const size_t prompts = SystemOutputCount(console, SYSTEM_MANAGER_PROMPT);
        if (!SystemInputWrite(console, "restart reboot\r") ||
            !SystemOutputWait(console, " Switch startup complete", BOOT_LIMIT, started + 1) ||
            !SystemOutputWait(console, "login: ", BOOT_LIMIT, logins + 1) || !SystemInputWrite(console, "manager\r") ||
            !SystemOutputWait(console, "Password: ", COMMAND_LIMIT, passwords + 1) ||
            !SystemInputWrite(console, std::string(SYSTEM_MANAGER_PASSWORD) + "\r") ||
            !SystemOutputWait(console, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
            return ::testing::AssertionFailure() << SystemOutputGet(console);
        const std::string output = SystemOutputGet(console);
        for (auto &[guest, host] : forwards_) {
            const std::regex line("tsec1: forward tcp 127\\.0\\.0\\.1:([0-9]+) -> " + std::to_string(guest) + "\r?\n");
            for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
                host = static_cast<uint32_t>(std::stoul((*it)[1].str()));
        }
        if (Command("set asyn=0 page=off").find("Error") != std::string::npos)
            return ::testing::AssertionFailure() << "the pager stayed on";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(HttpCmdPeersTest, DisabledServerRefusesConnectionsAndStaysDisabledAcrossARestart)
{
    undo_ = {"enable http server", "set config=boot.cfg", "delete file=flash:httpcmd.cfg"};
    std::string shown = Command("show http server");
    EXPECT_TRUE(HttpPeersHas(shown, "\r\nHTTP Server\r\n")) << shown;
    EXPECT_EQ(Row(shown, "  Status"), "Enabled") << shown;
    EXPECT_EQ(Row(shown, "  Listen port"), "Open") << shown;
    EXPECT_EQ(Row(shown, "  Port"), "80") << shown;
    EXPECT_TRUE(HttpPeersHas(Command("enable http server"), "HTTP Server already enabled"));
    ASSERT_EQ(Answer(), 401);

    EXPECT_TRUE(HttpPeersHas(Command("disable http server"), OK));
    EXPECT_EQ(Answer(), 0);
    shown = Command("show http server");
    EXPECT_EQ(Row(shown, "  Status"), "Disabled") << shown;
    EXPECT_EQ(Row(shown, "  Listen port"), "Closed") << shown;
    EXPECT_TRUE(HttpPeersHas(Command("disable http server"), "HTTP Server already disabled"));

    ASSERT_TRUE(HttpPeersHas(Command("create config=httpcmd.cfg"), OK));
    shown = Command("show file=flash:httpcmd.cfg");
    EXPECT_TRUE(HttpPeersHas(shown, "disable http server")) << shown;
    ASSERT_TRUE(HttpPeersHas(Command("set config=httpcmd.cfg"), OK));
    ASSERT_TRUE(Reboot());
    shown = Command("show http server");
    EXPECT_EQ(Row(shown, "  Status"), "Disabled") << shown;
    EXPECT_EQ(Answer(), 0);

    EXPECT_TRUE(HttpPeersHas(Command("enable http server"), OK));
    EXPECT_EQ(Answer(), 401);
}

TEST_F(HttpCmdPeersTest, PortMovesTheListenerAndRefusesAPortInUse)
{
    undo_ = {"enable http server", "set http server port=80"};
    std::string shown = Command("set http server port=23");
    EXPECT_TRUE(HttpPeersHas(shown, "Server port in use by another module")) << shown;
    EXPECT_EQ(Row(Command("show http server"), "  Port"), "80");
    EXPECT_EQ(Answer(), 401);

    EXPECT_TRUE(HttpPeersHas(Command("set http server port=8081"), OK));
    EXPECT_EQ(Answer(MOVED_PORT), 401);
    EXPECT_EQ(Answer(), 0);
    shown = Command("show config dynamic=http");
    EXPECT_TRUE(HttpPeersHas(shown, "set http server  port=8081")) << shown;

    // A disabled server only stores the port; the next ENABLE listens on it.
    EXPECT_TRUE(HttpPeersHas(Command("disable http server"), OK));
    EXPECT_TRUE(HttpPeersHas(Command("set http server port=8080"), OK));
    shown = Command("show http server");
    EXPECT_EQ(Row(shown, "  Port"), "8080") << shown;
    EXPECT_EQ(Row(shown, "  Listen port"), "Closed") << shown;
    EXPECT_EQ(Answer(MOVED_PORT), 0);
    EXPECT_TRUE(HttpPeersHas(Command("enable http server"), OK));
    EXPECT_EQ(Row(Command("show http server"), "  Listen port"), "Open");
    shown = Command("show tcp");
    // A listener's row: its state, then its local port on the next line.
    EXPECT_TRUE(std::regex_search(shown, std::regex("LISTN[^\r\n]*\r\n +8080  "))) << shown;

    EXPECT_TRUE(HttpPeersHas(Command("set http server port=80"), OK));
    EXPECT_EQ(Answer(), 401);
    EXPECT_FALSE(HttpPeersHas(Command("show config dynamic=http"), "set http server"));
}

TEST_F(HttpCmdPeersTest, ResetZeroesTheCountersButTheAbortedOnes)
{
    const httpPeersRunT run = Curl("-o /dev/null -u manager:friend " + Url("flash/boot.cfg"));
    ASSERT_EQ(HttpPeersStatusLines(run.head), std::vector<std::string>{"HTTP/1.1 200 OK"}) << run.head << run.trace;
    ASSERT_EQ(Answer(), 401);
    std::string before = Command("show http server");
    EXPECT_GE(Counter("  Received requests", before), 2) << before;
    EXPECT_GE(Counter("  Authorisation successes", before), 1) << before;
    EXPECT_GE(Counter("  Authorisation failures", before), 1) << before;
    // Both connections gone, so that no close comes after the reset.
    ASSERT_TRUE(TestWaitUntil(
        [&] {
            before = Command("show http server");
            return Counter("  Sessions closed", before) == Counter("  Sessions opened", before);
        },
        20s, 200ms))
        << before;

    EXPECT_TRUE(HttpPeersHas(Command("reset http server"), OK));
    const std::string after = Command("show http server");
    for (const char *row : {"  Sessions opened", "  Sessions closed", "  Received requests", "  Unknown requests",
                            "  Transmitted replies", "  Authorisation successes", "  Authorisation failures"})
        EXPECT_EQ(Counter(row, after), 0) << row << after;
    for (const char *row : {"  Aborted replies", "  Transmitted replies on bad session"})
        EXPECT_EQ(Counter(row, after), Counter(row, before)) << row << after;
    EXPECT_EQ(Row(after, "  Listen port"), "Open") << after;
    EXPECT_EQ(Answer(), 401);
}

TEST_F(HttpCmdPeersTest, DebugIsListedBySHOWDEBUGAndEndsWithItsSession)
{
    undo_ = {"disable http debug=all"};
    EXPECT_TRUE(HttpPeersHas(Command("enable http debug=state"), OK));
    ASSERT_EQ(Answer(), 401);
    std::string shown = Command("show debug active=http");
    EXPECT_TRUE(HttpPeersHas(shown, "Selected Debug Options for Module")) << shown;
    EXPECT_TRUE(HttpPeersHas(shown, "STATE")) << shown;
    EXPECT_TRUE(HttpPeersHas(Command("show http debug"), "\r\n  STATE\r\n"));
    // DISABLE DEBUG runs the module's disable text, DIS HTTP DEB=ALL.
    shown = Command("disable debug active=http");
    EXPECT_TRUE(HttpPeersHas(shown, OK)) << shown;
    EXPECT_TRUE(HttpPeersHas(Command("show http debug"), "\r\n  None\r\n"));

    // A telnet session takes the output; when it ends, the options go.
    const std::string password = std::string(SYSTEM_MANAGER_PASSWORD) + "\r";
    const std::vector<std::pair<std::string, std::string>> steps = {{"login: ", "manager\r"},
                                                                    {"Password: ", password},
                                                                    {SYSTEM_MANAGER_PROMPT, "enable http debug=auth\r"},
                                                                    {OK, "show http debug\r"},
                                                                    {"  AUTH\r\n", ""}};
    const std::string telnet = SystemForwardDialogue(Port(TELNET_PORT), steps);
    ASSERT_TRUE(HttpPeersHas(telnet, "  AUTH\r\n")) << telnet;
    EXPECT_TRUE(TestWaitUntil([] { return HttpPeersHas(Command("show http debug"), "\r\n  None\r\n"); }, 20s,
                              500ms))
        << Command("show http debug");
    EXPECT_TRUE(HttpPeersHas(Command("show http endofoutput"), "ENDOFOUTPUT\r\n"));
}

}  // namespace
