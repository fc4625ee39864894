// Telling text from binary in received data.
#include <gtest/gtest.h>

#include <string>

#include "shim_file.h"

namespace {

// Big-endian 16-bit characters of an 8-bit text.
std::string wide(const std::string &text)
{
    std::string bytes;
    for (const char c : text) {
        bytes.push_back('\0');
        bytes.push_back(c);
    }
    return bytes;
}

std::string lines(uint32_t count, const std::string &line)
{
    std::string bytes;
    for (uint32_t i = 0; i < count; ++i)
        bytes += line;
    return bytes;
}

TEST(fileDataTextCheckTest, JudgesLinesAndControlCharacters)
{
    struct textCaseT {
        const char *what;
        std::string bytes;
        uint32_t result;
    };
    const std::string line(40, 'a');
    const textCaseT cases[] = {
        {"short text without a line end", std::string(10, 'a'), FILE_DATA_UNDECIDED},
        {"2001 bytes without a line end", std::string(2001, 'a'), FILE_DATA_NOT_TEXT},
        {"2000 bytes without a line end", std::string(2000, 'a'), FILE_DATA_UNDECIDED},
        {"2033 bytes", std::string(2032, 'a') + "\n", FILE_DATA_UNDECIDED},
        {"2032 bytes of lines", lines(48, line + "\r\n") + std::string(16, 'b'), FILE_DATA_TEXT},
        {"lines with TAB, ESC, NUL and ^Z", "a" + std::string(1, '\0') + "\tb\x1b\r\nc\x1a", FILE_DATA_TEXT},
        {"a line end at the first byte only", "\naaaa", FILE_DATA_UNDECIDED},
        {"form feed in the first line", "a\x0c" "b\r\nc", FILE_DATA_NOT_TEXT},
        {"form feed at the very end", line + "\r\n" + line + "\x0c", FILE_DATA_NOT_TEXT},
        {"other control character", "ab\ncd\x01", FILE_DATA_NOT_TEXT},
        {"a line of 1000", std::string(1000, 'a') + "\n" + line, FILE_DATA_TEXT},
        {"a line of 1001", "x\n" + std::string(1001, 'a'), FILE_DATA_NOT_TEXT},
        {"16-bit text", wide("ab\r\ncd"), FILE_DATA_TEXT},
        {"16-bit form feed", wide("ab\r\nc\x0c"), FILE_DATA_NOT_TEXT},
        // As 8-bit characters the NULs would pass; as 16-bit characters 0x0101
        // is printable, so the judgement really is by halfwords.
        {"16-bit halfwords decide", std::string("\x01\x01\0\n", 4), FILE_DATA_TEXT},
        {"8-bit judgement of the same byte", std::string("\x01\x01\n", 3), FILE_DATA_NOT_TEXT},
        {"16-bit line of 1000 characters", wide("x\n" + std::string(1000, 'a')), FILE_DATA_TEXT},
        {"16-bit line of 1001 characters", wide("x\n" + std::string(1001, 'a')), FILE_DATA_NOT_TEXT},
    };
    for (const textCaseT &c : cases)
        EXPECT_EQ(fileDataTextCheck(c.bytes.data(), c.bytes.size()), c.result) << c.what;
    EXPECT_EQ(fileDataTextCheck(nullptr, 10), FILE_DATA_UNDECIDED);
    EXPECT_EQ(fileDataTextCheck("a\n", 0), FILE_DATA_UNDECIDED);
}

}  // namespace
