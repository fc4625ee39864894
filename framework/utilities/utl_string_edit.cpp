// In-place changes of strings: case, order, fills and trimming.
#include "utl_char.h"
#include "utl_string.h"
#include "utl_string_int.h"

void UtlStringToUpper(char *string)
{
    for (; *string != '\0'; ++string)
        *string = static_cast<char>(UtlCharToUpper(utlStringByte(string)));
}

void UtlStringToLower(char *string)
{
    for (; *string != '\0'; ++string)
        *string = static_cast<char>(UtlCharToLower(utlStringByte(string)));
}

void UtlStringReverse(char *string)
{
    const uint32_t length = UtlStringLength(string);
    if (length < 2)
        return;
    for (uint32_t front = 0, back = length - 1; front < back; ++front, --back) {
        const char kept = string[front];
        string[front] = string[back];
        string[back] = kept;
    }
}

void UtlStringFillBounded(char *string, char character, uint32_t n)
{
    for (uint32_t index = 0; index < n && string[index] != '\0'; ++index)
        string[index] = character;
}

void UtlStringFill(char *string, char character)
{
    UtlStringFillBounded(string, character, UINT32_MAX);
}

void UtlStringFillN(char *buffer, char character, uint32_t n)
{
    for (uint32_t index = 0; index < n; ++index)
        buffer[index] = character;
    buffer[n] = '\0';
}

uint32_t UtlStringTrimBounded(const char *string, uint32_t n, uint32_t *length)
{
    uint32_t first = 0;
    uint32_t end = 0;  // one past the last character that is not white space
    bool seen = false;
    for (uint32_t index = 0; index < n && string[index] != '\0'; ++index) {
        if (UtlCharIsSpace(utlStringByte(string + index)))
            continue;
        if (!seen) {
            first = index;
            seen = true;
        }
        end = index + 1;
    }
    *length = seen ? end - first : 0;
    return first;
}

uint32_t UtlStringTrim(const char *string, uint32_t *length)
{
    return UtlStringTrimBounded(string, UINT32_MAX, length);
}

uint32_t UtlStringTrimInPlace(char *string)
{
    uint32_t length = 0;
    const uint32_t first = UtlStringTrim(string, &length);
    for (uint32_t index = 0; index < length; ++index)
        string[index] = string[first + index];
    string[length] = '\0';
    return length;
}
