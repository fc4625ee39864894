// Helpers shared by the string operations' files (module-private).
#pragma once

#include "utl_types.h"

// The character at position as an unsigned code.
inline uint32_t utlStringByte(const char *position)
{
    return static_cast<unsigned char>(*position);
}

// The conversion that leaves a character as it is.
inline uint32_t utlStringSame(uint32_t character)
{
    return character;
}
