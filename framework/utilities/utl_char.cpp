// Character classes and case conversions, on 7-bit codes.
#include "utl_char.h"

static constexpr uint32_t UTL_CHAR_CASE_OFFSET = 'a' - 'A';
static constexpr uint32_t UTL_CHAR_DELETE = 127;

static bool utlCharInRange_f(uint32_t character, uint32_t low, uint32_t high)
{
    return character >= low && character <= high;
}

static BOOL utlCharBool_f(bool condition)
{
    return condition ? TRUE : FALSE;
}

uint32_t UtlCharToUpper(uint32_t character)
{
    return UtlCharIsLower(character) ? character - UTL_CHAR_CASE_OFFSET : character;
}

uint32_t UtlCharToLower(uint32_t character)
{
    return UtlCharIsUpper(character) ? character + UTL_CHAR_CASE_OFFSET : character;
}

uint32_t UtlCharToAscii(uint32_t character)
{
    return character & 0x7F;
}

BOOL UtlCharIsHexDigit(uint32_t character)
{
    return utlCharBool_f(UtlCharIsDigit(character) || utlCharInRange_f(character, 'a', 'f') ||
                         utlCharInRange_f(character, 'A', 'F'));
}

BOOL UtlCharIsUpper(uint32_t character)
{
    return utlCharBool_f(utlCharInRange_f(character, 'A', 'Z'));
}

BOOL UtlCharIsLower(uint32_t character)
{
    return utlCharBool_f(utlCharInRange_f(character, 'a', 'z'));
}

BOOL UtlCharIsAlpha(uint32_t character)
{
    return utlCharBool_f(UtlCharIsUpper(character) || UtlCharIsLower(character));
}

BOOL UtlCharIsDigit(uint32_t character)
{
    return utlCharBool_f(utlCharInRange_f(character, '0', '9'));
}

BOOL UtlCharIsAlnum(uint32_t character)
{
    return utlCharBool_f(UtlCharIsAlpha(character) || UtlCharIsDigit(character));
}

BOOL UtlCharIsSpace(uint32_t character)
{
    return utlCharBool_f(character == ' ' || utlCharInRange_f(character, 9, 13));
}

BOOL UtlCharIsPunct(uint32_t character)
{
    return utlCharBool_f(utlCharInRange_f(character, 33, 47) || utlCharInRange_f(character, 58, 64) ||
                         utlCharInRange_f(character, 91, 96) || utlCharInRange_f(character, 123, 126));
}

BOOL UtlCharIsPrint(uint32_t character)
{
    return utlCharBool_f(utlCharInRange_f(character, 32, 126));
}

BOOL UtlCharIsGraph(uint32_t character)
{
    return utlCharBool_f(utlCharInRange_f(character, 33, 126));
}

BOOL UtlCharIsCntrl(uint32_t character)
{
    return utlCharBool_f(character < 32 || character == UTL_CHAR_DELETE);
}

BOOL UtlCharIsAscii(uint32_t character)
{
    return utlCharBool_f(character < 128);
}

uint32_t UtlCharConvert(uint32_t character)
{
    return character;
}

uint32_t UtlCharMap(uint32_t character)
{
    return character;
}
