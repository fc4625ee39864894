// The kernel's bitwise CRC-32: known values of the uncomplemented form, and
// a register carried across pieces equal to one pass over the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utl_crc.h"

namespace {

uint32_t CrcOf(const std::string &text)
{
    return UtlCrc32(reinterpret_cast<const uint8_t *>(text.data()),
                    static_cast<uint32_t>(text.size()));
}

TEST(UtlCrc32, KnownValuesAreTheUncomplementedIeeeCrc)
{
    const struct {
        std::string text;
        uint32_t crc;
    } cases[] = {
        {"", 0xFFFFFFFF},
        {"abc", 0xCADBBE3D},        // the usual CRC-32 is 0x352441C2
        {"123456789", 0x340BC6D9},  // the usual check value is 0xCBF43926
        {std::string(1, '\0'), 0x2DFD1072},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CrcOf(c.text), c.crc) << '"' << c.text << '"';
}

TEST(UtlCrc32, UpdatesOverPiecesEqualOneUpdateOverTheWhole)
{
    std::vector<uint8_t> bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    const uint32_t whole = UtlCrc32(bytes.data(), static_cast<uint32_t>(bytes.size()));
    for (const uint32_t split : {0u, 1u, 150u, 299u, 300u}) {
        uint32_t crc = UTL_CRC32_INITIAL;
        UtlCrc32Update(&crc, bytes.data(), split);
        UtlCrc32Update(&crc, bytes.data() + split, static_cast<uint32_t>(bytes.size()) - split);
        EXPECT_EQ(crc, whole) << split;
    }
}

}  // namespace
