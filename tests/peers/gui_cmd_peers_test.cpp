// The GUI module's commands on a booted unit: DISABLE GUI (the HTTP
// server answers alone, "config.gui" goes, the configuration keeps it
// through a restart, RESET GUI declines) and ENABLE GUI; SET GUI VARIABLE
// on a resource file of the unit's pages with a page source of variables
// added, its refusals, the default value and a non-volatile value through
// a restart; the SHOW GUI displays; the IF debug traces to the session
// that asked for them; low memory, made by raising the pool's buffer
// level 1 in the running application with the debugger.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "gui_peers.h"
#include "gui_rez.h"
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
                             "  IF {colour} = red\n"
                             "  <p id=\"colour\">red {colour}</p>\n"
                             "  ELSE\n"
                             "  <p id=\"colour\">other {colour}</p>\n"
                             "  END_IF\n"
                             "end\n"
                             "page plain privilege=user access=multi type=content\n"
                             "  <p>plain</p>\n"
                             "end\n";
constexpr char CASE_REZ[] = "vars.rez";

class GuiCmdPeersTest : public GuiPeersTest<GuiCmdPeersTest> {
public:
    static void SetUpTestSuite()
    {
        GuiPeersTest<GuiCmdPeersTest>::SetUpTestSuite();
        if (!started_)
            return;
        std::string words;
        const std::string rez = GuiRezBuild(Unit().board, "", VARIABLES, &words);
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

    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(Shows(Get("settings").body, "red red")) << Get("settings").body;
    EXPECT_TRUE(Shows(Command("set gui page=settings variable=colour value=blue"), "Operation successful"));
    const std::string shown = Command("show gui page=settings variable=colour");
    EXPECT_TRUE(Shows(shown, "Data : [blue]")) << shown;
    EXPECT_TRUE(Shows(Get("settings").body, "other blue")) << Get("settings").body;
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
        EXPECT_FALSE(Shows(shown, "Error")) << c.command << ":\n" << shown;
        for (const std::string &part : c.parts)
            EXPECT_TRUE(Shows(shown, part)) << c.command << ": " << part << " in:\n" << shown;
    }
    // SHOW GUI TEXT answers nothing and succeeds; SHOW GUI DEBUG lists the
    // options.
    EXPECT_FALSE(Shows(Command("show gui text"), "Error"));
    EXPECT_FALSE(Shows(Command("show gui debug"), "Error"));
}

// ENABLE GUI DEBUG=IF prints each condition of a page to the session that
// enabled it; DISABLE GUI DEBUG=IF stops it.
TEST_F(GuiCmdPeersTest, TheIfDebugOptionTracesConditions)
{
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(Shows(Command("enable gui debug=if"), "Operation successful"));
    const size_t before = SystemOutputGet(Console()).size();
    ASSERT_EQ(Get("settings").code(), 200);
    EXPECT_TRUE(TestWaitUntil(
        [&] { return Shows(SystemOutputGet(Console()).substr(before), "[=] [red] - [TRUE]"); }, 10s))
        << SystemOutputGet(Console()).substr(before);
    EXPECT_TRUE(Shows(SystemOutputGet(Console()).substr(before), "Requested page [settings]"));

    EXPECT_TRUE(Shows(Command("disable gui debug=if"), "Operation successful"));
    const size_t after = SystemOutputGet(Console()).size();
    ASSERT_EQ(Get("settings").code(), 200);
    Command("show gui");  // whatever the page printed has come by this prompt
    EXPECT_FALSE(Shows(SystemOutputGet(Console()).substr(after), "- [TRUE]"))
        << SystemOutputGet(Console()).substr(after);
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

// With the free pool buffers at buffer level 1 a page and an embedded file
// get the 503 low-memory page, and ENABLE GUI says the same and leaves the
// module disabled; with the level back the GUI is enabled as before.
TEST_F(GuiCmdPeersTest, LowMemoryStopsPagesAndEnableGui)
{
    ASSERT_TRUE(LogIn());
    std::smatch level;
    const std::string buffers = Command("show buffer");
    ASSERT_TRUE(std::regex_search(buffers, level, std::regex("Buffer level 1 \\.+ ([0-9]+) "))) << buffers;
    const uint32_t normal = static_cast<uint32_t>(std::stoul(level[1]));
    constexpr char LOW[] = "The available memory on the device is low.";
    // Above every free count of the pool.
    ASSERT_TRUE(BufferLevel1Set(40000));
    for (const char *path : {GUI_PEERS_HOME, GUI_PEERS_STYLE}) {
        const guiPeersRunT got = Get(path);
        EXPECT_EQ(got.code(), 503) << path << "\n" << got.head;
        EXPECT_TRUE(Shows(got.body, "<h3>HTTP 503 Service Unavailable</h3>\r\n<p>The requested service is unavailable."))
            << got.body;
        EXPECT_TRUE(Shows(got.body, LOW)) << path << "\n" << got.body;
    }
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
