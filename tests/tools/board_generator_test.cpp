// The generated flash image read back as the unit reads it: the flash
// driver finds the fallback frame and the areas, the fallback area holds no
// image or the given one under its image header, and the hardware-database
// server's record reader finds both personality records, equal and sound.
#include "drflsmtd_test_board.h"

#include <array>
#include <cstring>
#include <string>
#include <type_traits>

#include "board_generator.h"
#include "board_personality.h"
#include "hwdb_server_int.h"
#include "utl_crc.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t FALLBACK_START = 0x01F80000;
constexpr uint32_t FILE_SYSTEM_SIZE = 0x01F80000;
constexpr uint32_t FALLBACK_IMAGE_HEADER = 64;

class BoardGeneratorTest : public FlashTestBoard {
protected:
    static boardGeneratorFlashT Request(const std::string &unitId, uint32_t type = 255)
    {
        boardGeneratorFlashT request;
        request.mainBoardType = type;
        request.unitId = unitId;
        return request;
    }

    // Generates the board's flash and starts the driver on it.
    void Generate(const boardGeneratorFlashT &request)
    {
        std::string error;
        ASSERT_TRUE(BoardGeneratorFlashWrite(FlashFile(), request, &error)) << error;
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
    Generate(Request("unit-a"));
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
    Generate(Request("unit-a"));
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
    EXPECT_FALSE(BoardGeneratorFlashWrite(FlashFile(), Request("unit-a", 0x10000), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(BoardGeneratorTest, ProvisioningKeepsAnExistingFlash)
{
    bool made = false;
    std::string error;
    ASSERT_TRUE(BoardGeneratorProvision(directory_.string(), Request("unit-a"), &made, &error));
    EXPECT_TRUE(made);
    FilePut(0, {0x12, 0x34});
    ASSERT_TRUE(BoardGeneratorProvision(directory_.string(), Request("unit-a"), &made, &error));
    EXPECT_FALSE(made);
    EXPECT_EQ(FileBytes(0, 2), (std::vector<uint8_t>{0x12, 0x34}));
}

// A fallback package stored by the generator: the area grows to the whole
// blocks that hold frame, header and image, the file system keeps the rest,
// and the header is the fallback server's: "FBCH", length 64, version 1,
// size, CRC of the bytes, the name zero-padded, the date.
TEST_F(BoardGeneratorTest, FallbackImageIsStoredUnderItsHeader)
{
    boardGeneratorFlashT request = Request("unit-a");
    request.fallbackName = "fallback-1.2.3.pkg";
    for (uint32_t i = 0; i < 200000; ++i)
        request.fallbackImage.push_back(static_cast<uint8_t>(i * 7 + i / 251));
    const uint32_t date[6] = {2025, 12, 16, 18, 28, 0};
    std::memcpy(request.fallbackDate, date, sizeof date);
    Generate(request);
    const flashInstanceT &instance = *flashInstanceGet();
    EXPECT_EQ(instance.fallbackSize, 2 * FLASH_TEST_BLOCK);
    EXPECT_EQ(instance.filesystemSize, FILE_SYSTEM_SIZE - FLASH_TEST_BLOCK);

    std::array<uint8_t, FALLBACK_IMAGE_HEADER> header{};
    ASSERT_TRUE(flashFallbackRead(0, header.data(), header.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(header.data()), 4), "FBCH");
    EXPECT_EQ(UtlWireGetU16(header.data() + 4), 64);
    EXPECT_EQ(header[6], 1);
    EXPECT_EQ(header[7], 0xFF);
    EXPECT_EQ(UtlWireGetU32(header.data() + 8), 200000u);
    EXPECT_EQ(UtlWireGetU32(header.data() + 12),
              UtlCrc32(request.fallbackImage.data(), 200000));
    char name[33] = {};
    std::memcpy(name, header.data() + 16, 32);
    EXPECT_STREQ(name, "fallback-1.2.3.pkg");
    EXPECT_EQ(header[16 + 18], 0);  // zero-padded
    EXPECT_EQ(UtlWireGetU16(header.data() + 48), 2025);
    EXPECT_EQ((std::vector<uint8_t>(header.begin() + 50, header.begin() + 55)),
              (std::vector<uint8_t>{12, 16, 18, 28, 0}));
    for (size_t at = 55; at < header.size(); ++at)
        EXPECT_EQ(header[at], 0xFF) << at;
    std::vector<uint8_t> image(200000);
    ASSERT_TRUE(flashFallbackRead(FALLBACK_IMAGE_HEADER, image.data(),
                                  static_cast<uint32_t>(image.size())));
    EXPECT_EQ(image, request.fallbackImage);
}

// The launcher reads the image back through the frame; a damaged byte is
// found by the CRC.
TEST_F(BoardGeneratorTest, FallbackImageReadsBackAndDamageIsFound)
{
    boardGeneratorFlashT request = Request("unit-a");
    request.fallbackName = std::string(32, 'n');
    request.fallbackImage.assign(5000, 0x5A);
    Generate(request);
    using selfT = std::remove_pointer_t<decltype(this)>;
    const auto read = [](void *context, uint32_t offset, uint8_t *buffer, uint32_t length) {
        const auto *self = static_cast<selfT *>(context);
        const std::vector<uint8_t> bytes = self->FileBytes(offset, length);
        std::memcpy(buffer, bytes.data(), bytes.size());
        return bytes.size() == length;
    };
    boardGeneratorLayoutT layout{};
    ASSERT_TRUE(BoardGeneratorFallbackFind(read, this, &layout));
    EXPECT_EQ(layout.fallbackStart, FALLBACK_START);
    std::string name;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BoardGeneratorFallbackImageRead(read, this, layout, &name, &image, &error)) << error;
    EXPECT_EQ(name, request.fallbackName);
    EXPECT_EQ(image, request.fallbackImage);
    FilePut(FALLBACK_START + 8 + FALLBACK_IMAGE_HEADER + 4999, {0x5B});
    EXPECT_FALSE(BoardGeneratorFallbackImageRead(read, this, layout, &name, &image, &error));
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
}

// Requests the generator refuses, writing nothing.
TEST_F(BoardGeneratorTest, FallbackRequestsThatDoNotFitAreRefused)
{
    struct caseT {
        const char *what;
        std::string name;
        size_t imageSize;
        uint32_t areaSize;
    };
    const caseT cases[] = {
        {"name of 33 characters", std::string(33, 'n'), 10, 0},
        {"image larger than the given area", "fb.pkg", FLASH_TEST_BLOCK, FLASH_TEST_BLOCK},
        {"area not of whole blocks", "", 0, FLASH_TEST_BLOCK + 512},
        {"area leaving the file system less than two blocks", "", 0, FALLBACK_START},
    };
    for (const caseT &c : cases) {
        boardGeneratorFlashT request = Request("unit-a");
        request.fallbackName = c.name;
        request.fallbackImage.assign(c.imageSize, 1);
        request.fallbackSize = c.areaSize;
        std::string error;
        EXPECT_FALSE(BoardGeneratorFlashWrite(FlashFile(), request, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(FlashFile())) << c.what;
    }
}

}  // namespace
