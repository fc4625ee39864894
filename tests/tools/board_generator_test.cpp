// The generated flash image read back as the unit reads it: the flash
// driver finds the fallback frame and the areas, the fallback area holds no
// image, and the hardware-database server's record reader finds both
// personality records, equal and sound.
#include "drflsmtd_test_board.h"

#include <array>
#include <string>

#include "board_generator.h"
#include "board_personality.h"
#include "hwdb_server_int.h"

namespace {

constexpr uint32_t FALLBACK_START = 0x01F80000;
constexpr uint32_t FILE_SYSTEM_SIZE = 0x01F80000;
constexpr uint32_t FALLBACK_IMAGE_HEADER = 64;

class BoardGeneratorTest : public FlashTestBoard {
protected:
    // Generates the board's flash for unitId and starts the driver on it.
    void Generate(const std::string &unitId, uint32_t type = 255)
    {
        std::string error;
        ASSERT_TRUE(BoardGeneratorFlashWrite(FlashFile(), type, unitId, &error)) << error;
        Attach();
        const flashConfigT config = FlashTestBoardConfig();
        ASSERT_EQ(flashMtdInitialise(&config, FALSE), 0u) << flashTestPort().printed;
    }

    // The value of a live record of key, through the server's reader.
    std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> Personality(const char *key)
    {
        std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> value{};
        hwdbScanT scan{};
        EXPECT_EQ(HwdbScan(key, &scan), HWDB_STATUS_SUCCESS) << key;
        EXPECT_EQ(scan.newest.valueLength, BOARD_PERSONALITY_IMAGE_SIZE) << key;
        uint32_t length = 0;
        EXPECT_EQ(HwdbValueRead(&scan.newest, value.data(), value.size(), &length),
                  HWDB_STATUS_SUCCESS)
            << key;
        return value;
    }
};

TEST_F(BoardGeneratorTest, TheFlashDriverFindsTheFrameAndAnEmptyFallbackArea)
{
    Generate("unit-a");
    const flashInstanceT &instance = *flashInstanceGet();
    EXPECT_EQ(instance.fallbackStartOffset, FALLBACK_START);
    EXPECT_EQ(instance.fallbackSize, FLASH_TEST_BLOCK);
    EXPECT_EQ(instance.fallbackLimitOffset, FLASH_TEST_DATABASE);
    EXPECT_EQ(instance.filesystemStartOffset, 0u);
    EXPECT_EQ(instance.filesystemSize, FILE_SYSTEM_SIZE);
    // No image stored: its header reads erased, and so does the first
    // sector of the file-system area, which the unit formats.
    std::array<uint8_t, FALLBACK_IMAGE_HEADER> header{};
    ASSERT_TRUE(flashFallbackRead(0, header.data(), header.size()));
    for (const uint8_t byte : header)
        EXPECT_EQ(byte, 0xFF);
    EXPECT_EQ(FileBytes(0, 512), std::vector<uint8_t>(512, 0xFF));
    EXPECT_EQ(FileBytes(FLASH_TEST_RESERVED, 512), std::vector<uint8_t>(512, 0xFF));
}

TEST_F(BoardGeneratorTest, BothPersonalityRecordsHoldTheSameSoundImage)
{
    Generate("unit-a");
    const auto first = Personality(BOARD_GENERATOR_PERSONALITY_KEY);
    const auto second = Personality(BOARD_GENERATOR_PERSONALITY_COPY_KEY);
    EXPECT_EQ(first, second);
    boardPersonalityImageT fields{};
    ASSERT_TRUE(BoardPersonalityDecode(first.data(), &fields));
    EXPECT_EQ(fields.boardType, 255);
    EXPECT_EQ(fields.macAddress[0] & 0x03, 0x02);  // locally administered, individual
    // Exactly two records, then the end of the log.
    hwdbEntryT entry{};
    EXPECT_EQ(HwdbRecordAt(2, &entry), HWDB_STATUS_SUCCESS);
    EXPECT_EQ(HwdbRecordAt(3, &entry), HWDB_STATUS_NOT_FOUND);
}

TEST_F(BoardGeneratorTest, UnitsGetTheirOwnSerialAndAddressAndTheBoardType)
{
    const boardPersonalityImageT a = BoardGeneratorPersonality(255, "unit-a");
    const boardPersonalityImageT b = BoardGeneratorPersonality(255, "unit-b");
    EXPECT_NE(a.serialNumber, b.serialNumber);
    EXPECT_NE(a.macAddress, b.macAddress);
    EXPECT_EQ(BoardGeneratorPersonality(7, "unit-a").boardType, 7);
    std::string error;
    EXPECT_FALSE(BoardGeneratorFlashWrite(FlashFile(), 0x10000, "unit-a", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(BoardGeneratorTest, ProvisioningKeepsAnExistingFlash)
{
    bool made = false;
    std::string error;
    ASSERT_TRUE(BoardGeneratorProvision(directory_.string(), 255, "unit-a", &made, &error));
    EXPECT_TRUE(made);
    FilePut(0, {0x12, 0x34});
    ASSERT_TRUE(BoardGeneratorProvision(directory_.string(), 255, "unit-a", &made, &error));
    EXPECT_FALSE(made);
    EXPECT_EQ(FileBytes(0, 2), (std::vector<uint8_t>{0x12, 0x34}));
}

}  // namespace
