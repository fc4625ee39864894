// Typed key values: the hex form ("0x" and two digits a byte) and the key
// group form, 14 characters for every 8 bytes with a check symbol last.
#include "encokeyint.h"
#include "utlstr.h"

namespace {

constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyz456789";
constexpr uint32_t GROUP_BYTES = 8;
constexpr uint32_t SYMBOL_BITS = 5;
constexpr uint32_t FULL_SYMBOLS = 12;  // 60 of the 64 bits
constexpr uint32_t DATA_SYMBOLS = 13;  // the last holds 4 bits shifted left by one

int32_t hexDigit_f(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A symbol's value, upper-case letters taken as lower case; -1 for none.
int32_t symbol_f(char c)
{
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    for (int32_t value = 0; ALPHABET[value] != 0; ++value)
        if (ALPHABET[value] == c)
            return value;
    return -1;
}

// The check symbol of thirteen symbols: the XOR of their character codes,
// folded into five bits.
uint32_t check_f(const uint32_t *symbols)
{
    uint32_t x = 0;
    for (uint32_t index = 0; index < DATA_SYMBOLS; ++index)
        x ^= static_cast<uint8_t>(ALPHABET[symbols[index]]);
    return (x >> 3 ^ (x & 7)) & 31;
}

bool groupParse_f(const char *text, uint8_t *out)
{
    uint32_t symbols[ENCO_KEY_GROUP_CHARS];
    for (uint32_t index = 0; index < ENCO_KEY_GROUP_CHARS; ++index) {
        const int32_t value = symbol_f(text[index]);
        if (value < 0)
            return false;
        symbols[index] = static_cast<uint32_t>(value);
    }
    // The last data symbol's low bit is not part of the key: only 0 is the
    // group's one spelling.
    if ((symbols[DATA_SYMBOLS - 1] & 1) != 0 || check_f(symbols) != symbols[DATA_SYMBOLS])
        return false;
    uint64_t value = 0;
    for (uint32_t index = 0; index < FULL_SYMBOLS; ++index)
        value = value << SYMBOL_BITS | symbols[index];
    value = value << 4 | symbols[FULL_SYMBOLS] >> 1;
    for (uint32_t index = 0; index < GROUP_BYTES; ++index)
        out[index] = static_cast<uint8_t>(value >> (56 - 8 * index));
    return true;
}

}  // namespace

uint32_t encoKeyHexValueParse(const char *text, uint32_t length, uint8_t *out, uint32_t *count)
{
    if (length < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return 0;
    uint32_t digits = 0;
    uint32_t high = 0;
    for (uint32_t at = 2; at < length; ++at) {
        if (text[at] == '\r' || text[at] == '\n')
            continue;
        const int32_t digit = hexDigit_f(text[at]);
        if (digit < 0 || digits == ENCO_KEY_HEX_DIGITS_MAX)
            return 0;
        if (digits % 2 == 0)
            high = static_cast<uint32_t>(digit);
        else
            out[digits / 2] = static_cast<uint8_t>(high << 4 | static_cast<uint32_t>(digit));
        ++digits;
    }
    if (digits % 2 != 0)
        return 0;
    *count = digits / 2;
    return 1;
}

uint32_t encoKeyGroupParse(const char *text, uint32_t length, uint8_t *out, uint32_t outSize, uint32_t *count)
{
    if (length == 0 || length % ENCO_KEY_GROUP_CHARS != 0 || length / ENCO_KEY_GROUP_CHARS * GROUP_BYTES > outSize)
        return 0;
    for (uint32_t group = 0; group < length / ENCO_KEY_GROUP_CHARS; ++group)
        if (!groupParse_f(text + group * ENCO_KEY_GROUP_CHARS, out + group * GROUP_BYTES)) {
            utlMemZero(out, outSize);
            return 0;
        }
    *count = length / ENCO_KEY_GROUP_CHARS * GROUP_BYTES;
    return 1;
}
