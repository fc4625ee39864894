// The hardware-database server on its framework thread, driven through the
// real client: records written, replaced, listed, deleted, compacted and
// erased; short buffers; damaged and corrupted stores; a full store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fallback_server_test_unit.h"

namespace {

constexpr char STORE_FILE[] = "hwdb.bin";
constexpr uint32_t AREA_SIZE = 128 * 1024;

std::vector<uint8_t> Pattern(uint32_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t index = 0; index < size; ++index)
        bytes[index] = static_cast<uint8_t>(index * 3 + seed);
    return bytes;
}

class HwdbServer : public ::testing::Test {
protected:
    void SetUp() override { StorageTestUnit::FileRemove(STORE_FILE); }

    static hwdbStatusT Write(const char *name, const std::vector<uint8_t> &data)
    {
        return HwdbIfaceRecordWrite(HWDB_AREA, name, data.data(),
                                    static_cast<uint32_t>(data.size()));
    }

    static hwdbStatusT Read(const char *name, std::vector<uint8_t> *data, uint32_t size = AREA_SIZE)
    {
        data->assign(size, 0);
        uint32_t length = 0;
        const hwdbStatusT status =
            HwdbIfaceRecordRead(HWDB_AREA, name, data->data(), size, &length);
        data->resize(length);
        return status;
    }

    struct recordT {
        hwdbStatusT status;
        std::string name;
        uint32_t state;
        std::vector<uint8_t> data;
    };

    static recordT ReadAt(uint32_t position, uint32_t nameSize = HWDB_NAME_SIZE)
    {
        recordT record{};
        char name[HWDB_NAME_SIZE] = "";
        record.data.assign(AREA_SIZE, 0);
        uint32_t length = 0;
        record.status = HwdbIfaceRecordReadAt(HWDB_AREA, position, name, nameSize, &record.state,
                                              record.data.data(), AREA_SIZE, &length);
        record.name = name;
        record.data.resize(length);
        return record;
    }
};

TEST_F(HwdbServer, RecordsWrittenReplacedListedDeletedCompactedAndErased)
{
    uint32_t size = 0;
    ASSERT_EQ(HwdbIfaceAreaSizeGet(HWDB_AREA, &size), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(size, AREA_SIZE);
    EXPECT_EQ(HwdbIfaceCheck(HWDB_AREA), HWDB_STATUS_NOT_IMPLEMENTED);
    EXPECT_EQ(HwdbIfaceRepair(HWDB_AREA), HWDB_STATUS_NOT_IMPLEMENTED);

    const std::vector<uint8_t> first = Pattern(100, 1);
    const std::vector<uint8_t> second = Pattern(200, 2);
    ASSERT_EQ(Write("BoardPersonality", first), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("BoardPersonality", second), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Write("Other", Pattern(10, 3)), HWDB_STATUS_SUCCESS);
    std::vector<uint8_t> data;
    ASSERT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, second);

    // Listing by position shows the retired record too.
    recordT record = ReadAt(1);
    EXPECT_EQ(record.status, HWDB_STATUS_SUCCESS);
    EXPECT_EQ(record.name, "BoardPersonality");
    EXPECT_EQ(record.state, HWDB_RECORD_STATE_DELETED);
    EXPECT_EQ(record.data, first);
    record = ReadAt(2);
    EXPECT_EQ(record.state, HWDB_RECORD_STATE_LIVE);
    EXPECT_EQ(record.data, second);
    EXPECT_EQ(ReadAt(3).name, "Other");
    EXPECT_EQ(ReadAt(4).status, HWDB_STATUS_NOT_FOUND);

    EXPECT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, "BoardPersonality"), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(Read("BoardPersonality", &data), HWDB_STATUS_NOT_FOUND);
    EXPECT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, "BoardPersonality"), HWDB_STATUS_NOT_FOUND);
    EXPECT_EQ(ReadAt(2).state, HWDB_RECORD_STATE_DELETED);

    // Compaction keeps the live records only, in their order.
    const size_t before = StorageTestUnit::FileRead(STORE_FILE).size();
    ASSERT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_LT(StorageTestUnit::FileRead(STORE_FILE).size(), before);
    record = ReadAt(1);
    EXPECT_EQ(record.name, "Other");
    EXPECT_EQ(record.state, HWDB_RECORD_STATE_LIVE);
    EXPECT_EQ(record.data, Pattern(10, 3));
    EXPECT_EQ(ReadAt(2).status, HWDB_STATUS_NOT_FOUND);

    ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(ReadAt(1).status, HWDB_STATUS_NOT_FOUND);
    EXPECT_EQ(Read("Other", &data), HWDB_STATUS_NOT_FOUND);
}

TEST_F(HwdbServer, ShortBuffersGetTheFirstBytesAndSeven)
{
    const std::vector<uint8_t> value = Pattern(100, 4);
    ASSERT_EQ(Write("BoardPersonality", value), HWDB_STATUS_SUCCESS);
    std::vector<uint8_t> data;
    EXPECT_EQ(Read("BoardPersonality", &data, 50), HWDB_STATUS_TRUNCATED);
    EXPECT_EQ(data, std::vector<uint8_t>(value.begin(), value.begin() + 50));
    EXPECT_EQ(Read("BoardPersonality", &data, 0), HWDB_STATUS_TRUNCATED);
    const recordT record = ReadAt(1, 6);
    EXPECT_EQ(record.status, HWDB_STATUS_TRUNCATED);
    EXPECT_EQ(record.name, "Board");
    EXPECT_EQ(record.data, value);
}

TEST_F(HwdbServer, ForeignAreaAndPositionZeroAreRefused)
{
    std::vector<uint8_t> data(4);
    uint32_t length = 0;
    EXPECT_EQ(HwdbIfaceRecordRead(1, "a", data.data(), 4, &length), HWDB_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(HwdbIfaceRecordWrite(1, "a", data.data(), 4), HWDB_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(HwdbIfaceErase(1), HWDB_STATUS_INVALID_ARGUMENT);
    EXPECT_EQ(ReadAt(0).status, HWDB_STATUS_INVALID_ARGUMENT);
}

// Record "abc" at offset 0: header words at 0 to 16, key length 20, key CRC
// 24, key 28, value length 32, value CRC 36, value 40.
TEST_F(HwdbServer, CorruptedValueByteGivesNineAndCompactionKeepsTheStore)
{
    ASSERT_EQ(Write("abc", Pattern(50, 5)), HWDB_STATUS_SUCCESS);
    std::vector<uint8_t> store = StorageTestUnit::FileRead(STORE_FILE);
    store[40 + 7] ^= 0x20;
    StorageTestUnit::FileWrite(STORE_FILE, store);
    std::vector<uint8_t> data;
    EXPECT_EQ(Read("abc", &data), HWDB_STATUS_CRC_MISMATCH);
    EXPECT_EQ(ReadAt(1).status, HWDB_STATUS_CRC_MISMATCH);
    EXPECT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_CRC_MISMATCH);
    EXPECT_EQ(StorageTestUnit::FileRead(STORE_FILE), store);
}

// Every length of a damaged record is refused before use: the status of a
// damaged record (or of its key checksum), never a wrong read.
TEST_F(HwdbServer, DamagedRecordsAreRefused)
{
    const struct {
        uint32_t offset;
        uint32_t value;
        hwdbStatusT expected;
    } damages[] = {
        {0, 0x48574404, HWDB_STATUS_DAMAGED},       // magic
        {4, 0xFFFFFFF0, HWDB_STATUS_DAMAGED},       // record length past the area
        {4, 0x00000006, HWDB_STATUS_DAMAGED},       // record length not a multiple of 4
        {4, 0x00000028, HWDB_STATUS_DAMAGED},       // record length shorter than its parts
        {12, 0x00000015, HWDB_STATUS_DAMAGED},      // key part offset
        {16, 0x00000024, HWDB_STATUS_DAMAGED},      // value part offset
        {20, 0xFFFFFFFF, HWDB_STATUS_DAMAGED},      // key length
        {20, 0x00000000, HWDB_STATUS_DAMAGED},      // key length
        {24, 0x12345678, HWDB_STATUS_CRC_MISMATCH}, // key CRC
        {32, 0x7FFFFFFF, HWDB_STATUS_DAMAGED},      // value length
    };
    for (const auto &damage : damages) {
        StorageTestUnit::FileRemove(STORE_FILE);
        ASSERT_EQ(Write("abc", Pattern(50, 6)), HWDB_STATUS_SUCCESS);
        ASSERT_EQ(Write("def", Pattern(8, 7)), HWDB_STATUS_SUCCESS);
        StorageTestUnit::FileWordPut(STORE_FILE, damage.offset, damage.value);
        const std::vector<uint8_t> store = StorageTestUnit::FileRead(STORE_FILE);
        std::vector<uint8_t> data;
        // The damaged record hides everything behind it.
        EXPECT_EQ(Read("def", &data), damage.expected) << damage.offset << ":" << damage.value;
        EXPECT_EQ(ReadAt(1).status, damage.expected) << damage.offset << ":" << damage.value;
        EXPECT_EQ(Write("ghi", Pattern(4, 8)), damage.expected);
        EXPECT_EQ(HwdbIfaceCompact(HWDB_AREA), damage.expected);
        EXPECT_EQ(StorageTestUnit::FileRead(STORE_FILE), store);
    }
    ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(Write("abc", Pattern(4, 9)), HWDB_STATUS_SUCCESS);
}

// A record that does not fit fails and leaves the older record of its name
// the one read; compaction gives the retired space back.
TEST_F(HwdbServer, FullStoreKeepsTheOlderRecord)
{
    const std::vector<uint8_t> kept = Pattern(1000, 10);
    ASSERT_EQ(Write("keep", kept), HWDB_STATUS_SUCCESS);
    uint32_t fillers = 0;
    while (Write(("filler-" + std::to_string(fillers)).c_str(), Pattern(10000, 11)) ==
           HWDB_STATUS_SUCCESS)
        ASSERT_LT(++fillers, 20u);
    EXPECT_GE(fillers, 10u);
    const std::vector<uint8_t> bigger = Pattern(20000, 12);
    EXPECT_EQ(Write("keep", bigger), HWDB_STATUS_FAILURE);
    std::vector<uint8_t> data;
    ASSERT_EQ(Read("keep", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, kept);
    EXPECT_EQ(ReadAt(fillers + 2).status, HWDB_STATUS_NOT_FOUND);

    for (const char *name : {"filler-0", "filler-1", "filler-2"})
        ASSERT_EQ(HwdbIfaceRecordDelete(HWDB_AREA, name), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(HwdbIfaceCompact(HWDB_AREA), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(ReadAt(1).name, "keep");
    EXPECT_EQ(ReadAt(2).name, "filler-3");
    ASSERT_EQ(Write("keep", bigger), HWDB_STATUS_SUCCESS);
    ASSERT_EQ(Read("keep", &data), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(data, bigger);
}

}  // namespace
