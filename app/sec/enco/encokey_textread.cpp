// RSA public key texts read back into a key body. Every fault of the text
// refuses the whole key: nothing is read past the text, no number past its
// array.
#include <cstring>

#include "encokeyint.h"
#include "utlasn1.h"
#include "utlbn.h"
#include "utlstr.h"

namespace {

constexpr uint32_t BITS_DIGITS_MAX = 4;
// Decimal digits of the largest number a key holds (2048 bits), and the
// words utlBnFromDecimal needs for them.
constexpr uint32_t DECIMAL_DIGITS_MAX = 617;
constexpr uint32_t DECIMAL_WORDS = DECIMAL_DIGITS_MAX / 9 + 2;
constexpr uint32_t NUMBER_BYTES_MAX = ENCO_KEY_RSA_WORDS * 4;
constexpr uint8_t DER_SEQUENCE = 0x30;
constexpr uint8_t DER_INTEGER = 0x02;

struct cursorT {
    const uint8_t *at;
    const uint8_t *end;
};

bool isDigit_f(uint8_t c) { return c >= '0' && c <= '9'; }

bool isBreak_f(uint8_t c) { return c == '\r' || c == '\n'; }

void skipSeparators_f(cursorT *cursor)
{
    while (cursor->at < cursor->end && (*cursor->at == ' ' || isBreak_f(*cursor->at)))
        ++cursor->at;
}

// The words of a number without zero words on top; false when it has more
// than `limit`.
bool trim_f(const uint32_t *words, uint32_t count, uint32_t limit, uint32_t *out, uint32_t *outCount)
{
    while (count != 0 && words[count - 1] == 0)
        --count;
    if (count == 0 || count > limit)
        return false;
    utlBnCopy(out, words, count);
    *outCount = count;
    return true;
}

// A decimal number of at most DECIMAL_DIGITS_MAX digits; with joinLines,
// line breaks between its digits are skipped.
bool decimal_f(cursorT *cursor, bool joinLines, uint32_t *out, uint32_t *outCount)
{
    char digits[DECIMAL_DIGITS_MAX];
    uint32_t count = 0;
    while (cursor->at < cursor->end) {
        const uint8_t c = *cursor->at;
        if (isDigit_f(c)) {
            if (count == DECIMAL_DIGITS_MAX)
                return false;
            digits[count++] = static_cast<char>(c);
        } else if (!(joinLines && isBreak_f(c))) {
            break;
        }
        ++cursor->at;
    }
    uint32_t words[DECIMAL_WORDS] = {};
    const int32_t wordCount = count != 0 ? utlBnFromDecimal(digits, count, words) : 0;
    return wordCount > 0 && trim_f(words, static_cast<uint32_t>(wordCount), ENCO_KEY_RSA_WORDS, out, outCount);
}

// The bit count: 256..2048 and a multiple of 32.
bool bitsValid_f(uint32_t bits)
{
    return bits >= ENCO_KEY_RSA_BITS_MIN && bits <= ENCO_KEY_RSA_BITS_MAX && bits % 32 == 0;
}

// "SSH": bits (up to 4 digits, ended by a blank), exponent and modulus
// separated by blanks, CR or LF; for "VYX" the modulus's digits may run
// over lines.
bool ssh_f(cursorT *cursor, bool vyx, encoKeyRsaBodyT *key)
{
    if (cursor->at == cursor->end || !isDigit_f(*cursor->at))
        return false;
    uint32_t bits = 0;
    uint32_t digits = 0;
    for (; cursor->at < cursor->end && isDigit_f(*cursor->at); ++cursor->at, ++digits) {
        if (digits == BITS_DIGITS_MAX)
            return false;
        bits = bits * 10 + (*cursor->at - '0');
    }
    if (cursor->at == cursor->end || (*cursor->at != ' ' && !(vyx && isBreak_f(*cursor->at))) || !bitsValid_f(bits))
        return false;
    skipSeparators_f(cursor);
    if (!decimal_f(cursor, false, key->e, &key->eCount))
        return false;
    skipSeparators_f(cursor);
    if (!decimal_f(cursor, vyx, key->n, &key->nCount) || key->nCount != bits / 32)
        return false;
    skipSeparators_f(cursor);
    return cursor->at == cursor->end;
}

bool vyx_f(cursorT *cursor, encoKeyRsaBodyT *key)
{
    const char *title = encoKeyTypeDescription(ENCO_KEY_TYPE_RSA_PUBLIC);
    const auto length = static_cast<uint32_t>(std::strlen(title));
    if (static_cast<uint32_t>(cursor->end - cursor->at) < length || std::memcmp(cursor->at, title, length) != 0)
        return false;
    cursor->at += length;
    if (cursor->at == cursor->end || !isBreak_f(*cursor->at))
        return false;
    skipSeparators_f(cursor);
    return ssh_f(cursor, true, key);
}

int32_t hexDigit_f(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "HEX" with its comments, blanks and line breaks taken out: the text left
// in `clean` (at most the text's length).
uint32_t hexClean_f(const cursorT *cursor, uint8_t *clean)
{
    uint32_t length = 0;
    bool comment = false;
    for (const uint8_t *at = cursor->at; at < cursor->end; ++at) {
        if (isBreak_f(*at)) {
            comment = false;
            continue;
        }
        if (*at == '#' || *at == '-')
            comment = true;
        if (comment || *at == ' ')
            continue;
        clean[length++] = *at;
    }
    return length;
}

// "0x" at `at`.
bool hexStart_f(const uint8_t *text, uint32_t length, uint32_t at)
{
    return at + 1 < length && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

// "0x" and an even number of hex digits, up to the next "0x" or the end.
bool hexNumber_f(const uint8_t *text, uint32_t length, uint32_t *at, uint32_t *out, uint32_t *outCount)
{
    if (!hexStart_f(text, length, *at))
        return false;
    *at += 2;
    uint8_t bytes[NUMBER_BYTES_MAX + 4];
    uint32_t digits = 0;
    while (*at < length && !hexStart_f(text, length, *at)) {
        const int32_t digit = hexDigit_f(text[*at]);
        if (digit < 0 || digits == 2 * sizeof bytes)
            return false;
        if (digits % 2 == 0)
            bytes[digits / 2] = static_cast<uint8_t>(digit << 4);
        else
            bytes[digits / 2] = static_cast<uint8_t>(bytes[digits / 2] | digit);
        ++digits;
        ++*at;
    }
    if (digits == 0 || digits % 2 != 0)
        return false;
    uint32_t words[ENCO_KEY_RSA_WORDS + 1] = {};
    const uint32_t count = utlBnFromBytes(bytes, digits / 2, words);
    return trim_f(words, count, ENCO_KEY_RSA_WORDS, out, outCount);
}

bool hex_f(const cursorT *cursor, encoKeyRsaBodyT *key)
{
    uint8_t clean[ENCO_BUFFER_BYTES];
    const uint32_t length = hexClean_f(cursor, clean);
    uint32_t at = 0;
    uint32_t bits = 0;
    bool good = true;
    for (; at < length && isDigit_f(clean[at]) && !hexStart_f(clean, length, at); ++at) {
        if (at == BITS_DIGITS_MAX) {
            good = false;
            break;
        }
        bits = bits * 10 + (clean[at] - '0');
    }
    good = good && at != 0 && bitsValid_f(bits) && hexNumber_f(clean, length, &at, key->e, &key->eCount) &&
           hexNumber_f(clean, length, &at, key->n, &key->nCount) && at == length && key->nCount == bits / 32;
    return good;
}

// One DER INTEGER, non-negative, its leading zero bytes dropped.
bool derInteger_f(cursorT *cursor, uint32_t *out, uint32_t *outCount)
{
    uint32_t tag = 0;
    uint32_t header = 0;
    uint32_t length = 0;
    const auto available = static_cast<uint32_t>(cursor->end - cursor->at);
    if (utlAsn1HeaderDecode(cursor->at, available, &tag, &header, &length) == 0 || tag != DER_INTEGER ||
        length == 0 || (cursor->at[header] & 0x80) != 0)
        return false;
    const uint8_t *content = cursor->at + header;
    cursor->at += header + length;
    while (length != 0 && *content == 0) {
        ++content;
        --length;
    }
    if (length > NUMBER_BYTES_MAX)
        return false;
    uint32_t words[ENCO_KEY_RSA_WORDS] = {};
    const uint32_t count = utlBnFromBytes(content, length, words);
    return trim_f(words, count, ENCO_KEY_RSA_WORDS, out, outCount);
}

bool pkcs_f(cursorT *cursor, encoKeyRsaBodyT *key)
{
    uint32_t tag = 0;
    uint32_t header = 0;
    uint32_t length = 0;
    const auto available = static_cast<uint32_t>(cursor->end - cursor->at);
    if (utlAsn1HeaderDecode(cursor->at, available, &tag, &header, &length) == 0 || tag != DER_SEQUENCE ||
        header + length != available)
        return false;
    cursor->at += header;
    // The DER has no bit count of its own: the modulus's words stand for it,
    // within the sizes the other formats carry.
    return derInteger_f(cursor, key->n, &key->nCount) && bitsValid_f(key->nCount * 32) &&
           derInteger_f(cursor, key->e, &key->eCount) && cursor->at == cursor->end;
}

}  // namespace

uint32_t encoKeyTextParse(const uint8_t *text, uint32_t length, uint32_t format, encoKeyRsaBodyT *key)
{
    utlMemZero(key, sizeof *key);
    cursorT cursor{text, text + length};
    bool good = false;
    // No key text is longer than one pool buffer (the import reads no more).
    if (length > ENCO_BUFFER_BYTES)
        format = 0;
    switch (format) {
    case ENCO_KEY_FORMAT_SSH:
        good = ssh_f(&cursor, false, key);
        break;
    case ENCO_KEY_FORMAT_VYX:
        good = vyx_f(&cursor, key);
        break;
    case ENCO_KEY_FORMAT_HEX:
        good = hex_f(&cursor, key);
        break;
    case ENCO_KEY_FORMAT_PKCS:
        good = pkcs_f(&cursor, key);
        break;
    default:
        break;
    }
    if (!good) {
        utlMemZero(key, sizeof *key);
        return 0;
    }
    key->imported = 1;
    return 1;
}
