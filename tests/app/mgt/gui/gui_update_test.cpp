// The software update check against the board model's flash, with the
// loads and command lines recorded instead of run: what an index file
// offers and what it may not name, which release is newer, the checks a
// downloaded package passes, and the check's steps from the first event to
// the restart, with its failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "gui.h"
#include "gui_resource_writer.h"
#include "guicall.h"
#include "guicfg.h"
#include "guimain.h"
#include "guirez.h"
#include "guiupd.h"
#include "guiupdint.h"
#include "shell_cmd_package.h"
#include "shim_file.h"

namespace {

namespace rez = guirezwriter;

constexpr char RUNNING_GUI[] = "flash:/upd.rez";
constexpr char INDEX[] = "ql.txt";

struct loadT {
    std::string server;
    std::string path;
    uint32_t releaseFlag;
};
std::vector<std::string> commands_f;
std::vector<loadT> loads_f;
uint32_t loadAnswer_f = 1;
uint32_t packageAnswer_f = 1;

uint32_t command_f(const char *text)
{
    commands_f.emplace_back(text);
    return 1;
}
uint32_t load_f(const char *server, const char *path, uint32_t releaseFlag, void (*)(uint32_t, uint32_t))
{
    loads_f.push_back({server, path, releaseFlag});
    return loadAnswer_f;
}
uint32_t package_f(const char *)
{
    return packageAnswer_f;
}
const guiUpdateOpsT ops_f = {command_f, command_f, load_f, package_f};

std::string Resource(const std::string &settings)
{
    rez::Spec spec;
    spec.settingsName = "gui.set";
    spec.pages = {{.name = "MAIN", .number = 1}};
    spec.files = {{"gui.set", settings}};
    return rez::Build(spec);
}

class guiUpdateTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        guiModuleInit();
        Make(RUNNING_GUI, Resource("UpdateHost=198.18.7.1\nUpdateDirectory=/upd/\nUpdateIndex1=ql12.txt\n"
                                   "UpdateIndex2=ql34.txt\nUpdateIndex3=ql.txt\n"));
        guiResourceFileNameSet(RUNNING_GUI);
        ASSERT_EQ(guiResourceFileLoad(1), GUI_RESOURCE_OK);
        guiMain_g.modelIndex = 0;
        std::strcpy(guiMain_g.releaseCode, "12");
        std::strcpy(guiMain_g.boardText2, "1.2.3");
        guiUpdateInit();
        guiUpdateOpsSet(&ops_f);
        commands_f.clear();
        loads_f.clear();
        loadAnswer_f = 1;
        packageAnswer_f = 1;
    }
    void TearDown() override
    {
        guiUpdateOpsSet(nullptr);
        guiUpdateInit();
        guiResourceUnload();
        for (const char *name : {RUNNING_GUI, INDEX, "new.rez", GUI_CONFIG_FILE_NAME})
            fileDelete(name);
        guiMain_g.boardText2[0] = '\0';
        guiMain_g.optionWord = 0;
        fileUnitTest::TearDown();
    }
    static const guiCallEntryT &Entry() { return guiCallTable_g[GUI_CALL_ENTRY_UPDATE]; }
    static void Parse(const std::string &text)
    {
        guiUpdateInit();
        guiUpdateIndexParse(text.data(), static_cast<uint32_t>(text.size()));
    }
    // Events 100, 101 and 107, the index loaded, and the timer reads it.
    void Checked(const std::string &index)
    {
        for (uint32_t event : {GUI_UPDATE_EVENT_RESET, GUI_UPDATE_EVENT_START, GUI_UPDATE_EVENT_CONTINUE})
            guiUpdateEvent(event);
        Make(INDEX, index);
        guiUpdateLoadDone(1, 0);
        guiUpdateEvent(GUI_UPDATE_EVENT_TIMER);
    }
};

TEST_F(guiUpdateTest, NewerComparesTheNumbersOfTheCodes)
{
    const struct {
        const char *offered, *current;
        uint32_t newer;
    } cases[] = {
        {"1.2.4", "1.2.3", 1}, {"1.2.3", "1.2.3", 0}, {"1.2.2", "1.2.3", 0}, {"2.9.2", "2.9.1", 1},
        {"3.0.0", "2.9.1", 1},  // a new major release whose later numbers are smaller
        {"1.10", "1.9.9", 1},   {"13", "12", 1},        {"12", "12", 0},     {"09", "9", 0},
        {"1.x.3", "1.2.3", 0},  {"1.2.", "1.2.3", 0},   {"", "1.2.3", 0},    {"1.2.4", "", 0},
        {"1..4", "1.2.3", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(guiUpdateIsNewer(c.offered, c.current), c.newer) << c.offered << " over " << c.current;
}

TEST_F(guiUpdateTest, TheIndexOffersTheFilesOfNewerSections)
{
    struct expectT {
        const char *why;
        std::string text;
        const char *release;  // the release file offered, "" for none
        const char *gui;
        const char *releaseVersion;
        const char *guiVersion;
    };
    const std::string host49(49, 'h');
    const std::string path49 = "/" + std::string(47, 'p') + "/";
    const std::string name23 = std::string(19, 'n') + ".pkg";
    const std::string host30(30, 'h');
    const std::string path30 = "/" + std::string(28, 'p') + "/";
    const std::string name19 = std::string(15, 'n') + ".pkg";
    const std::string name18 = name19.substr(1);
    const expectT cases[] = {
        {"both newer", "RELEASE 1.2.4\r\n198.18.7.1/rel/ q124.pkg\r\nGUI 13\r\n198.18.7.1/gui/ q13.rez\r\n",
         "q124.pkg", "q13.rez", "1.2.4", "13"},
        {"equal codes offer nothing", "RELEASE 1.2.3\nh/r/ a.pkg\nGUI 12\nh/g/ b.rez\n", "", "", "1.2.3", "12"},
        {"a file line before any section", "h/r/ a.pkg\nRELEASE 1.2.3\n", "", "", "1.2.3", ""},
        {"an older RELEASE keeps a release section open", "RELEASE 1.2.4\nRELEASE 1.2.0\nh/r/ a.pkg\n", "a.pkg",
         "", "1.2.0", ""},
        {"a GUI line ends a release section", "RELEASE 1.2.4\nGUI 11\nh/r/ a.pkg\n", "", "", "1.2.4", "11"},
        {"a later line replaces an earlier", "RELEASE 1.2.4\nh/r/ a.pkg\nh/r/ b.pkg x\n", "b.pkg", "", "1.2.4", ""},
        {"the section wants its own type", "RELEASE 1.2.4\nh/r/ a.rez\nGUI 13\nh/g/ b.pkg\n", "", "", "1.2.4", "13"},
        {"the last line needs no end", "GUI 13\nh/g/ b.rez", "", "b.rez", "", "13"},
        {"host of 49", "RELEASE 1.2.4\n" + host49 + "/r/ a.pkg\n", "a.pkg", "", "1.2.4", ""},
        {"host of 50", "RELEASE 1.2.4\n" + host49 + "h/r/ a.pkg\n", "", "", "1.2.4", ""},
        {"path of 49", "RELEASE 1.2.4\nh" + path49 + " a.pkg\n", "a.pkg", "", "1.2.4", ""},
        {"path of 50", "RELEASE 1.2.4\nh" + path49 + "p a.pkg\n", "", "", "1.2.4", ""},
        {"name of 23", "RELEASE 1.2.4\nh/r/ " + name23 + "\n", name23.c_str(), "", "1.2.4", ""},
        {"name of 24", "RELEASE 1.2.4\nh/r/ n" + name23 + "\n", "", "", "1.2.4", ""},
        {"no slash", "RELEASE 1.2.4\nhost a.pkg\n", "", "", "1.2.4", ""},
        {"no host", "RELEASE 1.2.4\n/r/ a.pkg\n", "", "", "1.2.4", ""},
        {"a command in the name", "RELEASE 1.2.4\nh/r/ a;b.pkg\n", "", "", "1.2.4", ""},
        {"a device in the name", "RELEASE 1.2.4\nh/r/ nvs:a.pkg\n", "", "", "1.2.4", ""},
        {"a blank host character", "RELEASE 1.2.4\nh\tx/r/ a.pkg\n", "", "", "1.2.4", ""},
        {"a query in the path", "RELEASE 1.2.4\nh/r?x=1/ a.pkg\n", "", "", "1.2.4", ""},
        {"a line of 80 characters", "RELEASE 1.2.4\n" + host30 + path30 + " " + name19 + "\n", "", "", "1.2.4", ""},
        {"a line of 79 characters", "RELEASE 1.2.4\n" + host30 + path30 + " " + name18 + "\n", name18.c_str(), "", "1.2.4",
         ""},
    };
    for (const expectT &c : cases) {
        Parse(c.text);
        const guiUpdateT &update = guiUpdate_g;
        EXPECT_EQ(update.releaseAvailable, c.release[0] != '\0' ? 1u : 0u) << c.why;
        EXPECT_EQ(update.guiAvailable, c.gui[0] != '\0' ? 1u : 0u) << c.why;
        if (update.releaseAvailable != 0)
            EXPECT_STREQ(update.releaseFile.name, c.release) << c.why;
        if (update.guiAvailable != 0)
            EXPECT_STREQ(update.guiFile.name, c.gui) << c.why;
        EXPECT_STREQ(update.releaseVersion, c.releaseVersion) << c.why;
        EXPECT_STREQ(update.guiVersion, c.guiVersion) << c.why;
    }
    Parse("RELEASE 1.2.4\r\n198.18.7.1/rel/ q124.pkg\r\n");
    EXPECT_STREQ(guiUpdate_g.releaseFile.host, "198.18.7.1");
    EXPECT_STREQ(guiUpdate_g.releaseFile.path, "/rel/");
}

TEST_F(guiUpdateTest, ThePackageChecksWantADescriptionTheKernelAndAnImage)
{
    struct sourceCaseT {
        const char *why;
        smsStatusT info;
        uint32_t kind;
        std::vector<pkgPartitionT> members;
        uint32_t usable;
    };
    static const sourceCaseT *current = nullptr;
    const pkgSourceT source = {
        [](std::vector<pkgInfoT> *) -> smsStatusT { return 0; },
        [](const char *, pkgInfoT *package) -> smsStatusT {
            package->kind = current->kind;
            return current->info;
        },
        [](const char *, std::vector<pkgPartitionT> *members) -> smsStatusT {
            *members = current->members;
            return 0;
        },
    };
    const sourceCaseT cases[] = {
        {"a release", 0, PKG_KIND_BASE, {{"system.rel", 300, {}}, {"quillon.rel", 900, {}}}, 1},
        {"no release description", PKG_STATUS_READ_FAILED, PKG_KIND_BASE, {{"system.rel", 1, {}}, {"q.rel", 1, {}}}, 0},
        {"an update package", 0, PKG_KIND_UPDATE, {{"system.rel", 1, {}}, {"q.rel", 1, {}}}, 0},
        {"no kernel", 0, PKG_KIND_BASE, {{"quillon.rel", 900, {}}}, 0},
        {"only kernel members", 0, PKG_KIND_BASE, {{"SYSTEM.REL", 300, {}}, {"MySystemTool.rel", 9, {}}}, 0},
        {"an empty image", 0, PKG_KIND_BASE, {{"system.rel", 300, {}}, {"quillon.rel", 0, {}}}, 0},
    };
    pkgSourceSet(&source);
    for (const sourceCaseT &c : cases) {
        current = &c;
        EXPECT_EQ(guiUpdatePackageCheck("q.pkg"), c.usable) << c.why;
    }
    pkgSourceSet(nullptr);
}

TEST_F(guiUpdateTest, ACheckWithBothFilesRunsToTheRestart)
{
    Checked("RELEASE 1.2.4\n198.18.7.9/rel/ q124.pkg\nGUI 13\n198.18.7.9/gui/ new.rez\n");
    ASSERT_EQ(loads_f.size(), 1u);
    EXPECT_EQ(loads_f[0].server, "198.18.7.1");
    EXPECT_EQ(loads_f[0].path, "/upd/ql.txt");
    EXPECT_EQ(loads_f[0].releaseFlag, 0u);
    EXPECT_EQ(Entry().state, GUI_UPDATE_OFFERED);
    EXPECT_EQ(Entry().step, 1u);
    const guiUpdateViewT offered = guiUpdateViewGet();
    EXPECT_STREQ(offered.release, "1.2.4");
    EXPECT_STREQ(offered.gui, "13");

    // The release first.
    guiUpdateEvent(GUI_UPDATE_EVENT_DOWNLOAD);
    ASSERT_EQ(loads_f.size(), 2u);
    EXPECT_EQ(loads_f[1].server, "198.18.7.9");
    EXPECT_EQ(loads_f[1].path, "/rel/q124.pkg");
    EXPECT_EQ(loads_f[1].releaseFlag, 1u);
    EXPECT_EQ(Entry().state, GUI_UPDATE_RELEASE_LOADING);
    guiUpdateLoadDone(1, 0);
    EXPECT_EQ(Entry().state, GUI_UPDATE_RELEASE_LOADED);
    commands_f.clear();
    guiUpdateEvent(GUI_UPDATE_EVENT_TIMER);
    EXPECT_EQ(commands_f, std::vector<std::string>{"set install=preferred basepackage=q124.pkg"});
    EXPECT_EQ(Entry().state, GUI_UPDATE_RELEASE_INSTALLED);

    // Then the resource file.
    guiUpdateEvent(GUI_UPDATE_EVENT_CONTINUE);
    EXPECT_EQ(Entry().state, GUI_UPDATE_OFFERED);
    guiUpdateEvent(GUI_UPDATE_EVENT_TIMER);
    ASSERT_EQ(loads_f.size(), 3u);
    EXPECT_EQ(loads_f[2].path, "/gui/new.rez");
    EXPECT_EQ(Entry().state, GUI_UPDATE_GUI_LOADING);
    Make("new.rez", Resource("Version=1.2.4\n"));
    guiUpdateLoadDone(1, 0);
    EXPECT_EQ(Entry().state, GUI_UPDATE_GUI_LOADED);
    guiUpdateEvent(GUI_UPDATE_EVENT_INSTALL_GUI);
    EXPECT_EQ(Entry().step, 30u);
    // The page continues before the replacement's timer ran: it runs then,
    // once.
    commands_f.clear();
    guiUpdateEvent(GUI_UPDATE_EVENT_CONTINUE);
    EXPECT_EQ(commands_f, (std::vector<std::string>{"set install=preferred gui=new.rez",
                                                    std::string("delete file=") + RUNNING_GUI}));
    EXPECT_EQ(Entry().step, 40u);
    EXPECT_TRUE(fileExists(GUI_CONFIG_FILE_NAME));
    guiUpdateEvent(GUI_UPDATE_EVENT_TIMER);
    EXPECT_EQ(Entry().state, GUI_UPDATE_DONE);
    EXPECT_EQ(Entry().flag, 1u);
    commands_f.clear();
    guiUpdateTimerExpiry(0);
    EXPECT_EQ(commands_f, std::vector<std::string>{"restart reboot"});

    // With an option word left for the next start the timer restarts the
    // router instead.
    guiMain_g.optionWord = 1;
    commands_f.clear();
    guiUpdateTimerExpiry(0);
    EXPECT_EQ(commands_f, std::vector<std::string>{"restart router"});
}

TEST_F(guiUpdateTest, NothingNewerEndsTheCheckAndClearForgetsIt)
{
    // A check again after an offer: the new index alone tells what is
    // offered.
    Checked("RELEASE 1.2.4\nh/r/ a.pkg\n");
    EXPECT_EQ(Entry().state, GUI_UPDATE_OFFERED);
    Checked("RELEASE 1.2.3\nh/r/ a.pkg\nGUI 12\nh/g/ b.rez\n");
    EXPECT_EQ(Entry().state, GUI_UPDATE_NOTHING_NEWER);
    commands_f.clear();
    guiUpdateEvent(GUI_UPDATE_EVENT_CLEAR);
    EXPECT_EQ(Entry().state, GUI_UPDATE_IDLE);
    EXPECT_EQ(commands_f, std::vector<std::string>{"del file=ql.txt"});
    EXPECT_STREQ(guiUpdate_g.releaseVersion, "");
}

TEST_F(guiUpdateTest, FailuresEndTheCheckAndSayWhichFileFailed)
{
    // The index cannot be loaded, or its load fails.
    loadAnswer_f = 0;
    guiUpdateEvent(GUI_UPDATE_EVENT_START);
    guiUpdateEvent(GUI_UPDATE_EVENT_CONTINUE);
    EXPECT_EQ(Entry().state, GUI_UPDATE_FAILED);
    EXPECT_EQ(guiUpdateViewGet().failure, GUI_UPDATE_FAILURE_INDEX);
    guiUpdateEvent(GUI_UPDATE_EVENT_CLEAR);
    loadAnswer_f = 1;
    guiUpdateEvent(GUI_UPDATE_EVENT_RESET);
    guiUpdateEvent(GUI_UPDATE_EVENT_START);
    guiUpdateEvent(GUI_UPDATE_EVENT_CONTINUE);
    guiUpdateLoadDone(0, 404);
    EXPECT_EQ(Entry().state, GUI_UPDATE_FAILED);
    EXPECT_EQ(Entry().step, 404u);
    EXPECT_EQ(guiUpdateViewGet().failure, GUI_UPDATE_FAILURE_INDEX);

    // The index file not yet in flash: the check waits for it.
    guiUpdateEvent(GUI_UPDATE_EVENT_CLEAR);
    guiUpdateEvent(GUI_UPDATE_EVENT_START);
    guiUpdateEvent(GUI_UPDATE_EVENT_CONTINUE);
    guiUpdateLoadDone(1, 0);
    fileDelete(INDEX);
    guiUpdateEvent(GUI_UPDATE_EVENT_TIMER);
    EXPECT_EQ(Entry().state, GUI_UPDATE_INDEX);

    // A downloaded package that fails its checks is deleted, never installed.
    guiUpdateEvent(GUI_UPDATE_EVENT_RESET);
    guiUpdateEvent(GUI_UPDATE_EVENT_CLEAR);
    Checked("RELEASE 1.2.4\nh/r/ bad.pkg\n");
    guiUpdateEvent(GUI_UPDATE_EVENT_DOWNLOAD);
    guiUpdateLoadDone(1, 0);
    packageAnswer_f = 0;
    commands_f.clear();
    guiUpdateEvent(GUI_UPDATE_EVENT_TIMER);
    EXPECT_EQ(commands_f, std::vector<std::string>{"del file=bad.pkg"});
    EXPECT_EQ(Entry().state, GUI_UPDATE_FAILED);
    EXPECT_EQ(guiUpdateViewGet().failure, GUI_UPDATE_FAILURE_RELEASE);

    // A downloaded resource file that does not check is deleted and the
    // running one kept.
    guiUpdateEvent(GUI_UPDATE_EVENT_CLEAR);
    Checked("GUI 13\nh/g/ new.rez\n");
    guiUpdateEvent(GUI_UPDATE_EVENT_DOWNLOAD);
    Make("new.rez", "not a resource file");
    guiUpdateLoadDone(1, 0);
    guiUpdateEvent(GUI_UPDATE_EVENT_INSTALL_GUI);
    commands_f.clear();
    guiUpdateEvent(GUI_UPDATE_EVENT_TIMER);
    EXPECT_EQ(commands_f, std::vector<std::string>{"del file=new.rez"});
    EXPECT_EQ(guiUpdateViewGet().failure, GUI_UPDATE_FAILURE_GUI);

    // Marked finished by the resource-file loader after a restart.
    guiUpdateEvent(GUI_UPDATE_EVENT_FINISHED);
    EXPECT_EQ(Entry().state, GUI_UPDATE_DONE);
    EXPECT_EQ(Entry().flag, 0u);
}

}  // namespace
