// The buffers of the file shim's line operations on the file server: what
// fileReadLine read ahead is given back before any other operation, lines
// gathered by fileWriteLine reach the volume before anything else touches
// the file and at the close, a read-ahead runs into the end of the file,
// and a write that fails while lines are gathered is reported.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"
#include "shim_file.h"
#include "shim_file_int.h"

namespace {

using fileBufferTest = fileUnitTest;

// Lines "line 0" .. "line n-1", each with CR LF.
std::string Lines(uint32_t count)
{
    std::string text;
    for (uint32_t n = 0; n < count; ++n)
        text += "line " + std::to_string(n) + "\r\n";
    return text;
}

TEST_F(fileBufferTest, WhatWasReadAheadIsGivenBackBeforeOtherOperations)
{
    Make("flash:/ahead.txt", "aa\nbb\ncc\n");
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/ahead.txt", FILE_OPEN_READ | FILE_OPEN_WRITE, &file, 0), FILE_OK);
    char line[16];
    ASSERT_EQ(fileReadLine(line, sizeof line, file), FILE_OK);
    EXPECT_STREQ(line, "aa");
    // The write lands right after the line, not after what was read ahead.
    EXPECT_EQ(fileWrite("XX", 2, file), FILE_OK);
    ASSERT_EQ(fileReadLine(line, sizeof line, file), FILE_OK);
    EXPECT_STREQ(line, "");
    // A block read goes on where the line reads stopped.
    char bytes[8] = {};
    uint32_t count = 0;
    EXPECT_EQ(fileRead(bytes, sizeof bytes, &count, file), FILE_OK);
    EXPECT_EQ(std::string(bytes, count), "cc\n");
    EXPECT_EQ(fileSeek(3, file), FILE_OK);
    ASSERT_EQ(fileReadLine(line, sizeof line, file), FILE_OK);
    EXPECT_STREQ(line, "XX");
    // A line written after a line read goes after that line too.
    EXPECT_EQ(fileWriteLine("c", file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_EQ(Content("flash:/ahead.txt"), "aa\nXX\nc\r\n");
}

TEST_F(fileBufferTest, GatheredLinesAreOnTheVolumeBeforeOtherOperationsAndAtTheClose)
{
    Make("flash:/behind.txt", "");
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/behind.txt", FILE_OPEN_READ | FILE_OPEN_WRITE, &file, 0), FILE_OK);
    EXPECT_EQ(fileWriteLine("first", file), FILE_OK);
    EXPECT_EQ(fileWriteLine("second", file), FILE_OK);
    // Lines then a block write keep their order; a seek and a read see them.
    EXPECT_EQ(fileWriteLine("third", file), FILE_OK);
    EXPECT_EQ(fileWrite("!", 1, file), FILE_OK);
    EXPECT_EQ(fileSeek(7, file), FILE_OK);
    char line[16];
    ASSERT_EQ(fileReadLine(line, sizeof line, file), FILE_OK);
    EXPECT_STREQ(line, "second");
    EXPECT_EQ(fileWriteLine("last", file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    // "last" CR LF took the place of "third" CR.
    EXPECT_EQ(Content("flash:/behind.txt"), "first\r\nsecond\r\nlast\r\n\n!");

    // More lines than the buffer holds, and a line longer than it.
    ASSERT_EQ(fileOpen("flash:/many.txt", FILE_OPEN_WRITE_TEXT, &file, 0), FILE_OK);
    const std::string text = Lines(3000);
    for (uint32_t n = 0; n < 3000; ++n)
        ASSERT_EQ(fileWriteLine(("line " + std::to_string(n)).c_str(), file), FILE_OK);
    const std::string longLine(FILE_LINE_BUFFER_SIZE + 5, 'L');
    EXPECT_EQ(fileWriteLine(longLine.c_str(), file), FILE_OK);
    EXPECT_EQ(fileWriteLine("end", file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_EQ(Content("flash:/many.txt"), text + longLine + "\r\nend\r\n");

    // Lines gathered in a file written empty so far still keep it at the close.
    ASSERT_EQ(fileOpen("flash:/kept.txt", FILE_OPEN_WRITE_TEXT, &file, 0), FILE_OK);
    EXPECT_EQ(fileWriteLine("", file), FILE_OK);
    EXPECT_EQ(fileClose(file), FILE_OK);
    EXPECT_EQ(Content("flash:/kept.txt"), "\r\n");
    // A discard sends nothing.
    ASSERT_EQ(fileOpen("flash:/gone.txt", FILE_OPEN_WRITE_TEXT, &file, 0), FILE_OK);
    EXPECT_EQ(fileWriteLine("lost", file), FILE_OK);
    fileDiscard(file);
    EXPECT_FALSE(fileExists("flash:/gone.txt"));
}

TEST_F(fileBufferTest, ReadAheadRunsIntoTheEndOfTheFile)
{
    // The buffer's end falls inside a line, and the last line has no LF.
    const std::string text = Lines(2000) + "tail";
    ASSERT_GT(text.size(), FILE_LINE_BUFFER_SIZE);
    Make("flash:/long.txt", text);
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen("flash:/long.txt", FILE_OPEN_READ_TEXT, &file, 0), FILE_OK);
    char line[32];
    for (uint32_t n = 0; n < 2000; ++n) {
        ASSERT_EQ(fileReadLine(line, sizeof line, file), FILE_OK) << n;
        ASSERT_EQ(std::string(line), "line " + std::to_string(n));
    }
    ASSERT_EQ(fileReadLine(line, sizeof line, file), FILE_OK);
    EXPECT_STREQ(line, "tail");
    EXPECT_EQ(fileReadLine(line, sizeof line, file), FILE_END);
    EXPECT_EQ(fileReadLine(line, sizeof line, file), FILE_END);
    // Nothing left to give back at the end: a block read finds the end too.
    uint32_t count = 9;
    EXPECT_EQ(fileRead(line, sizeof line, &count, file), FILE_END);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(fileClose(file), FILE_OK);
}

// The NVS volume fills up while lines are gathered: the failure of their
// write comes back (from a later line or from the close) with the status an
// unbuffered write of the same bytes gives, and nothing is left unreported.
TEST_F(fileBufferTest, AWriteThatFailsWhileLinesAreGatheredIsReported)
{
    const std::string line(1000, 'n');
    const auto fill = [&line](bool byLines) {
        fileDelete("nvs:/full.txt");
        fileDescT *file = nullptr;
        EXPECT_EQ(fileOpen("nvs:/full.txt", FILE_OPEN_WRITE_TEXT, &file, 0), FILE_OK);
        int32_t status = FILE_OK;
        for (uint32_t n = 0; n < 20000 && status == FILE_OK; ++n)
            status = byLines ? fileWriteLine(line.c_str(), file)
                             : fileWrite((line + "\r\n").data(), line.size() + 2, file);
        const int32_t closed = fileClose(file);
        fileDelete("nvs:/full.txt");
        return status != FILE_OK ? status : closed;
    };
    const int32_t unbuffered = fill(false);
    ASSERT_NE(unbuffered, FILE_OK) << "the NVS volume holds less than 4 MB";
    EXPECT_EQ(fill(true), unbuffered);
}

}  // namespace
