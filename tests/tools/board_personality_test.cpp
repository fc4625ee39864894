// The personality image: every field at its offset, the checksum over the
// first 252 bytes, and the images the decoder refuses.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "board_personality.h"

namespace {

boardPersonalityImageT Sample()
{
    boardPersonalityImageT image{};
    image.version = BOARD_PERSONALITY_VERSION;
    image.magic = BOARD_PERSONALITY_MAGIC;
    std::memcpy(image.serialNumber.data(), "SN0123456789ABCDEFG", 19);
    image.manufacturerId = 0x12;
    image.manufacturedYear = 26;
    image.manufacturedMonth = 12;
    image.boardType = 0x00FF;
    image.pcbRevision = 0x8003;
    image.macAddress = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    image.bomRevPcb = {'A', '1'};
    image.bomRevMain = {'B', '2'};
    image.part[0] = {{'C', 'P', 'U', '0'}, {'r', 'e', 'v', '1'}};
    image.part[15] = {{'L', 'A', 'S', 'T'}, {'0', '0', '0', '9'}};
    image.oemIdentifier = 0xBEEF;
    std::memcpy(image.fisNumber.data(), "FIS-0000042", 11);
    image.hwModLevel = 0xFFFC;
    return image;
}

TEST(BoardPersonality, FieldsLieAtTheirOffsetsBigEndianWithTheChecksum)
{
    std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> image{};
    BoardPersonalityEncode(Sample(), image.data());

    struct placeT {
        uint32_t offset;
        std::vector<uint8_t> bytes;
    };
    const placeT places[] = {
        {0, {1, 'U', 'S', 'N', '0'}},
        {21, {0, 0x12, 26, 12, 0}},
        {26, {0x00, 0xFF, 0x80, 0x03}},
        {30, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {36, {'A', '1', 'B', '2'}},
        {40, {'C', 'P', 'U', '0', 'r', 'e', 'v', '1'}},
        {160, {'L', 'A', 'S', 'T', '0', '0', '0', '9'}},
        {168, {0xBE, 0xEF, 0, 0, 'F', 'I', 'S'}},
        {182, {'2', 0, 0}},
        {254, {0xFF, 0xFC}},
    };
    for (const placeT &place : places)
        EXPECT_EQ(std::vector<uint8_t>(image.begin() + place.offset,
                                       image.begin() + place.offset + place.bytes.size()),
                  place.bytes)
            << "at offset " << place.offset;
    uint16_t sum = 0;
    for (uint32_t index = 0; index < 252; ++index)
        sum = static_cast<uint16_t>(sum + image[index]);
    EXPECT_EQ(image[252] << 8 | image[253], static_cast<uint16_t>(~sum));
    // The spare bytes are zero.
    for (uint32_t index = 184; index < 252; ++index)
        EXPECT_EQ(image[index], 0) << index;
}

TEST(BoardPersonality, DecodeGivesBackWhatWasEncoded)
{
    std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> image{};
    const boardPersonalityImageT sample = Sample();
    BoardPersonalityEncode(sample, image.data());
    boardPersonalityImageT decoded{};
    ASSERT_TRUE(BoardPersonalityDecode(image.data(), &decoded));
    EXPECT_EQ(decoded.serialNumber, sample.serialNumber);
    EXPECT_EQ(decoded.boardType, sample.boardType);
    EXPECT_EQ(decoded.pcbRevision, sample.pcbRevision);
    EXPECT_EQ(decoded.macAddress, sample.macAddress);
    EXPECT_EQ(decoded.part[15].revision, sample.part[15].revision);
    EXPECT_EQ(decoded.oemIdentifier, sample.oemIdentifier);
    EXPECT_EQ(decoded.fisNumber, sample.fisNumber);
    EXPECT_EQ(decoded.hwModLevel, sample.hwModLevel);
    EXPECT_EQ(decoded.checksum, BoardPersonalityChecksum(image.data()));
}

TEST(BoardPersonality, DecodeRefusesAWrongVersionMagicOrChecksum)
{
    struct caseT {
        const char *what;
        uint32_t offset;
        uint8_t value;
    };
    const caseT cases[] = {
        {"version 2", 0, 2},
        {"magic 'V'", 1, 'V'},
        {"a serial byte changed", 5, 'x'},
        {"a spare byte changed", 200, 1},
        {"the checksum changed", 253, 0},
    };
    for (const caseT &entry : cases) {
        std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> image{};
        BoardPersonalityEncode(Sample(), image.data());
        image[entry.offset] = entry.value;
        boardPersonalityImageT decoded{};
        EXPECT_FALSE(BoardPersonalityDecode(image.data(), &decoded)) << entry.what;
    }
    // The hardware modification level lies outside the checksum.
    std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> image{};
    BoardPersonalityEncode(Sample(), image.data());
    image[255] = 0xF0;
    boardPersonalityImageT decoded{};
    EXPECT_TRUE(BoardPersonalityDecode(image.data(), &decoded));
}

}  // namespace
