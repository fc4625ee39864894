// Token copies and the character classes of checked values.
#include "utlval.h"

#include "utlstr.h"

namespace {

// Class bits: 0x04 upper case, 0x08 digit, 0x10 hexadecimal digit, 0x20 lower
// case, 0x80 printable, 0x100 word character, 0x400 number character.
uint32_t classOf(uint8_t c)
{
    if (c >= 'A' && c <= 'F') return 0x3D4;
    if (c >= 'G' && c <= 'Z') return 0x3C4;
    if (c >= 'a' && c <= 'f') return 0x3F0;
    if (c >= 'g' && c <= 'z') return 0x3E0;
    if (c >= '0' && c <= '9') return 0x7D8;
    if (c == '_') return 0x3C0;
    if (c == '-') return 0x7C0;
    if (c == '+' || c == '.') return 0x6C0;
    if (c == ' ') return 0x2C2;
    if (c == '\t') return 0x2C3;
    if (c == '\r' || c == '\n') return 0x243;
    if (c == 0 || c == 7 || c == 8 || c == 11 || c == 12) return 0x241;
    if (c < 32) return 0x041;
    if (c == 127) return 0x040;
    if (c > 127) return 0;
    return 0x2C0;  // other punctuation and symbols
}

}  // namespace

uint32_t utlCmdTokenCopy(const utlTokenT *token, uint32_t max, char *buffer)
{
    const uint32_t length = token->length < max ? token->length : max;
    utlMemCpy(buffer, token->strPt, length);
    buffer[length] = '\0';
    return length;
}

uint32_t utlCmdCharClassGet(uint8_t character) { return classOf(character); }

uint32_t utlCmdClassCheck(uint32_t length, const char *text, uint32_t mask, char *bad)
{
    for (uint32_t i = 0; i < length; ++i) {
        if ((classOf(static_cast<uint8_t>(text[i])) & mask) == 0) {
            *bad = text[i];
            return 0;
        }
    }
    return 1;
}
