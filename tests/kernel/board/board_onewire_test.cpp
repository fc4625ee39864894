// The 1-Wire primitives against the board's line model: CRC-8, presence by
// select and bay, the ROM search with and without its filter, the memory
// read and the add-only memory write.
#include <gtest/gtest.h>

#include "board_pprom_test_line.h"

namespace {

using OneWire = PpromLineTest;

// A ROM in wire order with a sound CRC.
std::vector<uint8_t> WireRom(uint8_t family, uint64_t serial)
{
    std::vector<uint8_t> rom{family};
    for (int index = 0; index < 6; index++)
        rom.push_back(static_cast<uint8_t>(serial >> (8 * index)));
    rom.push_back(OneWireCrc8(rom.data(), 7));
    return rom;
}

TEST(OneWireCrc, MatchesTheDallasExampleAndChecksToZero)
{
    const uint8_t rom[] = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2};
    EXPECT_EQ(OneWireCrc8(rom, 7), 0xA2);
    EXPECT_EQ(OneWireCrc8(rom, 8), 0);
    EXPECT_EQ(OneWireCrc8(rom + 3, 5, OneWireCrc8(rom, 3)), 0);
}

TEST_F(OneWire, PresenceNeedsTheSelectedMemoryAndASupplyInItsBay)
{
    oneWireLineT *line = OneWireMainLine();
    EXPECT_FALSE(OneWireReset(line));
    Provision(255, "4660");
    EXPECT_TRUE(OneWireReset(line));
    Provision(212, "77", BOARD_PPROM_PSU_LEFT);
    BoardBusWrite8(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_PSU_LEFT);
    EXPECT_FALSE(OneWireReset(line));
    BoardPageAttach()->psu[0].present.store(1);
    EXPECT_TRUE(OneWireReset(line));
    BoardBusWrite8(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_PSU_RIGHT);
    EXPECT_FALSE(OneWireReset(line));
    // A file too short to be a memory is no memory.
    FileWrite({1, 2, 3});
    BoardBusWrite8(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_MAIN);
    EXPECT_FALSE(OneWireReset(line));
}

TEST_F(OneWire, SearchFindsTheRomWithItsSerial)
{
    Provision(255, "123456789012");
    oneWireRomT roms[ONE_WIRE_SEARCH_PASSES]{};
    uint32_t count = 0;
    ASSERT_EQ(OneWireSearch(FALSE, OneWireMainLine(), &count, roms), ONE_WIRE_SUCCESS);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(roms[0], RomOf());
    EXPECT_EQ(roms[0][ONE_WIRE_ROM_FAMILY], ONE_WIRE_FAMILY_PPROM);
    EXPECT_EQ(OneWireRomSerial(roms[0]), 123456789012u);
}

TEST_F(OneWire, SearchWithoutPresenceFails)
{
    oneWireRomT roms[ONE_WIRE_SEARCH_PASSES]{};
    uint32_t count = 5;
    EXPECT_EQ(OneWireSearch(TRUE, OneWireMainLine(), &count, roms), ONE_WIRE_NO_PRESENCE);
    EXPECT_EQ(count, 0u);
}

TEST_F(OneWire, SearchFilterKeepsOnlySoundMemories)
{
    struct caseT {
        const char *name;
        std::vector<uint8_t> rom;
        uint32_t filteredCount;
        uint8_t unfilteredFamily;
    };
    std::vector<uint8_t> corrupt = WireRom(0x09, 42);
    corrupt[7] ^= 0x01;
    const caseT cases[] = {
        {"another family", WireRom(0x2D, 42), 0, 0x2D},
        {"a corrupt CRC", corrupt, 0, ONE_WIRE_FAMILY_BAD_CRC},
        {"a memory", WireRom(0x09, 42), 1, 0x09},
    };
    for (const caseT &entry : cases) {
        SCOPED_TRACE(entry.name);
        std::vector<uint8_t> contents = entry.rom;
        contents.resize(PPROM_TEST_FILE_SIZE, 0xFF);
        FileWrite(contents);
        oneWireRomT roms[ONE_WIRE_SEARCH_PASSES]{};
        uint32_t count = 0;
        EXPECT_EQ(OneWireSearch(FALSE, OneWireMainLine(), &count, roms), ONE_WIRE_SUCCESS);
        EXPECT_EQ(count, entry.filteredCount);
        EXPECT_EQ(OneWireSearch(TRUE, OneWireMainLine(), &count, roms), ONE_WIRE_SUCCESS);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(roms[0][ONE_WIRE_ROM_FAMILY], entry.unfilteredFamily);
        EXPECT_EQ(OneWireRomSerial(roms[0]), 42u);
    }
}

TEST_F(OneWire, ReadMemoryGivesTheFileAndAWrongRomSelectsNothing)
{
    Provision(264, "99");
    std::vector<uint8_t> contents = FileRead();
    for (uint32_t index = 64; index < 128; index++)
        contents[8 + index] = static_cast<uint8_t>(index * 7);
    FileWrite(contents);
    oneWireLineT *line = OneWireMainLine();
    uint8_t memory[ONE_WIRE_MEMORY_SIZE]{};
    ASSERT_EQ(OneWireMatch(line, RomOf()), ONE_WIRE_SUCCESS);
    ASSERT_EQ(OneWireReadMemory(line, memory), ONE_WIRE_SUCCESS);
    EXPECT_TRUE(std::equal(memory, memory + ONE_WIRE_MEMORY_SIZE, contents.begin() + 8));

    oneWireRomT other = RomOf();
    other[3] ^= 0x40;
    ASSERT_EQ(OneWireMatch(line, other), ONE_WIRE_SUCCESS);
    EXPECT_EQ(OneWireReadMemory(line, memory), ONE_WIRE_CRC_MISMATCH);
}

TEST_F(OneWire, WriteMemoryOnlyClearsBitsAndPersists)
{
    Provision(255, "5");
    oneWireLineT *line = OneWireMainLine();
    const uint8_t data[] = {0xA5, 0x00, 0x3C};
    ASSERT_EQ(OneWireMatch(line, RomOf()), ONE_WIRE_SUCCESS);
    ASSERT_EQ(OneWireWriteMemory(line, 100, sizeof data, data), ONE_WIRE_SUCCESS);
    std::vector<uint8_t> contents = FileRead();
    EXPECT_EQ(contents[8 + 100], 0xA5);
    EXPECT_EQ(contents[8 + 101], 0x00);
    EXPECT_EQ(contents[8 + 102], 0x3C);

    // A 1 cannot be programmed back over a 0: the read-back tells.
    const uint8_t raise = 0x5A;
    ASSERT_EQ(OneWireMatch(line, RomOf()), ONE_WIRE_SUCCESS);
    EXPECT_EQ(OneWireWriteMemory(line, 100, 1, &raise), ONE_WIRE_VERIFY_FAILED);
    EXPECT_EQ(FileRead()[8 + 100], 0xA5 & 0x5A);
}

}  // namespace
