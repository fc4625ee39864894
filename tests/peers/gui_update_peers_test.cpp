// The software update check of a booted unit against python3's
// http.server on host A of the unit's eth0 LAN: the unit's resource file
// names that host as its update server; the update page (curl, as the
// manager) drives the check. An index that cannot be fetched, one with
// nothing newer and one whose only file line is too long offer nothing;
// an index offering a newer release package and a newer resource file has
// both fetched, the release checked and installed, the resource file put
// in the install, and the unit restarts into the newer release with the
// newer GUI. One boot, package mode (as root; skipped otherwise).
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "gui_peers.h"
#include "gui_rez.h"
#include "loader_servers.h"
#include "release_package.h"
#include "system_console.h"

namespace {

using namespace std::chrono_literals;

constexpr char RUNNING_REZ[] = "u12.rez";
constexpr char INDEX[] = "ql24.txt";  // model index 1's
constexpr char NEW_PACKAGE[] = "q134.pkg";
constexpr char NEW_REZ[] = "q13.rez";
constexpr char NEW_RELEASE[] = "1.3.4";

std::string Lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The settings that point the check at host A.
std::string UpdateSettings(const std::string &version)
{
    return std::string("settings gui.set\nVersion=") + version + "\nUpdateHost=" + GUI_PEERS_HOST_A +
           "\nUpdateDirectory=/upd/\nUpdateIndex1=ql24.txt\nUpdateIndex2=ql48.txt\nUpdateIndex3=quillon.txt\nend\n";
}

class GuiUpdatePeersTest : public GuiPeersTest<GuiUpdatePeersTest> {
public:
    static guiPeersSetupT Layout()
    {
        guiPeersSetupT setup;
        setup.lan = true;
        return setup;
    }

protected:
    void SetUp() override
    {
        GuiPeersTest<GuiUpdatePeersTest>::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (server_ == nullptr) {
            served_ = Unit().board + "/served";
            std::filesystem::create_directories(served_ + "/upd");
            std::filesystem::permissions(served_, std::filesystem::perms::all);
            server_ = std::make_unique<TestProcess>(
                std::vector<std::string>{LOADER_PYTHON, "-m", "http.server", "80", "--bind", GUI_PEERS_HOST_A,
                                         "--directory", served_},
                &ClientNs(0));
            ASSERT_TRUE(LoaderTcpListening(ClientNs(0), 80)) << "python3 http.server";
            ASSERT_TRUE(RezInstall());
            ASSERT_TRUE(LogIn());
        }
    }
    static void TearDownTestSuite()
    {
        server_.reset();
        GuiPeersTest<GuiUpdatePeersTest>::TearDownTestSuite();
    }

    // The unit's GUI with settings naming host A, release code 12.
    static ::testing::AssertionResult RezInstall()
    {
        std::string words;
        const std::string rez = GuiRezBuild(Unit().board, "--release 12", UpdateSettings("1.2.3"), &words);
        if (rez.empty())
            return ::testing::AssertionFailure() << words;
        if (auto put = FilesPut({{std::string("flash:/") + RUNNING_REZ, rez}}); !put)
            return put;
        const std::string set = Command(std::string("set install=preferred gui=") + RUNNING_REZ);
        if (HttpPeersHas(set, "Error"))
            return ::testing::AssertionFailure() << set;
        return ::testing::AssertionSuccess();
    }
    static void Serve(const std::string &name, const std::string &bytes)
    {
        ASSERT_TRUE(LoaderFilePut(served_ + "/upd/" + name, bytes)) << name;
    }
    // A submit of the update page's form of that action: the page served.
    static std::string Submit(const std::string &action)
    {
        const guiPeersRunT run = Curl("-u '" + std::string(GUI_PEERS_MANAGER) + "' -d action=" + action + " '" +
                                      Url("update") + "'");
        EXPECT_EQ(run.code(), 200) << action << ": " << run.head << run.body << run.trace;
        return run.body;
    }
    static std::string State(const std::string &page)
    {
        std::smatch match;
        return std::regex_search(page, match, std::regex("data-state=\"([0-9]+)\"")) ? match[1].str() : "";
    }
    // Reads the update page until the check is in `state` (or has ended
    // in another); the page then.
    static ::testing::AssertionResult AwaitState(const std::string &state, std::string *page,
                                                 std::chrono::seconds limit = 60s)
    {
        TestWaitUntil(
            [&] {
                *page = Get("update").body;
                const std::string now = State(*page);
                return now == state || now == "3" || now == "10" || now == "11";
            },
            limit, 200ms);
        if (State(*page) != state)
            return ::testing::AssertionFailure() << "not in state " << state << ":\n" << *page;
        return ::testing::AssertionSuccess();
    }
    // A check of the index file as served now (none when empty), to its end
    // in `state`; the page then.
    static std::string Check(const std::string &index, const std::string &state)
    {
        std::error_code error;
        std::filesystem::remove(served_ + "/upd/" + INDEX, error);
        if (!index.empty())
            Serve(INDEX, index);
        Submit("check");
        std::string page;
        EXPECT_TRUE(AwaitState(state, &page));
        return page;
    }

    static inline std::string served_;
    static inline std::unique_ptr<TestProcess> server_;
};

TEST_F(GuiUpdatePeersTest, TheUpdatePageSaysWhenTheIndexCannotBeFetched)
{
    const std::string page = Check("", "10");
    EXPECT_TRUE(HttpPeersHas(page, "data-failure=\"1\"")) << page;
    EXPECT_TRUE(HttpPeersHas(page, "the index file could not be fetched from the update server")) << page;
    EXPECT_EQ(State(Submit("clear")), "0");
}

TEST_F(GuiUpdatePeersTest, AnIndexWithNothingNewerOrAnOverlongLineOffersNothing)
{
    const struct {
        const char *why;
        std::string index;
    } cases[] = {
        {"the running release and GUI", "RELEASE 1.2.3\r\n198.18.254.3/upd/ q123.pkg\r\nGUI 12\r\n198.18.254.3/upd/ "
                                        "q12.rez\r\n"},
        {"a host of 50 characters", "RELEASE 1.3.4\n" + std::string(50, 'h') + "/upd/ q134.pkg\n"},
        {"a path of 50 characters", "RELEASE 1.3.4\nh/" + std::string(48, 'p') + "/ q134.pkg\n"},
        {"a name of 24 characters", "GUI 13\nh/upd/ " + std::string(20, 'n') + ".rez\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string page = Check(c.index, "3");
        EXPECT_TRUE(HttpPeersHas(page, "Nothing newer to install")) << page;
        EXPECT_FALSE(HttpPeersHas(page, "id=\"download\"")) << page;
        EXPECT_EQ(State(Submit("clear")), "0");
    }
}

TEST_F(GuiUpdatePeersTest, ANewerReleaseAndGuiAreFetchedInstalledAndBooted)
{
    std::string package;
    ASSERT_TRUE(ReleasePackageMake(NEW_RELEASE, "B", "46", "gui-q134.pkg", &package));
    Serve(NEW_PACKAGE, LoaderFileBytes(package));
    std::string words;
    const std::string rez = GuiRezBuild(Unit().board, "--release 13", UpdateSettings("1.3.4-B46"), &words);
    ASSERT_FALSE(rez.empty()) << words;
    Serve(NEW_REZ, rez);

    std::string page = Check(std::string("RELEASE 1.3.4\r\n") + GUI_PEERS_HOST_A + "/upd/ " + NEW_PACKAGE +
                                 "\r\nGUI 13\r\n" + GUI_PEERS_HOST_A + "/upd/ " + NEW_REZ + "\r\n",
                             "4");
    EXPECT_TRUE(HttpPeersHas(page, "<li id=\"release\">Release 1.3.4</li>")) << page;
    EXPECT_TRUE(HttpPeersHas(page, "<li id=\"gui\">GUI version 13</li>")) << page;
    EXPECT_TRUE(HttpPeersHas(page, "this unit then restarts")) << page;

    // The release is fetched, passes its checks and becomes the preferred
    // install; then the resource file.
    Submit("download");
    ASSERT_TRUE(AwaitState("8", &page));
    const std::string install = Command("show install");
    EXPECT_TRUE(HttpPeersHas(Lower(install), NEW_PACKAGE)) << install;
    Submit("continue");
    ASSERT_TRUE(AwaitState("9", &page));
    ASSERT_TRUE(HttpPeersHas(page, "id=\"installgui\"")) << page;
    page = Submit("installgui");
    EXPECT_TRUE(HttpPeersHas(page, "data-step=\"30\"")) << page;

    // Continuing puts the new resource file in the install and restarts
    // the unit into the new release.
    const frontHostsBootsSeenT seen = FrontHostsBootsSeen(Unit());
    Submit("continue");
    ASSERT_TRUE(SystemOutputWait(Console(), " Switch startup complete", 90s, seen.started + 1))
        << SystemOutputGet(Console());
    ASSERT_TRUE(FrontHostsUnitLoginAfter(Unit(), seen, "set asyn=0 page=off"));
    const std::string system = Command("show system");
    EXPECT_TRUE(HttpPeersHas(system, NEW_RELEASE)) << system;
    const std::string booted = Lower(Command("show install"));
    const size_t current = booted.find("current install");
    ASSERT_NE(current, std::string::npos) << booted;
    EXPECT_NE(booted.find(NEW_PACKAGE, current), std::string::npos) << booted;
    EXPECT_NE(booted.find(NEW_REZ, current), std::string::npos) << booted;
    const std::string gui = Command("show gui");
    EXPECT_TRUE(HttpPeersHas(Lower(gui), NEW_REZ)) << gui;
    EXPECT_TRUE(HttpPeersHas(gui, "1.3.4-B46")) << gui;
}

}  // namespace
