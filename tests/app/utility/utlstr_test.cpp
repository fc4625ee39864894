// String, memory, number-parsing and byte-order helpers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "utlstr.h"

namespace {

TEST(UtlStr, ToUl)
{
    struct Case {
        const char *text;
        uint32_t base;
        uint32_t value;
        size_t used;  // characters before the end pointer
    };
    const Case cases[] = {
        {"0x1F", 16, 31, 4},
        {"0x1F", 0, 0, 1},
        {"  42z", 10, 42, 4},
        {"4294967295", 10, 0xFFFFFFFF, 10},
        {"4294967296", 10, 0xFFFFFFFF, 10},
        {"99999999999999999999", 0, 0xFFFFFFFF, 20},
        {"zZ", 36, 35 * 36 + 35, 2},
        {"1012", 2, 5, 3},
        {"ff", 16, 255, 2},
        {"", 10, 0, 0},
        {"12", 1, 0xFFFFFFFF, 0},
        {"12", 37, 0xFFFFFFFF, 0},
    };
    for (const Case &c : cases) {
        const char *end = nullptr;
        EXPECT_EQ(utlStrToUl(c.text, &end, c.base), c.value) << c.text << " base " << c.base;
        EXPECT_EQ(end, c.text + c.used) << c.text << " base " << c.base;
    }
    EXPECT_EQ(utlStrToUl("17", nullptr, 8), 15u);
    const char *end = "x";
    EXPECT_EQ(utlStrToUl(nullptr, &end, 10), 0xFFFFFFFFu);
    EXPECT_EQ(end, nullptr);
}

TEST(UtlStr, ToLAndToInt)
{
    struct Case {
        const char *text;
        int32_t value;
    };
    const Case cases[] = {
        {"-2147483648", -1}, {"2147483647", 0x7FFFFFFF}, {"-2147483647", -0x7FFFFFFF},
        {"  -12x", -12},     {"+7", 7},                  {"2147483648", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(utlStrToL(c.text, nullptr, 10), c.value) << c.text;
        EXPECT_EQ(utlStrToInt(c.text), c.value) << c.text;
    }
    const char *text = " -0x10g";
    const char *end = nullptr;
    EXPECT_EQ(utlStrToL(text, &end, 16), -16);
    EXPECT_EQ(*end, 'g');
    EXPECT_EQ(utlStrToL(nullptr, nullptr, 10), -1);
    EXPECT_EQ(utlStrToL("5", nullptr, 40), -1);
    EXPECT_EQ(utlStrToInt(nullptr), -1);
}

TEST(UtlStr, Copies)
{
    std::array<char, 8> buffer{};
    buffer.fill('#');
    utlStrNCpy(buffer.data(), "ab", 5);
    EXPECT_EQ(std::string(buffer.data(), 8), std::string("ab\0\0\0###", 8));
    buffer.fill('#');
    utlStrNCpy(buffer.data(), "abcdef", 3);
    EXPECT_EQ(std::string(buffer.data(), 8), "abc#####");

    buffer.fill('#');
    char *end = utlStrCpy(buffer.data(), "xyz");
    EXPECT_EQ(end, buffer.data() + 3);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(utlStrCopy(buffer.data(), "q"), buffer.data());

    std::array<char, 16> joined{};
    utlStrCopy(joined.data(), "ab");
    EXPECT_STREQ(utlStrCat(joined.data(), "cd"), "abcd");
    EXPECT_STREQ(utlStrNCat(joined.data(), "efgh", 2), "abcdef");
    EXPECT_STREQ(utlStrNCat(joined.data(), "xyz", 0), "abcdef");
    EXPECT_STREQ(utlStrNCat(joined.data(), "g", 5), "abcdefg");
    EXPECT_STREQ(utlStrToLowerCopy(joined.data(), "MiXeD-1"), "mixed-1");
    EXPECT_EQ(utlStrLen("four"), 4u);
}

TEST(UtlStr, Comparisons)
{
    EXPECT_EQ(utlStrCmp("abc", "abc"), 0);
    EXPECT_EQ(utlStrCmp("abc", "abd"), 'c' - 'd');
    EXPECT_EQ(utlStringCompare("ab", "abc"), -'c');
    EXPECT_EQ(utlStrCmp("\xff", "a"), 0xff - 'a') << "bytes compare unsigned";
    EXPECT_EQ(utlStrNCmp("abcx", "abcy", 3), 0);
    EXPECT_EQ(utlStrCaseCmp("Hello", "hELLO"), 0);
    EXPECT_EQ(utlStringCaseCompare("a", "B"), 'A' - 'B');
    EXPECT_EQ(utlStrNCaseCmp("abcX", "ABCy", 3), 0);
    EXPECT_EQ(utlStrNCaseCmp("abcX", "ABCy", 4), 'X' - 'Y');

    EXPECT_EQ(utlStrNCaseMatch("\x40", "\x60", 1), 0u) << "bit 0x20 is ignored";
    EXPECT_EQ(utlStrNCaseMatch("abc", "ABC", 3), 0u);
    EXPECT_EQ(utlStrNCaseMatch("abc", "abd", 3), 1u);
    EXPECT_EQ(utlStrNCaseMatch("abc", "abc", 0), 1u);

    EXPECT_EQ(utlMemCaseCmp("\x41", "\x61", 1), 0);
    EXPECT_EQ(utlMemCaseCmp("\x41", "\x62", 1), 0x41 - 0x62);
    EXPECT_EQ(utlMemCaseCmp("a\0b", "A\0c", 3), 'b' - 'c') << "NUL does not stop it";
    EXPECT_EQ(utlMemCmp("a\0b", "a\0b", 3), 0);
    EXPECT_EQ(utlMemCompare("\x80", "\x01", 1), 0x7F);

    const std::array<uint16_t, 4> wide{'a', 'B', 'c', 0};
    const std::array<uint16_t, 4> upper{'A', 'B', 'D', 0};
    EXPECT_EQ(utlWstrNCaseCmp(wide.data(), upper.data(), 2), 0);
    EXPECT_EQ(utlWstrNCaseCmp(wide.data(), upper.data(), 3), 'C' - 'D');
    EXPECT_EQ(utlWstrLen(wide.data()), 3u);
    std::array<uint16_t, 4> copy{};
    EXPECT_EQ(utlWstrCpy(copy.data(), wide.data()), copy.data());
    EXPECT_EQ(copy, wide);
    EXPECT_EQ(utlWcharToUpper('z'), 'Z');
    EXPECT_EQ(utlWcharToUpper(0x00E9), 0x00E9);
}

TEST(UtlStr, Searches)
{
    const char *text = "find the Needle here";
    EXPECT_EQ(utlStrChr(text, 'N'), text + 9);
    EXPECT_EQ(utlStrChr(text, '\0'), text + 20);
    EXPECT_EQ(utlStrChr(text, 'z'), nullptr);
    EXPECT_EQ(utlStrSpn("  \tx", " \t"), 3u);
    EXPECT_EQ(utlStrStr(text, "Needle"), text + 9);
    EXPECT_EQ(utlStrStr(text, "needle"), nullptr);
    EXPECT_EQ(utlStrStr(text, ""), text);
    EXPECT_EQ(utlStrCaseStr(text, "NEEDLE"), text + 9);
    EXPECT_EQ(utlStrNCaseStr(text, "needle", 15), text + 9);
    EXPECT_EQ(utlStrNCaseStr(text, "needle", 14), nullptr) << "must lie within the first n characters";
    EXPECT_EQ(utlStrCaseSubstrCmp(text, "HERE"), 0u);
    EXPECT_EQ(utlStrCaseSubstrCmp(text, "there"), 1u);
    EXPECT_EQ(utlStrCaseSubstrCmp("ab", "abc"), 1u);
}

TEST(UtlStr, Tokens)
{
    char line[] = ",,alpha, beta,,gamma,";
    std::vector<std::string> tokens;
    for (char *token = utlStrTok(line, ", "); token != nullptr; token = utlStrTok(nullptr, ", "))
        tokens.emplace_back(token);
    EXPECT_EQ(tokens, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(utlStrTok(nullptr, ","), nullptr);
    char blank[] = " , ";
    EXPECT_EQ(utlStrTok(blank, ", "), nullptr);
}

TEST(UtlStr, Memory)
{
    std::array<uint8_t, 16> bytes{};
    EXPECT_EQ(utlMemFill(bytes.data(), 0x1AB, 4), bytes.data());
    EXPECT_EQ(utlMemIsAll(bytes.data(), 0xAB, 4), 1u);
    EXPECT_EQ(utlMemIsAll(bytes.data(), 0xAB, 5), 0u);
    EXPECT_EQ(utlMemIsAll(bytes.data(), 0x55, 0), 1u);
    utlMemSet(bytes.data(), 7, 2);
    EXPECT_EQ(bytes[1], 7);
    EXPECT_EQ(utlMemZero(bytes.data(), 16), bytes.data());
    EXPECT_EQ(utlMemIsAll(bytes.data(), 0, 16), 1u);

    // Every source alignment and length of the word copy gives the same bytes.
    std::array<uint8_t, 40> source{};
    for (size_t i = 0; i < source.size(); i++)
        source[i] = static_cast<uint8_t>(i * 7 + 1);
    for (uint32_t offset = 0; offset < 4; offset++) {
        for (uint32_t length = 0; length < 30; length++) {
            std::array<uint8_t, 40> target{};
            utlMemCopy(target.data() + 1, source.data() + offset, length);
            EXPECT_EQ(std::memcmp(target.data() + 1, source.data() + offset, length), 0);
            EXPECT_EQ(target[1 + length], 0) << "offset " << offset << " length " << length;
            std::array<uint8_t, 40> plain{};
            utlMemCpy(plain.data() + 1, source.data() + offset, length);
            EXPECT_EQ(plain, target);
        }
    }

    std::array<uint8_t, 10> overlap{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    utlMemMove(overlap.data() + 2, overlap.data(), 6);
    EXPECT_EQ(overlap, (std::array<uint8_t, 10>{0, 1, 0, 1, 2, 3, 4, 5, 8, 9}));
    utlMemMove(overlap.data(), overlap.data() + 2, 6);
    EXPECT_EQ(overlap, (std::array<uint8_t, 10>{0, 1, 2, 3, 4, 5, 4, 5, 8, 9}));
}

TEST(UtlStr, ByteOrderAndChains)
{
    std::array<uint8_t, 6> wire{};
    utlBytesPutU16(wire.data(), 0x1234);
    utlBytesPutU32(wire.data() + 2, 0xA1B2C3D4);
    EXPECT_EQ(wire, (std::array<uint8_t, 6>{0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4}));
    uint16_t half = 0;
    uint32_t word = 0;
    utlBytesGetU16(wire.data(), &half);
    utlBytesGetU32(wire.data() + 2, &word);
    EXPECT_EQ(half, 0x1234);
    EXPECT_EQ(word, 0xA1B2C3D4u);
    EXPECT_EQ(utlSwap16(0x1234), 0x3412);
    EXPECT_EQ(utlSwap32(0xA1B2C3D4), 0xD4C3B2A1u);

    std::array<uint8_t, 3> one{'a', 'b', 'c'};
    std::array<uint8_t, 2> two{'d', 'e'};
    utlBufferBlockT last{{0, 0}, nullptr, two.data(), 2};
    utlBufferBlockT empty{{0, 0}, &last, nullptr, 0};
    utlBufferBlockT first{{0, 0}, &empty, one.data(), 3};
    std::array<char, 8> out{};
    EXPECT_EQ(utlBufferChainCopy(&first, reinterpret_cast<uint8_t *>(out.data())), 5u);
    EXPECT_STREQ(out.data(), "abcde");
}

}  // namespace
