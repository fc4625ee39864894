// The board's memory map, its fixed address translations and the few
// queries the operating system makes of the board about them.
#include <algorithm>
#include <array>

#include "board_services.h"

namespace {

constexpr char boardName_f[] = "Vornak";
// The operating system's tick rate.
constexpr uint32_t systemTicksPerSecond_f = 60;
// The board's one memory bank.
constexpr uint32_t bankSize_f = 0x80000;
constexpr uint32_t bankStatusNone_f = 1;

constexpr uint32_t mb_f = 0x100000;
constexpr uint32_t ci_f = BOARD_TRANSLATION_CACHE_INHIBITED;
constexpr uint32_t g_f = BOARD_TRANSLATION_GUARDED;
constexpr uint32_t p_f = BOARD_TRANSLATION_PROTECTED;

std::array<boardMemoryRangeT, 7> memoryMap_f = {{
    {0x00000000, 0x1FFFFFFF, ""},  // RAM, 512 MB
    {0x40000000, 0x5FFFFFFF, ""},  // second memory range
    {0x80000000, 0x9FFFFFFF, "pci"},
    {0xF8000000, 0xFBFFFFFF, "flash"},
    {0xFE000000, 0xFE0FFFFF, "nvs"},
    {0xFF000000, 0xFF00FFFF, "pld_registers"},
    {0xFF700000, 0xFF7FFFFF, "ccsrbar"},
}};

// Slots 12 to 14 stay empty: the board defines no buffer-pool regions.
constexpr std::array<boardTranslationT, BOARD_TRANSLATION_SLOTS> translations_f = {{
    {0xFFF00000, 1 * mb_f, 0},  // boot page
    {0x00000000, 256 * mb_f, p_f},
    {0x10000000, 256 * mb_f, p_f},
    {0x20000000, 256 * mb_f, 0},
    {0x30000000, 256 * mb_f, 0},
    {0x80000000, 256 * mb_f, ci_f | g_f},  // PCI memory space
    {0x90000000, 256 * mb_f, ci_f | g_f},
    {0xF8000000, 16 * mb_f, ci_f | g_f},  // flash
    {0xF9000000, 16 * mb_f, ci_f | g_f},
    {0xFE000000, 1 * mb_f, g_f},          // NVS
    {0xFF000000, 64 * 1024, ci_f | g_f},  // board logic
    {0xFF700000, 1 * mb_f, ci_f | g_f},   // CCSR
}};

}  // namespace

const char *BoardNameGet()
{
    return boardName_f;
}

boardMemoryRangeT *BoardMemoryMapGet(uint32_t *count)
{
    *count = static_cast<uint32_t>(memoryMap_f.size());
    return memoryMap_f.data();
}

void BoardMemoryMapSort(boardMemoryRangeT *ranges, uint32_t count)
{
    std::stable_sort(ranges, ranges + count,
                     [](const boardMemoryRangeT &a, const boardMemoryRangeT &b) {
                         return a.first < b.first;
                     });
}

const boardTranslationT *BoardTranslationTableGet(uint32_t *count)
{
    *count = BOARD_TRANSLATION_SLOTS;
    return translations_f.data();
}

uint32_t BoardMemoryBankSizeGet(uint32_t bank, uint32_t index, uint32_t *size)
{
    if (bank != 0 || index != 0)
        return bankStatusNone_f;
    *size = bankSize_f;
    return 0;
}

uint32_t BoardClockTicksPerSystemTick()
{
    return BoardTimeBaseFrequencyGet() / systemTicksPerSecond_f;
}
