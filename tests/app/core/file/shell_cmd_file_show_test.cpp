// SHOW FILE and DELETE FILE typed as command lines, on the file server's
// real flash and NVS volumes, with the preferred release and boot
// configuration names the test chooses.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"
#include "shell_cmd_file.h"
#include "utl_string.h"

namespace {

constexpr uint32_t CONSOLE = 16;
const std::string RULE = std::string(79, '-') + "\r\n";
const std::string TITLE =
    "\r\nFilename                          Device  Size       Created\r\n" + RULE;
const std::string NOT_FOUND = "\r\nError (3056257): The specified file was not found on the system.\r\n";
const std::string INVALID = "\r\nError (3056264): The filename given is invalid.\r\n";

std::string preferred_f;
std::string bootConfig_f;

bool preferredGet_f(char *buffer, uint32_t size)
{
    UtlStringCopyBounded(buffer, preferred_f.c_str(), size - 1);
    return true;
}

bool bootConfigGet_f(char *buffer, uint32_t size)
{
    UtlStringCopyBounded(buffer, bootConfig_f.c_str(), size - 1);
    return true;
}

const fileProtectedOpsT testNames_f{preferredGet_f, bootConfigGet_f};

class fileCmdTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDeleteMatching("flash:/*.*", nullptr);
        FileIfaceDeleteMatching("nvs:/*.*", nullptr);
        preferred_f.clear();
        bootConfig_f.clear();
        fileProtectedOpsSet(&testNames_f);
    }
    void TearDown() override
    {
        fileProtectedOpsSet(nullptr);
        fileUnitTest::TearDown();
    }

    static std::string Run(const std::string &line)
    {
        return cmdDriverRun(line).text(CONSOLE);
    }
};

// ---------------------------------------------------------------- SHOW FILE

TEST_F(fileCmdTest, ShowFileListsEveryDeviceOrTheOneAsked)
{
    Make("flash:/alpha.cfg", "12345");
    Make("nvs:/beta.scp", "abc");
    const std::string all = Run("show file");
    ASSERT_EQ(all.substr(0, TITLE.size()), TITLE) << all;
    EXPECT_NE(all.find("alpha.cfg"), std::string::npos) << all;
    EXPECT_NE(all.find("beta.scp"), std::string::npos) << all;
    EXPECT_EQ(all.substr(all.size() - RULE.size()), RULE);

    const std::string onNvs = Run("show file device=nvs");
    EXPECT_EQ(onNvs.find("alpha.cfg"), std::string::npos) << onNvs;
    EXPECT_NE(onNvs.find("beta.scp"), std::string::npos) << onNvs;

    EXPECT_EQ(Run("show file device=card"), TITLE + "No files found\r\n" + RULE);
}

TEST_F(fileCmdTest, ShowFileOfOneFileUsesTheViewerOfItsType)
{
    Make("flash:/boot.cfg", "set system name=one\nshow system\n");
    Make("flash:/image.rel", "\x01\x02");
    Make("flash:/dump.core", "\x01\x02");
    EXPECT_EQ(Run("show file=flash:boot.cfg"),
              "\r\nFile : flash:boot.cfg\r\n\r\n1:set system name=one\r\n2:show system\r\n\r\n");
    EXPECT_EQ(Run("show file=flash:image.rel"),
              "\r\nWarning (2056256): No viewer is currently assigned to this file type.\r\n");
    EXPECT_EQ(Run("show file=flash:nofile.cfg"), NOT_FOUND);
    EXPECT_EQ(Run("show file=flash:dump.core").rfind("\r\nFile : flash:dump.core\r\n\r\n", 0), 0u);
}

TEST_F(fileCmdTest, ShowFileWithoutDeviceOrWithWildcardsLists)
{
    Make("flash:/boot.cfg", "x");
    Make("nvs:/boot.cfg", "y");
    Make("flash:/other.cfg", "z");
    for (const char *line : {"show file=boot.cfg", "show file=*:boot.cfg"}) {
        const std::string shown = Run(line);
        ASSERT_EQ(shown.substr(0, TITLE.size()), TITLE) << line << shown;
        EXPECT_NE(shown.find("flash"), std::string::npos) << line << shown;
        EXPECT_NE(shown.find("nvs"), std::string::npos) << line << shown;
        EXPECT_EQ(shown.find("other.cfg"), std::string::npos) << line << shown;
    }
}

TEST_F(fileCmdTest, ShowFileRefusals)
{
    struct caseT {
        const char *line;
        std::string shown;
    };
    const caseT cases[] = {
        // A name that would climb out of its device never reaches it.
        {"show file=flash:../x.cfg", INVALID},
        {"show file=flash:/a/../../x.cfg", INVALID},
        {"show file=\"a:b:c.cfg\"", INVALID},
        {"show file=x.cfg file=y.cfg",
         "\r\nError (3056000): Parameter FILE was incorrectly entered twice on the command line.\r\n"},
        {"show file permanentredirect", "\r\nInfo (1056060): Nothing to display.\r\n"},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Run(c.line), c.shown) << c.line;
}

// ---------------------------------------------------------------- DELETE FILE

TEST_F(fileCmdTest, DeleteFileDeletesOneFile)
{
    Make("flash:/gone.cfg", "x");
    EXPECT_EQ(Run("delete file=flash:gone.cfg"),
              "flash:/gone.cfg successfully deleted.\r\n\r\n1 file deleted.\r\n"
              "\r\nInfo (1056003): Operation successful.\r\n");
    EXPECT_FALSE(FileIfaceExists("flash:/gone.cfg", nullptr));
}

// Files are deleted in listing order up to the first protected one, which
// ends the whole delete; the files after it stay.
TEST_F(fileCmdTest, DeleteStopsAtTheFirstProtectedFile)
{
    struct caseT {
        const char *second;  // the protected file, listed second
        const char *preferred;
        const char *bootConfig;
        std::string note;
        std::string message;
    };
    const std::string RESERVED = "\r\nError (3056294): The filename given is reserved and cannot be used.\r\n";
    const caseT cases[] = {
        {"flash:/second.rel", "flash:/second.rel", "", "flash:/second.rel is preferred install - not deleted\r\n",
         "\r\nError (3056292): The file flash:/second.rel is set as the current preferred install and must be "
         "unset before deletion.\r\n"},
        {"flash:/second.rel", "", "second.rel", "flash:/second.rel is boot config file - not deleted\r\n",
         "\r\nError (3056293): The file second.rel is set as the current boot configuration file and must be "
         "unset before deletion.\r\n"},
        // The installation records, without which the unit does not start.
        {"flash:/prefer.ins", "", "", "flash:/prefer.ins is installation record - not deleted\r\n", RESERVED},
        {"flash:/temp.ins", "", "", "flash:/temp.ins is installation record - not deleted\r\n", RESERVED},
        {"flash:/fallback.ins", "", "", "flash:/fallback.ins is installation record - not deleted\r\n", RESERVED},
    };
    for (const caseT &c : cases) {
        Make("flash:/a.cfg", "1");
        Make(c.second, "2");
        Make("flash:/z.cfg", "3");
        preferred_f = c.preferred;
        bootConfig_f = c.bootConfig;
        EXPECT_EQ(Run("delete file=flash:*.*"),
                  "flash:/a.cfg successfully deleted.\r\n" + c.note + "\r\n1 file deleted.\r\n" + c.message)
            << c.second;
        EXPECT_FALSE(FileIfaceExists("flash:/a.cfg", nullptr));
        EXPECT_TRUE(FileIfaceExists(c.second, nullptr)) << c.second;
        EXPECT_TRUE(FileIfaceExists("flash:/z.cfg", nullptr));
        FileIfaceDeleteMatching("flash:/*.*", nullptr);
    }
    // A record named alone is refused as well.
    Make("flash:/prefer.ins", "record");
    EXPECT_EQ(Run("delete file=flash:prefer.ins"),
              "flash:/prefer.ins is installation record - not deleted\r\n" + RESERVED);
    EXPECT_TRUE(FileIfaceExists("flash:/prefer.ins", nullptr));
}

TEST_F(fileCmdTest, DeleteFileOfSeveralCountsThem)
{
    Make("nvs:/one.cfg", "1");
    Make("nvs:/two.cfg", "2");
    Make("nvs:/keep.txt", "3");
    const std::string shown = Run("delete file=nvs:*.cfg");
    EXPECT_NE(shown.find("nvs:/one.cfg successfully deleted.\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("nvs:/two.cfg successfully deleted.\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\n2 files deleted.\r\n\r\nInfo (1056003)"), std::string::npos) << shown;
    EXPECT_TRUE(FileIfaceExists("nvs:/keep.txt", nullptr));
}

TEST_F(fileCmdTest, DeleteFileRefusals)
{
    Make("flash:/stays.cfg", "x");
    struct caseT {
        const char *line;
        std::string shown;
    };
    const caseT cases[] = {
        {"delete file=flash:nofile.cfg", NOT_FOUND},
        {"delete file=stays.cfg", INVALID},  // no device part
        {"delete file=flash:../stays.cfg", INVALID},
        {"delete file", INVALID},
        {"delete file=flash:/", INVALID},  // a device names no file
        {"delete file=flash:", INVALID},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Run(c.line), c.shown) << c.line;
    EXPECT_TRUE(FileIfaceExists("flash:/stays.cfg", nullptr));
}

}  // namespace
