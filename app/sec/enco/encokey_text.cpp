// RSA public keys written as text: "SSH" (bits, exponent and modulus in
// decimal on one line), "VYX" (the same under a title line, the modulus in
// lines of 40 digits), "HEX" (hexadecimal, 32 bytes a line) and "PKCS" (the
// DER of PKCS #1 RSAPublicKey, or RSAPrivateKey when asked for).
#include <cstdio>
#include <cstring>

#include "encokeyint.h"
#include "utlasn1.h"
#include "utlbn.h"
#include "utlstr.h"

namespace {

constexpr uint32_t DECIMAL_SIZE = ENCO_KEY_RSA_WORDS * 10 + 1;
constexpr uint32_t VYX_DIGITS_A_LINE = 40;
constexpr uint32_t HEX_BYTES_A_LINE = 32;
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
// An INTEGER element of up to 64 words: tag, 3 length octets, a sign octet.
constexpr uint32_t INTEGER_SIZE = ENCO_KEY_RSA_WORDS * 4 + 5;
constexpr uint32_t PRIVATE_ELEMENTS = 9;

// Text built into a bounded buffer; `fits` stays false once anything did not.
struct textT {
    uint8_t *out;
    uint32_t size;
    uint32_t length;
    bool fits;
};

void put_f(textT *text, const char *bytes, uint32_t count)
{
    if (!text->fits || count > text->size - text->length) {
        text->fits = false;
        return;
    }
    std::memcpy(text->out + text->length, bytes, count);
    text->length += count;
}

void puts_f(textT *text, const char *string) { put_f(text, string, static_cast<uint32_t>(std::strlen(string))); }

// The bit count as the formats write it: in a field of 8, left-aligned
// where the text must start with its digits.
void bits_f(textT *text, uint32_t bits, bool left)
{
    char field[16];
    std::snprintf(field, sizeof field, left ? "%-8u" : "%8u", bits);
    puts_f(text, field);
}

// A number's decimal digits (a copy is divided down); the digit count.
uint32_t decimal_f(const uint32_t *words, uint32_t count, char *digits)
{
    uint32_t copy[ENCO_KEY_RSA_WORDS];
    utlBnCopy(copy, words, count);
    uint32_t length = utlBnToDecimal(copy, count, digits);
    if (length == 0) {
        digits[0] = '0';
        digits[1] = 0;
        length = 1;
    }
    return length;
}

void sshOrVyx_f(textT *text, const encoKeyRsaBodyT *key, bool vyx)
{
    char digits[DECIMAL_SIZE];
    if (vyx) {
        puts_f(text, encoKeyTypeDescription(ENCO_KEY_TYPE_RSA_PUBLIC));
        puts_f(text, "\r\n");
    }
    bits_f(text, key->nCount * 32, true);
    puts_f(text, vyx ? "\r\n" : " ");
    put_f(text, digits, decimal_f(key->e, key->eCount, digits));
    const uint32_t length = decimal_f(key->n, key->nCount, digits);
    if (!vyx) {
        puts_f(text, " ");
        put_f(text, digits, length);
        puts_f(text, " ");
        return;
    }
    for (uint32_t at = 0; at < length; at += VYX_DIGITS_A_LINE) {
        puts_f(text, "\r\n");
        put_f(text, digits + at, length - at < VYX_DIGITS_A_LINE ? length - at : VYX_DIGITS_A_LINE);
    }
}

void hexNumber_f(textT *text, const uint32_t *words, uint32_t count)
{
    uint8_t bytes[ENCO_KEY_RSA_WORDS * 4];
    const uint32_t length = utlBnToBytes(words, count, bytes);
    puts_f(text, "0x");
    for (uint32_t at = 0; at < length; ++at) {
        const char pair[2] = {HEX_DIGITS[bytes[at] >> 4], HEX_DIGITS[bytes[at] & 0xF]};
        put_f(text, pair, 2);
        if ((at + 1) % HEX_BYTES_A_LINE == 0 || at + 1 == length)
            puts_f(text, "\r\n");
    }
    if (length == 0)
        puts_f(text, "00\r\n");
}

void hex_f(textT *text, const encoKeyRsaBodyT *key)
{
    bits_f(text, key->nCount * 32, false);
    puts_f(text, "\r\n");
    hexNumber_f(text, key->e, key->eCount);
    hexNumber_f(text, key->n, key->nCount);
}

uint32_t integer_f(uint8_t *element, const uint32_t *words, uint32_t count)
{
    uint8_t bytes[ENCO_KEY_RSA_WORDS * 4];
    const uint32_t length = utlBnToBytes(words, count, bytes);
    const uint32_t written = utlAsn1IntegerEncode(element, INTEGER_SIZE, bytes, length);
    utlMemZero(bytes, sizeof bytes);
    return written;
}

void pkcs_f(textT *text, const encoKeyRsaBodyT *key, bool privateForm)
{
    uint8_t elements[PRIVATE_ELEMENTS][INTEGER_SIZE];
    uint32_t written = 0;
    if (!privateForm) {
        integer_f(elements[0], key->n, key->nCount);
        integer_f(elements[1], key->e, key->eCount);
        written = utlAsn1SequenceEncode(text->out, text->size, elements[0], elements[1], nullptr);
    } else {
        const uint32_t zero = 0;
        integer_f(elements[0], &zero, 0);
        integer_f(elements[1], key->n, key->nCount);
        integer_f(elements[2], key->e, key->eCount);
        integer_f(elements[3], key->d, key->dCount);
        integer_f(elements[4], key->p, key->pCount);
        integer_f(elements[5], key->q, key->qCount);
        integer_f(elements[6], key->dp, key->dpCount);
        integer_f(elements[7], key->dq, key->dqCount);
        integer_f(elements[8], key->qinv, key->qinvCount);
        written = utlAsn1SequenceEncode(text->out, text->size, elements[0], elements[1], elements[2], elements[3],
                                        elements[4], elements[5], elements[6], elements[7], elements[8], nullptr);
    }
    utlMemZero(elements, sizeof elements);
    text->length = written;
    text->fits = written != 0;
}

}  // namespace

uint32_t encoKeyTextFormat(const encoKeyRsaBodyT *key, uint32_t format, uint32_t publicOnly, uint8_t *out,
                           uint32_t size)
{
    if (key->nCount == 0 || key->nCount > ENCO_KEY_RSA_WORDS || key->eCount > ENCO_KEY_RSA_WORDS)
        return 0;
    textT text{out, size, 0, true};
    switch (format) {
    case ENCO_KEY_FORMAT_SSH:
        sshOrVyx_f(&text, key, false);
        break;
    case ENCO_KEY_FORMAT_VYX:
        sshOrVyx_f(&text, key, true);
        break;
    case ENCO_KEY_FORMAT_HEX:
        hex_f(&text, key);
        break;
    case ENCO_KEY_FORMAT_PKCS:
        pkcs_f(&text, key, publicOnly == 0);
        break;
    default:
        return 0;
    }
    return text.fits ? text.length : 0;
}
