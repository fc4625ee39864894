// The installer's image of a text-form file on a destination in memory:
// segments, gaps, padding, trailer and header against an image computed
// from the records alone; the file faults with their messages; SIZE as a
// hard bound; and a failing write at any point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader_text_fixture.h"

namespace {

using namespace loadertext;

struct runT {
    loaderTextT text{};
    memoryT memory{};
    uint32_t message = 0;
};

void RunFile(runT *run, const std::string &file)
{
    MemoryStart(&run->text, &run->memory);
    run->message = Run(&run->text, LinesOf(file));
}

std::string Bytes(size_t n, char first)
{
    std::string bytes;
    for (size_t i = 0; i < n; ++i)
        bytes += static_cast<char>(first + i);
    return bytes;
}

TEST(loaderTextImageTest, ContiguousRecordsMakeOneSegment)
{
    const headerT header;
    const std::vector<recordT> records = {{0x100, Bytes(16, 'a')}, {0x110, Bytes(5, 'A')}};
    runT run;
    RunFile(&run, TextFile(header, records));
    ASSERT_EQ(run.message, 0u);
    EXPECT_TRUE(run.memory.finished);
    EXPECT_EQ(run.memory.image, ImageOf(header, records));
    EXPECT_EQ(run.memory.image.size(), 24u + 12 + 24 + 4) << "21 data bytes padded to 24";
    EXPECT_EQ(run.text.writePosition, run.memory.image.size());
}

TEST(loaderTextImageTest, GapsStartSegmentsWithTheirOwnIndexAndStart)
{
    headerT header;
    header.type = "RELEASE";
    header.typeValue = LOADER_TYPE_RELEASE;
    const std::vector<recordT> records = {
        {0x100, Bytes(3, 'a')}, {0x103, Bytes(2, 'x')}, {0x2000, Bytes(4, 'b')},
        {0x3000, Bytes(1, 'c')}, {0x3001, Bytes(7, 'd')}, {0x10, Bytes(9, 'e')},
    };
    runT run;
    RunFile(&run, TextFile(header, records));
    ASSERT_EQ(run.message, 0u);
    EXPECT_EQ(run.memory.image, ImageOf(header, records));
    EXPECT_EQ(run.text.header.segmentCount, 4u);
}

TEST(loaderTextImageTest, HeaderFieldsAndRecordsThatWriteNothing)
{
    // Only S0, S7, S8 and S9 records: an image of no segment.
    std::string file = HeaderLines(headerT{}) + "STARTCODE\r\n" + SRecord(0, 0, "name") + "\r\n" +
                       SRecord(7, 0x1000, "") + "\r\n" + SRecord(8, 0x1000, "") + "\r\n" +
                       SRecord(9, 0x1000, "") + "\r\nENDCODE\r\n";
    runT run;
    RunFile(&run, file);
    ASSERT_EQ(run.message, 0u);
    EXPECT_EQ(run.memory.image, ImageOf(headerT{}, {}));

    // Keywords in any case, "keyword=value", and a two-number release whose
    // second number fills both 16-bit fields.
    file = "type=zpatch\r\nRelease 3.65538\r\nversion 12\r\nmodel ql24\r\nsize 100\r\n"
           "startcode\r\n" + SRecord(1, 0, "x") + "\r\nendcode\r\n";
    RunFile(&run, file);
    ASSERT_EQ(run.message, 0u);
    headerT expected;
    expected.typeValue = LOADER_TYPE_ZPATCH;
    expected.major = 3;
    expected.third = 1;
    expected.minor = 2;
    expected.version = 12;
    EXPECT_EQ(run.memory.image, ImageOf(expected, {{0, "x"}}));
    loaderImageHeaderT decoded{};
    loaderImageHeaderDecode(reinterpret_cast<const uint8_t *>(run.memory.image.data()), &decoded);
    EXPECT_EQ(decoded.releaseMajor, 3u);
    EXPECT_EQ(decoded.releaseMinor, 2u);
    EXPECT_EQ(decoded.releaseThird, 1u);
    EXPECT_EQ(decoded.version, 12u);
    EXPECT_EQ(decoded.segmentCount, 1u);
}

TEST(loaderTextImageTest, BadFilesEndWithTheirMessageAndLeaveNoImage)
{
    const headerT header;
    const std::string head = HeaderLines(header);
    const std::string data = SRecord(1, 0x100, "abcd") + "\r\n";
    std::string badSum = SRecord(1, 0x104, "ef");
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    auto without = [&](const std::string &keyword) {
        std::string lines;
        for (const std::string &line : LinesOf(head))
            if (line.rfind(keyword, 0) != 0)
                lines += line.substr(0, line.size() - 1) + "\r\n";
        return lines;
    };
    auto withModel = [&](const std::string &model) {
        headerT other = header;
        other.model = model;
        return HeaderLines(other);
    };
    const struct {
        const char *what;
        std::string file;
        uint32_t message;
    } cases[] = {
        {"no SIZE", without("SIZE") + "STARTCODE\r\n", 264},
        {"no TYPE", without("TYPE") + "STARTCODE\r\n", 264},
        {"no VERSION", without("VERSION") + "STARTCODE\r\n", 264},
        {"TYPE twice", head + "TYPE PATCH\r\n", 264},
        {"a header line in the code", head + "STARTCODE\r\nVERSION 3\r\n", 264},
        {"an unknown type", "TYPE PROGRAM\r\n", 264},
        {"an unknown model code", withModel("XY99") + "STARTCODE\r\n", 264},
        {"another model", withModel("QL8") + "STARTCODE\r\n", 267},
        {"a release of one number", "RELEASE 2\r\n", 264},
        {"a release field above 16 bits", "RELEASE 2.0.65536\r\n", 264},
        {"a size of 11 digits", "SIZE 00000000001\r\n", 264},
        {"a size above 32 bits", "SIZE 4294967296\r\n", 264},
        {"a value missing", "VERSION\r\n", 264},
        {"two values", "VERSION 1 2\r\n", 264},
        {"a bad checksum", head + "STARTCODE\r\n" + data + badSum + "\r\n", 268},
        {"an S5 record", head + "STARTCODE\r\n" + data + "S5030001FB\r\n", 268},
        {"ENDCODE before STARTCODE", head + "ENDCODE\r\n", 265},
        {"ENDCODE twice", head + "STARTCODE\r\n" + data + "ENDCODE\r\nENDCODE\r\n", 265},
        {"a record before STARTCODE", head + data, 266},
        {"a record after ENDCODE", head + "STARTCODE\r\n" + data + "ENDCODE\r\n" + data, 266},
        {"STARTCODE twice", head + "STARTCODE\r\nSTARTCODE\r\n", 266},
        {"an unknown keyword", "PATCHLEVEL 3\r\n", 266},
        {"an open quote", "\"TYPE PATCH\r\n", 266},
        {"a line too long", std::string(LOADER_LINE_SIZE, 'T') + "\r\n", 266},
    };
    for (const auto &c : cases) {
        runT run;
        RunFile(&run, c.file);
        EXPECT_EQ(run.message, c.message) << c.what;
        EXPECT_TRUE(run.memory.image.empty()) << c.what;
        EXPECT_EQ(run.memory.removed, run.memory.created) << c.what << ": what was created is gone";
        EXPECT_FALSE(run.memory.finished) << c.what;
    }
}

TEST(loaderTextImageTest, NothingIsWrittenPastSize)
{
    headerT header;
    const std::vector<recordT> records = {{0x100, Bytes(10, 'a')}, {0x200, Bytes(3, 'b')}};
    const auto whole = static_cast<uint32_t>(ImageOf(header, records).size());
    // Exactly the image's size is enough; one byte less is not, wherever
    // the byte is missing: in the data, a segment header, padding or the
    // trailer.
    for (uint32_t size = whole; size + 40 > whole && size > 0; --size) {
        header.size = size;
        runT run;
        RunFile(&run, TextFile(header, records));
        EXPECT_FALSE(run.memory.pastSize) << size;
        if (size == whole) {
            EXPECT_EQ(run.message, 0u);
            EXPECT_EQ(run.memory.image, ImageOf(header, records));
        } else {
            EXPECT_EQ(run.message, 262u) << size;
            EXPECT_TRUE(run.memory.removed) << size;
        }
    }
    // A size too small for the header and the trailer, and one the
    // destination cannot take, fail before anything is created.
    for (const uint32_t size : {0u, 27u, 2u << 20}) {
        header.size = size;
        runT run;
        RunFile(&run, TextFile(header, records));
        EXPECT_EQ(run.message, 262u) << size;
        EXPECT_FALSE(run.memory.created) << size;
    }
}

TEST(loaderTextImageTest, AFailingWriteAnywhereEndsWith271AndDeletesTheImage)
{
    const headerT header;
    const std::vector<recordT> records = {{0x100, Bytes(5, 'a')}, {0x105, Bytes(2, 'b')},
                                          {0x400, Bytes(6, 'c')}};
    runT clean;
    RunFile(&clean, TextFile(header, records));
    ASSERT_EQ(clean.message, 0u);
    ASSERT_GT(clean.memory.writes, 6u);
    for (uint32_t failAt = 1; failAt <= clean.memory.writes; ++failAt) {
        runT run;
        run.memory.failAt = failAt;
        RunFile(&run, TextFile(header, records));
        EXPECT_EQ(run.message, 271u) << failAt;
        EXPECT_TRUE(run.memory.removed) << failAt;
        EXPECT_FALSE(run.memory.finished) << failAt;
    }
}

}  // namespace
