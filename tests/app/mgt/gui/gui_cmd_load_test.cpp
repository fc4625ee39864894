// The GUI commands over resource files that mkrez builds and the loader
// reads from the board model's flash: RESET GUI loads and reports a bad
// file, SHOW GUI describes what loaded, a non-volatile global variable set
// by SET GUI survives a reload through "config.gui", and DISABLE GUI drops
// that file.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gui_cmd_fixture.h"
#include "guiagent.h"
#include "guicfg.h"
#include "shim_file.h"

namespace {

namespace fs = std::filesystem;

constexpr char OK[] = "Operation successful";
constexpr char REZ[] = "flash:/t.rez";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

constexpr char SOURCE[] = R"(settings gui.set
Version=2.4
Vendor=Quillon
end
global sysName length=12 init="switch" nv
global banner length=12 init="hello"
element cell 1:insert
<td>{1}</td>
end
file style.css style.css
page MAIN privilege=user access=multi
<p>main</p>
end
page home privilege=manager access=single type=content
  var title length=8 init="Home"
<p>home</p>
end
)";

class guiCmdLoadTest : public guiCmdTest {
protected:
    void SetUp() override
    {
        guiCmdTest::SetUp();
        dir_ = fs::temp_directory_path() / ("gui_cmd_load_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "page.src") << SOURCE;
        std::ofstream(dir_ / "style.css") << "p { color: teal; }\n";
    }
    void TearDown() override
    {
        guiResourceUnload();
        guiResourceFileNameSet("");
        fileDeleteMatching(REZ);
        fileDeleteMatching(GUI_CONFIG_FILE_NAME);
        fs::remove_all(dir_);
        guiCmdTest::TearDown();
    }

    // Builds the file with the options and puts it on the flash as the
    // configured resource file.
    void Install(const std::string &options = "")
    {
        const fs::path out = dir_ / "t.rez";
        const std::string command = std::string(MKREZ_PATH) + " " + out.string() +
                                    " --model-name \"Quillon QL-24\" --model-code \"\" " + options + " " +
                                    (dir_ / "page.src").string() + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream file(out, std::ios::binary);
        Make(REZ, std::string(std::istreambuf_iterator<char>(file), {}));
        guiResourceFileNameSet(REZ);
    }

    fs::path dir_;
};

TEST_F(guiCmdLoadTest, ResetLoadsTheFileAndShowDescribesIt)
{
    Install();
    EXPECT_TRUE(Has(Command("reset gui"), OK));
    const std::string shown = Command("show gui");
    for (const char *line : {"Module Status         : Enabled\r\n", "Name                  : flash:/t.rez\r\n",
                             "Status                : Good\r\n", "Model                 : Quillon QL-24\r\n",
                             "Resource File Format  : 1\r\n", "Version               : 2.4\r\n",
                             "Vendor                : Quillon\r\n"})
        EXPECT_TRUE(Has(shown, line)) << line << "\n" << shown;
    const std::string pages = Command("show gui page");
    EXPECT_TRUE(Has(pages, "  MAIN  ")) << pages;
    EXPECT_TRUE(Has(pages, "  home  ")) << pages;
    EXPECT_TRUE(Has(Command("show gui page=home"), "  Variables (1)\r\nName : title"));
    EXPECT_TRUE(Has(Command("show gui file"), "  style.css       "));
    EXPECT_TRUE(Has(Command("show gui variable=banner"), "  Data : [hello]\r\n"));
}

TEST_F(guiCmdLoadTest, ResetReportsAFileThatDoesNotLoad)
{
    Install("--bad-checksum");
    EXPECT_TRUE(Has(Command("reset gui"), "Resource file checksum is invalid"));
    const std::string shown = Command("show gui");
    EXPECT_TRUE(Has(shown, "Status                : Error\r\nError Type            : Resource file checksum is invalid\r\n"))
        << shown;
    EXPECT_FALSE(Has(shown, "Header Info"));
    EXPECT_TRUE(Has(Command("show gui page"), "No pages found"));
}

TEST_F(guiCmdLoadTest, NonVolatileValueOutlivesAReloadUntilDisable)
{
    Install();
    ASSERT_TRUE(Has(Command("reset gui"), OK));
    EXPECT_TRUE(Has(Command("set gui variable=sysName value=core-1"), OK));
    EXPECT_TRUE(Has(Command("set gui variable=banner value=hi"), OK));
    EXPECT_NE(Content(GUI_CONFIG_FILE_NAME), "");

    // The reload restores the non-volatile value only.
    ASSERT_TRUE(Has(Command("reset gui"), OK));
    EXPECT_TRUE(Has(Command("show gui variable=sysName"), "  Data : [core-1]\r\n"));
    EXPECT_TRUE(Has(Command("show gui variable=banner"), "  Data : [hello]\r\n"));

    // DISABLE forgets it with "config.gui"; ENABLE loads the file afresh.
    EXPECT_TRUE(Has(Command("disable gui"), OK));
    EXPECT_EQ(Content(GUI_CONFIG_FILE_NAME), "");
    EXPECT_TRUE(Has(Command("show gui page"), "No pages found"));
    EXPECT_TRUE(Has(Command("enable gui"), OK));
    EXPECT_TRUE(Has(Command("show gui"), "Status                : Good\r\n"));
    EXPECT_TRUE(Has(Command("show gui variable=sysName"), "  Data : [switch]\r\n"));
}

TEST_F(guiCmdLoadTest, TheFirstPassLoadsNothingAfterTheConfigurationDisabledTheGui)
{
    // "disable gui" of the boot configuration ran before the GUI task's
    // first pass, which then finds the load queued.
    Install();
    EXPECT_TRUE(Has(Command("disable gui"), OK));
    guiWorkFlags_g = GUI_WORK_LOAD;
    guiAgentPass();
    EXPECT_EQ(guiStatus_g.loaded, 0u);
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_DISABLED);
    EXPECT_EQ(guiWorkFlags_g & GUI_WORK_LOAD, 0u);
    EXPECT_TRUE(Has(Command("show gui page"), "No pages found"));

    // Enabled, the same pass loads the file.
    guiEnabledSet(true);
    guiWorkFlags_g = GUI_WORK_LOAD;
    guiAgentPass();
    EXPECT_EQ(guiStatus_g.loaded, 1u);
}

}  // namespace
