// The loader's flat files on the flash device: whole-file writes and reads,
// open files, and the loader statuses every failure gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_test_unit.h"
#include "shim_file.h"

namespace {

struct doneT {
    uint32_t event;
    void *context;
    uint32_t status;
};
std::vector<doneT> done_g;

void done_f(uint32_t event, void *context, uint32_t status)
{
    done_g.push_back({event, context, status});
}

class fileLoaderTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        done_g.clear();
    }
};

int context_g;

TEST_F(fileLoaderTest, WholeFileWriteReadAndDelete)
{
    EXPECT_EQ(fileLoaderWriteAll("loader", "bin", "payload", 7, done_f, &context_g), FILE_LOADER_OK);
    EXPECT_EQ(Content("flash:/loader.bin"), "payload");
    char buffer[16] = {};
    uint32_t length = 4;
    EXPECT_EQ(fileLoaderReadAll("loader", "bin", buffer, &length), FILE_LOADER_OK);
    EXPECT_EQ(std::string(buffer, length), "payl");
    EXPECT_EQ(fileLoaderDelete("loader", "bin", done_f, &context_g), FILE_LOADER_OK);
    EXPECT_FALSE(fileExists("flash:/loader.bin"));
    ASSERT_EQ(done_g.size(), 2u);
    EXPECT_EQ(done_g[0].event, FILE_LOADER_EVENT_WRITE_ALL);
    EXPECT_EQ(done_g[0].context, &context_g);
    EXPECT_EQ(done_g[1].event, FILE_LOADER_EVENT_DELETE);
}

TEST_F(fileLoaderTest, EveryFailureIsAFailureAndAMissingFileIsToldApart)
{
    fileDelete("flash:/absent.bin");
    char buffer[8];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(fileLoaderReadAll("absent", "bin", buffer, &length), FILE_LOADER_NOT_FOUND);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(fileLoaderDelete("absent", "bin", done_f, &context_g), FILE_LOADER_NOT_FOUND);
    ASSERT_EQ(done_g.size(), 1u);
    EXPECT_EQ(done_g[0].status, FILE_LOADER_NOT_FOUND);

    // Failures other than a missing file are not success.
    fileLoaderFileT *file = nullptr;
    EXPECT_EQ(fileLoaderOpenRead("toolongname", "bin", &file, nullptr, nullptr), FILE_LOADER_FAILED);
    EXPECT_EQ(fileLoaderOpenRead("a", "toolong", &file, nullptr, nullptr), FILE_LOADER_FAILED);
    EXPECT_EQ(fileLoaderWriteAll("a<b", "bin", "x", 1, done_f, nullptr), FILE_LOADER_FAILED);
    EXPECT_EQ(done_g.back().status, FILE_LOADER_FAILED) << "the callback hears the failure too";
    EXPECT_EQ(file, nullptr);

    // A file held open cannot be deleted.
    Make("flash:/held.bin", "x");
    fileDescT *held = nullptr;
    ASSERT_EQ(fileOpen("flash:/held.bin", FILE_OPEN_READ, &held, 0), FILE_OK);
    EXPECT_EQ(fileLoaderDelete("held", "bin", nullptr, nullptr), FILE_LOADER_FAILED);
    fileClose(held);
    EXPECT_EQ(fileLoaderDelete("held", "bin", nullptr, nullptr), FILE_LOADER_OK);
}

TEST_F(fileLoaderTest, OpenFilesWriteSeekReadAndClose)
{
    fileLoaderFileT *file = nullptr;
    ASSERT_EQ(fileLoaderOpenWrite("image", "rel", &file, done_f, &context_g), FILE_LOADER_OK);
    ASSERT_NE(file, nullptr);
    const uint32_t length = 6;
    EXPECT_EQ(fileLoaderWrite(file, "abcdef", &length), 6u);
    EXPECT_EQ(fileLoaderClose(file), FILE_LOADER_OK);

    ASSERT_EQ(fileLoaderOpenRead("image", "rel", &file, done_f, &context_g), FILE_LOADER_OK);
    char buffer[8] = {};
    uint32_t count = 2;
    EXPECT_EQ(fileLoaderSeek(file, -3, 2), FILE_LOADER_OK);
    EXPECT_EQ(fileLoaderReadNext(file, buffer, &count), FILE_LOADER_OK);
    EXPECT_EQ(std::string(buffer, count), "de");
    EXPECT_EQ(fileLoaderSeek(file, -5, 1), FILE_LOADER_OK);
    count = 3;
    EXPECT_EQ(fileLoaderReadNext(file, buffer, &count), FILE_LOADER_OK);
    EXPECT_EQ(std::string(buffer, count), "abc");
    EXPECT_FALSE(fileLoaderHandleOp(file));
    EXPECT_EQ(fileLoaderSeek(file, 0, 0), FILE_LOADER_OK);
    EXPECT_EQ(fileLoaderSeek(file, 0, 3), FILE_LOADER_FAILED) << "an unknown whence does nothing";
    count = 8;
    EXPECT_EQ(fileLoaderReadNext(file, buffer, &count), FILE_LOADER_OK);
    EXPECT_EQ(count, 6u);
    EXPECT_TRUE(fileLoaderHandleOp(file));
    EXPECT_EQ(fileLoaderClose(file), FILE_LOADER_OK);

    ASSERT_EQ(done_g.size(), 2u);
    EXPECT_EQ(done_g[0].event, FILE_LOADER_EVENT_OPEN_WRITE);
    EXPECT_EQ(done_g[1].event, FILE_LOADER_EVENT_OPEN_READ);
    fileDelete("flash:/image.rel");
}

}  // namespace
