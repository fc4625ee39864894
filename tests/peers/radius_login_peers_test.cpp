// Terminal logins checked by Debian's freeradius: a booted board-255 unit on
// vlan1 198.18.1.254/24, freeradius (radius_peers.h) in h1 198.18.1.1 on
// the unit's default ports 1645/1646, Debian's telnet in h2 198.18.1.2 and
// a silent address in h3 198.18.1.3 with nothing listening. A name only
// freeradius knows logs in at the console and over telnet, freeradius
// decodes the hidden password the unit typed, a wrong one is refused with
// "Bad password"; a silent first server gets three transmissions, is
// logged and marked dead and the login goes on at freeradius with a new
// identifier; RADIUS-backup accounts serve only while freeradius is
// silent; an added server gets one Accounting-On; PKT debugging reaches
// the session that asked for it only, ACTIVATE RXPKT of an unknown
// identifier is reported under ERROR debugging; and the configuration
// comes back through CREATE CONFIG and a reset. One unit for the file, as
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "radius_peers.h"
#include "system_shell.h"
#include "system_tmux_pane.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t SERVER = 0;
constexpr uint32_t CLIENT = 1;
constexpr uint32_t SILENT = 2;
constexpr char UNIT_ADDRESS[] = "198.18.1.254";
constexpr char B[] = "198.18.1.1";
constexpr char A[] = "198.18.1.3";
constexpr char SECRET[] = "unit secret 1";
constexpr char CHECK_SECRET[] = "radtest-secret";
// A name and password only freeradius knows; the password takes two
// hidden blocks.
constexpr char NAME[] = "rena";
constexpr char PASSWORD[] = "rena-remote-pass1";
constexpr char CONFIG[] = "radius.cfg";
constexpr char OK[] = "Operation successful";

frontHostsUnitT *unit_f = nullptr;
radiusPeerT *radius_f = nullptr;
std::string setupWhy_f;

class RadiusLoginPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        radius_f = new radiusPeerT;
        if (setupWhy_f = RadiusPeerMissing(); !setupWhy_f.empty())
            return;
        frontHostsSetupT setup;
        setup.hosts = 3;
        setup.addressed = 3;
        FrontHostsUnitStart(*unit_f, "rl", setup);
        if (!unit_f->missing.empty() || !unit_f->booted)
            return;
        setupWhy_f = FrontHostsUnitConfigure(
            *unit_f, {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.254 mask=255.255.255.0"});
        if (!setupWhy_f.empty())
            return;
        radiusPeerSetupT server;
        server.address = B;
        server.clients = {{UNIT_ADDRESS, SECRET}, {B, CHECK_SECRET}};
        // A terminal login takes Login, NAS-Prompt or Administrative service.
        server.users = {{NAME, PASSWORD, "Service-Type = Login-User"}};
        if (setupWhy_f = RadiusPeerWrite(*radius_f, server); !setupWhy_f.empty())
            return;
        if (!RadiusPeerStart(*radius_f, *unit_f->hosts[SERVER])) {
            setupWhy_f = "freeradius did not start:\n" + RadiusPeerDebug(*radius_f);
            return;
        }
        // The server's own set-up, before the unit relies on it.
        setupWhy_f = RadiusPeerCheck(*radius_f, NAME, PASSWORD, CHECK_SECRET);
        if (setupWhy_f.empty())
            setupWhy_f = RadiusPeerCheck(*radius_f, NAME, "not-the-password", CHECK_SECRET, "Access-Reject");
    }
    static void TearDownTestSuite()
    {
        RadiusPeerEnd(*radius_f);
        FrontHostsUnitEnd(*unit_f);
        delete radius_f;
        delete unit_f;
        radius_f = nullptr;
        unit_f = nullptr;
    }
    void SetUp() override
    {
        if (const std::string missing = RadiusPeerMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        for (const char *tool : {"/usr/bin/telnet", "/usr/bin/tmux", "/usr/bin/tcpdump"})
            if (!std::filesystem::exists(tool))
                GTEST_SKIP() << "no " << tool;
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
        ASSERT_EQ(setupWhy_f, "");
        if (!radius_f->server && !RadiusPeerStart(*radius_f, *unit_f->hosts[SERVER]))
            FAIL() << "freeradius did not start again:\n" << RadiusPeerDebug(*radius_f);
    }
    // Every server gone (a request still running holds it a few seconds)
    // and the settings back to their defaults, so each test starts alike.
    void TearDown() override
    {
        if (!unit_f->booted)
            return;
        Command("disable radius debug=all");
        for (const char *server : {A, B})
            TestWaitUntil(
                [&] {
                    const std::string shown = Command(std::string("delete radius server=") + server);
                    return !has(shown, "busy");
                },
                20s, 500ms);
        Command("set radius retransmitcount=3 timeout=6 deadtime=0");
    }

    static std::string Command(const std::string &line)
    {
        return SystemPagedCommand(&unit_f->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
    }
    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }
    static std::string Console() { return SystemOutputGet(&unit_f->launcher); }
    // Waits until the console shows `text` at or after `from`.
    static ::testing::AssertionResult ConsoleShows(const std::string &text, size_t from,
                                                   std::chrono::milliseconds limit = 20s)
    {
        if (TestWaitUntil([&] { return Console().find(text, from) != std::string::npos; }, limit, 50ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the console did not show \"" << text << "\":\n"
                                             << Console().substr(std::min(from, Console().size()));
    }
    // The log display shows the pattern (it may wrap a message).
    static bool Logged(const std::string &pattern, std::string *log)
    {
        return TestWaitUntil([&] { return std::regex_search(*log = Command("show log"), std::regex(pattern)); },
                             10s, 300ms);
    }
    // Debian telnet from h2 through the login of `name`; what the unit sent
    // up to `ending`.
    static ::testing::AssertionResult TelnetLogin(systemTmuxPaneT &pane, const std::string &name,
                                                  const std::string &password, const std::string &ending,
                                                  std::chrono::milliseconds limit = 20s)
    {
        pane.Start("ip netns exec " + Host(CLIENT).Name() + " telnet " + UNIT_ADDRESS);
        if (auto connected = pane.Shows(" login: ", 0, 20s); !connected)
            return connected;
        size_t from = pane.Mark();
        pane.Line(name);
        if (auto asked = pane.Shows("Password: ", from); !asked)
            return asked;
        from = pane.Mark();
        pane.Line(password);
        return pane.Shows(ending, from, limit);
    }
    // The manager at the console logs off and `name` logs in; what the
    // console showed from the logoff to the prompt that follows the password.
    static ::testing::AssertionResult ConsoleLoginAs(const std::string &name, const std::string &password,
                                                     std::string *shown)
    {
        const size_t from = Console().size();
        if (!SystemInputWrite(&unit_f->launcher, "logoff\r"))
            return ::testing::AssertionFailure() << "logoff was not written";
        if (auto asked = ConsoleShows("login: ", from); !asked)
            return asked;
        SystemInputWrite(&unit_f->launcher, name + "\r");
        if (auto asked = ConsoleShows("Password: ", from); !asked)
            return asked;
        const size_t typed = Console().size();
        SystemInputWrite(&unit_f->launcher, password + "\r");
        auto prompt = ConsoleShows("> ", typed);
        *shown = Console().substr(from);
        return prompt;
    }
    // Whoever is logged in at the console logs off and the manager logs in.
    static ::testing::AssertionResult ConsoleManagerAgain()
    {
        const size_t from = Console().size();
        SystemInputWrite(&unit_f->launcher, "logoff\r");
        if (auto asked = ConsoleShows("login: ", from); !asked)
            return asked;
        SystemInputWrite(&unit_f->launcher, "manager\r");
        if (auto asked = ConsoleShows("Password: ", from); !asked)
            return asked;
        SystemInputWrite(&unit_f->launcher, std::string(SYSTEM_MANAGER_PASSWORD) + "\r");
        if (auto prompt = ConsoleShows("Manager > ", from); !prompt)
            return prompt;
        Command("set asyn=0 page=off");
        return ::testing::AssertionSuccess();
    }
    // What tells a failed login apart: the unit's log and what freeradius
    // received last.
    static std::string Diagnosis()
    {
        const std::string debug = RadiusPeerDebug(*radius_f);
        return "\nthe unit's log:\n" + Command("show log") + "\nfreeradius:\n" +
               debug.substr(debug.size() > 3000 ? debug.size() - 3000 : 0);
    }
    static std::string AddServer(const std::string &address, const std::string &options = "")
    {
        return Command("add radius server=" + address + " secret=\"" + SECRET + "\"" + options);
    }
};

// tcpdump -vv's Access-Request identifiers in a capture.
std::vector<uint32_t> CapturedIds(const std::string &capture)
{
    std::vector<uint32_t> ids;
    const std::regex request("Access-Request \\(1\\), id: 0x([0-9a-f]{2})");
    for (auto it = std::sregex_iterator(capture.begin(), capture.end(), request); it != std::sregex_iterator(); ++it)
        ids.push_back(static_cast<uint32_t>(std::stoul((*it)[1], nullptr, 16)));
    return ids;
}

std::unique_ptr<TestProcess> Capture(const TestNetns &host, const std::string &filter)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", "eth0", "-nn", "-l", "-p", "-vv", filter}, &host);
    EXPECT_TRUE(capture->WaitForOutput("listening on", 10s));
    return capture;
}

TEST_F(RadiusLoginPeersTest, ANameOnlyFreeradiusKnowsLogsInAtTheConsoleAndOverTelnet)
{
    // Adding the server sends one Accounting-On to its accounting port.
    ASSERT_TRUE(has(AddServer(B), OK));
    std::string detail;
    EXPECT_TRUE(TestWaitUntil([&] { return has(detail = RadiusPeerDetail(*radius_f), "Accounting-On"); }, 15s, 200ms))
        << detail;
    EXPECT_TRUE(has(detail, "Acct-Session-Id = \"Acct On\"")) << detail;
    EXPECT_TRUE(has(detail, std::string("NAS-IP-Address = ") + UNIT_ADDRESS)) << detail;

    // PKT debugging of the console: the telnet login's packets are printed
    // there and never to the telnet session.
    ASSERT_TRUE(has(Command("enable radius debug=pkt"), OK));
    size_t from = Console().size();
    {
        systemTmuxPaneT pane(unit_f->unitId);
        ASSERT_TRUE(TelnetLogin(pane, NAME, PASSWORD, "> ")) << Diagnosis();
        EXPECT_TRUE(ConsoleShows(std::string("\r\nRADIUS raw PKT Tx: Server:") + B + " \r\n", from));
        EXPECT_TRUE(ConsoleShows(std::string("\r\nRADIUS raw PKT Rx: Server:") + B + " \r\n", from));
        EXPECT_FALSE(has(pane.Output(), "RADIUS raw PKT")) << pane.Output();
        Command("disable radius debug=pkt");
        // The session is listed by the name only freeradius knows.
        const std::string users = Command("show user");
        EXPECT_TRUE(std::regex_search(users, std::regex(std::string("\r\n") + NAME + " +\\S[^\r\n]*\r\n    [^\r\n]* "
                                                        "+198\\.18\\.1\\.2\r\n")))
            << users;
        const size_t mark = pane.Mark();
        pane.Line("logoff");
        EXPECT_TRUE(pane.Shows("Connection closed by foreign host.", mark));
    }
    // freeradius saw the name, the unit's address and the hidden password
    // decoded to what was typed.
    const std::string debug = RadiusPeerDebug(*radius_f);
    EXPECT_TRUE(has(debug, std::string("User-Name = \"") + NAME + "\"")) << debug;
    EXPECT_TRUE(has(debug, std::string("User-Password = \"") + PASSWORD + "\"")) << debug;
    EXPECT_TRUE(has(debug, std::string("NAS-IP-Address = ") + UNIT_ADDRESS)) << debug;

    {
        // A wrong password is refused.
        systemTmuxPaneT pane(unit_f->unitId);
        ASSERT_TRUE(TelnetLogin(pane, NAME, "rena-wrong-pass", " login: "));
        std::string log;
        EXPECT_TRUE(Logged(std::string(NAME) + "\\s+login\\s+failed\\s+on\\s+TTY[0-9]+,\\s+reason:Bad\\s+password",
                           &log))
            << log;
    }

    // At the console too.
    std::string shown;
    ASSERT_TRUE(ConsoleLoginAs(NAME, PASSWORD, &shown)) << shown;
    EXPECT_FALSE(has(shown, "Manager > ")) << shown;
    EXPECT_FALSE(has(shown, "Login incorrect")) << shown;
    ASSERT_TRUE(ConsoleManagerAgain());
}

TEST_F(RadiusLoginPeersTest, ASilentServerIsTriedThreeTimesThenFreeradiusAnswersAndTheDeadOneIsSkipped)
{
    ASSERT_TRUE(has(Command("set radius retransmitcount=3 timeout=1 deadtime=1"), OK));
    // A first, so that it is tried first; with no accounting port it gets
    // no Accounting-On either.
    ASSERT_TRUE(has(AddServer(A, " accport=0"), OK));
    ASSERT_TRUE(has(AddServer(B), OK));
    auto capture = Capture(Host(SILENT), "udp dst port 1645");
    const size_t seenAtB = RadiusPeerRequestIds(*radius_f, UNIT_ADDRESS).size();
    {
        systemTmuxPaneT pane(unit_f->unitId);
        ASSERT_TRUE(TelnetLogin(pane, NAME, PASSWORD, "> ", 30s)) << Diagnosis();
        pane.Line("logoff");
    }
    const std::vector<uint32_t> atA = CapturedIds(FrontHostsCaptureEnd(capture));
    ASSERT_EQ(atA.size(), 3u) << "RETRANSMITCOUNT=3 at the silent server";
    EXPECT_EQ(atA[0], atA[1]) << "a retransmission keeps its identifier";
    EXPECT_EQ(atA[1], atA[2]) << "a retransmission keeps its identifier";
    const std::vector<uint32_t> atB = RadiusPeerRequestIds(*radius_f, UNIT_ADDRESS);
    ASSERT_EQ(atB.size(), seenAtB + 1) << RadiusPeerDebug(*radius_f);
    EXPECT_NE(atB.back(), atA[0]) << "the request moved to the next server with a new identifier";
    std::string log;
    EXPECT_TRUE(Logged("RADIUS\\s+server\\s+198\\.18\\.1\\.3\\s+not\\s+responding\\s+to\\s+requests", &log)) << log;

    // Marked dead for the minute: SHOW RADIUS counts it down and a second
    // login goes straight to freeradius.
    const std::string shown = Command("show radius");
    EXPECT_TRUE(std::regex_search(shown, std::regex("198\\.18\\.1\\.3 [^\r\n]*Dead\\([0-9]+sec\\)"))) << shown;
    capture = Capture(Host(SILENT), "udp dst port 1645");
    {
        systemTmuxPaneT pane(unit_f->unitId);
        ASSERT_TRUE(TelnetLogin(pane, NAME, PASSWORD, "> ", 10s)) << Diagnosis();
        pane.Line("logoff");
    }
    EXPECT_EQ(CapturedIds(FrontHostsCaptureEnd(capture)).size(), 0u) << "the dead server is skipped";
    EXPECT_EQ(RadiusPeerRequestIds(*radius_f, UNIT_ADDRESS).size(), seenAtB + 2);
}

TEST_F(RadiusLoginPeersTest, ARadiusBackupAccountServesOnlyWhileFreeradiusIsSilent)
{
    ASSERT_TRUE(has(Command("set radius retransmitcount=1 timeout=1"), OK));
    ASSERT_TRUE(has(AddServer(B), OK));
    const std::string added = Command("add user=bert password=bert-local1 telnet=yes radiusbackup=yes");
    ASSERT_TRUE(has(added, "RBU: yes") && !has(added, "Error")) << added;
    {
        // freeradius stopped: after the silence the backup account logs in.
        RadiusPeerStop(*radius_f);
        systemTmuxPaneT pane(unit_f->unitId);
        ASSERT_TRUE(TelnetLogin(pane, "bert", "bert-local1", "> ", 30s));
        EXPECT_TRUE(has(pane.Output(), "Info: Backup authentication")) << pane.Output();
        pane.Line("logoff");
    }
    {
        // freeradius running knows no bert: the backup account is not used.
        ASSERT_TRUE(RadiusPeerStart(*radius_f, Host(SERVER))) << RadiusPeerDebug(*radius_f);
        systemTmuxPaneT pane(unit_f->unitId);
        ASSERT_TRUE(TelnetLogin(pane, "bert", "bert-local1", " login: ", 30s));
        EXPECT_FALSE(has(pane.Output(), "Info: Backup authentication")) << pane.Output();
        EXPECT_TRUE(TestWaitUntil([] { return has(RadiusPeerDebug(*radius_f), "User-Name = \"bert\""); }, 5s, 100ms));
    }
    Command("delete user=bert");
}

TEST_F(RadiusLoginPeersTest, RxpktOfAnUnknownIdentifierIsReportedUnderErrorDebugging)
{
    ASSERT_TRUE(has(AddServer(B), OK));
    // An Access-Accept of identifier 0xA7 with no request outstanding:
    // reported only with ERROR debugging on.
    const std::string rxpkt = "activate radius rxpkt=02A70014" + std::string(32, '0');
    const std::regex unknown("\r\nIdentifier  0x[aA]7 unknown, PKT:\r\n");
    std::string shown = Command(rxpkt);
    EXPECT_FALSE(std::regex_search(shown, unknown)) << shown;
    ASSERT_TRUE(has(Command("enable radius debug=error"), OK));
    shown = Command(rxpkt);
    EXPECT_TRUE(std::regex_search(shown, unknown)) << shown;
    const std::string modes = Command("show radius debug");
    EXPECT_TRUE(has(modes, "ERROR")) << modes;
    EXPECT_FALSE(has(modes, "PKT") || has(modes, "DECODE")) << modes;
}

// The last test of the file: it resets the unit.
TEST_F(RadiusLoginPeersTest, TheConfigurationComesBackThroughAResetAndNeverShowsTheSecret)
{
    std::string shown = Command("show radius");
    EXPECT_TRUE(has(shown, "RADIUS Server Parameters")) << shown;
    EXPECT_TRUE(has(shown, "There are no RADIUS servers configured")) << shown;
    ASSERT_TRUE(has(Command("set radius retransmitcount=2 timeout=1 deadtime=5"), OK));
    ASSERT_TRUE(has(AddServer(B), OK));
    ASSERT_TRUE(has(AddServer(A, " port=1812 accport=0"), OK));
    shown = Command("show radius");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n  Server Timeout[^\r\n]* 1 sec\r\n"))) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n  Server Retransmit Count[^\r\n]* 2\r\n"))) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n  Server Dead Time[^\r\n]* 5 min\r\n"))) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("198\\.18\\.1\\.1 +1645 +1646 +Not set +Alive {9}Alive")))
        << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("198\\.18\\.1\\.3 +1812 +0 +Not set +Alive {9}N/A"))) << shown;
    EXPECT_FALSE(has(shown, SECRET)) << shown;

    ASSERT_TRUE(has(Command(std::string("create config=") + CONFIG), OK));
    // The secret in the clear between double quotes in the script only.
    const std::string file = Shell("MTOOLS_SKIP_CHECK=1 mtype -i " + unit_f->board + "/flash.bin ::" + CONFIG).output;
    for (const char *line : {"set radius retransmitcount=2 timeout=1 deadtime=5",
                             "add radius server=198\\.18\\.1\\.1 secret=\"unit secret 1\"",
                             "add radius server=198\\.18\\.1\\.3 secret=\"unit secret 1\" port=1812 accport=0"})
        EXPECT_TRUE(std::regex_search(file, std::regex(std::string("(^|\n)") + line + "\r?\n"))) << line << "\n" << file;
    ASSERT_TRUE(has(Command(std::string("set config=") + CONFIG), OK));
    const size_t from = Console().size();
    ASSERT_TRUE(FrontHostsUnitReset(*unit_f));
    const std::string boot = Console().substr(from);
    EXPECT_TRUE(has(boot, std::string(" Executing configuration script <") + CONFIG + ">")) << boot;
    EXPECT_FALSE(has(boot, "Error") || has(boot, "was not recognised")) << boot;
    const std::string again = Command("show radius");
    // The shown texts match from their heading on (the dead time counts
    // down only for dead servers: none here).
    const auto fromHeading = [](const std::string &text) {
        const size_t at = text.find("RADIUS Server Parameters");
        return at == std::string::npos ? std::string() : text.substr(at);
    };
    EXPECT_EQ(fromHeading(again), fromHeading(shown));

    // The restored server still logs freeradius's name in.
    systemTmuxPaneT pane(unit_f->unitId);
    ASSERT_TRUE(TelnetLogin(pane, NAME, PASSWORD, "> ")) << Diagnosis();
    pane.Line("logoff");
    Command("set config=none");
}

}  // namespace
