// What survives a close, a discard and a delete by pattern: the empty-file
// rule with its exceptions, positioned writes, and the delete of every file
// of a pattern.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"
#include "shim_file.h"
#include "shim_file_int.h"

namespace {

using fileKeepTest = fileUnitTest;

TEST_F(fileKeepTest, EmptyFileAtCloseIsKeptOnlyWhenAskedOrAlreadyThere)
{
    struct keepCaseT {
        const char *what;
        bool existsBefore;
        uint32_t flags;
        bool kept;
    };
    const keepCaseT cases[] = {
        {"binary write, new", false, FILE_OPEN_BINARY | FILE_OPEN_WRITE, false},
        {"text write over an empty file", true, FILE_OPEN_WRITE_TEXT, false},
        {"write and append, new", false, FILE_OPEN_WRITE | FILE_OPEN_APPEND, false},
        {"append to an empty file that existed", true, FILE_OPEN_APPEND, true},
        {"write and append to an empty file that existed", true,
         FILE_OPEN_WRITE | FILE_OPEN_APPEND, true},
        {"keep-empty mode, new", false, FILE_OPEN_KEEP_EMPTY | FILE_OPEN_WRITE, true},
        {"binary read", true, FILE_OPEN_BINARY | FILE_OPEN_READ, true},
        {"text read", true, FILE_OPEN_READ_TEXT, true},
    };
    for (const keepCaseT &c : cases) {
        SCOPED_TRACE(c.what);
        fileDelete("flash:/keep.bin");
        if (c.existsBefore)
            Make("flash:/keep.bin", "");
        fileDescT *file = nullptr;
        ASSERT_EQ(fileOpen("flash:/keep.bin", c.flags, &file, 0), FILE_OK);
        EXPECT_TRUE(fileExists("flash:/keep.bin")) << "open creates the file";
        EXPECT_EQ(fileClose(file), FILE_OK);
        EXPECT_EQ(fileExists("flash:/keep.bin"), c.kept);
    }
}

TEST_F(fileKeepTest, AppendWithoutReadCreatesAndKeepsWhatIsThere)
{
    fileDelete("flash:/append.txt");
    fileDescT *file = nullptr;
    const uint32_t writeAndAppend = FILE_OPEN_WRITE | FILE_OPEN_APPEND;
    ASSERT_EQ(fileOpen("flash:/append.txt", writeAndAppend, &file, 0), FILE_OK);
    EXPECT_EQ(fileWrite("one", 3, file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    ASSERT_EQ(fileOpen("flash:/append.txt", writeAndAppend, &file, 0), FILE_OK);
    EXPECT_EQ(fileWrite("two", 3, file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_EQ(Content("flash:/append.txt"), "onetwo") << "append, not write: nothing truncated";
}

TEST_F(fileKeepTest, WriteAtPlacesBytesAndHonoursTheGuard)
{
    Make("flash:/at.bin", "abcdef");
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/at.bin", FILE_OPEN_READ | FILE_OPEN_WRITE, &file, 0), FILE_OK);
    EXPECT_EQ(fileWriteAt("XY", 2, 2, file), FILE_OK);
    EXPECT_EQ(fileWriteAt("Z", 6, 1, file), FILE_OK) << "at the end extends the file";
    file->open->state = 1;
    EXPECT_EQ(fileWriteAt("Q", 0, 1, file), FILE_UNUSABLE);
    file->open->state = FILE_STATE_USABLE;
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_EQ(Content("flash:/at.bin"), "abXYefZ");
    EXPECT_EQ(fileWriteAt("Q", 0, 1, nullptr), FILE_UNUSABLE);
}

TEST_F(fileKeepTest, DiscardCheckedFreesOnlyWhenTheFileIsGone)
{
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/partial.bin", FILE_OPEN_WRITE, &file, 0), FILE_OK);
    EXPECT_EQ(fileWrite("half", 4, file), FILE_OK);
    // Someone else has it open too: the delete fails and the descriptor
    // stays the caller's.
    fileDescT *reader = nullptr;
    ASSERT_EQ(fileOpen("flash:/partial.bin", FILE_OPEN_READ, &reader, 0), FILE_OK);
    EXPECT_NE(fileDiscardChecked(file), FILE_OK);
    EXPECT_EQ(file->tag, FILE_DESC_TAG);
    EXPECT_TRUE(fileExists("flash:/partial.bin"));
    EXPECT_EQ(fileClose(reader), FILE_OK);
    EXPECT_EQ(fileDiscardChecked(file), FILE_OK) << "the retry deletes without a second close";
    EXPECT_FALSE(fileExists("flash:/partial.bin"));
    EXPECT_EQ(fileDiscardChecked(nullptr), FILE_UNUSABLE);
}

TEST_F(fileKeepTest, DeleteMatchingReportsWhetherEveryFileWent)
{
    Make("flash:/gone1.tmp", "1");
    Make("flash:/gone2.tmp", "2");
    Make("flash:/stay.txt", "3");
    EXPECT_TRUE(fileDeleteMatching("flash:/gone*.tmp"));
    EXPECT_FALSE(fileExists("flash:/gone1.tmp"));
    EXPECT_FALSE(fileExists("flash:/gone2.tmp"));
    EXPECT_TRUE(fileExists("flash:/stay.txt"));
    EXPECT_TRUE(fileDeleteMatching("flash:/gone*.tmp")) << "nothing to delete is no failure";

    // One file held open will not go; the others still do and the result
    // says a delete failed.
    Make("flash:/held1.tmp", "1");
    Make("flash:/held2.tmp", "2");
    fileDescT *held = nullptr;
    ASSERT_EQ(fileOpen("flash:/held1.tmp", FILE_OPEN_READ, &held, 0), FILE_OK);
    EXPECT_FALSE(fileDeleteMatching("flash:/held*.tmp"));
    EXPECT_FALSE(fileExists("flash:/held2.tmp"));
    fileClose(held);
    EXPECT_TRUE(fileDeleteMatching("flash:/held*.tmp"));

    EXPECT_FALSE(fileDeleteMatching("nodev:*.*"));
    EXPECT_TRUE(filePatternValid("flash:*.*"));
    EXPECT_FALSE(filePatternValid("nodev:*.*"));
}

}  // namespace
