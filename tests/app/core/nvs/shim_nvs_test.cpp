// The NVS block store on the file server's real "nvs" volume: block names,
// creation modes and free space, the single-record block and record table
// layouts byte for byte, the table cursor, and the failures that must leave
// stored blocks as they were.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "file_test_unit.h"
#include "mono.h"
#include "shim_nvs.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t RECORD_SIZE = 8;
constexpr uint32_t SLOT_SIZE = RECORD_SIZE + NVS_SLOT_HEADER_SIZE;
using recordT = std::array<uint8_t, RECORD_SIZE>;
constexpr recordT RECORD = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

class nvsStoreTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        FileIfaceDirRemoveTree("nvs:/blocks", nullptr);
        FileIfaceDelete("nvs:/fill.bin", nullptr);
    }
    void TearDown() override
    {
        FileIfaceDelete("nvs:/fill.bin", nullptr);
        fileUnitTest::TearDown();
    }

    static std::string Bytes(std::initializer_list<uint8_t> bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string Record(const recordT &record)
    {
        return std::string(record.begin(), record.end());
    }

    // Fills the volume until less than one cluster is free.
    static void FillVolume()
    {
        const uint64_t free = FileIfaceDeviceFreeSpaceGet("nvs", nullptr);
        Make("nvs:/fill.bin", std::string(free > 64 ? free - 64 : 0, 'f'));
        ASSERT_LT(nvsFreeSpaceGet(), 128u);
    }
};

// A table handle of record size 8 under creator 41, block id 67.
nvsTableT TableHandle(uint32_t index)
{
    nvsTableT table{};
    table.recordSize = RECORD_SIZE;
    table.block = {67, index, 0, NVS_CREATOR_FILE, {}, 0};
    return table;
}

TEST_F(nvsStoreTest, BlockNamesComeFromTheCreatorIndexAndBlockId)
{
    struct nameCaseT {
        uint32_t blockId, index, creator;
        const char *name;
    };
    const nameCaseT cases[] = {
        {56, 0, 33, "nvs:/blocks/load/0.pkg"},
        {1, 3, 18, "nvs:/blocks/system/3.pkg"},
        {68, 2, 38, "nvs:/blocks/log/2.68"},
        {5, 1, 99, "nvs:/blocks/99/1.5"},
        {9, 4, 42, "nvs:/blocks/telnet/4.9"},
    };
    for (const nameCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        nvsBlockT block{c.blockId, c.index, 10, c.creator, {}, 0};
        char name[NVS_NAME_MAX + 1];
        nvsBlockNameCompose(&block, name, nullptr);
        EXPECT_STREQ(name, c.name);
        ASSERT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_OK);
        EXPECT_TRUE(FileIfaceExists(c.name, nullptr));
        EXPECT_EQ(FileIfaceSizeGet(c.name, nullptr), 0u);
    }
}

TEST_F(nvsStoreTest, CreateModesReadWriteAndDelete)
{
    nvsBlockT block{68, 2, 10, NVS_CREATOR_LOG, {}, 0};
    const char *name = "nvs:/blocks/log/2.68";
    // An absent block: reads and writes give 1 and make no file; a delete
    // is success.
    uint8_t byte = 0;
    EXPECT_EQ(nvsBlockRead(&block, &byte, 1), NVS_NOT_FOUND);
    EXPECT_EQ(nvsBlockWrite(&block, &byte, 1), NVS_NOT_FOUND);
    EXPECT_EQ(nvsBlockOpen(&block), NVS_NOT_FOUND);
    EXPECT_EQ(nvsBlockDelete(&block), NVS_OK);
    EXPECT_FALSE(FileIfaceExists(name, nullptr));

    ASSERT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_OK);
    ASSERT_EQ(nvsBlockWrite(&block, "abcdef", 6), NVS_OK);
    EXPECT_EQ(block.offset, 6u);
    // Mode 0 on an existing block changes nothing.
    EXPECT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_EXISTS);
    EXPECT_EQ(Content(name), "abcdef");

    // Reads at the offset; a read past the end is short and moves the
    // offset over what came back.
    char text[8] = {};
    block.offset = 2;
    EXPECT_EQ(nvsBlockRead(&block, text, 3), NVS_OK);
    EXPECT_STREQ(text, "cde");
    EXPECT_EQ(nvsBlockRead(&block, text, 4), NVS_SHORT);
    EXPECT_EQ(block.offset, 6u);

    block.size = 0;
    EXPECT_EQ(nvsBlockOpen(&block), NVS_OK);
    EXPECT_EQ(block.size, 6u);

    // Mode 1 replaces it by an empty block and leaves no temporary file.
    EXPECT_EQ(nvsBlockCreate(&block, NVS_CREATE_REPLACE), NVS_OK);
    EXPECT_TRUE(FileIfaceExists(name, nullptr));
    EXPECT_EQ(FileIfaceSizeGet(name, nullptr), 0u);
    EXPECT_FALSE(FileIfaceExists("nvs:/blocks/log/2.new", nullptr));

    // Mode 2 takes the first free index from 1.
    nvsBlockT next{68, 0, 10, NVS_CREATOR_LOG, {}, 0};
    for (const uint32_t expected : {1u, 3u}) {
        EXPECT_EQ(nvsBlockCreate(&next, NVS_CREATE_NEXT), NVS_OK);
        EXPECT_EQ(next.index, expected);
    }
    EXPECT_EQ(nvsBlockCreate(&next, 3), NVS_ERROR);
    EXPECT_EQ(nvsBlockCreate(nullptr, NVS_CREATE_NEW), NVS_ERROR);

    EXPECT_EQ(nvsBlockDelete(&block), NVS_OK);
    EXPECT_FALSE(FileIfaceExists(name, nullptr));
}

TEST_F(nvsStoreTest, CreationNeedsTheSizeAndTwentyEightBytesFree)
{
    FillVolume();
    nvsBlockT block{67, 1, 100, NVS_CREATOR_FILE, {}, 0};
    EXPECT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_NO_SPACE);
    EXPECT_FALSE(FileIfaceExists("nvs:/blocks/file/1.67", nullptr));
    FileIfaceDelete("nvs:/fill.bin", nullptr);
    EXPECT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_OK);
}

// A replacement that cannot be made leaves the old block as it was.
TEST_F(nvsStoreTest, FailedReplacementKeepsTheOldBlock)
{
    nvsBlockT block{56, 0, 10, NVS_CREATOR_LOAD, {}, 0};
    ASSERT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_OK);
    ASSERT_EQ(nvsBlockWrite(&block, "keep", 4), NVS_OK);
    // A directory in the way of the temporary name makes the new file fail.
    ASSERT_TRUE(FileIfaceDirCreate("nvs:/blocks/load/0.new", nullptr));
    EXPECT_EQ(nvsBlockCreate(&block, NVS_CREATE_REPLACE), NVS_ERROR);
    EXPECT_EQ(Content("nvs:/blocks/load/0.pkg"), "keep");
    ASSERT_TRUE(FileIfaceDirRemove("nvs:/blocks/load/0.new", nullptr));
    // The old block steps aside under another name while the new one takes
    // its place: when it cannot, it stays where it is.
    ASSERT_TRUE(FileIfaceDirCreate("nvs:/blocks/load/0.old", nullptr));
    EXPECT_EQ(nvsBlockCreate(&block, NVS_CREATE_REPLACE), NVS_ERROR);
    EXPECT_EQ(Content("nvs:/blocks/load/0.pkg"), "keep");
    EXPECT_FALSE(FileIfaceExists("nvs:/blocks/load/0.new", nullptr));
    ASSERT_TRUE(FileIfaceDirRemove("nvs:/blocks/load/0.old", nullptr));
    EXPECT_EQ(nvsBlockCreate(&block, NVS_CREATE_REPLACE), NVS_OK);
    EXPECT_EQ(Content("nvs:/blocks/load/0.pkg"), "");
    EXPECT_FALSE(FileIfaceExists("nvs:/blocks/load/0.old", nullptr));
}

TEST_F(nvsStoreTest, SingleRecordBlockLayoutAndReadBack)
{
    const std::string name = "nvs:/blocks/file/1.67";
    const std::string zeros(12, '\0');
    nvsTableT table = TableHandle(1);
    ASSERT_EQ(nvsRecordBlockCreate(&table, NVS_CREATOR_FILE), NVS_OK);
    EXPECT_EQ(Content(name), Bytes({0, 0, 0, 8}) + zeros);
    recordT record{};
    EXPECT_EQ(nvsRecordBlockRead(&table, record.data()), NVS_NO_RECORD);

    ASSERT_EQ(nvsRecordBlockWrite(&table, RECORD.data()), NVS_OK);
    EXPECT_EQ(Content(name), Bytes({0, 1, 0, 8}) + zeros + Record(RECORD));

    nvsTableT reader{};
    reader.block.creatorCode = NVS_CREATOR_FILE;
    EXPECT_EQ(nvsRecordBlockOpenRead(&reader, 67, 1, RECORD_SIZE, record.data()), NVS_OK);
    EXPECT_EQ(record, RECORD);
    EXPECT_EQ(reader.block.size, NVS_RECORD_HEADER_SIZE + RECORD_SIZE);

    // A block cut inside its record reads short.
    Make(name, Bytes({0, 1, 0, 8}) + zeros + "abc");
    EXPECT_EQ(nvsRecordBlockRead(&table, record.data()), NVS_NOT_FOUND);
    Make(name, Bytes({0, 1}));
    EXPECT_EQ(nvsRecordBlockRead(&table, record.data()), NVS_NOT_FOUND);

    EXPECT_EQ(nvsRecordBlockDelete(&table), NVS_OK);
    EXPECT_EQ(nvsRecordBlockOpen(&table, 67, 1, RECORD_SIZE), NVS_NOT_FOUND);
    EXPECT_EQ(nvsRecordBlockRead(&table, record.data()), NVS_ERROR);

    // A record length that does not fit the header's word is refused.
    table.recordSize = 0x10000;
    EXPECT_EQ(nvsRecordBlockCreate(&table, NVS_CREATOR_FILE), NVS_ERROR);
}

TEST_F(nvsStoreTest, LoadCreatesFromTheDefaultsOnce)
{
    nvsTableT table{};
    recordT record{};
    const recordT other = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(nvsRecordBlockLoad(&table, 67, 2, RECORD_SIZE, NVS_CREATOR_FILE, RECORD.data(),
                                 record.data()),
              NVS_OK);
    EXPECT_EQ(record, RECORD);
    record = {};
    EXPECT_EQ(nvsRecordBlockLoad(&table, 67, 2, RECORD_SIZE, NVS_CREATOR_FILE, other.data(),
                                 record.data()),
              NVS_OK);
    EXPECT_EQ(record, RECORD);
}

// The record goes before the valid flag: a record that does not fit on the
// volume leaves a block that still reads as having no record.
TEST_F(nvsStoreTest, FailedRecordWriteLeavesNoValidRecord)
{
    constexpr uint32_t bigRecord = 16384;
    nvsTableT table = TableHandle(3);
    table.recordSize = bigRecord;
    ASSERT_EQ(nvsRecordBlockCreate(&table, NVS_CREATOR_FILE), NVS_OK);
    FillVolume();
    const std::string record(bigRecord, 'r');
    EXPECT_EQ(nvsRecordBlockWrite(&table, record.data()), NVS_ERROR);
    FileIfaceDelete("nvs:/fill.bin", nullptr);
    std::string back(bigRecord, '\0');
    EXPECT_EQ(nvsRecordBlockRead(&table, back.data()), NVS_NO_RECORD);
}

class nvsTableTest : public nvsStoreTest {
protected:
    // Three slots: A in use, B free, C in use.
    void SetUp() override
    {
        nvsStoreTest::SetUp();
        table_ = TableHandle(5);
        ASSERT_EQ(nvsTableCreate(&table_, NVS_CREATOR_FILE), NVS_OK);
        for (const recordT *record : {&A, &B, &C})
            ASSERT_EQ(nvsRecordWrite(&table_, record->data()), NVS_OK);
        ASSERT_EQ(nvsRecordSeek(&table_, 1, 0), NVS_OK);
        ASSERT_EQ(nvsRecordStatusSet(&table_, 0), NVS_OK);
        EXPECT_EQ(table_.block.offset, SLOT_SIZE);
        ASSERT_EQ(nvsTableOpen(&table_, 67, 5, RECORD_SIZE), NVS_OK);
    }

    static constexpr recordT A = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
    static constexpr recordT B = {'b', 'b', 'b', 'b', 'b', 'b', 'b', 'b'};
    static constexpr recordT C = {'c', 'c', 'c', 'c', 'c', 'c', 'c', 'c'};
    nvsTableT table_{};
};

uint32_t MatchFirstByte(const void *record, void *context)
{
    return *static_cast<const uint8_t *>(record) == *static_cast<uint8_t *>(context);
}

TEST_F(nvsTableTest, SlotsAreHeaderAndRecord)
{
    EXPECT_EQ(table_.block.size, 3 * SLOT_SIZE);
    EXPECT_EQ(Content("nvs:/blocks/file/5.67"), Bytes({0, 0, 0, 1}) + Record(A) +
                                                   Bytes({0, 0, 0, 0}) + Record(B) +
                                                   Bytes({0, 0, 0, 1}) + Record(C));
    // Reading on goes over free slots too, then ends.
    recordT record{};
    for (const recordT *expected : {&A, &B, &C}) {
        EXPECT_EQ(nvsRecordReadNext(&table_, record.data()), NVS_OK);
        EXPECT_EQ(record, *expected);
    }
    EXPECT_EQ(nvsRecordReadNext(&table_, record.data()), NVS_NOT_FOUND);
}

TEST_F(nvsTableTest, FindStopsOnTheMatchingSlot)
{
    uint8_t wanted = 'c';
    table_.block.offset = SLOT_SIZE;
    EXPECT_EQ(nvsRecordFind(&table_, &wanted, MatchFirstByte), NVS_OK);
    EXPECT_EQ(table_.block.offset, 2 * SLOT_SIZE);
    // A free slot is never offered to the callback.
    wanted = 'b';
    EXPECT_EQ(nvsRecordFind(&table_, &wanted, MatchFirstByte), NVS_NOT_FOUND);
    const uint32_t freeBuffers = monoAppBufferFreeCountGet();
    wanted = 'a';
    EXPECT_EQ(nvsRecordFind(&table_, &wanted, MatchFirstByte), NVS_OK);
    EXPECT_EQ(table_.block.offset, 0u);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBuffers);

    // A record that would not fit the pool buffer is refused; the largest
    // that fits is walked.
    table_.recordSize = MONO_APP_BUFFER_USER_SIZE + 1;
    EXPECT_EQ(nvsRecordFind(&table_, &wanted, MatchFirstByte), NVS_ERROR);
    table_.recordSize = MONO_APP_BUFFER_USER_SIZE;
    EXPECT_EQ(nvsRecordFind(&table_, &wanted, MatchFirstByte), NVS_NOT_FOUND);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBuffers);
}

TEST_F(nvsTableTest, SeekStatusFindsFreeAndInUseSlots)
{
    EXPECT_EQ(nvsRecordSeekStatus(&table_, 0), NVS_OK);
    EXPECT_EQ(table_.block.offset, SLOT_SIZE);
    EXPECT_EQ(nvsRecordSeekStatus(&table_, 1), NVS_OK);
    EXPECT_EQ(table_.block.offset, 2 * SLOT_SIZE);
    // After the last slot: a free search ends where a record is appended, an
    // in-use search finds nothing.
    ASSERT_EQ(nvsRecordSeek(&table_, 3, 0), NVS_OK);
    EXPECT_EQ(nvsRecordSeekStatus(&table_, 0), NVS_OK);
    EXPECT_EQ(table_.block.offset, 3 * SLOT_SIZE);
    EXPECT_EQ(nvsRecordSeekStatus(&table_, 1), NVS_NOT_FOUND);
    // Appending there makes a fourth slot.
    EXPECT_EQ(nvsRecordWrite(&table_, A.data()), NVS_OK);
    EXPECT_EQ(table_.block.size, 4 * SLOT_SIZE);

    // Marking a slot in use that already is writes nothing and keeps the
    // cursor.
    ASSERT_EQ(nvsRecordSeek(&table_, 1, 0), NVS_OK);
    EXPECT_EQ(nvsRecordStatusSet(&table_, 1), NVS_OK);
    EXPECT_EQ(table_.block.offset, SLOT_SIZE);
    EXPECT_EQ(nvsRecordStatusSet(&table_, 1), NVS_OK);
    table_.block.offset = 0;
    EXPECT_EQ(nvsRecordSeekStatus(&table_, 0), NVS_OK);
    EXPECT_EQ(table_.block.offset, 4 * SLOT_SIZE);
}

TEST_F(nvsTableTest, SeekRefusesPositionsOutsideTheTable)
{
    struct seekCaseT {
        uint32_t from;
        int32_t count;
        uint32_t whence;
        uint32_t status;
        uint32_t offset;
    };
    const seekCaseT cases[] = {
        {0, -1, 1, NVS_ERROR, 0},
        {SLOT_SIZE, -1, 1, NVS_OK, 0},
        {SLOT_SIZE, 2, 1, NVS_OK, 3 * SLOT_SIZE},
        {SLOT_SIZE, 3, 1, NVS_ERROR, SLOT_SIZE},
        {0, 4, 0, NVS_ERROR, 0},
        {0, -1, 0, NVS_ERROR, 0},
        {0, 2, 0, NVS_OK, 2 * SLOT_SIZE},
        {0, 1, 2, NVS_ERROR, 0},
    };
    for (const seekCaseT &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.count << " " << c.whence);
        table_.block.offset = c.from;
        EXPECT_EQ(nvsRecordSeek(&table_, c.count, c.whence), c.status);
        EXPECT_EQ(table_.block.offset, c.offset);
    }
}

TEST_F(nvsStoreTest, PresenceAndTimeStamps)
{
    EXPECT_TRUE(nvsIsPresent());
    nvsBlockT block{68, 2, 10, NVS_CREATOR_LOG, {}, 0};
    ASSERT_EQ(nvsBlockCreate(&block, NVS_CREATE_NEW), NVS_OK);
    block.modificationTime.hundredths = 42;
    block.modificationTime.kind = 7;
    ASSERT_EQ(nvsBlockOpen(&block), NVS_OK);
    EXPECT_EQ(block.modificationTime.hundredths, 42);
    EXPECT_EQ(block.modificationTime.kind, 7);
    EXPECT_GE(block.modificationTime.month, 1);
    EXPECT_GE(block.modificationTime.day, 1);

    utlDateTimeT stamp{};
    stamp.weekday = 3;
    EXPECT_TRUE(nvsBlockTimeGet("nvs:/blocks/log/2.68", &stamp));
    EXPECT_EQ(stamp.weekday, 3);
    EXPECT_EQ(stamp.day, block.modificationTime.day);
    EXPECT_EQ(stamp.year, block.modificationTime.year);
    EXPECT_FALSE(nvsBlockTimeGet("nvs:/blocks/log/none.68", &stamp));
}

// The utility library's block load: created from the defaults the first
// time, read from the volume afterwards.
TEST_F(nvsStoreTest, UtilityLoadCreatesTheBlockFromTheDefaultsOnce)
{
    nvsBlockT block{7, 1, 0, NVS_CREATOR_SYSTEM, {}, 0};
    std::array<uint8_t, 4> data = {1, 2, 3, 4};
    EXPECT_EQ(utlNvsBlockLoad(&block, data.data(), data.size(), data.size()), 0u);
    EXPECT_EQ(Content("nvs:/blocks/system/1.7"), Bytes({1, 2, 3, 4}));

    data = {9, 9, 9, 9};
    EXPECT_EQ(utlNvsBlockLoad(&block, data.data(), data.size(), data.size()), 0u);
    EXPECT_EQ(data, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    const std::array<uint8_t, 4> changed = {5, 6, 7, 8};
    block.offset = 0;
    ASSERT_EQ(nvsBlockWrite(&block, changed.data(), changed.size()), NVS_OK);
    EXPECT_EQ(utlNvsBlockLoad(&block, data.data(), data.size(), data.size()), 0u);
    EXPECT_EQ(data, changed);
}

}  // namespace
