// Telling text from binary in received data: line ends, line lengths and
// control characters, in 8-bit or big-endian 16-bit characters.
#include "shim_file.h"

namespace {

// More than this many bytes without a line end is binary; fewer cannot be
// judged.
constexpr uint32_t NO_LINE_END_LIMIT = 2000;
constexpr uint32_t LINE_MAX = 1000;

constexpr uint32_t CHAR_NUL = 0x00;
constexpr uint32_t CHAR_TAB = 0x09;
constexpr uint32_t CHAR_LF = 0x0a;
constexpr uint32_t CHAR_CR = 0x0d;
constexpr uint32_t CHAR_EOF = 0x1a;  // ^Z
constexpr uint32_t CHAR_ESC = 0x1b;
constexpr uint32_t CHAR_PRINTABLE = 0x20;

bool isLineEnd_f(uint32_t character)
{
    return character == CHAR_LF || character == CHAR_CR || character == CHAR_EOF;
}

bool extendsLine_f(uint32_t character)
{
    return character >= CHAR_PRINTABLE || character == CHAR_NUL || character == CHAR_TAB ||
           character == CHAR_ESC;
}

// The position of the first CR or LF after the first byte; length when none.
uint32_t firstLineEnd_f(const uint8_t *bytes, uint32_t length)
{
    for (uint32_t at = 1; at < length; ++at) {
        if (bytes[at] == CHAR_CR || bytes[at] == CHAR_LF)
            return at;
    }
    return length;
}

}  // namespace

uint32_t fileDataTextCheck(const void *buffer, uint32_t length)
{
    if (buffer == nullptr || length == 0 || length > FILE_DATA_CHECK_MAX)
        return FILE_DATA_UNDECIDED;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    const uint32_t lineEnd = firstLineEnd_f(bytes, length);
    if (lineEnd == length)
        return length > NO_LINE_END_LIMIT ? FILE_DATA_NOT_TEXT : FILE_DATA_UNDECIDED;
    // A NUL before the first line end is the high byte of a 16-bit character.
    const bool wide = bytes[lineEnd - 1] == 0;
    const uint32_t width = wide ? 2 : 1;
    uint32_t lineLength = 0;
    for (uint32_t at = 0; at + width <= length; at += width) {
        const uint32_t character =
            wide ? static_cast<uint32_t>(bytes[at]) << 8 | bytes[at + 1] : bytes[at];
        if (isLineEnd_f(character)) {
            lineLength = 0;
        } else if (!extendsLine_f(character)) {
            return FILE_DATA_NOT_TEXT;
        } else if (++lineLength > LINE_MAX) {
            return FILE_DATA_NOT_TEXT;
        }
    }
    return FILE_DATA_TEXT;
}
