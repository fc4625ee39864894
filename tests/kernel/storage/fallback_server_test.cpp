// The fallback server on its framework thread, driven through the real
// client: storing a file and reading it back, the area's header as stored,
// the open rules, the capacity, and damaged areas.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "fallback_server_test_unit.h"
#include "utl_calendar.h"

namespace {

constexpr char AREA_FILE[] = "fallback.bin";
constexpr uint32_t CAPACITY = 8 * 1024 * 1024 - FALLBACK_AREA_HEADER_SIZE;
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
        StorageTestUnit::FileRemove(AREA_FILE);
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

    // Reads the whole named file and closes it; the close's status.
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

uint32_t SecondsOf(const fallbackInfoT &info)
{
    utlCalendarTimeT date{};
    date.year = static_cast<uint16_t>(info.year);
    date.month = info.month;
    date.day = static_cast<uint8_t>(info.day);
    date.hour = static_cast<uint8_t>(info.hour);
    date.minute = static_cast<uint8_t>(info.minute);
    date.second = static_cast<uint8_t>(info.second);
    return UtlCalendarTimeToSeconds(&date, 0);
}

TEST_F(FallbackServer, StoredFileReadsBackWithItsInformation)
{
    uint32_t capacity = 0;
    ASSERT_EQ(FallbackIfaceCapacityGet(FALLBACK_AREA, &capacity), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(capacity, CAPACITY);
    fallbackInfoT info{};
    ASSERT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.present, 0u);
    BOOL ready = FALSE;
    ASSERT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, 3000, &ready), FALLBACK_STATUS_SUCCESS);
    EXPECT_TRUE(ready);

    const auto before = static_cast<uint32_t>(std::time(nullptr));
    Store("rel-7.rel", 3000);
    const auto after = static_cast<uint32_t>(std::time(nullptr));

    ASSERT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.present, 1u);
    EXPECT_EQ(info.size, 3000u);
    EXPECT_STREQ(info.name, "rel-7.rel");
    EXPECT_GE(SecondsOf(info), before); // the host clock at the write (UTC)
    EXPECT_LE(SecondsOf(info), after);
    ASSERT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, 3000, &ready), FALLBACK_STATUS_SUCCESS);
    EXPECT_FALSE(ready);

    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadBack("rel-7.rel", &bytes), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(bytes, Pattern(3000));

    // The area as stored: header, then the bytes.
    const std::vector<uint8_t> area = StorageTestUnit::FileRead(AREA_FILE);
    ASSERT_EQ(area.size(), FALLBACK_AREA_HEADER_SIZE + 3000);
    EXPECT_EQ(std::string(area.begin(), area.begin() + 4), "FBCH");
    EXPECT_EQ(area[4], 0);
    EXPECT_EQ(area[5], 64); // header length
    EXPECT_EQ(area[6], 1);  // version
    EXPECT_EQ(area[8] << 24 | area[9] << 16 | area[10] << 8 | area[11], 3000);
    EXPECT_EQ(std::string(area.begin() + 16, area.begin() + 25), "rel-7.rel");
    EXPECT_EQ(area[25], 0);
    EXPECT_EQ(area[63], 0xFF);
    EXPECT_EQ(area[64], PatternByte(0));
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
    ASSERT_EQ(FallbackIfaceSeek(handle, 5, FALLBACK_SEEK_SET), FALLBACK_STATUS_SUCCESS);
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
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "xyz", FALLBACK_MODE_WRITE, &handle),
              FALLBACK_STATUS_ALREADY_EXISTS);
    EXPECT_TRUE(FallbackIfaceHandleIsInvalid(handle));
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
    // A handle of another number leaves the file open.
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

TEST_F(FallbackServer, WritesStopAtTheCapacity)
{
    fallbackHandleT handle{};
    ASSERT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "big", FALLBACK_MODE_WRITE, &handle),
              FALLBACK_STATUS_SUCCESS);
    ASSERT_EQ(FallbackIfaceSeek(handle, CAPACITY - 2000 + 24, FALLBACK_SEEK_SET),
              FALLBACK_STATUS_SUCCESS);
    const std::vector<uint8_t> data = Pattern(3000);
    uint32_t done = 0;
    // The second round of 1024 finds 952 bytes of room.
    EXPECT_EQ(FallbackIfaceWrite(handle, data.data(), 3000, &done), FALLBACK_STATUS_NO_SPACE);
    EXPECT_EQ(done, 1024u + 952u);
    uint32_t position = 0;
    EXPECT_EQ(FallbackIfaceSeek(handle, 10, FALLBACK_SEEK_CURRENT), FALLBACK_STATUS_NO_SPACE);
    ASSERT_EQ(FallbackIfaceTell(handle, &position), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(position, CAPACITY);
    ASSERT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_SUCCESS);
    fallbackInfoT info{};
    ASSERT_EQ(FallbackIfaceInfoGet(FALLBACK_AREA, &info), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(info.size, CAPACITY);
}

TEST_F(FallbackServer, AlteredByteFailsTheCloseAfterReading)
{
    Store("abc", 3000);
    std::vector<uint8_t> area = StorageTestUnit::FileRead(AREA_FILE);
    area[FALLBACK_AREA_HEADER_SIZE + 100] ^= 0x01;
    StorageTestUnit::FileWrite(AREA_FILE, area);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadBack("abc", &bytes), FALLBACK_STATUS_VERIFY_FAILED);
    EXPECT_EQ(bytes.size(), 3000u);
}

// A header that does not hold together is refused, and readying the area
// clears it.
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
        StorageTestUnit::FileRemove(AREA_FILE);
        Store("abc", 100);
        StorageTestUnit::FileWordPut(AREA_FILE, damage.offset, damage.value);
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

TEST_F(FallbackServer, PrepareRules)
{
    Store("abc", 10);
    BOOL ready = FALSE;
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, CAPACITY + 1), FALLBACK_STATUS_FAILURE);
    EXPECT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, CAPACITY + 1, &ready), FALLBACK_STATUS_FAILURE);
    fallbackHandleT handle{};
    ASSERT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, 10), FALLBACK_STATUS_IN_USE);
    ASSERT_EQ(FallbackIfaceClose(handle), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(FallbackIfaceAreaPrepare(FALLBACK_AREA, CAPACITY), FALLBACK_STATUS_SUCCESS);
    EXPECT_EQ(FallbackIfaceAreaReady(FALLBACK_AREA, CAPACITY, &ready), FALLBACK_STATUS_SUCCESS);
    EXPECT_TRUE(ready);
    EXPECT_EQ(FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_READ, &handle),
              FALLBACK_STATUS_NOT_FOUND);
    uint32_t capacity = 0;
    EXPECT_EQ(FallbackIfaceCapacityGet(2, &capacity), FALLBACK_STATUS_INVALID_ARGUMENT);
}

// Without a board directory the areas cannot be reached: clear failures
// from both servers, and nothing is written anywhere.
TEST_F(FallbackServer, WithoutBoardDirectoryRequestsFail)
{
    setenv("QUILLON_BOARD_DIR", (StorageTestUnit::Directory() + "/missing").c_str(), 1);
    fallbackInfoT info{};
    const fallbackStatusT infoStatus = FallbackIfaceInfoGet(FALLBACK_AREA, &info);
    fallbackHandleT handle{};
    const fallbackStatusT openStatus =
        FallbackIfaceOpen(FALLBACK_AREA, "abc", FALLBACK_MODE_WRITE, &handle);
    const fallbackStatusT prepareStatus = FallbackIfaceAreaPrepare(FALLBACK_AREA, 10);
    const uint8_t data[4] = {};
    const hwdbStatusT writeStatus = HwdbIfaceRecordWrite(HWDB_AREA, "abc", data, sizeof data);
    uint8_t buffer[4];
    uint32_t length = 0;
    const hwdbStatusT readStatus = HwdbIfaceRecordRead(HWDB_AREA, "abc", buffer, 4, &length);
    const hwdbStatusT eraseStatus = HwdbIfaceErase(HWDB_AREA);
    setenv("QUILLON_BOARD_DIR", StorageTestUnit::Directory().c_str(), 1);

    EXPECT_EQ(infoStatus, FALLBACK_STATUS_NOT_FORMATTED);
    EXPECT_EQ(openStatus, FALLBACK_STATUS_NOT_FORMATTED);
    EXPECT_EQ(prepareStatus, FALLBACK_STATUS_FAILURE);
    EXPECT_EQ(writeStatus, HWDB_STATUS_STORE_UNREADABLE);
    EXPECT_EQ(readStatus, HWDB_STATUS_STORE_UNREADABLE);
    EXPECT_EQ(eraseStatus, HWDB_STATUS_FAILURE);
    EXPECT_FALSE(std::filesystem::exists(StorageTestUnit::Directory() + "/missing"));
}

}  // namespace
