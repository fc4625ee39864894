// The journal's table CRC-32 gives the kernel's bitwise value: over runs of
// every length around the eight-byte steps, from any register, and carried
// across pieces that split a step.
#include <gtest/gtest.h>

#include <vector>

#include "fat_crc.h"
#include "utl_crc.h"

namespace {

std::vector<uint8_t> Pattern(size_t length)
{
    std::vector<uint8_t> bytes(length);
    uint32_t state = 0x12345678;
    for (uint8_t &byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

TEST(FatCrc32, EqualsTheKernelsBitwiseCrc)
{
    const std::vector<uint8_t> bytes = Pattern(70000);
    for (const uint32_t start : {UTL_CRC32_INITIAL, 0u, 0x5A5AA5A5u}) {
        for (const uint32_t length :
             {0u, 1u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 20u, 512u, 4099u, 65536u, 70000u}) {
            uint32_t bitwise = start;
            UtlCrc32Update(&bitwise, bytes.data(), length);
            uint32_t table = start;
            fatCrc32Update(&table, bytes.data(), length);
            EXPECT_EQ(table, bitwise) << "start " << start << " length " << length;
        }
    }
    uint32_t abc = UTL_CRC32_INITIAL;
    fatCrc32Update(&abc, reinterpret_cast<const uint8_t *>("abc"), 3);
    EXPECT_EQ(abc, 0xCADBBE3Du);
}

TEST(FatCrc32, PiecesThatSplitAStepEqualOneUpdate)
{
    const std::vector<uint8_t> bytes = Pattern(100);
    uint32_t whole = UTL_CRC32_INITIAL;
    fatCrc32Update(&whole, bytes.data(), 100);
    for (const uint32_t split : {1u, 5u, 8u, 13u, 99u}) {
        uint32_t crc = UTL_CRC32_INITIAL;
        fatCrc32Update(&crc, bytes.data(), split);
        fatCrc32Update(&crc, bytes.data() + split, 100 - split);
        EXPECT_EQ(crc, whole) << split;
    }
}

}  // namespace
