// COPY and RENAME typed as command lines on the file server's real flash
// and NVS volumes: the files they make and keep, their refusals, and the
// host-list prefixes COPY takes while stacking is enabled.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"
#include "shell_cmd_file.h"
#include "sysmod.h"
#include "utl_string.h"

namespace {

constexpr uint32_t CONSOLE = 16;
const std::string OK = "\r\nInfo (1056003): Operation successful.\r\n";
const std::string MISSING = "\r\nError (3056260): Source and destination filenames were not found.\r\n";
const std::string INVALID = "\r\nError (3056264): The filename given is invalid.\r\n";
const std::string TYPES =
    "\r\nError (3056262): The source and destination filenames must have the same file type extension.\r\n";
// The protected files refused by name, in the words of a write.
const std::string PREFERRED = "\r\nError (3056274): flash:/main.rel is write protected.\r\n";
const std::string BOOT_CONFIG = "\r\nError (3056274): flash:/boot.cfg is write protected.\r\n";
const std::string RESERVED = "\r\nError (3056294): The filename given is reserved and cannot be used.\r\n";

bool preferredGet_f(char *buffer, uint32_t size)
{
    UtlStringCopyBounded(buffer, "flash:/main.rel", size - 1);
    return true;
}

bool bootConfigGet_f(char *buffer, uint32_t size)
{
    UtlStringCopyBounded(buffer, "boot.cfg", size - 1);
    return true;
}

const fileProtectedOpsT testNames_f{preferredGet_f, bootConfigGet_f};

class fileCopyTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDeleteMatching("flash:/*.*", nullptr);
        FileIfaceDeleteMatching("nvs:/*.*", nullptr);
        fileProtectedOpsSet(&testNames_f);
    }
    void TearDown() override
    {
        fileProtectedOpsSet(nullptr);
        stkApiEnabledSet(false);
        sysHostIdSet(0);
        fileUnitTest::TearDown();
    }

    static std::string Run(const std::string &line)
    {
        return cmdDriverRun(line).text(CONSOLE);
    }
    static bool Exists(const char *name)
    {
        return FileIfaceExists(name, nullptr) != FALSE;
    }
};

// ---------------------------------------------------------------- COPY

TEST_F(fileCopyTest, CopyOneFileKeepsTheSource)
{
    Make("flash:/a.cfg", "contents");
    EXPECT_EQ(Run("copy flash:a.cfg nvs:b.cfg"), OK);
    EXPECT_EQ(Content("nvs:/b.cfg"), "contents");
    EXPECT_EQ(Content("flash:/a.cfg"), "contents");
    // A destination without a name takes the source's.
    EXPECT_EQ(Run("copy a.cfg nvs:"), OK);
    EXPECT_EQ(Content("nvs:/a.cfg"), "contents");
}

TEST_F(fileCopyTest, CopyOfAPatternReportsEveryFile)
{
    Make("flash:/one.cfg", "1");
    Make("flash:/two.cfg", "22");
    Make("flash:/other.txt", "3");
    EXPECT_EQ(Run("copy flash:*.cfg nvs:"),
              "Copying flash:/one.cfg to nvs:/one.cfg... OK\r\n"
              "Copying flash:/two.cfg to nvs:/two.cfg... OK\r\n"
              "\r\n2 files copied.\r\n" + OK);
    EXPECT_EQ(Content("nvs:/two.cfg"), "22");
    EXPECT_FALSE(Exists("nvs:/other.txt"));
}

TEST_F(fileCopyTest, CopyOfAPatternStopsAtTheFirstFailure)
{
    Make("flash:/one.cfg", "1");
    Make("flash:/two.cfg", "2");
    Make("nvs:/one.cfg", "already there");
    const std::string shown = Run("copy flash:*.cfg nvs:");
    EXPECT_EQ(shown.rfind("Copying flash:/one.cfg to nvs:/one.cfg... failed\r\n\r\n0 files copied.\r\n\r\nError", 0),
              0u)
        << shown;
    EXPECT_EQ(Content("nvs:/one.cfg"), "already there");
    EXPECT_FALSE(Exists("nvs:/two.cfg"));
}

TEST_F(fileCopyTest, CopyRefusals)
{
    Make("flash:/a.cfg", "x");
    Make("flash:/a.xyz", "x");
    Make("flash:/main.rel", "release");
    Make("nvs:/main.rel", "other release");
    Make("nvs:/x.ins", "not a record");
    Make("flash:/prefer.ins", "record");
    struct caseT {
        const char *line;
        std::string shown;
    };
    const caseT cases[] = {
        {"copy", MISSING},
        {"copy flash:a.cfg", MISSING},
        {"copy flash:a.cfg nvs:b.scp", TYPES},
        {"copy flash:a.cfg name=b.cfg", INVALID},
        {"copy flash:../a.cfg nvs:b.cfg", INVALID},
        {"copy flash:a.cfg nvs:../b.cfg", INVALID},
        {"copy flash:a.cfg nodev:b.cfg", INVALID},
        {"copy flash:a.xyz nvs:b.xyz", INVALID},  // not a known file type
        {"copy flash:none.cfg nvs:b.cfg", "\r\nError (3056257): The specified file was not found on the system.\r\n"},
        // A source that is there, into a folder that is not: the destination is wrong.
        {"copy flash:a.cfg /nodir/b.cfg", INVALID},
        // Neither protected file is overwritten.
        {"copy nvs:main.rel flash:main.rel", PREFERRED},
        {"copy flash:a.cfg flash:boot.cfg", BOOT_CONFIG},
        // Nor is an installation record.
        {"copy nvs:x.ins flash:prefer.ins", RESERVED},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Run(c.line), c.shown) << c.line;
    EXPECT_FALSE(Exists("nvs:/b.cfg"));
    EXPECT_FALSE(Exists("flash:/boot.cfg"));
    EXPECT_EQ(Content("flash:/main.rel"), "release");
    EXPECT_EQ(Content("flash:/prefer.ins"), "record");
}

// The boot configuration may be copied; the copy is no boot configuration.
TEST_F(fileCopyTest, CopyOfTheBootConfigurationIsAllowed)
{
    Make("flash:/boot.cfg", "boot");
    EXPECT_EQ(Run("copy flash:boot.cfg nvs:boot.cfg"), OK);
    EXPECT_EQ(Content("nvs:/boot.cfg"), "boot");
}

TEST_F(fileCopyTest, StackedCopyChecksTheHostPrefixes)
{
    Make("flash:/a.cfg", "x");
    stkApiEnabledSet(true);
    sysHostIdSet(1);
    struct caseT {
        const char *line;
        std::string shown;
    };
    const caseT cases[] = {
        {"copy 1:flash:a.cfg 1,2:flash:a.cfg",
         "\r\nError (3056287): The source host prefix 1 must not exist in the destination hostlist.\r\n"},
        {"copy flash:a.cfg 2:flash:a.cfg",
         "\r\nError (3056289): The destination host prefix requires a source host prefix.\r\n"},
        {"copy 1:flash:a.cfg flash:b.cfg",
         "\r\nError (3056289): The source host prefix requires a destination host prefix.\r\n"},
        {"copy 1,2:flash:a.cfg 2:flash:a.cfg",
         "\r\nError (3056288): The source file requires a single host prefix.\r\n"},
        {"copy 3:flash:a.cfg 2:flash:a.cfg", "\r\nError (3056290): Host 3 is not a member of the stack.\r\n"},
        {"copy 1:flash:a.cfg 2:flash:a.cfg", "\r\nError (3056290): Host 2 is not a member of the stack.\r\n"},
        {"copy 1: 2:flash:a.cfg", INVALID},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Run(c.line), c.shown) << c.line;
    EXPECT_FALSE(Exists("flash:/b.cfg"));
}

TEST_F(fileCopyTest, StackedCopyRefusesLargeFiles)
{
    Make("flash:/big.cfg", std::string(600000, 'b'));
    Make("flash:/small.cfg", "s");
    stkApiEnabledSet(true);
    EXPECT_EQ(Run("copy flash:big.cfg nvs:big.cfg"),
              "\r\nError (3056295): The file flash:/big.cfg is too large to copy while stacking is enabled. "
              "Maximum file size is 512000 bytes.\r\n");
    EXPECT_FALSE(Exists("nvs:/big.cfg"));
    // A copy on this unit alone goes as without stacking.
    EXPECT_EQ(Run("copy flash:small.cfg nvs:small.cfg"), OK);
    EXPECT_EQ(Content("nvs:/small.cfg"), "s");
}

// ---------------------------------------------------------------- RENAME

TEST_F(fileCopyTest, RenameKeepsTheSourceDevice)
{
    Make("nvs:/old.cfg", "kept");
    EXPECT_EQ(Run("rename nvs:old.cfg new.cfg"), OK);
    EXPECT_FALSE(Exists("nvs:/old.cfg"));
    EXPECT_EQ(Content("nvs:/new.cfg"), "kept");
    // Two types both free to travel may be exchanged.
    EXPECT_EQ(Run("rename nvs:new.cfg nvs:new.txt"), OK);
    EXPECT_EQ(Content("nvs:/new.txt"), "kept");
}

TEST_F(fileCopyTest, RenameRefusals)
{
    Make("flash:/a.cfg", "x");
    Make("flash:/main.rel", "release");
    Make("flash:/boot.cfg", "boot");
    Make("flash:/b.cfg", "y");
    for (const char *record : {"flash:/prefer.ins", "flash:/temp.ins", "flash:/fallback.ins", "flash:/x.ins"})
        Make(record, "record");
    struct caseT {
        const char *line;
        std::string shown;
    };
    const caseT cases[] = {
        {"rename flash:a.cfg", MISSING},
        {"rename", MISSING},
        {"rename flash:a.cfg flash:a.bin", TYPES},
        {"rename flash:a.cfg flash:*.cfg", INVALID},
        {"rename flash:a.cfg flash:../c.cfg", INVALID},
        {"rename flash:a.cfg to=c.cfg", INVALID},
        {"rename flash:a.cfg flash:b.cfg",
         "\r\nError (3056263): A file with the same destination filename already exists.\r\n"},
        // The protected files are neither renamed away nor renamed over.
        {"rename flash:main.rel flash:old.rel", PREFERRED},
        {"rename flash:boot.cfg flash:c.cfg", BOOT_CONFIG},
        {"rename flash:a.cfg flash:boot.cfg", BOOT_CONFIG},
        // Nor are the installation records, which the next start reads.
        {"rename flash:prefer.ins flash:old.ins", RESERVED},
        {"rename flash:temp.ins flash:old.ins", RESERVED},
        {"rename flash:fallback.ins flash:old.ins", RESERVED},
        {"rename flash:x.ins flash:prefer.ins", RESERVED},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Run(c.line), c.shown) << c.line;
    EXPECT_TRUE(Exists("flash:/a.cfg"));
    EXPECT_TRUE(Exists("flash:/main.rel"));
    EXPECT_EQ(Content("flash:/boot.cfg"), "boot");
    for (const char *record : {"flash:/prefer.ins", "flash:/temp.ins", "flash:/fallback.ins", "flash:/x.ins"})
        EXPECT_EQ(Content(record), "record") << record;
}

}  // namespace
