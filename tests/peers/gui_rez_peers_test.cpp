// The resource file a booted unit loads, case by case: the unit's pages
// built by mkrez with one option, installed as the preferred install's GUI
// file while sound and then replaced in flash by the case's bytes, and
// loaded again by RESET GUI. A file the loader refuses leaves its message
// at RESET GUI, in SHOW GUI and in the error page of every page request;
// one it takes serves the pages. A load of many embedded files yields:
// page requests meanwhile get the 503 loading page and the main loop still
// serves telnet.
// An install with no GUI file leaves the GUI without one after a restart.
#include <gtest/gtest.h>

#include <string>

#include "gui_peers.h"
#include "gui_rez.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char CASE_FILE[] = "case.rez";

class GuiRezPeersTest : public GuiPeersTest<GuiRezPeersTest> {
protected:
    static bool Shows(const std::string &text, const std::string &part) { return HttpPeersHas(text, part); }

    // Builds the case's file; "" with mkrez's words in the failure.
    static std::string Build(const std::string &options)
    {
        std::string words;
        const std::string rez = GuiRezBuild(Unit().board, options, "", &words);
        EXPECT_FALSE(rez.empty()) << options << ": " << words;
        return rez;
    }

    // The sound file as the preferred install's GUI file, loaded.
    static ::testing::AssertionResult InstallSound()
    {
        const std::string sound = Build("");
        if (sound.empty())
            return ::testing::AssertionFailure() << "no sound file";
        if (auto put = FilesPut({{std::string("flash:/") + CASE_FILE, sound}}); !put)
            return put;
        const std::string set = Command(std::string("set install=preferred gui=flash:/") + CASE_FILE);
        if (Shows(set, "Error"))
            return ::testing::AssertionFailure() << set;
        return Loaded();
    }
    // SHOW GUI says the file loaded, within a bound.
    static ::testing::AssertionResult Loaded()
    {
        std::string shown;
        if (!TestWaitUntil(
                [&] {
                    shown = Command("show gui");
                    return Shows(shown, "Status                : Good");
                },
                30s, 200ms))
            return ::testing::AssertionFailure() << shown;
        return ::testing::AssertionSuccess();
    }

    static void TearDownTestSuite()
    {
        if (started_) {
            Command(std::string("set install=preferred gui=") + GUI_PEERS_REZ);
            Command("reset gui");
        }
        GuiPeersTest<GuiRezPeersTest>::TearDownTestSuite();
    }
};

// Each case's file replaces the sound one and RESET GUI loads it.
TEST_F(GuiRezPeersTest, ResetGuiLoadsWhatTheLoaderTakesAndReportsWhatItRefuses)
{
    struct caseT {
        const char *options;
        const char *refusal;  // "" when the file loads
    };
    const caseT cases[] = {
        {"--bad-checksum", "Resource file checksum is invalid"},
        {"--model-code XXXX", "Resource file is incompatible with this model"},
        {"--model-code qL24", ""},
        {"--model-code ''", ""},
        {"--format 2", "Resource file is incompatible with this software release"},
        {"--no-main", "No MAIN page found in the resource file"},
        {"--size-rest 1", ""},
        {"--size-rest 2", ""},
        {"--size-rest 3", ""},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_TRUE(InstallSound());
        const std::string rez = Build(c.options);
        ASSERT_FALSE(rez.empty());
        ASSERT_TRUE(FilesPut({{std::string("flash:/") + CASE_FILE, rez}}));
        const std::string reset = Command("reset gui");
        if (*c.refusal == '\0') {
            EXPECT_FALSE(Shows(reset, "Error")) << reset;
            EXPECT_TRUE(Loaded());
            ASSERT_TRUE(LogIn());
            const guiPeersRunT home = Get(GUI_PEERS_HOME);
            EXPECT_EQ(home.code(), 200) << home.head << home.body;
            continue;
        }
        EXPECT_TRUE(Shows(reset, c.refusal)) << reset;
        std::string shown;
        EXPECT_TRUE(TestWaitUntil(
            [&] {
                shown = Command("show gui");
                return Shows(shown, "Status                : Error");
            },
            20s, 200ms))
            << shown;
        EXPECT_TRUE(Shows(shown, std::string("Error Type            : ") + c.refusal)) << shown;
        const guiPeersRunT page = Get(GUI_PEERS_HOME);
        EXPECT_EQ(page.code(), 404) << page.head;
        EXPECT_TRUE(Shows(page.body, std::string("<h3>Resource File Error</h3>\r\n<p>") + c.refusal)) << page.body;
    }
    ASSERT_TRUE(InstallSound());
}

// While a file of many embedded files loads (the loader yields every
// hundred files), page requests get the 503 loading page and the main loop
// still serves: telnet greets a new session between two 503 answers. RESET
// GUI runs the load inside the command, so the console itself answers only
// after it. Then the pages are served.
TEST_F(GuiRezPeersTest, PagesWaitWithA503WhileALargeFileLoads)
{
    ASSERT_TRUE(InstallSound());
    const std::string large = Build("--filler-files 60000 --filler-size 32");
    ASSERT_FALSE(large.empty());
    ASSERT_TRUE(FilesPut({{std::string("flash:/") + CASE_FILE, large}}));
    // Requests every few milliseconds from before the reset until the file
    // has loaded, bounded in count; the reset waits for the first answer,
    // so curl's start is not mistaken for the load.
    TestProcess requests({"sh", "-c",
                          "for i in $(seq 1 400); do curl -s --max-time 20 -u " + std::string(GUI_PEERS_MANAGER) +
                              " -w '\\n%{http_code}\\n' '" + Url(GUI_PEERS_HOME) + "'; sleep 0.02; done"},
                         &ClientNs());
    ASSERT_TRUE(requests.WaitForOutput("\n200\n", 30s)) << "the pages were served before the reset";
    SystemInputWrite(Console(), "reset gui\r");
    ASSERT_TRUE(requests.WaitForOutput("\n503\n", 30s)) << "the load was not seen";
    TestProcess telnet({"sh", "-c", "sleep 20 | timeout 20 nc 127.0.0.1 " + std::to_string(TelnetPort())},
                       &ClientNs());
    EXPECT_TRUE(telnet.WaitForOutput("login:", 15s)) << "telnet greets while the file loads";
    const guiPeersRunT after = Get(GUI_PEERS_HOME);
    EXPECT_EQ(after.code(), 503) << "the load had ended before telnet answered: " << after.head;
    EXPECT_TRUE(Loaded());
    int status = -1;
    std::string answers;
    requests.Wait(60s, &status, &answers);
    EXPECT_TRUE(Shows(answers, "<h3>HTTP 503 Service Unavailable</h3>\r\n<p>The requested service is unavailable."))
        << answers.substr(0, 2000);
    EXPECT_TRUE(Shows(answers, "<p>Loading resource file")) << answers.substr(0, 2000);
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(Get(GUI_PEERS_HOME).code(), 200);
    ASSERT_TRUE(InstallSound());
}

// An install that names no GUI file: after a restart the load ends with
// status 9 and every page request gets the 404 page that says so.
TEST_F(GuiRezPeersTest, NoFileInTheInstallLeavesEveryPageA404)
{
    const std::string set = Command("set install=preferred gui=none");
    ASSERT_FALSE(Shows(set, "Error")) << set;
    ASSERT_TRUE(Restart());
    const std::string shown = Command("show gui");
    EXPECT_TRUE(Shows(shown, "Status                : Error")) << shown;
    const guiPeersRunT page = Get("");
    EXPECT_EQ(page.code(), 404) << page.head;
    EXPECT_TRUE(Shows(page.body, "<h3>Resource File Error</h3>\r\n<p>No resource file specified")) << page.body;
    ASSERT_TRUE(InstallSound());
}

}  // namespace
