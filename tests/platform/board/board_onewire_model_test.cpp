// The 1-Wire line model at the level of its registers, timed on the
// thread's virtual clock: what counts as a reset, the presence pulse's
// window, a written bit told by its low time, a sent 0 held for the slot,
// a programming pulse too short to program, and a byte the memory's file
// refuses left unprogrammed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_model.h"
#include "board_model_onewire.h"
#include "board_model_pld.h"
#include "board_page_pprom.h"

namespace {

constexpr uint8_t MATCH_ROM = 0x55;
constexpr uint8_t WRITE_MEMORY = 0x0F;

void Wait(uint64_t microseconds)
{
    BoardModelVirtualMicrosecondsAdvance(microseconds);
}

void Drive(bool low)
{
    BoardModelOneWireWrite(BOARD_PLD_ONEWIRE_DRIVE, low ? 1 : 0);
}

bool LineHigh()
{
    return (BoardModelOneWireRead(BOARD_PLD_ONEWIRE_SAMPLE) & 0x80) != 0;
}

// A low pulse of the given length, then the line released.
void Pulse(uint64_t lowMicroseconds)
{
    Drive(true);
    Wait(lowMicroseconds);
    Drive(false);
}

// Samples the line this long after a reset pulse of that length.
bool PresenceSeen(uint64_t lowMicroseconds, uint64_t sampleAfter)
{
    Pulse(lowMicroseconds);
    Wait(sampleAfter);
    const bool present = !LineHigh();
    Wait(500);
    return present;
}

void ByteWrite(uint8_t byte, uint64_t oneLow = 1, uint64_t zeroLow = 90)
{
    for (int bit = 0; bit < 8; bit++) {
        Pulse(((byte >> bit) & 1) != 0 ? oneLow : zeroLow);
        Wait(60);
    }
}

uint8_t ByteRead(uint64_t sampleAfter = 6)
{
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; bit++) {
        Drive(true);
        Wait(1);
        Drive(false);
        Wait(sampleAfter);
        byte |= static_cast<uint8_t>((LineHigh() ? 1 : 0) << bit);
        Wait(60);
    }
    return byte;
}

class OneWireModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/onewire-model-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        std::filesystem::create_directories(directory_ + "/" + BOARD_PPROM_DIRECTORY);
        ASSERT_EQ(setenv("QUILLON_BOARD_DIR", directory_.c_str(), 1), 0);
        std::string error;
        ASSERT_TRUE(BoardPpromOneWireFileWrite(Path(), 255, "258", &error)) << error;
        BoardModelOneWireReset();
        BoardModelOneWireWrite(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_MAIN);
    }

    void TearDown() override
    {
        unsetenv("QUILLON_BOARD_DIR");
        std::filesystem::remove_all(directory_);
    }

    std::string Path() const { return BoardPpromPath(directory_, BOARD_PPROM_MAIN); }

    std::vector<uint8_t> FileRead() const
    {
        std::ifstream input(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

    // Reset, Match ROM with the file's own ROM.
    void Select()
    {
        ASSERT_TRUE(PresenceSeen(700, 55));
        ByteWrite(MATCH_ROM);
        const std::vector<uint8_t> contents = FileRead();
        for (size_t index = 0; index < 8; index++)
            ByteWrite(contents[index]);
    }

    // Write Memory of 0x0F at 64, up to the CRC the master reads.
    void WriteStart()
    {
        Select();
        for (uint8_t byte : {WRITE_MEMORY, uint8_t{64}, uint8_t{0}, uint8_t{0x0F}})
            ByteWrite(byte);
        ByteRead();  // the CRC
    }

    std::string directory_;
};

TEST_F(OneWireModel, FileHoldsTheRomAndOnePersonalityPage)
{
    const std::vector<uint8_t> contents = FileRead();
    ASSERT_EQ(contents.size(), 8u + 128u);
    const std::vector<uint8_t> rom = {0x09, 0x02, 0x01, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), contents.begin()));
    EXPECT_EQ(contents[8], 0x50);
    EXPECT_EQ(contents[8 + 9], 255);
    EXPECT_EQ(contents[8 + 32], 0xFF);
    std::string error;
    EXPECT_FALSE(BoardPpromOneWireFileWrite(Path(), 255, "12a", &error));
    EXPECT_FALSE(BoardPpromOneWireFileWrite(Path(), 255, "123456789012345", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(OneWireModel, ResetAndPresenceAreTimed)
{
    struct caseT {
        uint64_t low;
        uint64_t sampleAfter;
        bool present;
    };
    const caseT cases[] = {
        {700, 55, true}, {480, 55, true},  {479, 55, false},
        {700, 5, false}, {700, 200, true}, {700, 300, false},
    };
    for (const caseT &entry : cases) {
        SCOPED_TRACE(std::to_string(entry.low) + " us low, sampled after " +
                     std::to_string(entry.sampleAfter));
        EXPECT_EQ(PresenceSeen(entry.low, entry.sampleAfter), entry.present);
    }
    BoardModelOneWireWrite(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_PSU_LEFT);
    EXPECT_FALSE(PresenceSeen(700, 55));
}

TEST_F(OneWireModel, BitsAreToldByTheirLowTimeAndASentZeroHoldsTheSlot)
{
    Select();
    // Read Memory at 8, written with ones held 20 us and zeros 70 us.
    for (uint8_t byte : {uint8_t{0xF0}, uint8_t{8}, uint8_t{0}})
        ByteWrite(byte, 20, 70);
    ByteRead();  // the command's CRC
    // Byte 8 of the memory is the page's boardType high byte 0x00, then 0xFF:
    // a 0 is still seen 50 us into the slot, no more after 60.
    EXPECT_EQ(ByteRead(50), 0x00);
    EXPECT_EQ(ByteRead(50), 0xFF);
    EXPECT_EQ(ByteRead(61), 0xFF);
}

TEST_F(OneWireModel, ProgrammingNeedsAPulseOfFullWidth)
{
    WriteStart();
    BoardModelOneWireWrite(BOARD_PLD_ONEWIRE_PROGRAM, 1);
    Wait(100);
    BoardModelOneWireWrite(BOARD_PLD_ONEWIRE_PROGRAM, 0);
    EXPECT_EQ(FileRead()[8 + 64], 0xFF);
    BoardModelOneWireWrite(BOARD_PLD_ONEWIRE_PROGRAM, 1);
    Wait(1000);
    BoardModelOneWireWrite(BOARD_PLD_ONEWIRE_PROGRAM, 0);
    EXPECT_EQ(ByteRead(), 0x0F);
    EXPECT_EQ(FileRead()[8 + 64], 0x0F);
}

// The file cannot be opened for writing (a directory stands in its place):
// the byte read back after the pulse is the unprogrammed one, so the
// master's verify fails.
TEST_F(OneWireModel, ByteTheFileRefusesIsNotProgrammed)
{
    WriteStart();
    std::filesystem::remove(Path());
    std::filesystem::create_directory(Path());
    BoardModelOneWireWrite(BOARD_PLD_ONEWIRE_PROGRAM, 1);
    Wait(1000);
    BoardModelOneWireWrite(BOARD_PLD_ONEWIRE_PROGRAM, 0);
    EXPECT_EQ(ByteRead(), 0xFF);
}

}  // namespace
