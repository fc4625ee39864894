// The main board's personality kept in the hardware database: written as
// its record and the copy, read back, and refused when the record is
// missing, of the wrong size or not a sound image; a record the flash does
// not take is a failed write.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board_pprom.h"
#include "fallback_server_test_unit.h"

namespace {

constexpr char RECORD[] = "BoardPersonality";
constexpr char COPY[] = "BoardPersonalityCopy2";

class HwdbPersonality : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(HwdbIfaceErase(HWDB_AREA), HWDB_STATUS_SUCCESS); }
    void TearDown() override { BoardModelFlashFaultsClear(); }

    static boardPersonalityRecordT Record()
    {
        boardPersonalityRecordT record{};
        record.boardType = 255;
        record.revisionNumber = 2;
        record.modificationLevel = 1;
        std::strcpy(record.serialNumber.data(), "QLN0000012345");
        record.macAddress1 = {0x02, 0x10, 0x20, 0x30, 0x40, 0x00};
        record.manufacturer = 1;
        record.year = 2026;
        record.month = 1;
        record.source = BOARD_PERSONALITY_FROM_IMAGE;
        record.imageVersion = 1;
        return record;
    }

    static std::vector<uint8_t> Stored(const char *name)
    {
        std::vector<uint8_t> data(512);
        uint32_t length = 0;
        EXPECT_EQ(HwdbIfaceRecordRead(HWDB_AREA, name, data.data(), 512, &length),
                  HWDB_STATUS_SUCCESS);
        data.resize(length);
        return data;
    }
};

TEST_F(HwdbPersonality, WrittenTwiceAndReadBack)
{
    const boardPersonalityRecordT record = Record();
    boardPersonalityRecordT read{};
    EXPECT_EQ(BoardPersonalityStoreRead(&read), 5u);
    ASSERT_EQ(BoardPersonalityStoreWrite(&record), 0u);
    const std::vector<uint8_t> image = Stored(RECORD);
    ASSERT_EQ(image.size(), BOARD_PERSONALITY_IMAGE_SIZE);
    EXPECT_EQ(Stored(COPY), image);
    ASSERT_EQ(BoardPersonalityStoreRead(&read), 0u);
    uint8_t expected[BOARD_PERSONALITY_RECORD_SIZE];
    uint8_t actual[BOARD_PERSONALITY_RECORD_SIZE];
    BoardPersonalityRecordPack(record, expected);
    BoardPersonalityRecordPack(read, actual);
    EXPECT_EQ(0, std::memcmp(expected, actual, sizeof expected));
}

TEST_F(HwdbPersonality, BadRecordsAndArgumentsAreRefused)
{
    boardPersonalityRecordT read{};
    EXPECT_EQ(BoardPersonalityStoreRead(nullptr), 2u);
    EXPECT_EQ(BoardPersonalityStoreWrite(nullptr), 2u);
    boardPersonalityRecordT unknownYear = Record();
    unknownYear.year = 0;
    EXPECT_EQ(BoardPersonalityStoreWrite(&unknownYear), 6u);

    const boardPersonalityRecordT record = Record();
    ASSERT_EQ(BoardPersonalityStoreWrite(&record), 0u);
    const std::vector<uint8_t> image = Stored(RECORD);
    std::vector<uint8_t> badChecksum = image;
    badChecksum[253] ^= 1;
    for (const std::vector<uint8_t> &data :
         {std::vector<uint8_t>(image.begin(), image.end() - 1), badChecksum,
          std::vector<uint8_t>(300, 0x55)}) {
        SCOPED_TRACE(data.size());
        ASSERT_EQ(HwdbIfaceRecordWrite(HWDB_AREA, RECORD, data.data(),
                                       static_cast<uint32_t>(data.size())),
                  HWDB_STATUS_SUCCESS);
        EXPECT_EQ(BoardPersonalityStoreRead(&read), 6u);
    }
}

TEST_F(HwdbPersonality, RecordTheFlashRefusesIsAFailedWrite)
{
    BoardModelFlashProgramFailSet(STORAGE_TEST_DATABASE_BLOCK, BOARD_FLASH_FAULT_ALWAYS);
    const boardPersonalityRecordT record = Record();
    EXPECT_EQ(BoardPersonalityStoreWrite(&record), 1u);
    BoardModelFlashFaultsClear();
    boardPersonalityRecordT read{};
    EXPECT_EQ(BoardPersonalityStoreRead(&read), 5u);
}

}  // namespace
