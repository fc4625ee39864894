// The board initialisation hook and the board's memory map, translations
// and queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "board_services.h"
#include "svr_config.h"
#include "board_model_module.h"
#include "board_test_model.h"
#include "os.h"
#include "stderr_capture.h"

namespace {

TEST(BoardMemoryMap, QueriesAnswerForTheBoard)
{
    EXPECT_STREQ(BoardNameGet(), "Vornak");
    struct bankT {
        uint32_t bank, index, status, size;
    };
    for (const bankT &c : {bankT{0, 0, 0, 0x80000}, bankT{0, 1, 1, 7}, bankT{1, 0, 1, 7}}) {
        uint32_t size = 7;
        EXPECT_EQ(BoardMemoryBankSizeGet(c.bank, c.index, &size), c.status) << c.bank << c.index;
        EXPECT_EQ(size, c.size);
    }

    uint32_t count = 0;
    const boardTranslationT *table = BoardTranslationTableGet(&count);
    ASSERT_EQ(count, BOARD_TRANSLATION_SLOTS);
    // Every filled slot is a power-of-two size at an address aligned to it;
    // the PCI and device windows are cache-inhibited and guarded; the
    // run-time slots and the rest stay empty.
    uint32_t filled = 0;
    for (uint32_t slot = 0; slot < count; ++slot) {
        if (table[slot].size == 0)
            continue;
        ++filled;
        EXPECT_EQ(table[slot].size & (table[slot].size - 1), 0u) << slot;
        EXPECT_EQ(table[slot].address % table[slot].size, 0u) << slot;
        if (table[slot].address >= 0x80000000 && table[slot].address < 0xFE000000)
            EXPECT_EQ(table[slot].attributes,
                      BOARD_TRANSLATION_CACHE_INHIBITED | BOARD_TRANSLATION_GUARDED)
                << slot;
    }
    EXPECT_EQ(filled, 12u);
    for (uint32_t slot = BOARD_TRANSLATION_RUNTIME_FIRST; slot <= BOARD_TRANSLATION_RUNTIME_LAST;
         ++slot)
        EXPECT_EQ(table[slot].size, 0u) << slot;
}

TEST(BoardMemoryMap, SortOrdersByFirstAddress)
{
    boardMemoryRangeT ranges[] = {
        {0xFF700000, 0xFF7FFFFF, "ccsrbar"},
        {0x00000000, 0x1FFFFFFF, ""},
        {0xF8000000, 0xFBFFFFFF, "flash"},
        {0x80000000, 0x9FFFFFFF, "pci"},
    };
    BoardMemoryMapSort(ranges, 4);
    EXPECT_EQ(ranges[0].first, 0x00000000u);
    EXPECT_STREQ(ranges[1].name, "pci");
    EXPECT_STREQ(ranges[2].name, "flash");
    EXPECT_STREQ(ranges[3].name, "ccsrbar");
    BoardMemoryMapSort(ranges, 0);  // nothing to sort
}

// A board directory holding `description` as board.json, or none.
std::string BoardDirectoryMake(const char *description)
{
    char pattern[] = "/tmp/board-init-XXXXXX";
    const std::string directory = ::mkdtemp(pattern);
    if (description != nullptr)
        std::ofstream(directory + "/board.json") << description;
    ::setenv("QUILLON_BOARD_DIR", directory.c_str(), 1);
    return directory;
}

// The hook sets the board model up from the description (the PLL ratio,
// the module bays wired), clears the interrupt controller's settings of
// vectors 0x40 to 0x4A, sorts the map and creates the application
// interrupt devices; a description it cannot read leaves the default ratio
// 8 and no bay wired, and says so on the console.
TEST(BoardInitialise, BoardFromTheDescription)
{
    struct caseT {
        const char *description;
        uint32_t clockHz;
        bool reported;
        uint8_t moduleStatus;  // with a module in either bay
    };
    const caseT cases[] = {
        {R"({"pll_ratio": 10, "module_bays": 1})", 333330000, false, 0x02},
        {R"({"pll_ratio": )", 266664000, true, 0x03},
        {nullptr, 266664000, true, 0x03},
    };
    for (const caseT &c : cases) {
        BoardExpectInFreshProcess([&] {
            const std::string directory = BoardDirectoryMake(c.description);
            StderrCapture console;
            BoardInitialise();
            std::filesystem::remove_all(directory);
            EXPECT_EQ(BoardPlatformClockGet(), c.clockHz);
            EXPECT_TRUE(BoardModelModuleInsert(0, 60, 0, "SN1"));
            EXPECT_TRUE(BoardModelModuleInsert(1, 60, 0, "SN2"));
            EXPECT_EQ(BoardBusRead8(BOARD_PLD_MODULE_STATUS), c.moduleStatus);
            EXPECT_EQ(console.Text().find("board: description not read") != std::string::npos,
                      c.reported)
                << console.Text();
            for (uint32_t vector = 0x3F; vector <= 0x4B; ++vector) {
                BOOL masked = FALSE;
                uint32_t priority = 99;
                ASSERT_TRUE(BoardModelPicVectorGet(vector, &masked, &priority));
                const bool cleared = vector >= 0x40 && vector <= 0x4A;
                EXPECT_EQ(masked, cleared ? FALSE : TRUE) << vector;
                if (cleared)
                    EXPECT_EQ(priority, 0u) << vector;
                EXPECT_EQ(BoardBusRead32(BoardPicVectorRegister(vector) +
                                         BOARD_PIC_DESTINATION_OFFSET),
                          0u);
            }
            uint32_t count = 0;
            const boardMemoryRangeT *map = BoardMemoryMapGet(&count);
            EXPECT_EQ(count, 7u);
            for (uint32_t i = 1; i < count; ++i)
                EXPECT_LT(map[i - 1].first, map[i].first);
            osObjectT device{};
            EXPECT_EQ(OsResourceRequest("MonoAppInterrupt0", SvrResourcePasswordGet(), &device), Success);
            EXPECT_EQ(OsResourceRequest("MonoAppInterrupt15", SvrResourcePasswordGet(), &device), Success);
        });
    }
}

}  // namespace
