// Flash faults set on the board-state page, as the launcher sets them for
// `boardctl flash fail ...`, reach the flash model: the chip reports the
// error bit and the array keeps its bytes until the faults are cleared.
#include "drflsmtd_test_board.h"

#include "board_page.h"

namespace {

constexpr uint32_t BLOCK = 3;
constexpr uint32_t AT = BOARD_FLASH_BASE + BLOCK * FLASH_TEST_BLOCK;
constexpr uint16_t ERASE = 0x20;
constexpr uint16_t PROGRAM = 0x40;
constexpr uint16_t CONFIRM = 0xD0;
constexpr uint16_t CLEAR_STATUS = 0x50;
constexpr uint16_t READ_ARRAY = 0xFF;
constexpr uint16_t READY = 0x80;
constexpr uint16_t ERASE_ERROR = 0x20;
constexpr uint16_t PROGRAM_ERROR = 0x10;

class FlashFaultTest : public FlashTestBoard {
protected:
    void SetUp() override
    {
        FlashTestBoard::SetUp();
        Attach();
    }
    void TearDown() override
    {
        BoardPageFlashFaultsClear(BoardPageAttach());
        FlashTestBoard::TearDown();
    }

    // Programs one word and gives the status the chip answers.
    static uint16_t Program(uint16_t value)
    {
        BoardBusWrite16(AT, CLEAR_STATUS);
        BoardBusWrite16(AT, PROGRAM);
        BoardBusWrite16(AT, value);
        const uint16_t status = BoardBusRead16(AT);
        BoardBusWrite16(AT, READ_ARRAY);
        return status;
    }
    static uint16_t Erase()
    {
        BoardBusWrite16(AT, CLEAR_STATUS);
        BoardBusWrite16(AT, ERASE);
        BoardBusWrite16(AT, CONFIRM);
        const uint16_t status = BoardBusRead16(AT);
        BoardBusWrite16(AT, READ_ARRAY);
        return status;
    }
};

TEST_F(FlashFaultTest, AProgramFaultOnThePageFailsProgrammingOfThatBlockOnly)
{
    boardPageT *page = BoardPageAttach();
    ASSERT_TRUE(BoardPageFlashFailSet(page, boardPageFlashOpT::Program, BLOCK));
    EXPECT_EQ(Program(0x1234), READY | PROGRAM_ERROR);
    EXPECT_EQ(BoardBusRead16(AT), 0xFFFF);
    // The neighbour block programs (once the chip's error bits are cleared).
    BoardBusWrite16(AT + FLASH_TEST_BLOCK, CLEAR_STATUS);
    BoardBusWrite16(AT + FLASH_TEST_BLOCK, PROGRAM);
    BoardBusWrite16(AT + FLASH_TEST_BLOCK, 0x5678);
    EXPECT_EQ(BoardBusRead16(AT + FLASH_TEST_BLOCK), READY);
    BoardBusWrite16(AT + FLASH_TEST_BLOCK, READ_ARRAY);
    EXPECT_EQ(BoardBusRead16(AT + FLASH_TEST_BLOCK), 0x5678);

    BoardPageFlashFaultsClear(page);
    EXPECT_EQ(Program(0x1234), READY);
    EXPECT_EQ(BoardBusRead16(AT), 0x1234);
}

TEST_F(FlashFaultTest, AnEraseFaultKeepsTheBlockUntilTheFaultsAreCleared)
{
    ASSERT_EQ(Program(0x0000), READY);
    boardPageT *page = BoardPageAttach();
    ASSERT_TRUE(BoardPageFlashFailSet(page, boardPageFlashOpT::Erase, BLOCK));
    EXPECT_TRUE(BoardPageFlashFailing(page, boardPageFlashOpT::Erase, BLOCK));
    EXPECT_FALSE(BoardPageFlashFailing(page, boardPageFlashOpT::Program, BLOCK));
    // Every erase fails, not only the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(Erase(), READY | ERASE_ERROR);
        EXPECT_EQ(BoardBusRead16(AT), 0x0000);
    }
    // A reset of the board keeps a hardware fault.
    BoardPageReset(page);
    EXPECT_EQ(Erase(), READY | ERASE_ERROR);

    BoardPageFlashFaultsClear(page);
    EXPECT_EQ(Erase(), READY);
    EXPECT_EQ(BoardBusRead16(AT), 0xFFFF);
}

TEST_F(FlashFaultTest, BlocksBeyondTheFlashAreRefused)
{
    boardPageT *page = BoardPageAttach();
    EXPECT_TRUE(BoardPageFlashFailSet(page, boardPageFlashOpT::Erase, 255));
    EXPECT_FALSE(BoardPageFlashFailSet(page, boardPageFlashOpT::Erase, 256));
    EXPECT_FALSE(BoardPageFlashFailing(page, boardPageFlashOpT::Erase, 256));
}

}  // namespace
