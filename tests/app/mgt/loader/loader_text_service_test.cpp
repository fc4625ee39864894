// Text-form files through the loader's data queue and main-loop service
// into flash, as a transport delivers them: the line builder's handling of
// comments, blank lines, TABs, LF-only ends, NUL and 0x1A over any cut of
// the data into chunks; the line length bound; chunks freed as their lines
// are used, each releasing one held-back TFTP acknowledgement; and the bad
// files, each ending the load with its message and no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_test_unit.h"
#include "loader_text_fixture.h"
#include "loaderint.h"

namespace {

using namespace loadertext;

constexpr char NAME[] = "q1.pat";
constexpr char PATH[] = "flash:/q1.pat";

const std::vector<recordT> RECORDS = {
    {0x400, std::string(40, 'r')}, {0x428, "xyz"}, {0x1000, std::string(17, 's')}};

class loaderTextServiceTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDelete(PATH, nullptr);
        loaderInit();
        loader_g.current.destination = LOADER_DEST_FLASH;
        loader_g.status = LOADER_STATUS_LOADING;
        loaderTextLoadStart(LOADER_DEST_FLASH, NAME);
    }
    void TearDown() override
    {
        loaderQueueEmpty();
        loader_g.status = LOADER_STATUS_IDLE;
        FileIfaceDelete(PATH, nullptr);
        fileUnitTest::TearDown();
    }

    // Runs the service until it has nothing left to do (bounded).
    static void Serve()
    {
        for (int pass = 0; pass < 200000 && loaderWork_g != 0; ++pass)
            loaderService();
    }

    // Delivers the file in chunks of `size` bytes, serving after each,
    // until the load has ended.
    static void Deliver(const std::string &file, size_t size)
    {
        for (size_t at = 0; at < file.size() && loader_g.status == LOADER_STATUS_LOADING;
             at += size) {
            const std::string piece = file.substr(at, size);
            const uint32_t last = at + size >= file.size() ? 1 : 0;
            ASSERT_EQ(loaderChunkQueue(reinterpret_cast<const uint8_t *>(piece.data()),
                                       static_cast<uint32_t>(piece.size()), last), 0u);
            Serve();
        }
    }

    static void Queue(const std::string &piece, uint32_t last = 0)
    {
        ASSERT_EQ(loaderChunkQueue(reinterpret_cast<const uint8_t *>(piece.data()),
                                   static_cast<uint32_t>(piece.size()), last), 0u);
    }
};

// The plain file written with every liberty the line builder allows.
std::string Untidy(const std::string &plain)
{
    std::string file = "# a patch built for the tests\n\n   \t\n";
    bool first = true;
    for (const std::string &line : LinesOf(plain)) {
        std::string text = line.substr(0, line.size() - 1);
        const size_t blank = text.find(' ');
        if (blank != std::string::npos)
            text.replace(blank, 1, " \t ");
        file += (first ? "\t  " : "  ") + text + (first ? "   # the type\n" : "\n");
        if (first)
            file += std::string("\0\x1A", 2) + "#\n\r\n";
        first = false;
    }
    // The last line without its end.
    file.pop_back();
    return file;
}

TEST_F(loaderTextServiceTest, UntidyFileLoadsAsThePlainOneWhateverTheChunks)
{
    const headerT header;
    const std::string plain = TextFile(header, RECORDS);
    const std::string image = ImageOf(header, RECORDS);
    for (size_t size : {plain.size() + 400, size_t{512}, size_t{61}, size_t{7}, size_t{2}, size_t{1}}) {
        for (const std::string &file : {plain, Untidy(plain)}) {
            SetUp();
            Deliver(file, size);
            EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE) << size << ": " << loader_g.last.text;
            EXPECT_EQ(loader_g.last.number, LOADER_MSG_TRANSFER_OK) << size;
            EXPECT_EQ(Content(PATH), image) << size;
            EXPECT_EQ(loader_g.byteCount, image.size());
            EXPECT_EQ(loader_g.expectedSize, header.size);
            EXPECT_EQ(loader_g.queueCount, 0u);
            TearDown();
        }
    }
}

TEST_F(loaderTextServiceTest, LinesUpTo519CharactersAndTheCr)
{
    const headerT header;
    const std::string file = TextFile(header, RECORDS);
    // A VERSION line padded with blanks: leading blanks and a comment do
    // not count towards its length.
    for (const size_t length : {size_t{519}, size_t{520}}) {
        SetUp();
        const std::string version = "VERSION" + std::string(length - 8, ' ') + "7";
        ASSERT_EQ(version.size(), length);
        std::string padded = file;
        padded.replace(padded.find("VERSION 7"), 9, "      " + version + "# comment");
        Deliver(padded, 100);
        if (length == 519) {
            EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE) << loader_g.last.text;
            EXPECT_EQ(Content(PATH), ImageOf(header, RECORDS));
        } else {
            EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
            EXPECT_EQ(loader_g.last.number, LOADER_MSG_CONTENTS_INVALID);
            EXPECT_FALSE(fileExists(PATH));
        }
        TearDown();
    }
}

TEST_F(loaderTextServiceTest, ALineCannotHoldTheQueueFull)
{
    // Comments and dropped bytes do not fill the line buffer, but a line
    // that spans more than the queue holds before acknowledgements are held
    // back would stall a TFTP transfer: it is refused.
    const headerT header;
    std::string file = TextFile(header, RECORDS);
    file.insert(0, "# " + std::string(LOADER_QUEUE_BLOCKS_MAX * 512, 'c') + "\r\n");
    Deliver(file, 512);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_EQ(loader_g.last.number, LOADER_MSG_CONTENTS_INVALID);
}

TEST_F(loaderTextServiceTest, ChunksAreFreedAsTheirLinesAreUsedAndReleaseHeldAcks)
{
    loader_g.acksHeld = 5;
    Queue("TYPE PATCH\r\nREL");
    loaderLineStep();
    EXPECT_EQ(loaderText_g.typeSeen, 1u);
    EXPECT_EQ(loader_g.queueCount, 1u) << "the chunk still holds the next line's start";
    EXPECT_EQ(loader_g.acksHeld, 5u);
    // Only part of the next line is queued: nothing is taken.
    loaderLineStep();
    EXPECT_EQ(loaderWork_g & LOADER_WORK_LINE, 0u);
    EXPECT_EQ(loader_g.queueCount, 1u);
    EXPECT_EQ(loaderChunkFirst()->length, 3u) << "the partial line stays queued";

    Queue("EASE 2.0.1\r");
    Queue("\nVERSION 7\r\n");
    loaderLineStep();
    EXPECT_EQ(loaderText_g.releaseSeen, 1u) << "built again from the first chunk";
    EXPECT_EQ(loader_g.queueCount, 1u) << "two chunks used up and freed";
    EXPECT_EQ(loader_g.acksHeld, 3u);
    EXPECT_EQ(loader_g.acksDue, 2u);
    EXPECT_NE(loaderWork_g & LOADER_WORK_ACK, 0u);
    loaderLineStep();
    EXPECT_EQ(loaderText_g.versionSeen, 1u);
    EXPECT_EQ(loader_g.queueCount, 1u) << "its LF is left";
    loaderLineStep();
    EXPECT_EQ(loader_g.queueCount, 0u);
    EXPECT_EQ(loader_g.acksHeld, 2u);
}

TEST_F(loaderTextServiceTest, BadFilesEndTheLoadWithTheirMessageAndNoFile)
{
    headerT header;
    const std::string good = TextFile(header, RECORDS);
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string file = good;
        file.replace(file.find(from), from.size(), to);
        return file;
    };
    std::string badSum = SRecord(1, 0x428, "xyz");
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    headerT small = header;
    small.size = 60;
    const struct {
        const char *what;
        std::string file;
        uint32_t message;
    } cases[] = {
        {"no MODEL", replaced("MODEL QL24\r\n", ""), LOADER_MSG_HEADER_INVALID},
        {"RELEASE twice", replaced("VERSION", "RELEASE 1.2\r\nVERSION"), LOADER_MSG_HEADER_INVALID},
        {"another model", replaced("MODEL QL24", "MODEL QL16"), LOADER_MSG_WRONG_MODEL},
        {"a bad checksum", replaced(SRecord(1, 0x428, "xyz"), badSum), LOADER_MSG_SRECORD_FORMAT},
        {"an S5 record", replaced(SRecord(9, 0, ""), "S5030003F9"), LOADER_MSG_SRECORD_FORMAT},
        {"ENDCODE first", replaced("STARTCODE", "ENDCODE\r\nSTARTCODE"), LOADER_MSG_TRAILER_INVALID},
        {"a 520-character line", replaced("VERSION 7", "VERSION 7" + std::string(511, ' ') + "x"),
         LOADER_MSG_CONTENTS_INVALID},
        {"data past SIZE", TextFile(small, RECORDS), LOADER_MSG_NO_MEMORY},
        {"no ENDCODE", replaced("ENDCODE\r\n", ""), LOADER_MSG_TRAILER_INVALID},
        {"the header lines alone", HeaderLines(header), LOADER_MSG_TRAILER_INVALID},
        {"a TYPE line alone", "TYPE PATCH\r\n", LOADER_MSG_HEADER_INVALID},
    };
    for (const auto &c : cases) {
        SetUp();
        Deliver(c.file, 128);
        EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED) << c.what;
        EXPECT_EQ(loader_g.last.number, c.message) << c.what << ": " << loader_g.last.text;
        EXPECT_FALSE(fileExists(PATH)) << c.what;
        EXPECT_EQ(loader_g.queueCount, 0u) << c.what;
        TearDown();
    }
}

}  // namespace
