// The GUI module's commands on a booted unit: DISABLE GUI (the HTTP
// server answers alone, "config.gui" goes, the configuration keeps it
// through a restart, RESET GUI declines) and ENABLE GUI; SET GUI VARIABLE
// on a resource file of the unit's pages with a page source of variables
// added, its refusals, the default value and a non-volatile value through
// a restart; the SHOW GUI displays; the IF debug traces to the session
// that asked for them; a page long enough to be built in slices, while the
// console and telnet answer, and asked for again while it is built; low
// memory, made by raising the pool's buffer level 1 in the running
// application with the debugger.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "gui_peers.h"
#include "gui_rez.h"
#include "qos_telnet_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

// Variables of every kind the commands treat apart: global text values
// (one non-volatile), a file variable, a page with variables whose value
// the page shows and a condition the IF traces follow, and a page without.
constexpr char VARIABLES[] = "global greeting type=text init=\"hello\" length=10\n"
                             "global keeper type=text init=\"kept\" length=10 nv\n"
                             "global upload type=file\n"
                             "page settings privilege=user access=multi type=content\n"
                             "  var colour type=text init=\"red\" length=8\n"
                             "  <p id=\"greeting\">greeting {greeting}</p>\n"
                             "  IF {colour} = red\n"
                             "  <p id=\"colour\">red {colour}</p>\n"
                             "  ELSE\n"
                             "  <p id=\"colour\">other {colour}</p>\n"
                             "  END_IF\n"
                             "end\n"
                             "page plain privilege=user access=multi type=content\n"
                             "  <p>plain</p>\n"
                             "end\n";
// Every port against every log message, four times over: a page long
// enough to be built in many slices of the main loop.
std::string HeavyPage()
{
    std::string page = "page heavy privilege=user access=multi type=content\n"
                       "  <html><body><table id=\"heavy\">\n"
                       "  CREATE SWITCH_PORTS\n"
                       "  CREATE LOG_RECORDS\n";
    for (int pass = 0; pass < 4; pass++)
        page += "  FOR_EACH {SWITCH_PORTS}\n"
                "    FOR_EACH {LOG_RECORDS}\n"
                "      <tr><td>{SWITCH_PORTS.PORT_NAME}</td><td>{LOG_RECORDS.LOG_TIME}</td></tr>\n"
                "    END_LOOP\n"
                "  END_LOOP\n";
    return page + "  </table></body></html>\nend\n";
}
constexpr char CASE_REZ[] = "vars.rez";

class GuiCmdPeersTest : public GuiPeersTest<GuiCmdPeersTest> {
public:
    static void SetUpTestSuite()
    {
        GuiPeersTest<GuiCmdPeersTest>::SetUpTestSuite();
        if (!started_)
            return;
        std::string words;
        const std::string rez = GuiRezBuild(Unit().board, "", VARIABLES + HeavyPage(), &words);
        if (rez.empty()) {
            installed_ = ::testing::AssertionFailure() << "mkrez: " << words;
            return;
        }
        installed_ = FilesPut({{std::string("flash:/") + CASE_REZ, rez}});
        if (!installed_)
            return;
        const std::string set = Command(std::string("set install=preferred gui=flash:/") + CASE_REZ);
        const std::string reset = Command("reset gui");
        if (HttpPeersHas(set + reset, "Error"))
            installed_ = ::testing::AssertionFailure() << set << reset;
    }

protected:
    void SetUp() override
    {
        GuiPeersTest<GuiCmdPeersTest>::SetUp();
        ASSERT_TRUE(installed_);
    }
    static bool Shows(const std::string &text, const std::string &part) { return HttpPeersHas(text, part); }
    static size_t Count(const std::string &text, const std::string &part) { return HttpPeersCount(text, part); }
    // A full temporary log: logins and logouts, two messages a pair, past
    // what it keeps; the client is logged in again at the end.
    static ::testing::AssertionResult LogFill()
    {
        std::string pairs;
        for (int i = 0; i < 150; i++)
            pairs += " '" + Url("MAIN") + "' '" + Url("MAIN_CLOSE") + "'";
        const guiPeersRunT filled = Curl("-o /dev/null -u " + std::string(GUI_PEERS_MANAGER) + pairs);
        if (filled.status != 0)
            return ::testing::AssertionFailure() << filled.trace;
        return LogIn();
    }
    static inline ::testing::AssertionResult installed_ = ::testing::AssertionFailure() << "not installed";
};

// SET GUI VARIABLE sets a global or a page's variable, which SHOW GUI
// VARIABLE and the page then show; VALUE=(default) restores the initial
// value; what it cannot set it refuses by name.
TEST_F(GuiCmdPeersTest, SetGuiVariableSetsWhatItMayAndRefusesTheRest)
{
    EXPECT_TRUE(Shows(Command("set gui variable=greeting value=hi"), "Operation successful"));
    EXPECT_TRUE(Shows(Command("show gui variable=greeting"), "Data : [hi]")) << Command("show gui variable=greeting");
    EXPECT_TRUE(Shows(Command("set gui variable=greeting value=(default)"), "Operation successful"));
    EXPECT_TRUE(Shows(Command("show gui variable=greeting"), "Data : [hello]"));

    // A global variable's value is what a page shows of it.
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(Shows(Get("settings").body, "greeting hello")) << Get("settings").body;
    EXPECT_TRUE(Shows(Command("set gui variable=greeting value=hi"), "Operation successful"));
    EXPECT_TRUE(Shows(Get("settings").body, "greeting hi")) << Get("settings").body;
    EXPECT_TRUE(Shows(Command("set gui variable=greeting value=(default)"), "Operation successful"));
    // A page's variable that no server insert binds keeps its initial value
    // on the page (its value serves the page's actions); SHOW GUI shows it.
    EXPECT_TRUE(Shows(Command("set gui page=settings variable=colour value=blue"), "Operation successful"));
    const std::string shown = Command("show gui page=settings variable=colour");
    EXPECT_TRUE(Shows(shown, "Data : [blue]")) << shown;
    EXPECT_TRUE(Shows(Command("set gui page=settings variable=colour value=(default)"), "Operation successful"));

    struct caseT {
        const char *command;
        const char *refusal;
    };
    const caseT cases[] = {
        {"set gui variable=nosuch value=x", "Variable 'nosuch' not found"},
        {"set gui page=nosuch variable=colour value=x", "Page 'nosuch' not found"},
        {"set gui page=plain variable=colour value=x", "Page 'plain' has no variables"},
        {"set gui page=settings variable=nosuch value=x", "Variable 'nosuch' not found"},
        {"set gui variable=upload value=x", "Variable 'upload' is a LIST or FILE type"},
        {"set gui variable=greeting value=elevenchars",
         "Value 'elevenchars' too long for variable 'greeting'. Max. length 10"},
    };
    for (const caseT &c : cases) {
        const std::string answer = Command(c.command);
        EXPECT_TRUE(Shows(answer, c.refusal)) << c.command << ":\n" << answer;
    }
    EXPECT_TRUE(Shows(Command("show gui variable=greeting"), "Data : [hello]"));
}

// The SHOW GUI displays print their layouts.
TEST_F(GuiCmdPeersTest, ShowGuiPrintsEachDisplay)
{
    struct caseT {
        const char *command;
        std::vector<std::string> parts;
    };
    const std::string pageHeader = "  Page Name              Size  Offset  Mode    Privilege     Access  Type  \r\n";
    const caseT cases[] = {
        {"show gui page", {pageHeader, "  MAIN ", "  home ", "  settings "}},
        {"show gui page=settings", {pageHeader, "  settings ", "  Variables (1)\r\n", "Name : colour"}},
        {"show gui variable", {"\r\nGlobal Variables:\r\n", "Name : greeting", "Name : keeper", "  NON_VOLATILE\r\n"}},
        {"show gui file", {"\r\n  File Name            Size      Offset\r\n", "  quillon.css ", "  logo.png "}},
        {"show gui element", {"\r\n  Element ID    Size      Offset   Attributes\r\n"}},
        {"show gui stats",
         {"\r\nGUI Statistics\r\n", "Queue\r\n  Max requests queued........",
          "Thread\r\n  Total thread entries.......", "  Command busy entries.......", "  Total suspends.............",
          "  Last page suspends.........", "  Last page ticks............", "HTTP-GUI\r\n  Request matches............",
          "  No job thread entries......"}},
        {"show gui all", {pageHeader, "  Element ID    Size      Offset   Attributes", "  File Name            Size"}},
        {"show gui full element", {"  Element ID    Size      Offset   Attributes"}},
    };
    for (const caseT &c : cases) {
        const std::string shown = Command(c.command);
        EXPECT_FALSE(Shows(shown, "Error (")) << c.command << ":\n" << shown;
        for (const std::string &part : c.parts)
            EXPECT_TRUE(Shows(shown, part)) << c.command << ": " << part << " in:\n" << shown;
    }
    // SHOW GUI TEXT answers nothing and succeeds; SHOW GUI DEBUG lists the
    // options.
    EXPECT_FALSE(Shows(Command("show gui text"), "Error ("));
    EXPECT_FALSE(Shows(Command("show gui debug"), "Error ("));
}

// ENABLE GUI DEBUG=IF typed in a telnet session prints each condition of
// a page to that session and not to the console; DISABLE GUI DEBUG=IF
// stops it.
TEST_F(GuiCmdPeersTest, TheIfDebugOptionTracesConditionsToItsSession)
{
    ASSERT_TRUE(LogIn());
    qosTelnetSessionT session;
    ASSERT_TRUE(session.Open(ClientNs(), "127.0.0.1", static_cast<uint16_t>(TelnetPort())));
    EXPECT_TRUE(Shows(session.Command("enable gui debug=if"), "Operation successful"));
    const size_t console = SystemOutputGet(Console()).size();
    const size_t traced = session.Mark();
    ASSERT_EQ(Get("settings").code(), 200);
    EXPECT_TRUE(session.Until("[=] [red] - [TRUE]", traced, 10s)) << session.Since(traced);
    EXPECT_TRUE(Shows(session.Since(traced), "Requested page [settings]")) << session.Since(traced);
    Command("show gui");  // whatever the page printed here has come by this prompt
    EXPECT_FALSE(Shows(SystemOutputGet(Console()).substr(console), "- [TRUE]"))
        << SystemOutputGet(Console()).substr(console);

    EXPECT_TRUE(Shows(session.Command("disable gui debug=if"), "Operation successful"));
    const size_t after = session.Mark();
    ASSERT_EQ(Get("settings").code(), 200);
    session.Command("show gui");  // whatever the page printed has come by this prompt
    EXPECT_FALSE(Shows(session.Since(after), "- [TRUE]")) << session.Since(after);
}

// A browser that gives up on a page being built and asks for it again
// gets it once, on its new connection: SHOW GUI STATS counts the match.
// The first request's connection is reset a moment after it is sent
// (gui_repeat.py; a half-close would still be answered) and the second
// follows at once; the heavy page is built in slices, so the first is
// often still in progress when the second comes. That is tried a bounded
// number of times, with moments of 0 to 20 ms.
TEST_F(GuiCmdPeersTest, ARepeatedRequestOfAPageBeingBuiltIsServedOnce)
{
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(LogFill());
    const int64_t before = Statistic("Request matches");
    ASSERT_GE(before, 0) << Command("show gui stats");
    const std::string request = Unit().board + "/repeat-request";
    std::string answer;
    bool matched = false;
    const char *delays[] = {"0", "2", "5", "10", "20"};
    for (int attempt = 0; attempt < 30 && !matched; attempt++) {
        const std::string page = "heavy";
        // The manager's Basic credentials: manager:friend.
        FileWrite(request, "GET /" + page +
                               " HTTP/1.1\r\nHost: unit\r\nAuthorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n"
                               "Connection: close\r\n\r\n");
        answer.clear();
        ClientNs().Run({GUI_BROWSER_PYTHON, GUI_REPEAT, std::to_string(HttpPort()), request, delays[attempt % 5]},
                       &answer, 60s);
        matched = Statistic("Request matches") > before;
    }
    ASSERT_TRUE(matched) << Command("show gui stats");
    EXPECT_EQ(HttpPeersStatusLines(answer).size(), 1u) << answer.substr(0, 2000);
    EXPECT_TRUE(HttpPeersHas(answer, "HTTP/1.1 200")) << answer.substr(0, 2000);
    EXPECT_EQ(Count(answer, "</html>"), 1u) << answer.substr(0, 2000);
}

// A page of every port against the whole log is built in slices: the
// agent suspends (SHOW GUI STATS counts it) while the console and telnet
// keep answering, and the port and log pages are served meanwhile.
TEST_F(GuiCmdPeersTest, PagesYieldWhileTheConsoleAndTelnetAnswer)
{
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(LogFill());
    const int64_t suspends = Statistic("Total suspends");
    ASSERT_GE(suspends, 0);
    // Forty-five pages, three at a time, in the background of the unit's
    // namespace.
    const std::string urls = "'" + Url("heavy") + "' '" + Url(GUI_PEERS_PORTS) + "' '" + Url(GUI_PEERS_LOG) + "'";
    std::vector<std::string> argv = {
        "sh", "-c",
        "for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do echo " + urls +
            "; done | xargs -n 1 -P 3 curl -s -o /dev/null -w '%{http_code}\\n' --max-time 60 -u " +
            GUI_PEERS_MANAGER};
    TestProcess pages(argv, &ClientNs());
    // The console and telnet are asked once the agent has built a page in
    // slices and gone on to the next (a page's suspends are added up when
    // the agent takes the next request), so while it works through the rest.
    EXPECT_TRUE(TestWaitUntil([&] { return Statistic("Total suspends") > suspends; }, 60s, 20ms))
        << Command("show gui stats");
    EXPECT_TRUE(HttpPeersHas(Command("show gui"), "Module Status"));
    TestProcess telnet({"sh", "-c", "sleep 20 | timeout 20 nc 127.0.0.1 " + std::to_string(TelnetPort())},
                       &ClientNs());
    EXPECT_TRUE(telnet.WaitForOutput("login:", 20s)) << "telnet greets while the pages are built";
    int status = -1;
    std::string codes;
    ASSERT_TRUE(pages.Wait(120s, &status, &codes));
    EXPECT_EQ(Count(codes, "200\n"), 45u) << codes;
    EXPECT_GT(Statistic("Total suspends"), suspends) << Command("show gui stats");
}

// A non-volatile global variable set by command keeps its value through a
// restart (config.gui).
TEST_F(GuiCmdPeersTest, ANonVolatileVariableSurvivesARestart)
{
    EXPECT_TRUE(Shows(Command("set gui variable=keeper value=stays"), "Operation successful"));
    EXPECT_TRUE(Shows(Command("set gui variable=greeting value=goes"), "Operation successful"));
    ASSERT_TRUE(Restart());
    EXPECT_TRUE(Shows(Command("show gui variable=keeper"), "Data : [stays]")) << Command("show gui variable=keeper");
    EXPECT_TRUE(Shows(Command("show gui variable=greeting"), "Data : [hello]"));
    EXPECT_TRUE(Shows(Command("set gui variable=keeper value=(default)"), "Operation successful"));
}

// DISABLE GUI hands every request to the HTTP server (a page's path is no
// file: 404; flash files are still served), deletes "config.gui" and is
// kept by the configuration through a restart, where RESET GUI declines;
// ENABLE GUI loads the file again.
TEST_F(GuiCmdPeersTest, DisableGuiLeavesTheHttpServerAloneUntilEnableGui)
{
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Shows(Command("show file"), "config.gui")) << Command("show file");
    EXPECT_TRUE(Shows(Command("disable gui"), "Operation successful"));
    EXPECT_EQ(Get(GUI_PEERS_HOME).code(), 404);
    EXPECT_EQ(Get("boot.cfg").code(), 200);
    EXPECT_FALSE(Shows(Command("show file"), "config.gui")) << Command("show file");
    ASSERT_TRUE(Shows(Command("create config=guioff.cfg"), "Operation successful"));
    EXPECT_TRUE(Shows(Command("show file=flash:guioff.cfg"), "disable gui")) << Command("show file=flash:guioff.cfg");
    ASSERT_TRUE(Shows(Command("set config=guioff.cfg"), "Operation successful"));

    ASSERT_TRUE(Restart());
    EXPECT_TRUE(Shows(Command("show gui"), "Module Status         : Disabled")) << Command("show gui");
    EXPECT_EQ(Get(GUI_PEERS_HOME).code(), 404);
    EXPECT_TRUE(Shows(Command("reset gui"), "No action taken as the GUI module is currently disabled"));

    EXPECT_TRUE(Shows(Command("enable gui"), "Operation successful"));
    std::string shown;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            shown = Command("show gui");
            return Shows(shown, "Status                : Good");
        },
        20s))
        << shown;
    EXPECT_TRUE(Shows(shown, "Module Status         : Enabled")) << shown;
    EXPECT_TRUE(LogIn());
    EXPECT_EQ(Get(GUI_PEERS_HOME).code(), 200);
    Command("set config=boot.cfg");
    Command("delete file=flash:guioff.cfg");
}

// With the free pool buffers at buffer level 1 a page request gets the
// 503 low-memory page, and ENABLE GUI says the same and leaves the
// module disabled; with the level back the GUI is enabled as before.
TEST_F(GuiCmdPeersTest, LowMemoryStopsPagesAndEnableGui)
{
    ASSERT_TRUE(LogIn());
    std::smatch level;
    const std::string buffers = Command("show buffer");
    ASSERT_TRUE(std::regex_search(buffers, level, std::regex("Buffer level 1 \\.+ ([0-9]+) "))) << buffers;
    const uint32_t normal = static_cast<uint32_t>(std::stoul(level[1]));
    constexpr char LOW[] = "The available memory on the device is low.";
    // The HTTP server takes a request only while the pool holds a few
    // buffers above level 1 (the request's records and its receive chain
    // come from them); the page engine then finds the free count at level
    // 1 or below. The level goes a few buffers under the free count, a
    // bounded number of tries, until a request gets the engine's answer.
    {
        const char *path = GUI_PEERS_HOME;
        guiPeersRunT got;
        for (uint32_t margin : {2u, 4u, 8u, 16u, 32u, 64u}) {
            std::smatch free;
            const std::string now = Command("show buffer");
            ASSERT_TRUE(std::regex_search(now, free, std::regex("Free buffers \\.+ ([0-9]+) "))) << now;
            ASSERT_TRUE(BufferLevel1Set(static_cast<uint32_t>(std::stoul(free[1])) - margin));
            got = Get(path);
            ASSERT_TRUE(BufferLevel1Set(normal));
            if (got.code() == 503)
                break;
        }
        EXPECT_EQ(got.code(), 503) << path << "\n" << got.head << got.trace;
        EXPECT_TRUE(Shows(got.body, "<h3>HTTP 503 Service Unavailable</h3>\r\n<p>The requested service is unavailable."))
            << got.body;
        EXPECT_TRUE(Shows(got.body, LOW)) << path << "\n" << got.body;
    }
    // Above every free count of the pool.
    ASSERT_TRUE(BufferLevel1Set(40000));
    EXPECT_TRUE(Shows(Command("disable gui"), "Operation successful"));
    EXPECT_TRUE(Shows(Command("enable gui"), LOW));
    EXPECT_TRUE(Shows(Command("show gui"), "Module Status         : Disabled")) << Command("show gui");

    ASSERT_TRUE(BufferLevel1Set(normal));
    EXPECT_TRUE(Shows(Command("enable gui"), "Operation successful"));
    std::string shown;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            shown = Command("show gui");
            return Shows(shown, "Status                : Good");
        },
        20s))
        << shown;
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(Get(GUI_PEERS_HOME).code(), 200);
}

}  // namespace
