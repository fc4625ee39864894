// HELP run as command lines against help files on the file server: the
// topic lookup by privilege, both encodings, the failures of a bad index
// and the instructions when no help file exists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "shell_cmd_help.h"
#include "sys.h"
#include "shim_file.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr char TITLE[] = "Switch Help";
const std::string CENTRED_TITLE = "\r\n" + std::string((80 - 11) / 2, ' ') + TITLE + "\r\n\r\n";
constexpr char SHOW_TOPIC[] = "SHOW commands display settings.";
constexpr char INTERFACE_TOPIC[] = "SHOW INTERFACE lists\r\nthe interfaces.";
constexpr char UNKNOWN[] = "Error (3034261): Unknown help command.";
constexpr char CORRUPT[] = "Error (3034257): The help file is corrupt.";
constexpr char NOT_READ[] = "Error (3034260): The help file was not completely read.";

// One index line and its topic; offset and length filled in by the file
// builder unless the test sets them.
struct entryT {
    std::string head;  // depth, mask, keyword length and keyword
    std::string topic;
    long offset = -1;
    long length = -1;
};

// The title, the index with six-digit offsets (so that the index length
// does not depend on them), an empty line and the topics.
std::string helpFile(const std::vector<entryT> &entries, size_t width = 1)
{
    std::string index;
    std::string topics;
    const size_t indexSize = [&] {
        size_t size = std::string(TITLE).size() + 1 + 1;
        for (const entryT &entry : entries)
            size += entry.head.size() + std::string(" 000000 000000\n").size();
        return size;
    }();
    for (const entryT &entry : entries) {
        const long offset = entry.offset >= 0 ? entry.offset : long((indexSize + topics.size()) * width);
        const long length = entry.length >= 0 ? entry.length : long(entry.topic.size());
        char numbers[32];
        std::snprintf(numbers, sizeof numbers, " %06ld %06ld\n", offset, length);
        index += entry.head + numbers;
        topics += entry.topic;
    }
    return std::string(TITLE) + "\n" + index + "\n" + topics;
}

std::string wide(const std::string &text)
{
    std::string out;
    for (char character : text) {
        out += '\0';
        out += character;
    }
    return out;
}

const std::vector<entryT> FIXTURE = {{"0 3 4 SHOW", SHOW_TOPIC}, {"1 2 3 INT", INTERFACE_TOPIC}};

uint32_t runningKind_f = 0;
uint32_t runningKindFake_f() { return runningKind_f; }
const helpInstallOpsT fakeInstall_f = {runningKindFake_f};

class helpTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        sysMessagesInstall();
        helpInit();
        helpInstallOpsSet(&fakeInstall_f);
        runningKind_f = 2;
        fileDelete(HELP_FILE_NVS);
        fileDelete(HELP_FILE_FLASH);
    }
    void TearDown() override
    {
        helpInstallOpsSet(nullptr);
        fileDelete(HELP_FILE_NVS);
        fileDelete(HELP_FILE_FLASH);
    }

    static std::string Help(const std::string &words, uint8_t privilege = 2)
    {
        cmdDriverLineT how;
        how.privilege = privilege;
        return cmdDriverRun("help" + words, how).text(CONSOLE);
    }
};

TEST_F(helpTest, TopicFollowsTheWordsAndThePrivilege)
{
    Make(HELP_FILE_FLASH, helpFile(FIXTURE));
    const std::string interfaceTopic = CENTRED_TITLE + INTERFACE_TOPIC + "\r\n";
    EXPECT_EQ(Help(" SHOW INTERFACE"), interfaceTopic);
    EXPECT_EQ(Help("   show   int  "), interfaceTopic);
    EXPECT_EQ(Help(" show"), CENTRED_TITLE + SHOW_TOPIC + "\r\n");
    // INT is for managers only; SHOW for everyone.
    EXPECT_NE(Help(" SHOW INTERFACE", 0).find(UNKNOWN), std::string::npos);
    EXPECT_EQ(Help(" SHOW", 0), CENTRED_TITLE + SHOW_TOPIC + "\r\n");
    // A word shorter than the keyword, a second word at the first depth,
    // a word beyond the deepest entry, and only blanks.
    for (const char *words : {" SH", " INT", " SHOW INT X", "   ", ""})
        EXPECT_NE(Help(words).find(UNKNOWN), std::string::npos) << words;
}

TEST_F(helpTest, SixteenBitFileReadsTheSame)
{
    std::vector<entryT> entries = FIXTURE;
    Make(HELP_FILE_NVS, wide(helpFile(entries, 2)));
    EXPECT_EQ(Help(" SHOW INTERFACE"), CENTRED_TITLE + INTERFACE_TOPIC + "\r\n");
    EXPECT_NE(Help(" SHOW INTERFACE", 0).find(UNKNOWN), std::string::npos);
}

TEST_F(helpTest, NvsFileComesBeforeFlashAndTheInstallsFileBeforeBoth)
{
    Make(HELP_FILE_FLASH, helpFile({{"0 3 4 SHOW", "from flash"}}));
    Make(HELP_FILE_NVS, helpFile({{"0 3 4 SHOW", "from nvs"}}));
    EXPECT_EQ(Help(" show"), CENTRED_TITLE + "from nvs\r\n");
    Make("flash:/other.hlp", helpFile({{"0 3 4 SHOW", "from the install"}}));
    helpFileNameSet("flash:/other.hlp");
    EXPECT_EQ(Help(" show"), CENTRED_TITLE + "from the install\r\n");
    fileDelete("flash:/other.hlp");
    EXPECT_NE(Help(" show").find("Error (3034258): The help file flash:/other.hlp was not found on the system.\r\n"
                                 "No online help is currently available."),
              std::string::npos);
}

TEST_F(helpTest, BadIndexesAreRefused)
{
    struct caseT {
        const char *name;
        std::string file;
        bool corrupt;  // "corrupt" before "not completely read"
    };
    const std::string title = std::string(TITLE) + "\n";
    const caseT cases[] = {
        {"depth 10", helpFile({{"10 3 4 SHOW", "x"}}), true},
        {"mask 4", helpFile({{"0 4 4 SHOW", "x"}}), true},
        {"mask 0", helpFile({{"0 0 4 SHOW", "x"}}), true},
        {"keyword length 16", helpFile({{"0 3 16 SHOWSHOWSHOWSHOWS", "x"}}), true},
        {"keyword longer than the line", title + "0 3 9 SHO\n\n", true},
        {"no entries", title + "\nx", true},
        {"topic starts past the end", helpFile({{"0 3 4 SHOW", "x", 100000, 1}}), true},
        {"topic runs past the end", helpFile({{"0 3 4 SHOW", "xy", -1, 3}}), true},
        {"index not ended", title + "0 3 4 SHOW 1 1\n", false},
        {"title only", TITLE, false},
        {"one byte", "T", false},
    };
    for (const caseT &c : cases) {
        helpIndexDrop();
        Make(HELP_FILE_FLASH, c.file);
        const std::string shown = Help(" show");
        EXPECT_EQ(shown.find(CORRUPT) != std::string::npos, c.corrupt) << c.name << shown;
        EXPECT_NE(shown.find(NOT_READ), std::string::npos) << c.name << shown;
        EXPECT_EQ(shown.find(UNKNOWN), std::string::npos) << c.name;
    }
}

TEST_F(helpTest, IndexIsKeptUntilTheHelpFileChanges)
{
    Make(HELP_FILE_FLASH, helpFile({{"0 3 4 SHOW", "first"}}));
    EXPECT_EQ(Help(" show"), CENTRED_TITLE + "first\r\n");
    helpFileNameSet(HELP_FILE_FLASH);
    Make(HELP_FILE_FLASH, helpFile({{"0 3 4 SHOW", "second topic"}}));
    EXPECT_EQ(Help(" show"), CENTRED_TITLE + "second topic\r\n");
}

TEST_F(helpTest, EmptyTopicPrintsNoTitle)
{
    Make(HELP_FILE_FLASH, helpFile({{"0 3 4 SHOW", ""}}));
    EXPECT_EQ(Help(" show"), "\r\n");
}

TEST_F(helpTest, WithoutHelpFileTheInstructionsNameTheRunningInstall)
{
    const std::string stars(39, '*');
    for (const auto &[kind, name] : std::vector<std::pair<uint32_t, std::string>>{
             {1, "temporary"}, {2, "preferred"}, {3, "fallback"}, {0, "preferred"}}) {
        runningKind_f = kind;
        const std::string shown = Help(" show");
        EXPECT_EQ(shown.find("\r\n" + stars + "\r\n* No Help file is currently installed *\r\n" + stars + "\r\n\r\n"),
                  0u);
        EXPECT_NE(shown.find("  load file=<xxx.hlp> server=<ip address of TFTP server> dest=flash\r\n\r\n"),
                  std::string::npos);
        EXPECT_NE(shown.find("  set install=" + name + " help=<xxx.hlp>\r\n\r\n"), std::string::npos) << kind;
        EXPECT_NE(shown.find("can be found in the Software Reference Manual.\r\n"), std::string::npos);
    }
}

}  // namespace
