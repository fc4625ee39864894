// CREATE CONFIG and SET CONFIG on the file server: output handle 11 into
// the configuration-file slot, the configuration file replacing an older
// one only when complete, the boot script's checks, and the security gate
// of secure mode in front of SET CONFIG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_test_secure.h"
#include "file_test_unit.h"
#include "mono_app_main.h"
#include "shell_cmd_config.h"
#include "shim_file.h"
#include "sys.h"
#include "sysmod.h"
#include "tty.h"
#include "user.h"
#include "userint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONSOLE = 16;

// The writers: one short section and one of a few kilobytes.
const std::string BIG_SECTION = std::string(4000, 'b') + "\r\n";
void shortWriter_f(uint16_t handle, uint8_t) { utlPrint(handle, "set system name=unit\r\n"); }
void bigWriter_f(uint16_t handle, uint8_t) { utlPrintString(handle, BIG_SECTION.c_str()); }
uint32_t yields_f = 0;
BOOL yield_f()
{
    ++yields_f;
    return FALSE;
}
std::vector<moduleEntryT> writerTable_f = [] {
    std::vector<moduleEntryT> table(MODULE_COUNT);
    table[MODULE_ID_SYSTEM].configWriter = shortWriter_f;
    table[57].configWriter = bigWriter_f;
    return table;
}();
const shellConfigWriteOpsT writeOps_f{writerTable_f.data(), yield_f};
const std::string EXPECTED_FILE = "set system name=unit\r\n" + BIG_SECTION;

// The software manager's boot name, held here.
std::vector<std::string> applied_f;
bool applyAnswer_f = true;
bool nameNone_f(char *buffer, uint32_t size)
{
    std::strncpy(buffer, "", size);
    return true;
}
bool apply_f(const char *name)
{
    applied_f.emplace_back(name);
    return applyAnswer_f;
}
const shellConfigBootOpsT bootOps_f{nameNone_f, nameNone_f, fileExists, apply_f};

class shellConfigFileTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        sysMessagesInstall();
        userModuleInit();
        shellConfigWriteOpsSet(&writeOps_f);
        shellConfigBootOpsSet(&bootOps_f);
        applied_f.clear();
        applyAnswer_f = true;
        yields_f = 0;
    }
    void TearDown() override
    {
        shellConfigWriteOpsSet(nullptr);
        shellConfigBootOpsSet(nullptr);
        monoAppSecurityMode_g = 0;
        for (const char *name : {"flash:/x.cfg", "flash:/x.txt", "flash:/x.cfg$$$", "flash:/x.cfg$$~", "flash:/fill.bin"})
            FileIfaceDelete(name, nullptr);
        cmdDriverDiscard();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

// ---------------------------------------------------------------- output handle 11

TEST_F(shellConfigFileTest, Handle11WritesToTheSlotAndCountsWhatTheFileRefused)
{
    utlPrintString(UTL_PRINT_HANDLE_REDIRECT, "no file: dropped");
    utlPrintFlush();

    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/x.txt", FILE_OPEN_WRITE, &file, CONSOLE), FILE_OK);
    sysOutputRedirectFile_g = file;
    sysOutputRedirectErrors_g = 0;
    utlPrint(UTL_PRINT_HANDLE_REDIRECT, "line %u\r\n", 1u);
    utlPrintString(UTL_PRINT_HANDLE_REDIRECT, std::string(UTL_PRINT_CHUNK_SIZE, 'r').c_str());
    utlPrintFlush();
    sysOutputRedirectFile_g = nullptr;
    EXPECT_EQ(sysOutputRedirectErrors_g, 0u);
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_EQ(Content("flash:/x.txt"), "line 1\r\n" + std::string(UTL_PRINT_CHUNK_SIZE, 'r'));

    // A file that takes no writes: every chunk is counted.
    ASSERT_EQ(fileOpen("flash:/x.txt", FILE_OPEN_READ, &file, CONSOLE), FILE_OK);
    sysOutputRedirectFile_g = file;
    utlPrintString(UTL_PRINT_HANDLE_REDIRECT, std::string(UTL_PRINT_CHUNK_SIZE + 10, 'r').c_str());
    utlPrintFlush();
    sysOutputRedirectFile_g = nullptr;
    EXPECT_EQ(sysOutputRedirectErrors_g, 2u);
    fileClose(file);
    EXPECT_EQ(Content("flash:/x.txt"), "line 1\r\n" + std::string(UTL_PRINT_CHUNK_SIZE, 'r'));
    EXPECT_TRUE(cmdDriverCollect().chunks.empty()) << "handle 11 reaches no session";
}

// ---------------------------------------------------------------- CREATE CONFIG

TEST_F(shellConfigFileTest, CreateWritesTheFileAndWithSetMakesItTheBootScript)
{
    const std::string text = Run("create config=flash:x.cfg set");
    EXPECT_EQ(Content("flash:/x.cfg"), EXPECTED_FILE);
    EXPECT_EQ(yields_f, 2u) << "one yield after each module";
    const size_t written = text.find("Info (1034350): Configuration file (flash:x.cfg) was successfully written.");
    const size_t set = text.find("Info (1049003): Operation successful.");
    ASSERT_NE(written, std::string::npos) << text;
    ASSERT_NE(set, std::string::npos) << text;
    EXPECT_LT(written, set);
    EXPECT_EQ(applied_f, std::vector<std::string>{"flash:x.cfg"});
    EXPECT_FALSE(fileExists("flash:/x.cfg$$$"));

    // Without SET the file is replaced and the boot script left alone.
    Make("flash:/x.cfg", "older\r\n");
    EXPECT_TRUE(Has(Run("cre con=flash:x.cfg"), "Info (1034003): Operation successful."));
    EXPECT_EQ(Content("flash:/x.cfg"), EXPECTED_FILE);
    EXPECT_EQ(applied_f.size(), 1u);
    EXPECT_FALSE(fileExists("flash:/x.cfg$$$"));
    EXPECT_FALSE(fileExists("flash:/x.cfg$$~"));
}

TEST_F(shellConfigFileTest, CreateTypedAtAUnitWhileStackingWritesThatUnitsOwnFile)
{
    // No stacked request is running the line: this unit's configuration is
    // written here as on a single unit, without module markers.
    stkApiEnabledSet(true);
    const std::string text = Run("create config=flash:x.cfg set");
    EXPECT_EQ(Content("flash:/x.cfg"), EXPECTED_FILE);
    EXPECT_TRUE(Has(text, "successfully written")) << text;
    EXPECT_EQ(applied_f, std::vector<std::string>{"flash:x.cfg"});
    stkApiEnabledSet(false);
}

TEST_F(shellConfigFileTest, CreateRefusesBadNamesBeforeAnyFileIsOpened)
{
    struct caseT {
        std::string line;
        const char *message;
    };
    const caseT cases[] = {
        {"create config=flash:x.txt",
         "Error (3034286): Parameter flash:x.txt, invalid file name, should be <dev>:<mod>\\<fil>.<typ>."},
        {"create config=x.cf", "string too short; minimum length is 5"},
        {"create config=flash:../x.cfg", "Error (3056264): The filename given is invalid."},
        {"create config=flash:*.cfg", "Error (3056264): The filename given is invalid."},
        {"create config=flash:x.cfg set set", "Parameter SET was incorrectly entered twice on the command line"},
        {"create config=flash:x.cfg config=flash:y.cfg",
         "Parameter CONFIG was incorrectly entered twice on the command line"},
        {"create config=flash:" + std::string(30, 'a') + ".cfg", "string too long; maximum length is 39"},
    };
    for (const caseT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.message)) << c.line << "\n" << text;
        EXPECT_EQ(yields_f, 0u) << c.line;
    }
    EXPECT_FALSE(fileExists("flash:/x.txt"));
    EXPECT_FALSE(fileExists("flash:/x.cfg"));
    EXPECT_TRUE(applied_f.empty());
}

TEST_F(shellConfigFileTest, FullDeviceKeepsTheOlderFileAndLeavesNoTemporaryFile)
{
    Make("flash:/x.cfg", "older\r\n");
    const uint64_t room = FileIfaceDeviceFreeSpaceGet("flash", nullptr);
    ASSERT_GT(room, 0u);
    Make("flash:/fill.bin", std::string(room, 'f'));
    ASSERT_EQ(FileIfaceDeviceFreeSpaceGet("flash", nullptr), 0u);

    const std::string text = Run("create config=flash:x.cfg set");
    EXPECT_TRUE(Has(text, "Error (3056265): file flash:x.cfg not created, insufficient device\r\nspace or write error"))
        << text;
    EXPECT_FALSE(Has(text, "successfully written"));
    EXPECT_TRUE(applied_f.empty()) << "no SET after a failed file";
    EXPECT_EQ(Content("flash:/x.cfg"), "older\r\n");
    EXPECT_FALSE(fileExists("flash:/x.cfg$$$"));
    EXPECT_FALSE(fileExists("flash:/x.cfg$$~"));
    EXPECT_EQ(sysOutputRedirectFile_g, nullptr) << "the slot is empty again";
}

// A stack's merged script goes the same way: whole or not at all, each
// failure reported as CREATE CONFIG reports it.
TEST_F(shellConfigFileTest, MergedScriptReplacesTheFileOnlyWhenWholeAndFailuresAreReported)
{
    Make("flash:/x.cfg", "older\r\n");
    const std::string merged = "set system contact=lab\r\n2: set system location=x\r\n" + BIG_SECTION;
    const shellConfigFileResultT written = shellConfigTextWrite("flash:x.cfg", CONSOLE, merged);
    EXPECT_EQ(written, SHELL_CONFIG_FILE_WRITTEN);
    EXPECT_TRUE(shellConfigFileReport(CONSOLE, "flash:x.cfg", written));
    EXPECT_EQ(Content("flash:/x.cfg"), merged);
    EXPECT_FALSE(fileExists("flash:/x.cfg$$$"));
    EXPECT_FALSE(fileExists("flash:/x.cfg$$~"));

    const uint64_t room = FileIfaceDeviceFreeSpaceGet("flash", nullptr);
    Make("flash:/fill.bin", std::string(room, 'f'));
    const shellConfigFileResultT full = shellConfigTextWrite("flash:x.cfg", CONSOLE, merged + "more\r\n");
    EXPECT_NE(full, SHELL_CONFIG_FILE_WRITTEN);
    EXPECT_FALSE(shellConfigFileReport(CONSOLE, "flash:x.cfg", full));
    const std::string text = cmdDriverCollect().text(CONSOLE);
    EXPECT_TRUE(Has(text, "Error (3056265): file flash:x.cfg not created, insufficient device\r\nspace or write error"))
        << text;
    EXPECT_EQ(Content("flash:/x.cfg"), merged) << "the older file stays";
    EXPECT_FALSE(fileExists("flash:/x.cfg$$$"));
}

// A configuration that takes the last of the device was written whole: the
// file stays, and the full device is still reported.
TEST_F(shellConfigFileTest, FileThatFillsTheDeviceExactlyIsKept)
{
    const uint64_t room = FileIfaceDeviceFreeSpaceGet("flash", nullptr);
    Make("flash:/fill.bin", "f");
    const uint64_t cluster = room - FileIfaceDeviceFreeSpaceGet("flash", nullptr);
    ASSERT_GT(cluster, 0u);
    const uint64_t needed = (EXPECTED_FILE.size() + cluster - 1) / cluster * cluster;
    Make("flash:/fill.bin", std::string(room - needed, 'f'));
    ASSERT_EQ(FileIfaceDeviceFreeSpaceGet("flash", nullptr), needed);

    const std::string text = Run("create config=flash:x.cfg");
    EXPECT_TRUE(Has(text, "Error (3056265): file flash:x.cfg not created")) << text;
    EXPECT_EQ(FileIfaceDeviceFreeSpaceGet("flash", nullptr), 0u);
    EXPECT_EQ(Content("flash:/x.cfg"), EXPECTED_FILE);
    EXPECT_FALSE(fileExists("flash:x.cfg$$$"));
}

// ---------------------------------------------------------------- SET CONFIG

TEST_F(shellConfigFileTest, SetChecksTheFileBeforeNamingIt)
{
    Make("flash:/x.cfg", "set system name=unit\r\n");
    Make("flash:/x.txt", "text\r\n");
    struct caseT {
        const char *line;
        const char *message;
        std::vector<std::string> applied;
    };
    const caseT cases[] = {
        {"set config=flash:x.cfg", "Info (1049003): Operation successful.", {"flash:x.cfg"}},
        {"set con=none", "Info (1049003): Operation successful.", {""}},
        {"set config=NoNe", "Info (1049003): Operation successful.", {""}},
        {"set config=flash:gone.cfg", "Error (3056257): The specified file was not found on the system.", {}},
        {"set config=flash:x.txt", "Error (3054258): The file name given for the script is invalid.", {}},
        {"set config=flash:../x.cfg", "Error (3056264): The filename given is invalid.", {}},
        {"set config=x.c", "string too short; minimum length is 4", {}},
        {"set config", "Error", {}},
    };
    for (const caseT &c : cases) {
        applied_f.clear();
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.message)) << c.line << "\n" << text;
        EXPECT_EQ(applied_f, c.applied) << c.line;
    }

    applyAnswer_f = false;
    EXPECT_TRUE(Has(Run("set config=flash:x.cfg"),
                    "Error (3054257): An error occurred while writing the script flash:x.cfg to storage."));
}

// ---------------------------------------------------------------- secure mode

class shellConfigSecureTest : public shellConfigFileTest {
protected:
    void SetUp() override
    {
        shellConfigFileTest::SetUp();
        manager_ = fileTestSecureManagerLogin(CONSOLE);
        ASSERT_NE(manager_, nullptr);
        Make("flash:/x.cfg", "set system name=unit\r\n");
        cmdDriverCollect();
    }
    void TearDown() override
    {
        fileTestSecureManagerLogoff(CONSOLE);
        shellConfigFileTest::TearDown();
    }
    userRecordT *manager_ = nullptr;
};

constexpr char SECURE_QUESTION[] = "\r\nWarning: Config file MUST add a user with SECURITY OFFICER privilege\r\n"
                                   "Do you wish to proceed with setting config?(y/n)  ";

TEST_F(shellConfigSecureTest, OfficerIsWarnedAndOnlyAYesSetsTheScript)
{
    manager_->securityOfficer = 1;
    EXPECT_TRUE(Has(Run("set config=flash:x.cfg"), SECURE_QUESTION));
    EXPECT_TRUE(applied_f.empty());
    cmdConfirmAnswer(CONSOLE, "n\r");
    EXPECT_TRUE(applied_f.empty());

    Run("set config=flash:x.cfg");
    cmdConfirmAnswer(CONSOLE, "y\r");
    EXPECT_TRUE(Has(cmdDriverCollect().text(CONSOLE), "Info (1049003): Operation successful."));
    EXPECT_EQ(applied_f, std::vector<std::string>{"flash:x.cfg"});

    // The web GUI's lines are non-interactive, and it is not asked.
    applied_f.clear();
    cmdDriverRun("set config=none", {UTL_PRINT_HANDLE_GUI, 2, true});
    EXPECT_EQ(applied_f, std::vector<std::string>{""});
}

TEST_F(shellConfigSecureTest, OthersAreRefusedByTheSecurityOfficerCheck)
{
    const std::string text = Run("set config=flash:x.cfg");
    EXPECT_TRUE(Has(text, "Switch is in secure mode.\r\n Command needs Security Officer privilege")) << text;
    EXPECT_TRUE(Has(Run("create config=flash:x.cfg"), "Command needs Security Officer privilege"));
    EXPECT_EQ(Content("flash:/x.cfg"), "set system name=unit\r\n");
    EXPECT_TRUE(Has(Run("show config"), "Command needs Security Officer privilege"));

    // A security officer whose window has closed is told so by the check.
    manager_->securityOfficer = 1;
    ttySecOffActiveSet(CONSOLE, 0);
    EXPECT_TRUE(Has(Run("show config"), "Security Officer privilege timed out on command show config."));
    EXPECT_TRUE(applied_f.empty());
}

TEST_F(shellConfigSecureTest, ClosedWindowAsksForThePasswordThenRunsTheCommand)
{
    manager_->securityOfficer = 1;
    ttySecOffActiveSet(CONSOLE, 0);
    EXPECT_TRUE(Has(Run("set config=flash:x.cfg"),
                    "\r\nThis is a security command, enter your password at the prompt\r\n"));
    EXPECT_TRUE(applied_f.empty());

    userSecurityPasswordInput(CONSOLE, "wrong\r");
    EXPECT_TRUE(Has(cmdDriverCollect().text(CONSOLE), "\r\n\r\nPassword: "));
    std::string password = userManagerPasswordDefaultGet();
    userSecurityPasswordInput(CONSOLE, (password + "\r").c_str());
    uint16_t open = 0;
    ttySecOffActiveGet(CONSOLE, &open);
    EXPECT_EQ(open, 1u) << "the right password opens the window";
    EXPECT_TRUE(Has(cmdDriverCollect().text(CONSOLE), SECURE_QUESTION)) << "then the held command runs";
    cmdConfirmAnswer(CONSOLE, "y\r");
    EXPECT_EQ(applied_f, std::vector<std::string>{"flash:x.cfg"});
}

TEST_F(shellConfigSecureTest, NotLoggedInGetsNoSecurityCommand)
{
    ttyLoggedInSet(CONSOLE, 0);
    EXPECT_TRUE(Has(Run("set config=flash:x.cfg"), "No user is logged in, can not enter security commands"));
    EXPECT_TRUE(applied_f.empty());
}

}  // namespace
