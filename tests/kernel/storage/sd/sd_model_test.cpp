// The card model byte by byte on its side of the bus: command frames and
// their CRC7 once CMD59 switches CRCs on, data blocks with their CRC16 and
// data responses, and the card that follows the slot.
#include <array>
#include <vector>

#include "sd_test_board.h"

namespace {

class SdModel : public SdTestBoard {
protected:
    // Sends a frame (CRC7 computed unless crc is given) and returns the
    // next count bytes the card drives.
    std::vector<uint8_t> Command(uint8_t command, uint32_t argument, uint32_t count,
                                 int crc = -1)
    {
        std::array<uint8_t, 6> frame = {static_cast<uint8_t>(0x40 | command),
                                        static_cast<uint8_t>(argument >> 24),
                                        static_cast<uint8_t>(argument >> 16),
                                        static_cast<uint8_t>(argument >> 8),
                                        static_cast<uint8_t>(argument), 0};
        frame[5] = crc >= 0 ? static_cast<uint8_t>(crc)
                            : static_cast<uint8_t>(BoardModelSdCrc7(frame.data(), 5) << 1 | 1);
        for (uint8_t byte : frame)
            BoardModelSdExchange(byte);
        return Receive(count);
    }

    std::vector<uint8_t> Receive(uint32_t count)
    {
        std::vector<uint8_t> bytes;
        for (uint32_t index = 0; index < count; ++index)
            bytes.push_back(BoardModelSdExchange(0xFF));
        return bytes;
    }

    void Ready()
    {
        BoardModelSdSelect(TRUE);
        Command(0, 0, 2);
        while (Command(1, 0, 2)[1] != 0x00) {
        }
    }
};

TEST(SdModelCrc, KnownValues)
{
    const uint8_t cmd0[] = {0x40, 0, 0, 0, 0};
    EXPECT_EQ(BoardModelSdCrc7(cmd0, 5), 0x4A);
    const uint8_t cmd8[] = {0x48, 0, 0, 0x01, 0xAA};
    EXPECT_EQ(BoardModelSdCrc7(cmd8, 5), 0x43);
    std::array<uint8_t, 512> ones{};
    ones.fill(0xFF);
    EXPECT_EQ(BoardModelSdCrc16(ones.data(), ones.size()), 0x7FA1);
}

TEST_F(SdModel, CommandCrcIsCheckedOnlyOnceSwitchedOn)
{
    CardInsert(SD_TEST_MEGABYTE);
    Ready();
    EXPECT_EQ(Command(13, 0, 3), (std::vector<uint8_t>{0xFF, 0x00, 0x00}));
    EXPECT_EQ(Command(13, 0, 2, 0x01), (std::vector<uint8_t>{0xFF, 0x00}));
    EXPECT_EQ(Command(59, 1, 2), (std::vector<uint8_t>{0xFF, 0x00}));
    EXPECT_EQ(Command(13, 0, 2, 0x01), (std::vector<uint8_t>{0xFF, 0x08}));
    EXPECT_EQ(Command(8, 0, 2), (std::vector<uint8_t>{0xFF, 0x04}));
}

TEST_F(SdModel, WrittenBlockIsCheckedAcceptedAndStored)
{
    CardInsert(SD_TEST_MEGABYTE);
    Ready();
    Command(59, 1, 2);
    std::array<uint8_t, 512> block{};
    block.fill(0x3C);
    const uint16_t crc = BoardModelSdCrc16(block.data(), block.size());

    struct caseT {
        uint16_t crcSent;
        uint8_t response;
    };
    for (const caseT &test : {caseT{static_cast<uint16_t>(crc ^ 1), 0x0B}, caseT{crc, 0x05}}) {
        EXPECT_EQ(Command(24, 512, 2), (std::vector<uint8_t>{0xFF, 0x00}));
        BoardModelSdExchange(0xFE);
        for (uint8_t byte : block)
            BoardModelSdExchange(byte);
        BoardModelSdExchange(static_cast<uint8_t>(test.crcSent >> 8));
        BoardModelSdExchange(static_cast<uint8_t>(test.crcSent));
        EXPECT_EQ(Receive(1)[0] & 0x1F, test.response);
    }
    // Busy, then idle.
    const std::vector<uint8_t> after = Receive(12);
    EXPECT_EQ(after.front(), 0x00);
    EXPECT_EQ(after.back(), 0xFF);

    // Read back: R1, start token, the block and its CRC16.
    const std::vector<uint8_t> read = Command(17, 512, 2 + 2 + 512 + 2);
    EXPECT_EQ(read[1], 0x00);
    EXPECT_EQ(read[3], 0xFE);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), read.begin() + 4));
    EXPECT_EQ(read[516] << 8 | read[517], crc);
    // Past the end of the image: address error.
    EXPECT_EQ(Command(17, SD_TEST_MEGABYTE, 2)[1], 0x20);
    BoardModelSdSelect(FALSE);
}

TEST_F(SdModel, CardFollowsTheSlot)
{
    BoardModelSdSelect(TRUE);
    EXPECT_EQ(Command(0, 0, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
    BoardModelSdSelect(FALSE);
    CardInsert(SD_TEST_MEGABYTE);
    BoardModelSdSelect(TRUE);
    EXPECT_EQ(Command(0, 0, 2), (std::vector<uint8_t>{0xFF, 0x01}));
    BoardModelSlotRemove();
    EXPECT_EQ(Command(0, 0, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
    BoardModelSdSelect(FALSE);
}

}  // namespace
