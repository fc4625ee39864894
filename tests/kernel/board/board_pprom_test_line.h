// The 1-Wire line as the PPROM tests drive it: the board model with the
// board logic mapped, a board directory of the test's own holding the
// memories' files, the timing defaults set and the main board's memory
// selected. Files are written and read back as bytes: the ROM in wire
// order, then 128 bytes of memory.
#pragma once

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
#include "board_onewire.h"
#include "board_page.h"
#include "board_page_pprom.h"
#include "board_pprom.h"
#include "board_test_model.h"

inline constexpr size_t PPROM_TEST_FILE_SIZE = 8 + ONE_WIRE_MEMORY_SIZE;

// A memory file's page at index (the 32 bytes after the ROM).
inline uint8_t *PageOf(std::vector<uint8_t> &contents, uint32_t index)
{
    return contents.data() + 8 + index * PPROM_PAGE_SIZE;
}

class PpromLineTest : public BoardModelTest {
protected:
    void SetUp() override
    {
        BoardModelTest::SetUp();
        ASSERT_TRUE(BoardModelPldAttach());
        char pattern[] = "/tmp/pprom-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        std::filesystem::create_directories(directory_ + "/" + BOARD_PPROM_DIRECTORY);
        ASSERT_EQ(setenv("QUILLON_BOARD_DIR", directory_.c_str(), 1), 0);
        OneWireTimingDefaultsSet();
        BoardModelOneWireReset();
        BoardBusWrite8(BOARD_PLD_PPROM_SELECT, BOARD_PLD_PPROM_SELECT_MAIN);
    }

    void TearDown() override
    {
        for (boardPagePsuT &psu : BoardPageAttach()->psu)
            psu.present.store(0);
        unsetenv("QUILLON_BOARD_DIR");
        std::filesystem::remove_all(directory_);
    }

    std::string Path(const char *name = BOARD_PPROM_MAIN) const
    {
        return BoardPpromPath(directory_, name);
    }

    // A memory as the launcher writes it: one page at index 0.
    void Provision(uint32_t boardType, const std::string &serial,
                   const char *name = BOARD_PPROM_MAIN) const
    {
        std::string error;
        ASSERT_TRUE(BoardPpromOneWireFileWrite(Path(name), boardType, serial, &error)) << error;
    }

    std::vector<uint8_t> FileRead(const char *name = BOARD_PPROM_MAIN) const
    {
        std::ifstream input(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

    void FileWrite(const std::vector<uint8_t> &contents, const char *name = BOARD_PPROM_MAIN) const
    {
        std::ofstream output(Path(name), std::ios::binary | std::ios::trunc);
        output.write(reinterpret_cast<const char *>(contents.data()),
                     static_cast<std::streamsize>(contents.size()));
    }

    // The ROM of the file in the kernel's stored order.
    oneWireRomT RomOf(const char *name = BOARD_PPROM_MAIN) const
    {
        const std::vector<uint8_t> contents = FileRead(name);
        oneWireRomT rom{};
        for (uint32_t index = 0; index < rom.size(); index++)
            rom[rom.size() - 1 - index] = contents[index];
        return rom;
    }

    std::string directory_;
};
