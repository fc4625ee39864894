// The fallback server on its framework thread and the board's flash model,
// driven through the real client: storing an image and reading it back, the
// image header as stored in the fallback area, the open rules, the
// capacity, resizes, damaged areas, a client that dies with the image open
// and a flash driver not yet started.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "fallback_server_test_unit.h"
#include "utl_crc.h"

namespace {

constexpr fallbackHandleT openHandle = {FALLBACK_HANDLE_TAG, 0};

uint8_t PatternByte(uint32_t at) { return static_cast<uint8_t>(at * 13 + 7); }

std::vector<uint8_t> Pattern(uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t index = 0; index < size; ++index)
        bytes[index] = PatternByte(index);
    return bytes;
}

class FallbackServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        FallbackIfaceClose(openHandle); // whatever an earlier test left open
        // A resize that keeps the file-system area empties the fallback area.
        ASSERT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 0), FALLBACK_STATUS_SUCCESS);
    }

    static void Store(const char *name, uint32_t size)
    {
        fallbackHandleT handle{};
        ASSERT_EQ(FallbackIfaceOpen(FALLBACK_AREA, name, FALLBACK_MODE_WRITE, &handle),
                  FALLBACK_STATUS_SUCCESS);
        const std::vector<uint8_t> data = Pattern(size);
        uint32_t done = 0;
        ASSERT_EQ(FallbackIfaceWrite(handle, data.data(), size, &done), FALLBACK_STATUS_SUCCESS);
        ASSERT_EQ(done, size);
        ASSERT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_SUCCESS);
    }

    // Reads the whole named image and closes it; the close's status.
    static fallbackStatusT ReadBack(const char *name, std::vector<uint8_t> *bytes)
    {
        fallbackHandleT handle{};
        const fallbackStatusT status =
            FallbackIfaceOpen(FALLBACK_AREA, name, FALLBACK_MODE_READ, &handle);
        if (status != FALLBACK_STATUS_SUCCESS)
            return status;
        bytes->assign(16384, 0);
        uint32_t done = 0;
        EXPECT_EQ(FallbackIfaceRead(handle, bytes->data(), 16384, &done), FALLBACK_STATUS_SUCCESS);
        bytes->resize(done);
        return FallbackIfaceClose(handle);
    }
};

TEST_F(FallbackServer, StoredImageReadsBackWithItsHeaderAndInformation)
{
    uint32_t capacity = 0;
    ASSERT_EQ(FallbackIfaceCapacityGet(FALLBACK_AREA, &capacity), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(capacity, STORAGE_TEST_CAPACITY);
    fallbackInfoT info{};
    ASSERT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.present, 0u);

    Store("rel-7.rel", 3000);

    ASSERT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.present, 1u);
    EXPECT_EQ(info.size, 3000u);
    EXPECT_STREQ(info.name, "rel-7.rel");
    // The time service's date and time of the close.
    EXPECT_EQ(info.year, STORAGE_TEST_NOW.year);
    EXPECT_EQ(info.month, STORAGE_TEST_NOW.month);
    EXPECT_EQ(info.day, STORAGE_TEST_NOW.day);
    EXPECT_EQ(info.hour, STORAGE_TEST_NOW.hour);
    EXPECT_EQ(info.minute, STORAGE_TEST_NOW.minute);
    EXPECT_EQ(info.second, STORAGE_TEST_NOW.second);

    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadBack("rel-7.rel", &bytes), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(bytes, Pattern(3000));

    // The header in the fallback area's data, then the bytes.
    const std::vector<uint8_t> header =
        StorageTestUnit::FlashRead(STORAGE_TEST_FALLBACK_DATA, FALLBACK_AREA_HEADER_SIZE);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "FBCH");
    EXPECT_EQ(UtlWireGetU16(header.data() + 4), FALLBACK_AREA_HEADER_SIZE);
    EXPECT_EQ(header[6], 1);
    EXPECT_EQ(header[7], 0xFF);
    EXPECT_EQ(UtlWireGetU32(header.data() + 8), 3000u);
    uint32_t crc = UTL_CRC32_INITIAL;
    const std::vector<uint8_t> data = Pattern(3000);
    UtlCrc32Update(&crc, data.data(), 3000);
    EXPECT_EQ(UtlWireGetU32(header.data() + 12), crc);
    EXPECT_EQ(std::string(header.begin() + 16, header.begin() + 25), "rel-7.rel");
    EXPECT_EQ(std::vector<uint8_t>(header.begin() + 25, header.begin() + 48),
              std::vector<uint8_t>(23, 0));
    EXPECT_EQ(UtlWireGetU16(header.data() + 48), 2026);
    EXPECT_EQ(header[50], 3);
    EXPECT_EQ(header[51], 4);
    EXPECT_EQ(std::vector<uint8_t>(header.begin() + 55, header.end()),
              std::vector<uint8_t>(9, 0xFF));
    EXPECT_EQ(StorageTestUnit::FlashRead(STORAGE_TEST_IMAGE, 3000), data);
}

TEST_F(FallbackServer, ReadStopsAtTheEndAndPositionsMove)
{
    Store("abc", 3000);
    fallbackHandleT handle{};
    ASSERT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_SUCCESS);
    std::vector<uint8_t> buffer(100);
    uint32_t done = 0;
    ASSERT_EQ(FallbackIfaceSeek(handle, -10, FALLBACK_SEEK_END), FALLBACK_STATUS_SUCCESS);
    ASSERT_EQ(FallbackIfaceRead(handle, buffer.data(), 100, &done), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(buffer[0], PatternByte(2990));
    ASSERT_EQ(FallbackIfaceRead(handle, buffer.data(), 100, &done), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(done, 0u);
    uint32_t position = 0;
    ASSERT_EQ(FallbackIfaceSeek(handle, 5, 3), FALLBACK_STATUS_SUCCESS);
    ASSERT_EQ(FallbackIfaceSeek(handle, 7, FALLBACK_SEEK_CURRENT), FALLBACK_STATUS_SUCCESS);
    ASSERT_EQ(FallbackIfaceTell(handle, &position), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(position, 12u);
    EXPECT_EQ(FallbackIfaceSeek(handle, -13, FALLBACK_SEEK_CURRENT),
              FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceSeek(handle, 0, 4), FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_SUCCESS);
}

TEST_F(FallbackServer, OpenRules)
{
    Store("abc", 10);
    fallbackHandleT handle{};
    for (const char *name : {"abc", "xyz"}) {
        EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, name, FALLBACK_MODE_WRITE, &handle),
                  FALLBACK_STATUS_ALREADY_EXISTS);
        EXPECT_TRUE(FallbackIfaceHandleIsInvalid(handle));
    }
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abd", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_NOT_FOUND);
    EXPECT_EQ(
        FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ | FALLBACK_MODE_WRITE, &handle),
        FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceOpen(1, "abc", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_INVALID_ARGUMENT);
    ASSERT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_SUCCESS);
    fallbackHandleT second{};
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &second),
              FALLBACK_STATUS_IN_USE);
    // A handle whose second word is 1 leaves the image open.
    EXPECT_EQ(FallbackIfaceClose({FALLBACK_HANDLE_TAG, 1}), FALLBACK_STATUS_INVALID_ARGUMENT);
    uint32_t position = 1;
    EXPECT_EQ(FallbackIfaceTell(handle, &position), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(position, 0u);
    uint32_t done = 0;
    uint8_t byte = 0;
    EXPECT_EQ(FallbackIfaceWrite(handle, &byte, 1, &done), FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(FallbackIfaceRead(handle, &byte, 1, &done), FALLBACK_STATUS_INVALID_ARGUMENT);
}

// 3000 bytes with 2000 left: the first exchange takes 1024, the second 976
// with status 8, and the transfer ends; a seek past the capacity stops at it.
TEST_F(FallbackServer, WritesAndSeeksStopAtTheCapacity)
{
    fallbackHandleT handle{};
    ASSERT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "big", FALLBACK_MODE_WRITE, &handle),
              FALLBACK_STATUS_SUCCESS);
    ASSERT_EQ(FallbackIfaceSeek(handle, STORAGE_TEST_CAPACITY - 2000, FALLBACK_SEEK_SET),
              FALLBACK_STATUS_SUCCESS);
    const std::vector<uint8_t> data = Pattern(3000);
    uint32_t done = 0;
    EXPECT_EQ(FallbackIfaceWrite(handle, data.data(), 3000, &done), FALLBACK_STATUS_NO_SPACE);
    EXPECT_EQ(done, 1024u + 976u);
    uint32_t position = 0;
    EXPECT_EQ(FallbackIfaceSeek(handle, 10, FALLBACK_SEEK_CURRENT), FALLBACK_STATUS_NO_SPACE);
    ASSERT_EQ(FallbackIfaceTell(handle, &position), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(position, STORAGE_TEST_CAPACITY);
    ASSERT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_SUCCESS);
    fallbackInfoT info{};
    ASSERT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.size, STORAGE_TEST_CAPACITY);
    // The last byte lies at the end of the area's data, before the trailer.
    EXPECT_EQ(StorageTestUnit::FlashRead(STORAGE_TEST_IMAGE + STORAGE_TEST_CAPACITY - 1, 9),
              std::vector<uint8_t>({data[1999], 0, 2, 0, 0, 'E', 'A', 'B', 'F'}));
}

TEST_F(FallbackServer, AlteredByteFailsTheCloseAfterReading)
{
    Store("abc", 3000);
    std::vector<uint8_t> byte = StorageTestUnit::FlashRead(STORAGE_TEST_IMAGE + 100, 1);
    byte[0] ^= 0x01;
    StorageTestUnit::FlashPut(STORAGE_TEST_IMAGE + 100, byte);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadBack("abc", &bytes), FALLBACK_STATUS_VERIFY_FAILED);
    EXPECT_EQ(bytes.size(), 3000u);
}

// A header that does not hold together is refused, and a resize empties
// the area again.
TEST_F(FallbackServer, DamagedHeaderIsRefused)
{
    const struct {
        uint32_t offset;
        uint32_t value;
    } damages[] = {
        {0, 0x12345678}, // foreign magic
        {4, 0x00400200}, // version 2
        {4, 0x00300100}, // header length 48
        {8, 0x7FFFFFFF}, // size beyond the capacity
        {8, 0xFFFFFFFF}, // size never written: the write was not closed
    };
    for (const auto &damage : damages) {
        ASSERT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 0), FALLBACK_STATUS_SUCCESS);
        Store("abc", 100);
        StorageTestUnit::FlashWordPut(STORAGE_TEST_FALLBACK_DATA + damage.offset, damage.value);
        fallbackInfoT info{};
        EXPECT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_NOT_FORMATTED)
            << damage.offset << ":" << damage.value;
        EXPECT_EQ(info.present, 0u);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ReadBack("abc", &bytes), FALLBACK_STATUS_NOT_FORMATTED);
    }
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 100), FALLBACK_STATUS_SUCCESS);
    fallbackInfoT info{};
    EXPECT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.present, 0u);
    Store("new", 10);
}

// Primitive 4 tells whether a size fits and whether the file-system area
// keeps its size; primitive 3 refuses what does not fit and, while an image
// is open, anything.
TEST_F(FallbackServer, ResizeChecksAndRefusals)
{
    const struct {
        uint32_t size;
        fallbackStatusT status;
        BOOL fileSystemKept;
    } checks[] = {
        {0, FALLBACK_STATUS_SUCCESS, TRUE},                      // one block, as now
        {FLASH_TEST_BLOCK - 1, FALLBACK_STATUS_SUCCESS, TRUE},   // rounded up to one block
        {FLASH_TEST_BLOCK + 1, FALLBACK_STATUS_SUCCESS, FALSE},  // two blocks
        {0x01F80000, FALLBACK_STATUS_FAILURE, FALSE},            // leaves one block to the files
    };
    for (const auto &check : checks) {
        BOOL kept = !check.fileSystemKept;
        EXPECT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, check.size, &kept), check.status)
            << check.size;
        if (check.status == FALLBACK_STATUS_SUCCESS)
            EXPECT_EQ(kept, check.fileSystemKept) << check.size;
    }
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 0x01F80000), FALLBACK_STATUS_FAILURE);
    Store("abc", 10);
    fallbackHandleT handle{};
    ASSERT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 0), FALLBACK_STATUS_IN_USE);
    ASSERT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_SUCCESS);
    fallbackInfoT info{};
    ASSERT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.present, 1u);
    uint32_t capacity = 0;
    EXPECT_EQ(FallbackIfaceCapacityGet(2, &capacity), FALLBACK_STATUS_INVALID_ARGUMENT);
}

// A client AddressSpace that ends with the image open for writing releases
// it: the area is not blocked until the next restart, and the unfinished
// image reads as one.
TEST_F(FallbackServer, ImageOfAClientThatDiesIsReleased)
{
    ASSERT_EQ(StorageTestUnit::ChildOpen(FALLBACK_MODE_WRITE), FALLBACK_STATUS_SUCCESS);
    fallbackHandleT handle{};
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_IN_USE);
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 0), FALLBACK_STATUS_IN_USE);

    StorageTestUnit::ChildKill();
    fallbackStatusT status = FALLBACK_STATUS_IN_USE;
    EXPECT_TRUE(TestWaitUntil([&] {
        status = FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &handle);
        return status != FALLBACK_STATUS_IN_USE;
    }));
    EXPECT_EQ(status, FALLBACK_STATUS_NOT_FORMATTED);
    fallbackInfoT info{};
    EXPECT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_NOT_FORMATTED);
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 0), FALLBACK_STATUS_SUCCESS);
    Store("abc", 10);
}

// Until the flash driver is started every request answers its failure
// status, and nothing is written.
TEST_F(FallbackServer, FlashNotStartedAnswersFailures)
{
    Store("abc", 10);
    const std::vector<uint8_t> before = StorageTestUnit::FlashRead(STORAGE_TEST_FALLBACK, 256);
    flashConfigT refused = FlashTestBoardConfig();
    refused.configVersion = 2;
    ASSERT_EQ(flashMtdInitialise(&refused, FALSE), 1u);

    uint32_t capacity = 0;
    EXPECT_EQ(FallbackIfaceCapacityGet(FALLBACK_AREA, &capacity), FALLBACK_STATUS_FAILURE);
    fallbackInfoT info{};
    EXPECT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_NOT_FORMATTED);
    fallbackHandleT handle{};
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_NOT_FORMATTED);
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "new", FALLBACK_MODE_WRITE, &handle),
              FALLBACK_STATUS_NOT_FORMATTED);
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 0), FALLBACK_STATUS_FAILURE);
    BOOL kept = FALSE;
    EXPECT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, 0, &kept), FALLBACK_STATUS_FAILURE);

    StorageTestUnit::FlashRestart(FlashTestBoardConfig());
    EXPECT_EQ(StorageTestUnit::FlashRead(STORAGE_TEST_FALLBACK, 256), before);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadBack("abc", &bytes), FALLBACK_STATUS_SUCCESS);
}

}  // namespace
