// The file shim on the file server: descriptors, line reading and writing,
// the empty-file rule at close, statuses, name checks and the directory
// walk, and the login text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "shim_file.h"
#include "shim_file_int.h"
#include "utl_string.h"

namespace {

constexpr uint32_t CONSOLE = 16;

using fileShimTest = fileUnitTest;

struct linesCaseT {
    const char *what;
    std::string bytes;
    uint32_t size;
    std::vector<std::string> lines;  // each read with status 0, then FILE_END
};

TEST_F(fileShimTest, ReadLineSplitsDropsCarriageReturnsAndCutsLongLines)
{
    const linesCaseT cases[] = {
        {"CR LF, last line without LF", "ab\r\ncd", 80, {"ab", "cd"}},
        {"empty lines", "\n\nx\n", 80, {"", "", "x"}},
        {"CR anywhere is dropped", "a\rb\r\r\n", 80, {"ab"}},
        {"long line goes on in the next call", "abcdef\nxy", 4, {"abc", "def", "", "xy"}},
        {"empty file", "", 80, {}},
    };
    for (const linesCaseT &c : cases) {
        SCOPED_TRACE(c.what);
        Make("flash:/lines.txt", c.bytes);
        fileDescT *file = nullptr;
        ASSERT_EQ(fileOpen("flash:/lines.txt", FILE_OPEN_READ_TEXT, &file, 7), FILE_OK);
        EXPECT_EQ(file->tag, FILE_DESC_TAG);
        EXPECT_EQ(file->owner, 7u);
        std::vector<char> buffer(c.size, 'z');
        for (const std::string &line : c.lines) {
            EXPECT_EQ(fileReadLine(buffer.data(), c.size, file), FILE_OK);
            EXPECT_EQ(std::string(buffer.data()), line);
        }
        EXPECT_EQ(fileReadLine(buffer.data(), c.size, file), FILE_END);
        EXPECT_EQ(std::string(buffer.data()), "");
        EXPECT_EQ(fileReadLine(buffer.data(), c.size, file), FILE_END) << "the end stays the end";
        EXPECT_EQ(fileClose(file), FILE_OK);
    }
}

TEST_F(fileShimTest, ReadLineRefusesBadArguments)
{
    Make("flash:/args.txt", "abc\n");
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/args.txt", FILE_OPEN_READ_TEXT, &file, 0), FILE_OK);
    char buffer[8] = "zzz";
    EXPECT_EQ(fileReadLine(nullptr, sizeof buffer, file), FILE_FAILED);
    EXPECT_EQ(fileReadLine(buffer, 0, file), FILE_FAILED);
    EXPECT_EQ(fileReadLine(buffer, sizeof buffer, nullptr), FILE_UNUSABLE);
    // Room for the NUL only: nothing is taken from the file.
    EXPECT_EQ(fileReadLine(buffer, 1, file), FILE_END);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(fileReadLine(buffer, sizeof buffer, file), FILE_OK);
    EXPECT_STREQ(buffer, "abc");
    fileClose(file);
}

// What follows the line's NUL is left as it was: a reader that fills the
// buffer first tells a NUL byte of the file from the line's end.
TEST_F(fileShimTest, ReadLineLeavesTheRestOfTheBufferAlone)
{
    Make("flash:/zero.txt", std::string("ab\0c\r\nxy\n", 9));
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/zero.txt", FILE_OPEN_READ_TEXT, &file, 0), FILE_OK);
    std::string buffer(10, 'z');
    ASSERT_EQ(fileReadLine(buffer.data(), 10, file), FILE_OK);
    EXPECT_EQ(buffer, std::string("ab\0c\0zzzzz", 10));
    buffer.assign(10, 'z');
    ASSERT_EQ(fileReadLine(buffer.data(), 10, file), FILE_OK);
    EXPECT_EQ(buffer, std::string("xy\0zzzzzzz", 10));
    fileClose(file);
}

TEST_F(fileShimTest, WritesLinesAndBytesAndReadsThemBack)
{
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/write.txt", FILE_OPEN_WRITE_TEXT, &file, 0), FILE_OK);
    EXPECT_EQ(fileWriteLine("first", file), FILE_OK);
    EXPECT_EQ(fileWriteLine("", file), FILE_OK);
    EXPECT_EQ(fileWrite("tail", 4, file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_EQ(Content("flash:/write.txt"), "first\r\n\r\ntail");

    // Append wins over write and keeps what is there; reading from a
    // remembered position.
    ASSERT_EQ(fileOpen("flash:/write.txt", FILE_OPEN_WRITE | FILE_OPEN_APPEND, &file, 0), FILE_OK);
    EXPECT_EQ(fileWriteLine("!", file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    ASSERT_EQ(fileOpen("flash:/write.txt", FILE_OPEN_READ, &file, 0), FILE_OK);
    EXPECT_EQ(fileSizeGet(file), 16u);
    char buffer[32] = {};
    uint32_t count = 0;
    EXPECT_EQ(fileSeek(9, file), FILE_OK);
    EXPECT_EQ(fileRead(buffer, sizeof buffer, &count, file), FILE_OK);
    EXPECT_EQ(std::string(buffer, count), "tail!\r\n");
    EXPECT_EQ(fileRead(buffer, sizeof buffer, &count, file), FILE_END);
    EXPECT_EQ(count, 0u);
    fileClose(file);
}

TEST_F(fileShimTest, FileWrittenEmptyIsDeletedAtCloseButNotOneOnlyRead)
{
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/empty.bin", FILE_OPEN_BINARY | FILE_OPEN_WRITE, &file, 0), FILE_OK);
    EXPECT_TRUE(fileExists("flash:/empty.bin")) << "opening for writing creates the file";
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_FALSE(fileExists("flash:/empty.bin")) << "nothing written: not kept";

    ASSERT_EQ(fileOpen("flash:/kept.bin", FILE_OPEN_BINARY | FILE_OPEN_WRITE, &file, 0), FILE_OK);
    EXPECT_EQ(fileWrite("x", 1, file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_TRUE(fileExists("flash:/kept.bin"));

    Make("flash:/empty.txt", "");
    for (const uint32_t flags : {FILE_OPEN_READ_TEXT, FILE_OPEN_BINARY | FILE_OPEN_READ}) {
        ASSERT_EQ(fileOpen("flash:/empty.txt", flags, &file, 0), FILE_OK);
        EXPECT_EQ(fileClose(file), FILE_OK);
        EXPECT_TRUE(fileExists("flash:/empty.txt")) << "flags " << flags;
    }
}

TEST_F(fileShimTest, DiscardDeletesWhatWasWritten)
{
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/upload.bin", FILE_OPEN_WRITE, &file, 0), FILE_OK);
    EXPECT_EQ(fileWrite("partial", 7, file), FILE_OK);
    fileDiscard(file);
    EXPECT_FALSE(fileExists("flash:/upload.bin"));
}

TEST_F(fileShimTest, FailuresComeBackAsShimStatuses)
{
    fileDescT *untouched = reinterpret_cast<fileDescT *>(0x1234);
    fileDescT *file = untouched;
    EXPECT_EQ(fileOpen("flash:/nofile.txt", FILE_OPEN_READ_TEXT, &file, 0), FILE_NOT_FOUND);
    EXPECT_EQ(file, untouched) << "a failed open leaves the descriptor alone";
    EXPECT_EQ(fileOpen("nodev:/a.txt", FILE_OPEN_READ_TEXT, &file, 0), FILE_NO_DEVICE);
    EXPECT_EQ(fileOpen("flash:/a<b.txt", FILE_OPEN_READ_TEXT, &file, 0), FILE_BAD_NAME);
    EXPECT_EQ(fileOpen(std::string(300, 'a').c_str(), FILE_OPEN_READ_TEXT, &file, 0), FILE_BAD_NAME);
    EXPECT_EQ(fileOpen(nullptr, FILE_OPEN_READ_TEXT, &file, 0), FILE_FAILED);
    EXPECT_EQ(file, untouched);
    EXPECT_EQ(fileDelete("flash:/nofile.txt"), FILE_NOT_FOUND);
    EXPECT_EQ(fileRename("flash:/nofile.txt", "flash:/other.txt"), FILE_NOT_FOUND);
    EXPECT_FALSE(fileExists("flash:/nofile.txt"));
    EXPECT_EQ(fileClose(static_cast<fileDescT *>(nullptr)), FILE_UNUSABLE);
}

TEST_F(fileShimTest, RenameMovesTheFile)
{
    Make("flash:/old.txt", "kept");
    fileDelete("flash:/new.txt");
    EXPECT_EQ(fileRename("flash:/old.txt", "flash:/new.txt"), FILE_OK);
    EXPECT_FALSE(fileExists("flash:/old.txt"));
    EXPECT_EQ(Content("flash:/new.txt"), "kept");
}

TEST_F(fileShimTest, UnusableFileIsRefusedWithoutTheServer)
{
    Make("flash:/guard.txt", "abc");
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/guard.txt", FILE_OPEN_READ | FILE_OPEN_WRITE, &file, 0), FILE_OK);
    file->open->state = 1;
    char buffer[4];
    uint32_t count = 99;
    EXPECT_EQ(fileRead(buffer, sizeof buffer, &count, file), FILE_UNUSABLE);
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(fileReadLine(buffer, sizeof buffer, file), FILE_UNUSABLE);
    EXPECT_EQ(fileWrite("x", 1, file), FILE_UNUSABLE);
    EXPECT_EQ(fileSeek(0, file), FILE_UNUSABLE);
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_EQ(Content("flash:/guard.txt"), "abc");
}

TEST_F(fileShimTest, NameChecks)
{
    struct checkCaseT {
        const char *name;
        uint32_t check;
    };
    const checkCaseT checks[] = {
        {"flash:/boot.cfg", 0}, {"boot.cfg", 0},      {"flash:/*.cfg", 1},
        {"nvs:a?.scp", 1},      {"flash:/a<b.cfg", 2}, {"", 2},
        {nullptr, 2},
    };
    for (const checkCaseT &c : checks)
        EXPECT_EQ(fileNameCheck(c.name), c.check) << (c.name != nullptr ? c.name : "(null)");

    char text[FILE_NAME_MAX + 1] = "";
    EXPECT_EQ(fileNameDeviceStrip(text, "flash:/dir/a.cfg"), 0u);
    EXPECT_STREQ(text, "/dir/a.cfg");
    EXPECT_EQ(fileNameDeviceStrip(text, "a.cfg"), 0u);
    EXPECT_STREQ(text, "a.cfg");
    EXPECT_EQ(fileNameDeviceStrip(text, "flash:*.cfg"), 2u);
    EXPECT_EQ(fileNameDeviceStrip(nullptr, "a.cfg"), 2u);

    char shortForm[16] = "keep";
    EXPECT_EQ(fileNameExpand("flash:/a.cfg", shortForm, nullptr), nullptr);
    EXPECT_STREQ(shortForm, "keep");
}

TEST_F(fileShimTest, NameTypes)
{
    struct typeCaseT {
        const char *name;
        uint32_t result;
        uint32_t type;
        uint32_t attribute;
    };
    // Types and flags as the file server's type table has them.
    const typeCaseT cases[] = {
        {"flash:/noext", 0, FILE_TYPE_NONE, 0},
        {"flash:/login.txt", 0, 41, 1},
        {"release.rel", 0, 33, 0},
        {"flash:/a.qqq", 2, 0, 0},
        {"flash:/a<b.txt", 1, 0, 0},
    };
    for (const typeCaseT &c : cases) {
        uint32_t type = 0;
        uint32_t attribute = 0;
        EXPECT_EQ(fileNameTypeGet(c.name, &type, &attribute), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(type, c.type) << c.name;
            EXPECT_EQ(attribute, c.attribute) << c.name;
        }
    }
    uint32_t type = 0;
    EXPECT_EQ(fileNameTypeGet("a.cfg", &type, nullptr), 0u) << "either result may be left out";
    EXPECT_EQ(fileNameTypeGet("a.cfg", nullptr, nullptr), 0u);
}

TEST_F(fileShimTest, DirectoryWalkVisitsEveryEntryThenStartsAgain)
{
    Make("flash:/walk1.txt", "1");
    Make("flash:/walk2.txt", "22");
    Make("nvs:/walk3.txt", "333");
    fileDirWalkT walk{};
    UtlStringCopy(walk.pattern, "*:walk*.txt");
    struct seenT {
        std::string name;
        uint32_t device;
        uint32_t size;
        bool operator<(const seenT &other) const { return name < other.name; }
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<seenT> seen;
        int32_t status = FILE_OK;
        while ((status = fileDirReadNext(&walk)) == FILE_OK) {
            EXPECT_EQ(walk.state, FILE_DIR_OPEN);
            EXPECT_EQ(walk.dateTime.kind, UTL_DATE_TIME_KIND_DATE_TIME);
            EXPECT_GE(walk.dateTime.month, 1u);
            seen.push_back({walk.entryName, walk.device, walk.size});
            ASSERT_LT(seen.size(), 10u);
        }
        EXPECT_EQ(status, FILE_DIR_END);
        EXPECT_EQ(walk.state, 0);
        ASSERT_EQ(seen.size(), 3u);
        std::set<std::string> names;
        for (const seenT &entry : seen) {
            names.insert(entry.name);
            const bool onNvs = entry.name.find('3') != std::string::npos;
            EXPECT_EQ(entry.device, onNvs ? 2u : 1u) << entry.name;
            EXPECT_EQ(entry.size, static_cast<uint32_t>(entry.name[4] - '0')) << entry.name;
        }
        EXPECT_EQ(names.size(), 3u);
    }
    UtlStringCopy(walk.pattern, "nodev:*.*");
    EXPECT_EQ(fileDirReadNext(&walk), FILE_NO_DEVICE);
    EXPECT_EQ(walk.state, 0);
}

TEST_F(fileShimTest, LoginTextPrintsItsLinesOrNothingAtAll)
{
    fileDelete(FILE_LOGIN_TEXT_NAME);
    cmdDriverDiscard();
    fileLoginTextPrint(CONSOLE);
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE), "") << "no file: not even the blank lines";

    Make(FILE_LOGIN_TEXT_NAME, "Welcome\r\n\r\nto the switch");
    fileLoginTextPrint(CONSOLE);
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE), "\r\nWelcome\r\n\r\nto the switch\r\n\r\n");
    fileDelete(FILE_LOGIN_TEXT_NAME);
}

}  // namespace
